// Shared services of the diagnostics program.
#include "diagnostics/DiagUtils.h"
#include "platform/base/Error.h"

#include "native/utilor/Utilor.h"
#include "platform/base/Strings.h"
#include "platform/forms/Runtime.h"
#include "platform/forms/Types.h"
#include "platform/ini/Profile.h"
#include "platform/print/QueueDetails.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace diagnostics {

std::string g_strControlFile;

namespace {

// Empty means not worked out yet. ControlFilePath fills it on first use and ResetControlFilePath
// empties it again.
std::string& controlFilePath()
{
    static std::string path;
    return path;
}

bool endsWithNoCase(std::string_view s, std::string_view tail)
{
    // The size test must come first: with a shorter s the subtraction would wrap round and substr
    // would throw.
    return s.size() >= tail.size() && base::UCase(s.substr(s.size() - tail.size())) == base::UCase(tail);
}

} // namespace

void ResetControlFilePath() { controlFilePath().clear(); }

std::string ControlFilePath()
{
    std::string& path = controlFilePath();
    // Once kept, the path no longer follows the current folder or a new g_strControlFile; after
    // such a change ResetControlFilePath has to be called first.
    if (path.empty() && !g_strControlFile.empty()) {
        std::error_code ec;
        path = std::filesystem::absolute(g_strControlFile, ec).string();
    }
    return path;
}

std::string ReadControlFileValue(std::string_view section, std::string_view key, std::string_view defaultText)
{
    const std::string path = ControlFilePath();
    if (path.empty())
        return std::string(defaultText.substr(0, 1039));
    // One character more than the limit shows an over-long value, which is
    // refused rather than cut (a cut path would name another file).
    std::string value = ini::GetPrivateProfileString(section, key, defaultText, path, 1041);
    if (value.size() > 1039)
        return std::string(defaultText.substr(0, 1039));
    return value;
}

int GetVersionTexts(const std::string& path, std::string& versionText, std::string& languageText)
{
    if (path.empty() || path.size() > 255)
        return 0;
    if (endsWithNoCase(path, ".ppd")) {
        std::ifstream in(path, std::ios::binary);
        if (!in)
            return 0;
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        std::string version, language;
        print::ppdVersionKeywords(text, version, language);
        if (!version.empty())
            versionText += version + "; ";
        if (!language.empty())
            languageText += language + "; ";
        return 1;
    }
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return 0;
    uint32_t ms = 0, ls = 0;
    if (::GetFileVersion(path.c_str(), &ms, &ls) == 1)
        versionText += std::to_string(ms >> 16) + "." + std::to_string(ms & 0xFFFF) + "." + std::to_string(ls >> 16) +
                       "." + std::to_string(ls & 0xFFFF) + "; ";
    return 1;
}

std::int16_t RegisterComponentFile(const std::string& path)
{
    if (path.empty() || path.size() > 259)
        return 0;
    return ::RegisterFile(path.c_str());
}

int WriteRegistryText(registry::Hive root, std::string_view subkey, std::string_view name, std::string_view text)
{
    try {
        registry::setValue(root, subkey, name, registry::Value::string(text));
        return 1;
    } catch (const base::RuntimeError&) {
        // A hive that cannot be written counts as not written; the callers
        // report the result.
        return 0;
    }
}

// The text is assigned as the last step, so on a 0 result the caller's string keeps what it held.
int ReadRegistryText(registry::Hive root, std::string_view subkey, std::string_view name, std::string& text)
{
    std::optional<registry::Value> v;
    try {
        v = registry::getValue(root, subkey, name);
    } catch (const base::RuntimeError&) {
        // A damaged or locked hive reads as a missing value.
        return 0;
    }
    if (!v || (v->type != registry::REG_SZ && v->type != registry::REG_EXPAND_SZ))
        return 0;
    // Without a NUL, find gives npos and substr takes the whole data. The length limit then
    // applies to the cut text, not to the raw value.
    std::string t = v->data.substr(0, v->data.find('\0'));
    if (t.size() > 259)
        return 0;
    text = std::move(t);
    return 1;
}

std::string GetSystemErrorText(int number)
{
    if (number == 0)
        return {};
    char buffer[256] = {};
    // This is the GNU form of strerror_r: it may return a fixed text and leave buffer unused, so
    // the returned pointer is read and not the buffer.
    const char* t = ::strerror_r(number, buffer, sizeof buffer);
    return t ? std::string(t) : std::string();
}

void ShowUnexpectedError(int number)
{
    forms::MsgBox("Der folgende unerwartete Fehler ist aufgetreten:\n\n" + GetSystemErrorText(number),
                  forms::vbOKOnly | forms::vbInformation, std::string("Error"));
}

void AdvanceLine(int lineHeight, int& y, double factor, bool printing, int pageHeight)
{
    y += static_cast<int>(lineHeight * factor);
    // Whole-number division tells the page. With pageHeight 1000 and lineHeight 20, y = 990 is on
    // page 0 but 1010 is on page 1, so y becomes 1010. From y = 1000 on nothing is added.
    if (printing && pageHeight > 0 && y / pageHeight <= 0 && (y + lineHeight) / pageHeight > 0)
        y += lineHeight;
}

int CheckFolderState(const std::string& path, std::string& stateText)
{
    if (path.empty())
        return 1;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        stateText += "  (Attribute konnten nicht bestimmt werden oder Verzeichnis existiert nicht)";
        return 0;
    }
    if (!S_ISDIR(st.st_mode)) {
        stateText += "  (Pfad ist kein Verzeichnis!)";
        return 0;
    }
    if (::access(path.c_str(), W_OK) != 0) {
        stateText += "  (Schreibgeschützt)";
        return 0;
    }
    return 1;
}

bool IsAdministrator(bool platformCheck, const std::string& programFolder)
{
    if (::IsUserAdministrator() == 1)
        return true;
    // Someone who is not in the administrators group still passes when the program folder is
    // writable for them; an empty folder name never passes.
    return !programFolder.empty() && ::access(programFolder.c_str(), W_OK) == 0;
}

std::vector<std::string> splitNonEmpty(std::string_view text, char separator)
{
    std::vector<std::string> out;
    // start may equal text.size(): that last round finds an empty piece, adds nothing and moves
    // start past the end. For "a||b" the ranges are 0-1, 2-2 (left out) and 3-4.
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t end = text.find(separator, start);
        if (end == std::string_view::npos)
            end = text.size();
        if (end > start)
            out.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

} // namespace diagnostics
