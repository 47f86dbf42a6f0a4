// The document search window with the real file search: a fixture folder
// with sub-folders searched for two words with and without sub-folders and
// letter case, the end messages, a field too long for the search refused,
// a found file copied through the clipboard into the manager, and the
// folder and properties shown by a file manager on a private session bus
// (a python3-dbus stand-in recording the calls) or, without one, by the
// desktop's opener.
#include "documents/TXDokSucheFrm.h"

#include "documents/DokuVWFileOperation.h"
#include "documents/TXDokuVwFrm.h"
#include "documents/tests/TXAllgSupport.h"
#include "native/utilor/Utilor.h"
#include "platform/base/Strings.h"
#include "platform/files/Process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>

// Runs the search window against a real folder tree and checks its rows, status texts and the
// commands on a found file. The fixture builds the tree under the temp folder and puts a script
// named xdg-open first in PATH, so calls to the desktop's opener end up in a text file. A test
// loads the window, searches, selects a row by name and then calls a command, in that order,
// because the commands work on the active row. The bus tests must call privateBus() before
// anything is started, since child processes get the bus address through the environment.
extern char** environ;

namespace fs = std::filesystem;

namespace {

// One private session bus for the whole test program: the toolkit keeps
// its first session-bus connection for the process's lifetime.
const std::string& privateBus()
{
    // The lambda runs once and its result is kept, a failure too: an empty address makes each
    // later caller skip without another attempt.
    static const std::string address = [] {
        // Both print options name descriptor 1, so the output holds the address on the first line
        // and the process id on the second.
        const files::ProcessOutput out =
            files::runAndRead("dbus-daemon", {"--session", "--fork", "--print-address=1", "--print-pid=1"}, 10000);
        std::istringstream in(out.output);
        std::string addr, pid;
        std::getline(in, addr);
        std::getline(in, pid);
        if (!out.ok() || addr.empty())
            return std::string();
        // Static, because atexit takes a plain function and the lambda therefore cannot capture.
        // An unreadable id becomes 0, and the test for > 0 matters then: kill with 0 would signal
        // the test program's own process group.
        static const pid_t daemonPid = static_cast<pid_t>(std::atoi(pid.c_str()));
        std::atexit([] {
            if (daemonPid > 0)
                ::kill(daemonPid, SIGTERM);
        });
        // Set in the program's own environment, so that the toolkit here and the spawned Python
        // service meet on the same bus.
        setenv("DBUS_SESSION_BUS_ADDRESS", addr.c_str(), 1);
        return addr;
    }();
    return address;
}

// The file manager's stand-in: owns org.freedesktop.FileManager1, writes
// each call as "Method uri" to the record file, then answers.
constexpr const char* kFileManager = R"(import sys
import dbus, dbus.service, dbus.mainloop.glib
from gi.repository import GLib
record, ready = sys.argv[1], sys.argv[2]
dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
bus = dbus.SessionBus()
class FM(dbus.service.Object):
    def log(self, method, uris):
        with open(record, 'a') as f:
            for u in uris:
                f.write(method + ' ' + u + '\n')
    @dbus.service.method('org.freedesktop.FileManager1', in_signature='ass')
    def ShowFolders(self, uris, startup): self.log('ShowFolders', uris)
    @dbus.service.method('org.freedesktop.FileManager1', in_signature='ass')
    def ShowItems(self, uris, startup): self.log('ShowItems', uris)
    @dbus.service.method('org.freedesktop.FileManager1', in_signature='ass')
    def ShowItemProperties(self, uris, startup): self.log('ShowItemProperties', uris)
name = dbus.service.BusName('org.freedesktop.FileManager1', bus)
FM(bus, '/org/freedesktop/FileManager1')
with open(ready, 'w') as f:
    f.write('ready\n')
GLib.MainLoop().run()
)";

class TXDokSucheFrmTest : public txtest::TXAllgTest {
protected:
    void SetUp() override
    {
        TXAllgTest::SetUp();
        root = tmp / "suche";
        // Each file decides one question for the search "Baustelle Kran": a.txt has both words,
        // b.txt has them only in small letters, c.txt lies two levels down with the words in the
        // other order, d.txt lacks one word, and e.doc differs only by extension.
        file("a.txt", "Der Kran steht auf der Baustelle.");
        file("Tief/b.txt", "die baustelle und der kran");
        file("Tief/Unten/c.txt", "Baustelle, dann Kran");
        file("Tief/d.txt", "nur die Baustelle");
        file("e.doc", "Baustelle Kran");
        fs::create_directories(tmp / "bin");
        // The script appends its first argument as one line per call; the record's path is written
        // into the script now, so it needs no variable at run time.
        writeFile(tmp / "bin/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"" + (tmp / "geoeffnet") + "\"\n");
        fs::permissions(tmp / "bin/xdg-open", fs::perms::owner_all);
        oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
        // The fixture's folder goes in front so that its xdg-open wins, while the old entries stay
        // for programs such as dbus-daemon.
        setenv("PATH", (tmp / "bin:" + oldPath).c_str(), 1);
    }
    void TearDown() override
    {
        // The window has to go before the base class takes back the settings and closes the files
        // under it.
        if (f.isLoaded())
            forms::Unload(f);
        // 0 means no service was started. waitpid keeps the service from outliving its test, which
        // matters to the test that expects no file manager on the bus.
        if (service > 0) {
            ::kill(service, SIGTERM);
            ::waitpid(service, nullptr, 0);
        }
        setenv("PATH", oldPath.c_str(), 1);
        TXAllgTest::TearDown();
    }
    void file(const std::string& rel, const std::string& text)
    {
        fs::create_directories(fs::path(root + "/" + rel).parent_path());
        writeFile(root + "/" + rel, text);
    }
    void load(const std::string& folder)
    {
        // The folder is handed over before loading; the loaded window then shows it in txt(2) with
        // a closing slash.
        f.SearchDirectory(folder);
        forms::Load(f);
    }
    // Starts the search and runs the reports until the window is idle again.
    void search(const std::string& mask, const std::string& text, bool sub, bool matchCase)
    {
        f.txt(0).setText(mask);
        f.txt(1).setText(text);
        f.Chk(0).setValue(sub ? forms::vbChecked : forms::vbUnchecked);
        f.Chk(1).setValue(matchCase ? forms::vbChecked : forms::vbUnchecked);
        f.SearchStartProc();
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // The reports arrive through the event loop, so waiting without DoEvents would never see
        // the end. Cmd(1) being enabled again is the sign of idleness, and the 20 seconds keep a
        // hanging search from blocking the run.
        while (!f.Cmd(1).Enabled() && std::chrono::steady_clock::now() < end)
            forms::DoEvents();
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(f.Cmd(1).Enabled()) << "the search did not end";
    }
    std::vector<std::string> found()
    {
        std::vector<std::string> out;
        for (std::int32_t r = 1; r <= f.Spread.MaxRows(); ++r) {
            base::Variant folder, name;
            f.Spread.GetText(2, r, folder);
            f.Spread.GetText(1, r, name);
            // Column 2 holds the folder with its closing slash and column 1 the name. A row with
            // root/Tief/ and b.txt becomes "/Tief/b.txt", independent of where the temp folder
            // lies.
            out.push_back(base::CStr(folder).substr(root.size()) + base::CStr(name));
        }
        // Sorted by bytes, capitals before small letters, so "/Tief/Unten/c.txt" comes before
        // "/Tief/b.txt". Expected lists must be written in that order.
        std::sort(out.begin(), out.end());
        return out;
    }
    void selectRow(const std::string& name)
    {
        for (std::int32_t r = 1; r <= f.Spread.MaxRows(); ++r) {
            base::Variant v;
            f.Spread.GetText(1, r, v);
            // Only the name is compared and the first match wins, so names in the fixture tree
            // have to stay unique.
            if (base::CStr(v) == name) {
                // The action carries no cell of its own; it applies to the column and row set just
                // before.
                f.Spread.setCol(1);
                f.Spread.setRow(r);
                f.Spread.setAction(grid::ActionActiveCell);
                return;
            }
        }
        FAIL() << name << " not found";
    }
    void startFileManager()
    {
        const std::string script = tmp / "filemanager.py", ready = tmp / "bereit";
        writeFile(script, kFileManager);
        // A named pipe instead of a plain file: opening it for reading blocks until the script
        // opens it for writing, which it does only after taking its bus name and exporting its
        // object.
        ASSERT_EQ(::mkfifo(ready.c_str(), 0600), 0);
        // The script sees the last two as sys.argv[1] and sys.argv[2], the record file and the
        // pipe.
        std::vector<std::string> args = {"/usr/bin/python3", script, tmp / "aufrufe", ready};
        // These pointers lead into the strings of args, which must stay unchanged until the spawn;
        // the list has to end with a null pointer.
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        // posix_spawn returns an error number, not -1, hence the comparison with 0. The child gets
        // environ as it is now, including the bus address set by privateBus().
        ASSERT_EQ(::posix_spawn(&service, argv[0], nullptr, nullptr, argv.data(), environ), 0);
        // Opening the pipe waits for the service to write its first line.
        std::ifstream in(ready);
        std::string line;
        std::getline(in, line);
        ASSERT_EQ(line, "ready");
    }
    std::string root;
    std::string oldPath;
    pid_t service = 0;
    documents::TXDokSucheFrm f;
};

TEST_F(TXDokSucheFrmTest, TwoWordsWithAndWithoutSubFoldersAndLetterCase)
{
    load(root);
    EXPECT_EQ(f.txt(2).Text(), root + "/");
    EXPECT_FALSE(f.Cmd(2).Enabled());
    // The status has three forms: its own text for one hit, a text with the number put in for {1}
    // for several, and another for none.
    const struct {
        const char* mask;
        bool sub, matchCase;
        std::vector<std::string> files;
        std::string status;
    } rows[] = {
        {"*.txt", false, false, {"/a.txt"}, res(25565)},
        {"*.txt", true, false, {"/Tief/Unten/c.txt", "/Tief/b.txt", "/a.txt"},
         base::Replace(res(25570), "{1}", "3")},
        {"*.txt", true, true, {"/Tief/Unten/c.txt", "/a.txt"}, base::Replace(res(25570), "{1}", "2")},
        {"*.pdf", true, false, {}, res(25560)},
        {" ", false, false, {"/a.txt", "/e.doc"}, base::Replace(res(25570), "{1}", "2")},  // blank mask: *.*
    };
    // All rows run in the same window, so each search must also clear the hits of the one before,
    // such as three rows followed by two.
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.mask) + (r.sub ? " sub" : "") + (r.matchCase ? " case" : ""));
        search(r.mask, "Baustelle Kran", r.sub, r.matchCase);
        EXPECT_EQ(found(), r.files);
        EXPECT_EQ(f.StatusText(), r.status);
        EXPECT_FALSE(f.Cmd(2).Enabled());
    }
    EXPECT_EQ(f.txt(0).Text(), "*.*");
    // Size, type and date of a row.
    search("a.txt", "", false, false);
    // An empty search text matches by mask alone. The 33 bytes of a.txt round to "0 KB".
    ASSERT_EQ(f.Spread.MaxRows(), 1);
    base::Variant size, type;
    f.Spread.GetText(3, 1, size);
    f.Spread.GetText(4, 1, type);
    EXPECT_EQ(base::CStr(size), "0 KB");
    EXPECT_EQ(base::CStr(type), "TXT-Datei");
}

TEST_F(TXDokSucheFrmTest, FieldsTooLongForTheSearchAreRefusedNotCut)
{
    load(root);
    const struct {
        int field;
        std::size_t length;
    } rows[] = {{1, 256}, {0, 260}, {2, 260}};
    // Every pass first sets all three fields to usable values, so exactly one is too long when the
    // search starts.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.field);
        f.txt(0).setText("*.*");
        f.txt(1).setText("");
        f.txt(2).setText(root);
        f.txt(static_cast<std::int16_t>(r.field)).setText(std::string(r.length, 'x'));
        // The answer is laid ready beforehand because the message box opens inside
        // SearchStartProc.
        ui.answerMsgBox(forms::vbOK, res(25590));
        f.SearchStartProc();
        EXPECT_TRUE(f.Cmd(1).Enabled());
        EXPECT_FALSE(f.Cmd(2).Enabled());
    }
    EXPECT_EQ(ui.messageBoxes().size(), 3u);
    EXPECT_EQ(ui.messageBoxes()[0].style, forms::vbCritical);
    // The longest text the search takes still starts.
    f.txt(2).setText(root);
    // 255 characters is the last accepted length, 256 was refused above. The status for no hits
    // proves that the search really ran.
    search("*.*", std::string(255, 'x'), false, false);
    EXPECT_EQ(f.StatusText(), res(25560));
}

TEST_F(TXDokSucheFrmTest, ACopiedResultIsTheManagersOwnBagAndLandsInTheStore)
{
    const std::string store = tmp / "prj/Bau.sgdocs";
    // Created before the manager loads, so that its tree has a node for Fotos, looked up further
    // down by its full path.
    fs::create_directories(store + "/Fotos");
    documents::TXDokuVwFrm manager;
    manager.setAktion(1);
    forms::Load(manager);
    ASSERT_TRUE(manager.m_StoreOpen());
    f.SetTxDokuVwFrm(&manager);
    load(root);
    search("*.txt", "Baustelle Kran", true, false);
    selectRow("b.txt");
    f.FoundFileCopyProc();
    SAFEARRAY* bytes = nullptr;
    ASSERT_EQ(GetClipboardDataAsByteArray(static_cast<std::int32_t>(manager.ClipFormat()), &bytes), 1);
    // Bounds 0 and -1 stand for an empty array; both bounds are inclusive, hence the + 1 in the
    // length.
    std::int32_t lo = 0, hi = -1;
    SafeArrayGetLBound(bytes, 1, &lo);
    SafeArrayGetUBound(bytes, 1, &hi);
    void* data = nullptr;
    SafeArrayAccessData(bytes, &data);
    const auto* p = static_cast<const std::uint8_t*>(data);
    // Copied while the array is still locked, since it is released and destroyed right after.
    std::vector<std::uint8_t> copy(p, p + (hi - lo + 1));
    SafeArrayUnaccessData(bytes);
    SafeArrayDestroy(bytes);
    bool own = false;
    const auto bag = documents::DokuVWFileOperation::fromBytes(copy, &own);
    ASSERT_TRUE(bag);
    EXPECT_TRUE(own);
    // One null ends the path and a second ends the list.
    EXPECT_EQ(bag->Files(), root + "/Tief/b.txt" + std::string(2, '\0'));
    EXPECT_EQ(bag->Operation(), documents::kFileOpCopy);
    EXPECT_EQ(bag->SourceType(), documents::kSourceFiles);
    manager.ExecuteFileOperation(&manager.SmartTree.Nodes().Item(store + "/Fotos"), &*bag,
                                 documents::kNoOperationOverride);
    EXPECT_EQ(readFile(store + "/Fotos/b.txt"), "die baustelle und der kran");
    // The original must survive: the bag says copy, and the call passes no other operation.
    EXPECT_TRUE(fs::exists(root + "/Tief/b.txt"));
    forms::Unload(manager);
}

TEST_F(TXDokSucheFrmTest, FolderAndPropertiesGoToTheFileManagerOnTheBus)
{
    if (privateBus().empty())
        GTEST_SKIP() << "dbus-daemon could not start a private session bus";
    startFileManager();
    load(root);
    search("*.txt", "Baustelle Kran", true, false);
    selectRow("c.txt");
    f.OpenFolderProc();
    f.FoundFilePropertiesProc();
    // The folder's address ends with a slash. The record is read without waiting, which works
    // because the service writes it before answering the call.
    EXPECT_EQ(readFile(tmp / "aufrufe"), "ShowFolders " + files::fileUri(root + "/Tief/Unten/") +
                                             "\nShowItemProperties " + files::fileUri(root + "/Tief/Unten/c.txt") +
                                             "\n");
    // Only the xdg-open script creates this file, so its absence shows that the opener was not
    // used as well.
    EXPECT_FALSE(fs::exists(tmp / "geoeffnet"));
}

TEST_F(TXDokSucheFrmTest, WithoutAFileManagerTheOpenerShowsTheFolder)
{
    if (privateBus().empty())
        GTEST_SKIP() << "dbus-daemon could not start a private session bus";
    load(root);
    search("*.txt", "Baustelle Kran", true, false);
    selectRow("c.txt");
    f.OpenFolderProc();
    f.FoundFilePropertiesProc();
    // With nobody owning the file manager's name, both commands fall back to the folder, so the
    // same line appears twice, here as a plain path without a closing slash.
    EXPECT_EQ(readFile(tmp / "geoeffnet"), root + "/Tief/Unten\n" + root + "/Tief/Unten\n");
}

} // namespace
