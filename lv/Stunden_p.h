// Private to lv/: the payload layouts of the hours chains and the small
// helpers that the hours members share.
//
// All payloads are 8-bit bytes, numbers raw little-endian (MKD/MKL/MKI).
// Hours line, kind "S", 111 bytes (offsets 0-based):
//   0   18  personnel number, blank-padded
//   18  4   Partie
//   22  8   f64 total hours of the line
//   30  4   i32 first block of the line's work-code chain (0 none)
//   34  4   i32 first block of the line's LOA chain (0 none; only carried)
//   38  73  NUL
// Work-code line, kind "b", 111 bytes:
//   0   4   work-code number as text, left-aligned
//   4   8   f64 hours booked to it
//   12  99  NUL
// Work-code table entry, kind "B" in <project>.PK7, 117 bytes:
//   0   2   i16 work-code number
//   6   40  its text, blank-padded
//   (the other bytes are not read)
// <project>.PBT report record, 512 bytes, records from 11, sorted by key:
//   0   6   report key
//   460 4   i32 first block of the report's hours-line chain in .PBF
// <project>.PLV header record 4, 384 bytes:
//   148 4   i32 first block of the work-code chain in .PK7
#pragma once

#include "core/DB_Datei.h"
#include "platform/base/Error.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace lv::stunden {

inline constexpr std::int16_t ZeilenLaenge = 111;     // payload of "S" and "b"
inline constexpr std::int16_t TabellenLaenge = 117;   // payload of "B"
inline constexpr std::int32_t MaxBASTabelle = 10000;
inline constexpr std::size_t offPersNr = 0, offPartie = 18, offSumme = 22, offPtrBAS = 30, offPtrLOA = 34;
inline constexpr std::size_t offBASNr = 0, offBASStd = 4;
inline constexpr std::size_t offTabNr = 0, offTabText = 6;
inline constexpr std::int16_t PBTSatzLaenge = 512;
inline constexpr std::int32_t PBTErsterSatz = 11;
inline constexpr std::size_t offPBTKey = 0, offPBTPtr = 460;

// An ANSI text cut or blank-padded to width bytes.
inline std::string fest(std::string_view ansi, std::size_t width)
{
    std::string s(ansi.substr(0, std::min(ansi.size(), width)));
    s.resize(width, ' ');
    return s;
}

// A UTF-8 text brought to width ANSI characters, handed back in UTF-8.
std::string festUtf8(std::string_view utf8, std::size_t width);

// Closes a channel that this code opened when the scope ends, on every path.
class KanalSchliesser {
public:
    KanalSchliesser(std::int16_t& channel, bool wasOpen) : channel_(channel), wasOpen_(wasOpen) {}
    ~KanalSchliesser()
    {
        try {
            core::DB_Close(channel_, wasOpen_);
        } catch (const base::RuntimeError&) {
            // Goes on: a failing close must not hide the error that is
            // unwinding; the file was only read here, nothing is lost.
        }
    }
    KanalSchliesser(const KanalSchliesser&) = delete;
    KanalSchliesser& operator=(const KanalSchliesser&) = delete;

private:
    std::int16_t& channel_;
    bool wasOpen_;
};

// The first block of the work-code chain from header record 4 of
// <projekt>.PLV (opened in mode 101 and closed again); 0 when the file
// cannot be opened.
std::int32_t BASKettenStart(const std::string& projekt);

// A chain longer than its table: reported as the block-chain store reports
// broken chains (code F003), naming file, chain and bound.
void meldeZuLang(const std::string& datei, const std::string& art, const std::string& owner, std::int32_t bound);

} // namespace lv::stunden
