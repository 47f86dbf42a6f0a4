// The classic runtime's file numbers: Open ... As #n, Close, Get/Put of raw
// bytes, sequential text in the ANSI code page with CR LF lines, EOF, LOF,
// Loc, Seek and Lock/Unlock of record ranges. One table of 511 numbers per
// process; every failure throws base::RuntimeError with the runtime's number.
//
// Positions are 1-based as in the runtime: a record number for Random files,
// a byte position for all other modes. Locks taken with Lock are exclusive
// (shared on a handle without write access) and are honoured by Get and Put
// of every other handle (70), as Windows does for locked regions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace base {
class Variant;
}

namespace files {

enum class OpenMode { Input, Output, Append, Random, Binary };
// Access clause; Default tries read-write, then read, then write (Random and
// Binary), or the mode's own access (Input read, Output/Append write).
enum class OpenAccess { Default, Read, Write, ReadWrite };
// Lock clause. Default is Shared: our processes say when they deny others.
enum class OpenLock { Default, Shared, LockRead, LockWrite, LockReadWrite };

// Lowest free file number: range 0 gives 1..255, range 1 gives 256..511.
// 67 when the range is full, 5 for another range.
int FreeFile(int range = 0);

// Open path For mode [Access] [Lock] As #number [Len = recordLength].
// recordLength: Random record length (default 128, 1..32767, else 5);
// ignored by the other modes. Input needs an existing file (53); Output
// truncates; Append, Random and Binary create a missing file. Errors: 52 bad
// number (outside 1..511), 55 number in use or the file already open in this
// process when opening for Output/Append, 70 locked by another handle, and
// the errors of FileHandle (53, 75, 76 ...).
void Open(const std::string& path, OpenMode mode, int number, OpenAccess access = OpenAccess::Default,
          OpenLock lock = OpenLock::Default, int recordLength = -1);
// Opens number on the file that holder has open, through the same open file
// (FileHandle::duplicate): holder's access, share mode and locks count for
// both, so that the process's own second view of a file it keeps other
// writers out of is not refused by its own share mode. mode Random or
// Binary (else 54); recordLength as for Open. 52 when holder is not open,
// 55 when number is in use.
void OpenBeside(int holder, OpenMode mode, int number, int recordLength = -1);
// Closes one file number; a number that is not open is ignored.
void Close(int number);
// Closes every open file number (Close without arguments, Reset).
void Close();

// Get #number, [position], buffer: reads buffer.size() bytes at the record
// (Random) or byte position (Binary), or at the current position when
// position is empty; moves the current position after them (Random: to the
// next record). Bytes past the end of the file read as zero and make EOF
// true. Returns the bytes actually in the file. 54 for other modes, 63 for a
// position below 1, 59 when a Random read is longer than the record length.
std::size_t Get(int number, std::optional<std::int64_t> position, std::span<std::byte> buffer);
// Put #number, [position], data: writes the bytes likewise; 59 when data is
// longer than a Random record. A file opened Input gives 54.
void Put(int number, std::optional<std::int64_t> position, std::span<const std::byte> data);
// Same over text bytes (no code-page conversion).
std::size_t Get(int number, std::optional<std::int64_t> position, std::string& bytes);
void Put(int number, std::optional<std::int64_t> position, std::string_view bytes);
// count whole records of a Random file from record firstRecord in one read
// (as count Gets would give them, in a fraction of the time): bytes becomes
// count x the record length; bytes past the end read as zero. Returns the
// bytes actually in the file. 54 for other modes, 63 for a record below 1.
std::size_t GetRecords(int number, std::int64_t firstRecord, std::int64_t count, std::string& bytes);

// Get and GetRecords for a caller that wants the bytes only: the same
// checks, lock test (70) and position; bytes past the end read as zero, and
// EOF is left as it was. Bytes inside the file come from a mapping of it
// (ReadView) where the file lies on a local file system, without a read
// call; elsewhere they are read as Get reads them.
void GetBytes(int number, std::optional<std::int64_t> position, std::span<std::byte> buffer);
void GetBytes(int number, std::optional<std::int64_t> position, std::string& bytes);
void GetRecordBytes(int number, std::int64_t firstRecord, std::int64_t count, std::string& bytes);

// Get and Put at a 0-based byte offset for a caller that holds an
// exclusive lock of the whole file through number (Lock without a range on
// a handle with write access): no other handle can hold a lock anywhere in
// the file meanwhile, so the lock test of each Get and Put (a system call)
// is left out. Bytes past the end read as zero; the current position stays.
// 54 for modes other than Random and Binary.
void GetUnderLock(int number, std::uint64_t offset, std::span<std::byte> buffer);
void PutUnderLock(int number, std::uint64_t offset, std::span<const std::byte> data);

// Line Input #: the next line without its end (CR LF, LF or a lone CR),
// converted from ANSI to UTF-8. 62 at the end of the file, 54 unless Input.
std::string LineInput(int number);
// Print #number, text[;]: writes text in ANSI, then CR LF unless newLine is
// false. 54 unless Output or Append.
void Print(int number, std::string_view text, bool newLine = true);
// Write #number, values: the values separated by commas, then CR LF.
// Texts in double quotes, numbers with "." as the decimal point, Booleans
// #TRUE#/#FALSE#, dates #yyyy-mm-dd hh:mm:ss# (date or time alone when the
// other part is zero), Null #NULL#, Empty nothing.
void Write(int number, const std::vector<base::Variant>& values);
// Input #number, one value: the next comma-separated field. A quoted field
// gives its text without the quotes; #TRUE#/#FALSE#, #NULL# and #date# give
// Boolean, Null and Date; an unquoted number gives a Double; an empty field
// Empty; other text the text with blanks trimmed. 62 at the end of the file.
base::Variant Input(int number);

// EOF: Input files when the position is at the end; Random and Binary when
// the last Get could not read all its bytes; Output/Append always true.
bool Eof(int number);
// Length of the open file in bytes.
std::int64_t LOF(int number);
// Loc: Random the last record read or written, Binary the last byte
// position read or written, sequential files the byte position / 128.
std::int64_t Loc(int number);
// Seek(#number): the position of the next read or write (1-based).
std::int64_t Seek(int number);
// Seek #number, position: sets it (63 for a position below 1).
void Seek(int number, std::int64_t position);

// Lock #number [, first [To last]]: records (Random) or bytes (Binary) first
// to last; without a range the whole file; sequential files always lock the
// whole file. 70 when another handle holds a lock in the range.
void Lock(int number, std::optional<std::int64_t> first = std::nullopt,
          std::optional<std::int64_t> last = std::nullopt);
// Unlock with the same arguments as the Lock it ends.
void Unlock(int number, std::optional<std::int64_t> first = std::nullopt,
            std::optional<std::int64_t> last = std::nullopt);

// An agreement byte of #number's file (files::AgreementLockBase and up,
// apart from every Lock range): one attempt to lock it, exclusively where
// the number may write, shared where it may only read; false when another
// handle holds it (also in this process). UnlockAgreement lets it go; the
// number's Close lets go of all of them. 5 for a byte outside the range.
bool TryLockAgreement(int number, std::uint64_t byte);
void UnlockAgreement(int number, std::uint64_t byte);

// Addresses an open Random or Binary number anew: Random by records of
// recordLength (1..32767), Binary by bytes. The handle, its access, its
// share mode and its locks stay, so a process that holds a file with other
// writers locked out can work on it by bytes without a second handle (which
// its own share mode would refuse). 52 when not open, 54 for other modes,
// 5 for a bad record length.
void SetAddressing(int number, OpenMode mode, int recordLength = 1);

// True while number is open; the path and mode of an open number.
bool isOpen(int number);
std::string openPath(int number);
// True while the path number was opened by still names the file it has
// open: false when the file was removed, or another file was put under
// that name (a copy renamed over it) since. 52 when number is not open.
bool stillAtPath(int number);
// A number that names this opening of number and no other opening in the
// process's life (so a number closed and opened again gets a new one); 0
// when number is not open. For a caller that remembers what it knew of an
// open number without comparing its path each time.
std::uint64_t openSerial(int number);

} // namespace files
