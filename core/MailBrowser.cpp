// Mail and browser helpers over the desktop's xdg-utils.
#include "core/MailBrowser.h"

#include "core/EventLog.h"
#include "core/MainWindowLink.h"
#include "core/Tracing.h"
#include "lang/YQ4SpracheCls.h"
#include "native/utilor/Utilor.h"
#include "platform/base/CodePage.h"
#include "platform/base/Strings.h"
#include "platform/files/Process.h"
#include "platform/forms/Runtime.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace core {

// Finds the desktop's browser and mail helper, starts the browser and sends mail with the
// program's signature. GetShellOpenProgram turns an extension into MIME types, asks xdg-mime for
// the default desktop entry, reads its Exec value and resolves the program on PATH.
// CheckBrowserAndMail stores the browser found in the global below, and StartBrowser starts only
// what is stored there, so the check has to run first. EMailVersand is independent of that path:
// it extends the body, packs the attachments into a SAFEARRAY and acts on the result of SendMail.
std::string gBrowserPfad;

namespace {

constexpr const char* kModul = "BIBModul01";

// The MIME types of an extension that the program opens programs for.
std::vector<std::string> mimeTypen(const std::string& extension)
{
    // Lower case first, so that ".HTM" matches as well. An unlisted extension gives an empty list,
    // and GetShellOpenProgram then returns "".
    const std::string ext = base::LCase(extension);
    if (ext == ".htm" || ext == ".html")
        return {"text/html"};
    if (ext == ".rtf")
        return {"application/rtf", "text/rtf"};
    if (ext == ".csv")
        return {"text/csv", "text/comma-separated-values"};
    if (ext == ".pdf")
        return {"application/pdf"};
    if (ext == ".txt")
        return {"text/plain"};
    return {};
}

std::string standardEintrag(const std::string& mime)
{
    files::ProcessOutput r = files::runAndRead("xdg-mime", {"query", "default", mime}, 5000, 4096);
    // Truncated output is dropped like a failure, because a cut-off entry name could match a
    // different file.
    if (!r.ok() || r.truncated)
        return {};
    std::string out = r.output;
    const auto nl = out.find_first_of("\r\n");
    if (nl != std::string::npos)
        out.resize(nl);
    return base::Trim(out);
}

// The folders that hold desktop entries, most important first.
std::vector<std::string> eintragsOrdner()
{
    // The user's own folder comes first so that his entry hides a system one of the same name.
    // XDG_DATA_HOME replaces the folder under HOME; the two are never both listed.
    std::vector<std::string> ordner;
    const char* home = std::getenv("XDG_DATA_HOME");
    if (home && *home)
        ordner.push_back(std::string(home) + "/applications/");
    else if (const char* h = std::getenv("HOME"); h && *h)
        ordner.push_back(std::string(h) + "/.local/share/applications/");
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    std::string liste = dirs && *dirs ? dirs : "/usr/local/share:/usr/share";
    std::size_t a = 0;
    // Splits at colons and skips empty pieces: "/a::/b" gives "/a/applications/" and
    // "/b/applications/".
    while (a <= liste.size()) {
        const std::size_t e = liste.find(':', a);
        const std::string d = liste.substr(a, e == std::string::npos ? std::string::npos : e - a);
        if (!d.empty())
            ordner.push_back(d + "/applications/");
        if (e == std::string::npos)
            break;
        a = e + 1;
    }
    return ordner;
}

// The Exec value of the [Desktop Entry] group of the file, "" none.
std::string execZeile(const std::string& datei)
{
    std::ifstream in(datei);
    std::string zeile;
    bool gruppe = false;
    while (std::getline(in, zeile)) {
        if (!zeile.empty() && zeile.back() == '\r')
            zeile.pop_back();
        // Desktop entries can hold further groups with an Exec of their own (actions), so a key
        // counts only while the main group is current.
        if (!zeile.empty() && zeile[0] == '[') {
            gruppe = zeile == "[Desktop Entry]";
            continue;
        }
        if (!gruppe || zeile.rfind("Exec", 0) != 0)
            continue;
        // Blanks before the equals sign are accepted. A longer key that merely begins with Exec
        // fails the test for "=" and the search goes on.
        std::size_t p = 4;
        while (p < zeile.size() && zeile[p] == ' ')
            ++p;
        if (p < zeile.size() && zeile[p] == '=')
            return base::Trim(zeile.substr(p + 1));
    }
    return {};
}

} // namespace

// The program of an Exec value: the string escapes of the key-value format
// first, then the first argument with its quoting removed.
std::string ExecProgramm(const std::string& exec)
{
    std::string wert;
    for (std::size_t i = 0; i < exec.size(); ++i) {
        if (exec[i] == '\\' && i + 1 < exec.size()) {
            const char n = exec[++i];
            wert += n == 's' ? ' ' : n == 'n' ? '\n' : n == 't' ? '\t' : n == 'r' ? '\r' : n == '\\' ? '\\' : n;
            // An unknown escape keeps its backslash, put back before the character just added,
            // because the quoting pass below still needs it: \" must arrive there as two
            // characters.
            if (n != 's' && n != 'n' && n != 't' && n != 'r' && n != '\\')
                wert.insert(wert.size() - 1, "\\");
        } else {
            wert += exec[i];
        }
    }
    std::size_t i = 0;
    while (i < wert.size() && wert[i] == ' ')
        ++i;
    std::string wort;
    // A quoted program may contain blanks: "/opt/a b/x" %u gives /opt/a b/x. Inside the quotes a
    // backslash is dropped only before a quote, backtick, dollar sign or another backslash;
    // elsewhere it stays as text.
    if (i < wert.size() && wert[i] == '"') {
        for (++i; i < wert.size() && wert[i] != '"'; ++i) {
            if (wert[i] == '\\' && i + 1 < wert.size() && std::string("\"`$\\").find(wert[i + 1]) != std::string::npos)
                ++i;
            wort += wert[i];
        }
    } else {
        while (i < wert.size() && wert[i] != ' ' && wert[i] != '\t')
            wort += wert[i++];
    }
    if (wort.find('%') == 0)
        return {};  // a field code is no program
    return wort;
}

bool IsMAPIAvailable()
{
    return !files::findInPath("xdg-email").empty();
}

std::string GetShellOpenProgram(const std::string& extension)
{
    for (const std::string& mime : mimeTypen(extension)) {
        const std::string id = standardEintrag(mime);
        // The id is appended to a folder name, so one with a slash is refused; it would lead out
        // of that folder.
        if (id.empty() || id.find('/') != std::string::npos)
            continue;
        for (const std::string& ordner : eintragsOrdner()) {
            const std::string datei = ordner + id;
            if (!std::filesystem::exists(datei))
                continue;
            const std::string programm = ExecProgramm(execZeile(datei));
            // The first folder that has the entry decides. If its program is unusable, later
            // folders are not searched; the next MIME type is tried instead, for ".rtf" text/rtf
            // after application/rtf.
            if (programm.empty())
                break;
            const std::string pfad = files::findInPath(programm);
            if (!pfad.empty())
                return pfad;
            break;
        }
    }
    return {};
}

void CheckBrowserAndMail(bool& browser, bool& mail)
{
    browser = true;
    mail = true;
    const std::string pfad = GetShellOpenProgram(".htm");
    // When no browser is found, a path stored by an earlier check stays in gBrowserPfad.
    if (pfad.empty())
        browser = false;
    else
        gBrowserPfad = pfad;
    if (!IsMAPIAvailable())
        mail = false;
}

bool StartBrowser(const std::string& address)
{
    forms::Screen().setMousePointer(forms::vbArrowHourglass);
    bool erlaubt = !gBrowserPfad.empty() && (address.empty() || address[0] != '-');
    // The bytes are taken as unsigned because, where char is signed, UTF-8 bytes from 128 up would
    // be negative and count as control characters.
    for (unsigned char c : address)
        if (c < 32 || c == 127)
            erlaubt = false;
    const bool gestartet = erlaubt && files::startDetached(gBrowserPfad, {address});
    forms::Screen().setMousePointer(forms::vbDefault);
    return gestartet;
}

std::string MailSignatur()
{
    auto& s = lang::Sprache();
    std::string rev = std::to_string(forms::App().Revision);
    // Pads on the left only: 7 becomes "007", while 1234 stays as it is.
    if (rev.size() < 3)
        rev.insert(0, 3 - rev.size(), '0');
    return "\r\n\r\n" + s.ResS(19035) + " " + gProgName + " V 2005." + rev + "\r\n" + s.ResS(19040) + " " +
           kSignaturWeb;
}

void EMailVersand(const std::vector<std::string>& attachments, const std::string& address,
                  const std::string& subject, std::string& body)
{
    TraceWrite(kModul, "EMailVersand()");
    const std::string name =
        base::UCase(address) == base::UCase(kSupportMail) ? std::string(kSupportName) : address;
    // Changes the caller's string, so passing the same body a second time appends the signature
    // twice.
    body += MailSignatur();
    // The paths as the library takes them (bytes of the file names); empty
    // entries stay null and are not attached.
    SAFEARRAY* pfade = SafeArrayCreateVector(VT_BSTR, 0, static_cast<std::uint32_t>(attachments.size()));
    if (pfade && !attachments.empty()) {
        void* daten = nullptr;
        SafeArrayAccessData(pfade, &daten);
        BSTR* eintrag = static_cast<BSTR*>(daten);
        // The strings are allocated by byte length, without conversion to wide characters. The
        // array owns them, and SafeArrayDestroy below frees them with it.
        for (std::size_t i = 0; i < attachments.size(); ++i)
            if (!attachments[i].empty())
                eintrag[i] = SysAllocStringByteLen(attachments[i].data(), static_cast<std::uint32_t>(attachments[i].size()));
        SafeArrayUnaccessData(pfade);
    }
    // The converted texts are temporaries that live until the end of this statement; their
    // pointers must not be stored in variables beforehand.
    const std::int32_t r = SendMail(base::toAnsi(name).c_str(), base::toAnsi(address).c_str(),
                                    base::toAnsi(subject).c_str(), base::toAnsi(body).c_str(), &pfade);
    if (pfade)
        SafeArrayDestroy(pfade);
    // Only a result of 1 is logged, at whatever trace level. Only 0 shows the user a message;
    // cancelling and other codes go no further than the trace at level 3 or above.
    if (r == 1) {
        if (glTraceLevel >= 3)
            TraceWrite(kModul, "Sending mail succeded.");
        LogEvent(703, kModul, subject, true);
    } else if (r == -1) {
        if (glTraceLevel >= 3)
            TraceWrite(kModul, "User canceled.");
    } else if (r == 0) {
        if (glTraceLevel >= 3)
            TraceWrite(kModul, "Error sending mail. Code=0");
        lang::Sprache().MyMsgBox(780, 31330, forms::vbCritical);
    } else if (glTraceLevel >= 3) {
        TraceWrite(kModul, "Error sending mail. Code=" + std::to_string(r));
    }
}

} // namespace core
