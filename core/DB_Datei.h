// Record files (DB-Datei) and their channels: open, close, and the header's
// last record number.
//
// A record file is a file of fixed-length records numbered from 1; record n
// occupies bytes (n - 1) x L + 1 to n x L. Record 1 starts with DBKopfSatz,
// records 2 to F - 1 form the kind's header block (zero at creation), data
// records run from F to the header's last record number. The kind of a file
// is the last four characters of its name, upper-cased; the kinds table
// gives F and L, and for an existing file the header's L decides.
//
// Failures of DB_Open are shown in the error dialog (button code "1101") and
// give channel 0; DB_Close, DB_SetLastSatzNr and DB_GetLastSatzNr throw
// base::RuntimeError to the caller; DB_CloseKill ignores every error.
#pragma once

#include <cstdint>
#include <string>

namespace core {

// DBZugriffsart: the access modes of DB_Open.
inline constexpr int16_t DBZugriffRandom = 100;           // 100, 101: read/write, shared
inline constexpr int16_t DBZugriffRandom2 = 101;
inline constexpr int16_t DBZugriffRandomLesen = 102;      // read only, shared
inline constexpr int16_t DBZugriffRandomSperre = 103;     // read/write, others may only read
inline constexpr int16_t DBZugriffBinaer = 200;           // 200, 201: read/write, shared
inline constexpr int16_t DBZugriffBinaer2 = 201;
inline constexpr int16_t DBZugriffBinaerLesen = 202;      // read only, shared
inline constexpr int16_t DBZugriffBinaerSperre = 203;     // read/write, others may only read
inline constexpr int16_t DBZugriffKeine = 999;            // nothing opened, channel 0

// First data record and record length of a file kind (kinds table).
struct DBDateiArt {
    int16_t ErsterSatz = 0;
    int16_t SatzLaenge = 0;
};

// Looks up the kind of a file name (its last four characters, upper-cased).
// False for an unknown kind. The .PKV kind takes its record length from
// glPKVSatzLaenge; while that is 0 the kind counts as unknown.
bool DB_DateiArtVon(const std::string& name, DBDateiArt& art);
extern int16_t glPKVSatzLaenge;

// Opens a record file on a channel (see the file comment). name: full path;
// trailing blanks are removed from the caller's text. channel: 1..50, 0 on
// failure; lastRecord: the header's last record number (0 on failure);
// wasOpen: True when an already open, compatible channel was returned.
// A missing or empty file (or one of NUL bytes only, a creation cut short)
// is created with a zero header block and a new header (version 400,
// creation day today, creator glUsr of the settings); any other file
// shorter than its header block was cut: error 63 naming it, and the file
// is left as it is (an LV file even when empty). Mode 999 does the
// creation but opens nothing and returns channel 0. A sort of the file that
// a process left unfinished is finished from its copy, or undone, first
// (see DB_ShellSort). Before that, a save that a process left in the middle
// of its commit (a rollback journal <file>.journal~ beside the file, see
// DB_Schreibsitzung.h) is rolled back.
void DB_Open(std::string& name, int16_t accessMode, int16_t& channel, int32_t& lastRecord, bool& wasOpen);

// Closes a channel that this opener opened (wasOpen False): clears its
// entry, closes the file and sets channel to 0. A channel that other
// openings still share (DB_Open reused it for them) stays open for them:
// the opener only lets go of it (channel 0), and the file closes when the
// last of them closes it with wasOpen True. Otherwise, with wasOpen True or
// channel 0, nothing happens.
void DB_Close(int16_t& channel, bool wasOpen);

// Writes lastRecord into the header of the file behind channel; the other
// header fields are kept.
void DB_SetLastSatzNr(int32_t lastRecord, int16_t channel);

// The header's last record number, through channel; or, with byName, of the
// file AktProjekt + "." + extension (opened read-only for the purpose).
// byName: 0 when the file cannot be opened.
void DB_GetLastSatzNr(int32_t& lastRecord, int16_t channel, bool byName = false,
                      const std::string& extension = {});

// Checks the header of the file behind channel (an open channel of
// DB_Open) against the file's length, for a caller that must not show a
// cut file as blank records: a last record number below the first data
// record minus one, or one whose record does not lie whole inside the
// file, is damage. Damage shows the engine's error dialog (error 63, the
// file named in the context, buttons "1101"): retry checks again, cancel
// gives False. True for a sound header. 52 when the channel is not open.
bool DB_KopfPruefen(int16_t channel);

// For a file whose partner shows that it held records (a master file beside
// a block file with chains), checked before DB_Open, which takes a file of
// 0 bytes or of NUL bytes only for a creation cut short and writes a new
// header over it: such a file lost its records and is damage. Damage shows
// the engine's error dialog (error 63, the file named, buttons "1101"):
// retry checks again, cancel gives False; the file is not touched. A
// missing file lost its records too and is damage likewise (nothing is
// created). True for any other file.
bool DB_NichtLeerPruefen(const std::string& name);

// True when the block file at name counts blocks in use in its header (its
// last block at or past its first data block); false for a missing file,
// one shorter than a header, or one whose header counts none.
bool DB_BloeckeBelegt(const std::string& name);

// closeMode 1: DB_Close(channel, False); 2: closes the file number directly;
// then deletes the file name when it exists with a size above 0. Every error
// is ignored and the next step taken.
void DB_CloseKill(int16_t closeMode, const std::string& name, int16_t channel);

// The engine's error context: the operation in progress, as the error
// dialog shows it ("DB_Open | <name> | <mode>" ...).
const std::string& DB_ErrorContext();

} // namespace core
