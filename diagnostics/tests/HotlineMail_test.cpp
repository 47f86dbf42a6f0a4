// The hot-line mails through a recording xdg-email on PATH: subject,
// recipient and attachments of the report mail, the registry dump read back
// with Python's configparser (secrets absent, subkeys before their key),
// the logs of a product, the messages for missing logs and mail program,
// and the mail files removed afterwards.
#include "diagnostics/CMailInfoDlg.h"
#include "diagnostics/CProductChoiceDlg.h"
#include "diagnostics/DiagvelDoc.h"
#include "platform/registry/Registry.h"

#include "DiagTestSupport.h"

#include <cstdio>
#include <sstream>

namespace {

using namespace diagnostics;
namespace fs = std::filesystem;
using registry::Hive;
using registry::Value;

constexpr const char* family = "Software\\Ing. ZELM - Die Quillmarode GmbH";

// A closing line break adds no empty element: "a\nb\n" gives {"a", "b"}, so back() on the recorded
// call is its last argument. An argument that itself contains line breaks is spread over several
// elements.
std::vector<std::string> linesOf(const std::string& s)
{
    std::vector<std::string> out;
    std::istringstream in(s);
    for (std::string l; std::getline(in, l);)
        out.push_back(l);
    return out;
}

// Returns standard output only. The exit status is dropped and a pipe that can't be opened gives
// "", so a failing command shows up as missing lines in the caller's comparison.
std::string run(const std::string& command)
{
    std::string out;
    FILE* p = ::popen(command.c_str(), "r");
    if (!p)
        return out;
    char buf[4096];
    // The buffer isn't zero-terminated, so exactly the n bytes read are appended; a read of 0
    // bytes ends the loop.
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;)
        out.append(buf, n);
    ::pclose(p);
    return out;
}

// Each run of the script empties args first, so arg() and attachments() describe the latest mail
// only, while the copies in seen pile up within a test. The script writes one argument per line,
// which is the format both helpers rely on.
class HotlineMailTest : public diagtest::DiagTest {
protected:
    void SetUp() override
    {
        DiagTest::SetUp();
        fs::create_directories(path("bin"));
        // Has to be read before PATH is replaced below. The check for null is needed because a
        // std::string can't be built from a null pointer.
        oldPath_ = std::getenv("PATH") ? std::getenv("PATH") : "";
        ::setenv("PATH", (path("bin") + ":/usr/bin:/bin").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", path("cache").c_str(), 1);
        // Records its arguments and keeps a copy of each attachment.
        write("bin/xdg-email", "#!/bin/sh\n"
                               ": > '" + path("args") + "'\n"
                               "mkdir -p '" + path("seen") + "'\n"
                               "while [ $# -gt 0 ]; do\n"
                               "  printf '%s\\n' \"$1\" >> '" + path("args") + "'\n"
                               "  if [ \"$1\" = --attach ]; then cp \"$2\" '" + path("seen") + "'/; fi\n"
                               "  shift\n"
                               "done\n");
        // The script is written as a plain file; without the execute right it couldn't be started
        // as a program.
        fs::permissions(path("bin/xdg-email"), fs::perms::owner_all);
        doc.m_strHotlineMailName = "Custra Hotline";
        // The "SMTP:" prefix belongs to the stored setting only; the mailto address expected in
        // the report test is without it.
        doc.m_strHotlineMailAddress = "SMTP:hotline@custra.de";
        doc.m_strOSName = "Debian";
        auto p = std::make_unique<CProduct>();
        p->m_strName = "Zelm Custra";
        p->m_installed = 1;
        // Ends in a slash, as the folder in the StartProtocolPath test does, where the file name
        // follows the folder directly.
        p->m_strExeFolder = path("exe/");
        p->m_strExeName = "Korvane.bin.exe";
        p->m_strProgramKey = "Software\\Zelm\\Custra\\4.0";
        fs::create_directories(p->m_strExeFolder);
        // The move leaves p empty; tests that need the product go through doc.m_products[0].
        doc.m_products.push_back(std::move(p));
    }
    // The environment belongs to the whole process, so a PATH left as it is would send later tests
    // to this test's folder.
    void TearDown() override
    {
        ::setenv("PATH", oldPath_.c_str(), 1);
        ::unsetenv("XDG_CACHE_HOME");
        DiagTest::TearDown();
    }
    // The argument after flag in the recorded call ("" when missing).
    std::string arg(const std::string& flag) const
    {
        // The bound i + 1 < size keeps a flag in last place from reading past the end, and holds
        // for an empty recording too. For a value of several lines only the first line comes back.
        const auto a = linesOf(read(path("args")));
        for (std::size_t i = 0; i + 1 < a.size(); ++i)
            if (a[i] == flag)
                return a[i + 1];
        return {};
    }
    // Bare file names in the order they were passed, repeats included; the folder part is dropped.
    std::vector<std::string> attachments() const
    {
        std::vector<std::string> out;
        const auto a = linesOf(read(path("args")));
        for (std::size_t i = 0; i + 1 < a.size(); ++i)
            if (a[i] == "--attach")
                out.push_back(fs::path(a[i + 1]).filename().string());
        return out;
    }
    // Has to be called before the command that opens the dialog. The handler runs after this
    // function has returned, so it captures caption by copy. It clicks OK without touching the
    // selection, which leaves the preselected product.
    void chooseFirst(const std::string& caption)
    {
        ui.onShow<CProductChoiceDlg>("CProductChoiceDlg", [=, this](CProductChoiceDlg& f) {
            EXPECT_EQ(f.Caption(), caption);
            ui.click(f.okButton);
        });
    }
    // The contact name entered here is looked for again in the recorded mail body by the report
    // test.
    void fillMailInfo()
    {
        ui.onShow<CMailInfoDlg>("CMailInfoDlg", [this](CMailInfoDlg& f) {
            f.company.setText("Baufirma");
            f.contact.setText("Anna Polier");
            f.phone.setText("0664 1");
            f.problem.setText("Druck bricht ab");
            ui.click(f.okButton);
        });
    }
    CDiagvelDoc doc;

private:
    std::string oldPath_;
};

TEST_F(HotlineMailTest, ReportMailCarriesTheReportAndTheDumpWithoutSecrets)
{
    const std::string root = family;
    registry::setValue(Hive::CurrentUser, root + "\\Custra\\4.0", "glExePf", Value::string("/opt/custra/"));
    // The three secrets sit under names with Passwort, Password and Kennwort, at the end or the
    // start of the name and on two key levels, so one fixed value name wouldn't be enough to keep
    // them all out.
    registry::setValue(Hive::CurrentUser, root + "\\Custra\\4.0", "LUProxyPasswort", Value::string("geheim1"));
    registry::setValue(Hive::CurrentUser, root + "\\Custra\\4.0\\Tracing", "TraceLevel", Value::string("2"));
    registry::setValue(Hive::CurrentUser, root + "\\Custra\\4.0\\Tracing", "DBPassword", Value::string("geheim2"));
    registry::setValue(Hive::CurrentUser, root + "\\Custra\\4.0\\Tracing", "Kennwort_alt", Value::string("geheim3"));
    // This key holds nothing but a number. The expected sections contain its subkey Text but not
    // the key itself, so neither the number nor an empty section may appear.
    registry::setValue(Hive::CurrentUser, root + "\\Nur Zahlen", "Anzahl", Value::dword(7));
    registry::setValue(Hive::CurrentUser, root + "\\Nur Zahlen\\Text", "Name", Value::string("drin"));
    registry::setValue(Hive::CurrentUser, root, "Sprache", Value::string("de"));
    registry::setValue(Hive::LocalMachine, root + "\\Custra", "Pfad", Value::string("/opt"));
    fillMailInfo();
    doc.MailReport();
    EXPECT_TRUE(ui.messageBoxes().empty());
    EXPECT_EQ(arg("--subject"), "Diagnose-Protokoll an die Hotline");
    // To the hot-line by its name and address.
    EXPECT_EQ(linesOf(read(path("args"))).back(), "mailto:%22Custra%20Hotline%22%20%3Chotline%40custra.de%3E");
    EXPECT_EQ(attachments(), (std::vector<std::string>{"Diagvel-Protokoll.YQ4D", "RegDump.txt"}));
    // Compares with the copy the script made during the call, since the mailed file itself is gone
    // by now.
    EXPECT_EQ(read(path("seen/Diagvel-Protokoll.YQ4D")), doc.Store());
    const std::string body = read(path("args"));
    EXPECT_NE(body.find("Firmenname: Baufirma"), std::string::npos);
    EXPECT_NE(body.find("Ansprechperson für dieses Problem: Anna Polier"), std::string::npos);

    // The secrets are searched in the raw text, which also covers places the parser below would
    // not print.
    const std::string dump = read(path("seen/RegDump.txt"));
    for (const char* secret : {"geheim1", "geheim2", "geheim3"})
        EXPECT_EQ(dump.find(secret), std::string::npos) << secret;
    // Read back by configparser: sections in file order, with their keys.
    write("lies.py", "import configparser, sys\n"
                     "c = configparser.RawConfigParser()\n"
                     "c.optionxform = str\n"
                     "c.read(sys.argv[1], encoding='utf-8')\n"
                     "for s in c.sections():\n"
                     "    print(s + ' | ' + ','.join(k + '=' + v for k, v in c.items(s)))\n");
    // An error in Python, such as a section occurring twice, goes to standard error; the list then
    // stays empty and the comparison fails.
    const auto sections = linesOf(run("python3 '" + path("lies.py") + "' '" + path("seen/RegDump.txt") + "'"));
    const std::string hkcu = std::string("HKCU\\") + family, hklm = std::string("HKLM\\") + family;
    // Subkeys stand before their key, and the current user's hive before the machine's: Tracing,
    // then 4.0, then the family key with Sprache last. Custra under HKCU has no values of its own
    // and so gets no section.
    EXPECT_EQ(sections, (std::vector<std::string>{
                            hkcu + "\\Custra\\4.0\\Tracing | TraceLevel=2",
                            hkcu + "\\Custra\\4.0 | glExePf=/opt/custra/",
                            hkcu + "\\Nur Zahlen\\Text | Name=drin",
                            hkcu + " | Sprache=de",
                            hklm + "\\Custra | Pfad=/opt",
                        }));
    // The mail's own files are gone; the mail program keeps its copies.
    const fs::path cache = path("cache/Diagvel");
    // Must hold before the next check, because is_empty throws for a path that doesn't exist.
    ASSERT_TRUE(fs::is_directory(cache));
    EXPECT_TRUE(fs::is_empty(cache));
}

TEST_F(HotlineMailTest, CancelledDetailsSendNothingAndMakeNoFile)
{
    ui.onShow<CMailInfoDlg>("CMailInfoDlg", [this](CMailInfoDlg& f) { ui.click(f.cancelButton); });
    doc.MailReport();
    // The script creates args as its first step, so a missing file proves that it never ran.
    EXPECT_FALSE(fs::exists(path("args")));
    EXPECT_FALSE(fs::exists(path("cache/Diagvel")));
}

TEST_F(HotlineMailTest, NoMailProgramShowsTheMailSystemMessage)
{
    // Removing the script isn't enough: PATH is also narrowed to the empty bin folder, or an
    // xdg-email installed on the machine could be found.
    fs::remove(path("bin/xdg-email"));
    ::setenv("PATH", path("bin").c_str(), 1);
    fillMailInfo();
    ui.answerMsgBox(forms::vbOK, "Die Mailsystem-DLL ist ungültig.");
    doc.MailReport();
    // A sent mail leaves an empty cache folder behind; here not even the folder may have been
    // made.
    EXPECT_FALSE(fs::exists(path("cache/Diagvel")));
}

TEST_F(HotlineMailTest, ProductLogsGoAloneWithTheFormText)
{
    struct Row {
        const char* what;
        std::function<void()> send;
        const char* caption;
        const char* file;    // relative to the Exe folder
        const char* subject;
        const char* attachment;
        const char* missing;
    };
    // The product's Korvane.bin.exe makes the start protocol Korvane.bin.INT on disk, yet it is
    // attached as "Startprotokoll"; the print error log keeps its name.
    const Row rows[] = {
        {"print error log", [&] { doc.MailPrintErrorLog(); }, "Fehlerprotokoll senden", "PrevoraErrors.log",
         "Druck-Fehlerprotokoll an die Hotline", "PrevoraErrors.log", "Es existiert kein Druck-Fehlerprotokoll."},
        {"start protocol", [&] { doc.MailStartProtocol(); }, "Startprotokoll senden", "Korvane.bin.INT",
         "Startprotokoll an die Hotline", "Startprotokoll",
         "Es existiert kein Startprotokoll für dieses Produkt."},
    };
    // Each row runs twice: without the file, where the message must come, then with it, where the
    // mail goes out. The product has to be chosen both times.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        chooseFirst(r.caption);
        ui.answerMsgBox(forms::vbOK, r.missing);
        r.send();
        write(std::string("exe/") + r.file, "Protokoll");
        chooseFirst(r.caption);
        r.send();
        EXPECT_EQ(arg("--subject"), r.subject);
        // Exactly one attachment, so neither the report nor the registry dump travels with a log.
        EXPECT_EQ(attachments(), std::vector<std::string>{r.attachment});
        EXPECT_EQ(arg("--body").rfind("Bitte füllen Sie folgende Angaben aus:", 0), 0u);
    }
}

TEST_F(HotlineMailTest, StartProtocolNameDropsOnlyTheLastExtension)
{
    struct Row {
        const char* exe;
        const char* protocol;
    };
    // A name without a dot just gains .INT; with a.b.exe only .exe is replaced, giving a.b.INT.
    const Row rows[] = {{"Korvane", "Korvane.INT"}, {"Korvane.exe", "Korvane.INT"}, {"a.b.exe", "a.b.INT"}};
    for (const Row& r : rows) {
        CProduct p;
        p.m_strExeFolder = "/opt/x/";
        p.m_strExeName = r.exe;
        EXPECT_EQ(StartProtocolPath(p), std::string("/opt/x/") + r.protocol) << r.exe;
    }
}

TEST_F(HotlineMailTest, TraceLogNeedsTracingSupportAndTheFile)
{
    CProduct& p = *doc.m_products[0];
    const std::string log = write("trace/TraceLog.log", "Zeilen");
    // The log file exists and is set before support is switched off, so in the first attempt the
    // flag alone can be what stops the mail.
    p.m_supportsTracing = 1;
    p.SetTraceLogFile(log);
    p.m_supportsTracing = 0;
    chooseFirst("Trace-Protokoll senden");
    ui.answerMsgBox(forms::vbOK, "Es existiert kein Trace-Protokoll für dieses Produkt.");
    doc.MailTraceLog(); // no tracing support: never a trace log
    p.m_supportsTracing = 1;
    chooseFirst("Trace-Protokoll senden");
    doc.MailTraceLog();
    EXPECT_EQ(arg("--subject"), "Trace-Protokoll an die Hotline");
    EXPECT_EQ(attachments(), std::vector<std::string>{"TraceLog.log"});
}

TEST_F(HotlineMailTest, DeletingThePrintErrorLog)
{
    chooseFirst("Druck-Fehlerprotokoll löschen");
    ui.answerMsgBox(forms::vbOK, "Es existiert kein Druck-Fehlerprotokoll.");
    doc.DeletePrintErrorLog();
    // Needed before the successful deletion, after which the product list is read anew.
    // ProductList is empty, so the one product from SetUp disappears.
    controlFile("[Products]\nProductList=\n");
    write("exe/PrevoraErrors.log", "Fehler");
    chooseFirst("Druck-Fehlerprotokoll löschen");
    ui.answerMsgBox(forms::vbOK, "Das Druck-Fehlerprotokoll wurde erfolgreich gelöscht.");
    doc.DeletePrintErrorLog();
    EXPECT_FALSE(fs::exists(path("exe/PrevoraErrors.log")));
    EXPECT_TRUE(doc.m_products.empty()); // rebuilt from the control file in use
}

} // namespace
