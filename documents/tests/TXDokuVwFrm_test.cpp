// The document manager window on the test backend: the store of the open
// project (created from its template after a question), the folder tree
// with its placeholders, the file list and its sorting, the stored view
// state, the pane layout, opening through the desktop's opener and the
// properties panel.
#include "documents/TXDokuVwFrm.h"

#include "documents/tests/DokuVwFixture.h"
#include "documents/tests/SummaryFixture.h"
#include "documents/tests/TXAllgSupport.h"
#include "platform/cfb/CompoundFile.h"
#include "platform/forms/Runtime.h"
#include "ui/FormLayout.h"

#include <gtest/gtest.h>

#include <sys/time.h>

#include <cmath>
#include <ctime>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;
using txtest::kDocSummary;
using txtest::kSummary;
using txtest::lpstr;
using txtest::properties;

using txtest::TXDokuVwFrmTest;

TEST_F(TXDokuVwFrmTest, MissingStoreAsksNamingTheProjectAndCancelClosesTheWindow)
{
    // The answer is queued before open(), because the question comes up while the form loads.
    ui.answerMsgBox(forms::vbCancel, "´Bau´");
    open();
    EXPECT_FALSE(f.m_StoreOpen());
    EXPECT_FALSE(fs::exists(store));
    ASSERT_EQ(ui.messageBoxes().size(), 1u);
    EXPECT_EQ(ui.messageBoxes()[0].caption, res(780));
    EXPECT_EQ(ui.messageBoxes()[0].style, 49);
    // After the refusal, Show must leave the form unloaded, so no window stays behind without an
    // open store.
    f.Show();
    EXPECT_FALSE(f.isLoaded());
}

TEST_F(TXDokuVwFrmTest, MissingStoreIsCreatedFromItsTemplateOnOk)
{
    // The template holds one folder and one file, so the copy is checked for both: the folder
    // turns up in the tree, the file on disk and in the list.
    fs::create_directories(tmp / "stamm/SG_Default.sgdocs/Protokolle");
    writeFile(tmp / "stamm/SG_Default.sgdocs/Vorlage.SGTD", "x");
    ui.answerMsgBox(forms::vbOK, "´Bau´");
    open();
    ASSERT_TRUE(f.m_StoreOpen());
    EXPECT_TRUE(fs::exists(store + "/Vorlage.SGTD"));
    EXPECT_EQ(f.m_RootPath(), store);
    EXPECT_EQ(f.m_RootName(), "Bau");
    EXPECT_EQ(f.DefaultTxKind(), 16);
    // Nodes count from 1. Item 1 is the root with the project's name, and item 2 is the one folder
    // that came from the template.
    ASSERT_EQ(f.SmartTree.Nodes().Count(), 2);
    EXPECT_EQ(f.SmartTree.Nodes().Item(1).Text(), "Bau");
    EXPECT_EQ(f.SmartTree.Nodes().Item(2).Text(), "Protokolle");
    EXPECT_EQ(f.SmartTree.Caption(), res(10) + ": Bau");
    EXPECT_EQ(listTexts(), std::vector<std::string>{"Vorlage"});
    // The addresses are compared, so the current node has to be the root in the tree's own
    // collection, not an equal copy.
    EXPECT_EQ(f.m_CurrentNode(), &f.SmartTree.Nodes().Item(1));
    f.Show();
    EXPECT_TRUE(f.isLoaded());
}

TEST_F(TXDokuVwFrmTest, TreeGetsPlaceholdersOnlyForFoldersWithSubFolders)
{
    // Four cases: no sub-folder, an ordinary one, only a dot folder inside, and a dot folder at
    // the top. Dot folders count like others, so "Versteckt" gets a placeholder for ".intern" and
    // ".verborgen" gets a node.
    fs::create_directories(store + "/Leer");
    fs::create_directories(store + "/Tief/Unten");
    fs::create_directories(store + "/Versteckt/.intern");
    fs::create_directories(store + "/.verborgen");
    open();
    auto& nodes = f.SmartTree.Nodes();
    const struct {
        const char* folder;
        bool placeholder;
    } rows[] = {{"Leer", false}, {"Tief", true}, {"Versteckt", true}, {".verborgen", false}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.folder);
        // Nodes are keyed by their full path, which keeps folders of the same name at different
        // levels apart.
        ASSERT_TRUE(nodes.exists(store + "/" + r.folder));
        const comctl::Node& n = nodes.Item(store + "/" + r.folder);
        EXPECT_EQ(n.Parent(), &nodes.Item(1));
        EXPECT_EQ(n.Text(), r.folder);
        // This has to be an ASSERT: the lines below go through Child(), which needs the one child
        // to be there.
        ASSERT_EQ(n.Children(), r.placeholder ? 1 : 0);
        if (r.placeholder) {
            // The empty key marks the placeholder. A node for a real folder carries its path as
            // key.
            EXPECT_EQ(n.Child()->Key(), "");
            EXPECT_EQ(n.Child()->Text(), "");
        }
    }
    // The deeper level is read only when its node is filled.
    comctl::Node& tief = nodes.Item(store + "/Tief");
    // Filling swaps the placeholder for the real folder. The count stays 1, so only the key tells
    // the two states apart.
    f.FillSubFolders(tief);
    ASSERT_EQ(tief.Children(), 1);
    EXPECT_EQ(tief.Child()->Key(), store + "/Tief/Unten");
    EXPECT_EQ(tief.Child()->Children(), 0);
    // Filling again rebuilds the subtree instead of adding to it.
    f.FillSubFolders(tief);
    EXPECT_EQ(tief.Children(), 1);
    // 7 nodes: the root, the four folders, "Unten" under "Tief", and the placeholder still
    // standing under "Versteckt", which nobody filled.
    EXPECT_EQ(nodes.Count(), 1 + 4 + 1 + 1);
}

TEST_F(TXDokuVwFrmTest, ListSortsSizeAndDateByTheirHiddenKeys)
{
    // Sizes and dates whose shown texts sort otherwise than their values.
    file("gross.pdf", 1234567);
    file("leer.txt", 0);
    file("eins.txt", 1500);
    file("a.b.c", 900000);
    // The dates rank the files in the same order as the sizes: leer, eins, a.b, gross. A list that
    // comes out reversed therefore shows the direction of the sort, whichever of the two columns
    // was clicked.
    setDay("gross.pdf", 2026, 1, 15);
    setDay("leer.txt", 2024, 12, 31);
    setDay("eins.txt", 2025, 3, 1);
    setDay("a.b.c", 2025, 11, 2);
    open();
    ASSERT_EQ(f.ListView.ListItems().Count(), 4);
    const comctl::ListItem& g = f.ListView.ListItems().Item(store + "/gross.pdf");
    EXPECT_EQ(g.Text(), "gross");
    // The size is counted in thousands of bytes, with a dot as the thousands separator: 1234567 /
    // 1000 = 1234.567, shown as 1.235. Dividing by 1024 would give about 1206.
    EXPECT_EQ(g.SubItems(1), "1.235 KB");
    EXPECT_EQ(f.ListView.ListItems().Item(store + "/leer.txt").SubItems(1), "0 KB");
    // Only the last extension is cut off, so "a.b.c" is shown as "a.b".
    EXPECT_EQ(f.ListView.ListItems().Item(store + "/a.b.c").Text(), "a.b");

    auto& h = f.ListView.ColumnHeaders();
    ASSERT_EQ(h.Count(), 5);
    // "9" as a text sorts after "1.235": the list sorts by the hidden key.
    f.ListView_ColumnClick(h.Item("ID_SIZE"));
    EXPECT_EQ(listTexts(), (std::vector<std::string>{"leer", "eins", "a.b", "gross"}));
    // The count is taken again after the sort: sorting by a hidden key must not leave an extra
    // column in the list.
    EXPECT_EQ(h.Count(), 5);
    // The order toggles on every click, whichever column.
    f.ListView_ColumnClick(h.Item("ID_DATE"));
    EXPECT_EQ(listTexts(), (std::vector<std::string>{"gross", "a.b", "eins", "leer"}));
    f.ListView_ColumnClick(h.Item("ID_DATE"));
    EXPECT_EQ(listTexts(), (std::vector<std::string>{"leer", "eins", "a.b", "gross"}));
    // This is the fourth click. Odd clicks sort upwards and even ones downwards, so the names run
    // from l to a although this column is clicked for the first time.
    f.ListView_ColumnClick(h.Item("ID_NAME"));
    EXPECT_EQ(listTexts(), (std::vector<std::string>{"leer", "gross", "eins", "a.b"}));
    // A refill keeps the sort.
    file("mitte.txt", 3);
    // The new file is the smallest and the youngest, but it comes first because its name is the
    // highest in the descending order by name.
    f.RefreshProc();
    EXPECT_EQ(listTexts(), (std::vector<std::string>{"mitte", "leer", "gross", "eins", "a.b"}));
}

TEST_F(TXDokuVwFrmTest, ViewStateDefaultsOnFirstStartAndComesBackAfterReopening)
{
    fs::create_directories(store);
    open();
    EXPECT_EQ(f.VSplitter.Left(), 4320);
    // The default place of the horizontal splitter follows the form's height, so the expected
    // value is computed from it and not written as a number.
    EXPECT_DOUBLE_EQ(f.HSplitter.Top(), f.Height() * 3 / 4);
    EXPECT_EQ(f.ListView.View(), comctl::lvwReport);
    EXPECT_FALSE(f.PropPanelShown());
    EXPECT_FALSE(f.PropPanel.Visible());

    // These values differ from the defaults checked above, so finding them after the second load
    // proves that they were stored.
    f.VSplitter.setLeft(3000);
    f.HSplitter.setTop(2500);
    f.ListView.setView(comctl::lvwList);
    f.ShowPropPanel(true);
    forms::Unload(f);
    const std::string key = ui::L_FormLayoutKey(f);
    // True is stored as -1, the Visual Basic value, and not as 1.
    EXPECT_EQ(base::CStr(core::Reg_GetValue(core::HKEY_CURRENT_USER, key, "ShowFileProperties")), "-1");

    open();
    EXPECT_EQ(f.VSplitter.Left(), 3000);
    EXPECT_EQ(f.HSplitter.Top(), 2500);
    EXPECT_EQ(f.ListView.View(), comctl::lvwList);
    EXPECT_TRUE(f.PropPanelShown());
    EXPECT_TRUE(f.PropPanel.Visible());
    forms::Unload(f);

    // A value that is not a number counts as missing.
    core::Reg_SetValue(core::HKEY_CURRENT_USER, key, "VSplitter", base::Variant("links"));
    core::Reg_SetValue(core::HKEY_CURRENT_USER, key, "ListViewMode", base::Variant("x"));
    open();
    // The fallback is the first-start default 4320, not the 3000 stored before.
    EXPECT_EQ(f.VSplitter.Left(), 4320);
    EXPECT_EQ(f.ListView.View(), comctl::lvwReport);
}

TEST_F(TXDokuVwFrmTest, PanelShownShortensTheListToTheSplitterAndHiddenGivesTheFullPane)
{
    fs::create_directories(store);
    open();
    f.Show();
    const double py = forms::Screen().TwipsPerPixelY();
    const double cap = ui::L_GetSystemMetrics(4), fry = ui::L_GetSystemMetrics(33);
    const double tb = f.Toolbar.Height();
    // A tool bar without height would let the sum below come out right even if the form forgot to
    // subtract it.
    EXPECT_GT(tb, 0);
    // With the panel hidden, the list and the vertical splitter fill the form less the tool bar,
    // two system metrics and five pixels turned into twips.
    const double B = std::round(f.Height() - tb - cap - fry - 5 * py);
    f.ShowPropPanel(false);
    EXPECT_EQ(f.ListView.Height(), B);
    EXPECT_EQ(f.VSplitter.Height(), B);
    f.HSplitter.setTop(3000);
    f.ShowPropPanel(true);
    // With the panel shown, the list's height follows from the splitter's top alone. Neither the
    // form's height nor the tool bar's enters the sum, unlike in B.
    const double D = std::round(3000 - cap - fry - 5 * py);
    EXPECT_EQ(f.ListView.Height(), D);
    EXPECT_EQ(f.HSplitter.Left(), f.ListView.Left());
    EXPECT_EQ(f.HSplitter.Width(), f.ListView.Width());
    // The panel starts where the splitter ends, without a gap. Horizontally the list joins the
    // vertical splitter in the same way.
    EXPECT_EQ(f.PropPanel.Top(), 3000 + f.HSplitter.Height());
    EXPECT_EQ(f.ListView.Left(), f.VSplitter.Left() + f.VSplitter.Width());
    EXPECT_EQ(f.SmartTreeContainer.Width(), f.VSplitter.Left() - ui::L_GetSystemMetrics(32));
}

TEST_F(TXDokuVwFrmTest, OtherFilesGoToTheDesktopOpenerInListOrder)
{
    recordingOpener();
    file("a.pdf", 1);
    file("b.xlsx", 1);
    file("c.txt", 1);
    open();
    // The first click on a fresh form sorts upwards, which fixes the list order as a, b, c.
    f.ListView_ColumnClick(f.ListView.ColumnHeaders().Item("ID_NAME"));
    // Selected against the list order, c before a, so that the recorded order shows which of the
    // two orders counts.
    f.ListView.ListItems().Item(store + "/c.txt").setSelected(true);
    f.ListView.ListItems().Item(store + "/a.pdf").setSelected(true);
    EXPECT_EQ(f.OpenSelectedDocuments(true), 0);
    // The single-entry case opens only the focused entry.
    f.OpenSelectedDocuments(false);
    restoreOpener();
    // The first two lines come from the call with true, the last from the call with false, where
    // a.pdf is the entry selected last. b.xlsx was not selected and is missing.
    EXPECT_EQ(readFile(tmp / "geoeffnet"), store + "/a.pdf\n" + store + "/c.txt\n" + store + "/a.pdf\n");
    // Files of other programs are handed over to the desktop, so the manager keeps no editor
    // client for them.
    EXPECT_TRUE(f.m_TxEditors().empty());
}

TEST_F(TXDokuVwFrmTest, PanelShowsTheSummaryOfTheSelectedFileOrTheUnreadableNote)
{
    const std::string full = compound("Ordnung.SGTD", true);
    const std::string half = compound("Halb.SGTD", false);
    file("plan.pdf", 10);
    open();
    auto& items = f.ListView.ListItems();
    auto boxes = [&] {
        std::vector<std::string> v;
        for (std::int16_t i = 0; i <= 5; ++i)
            v.push_back(f.txProperties(i).Text());
        return v;
    };
    EXPECT_EQ(f.L(7).Caption(), "");
    EXPECT_TRUE(f.txProperties(3).Locked());
    // Setting the selected item is not enough here: the helper calls ShowFilePropertiesProc itself
    // to bring the panel up to date.
    auto select = [&](const std::string& p) {
        f.ListView.setSelectedItem(&items.Item(p));
        f.ShowFilePropertiesProc();
    };
    // Selected while the panel is off: nothing changes.
    select(full);
    EXPECT_EQ(f.L(7).Caption(), "");

    f.ShowPropPanel(true);
    select(full);
    EXPECT_EQ(f.L(7).Caption(), "Ordnung.SGTD");
    EXPECT_EQ(boxes(), (std::vector<std::string>{"Baustellenordnung", "Sicherheit", "Pläne", "SiGe; Plan",
                                                 "Anna Huber", "Entwurf"}));
    const std::string unreadable = "(" + res(25505) + ")";
    for (const std::string& p : {half, store + "/plan.pdf"}) {
        SCOPED_TRACE(p);
        // The readable file is selected first in each round, so the boxes hold text that the
        // unreadable one has to clear. Without it the second round would find them empty already.
        select(full);
        select(p);
        EXPECT_EQ(f.L(7).Caption(), unreadable);
        EXPECT_EQ(boxes(), std::vector<std::string>(6));
    }
}

TEST_F(TXDokuVwFrmTest, PrintableOnlyWithTheListFocusedAndOnlyOwnDocumentsSelected)
{
    file("a.SGTD", 1);
    file("b.ztd", 1);
    file("c.xlsx", 1);
    open();
    f.Show();
    auto& items = f.ListView.ListItems();
    const struct {
        const char* name;
        std::vector<const char*> selected;
        bool listFocused;
        bool printable;
    } rows[] = {
        {"two own documents", {"a.SGTD", "b.ztd"}, true, true},
        {"one own document", {"b.ztd"}, true, true},
        {"own and spreadsheet", {"a.SGTD", "c.xlsx"}, true, false},
        {"nothing selected", {}, true, false},
        {"tree focused", {"a.SGTD"}, false, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        // The selection outlives a row, so it is cleared before the entries of the next row are
        // set.
        for (std::int32_t i = 1; i <= items.Count(); ++i)
            items.Item(i).setSelected(false);
        for (const char* n : r.selected)
            items.Item(store + "/" + n).setSelected(true);
        // The cast gives both branches the common type forms::Control; a list and a tree have no
        // common type of their own.
        ui.setFocus(r.listFocused ? static_cast<forms::Control&>(f.ListView) : f.SmartTree);
        EXPECT_EQ(f.IsSelectionPrintable(), r.printable);
    }
}

TEST_F(TXDokuVwFrmTest, RootGuardRefusesOnlyTheStoreRoot)
{
    fs::create_directories(store + "/Sub");
    open();
    // No node at all is not the root, so a caller may ask without a current node.
    EXPECT_FALSE(f.IsRootNode(nullptr, true));
    EXPECT_FALSE(f.IsRootNode(&f.SmartTree.Nodes().Item(store + "/Sub"), true));
    // The second argument decides whether the refusal is shown. With false the root is recognised
    // silently, which the empty message list below confirms.
    EXPECT_TRUE(f.IsRootNode(&f.SmartTree.Nodes().Item(1), false));
    EXPECT_TRUE(ui.messageBoxes().empty());
    ui.answerMsgBox(forms::vbOK);
    EXPECT_TRUE(f.IsRootNode(&f.SmartTree.Nodes().Item(1), true));
    EXPECT_EQ(ui.messageBoxes().at(0).caption, res(780));
}

} // namespace
