// Sorted keys: search (DB_Seek), keyed insert (DB_AddNew), opening and
// closing gaps by moving records (DB_InsertSatz, DB_DeleteSatz), the
// bill-of-quantities position search (DB_SeekLVPos) and the in-place sort of
// a whole file (DB_ShellSort).
//
// Keys are texts at a fixed place of each record, blank-padded to the kind's
// width and compared by character code (the Unicode code point of each ANSI
// byte), shorter before longer when one is a prefix of the other.
//
// Kept true between processes: records move only under an exclusive lock of
// the whole file, and the header's last record number is written before that
// lock is released. DB_AddNew holds the lock from its search to the writing
// of the new record, so two processes adding keys at once lose nothing and
// never make a duplicate. Searches wait while another process moves records.
//
// Kept true against a process that dies part way, even inside a write: an
// insert, add, delete or sort that is cut short loses no record that was
// there and, once the next DB_Open has finished it from its journal beside
// the file (<file>.move~, <file>.sort~), leaves none twice; a header never
// counts records beyond the end of the file. A last record number that lies beyond the file or below the first
// data record minus one is damage: the operations refuse it with 63 before
// they search or move anything.
//
// Errors of the file layer (base::RuntimeError) reach the caller, except in
// DB_ShellSort, which asks the error dialog (button code "1101").
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace core {

// DBSatzart: the record kinds that these operations know.
inline constexpr int16_t SatzartLohn = 1;
inline constexpr int16_t SatzartMaterial = 2;
inline constexpr int16_t SatzartGeraet = 3;
inline constexpr int16_t SatzartRessource4 = 4;
inline constexpr int16_t SatzartADR = 51;
inline constexpr int16_t SatzartADB = 52;
inline constexpr int16_t SatzartPST = 90;
inline constexpr int16_t SatzartPSG = 150;
inline constexpr int16_t SatzartGW = 160;
inline constexpr int16_t SatzartPSA = 170;
inline constexpr int16_t SatzartPersonal = 210;

// The program-wide record buffers of kinds 1 (and 102), 2, 3 and 4: DB_Seek
// leaves the record examined last in them, DB_AddNew builds the new record
// there.
extern std::array<char, 220> gLohnSatz;
extern std::array<char, 220> gMaterialSatz;
extern std::array<char, 220> gGeraetSatz;
extern std::array<char, 220> gSatzart4;

// Searches key in the records from the kind's lower bound to lastRecord of
// the file behind channel. key (in and out) becomes the key as compared
// (padded, or composed for kind 52). found: the record at position holds
// the key. Not found: position is the first record whose key is above the
// key (lastRecord + 1 when none is, or lastRecord without allowAppend); an
// empty file gives the lower bound. An unknown kind raises error 5; a
// lastRecord beyond the file's records raises 63, unless the header now
// counts fewer records (deleted by another process since): then the search
// covers those.
void DB_Seek(std::string& key, int32_t lastRecord, int16_t kind, int16_t channel, int32_t& position,
             bool& found, bool allowAppend);

// Inserts a new record with key (upper-cased; the caller sees the key as
// stored) at its sorted place of fileName, the file behind channel (open in
// a random mode with write access). An existing key shows message 18990
// and writes nothing (done False). lastRecord is the new last record
// number, position the new record's number. Kind 210 places the record but
// writes nothing into it (the file grows by zero bytes to reach it). Kinds
// 6, 7 and unknown kinds raise error 5; a damaged header raises 63.
void DB_AddNew(const std::string& fileName, std::string& key, int16_t kind, int16_t channel,
               int32_t& lastRecord, int32_t& position, bool& done);

// Adds complete records (each of the record length of the file behind
// channel, its key at the kind's place as it is to be stored) to fileName at
// their sorted places in one pass, under one exclusive lock of the whole
// file: the records from the first place on move once, however many are
// added. A key that the file holds already, or that an earlier record of
// saetze carries, is not added and shows message 18990 as DB_AddNew does;
// added tells which records went in. lastRecord is the new last record
// number. The merged records go through a copy beside the file
// (<fileName>.sort~) that is written over the file only once it is
// complete, the header counting the new records after that: a process that
// dies part way leaves the file as it was, or, once the next DB_Open has
// finished it from the copy, with every record added; none lost, none
// twice. Kinds without an add, or with a composed key (52), raise error 5;
// a damaged header raises 63; a read-only channel 75.
void DB_AddNewSortiert(const std::string& fileName, int16_t kind, int16_t channel,
                       const std::vector<std::string>& saetze, std::vector<bool>& added, int32_t& lastRecord);

// Opens a gap of one record of recordLength bytes at recordNumber: the
// records from there to the last one move up, the last record number grows
// by one. recordNumber above the last record: nothing moves and the last
// record number becomes recordNumber (a shorter file grows by zero bytes to
// reach it). The gap keeps its old bytes. A damaged header raises 63.
void DB_InsertSatz(const std::string& fileName, int32_t recordNumber, int16_t recordLength);
// The same with the gap filled by satz (recordLength bytes, error 5
// otherwise; empty: as above) in the same move: under the one lock the
// records move, satz is written and only then the header counts it. A
// write that fails part way (disk full) has the move finished at once from
// its journal (the record then stands inserted) or, when that fails too,
// by the next DB_Open; the error reaches the caller in both cases.
// recordNumber above the last record: satz is written there and the last
// record number becomes recordNumber.
void DB_InsertSatz(const std::string& fileName, int32_t recordNumber, int16_t recordLength, const std::string& satz);

// The same through channel, an open channel of the file (its record
// length), for a caller that keeps the file open: the move, the record and
// the header under the one lock, through the channel's own handle, so that
// the channel stays open and no second handle of the file is made. False,
// with nothing done, where the channel cannot move records: opened
// read-only, or with a write session open (whose bytes a move would
// bypass). 52 when the channel is not open.
bool DB_InsertSatzAmKanal(int16_t channel, int32_t recordNumber, const std::string& satz);

// Inserts many records (each of the channel's record length) through
// channel in one pass, each where one insert after the other would have
// put it: with nachSchluessel, behind the last record, counted from the
// end, whose key field (keyWidth bytes at the 0-based keyOffset, trailing
// blanks removed) sorts below the record's own key field as it stands (the
// place DB_LetzterDarunter gives), or at the first data record; without,
// behind the last record in the order given. New records at one place
// stand in the order their keys give (equal keys in the order given, or
// the other way round where the key ends in no blank, as the inserts one
// by one would leave them). satzNummern receives each record's number
// afterwards, lastRecord the new last record number. The places are found
// and the records merged under one exclusive lock of the whole file,
// through the copy beside the file that DB_AddNewSortiert uses: a process
// that dies part way leaves the file as it was or, once the next DB_Open
// has finished it, with every record in. False, with nothing done, where
// the channel cannot move records (as DB_InsertSatzAmKanal); a key outside
// the record or above 128 bytes, or a record of another length, raises 5;
// a damaged header 63; 52 when the channel is not open.
bool DB_InsertSaetzeAmKanal(int16_t channel, int32_t keyOffset, int32_t keyWidth, bool nachSchluessel,
                            const std::vector<std::string>& saetze, std::vector<int32_t>& satzNummern,
                            int32_t& lastRecord);

// Removes record recordNumber: the records behind it move down, the last
// record number falls by one and the file is cut to the remaining records.
// recordNumber above the last record: it becomes the last record number and
// only the cut happens. A number inside the header block, or a damaged
// header, raises 63.
void DB_DeleteSatz(const std::string& fileName, int32_t& recordNumber);

// Finds a position number in <projectBase>.PLV (records from 41): with
// exactMode -1 the record holding it or 0; otherwise the insertion point.
// Uses binary search when the file's sorted flag (record 2, position 288)
// is -1, else a linear search. lastRecord receives the file's last record;
// one outside the file's data records raises 63.
int32_t DB_SeekLVPos(std::string& positionNumber, const std::string& projectBase, int16_t exactMode,
                     int32_t& lastRecord);

// Scans records lastRecord down to firstRecord of the file behind channel
// for the first one whose key field (keyWidth bytes at the 0-based
// keyOffset, trailing blanks removed) sorts below key (ANSI, compared by
// character code as DB_Seek compares); returns its record number, or 0 when
// none does. One look at each key through the search reader's mapping, no
// copy of the records; waits, as a search does, while another process moves
// records. With a write session open on channel the session's bytes are
// scanned. keyWidth above 128 raises 5.
int32_t DB_LetzterDarunter(int16_t channel, int32_t firstRecord, int32_t lastRecord, int32_t keyOffset,
                           int32_t keyWidth, const std::string& key);

// Sorts records firstRecord..lastRecord of fileName in place by the key
// characters keyStart..keyStart + keyLength - 1 (1-based), ascending, or
// descending for a negative direction; trimMode "L", "R" or "B" trims the
// keys' blanks on the left, right or both sides. Files below 1 MiB are sorted
// in memory, larger ones through a bounded window over the file. Only whole
// records take part: lastRecord is lowered to the file's whole records.
// lastRecord becomes -1 when the user cancels after an error. The sorted
// records go through a copy beside the file (<fileName>.sort~) that is
// written over the file only once it is complete; a sort cut short is
// finished from that copy, or undone, by the next DB_Open or DB_ShellSort
// of the file.
void DB_ShellSort(const std::string& fileName, int16_t recordLength, int32_t& firstRecord,
                  int32_t& lastRecord, int32_t keyStart, int16_t keyLength, int16_t direction,
                  const std::string& trimMode);

} // namespace core
