// Desktop icons of files and folders from the icon themes.
#include "platform/comctl/FileIcons.h"

#include <QImage>
#include <QMimeDatabase>
#include <QMimeType>
#include <QString>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <tuple>
#include <vector>

namespace comctl {

namespace {

// Finds an icon by name in the icon themes and turns it into an opaque picture on a mask colour. A
// file is first reduced to its MIME type, whose specific and then generic icon name are looked up
// like a name given directly. The lookup searches the data folders for a PNG of the exact size,
// and the file found is blended and cached. Both the resolved file names and the finished pictures
// live in maps guarded by one mutex.
std::vector<std::string> iconFolders()
{
    std::vector<std::string> out;
    const char* home = std::getenv("XDG_DATA_HOME");
    if (home && *home)
        out.push_back(std::string(home) + "/icons");
    else if (const char* h = std::getenv("HOME"); h && *h)
        out.push_back(std::string(h) + "/.local/share/icons");
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    std::string list = dirs && *dirs ? dirs : "/usr/local/share:/usr/share";
    std::size_t start = 0;
    // Cuts the list at the colons and skips empty parts, so "/a::/b" gives two folders. The last
    // part ends at the list's size, and start then passes it and ends the loop.
    while (start <= list.size()) {
        const std::size_t end = std::min(list.find(':', start), list.size());
        if (end > start)
            out.push_back(list.substr(start, end - start) + "/icons");
        start = end + 1;
    }
    return out;
}

// The icon file of a name, "" when no theme has it at that size.
std::string iconFile(const std::string& context, const std::string& name, int size)
{
    // A slash would let the name lead out of the context folder.
    if (name.empty() || name.find('/') != std::string::npos)
        return {};
    const std::string sized = std::to_string(size) + "x" + std::to_string(size);
    std::error_code ec;
    // The theme is the outer loop, so an Adwaita icon in a system folder wins over a hicolor one
    // in the user's own.
    for (const char* theme : {"Adwaita", "hicolor"})
        for (const std::string& folder : iconFolders()) {
            const std::string p = folder + "/" + theme + "/" + sized + "/" + context + "/" + name + ".png";
            // With the error code, a folder that cannot be read counts as having no icon instead
            // of throwing.
            if (std::filesystem::is_regular_file(p, ec))
                return p;
        }
    return {};
}

// The icon file scaled to size and laid on the mask colour.
gfx::Image onMask(const std::string& file, int size, gfx::Color mask)
{
    QImage q;
    if (!q.load(QString::fromStdString(file)))
        return {};
    if (q.width() != size || q.height() != size)
        q = q.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // This format keeps the colours unmultiplied by alpha, as the blending below expects.
    q = q.convertToFormat(QImage::Format_ARGB32);
    gfx::Image out(size, size, mask);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const QRgb p = q.pixel(x, y);
            const int a = qAlpha(p);
            if (a == 0)
                continue;
            // Blends the channel over white, and the 127 rounds to nearest: black at alpha 128
            // gives (0 + 255 * 127 + 127) / 255 = 127. At alpha 255 the channel is unchanged.
            auto over = [a](int c) { return (c * a + 255 * (255 - a) + 127) / 255; };
            gfx::Color c = gfx::rgb(over(qRed(p)), over(qGreen(p)), over(qBlue(p)));
            // An opaque pixel of the mask colour itself would turn transparent.
            if (c == mask)
                c ^= 0x000001;
            out.setPixel(x, y, c);
        }
    return out;
}

// Held during the search and the loading too, so threads asking for the same icon at once do not
// load it twice.
std::mutex gMutex;

// Resolved names per icon-folder list (the environment may change) and the
// pictures per file.
gfx::Image cachedIcon(const std::string& context, const std::string& name, int size, gfx::Color mask)
{
    static std::map<std::tuple<std::string, std::string, std::string, int>, std::string> files;
    static std::map<std::tuple<std::string, int, gfx::Color>, gfx::Image> pictures;
    std::lock_guard lock(gMutex);
    std::string folders;
    for (const std::string& f : iconFolders())
        folders += f + ":";
    auto fkey = std::make_tuple(folders, context, name, size);
    auto f = files.find(fkey);
    // An empty result is stored as well, so a missing icon is not searched for again while the
    // folder list stays the same.
    if (f == files.end())
        f = files.emplace(fkey, iconFile(context, name, size)).first;
    if (f->second.empty())
        return {};
    // The mask colour is painted into the picture, so it has to be part of the key.
    auto pkey = std::make_tuple(f->second, size, mask);
    auto p = pictures.find(pkey);
    if (p == pictures.end())
        p = pictures.emplace(pkey, onMask(f->second, size, mask)).first;
    return p->second;
}

} // namespace

gfx::Image desktopIcon(const std::string& context, const std::string& name, int size, gfx::Color mask)
{
    return cachedIcon(context, name, size, mask);
}

gfx::Image desktopFileIcon(const std::string& path, int size, gfx::Color mask)
{
    static QMimeDatabase db;
    const QMimeType type = db.mimeTypeForFile(QString::fromStdString(path));
    if (!type.isValid())
        return {};
    // The specific name goes first: a plain text file tries "text-plain" before "text-x-generic".
    for (const QString& name : {type.iconName(), type.genericIconName()}) {
        gfx::Image icon = cachedIcon("mimetypes", name.toStdString(), size, mask);
        if (!icon.isNull())
            return icon;
    }
    return {};
}

} // namespace comctl
