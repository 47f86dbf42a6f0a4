// A read-only shared mapping of an open file, so that reads inside the file
// cost no system call. The mapping shows the system's page cache itself:
// what any handle of any process on this machine has written is seen at
// once, exactly as a read would see it, and the handle's own writes too.
//
// Copies come from the mapping only where that holds: on a local file
// system. A network file system may keep mapped pages without asking the
// server again where a read would, so there every copy is refused and the
// caller reads through the handle as before.
//
// The view remembers the length the file had when it last looked; a copy
// that reaches past it looks again (one fstat), and bytes past the end are
// never copied from the mapping, so the caller's read reports the end. A
// file cut by another handle meanwhile loses pages under the mapping; a copy
// touching such a page faults (SIGBUS), the fault is caught (guardedRun), and
// the copy is refused. A page that is cut only in part reads as zero bytes
// past the new end, as a read fills them. Only walks of small reads (a page
// or less each) use the mapping: a page fault can cost more than a read, so
// scattered reads and reads of many bytes at once go through the handle. A
// walk's copy asks the processor for the bytes of the copy after the next
// one, so that they arrive while the caller does other work.
// The pages mapped are given back to the page cache every 256 MiB, so a
// walk keeps a bounded resident size; a file no larger than that stays
// mapped, and walks after the first find its pages in place.
#pragma once

#include <cstddef>
#include <cstdint>

namespace files {

class FileHandle;

class ReadView {
public:
    ReadView() = default;
    ~ReadView();
    ReadView(const ReadView&) = delete;
    ReadView& operator=(const ReadView&) = delete;

    // Copies size bytes at offset of file into buffer and returns true when
    // all of them lie inside the file, they are a page or less, and they lie
    // in pages mapped already or the copy goes on forward from the copy
    // before, in its page or the next (a walk: its pages are mapped a
    // stretch at a time); false when the caller must read through the
    // handle instead (a scattered, repeated or longer read, bytes past the
    // end, a network file system, a file that cannot be mapped, pages gone
    // because the file was cut). A copy may move the mapping (the file grew
    // past it): pointers from map() are then stale.
    bool copy(const FileHandle& file, std::uint64_t offset, void* buffer, std::size_t size);
    // The same for a few bytes read again and again (a header looked at
    // before every chain): the pages they lie in are mapped at the first
    // call, without a stretch ahead, and copied from afterwards.
    bool copyRepeated(const FileHandle& file, std::uint64_t offset, void* buffer, std::size_t size);

    // The whole file mapped, whatever its file system: data holds size
    // bytes (the file's length now), null when it cannot be mapped. Read
    // those bytes only inside guardedRun(); they stay valid until the next
    // map(), copy() or reset().
    struct Bytes {
        const char* data = nullptr;
        std::uint64_t size = 0;
    };
    Bytes map(const FileHandle& file);
    // The same without asking the system for the file's length while the
    // length last seen reaches end: for a caller that knows from the file's
    // own bytes how far it will read. A file cut since then shows zero
    // bytes or faults past its new end (guardedRun), as map() says.
    Bytes mapCovering(const FileHandle& file, std::uint64_t end);

    // Counts bytes read from the mapping; past releaseAfter bytes since the
    // last release the process gives its references to the mapped pages
    // back (they stay in the page cache), so long walks over a large file do
    // not grow the resident size with the file. A file no longer than
    // releaseAfter keeps its pages: they never exceed the bound. Failure is
    // harmless.
    void touched(std::size_t bytes, std::size_t releaseAfter) noexcept;

    // Unmaps; the next copy or map starts afresh.
    void reset() noexcept;

private:
    bool remap(int fd, std::uint64_t size);
    bool copyFrom(const FileHandle& file, std::uint64_t offset, void* buffer, std::size_t size, bool repeated);
    // Maps the pages of the copy at offset when they are not mapped: a
    // walk's stretch ahead, or with repeated just those pages; false when
    // the copy is no walk or the pages cannot be mapped.
    bool prefault(std::uint64_t offset, std::size_t size, bool repeated) noexcept;
    // Whether a copy at offset goes on forward from the last one, in its page
    // or the next (a walk).
    bool goesOn(std::uint64_t offset) const noexcept;

    const char* map_ = nullptr;
    std::size_t mapLength_ = 0;
    std::uint64_t knownSize_ = 0;   // the file's length when last looked
    std::size_t sinceRelease_ = 0;  // bytes read since the last release
    std::uint64_t lastEnd_ = UINT64_MAX;  // where the last copy ended; none yet
    std::uint64_t prefaultFrom_ = 0, prefaulted_ = 0;  // the span mapped since the last release
    int local_ = -1;                // copies allowed: -1 not yet known, 0 no, 1 yes
};

// Runs f (plain code: no objects with destructors may live inside it) and
// returns true; returns false when f touched mapped bytes that no longer
// exist (a SIGBUS inside f). Any other SIGBUS goes to the handler that was
// installed before.
bool guardedRun(void (*f)(void*), void* context);

// Bytes copied by copy() since the process started (for tests).
std::uint64_t viewBytesCopied() noexcept;

} // namespace files
