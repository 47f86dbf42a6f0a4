// Reads the version note of an ELF file: the header, then the note
// sections (or the note segments), then the notes in them. The file is
// outside input: nothing is read beyond its length, and a note block is
// read only up to a size far above any real one.
#include "native/utilor/ElfVersion_p.h"

#include "native/utilor/VersionNote.h"

#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace utilor::version {

namespace {

constexpr uint32_t shtNote = 7;               // section type of notes
constexpr uint32_t ptNote = 4;                // segment type of notes
constexpr uint64_t maxNoteBlock = 1u << 20;   // larger note blocks are not ours
constexpr uint32_t maxHeaders = 65535;
constexpr uint64_t maxTable = 16u << 20;      // larger header tables are damaged

// An open file with bounded reads.
class Datei {
public:
    explicit Datei(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC))
    {
        struct stat st {};
        if (fd_ >= 0 && ::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode))
            size_ = static_cast<uint64_t>(st.st_size);
    }
    ~Datei()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Datei(const Datei&) = delete;
    Datei& operator=(const Datei&) = delete;

    // length bytes at offset; false when they lie (partly) outside the file.
    bool lies(uint64_t offset, uint64_t length, std::vector<unsigned char>& out) const
    {
        if (fd_ < 0 || offset > size_ || length > size_ - offset)
            return false;
        out.resize(length);
        uint64_t done = 0;
        while (done < length) {
            ssize_t n = ::pread(fd_, out.data() + done, length - done, static_cast<off_t>(offset + done));
            if (n <= 0)
                return false;
            done += static_cast<uint64_t>(n);
        }
        return true;
    }

private:
    int fd_;
    uint64_t size_ = 0;
};

// Integers in the file's byte order.
struct Ordnung {
    bool big = false;
    uint64_t zahl(const unsigned char* p, int bytes) const
    {
        uint64_t v = 0;
        for (int i = 0; i < bytes; ++i)
            v |= static_cast<uint64_t>(p[big ? bytes - 1 - i : i]) << (8 * i);
        return v;
    }
    uint32_t u32(const unsigned char* p) const { return static_cast<uint32_t>(zahl(p, 4)); }
};

// The version note among the notes of one block.
std::optional<Version> suche(const std::vector<unsigned char>& block, const Ordnung& o)
{
    uint64_t pos = 0;
    const uint64_t n = block.size();
    while (n - pos >= 12) {
        const unsigned char* p = block.data() + pos;
        uint64_t nameSize = o.u32(p);
        uint64_t descSize = o.u32(p + 4);
        uint32_t type = o.u32(p + 8);
        uint64_t nameEnd = 12 + ((nameSize + 3) & ~uint64_t{3});
        uint64_t ende = nameEnd + ((descSize + 3) & ~uint64_t{3});
        if (ende > n - pos)
            return std::nullopt;  // damaged block
        if (type == CUSTRA_VERSION_NOTE_TYPE && nameSize == sizeof CUSTRA_VERSION_NOTE_NAME &&
            std::memcmp(p + 12, CUSTRA_VERSION_NOTE_NAME, nameSize) == 0 && descSize >= 12) {
            Version v;
            v.ms = o.u32(p + nameEnd);
            v.ls = o.u32(p + nameEnd + 4);
            v.flags = o.u32(p + nameEnd + 8);
            return v;
        }
        pos += ende;
    }
    return std::nullopt;
}

} // namespace

std::optional<Version> readVersion(const std::string& path)
{
    Datei datei(path);
    std::vector<unsigned char> kopf;
    if (!datei.lies(0, 16, kopf) || std::memcmp(kopf.data(), "\x7F" "ELF", 4) != 0)
        return std::nullopt;
    const bool wide = kopf[4] == 2;
    if ((kopf[4] != 1 && kopf[4] != 2) || (kopf[5] != 1 && kopf[5] != 2))
        return std::nullopt;
    Ordnung o;
    o.big = kopf[5] == 2;
    if (!datei.lies(0, wide ? 64 : 52, kopf))
        return std::nullopt;
    const unsigned char* h = kopf.data();
    // Header fields: offsets of the program and section header tables,
    // entry sizes and counts.
    const uint64_t phoff = wide ? o.zahl(h + 32, 8) : o.zahl(h + 28, 4);
    const uint64_t shoff = wide ? o.zahl(h + 40, 8) : o.zahl(h + 32, 4);
    const uint64_t phentsize = o.zahl(h + (wide ? 54 : 42), 2);
    const uint64_t phnum = o.zahl(h + (wide ? 56 : 44), 2);
    const uint64_t shentsize = o.zahl(h + (wide ? 58 : 46), 2);
    const uint64_t shnum = o.zahl(h + (wide ? 60 : 48), 2);

    // Each table entry: its type and the offset and size of what it names.
    struct Tabelle {
        uint64_t offset, entrySize, count, minSize;
        uint32_t wantedType;
        int typeAt, offsetAt, sizeAt;
    };
    const Tabelle sections{shoff, shentsize, shnum, wide ? 64u : 40u, shtNote, 4, wide ? 24 : 16, wide ? 32 : 20};
    const Tabelle segments{phoff, phentsize, phnum, wide ? 56u : 32u, ptNote, 0, wide ? 8 : 4, wide ? 32 : 16};
    for (const Tabelle& t : {sections, segments}) {
        if (t.offset == 0 || t.count == 0 || t.count > maxHeaders || t.entrySize < t.minSize ||
            t.entrySize * t.count > maxTable)
            continue;
        std::vector<unsigned char> tabelle;
        if (!datei.lies(t.offset, t.entrySize * t.count, tabelle))
            continue;
        bool gefunden = false;
        for (uint64_t i = 0; i < t.count; ++i) {
            const unsigned char* e = tabelle.data() + i * t.entrySize;
            if (o.u32(e + t.typeAt) != t.wantedType)
                continue;
            gefunden = true;
            uint64_t offset = o.zahl(e + t.offsetAt, wide ? 8 : 4);
            uint64_t size = o.zahl(e + t.sizeAt, wide ? 8 : 4);
            std::vector<unsigned char> block;
            if (size > maxNoteBlock || !datei.lies(offset, size, block))
                continue;
            if (auto v = suche(block, o))
                return v;
        }
        // Note sections without ours: the segments hold the same notes.
        if (gefunden)
            return std::nullopt;
    }
    return std::nullopt;
}

} // namespace utilor::version
