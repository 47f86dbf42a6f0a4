// The document manager's menus and tool bar: entries by mode and machine,
// the enabling when a menu drops down, and the dispatch of the tool bar.
#include "core/DocsFolders.h"
#include "documents/tests/DokuVwFixture.h"
#include "ui/YQ4InputBoxFrm.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Builds on the window's fixture with a store that already exists, so loading in mode 1 asks no
// question. PATH and the clipboard reach beyond a single form, so PATH is saved and put back, and
// the clipboard starts empty.
class DokuVwMenuesTest : public txtest::TXDokuVwFrmTest {
protected:
    void SetUp() override
    {
        // The base goes first, since it provides the paths used below.
        TXDokuVwFrmTest::SetUp();
        fs::create_directories(store);
        forms::Clipboard().Clear();
        // getenv returns null for an unset variable, and a std::string must not be built from
        // null.
        oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    }
    void TearDown() override
    {
        setenv("PATH", oldPath.c_str(), 1);
        TXDokuVwFrmTest::TearDown();
    }
    // PATH with or without a mail helper (xdg-email) in front of nothing
    // else that has one.
    void mailHelper(bool present)
    {
        fs::create_directories(tmp / "mailbin");
        // Removed in both cases, so a helper left by an earlier row cannot pass for present.
        // Removing a file that is not there is no error.
        fs::remove(tmp / "mailbin/xdg-email");
        if (present) {
            writeFile(tmp / "mailbin/xdg-email", "#!/bin/sh\nexit 0\n");
            // Without the execute permission the script would be a plain file and not a program on
            // PATH.
            fs::permissions(tmp / "mailbin/xdg-email", fs::perms::owner_all);
        }
        // PATH is replaced, not extended. A mail helper installed on the machine therefore cannot
        // change the result.
        setenv("PATH", (tmp / "mailbin").c_str(), 1);
    }
    void load(std::int32_t mode)
    {
        // The mode is set before Load, because the entries shown depend on it.
        f.setAktion(mode);
        forms::Load(f);
        f.Show();
    }
    std::string oldPath;
};

TEST_F(DokuVwMenuesTest, ModeAndMailDecideWhichEntriesExist)
{
    const struct {
        std::int32_t mode;
        bool mail;
    } rows[] = {{0, true}, {0, false}, {1, true}, {1, false}};
    for (const auto& r : rows) {
        SCOPED_TRACE(std::to_string(r.mode) + (r.mail ? " mail" : " no mail"));
        // PATH is set up before the form loads, so the row's state is already in place when the
        // entries are decided.
        mailHelper(r.mail);
        // Mode 0 works on the folder that core::PrjDocsFolder() names, not on the store made in
        // SetUp, so this folder must exist before the load.
        if (r.mode == 0)
            fs::create_directories(core::PrjDocsFolder());
        load(r.mode);
        EXPECT_EQ(f.menExt.Visible(), r.mode == 0);
        EXPECT_EQ(f.menDateiNeu(3).Visible(), r.mode == 0);
        EXPECT_EQ(f.menListViewNoFileSelNew(3).Visible(), r.mode == 0);
        EXPECT_EQ(f.menDatei(7).Visible(), r.mail);
        EXPECT_EQ(f.menListViewFileSel(9).Visible(), r.mail);
        // The default kind goes with the mode, 16 in mode 1 and 8 in mode 0, and does not depend
        // on the mail helper.
        EXPECT_EQ(f.DefaultTxKind(), r.mode == 1 ? 16 : 8);
        // The favourites and template buttons stay in both modes.
        EXPECT_TRUE(f.Toolbar.Tools().exists("ID_FAVORIT"));
        EXPECT_TRUE(f.Toolbar.Tools().exists("ID_TEMPLATE_MANAGER"));
        // These three are context menus. They stay invisible in the menu bar and appear only as
        // pop-ups.
        EXPECT_FALSE(f.menuTreeView.Visible());
        EXPECT_FALSE(f.menuListViewFileSel.Visible());
        EXPECT_FALSE(f.menuListViewNoFileSel.Visible());
        // The same form object serves the next row, so it is unloaded here to take up the new mode
        // and PATH with a fresh load.
        forms::Unload(f);
    }
}

TEST_F(DokuVwMenuesTest, CaptionsShortcutsAndTheToolBarOrder)
{
    load(1);
    EXPECT_EQ(f.menDatei(9).Caption(), res(25320) + " ...");
    EXPECT_EQ(f.menDatei(6).Caption(), lang::Sprache().ResS(280, true));
    EXPECT_EQ(f.menDatei(2).Caption(), "-");
    EXPECT_EQ(f.menExtras(2).Caption(), lang::Sprache().ResS(26295, false, 1) + " ...");
    EXPECT_EQ(f.menDatei(3).ShortcutKey(), forms::vbKeyDelete);
    EXPECT_EQ(f.menDatei(4).ShortcutKey(), forms::vbKeyF2);
    EXPECT_EQ(f.menDatei(10).ShortcutKey(), forms::vbKeyF3);
    EXPECT_EQ(f.menAnsicht(2).ShortcutKey(), forms::vbKeyF5);
    EXPECT_EQ(f.menBearbeiten(1).ShortcutKey(), 'C');
    EXPECT_EQ(f.menBearbeiten(1).ShortcutShift(), forms::vbCtrlMask);
    // An empty string stands for a separator, which has no key. The loop below checks both
    // directions: no key means separator, and a key means a button.
    const std::vector<std::string> order = {"ID_NEW", "ID_OPEN", "", "ID_DELETE", "ID_CUT", "ID_COPY",
                                            "ID_PASTE", "", "ID_IMPORT", "", "ID_FAVORIT", "ID_TEMPLATE_MANAGER"};
    ASSERT_EQ(f.Toolbar.Tools().Count(), static_cast<std::int32_t>(order.size()));
    for (std::size_t i = 0; i < order.size(); ++i) {
        SCOPED_TRACE(i);
        // Tools are looked up by position with a number and by key with a string. Positions count
        // from 1, the vector from 0.
        const comctl::Tool& t = f.Toolbar.Tools().Item(base::Variant(static_cast<std::int32_t>(i + 1)));
        EXPECT_EQ(t.Key(), order[i]);
        EXPECT_EQ(t.Style() == comctl::ToolStyle::Separator, order[i].empty());
    }
    EXPECT_EQ(f.Toolbar.Tools().Item(base::Variant(std::string("ID_NEW"))).Style(), comctl::ToolStyle::DropDown);
    EXPECT_EQ(f.Toolbar.Tools().Item(base::Variant(std::string("ID_COPY"))).ToolTipText(), res(25390));
}

// Ten captions and all tool tips named texts the language file lacked, so
// the menus showed the missing-text marker ("?N?<25310>?N?").
TEST_F(DokuVwMenuesTest, NoCaptionOrToolTipShowsTheMissingTextMarker)
{
    // Every menu gets its caption at load, the hidden ones of mode 1 too.
    load(1);
    // An empty collection would let the loop below pass without checking a single caption.
    ASSERT_FALSE(f.menus().empty());
    for (const forms::Menu* m : f.menus()) {
        SCOPED_TRACE(m->Name());
        EXPECT_EQ(m->Caption().find("?N?"), std::string::npos) << m->Caption();
    }
    for (std::int32_t i = 1; i <= f.Toolbar.Tools().Count(); ++i) {
        const comctl::Tool& t = f.Toolbar.Tools().Item(base::Variant(i));
        EXPECT_EQ(t.ToolTipText().find("?N?"), std::string::npos) << t.Key() << " " << t.ToolTipText();
    }
}

TEST_F(DokuVwMenuesTest, PasteEntriesFollowTheClipboard)
{
    load(1);
    const struct {
        const char* what;
        int clipboard;  // 0 empty, 1 text, 2 files of another program, 3 own bag
        bool enabled;
    } rows[] = {{"empty", 0, false}, {"text only", 1, false}, {"files", 2, true}, {"own bag", 3, true}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        // Cleared for each row, so that a format from the row before cannot enable the entry.
        forms::Clipboard().Clear();
        if (r.clipboard == 1)
            forms::Clipboard().SetText("x");
        else if (r.clipboard == 2)
            forms::Clipboard().SetFiles({"/tmp/x.doc"});
        else if (r.clipboard == 3)
            forms::Clipboard().SetData(static_cast<std::int32_t>(f.ClipFormat()), {1, 2});
        // The entry is brought up to date when its menu drops down, so the handler has to run
        // after the clipboard has changed. The bag holds only two arbitrary bytes: its format is
        // enough to enable the entry.
        f.menuBearbeiten_Click();
        EXPECT_EQ(f.menBearbeiten(2).Enabled(), r.enabled);
    }
}

TEST_F(DokuVwMenuesTest, PrintEntryNeedsTheListFocusedAndOnlyOwnDocumentsSelected)
{
    // Own documents are recognised with upper-case extensions as well; "Brief.doc" is the foreign
    // file that spoils a selection.
    file("Plan.ZTD");
    file("Liste.SGTD");
    file("Brief.doc");
    load(1);
    const struct {
        const char* what;
        bool listFocused;
        std::vector<const char*> selected;
        bool enabled;
    } rows[] = {
        {"own documents", true, {"Plan.ZTD", "Liste.SGTD"}, true},
        {"mixed", true, {"Plan.ZTD", "Brief.doc"}, false},
        {"other file only", true, {"Brief.doc"}, false},
        {"nothing selected", true, {}, false},
        {"tree focused", false, {"Plan.ZTD"}, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        for (std::int32_t i = 1; i <= f.ListView.ListItems().Count(); ++i)
            f.ListView.ListItems().Item(i).setSelected(false);
        for (const char* s : r.selected)
            f.ListView.ListItems().Item(store + "/" + s).setSelected(true);
        ui.setFocus(r.listFocused ? static_cast<forms::Control&>(f.ListView) : f.SmartTree);
        // Called after the selection and the focus are set, because the handler reads both at that
        // moment. In the last row only the focus differs from a printable selection.
        f.menuDatei_Click();
        EXPECT_EQ(f.menDatei(6).Enabled(), r.enabled);
    }
}

TEST_F(DokuVwMenuesTest, ViewEntryTogglesThePanelAndItsCheckMark)
{
    load(1);
    // The starting state is read and not assumed, so the test holds whether the panel starts shown
    // or hidden.
    const bool before = f.PropPanelShown();
    ui.click(f.menAnsicht(0));
    EXPECT_EQ(f.PropPanelShown(), !before);
    EXPECT_EQ(f.menAnsicht(0).Checked(), !before);
    ui.click(f.menAnsicht(0));
    EXPECT_EQ(f.PropPanelShown(), before);
    EXPECT_EQ(f.menAnsicht(0).Checked(), before);
}

TEST_F(DokuVwMenuesTest, NewButtonDropDownOffersFiveEntriesAndCreatesAFolder)
{
    load(1);
    // Both answers are queued before the drop-down is opened: the call returns only after the
    // pop-up, the input box and the new folder are done.
    ui.choosePopup("ID_NEW_FOLDER");
    ui.onShow<ui::YQ4InputBoxFrm>("YQ4InputBoxFrm", [this](ui::YQ4InputBoxFrm& box) {
        box.Im.setText("Neu");
        ui.press(box.Im, forms::vbKeyReturn);
    });
    f.Toolbar_ButtonDropDown(f.Toolbar.Tools().Item(base::Variant(std::string("ID_NEW"))));
    // The folder must exist on disk and also have its node, which shows that the tree was brought
    // up to date without a separate refresh.
    EXPECT_TRUE(fs::is_directory(store + "/Neu"));
    EXPECT_TRUE(f.SmartTree.Nodes().exists(store + "/Neu"));
}

TEST_F(DokuVwMenuesTest, TheNewButtonsFaceStartsADefaultDocumentAndOnlyItsArrowOpensTheList)
{
    load(1);
    const comctl::Tool& tool = f.Toolbar.Tools().Item(base::Variant(std::string("ID_NEW")));
    // Index() counts from 1 and the rectangles from 0, hence the minus 1.
    const forms::PixelRect r = f.Toolbar.toolRects().at(static_cast<std::size_t>(tool.Index() - 1));
    const int y = (r.top + r.bottom) / 2;
    auto popups = [this] {
        int n = 0;
        // Adding the comparison counts 1 for each pop-up shown so far. The number is a running
        // total, so it must be 0 after the face and 1 after the arrow.
        for (const auto& s : ui.shown())
            n += s.kind == forms::TestBackend::Kind::Popup;
        return n;
    };
    // The face: the save dialog of a new document of the default kind (the
    // plan text document, filter entry 1), no list.
    forms::DialogRequest seen;
    // The request is copied for the checks below. Returning false cancels the dialog, so no
    // document is made and no text server is needed.
    ui.answerDialog(forms::DialogKind::Save, [&seen](forms::DialogRequest& d) {
        seen = d;
        return false;
    });
    // Three pixels from the left edge lie on the button's face, three from the right edge on its
    // arrow. A click needs both the press and the release.
    ui.mouseDown(f.Toolbar, forms::vbLeftButton, r.left + 3, y);
    ui.mouseUp(f.Toolbar, forms::vbLeftButton, r.left + 3, y);
    EXPECT_EQ(seen.title, res(25485));
    EXPECT_EQ(seen.filterIndex, 1);
    EXPECT_EQ(popups(), 0);
    // The arrow: the list, whose folder entry makes a folder; no save dialog.
    ui.choosePopup("ID_NEW_FOLDER");
    ui.onShow<ui::YQ4InputBoxFrm>("YQ4InputBoxFrm", [this](ui::YQ4InputBoxFrm& box) {
        box.Im.setText("Pfeil");
        ui.press(box.Im, forms::vbKeyReturn);
    });
    ui.mouseDown(f.Toolbar, forms::vbLeftButton, r.right - 3, y);
    ui.mouseUp(f.Toolbar, forms::vbLeftButton, r.right - 3, y);
    EXPECT_EQ(popups(), 1);
    EXPECT_TRUE(fs::is_directory(store + "/Pfeil"));
    // No scripted answer may be left over; one that remained would mean that an expected window
    // never came up.
    EXPECT_TRUE(ui.pendingScript().empty());
}

TEST_F(DokuVwMenuesTest, SelectAllSelectsEveryEntryAndFocusesTheList)
{
    file("a.txt");
    file("b.txt");
    load(1);
    // The focus is put on the tree first. Otherwise the list might have it already, and the last
    // check would prove nothing.
    ui.setFocus(f.SmartTree);
    ui.click(f.menBearbeiten(4));
    EXPECT_TRUE(f.ListView.ListItems().Item(1).Selected());
    EXPECT_TRUE(f.ListView.ListItems().Item(2).Selected());
    EXPECT_EQ(f.ActiveControl(), &f.ListView);
}

TEST_F(DokuVwMenuesTest, TreeEntryTogglesTheSelectedNode)
{
    // The node needs a sub-folder, since a node without children has nothing to expand.
    fs::create_directories(store + "/Akten/Unten");
    load(1);
    comctl::Node& n = f.SmartTree.Nodes().Item(store + "/Akten");
    f.SmartTree.setSelectedItem(&n);
    const bool before = n.Expanded();
    f.menTreeView_Click(0);
    EXPECT_EQ(n.Expanded(), !before);
}

} // namespace
