// The in-memory enhanced metafile: the structural check of outside bytes,
// the header fields, files, and the clip-region form of metafiles. The
// player is EmfPlayer.cpp.
#include "platform/gfx/Metafile.h"

#include "platform/base/Error.h"
#include "platform/files/FileSystem.h"
#include "platform/gfx/Emf_p.h"
#include "platform/gfx/Qt_p.h"

#include <QPolygon>
#include <QRegion>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace gfx {

// Holds a metafile as its raw bytes plus the header fields decoded from them. Bytes from outside
// enter through fromBytes, where check must accept the whole record chain before a Metafile gets
// its data; load only adds the file reading and the path in the message. Copies share one Data,
// and a Metafile without Data is the null one. The emf helpers write the header and move whole
// files, and regionRects turns a region into pixel rectangles.
struct Metafile::Data {
    std::vector<std::uint8_t> bytes;
    EmfHeader header;
};

namespace {

// Being noreturn, this ends check at the first damage found, so later lines there can rely on the
// earlier tests.
[[noreturn]] void damaged(const std::string& what)
{
    throw base::RuntimeError(481, {}, "Enhanced metafile: " + what);
}

// Checks the record chain and reads the header. Throws 481 on damage.
EmfHeader check(const std::vector<std::uint8_t>& bytes)
{
    const emf::Reader file(bytes.data(), bytes.size());
    // 88 bytes is the shortest header: the last field read without a further test, the device
    // height in millimetres, sits at offset 84.
    if (bytes.size() < 88)
        damaged("shorter than its header");
    if (file.u32(0) != emf::Header || file.u32(40) != emf::signature)
        damaged("no metafile header");
    const std::uint32_t headerSize = file.u32(4);
    if (headerSize < 88 || headerSize % 4 != 0 || headerSize > bytes.size())
        damaged("header size " + std::to_string(headerSize));
    EmfHeader h;
    h.bounds = file.rect(8);
    h.frame = file.rect(24);
    h.bytes = file.u32(48);
    h.records = file.u32(52);
    h.handles = file.u16(56);
    h.devicePixels = Size{file.i32(72), file.i32(76)};
    h.deviceMillimeters = Size{file.i32(80), file.i32(84)};
    // The micrometre size ends at byte 108, so a shorter header leaves that field at its default.
    if (headerSize >= 108)
        h.deviceMicrometers = Size{file.i32(100), file.i32(104)};
    // Walk the records: each inside the file, the last an end record.
    std::size_t at = headerSize;
    // The header counts as record 1, so a bad record right behind it is reported as record 2.
    std::uint32_t index = 1;
    while (true) {
        if (!file.has(at, 8))
            damaged("no end record after record " + std::to_string(index));
        const std::uint32_t type = file.u32(at);
        const std::uint32_t size = file.u32(at + 4);
        // A size of 0 would keep the walk on the same record for ever. The 8 bytes are the type
        // and size fields themselves.
        if (size < 8 || size % 4 != 0 || !file.has(at, size))
            damaged("record " + std::to_string(index + 1) + " (type " + std::to_string(type) + ") has size " +
                    std::to_string(size));
        ++index;
        at += size;
        // The walk stops at the first end record; bytes after it are not looked at.
        if (type == emf::Eof)
            break;
    }
    return h;
}

} // namespace

Metafile::Metafile() = default;
Metafile::~Metafile() = default;
Metafile::Metafile(const Metafile&) = default;
Metafile::Metafile(Metafile&&) noexcept = default;
Metafile& Metafile::operator=(const Metafile&) = default;
Metafile& Metafile::operator=(Metafile&&) noexcept = default;

Metafile Metafile::fromBytes(std::vector<std::uint8_t> bytes)
{
    auto data = std::make_shared<Data>();
    // The check has to run before the move empties bytes. If it throws, no Metafile is made.
    data->header = check(bytes);
    data->bytes = std::move(bytes);
    Metafile m;
    m.data_ = std::move(data);
    return m;
}

Metafile Metafile::load(const std::string& path)
{
    try {
        return fromBytes(emf::readWholeFile(path));
    } catch (const base::RuntimeError& e) {
        // Only the damage error lacks the path and is thrown again with it; other errors pass
        // unchanged.
        if (e.number() != 481)
            throw;
        throw base::RuntimeError(481, {}, path + ": " + e.context());
    }
}

void Metafile::save(const std::string& path) const
{
    if (isNull())
        base::raiseError(5, "Save metafile " + path + ": nothing recorded");
    emf::writeFileReplacing(path, data_->bytes);
}

bool Metafile::isNull() const { return !data_; }

const std::vector<std::uint8_t>& Metafile::bytes() const
{
    // The static empty vector lets a null metafile return a valid reference too.
    static const std::vector<std::uint8_t> none;
    return data_ ? data_->bytes : none;
}

const EmfHeader& Metafile::header() const
{
    static const EmfHeader none;
    return data_ ? data_->header : none;
}

// The size is right minus left of the bounds, without adding one for the inclusive edge. A
// difference of exactly -1, as in the empty bounds 0, 0, -1, -1 that writeHeader stores, falls
// back to the frame, which is in 0.01 mm.
Size measuredPixelSize(const EmfHeader& h, const DeviceCaps& screen)
{
    // Whole pixels per millimetre, rounded down: 1920 pixels at 96 dpi are 508 mm, which gives 3.
    // A frame right of 5000 with a bounds left of 0 then measures 50 * 3 = 150 pixels.
    auto perMillimetre = [](int pixels, int dpi) {
        const int mm = static_cast<int>(std::lround(pixels * 25.4 / std::max(1, dpi)));
        return mm > 0 ? pixels / mm : 0;
    };
    Size s;
    // The subtraction is done in 64 bits because the edges come from the file and could overflow
    // an int.
    const std::int64_t w = std::int64_t(h.bounds.right) - h.bounds.left;
    const std::int64_t ht = std::int64_t(h.bounds.bottom) - h.bounds.top;
    s.cx = w != -1 ? static_cast<int>(w)
                   : static_cast<int>((std::int64_t(h.frame.right) - h.bounds.left) / 100 * perMillimetre(screen.width, screen.dpiX));
    s.cy = ht != -1 ? static_cast<int>(ht)
                    : static_cast<int>((std::int64_t(h.frame.bottom) - h.bounds.top) / 100 * perMillimetre(screen.height, screen.dpiY));
    return s;
}

// ---------------------------------------------------------------------------

namespace emf {

// Overwrites the first 108 bytes in place, so the caller must have reserved them and appended all
// records before, as bytes.size() is stored as the file size. The order of the writes is the
// layout that check reads back by offset. Both reference resolutions must be non-zero.
void writeHeader(std::vector<std::uint8_t>& bytes, const Rect& bounds, const DeviceCaps& reference,
                 std::uint32_t records, std::uint16_t handles)
{
    Writer w;
    // The bounds are inclusive, so right equal to left is still one pixel wide and not empty.
    const bool empty = bounds.right < bounds.left || bounds.bottom < bounds.top;
    // The frame in 0.01 mm; its right and bottom edge lie one pixel past
    // the inclusive bounds, so that frame and pixels convert both ways.
    auto hundredthsX = [&](int px) { return static_cast<int>(std::lround(px * 2540.0 / reference.dpiX)); };
    auto hundredthsY = [&](int px) { return static_cast<int>(std::lround(px * 2540.0 / reference.dpiY)); };
    // At 96 dpi, bounds from 0 to 95 give a frame from 0 to 96 * 2540 / 96 = 2540, which is one
    // inch.
    const Rect frame = empty ? Rect{0, 0, -1, -1}
                             : Rect{hundredthsX(bounds.left), hundredthsY(bounds.top), hundredthsX(bounds.right + 1),
                                    hundredthsY(bounds.bottom + 1)};
    w.u32(Header);
    w.u32(108);
    w.rect(empty ? Rect{0, 0, -1, -1} : bounds);
    w.rect(frame);
    w.u32(signature);
    w.u32(0x10000);
    w.u32(static_cast<std::uint32_t>(bytes.size()));
    w.u32(records);
    w.u16(handles);
    w.u16(0);
    w.u32(0); // no description
    w.u32(0);
    w.u32(0); // no palette
    w.i32(reference.width);
    w.i32(reference.height);
    w.i32(static_cast<int>(std::lround(reference.width * 25.4 / reference.dpiX)));
    w.i32(static_cast<int>(std::lround(reference.height * 25.4 / reference.dpiY)));
    w.u32(0); // no pixel format
    w.u32(0);
    w.u32(0); // no OpenGL
    w.i32(static_cast<int>(std::lround(reference.width * 25400.0 / reference.dpiX)));
    w.i32(static_cast<int>(std::lround(reference.height * 25400.0 / reference.dpiY)));
    std::copy(w.bytes.begin(), w.bytes.end(), bytes.begin());
}

void writeFileReplacing(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    // Every failure of a metafile save is reported as 75.
    if (files::tryWriteFileReplacing(path, bytes) != 0)
        base::raiseError(75, "Save " + path);
}

std::vector<std::uint8_t> readWholeFile(const std::string& path, std::size_t limit)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        base::raiseError(errno == ENOENT ? 53 : 75, "Open " + path);
    struct stat st {};
    // Opening a directory for reading succeeds, so the file type is tested on the open descriptor.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        base::raiseError(57, "Read " + path);
    }
    // Tested before the buffer is allocated, so an oversized file costs no memory.
    if (static_cast<std::uint64_t>(st.st_size) > limit) {
        ::close(fd);
        base::raiseError(7, "Read " + path);
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        // read may deliver less than asked, so the loop continues from done until the size fstat
        // gave is reached.
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        // A result of 0 means the file became shorter after fstat; that fails like a read error
        // instead of returning a tail of zeros.
        if (n <= 0) {
            ::close(fd);
            base::raiseError(57, "Read " + path);
        }
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return bytes;
}

} // namespace emf

// ---------------------------------------------------------------------------

std::vector<Rect> regionRects(const Region& region)
{
    // The simplified outlines are exact under the even-odd rule: their
    // exclusive-or as pixel regions is the area, in y-x bands.
    const Region flat = pathToRegionValue(regionToPath(region), FillMode::Alternate);
    QRegion area;
    for (const Region::Part& part : flat.parts())
        for (const auto& poly : part.polygons) {
            QPolygon q;
            for (const Point& p : poly)
                q << QPoint(p.x, p.y);
            // Areas covered twice cancel out: a square from 0 to 10 and one inside it from 2 to 8
            // leave a ring, whichever comes first.
            area = area.xored(QRegion(q, Qt::OddEvenFill));
        }
    std::vector<Rect> out;
    for (const QRect& r : area)
        out.push_back(Rect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()});
    return out;
}

} // namespace gfx
