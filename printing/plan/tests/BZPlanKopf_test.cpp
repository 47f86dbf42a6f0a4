// The plan headers and the pictures of the schedule plan picture.
#include "printing/plan/BZPlanKopf.h"

#include "DruckTestSupport.h"

#include "controls/skitzel/DrawDocument.h"
#include "controls/skitzel/DrawObject.h"
#include "platform/forms/Runtime.h"
#include "platform/gfx/Handles.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/Metafile.h"
#include "platform/gfx/Wmf.h"
#include "printing/plan/BZPlanBilder.h"
#include "printing/plan/PrintWMFBas.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using drucktest::run;
using modSG01::AendProtEintrag;

// The entries are numbered from 1, and the number is repeated in name and note, so a row shows
// which entry it came from. The blanks after the name must not appear in the header.
std::vector<AendProtEintrag> eintraege(int n)
{
    std::vector<AendProtEintrag> e;
    for (int i = 1; i <= n; ++i)
        e.push_back({3650 + i, "Bearb" + std::to_string(i) + "   ", "Notiz " + std::to_string(i), 0});
    return e;
}

// The project's texts by their index, many with blanks around them to show the trimming: 4 to 8
// are the client lines, 26 the plan's day number and 27 its plan number. Index 9, the client
// picture, stays empty unless a test sets it.
std::vector<std::string> projektDaten()
{
    std::vector<std::string> d(31);
    d[1] = "Wohnanlage Seestadt  ";
    d[2] = "Bauteil Nord";
    for (int i = 4; i <= 8; ++i)
        d[std::size_t(i)] = "  Bauherr " + std::to_string(i - 3) + " ";
    d[22] = "Bauzeitplan Rohbau ";
    d[23] = "Stand Dezember";
    d[26] = "16800";
    d[27] = "BZ-07";
    return d;
}

// An unknown name is reported as a failure of its own. Without that, the empty string returned for
// it would pass wherever an empty value is expected.
std::string wert(const std::vector<std::array<std::string, 2>>& t, const std::string& name)
{
    for (const auto& z : t)
        if (z[0] == name)
            return z[1];
    ADD_FAILURE() << "no placeholder " << name;
    return {};
}

TEST(PlankopfVariablen, ChangeLogRowsShowTheLastNineEntries)
{
    struct Fall {
        int n;
        std::string index1, index9, index10;
    };
    // Row 1 shows entry n - 8 once there are more than nine: 25 entries give 17 to 25, and 10 give
    // 2 to 10. Row 10 exists but stays empty.
    for (const Fall& f : {Fall{0, "", "", ""}, {9, "1", "9", ""}, {10, "2", "10", ""}, {25, "17", "25", ""}}) {
        SCOPED_TRACE(f.n);
        const auto t = printing::PlankopfVariablen(projektDaten(), eintraege(f.n), f.n);
        // 23 project values and ten rows of four placeholders make 23 + 40 = 63, whatever the
        // number of entries.
        ASSERT_EQ(t.size(), 63u);
        EXPECT_EQ(wert(t, "<AEP_Index1>"), f.index1);
        EXPECT_EQ(wert(t, "<AEP_Index9>"), f.index9);
        EXPECT_EQ(wert(t, "<AEP_Index10>"), f.index10);
        EXPECT_EQ(wert(t, "<AEP_Bearbeiter10>"), "");
        // Without entries index1 is empty and the row's values are too, so the composed "Bearb"
        // and "Notiz " would be wrong to expect.
        if (f.n > 0) {
            EXPECT_EQ(wert(t, "<AEP_Bearbeiter1>"), "Bearb" + f.index1);
            EXPECT_EQ(wert(t, "<AEP_Änderung1>"), "Notiz " + f.index1);
        }
    }
}

TEST(PlankopfVariablen, ProjectValuesTrimmedInTheirOrder)
{
    const auto t = printing::PlankopfVariablen(projektDaten(), {}, 0);
    // The places in the list are checked, not just the names, so a placeholder added in between
    // moves the later ones and shows up here. The order is not that of the project's texts: place
    // 7 comes from index 22 and place 22 from index 27.
    EXPECT_EQ(t[0][0], "<BauherrZ1>");
    EXPECT_EQ(t[0][1], "Bauherr 1");
    EXPECT_EQ(t[5][0], "<ProjektbezeichnungZ1>");
    EXPECT_EQ(t[5][1], "Wohnanlage Seestadt");
    EXPECT_EQ(t[7][1], "Bauzeitplan Rohbau");
    EXPECT_EQ(t[21][0], "<Datum>");
    EXPECT_EQ(t[21][1], "30.12.2025");
    EXPECT_EQ(t[22][1], "BZ-07");
    EXPECT_EQ(t[23][0], "<AEP_Index1>");
    EXPECT_EQ(t[62][0], "<AEP_Änderung10>");
    // Day number 0: no date.
    auto d = projektDaten();
    d[26] = "0";
    EXPECT_EQ(printing::PlankopfVariablen(d, {}, 0)[21][1], "");
}

TEST(BildZiel, FitsKeepingTheAspectAtTheLeftEdge)
{
    // The square has sides of 300. A 4:3 picture fills the width and is 225 high, which leaves 75:
    // centred it starts at 200 + 37.5, rounded to 238, at the bottom at 275. A 3:4 picture is 225
    // wide and ends at 325. Unscaled, 40 x 30 keeps its size at the top left.
    const gfx::Rect quadrat{100, 200, 400, 500};
    struct Fall {
        double w, h;
        int ausrichtung;
        bool einpassen;
        gfx::Rect ziel;
    };
    for (const Fall& f : {Fall{400, 300, 2, true, {100, 238, 400, 463}},  // 4:3 fills the width, centred
                          Fall{300, 400, 2, true, {100, 200, 325, 500}},  // 3:4 fills the height
                          Fall{400, 300, 1, true, {100, 200, 400, 425}},  // top
                          Fall{400, 300, 3, true, {100, 275, 400, 500}},  // bottom
                          Fall{40, 30, 1, false, {100, 200, 140, 230}}}) { // unscaled
        SCOPED_TRACE(std::to_string(f.w) + "x" + std::to_string(f.h));
        EXPECT_EQ(printing::BildZiel(quadrat, f.w, f.h, f.ausrichtung, f.einpassen), f.ziel);
    }
}

class PlanKopfTest : public drucktest::DruckTest {
protected:
    // The drawing code keeps its device context between calls, while each canvas ends with its
    // test, so this state is cleared before and after every test.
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
};

// The recording as SVG through an outside reader.
std::string alsSvg(gfx::RecordingCanvas& rc, const std::string& dir, const std::string& name)
{
    // Closing ends the recording, so this comes after all drawing and once for each canvas.
    const std::string emf = dir + name + ".emf", svg = dir + name + ".svg";
    rc.close().save(emf);
    run("emf2svg-conv -i '" + emf + "' -o '" + svg + "' 2>&1");
    return run("cat '" + svg + "'");
}

TEST_F(PlanKopfTest, StandardHeaderWithTwelveEntriesNotesTheRest)
{
    gfx::RecordingCanvas rc(forms::screenDeviceCaps());
    gfx::CanvasHandle h(rc);
    // The context is handed over here as well as in the call below, and has to be set before
    // anything is drawn.
    printing::WMF_SetDC(h.hDC());
    // Twelve entries are three more than the rows show, so 4 to 12 appear together with the line
    // that points to the log. The search for "Notiz 3<" takes in the start of the closing tag, so
    // it matches that note alone.
    const auto e = eintraege(12);
    printing::StandardPlankopfZeichnen(h.hDC(), gfx::Rect{0, 0, 667, 925}, projektDaten(), e, 12);
    const std::string svg = alsSvg(rc, tmp.dir(), "kopf12");
    for (const char* t : {"Bauherr", "Planungskoordination", "Baustellenkoordination", "Hinweis", "Plannummer",
                          "Unterschrift", "Index", "Wohnanlage Seestadt", "30.12.2025", "BZ-07",
                          "Für weitere Änderungen siehe Änderungsprotokoll", "Notiz 12", "Notiz 4"}) {
        SCOPED_TRACE(t);
        EXPECT_NE(svg.find(t), std::string::npos);
    }
    // Entries 1 to 3 are left out for the last nine.
    EXPECT_EQ(svg.find("Notiz 3<"), std::string::npos);
}

TEST_F(PlanKopfTest, StandardHeaderWithoutDataShowsItsLabelsOnly)
{
    gfx::RecordingCanvas rc(forms::screenDeviceCaps());
    gfx::CanvasHandle h(rc);
    printing::WMF_SetDC(h.hDC());
    printing::StandardPlankopfZeichnen(h.hDC(), gfx::Rect{0, 0, 667, 925}, std::vector<std::string>(31), {}, 0);
    const std::string svg = alsSvg(rc, tmp.dir(), "kopf0");
    EXPECT_NE(svg.find("Bearbeiter"), std::string::npos);
    // The pointer to the log belongs to headers with more entries than rows and must be missing
    // here.
    EXPECT_EQ(svg.find("Für weitere"), std::string::npos);
}

TEST_F(PlanKopfTest, ClientPictureReplacesTheClientLines)
{
    const std::string bmp = tmp.dir() + "Logo.Bmp";
    // The low byte is red in this colour order, so the picture shows up as the red counted below.
    gfx::Image(40, 30, 0x0000FF).save(bmp);
    struct Fall {
        std::string bild;
        bool zeilen;
        bool bildDa;
    };
    // A picture name switches the client lines off even when the file is missing: Logo.jpg is
    // never written, so neither lines nor picture appear.
    for (const Fall& f : {Fall{"", true, false}, {bmp, false, true}, {tmp.dir() + "Logo.jpg", false, false}}) {
        SCOPED_TRACE(f.bild);
        gfx::Image seite(700, 950, 0xFFFFFF);
        auto canvas = gfx::createImageCanvas(seite);
        gfx::CanvasHandle h(*canvas);
        // The canvas of the previous round is gone, so the old context is dropped before the new
        // one is set.
        printing::WMF_Reset();
        printing::WMF_SetDC(h.hDC());
        auto d = projektDaten();
        d[9] = f.bild;
        printing::StandardPlankopfZeichnen(h.hDC(), gfx::Rect{0, 0, 667, 925}, d, {}, 0);
        // The client block: text at x(0.32) from y(0.12); the picture fills
        // the cell's height there in red.
        int rot = 0, dunkel = 0;
        // With a header of 667 x 925 the block starts at 0.32 * 667 = 213.4 and 0.12 * 925 = 111;
        // the scan begins just inside.
        for (int y = 112; y < 200; ++y)
            for (int x = 214; x < 660; ++x) {
                const gfx::Color c = seite.pixel(x, y);
                // White has much green and is not counted as red; blended edge pixels of the text
                // that are not dark enough count for neither.
                if (gfx::redOf(c) > 200 && gfx::greenOf(c) < 60)
                    ++rot;
                else if (gfx::redOf(c) < 100)
                    ++dunkel;
            }
        EXPECT_EQ(rot > 0, f.bildDa);
        EXPECT_EQ(dunkel > 0, f.zeilen);
    }
}

TEST_F(PlanKopfTest, TemplateHeaderReplacesPlaceholdersInACopy)
{
    skitzel::CDrawDocument doc;
    // The placeholder is in small letters while the list has <BauherrZ1>, so the match must ignore
    // case, and the text in front of it has to stay.
    doc.CreateObject(skitzel::KindTextField, 50, 50, 584, 120)->SetText("Bauherr: <bauherrz1>");
    // With ten entries the first becomes 2 and the second becomes empty; an empty value must still
    // remove the placeholder.
    doc.CreateObject(skitzel::KindTextField, 50, 700, 584, 790)->SetText("<AEP_Index1> <AEP_Index10>");
    const std::string sgh = tmp.dir() + "Kopf.SGH";
    const auto bytes = doc.DrawingBytes();
    std::ofstream(sgh, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));

    gfx::RecordingCanvas rc(forms::screenDeviceCaps());
    gfx::CanvasHandle h(rc);
    printing::PlankopfFuellen(h.hDC(), gfx::Rect{0, 0, 667, 925}, projektDaten(), sgh, eintraege(10), 10);
    const std::string svg = alsSvg(rc, tmp.dir(), "vorlage");
    EXPECT_NE(svg.find("Bauherr: Bauherr 1"), std::string::npos) << svg.substr(0, 2000);
    EXPECT_EQ(svg.find("AEP_Index"), std::string::npos);
    // The template file is only read.
    std::ifstream in(sgh, std::ios::binary);
    EXPECT_EQ(std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {}), bytes);
}

TEST_F(PlanKopfTest, MissingOrRefusedTemplateDrawsNothing)
{
    std::ofstream(tmp.dir() + "Kaputt.SGH") << "kein Zeichnungspuffer";
    // An empty name, a missing file and a file that is no drawing must all end the same way,
    // without a message and without a mark.
    for (const std::string& f : {std::string(), tmp.dir() + "Fehlt.SGH", tmp.dir() + "Kaputt.SGH"}) {
        SCOPED_TRACE(f);
        gfx::RecordingCanvas rc(forms::screenDeviceCaps());
        gfx::CanvasHandle h(rc);
        printing::PlankopfFuellen(h.hDC(), gfx::Rect{0, 0, 667, 925}, projektDaten(), f, {}, 0);
        // A recording in which nothing was drawn has empty bounds.
        EXPECT_TRUE(rc.close().header().boundsEmpty());
    }
}

TEST_F(PlanKopfTest, PicturesByKindAndTheirFailures)
{
    // A 4:3 enhanced metafile, the same as placeable and as plain Windows
    // metafile, a damaged file.
    gfx::RecordingCanvas quelle(forms::screenDeviceCaps());
    quelle.selectBrush(gfx::solidBrush(gfx::rgb(0, 0, 255)));
    quelle.selectPen(gfx::nullPen());
    // Without a pen the rectangle's right and bottom edges are not painted, so 401 x 301 fills 400
    // x 300 and the picture is exactly 4:3.
    quelle.rectangle(0, 0, 401, 301);
    const gfx::Metafile emf = quelle.close();
    emf.save(tmp.dir() + "bild.emf");
    const auto wmf = gfx::WindowsMetafile::fromEnhanced(emf, gfx::Rect{0, 0, 400, 300}, 96);
    wmf.save(tmp.dir() + "mitkopf.wmf");
    {
        // The placeable header is the first 22 bytes; dropping it leaves a plain Windows metafile,
        // the one kind here that is answered with a message.
        const auto& b = wmf.bytes();
        std::ofstream(tmp.dir() + "ohnekopf.wmf", std::ios::binary)
            .write(reinterpret_cast<const char*>(b.data()) + 22, std::streamsize(b.size() - 22));
    }
    std::ofstream(tmp.dir() + "kaputt.emf") << "EMF? nein";
    struct Fall {
        std::string datei;
        bool gezeichnet;
        bool meldung;
    };
    for (const Fall& f : {Fall{"bild.emf", true, false}, {"mitkopf.wmf", true, false}, {"ohnekopf.wmf", false, true},
                          {"kaputt.emf", false, false}, {"fehlt.bmp", false, false}}) {
        SCOPED_TRACE(f.datei);
        // The message names the file in capitals, path included, so the expected text is put
        // through the same change. It must be laid ready before the drawing that shows it.
        if (f.meldung)
            ui.answerMsgBox(forms::vbOK, "Die Bilddatei '" + drucktest::run("printf %s '" + tmp.dir() + "' | tr a-z A-Z") +
                                             "OHNEKOPF.WMF' kann nicht gedruckt werden");
        gfx::Image seite(300, 300, 0xFFFFFF);
        auto canvas = gfx::createImageCanvas(seite);
        gfx::CanvasHandle h(*canvas);
        printing::BildZeichnen(h.hDC(), tmp.dir() + f.datei, gfx::Rect{0, 0, 300, 300}, 2, true);
        // 4:3 in a square: the full width, centred: rows 38 to 262.
        const gfx::Color mitte = seite.pixel(150, 150), oben = seite.pixel(150, 20);
        EXPECT_EQ(gfx::blueOf(mitte) > 200 && gfx::redOf(mitte) < 60, f.gezeichnet);
        EXPECT_EQ(gfx::redOf(oben), 255);
        // An empty script shows that the expected message really came.
        EXPECT_TRUE(ui.pendingScript().empty());
    }
}

TEST_F(PlanKopfTest, SymbolsSitInTheLargestSquare)
{
    struct Fall {
        // The square's side is the shorter side of the box, 10 in both cases. In the wide box it
        // sits at the left, so x = 25 is beyond it. In the tall box it is centred: (40 - 10) / 2 =
        // 15 puts its upper edge through (5, 15) and leaves (5, 5) above it.
        gfx::Rect box;
        gfx::Point innen, aussen;
    };
    // A square outline: its left edge is dark, points beyond its side stay white.
    for (const Fall& f : {Fall{{0, 0, 40, 10}, {0, 5}, {25, 5}}, Fall{{0, 0, 10, 40}, {5, 15}, {5, 5}}}) {
        gfx::Image seite(60, 60, 0xFFFFFF);
        auto canvas = gfx::createImageCanvas(seite);
        gfx::CanvasHandle h(*canvas);
        printing::WMF_Reset();
        printing::WMF_SetDC(h.hDC());
        printing::SymbolZeichnen(f.box, 2, 0);
        EXPECT_LT(gfx::redOf(seite.pixel(f.innen.x, f.innen.y)), 100);
        EXPECT_EQ(gfx::redOf(seite.pixel(f.aussen.x, f.aussen.y)), 255);
    }
}

} // namespace
