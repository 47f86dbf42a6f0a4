// Export and archive of a finished document, the settings the preview keeps
// in the registry (key Prevora beside the main program's Common key, values
// of type REG_SZ) and the file-name shortener of the page footer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace base {
class Variant;
}

namespace prevora {

class PrevoraCls;

// The key of the print server's settings: "Software\<maker>\Prevora".
std::string PrevoraSettingsKey();

// Reads a REG_SZ value of the key at path (hive HKEY_CURRENT_USER): 1 and
// the text; 1 leaving value alone for another type; 0 and Empty when the
// key or value is missing.
std::int32_t RegReadString(const std::string& path, const std::string& name, base::Variant& value);
// Writes a REG_SZ value, creating the key; 1 on success, else 0.
std::int32_t RegWriteString(const std::string& path, const std::string& name, const std::string& value);

// FilterIndex of the export dialog: read (true and the number when there
// is one) and write.
bool FilterIndexSetting(std::int32_t action, std::int32_t& index);
// MaxErrorLogSize: read (100000 when missing) into the module value, or write it.
void MaxErrorLogSizeSetting(std::int32_t action);

// Zoom of the preview: read ("U|1" page width, "U|2" several pages, "U|3"
// two pages, "U|4" whole page, "P|<percent>") sets the preview control's
// zoom; another value leaves it. Write stores the control's zoom so.
// True when a read applied a saved zoom.
bool ZoomSetting(std::int32_t action);

// The export command: the save dialog (filter 1 PDF, 2 saved print
// document) starting in startFolder with the proposed name. A name
// without ".PDF" or ".ZDD" gets the chosen filter's extension. Writes
// through the document's own saving; a failure is reported to who
// (ERROR_UNKNOWN, "ExportDocumentProc"); cancel ends it silently.
void ExportDocumentProc(PrevoraCls& who, const std::string& startFolder, const std::string& proposedName);

// The archive command's proposed name: caption " (" short date "-" hh:mm ")"
// with . : \ / | * < > ? and " replaced by "_".
std::string ArchiveName(const std::string& caption);

// The text shortened to the greatest width (1/10 mm) in the current font:
// a path loses characters at the end of its folder part ("...\"), other
// texts at their end ("...").
std::string LimitFileName(PrevoraCls& p, const std::string& text, double greatestWidth);

} // namespace prevora
