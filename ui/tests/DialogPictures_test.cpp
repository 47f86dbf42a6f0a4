// Offscreen pictures of the shared dialogs, drawn by the Qt backend with
// the Austrian texts, into the build folder (ui_<form>.png).
#include "core/DlgParameter.h"
#include "core/MainWindowLink.h"
#include "core/Settings.h"
#include "lang/YQ4SpracheCls.h"
#include "platform/base/Clock.h"
#include "platform/base/Variant.h"
#include "platform/grid/Spread.h"
#include "platform/qt/QtBackend.h"
#include "ui/DatumSucheFrm.h"
#include "ui/Error01Frm.h"
#include "ui/SSToolsFrm.h"
#include "ui/YQ4ArrayViewerFrm.h"
#include "ui/YQ4InputBoxFrm.h"
#include "ui/YQ4MsgBoxFrm.h"
#include "ui/YQ4MsgBoxV4Frm.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Fills each shared dialog with sample data, shows it in a Qt session and writes what is drawn to
// a PNG. The texts are loaded once for the suite, while every test gets its own session from the
// fixture. A test sets the dialog's inputs before Show, saves the picture while the form is up and
// unloads it last.
class DialogPictures : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        lang::Sprache().InitResArrays(std::string(CUSTRA_BINARY_DIR) + "/bin/", "Korvane", "Austria", "Austria");
    }
    // Pending events run first so that the picture shows the finished form. The old file goes
    // before drawing, so a picture left by an earlier run cannot pass the size check. A failed
    // ASSERT leaves only this method; the test goes on and still unloads its form.
    void save(forms::Form& f)
    {
        qtbackend::processEvents();
        std::string path = std::string(CUSTRA_BINARY_DIR) + "/ui_" + f.Name() + ".png";
        std::filesystem::remove(path);
        ASSERT_TRUE(qtbackend::saveFormImage(f, path));
        EXPECT_GT(std::filesystem::file_size(path), 1000u) << path;
    }
    qtbackend::Session session;
};

} // namespace

TEST_F(DialogPictures, ErrorDialog)
{
    ui::Error01Frm f;
    f.setErrObj(53, "Datei nicht gefunden");
    f.setErrInProc("DB_Open | /daten/Plan.PSG | 101");
    f.setButtons("1101");
    f.Show();
    EXPECT_EQ(f.L1(0).Caption(), "Fehler");
    save(f);
    forms::Unload(f);
}

TEST_F(DialogPictures, MessageBoxes)
{
    // This box has no setters here: it reads the parameter block while loading, so the slots must
    // be filled before Show.
    core::DlgParameter(1) = base::Variant(std::string("Projekt speichern"));
    core::DlgParameter(2) = base::Variant(std::string("Sollen die Änderungen gespeichert werden?"));
    core::DlgParameter(3) = base::Variant(std::string("&Ja"));
    core::DlgParameter(4) = base::Variant(std::string("&Nein"));
    core::DlgParameter(5) = base::Variant(std::string("&Abbrechen"));
    core::DlgParameter(7) = base::Variant(std::int16_t(7));
    ui::YQ4MsgBoxFrm box;
    box.Show();
    save(box);
    forms::Unload(box);

    core::gProgName = "Zelm Custra";
    ui::YQ4MsgBoxV4Frm v4;
    v4.prepare("Die Vorlage wurde geändert.\r\nSoll sie für alle Projekte übernommen werden?", 3 + 32, "",
               "VorlageGeaendert");
    v4.Show();
    EXPECT_TRUE(v4.chkDontShowAgain.Visible());
    save(v4);
    forms::Unload(v4);
}

TEST_F(DialogPictures, InputBox)
{
    ui::YQ4InputBoxFrm f;
    f.setFrmCaption(base::Variant(std::string("Neue Gewerknummer")));
    f.setLCaption(base::Variant(std::string("Bitte geben Sie die neue Nummer ein:")));
    f.setImText(1, base::Variant(std::string("G-100")));
    f.setImText(3, base::Variant(std::string("M")));
    f.Show();
    save(f);
    forms::Unload(f);
}

TEST_F(DialogPictures, ArrayViewer)
{
    // Both bounds are inclusive: five rows and three columns. Column 0 stays unset, as the texts
    // go one column to the right: rows[1][0], "01", lands in w.at(1, 1).
    base::Variant w = base::Variant::array({{0, 4}, {0, 2}});
    const char* rows[5][2] = {{"Nr        ", "Gewerk                        "},
                              {"01", "Baumeisterarbeiten"},
                              {"02", "Zimmermannsarbeiten"},
                              {"03", "Dachdeckerarbeiten"},
                              {"04", "Elektroinstallationen"}};
    for (int i = 0; i <= 4; ++i)
        for (int j = 0; j < 2; ++j)
            w.at(i, j + 1) = base::Variant(std::string(rows[i][j]));
    ui::YQ4ArrayViewerFrm f;
    f.Init(2, "Gewerknummer suchen", w);
    f.Show();
    save(f);
    forms::Unload(f);
}

TEST_F(DialogPictures, DatePicker)
{
    ui::DatumSucheFrm f;
    f.Datum = "15.03.2027";
    f.Show();
    EXPECT_EQ(base::Day(f.monthView.Value()), 15);
    save(f);
    forms::Unload(f);
}

// The column choice over a plan-like grid: the whole captions beside their
// check boxes.
TEST_F(DialogPictures, ColumnChoice)
{
    // The host is not shown; it only owns the grid. The chooser keeps a plain pointer to the grid,
    // so the grid is declared before it and outlives it.
    forms::Form host("PlanFrm");
    grid::Spread g{&host, "SS", {0, 0, 6000, 3000}};
    g.setMaxCols(4);
    g.setColHeaderRows(2);
    const char* codes[] = {"| |a|Nummer", "| |a|Leistung/Gewerk", "| |a|Zuständig", "| |a|Beginn"};
    // The captions go into header row -999, the same row HeaderRowToScan names below. The chooser
    // then lists one row per grid column, hence the four rows expected.
    for (int c = 1; c <= 4; ++c)
        g.SetText(c, -999, base::Variant(std::string(codes[c - 1])));
    ui::SSToolsFrm f;
    f.SSTabelle = &g;
    f.Aktion = 2;
    f.HeaderRowToScan = -999;
    f.Show();
    EXPECT_EQ(f.SS.MaxRows(), 4);
    // Wider than the three characters it had while the hidden column took room.
    EXPECT_GT(f.SS.ColWidth(1), 10);
    save(f);
    forms::Unload(f);
}
