// The drawing: object list, layers, z-order, pictures, placeholders and the
// drawing buffer's scan.
#include "controls/skitzel/DrawDocument.h"

#include "platform/base/Error.h"
#include "platform/base/Strings.h"
#include "platform/forms/Runtime.h"
#include "platform/forms/Types.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/Wmf.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace skitzel {

namespace {

// Four characters with no terminating NUL, so sizeof tag is 4 and serves both as the tag's length
// and as the position of the first record in WriteDrawing and ClipboardBlock.
constexpr char tag[4] = {'V', '0', '0', '3'};
// Counted by GetDrawingSize only; a clipboard block ends without this tail.
constexpr std::size_t tailBytes = 10;

// An unknown kind gives null rather than an error. ReadDrawing depends on that to pass over a
// marker byte that merely happens to occur in the data.
std::unique_ptr<CDrawObject> makeObject(int kind, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2)
{
    switch (kind) {
    case KindLine:
    case KindRectangle:
    case KindEllipse:
    case KindRoundRect: return std::make_unique<CDrawShape>(x1, y1, x2, y2, static_cast<std::int16_t>(kind));
    case KindPolygon: return std::make_unique<CDrawPolygon>(x1, y1, x2, y2);
    case KindTextField: return std::make_unique<CDrawTextField>(x1, y1, x2, y2);
    case KindImage: return std::make_unique<CDrawImage>(x1, y1, x2, y2);
    case KindDimension: return std::make_unique<CDrawDimension>(x1, y1, x2, y2);
    case KindArc: return std::make_unique<CDrawArc>(x1, y1, x2, y2);
    default: return nullptr;
    }
}

// Does no bounds check: the caller must make sure that at + 3 still lies inside d.
std::int32_t le32(std::span<const std::uint8_t> d, std::size_t at)
{
    return static_cast<std::int32_t>(std::uint32_t(d[at]) | std::uint32_t(d[at + 1]) << 8 |
                                     std::uint32_t(d[at + 2]) << 16 | std::uint32_t(d[at + 3]) << 24);
}

std::string trimmed(const std::string& s)
{
    const auto first = s.find_first_not_of(" \t\r\n\v\f");
    if (first == std::string::npos) return {};
    const auto last = s.find_last_not_of(" \t\r\n\v\f");
    return s.substr(first, last - first + 1);
}

} // namespace

CDrawDocument::~CDrawDocument() { RemoveAll(); }

// The new object goes to the end of the list, which is the front of the z-order, and takes the
// current layer. The document owns it. The returned pointer survives growth of the list, because
// the list holds pointers, but not the object's removal.
CDrawObject* CDrawDocument::CreateObject(int kind, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2)
{
    std::unique_ptr<CDrawObject> o = makeObject(kind, x1, y1, x2, y2);
    if (!o) return nullptr;
    o->SetLayer(m_nCurrentLayer);
    m_objects.push_back(std::move(o));
    return m_objects.back().get();
}

// Unlike CreateObject, this leaves the object's own layer as it is.
CDrawObject* CDrawDocument::AddObject(std::unique_ptr<CDrawObject> object)
{
    if (!object) return nullptr;
    m_objects.push_back(std::move(object));
    return m_objects.back().get();
}

void CDrawDocument::RemoveAll() { m_objects.clear(); }

CDrawObject* CDrawDocument::GetObject(int index) const
{
    if (index < 0 || index >= GetCount()) return nullptr;
    return m_objects[index].get();
}

int CDrawDocument::IndexOf(const CDrawObject* object) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (m_objects[i].get() == object) return i;
    return -1;
}

// A negative index gives -1, but one past the end gives 1, just like a removal. The object is
// destroyed on return unless bit 1 of flags is set and kept is given; then ownership passes to
// kept. The rectangle is stored as the object holds it, not normalized.
int CDrawDocument::RemoveAt(int index, DrawRect* rect, int flags, std::unique_ptr<CDrawObject>* kept)
{
    if (index < 0) return -1;
    if (index >= GetCount()) return 1;
    if (rect) *rect = m_objects[index]->GetRect();
    std::unique_ptr<CDrawObject> o = std::move(m_objects[index]);
    m_objects.erase(m_objects.begin() + index);
    if ((flags & 1) && kept) *kept = std::move(o);
    return 1;
}

int CDrawDocument::RemoveObject(CDrawObject* object, gfx::Rect* rect, int flags, std::unique_ptr<CDrawObject>* kept)
{
    const int i = IndexOf(object);
    if (i < 0) return 0;
    // Must be read before RemoveAt, which may destroy the object. Here, unlike in RemoveAt, the
    // rectangle is normalized.
    if (rect) *rect = object->GetRect().normalized();
    return RemoveAt(i, nullptr, flags, kept);
}

// List order is z-order: index 0 is drawn first and lies at the back. An object already there
// stays put and still gives 1; 0 means it is not in this document.
int CDrawDocument::MoveBackward(CDrawObject* object)
{
    const int i = IndexOf(object);
    if (i < 0) return 0;
    if (i > 0) std::swap(m_objects[i], m_objects[i - 1]);
    return 1;
}

int CDrawDocument::MoveForward(CDrawObject* object)
{
    const int i = IndexOf(object);
    if (i < 0) return 0;
    if (i + 1 < GetCount()) std::swap(m_objects[i], m_objects[i + 1]);
    return 1;
}

int CDrawDocument::MoveToBack(CDrawObject* object)
{
    const int i = IndexOf(object);
    if (i < 0) return 0;
    // Moves one object and keeps the others in order: with A B C D and i = 2 the result is C A B
    // D. A plain swap would also displace A.
    std::rotate(m_objects.begin(), m_objects.begin() + i, m_objects.begin() + i + 1);
    return 1;
}

int CDrawDocument::MoveToFront(CDrawObject* object)
{
    const int i = IndexOf(object);
    if (i < 0) return 0;
    // The mirror case: A B C D with i = 1 becomes A C D B.
    std::rotate(m_objects.begin() + i, m_objects.begin() + i + 1, m_objects.end());
    return 1;
}

void CDrawDocument::DrawAll(gfx::Canvas& dc, int, int printMode) const
{
    const gfx::Rect clip = dc.clipBox();
    for (const auto& o : m_objects) {
        // Printing draws objects outside the clip box too, and leaves out the trackers below.
        if (!printMode && gfx::intersect(o->GetBoundRect(), clip).isEmpty()) continue;
        // One shared bit is enough to hide an object, even if its other layers are visible.
        if (o->GetLayer() & m_nInvisibleLayers) continue;
        o->Draw(dc);
        if (!printMode && o->GetTrackerMode() != TrackerNone) o->DrawTracker(dc);
    }
}

CDrawObject* CDrawDocument::ObjectFromPoint(std::int32_t x, std::int32_t y) const
{
    // Runs from the front to the back, so that the topmost of several overlapping objects is
    // found. A HitTest result of 0 counts as the hit.
    for (auto it = m_objects.rbegin(); it != m_objects.rend(); ++it)
        if (IsSelectable(it->get()) && (*it)->HitTest(x, y, 0) == 0) return it->get();
    return nullptr;
}

int CDrawDocument::IsSelectable(const CDrawObject* o) const
{
    if (!o) return 0;
    const std::uint32_t layer = o->GetLayer();
    // An object needs at least one working layer and no invisible one. With layer bits 0 it is
    // therefore drawn by DrawAll but can't be selected.
    return (layer & m_nInvisibleLayers) == 0 && (layer & m_nWorkingLayers) != 0 ? 1 : 0;
}

int CDrawDocument::ScaleAll(double sx, double sy)
{
    for (auto& o : m_objects) o->Scale(sx, sy);
    return 1;
}

int CDrawDocument::OffsetAll(std::int32_t dx, std::int32_t dy)
{
    for (auto& o : m_objects) o->MoveBy(dx, dy);
    return 1;
}

int CDrawDocument::GetRange(std::int32_t* minX, std::int32_t* minY, std::int32_t* maxX, std::int32_t* maxY) const
{
    // On 0 the outputs are left untouched.
    if (!minX || !minY || !maxX || !maxY || m_objects.empty()) return 0;
    *maxX = *maxY = 0;
    *minX = *minY = 2147483647;
    for (const auto& o : m_objects)
        for (int n = 1; n <= o->GetHandleCount(); ++n) {
            const gfx::Point p = o->GetHandle(n);
            *minX = std::min(*minX, p.x);
            *minY = std::min(*minY, p.y);
            *maxX = std::max(*maxX, p.x);
            *maxY = std::max(*maxY, p.y);
        }
    return 1;
}

// The extension is judged first, so an unsupported one gives -1 even without an object. A result
// of 1 does not tell whether a picture was loaded: the loaders' own results are not passed on, and
// an object of another kind also gives 1. The flags reach only the bitmap loader.
int CDrawDocument::LoadImageFile(CDrawObject* object, const std::string& path, int flags)
{
    const std::string ext = path.size() >= 4 ? base::UCase(path.substr(path.size() - 4)) : std::string{};
    if (ext != ".BMP" && ext != ".EMF" && ext != ".WMF") return -1;
    if (!object) return 0;
    if (object->GetKind() != KindImage) return 1;
    if (ext == ".BMP") static_cast<CDrawImage*>(object)->LoadBitmapFile(path, flags);
    else if (ext == ".EMF") LoadEmfFile(object, path);
    else LoadWmfFile(object, path);
    return 1;
}

int CDrawDocument::LoadEmfFile(CDrawObject* object, const std::string& path)
{
    // A null object also ends up as null here and so gives -2, the same as a file that can't be
    // opened.
    auto* image = dynamic_cast<CDrawImage*>(object);
    std::ifstream in(path, std::ios::binary);
    if (!in || !image) return -2;
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad() || bytes.empty()) return -3;
    if (image->SetEmfBits(bytes) != 1) return -3;
    return 1;
}

int CDrawDocument::LoadWmfFile(CDrawObject* object, const std::string& path)
{
    auto* image = dynamic_cast<CDrawImage*>(object);
    std::ifstream in(path, std::ios::binary);
    if (!in || !image) return -2;
    std::error_code ec;
    const auto fileSize = std::filesystem::file_size(path, ec);
    if (ec) return -3;
    std::uint8_t head[40] = {};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    // Only the bytes really read count, so a file shorter than 40 bytes is judged by its true
    // length.
    const std::span<const std::uint8_t> h(head, static_cast<std::size_t>(in.gcount()));
    if (h.size() < 24) return -3;
    // A placeable metafile has 22 bytes in front of the standard 18-byte header; together they
    // fill head exactly.
    const std::size_t startAt = static_cast<std::uint32_t>(le32(h, 0)) == gfx::placeableKey ? 22 : 0;
    if (h.size() < startAt + 18) return -3;
    // The size is given in 16-bit words. Holding it in 64 bits keeps the doubling from
    // overflowing: 0x80000000 words would become 0 bytes in 32 bits. With 1000 words after a
    // placeable header, the file needs at least 2022 bytes.
    const std::uint64_t words = static_cast<std::uint32_t>(le32(h, startAt + 6));
    // The header's size is outside input: it must fit the file before
    // anything is allocated for it.
    if (words * 2 > fileSize - startAt || words * 2 < 18) return -3;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(words * 2));
    // Reading a file shorter than head has set the fail state, and seekg would do nothing until it
    // is cleared.
    in.clear();
    in.seekg(static_cast<std::streamoff>(startAt));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (in.gcount() != static_cast<std::streamsize>(bytes.size())) return -3;
    try {
        // The image stores the picture as an enhanced metafile, so the Windows metafile is
        // converted first.
        const gfx::Metafile emf = gfx::WindowsMetafile::fromBytes(std::move(bytes)).toEnhanced(forms::screenDeviceCaps());
        if (image->SetEmfBits(emf.bytes()) != 1) return -3;
    } catch (const base::RuntimeError& e) {
        // A damaged Windows metafile: the conversion fails, the image stays empty.
        if (e.number() != 481) throw;
        return -3;
    }
    return 1;
}

// Replaces a placeholder in the text fields, matching the name without regard to case. The result
// is 1 only if some text was changed; replacing logo fields alone gives 0.
int CDrawDocument::ReplaceVar(const std::string& rawName, const std::string& value)
{
    const std::string name = trimmed(rawName);
    int result = 0;
    if (name.empty()) return 0;
    const std::string upperName = base::UCase(name);
    // By index: the next entry is fetched before the current one is handled,
    // and objects appended meanwhile are visited too.
    for (std::size_t i = 0; i < m_objects.size();) {
        CDrawObject* o = m_objects[i].get();
        if (o->GetKind() != KindTextField) {
            ++i;
            continue;
        }
        const std::string text = o->GetText();
        const std::size_t at = base::UCase(text).find(upperName);
        if (at == std::string::npos) {
            ++i;
            continue;
        }
        // The spelling found first in this text. Only this spelling is replaced below, and the
        // logo test applies to it rather than to the name passed in.
        const std::string m = text.substr(at, name.size());
        if (m.rfind("<#LOGO", 0) == 0) {
            const DrawRect r = o->GetRect();
            // The image takes over the field's rectangle, but it is appended, so it lies in front
            // of all others and on the current layer.
            if (CDrawObject* image = CreateObject(KindImage, r.x1, r.y1, r.x2, r.y2)) {
                image->SetOutline(false);
                LoadImageFile(image, value, 0);
            }
            // Removal moves the next object to index i, so i must not advance. The field goes even
            // if no picture could be loaded.
            RemoveAt(static_cast<int>(i), nullptr, 0);
            continue;
        }
        std::string replaced;
        std::size_t from = 0;
        // The search resumes behind each match and never looks into the inserted value, so a value
        // containing the placeholder can't loop. In "A <#x> B" with value "1", the match at 2
        // yields "A 1" and from = 6; the rest " B" follows after the loop.
        for (std::size_t p; (p = text.find(m, from)) != std::string::npos; from = p + m.size())
            replaced += text.substr(from, p - from) + value;
        replaced += text.substr(from);
        o->SetText(replaced);
        result = 1;
        ++i;
    }
    return result;
}

int CDrawDocument::HasMetafileRiskObjects() const
{
    for (const auto& o : m_objects) {
        const int k = o->GetKind();
        if (k == KindPolygon || k == KindTextField || k == KindImage) return 1;
    }
    return 0;
}

// One handle inside the rectangle is enough to keep an object. The question is asked once for all
// objects found, and the result is 1 whatever the answer.
int CDrawDocument::RemoveOutside(const gfx::Rect& rect)
{
    // Collected first and deleted later, because RemoveObject changes the list this loop walks
    // through.
    std::vector<CDrawObject*> outside;
    for (const auto& o : m_objects) {
        bool inside = false;
        for (int n = 1; n <= o->GetHandleCount() && !inside; ++n) inside = rect.contains(o->GetHandle(n));
        if (!inside) outside.push_back(o.get());
    }
    if (outside.empty()) return 1;
    if (forms::MsgBox("Es befinden sich Objekte ausserhalb des gültigen Bereichs.\nSollen diese gelöscht werden?",
                      forms::vbYesNo) == forms::vbNo)
        return 1;
    for (CDrawObject* o : outside) RemoveObject(o, nullptr, 0);
    return 1;
}

std::size_t CDrawDocument::GetDrawingSize() const
{
    if (m_objects.empty()) return 0;
    // GetRecordSize already includes the gap byte. A single line without text takes 187 + 12 + 1 =
    // 200 bytes, so the buffer has 214.
    std::size_t size = sizeof tag + tailBytes;
    for (const auto& o : m_objects) size += o->GetRecordSize();
    return size;
}

int CDrawDocument::WriteDrawing(std::span<std::uint8_t> destination) const
{
    // An empty drawing writes nothing, not even the tag, and counts as success.
    if (m_objects.empty()) return 1;
    // A destination shorter than the buffer would be written past its end.
    if (destination.size() < GetDrawingSize()) return 0;
    std::copy(std::begin(tag), std::end(tag), destination.begin());
    std::size_t position = sizeof tag;
    // WriteRecord returns the length without the gap byte, hence the + 1: a line's 199 bytes fill
    // 4 to 202 and the next record starts at 204.
    for (const auto& o : m_objects) position += o->WriteRecord(destination, position) + 1;
    return 1;
}

std::vector<std::uint8_t> CDrawDocument::DrawingBytes() const
{
    // Zero-filled because the gap bytes, the tail and the 59 skipped bytes of each record are not
    // written and would keep whatever was there.
    std::vector<std::uint8_t> bytes(GetDrawingSize(), 0);
    WriteDrawing(bytes);
    return bytes;
}

// Adds the objects to those already present. The result is 0 if there is no drawing buffer, -2 for
// a version outside 1 to 3, and 1 once the scan is done, even if it found no object. The end index
// is inclusive.
int CDrawDocument::ReadDrawing(std::span<const std::uint8_t> data, std::int64_t start, std::int64_t end)
{
    // The last index that may be read: never past the data.
    end = std::min<std::int64_t>(end, static_cast<std::int64_t>(data.size()) - 1);
    if (end - start < 4 || start < 0 || data.size() < 4) return 0;
    // The tag is at start: the clipboard block and the host's array both
    // begin with it (a caller's start beyond 0 names where its buffer begins).
    const std::size_t t = static_cast<std::size_t>(start);
    if (data[t] != 'V') return 0;
    int version = 0;
    for (std::size_t k = t + 1; k < t + 4 && data[k] >= '0' && data[k] <= '9'; ++k) version = version * 10 + (data[k] - '0');
    if (version > 3 || version < 1) return -2;
    for (std::int64_t i = start; i <= end; ++i) {
        // The marker, kind and four coordinates take 19 bytes, so the last of them, i + 18, may
        // not lie beyond end.
        if (data[i] != 0x16 || i + 19 > end + 1) continue;
        RecordReader head(data, i + 1, end);
        const std::int16_t kind = head.i16();
        const std::int32_t x1 = head.i32(), y1 = head.i32(), x2 = head.i32(), y2 = head.i32();
        if (head.failed()) continue;
        // CreateObject sets the current layer, which remains if the record carries no layer bits.
        // An unknown kind moves the scan on by just one byte.
        CDrawObject* o = CreateObject(kind, x1, y1, x2, y2);
        if (!o) continue;
        // Reading continues right behind the 19 bytes taken above. The result is the index of the
        // gap byte: 203 for a line without text whose marker is at 4.
        const std::int64_t next = o->ReadRecord(data, i + 19, start, end, version);
        if (next < 0) {
            // The record claims more than remains: its object is dropped and
            // the scan goes on after its marker.
            RemoveAt(GetCount() - 1, nullptr, 0);
            continue;
        }
        i = next; // the loop's step passes the gap byte
    }
    return 1;
}

// Builds a block that ReadDrawing accepts: tag and records, shifted by dx and dy. The pointers
// must not be null. An empty selection leaves the bare 4-byte tag, which ReadDrawing answers with
// 0.
std::vector<std::uint8_t> ClipboardBlock(std::span<CDrawObject* const> objects, std::int32_t dx, std::int32_t dy)
{
    std::size_t size = sizeof tag;
    for (const CDrawObject* o : objects) size += o->GetRecordSize();
    std::vector<std::uint8_t> block(size, 0);
    std::copy(std::begin(tag), std::end(tag), block.begin());
    std::size_t position = sizeof tag;
    for (const CDrawObject* o : objects) {
        // The shift is applied to a copy, so the objects in the drawing stay where they are.
        const std::unique_ptr<CDrawObject> clone = o->Clone();
        clone->MoveBy(dx, dy);
        position += clone->WriteRecord(block, position) + 1;
    }
    return block;
}

} // namespace skitzel
