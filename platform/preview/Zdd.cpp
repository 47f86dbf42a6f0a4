// Reader and writer of saved print documents; layout in Zdd.h.
#include "platform/preview/Zdd.h"

#include "platform/base/Error.h"
#include "platform/files/FileSystem.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace preview {
namespace {

// Turns pages into one byte image and back. zddBytes appends the fields through Writer, and
// parseZdd takes them in the same order through Reader, so a change to one side needs the same
// change to the other. Reader checks the bytes left before it moves on, and its failures go
// through fail(), which throws error 481. saveZdd and loadZdd add the file access around these two
// and report its failures under other error numbers.
constexpr char kMagic[4] = {'C', 'Z', 'D', 'D'};
// The reader accepts this number alone, so raising it makes it refuse files written before.
constexpr std::uint16_t kVersion = 1;
constexpr std::int32_t kMaxMeasure = 10000000; // twips; far beyond any sheet

class Writer {
public:
    std::vector<std::uint8_t> out;
    void u16(std::uint16_t v) { out.push_back(v & 0xFF); out.push_back(v >> 8); }
    void u32(std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void i32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
    void bytes(const std::uint8_t* p, std::size_t n) { out.insert(out.end(), p, p + n); }
    void text(const std::string& s)
    {
        u32(static_cast<std::uint32_t>(s.size()));
        bytes(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
    }
    void rect(const gfx::Rect& r) { i32(r.left); i32(r.top); i32(r.right); i32(r.bottom); }
};

// Keeps a reference to the bytes, so the buffer must outlive the reader. pos_ moves only after a
// length check and thus never passes the end.
class Reader {
public:
    Reader(const std::vector<std::uint8_t>& b, const std::string& name) : b_(b), name_(name) {}
    std::string where;
    [[noreturn]] void fail(const std::string& what) const
    {
        // With where set to a page this reads, for example, "a.zdd: kein gültiges Druckdokument
        // (Seite 3: Datei zu kurz)".
        throw base::RuntimeError(481, name_ + ": kein gültiges Druckdokument (" + where + what + ")", "LoadDoc " + name_);
    }
    void need(std::size_t n) const
    {
        // Subtracting cannot wrap because pos_ is at most the size, whereas pos_ + n could
        // overflow for a huge n.
        if (b_.size() - pos_ < n)
            fail("Datei zu kurz");
    }
    std::uint16_t u16()
    {
        need(2);
        const std::uint16_t v = static_cast<std::uint16_t>(b_[pos_] | (b_[pos_ + 1] << 8));
        pos_ += 2;
        return v;
    }
    std::uint32_t u32()
    {
        need(4);
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= static_cast<std::uint32_t>(b_[pos_ + i]) << (8 * i);
        pos_ += 4;
        return v;
    }
    std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
    // For sheet sizes and offsets, which may not be negative; boxes are read with i32 and may be.
    std::int32_t measure()
    {
        const std::int32_t v = i32();
        if (v < 0 || v > kMaxMeasure)
            fail("Maß außerhalb des Bereichs");
        return v;
    }
    std::uint32_t count(std::uint32_t max, std::size_t minItemBytes)
    {
        const std::uint32_t n = u32();
        // Checked before anything is reserved, so a short file cannot demand a large allocation:
        // 1000000 items of 20 bytes need 20000000 bytes still to come. The product is taken in 64
        // bits to avoid wrapping.
        if (n > max || static_cast<std::uint64_t>(n) * minItemBytes > b_.size() - pos_)
            fail("Anzahl außerhalb des Bereichs");
        return n;
    }
    std::vector<std::uint8_t> bytes(std::size_t n)
    {
        need(n);
        std::vector<std::uint8_t> v(b_.begin() + static_cast<std::ptrdiff_t>(pos_),
                                    b_.begin() + static_cast<std::ptrdiff_t>(pos_ + n));
        pos_ += n;
        return v;
    }
    std::string text()
    {
        const std::uint32_t n = count(kMaxText, 1);
        const auto v = bytes(n);
        return std::string(v.begin(), v.end());
    }
    gfx::Rect rect()
    {
        gfx::Rect r;
        r.left = i32();
        r.top = i32();
        r.right = i32();
        r.bottom = i32();
        return r;
    }
    bool atEnd() const { return pos_ == b_.size(); }

private:
    const std::vector<std::uint8_t>& b_;
    std::string name_;
    std::size_t pos_ = 0;
};

template <class Item>
void writeItems(Writer& w, const std::vector<Item>& items)
{
    w.u32(static_cast<std::uint32_t>(items.size()));
    for (const auto& it : items) {
        w.rect(it.box);
        w.text(it.text);
    }
}

template <class Item>
std::vector<Item> readItems(Reader& r)
{
    // The smallest item takes 20 bytes: 16 for the box and 4 for the length of an empty text.
    const std::uint32_t n = r.count(kMaxItems, 20);
    std::vector<Item> items;
    items.reserve(n);
    for (std::uint32_t i = 0; i < n; ++i) {
        Item it;
        it.box = r.rect();
        it.text = r.text();
        items.push_back(std::move(it));
    }
    return items;
}

} // namespace

std::vector<std::uint8_t> zddBytes(const Pages& pages)
{
    Writer w;
    w.bytes(reinterpret_cast<const std::uint8_t*>(kMagic), 4);
    w.u16(kVersion);
    w.u16(0);
    w.u32(static_cast<std::uint32_t>(pages.size()));
    for (const Page& p : pages) {
        w.i32(p.paperWidth);
        w.i32(p.paperHeight);
        w.i32(p.offsetX);
        w.i32(p.offsetY);
        w.u16(static_cast<std::uint16_t>(p.paperSize));
        w.u16(static_cast<std::uint16_t>(p.orientation));
        const auto& bytes = p.picture.bytes();
        w.u32(static_cast<std::uint32_t>(bytes.size()));
        w.bytes(bytes.data(), bytes.size());
        writeItems(w, p.runs);
        writeItems(w, p.tags);
    }
    // A member is not moved implicitly on return; without the move the whole image would be
    // copied.
    return std::move(w.out);
}

Pages parseZdd(const std::vector<std::uint8_t>& bytes, const std::string& name)
{
    Reader r(bytes, name);
    // The size test comes first so that memcmp has its bytes; 12 also covers version, reserved
    // field and page count.
    if (bytes.size() < 12 || std::memcmp(bytes.data(), kMagic, 4) != 0)
        r.fail("Kennung fehlt");
    r.bytes(4);
    const std::uint16_t version = r.u16();
    if (version != kVersion)
        r.fail("Version " + std::to_string(version) + " unbekannt");
    r.u16();
    // The smallest page takes 32 bytes: 16 for the measures, 4 for paper and orientation, and 4
    // each for picture length, run count and tag count.
    const std::uint32_t count = r.count(kMaxPages, 32);
    Pages pages;
    for (std::uint32_t i = 0; i < count; ++i) {
        r.where = "Seite " + std::to_string(i + 1) + ": ";
        Page p;
        p.paperWidth = r.measure();
        p.paperHeight = r.measure();
        p.offsetX = r.measure();
        p.offsetY = r.measure();
        p.paperSize = r.u16();
        p.orientation = r.u16();
        // Zero widths and heights pass; the page display then falls back to the control's sheet
        // size.
        if (p.orientation > 1 || p.offsetX > p.paperWidth || p.offsetY > p.paperHeight)
            r.fail("Seitenmaße ungültig");
        const std::uint32_t n = r.count(kMaxPictureBytes, 1);
        if (n > 0) {
            try {
                p.picture = gfx::Metafile::fromBytes(r.bytes(n));
            } catch (const base::RuntimeError& e) {
                // Raised again through fail() so that the error names the file and page.
                r.fail(std::string("Grafik beschädigt: ") + e.description());
            }
        }
        p.runs = readItems<TextRun>(r);
        p.tags = readItems<Tag>(r);
        pages.push_back(std::move(p));
    }
    r.where.clear();
    if (!r.atEnd())
        r.fail("Daten nach der letzten Seite");
    return pages;
}

void writeFileAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    if (const int err = files::tryWriteFileReplacing(path, bytes); err != 0)
        throw base::RuntimeError(75, {}, "Save " + path + ": " + std::strerror(err));
}

void saveZdd(const Pages& pages, const std::string& path) { writeFileAtomically(path, zddBytes(pages)); }

Pages loadZdd(const std::string& path)
{
    std::error_code ec;
    // The error_code overloads do not throw, so failures surface as the numbered errors here. A
    // folder also counts as missing.
    if (!std::filesystem::is_regular_file(path, ec))
        base::raiseError(53, "LoadDoc " + path);
    const auto size = std::filesystem::file_size(path, ec);
    if (ec)
        base::raiseError(57, "LoadDoc " + path);
    // Tested before the buffer is allocated, which takes the file's full size.
    if (size > static_cast<std::uintmax_t>(kMaxPages) * 32 + (1ull << 32))
        throw base::RuntimeError(481, path + ": Datei zu groß", "LoadDoc " + path);
    std::ifstream in(path, std::ios::binary);
    if (!in)
        base::raiseError(57, "LoadDoc " + path);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    // A file that became shorter since its size was taken fails here with 57; an empty one skips
    // the read and is refused by parseZdd with 481.
    if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size)))
        base::raiseError(57, "LoadDoc " + path);
    return parseZdd(bytes, path);
}

} // namespace preview
