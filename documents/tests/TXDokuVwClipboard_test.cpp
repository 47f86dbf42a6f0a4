// The document manager's clipboard, drags and drops, list and tree events,
// splitters, menus and tool bar on the test backend.
#include "documents/tests/DokuVwFixture.h"
#include "documents/TXVorlManagerFrm.h"
#include "ui/YQ4InputBoxFrm.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/base/Strings.h"

namespace fs = std::filesystem;

namespace {

using documents::DokuVWFileOperation;

// Fixture for tests that drive the form f against a real folder, store. Folders and files go to
// disk before show(): the list is filled on loading, and a file written afterwards stays out of it
// until a refresh, which the saving test near the end relies on.
class DokuVwClipboardTest : public txtest::TXDokuVwFrmTest {
protected:
    void SetUp() override
    {
        TXDokuVwFrmTest::SetUp();
        fs::create_directories(store);
        // The clipboard is reached through a global accessor and not through the form, so content
        // left by an earlier test in the same process could otherwise change what paste and the
        // popups find here.
        forms::Clipboard().Clear();
    }
    void show()
    {
        open();
        f.Show();
    }
    // Node keys are full paths. The root's key is store itself without a trailing slash, so an
    // empty rel must not go through the concatenation; "Ziel" becomes store + "/Ziel".
    comctl::Node& node(const std::string& rel) { return f.SmartTree.Nodes().Item(rel.empty() ? store : store + "/" + rel); }
    // Only adds to the selection and leaves rows already selected as they are. The rows must be in
    // the list at that moment, so the folder that holds them has to be the one shown.
    void select(const std::vector<const char*>& rels)
    {
        for (const char* r : rels)
            f.ListView.ListItems().Item(store + "/" + r).setSelected(true);
    }
    // Ends every part with a NUL, the last one included: {"a", "b"} gives the four bytes a, NUL,
    // b, NUL. The NUL is appended as a char, because as a C string literal it would add nothing.
    static std::string nul(std::initializer_list<std::string> parts)
    {
        std::string s;
        for (const auto& p : parts)
            s += p + '\0';
        return s;
    }
    // Reads the bag back from the clipboard, or gives nullopt when the form's format is not there.
    // The caller's own flag is filled by fromBytes and tells whether the bag carries the form's
    // own token.
    std::optional<DokuVWFileOperation> clipBag(bool* own = nullptr)
    {
        const auto bytes = forms::Clipboard().GetData(static_cast<std::int32_t>(f.ClipFormat()));
        if (!bytes)
            return std::nullopt;
        return DokuVWFileOperation::fromBytes(*bytes, own);
    }
    // A bag as another program would put it under the public format name:
    // the same layout with a token of its own.
    std::vector<std::uint8_t> foreignBag(const std::string& files, std::int32_t operation)
    {
        std::vector<std::uint8_t> b = {'D', 'V', 'W', 'B', 1, 4, 'f', 'r', 'e', 'm', 2, 0, 0, 0};
        // Writes an entry's name as a two-byte length, low byte first, then the characters, then a
        // type byte. The high length byte is fixed at 0, so names may have at most 255 bytes.
        auto name = [&](const std::string& n, std::uint8_t type) {
            b.push_back(static_cast<std::uint8_t>(n.size()));
            b.push_back(0);
            b.insert(b.end(), n.begin(), n.end());
            b.push_back(type);
        };
        // The number follows as four bytes, low byte first: operation 2 becomes 2, 0, 0, 0.
        name("Operation", 3);
        for (int i = 0; i < 4; ++i)
            b.push_back(static_cast<std::uint8_t>(operation >> (8 * i)));
        // The text is preceded by its byte count in four bytes, low byte first. The NULs between
        // and after the paths count too, so nul({"/a"}) is written with length 3.
        name("Files", 8);
        for (int i = 0; i < 4; ++i)
            b.push_back(static_cast<std::uint8_t>(files.size() >> (8 * i)));
        b.insert(b.end(), files.begin(), files.end());
        return b;
    }
    // The centre of a node's label in pixels of the tree.
    std::pair<int, int> labelCentre(const comctl::Node& n)
    {
        // The result is in pixels, as the ui mouse and drop calls take it. Tests that call the
        // form's own methods with a point must multiply by the twips per pixel first.
        const forms::PixelRect r = f.SmartTree.labelRect(n);
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
};

TEST_F(DokuVwClipboardTest, CopyOfTwoFilesPutsOnlyTheOwnBagOnTheClipboard)
{
    file("a.txt", 1);
    file("b.txt", 2);
    file("c.txt", 3);
    show();
    // A file list lies on the clipboard beforehand, so that the check for vbCFFiles below shows
    // the copy removing it and not merely failing to add one.
    forms::Clipboard().SetFiles({"/anderswo/x.doc"});
    // The focus belongs to the set-up: with the list focused the bag holds the selected rows and
    // SourceType 2, while the next test focuses the tree and gets the folder with SourceType 1.
    ui.setFocus(f.ListView);
    select({"a.txt", "c.txt"});
    f.FileCopyProc(1);
    bool own = false;
    const auto bag = clipBag(&own);
    ASSERT_TRUE(bag);
    EXPECT_TRUE(own);
    // b.txt lies between the two chosen files and must be absent. Paths taken from the list each
    // end with a NUL, unlike the single folder path taken from the tree.
    EXPECT_EQ(bag->Files(), nul({store + "/a.txt", store + "/c.txt"}));
    EXPECT_EQ(bag->SourceType(), 2);
    EXPECT_EQ(bag->Operation(), 1);
    EXPECT_EQ(bag->SourceDir(), store);
    EXPECT_FALSE(forms::Clipboard().GetFormat(forms::vbCFFiles));
    EXPECT_EQ(f.MousePointer(), forms::vbDefault);
}

TEST_F(DokuVwClipboardTest, CutOfATreeFolderCarriesItsPathWithoutNulAndPastingMovesIt)
{
    fs::create_directories(store + "/Quelle");
    file("Quelle/q.txt", 1);
    fs::create_directories(store + "/Ziel");
    show();
    ui.setFocus(f.SmartTree);
    f.SmartTree.setSelectedItem(&node("Quelle"));
    f.FileCopyProc(2);
    const auto bag = clipBag();
    ASSERT_TRUE(bag);
    // A folder cut from the tree is stored as the bare path, with no NUL behind it, so the paste
    // has to cope with both forms of Files.
    EXPECT_EQ(bag->Files(), store + "/Quelle");
    EXPECT_EQ(bag->SourceType(), 1);
    EXPECT_EQ(bag->Operation(), 2);
    f.SmartTree.setSelectedItem(&node("Ziel"));
    f.FilePasterProc();
    EXPECT_TRUE(fs::exists(store + "/Ziel/Quelle/q.txt"));
    EXPECT_FALSE(fs::exists(store + "/Quelle"));
    // Moving the folder on disk is not enough: its old node has to leave the tree as well, or the
    // tree would offer a path that no longer exists.
    EXPECT_FALSE(f.SmartTree.Nodes().exists(store + "/Quelle"));
    EXPECT_FALSE(forms::Clipboard().GetFormat(static_cast<std::int32_t>(f.ClipFormat())));  // pasted once
}

TEST_F(DokuVwClipboardTest, CutFilesArePastedIntoAnotherFolderOnceAndCopiesAnyNumberOfTimes)
{
    file("Quelle/a.txt", 1);
    fs::create_directories(store + "/Ziel");
    fs::create_directories(store + "/Zwei");
    show();
    f.SmartTree.setSelectedItem(&node("Quelle"));
    // The list has to show Quelle before select() can look up its row by the full path; the click
    // handler is what changes the shown folder.
    f.SmartTree_NodeClick(node("Quelle"));
    ui.setFocus(f.ListView);
    select({"Quelle/a.txt"});
    f.FileCopyProc(2);
    f.SmartTree.setSelectedItem(&node("Ziel"));
    f.FilePasterProc();
    EXPECT_TRUE(fs::exists(store + "/Ziel/a.txt"));
    EXPECT_FALSE(fs::exists(store + "/Quelle/a.txt"));
    EXPECT_EQ(f.m_CurrentNode(), &node("Ziel"));
    // A bag still present here would name a source that has already moved away. The paste has to
    // find nothing and stay silent, so neither a message nor a second row appears.
    f.FilePasterProc();  // the cut is gone from the clipboard
    EXPECT_TRUE(ui.messageBoxes().empty());
    ASSERT_EQ(f.ListView.ListItems().Count(), 1);
    ui.setFocus(f.ListView);
    f.ListView.ListItems().Item(1).setSelected(true);
    f.FileCopyProc(1);
    // The same bag is pasted twice without copying again. The second target is the folder the file
    // was first cut from, which no longer holds an a.txt.
    for (const char* to : {"Zwei", "Quelle"}) {
        f.SmartTree.setSelectedItem(&node(to));
        f.FilePasterProc();
    }
    EXPECT_TRUE(fs::exists(store + "/Zwei/a.txt"));
    EXPECT_TRUE(fs::exists(store + "/Quelle/a.txt"));
    EXPECT_TRUE(fs::exists(store + "/Ziel/a.txt"));
}

TEST_F(DokuVwClipboardTest, CutIsRefusedWhileTheRootIsSelectedEvenFromTheList)
{
    file("a.txt", 1);
    show();
    forms::Clipboard().SetText("bleibt");
    ui.setFocus(f.ListView);
    select({"a.txt"});
    // The answer is set before the call because the message box opens inside FileCopyProc.
    ui.answerMsgBox(forms::vbOK);
    f.FileCopyProc(2);
    ASSERT_EQ(ui.messageBoxes().size(), 1u);
    EXPECT_EQ(ui.messageBoxes()[0].text, res(25480));
    // The earlier text is still there, so the refusal has to come before the clipboard is cleared
    // for the new bag.
    EXPECT_EQ(forms::Clipboard().GetText(), "bleibt");
}

TEST_F(DokuVwClipboardTest, PasteTakesTheOwnFormatBeforeTheFileListAndCopiesOtherProgramsFiles)
{
    fs::create_directories(tmp / "aussen");
    writeFile(tmp / "aussen/fremd.doc", "F");
    file("eigen.txt", 1);
    fs::create_directories(store + "/Ziel");
    show();
    ui.setFocus(f.ListView);
    select({"eigen.txt"});
    f.FileCopyProc(1);
    forms::Clipboard().SetFiles({tmp / "aussen/fremd.doc"});  // both formats now
    f.SmartTree.setSelectedItem(&node("Ziel"));
    f.FilePasterProc();
    EXPECT_TRUE(fs::exists(store + "/Ziel/eigen.txt"));
    EXPECT_FALSE(fs::exists(store + "/Ziel/fremd.doc"));
    // Only the other program's file list: a copy, never a move.
    forms::Clipboard().Clear();
    forms::Clipboard().SetFiles({tmp / "aussen/fremd.doc"});
    // Ziel is still the selected node from the first paste, so this paste goes to the same folder
    // and differs only in what the clipboard holds.
    f.FilePasterProc();
    EXPECT_EQ(readFile(store + "/Ziel/fremd.doc"), "F");
    EXPECT_TRUE(fs::exists(tmp / "aussen/fremd.doc"));
    // A pasted file list stays on the clipboard, unlike the form's own cut, which is removed after
    // one paste.
    EXPECT_TRUE(forms::Clipboard().GetFormat(forms::vbCFFiles));
}

TEST_F(DokuVwClipboardTest, ForeignBagUnderTheOwnFormatMovedTheFilesItNamed)
{
    fs::create_directories(tmp / "aussen");
    writeFile(tmp / "aussen/wichtig.doc", "W");
    fs::create_directories(store + "/Ziel");
    show();
    // The bag asks for operation 2, a move, but carries another token, so the form only copies.
    // Its second path does not exist and has to be skipped without a message while the first is
    // still brought in.
    forms::Clipboard().SetData(static_cast<std::int32_t>(f.ClipFormat()),
                               foreignBag(nul({tmp / "aussen/wichtig.doc", tmp / "aussen/fehlt.doc"}), 2));
    f.SmartTree.setSelectedItem(&node("Ziel"));
    f.FilePasterProc();
    EXPECT_TRUE(fs::exists(tmp / "aussen/wichtig.doc"));  // never moved
    EXPECT_EQ(readFile(store + "/Ziel/wichtig.doc"), "W");  // only copied
    EXPECT_TRUE(ui.messageBoxes().empty());
}

TEST_F(DokuVwClipboardTest, DropsOnTheListCopyFileListsMoveOwnBagsAndRefuseForeignMoves)
{
    fs::create_directories(tmp / "aussen");
    fs::create_directories(store + "/Neben");
    show();
    // Both bags ask for a move, and only the token separates them: the form's own bag takes the
    // source away, the foreign one leaves it and reports a copy. The reported effect must match
    // what was done, since a drag source may act on it.
    const struct {
        const char* name;
        int kind;  // 0 file list, 1 own bag (move), 2 foreign bag (move)
        bool sourceStays;
        std::int32_t effect;
    } rows[] = {{"liste.doc", 0, true, forms::vbDropEffectCopy},
                {"eigen.doc", 1, false, forms::vbDropEffectMove},
                {"fremd.doc", 2, true, forms::vbDropEffectCopy}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const std::string src = tmp / "aussen" + "/" + r.name;
        writeFile(src, r.name);
        // A fresh object for each row, so that no format from the row before can decide the
        // outcome.
        forms::DataObject data;
        if (r.kind == 0)
            data.Files.push_back(src);
        else if (r.kind == 1)
            data.SetBytes(f.ClipFormatInt(), f.InitFileOperationPropBag(nul({src}), tmp / "aussen", 2, 2, 1)->bytes());
        else
            data.SetBytes(f.ClipFormatInt(), foreignBag(nul({src}), 2));
        EXPECT_EQ(ui.oleDrop(f.ListView, data, 5, 5), r.effect);
        EXPECT_EQ(readFile(store + "/" + r.name), r.name);
        EXPECT_EQ(fs::exists(src), r.sourceStays);
    }
    // A foreign bag naming nothing that exists brings nothing.
    forms::DataObject nothing;
    nothing.SetBytes(f.ClipFormatInt(), foreignBag(nul({tmp / "aussen/weg.doc"}), 2));
    EXPECT_EQ(ui.oleDrop(f.ListView, nothing, 5, 5), forms::vbDropEffectNone);
}

TEST_F(DokuVwClipboardTest, DragFromTheListMovesWithTheLeftButtonCopiesWithTheRightAndIgnoresItsOwnDrop)
{
    file("a.txt", 1);
    file("b.txt", 1);
    show();
    select({"a.txt", "b.txt"});
    const forms::PixelRect first = f.ListView.itemRect(f.ListView.ListItems().Item(1));
    for (std::int16_t button : {forms::vbLeftButton, forms::vbRightButton}) {
        SCOPED_TRACE(button);
        std::optional<DokuVWFileOperation> bag;
        std::vector<std::string> files;
        std::int32_t allowed = 0;
        // Runs while the drag is under way, called from within mouseMove below, and plays the drop
        // target. Whatever is to be checked after the drag is copied out to the locals here.
        ui.onOleDrag([&](forms::Control& src, forms::DataObject& d, std::int32_t a) {
            EXPECT_EQ(&src, &f.ListView);
            allowed = a;
            files = d.Files;
            if (const auto b = d.GetBytes(f.ClipFormatInt()))
                bag = DokuVWFileOperation::fromBytes(*b, nullptr);
            EXPECT_TRUE(f.m_OwnDrag());
            // Dropped onto the list itself: ignored.
            std::int32_t e = forms::vbDropEffectMove;
            // The effect goes in as a move and must come back as none. A bag dropped where it came
            // from would otherwise ask for moving the files onto themselves.
            f.ListView_OLEDragDrop(d, e, button, 0, 10, 10);
            EXPECT_EQ(e, forms::vbDropEffectNone);
            return e;
        });
        ui.mouseDown(f.ListView, button, first.left + 5, first.top + 2);
        // The pointer travels 25 pixels right and 38 down from the pressed point, which is enough
        // to start the drag.
        ui.mouseMove(f.ListView, button, first.left + 30, first.top + 40);
        ASSERT_TRUE(bag);
        EXPECT_EQ(bag->Operation(), button == forms::vbLeftButton ? 2 : 1);
        EXPECT_EQ(bag->SourceType(), 2);
        EXPECT_EQ(bag->SourceDir(), store);
        EXPECT_EQ(files, (std::vector<std::string>{store + "/a.txt", store + "/b.txt"}));
        // 3 is copy (1) plus move (2): the target may choose either, although the button has
        // already fixed one operation in the bag.
        EXPECT_EQ(allowed, 3);
        EXPECT_FALSE(f.m_OwnDrag());
        // Releasing the right button over the list would open its popup, as the next test shows;
        // the middle button ends the round without it.
        ui.mouseUp(f.ListView, forms::vbMiddleButton, first.left + 30, first.top + 40);
    }
    EXPECT_TRUE(fs::exists(store + "/a.txt"));
}

TEST_F(DokuVwClipboardTest, RightClickOnTheListChoosesThePopupAndItsEnabling)
{
    file("Plan.ZTD", 1);
    file("Brief.doc", 1);
    show();
    ui.setFocus(f.ListView);
    const forms::PixelRect row = f.ListView.itemRect(f.ListView.ListItems().Item(store + "/Plan.ZTD"));
    // The enabled column means the paste item for rows on the empty area and the print item for
    // rows on an entry. In the mixed row a single foreign document is enough to disable printing.
    struct Row {
        const char* what;
        bool onItem;
        std::vector<const char*> selected;
        int clipboard;  // 0 empty, 1 text, 2 files, 3 own bag
        const char* popup;
        bool enabled;  // paste (empty area) or print (on an entry)
    } rows[] = {
        {"empty area, empty clipboard", false, {}, 0, "menuListViewNoFileSel", false},
        {"empty area, text only", false, {}, 1, "menuListViewNoFileSel", false},
        {"empty area, files of another program", false, {}, 2, "menuListViewNoFileSel", true},
        {"empty area, own bag", false, {}, 3, "menuListViewNoFileSel", true},
        {"own document", true, {"Plan.ZTD"}, 0, "menuListViewFileSel", true},
        {"mixed selection", true, {"Plan.ZTD", "Brief.doc"}, 0, "menuListViewFileSel", false},
    };
    // The own-bag row puts just one byte under the format, no readable bag. Paste is therefore
    // enabled by the format being present, without looking at the content.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        forms::Clipboard().Clear();
        if (r.clipboard == 1)
            forms::Clipboard().SetText("x");
        else if (r.clipboard == 2)
            forms::Clipboard().SetFiles({store + "/Plan.ZTD"});
        else if (r.clipboard == 3)
            forms::Clipboard().SetData(static_cast<std::int32_t>(f.ClipFormat()), {1});
        // select() never deselects, so the rows chosen in the round before have to be cleared
        // first.
        for (std::int32_t i = 1; i <= f.ListView.ListItems().Count(); ++i)
            f.ListView.ListItems().Item(i).setSelected(false);
        select(r.selected);
        ui.choosePopup("");
        // 400 pixels down lies below the two rows, on the empty part of the list.
        const int y = r.onItem ? row.top + 2 : 400;
        ui.mouseUp(f.ListView, forms::vbRightButton, row.left + 5, y);
        ASSERT_FALSE(ui.shown().empty());
        EXPECT_EQ(ui.shown().back().name, r.popup);
        if (r.onItem)
            EXPECT_EQ(f.menListViewFileSel(8).Enabled(), r.enabled);
        else
            EXPECT_EQ(f.menListViewNoFileSel(0).Enabled(), r.enabled);
    }
}

TEST_F(DokuVwClipboardTest, DoubleClickOnEmptyListSpaceOpensNothing)
{
    recordingOpener();
    file("a.pdf", 1);
    show();
    const forms::PixelRect row = f.ListView.itemRect(f.ListView.ListItems().Item(1));
    ui.mouseDown(f.ListView, forms::vbLeftButton, row.left + 5, 400);
    ui.mouseUp(f.ListView, forms::vbLeftButton, row.left + 5, 400);
    // The handler gets no position, so it depends on the mouse events before it: here they hit
    // empty space, and the second time the row. The opener's record must then hold exactly one
    // line.
    f.ListView_DblClick();
    ui.mouseDown(f.ListView, forms::vbLeftButton, row.left + 5, row.top + 2);
    ui.mouseUp(f.ListView, forms::vbLeftButton, row.left + 5, row.top + 2);
    f.ListView_DblClick();
    restoreOpener();
    EXPECT_EQ(readFile(tmp / "geoeffnet"), store + "/a.pdf\n");
}

TEST_F(DokuVwClipboardTest, NodeUnderAPointIsFoundOnlyOnItsLabel)
{
    fs::create_directories(store + "/Akten");
    show();
    const auto [x, y] = labelCentre(node("Akten"));
    const double tx = forms::Screen().TwipsPerPixelX(), ty = forms::Screen().TwipsPerPixelY();
    // GetNodeAtPoint expects twips, while the label rectangles are in pixels.
    EXPECT_EQ(f.GetNodeAtPoint(x * tx, y * ty), &node("Akten"));
    const forms::PixelRect r = f.SmartTree.labelRect(node("Akten"));
    EXPECT_EQ(f.GetNodeAtPoint((r.right + 20) * tx, y * ty), nullptr);  // beside the label
    EXPECT_EQ(f.GetNodeAtPoint(x * tx, 2000 * ty), nullptr);
}

// ------------------------------------------------------------ tree

TEST_F(DokuVwClipboardTest, ClickingTheCurrentFolderAgainDoesNotRefillTheList)
{
    fs::create_directories(store + "/Akten");
    file("Akten/a.txt");
    file("r.txt");
    show();
    // A marker that lives only in the list: refilling would build the row anew from the file's
    // name and lose it.
    f.ListView.ListItems().Item(1).setText("markiert");
    f.SmartTree_NodeClick(node(""));
    EXPECT_EQ(f.ListView.ListItems().Item(1).Text(), "markiert");
    f.SmartTree_NodeClick(node("Akten"));
    EXPECT_EQ(f.m_CurrentNode(), &node("Akten"));
    ASSERT_EQ(f.ListView.ListItems().Count(), 1);
    EXPECT_EQ(f.ListView.ListItems().Item(1).Key(), store + "/Akten/a.txt");
}

TEST_F(DokuVwClipboardTest, CollapsedNodeStaysExpandableOnlyWithSubFolders)
{
    fs::create_directories(store + "/Tief/Unten");
    fs::create_directories(store + "/Leer");
    show();
    for (const char* rel : {"Tief", "Leer"}) {
        SCOPED_TRACE(rel);
        f.SmartTree_Expand(node(rel));
        f.SmartTree_Collapse(node(rel));
        const bool sub = std::string(rel) == "Tief";
        ASSERT_EQ(node(rel).Children(), sub ? 1 : 0);
        if (sub) {
            // Tief has one child both before and after collapsing, so the count alone proves
            // nothing. The empty key shows that the real node gave way to a placeholder, which
            // keeps the folder expandable.
            EXPECT_EQ(node(rel).Child()->Key(), "");
        }
    }
    // A current folder below a collapsed node gives way to that node.
    f.SmartTree_Expand(node("Tief"));
    f.SetCurrentFolderNode(node("Tief/Unten"));
    f.SmartTree_Collapse(node("Tief"));
    EXPECT_EQ(f.m_CurrentNode(), &node("Tief"));
}

TEST_F(DokuVwClipboardTest, RightClickSelectsTheNodeShowsPasteByTheClipboardAndReturnsToTheCurrentFolder)
{
    fs::create_directories(store + "/Akten");
    file("r.txt");
    show();
    const auto [x, y] = labelCentre(node("Akten"));
    for (bool files : {false, true}) {
        SCOPED_TRACE(files);
        forms::Clipboard().Clear();
        if (files)
            forms::Clipboard().SetFiles({store + "/r.txt"});
        else
            forms::Clipboard().SetText("nur Text");
        // Pressing the button moves only the tree's selection; the current folder and the list
        // stay with the root. After the menu closes the selection returns there, so tree and list
        // agree again.
        ui.mouseDown(f.SmartTree, forms::vbRightButton, x, y);
        EXPECT_EQ(f.SmartTree.SelectedItem(), &node("Akten"));
        EXPECT_EQ(f.m_CurrentNode(), &node(""));
        ui.choosePopup("");
        ui.mouseUp(f.SmartTree, forms::vbRightButton, x, y);
        EXPECT_EQ(ui.shown().back().name, "menuTreeView");
        EXPECT_EQ(f.menTreeView(4).Visible(), files);
        EXPECT_EQ(f.SmartTree.SelectedItem(), &node(""));
        EXPECT_EQ(f.ListView.ListItems().Item(1).Key(), store + "/r.txt");
    }
    // Beside the label: no menu.
    const std::size_t before = ui.shown().size();
    const forms::PixelRect r = f.SmartTree.labelRect(node(""));
    ui.mouseUp(f.SmartTree, forms::vbRightButton, r.right + 30, (r.top + r.bottom) / 2);
    EXPECT_EQ(ui.shown().size(), before);
}

TEST_F(DokuVwClipboardTest, DraggingOverTheTreeHighlightsOneNodeAndLeavingRemovesIt)
{
    fs::create_directories(store + "/A");
    fs::create_directories(store + "/B");
    show();
    forms::DataObject files;
    files.Files.push_back("/x");
    const double tx = forms::Screen().TwipsPerPixelX(), ty = forms::Screen().TwipsPerPixelY();
    // The handler belongs to the container around the tree, so the label's centre is turned into
    // twips and shifted by the tree's position inside it. The effect starts as 3, copy and move
    // both allowed, and the handler narrows it to one.
    auto over = [&](const char* rel, std::int16_t shift, std::int16_t state) {
        const auto [x, y] = labelCentre(node(rel));
        std::int32_t effect = 3;
        f.SmartTreeContainer_OLEDragOver(files, effect, 1, shift, x * tx + f.SmartTree.Left(),
                                         y * ty + f.SmartTree.Top(), state);
        return effect;
    };
    EXPECT_EQ(over("A", 0, forms::vbOver), forms::vbDropEffectMove);
    EXPECT_EQ(node("A").BackColor(), 0xC0C0C0u);
    EXPECT_EQ(over("B", forms::vbCtrlMask, forms::vbOver), forms::vbDropEffectCopy);
    EXPECT_EQ(node("A").BackColor(), f.SmartTree.BackColor());
    EXPECT_EQ(node("B").BackColor(), 0xC0C0C0u);
    // The point still lies on B's label, so it is the leave state alone that must remove the
    // highlight.
    over("B", 0, forms::vbLeave);
    EXPECT_EQ(node("B").BackColor(), f.SmartTree.BackColor());
    EXPECT_EQ(f.m_DropHighlightKey(), "");
}

TEST_F(DokuVwClipboardTest, DropsOnATreeNodeCopyOutsideFilesAndMoveOrWithCtrlCopyOwnBags)
{
    fs::create_directories(tmp / "aussen");
    fs::create_directories(store + "/Ziel");
    show();
    const auto [x, y] = labelCentre(node("Ziel"));
    // Both own bags carry operation 2; the Ctrl key at the drop turns the second into a copy. The
    // outside file list is copied without any key.
    const struct {
        const char* name;
        bool own;
        std::int16_t shift;
        bool sourceStays;
    } rows[] = {{"aussen.doc", false, 0, true}, {"bewegt.doc", true, 0, false},
                {"kopiert.doc", true, forms::vbCtrlMask, true}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const std::string src = tmp / "aussen" + "/" + r.name;
        writeFile(src, r.name);
        forms::DataObject data;
        if (r.own)
            data.SetBytes(f.ClipFormatInt(), f.InitFileOperationPropBag(nul({src}), "", 2, 2, 1)->bytes());
        else
            data.Files.push_back(src);
        ui.oleDrop(f.SmartTree, data, x, y, r.shift);
        EXPECT_EQ(readFile(store + "/Ziel/" + r.name), r.name);
        EXPECT_EQ(fs::exists(src), r.sourceStays);
        EXPECT_EQ(f.SmartTree.SelectedItem(), &node("Ziel"));
    }
    // Outside every node nothing happens.
    writeFile(tmp / "aussen/daneben.doc", "d");
    forms::DataObject data;
    data.Files.push_back(tmp / "aussen/daneben.doc");
    ui.oleDrop(f.SmartTree, data, x, 2000);
    EXPECT_FALSE(fs::exists(store + "/Ziel/daneben.doc"));
    EXPECT_FALSE(fs::exists(store + "/daneben.doc"));
}

TEST_F(DokuVwClipboardTest, SplittersStayBetweenTenAndNinetyPercentOfTheInnerSize)
{
    show();
    const double w = f.ScaleWidth(), h = f.ScaleHeight();
    // The expected places are worked out before the first drag. The row that relies on the list's
    // left edge therefore comes first, ahead of drags that may shift that edge; the other rows run
    // into the limits or use the top edge.
    const struct {
        forms::PictureBox* splitter;
        forms::Control* target;
        double drop;
        double expected;
    } rows[] = {
        {&f.VSplitter, &f.ListView, 300, f.ListView.Left() + 300},
        {&f.VSplitter, &f.ListView, w, w * 0.9},
        {&f.VSplitter, &f.SmartTreeContainer, -5000, w * 0.1},
        {&f.HSplitter, &f.ListView, 200, f.ListView.Top() + 200},
        {&f.HSplitter, &f.ListView, -3000, h * 0.1},
        {&f.HSplitter, &f.ListView, h * 2, h * 0.9},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.expected);
        const double tx = forms::Screen().TwipsPerPixelX();
        // The same number serves as x and y, since the vertical splitter is checked by its Left
        // and the horizontal one by its Top.
        ui.dragDrop(*r.splitter, *r.target, static_cast<int>(r.drop / tx), static_cast<int>(r.drop / tx));
        const double got = r.splitter == &f.VSplitter ? f.VSplitter.Left() : f.HSplitter.Top();
        // Cutting the drop point to whole pixels can lose almost one pixel, hence a tolerance of
        // one pixel in twips.
        EXPECT_NEAR(got, r.expected, tx);
    }
    // Dropped on itself it keeps its place.
    const double before = f.VSplitter.Left();
    ui.dragDrop(f.VSplitter, f.VSplitter, 1, 1);
    EXPECT_EQ(f.VSplitter.Left(), before);
}

TEST_F(DokuVwClipboardTest, SavingInTheShownFolderRefreshesWhateverTheCaseAndElsewhereNot)
{
    fs::create_directories(store + "/Akten");
    show();
    file("neu.txt");
    std::int32_t index = 1;
    std::string elsewhere = store + "/Akten/neu.txt";
    f.OnTextoraDocumentSaved(index, elsewhere);
    // neu.txt already lies in the shown folder, so a count of 0 proves that the report from Akten
    // caused no refresh.
    EXPECT_EQ(f.ListView.ListItems().Count(), 0);
    // Only the reported path is in capitals, the folder on disk keeps its name. The comparison
    // with the shown folder has to ignore case, while the refill must still read the real path.
    std::string upper = base::UCase(store) + "/neu.txt";
    f.OnTextoraDocumentSaved(index, upper);
    EXPECT_EQ(f.ListView.ListItems().Count(), 1);
}

TEST_F(DokuVwClipboardTest, TemplateManagerOpensWithTheFourTemplateKinds)
{
    show();
    std::int32_t kinds = 0;
    // The callback runs while the button click is still waiting on the shown form. The value is
    // taken there, and Hide() lets the click return.
    ui.onShow<documents::TXVorlManagerFrm>("TXVorlManagerFrm", [&](documents::TXVorlManagerFrm& m) {
        kinds = m.VisibleDocTypes();
        m.Hide();
    });
    f.Toolbar_ButtonClick(f.Toolbar.Tools().Item(base::Variant(std::string("ID_TEMPLATE_MANAGER"))));
    // 452 is 256 + 128 + 64 + 4, so exactly four bits are set.
    EXPECT_EQ(kinds, 452);
}

} // namespace
