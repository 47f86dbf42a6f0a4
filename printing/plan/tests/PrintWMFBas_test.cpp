// The drawing routines of the plan picture, its tiled printing with cut
// marks and its export into a workbook.
#include "printing/plan/PrintWMFBas.h"

#include "DruckTestSupport.h"

#include "controls/metavue/MetavueCtrl.h"
#include "platform/base/Error.h"
#include "platform/forms/Runtime.h"
#include "platform/gfx/Handles.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/Metafile.h"
#include "platform/preview/PreviewDocument.h"
#include "printserver/PrevoraCls.h"
#include <cmath>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <vector>

namespace {

using drucktest::run;
using printing::Schnittmarke;

// A plan picture of w x h screen pixels: a frame and a text in its corner.
std::string planEmf(const std::string& path, int w, int h)
{
    gfx::RecordingCanvas rc(forms::screenDeviceCaps());
    rc.selectPen(gfx::makePen(0, 3, 0));
    rc.selectBrush(gfx::nullBrush());
    rc.rectangle(0, 0, w, h);
    rc.textOut(10, 10, "Bauzeitplan");
    rc.close().save(path);
    return path;
}

int pdfSeiten(const std::string& pdf)
{
    const std::string info = run("pdfinfo '" + pdf + "' 2>&1");
    const auto p = info.find("Pages:");
    return p == std::string::npos ? -1 : std::atoi(info.c_str() + p + 6);
}

TEST(Schnittmarken, OnlyEdgesSharedWithANeighbour)
{
    const int W = 1900, H = 2770;
    struct Fall {
        int r, c, breit, hoch;
        std::vector<Schnittmarke> marken;
    };
    const std::vector<Fall> faelle = {
        {1, 1, 1, 1, {}},
        // two across: right edge of the first, left edge of the second
        {1, 1, 2, 1, {{W, 0, W, 50}, {W, H, W, H - 50}}},
        {1, 2, 2, 1, {{0, 0, 0, 50}, {0, H, 0, H - 50}}},
        // three down: bottom of the first, both of the middle, top of the last
        {1, 1, 1, 3, {{0, H, 50, H}, {W, H, W - 50, H}}},
        {2, 1, 1, 3, {{0, 0, 50, 0}, {W, 0, W - 50, 0}, {0, H, 50, H}, {W, H, W - 50, H}}},
        {3, 1, 1, 3, {{0, 0, 50, 0}, {W, 0, W - 50, 0}}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(std::to_string(f.r) + "/" + std::to_string(f.c) + " of " + std::to_string(f.breit) + "x" +
                     std::to_string(f.hoch));
        EXPECT_EQ(printing::Schnittmarken(f.r, f.c, f.breit, f.hoch, W, H), f.marken);
    }
}

class PrintWMFBasTest : public drucktest::DruckTest {
protected:
    void SetUp() override
    {
        drucktest::DruckTest::SetUp();
        printing::WMF_Reset();
    }
    void TearDown() override
    {
        printing::WMF_Reset();
        drucktest::DruckTest::TearDown();
    }
    // Prints the plan across x down on the PDF printer's preview and saves
    // the document; returns the PDF's path.
    std::string drucken(const std::string& emf, int breit, int hoch, const std::string& name,
                        prevora::PrevoraEvents* events = nullptr)
    {
        auto pp = prevora::PrevoraCls::create();
        if (events)
            pp->subscribe(events);
        printing::WMF_Drucken(viewer, emf, "Bauzeitplan", -1, breit, hoch, "H", {}, *pp, 100, 0, 100, 100);
        if (events)
            pp->unsubscribe(events);
        alsPdf(name);
        return tmp.dir() + name + ".pdf";
    }
    metavue::CMetavueCtrl viewer;
};

// The picture keeps its proportions: a sheet it does not reach at that
// scale (a wide plan asked for three sheets down) is not printed empty.
TEST_F(PrintWMFBasTest, EmptySheetsWerePrintedWhereThePictureEnded)
{
    const std::string breitesBild = planEmf(tmp.dir() + "Bau.EMF", 1200, 800);
    const std::string hohesBild = planEmf(tmp.dir() + "Hoch.EMF", 400, 2400);
    struct Fall {
        const std::string& emf;
        int breit, hoch, seiten;
    };
    for (const Fall& f : {Fall{breitesBild, 1, 1, 1}, {breitesBild, 2, 1, 2}, {breitesBild, 1, 3, 1},
                          {breitesBild, 2, 2, 2}, {hohesBild, 1, 3, 3}, {hohesBild, 2, 2, 2}}) {
        SCOPED_TRACE(f.emf + " " + std::to_string(f.breit) + "x" + std::to_string(f.hoch));
        const std::string name = "kachel" + std::to_string(f.breit) + std::to_string(f.hoch) + std::to_string(f.seiten);
        const std::string pdf = drucken(f.emf, f.breit, f.hoch, name);
        EXPECT_EQ(pdfSeiten(pdf), f.seiten);
        prevora::CurrentPrevora()->Quit();
        prevora::PreviewCtl().killDoc();
    }
}

// A plan as wide as the sheet's net width at 1 x 1 pages, whose frame lines
// lie on the picture's edges: shown as small as the preview shows a whole
// sheet (in small steps, so the edge falls on every part of a pixel) the
// line on the right edge is there as the one on the left.
TEST_F(PrintWMFBasTest, TheFramesRightLineStaysInTheSheetShownSmall)
{
    // The plan's frame from the table's left edge (x < 0) to the chart's
    // right, and the header column's right line beside it, 3 units wide.
    const std::string emf = tmp.dir() + "Breit.EMF";
    {
        gfx::RecordingCanvas rc(forms::screenDeviceCaps());
        rc.selectPen(gfx::makePen(0, 3, 0));
        rc.selectBrush(gfx::nullBrush());
        rc.rectangle(-958, -47, 2928, 944);
        rc.moveTo(2928, -47);
        rc.lineTo(3595, -47);
        rc.lineTo(3595, 944);
        rc.lineTo(2928, 944);
        rc.close().save(emf);
    }
    auto pp = prevora::PrevoraCls::create();
    printing::WMF_Drucken(viewer, emf, "Bauzeitplan", -1, 1, 1, "H", {}, *pp, 100, 0, 100, 100);
    ASSERT_EQ(prevora::PreviewCtl().pages().size(), 1u);
    const preview::Page& page = prevora::PreviewCtl().pages()[0];
    int fehlt = 0, geprueft = 0;
    for (double dpi = 50; dpi < 80; dpi += 0.25) {
        const double k = dpi / 1440.0;
        gfx::Image shown(int(std::ceil(page.paperWidth * k)) + 4, int(std::ceil(page.paperHeight * k)) + 4, 0xFFFFFF);
        {
            const auto canvas = gfx::createImageCanvas(shown);
            preview::playPage(page, *canvas, dpi, {int(std::lround(page.offsetX * k)), int(std::lround(page.offsetY * k))});
        }
        // The dark part's box; its leftmost and rightmost column must each
        // be a line from its top to its bottom (or their neighbours).
        int links = shown.width(), rechts = -1, oben = shown.height(), unten = -1;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if ((shown.pixel(x, y) & 0xFFFFFF) < 0x808080) {
                    links = std::min(links, x);
                    rechts = std::max(rechts, x);
                    oben = std::min(oben, y);
                    unten = std::max(unten, y);
                }
        ASSERT_LE(links, rechts);
        ++geprueft;
        const auto senkrecht = [&](int x) {
            int n = 0;
            for (int y = oben; y <= unten; ++y)
                n += (shown.pixel(x, y) & 0xFFFFFF) < 0x808080;
            return n * 10 > (unten - oben + 1) * 8;
        };
        const bool l = senkrecht(links) || senkrecht(links + 1), r = senkrecht(rechts) || senkrecht(rechts - 1);
        fehlt += !l || !r;
    }
    EXPECT_EQ(fehlt, 0) << "sizes without both lines, of " << geprueft;
}

// Dark pixels in a small square of a page image (pdftoppm, 36 dpi gray).
int dunkle(const gfx::Image& bild, int x0, int y0, int seite)
{
    int n = 0;
    for (int y = std::max(0, y0 - seite); y <= y0 + seite; ++y)
        for (int x = std::max(0, x0 - seite); x <= x0 + seite; ++x) {
            const gfx::Color c = bild.pixel(x, y);
            if (c != gfx::invalidColor && gfx::redOf(c) < 128)
                ++n;
        }
    return n;
}

TEST_F(PrintWMFBasTest, CutMarksOnTheSharedEdgeOnly)
{
    // A picture far taller than wide: at two across its tiles leave the
    // lower part of the sheets empty, where only the marks are drawn.
    const std::string emf = planEmf(tmp.dir() + "Bau.EMF", 400, 100);
    const std::string pdf = drucken(emf, 2, 1, "marken");
    ASSERT_EQ(pdfSeiten(pdf), 2);
    run("pdftoppm -r 72 -png '" + pdf + "' '" + tmp.dir() + "seite'");
    const gfx::Image s1 = gfx::Image::load(tmp.dir() + "seite-1.png");
    const gfx::Image s2 = gfx::Image::load(tmp.dir() + "seite-2.png");
    ASSERT_FALSE(s1.isNull());
    // Net area: 10 mm left and right; without a footer it reaches down to
    // the printer's bottom edge, so the lowest 20 points hold the marks.
    const int rand = static_cast<int>(10 * 72.0 / 25.4 + 0.5);
    const int links = rand, rechts = s1.width() - rand;
    const int unten = s1.height() - 12;
    // The bottom corners: marks run up from them on the shared edge.
    EXPECT_GT(dunkle(s1, rechts, unten, 8), 0);
    EXPECT_EQ(dunkle(s1, links, unten, 8), 0);
    EXPECT_GT(dunkle(s2, links, unten, 8), 0);
    EXPECT_EQ(dunkle(s2, rechts, unten, 8), 0);
}

// A schedule-like picture: rows of thin and thick lines, bars and texts,
// one line that crosses every sheet from the left edge to the right, and a
// polyline down the middle.
std::string zeitplanEmf(const std::string& path)
{
    gfx::RecordingCanvas rc(forms::screenDeviceCaps());
    gfx::Font f;
    f.faceName = "Arial";
    f.height = -11;
    rc.selectFont(f);
    rc.selectBrush(gfx::solidBrush(0x80C0FF));
    for (int zeile = 0; zeile < 60; ++zeile) {
        const int y = 20 + zeile * 18;
        rc.selectPen(gfx::makePen(0, zeile % 5 == 0 ? 3 : 1, 0));
        rc.moveTo(0, y);
        rc.lineTo(1600, y);
        rc.rectangle(300 + (zeile * 37) % 900, y + 3, 420 + (zeile * 37) % 900, y + 14);
        rc.textOut(4, y + 3, "Position " + std::to_string(zeile + 1) + " Seitenschutz an Deckenrändern");
    }
    rc.selectPen(gfx::makePen(0, 5, 0x0000FF));
    rc.moveTo(0, 10);
    rc.lineTo(1600, 1100); // from the first sheet across to the last
    const std::vector<gfx::Point> mitte{{800, 0}, {780, 400}, {820, 800}, {800, 1120}};
    rc.polyline(mitte);
    rc.close().save(path);
    return path;
}

// The pages of a tiled print with and without leaving out what each
// sheet hides: the same pixels at 100 dpi, and fewer drawing operations.
TEST_F(PrintWMFBasTest, TiledPagesAreThoseOfPlayingEveryRecord)
{
    const std::string emf = zeitplanEmf(tmp.dir() + "Zeitplan.EMF");
    struct Restore {
        ~Restore() { gfx::Metafile::setSkipHidden(true); }
    } restore;
    // The plan is wider than high: at 2 x 2 it reaches the two sheets across only.
    for (auto [breit, hoch, seiten] : {std::tuple{1, 1, 1}, {2, 1, 2}, {2, 2, 2}}) {
        const std::string name = std::to_string(breit) + "x" + std::to_string(hoch);
        SCOPED_TRACE(name);
        std::map<bool, std::string> pdf;
        for (bool skip : {false, true}) {
            gfx::Metafile::setSkipHidden(skip);
            pdf[skip] = drucken(emf, breit, hoch, name + (skip ? "-ohne" : "-alle"));
            run("pdftoppm -r 100 -png '" + pdf[skip] + "' '" + tmp.dir() + name + (skip ? "-ohne" : "-alle") + "'");
        }
        ASSERT_EQ(pdfSeiten(pdf[true]), seiten);
        for (int seite = 1; seite <= seiten; ++seite) {
            SCOPED_TRACE(seite);
            const std::string nr = "-" + std::to_string(seite);
            const gfx::Image alle = gfx::Image::load(tmp.dir() + name + "-alle" + nr + ".png");
            const gfx::Image ohne = gfx::Image::load(tmp.dir() + name + "-ohne" + nr + ".png");
            ASSERT_FALSE(alle.isNull());
            ASSERT_EQ(alle.width(), ohne.width());
            ASSERT_EQ(alle.height(), ohne.height());
            int anders = 0, dunkel = 0;
            for (int y = 0; y < alle.height(); ++y)
                for (int x = 0; x < alle.width(); ++x) {
                    anders += alle.pixel(x, y) != ohne.pixel(x, y);
                    dunkel += gfx::redOf(alle.pixel(x, y)) < 128;
                }
            EXPECT_EQ(anders, 0);
            EXPECT_GT(dunkel, 20); // every sheet shows part of the plan
        }
        if (seiten > 1) {
            EXPECT_LT(std::filesystem::file_size(pdf[true]), std::filesystem::file_size(pdf[false]));
        }
    }
}

struct Abbruch : prevora::PrevoraEvents {
    int neueSeiten = 0;
    void NewPage(prevora::PREVORA_PAGETYPE&) override
    {
        // The first page starts with the document; the user cancels as the
        // second sheet starts.
        if (++neueSeiten == 2)
            prevora::PrevoraDocState().Abgebrochen = true;
    }
};

TEST_F(PrintWMFBasTest, CancelOnTheSecondOfFourSheetsClosesTheDocument)
{
    const std::string emf = planEmf(tmp.dir() + "Bau.EMF", 1200, 800);
    Abbruch abbruch;
    const std::string pdf = drucken(emf, 2, 2, "abbruch", &abbruch);
    EXPECT_EQ(pdfSeiten(pdf), 2);
    EXPECT_FALSE(prevora::PrevoraDocState().DocOpen);
}

TEST_F(PrintWMFBasTest, RefusedStartDrawsNoTiles)
{
    const std::string emf = planEmf(tmp.dir() + "Bau.EMF", 1200, 800);
    prevora::SetPrintDialog([](auto*, std::string&, std::string&, prevora::PrintDialogRecord&) { return 2; });
    auto pp = prevora::PrevoraCls::create();
    printing::WMF_Drucken(viewer, emf, "Bauzeitplan", 0, 2, 2, "Q", {}, *pp, 100, 0, 100, 100);
    prevora::SetPrintDialog(nullptr);
    EXPECT_EQ(pp->PageCount(), 0);
    EXPECT_FALSE(prevora::PrevoraDocState().DocOpen);
}

TEST_F(PrintWMFBasTest, FilesThatPrintNothing)
{
    planEmf(tmp.dir() + "Bau.EMF", 300, 200);
    std::filesystem::copy_file(tmp.dir() + "Bau.EMF", tmp.dir() + "Bau.wmf");
    std::ofstream(tmp.dir() + "Kaputt.EMF") << "kein Metafile";
    std::filesystem::copy_file(tmp.dir() + "Bau.EMF", tmp.dir() + "Bau.PNG");
    struct Fall {
        std::string datei;
        bool meldung;
    };
    for (const Fall& f : {Fall{"Fehlt.EMF", false}, {"Bau.wmf", false}, {"Kaputt.EMF", false}, {"Bau.PNG", true}}) {
        SCOPED_TRACE(f.datei);
        if (f.meldung)
            ui.answerMsgBox(forms::vbOK, "Division durch NULL");
        auto pp = prevora::PrevoraCls::create();
        printing::WMF_Drucken(viewer, tmp.dir() + f.datei, "Bauzeitplan", -1, 1, 1, "H", {}, *pp, 100, 0, 100,
                              100);
        EXPECT_EQ(pp->PageCount(), 0);
        EXPECT_TRUE(ui.pendingScript().empty());
    }
}

TEST_F(PrintWMFBasTest, DrawingRoutinesKeepTheirState)
{
    gfx::RecordingCanvas rc(forms::screenDeviceCaps());
    gfx::CanvasHandle h(rc);
    const gfx::Pen original = rc.pen();
    printing::WMF_SetDC(h.hDC());
    printing::WMF_SetPen(2, 5, gfx::rgb(255, 0, 0));
    EXPECT_EQ(rc.pen().width, 0);
    EXPECT_EQ(rc.pen().style, gfx::PenStyle::Dot);
    printing::WMF_Line(0, 0, 10, 10, 3);
    EXPECT_EQ(rc.pen().width, 3);

    unsigned format = gfx::dt::Center | gfx::dt::VCenter;
    printing::WMF_TextBox(0, 0, 100, 20, "Zelle", format);
    EXPECT_EQ(format, gfx::dt::Center | gfx::dt::VCenter | gfx::dt::SingleLine);
    unsigned mehrzeilig = 21;
    printing::WMF_TextBox(0, 0, 100, 20, "Zelle", mehrzeilig, 0, true);
    EXPECT_EQ(mehrzeilig, 21u);

    printing::WMF_SetFont(std::string(40, 'A'), 14, true);
    EXPECT_EQ(rc.font().weight, 800);
    EXPECT_EQ(rc.font().height, 14);
    EXPECT_EQ(rc.font().faceName.size(), 31u);
    printing::WMF_SetFont("Arial", 13);
    EXPECT_EQ(rc.font().weight, 500);

    int l = 0, t = 0, r = 0, b = 0;
    printing::WMF_MeasureText("Leistung", false, l, t, r, b);
    EXPECT_GT(r, 0);
    EXPECT_GT(b, 0);

    // An ellipse leaves the pen as it found it.
    const gfx::Pen vorher = rc.pen();
    printing::WMF_Ellipse(0, 0, 6, 6, 1, 0, gfx::rgb(0, 0, 255), gfx::rgb(0, 0, 255));
    EXPECT_EQ(rc.pen(), vorher);
    EXPECT_NE(rc.pen(), original);
}

TEST_F(PrintWMFBasTest, FontFailureEndsOnlyTheDrawing)
{
    printing::WMF_SetDC(0);
    ui.answerMsgBox(forms::vbOK, "Fehler beim Erstellen des Fonts");
    EXPECT_THROW(printing::WMF_SetFont("Arial", 14), base::RuntimeError);
    EXPECT_FALSE(forms::programEnded());
}

TEST_F(PrintWMFBasTest, ExportWritesAWorkbookWithThePictureAndOpensIt)
{
    const std::string emf = planEmf(tmp.dir() + "Bau.EMF", 300, 200);
    // A desktop opener of our own records what it was given.
    const std::string bin = tmp.dir() + "bin";
    std::filesystem::create_directories(bin);
    const std::string protokoll = tmp.dir() + "geoeffnet.txt";
    std::ofstream(bin + "/xdg-open") << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << protokoll << "'\n";
    std::filesystem::permissions(bin + "/xdg-open", std::filesystem::perms::owner_all);
    const std::string pfad = std::getenv("PATH");
    ::setenv("PATH", (bin + ":" + pfad).c_str(), 1);
    printing::ExcelExport(emf);
    ::setenv("PATH", pfad.c_str(), 1);

    const std::string mappe = tmp.dir() + "Bau.xlsx";
    EXPECT_EQ(run("cat '" + protokoll + "'"), mappe + "\n");
    const std::string inhalt = run("unzip -l '" + mappe + "'");
    EXPECT_NE(inhalt.find("xl/media/image1.png"), std::string::npos) << inhalt;
    EXPECT_FALSE(std::filesystem::exists(mappe + ".png"));
}

TEST_F(PrintWMFBasTest, ExportOfADamagedFileShowsTheReason)
{
    std::ofstream(tmp.dir() + "Bau.EMF") << "kein Metafile";
    ui.answerMsgBox(forms::vbOK, "Error: ");
    printing::ExcelExport(tmp.dir() + "Bau.EMF");
    EXPECT_FALSE(std::filesystem::exists(tmp.dir() + "Bau.xlsx"));
}

} // namespace

namespace {

// The sheets of a picture: the whole picture scaled by the smaller fit, each
// sheet the strip after its neighbours' (never overlapping), ending on the
// last row or column line before the sheet's edge; sheets the picture does
// not reach are not printed.
TEST(Kacheln, StripsOfTheScaledPictureEndOnItsLines)
{
    std::vector<double> zeilen;  // a row of 30 under a head of 10
    for (double y = 10; y < 1000; y += 30)
        zeilen.push_back(y);
    struct Fall {
        const char* name;
        double Wm, Hm;
        int breit, hoch;
        std::optional<double> faktor;
        std::vector<double> zeilen, spalten, notfalls;
        double s;
        std::vector<double> x, y;
        int leer;
    };
    const Fall faelle[] = {
        // no lines: equal strips of the net area, the last one shorter
        {"plain", 1000, 2000, 2, 3, {}, {}, {}, {}, 0.15, {0, 100 / 0.15, 1000}, {0, 100 / 0.15, 200 / 0.15, 2000}, 0},
        // a wide picture asked for four sheets down fills one: three stay empty
        {"wide", 2000, 500, 1, 4, {}, {}, {}, {}, 0.05, {0, 2000}, {0, 500}, 3},
        // rows: the first sheet ends on the last row line above its edge
        // (490), and the scale is lowered until the rest fits the second
        {"rows", 100, 1000, 1, 2, {}, zeilen, {}, {}, 100 / 508.0, {0, 100}, {0, 490, 1000}, 0},
        // a given scale larger than the sheets: the rest is clipped away
        {"factor", 1000, 1000, 1, 1, 0.5, {}, {}, {}, 0.5, {0, 200}, {0, 200}, 0},
        // across: a column line that fills half the sheet before one taken only where need be
        {"columns", 900, 100, 2, 1, {}, {}, {100, 450}, {480}, 100 / 450.0, {0, 450, 900}, {0, 100}, 0},
        {"units", 900, 100, 2, 1, {}, {}, {100}, {480}, 100 / 480.0, {0, 480, 900}, {0, 100}, 0},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const printing::Kachelung k =
            printing::Kacheln(f.Wm, f.Hm, 100, 100, f.breit, f.hoch, f.faktor, f.zeilen, f.spalten, f.notfalls);
        EXPECT_NEAR(k.s, f.s, 2e-3 * f.s);
        ASSERT_EQ(k.xKanten.size(), f.x.size());
        ASSERT_EQ(k.yKanten.size(), f.y.size());
        for (std::size_t i = 0; i < f.x.size(); ++i)
            EXPECT_NEAR(k.xKanten[i], f.x[i], 1e-6) << "x " << i;
        for (std::size_t i = 0; i < f.y.size(); ++i)
            EXPECT_NEAR(k.yKanten[i], f.y[i], 1e-6) << "y " << i;
        EXPECT_EQ(k.leer, f.leer);
        // The sheets row by row, each the strip between its edges, none
        // longer than its sheet.
        ASSERT_EQ(k.blaetter.size(), std::size_t(k.breit * k.hoch));
        for (std::size_t i = 0; i < k.blaetter.size(); ++i) {
            const printing::Kachel& b = k.blaetter[i];
            EXPECT_EQ(b.zeile, int(i) / k.breit + 1);
            EXPECT_EQ(b.spalte, int(i) % k.breit + 1);
            EXPECT_EQ(b.x1, k.xKanten[std::size_t(b.spalte - 1)]);
            EXPECT_EQ(b.y2, k.yKanten[std::size_t(b.zeile)]);
            EXPECT_LE((b.x2 - b.x1) * k.s, 100 + 2 * k.s + 1e-6);
            EXPECT_LE((b.y2 - b.y1) * k.s, 100 + 2 * k.s + 1e-6);
        }
    }
}

} // namespace
