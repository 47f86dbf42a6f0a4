// Mapped reads of open files and the SIGBUS guard that makes them safe
// against files cut by other handles.
#include "platform/files/ReadView.h"

#include "platform/files/FileHandle.h"
#include "platform/files/FileSystem.h"

#include <algorithm>
#include <atomic>
#include <csetjmp>
#include <csignal>
#include <cstring>

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace files {

namespace {

std::atomic<std::uint64_t> g_copied{0};

// The pages copies may keep resident before they are given back. A file no
// larger stays mapped whole, so a second walk over it finds its pages in
// place: mapping a page anew costs more than a read under some hypervisors.
constexpr std::size_t kReleaseAfter = std::size_t(256) << 20;

// While a guarded function runs, a SIGBUS jumps back to it; any other SIGBUS
// goes to the handler that was there before. Initial-exec: the handler and
// every guarded copy reach it without a call into the dynamic loader.
thread_local sigjmp_buf* t_guard __attribute__((tls_model("initial-exec"))) = nullptr;
struct sigaction g_previous {};

void onSigbus(int sig, siginfo_t* info, void* context)
{
    if (t_guard)
        siglongjmp(*t_guard, 1);
    if (g_previous.sa_flags & SA_SIGINFO) {
        g_previous.sa_sigaction(sig, info, context);
    } else if (g_previous.sa_handler != SIG_IGN && g_previous.sa_handler != SIG_DFL) {
        g_previous.sa_handler(sig);
    } else {
        signal(sig, SIG_DFL);
        raise(sig);
    }
}

void installGuard()
{
    // Once per process; afterwards one test of the guard variable.
    static const bool installed = [] {
        struct sigaction sa {};
        sa.sa_sigaction = onSigbus;
        // SA_NODEFER: the jump out of the handler leaves SIGBUS unblocked.
        sa.sa_flags = SA_SIGINFO | SA_NODEFER;
        sigemptyset(&sa.sa_mask);
        sigaction(SIGBUS, &sa, &g_previous);
        return true;
    }();
    (void)installed;
}

struct Copy {
    void* to;
    const char* from;
    std::size_t size;
};

void copyBytes(void* context)
{
    auto* c = static_cast<Copy*>(context);
    std::memcpy(c->to, c->from, c->size);
}

} // namespace

bool guardedRun(void (*f)(void*), void* context)
{
    installGuard();
    sigjmp_buf buffer;
    if (sigsetjmp(buffer, 0) != 0) {
        t_guard = nullptr;
        return false;
    }
    t_guard = &buffer;
    f(context);
    t_guard = nullptr;
    return true;
}

std::uint64_t viewBytesCopied() noexcept { return g_copied.load(std::memory_order_relaxed); }

ReadView::~ReadView() { reset(); }

void ReadView::reset() noexcept
{
    if (map_)
        ::munmap(const_cast<char*>(map_), mapLength_);
    map_ = nullptr;
    mapLength_ = 0;
    knownSize_ = 0;
    sinceRelease_ = 0;
    lastEnd_ = UINT64_MAX;
    prefaultFrom_ = prefaulted_ = 0;
    local_ = -1;
}

bool ReadView::remap(int fd, std::uint64_t size)
{
    if (map_)
        ::munmap(const_cast<char*>(map_), mapLength_);
    map_ = nullptr;
    mapLength_ = 0;
    prefaultFrom_ = prefaulted_ = 0;
    // Room to grow, so that a file gaining records is not remapped for
    // every few records.
    static const std::size_t page = std::size_t(::sysconf(_SC_PAGESIZE));
    std::size_t want = std::max<std::size_t>(std::size_t(size + size / 4), std::size_t(1) << 20);
    want = (want + page - 1) / page * page;
    void* m = ::mmap(nullptr, want, PROT_READ, MAP_SHARED, fd, 0);
    if (m == MAP_FAILED)
        return false;
    map_ = static_cast<const char*>(m);
    mapLength_ = want;
    return true;
}

ReadView::Bytes ReadView::map(const FileHandle& file)
{
    knownSize_ = file.length();
    if (knownSize_ > mapLength_ && !remap(file.nativeHandle(), knownSize_))
        raiseFileError(errno, "Get", file.path());
    return {map_, knownSize_};
}

ReadView::Bytes ReadView::mapCovering(const FileHandle& file, std::uint64_t end)
{
    if (map_ && end <= knownSize_ && knownSize_ <= mapLength_)
        return {map_, knownSize_};
    return map(file);
}

bool ReadView::copy(const FileHandle& file, std::uint64_t offset, void* buffer, std::size_t size)
{
    return copyFrom(file, offset, buffer, size, false);
}

bool ReadView::copyRepeated(const FileHandle& file, std::uint64_t offset, void* buffer, std::size_t size)
{
    return copyFrom(file, offset, buffer, size, true);
}

bool ReadView::copyFrom(const FileHandle& file, std::uint64_t offset, void* buffer, std::size_t size, bool repeated)
{
    if (local_ == 0)
        return false;
    if (size == 0)
        return true;
    // A read of more than a page costs one call for many bytes, and copies
    // from the page cache faster than the mapping's faults.
    static const std::size_t page = std::size_t(::sysconf(_SC_PAGESIZE));
    if (size > page)
        return false;
    // Neither in the pages mapped nor a walk: read through the handle before
    // anything is looked at or mapped, so that a file read a few times
    // (its header at opening) costs no mapping.
    if (!repeated && !(offset + size <= prefaulted_ && offset >= prefaultFrom_) && !goesOn(offset)) {
        lastEnd_ = offset + size;
        return false;
    }
    if (local_ < 0)
        local_ = onLocalFileSystem(file.nativeHandle()) ? 1 : 0;
    if (local_ == 0)
        return false;
    if (offset > knownSize_ || size > knownSize_ - offset) {
        struct stat st {};
        if (::fstat(file.nativeHandle(), &st) != 0)
            return false;
        knownSize_ = std::uint64_t(st.st_size);
        if (offset > knownSize_ || size > knownSize_ - offset)
            return false;  // reaches past the end: the handle's read says where it ends
    }
    // Mapped as far as the file is known (a length learnt by a read past
    // the end maps nothing yet).
    if (knownSize_ > mapLength_ && !remap(file.nativeHandle(), knownSize_)) {
        local_ = 0;  // cannot be mapped: reads only from now on
        return false;
    }
    const bool walk = !repeated && goesOn(offset);
    if (!prefault(offset, size, repeated))
        return false;
    Copy c{buffer, map_ + offset, size};
    if (!guardedRun(copyBytes, &c)) {
        knownSize_ = 0;  // cut meanwhile: look at the length again next time
        return false;
    }
    // A count for tests: no locked add per copy (copies of several threads
    // at once may lose some).
    g_copied.store(g_copied.load(std::memory_order_relaxed) + size, std::memory_order_relaxed);
    // A walk reads the bytes behind these next: the copy after the next one,
    // asked for now, arrives while the caller's next reads and lock tests
    // run, instead of stalling its copy on memory.
    if (walk) {
        const std::uint64_t from = offset + 2 * size, to = std::min(from + std::min<std::uint64_t>(size, 1024), prefaulted_);
        for (std::uint64_t at = from; at < to; at += 64)
            __builtin_prefetch(map_ + at);
    }
    return true;
}

bool ReadView::goesOn(std::uint64_t offset) const noexcept
{
    // Pages by shifts: asked before every copy.
    static const int shift = __builtin_ctzll(std::uint64_t(::sysconf(_SC_PAGESIZE)));
    return lastEnd_ != UINT64_MAX && offset >= lastEnd_ && (offset >> shift) <= ((lastEnd_ - 1) >> shift) + 1;
}

bool ReadView::prefault(std::uint64_t offset, std::size_t size, bool repeated) noexcept
{
    static const std::uint64_t page = std::uint64_t(::sysconf(_SC_PAGESIZE));
    if (offset + size <= prefaulted_ && offset >= prefaultFrom_) {
        // Within the pages mapped since the last release: the copy after
        // them goes on from here.
        lastEnd_ = offset + size;
        return true;
    }
    // A walk reaching pages not mapped yet maps the next stretch of the file
    // in one call instead of a fault per page: faults are dear under some
    // hypervisors, dearer than a read. So only a copy that goes on forward
    // from the copy before, in its page or the next (a walk), uses the
    // mapping; a scattered read, or the same bytes read again (a header
    // looked at once more), is refused and read through the handle. Pages
    // past the end are left alone.
    const std::uint64_t firstPage = offset / page;
    const bool walk = goesOn(offset);
    lastEnd_ = offset + size;
    if (!walk && !repeated)
        return false;
    // A walk maps a stretch ahead; bytes read again and again only their pages.
    const std::uint64_t stretch = repeated ? page : std::uint64_t(1) << 20;
    const std::uint64_t from = firstPage * page;
    const std::uint64_t to = std::min<std::uint64_t>(std::max(offset + size, from + stretch), knownSize_);
    touched(std::size_t(to - from), kReleaseAfter);  // before: a release would undo the mapping
    if (::madvise(const_cast<char*>(map_) + from, std::size_t(to - from), MADV_POPULATE_READ) != 0)
        return false;
    // Stretches that meet make one span: the pages stay mapped until the
    // next release, so a later walk over them maps nothing again.
    if (prefaulted_ > prefaultFrom_ && from <= prefaulted_ && to >= prefaultFrom_) {
        prefaultFrom_ = std::min(prefaultFrom_, from);
        prefaulted_ = std::max(prefaulted_, to);
    } else {
        prefaultFrom_ = from;
        prefaulted_ = to;
    }
    return true;
}

void ReadView::touched(std::size_t bytes, std::size_t releaseAfter) noexcept
{
    sinceRelease_ += bytes;
    // A file no longer than the bound never has more than that resident.
    if (!map_ || sinceRelease_ < releaseAfter || knownSize_ <= releaseAfter)
        return;
    ::madvise(const_cast<char*>(map_), mapLength_, MADV_DONTNEED);
    sinceRelease_ = 0;
    prefaultFrom_ = prefaulted_ = 0;
}

} // namespace files
