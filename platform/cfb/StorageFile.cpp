// Root storages in direct mode over one open file handle.
#include "platform/cfb/StorageFile.h"

#include "platform/base/Error.h"
#include "platform/cfb/CompoundFile.h"

#include <cstddef>

namespace cfb {

// Holds a compound file's whole tree in memory beside its open handle and lays the tree out afresh
// into the file on each commit. create() and open() build both for the private constructor, and
// reads are answered from the tree alone. writeStream() commits by itself, whereas a change made
// through tree() reaches the file only with the next commit().
StorageFile::StorageFile(std::string path, files::FileHandle handle, std::unique_ptr<CompoundWriter> tree)
    : path_(std::move(path)), handle_(std::move(handle)), tree_(std::move(tree)) {}

// Defined here because the header only declares CompoundWriter, and unique_ptr needs the full type
// to delete it.
StorageFile::~StorageFile() = default;

std::unique_ptr<StorageFile> StorageFile::create(const std::string& path, files::Share share) {
    files::FileHandle h(path, files::Access::ReadWrite, files::Disposition::CreateAlways, share);
    std::unique_ptr<StorageFile> f(new StorageFile(h.path(), std::move(h), std::make_unique<CompoundWriter>()));
    f->commit();
    return f;
}

std::unique_ptr<StorageFile> StorageFile::open(const std::string& path, files::Access access, files::Share share) {
    files::FileHandle h(path, access, files::Disposition::OpenExisting, share);
    const std::uint64_t len = h.length();
    if (len > maxBytes)
        throw base::RuntimeError(7, "Nicht genügend Speicher", path + ": compound file too large");
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(len));
    std::size_t got = h.readAt(0, std::as_writable_bytes(std::span(bytes)));
    // Should fewer bytes arrive than length() told, the reader gets just those.
    bytes.resize(got);
    CompoundReader reader(std::span<const std::uint8_t>(bytes), h.path());
    auto tree = std::make_unique<CompoundWriter>(reader, maxBytes);
    return std::unique_ptr<StorageFile>(new StorageFile(h.path(), std::move(h), std::move(tree)));
}

bool StorageFile::hasStream(const std::string& name) const { return tree_->hasStream(name); }

std::vector<std::uint8_t> StorageFile::readStream(const std::string& name) const { return tree_->streamData(name); }

void StorageFile::writeStream(const std::string& name, std::span<const std::uint8_t> data) {
    if (handle_.access() == files::Access::Read)
        throw base::RuntimeError(75, "Pfad-/Dateizugriffsfehler", path_ + ": opened for reading");
    // addStream() refuses a name already present, so the old stream goes first; for a new name
    // removeEntry() merely returns false.
    tree_->removeEntry(name);
    tree_->addStream(name, data);
    commit();
}

CompoundWriter& StorageFile::tree() { return *tree_; }

void StorageFile::commit() {
    auto bytes = tree_->bytes();
    handle_.writeAt(0, std::as_bytes(std::span(bytes)));
    // Cuts off the old tail when the new layout is shorter than the file was.
    handle_.setLength(bytes.size());
}

void StorageFile::sync() { handle_.sync(); }

} // namespace cfb
