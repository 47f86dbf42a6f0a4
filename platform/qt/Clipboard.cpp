// The runtime's clipboard formats on the Qt clipboard (see Clipboard_p.h).
#include "platform/qt/Clipboard_p.h"

#include "platform/forms/Component.h"
#include "platform/forms/Runtime.h"
#include "platform/forms/Types.h"

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QStringList>
#include <QUrl>

#include <cstdio>

namespace qtbackend::clipboard {

namespace {

constexpr std::uint16_t textFormat = static_cast<std::uint16_t>(forms::vbCFText);
constexpr std::uint16_t rtfFormat = static_cast<std::uint16_t>(forms::vbCFRTF);
constexpr std::uint16_t bitmapFormat = static_cast<std::uint16_t>(forms::vbCFBitmap);
constexpr std::uint16_t filesFormat = static_cast<std::uint16_t>(forms::vbCFFiles);

QClipboard* board() { return QGuiApplication::clipboard(); }

// A copy of what the clipboard holds now, for adding or replacing a format.
QMimeData* copyOfCurrent() {
    // The caller owns the returned object until it is handed to the clipboard. With nothing on the
    // clipboard it is empty, not null.
    auto* copy = new QMimeData;
    const QMimeData* now = board()->mimeData();
    if (!now) return copy;
    for (const QString& f : now->formats()) copy->setData(f, now->data(f));
    if (now->hasImage()) copy->setImageData(now->imageData());
    if (now->hasUrls()) copy->setUrls(now->urls());
    return copy;
}

} // namespace

// The format number picks the MIME type that has(), data(), setData() and the drag functions
// share, so a change here changes what all of them find. An empty result means that no bytes can
// be stored or read under this format.
std::string mimeType(std::uint16_t format) {
    if (format == 0 || format == bitmapFormat) return {};
    if (format == filesFormat) return "text/uri-list";
    if (format == textFormat) return "text/plain";
    if (format == rtfFormat) return "text/rtf";
    const std::string name = forms::clipboardFormatName(format);
    // This can't collide with a registered name: a name "cf-5" has its hyphen escaped and becomes
    // "cf%2D5", while the unnamed format 5 gives "cf-5".
    if (name.empty()) return "application/x-custra-cf-" + std::to_string(format);
    std::string mime = "application/x-custra-";
    // The byte must be unsigned: a negative char would be sign-extended and print as more than two
    // hex digits. For example "My Fmt" becomes "my%20fmt".
    for (unsigned char c : name) {
        if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c - 'A' + 'a');
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '+') {
            mime += static_cast<char>(c);
        } else {
            // Room for the percent sign, two digits and the terminating zero.
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            mime += hex;
        }
    }
    return mime;
}

// The text pasted: without DEL and the C1 controls, which no field shows
// (line breaks and tabs stay, multi-line fields and grids take them).
std::string text() {
    QString t = board()->text();
    t.removeIf([](QChar c) { return c.unicode() == 0x7F || (c.unicode() >= 0x80 && c.unicode() < 0xA0); });
    return t.toStdString();
}

// Goes through setData(), so the other formats on the clipboard stay. The string is taken as
// UTF-8.
void setText(const std::string& t) {
    setData(textFormat, std::vector<std::uint8_t>(t.begin(), t.end()));
}

void clear() { board()->clear(); }

// Text, images and files are asked of Qt directly. A bitmap has no MIME type here, so has() can be
// true for it while data() returns nullopt.
bool has(std::uint16_t format) {
    const QMimeData* d = board()->mimeData();
    if (!d) return false;
    if (format == textFormat) return d->hasText();
    if (format == bitmapFormat) return d->hasImage();
    if (format == filesFormat) return d->hasUrls();
    const std::string mime = mimeType(format);
    return !mime.empty() && d->hasFormat(QString::fromStdString(mime));
}

// nullopt means the format is absent; an empty vector means it is there with no bytes. Unlike
// text(), this leaves control characters in the text.
std::optional<std::vector<std::uint8_t>> data(std::uint16_t format) {
    const QMimeData* d = board()->mimeData();
    if (!d) return std::nullopt;
    QByteArray bytes;
    if (format == textFormat) {
        if (!d->hasText()) return std::nullopt;
        bytes = d->text().toUtf8();
    } else {
        const std::string mime = mimeType(format);
        if (mime.empty() || !d->hasFormat(QString::fromStdString(mime))) return std::nullopt;
        bytes = d->data(QString::fromStdString(mime));
    }
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

void setData(std::uint16_t format, const std::vector<std::uint8_t>& bytes) {
    const std::string mime = mimeType(format);
    if (mime.empty()) return;  // no bytes for this format here
    // setMimeData() replaces the whole contents, so the other formats must be copied before it is
    // called.
    QMimeData* neu = copyOfCurrent();
    const QByteArray block(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    if (format == textFormat) {
        // Every text variant of the old contents goes; the new text is the one.
        for (const QString& f : neu->formats())
            if (f.startsWith(QStringLiteral("text/plain"))) neu->removeFormat(f);
        // Qt makes its own text entry from the string, so bytes that aren't valid UTF-8 don't come
        // back unchanged.
        neu->setText(QString::fromUtf8(block));
    } else {
        neu->setData(QString::fromStdString(mime), block);
    }
    // The clipboard takes ownership of the object; it must not be deleted or used after this.
    board()->setMimeData(neu);
}

} // namespace qtbackend::clipboard

namespace qtbackend::dragdata {

namespace {
// The registered formats (0xC000 on) with their MIME types.
template <class F>
void eachRegistered(F&& f) {
    // The counter is wider than the format number: a 16-bit one would wrap from 0xFFFF to 0 and
    // the loop would not end.
    for (std::uint32_t n = 0xC000; n <= 0xFFFF; ++n) {
        // The walk ends at the first number without a name, so it relies on names being given out
        // from 0xC000 without gaps.
        if (forms::clipboardFormatName(static_cast<std::uint16_t>(n)).empty()) return;
        f(static_cast<std::uint16_t>(n), QString::fromStdString(clipboard::mimeType(static_cast<std::uint16_t>(n))));
    }
}
} // namespace

void toMime(const forms::DataObject& data, QMimeData& mime) {
    QList<QUrl> urls;
    for (const std::string& f : data.Files) urls.push_back(QUrl::fromLocalFile(QString::fromStdString(f)));
    if (!urls.isEmpty()) mime.setUrls(urls);
    if (data.GetFormat(static_cast<std::int16_t>(forms::vbCFText)))
        mime.setText(QString::fromStdString(data.GetData()));
    for (std::uint16_t f : data.byteFormats()) {
        const std::string type = clipboard::mimeType(f);
        const auto bytes = data.GetBytes(f);
        // Formats without a MIME type, such as the bitmap, or without bytes are skipped.
        if (type.empty() || !bytes) continue;
        mime.setData(QString::fromStdString(type),
                     QByteArray(reinterpret_cast<const char*>(bytes->data()), static_cast<qsizetype>(bytes->size())));
    }
}

void fromMime(const QMimeData& mime, forms::DataObject& data) {
    // URLs that aren't local files are dropped; the paths are appended to those already in Files.
    for (const QUrl& u : mime.urls())
        if (u.isLocalFile()) data.Files.push_back(u.toLocalFile().toStdString());
    if (mime.hasText()) data.SetData(mime.text().toStdString());
    eachRegistered([&](std::uint16_t n, const QString& type) {
        // Leaves only the lambda; the walk goes on with the next format.
        if (!mime.hasFormat(type)) return;
        const QByteArray b = mime.data(type);
        data.SetBytes(n, std::vector<std::uint8_t>(b.begin(), b.end()));
    });
}

bool hasRegistered(const QMimeData& mime) {
    bool any = false;
    eachRegistered([&](std::uint16_t, const QString& type) { any = any || mime.hasFormat(type); });
    return any;
}

} // namespace qtbackend::dragdata
