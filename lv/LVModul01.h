// Routines on single positions of the current project's bill of quantities
// (<AktProjekt>.PLV and .PLT): the table of position numbers by record
// number, the insertion of a position at its place, the display form of a
// position number, the position status in two flag bits, the second-language
// texts, and the project address blocks and project information of the
// header.
//
// Kept true: an insertion opens its gap, writes the new record and only then
// raises the header's count, all under one lock of the file; a failure part
// way leaves every position once and in place (see core::DB_InsertSatz).
// Counts and chain starts read from the files are checked against the files
// before they steer a read; damage raises base::RuntimeError naming file and
// record. Chain texts are converted between UTF-8 and ANSI at the chain.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace lv {

// OZMaske: six segment ends (entries 1 to 6; entry 0 unused) for the display
// form of position numbers; all 0 selects the pairs form.
extern std::array<int16_t, 7> OZMaske;

// The entry of record r (41 to 100041) of the number table; "" outside.
std::string LVIndexEintrag(int32_t r);

// The number table (LVIndexListe) of 100,001 position numbers by record:
// mode 0 loads it from <AktProjekt>.PLV (count becomes the last record
//   number): True when it could not be loaded (no file; more than 100,041
//   records: message 13445, critical, with a beep when glBeep); False after
//   a load. A header counting records the file lacks raises 63.
// mode 1 True when the normalised number (14 characters, handed back) is
//   held by an entry 41..count other than recordNumber.
// mode 2 recordNumber = the first entry 41..count equal to the normalised
//   number, else 0; True when found.
// mode 3 entries recordNumber..count - 1 move up one, recordNumber gets the
//   number; mode 4 entries from recordNumber move down one (up to count);
//   mode 5 sets entry recordNumber; mode 6 clears the table. Records outside
//   41..100041 are not written. Other modes do nothing; 3 to 6 give False.
// count is bounded to 100041 wherever it steers the table.
bool LVIndex(int16_t mode, int32_t& count, std::string& positionNumber, int32_t& recordNumber);

// Inserts a position record for positionNumber with kind code kindCode into
// fileName (the current project's .PLV). channel, count and wasOpen describe
// the caller's open file and are updated: when channel is open on fileName
// with write access the record goes in through it and it stays open;
// otherwise it is closed and the file reopened with accessMode. sorted -1: the record goes after the last record, scanning
// down from the end, whose right-trimmed OZ sorts below the number (41 when
// none); otherwise to targetRecord (41 in an empty LV). Returns the new
// record's number, or 0: an empty number (message 13605, errorCode 1), a
// number the table holds (message 13610 + number + 13615, number and kind
// code cleared, errorCode 2), a place outside 41..count + 1 (no message).
// Errors of the files reach the caller with the file consistent and the
// caller's channel open again.
int32_t LVPosEinfuegen(const std::string& fileName, int16_t accessMode, int16_t& channel, int32_t& count,
                       bool& wasOpen, int16_t sorted, std::string& positionNumber, std::string& kindCode,
                       int32_t targetRecord, int16_t& errorCode);

// The display form of a position number (trimmed; handed back trimmed): a
// number holding a blank or a point comes back as it is; by OZMaske, or in pairs of two
// characters each followed by separator; an empty result is one blank.
std::string OZFormatieren(std::string& positionNumber, const std::string& separator = " ");

// mode 1 reads the status 0..3 from bits 22/23 of the 8 flag bytes; any
// other mode writes it (a status outside 0..3 changes nothing). Flags
// shorter than 8 bytes are padded with NUL first.
void PosStatusGetSet(int16_t mode, std::string& flags, int16_t& status);

// mode 1 reads the "Z" chain at chain[1] into short text, unit and long text
// ("short|unit|long"; outputs the text does not give keep their values);
// mode 2 writes them as a new chain and leaves its start in chain[1] (0 when
// all three are blank). channel/lastBlock: the caller's open .PLT.
void ZweitspracheGetPut(int16_t mode, const std::string& positionNumber, int16_t channel, int32_t& lastBlock,
                        std::vector<int32_t>& chain, std::string& kurztext, std::string& einheit,
                        std::string& langtext);

// mode 1 reads, mode 2 writes the old- and new-layout chain starts of
// address block letter "A", "R" or "B" in the header of the .PLV behind
// channel. Another letter or mode does nothing.
void AdrBlockZeigerGetPut(int16_t mode, const std::string& letter, int16_t channel, int32_t& altStart,
                          int32_t& neuStart);

// mode 1 reads lines 1..7 (entry 0 unused) of an address block of
// <AktProjekt>.PLT; the layout follows the marker 400 of block 1, not the
// start used. mode 2 writes the block in both layouts and hands back both
// starts. Opens and closes the .PLT itself.
void AdrBlockGetPut(int16_t mode, int32_t& altStart, int32_t& neuStart, std::array<std::string, 8>& zeilen);

// mode 1 reads the information chain "i" at chain[1] (at most chain.size()
// - 2 blocks) into lines 1.. of table (caption, value; entry 0 unused);
// chain[1] below 1 empties every line. mode 2 writes lines up to the last
// that is not blank, reusing the blocks in chain, and leaves the start in
// chain[1]. Opens and closes <AktProjekt>.PLT itself.
void ProjektInfoGetPut(int16_t mode, std::vector<int32_t>& chain, std::vector<std::array<std::string, 2>>& table);

} // namespace lv
