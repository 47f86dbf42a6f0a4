// Routines on single positions of the current project's bill of quantities
// (<AktProjekt>.PLV and .PLT): the table of position numbers by record
// number, the insertion of a position at its place, the display form of a
// position number, the position status in two flag bits, the second-language
// texts, and the project address blocks and project information of the
// header.
//
// Kept true: an insertion finds its place and opens its gap under the
// file's store lock (core/DB_Speichersperre.h), so that two workstations
// inserting at once keep every position in order; it writes the new record
// and only then raises the header's count, all under one lock of the file; a failure part
// way leaves every position once and in place (see core::DB_InsertSatz).
// Counts and chain starts read from the files are checked against the files
// before they steer a read; damage raises base::RuntimeError naming file and
// record. Chain texts are converted between UTF-8 and ANSI at the chain.
#pragma once

#include "lv/LVSatz.h"

#include <array>
#include <cstdint>
#include <string>
#include <unordered_set>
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
//   a load. A header counting records the file lacks raises 63. The load
//   waits while another process moves records or loads (70 after the
//   engine's wait time).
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

// An import leaves a mark beside the .PLV (<file>.import~, its first line
// naming the source) from before its first write until its run ends; a
// window opening the LV that finds one says that an import into it was cut
// short and that its new positions can be missing.
void ImportAbbruchMelden(const std::string& plv);

// Inserts a position record for positionNumber with kind code kindCode into
// fileName (the current project's .PLV). channel, count and wasOpen describe
// the caller's open file and are updated: when channel is open on fileName
// with write access the record goes in through it and it stays open;
// otherwise it is closed, the record goes in through a channel of the
// routine's own, and the file is reopened with accessMode. The place is
// found under the file's store lock, held until the record is in, from the
// file's last record at that moment: sorted -1: the record goes after the
// last record, scanning down from the end, whose right-trimmed OZ sorts
// below the number (41 when none); otherwise to targetRecord (41 in an
// empty LV). A count below 40 (no LV open) inserts nothing. Returns the new
// record's number, or 0: an empty number (message 13605, errorCode 1), a
// number the table holds (message 13610 + number + 13615, number and kind
// code cleared, errorCode 2), a place outside 41..count + 1 (no message).
// Errors of the files reach the caller with the file consistent and the
// caller's channel open again.
int32_t LVPosEinfuegen(const std::string& fileName, int16_t accessMode, int16_t& channel, int32_t& count,
                       bool& wasOpen, int16_t sorted, std::string& positionNumber, std::string& kindCode,
                       int32_t targetRecord, int16_t& errorCode);

// Positions gathered for one insertion of many, as an import gathers them.
// Vormerken checks a number as LVPosEinfuegen does (messages 13605 and
// 13610 + number + 13615, error codes 1 and 2; a number taken before counts
// as held) and hands back the new record to fill. Einfuegen puts them all
// into the file in one pass (core::DB_InsertSaetzeAmKanal), found and
// merged under the file's store lock, each at the record LVPosEinfuegen
// would have given it had they been inserted one by one in the order
// taken; the table then holds them at their records as the inserts one by
// one leave it. A process that dies in Einfuegen leaves the file with none
// of them or, after the next DB_Open, with all.
class LVPosStapel {
public:
    static constexpr std::size_t kAbgelehnt = std::size_t(-1);

    // The index of the new position's record (Satz), its number and kind
    // code set as LVPosEinfuegen writes them; kAbgelehnt when refused (an
    // existing number and the kind code are then cleared). count: the
    // caller's last record, as for LVPosEinfuegen's table lookup.
    std::size_t Vormerken(std::string& positionNumber, std::string& kindCode, int32_t count, int16_t& errorCode);
    // The record taken at index i, to be filled; its number stays the one
    // it was taken under.
    LVSatz& Satz(std::size_t i) { return saetze_[i]; }
    bool leer() const { return saetze_.empty(); }
    // genau: whether a position taken holds the normalised number key (14
    // ANSI characters). Otherwise whether one may be found by the position
    // search (core::DB_SeekLVPos) for key: the same number trimmed, in
    // either case. A caller that searches the file first inserts what it
    // has taken when this holds.
    bool Vorgemerkt(const std::string& key, bool genau = false) const;
    // Inserts the positions taken into fileName, the .PLV; channel, count
    // and wasOpen describe the caller's open file as for LVPosEinfuegen and
    // are updated (count: the file's last record). sorted -1 places them by
    // number, any other value behind the last record in the order taken.
    // Afterwards nothing is taken. Errors of the files reach the caller with
    // the caller's channel open again.
    void Einfuegen(const std::string& fileName, int16_t accessMode, int16_t& channel, int32_t& count,
                   bool& wasOpen, int16_t sorted);

private:
    std::vector<LVSatz> saetze_;
    std::vector<std::string> folge_;            // each record's normalised number
    std::unordered_set<std::string> nummern_;   // the same, to look up
    std::unordered_set<std::string> lose_;      // as the position search compares
};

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
