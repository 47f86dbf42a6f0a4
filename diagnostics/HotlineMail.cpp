// Mails to the hot line through the user's mail program: the report with
// a dump of the family's registry settings, a product's print-server error
// log, start protocol and trace log; and deleting the error log.
#include "diagnostics/CMailInfoDlg.h"
#include "diagnostics/DiagUtils.h"
#include "diagnostics/DiagvelDoc.h"
#include "native/utilor/Utilor.h"
#include "platform/base/Strings.h"
#include "platform/base/CodePage.h"
#include "platform/base/Error.h"
#include "platform/files/FileSystem.h"
#include "platform/forms/Forms.h"
#include "platform/files/Process.h"
#include "platform/registry/Registry.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace diagnostics {

namespace fs = std::filesystem;

namespace {

// Path of the family's key below a hive root. RegistryDumpText uses it for both hives and again in
// the section names, so a change here alters what is read and the headings of the dump.
constexpr const char* familyKey = "Software\\Ing. ZELM - Die Quillmarode GmbH";
// Body of the mails that carry one log. The user completes it in the mail program, whereas
// MailReport fills a similar text from its dialog.
constexpr const char* formText = "Bitte füllen Sie folgende Angaben aus:\n\n   - Firmenname: "
                                 "\n\n   - Ansprechperson für dieses Problem:\n\n   - Telefonnummer:\n\n   - Kurze "
                                 "Beschreibung des Problems:";

std::string lower(std::string s)
{
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which bytes above 127 have where char is signed.
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// A value whose name speaks of a password is a secret: it stays out of the dump.
bool isSecretName(const std::string& name)
{
    const std::string l = lower(name);
    return l.find("passwort") != std::string::npos || l.find("password") != std::string::npos ||
           l.find("kennwort") != std::string::npos;
}

// The length 3 is given because the list contains a NUL; without it the string would end before
// that NUL and would not search for it. A line break inside a name or value would split one entry
// into two lines.
bool fitsIniLine(const std::string& s) { return s.find_first_of(std::string("\r\n\0", 3)) == std::string::npos; }

// Walks a key depth first and appends one (section, entries) pair per key that has something to
// show. path is relative to the hive, section is the same path with the hive's short name in
// front; both must grow by the same subkey name.
void dumpKey(registry::Hive hive, const std::string& path, const std::string& section,
             std::vector<std::pair<std::string, std::vector<std::string>>>& out)
{
    // A subkey whose name is longer than 255 bytes is skipped together with everything below it.
    for (const std::string& sub : registry::subkeyNames(hive, path))
        if (sub.size() <= 255)
            dumpKey(hive, path + "\\" + sub, section + "\\" + sub, out);
    std::vector<std::string> entries;
    for (const auto& [name, value] : registry::values(hive, path)) {
        if (value.type != registry::REG_SZ || isSecretName(name))
            continue;
        // An INI line is split at its first '=', so a name "a=b" with value "c" would read back as
        // name "a" with value "b=c". A value may contain '='. The empty name is the key's default
        // value, which has no name to write.
        if (name.size() > 16383 || value.data.size() > 16383 || !fitsIniLine(name) || !fitsIniLine(value.data) ||
            name.find('=') != std::string::npos || name.empty())
            continue;
        entries.push_back(name + "=" + value.data);
    }
    // A ']' would end the section header too early. The subkeys carry the same text in their
    // section names, so they drop out as well. A key without usable entries gets no header.
    if (!entries.empty() && section.find(']') == std::string::npos)
        out.emplace_back(section, std::move(entries));
}

// A SAFEARRAY of ANSI strings for the mail export.
SAFEARRAY* stringArray(const std::vector<std::string>& items)
{
    // The array owns its strings: SafeArrayDestroy frees each BSTR along with it. The strings hold
    // ANSI bytes instead of UTF-16, hence the allocation by byte length. The access lock must be
    // released before the array can be destroyed.
    SAFEARRAY* a = SafeArrayCreateVector(VT_BSTR, 0, static_cast<uint32_t>(items.size()));
    void* data = nullptr;
    SafeArrayAccessData(a, &data);
    auto* b = static_cast<BSTR*>(data);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::string ansi = base::toAnsi(items[i]);
        b[i] = SysAllocStringByteLen(ansi.data(), static_cast<uint32_t>(ansi.size()));
    }
    SafeArrayUnaccessData(a);
    return a;
}

// Destroys the array when the scope ends, after the mail call has returned. A copy of this struct
// would destroy the same array twice.
struct ArrayOwner {
    SAFEARRAY* a;
    ~ArrayOwner() { SafeArrayDestroy(a); }
};

// The mail program is there: else the framework's box and false.
bool mailSystemReady()
{
    if (!files::findInPath("xdg-email").empty())
        return true;
    forms::MsgBox("Die Mailsystem-DLL ist ungültig.", forms::vbOKOnly);
    return false;
}

// Opens the compose window; a failure other than a missing mail program
// shows «"Nachricht senden" ist fehlgeschlagen.».
void sendMail(const CDiagvelDoc& doc, const std::string& subject, const std::string& body,
              const std::vector<std::string>& paths, const std::vector<std::string>& names)
{
    // paths and names belong together by position: the file at paths[i] is attached under
    // names[i], so both lists need the same length and order.
    ArrayOwner p{stringArray(paths)}, n{stringArray(names)};
    const std::string name = base::toAnsi(doc.m_strHotlineMailName);
    // The hot-line's name goes with its address ("Name" <address>), as the
    // mail program shows the recipient; a name that would break that form,
    // or none, leaves the address alone.
    std::string address = doc.m_strHotlineMailAddress;
    // Drops the prefix in upper or lower case: "smtp:abc" becomes "abc". This has to precede the
    // quoting below, which would put the name in front of the prefix.
    if (address.size() > 5 && base::UCase(address.substr(0, 5)) == "SMTP:")
        address = address.substr(5);
    const std::string hotline = base::Trim(doc.m_strHotlineMailName);
    if (!address.empty() && !hotline.empty() && hotline.find_first_of("\"<>\r\n\\") == std::string::npos)
        address = "\"" + hotline + "\" <" + address + ">";
    address = base::toAnsi(address);
    const std::string s = base::toAnsi(subject), b = base::toAnsi(body);
    const std::int32_t result = SendMailEx(name.c_str(), address.c_str(), s.c_str(), b.c_str(), &p.a, &n.a, 4);
    if (result != 1 && result != 0)
        forms::MsgBox("\"Nachricht senden\" ist fehlgeschlagen.", forms::vbOKOnly);
}

// Folder and file name are joined with nothing between them, so GetExeFolder must end with a
// separator.
std::string printErrorLogPath(const CProduct& p) { return p.GetExeFolder() + "PrevoraErrors.log"; }

bool fileExists(const std::string& path)
{
    // With an error code the test does not throw for file system errors; a path that cannot be
    // examined counts as missing, as do a folder and a path of 260 bytes or more.
    std::error_code ec;
    return !path.empty() && path.size() <= 259 && fs::is_regular_file(path, ec);
}

} // namespace

// When neither root exists the text is empty, and MailReport still attaches the file. A section
// looks like "[HKCU\Software\...]" followed by lines "name=value", each ended by CR LF.
std::string RegistryDumpText()
{
    std::vector<std::pair<std::string, std::vector<std::string>>> sections;
    if (registry::keyExists(registry::Hive::CurrentUser, familyKey))
        dumpKey(registry::Hive::CurrentUser, familyKey, std::string("HKCU\\") + familyKey, sections);
    if (registry::keyExists(registry::Hive::LocalMachine, familyKey))
        dumpKey(registry::Hive::LocalMachine, familyKey, std::string("HKLM\\") + familyKey, sections);
    std::string out;
    for (const auto& [section, entries] : sections) {
        out += "[" + section + "]\r\n";
        for (const std::string& e : entries)
            out += e + "\r\n";
    }
    return out;
}

std::string StartProtocolPath(const CProduct& product)
{
    std::string exe = product.GetExeName();
    // Only the last dot counts: "A.B.exe" gives "A.B.INT", and a name without a dot just gets
    // ".INT" appended.
    const std::size_t dot = exe.rfind('.');
    if (dot != std::string::npos)
        exe.erase(dot);
    return product.GetExeFolder() + exe + ".INT";
}

namespace {

// The one place that names the folder, so that ClearMailFolders looks where MakeMailFolder
// creates. A variable set to an empty text counts as unset. With neither variable the result stays
// empty, because appending "Diagvel" to an empty path would give a folder relative to the current
// one.
fs::path mailFolderBase()
{
    const char* cache = std::getenv("XDG_CACHE_HOME");
    const char* home = std::getenv("HOME");
    const fs::path base = cache && *cache ? fs::path(cache) : home && *home ? fs::path(home) / ".cache" : fs::path();
    return base.empty() ? base : base / "Diagvel";
}

} // namespace

void ClearMailFolders()
{
    const fs::path base = mailFolderBase();
    std::error_code ec;
    if (base.empty() || !fs::is_directory(base, ec))
        return;
    // Only entries whose names start with "mail-" are removed; this prefix must match the template
    // in MakeMailFolder.
    for (const auto& e : fs::directory_iterator(base, ec))
        if (e.path().filename().string().rfind("mail-", 0) == 0)
            fs::remove_all(e.path(), ec);
}

std::string MakeMailFolder()
{
    const fs::path base = mailFolderBase();
    if (base.empty())
        return {};
    std::error_code ec;
    // A failure here is not tested by itself: without the base folder mkdtemp fails too, and the
    // caller gets the empty string.
    fs::create_directories(base, ec);
    fs::permissions(base, fs::perms::owner_all, ec);
    // mkdtemp replaces the X characters in place, so tmpl holds the real folder name afterwards.
    std::string tmpl = (base / "mail-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) // mode 0700, made exclusively
        return {};
    return tmpl;
}

// Reads from the control file in use, so FindControlFile has to come first. StartDiagvel calls
// this before OnInitialUpdate; sendMail later takes the recipient from these members.
void CDiagvelDoc::ReadHotlineSettings()
{
    m_strHotlineFaxNumber = ReadControlFileValue("Hotline", "HotlineFaxNumber", "");
    m_strHotlineMailName = ReadControlFileValue("Hotline", "HotlineMailName", "");
    m_strHotlineMailAddress = ReadControlFileValue("Hotline", "HotlineMailAddress", "");
}

void CDiagvelDoc::MailReport()
{
    CMailInfoDlg dlg;
    dlg.Show(forms::vbModal);
    if (!dlg.confirmed())
        return;
    if (!mailSystemReady())
        return;
    const std::string folder = MakeMailFolder();
    if (folder.empty()) {
        forms::MsgBox("\"Nachricht senden\" ist fehlgeschlagen.", forms::vbOKOnly);
        return;
    }
    // Declared before any file is written, so that each return from here on, including a failed
    // save, removes the folder with its contents.
    struct Cleanup {
        std::string folder;
        ~Cleanup()
        {
            std::error_code ec;
            fs::remove_all(folder, ec);
        }
    } cleanup{folder};
    const std::string report = folder + "/Ver.yq4d";
    const std::string dump = folder + "/Tmp.txt";
    // The true keeps the document's title, which would otherwise become the name of this temporary
    // file. OnSaveDocument has shown its own error box, so no second one follows.
    if (!OnSaveDocument(report, true))
        return;
    try {
        files::FileReplacement out(dump);
        const std::string text = RegistryDumpText();
        out.write(text.data(), text.size());
        out.commit();
    } catch (const base::RuntimeError&) {
        forms::MsgBox("\"Nachricht senden\" ist fehlgeschlagen.", forms::vbOKOnly);
        return;
    }
    const std::string body = "I N F O R M A T I O N E N:\n--------------------------\n\nFirmenname: " +
                             dlg.m_strCompany + "\n\nAnsprechperson für dieses Problem: " + dlg.m_strContact +
                             "\n\nTelefonnummer: " + dlg.m_strPhone + "\n\nKurze Beschreibung des Problems:\n\n" +
                             dlg.m_strProblem;
    sendMail(*this, "Diagnose-Protokoll an die Hotline", body, {report, dump},
             {"Diagvel-Protokoll.YQ4D", "RegDump.txt"});
}

// The mail of one log of a product: chosen by caption, attached alone with
// the form text, or the message missing when the file is not there.
void CDiagvelDoc::mailProductLog(const char* caption, std::string (*logOf)(const CProduct&), const char* missing,
                                 const char* subject, const char* attachment)
{
    // The mail program is checked before the product choice, so that nobody chooses a product in
    // vain. logOf only computes the path; whether the log exists is tested here.
    if (!mailSystemReady())
        return;
    CProduct* p = ChooseProduct(caption);
    if (!p)
        return;
    const std::string log = logOf(*p);
    if (!fileExists(log)) {
        forms::MsgBox(missing, forms::vbInformation, std::string("Diagvel"));
        return;
    }
    sendMail(*this, subject, formText, {log}, {attachment});
}

void CDiagvelDoc::MailPrintErrorLog()
{
    mailProductLog("Fehlerprotokoll senden", printErrorLogPath, "Es existiert kein Druck-Fehlerprotokoll.",
                   "Druck-Fehlerprotokoll an die Hotline", "PrevoraErrors.log");
}

void CDiagvelDoc::MailStartProtocol()
{
    mailProductLog("Startprotokoll senden", StartProtocolPath, "Es existiert kein Startprotokoll für dieses Produkt.",
                   "Startprotokoll an die Hotline", "Startprotokoll");
}

void CDiagvelDoc::MailTraceLog()
{
    CProduct* p = ChooseProduct("Trace-Protokoll senden");
    if (!p)
        return;
    // A product without tracing gets an empty path, which fileExists refuses, so it ends in the
    // same message as a missing log.
    const std::string log = p->IsTracingSupported() ? p->GetTraceLogFile() : std::string();
    if (!fileExists(log)) {
        forms::MsgBox("Es existiert kein Trace-Protokoll für dieses Produkt.", forms::vbInformation,
                      std::string("Diagvel"));
        return;
    }
    if (!mailSystemReady())
        return;
    sendMail(*this, "Trace-Protokoll an die Hotline", formText, {log}, {"TraceLog.log"});
}

void CDiagvelDoc::DeletePrintErrorLog()
{
    CProduct* p = ChooseProduct("Druck-Fehlerprotokoll löschen");
    if (!p)
        return;
    const std::string log = printErrorLogPath(*p);
    if (!fileExists(log)) {
        forms::MsgBox("Es existiert kein Druck-Fehlerprotokoll.", forms::vbInformation, std::string("Diagvel"));
        return;
    }
    std::error_code ec;
    // fs::remove gives false without an error when the file has vanished since the test above;
    // that also counts as not deleted.
    if (fs::remove(log, ec) && !ec) {
        forms::MsgBox("Das Druck-Fehlerprotokoll wurde erfolgreich gelöscht.", forms::vbInformation,
                      std::string("Diagvel"));
        // Reloading rebuilds m_products, so p must not be used after this call. It comes before
        // the repaint so that the view draws the new product data.
        LoadProducts();
        updateAllViews();
    } else {
        forms::MsgBox("Das Druck-Fehlerprotokoll konnte nicht gelöscht werden.", forms::vbCritical,
                      std::string("Diagvel"));
    }
}

} // namespace diagnostics
