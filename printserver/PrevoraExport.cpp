// Export, archive name, the preview's registry settings and LimitFileName.
#include "printserver/PrevoraExport.h"

#include "core/RegAccess.h"
#include "lang/YQ4SpracheCls.h"
#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/base/Format.h"
#include "platform/base/Numeric.h"
#include "platform/base/Variant.h"
#include "platform/forms/Backend.h"
#include "platform/forms/Runtime.h"
#include "platform/preview/PreviewControl.h"
#include "printserver/PrevoraBas.h"
#include "printserver/PrevoraCls.h"

#include <cmath>
#include <cstdlib>

namespace prevora {
namespace {

// Hive handle that both registry helpers pass on, so each path in this file is relative to the
// current user's hive.
constexpr std::uint32_t kHkcu = 0x80000001u;

// Works byte by byte. The cast to unsigned char matters for ANSI letters above 127: as negative
// values they would be outside what toupper accepts.
std::string upper(std::string s)
{
    for (auto& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

} // namespace

std::string PrevoraSettingsKey()
{
    // The maker's folder is the parent of the main program's Common key.
    const std::string& common = core::Common;
    const auto cut = common.rfind('\\');
    // The backslash stays with the front part: "Software\X\Common" gives "Software\X\Prevora". A
    // Common key without a backslash leaves just "Prevora".
    return (cut == std::string::npos ? std::string() : common.substr(0, cut + 1)) + "Prevora";
}

std::int32_t RegReadString(const std::string& path, const std::string& name, base::Variant& value)
{
    core::RegKey key;
    // Any failure to open the key counts as "nothing stored": value is emptied and 0 returned, so
    // callers fall back to their defaults.
    if (core::RegOpenKeyRead(kHkcu, path, key) != core::ERROR_SUCCESS) {
        value = base::Variant();
        return 0;
    }
    base::Variant v;
    const std::int32_t rc = core::Reg_QueryValueEx(key, name, v);
    if (rc == core::ERROR_FILE_NOT_FOUND) {
        value = base::Variant();
        return 0;
    }
    // Here 1 does not promise a text. Callers therefore pass a fresh Variant and test isString()
    // as well.
    if (rc != 0 || !v.isString())
        return 1; // another type: the caller's value stays
    value = v;
    return 1;
}

std::int32_t RegWriteString(const std::string& path, const std::string& name, const std::string& value)
{
    core::RegKey key;
    if (core::RegCreateKeyWrite(kHkcu, path, key) != core::ERROR_SUCCESS)
        return 0;
    // Numbers are also stored as text through this function, which is why the readers below
    // convert with readDecimal.
    return core::Reg_SetValueEx(key, name, 1 /* REG_SZ */, base::Variant(value)) == core::ERROR_SUCCESS ? 1 : 0;
}

bool FilterIndexSetting(std::int32_t action, std::int32_t& index)
{
    // Only action 2 writes; any other value reads. On a failed read index keeps what the caller
    // put in.
    if (action == 2)
        return RegWriteString(PrevoraSettingsKey(), "FilterIndex", std::to_string(index)) == 1;
    base::Variant v;
    if (RegReadString(PrevoraSettingsKey(), "FilterIndex", v) != 1 || !v.isString())
        return false;
    double stored = 0;
    base::readDecimal(base::CStr(v), stored);  // no number reads as 0
    // Halves round to the even neighbour in the default rounding mode, so a stored 2.5 becomes 2.
    index = static_cast<std::int32_t>(std::nearbyint(stored));
    return true;
}

void MaxErrorLogSizeSetting(std::int32_t action)
{
    if (action == 2) {
        RegWriteString(PrevoraSettingsKey(), "MaxErrorLogSize", std::to_string(MaxErrorLogSize()));
        return;
    }
    base::Variant v;
    double stored = 0;
    // A value of another type also returns 1 but leaves v empty; the isString() test sends that
    // case to the default too.
    if (RegReadString(PrevoraSettingsKey(), "MaxErrorLogSize", v) == 1 && v.isString()) {
        base::readDecimal(base::CStr(v), stored);  // no number reads as 0
        MaxErrorLogSize() = static_cast<std::int32_t>(std::nearbyint(stored));
    } else
        MaxErrorLogSize() = 100000;
}

bool ZoomSetting(std::int32_t action)
{
    preview::PreviewControl& c = PreviewCtl();
    if (action == 2) {
        std::string value;
        // The stored numbers follow the tool-bar items, not the control's modes: mode 4 is written
        // as "U|1", mode 1 as "U|2". The modes table in the read part is the exact inverse and
        // must change together with this switch.
        switch (c.zoomMode) {
        case 0: value = "P|" + std::to_string(c.zoom); break;
        case 1: value = "U|2"; break;
        case 2: value = "U|3"; break;
        case 3: value = "U|4"; break;
        case 4: value = "U|1"; break;
        default: break; // an unknown mode writes an empty value
        }
        RegWriteString(PrevoraSettingsKey(), "Zoom", value);
        return false;
    }
    base::Variant v;
    if (RegReadString(PrevoraSettingsKey(), "Zoom", v) != 1 || !v.isString())
        return false;
    const std::string text = v.stringValue();
    // "P|75" splits into kind "P" and number 75. The empty value written for an unknown mode has
    // no bar and so leaves the zoom alone.
    const auto bar = text.find('|');
    if (bar == std::string::npos)
        return false;
    const std::string kind = text.substr(0, bar);
    double stored = 0;
    base::readDecimal(std::string_view(text).substr(bar + 1), stored);  // no number reads as 0
    const int number = static_cast<int>(std::nearbyint(stored));
    if (kind == "U") {
        // The tool-bar items: page width, several pages, two pages, whole page.
        static const int modes[] = {4, 1, 2, 3};
        // Guards the table index below: "U|5" or "U|0" changes nothing and reports that no zoom
        // was applied.
        if (number < 1 || number > 4)
            return false;
        c.zoomMode = modes[number - 1];
        return true;
    }
    if (kind == "P") {
        c.zoomMode = 0;
        c.zoom = number;
        return true;
    }
    return false;
}

void ExportDocumentProc(PrevoraCls& who, const std::string& startFolder, const std::string& proposedName)
{
    std::string folder = startFolder;
    // An empty folder stays empty; with a slash added it would name the root directory.
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    std::int32_t filter = 1;
    if (!FilterIndexSetting(1, filter))
        filter = 1;
    const auto& s = lang::Sprache();
    forms::DialogRequest req;
    req.kind = forms::DialogKind::Save;
    req.title = s.ResS(17150);
    req.filterIndex = static_cast<std::int16_t>(filter);
    req.filter = s.ResS(18925) + "|*.PDF|" + s.ResS(18930) + "|*.ZDD";
    req.flags = forms::cdlOFNOverwritePrompt | forms::cdlOFNHideReadOnly | forms::cdlOFNPathMustExist;
    req.initDir = folder;
    req.fileName = proposedName;
    forms::backend().commonDialog(req);
    if (!req.ok)
        return; // cancel ends the command silently
    std::int32_t chosen = req.filterIndex;
    // Stored before the document is written, so the choice is remembered even when saving fails.
    FilterIndexSetting(2, chosen);
    std::string name = req.fileName;
    const auto dot = name.rfind('.');
    // Compared in upper case, so "a.pdf" is accepted as typed. "Report.v2" yields ".V2", which is
    // neither format, and becomes "Report.v2.PDF" under filter 1. A known extension decides the
    // format even against the chosen filter.
    std::string ext = dot == std::string::npos ? std::string() : upper(name.substr(dot));
    if (ext != ".PDF" && ext != ".ZDD") {
        // A name typed without the extension gets the chosen filter's one.
        ext = chosen == 2 ? ".ZDD" : ".PDF";
        name += ext;
    }
    try {
        who.SaveDocument(name, ext == ".PDF" ? DOCTYPE_PDF : DOCTYPE_ZDD);
    } catch (const base::RuntimeError& e) {
        who.RaiseError(ERROR_UNKNOWN, "ExportDocumentProc", e.description() + " (" + e.context() + ")");
    }
}

std::string ArchiveName(const std::string& caption)
{
    // Read once, so that date and time in the name belong to the same moment.
    const base::Variant now = base::Variant::date(base::Now());
    std::string name = caption + " (" + base::Format(now, "Short Date") + "-" + base::Format(now, "hh:mm") + ")";
    // Runs over the whole name, caption included: the time 14:05 always ends up as 14_05.
    for (auto& c : name)
        if (std::string(".:\\/|*<>?\"").find(c) != std::string::npos)
            c = '_';
    return name;
}

// Measures the whole text first and returns it unchanged when it fits; otherwise it estimates how
// many characters must go and cuts by count. Only the last resort, a folder part that is too
// short, measures each candidate.
std::string LimitFileName(PrevoraCls& p, const std::string& text, double greatestWidth)
{
    if (text.empty())
        return text;
    try {
        const double w = p.TextWidth(text);
        if (w <= greatestWidth)
            return text;
        const auto len = static_cast<std::int64_t>(text.size());
        // Excess width divided by the average character width, plus 3 characters to make room for
        // the dots. Example: 20 characters measuring 100 against a limit of 80 average 5 each, so
        // n is 4 and k is 7; 13 characters and "..." remain.
        const auto n = static_cast<std::int64_t>((w - greatestWidth) / (w / static_cast<double>(len)));
        const std::int64_t k = n + 3;
        const auto slash = text.find_last_of("\\/");
        if (slash == std::string::npos)
            return k >= len ? text : text.substr(0, static_cast<std::size_t>(len - k)) + "...";
        const std::string head = text.substr(0, slash + 1);
        const std::string tail = text.substr(slash + 1);
        const char sep = text[slash];
        // head ends with its separator, which is cut off too and put back by sep. With k = 7,
        // "C:\Data\Reports\" (16 characters) keeps 9 and becomes "C:\Data\R...\", followed by the
        // untouched name.
        if (k < static_cast<std::int64_t>(head.size()))
            return head.substr(0, head.size() - static_cast<std::size_t>(k)) + "..." + sep + tail;
        // The folder part is too short: keep the start of both parts and cut
        // the name until the whole fits.
        std::string folderStart = head.substr(0, std::min<std::size_t>(3, head.size()));
        // Drops one character per round, so the first candidate that fits is also the longest.
        for (std::size_t keep = tail.size(); keep > 0; --keep) {
            const std::string candidate = folderStart + "..." + sep + tail.substr(0, keep) + "...";
            if (p.TextWidth(candidate) <= greatestWidth)
                return candidate;
        }
        return folderStart + "..." + sep + "...";
    } catch (const base::RuntimeError& e) {
        p.RaiseError(ERROR_UNKNOWN, "PrevoraFrm::LimitFileName", e.description());
        // A failed measurement is reported, and the caller still gets the full text to show.
        return text;
    }
}

} // namespace prevora
