// A compound file opened as a root storage in direct mode: the file stays
// open with its share mode for the object's lifetime (other handles of our
// processes see it as in use), and every change to a stream is written to
// the file before the call returns. Dropping the object closes the file.
//
// The whole tree is held in memory while the file is open, so files larger
// than maxBytes are refused (7, "Nicht genügend Speicher").
#pragma once

#include "platform/files/FileHandle.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace cfb {

class CompoundWriter;

class StorageFile {
public:
    // The largest file opened whole.
    static constexpr std::uint64_t maxBytes = std::uint64_t(256) << 20;

    // Creates the file (an existing one is replaced) as an empty compound
    // file and keeps it open read-write with share. Errors of the file layer
    // (75, 76, 70, 61 ...) reach the caller.
    static std::unique_ptr<StorageFile> create(const std::string& path, files::Share share);
    // Opens an existing compound file: 53 missing, 70 in use, 321 no or a
    // damaged compound file, 7 larger than maxBytes.
    static std::unique_ptr<StorageFile> open(const std::string& path, files::Access access, files::Share share);
    ~StorageFile();
    StorageFile(const StorageFile&) = delete;
    StorageFile& operator=(const StorageFile&) = delete;

    const std::string& path() const noexcept { return path_; }
    bool hasStream(const std::string& name) const;
    // The bytes of a stream; 5 when there is none.
    std::vector<std::uint8_t> readStream(const std::string& name) const;
    // Creates or replaces a stream and writes the file; 75 when opened for
    // reading only.
    void writeStream(const std::string& name, std::span<const std::uint8_t> data);
    // The tree, for property-set access; call commit() after a change.
    CompoundWriter& tree();
    // Writes the current tree into the file (truncated to its new length).
    void commit();
    // Makes what was written durable (fsync).
    void sync();

private:
    StorageFile(std::string path, files::FileHandle handle, std::unique_ptr<CompoundWriter> tree);
    std::string path_;
    files::FileHandle handle_;
    std::unique_ptr<CompoundWriter> tree_;
};

} // namespace cfb
