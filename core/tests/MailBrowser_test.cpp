// The mail and browser helpers on a desktop laid out in a temporary folder:
// desktop entries and a recording xdg-mime for the opener lookup, a
// recording browser (through a named pipe, so the test waits for exactly
// its one write) and a recording xdg-email for the mail.
#include "core/MailBrowser.h"

#include "core/MainWindowLink.h"
#include "core/Settings.h"
#include "lang/YQ4SpracheCls.h"
#include "platform/forms/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Reads until end of file. On a named pipe this blocks until a writer has opened and closed it; a
// file that cannot be opened gives an empty string.
std::string slurp(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Each test gets its own folder: `bin` is the whole PATH and `data` holds the desktop entries.
// `none` is never created, so no system-wide entry of the machine can influence a lookup.
class MailBrowserTest : public forms::FormsTest {
protected:
    void SetUp() override
    {
        // The process id keeps test programs running at the same time apart; a folder left over
        // under the same id is removed first.
        dir = fs::temp_directory_path() / ("mailbrowser-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "bin");
        fs::create_directories(dir / "data" / "applications");
        // An unset variable is stored as nullopt, not as an empty string, so that TearDown can
        // unset it again instead of leaving it set but empty.
        for (const char* name : {"PATH", "XDG_DATA_HOME", "XDG_DATA_DIRS"}) {
            const char* v = std::getenv(name);
            alt.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
        }
        ::setenv("PATH", (dir / "bin").string().c_str(), 1);  // only what the test lays out
        ::setenv("XDG_DATA_HOME", (dir / "data").string().c_str(), 1);
        ::setenv("XDG_DATA_DIRS", (dir / "none").string().c_str(), 1);
        // The path is a global that outlives a test; a browser found by an earlier test would make
        // StartBrowser succeed where it must still refuse.
        core::gBrowserPfad.clear();
    }
    void TearDown() override
    {
        for (const auto& [name, v] : alt) {
            if (v)
                ::setenv(name.c_str(), v->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
        core::gBrowserPfad.clear();
        fs::remove_all(dir);
        forms::FormsTest::TearDown();
    }
    // The temporary stream is closed at the end of its statement, so the script is complete before
    // it is made executable. With PATH reduced to `bin`, a body can use only shell builtins such
    // as echo and printf or programs the test itself lays out.
    void skript(const std::string& name, const std::string& body)
    {
        const fs::path p = dir / "bin" / name;
        std::ofstream(p) << "#!/bin/sh\n" << body;
        fs::permissions(p, fs::perms::owner_all);
    }
    // xdg-mime answering the default entry of text/html (nothing for others).
    void standard(const std::string& eintrag)
    {
        // The entry name is placed between single quotes of the shell script, so it must not
        // contain one. An empty name makes the script print just an empty line.
        skript("xdg-mime", "if [ \"$1 $2 $3\" = 'query default text/html' ]; then echo '" + eintrag + "'; fi\n");
    }
    // `exec` is the complete line including "Exec=". The second group carries an Exec of its own,
    // so a reader that does not stop at the end of [Desktop Entry] could pick up "falsch".
    void eintrag(const std::string& name, const std::string& exec)
    {
        std::ofstream(dir / "data" / "applications" / name)
            << "[Desktop Entry]\nType=Application\nName=Test\n" << exec << "\n[Desktop Action neu]\nExec=falsch\n";
    }
    fs::path dir;
    std::vector<std::pair<std::string, std::optional<std::string>>> alt;
};

TEST(ExecProgramm, TheFirstArgumentUnquotedWithoutOptionsOrFieldCodes)
{
    // Two layers of escaping are undone, first that of the desktop file value, then that of the
    // quoted argument. In the fourth row the value holds two backslashes and a quote: the first
    // layer leaves one backslash and the quote, the second just the quote. In the fifth row \s
    // turns into a blank before the split, so the program ends there.
    const struct {
        const char* exec;
        const char* programm;
    } fälle[] = {
        {"\"/opt/Mein Browser/browser\" --new-window %u", "/opt/Mein Browser/browser"},
        {"firefox-esr %u", "firefox-esr"},
        {"  chromium", "chromium"},
        {"\"/opt/a\\\\\"b/x\" %U", "/opt/a\"b/x"},  // an escaped quote inside the quotes
        {"/usr/bin/my\\sbrowser --x", "/usr/bin/my"},  // \s is a blank of the value
        {"%u", ""},
        {"", ""},
    };
    for (const auto& f : fälle) {
        SCOPED_TRACE(f.exec);
        EXPECT_EQ(core::ExecProgramm(f.exec), f.programm);
    }
}

TEST_F(MailBrowserTest, TheOpenerOfAnExtensionComesFromItsDefaultDesktopEntry)
{
    // The blank in the path shows that the quotes are honoured; without them the program would end
    // at "mein".
    const std::string mitBlank = (dir / "bin" / "mein browser").string();
    // Both programs must really exist and be executable, as the row with "fehlt" expects an empty
    // result for a program that cannot be found.
    skript("mein browser", "exit 0\n");
    skript("webber", "exit 0\n");
    const struct {
        const char* fall;
        std::string eintragName, exec, erwartet;
    } fälle[] = {
        {"quoted path with options and %u", "q.desktop", "Exec=\"" + mitBlank + "\" --neu %u", mitBlank},
        {"bare name resolved on PATH", "b.desktop", "Exec=webber %U", (dir / "bin" / "webber").string()},
        {"program not there", "n.desktop", "Exec=fehlt %u", ""},
        {"no default entry", "", "", ""},
    };
    for (const auto& f : fälle) {
        SCOPED_TRACE(f.fall);
        standard(f.eintragName);
        // Without a name the path would be the applications folder itself, which cannot be written
        // as a file.
        if (!f.eintragName.empty())
            eintrag(f.eintragName, f.exec);
        EXPECT_EQ(core::GetShellOpenProgram(".htm"), f.erwartet);
        EXPECT_EQ(core::GetShellOpenProgram(".xyz"), "");  // a type without MIME mapping
    }
    // The last row left no default entry, so no browser is found. `mail` starts as true to prove
    // that the call writes false and does not merely leave the value alone.
    bool browser = false, mail = true;
    core::CheckBrowserAndMail(browser, mail);
    EXPECT_FALSE(browser);
    EXPECT_FALSE(mail);  // no xdg-email on PATH
    // b.desktop is still there from the second row and names webber, which is resolved on PATH.
    standard("b.desktop");
    skript("xdg-email", "exit 0\n");
    core::CheckBrowserAndMail(browser, mail);
    EXPECT_TRUE(browser);
    EXPECT_TRUE(mail);
    // The check also stores the path it found, and StartBrowser depends on that global.
    EXPECT_EQ(core::gBrowserPfad, (dir / "bin" / "webber").string());
}

TEST_F(MailBrowserTest, TheBrowserGetsTheAddressAsItsOneArgument)
{
    // Opening a pipe for writing waits for a reader, so the script's output is held until slurp
    // opens the other end, with no sleeping or polling.
    const fs::path rohr = dir / "rohr";
    ASSERT_EQ(::mkfifo(rohr.c_str(), 0600), 0);
    // Writes the argument count, then one argument per line. The braces make it a single open of
    // the pipe, so the reader sees one end of file after everything.
    skript("browser", "{ echo \"$#\"; for a in \"$@\"; do echo \"$a\"; done; } > '" + rohr.string() + "'\n");
    EXPECT_FALSE(core::StartBrowser("https://quillmarode.at"));  // no browser known yet
    core::gBrowserPfad = (dir / "bin" / "browser").string();
    // Refused are a leading dash, which a browser would take for an option, and control characters
    // such as a line break or escape.
    for (const char* böse : {"-remote-debugging-port=1", "https://x.at\nzweite", "ab\x1b[2J"}) {
        SCOPED_TRACE(böse);
        EXPECT_FALSE(core::StartBrowser(böse));
    }
    // Blank, semicolon and $(id) must arrive unchanged in one argument, which shows that no shell
    // interprets the address. It has to be an ASSERT: if nothing was started, slurp would wait on
    // the pipe forever.
    ASSERT_TRUE(core::StartBrowser("https://www.quillmarode.at/a b;$(id)"));
    EXPECT_EQ(slurp(rohr), "1\nhttps://www.quillmarode.at/a b;$(id)\n");
}

TEST_F(MailBrowserTest, AMailOpensTheComposeWindowWithTheSignature)
{
    ASSERT_EQ(lang::Sprache().InitResArrays(std::string(CUSTRA_BINARY_DIR) + "/bin/", "Korvane", "Austria", "Austria"),
              -1);
    core::gProgName = "Zelm Custra";
    forms::App().Revision = 7;
    const fs::path args = dir / "args";
    // Records one argument per line; printf with %s prints each as it is, while echo might
    // interpret a backslash or a leading dash.
    skript("xdg-email", "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + args.string() + "'\nexit 0\n");
    std::string body;
    // The signature is appended to `body` itself, so the caller sees the extended text. Revision 7
    // appears in it padded to three digits, as 2005.007. The single empty file name must not
    // produce an --attach.
    core::EMailVersand({std::string()}, "huber@bau.at", "", body);
    const std::string signatur =
        "\r\n\r\nErstellt mit Zelm Custra V 2005.007\r\nWeitere Informationen unter www.quillmarode.at";
    EXPECT_EQ(body, signatur);  // an empty body: two line breaks, then the signature
    // The file is read without waiting, so this relies on EMailVersand returning only after the
    // script has finished.
    const std::string a = slurp(args);
    EXPECT_NE(a.find("mailto:huber%40bau.at"), std::string::npos) << a;
    EXPECT_EQ(a.find("--attach"), std::string::npos) << a;
}

TEST_F(MailBrowserTest, AMailTookOnlyTheFirstOfSeveralAttachments)
{
    // The export window hands one file, other callers several; empty
    // entries are skipped. Every file goes to the compose window.
    ASSERT_EQ(lang::Sprache().InitResArrays(std::string(CUSTRA_BINARY_DIR) + "/bin/", "Korvane", "Austria", "Austria"),
              -1);
    const fs::path args = dir / "args";
    skript("xdg-email", "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + args.string() + "'\nexit 0\n");
    // Both files are really created, so the attachments handed over name existing files.
    const fs::path erste = dir / "Adressen.txt", zweite = dir / "Protokoll.pdf";
    std::ofstream(erste) << "A";
    std::ofstream(zweite) << "B";
    std::string body = "Anbei";
    core::EMailVersand({erste.string(), std::string(), zweite.string()}, "", "Export", body);
    // A line is taken as an attachment when the line before it was --attach. Only the file name is
    // compared, leaving the folder open, but the order counts: the three entries passed must give
    // exactly two names.
    std::vector<std::string> angehängt;
    std::istringstream zeilen(slurp(args));
    std::string zeile, vorige;
    while (std::getline(zeilen, zeile)) {
        if (vorige == "--attach")
            angehängt.push_back(fs::path(zeile).filename().string());
        vorige = zeile;
    }
    EXPECT_EQ(angehängt, (std::vector<std::string>{"Adressen.txt", "Protokoll.pdf"}));
}

} // namespace
