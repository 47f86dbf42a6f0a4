// The system clipboard of the Qt backend: the runtime's 16-bit clipboard
// formats as MIME types of one QMimeData.
//
//   vbCFText            text/plain (UTF-8)
//   vbCFRTF             text/rtf
//   vbCFBitmap          an image (presence only)
//   vbCFFiles           text/uri-list (file: URLs)
//   registered "Name"   application/x-custra-<name>: lower case, every byte
//                       outside a-z 0-9 "." "+" as %XX, so another of our
//                       programs that registers the name in any case finds it
//   any other number n  application/x-custra-cf-<n> (no name gives "cf-")
//
// Setting a format copies the formats already there into the new data, so
// each format is replaced on its own; clear() empties the clipboard.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qtbackend::clipboard {

// The MIME type of a format; "" for the formats that hold no bytes here
// (bitmap, files) and for 0.
std::string mimeType(std::uint16_t format);

std::string text();
void setText(const std::string& text);
void clear();
bool has(std::uint16_t format);
std::optional<std::vector<std::uint8_t>> data(std::uint16_t format);
void setData(std::uint16_t format, const std::vector<std::uint8_t>& bytes);

} // namespace qtbackend::clipboard

class QMimeData;
namespace forms {
class DataObject;
}

namespace qtbackend::dragdata {

// The data of an OLE drag as MIME data: files as URLs, text, the bytes of
// registered formats under their MIME types; and back.
void toMime(const forms::DataObject& data, QMimeData& mime);
void fromMime(const QMimeData& mime, forms::DataObject& data);
// Whether the MIME data holds a registered format of this process.
bool hasRegistered(const QMimeData& mime);

} // namespace qtbackend::dragdata
