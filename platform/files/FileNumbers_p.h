// The file-number table shared by the runtime's file statements (private to
// platform/files).
#pragma once

#include "platform/files/FileHandle.h"
#include "platform/files/FileNumbers.h"
#include "platform/files/ReadView.h"

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace files::detail {

inline constexpr int MaxFileNumber = 511;

struct OpenFile {
    FileHandle handle;
    OpenMode mode = OpenMode::Binary;
    int recordLength = 1;        // Random record length; 1 for the other modes
    std::uint64_t pos = 0;       // 0-based offset of the next read or write
    bool lastGetShort = false;   // the last Get ran past the end (EOF)
    std::string buffer;          // sequential input: the bytes at bufferStart
    std::uint64_t bufferStart = 0;
    ReadView view;               // the mapped bytes of GetBytes and GetRecordBytes
    std::uint64_t serial = 0;    // this opening (openSerial)
};

// Guards the table; every statement holds it for its whole run.
std::mutex& tableMutex();
std::array<std::unique_ptr<OpenFile>, MaxFileNumber + 1>& table();
// The serial of the next opening (OpenFile::serial); under the table's mutex.
std::uint64_t nextSerial();
// The open entry of number; 52 when it is not open.
OpenFile& entry(int number, const char* operation);
// "<operation> <path>" for error contexts.
std::string context(const OpenFile& f, const char* operation);
// Makes the buffer hold the byte at pos; false at the end of the file.
bool fillBuffer(OpenFile& f);
// The byte at pos, or -1 at the end of the file (pos is not moved).
int peekByte(OpenFile& f);
// Writes bytes at pos for Print/Write (54 unless Output or Append).
void writeText(OpenFile& f, std::string_view bytes, const char* operation);

} // namespace files::detail
