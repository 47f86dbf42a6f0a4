// Compound files (OLE2 structured storage, the container of Excel 97
// workbooks and of Office property sets): a tree of storages holding
// streams, addressed by paths of names joined with "/" ("Workbook",
// "ObjectPool/_1234/Contents"). Names compare as the container does,
// ignoring letter case.
//
// Reading. CompoundReader opens a file and checks its header, sector
// chains and directory; a damaged container (a sector or chain beyond the
// file, a FAT loop, a directory cycle) throws base::RuntimeError 321
// ("Ungültiges Dateiformat") whose context names the file and the fault.
// Streams are read piecewise through CompoundStream, so a large stream is
// never held whole unless the caller asks for it.
//
// Writing. CompoundWriter collects streams and lays them out with FAT,
// DIFAT (files over 6.8 MB) and mini stream (streams under 4096 bytes);
// finish() gives the bytes of the whole file, which the caller writes out
// (see writeFileReplacing for a save that keeps the old file on failure).
//
// Editing. A writer made from a reader holds a copy of the whole tree in
// memory; storages (also empty ones) and streams are added, removed and
// renamed there, read back, and bytes() lays out the current tree as often
// as the caller saves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cfb {

// The error number of a damaged or foreign container.
inline constexpr int DamagedFileError = 321;

// True when path names a readable file that starts with the compound-file
// signature D0 CF 11 E0 A1 B1 1A E1. Never throws.
bool hasCompoundSignature(const std::string& path) noexcept;

// One stream open for reading. Reads past the end give fewer bytes.
class CompoundStream {
public:
    CompoundStream(CompoundStream&&) noexcept;
    CompoundStream& operator=(CompoundStream&&) noexcept;
    ~CompoundStream();

    // Size in bytes as the directory states it.
    std::uint64_t size() const noexcept { return size_; }
    // The stream's path inside the file, for messages.
    const std::string& path() const noexcept { return path_; }
    // Reads up to buffer.size() bytes at offset; returns how many were read
    // (0 at or past the end). A sector that cannot be read throws 321 with
    // file, stream and offset.
    std::size_t read(std::uint64_t offset, std::span<std::uint8_t> buffer);
    // The whole stream; 7 ("Nicht genügend Speicher") when it is larger
    // than maxBytes.
    std::vector<std::uint8_t> readAll(std::uint64_t maxBytes);

    struct Impl;

private:
    friend class CompoundReader;
    explicit CompoundStream(std::unique_ptr<Impl> impl, std::string path, std::uint64_t size);
    std::unique_ptr<Impl> impl_;
    std::string path_;
    std::uint64_t size_ = 0;
};

class CompoundReader {
public:
    // Opens path: 53 when missing, 75 without permission, 321 when it is
    // no compound file or a damaged one.
    explicit CompoundReader(const std::string& path);
    // Opens a container held in memory (tests, fuzzing); name is used in
    // messages. The bytes must outlive the reader.
    CompoundReader(std::span<const std::uint8_t> bytes, std::string name);
    // A temporary buffer would be gone before the first read.
    CompoundReader(std::vector<std::uint8_t>&& bytes, std::string name) = delete;
    ~CompoundReader();
    CompoundReader(const CompoundReader&) = delete;
    CompoundReader& operator=(const CompoundReader&) = delete;

    const std::string& fileName() const noexcept { return fileName_; }
    // Whether a stream (not a storage) exists at path.
    bool hasStream(std::string_view path) const;
    // Whether a storage exists at path ("" is the root).
    bool hasStorage(std::string_view path) const;
    // Names of the children of a storage ("" is the root) in directory
    // order; 321 when the storage does not exist.
    std::vector<std::string> children(std::string_view storage = {}) const;
    // Opens the stream at path; 321 naming the path when there is none.
    CompoundStream openStream(std::string_view path) const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
    std::string fileName_;
};

class CompoundWriter {
public:
    // One child of a storage.
    struct Entry {
        std::string name;
        bool storage = false;
    };

    CompoundWriter();
    // Starts from a copy of every storage and stream of source; a stream
    // larger than maxStreamBytes raises 7, a damaged one 321.
    CompoundWriter(const CompoundReader& source, std::uint64_t maxStreamBytes);
    ~CompoundWriter();
    CompoundWriter(const CompoundWriter&) = delete;
    CompoundWriter& operator=(const CompoundWriter&) = delete;

    // Adds a stream at path; storages on the way are created. A path that
    // is empty, has an empty name or a name over 31 characters, or that
    // was already added, raises 5.
    void addStream(std::string_view path, std::span<const std::uint8_t> data);
    // Adds an empty storage at path, with the storages on the way; the same
    // refusals as addStream raise 5.
    void addStorage(std::string_view path);
    // Removes the stream or storage at path with everything it holds; false
    // when there is none (the root cannot be removed).
    bool removeEntry(std::string_view path);
    // Gives the stream or storage at path the name newName in the same
    // storage; 5 when there is none, the name is empty, over 31 characters
    // or holds "/", or a sibling other than itself already has it.
    void renameEntry(std::string_view path, std::string_view newName);

    // Whether a stream (not a storage) exists at path.
    bool hasStream(std::string_view path) const;
    // Whether a storage exists at path ("" is the root).
    bool hasStorage(std::string_view path) const;
    // The children of a storage ("" is the root) in the order they were
    // added; 5 when the storage does not exist.
    std::vector<Entry> entries(std::string_view storage = {}) const;
    // The bytes of the stream at path; 5 when there is none.
    std::vector<std::uint8_t> streamData(std::string_view path) const;

    // Lays out the current tree and gives its bytes; the writer stays usable.
    std::vector<std::uint8_t> bytes() const;
    // Lays out the container and gives its bytes; the writer is then done
    // (further calls raise 5).
    std::vector<std::uint8_t> finish();

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

// Writes bytes to a new file beside path, syncs it and renames it over
// path, so the old file stays byte-identical when anything fails (through
// files::writeFileReplacing). Errors throw base::RuntimeError (75 read-only
// folder, 61 disk full, 57 I/O) naming path; the temporary file is removed.
void writeFileReplacing(const std::string& path, std::span<const std::uint8_t> bytes);

} // namespace cfb
