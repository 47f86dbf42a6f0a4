// The editor's bars, menus and the dialogs of its commands on the Qt
// backend (offscreen), saved as pictures into the build folder.
#include "lang/YQ4SpracheCls.h"
#include "platform/base/Variant.h"
#include "platform/base/testing/TempFolder.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Runtime.h"
#include "platform/gfx/Image.h"
#include "platform/qt/QtBackend.h"
#include "textserver/TXEnterPasswordFrm.h"
#include "textserver/TXFieldsCls.h"
#include "textserver/TXInsertFieldFrm.h"
#include "textserver/TXMagnifierFrm.h"
#include "textserver/TextoraBas.h"
#include "textserver/TextoraCls.h"
#include "textserver/TextoraFrm.h"
#include "textserver/TextoraSlots.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

using base::Variant;
using com::Value;
using namespace textserver;

std::string out(const std::string& name) { return std::string(CUSTRA_BINARY_DIR) + "/" + name; }

// Pixels darker than the light greys of an empty window.
int inkIn(const std::string& path)
{
    // Only the red channel is compared, so black and dark blue pixels count as ink while a pure
    // red one does not. A value of 99 counts, 100 no longer does.
    const gfx::Image img = gfx::Image::load(path);
    int ink = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            ink += gfx::redOf(img.pixel(x, y)) < 100;
    return ink;
}

// Runs the server object inside the test's own process, shows its editor and keeps a plain pointer
// to the form. The pointer is null when no editor was loaded, so the tests assert it first.
class EditorBarsQt : public ::testing::Test {
protected:
    EditorBarsQt()
    {
        setenv("CUSTRA_REGISTRY_DIR", (tmp / "registry").c_str(), 1);
        lang::Sprache().InitResArrays(std::string(CUSTRA_BINARY_DIR) + "/bin/", "Korvane", "Austria", "Austria");
        server = TextoraCls::create();
        com::Args a{{Value(Variant(false)), false}};
        server->invoke(slotId("UseDocTemplate", SlotKind::Let), com::InvokeKind::PropertyLet, a);
        com::Args show;
        server->invoke(slotId("Show", SlotKind::Method), com::InvokeKind::Method, show);
        f = LoadedEditor();
    }
    // Runs after a failed assertion too, so the editor is looked up again: it may never have
    // loaded. ShowSaveChangesMsg goes off before Unload, because a test may leave changed text and
    // nobody is there to answer a question. The module's state outlives the fixture, so its server
    // object is let go here, before the next test creates its own.
    ~EditorBarsQt() override
    {
        if (LoadedEditor()) {
            Module().ShowSaveChangesMsg = false;
            forms::Unload(*f);
        }
        Module().ServerObject.reset();
        unsetenv("CUSTRA_REGISTRY_DIR");
    }
    // Members are built top down and destroyed bottom up: the server reference goes before the Qt
    // session, and the folder that holds the registry goes last.
    base::test::TempFolder tmp{"textora-bars-qt"};
    qtbackend::Session session;
    std::shared_ptr<TextoraCls> server;
    TextoraFrm* f = nullptr;
};

TEST_F(EditorBarsQt, EditorWithAllBarsAndItsMenusDroppedDown)
{
    ASSERT_NE(f, nullptr);
    f->TXTextControl.setText("Sicherheits- und Gesundheitsschutzplan\nBaustelle Nord");
    f->InitHeadersAndFooters();
    f->EnterHeadersAndFooters(true, 1); // the header/footer bar shows too
    qtbackend::processEvents();
    const std::string editor = out("textora_editor_bars.png");
    // A picture left by an earlier run would hide a save that failed, so the old file goes first.
    std::filesystem::remove(editor);
    ASSERT_TRUE(qtbackend::saveFormImage(*f, editor));
    EXPECT_TRUE(qtbackend::widgetInfo(f->MainToolbar).visible);
    EXPECT_TRUE(qtbackend::widgetInfo(f->HeaderFooterToolBar).visible);
    EXPECT_GT(inkIn(editor), 500);
    f->EnterHeadersAndFooters(false, -1);

    const struct {
        forms::Menu& menu;
        const char* name;
    } menus[] = {{f->MenuDatei, "datei"},     {f->MenuBearbeiten, "bearbeiten"}, {f->MenuAnsicht, "ansicht"},
                 {f->menuEinfugen, "einfuegen"}, {f->menuFormat, "format"},     {f->menuExtras, "extras"},
                 {f->menuTabelle, "tabelle"},    {f->menuPopup1, "kontext"}};
    for (const auto& m : menus) {
        SCOPED_TRACE(m.name);
        const std::string prefix = out(std::string("textora_menu_") + m.name);
        std::filesystem::remove(prefix + ".png");
        // A menu without a Click handler is passed over. Where there is one, it runs before the
        // popup opens, so that the picture shows the entries as the handler leaves them.
        if (m.menu.Click)
            m.menu.Click(); // the menu's opening rules
        // Has to be set before PopupMenu, as the file is expected on disk once that call returns.
        // The prefix has no extension: the picture for "datei" is textora_menu_datei.png.
        qtbackend::capturePopups(prefix);
        f->PopupMenu(m.menu, 0, 0);
        ASSERT_TRUE(std::filesystem::exists(prefix + ".png"));
        EXPECT_GT(inkIn(prefix + ".png"), 100);
    }
}

TEST_F(EditorBarsQt, MagnifierInsertFieldAndPasswordDialogs)
{
    ASSERT_NE(f, nullptr);
    f->ShowHideScreenElement(32, true, true);
    qtbackend::processEvents();
    const std::string lens = out("textora_magnifier.png");
    std::filesystem::remove(lens);
    ASSERT_TRUE(qtbackend::saveFormImage(*f->magnifierWindow(), lens));
    EXPECT_GT(inkIn(lens), 100);
    f->ShowHideScreenElement(32, false, true);

    Fields().setPredefinedVarsEnabled(true);
    {
        TXInsertFieldFrm dlg;
        dlg.SetTextControl(&f->TXTextControl);
        dlg.setListSorted(true);
        // Modeless, so that Show returns and the test can take its picture; a modal dialog would
        // wait for a user.
        dlg.Show(forms::vbModeless);
        qtbackend::processEvents();
        const std::string path = out("textora_insertfield.png");
        std::filesystem::remove(path);
        ASSERT_TRUE(qtbackend::saveFormImage(dlg, path));
        EXPECT_GT(inkIn(path), 200);
        forms::Unload(dlg);
    }
    // The mode is part of the file name, so the second picture does not overwrite the first:
    // textora_password_1.png and textora_password_3.png.
    for (std::int16_t mode : {1, 3}) {
        TXEnterPasswordFrm dlg;
        dlg.setMode(mode);
        dlg.Show(forms::vbModeless);
        qtbackend::processEvents();
        const std::string path = out("textora_password_" + std::to_string(mode) + ".png");
        std::filesystem::remove(path);
        ASSERT_TRUE(qtbackend::saveFormImage(dlg, path));
        EXPECT_GT(inkIn(path), 200);
        forms::Unload(dlg);
    }
}

// "Feld einfügen" shows every name whole: the names' column is as wide
// as the longest, so no ink of a name reaches the last two pixels before
// the column's margin, where the list cuts a name that does not fit. A third of the list cut
// "{ADR_KUNDENNUMMER}".
TEST_F(EditorBarsQt, TheFieldListShowsEveryNameWhole)
{
    ASSERT_NE(f, nullptr);
    Fields().setPredefinedVarsEnabled(true);
    std::int16_t id = 2000;
    for (const char* name : {"{ADR_KUNDENNUMMER}", "{ADR_NAME1}", "{AP_ANREDE_LOGIK}", "{ADR_UIDNUMMER}"}) {
        core::TEXTORA_VAR v;
        v.nId = id++;
        v.nType = FT_DATA;
        v.strVarName = name;
        v.strDescription = "Beschreibung";
        // -1 has every bit set, so the entry is valid whichever bit the document's kind uses.
        v.lValidDocTypes = -1;
        ASSERT_GT(Fields().AddInsertableVar(v), 0);
    }
    TXInsertFieldFrm dlg;
    dlg.SetTextControl(&f->TXTextControl);
    dlg.Show(forms::vbModeless);
    // The last entry, a predefined field, selected: the names checked are
    // drawn on the list's background.
    dlg.ListView.setSelectedItem(&dlg.ListView.ListItems().Item(dlg.ListView.ListItems().Count()));
    qtbackend::processEvents();
    // The list's own window is grabbed, not the whole dialog, so that the picture's pixels line up
    // with itemRect and the column width.
    const gfx::Image img = forms::grabWindow(dlg.ListView.hWnd());
    ASSERT_FALSE(img.isNull());
    img.save(out("textora_insertfield_names.png"));
    const double tpp = forms::Screen().TwipsPerPixelX();
    // The column width is in twips, the picture in pixels: 3000 twips at 15 twips per pixel would
    // end the column at pixel 200.
    const int columnEnd = static_cast<int>(dlg.ListView.ColumnHeaders().Item(1).Width() / tpp);
    int names = 0;
    for (std::int32_t i = 1; i <= dlg.ListView.ListItems().Count(); ++i) {
        comctl::ListItem& item = dlg.ListView.ListItems().Item(i);
        // rfind from position 0 can match at the start only, so this is a prefix test. It passes
        // over entries that are not among the names added above.
        if (item.Text().rfind("{ADR_", 0) != 0 && item.Text().rfind("{AP_", 0) != 0)
            continue;
        ++names;
        SCOPED_TRACE(item.Text());
        const forms::PixelRect r = dlg.ListView.itemRect(item);
        int inkAtEnd = 0, ink = 0;
        // The top and bottom pixel rows of the entry are left out. With columnEnd at 200, x runs
        // up to 196, and 195 and 196 are the two pixels that must stay free of ink.
        for (int y = r.top + 1; y < r.bottom - 1 && y < img.height(); ++y)
            for (int x = 0; x < columnEnd - 3 && x < img.width(); ++x) {
                const bool dark = gfx::redOf(img.pixel(x, y)) < 100;
                ink += dark;
                inkAtEnd += dark && x >= columnEnd - 5;
            }
        // A row with nothing drawn would also have no ink at its end, so the name has to be there
        // first.
        EXPECT_GT(ink, 20);
        EXPECT_EQ(inkAtEnd, 0);
    }
    // Without this count the test would pass on a list that lacks the names, since the loop would
    // then check nothing.
    EXPECT_EQ(names, 4);
    forms::Unload(dlg);
}

} // namespace
