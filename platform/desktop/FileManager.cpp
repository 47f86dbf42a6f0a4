// The file manager on the session bus, through QtDBus.
#include "platform/desktop/FileManager.h"

#include "platform/files/Process.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>

#include <filesystem>

namespace desktop {

namespace {

// Has a folder or file shown on the desktop, first by a D-Bus call to the file manager and, if
// that brings no proper reply, by xdg-open on a folder. The three public functions differ only in
// the method they call and the folder they fall back to: the folder itself, or the one that holds
// the item. The result tells the caller which way worked.
constexpr int kReplyTimeoutMs = 5000;

// Makes path absolute against the working directory and resolves dots by text alone, so
// /a/./b/../c becomes /a/c; on an error the path comes back unchanged.
std::string absolute(const std::string& path)
{
    std::error_code ec;
    const std::filesystem::path p = std::filesystem::absolute(path, ec);
    return ec ? path : p.lexically_normal().string();
}

// The folder that holds path ("/" for a top-level entry).
std::string folderOf(const std::string& path)
{
    // Trailing slashes have to go first, or /home/x/ would give /home/x instead of /home.
    std::string p = absolute(path);
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    const std::size_t slash = p.find_last_of('/');
    return slash == std::string::npos || slash == 0 ? std::string("/") : p.substr(0, slash);
}

// One call of the interface with a list of URIs and an empty start-up id;
// true when the file manager answered without an error.
bool callFileManager(const char* method, const std::string& path)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
                                                       QStringLiteral("/org/freedesktop/FileManager1"),
                                                       QStringLiteral("org.freedesktop.FileManager1"),
                                                       QString::fromLatin1(method));
    const std::string uri = files::fileUri(absolute(path));
    call << QStringList{QString::fromUtf8(uri.data(), static_cast<qsizetype>(uri.size()))} << QString();
    // Blocks the calling thread for up to 5 seconds; a timeout yields an error message, which
    // counts as no answer and leads to the fallback.
    const QDBusMessage reply = bus.call(call, QDBus::Block, kReplyTimeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage;
}

Served openFolder(std::string folder)
{
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return files::runAndWait("xdg-open", {folder}) ? Served::Opener : Served::Failed;
}

} // namespace

Served ShowFolder(const std::string& folder)
{
    if (callFileManager("ShowFolders", folder))
        return Served::FileManager;
    return openFolder(absolute(folder));
}

Served ShowItemProperties(const std::string& path)
{
    if (callFileManager("ShowItemProperties", path))
        return Served::FileManager;
    return openFolder(folderOf(path));
}

Served ShowItem(const std::string& path)
{
    if (callFileManager("ShowItems", path))
        return Served::FileManager;
    return openFolder(folderOf(path));
}

} // namespace desktop
