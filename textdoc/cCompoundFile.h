// cCompoundFile: compound files (structured storage) and their summary
// properties, for the main program's document manager and for the text
// server's own document files.
//
// Root storages: CreateCompoundFile and OpenCompoundFile hand out a
// RootStorage; the file stays open with its share mode while a reference
// lives and closes when the last one goes. Storages work in direct mode:
// WriteStreamData has written the file when it returns.
//
// Access flags are the structured-storage mode words: bits 0-1 access (0
// read, 1 write, 2 read-write), bits 4-6 sharing (0x10 exclusive, 0x20
// deny write, 0x30 deny read, 0x40 deny none), 0x1000 create (replace).
// Callers pass 16, 18 and 4114; any other bit is the invalid-flag error.
//
// Storage failures are error numbers 30000 + n (n the storage status):
// 30002 file not found, 30003 path not found, 30004 too many open files,
// 30005 access denied, 30008 insufficient memory, 30029 write fault, 30030
// read fault, 30032 share violation, 30087 invalid parameter, 30112 medium
// full, 30251 invalid header (a damaged compound file), 30252 invalid
// name, 30253 unknown, 30255 invalid flag. ShowStorageError shows them in
// a system-modal stop box titled text 1110 when ShowErrorMsg is set.
//
// Summary properties go through Utilor's ReadSummaryInformation and
// WriteSummaryInformation (set 1 summary, 2 document summary).
#pragma once

#include "platform/base/Variant.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace cfb {
class StorageFile;
}

namespace documents {

// A root storage; none is an empty pointer.
using RootStorage = std::shared_ptr<cfb::StorageFile>;

// The name-to-value bag GetFileSummaryInformation fills; names compare
// ignoring case, a new name goes to the end.
class SummaryPropertyBag {
public:
    void WriteProperty(const std::string& name, const base::Variant& value);
    // The value under name, or defaultValue.
    base::Variant ReadProperty(const std::string& name, const base::Variant& defaultValue = {}) const;
    bool contains(const std::string& name) const;
    std::size_t size() const { return entries_.size(); }
    const std::vector<std::pair<std::string, base::Variant>>& entries() const { return entries_; }

private:
    std::vector<std::pair<std::string, base::Variant>> entries_;
};

// A time record: the eight 16-bit fields of a system time in local time.
struct SystemTime {
    std::uint16_t year = 0, month = 0, dayOfWeek = 0, day = 0, hour = 0, minute = 0, second = 0, milliseconds = 0;
    friend bool operator==(const SystemTime&, const SystemTime&) = default;
};

// The 16 bytes of a record, little-endian fields in order.
std::vector<std::uint8_t> SystemTimeBytes(const SystemTime& t);
// A byte array of a Variant (Byte elements) as a record: no array, or one
// of fewer than 16 bytes, gives the all-zero record.
SystemTime ByteArrayToSystemTime(const base::Variant& value);
// A Variant byte array (lower bound 0) of the given bytes.
base::Variant ByteArrayVariant(const std::vector<std::uint8_t>& bytes);
// The bytes of a Variant byte array (or of the ANSI form of a text);
// nullopt-like empty with ok false for other values.
bool VariantBytes(const base::Variant& value, std::vector<std::uint8_t>& out);

class cCompoundFile {
public:
    // Whether path is a compound file (its signature); false for a missing
    // or unreadable file.
    bool IsCompoundFile(const std::string& path);
    // Creates (replaces) the compound file; none after ShowStorageError.
    RootStorage CreateCompoundFile(const std::string& path, std::int32_t lOpenFlags);
    // Opens an existing compound file; none without a message for a file
    // that is no compound file, none after ShowStorageError on a failure.
    RootStorage OpenCompoundFile(const std::string& path, std::int32_t lOpenFlags);
    // Writes vData (a byte array, or a text as ANSI bytes) as the stream;
    // 1 written, 0 otherwise (nothing shown).
    std::int32_t WriteStreamData(const RootStorage& pRootStg, const std::string& strStreamName,
                                 const base::Variant& vData, std::int32_t lAccessMode);
    // True when the stream was read: its bytes in vData as a byte array
    // (lower bound 0); a stream of length 0 leaves vData as it was. False
    // for no storage or a missing stream (vData unchanged, nothing shown).
    bool ReadStreamData(const RootStorage& pRootStg, const std::string& strStreamName, base::Variant& vData,
                        std::int32_t lAccessMode);
    // The same for bytes at hand (no byte-array Variant on the way).
    std::int32_t WriteStreamData(const RootStorage& pRootStg, const std::string& strStreamName,
                                 std::span<const std::uint8_t> data, std::int32_t lAccessMode);
    bool ReadStreamData(const RootStorage& pRootStg, const std::string& strStreamName, std::vector<std::uint8_t>& data,
                        std::int32_t lAccessMode);
    // ReadSummaryInformation's result (1, 0, -1, -2 in use, -3 no compound
    // file); vValues (empty on entry) receives the values, index 0 for the
    // first id. With bErrorMsg a result other than 1 shows text 24090 and
    // the reason (24105, 24100, 24095 or 24110).
    std::int32_t GetSummaryInformation(const std::string& path, std::int16_t SummaryType,
                                       const std::vector<std::int32_t>& lIDs, base::Variant& vValues, bool bErrorMsg);
    // WriteSummaryInformation's result (1, 0, -1); with bErrorMsg a failure
    // shows text 24115 and 24095 or 24110.
    std::int32_t SetSummaryInformation(const std::string& path, std::int16_t SummaryType,
                                       const std::vector<std::int32_t>& lIDs, const base::Variant& vValues,
                                       bool bErrorMsg);
    // Both sets into pProps under the keys "DocTitle" .. "DocCompany"; 1
    // when both were read, else 0; pProps stays none when neither was.
    std::int32_t GetFileSummaryInformation(const std::string& path, std::shared_ptr<SummaryPropertyBag>& pProps,
                                           bool bErrorMsg);

    void setShowErrorMsg(bool value) { showErrorMsg_ = value; }
    bool ShowErrorMsg() const { return showErrorMsg_; }

    // The text of a record: date with dateFormat ("Long Date", "Short
    // Date"), a blank, time with timeFormat ("Long Time", "Short Time");
    // "" when day, month or year is 0.
    static std::string FormatSystemTime(const SystemTime& t, const std::string& dateFormat,
                                        const std::string& timeFormat);
    // The storage error number of a failure of the file layer.
    static std::int32_t StorageErrorNumber(std::int32_t runtimeNumber);
    // The message ShowStorageError shows (without the box).
    static std::string StorageErrorMessage(std::int32_t number, const std::string& description,
                                           const std::string& source, const std::string& path);

private:
    void ShowStorageError(std::int32_t number, const std::string& description, const std::string& source,
                          const std::string& path);
    bool showErrorMsg_ = true;
};

} // namespace documents
