// The plan window rendered offscreen into PNGs beside the build: the grid
// alone, the grid with the schedule chart, and all four panes.
#include "plan/SGBZPlanBearb02Frm.h"

#include "core/DB_Satz.h"
#include "plan/GETabelleFrm.h"
#include "plan/SPATabelleFrm.h"

#include "core/DB_Datei.h"
#include "core/GLTyp.h"
#include "core/MainWindowLink.h"
#include "core/SatzFeld.h"
#include "core/Settings.h"
#include "platform/base/Clock.h"
#include "platform/base/Locale.h"
#include "platform/base/Strings.h"
#include "platform/qt/QtBackend.h"
#include "platform/qt/testing/QtTesting.h"
#include "project/SatzKanal.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <unistd.h>

namespace {

// gtest runs this SetUp once, before the first test. The Session made here already ends when SetUp
// returns, so each test below opens one of its own.
class QtAnwendung : public ::testing::Environment {
public:
    void SetUp() override { qtbackend::Session session; }
};
// Initialising this pointer is what registers the environment, before main starts. gtest takes
// ownership of the object, so it must not be deleted here.
[[maybe_unused]] const auto* const kQtAnwendung = ::testing::AddGlobalTestEnvironment(new QtAnwendung);

// Builds one plan record as a blank-filled buffer of fixed length and puts each field at its byte
// offset. The offsets must match the record layout: the number fills bytes 0 to 9, the type
// follows at 10, and the 8-byte duration at 91 ends right where the five integers at 99 begin.
std::string satz(const std::string& nr, int16_t art, const std::string& text, int32_t beginn, double dauer)
{
    std::string s(core::PSGSatzLaenge, ' ');
    // The span writes straight into s, so s must keep its size and buffer until the last field is
    // in.
    std::span<char> w(s.data(), s.size());
    core::SF_PutText(w, 0, 10, nr);
    core::SF_PutI16(w, 10, art);
    core::SF_PutText(w, 12, 43, text);
    core::SF_PutI32(w, 87, beginn);
    core::SF_PutF64(w, 91, dauer);
    // Five 4-byte values at 99, 103, 107, 111 and 115, the first 5 and the others 0. The block
    // ends at 119, where the next field starts.
    for (int i = 0; i < 5; ++i)
        core::SF_PutI32(w, std::size_t(99 + 4 * i), i == 0 ? 5 : 0);
    core::SF_PutI32(w, 119, 16950);
    core::SF_PutI32(w, 169, 0);
    core::SF_PutI32(w, 173, 0xFF0000);
    core::SF_PutI16(w, 177, 1);
    return s;
}

// Gives each test a project of its own in a temporary folder. Locale, clock, registry folder and
// current project are process-wide, so SetUp sets them afresh each time, and a test has to close
// its windows before TearDown deletes the folder.
class PlanBildTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        base::setLocale("de_AT");
        base::setFixedClock(46188.5);
        // mkdtemp overwrites the six X in place, so the template has to be a writable string and
        // not a literal.
        std::string tmpl = (std::filesystem::temp_directory_path() / "planbild-XXXXXX").string();
        dir_ = mkdtemp(tmpl.data());
        // The final 1 replaces a value left by an earlier test, whose folder has been deleted by
        // now.
        setenv("CUSTRA_REGISTRY_DIR", (dir_ + "/registry").c_str(), 1);
        std::filesystem::create_directories(dir_ + "/registry");
        // The project is a path without extension; .PSG and .PSF, and in a later test .PSA and
        // .PGW, are appended to it.
        core::AktProjekt = dir_ + "/Bau";
        std::string psg = core::AktProjekt + ".PSG", psf = core::AktProjekt + ".PSF";
        int16_t ch = 0;
        int32_t letzter = 0;
        bool offen = false;
        core::DB_Open(psg, core::DBZugriffRandom, ch, letzter, offen);
        // The tests address these records by grid row, in this order: row 1 is 01, rows 3, 4 and 7
        // are the measures of type 2. Reordering them or changing starts and durations breaks
        // expectations further down, such as the duration 12 in row 3.
        const std::string saetze[] = {
            satz("01", 0, "Baustelleneinrichtung", 16950, 1),
            satz("01.01", 1, "Absturz von Personen", 0, 0),
            satz("01.01.01", 2, "Seitenschutz an Deckenrändern", 16952, 12),
            satz("01.01.02", 2, "Auffangnetze im Dachbereich", 16960, 8),
            satz("02", 0, "Rohbau", 16965, 1),
            satz("02.01", 1, "Einsturz von Baugruben", 0, 0),
            satz("02.01.01", 2, "Verbau und Böschung prüfen", 16966, 20),
        };
        int32_t n = 21;
        for (const auto& s : saetze)
            project::SatzSchreiben(ch, n++, 256, s);
        // n already stands one past the last record written: seven records from 21 on leave it at
        // 28, so 27 is stored as the last.
        core::DB_SetLastSatzNr(n - 1, ch);
        core::DB_Close(ch, false);
        // ch is used again for the second file, which is why the first one is closed beforehand.
        // No text is written to the PSF file.
        core::DB_Open(psf, core::DBZugriffBinaer, ch, letzter, offen);
        core::DB_Close(ch, false);
    }
    void TearDown() override
    {
        core::AktProjekt.clear();
        base::clearFixedClock();
        // With an error_code remove_all reports a failed delete instead of throwing out of
        // TearDown.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    std::string dir_;
};

// Takes one open window through three pane layouts and then into drawing mode and back, with a
// picture of each state except the last.
TEST_F(PlanBildTest, GridChartAndFourPanesOffscreen)
{
    qtbackend::Session session;
    ASSERT_TRUE(plan::SGBZPlanBearb02Oeffnen());
    auto& f = *plan::gSGBZPlanBearb02;
    f.setWindowState(forms::vbNormal);
    f.Move(0, 0, 15000, 9000);
    f.VSplitLeft = 7000;
    f.HSplitTop = 5200;
    f.SplitGesetzt = 0;
    qtbackend::processEvents();
    const std::string folder = std::string(CUSTRA_BINARY_DIR) + "/screens";
    std::filesystem::create_directories(folder);
    // The switches are 16-bit values with 0 for off and -1 for on, like the window members they
    // are copied into.
    struct Bild {
        const char* name;
        int16_t chart, gem;
    };
    for (const Bild& b : {Bild{"SGBZPlanBearb02Frm_Tabelle", 0, 0}, Bild{"SGBZPlanBearb02Frm_Balken", -1, 0},
                          Bild{"SGBZPlanBearb02Frm_VierBereiche", -1, -1}}) {
        SCOPED_TRACE(b.name);
        // The switches are written directly, without the menu handlers, so the panes only follow
        // once ArrangePanes runs. Both splitters are put back on each pass, so a layout does not
        // depend on the one before it.
        f.BauzeitPlanAktiv = b.chart;
        f.GZ_keitenAktiv = b.gem;
        f.VSplit.setLeft(7000);
        f.HSplit.setTop(5200);
        f.ArrangePanes();
        // Layout and paint events still in the queue have to run before the picture is taken.
        qtbackend::processEvents();
        const std::string png = folder + "/" + b.name + ".png";
        // This has to stop the test on failure, because file_size below throws when the file does
        // not exist.
        ASSERT_TRUE(qtbackend::saveFormImage(f, png));
        // The editor over the first text shows that text.
        EXPECT_EQ(base::Trim(f.SS(0).cellText(4, 1)), "Baustelleneinrichtung");
        EXPECT_EQ(base::Trim(f.It.ctrl().Text()), "Baustelleneinrichtung");
        // A rough lower bound against an empty picture; the image content itself is not compared.
        EXPECT_GT(std::filesystem::file_size(png), 1000u);
    }
    // Drawing mode: the drawing tool bar in place of the main one.
    f.BauzeitPlanAktiv = 0;
    // The switch was set to 0 just above, so this click turns the chart on again, through the
    // handler this time.
    f.menAnsicht_Click(0);
    // The same call enters drawing mode here and leaves it further down, where the main tool bar
    // has to be back.
    f.menBalken_Click(3);
    qtbackend::processEvents();
    EXPECT_TRUE(qtbackend::widgetInfo(f.ToBa1).visible);
    EXPECT_FALSE(qtbackend::widgetInfo(f.ToBa).visible);
    const std::string zeichnen = folder + "/SGBZPlanBearb02Frm_Zeichenmodus.png";
    ASSERT_TRUE(qtbackend::saveFormImage(f, zeichnen));
    f.menBalken_Click(3);
    qtbackend::processEvents();
    EXPECT_TRUE(qtbackend::widgetInfo(f.ToBa).visible);
    // The window is a global object working on this test's project, so it is closed before
    // TearDown removes the files.
    EXPECT_TRUE(forms::Unload(f));
}

// The common pane with the list of common protective installations: the
// group's bars on the second chart, red where different trades overlap.
TEST_F(PlanBildTest, CommonPaneWithItsListAndOverlapMarksOffscreen)
{
    qtbackend::Session session;
    ASSERT_TRUE(plan::SGBZPlanBearb02Oeffnen());
    auto& f = *plan::gSGBZPlanBearb02;
    f.setWindowState(forms::vbNormal);
    f.Move(0, 0, 15000, 9000);
    qtbackend::processEvents();
    // Rows 3, 4 and 7 are measures; 3 and 7 trade 10, 4 trade 20.
    for (auto [row, gewerk] : {std::pair{3, "10"}, std::pair{4, "20"}, std::pair{7, "10"}}) {
        // Column 5 takes the group and column 6 the trade. All three measures get the same group,
        // which is why one list row and three bars are expected below.
        f.SS(0).SetText(5, row, base::Variant(std::string("GER1")));
        f.SS(0).SetText(6, row, base::Variant(std::string(gewerk)));
    }
    // The click toggles the pane, so it is sent only while the chart is off; otherwise it would
    // hide it.
    if (f.BauzeitPlanAktiv == 0)
        f.menAnsicht_Click(0);
    // The page is chosen before the common pane is opened, so that pane comes up with the group
    // list, SS(1).
    f.SSTab.Tabs().Item(1).setSelected(true);
    if (f.GZ_keitenAktiv == 0)
        f.menAnsicht_Click(1);
    f.VSplit.setLeft(7000);
    f.HSplit.setTop(4800);
    f.ArrangePanes();
    qtbackend::processEvents();
    // Three measures of one group make a single row. The check is fatal because row 1 is read
    // next.
    ASSERT_EQ(f.SS(1).MaxRows(), 1);
    EXPECT_EQ(base::Trim(f.SS(1).cellText(5, 1)), "GER1");
    EXPECT_EQ(f.BZPG.NumTasks(), 3);
    // Row 3 starts at 16952 and lasts 12, so it still runs when row 4 starts at 16960. Row 4 lasts
    // 8 and still runs when row 7 starts at 16966. Both pairs join trades 10 and 20, so marks must
    // exist.
    EXPECT_FALSE(f.BZPG.overlapMarks().empty());
    EXPECT_TRUE(qtbackend::widgetInfo(f.BZPG).visible);
    // Only the page's own grid shows.
    for (int16_t g = 1; g <= 3; ++g)
        EXPECT_EQ(qtbackend::widgetInfo(f.SS(g)).visible, g == 1) << g;
    const std::string folder = std::string(CUSTRA_BINARY_DIR) + "/screens";
    std::filesystem::create_directories(folder);
    const std::string png = folder + "/SGBZPlanBearb02Frm_Gemeinsam.png";
    ASSERT_TRUE(qtbackend::saveFormImage(f, png));
    EXPECT_GT(std::filesystem::file_size(png), 1000u);
    EXPECT_TRUE(forms::Unload(f));
}

// The plan window maximised in the main window's client area stays open
// while the later-works and the trades tables open over it, and comes
// back maximised with its splitters where they were when they close.
TEST_F(PlanBildTest, PlanWindowStaysMaximisedWhileListWindowsOpenAndClose)
{
    qtbackend::Session session;
    // Both tables get two records, with the keys 01 and 02, before any window opens, so the list
    // windows have rows to show.
    for (const auto& [datei, art] : {std::pair{std::string(".PSA"), core::SatzartPSA},
                                     std::pair{std::string(".PGW"), core::SatzartGW}}) {
        std::string name = core::AktProjekt + datei;
        int16_t ch = 0;
        int32_t ind = 0;
        bool offen = false;
        core::DB_Open(name, core::DBZugriffRandom, ch, ind, offen);
        for (std::string key : {"01", "02"}) {
            int32_t n = 0;
            bool ok = false;
            core::DB_AddNew(name, key, art, ch, ind, n, ok);
        }
        core::DB_Close(ch, offen);
    }
    forms::MDIForm haupt("Hauptfenster");
    haupt.Move(0, 0, 18000, 13000);
    haupt.Show();
    qtbackend::processEvents();
    ASSERT_TRUE(plan::SGBZPlanBearb02Oeffnen());
    auto& f = *plan::gSGBZPlanBearb02;
    ASSERT_TRUE(f.MDIChild());
    f.setWindowState(forms::vbMaximized);
    qtbackend::processEvents();
    if (f.BauzeitPlanAktiv == 0)
        f.menAnsicht_Click(0);
    f.VSplit.setLeft(6100);
    f.SplitGesetzt = -1;
    f.ArrangePanes();
    qtbackend::processEvents();
    // Without this state at the start, the checks after closing a list window would prove nothing.
    ASSERT_TRUE(qtbackend::widgetInfo(f).maximized);
    // Read back after the layout instead of assuming 6100, since ArrangePanes may have adjusted
    // the splitter.
    const double links = f.VSplit.Left();
    struct Fenster {
        const char* name;
        // Opens the window and hands back a reference to it. The lambdas below spell out the
        // return type, because a deduced one would drop the reference.
        std::function<forms::Form&()> oeffnen;
    };
    const Fenster fenster[] = {
        {"SPATabelleFrm", [] () -> forms::Form& { plan::SPATabelle().Form_Open(); return plan::SPATabelle(); }},
        {"GETabelleFrm", [] () -> forms::Form& { plan::GETabelle().Form_Open(); return plan::GETabelle(); }},
    };
    for (const Fenster& w : fenster) {
        SCOPED_TRACE(w.name);
        forms::Form& liste = w.oeffnen();
        qtbackend::processEvents();
        ASSERT_TRUE(liste.isLoaded());
        EXPECT_TRUE(f.isLoaded()) << "the plan window closed";
        EXPECT_TRUE(qtbackend::widgetInfo(liste).maximized);
        forms::Unload(liste);
        // The plan window's return to the front is finished by queued events, so they run before
        // its state is checked.
        qtbackend::processEvents();
        ASSERT_TRUE(f.isLoaded());
        // The form's own state and that of the Qt widget are checked separately, as the two could
        // drift apart.
        EXPECT_EQ(f.WindowState(), forms::vbMaximized);
        EXPECT_TRUE(qtbackend::widgetInfo(f).maximized);
        EXPECT_DOUBLE_EQ(f.VSplit.Left(), links);
    }
    // The plan window goes first, the main window that holds it last.
    EXPECT_TRUE(forms::Unload(f));
    forms::Unload(haupt);
}

// With the chart on and a narrow grid whose last column is cut at the right
// edge, Enter moves the editor on without scrolling the grid sideways: the
// editor covers the shown part of the cut cell, and a click lands in the
// column that was seen there before.
TEST_F(PlanBildTest, EnterInStartAndDurationKeepsTheGridsColumnsInPlace)
{
    namespace qt = qtbackend::test;
    qtbackend::Session session;
    forms::MDIForm haupt("Hauptfenster");
    haupt.Move(0, 0, 21000, 10000);
    haupt.Show();
    qtbackend::processEvents();
    ASSERT_TRUE(plan::SGBZPlanBearb02Oeffnen());
    auto& f = *plan::gSGBZPlanBearb02;
    f.setWindowState(forms::vbNormal);
    f.Move(0, 0, 20000, 9000);
    if (f.BauzeitPlanAktiv == 0)
        f.menAnsicht_Click(0);
    // The grid starts wide so that the duration column can be measured before it is cut.
    f.VSplit.setLeft(17000);
    f.SplitGesetzt = -1;
    f.ArrangePanes();
    qtbackend::processEvents();
    grid::Spread& ss = f.SS(0);
    // Column 4 as the first shown column is the state the whole test guards: a sideways scroll
    // would change LeftCol.
    ss.setLeftCol(4);
    ASSERT_EQ(ss.LeftCol(), 4);
    // The pane is narrowed until its right edge halves the duration column.
    const double px = forms::Screen().TwipsPerPixelX(), py = forms::Screen().TwipsPerPixelY();
    double x = 0, y = 0, w = 0, h = 0, areaW = 0, areaH = 0;
    ASSERT_TRUE(ss.GetCellPos(9, 3, x, y, w, h));
    ss.GetClientArea(areaW, areaH);
    // Cell positions count from the grid's outer edge but the client area leaves out the border,
    // so one pixel is added when there is one.
    const double rand = ss.BorderStyle() ? px : 0;
    // Moves the splitter left by the distance from the grid's right edge to the middle of column
    // 9. With a border of 15, an area of 10000 and a cell at 9000 that is 1000 wide, this is 10015
    // - 9500 = 515, and the edge then lies at 9500.
    f.VSplit.setLeft(f.VSplit.Left() - (rand + areaW - (x + w / 2)));
    f.ArrangePanes();
    qtbackend::processEvents();
    ASSERT_EQ(ss.LeftCol(), 4);
    // The setup has to hold before anything is clicked: start column fully shown, duration column
    // shown in part but not in full.
    ASSERT_TRUE(ss.IsVisible(8, 3, false));
    ASSERT_TRUE(ss.IsVisible(9, 3, true));
    ASSERT_FALSE(ss.IsVisible(9, 3, false));
    ss.GetClientArea(areaW, areaH);
    const double rechts = rand + areaW;  // the grid's shown area ends here
    // Gives the middle of the shown part of a cell, in pixels. A cell 1000 wide with 500 showing
    // yields a point 250 from its left edge; its true middle would lie on the grid's edge. EXPECT
    // is used because a fatal check cannot return from a lambda with a result.
    const auto punkt = [&](int32_t c, int32_t r) {
        double cx = 0, cy = 0, cw = 0, ch = 0;
        EXPECT_TRUE(ss.GetCellPos(c, r, cx, cy, cw, ch));
        return std::pair<int, int>{int((cx + std::min(cw, rechts - cx) / 2) / px), int((cy + ch / 2) / py)};
    };
    // Taken before the first click, so the later clicks go where the columns stood at the start; a
    // grid that had scrolled would answer with another column.
    const auto beginn3 = punkt(8, 3), dauer3 = punkt(9, 3), beginn4 = punkt(8, 4);
    const auto zelle = [&] { return std::pair<int32_t, int32_t>{ss.ActiveCol(), ss.ActiveRow()}; };

    qt::clickAt(ss, beginn3.first, beginn3.second);
    qtbackend::processEvents();
    ASSERT_EQ(zelle(), (std::pair<int32_t, int32_t>{8, 3}));
    qt::key(forms::vbKeyReturn);
    qtbackend::processEvents();
    EXPECT_EQ(zelle(), (std::pair<int32_t, int32_t>{9, 3}));
    ASSERT_EQ(ss.LeftCol(), 4);
    // The editor lies over the shown part of the duration, not beyond it.
    EXPECT_TRUE(f.It.Visible());
    // The editor's position is measured in the grid's container, hence the added ss.Left(). One
    // pixel is allowed for rounding.
    EXPECT_LE(f.It.Left() + f.It.Width(), ss.Left() + rechts + px);
    EXPECT_EQ(base::Trim(f.It.ctrl().Text()), "12");
    qt::key(forms::vbKeyReturn);
    qtbackend::processEvents();
    // Enter in the duration, the last column, goes on to the text column of the next row.
    EXPECT_EQ(zelle(), (std::pair<int32_t, int32_t>{4, 4}));
    EXPECT_EQ(ss.LeftCol(), 4);
    // Clicks where the start and the duration were seen land there.
    qt::clickAt(ss, dauer3.first, dauer3.second);
    qtbackend::processEvents();
    EXPECT_EQ(zelle(), (std::pair<int32_t, int32_t>{9, 3}));
    EXPECT_EQ(ss.LeftCol(), 4);
    qt::clickAt(ss, beginn4.first, beginn4.second);
    qtbackend::processEvents();
    ASSERT_EQ(zelle(), (std::pair<int32_t, int32_t>{8, 4}));
    // The digits are typed without dots; leaving the cell with Enter turns them into a full date.
    qt::type("05012027");
    qt::key(forms::vbKeyReturn);
    qtbackend::processEvents();
    EXPECT_EQ(base::Trim(ss.cellText(8, 4)), "05.01.2027");
    // The unchanged text shows that the typing went into the start column and not into the first
    // shown one.
    EXPECT_EQ(base::Trim(ss.cellText(4, 4)), "Auffangnetze im Dachbereich");
    EXPECT_EQ(ss.LeftCol(), 4);
    EXPECT_TRUE(forms::Unload(f));
    forms::Unload(haupt);
}

} // namespace
