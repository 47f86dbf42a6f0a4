// DokuVWFileOperation: the property bag of one file transfer of the
// document manager (copy or move of files or of one folder), as the
// clipboard, the drags and the document search hand it over.
//
// Values are named and typed and kept in writing order: "Version" (16-bit),
// "Operation" (32-bit: 1 copy, 2 move), "SourceDir" (text), "Files" (full
// paths, each followed by NUL; a folder from the tree is its path alone)
// and "SourceType" (16-bit: 1 folder, 2 files). A reader's defaults for a
// missing value: "Files" and "SourceDir" empty, "Operation" 1,
// "SourceType" 2.
//
// The bytes (the clipboard's and the drag's data) carry the token of the
// process that wrote them, so that a reader can tell its own bags from data
// another program put under the same public format name.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace documents {

inline constexpr std::int32_t kFileOpCopy = 1;
inline constexpr std::int32_t kFileOpMove = 2;
inline constexpr std::int16_t kSourceFolder = 1;
inline constexpr std::int16_t kSourceFiles = 2;
// The operation override that keeps the bag's own operation.
inline constexpr std::int32_t kNoOperationOverride = 32767;

class DokuVWFileOperation {
public:
    using Value = std::variant<std::int16_t, std::int32_t, std::string>;

    // Writes or replaces a value; a new name goes to the end.
    void WriteProperty(const std::string& name, Value value);
    // The value, or def when it is missing or of another type.
    std::int16_t readInt16(const std::string& name, std::int16_t def) const;
    std::int32_t readInt32(const std::string& name, std::int32_t def) const;
    std::string readString(const std::string& name, const std::string& def) const;
    bool contains(const std::string& name) const;
    const std::vector<std::pair<std::string, Value>>& entries() const { return entries_; }

    // The reader's view with its defaults.
    std::string Files() const { return readString("Files", ""); }
    std::string SourceDir() const { return readString("SourceDir", ""); }
    std::int32_t Operation() const { return readInt32("Operation", kFileOpCopy); }
    std::int16_t SourceType() const { return readInt16("SourceType", kSourceFiles); }

    // The serialised bag with this process's token.
    std::vector<std::uint8_t> bytes() const;
    // A bag from bytes (extra bytes after it are ignored); nullopt when they
    // hold none. ownToken tells whether this process wrote them.
    static std::optional<DokuVWFileOperation> fromBytes(const std::vector<std::uint8_t>& bytes, bool* ownToken);

private:
    std::vector<std::pair<std::string, Value>> entries_;
};

// The token this process writes into its bags (random, made once).
const std::string& FileOperationToken();

// The parts of a NUL-separated path list that are not blank.
std::vector<std::string> SplitPathList(const std::string& list);

// The files an open dialog for several files answered: a path alone, or a
// folder and names, each after a zero byte; blank parts are left out.
std::vector<std::string> ChosenFiles(const std::string& answer);

} // namespace documents
