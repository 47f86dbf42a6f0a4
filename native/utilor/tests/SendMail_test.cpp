// Mail through a recording xdg-email on PATH: the arguments it gets, the
// attachment copies under their display names, the refused arrays and the
// error codes and texts.
#include "native/utilor/Utilor.h"

#include "platform/base/CodePage.h"
#include "platform/forms/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, because the iterator is at its end from the
// start. The caller then sees a failed comparison, not an exception.
std::string slurp(const fs::path& f)
{
    std::ifstream in(f, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// An empty argument stays as an empty entry, and the newline at the end adds none. An argument
// with line breaks of its own spreads over several entries, so the tests look for flags and their
// neighbours, not for fixed positions in the middle.
std::vector<std::string> lines(const std::string& s)
{
    std::vector<std::string> out;
    std::istringstream in(s);
    for (std::string l; std::getline(in, l);)
        out.push_back(l);
    return out;
}

class SendMailTest : public forms::FormsTest {
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run side by side apart; clearing the folder
        // first drops what an aborted run with the same id left.
        dir = fs::temp_directory_path() / ("utilor-mail-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "bin");
        // The value is copied because setenv may invalidate the pointer getenv gave. The test
        // folder then goes first on PATH to hide an installed xdg-email, while /usr/bin and /bin
        // stay for the cp the script calls.
        oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
        ::setenv("PATH", ((dir / "bin").string() + ":/usr/bin:/bin").c_str(), 1);
        recorder(0);
    }
    void TearDown() override
    {
        ::setenv("PATH", oldPath.c_str(), 1);
        fs::remove_all(dir);
        forms::FormsTest::TearDown();
    }
    // An xdg-email that writes its arguments one a line, copies what it is
    // given to attach, and exits with code.
    void recorder(int code)
    {
        const fs::path script = dir / "bin" / "xdg-email";
        // The script empties args at its start, so the list describes the last run alone. At
        // --attach the path is still in $2, and the next turn of the loop records it too. The
        // temporary stream closes at the end of this statement; a script still open for writing
        // could not be executed.
        std::ofstream(script) << "#!/bin/sh\n"
                                 ": > '" << (dir / "args").string() << "'\n"
                                 "while [ $# -gt 0 ]; do\n"
                                 "  printf '%s\\n' \"$1\" >> '" << (dir / "args").string() << "'\n"
                                 "  if [ \"$1\" = --attach ]; then cp \"$2\" '" << (dir / "seen").string() << "'; fi\n"
                                 "  shift\n"
                                 "done\n"
                                 "exit " << code << "\n";
        // A file made by ofstream has no execute permission, and without it the script could not
        // be started from PATH.
        fs::permissions(script, fs::perms::owner_all);
    }
    // Empty if the script has not run yet. A call that does not reach the script leaves the list
    // of the run before.
    std::vector<std::string> args() const { return lines(slurp(dir / "args")); }
    std::string file(const std::string& name, const std::string& content)
    {
        const fs::path f = dir / name;
        std::ofstream(f, std::ios::binary) << content;
        return f.string();
    }
    // Builds the array a caller would pass: byte strings, not UTF-16, with a null item kept as a
    // null BSTR. The caller owns the result and destroys it, which frees the strings too.
    static SAFEARRAY* strings(const std::vector<const char*>& items, int32_t lbound = 0)
    {
        SAFEARRAY* a = SafeArrayCreateVector(VT_BSTR, lbound, static_cast<uint32_t>(items.size()));
        void* data = nullptr;
        SafeArrayAccessData(a, &data);
        auto* b = static_cast<BSTR*>(data);
        for (std::size_t i = 0; i < items.size(); ++i)
            b[i] = items[i] ? SysAllocStringByteLen(items[i], static_cast<uint32_t>(std::strlen(items[i]))) : nullptr;
        SafeArrayUnaccessData(a);
        return a;
    }

    fs::path dir;
    std::string oldPath;
};

TEST_F(SendMailTest, AttachmentGoesUnderItsDisplayNameAndOutlivesTheCallersFile)
{
    const std::string tmp = file("PDF4711.TMP", "%PDF-1.4 Inhalt");
    const std::string body = base::toAnsi("\r\n\r\nErstellt mit Korvane V 2.1.\r\nMehr unter https://quillmarode.at");
    ASSERT_EQ(SendMailSimple("", "", "", body.c_str(), tmp.c_str(), "Druck-Dokument.PDF"), 1);
    // With the source gone, the content read below can come only from a copy made during the call.
    fs::remove(tmp);
    const auto a = args();
    ASSERT_GE(a.size(), 4u);
    EXPECT_EQ(a.front(), "--utf8");
    EXPECT_EQ(a.back(), "mailto:");
    const auto at = std::find(a.begin(), a.end(), "--attach");
    ASSERT_NE(at, a.end());
    // The path is the argument after its flag. The flag cannot be the last entry, since that one
    // is the mailto address.
    const std::string copy = *(at + 1);
    EXPECT_EQ(fs::path(copy).filename(), "Druck-Dokument.PDF");
    // The mail program reads the copy later: it is still there.
    EXPECT_EQ(slurp(copy), "%PDF-1.4 Inhalt");
    // The folder two levels above the copy must be open to its owner alone, so other users of the
    // machine cannot reach the attachment.
    EXPECT_EQ(fs::status(fs::path(copy).parent_path().parent_path()).permissions() & fs::perms::all,
              fs::perms::owner_all);
    // A body that has text gets its flag; the empty subject gets none.
    EXPECT_NE(std::find(a.begin(), a.end(), "--body"), a.end());
    EXPECT_EQ(std::find(a.begin(), a.end(), "--subject"), a.end());
}

// A leading SMTP: is dropped when an address follows, but "smtp:" alone is encoded whole, its
// colon as %3A. "--help" comes out behind mailto:, so xdg-email cannot take it for an option.
TEST_F(SendMailTest, RecipientBecomesAnEncodedMailtoAddress)
{
    struct Case {
        const char* address;
        const char* mailto;
    } const cases[] = {
        {"max@bau.at", "mailto:max%40bau.at"},
        {"SMTP:max@bau.at", "mailto:max%40bau.at"},
        {"smtp:", "mailto:smtp%3A"},
        {"--help", "mailto:--help"},
        {"a b?c=d", "mailto:a%20b%3Fc%3Dd"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        ASSERT_EQ(SendMailSimple(nullptr, c.address, "Plan", "", "", ""), 1);
        const auto a = args();
        ASSERT_FALSE(a.empty());
        EXPECT_EQ(a.back(), c.mailto);
        // Exactly one argument may start with mailto:, so a recipient cannot turn into a second
        // address.
        EXPECT_EQ(std::count_if(a.begin(), a.end(), [](const std::string& s) { return s.rfind("mailto:", 0) == 0; }),
                  1);
    }
}

TEST_F(SendMailTest, ArraysGiveOneAttachmentPerPathOrNoneWhenTheyDoNotFit)
{
    const std::string a = file("a.txt", "A"), b = file("b.txt", "B");
    // Stops one short of the end so that the entry after a flag can be read in any case.
    auto attachments = [&] {
        std::vector<std::string> names;
        const auto v = args();
        for (std::size_t i = 0; i + 1 < v.size(); ++i)
            if (v[i] == "--attach")
                names.push_back(fs::path(v[i + 1]).filename().string());
        return names;
    };
    // The null path in the middle is skipped: three entries give two attachments.
    SAFEARRAY* paths = strings({a.c_str(), nullptr, b.c_str()});
    EXPECT_EQ(SendMail("", "", "", "", &paths), 1);
    EXPECT_EQ(attachments(), (std::vector<std::string>{"a.txt", "b.txt"}));
    // A name stays inside the attachment folder; a null name keeps the file's own.
    SAFEARRAY* names = strings({"../../Erster.txt", "egal", nullptr});
    // Paths and names pair by position: the first name loses its folder part, "egal" belongs to
    // the null path and goes unused, and the null name leaves b.txt as it is.
    EXPECT_EQ(SendMailEx("", "", "", "", &paths, &names, 0), 1);
    EXPECT_EQ(attachments(), (std::vector<std::string>{"Erster.txt", "b.txt"}));
    // Three names as before, but counted from 1 while the paths count from 0. The mail still goes
    // out, without attachments; as the last run had two, the empty list also shows that the script
    // ran again.
    SAFEARRAY* shifted = strings({"x", "y", "z"}, 1);
    EXPECT_EQ(SendMailEx("", "", "", "", &paths, &shifted, 0), 1);
    EXPECT_TRUE(attachments().empty());
    SAFEARRAY* empty = SafeArrayCreateVector(VT_BSTR, 0, 0);
    EXPECT_EQ(SendMailEx("", "", "", "", &paths, &empty, 0), 1);
    EXPECT_TRUE(attachments().empty());
    for (SAFEARRAY* s : {paths, names, shifted, empty})
        SafeArrayDestroy(s);
}

TEST_F(SendMailTest, FailuresGiveTheirCodeAndBoxUnlessSilenced)
{
    // The answer has to be set before the call that opens the box; it is matched by a part of the
    // box's text.
    ui.answerMsgBox(forms::vbOK, "existiert nicht");
    EXPECT_EQ(SendMailSimple("", "", "", "", (dir / "fehlt.pdf").c_str(), "x.pdf"), -3);
    // Flag 4: no box.
    EXPECT_EQ(SendMailSimpleEx("", "", "", "", (dir / "fehlt.pdf").c_str(), "x.pdf", 7), -3);
    // An exit code of 4 from the script comes back as -6.
    recorder(4);
    ui.answerMsgBox(forms::vbOK, "unbekannte Fehler");
    EXPECT_EQ(SendMailSimple("", "", "", "", "", ""), -6);
    // PATH shrinks to the now empty folder, so an installed xdg-email cannot step in and the call
    // finds no mail program.
    fs::remove(dir / "bin" / "xdg-email");
    ::setenv("PATH", (dir / "bin").c_str(), 1);
    ui.answerMsgBox(forms::vbOK, "Die Mailsystem-DLL ist ungültig.");
    EXPECT_EQ(SendMailSimple("", "", "", "", "", ""), 0);
    const auto boxes = ui.messageBoxes();
    // Four calls failed, but the one with flags 7 (4 + 2 + 1) contains flag 4 and showed no box.
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].caption, "Achtung");
}

TEST_F(SendMailTest, ErrorDescriptionsByCodeAndBufferLength)
{
    char buffer[256] = {};
    // The length goes in as the room for text, here 255 of 256 bytes, which leaves one for the
    // final NUL. The call may change it, so it is set again before the calls that follow.
    int32_t length = 255;
    EXPECT_EQ(GetSendMailErrorDescription(-13, buffer, &length), 1);
    EXPECT_EQ(base::fromAnsi(buffer),
              "Es existiert kein Default-Logon oder die Anmeldung ist fehlgeschlagen.\nEs wurde keine Nachricht "
              "gesendet.");
    length = 20;
    EXPECT_EQ(GetSendMailErrorDescription(-13, buffer, &length), 0);
    EXPECT_EQ(length, static_cast<int32_t>(std::strlen(buffer)));
    length = 255;
    EXPECT_EQ(GetSendMailErrorDescription(0, buffer, &length), 1);
    EXPECT_STREQ(buffer, "");
    struct Case {
        int32_t code;
        const char* start;
    } const cases[] = {{-2, "Einer der angegebenen"}, {-3, "Eine als Anhang ausgew"}, {-12, "Der angegebene Empf"},
                       {1, ""}, {-1, ""}, {-14, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        length = 255;
        ASSERT_EQ(GetSendMailErrorDescription(c.code, buffer, &length), 1);
        // Searching from position 0 backwards makes this a test of the beginning. The buffer holds
        // ANSI text, so the expected beginnings keep to ASCII and need no conversion.
        EXPECT_EQ(std::string(buffer).rfind(c.start, 0), 0u);
    }
    EXPECT_EQ(GetSendMailErrorDescription(-2, nullptr, &length), 0);
}

} // namespace
