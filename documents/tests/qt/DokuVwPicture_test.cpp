// The document manager on the Qt backend, offscreen, written as a PNG into
// build/screens: a store with folders and files, the properties panel shown
// with the summary of a selected document, the folder and file icons; the
// New button's face and arrow clicked; the template manager; the template
// choice dialog.
#include "documents/TXDokVorlAuswFrm.h"
#include "documents/TXDokuVwFrm.h"
#include "documents/TXVorlManagerFrm.h"
#include "documents/TXDokSucheFrm.h"
#include "documents/TXFavEditFrm.h"

#include "core/MainWindowLink.h"
#include "core/RegAccess.h"
#include "core/Settings.h"
#include "documents/tests/SummaryFixture.h"
#include "lang/YQ4SpracheCls.h"
#include "platform/forms/Runtime.h"
#include "platform/cfb/CompoundFile.h"
#include "platform/base/Locale.h"
#include "platform/base/testing/TempFolder.h"
#include "platform/files/FileNumbers.h"
#include "platform/gfx/Image.h"
#include "platform/qt/QtBackend.h"
#include "platform/qt/testing/QtTesting.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Registry, project store and templates live in a temporary folder of each test, while the
// pictures go to the build folder and remain after the run.
class DokuVwPicture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The registry folder is redirected before the settings roots and language texts are set
        // up, so that the steps below already work on the test's own registry.
        setenv("CUSTRA_REGISTRY_DIR", (tmp.path() + "/registry").c_str(), 1);
        fs::create_directories(tmp.path() + "/registry");
        base::setLocale("de_AT");
        core::gProgName = "Zelm Custra";
        core::SetSettingsRoots();
        // The factor is a global that one test below changes, so each test starts from 1.0 and its
        // picture does not depend on the order of the tests.
        core::FormScaleFactor = 1.0;
        lang::Sprache().InitResArrays(std::string(CUSTRA_BINARY_DIR) + "/bin/", "Korvane", "Austria", "Austria");
        fs::create_directories(folder);
        // The project path has no extension. The store is the folder named after it with ".sgdocs"
        // appended, and it comes into being with the first call of file.
        core::AktProjekt = tmp.path() + "/Wohnanlage";
    }
    void TearDown() override
    {
        // The globals would otherwise still point into this test's temporary folder when the next
        // test starts.
        core::AktProjekt.clear();
        unsetenv("CUSTRA_REGISTRY_DIR");
    }
    void file(const std::string& rel, std::size_t size)
    {
        // For example, "Fotos/Gerüst.jpg" ends up at Wohnanlage.sgdocs/Fotos/Gerüst.jpg, with the
        // folder Fotos created on the way.
        const std::string p = core::AktProjekt + ".sgdocs/" + rel;
        fs::create_directories(fs::path(p).parent_path());
        // The stream is a temporary, closed at the end of the statement, so the file has its full
        // size before a form looks at it.
        std::ofstream(p, std::ios::binary) << std::string(size, 'x');
    }
    // The manager of the project's store (plan projects), loaded.
    static void laden(documents::TXDokuVwFrm& f)
    {
        // The action is set before loading, and the store must be open afterwards. A failed ASSERT
        // only leaves this helper, which is why the callers wrap it in ASSERT_NO_FATAL_FAILURE.
        f.setAktion(1);
        forms::Load(f);
        ASSERT_TRUE(f.m_StoreOpen());
    }
    base::test::TempFolder tmp{"dokuvwpic"};
    const std::string folder = std::string(CUSTRA_BINARY_DIR) + "/screens";
};

TEST_F(DokuVwPicture, StoreWithFoldersFilesAndThePropertiesPanel)
{
    file("Protokolle/Begehung 01.SGTD", 24000);
    file("Protokolle/Archiv/alt.txt", 10);
    file("Fotos/Gerüst.jpg", 1834000);
    file("SiGe-Plan.SGTD", 56000);
    file("Unterlage.SGTD", 31000);
    file("Baustellenordnung.pdf", 412000);
    file("Kosten.xlsx", 18500);
    // The session is declared before the form in each test, so the form is destroyed first, while
    // the Qt backend still exists.
    qtbackend::Session session;
    documents::TXDokuVwFrm f;
    ASSERT_NO_FATAL_FAILURE(laden(f));
    // The splitter higher up, so that the whole panel shows.
    f.HSplitter.setTop(2300);
    f.ShowPropPanel(true);
    f.Show();
    f.ListView_ColumnClick(f.ListView.ColumnHeaders().Item("ID_NAME"));
    // List items are keyed by the full path of their file, not by the name shown.
    f.ListView.setSelectedItem(&f.ListView.ListItems().Item(core::AktProjekt + ".sgdocs/Baustellenordnung.pdf"));
    f.ShowFilePropertiesProc();
    qtbackend::processEvents();
    const std::string png = folder + "/TXDokuVwFrm.png";
    ASSERT_TRUE(qtbackend::saveFormImage(f, png));
    EXPECT_GT(fs::file_size(png), 4000u);
    // The four nodes are the store's root, Protokolle, Archiv and Fotos. The list shows only the
    // four files lying directly in the root; the three in subfolders are left out.
    EXPECT_EQ(f.SmartTree.Nodes().Count(), 4);
    EXPECT_EQ(f.ListView.ListItems().Count(), 4);
    // The tree's folders show their pictures: the open root and a closed
    // folder differ, and both leave marks before the texts.
    ASSERT_EQ(f.SmartTree.Images(), &f.TreeImages);
    EXPECT_EQ(base::CStr(f.SmartTree.Nodes().Item(1).Value("Image")), "OPEN_FOLDER");
    EXPECT_EQ(base::CStr(f.SmartTree.Nodes().Item(2).Value("Image")), "CLOSED_FOLDER");
    // The tree is painted into an image of its own, so that single pixels can be compared without
    // the rest of the window.
    gfx::Image tree(f.SmartTree.clientWidth(), f.SmartTree.clientHeight());
    f.SmartTree.paint(*gfx::createImageCanvas(tree, 96));
    for (std::int32_t i : {1, 2}) {
        const forms::PixelRect row = f.SmartTree.nodeRect(f.SmartTree.Nodes().Item(i));
        int marked = 0;
        // Counts the pixels in the first 40 columns of the row that differ from the window
        // background. More than 20 must differ, which an empty picture area would not reach.
        for (int y = row.top; y < row.bottom; ++y)
            for (int x = row.left; x < row.left + 40; ++x)
                marked += tree.pixel(x, y) != forms::resolveColor(forms::vbWindowBackground) ? 1 : 0;
        EXPECT_GT(marked, 20) << i;
    }
    // Every file with a desktop icon has its own picture, numbered in list order.
    std::int32_t withIcon = 0;
    for (std::int32_t i = 1; i <= f.ListView.ListItems().Count(); ++i) {
        const comctl::ListItem& item = f.ListView.ListItems().Item(i);
        if (item.SmallIcon().isEmpty())
            continue;
        ++withIcon;
        // The tag must name the same picture as the icon. Together with the count below this rules
        // out two files sharing one: with 4 icons on 3 pictures, withIcon would be 4 and the list
        // 3.
        EXPECT_EQ(item.Tag, base::CStr(item.SmallIcon()));
    }
    EXPECT_EQ(withIcon, f.LVSmallIcons.listImages().Count());
    forms::Unload(f);
}

// The manager's "Datei" menu dropped down (with its "Neu" submenu) and the
// context menu of a list entry, as Qt shows them, with every caption from
// its text (no missing-text marker shows as ink-less "?N?" boxes).
TEST_F(DokuVwPicture, TheFileMenuAndTheContextMenuOfAListEntry)
{
    file("SiGe-Plan.SGTD", 56000);
    file("Baustellenordnung.pdf", 412000);
    qtbackend::Session session;
    documents::TXDokuVwFrm f;
    ASSERT_NO_FATAL_FAILURE(laden(f));
    f.Show();
    qtbackend::processEvents();
    const struct {
        forms::Menu& menu;
        const char* name;
    } menus[] = {{f.menuDatei, "TXDokuVwFrm_menu_datei"}, {f.menuListViewFileSel, "TXDokuVwFrm_menu_kontext"}};
    for (const auto& m : menus) {
        SCOPED_TRACE(m.name);
        const std::string prefix = folder + "/" + m.name;
        // The screens folder outlives a run, so an old picture is removed first; otherwise its
        // mere existence would prove nothing about this run.
        fs::remove(prefix + ".png");
        // A menu may have no handler, hence the test before the call.
        if (m.menu.Click)
            m.menu.Click();  // the menu's opening rules
        // The capture has to be armed before PopupMenu, which shows the menu that is to be saved.
        qtbackend::capturePopups(prefix);
        f.PopupMenu(m.menu, 0, 0);
        ASSERT_TRUE(fs::exists(prefix + ".png"));
        const gfx::Image img = gfx::Image::load(prefix + ".png");
        int ink = 0;
        // Dark pixels, with a red part below 100, stand for text. More than 100 of them show that
        // the menu was not drawn empty.
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                ink += gfx::redOf(img.pixel(x, y)) < 100;
        EXPECT_GT(ink, 100);
    }
    // This goes through all menus of the form, not just the two captured, so a missing text in any
    // of them is found.
    for (const forms::Menu* m : f.menus())
        EXPECT_EQ(m->Caption().find("?N?"), std::string::npos) << m->Name() << " " << m->Caption();
    forms::Unload(f);
}

TEST_F(DokuVwPicture, TemplateChoiceWithTheTemplatesOfTheTemplateFolder)
{
    // The folder needs its slash at the end, because the file names are appended to it directly.
    core::glDocVorlPf = tmp.path() + "/vorl/";
    fs::create_directories(core::glDocVorlPf);
    // Three files end in ".ZTV" and one in ".AdDrVo". The dialog must list three, so the last one
    // is filtered out.
    for (const char* n : {"Anschreiben.ZTV", "Begehungsprotokoll.ZTV", "Mängelliste.ZTV", "Liste.AdDrVo"})
        std::ofstream(core::glDocVorlPf + n) << "x";
    qtbackend::Session session;
    documents::TXDokVorlAuswFrm f;
    forms::Load(f);
    f.ListView.setSelectedItem(&f.ListView.ListItems().Item(2));
    f.Show();
    qtbackend::processEvents();
    const std::string png = folder + "/TXDokVorlAuswFrm.png";
    ASSERT_TRUE(qtbackend::saveFormImage(f, png));
    EXPECT_GT(fs::file_size(png), 2000u);
    EXPECT_EQ(f.ListView.ListItems().Count(), 3);
    // Every control inside the dialog.
    for (const forms::Control* c : {static_cast<const forms::Control*>(&f.ListView), static_cast<const forms::Control*>(&f.txtSourceDir),
                                    static_cast<const forms::Control*>(&f.Cmd(0)), static_cast<const forms::Control*>(&f.Cmd(2))}) {
        // Right and lower edges are compared with the form's inner size, so a control cut off by
        // the border fails here even if the picture looks plausible.
        EXPECT_LE(c->Left() + c->Width(), f.ScaleWidth()) << c->Name();
        EXPECT_LE(c->Top() + c->Height(), f.ScaleHeight()) << c->Name();
    }
    forms::Unload(f);
    core::glDocVorlPf.clear();
}

TEST_F(DokuVwPicture, TemplateManagerWithTemplatesOfThreeKinds)
{
    core::glDocVorlPf = tmp.path() + "/vorl/";
    fs::create_directories(core::glDocVorlPf);
    std::uint64_t saved = 133801920000000000ull;  // 1 January 2025, 08:00 UTC
    for (const char* n : {"Brief.ZTV", "Protokoll.ZTV", "Baustellenschild.SbDrVo", "Adressliste.AdDrVo"}) {
        // Each template is a real compound file with its property streams, so that the manager has
        // a saving time and a category to read.
        cfb::CompoundWriter w;
        w.addStream("DataBlock", txtest::Bytes(64, 0x11));
        // Property 13 of the summary set is the time of the last saving.
        w.addStream("\x05SummaryInformation", txtest::properties(txtest::kSummary, {{13, txtest::filetime(saved)}}));
        // The literal is split because a hex escape takes in all hex digits that follow: "\x05D"
        // would swallow the D. The stream name above needs no split, as S is not a hex digit.
        w.addStream("\x05" "DocumentSummaryInformation",
                    txtest::properties(txtest::kDocSummary, {{2, txtest::lpstr("Vorlagen")}}));
        const auto bytes = w.finish();
        std::ofstream(core::glDocVorlPf + n, std::ios::binary) << std::string(bytes.begin(), bytes.end());
        // File times count steps of 100 ns, so 864000000000 is one day. Each template is 37 days
        // younger than the one before: 1 January, 7 February, 16 March and 22 April 2025.
        saved += 37ull * 864000000000ull;
    }
    qtbackend::Session session;
    documents::TXVorlManagerFrm f;
    // The visible types are chosen before loading; with this value all four files, of three
    // different extensions, are listed.
    f.setVisibleDocTypes(452);
    forms::Load(f);
    f.Show();
    qtbackend::processEvents();
    const std::string png = folder + "/TXVorlManagerFrm.png";
    ASSERT_TRUE(qtbackend::saveFormImage(f, png));
    EXPECT_GT(fs::file_size(png), 2000u);
    EXPECT_EQ(f.ListView.ListItems().Count(), 4);
    forms::Unload(f);
    core::glDocVorlPf.clear();
}

TEST_F(DokuVwPicture, FavouritesEditorWithThreeProjects)
{
    qtbackend::Session session;
    documents::TXDokuVwFrm manager;
    // None of these project files is created. AddFavorite does not look for them, so all three
    // entries reach the editor.
    manager.AddFavorite(tmp.path() + "/Projekte/Wohnanlage Süd", "Wohnanlage Süd");
    manager.AddFavorite(tmp.path() + "/Projekte/Volksschule", "Schule Umbau");
    manager.AddFavorite(tmp.path() + "/Projekte/Brücke B12", "Brücke B12");
    documents::TXFavEditFrm f;
    f.TxDokuVwReference = &manager;
    forms::Load(f);
    f.ListView.setSelectedItem(&f.ListView.ListItems().Item(2));
    f.Show();
    qtbackend::processEvents();
    const std::string png = folder + "/TXFavEditFrm.png";
    ASSERT_TRUE(qtbackend::saveFormImage(f, png));
    EXPECT_GT(fs::file_size(png), 2000u);
    EXPECT_EQ(f.ListView.ListItems().Count(), 3);
    forms::Unload(f);
}

// The search window opened three times from the manager for a user whose
// font makes the windows larger: its controls stand where they stood at
// the first opening (a picture of the third), and Tab goes from the file
// names to "Enthaltener Text".
TEST_F(DokuVwPicture, TheSearchWindowKeepsItsLayoutAtEachOpening)
{
    file("Protokolle/Begehung 01.SGTD", 24000);
    qtbackend::Session session;
    // Set before the manager is created, so that it and each search window are built with the
    // larger factor.
    core::FormScaleFactor = 1.25;
    documents::TXDokuVwFrm f;
    ASSERT_NO_FATAL_FAILURE(laden(f));
    f.Show();
    qtbackend::processEvents();
    std::vector<std::vector<double>> lagen;
    std::vector<std::string> nachTab;
    for (int mal = 1; mal <= 3; ++mal) {
        // The handler is registered first because FileSearchProc shows the window modally and
        // returns only once it is closed. Everything done to the window therefore happens inside
        // this function.
        qtbackend::test::whenModalShown([&, mal] {
            documents::TXDokSucheFrm* s = nullptr;
            // The manager creates the window itself, so the test finds it by name among the open
            // forms.
            for (forms::Form* g : forms::Forms())
                if (g->Name() == "TXDokSucheFrm")
                    s = dynamic_cast<documents::TXDokSucheFrm*>(g);
            if (!s) {
                ADD_FAILURE() << "no search window";
                return;
            }
            std::vector<double> lage;
            // Three controls with four values each give twelve numbers per opening. If the factor
            // were applied again each time, a width of 1000 would go to 1250 and then 1562, and
            // the comparisons below would fail.
            for (const forms::Control* c : {static_cast<forms::Control*>(&s->txt(1)), static_cast<forms::Control*>(&s->Cmd(1)),
                                            static_cast<forms::Control*>(&s->Chk(1))})
                for (double v : {c->Left(), c->Top(), c->Width(), c->Height()})
                    lage.push_back(v);
            lagen.push_back(lage);
            if (mal == 3) {
                EXPECT_TRUE(qtbackend::saveFormImage(*s, folder + "/TXDokSucheFrm_dritte_Oeffnung.png"));
            }
            // The click puts the focus into the first field, so that Tab starts from a known
            // place.
            qtbackend::test::clickAt(s->txt(0), 4, 4);
            qtbackend::processEvents();
            qtbackend::test::key(forms::vbKeyTab);
            nachTab.push_back(qtbackend::test::focusName());
            // Escape closes the window, which lets FileSearchProc return and the loop go on.
            qtbackend::test::key(forms::vbKeyEscape);
        });
        f.FileSearchProc();
        qtbackend::processEvents();
    }
    // The factor is put back before the ASSERT below, which could end the test early.
    core::FormScaleFactor = 1.0;
    // An opening in which the window was not found adds no entry, so the size is checked before
    // the entries are compared.
    ASSERT_EQ(lagen.size(), 3u);
    EXPECT_EQ(lagen[1], lagen[0]);
    EXPECT_EQ(lagen[2], lagen[0]);
    EXPECT_EQ(nachTab, std::vector<std::string>(3, "TXDokSucheFrm.txt(1)"));
    forms::Unload(f);
    files::Close();
}

TEST_F(DokuVwPicture, SearchWindowWithResults)
{
    file("Protokolle/Begehung 01.SGTD", 24000);
    file("Fotos/Gerüst.jpg", 1834000);
    qtbackend::Session session;
    documents::TXDokSucheFrm f;
    f.SearchDirectory(core::AktProjekt + ".sgdocs");
    forms::Load(f);
    f.txt(0).setText("*.*");
    // The files made by file consist only of the letter x, so this text is found in both of them.
    f.txt(1).setText("x");
    f.Chk(0).setValue(forms::vbChecked);
    f.Show();
    f.SearchStartProc();
    // The search is over when Cmd(1) is enabled again; until then the events must be processed for
    // it to proceed.
    while (!f.Cmd(1).Enabled())
        qtbackend::processEvents();
    qtbackend::processEvents();
    const std::string png = folder + "/TXDokSucheFrm.png";
    ASSERT_TRUE(qtbackend::saveFormImage(f, png));
    EXPECT_GT(fs::file_size(png), 2000u);
    // Both files lie in subfolders of the directory searched, so two rows also show that the
    // search goes down into them.
    EXPECT_EQ(f.Spread.MaxRows(), 2);
    forms::Unload(f);
}

} // namespace

namespace {

// The New button clicked with Qt's own mouse events: its face starts a new
// document (the save dialog comes up), its arrow drops the list down (saved
// as a picture, closed without a choice).
TEST_F(DokuVwPicture, TheNewButtonsFaceAsksForTheDocumentsNameAndItsArrowDropsTheListDown)
{
    file("SiGe-Plan.SGTD", 56000);
    // The new document's client opens the address store.
    fs::create_directories(tmp.path() + "/adr");
    core::glAdrPf = tmp.path() + "/adr/";
    qtbackend::Session session;
    documents::TXDokuVwFrm f;
    ASSERT_NO_FATAL_FAILURE(laden(f));
    f.Show();
    qtbackend::processEvents();
    const comctl::Tool& tool = f.Toolbar.Tools().Item(base::Variant(std::string("ID_NEW")));
    // The tool's index counts from 1, the vector of rectangles from 0.
    const forms::PixelRect r = f.Toolbar.toolRects().at(static_cast<std::size_t>(tool.Index() - 1));
    const int y = (r.top + r.bottom) / 2;
    std::string dialogTitle;
    // The save dialog opens modally during the click, so its title is taken and Escape pressed
    // from within this handler.
    qtbackend::test::whenModalShown([&dialogTitle] {
        dialogTitle = qtbackend::test::modalWindowTitle();
        qtbackend::test::key(forms::vbKeyEscape);
    });
    const std::string prefix = folder + "/TXDokuVwFrm_neu";
    fs::remove(prefix + ".png");
    // Four pixels from the left edge hit the button's face, four from the right edge its arrow,
    // both at half height.
    qtbackend::test::clickAt(f.Toolbar, r.left + 4, y);
    qtbackend::processEvents();
    EXPECT_EQ(dialogTitle, lang::Sprache().ResS(25485));
    EXPECT_FALSE(fs::exists(prefix + ".png"));
    // The capture is armed only between the two clicks, so the picture checked at the end comes
    // from the arrow.
    qtbackend::capturePopups(prefix);
    qtbackend::test::clickAt(f.Toolbar, r.right - 4, y);
    qtbackend::processEvents();
    EXPECT_TRUE(fs::exists(prefix + ".png"));
    forms::Unload(f);
    files::Close();
    core::glAdrPf.clear();
}

} // namespace
