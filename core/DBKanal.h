// The channel table DBKanal: one entry per channel (1 to 50) through which
// an open record file is reached. DB_Open fills an entry, DB_Close clears
// it; the record operations take a file's record length and first data
// record from it, and the error dialog lists the open channels.
//
// An entry is free (mode 0, blank name) or open. The file name is kept as a
// text of exactly 200 characters, blank-padded; a longer name is cut.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace core {

inline constexpr int16_t DBKanalAnzahl = 50;
inline constexpr std::size_t DBKanalNameLaenge = 200;

struct DBKanalEintrag {
    int16_t Zugriffsart = 0;   // access mode of DB_Open; 0 = free entry
    std::string DateiName = std::string(DBKanalNameLaenge, ' ');  // 200 characters (UTF-8)
    int16_t SatzLaenge = 0;    // record length L
    int16_t ErsterSatz = 0;    // first data record F (from the kinds table)
    int16_t Version = 0;       // format version from the file's header
};

// Entries 1 to 50; entry 0 is not used.
extern std::array<DBKanalEintrag, DBKanalAnzahl + 1> DBKanal;

// The name as stored in an entry: cut or blank-padded to 200 characters.
std::string DBKanalName(const std::string& name);

// Copies the fields of channel's entry into every argument given (the name
// with its full 200 characters). A free entry, or a channel outside 1..50,
// yields mode 0, a blank name and zeros.
void DB_KanalInfo(int16_t channel, std::string* name = nullptr, int16_t* recordLength = nullptr,
                  int16_t* accessMode = nullptr, int16_t* firstRecord = nullptr,
                  int16_t* version = nullptr);

} // namespace core
