// The document manager's file list as data.
#include "documents/TXDokuListe.h"

#include "native/utilor/Utilor.h"
#include "platform/comctl/FileIcons.h"
#include "platform/comctl/ImageList.h"
#include "platform/comctl/PicturePainter.h"
#include "platform/comctl/TreeView.h"
#include "platform/base/Format.h"
#include "platform/base/Strings.h"
#include "platform/base/Variant.h"
#include "platform/files/FileSystem.h"

namespace documents {

namespace {

// Pads with zeros on the left: 1234 at width 12 gives "000000001234". A negative value counts as
// 0, and a number longer than width is returned whole, not cut.
std::string digits(std::int64_t v, std::size_t width)
{
    std::string s = std::to_string(v < 0 ? 0 : v);
    if (s.size() < width)
        s.insert(0, width - s.size(), '0');
    return s;
}

// The OLE date range the calendar covers (1 January 100 to 31 December 9999).
constexpr double kErsterTag = -657434.0;
// An exclusive bound: it is 1 January 10000, so every time of day on 31 December 9999 (2958465
// plus a fraction) still lies below it.
constexpr double kLetzterTag = 2958466.0;

} // namespace

std::string DokuListName(const std::string& name)
{
    const std::size_t slash = name.find_last_of('/');
    const std::size_t dot = name.find_last_of('.');
    const std::size_t first = slash == std::string::npos ? 0 : slash + 1;
    // Covers a name without a dot, a dot that belongs to a folder ("/a.b/README") and a name that
    // begins with its only dot. Otherwise "/a/b.c.txt" has first = 3 and dot = 6 and gives "b.c".
    if (dot == std::string::npos || dot <= first)
        return name.substr(first);
    return name.substr(first, dot - first);
}

std::string FormatFileSize(std::int64_t size, bool keyForm)
{
    if (keyForm)
        return digits(size, 12);
    // Adding 500 before the integer division rounds halves up: 1499 gives 1, 1500 gives 2, and 499
    // gives 0.
    const std::int64_t kb = (size + 500) / 1000;
    return base::Format(base::Variant(static_cast<double>(kb)), "###,###,##0") + " KB";
}

std::string FormatFileDate(double oleDate, bool keyForm)
{
    // Written as a negated range test so that NaN, for which both comparisons are false, also
    // gives the empty text.
    if (!(oleDate >= kErsterTag && oleDate < kLetzterTag))
        return {};
    const base::Variant d = base::Variant::date(oleDate);
    // Year first and seconds last, each at fixed width, so text order equals time order. "nn" is
    // the code for minutes, as "mm" stands for the month.
    if (keyForm)
        return base::Format(d, "yyyymmddhhnnss");
    return base::Format(d, "Short Date") + " " + base::Format(d, "hh:nn");
}

// The letters come in the fixed order S, R, H, A whatever the bits' values: 33 (32 + 1) gives
// "RA".
std::string GetAttributesText(int attributes)
{
    std::string s;
    if (attributes & files::vbSystem) s += "S";
    if (attributes & files::vbReadOnly) s += "R";
    if (attributes & files::vbHidden) s += "H";
    if (attributes & files::vbArchive) s += "A";
    return s;
}

std::vector<DokuListEintrag> DokuListeLesen(const std::string& folder)
{
    std::string pfad = folder;
    // The empty test must come first, since back() on an empty string is undefined. The closing
    // slash lets the key be built by appending the name.
    if (pfad.empty() || pfad.back() != '/')
        pfad += '/';
    std::vector<DokuListEintrag> out;
    for (const files::DirEntry& e : files::findEntries(pfad, "*.*")) {
        // A name with a leading dot is hidden on the desktop, as the lock
        // file LibreOffice keeps beside a document it has open; so is the
        // note that names who has a document open here.
        if (e.isDirectory || (e.attributes & (files::vbDirectory | files::vbHidden)) || e.name.starts_with('.') ||
            e.name.ends_with(".owner~"))
            continue;
        DokuListEintrag l;
        l.key = pfad + e.name;
        l.text = DokuListName(e.name);
        l.size = FormatFileSize(e.size, false);
        l.date = FormatFileDate(e.modified, false);
        l.attribs = GetAttributesText(e.attributes);
        l.sizeKey = FormatFileSize(e.size, true);
        l.dateKey = FormatFileDate(e.modified, true);
        char buffer[256] = {};
        // A result of 0 leaves the type empty; the file is listed all the same.
        if (GetFileTypeDescription(l.key.c_str(), buffer) != 0)
            l.type = base::Trim(std::string(buffer));
        out.push_back(std::move(l));
    }
    return out;
}

namespace {

constexpr int kIconSize = 16;

// A folder in the program's own strokes, open or closed.
void drawFolder(comctl::PicturePainter& p, bool open)
{
    using namespace comctl::palette;
    p.poly({{1, 3}, {6, 3}, {7, 5}, {14, 5}, {14, 13}, {1, 13}}, kFolder, kBrown);
    // The open folder is the closed one with a yellow front flap drawn over it, so the flap has to
    // come second.
    if (open)
        p.poly({{3, 8}, {15, 8}, {13, 13}, {1, 13}}, kYellow, kBrown);
}

} // namespace

void OrdnerBilderLaden(comctl::ImageList& list)
{
    // Emptying the list first lets the function run again without adding the same two keys twice.
    list.listImages().Clear();
    const struct {
        const char* key;
        const char* icon;
        bool open;
    } bilder[] = {{"OPEN_FOLDER", "folder-open", true}, {"CLOSED_FOLDER", "folder", false}};
    for (const auto& b : bilder) {
        // The theme's icon is preferred and the drawn one is the fallback. Both go in under the
        // same key, so OrdnerBildSetzen need not know which one was used.
        gfx::Image icon = comctl::desktopIcon("places", b.icon, kIconSize, list.MaskColor());
        if (icon.isNull())
            comctl::addDrawnPicture(list, b.key, [open = b.open](comctl::PicturePainter& p) { drawFolder(p, open); });
        else
            list.listImages().Add(base::Variant(), base::Variant(std::string(b.key)), icon);
    }
}

void OrdnerBildSetzen(comctl::Node& node, const char* imageKey)
{
    node.Tag = imageKey;
    node.setValue("Image", base::Variant(std::string(imageKey)));
}

std::int32_t DateiBildAnfuegen(comctl::ImageList& list, const std::string& path)
{
    // Only a size still at 0 is set to 16; a list that already has a size keeps it, and the icon
    // is then requested at the list's width.
    if (list.ImageWidth() == 0)
        list.setImageWidth(kIconSize);
    if (list.ImageHeight() == 0)
        list.setImageHeight(kIconSize);
    const gfx::Image icon = comctl::desktopFileIcon(path, list.ImageWidth(), list.MaskColor());
    if (icon.isNull())
        return 0;
    // Added without a key, so the caller can reach the picture only by the returned index.
    return list.listImages().Add(base::Variant(), base::Variant(), icon).Index();
}

} // namespace documents
