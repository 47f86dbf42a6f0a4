// The document manager's file operations on the test backend: the name
// check, new folders, renaming files and folders, deleting into the trash,
// transfers described by a bag (targets, the question per existing file,
// moved folders) and the import.
#include "core/Settings.h"
#include "documents/DateiUberschrDlgFrm.h"
#include "documents/DocumentDialogs.h"
#include "documents/DokuVWFileOperation.h"
#include "documents/tests/DokuVwFixture.h"
#include "textdoc/testing/OtherEditor.h"
#include "platform/forms/Backend.h"
#include "ui/YQ4InputBoxFrm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>

namespace fs = std::filesystem;

namespace {

// Runs the file operations of the form against real files below a temporary store and checks disk,
// tree, list and message boxes together. A test lays out its files, calls show() so that tree and
// list pick them up, queues the answers to the coming dialogs, and then calls the operation. The
// answers go in first because the dialogs open inside that call. Tree nodes and list items are
// keyed by full path, so the helpers take paths relative to the store and add the prefix.
class DokuVwDateienTest : public txtest::TXDokuVwFrmTest {
protected:
    void SetUp() override
    {
        TXDokuVwFrmTest::SetUp();
        // The trash is looked up below XDG_DATA_HOME, so this keeps deleted test files out of the
        // real trash of whoever runs the tests. The last argument, 1, replaces a value that is
        // already set.
        setenv("XDG_DATA_HOME", (tmp / "data").c_str(), 1);
        fs::create_directories(store);
    }
    // Loaded and shown, so that its controls can take the focus.
    void show()
    {
        open();
        f.Show();
    }
    void TearDown() override
    {
        // Removed so that tests running later in the same process do not inherit a data folder
        // that belonged to this one.
        unsetenv("XDG_DATA_HOME");
        TXDokuVwFrmTest::TearDown();
    }
    // The next input box: the text typed and confirmed, or nullopt for Esc;
    // seen gets the preset.
    void answerName(std::optional<std::string> name, std::string* seen = nullptr)
    {
        // The handler runs when the box opens, after this helper has returned, so name is captured
        // by value. seen is a bare pointer: the string behind it must live until the operation has
        // been called.
        ui.onShow<ui::YQ4InputBoxFrm>("YQ4InputBoxFrm", [this, name, seen](ui::YQ4InputBoxFrm& box) {
            // The preset has to be read before setText below overwrites it.
            if (seen)
                *seen = box.Im.Text();
            if (!name) {
                ui.press(box.Im, forms::vbKeyEscape);
                return;
            }
            box.Im.setText(*name);
            ui.press(box.Im, forms::vbKeyReturn);
        });
    }
    // Yes clicks the button with index 0, No the one with index 1. dest receives the path the
    // dialog asks about; like seen above, it is written when the dialog opens. Several queued
    // answers are used in the order they were given.
    void answerReplace(bool yes, std::string* dest = nullptr)
    {
        ui.onShow<documents::DateiUberschrDlgFrm>("DateiUberschrDlgFrm", [this, yes, dest](documents::DateiUberschrDlgFrm& d) {
            if (dest)
                *dest = d.DestFile();
            ui.click(d.Cmd(yes ? 0 : 1));
        });
    }
    // An empty rel means the root, whose key is the store path without a trailing slash; "Akten"
    // looks up store + "/Akten".
    comctl::Node& node(const std::string& rel) { return f.SmartTree.Nodes().Item(rel.empty() ? store : store + "/" + rel); }
    // Adds to the selection: items that are already selected stay so.
    void selectFiles(std::initializer_list<const char*> rels)
    {
        for (const char* r : rels)
            f.ListView.ListItems().Item(store + "/" + r).setSelected(true);
    }
    // Ends every part with a NUL, the last one too: {"a", "b"} becomes the four characters a, NUL,
    // b, NUL. The NUL has to be appended as a char, because the literal "\0" would count as an
    // empty string and add nothing.
    std::string nul(std::initializer_list<std::string> parts)
    {
        std::string s;
        for (const auto& p : parts)
            s += p + '\0';
        return s;
    }
    std::string read(const std::string& rel) { return readFile(store + "/" + rel); }
};

// The table has one row for each refused character. The empty name and ".." count as valid here,
// so a caller that cannot use them has to deal with them itself, as NewFolderProc does with
// blanks.
TEST_F(DokuVwDateienTest, NameCheckRefusesTheEightCharactersAndLetsTheEmptyNamePass)
{
    show();
    const struct {
        const char* name;
        bool valid;
    } rows[] = {{"Bau?plan", false}, {"", true},        {"a\\b", false}, {"a/b", false}, {"a:b", false},
                {"a*b", false},      {"a<b", false},    {"a>b", false},  {"a|b", false}, {"Plan 2.ZTD", true},
                {"Ä-ß_(1)", true},   {"..", true}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        // With false as second argument the check is silent; the empty message list after the loop
        // proves it for all rows. The call with true further down gives the same verdict and shows
        // the message.
        EXPECT_EQ(f.IsValidFileName(r.name, false), r.valid);
    }
    EXPECT_TRUE(ui.messageBoxes().empty());
    ui.answerMsgBox(forms::vbOK);
    EXPECT_FALSE(f.IsValidFileName("Bau?plan", true));
    ASSERT_EQ(ui.messageBoxes().size(), 1u);
    EXPECT_EQ(ui.messageBoxes()[0].text, res(25425) + "\r\n" + res(25430) + " \\ / : * ? < > |");
    EXPECT_EQ(ui.messageBoxes()[0].caption, res(780));
    EXPECT_EQ(ui.messageBoxes()[0].style, forms::vbInformation);
}

// Four answers in a row, with the message count showing which check stopped each: blanks leave it
// at 0, the existing name makes it 1, the refused name 2, and the successful creation leaves it at
// 2.
TEST_F(DokuVwDateienTest, NewFolderIsCreatedUnderTheCurrentFolderAndShownInTheTree)
{
    // Created before show(), so the tree already has a node for it when the name is entered again.
    fs::create_directories(store + "/Alt");
    show();
    answerName("   ");  // blanks only: nothing, no message
    f.NewFolderProc();
    EXPECT_TRUE(ui.messageBoxes().empty());
    answerName("Alt");  // a node with the path exists
    ui.answerMsgBox(forms::vbOK);
    f.NewFolderProc();
    ASSERT_EQ(ui.messageBoxes().size(), 1u);
    EXPECT_EQ(ui.messageBoxes()[0].text, res(25420));
    EXPECT_EQ(ui.messageBoxes()[0].style, forms::vbExclamation);
    answerName("Neu?");  // refused name: only the name message
    ui.answerMsgBox(forms::vbOK);
    f.NewFolderProc();
    EXPECT_EQ(ui.messageBoxes().size(), 2u);
    EXPECT_FALSE(fs::exists(store + "/Neu?"));
    answerName("Protokolle");
    f.NewFolderProc();
    EXPECT_TRUE(fs::is_directory(store + "/Protokolle"));
    ASSERT_TRUE(f.SmartTree.Nodes().exists(store + "/Protokolle"));
    // Compares addresses: the parent must be the root node object itself, not just one with the
    // same text.
    EXPECT_EQ(node("Protokolle").Parent(), &node(""));
    EXPECT_EQ(ui.messageBoxes().size(), 2u);
}

TEST_F(DokuVwDateienTest, NewFolderThatCannotBeCreatedTellsTheSystemReasonAndRebuildsTheTree)
{
    show();
    // Written after show(), so the tree has no node with this path. The check for an existing node
    // therefore lets the name pass, and it is the creation on disk that fails.
    file("Datei");  // a file of that name, unknown to the tree
    answerName("Datei");
    ui.answerMsgBox(forms::vbOK);
    f.NewFolderProc();
    ASSERT_EQ(ui.messageBoxes().size(), 1u);
    // rfind with start position 0 can match at the very beginning alone, so a result of 0 means
    // that the text starts with this prefix.
    EXPECT_EQ(ui.messageBoxes()[0].text.rfind(res(25415) + "\r\n\r\n", 0), 0u);
    // The 4 stands for the two line breaks, \r\n\r\n. A text longer than resource string plus 4
    // must have something after the blank line.
    EXPECT_GT(ui.messageBoxes()[0].text.size(), res(25415).size() + 4);  // the system's text follows
    EXPECT_EQ(ui.messageBoxes()[0].style, forms::vbCritical);
}

// The box offers the name without its extension, and the extension is put back whatever was typed.
// So "Plan2.ZTD" is taken as a bare name and ends up as "Plan2.ZTD.ZTD".
TEST_F(DokuVwDateienTest, RenamingAFileKeepsItsExtensionWhateverTheAnswer)
{
    const struct {
        const char* answer;
        const char* result;
    } rows[] = {{"Plan2", "Plan2.ZTD"}, {"Plan2.ZTD", "Plan2.ZTD.ZTD"}, {"Plan 3", "Plan 3.ZTD"}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.answer);
        // Each row starts from an emptied store, since the row before left its renamed file there.
        // Unload at the end of the loop makes the next show() read the folder afresh.
        fs::remove_all(store);
        fs::create_directories(store);
        file("Plan.ZTD", 3);
        show();
        // The focus decides what FileRenameProc works on: the selected file when the list has it,
        // the selected folder when the tree has it. Without this line the wrong one could be
        // renamed.
        ui.setFocus(f.ListView);
        f.ListView.setSelectedItem(&f.ListView.ListItems().Item(store + "/Plan.ZTD"));
        std::string preset;
        answerName(r.answer, &preset);
        f.FileRenameProc();
        EXPECT_EQ(preset, "Plan");
        EXPECT_TRUE(fs::exists(store + "/" + r.result));
        EXPECT_FALSE(fs::exists(store + "/Plan.ZTD"));
        const comctl::ListItem* item = f.ListView.SelectedItem();
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->Key(), store + "/" + r.result);
        // The item shows the name without its extension while its key is the full path, so for the
        // second row the text is "Plan2.ZTD" and the key ends in "Plan2.ZTD.ZTD".
        EXPECT_EQ(item->Text(), r.answer);
        forms::Unload(f);
    }
}

// A new name typed key by key keeps its dots, for a file and a folder, and
// a preset with dots keeps them when the box takes the focus and more is
// typed after them; a character no file name holds is named and nothing is
// renamed. The box's file-name kind took no dot and dropped every typed one.
TEST_F(DokuVwDateienTest, ATypedNewNameKeepsItsDots)
{
    core::G_InitZeichensaetze();
    const struct {
        const char* old;     // below the store; a folder ends with "/"
        const char* typed;   // typed after the preset's end ("" replaces it)
        bool replace;
        const char* result;  // "" nothing renamed
    } rows[] = {
        {"Protokoll.ZTD", "Protokoll 12.03.2026", true, "Protokoll 12.03.2026.ZTD"},
        {"Protokoll 12.03.ZTD", " v1.2", false, "Protokoll 12.03 v1.2.ZTD"},
        {"Bau/", "Bau.2026", true, "Bau.2026"},
        {"Plan.ZTD", "Plan?3", true, ""},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.old);
        fs::remove_all(store);
        fs::create_directories(store);
        const std::string old = r.old;
        // The slash at the end is just the table's mark for a folder. It is cut off for path and
        // node lookup, because the keys carry none: "Bau/" becomes store + "/Bau".
        const bool folder = old.back() == '/';
        const std::string oldPath = store + "/" + (folder ? old.substr(0, old.size() - 1) : old);
        if (folder)
            fs::create_directories(oldPath);
        else
            file(old, 3);
        show();
        if (folder) {
            ui.setFocus(f.SmartTree);
            f.SmartTree.setSelectedItem(&node(old.substr(0, old.size() - 1)));
        } else {
            ui.setFocus(f.ListView);
            f.ListView.setSelectedItem(&f.ListView.ListItems().Item(oldPath));
        }
        std::string seen;
        // answerName is not used here, since it sets the text in one go and would pass by the
        // handling of single keys. Capturing by reference works because the box opens during
        // FileRenameProc below, while r and seen still exist.
        ui.onShow<ui::YQ4InputBoxFrm>("YQ4InputBoxFrm", [&](ui::YQ4InputBoxFrm& box) {
            // The focus comes before the text is read, so a change that taking the focus makes to
            // the preset would show up in the result.
            ui.setFocus(box.Im);
            seen = box.Im.Text();
            if (r.replace)
                box.Im.setText("");
            // Typing goes in at the caret, so it is moved behind the preset: "Protokoll 12.03"
            // plus " v1.2" gives "Protokoll 12.03 v1.2". Where the preset was cleared the length
            // is 0 and the typed text stands alone.
            box.Im.ctrl().setSelStart(static_cast<std::int32_t>(box.Im.Text().size()));
            ui.type(box.Im, r.typed);
            ui.press(box.Im, forms::vbKeyReturn);
        });
        // Just the row with an empty result expects a message, so no answer is queued for the
        // others.
        if (!*r.result)
            ui.answerMsgBox(forms::vbOK, "\\ / : * ? < > |");
        f.FileRenameProc();
        if (*r.result) {
            EXPECT_TRUE(fs::exists(store + "/" + r.result));
            EXPECT_FALSE(fs::exists(oldPath));
        } else {
            EXPECT_TRUE(fs::exists(oldPath));
            // One entry in the store means that the old file is still there and that nothing was
            // created beside it under another name.
            EXPECT_EQ(std::distance(fs::directory_iterator(store), fs::directory_iterator()), 1);
        }
        forms::Unload(f);
    }
}

// A folder name has no extension, even with a dot in it. The box offers "Bau.2005" whole and the
// answer "Neu" replaces all of it, so no "Neu.2005" may appear and the subfolder must be found
// below "Neu".
TEST_F(DokuVwDateienTest, RenamingAFolderWithADotKeptTheTextAfterItAsAnExtension)
{
    fs::create_directories(store + "/Bau.2005/Unten");
    show();
    ui.setFocus(f.SmartTree);
    f.SmartTree.setSelectedItem(&node("Bau.2005"));
    std::string preset;
    answerName("Neu", &preset);
    f.FileRenameProc();
    EXPECT_EQ(preset, "Bau.2005");
    EXPECT_TRUE(fs::is_directory(store + "/Neu/Unten"));
    EXPECT_FALSE(fs::exists(store + "/Neu.2005"));
    ASSERT_TRUE(f.SmartTree.Nodes().exists(store + "/Neu"));
    EXPECT_EQ(node("Neu").Text(), "Neu");
}

// After a rename the loaded nodes below the folder must be found under the new path, here down to
// the second level: "Akten/Mitte/Tief" becomes "Ablage/Mitte/Tief". A node left on its old key
// would point to a folder that is gone from disk.
TEST_F(DokuVwDateienTest, RenamedFolderLeftTheKeysOfItsSubtreeOnTheOldPath)
{
    fs::create_directories(store + "/Akten/Mitte/Tief");
    file("Akten/Mitte/Brief.txt", 1);
    show();
    // Parent before child: the next line looks up "Akten/Mitte", whose node has to exist by then.
    f.FillSubFolders(node("Akten"));
    f.FillSubFolders(node("Akten/Mitte"));
    // The current folder lies one level below the one that is renamed. So neither the list nor the
    // current node belongs to the renamed node itself, and both still have to follow.
    f.SetCurrentFolderNode(node("Akten/Mitte"));
    f.FillFileList(node("Akten/Mitte"));
    ui.setFocus(f.SmartTree);
    f.SmartTree.setSelectedItem(&node("Akten"));
    answerName("Ablage");
    f.FileRenameProc();
    for (const char* rel : {"Ablage", "Ablage/Mitte", "Ablage/Mitte/Tief"}) {
        SCOPED_TRACE(rel);
        EXPECT_TRUE(f.SmartTree.Nodes().exists(store + "/" + rel));
    }
    EXPECT_FALSE(f.SmartTree.Nodes().exists(store + "/Akten/Mitte"));
    // The list below the renamed folder carries the new paths.
    ASSERT_EQ(f.ListView.ListItems().Count(), 1);
    EXPECT_EQ(f.ListView.ListItems().Item(1).Key(), store + "/Ablage/Mitte/Brief.txt");
    EXPECT_EQ(f.m_CurrentNode()->Key(), store + "/Ablage/Mitte");
}

// A plain POSIX rename would silently replace the existing target. The sizes tell the files apart:
// Alt.ZTD must still hold its five characters and Plan.ZTD its three, and the selection stays on
// the file that kept its name.
TEST_F(DokuVwDateienTest, RenamingOntoAnExistingNameFailsWithTheSystemText)
{
    file("Plan.ZTD", 3);
    file("Alt.ZTD", 5);
    show();
    ui.setFocus(f.ListView);
    f.ListView.setSelectedItem(&f.ListView.ListItems().Item(store + "/Plan.ZTD"));
    answerName("Alt");
    ui.answerMsgBox(forms::vbOK);
    f.FileRenameProc();
    ASSERT_EQ(ui.messageBoxes().size(), 1u);
    EXPECT_EQ(ui.messageBoxes()[0].text.rfind(res(25445) + "\r\n\r\n", 0), 0u);
    EXPECT_EQ(read("Alt.ZTD"), "xxxxx");
    EXPECT_EQ(read("Plan.ZTD"), "xxx");
    EXPECT_EQ(f.ListView.SelectedItem()->Key(), store + "/Plan.ZTD");
}

TEST_F(DokuVwDateienTest, RenamingTheRootIsRefusedAndRenamingTheCurrentFolderRefillsTheList)
{
    fs::create_directories(store + "/Akten");
    file("Akten/a.txt");
    show();
    ui.setFocus(f.SmartTree);
    ui.answerMsgBox(forms::vbOK);
    f.FileRenameProc();  // the root is selected
    ASSERT_EQ(ui.messageBoxes().size(), 1u);
    EXPECT_EQ(ui.messageBoxes()[0].text, res(25480));
    // Making the folder current and filling the list are two separate calls, and the list has to
    // show the files of "Akten" before the rename, or there would be no old path to replace.
    f.SetCurrentFolderNode(node("Akten"));
    f.FillFileList(node("Akten"));
    f.SmartTree.setSelectedItem(&node("Akten"));
    answerName("Neu");
    f.FileRenameProc();
    ASSERT_EQ(f.ListView.ListItems().Count(), 1);
    EXPECT_EQ(f.ListView.ListItems().Item(1).Key(), store + "/Neu/a.txt");
}

// The trash as the desktop lists it (gvfs), in the test's data folder.
std::optional<std::string> desktopTrash(const std::string& dataHome)
{
    // Returns nullopt when one of the programs is missing or cannot be started, so the caller can
    // tell "not checked" from an empty trash, which gives an empty string.
    if (!fs::exists("/usr/bin/gio") || !fs::exists("/usr/bin/dbus-run-session") || !fs::exists("/usr/libexec/gvfsd-trash"))
        return std::nullopt;
    // dbus-run-session starts a session bus of its own, so the trash service is started with the
    // data folder given here. One that already runs in the user's session would list the user's
    // trash. The single quotes keep a path with blanks in one piece for the shell.
    const std::string cmd = "XDG_DATA_HOME='" + dataHome + "' dbus-run-session -- gio list trash:/// 2>/dev/null";
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p)
        return std::nullopt;
    std::string out;
    char buf[256];
    // fread returns 0 at the end of the output, which ends the loop. The count n goes along with
    // append because buf is not terminated by a NUL.
    while (std::size_t n = std::fread(buf, 1, sizeof buf, p))
        out.append(buf, n);
    ::pclose(p);
    return out;
}

TEST_F(DokuVwDateienTest, DeletedFilesGoToTheTrashAndTheListIsReadAgain)
{
    file("a.txt", 1);
    file("b.ZTD", 2);
    file("c.pdf", 3);
    show();
    ui.setFocus(f.ListView);
    selectFiles({"a.txt", "c.pdf"});
    // The question first: No keeps everything.
    ui.answerMsgBox(forms::vbNo, "Möchten Sie diese 2 Elemente wirklich in den Papierkorb verschieben?");
    f.FileDeleteProc();
    EXPECT_TRUE(fs::exists(store + "/a.txt"));
    EXPECT_TRUE(fs::exists(store + "/c.pdf"));
    EXPECT_EQ(f.ListView.ListItems().Count(), 3);
    // Entf asks the same; Yes moves them to the trash.
    ui.answerMsgBox(forms::vbYes, "Möchten Sie diese 2 Elemente wirklich in den Papierkorb verschieben?");
    // Answering No left the selection alone, so the key asks about the same two files without
    // selecting them again.
    ui.press(f.ListView, forms::vbKeyDelete);
    EXPECT_FALSE(fs::exists(store + "/a.txt"));
    EXPECT_FALSE(fs::exists(store + "/c.pdf"));
    // The trash keeps the file itself below "files" and a ".trashinfo" record of the same name
    // below "info". One of each is checked, so both halves are covered.
    EXPECT_TRUE(fs::exists(tmp / "data/Trash/files/a.txt"));
    EXPECT_TRUE(fs::exists(tmp / "data/Trash/info/c.pdf.trashinfo"));
    ASSERT_EQ(f.ListView.ListItems().Count(), 1);
    EXPECT_EQ(f.ListView.ListItems().Item(1).Key(), store + "/b.ZTD");
    EXPECT_EQ(f.MousePointer(), forms::vbDefault);
    const auto listed = desktopTrash(tmp / "data");
    // The skip comes after the checks on disk and list. Where the desktop tools are missing those
    // have already run, and just the comparison with the desktop's own listing is left out.
    if (!listed)
        GTEST_SKIP() << "gio with the gvfs trash is not installed: the desktop's listing is not checked";
    EXPECT_NE(listed->find("a.txt\n"), std::string::npos) << *listed;
    EXPECT_NE(listed->find("c.pdf\n"), std::string::npos) << *listed;
    EXPECT_EQ(listed->find("b.ZTD"), std::string::npos) << *listed;
}

// The file list selects as every desktop does: a plain click one file,
// Ctrl adds one, Shift the range from the last file clicked without it.
// Entf then names exactly what it would delete, and No (what Escape
// answers) keeps it all.
TEST_F(DokuVwDateienTest, ClicksSelectAsOnTheDesktopAndEntfNamesWhatItDeletes)
{
    const char* names[] = {"a.txt", "b.txt", "c.txt", "d.txt", "e.txt"};
    for (const char* n : names)
        file(n, 1);
    struct Click {
        const char* name;
        std::int16_t shift;
    };
    // Each row lists clicks in order and the selection they must leave. In the last one "a.txt" is
    // clicked, "e.txt" added with Ctrl, then "c.txt" clicked with Shift: the range runs from
    // "e.txt" back to "c.txt", and "a.txt" drops out.
    const struct {
        const char* title;
        std::vector<Click> clicks;
        std::vector<const char*> selected;
    } rows[] = {
        {"click, click", {{"a.txt", 0}, {"c.txt", 0}}, {"c.txt"}},
        {"Ctrl+click", {{"a.txt", 0}, {"c.txt", forms::vbCtrlMask}}, {"a.txt", "c.txt"}},
        {"Ctrl+click takes one away", {{"a.txt", 0}, {"c.txt", forms::vbCtrlMask}, {"a.txt", forms::vbCtrlMask}},
         {"c.txt"}},
        {"Shift+click", {{"b.txt", 0}, {"d.txt", forms::vbShiftMask}}, {"b.txt", "c.txt", "d.txt"}},
        {"Shift+click from the last Ctrl+click",
         {{"a.txt", 0}, {"e.txt", forms::vbCtrlMask}, {"c.txt", forms::vbShiftMask}},
         {"c.txt", "d.txt", "e.txt"}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.title);
        show();
        ui.setFocus(f.ListView);
        for (const Click& c : r.clicks) {
            // Asks the control where the item is drawn instead of assuming a row height. An item
            // without height could not be hit by the mouse, hence the assertion before the click
            // point is worked out.
            const forms::PixelRect box = f.ListView.itemRect(f.ListView.ListItems().Item(store + "/" + c.name));
            ASSERT_GT(box.height(), 0) << c.name;
            const int x = box.left + 4, y = (box.top + box.bottom) / 2;
            ui.mouseDown(f.ListView, forms::vbLeftButton, x, y, c.shift);
            ui.mouseUp(f.ListView, forms::vbLeftButton, x, y, c.shift);
        }
        std::vector<const char*> selected;
        for (const char* n : names)
            if (f.ListView.ListItems().Item(store + "/" + n).Selected())
                selected.push_back(n);
        // Both lists are turned into std::string first, because comparing vectors of const char*
        // would compare pointers and not the names.
        EXPECT_EQ(std::vector<std::string>(selected.begin(), selected.end()),
                  std::vector<std::string>(r.selected.begin(), r.selected.end()));
        // Entf: the question names each selected file and no other.
        ui.answerMsgBox(forms::vbNo);
        ui.press(f.ListView, forms::vbKeyDelete);
        const auto boxes = ui.messageBoxes();
        ASSERT_FALSE(boxes.empty());
        // The messages add up over the rows, so the last one belongs to this key press.
        const auto& q = boxes.back();
        for (const char* n : names) {
            // The name is searched for together with its quotation marks, so it matches as a whole
            // name and not as a part of other text.
            const bool named = q.text.find(std::string("\u201E") + n + "\u201C") != std::string::npos;
            const bool chosen = std::find_if(r.selected.begin(), r.selected.end(), [&](const char* s) {
                                    return std::string(s) == n;
                                }) != r.selected.end();
            EXPECT_EQ(named, chosen) << n << " in " << q.text;
        }
        EXPECT_EQ(forms::msgBoxEscapeAnswer(q.style), forms::vbNo) << "Escape answers the question with No";
        for (const char* n : names)
            EXPECT_TRUE(fs::exists(store + "/" + n)) << n;
        forms::Unload(f);
    }
}

// When the current folder is deleted, its parent has to take over as current node and as
// selection, and the list must show the parent's files. Otherwise the form would go on pointing to
// a node that has been removed.
TEST_F(DokuVwDateienTest, DeletingASubFolderMakesItsParentCurrentAndTheRootIsRefused)
{
    fs::create_directories(store + "/Akten/Alt");
    file("Akten/x.txt");
    show();
    f.FillSubFolders(node("Akten"));
    ui.setFocus(f.SmartTree);
    ui.answerMsgBox(forms::vbOK);
    // The tree has the focus and its root is selected after show(), so this asks to delete the
    // store itself. The single message is a refusal closed with OK, not the yes or no question.
    f.FileDeleteProc();  // the root
    EXPECT_EQ(ui.messageBoxes().size(), 1u);
    EXPECT_TRUE(fs::exists(store));
    f.SetCurrentFolderNode(node("Akten/Alt"));
    f.SmartTree.setSelectedItem(&node("Akten/Alt"));
    ui.answerMsgBox(forms::vbYes, "Möchten Sie den Ordner \u201EAlt\u201C und seinen gesamten Inhalt wirklich");
    f.FileDeleteProc();
    EXPECT_FALSE(fs::exists(store + "/Akten/Alt"));
    EXPECT_TRUE(fs::exists(tmp / "data/Trash/files/Alt"));
    EXPECT_FALSE(f.SmartTree.Nodes().exists(store + "/Akten/Alt"));
    EXPECT_EQ(f.m_CurrentNode(), &node("Akten"));
    EXPECT_EQ(f.SmartTree.SelectedItem(), &node("Akten"));
    ASSERT_EQ(f.ListView.ListItems().Count(), 1);
    EXPECT_EQ(f.ListView.ListItems().Item(1).Key(), store + "/Akten/x.txt");
}

TEST_F(DokuVwDateienTest, BagHoldsItsValuesInTheirOrderWithTheirTypes)
{
    show();
    // The arguments do not follow the order of storage: files, source folder, operation 2, source
    // type 1, version 1 go in, while the entries come out with the version first and the files
    // fourth.
    auto bag = f.InitFileOperationPropBag(nul({"/a/x.doc"}), "/a", 2, 1, 1);
    ASSERT_EQ(bag->entries().size(), 5u);
    const char* names[] = {"Version", "Operation", "SourceDir", "Files", "SourceType"};
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(bag->entries()[i].first, names[i]);
    EXPECT_TRUE(std::holds_alternative<std::int16_t>(bag->entries()[0].second));
    EXPECT_TRUE(std::holds_alternative<std::int32_t>(bag->entries()[1].second));
    EXPECT_TRUE(std::holds_alternative<std::int16_t>(bag->entries()[4].second));
    // Through its bytes, with bytes after it as a clipboard block may have.
    auto bytes = bag->bytes();
    // The reader has to stop after the last value and ignore the 17 zero bytes, instead of taking
    // them for a damaged block.
    bytes.insert(bytes.end(), 17, 0);
    // Starts as false, so the true expected below has to come from fromBytes, which recognises
    // bytes written by this same process.
    bool own = false;
    const auto back = documents::DokuVWFileOperation::fromBytes(bytes, &own);
    ASSERT_TRUE(back);
    EXPECT_TRUE(own);
    EXPECT_EQ(back->Files(), nul({"/a/x.doc"}));
    EXPECT_EQ(back->SourceDir(), "/a");
    EXPECT_EQ(back->Operation(), 2);
    EXPECT_EQ(back->SourceType(), 1);
    EXPECT_EQ(back->readInt16("Version", 0), 1);
    // The reader's defaults.
    const documents::DokuVWFileOperation empty;
    // A bag without these values reads as operation 1, a copy, and source type 2, files. With that
    // default a bag lacking its operation leaves the source in place.
    EXPECT_EQ(empty.Operation(), 1);
    EXPECT_EQ(empty.SourceType(), 2);
    EXPECT_EQ(empty.Files(), "");
    // Cut down to ten bytes the block is incomplete, and the reader must report that by returning
    // nothing rather than a half-filled bag.
    bytes.resize(10);
    EXPECT_FALSE(documents::DokuVWFileOperation::fromBytes(bytes, &own));
}

TEST_F(DokuVwDateienTest, BagBytesOfAnotherProcessAreReadButNotOwn)
{
    // Laid out by hand: "DVWB", layout 1, a four-byte token, one value
    // "Operation" (32-bit) = 2.
    std::vector<std::uint8_t> b = {'D', 'V', 'W', 'B', 1, 4, 'f', 'r', 'e', 'm', 1, 0, 0, 0, 9, 0};
    for (char c : std::string("Operation"))
        b.push_back(static_cast<std::uint8_t>(c));
    b.insert(b.end(), {3, 2, 0, 0, 0});
    // Starts as true, so the false has to be set by the reader: the token in the bytes is not the
    // one of this process. The values are still read, as a foreign token is no reason to refuse
    // the bag.
    bool own = true;
    const auto bag = documents::DokuVWFileOperation::fromBytes(b, &own);
    ASSERT_TRUE(bag);
    EXPECT_FALSE(own);
    EXPECT_EQ(bag->Operation(), 2);
}

// Each target is the folder plus the last part of the source path, followed by a NUL. That holds
// for a single folder given without one too: "/a/Ordner" becomes "/S/Ordner" and a NUL.
TEST_F(DokuVwDateienTest, TwoFileTransferGivesEveryItemItsNameInTheTargetFolder)
{
    const struct {
        std::string files;
        std::string targets;
    } rows[] = {
        {nul({"/a/x.doc", "/a/y.doc"}), nul({"/S/x.doc", "/S/y.doc"})},
        {"/a/Ordner", nul({"/S/Ordner"})},                      // a folder from the tree: no NUL
        {nul({"/b/z.txt"}) + std::string(1, '\0'), nul({"/S/z.txt"})},  // the search's double NUL
        {nul({"  ", "/a/x.doc"}), nul({"/S/x.doc"})},           // blank parts are skipped
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.targets);
        EXPECT_EQ(documents::TXDokuVwFrm::TransferTargets(r.files, "/S"), r.targets);
    }
}

TEST_F(DokuVwDateienTest, CopyOfTwoFilesLandsInTheTargetAndMakesItCurrent)
{
    fs::create_directories(tmp / "aussen");
    writeFile(tmp / "aussen/x.doc", "X");
    writeFile(tmp / "aussen/y.doc", "YY");
    fs::create_directories(store + "/Ziel");
    show();
    auto bag = f.InitFileOperationPropBag(nul({tmp / "aussen/x.doc", tmp / "aussen/y.doc"}), "", 1, 2, 1);
    // kNoOperationOverride leaves the choice to the bag, which says 1, so the files are copied and
    // the originals must still be there afterwards.
    f.ExecuteFileOperation(&node("Ziel"), bag.get(), documents::kNoOperationOverride);
    EXPECT_EQ(read("Ziel/x.doc"), "X");
    EXPECT_EQ(read("Ziel/y.doc"), "YY");
    EXPECT_TRUE(fs::exists(tmp / "aussen/x.doc"));
    EXPECT_EQ(f.m_CurrentNode(), &node("Ziel"));
    EXPECT_EQ(f.ListView.ListItems().Count(), 2);
    // The override moves.
    writeFile(tmp / "aussen/z.doc", "Z");
    bag = f.InitFileOperationPropBag(nul({tmp / "aussen/z.doc"}), "", 1, 2, 1);
    // The bag still says copy (1), but the 2 passed here takes precedence, so "z.doc" has to be
    // gone from its old place.
    f.ExecuteFileOperation(&node("Ziel"), bag.get(), 2);
    EXPECT_EQ(read("Ziel/z.doc"), "Z");
    EXPECT_FALSE(fs::exists(tmp / "aussen/z.doc"));
    EXPECT_TRUE(ui.messageBoxes().empty());
}

// Two of the three files meet an existing one. Yes replaces "x.doc", No keeps "y.doc" with its old
// content "x", and "z.doc" has nothing in its way and lands without a question. A No applies to
// its own file and does not stop the transfer.
TEST_F(DokuVwDateienTest, TransferOntoExistingFilesAsksPerFile)
{
    fs::create_directories(tmp / "aussen");
    writeFile(tmp / "aussen/x.doc", "neu-x");
    writeFile(tmp / "aussen/y.doc", "neu-y");
    writeFile(tmp / "aussen/z.doc", "neu-z");
    file("Ziel/x.doc", 1);
    file("Ziel/y.doc", 1);
    show();
    std::string first, second;
    answerReplace(true, &first);
    answerReplace(false, &second);
    auto bag = f.InitFileOperationPropBag(
        nul({tmp / "aussen/x.doc", tmp / "aussen/y.doc", tmp / "aussen/z.doc"}), "", 1, 2, 1);
    f.ExecuteFileOperation(&node("Ziel"), bag.get(), documents::kNoOperationOverride);
    EXPECT_EQ(first, store + "/Ziel/x.doc");
    EXPECT_EQ(second, store + "/Ziel/y.doc");
    EXPECT_EQ(read("Ziel/x.doc"), "neu-x");
    EXPECT_EQ(read("Ziel/y.doc"), "x");  // kept
    EXPECT_EQ(read("Ziel/z.doc"), "neu-z");
    // An empty script means that both answers were used, so the question did come up for each of
    // the two existing files.
    EXPECT_TRUE(ui.pendingScript().empty());
}

TEST_F(DokuVwDateienTest, MovedFolderLosesItsOldNodeAndEmptiesTheClipboard)
{
    fs::create_directories(store + "/Quelle/Innen");
    file("Quelle/q.txt", 1);
    fs::create_directories(store + "/Ziel");
    show();
    // Something has to be on the clipboard beforehand, or finding it empty after the move would
    // prove nothing.
    forms::Clipboard().SetText("etwas");
    // A folder from the tree is passed as a bare path without a NUL and with source type 1. That
    // type is what makes the move take the old node out of the tree as well.
    auto bag = f.InitFileOperationPropBag(store + "/Quelle", store + "/Quelle", 2, 1, 1);
    f.ExecuteFileOperation(&node("Ziel"), bag.get(), documents::kNoOperationOverride);
    EXPECT_TRUE(fs::exists(store + "/Ziel/Quelle/q.txt"));
    EXPECT_FALSE(fs::exists(store + "/Quelle"));
    EXPECT_FALSE(f.SmartTree.Nodes().exists(store + "/Quelle"));
    EXPECT_TRUE(f.SmartTree.Nodes().exists(store + "/Ziel/Quelle"));
    EXPECT_FALSE(forms::Clipboard().GetFormat(forms::vbCFText));
    EXPECT_EQ(f.m_CurrentNode(), &node("Ziel"));
}

TEST_F(DokuVwDateienTest, BagWithoutOperationCopiesAndWithoutSourceTypeKeepsTheNode)
{
    fs::create_directories(store + "/Quelle");
    file("Quelle/q.txt", 1);
    fs::create_directories(store + "/Ziel");
    show();
    // Holds nothing but the files, so the operation falls back to the bag's default, a copy, and
    // the source file stays.
    documents::DokuVWFileOperation noOp;
    noOp.WriteProperty("Files", nul({store + "/Quelle/q.txt"}));
    f.ExecuteFileOperation(&node("Ziel"), &noOp, documents::kNoOperationOverride);
    EXPECT_TRUE(fs::exists(store + "/Quelle/q.txt"));
    EXPECT_TRUE(fs::exists(store + "/Ziel/q.txt"));
    documents::DokuVWFileOperation noType;
    noType.WriteProperty("Files", std::string(store + "/Quelle"));
    noType.WriteProperty("SourceDir", std::string(store + "/Quelle"));
    // The value is given as 32-bit on purpose, the type InitFileOperationPropBag stores for the
    // operation.
    noType.WriteProperty("Operation", std::int32_t(2));
    f.ExecuteFileOperation(&node("Ziel"), &noType, documents::kNoOperationOverride);
    EXPECT_TRUE(fs::exists(store + "/Ziel/Quelle/q.txt"));
    EXPECT_TRUE(f.SmartTree.Nodes().exists(store + "/Quelle"));  // files, so no node is removed
}

// Covers both forms: into a folder below the source and onto the source itself. Copying a folder
// into its own subtree could go on finding its own copy, so both calls must do nothing, and
// without a message.
TEST_F(DokuVwDateienTest, FolderIsNeverTransferredIntoItself)
{
    fs::create_directories(store + "/Akten/Unten");
    show();
    f.FillSubFolders(node("Akten"));
    auto bag = f.InitFileOperationPropBag(store + "/Akten", store + "/Akten", 1, 1, 1);
    f.ExecuteFileOperation(&node("Akten/Unten"), bag.get(), documents::kNoOperationOverride);
    f.ExecuteFileOperation(&node("Akten"), bag.get(), documents::kNoOperationOverride);
    EXPECT_FALSE(fs::exists(store + "/Akten/Unten/Akten"));
    EXPECT_FALSE(fs::exists(store + "/Akten/Akten"));
    EXPECT_TRUE(ui.messageBoxes().empty());
}

TEST_F(DokuVwDateienTest, ImportCopiesOneOrSeveralChosenFilesIntoTheSelectedFolder)
{
    fs::create_directories(tmp / "In");
    writeFile(tmp / "In/x.doc", "X");
    writeFile(tmp / "In/y.doc", "Y");
    fs::create_directories(store + "/Ziel");
    show();
    f.SmartTree.setSelectedItem(&node("Ziel"));
    forms::DialogRequest asked;
    // The request is copied to asked before the handler fills in the file name, so title, filter
    // and flags can be checked as the form set them. Returning true confirms the dialog.
    ui.answerDialog(forms::DialogKind::Open, [&](forms::DialogRequest& r) {
        asked = r;
        r.fileName = tmp / "In/x.doc";
        return true;
    });
    f.FileImportProc();
    EXPECT_EQ(asked.title, res(25495));
    EXPECT_EQ(asked.filter, res(10175) + " (*.*)|*.*");
    EXPECT_EQ(asked.flags, 530948);
    EXPECT_EQ(read("Ziel/x.doc"), "X");
    // Removes the result of the first import, so the second one has to bring the file again and
    // finds nothing in its place that would raise the question about replacing.
    fs::remove(store + "/Ziel/x.doc");
    // Several: the folder, then the names.
    ui.answerDialog(forms::DialogKind::Open, [&](forms::DialogRequest& r) {
        r.fileName = tmp / "In" + std::string(1, '\0') + "x.doc" + std::string(1, '\0') + "y.doc";
        return true;
    });
    f.FileImportProc();
    EXPECT_EQ(read("Ziel/x.doc"), "X");
    EXPECT_EQ(read("Ziel/y.doc"), "Y");
    // A cancelled dialog has to end the import quietly, without a message.
    ui.cancelDialog(forms::DialogKind::Open);
    f.FileImportProc();
    EXPECT_TRUE(ui.messageBoxes().empty());
}

TEST_F(DokuVwDateienTest, EveryChosenFileIsImportedOrNamedInAMessage)
{
    fs::create_directories(tmp / "In");
    const std::vector<std::string> names = {"Plan 1.doc", "Plan 2.pdf", "Übergabe.txt", "d.rtf", "e.ztd"};
    // Each file holds its own name as content, so reading the target shows that the right file
    // arrived under the right name, also with a blank or an umlaut in it.
    for (const std::string& n : names) writeFile(tmp / ("In/" + n), n);
    fs::create_directories(store + "/Ziel");
    show();
    f.SmartTree.setSelectedItem(&node("Ziel"));
    // Five at once, and one more that has gone since it was chosen.
    ui.answerDialog(forms::DialogKind::Open, [&](forms::DialogRequest& r) {
        r.fileName = tmp / "In";
        for (const std::string& n : names) r.fileName += std::string(1, '\0') + n;
        // This file is never created. It comes last in the answer, and its failure has to be
        // reported without costing the five others their import.
        r.fileName += std::string(1, '\0') + "fehlt.doc";
        return true;
    });
    ui.answerMsgBox(forms::vbOK, "fehlt.doc");
    f.FileImportProc();
    for (const std::string& n : names) EXPECT_EQ(read("Ziel/" + n), n) << n;
    ASSERT_FALSE(ui.messageBoxes().empty());
    const std::string said = ui.messageBoxes().back().text;
    EXPECT_NE(said.find("fehlt.doc"), std::string::npos) << said;
    // The message may name just the file that failed; naming an imported one would send the user
    // looking for a loss that did not happen.
    for (const std::string& n : names) EXPECT_EQ(said.find(n), std::string::npos) << n;
}

// The name column shows the names whole: as wide as the longest, within
// the room the other columns leave; never narrower than a third.
TEST_F(DokuVwDateienTest, TheNameColumnTakesTheWidthOfTheLongestNameWithinTheFreeRoom)
{
    file("kurz.doc");
    show();
    // Set before the list is filled and measured, because the column widths are worked out from
    // the width of the list. third is taken afterwards for the same reason.
    f.setWidth(15000); // a wide window, as maximised
    auto& h = f.ListView.ColumnHeaders();
    f.FillFileList(*f.m_CurrentNode());
    const double third = f.ListView.Width() / 3;
    // A single short name needs less than a third of the list, so the lower limit applies.
    EXPECT_DOUBLE_EQ(h.Item(1).Width(), third);
    // 400 names alike for their first 30 characters.
    for (int i = 1; i <= 400; ++i)
        file("Baustellenordnung Leopoldau Bauteil " + std::to_string(i) + " Stiege 2.doc");
    f.FillFileList(*f.m_CurrentNode());
    const double fit = f.ListView.columnFitWidth(1);
    EXPECT_GT(fit, third);
    // The longest name needs more than a third but still fits into the room the other columns can
    // give up, so the column takes exactly the fitted width.
    EXPECT_DOUBLE_EQ(h.Item(1).Width(), fit);
    // The columns together still fit the list, the type column keeps its texts.
    double all = 0;
    for (std::int32_t c = 1; c <= h.Count(); ++c)
        all += h.Item(c).Width();
    EXPECT_LE(all, f.ListView.Width());
    // The third column gives up room for the names, but not below the width its own texts need.
    EXPECT_GE(h.Item(3).Width(), f.ListView.columnFitWidth(3));
    // Short names again: the third comes back, the type column too.
    for (int i = 1; i <= 400; ++i)
        fs::remove(store + "/Baustellenordnung Leopoldau Bauteil " + std::to_string(i) + " Stiege 2.doc");
    // The widths are worked out anew on every fill, so a column that was widened for long names
    // shrinks again once they are gone.
    f.FillFileList(*f.m_CurrentNode());
    EXPECT_DOUBLE_EQ(h.Item(1).Width(), third);
    EXPECT_DOUBLE_EQ(h.Item(3).Width(), third);
}

TEST(DokuVwChosenFiles, OnePathOrAFolderAndItsNames)
{
    // Built by count, because a literal "\0" would turn into an empty string and the separators
    // would be lost from the rows.
    const std::string z(1, '\0');
    struct Row {
        std::string answer;
        std::vector<std::string> files;
    };
    // Without a NUL, or with just one at the end, the answer is a single path. Otherwise the first
    // part is the folder and the rest are names in it. A folder that ends in a slash gets no
    // second one: "/" with "x" gives "/x". Empty parts at the end are dropped, and an empty answer
    // gives no files.
    const Row rows[] = {
        {"/a/b.doc", {"/a/b.doc"}},
        {"/a/b.doc" + z, {"/a/b.doc"}},
        {"/a" + z + "b.doc" + z + "c d.pdf", {"/a/b.doc", "/a/c d.pdf"}},
        {"/a/" + z + "b.doc" + z + "c.pdf" + z + z, {"/a/b.doc", "/a/c.pdf"}},
        {"/" + z + "x" + z + "y", {"/x", "/y"}},
        {"", {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.answer);
        EXPECT_EQ(documents::ChosenFiles(r.answer), r.files);
    }
}

TEST(DokuVwCountChar, CountsEveryOccurrence)
{
    // The length 5 is needed because a string made from the bare literal would end at the first
    // NUL and hold just "a".
    EXPECT_EQ(documents::TXDokuVwFrm::CountChar(std::string("a\0b\0c", 5), '\0'), 2);
    EXPECT_EQ(documents::TXDokuVwFrm::CountChar("", '\0'), 0);
    EXPECT_EQ(documents::TXDokuVwFrm::CountChar("aaa", 'a'), 3);
}

// A document open in an editor of another process is neither renamed, nor
// moved, nor deleted, alone or with its folder: the message names who has
// it open. Once that editor has left it (or its program ended), it goes.
TEST_F(DokuVwDateienTest, ADocumentOpenInAnEditorIsNotRenamedMovedOrDeleted)
{
    file("Brief.ZTD", 3);
    file("Briefe/Innen.ZTD", 3);
    fs::create_directories(store + "/Ziel");
    show();
    const std::string doc = store + "/Brief.ZTD";
    const std::string innen = store + "/Briefe/Innen.ZTD";
    // One editor holds the document in the store itself, the other the one inside "Briefe", so
    // files and folders can be checked apart. took() below confirms that both really hold their
    // documents; without it a missing refusal would prove nothing.
    documents::test::OtherEditor other(doc, "Polier Maier");
    documents::test::OtherEditor second(innen, "Polier Maier");
    ASSERT_TRUE(other.took() && second.took());
    // The note beside it is no document of the list.
    f.FillFileList(node(""));
    EXPECT_EQ(listTexts(), (std::vector<std::string>{"Brief"}));
    // Rename of the file: refused before a new name is asked for.
    ui.setFocus(f.ListView);
    f.ListView.setSelectedItem(&f.ListView.ListItems().Item(doc));
    ui.answerMsgBox(forms::vbOK, "Das Dokument \u201EBrief.ZTD\u201C ist seit ");
    f.FileRenameProc();
    EXPECT_TRUE(fs::exists(doc));
    // The one answer queued is an OK for the refusal. The question about moving to the trash must
    // not come up for a document that is open.
    ui.answerMsgBox(forms::vbOK, "von Polier Maier auf dem Rechner");
    f.FileDeleteProc();
    EXPECT_TRUE(fs::exists(doc));
    // The folder of an open document, renamed or deleted.
    ui.setFocus(f.SmartTree);
    f.SmartTree.setSelectedItem(&node("Briefe"));
    ui.answerMsgBox(forms::vbOK, "geöffnet: der Ordner \u201EBriefe\u201C kann nicht umbenannt werden.");
    f.FileRenameProc();
    ui.answerMsgBox(forms::vbOK, "geöffnet: der Ordner \u201EBriefe\u201C kann nicht gelöscht werden.");
    f.FileDeleteProc();
    EXPECT_TRUE(fs::exists(innen));
    // Moved, alone or with its folder.
    for (const auto& [files, type] :
         {std::pair{doc + '\0', documents::kSourceFiles}, std::pair{store + "/Briefe", documents::kSourceFolder}}) {
        // The first round moves the open document as a file list, the second the folder that
        // contains the other one. In both the whole move is refused, so the source stays and
        // nothing appears in the target.
        auto bag = f.InitFileOperationPropBag(files, store, documents::kFileOpMove, type, 1);
        ui.answerMsgBox(forms::vbOK, "kann nicht verschoben werden.");
        f.ExecuteFileOperation(&node("Ziel"), bag.get(), documents::kNoOperationOverride);
        EXPECT_TRUE(fs::exists(doc));
        EXPECT_TRUE(fs::exists(innen));
        EXPECT_FALSE(fs::exists(store + "/Ziel/Brief.ZTD"));
        EXPECT_FALSE(fs::exists(store + "/Ziel/Briefe"));
    }
    // A copy takes nothing away from the editor.
    auto copy = f.InitFileOperationPropBag(doc + '\0', store, documents::kFileOpCopy, documents::kSourceFiles, 1);
    f.ExecuteFileOperation(&node("Ziel"), copy.get(), documents::kNoOperationOverride);
    EXPECT_TRUE(fs::exists(store + "/Ziel/Brief.ZTD"));
    EXPECT_TRUE(fs::exists(doc));
    // Left by its editor (or its program killed), it is renamed.
    other.leave();
    // The two editors end differently: the first gives up its document in the regular way, the
    // second is killed without doing so. Neither may go on blocking, which the two renames below
    // check one by one.
    second.kill();
    // The copy above made "Ziel" the current folder, so the root has to be made current and the
    // list filled again before the document can be selected in it.
    f.SetCurrentFolderNode(node(""));
    f.FillFileList(node(""));
    ui.setFocus(f.ListView);
    f.ListView.setSelectedItem(&f.ListView.ListItems().Item(doc));
    answerName("Antwort");
    f.FileRenameProc();
    EXPECT_TRUE(fs::exists(store + "/Antwort.ZTD"));
    EXPECT_FALSE(fs::exists(doc));
    ui.setFocus(f.SmartTree);
    f.SmartTree.setSelectedItem(&node("Briefe"));
    answerName("Alte Briefe");
    f.FileRenameProc();
    EXPECT_TRUE(fs::exists(store + "/Alte Briefe/Innen.ZTD"));
}

// A copy (or an import) onto a document that an editor of another process
// has open leaves that document as it is: the message names who has it
// open, and the other files of the transfer still land.
TEST_F(DokuVwDateienTest, ACopyDoesNotReplaceADocumentOpenInAnEditor)
{
    // The sizes 3, 5 and 7 tell the files apart: the open document must still have 3 bytes at the
    // end, not the 5 of the one that was to replace it.
    file("Brief.ZTD", 3);
    file("Quelle/Brief.ZTD", 5);
    file("Quelle/Neu.ZTD", 7);
    show();
    const std::string doc = store + "/Brief.ZTD";
    documents::test::OtherEditor other(doc, "Polier Maier");
    ASSERT_TRUE(other.took());
    for (const std::int32_t operation : {documents::kFileOpCopy, documents::kFileOpMove}) {
        SCOPED_TRACE(operation);
        // Both rounds need the same start. The target is removed so that no question about
        // replacing comes up, and the source is written again; on the first round there is nothing
        // to remove, which fs::remove accepts.
        fs::remove(store + "/Neu.ZTD");
        file("Quelle/Neu.ZTD", 7);
        auto bag = f.InitFileOperationPropBag(store + "/Quelle/Brief.ZTD" + '\0' + store + "/Quelle/Neu.ZTD" + '\0',
                                              store + "/Quelle", operation, documents::kSourceFiles, 1);
        // No answer to the question about replacing is queued: for an open document the refusal
        // takes its place.
        ui.answerMsgBox(forms::vbOK, "Das Dokument \u201EBrief.ZTD\u201C ist seit ");
        f.ExecuteFileOperation(&node(""), bag.get(), documents::kNoOperationOverride);
        EXPECT_NE(ui.messageBoxes().back().text.find("von Polier Maier auf dem Rechner"), std::string::npos);
        EXPECT_NE(ui.messageBoxes().back().text.find("und kann nicht ersetzt werden."), std::string::npos);
        EXPECT_EQ(fs::file_size(doc), 3u);
        EXPECT_EQ(fs::file_size(store + "/Neu.ZTD"), 7u);
        // Holds for the move as well: a file that could not be put in place must not be taken away
        // from its source.
        EXPECT_TRUE(fs::exists(store + "/Quelle/Brief.ZTD"));
    }
}

}  // namespace
