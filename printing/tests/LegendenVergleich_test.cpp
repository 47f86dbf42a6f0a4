// The legends of price comparisons, the bar-chart plan, tender selections
// and the WK, ABC and ARGE lists.
#include "LegendenTestSupport.h"

#include <cmath>

namespace {

using namespace legendentest;
using base::Variant;

// Prints one legend at a time and compares what lands on the page with hand-written captions. A
// test sets gLegKey, gLegWerte and, for price comparisons, the glPV globals. The fixture's check()
// or print() then draws the document, and texts() reads the captions back in drawing order, so
// expected lists must follow that order too. Rules and frames are no texts: the tests that need
// them save the PDF, render it and look for dark pixels. Values and globals stay set between
// prints inside one test, so the order of the steps matters.
class VergleichLegendenTest : public LegendenFixture {
protected:
    // Height of one legend line in tenths of a millimetre, measured on a text with an umlaut and a
    // descender. It leaves pp's font set to Arial 8, so call it after the page is drawn.
    std::int32_t zeile()
    {
        pp->Font(std::string("Arial"), 8.0, false, false, true);
        return static_cast<std::int32_t>(std::nearbyint(pp->TextHeight("Äg")));
    }
};


TEST_F(VergleichLegendenTest, PriceComparisonWithTheSettingsThisProgramLeaves)
{
    // Both parts are joined with operator+ in drawing order. expectCaptions compares index by
    // index and wants the exact number of texts, so an extra or reordered caption fails the case.
    const std::vector<Cap> kopf = {{"P45", 0, 'l', 0}, {"P50", 250, 'l', 0}};
    const std::vector<Cap> zeile2 = {{"P60", 380, 'r', 1}, {"P65", 400, 'l', 1}, {"P1251", 480, 'l', 1}};
    // The type of a value counts, not just its truth: in Leg_PV the Boolean True brings P1715 and
    // the integer 1 does not, while in Leg_PV_AbwAnaly it is the other way round. The last case
    // shows that keys are case-sensitive: leg_PV draws nothing. "Lohn" and "Sonstiges" are the
    // price share names set in SetUp.
    check({
        {"Leg_PV", {}, "H", kopf + zeile2},
        {"Leg_PV", {{1, Wahr}}, "H", kopf + zeile2 + std::vector<Cap>{{"P1715", 800, 'r', 1}}},
        // Without a comparison column the cost captions stay on the legend's
        // third line, where the columns' third line would be.
        {"Leg_PV", {{3, Wahr}, {2, Wahr}}, "H",
         kopf + zeile2 + std::vector<Cap>{{"Kosten", 450, 'r', 2}, {"P1940", 800, 'r', 2}}},
        {"Leg_PV", {{1, I(1)}}, "H", kopf + zeile2},
        {"Leg_PVZus", {{1, Wahr}, {3, Wahr}}, "H", kopf},
        {"Leg_PV_PROT", {}, "H",
         {{"P45", 0, 'l', 0}, {"P50", 300, 'l', 0}, {"P60", 1400, 'r', 0}, {"P65", 1415, 'l', 0},
          {"P1250", 1500, 'l', 0}, {"Lohn", 360, 'r', 1}, {"Sonstiges", 640, 'r', 1}, {"P80", 1500, 'r', 1},
          {"P1330", kRechterRand, 'r', 1}}},
        {"Leg_PV_PROTZUS", {}, "H",
         {{"P1735", 0, 'l', 0}, {"P470", 70, 'l', 0}, {"P475", 220, 'l', 0}, {"P1740", 1000, 'r', 0},
          {"P1745", 1300, 'r', 0}, {"P1750", 1600, 'r', 0}}},
        {"Leg_PV_AbwAnaly", {{1, Wahr}}, "H",
         {{"P45", 0, 'l', 0}, {"P50", 330, 'l', 0}, {"P60", 1400, 'r', 0}, {"P65", 1415, 'l', 0},
          {"P1245", 1580, 'l', 0}, {"P3015", 500, 'r', 1}}},
        {"Leg_PV_AbwAnaly", {{1, I(1)}, {2, I(1)}}, "H",
         {{"P45", 0, 'l', 0}, {"P50", 330, 'l', 0}, {"P60", 1400, 'r', 0}, {"P65", 1415, 'l', 0},
          {"P1245", 1580, 'l', 0}, {"P3015", 500, 'r', 1}, {"P1715", 1000, 'r', 1}, {"P3025", kRechterRand, 'r', 1},
          {"P3020", 1000, 'r', 2}, {"P3026", kRechterRand, 'r', 2}}},
        // Only value 2: its captions on the line of printer text 3015.
        {"Leg_PV_AbwAnaly", {{2, I(1)}}, "H",
         {{"P45", 0, 'l', 0}, {"P50", 330, 'l', 0}, {"P60", 1400, 'r', 0}, {"P65", 1415, 'l', 0},
          {"P1245", 1580, 'l', 0}, {"P3015", 500, 'r', 1}, {"P3020", 1000, 'r', 1}, {"P3026", kRechterRand, 'r', 1}}},
        {"leg_PV", {}, "H", {}},
    });
}

TEST_F(VergleichLegendenTest, PriceComparisonColumnsAndVariants)
{
    // check() empties the legend values before each case, but these globals survive it, so they
    // hold for every print below until TearDown resets them.
    glPVAnzSpalten = 3;
    glPVSpaltenBreite = 300;
    glPVSpaltenStart = 900;
    // Names count from 1; entry 0 is a filler. The second name ends in blanks to show that they
    // are trimmed before drawing, and the third is long enough to be cut in variants 2 and 3.
    glPVSpaltenName = {"", "Bieter Eins", "Bieter Zwei  ", "Baumeister Gesellschaft mbH Nord"};
    // Variant 0: each column ends at i x 300 + 890, three lines high.
    std::vector<Cap> spalten;
    for (int i = 1; i <= 3; ++i) {
        // Column 1 ends at 300 + 890 = 1190, column 2 at 1490 and column 3 at 1790; 890 is the
        // start 900 less 10.
        const std::int32_t x = i * 300 + 890;
        spalten.push_back({glPVSpaltenName[static_cast<std::size_t>(i)] == "Bieter Zwei  " ? "Bieter Zwei"
                                                                                           : glPVSpaltenName[static_cast<std::size_t>(i)],
                           x, 'r', 0});
        spalten.push_back({"P1325", x, 'r', 1});
        spalten.push_back({"P1935", x, 'r', 2});
    }
    const std::vector<Cap> kopf = {{"P45", 0, 'l', 0}, {"P50", 250, 'l', 0}, {"P60", 380, 'r', 1},
                                   {"P65", 400, 'l', 1}, {"P1251", 480, 'l', 1}};
    check({{"Leg_PV", {{3, Wahr}}, "Q", kopf + spalten + std::vector<Cap>{{"Kosten", 450, 'r', 2}}}});

    // Variant 1: "Kosten" at 320; variant 2 cuts the names to 210.
    glPVVariante = 1;
    check({{"Leg_PV", {{3, Wahr}}, "Q", kopf + spalten + std::vector<Cap>{{"Kosten", 320, 'r', 2}}}});
    glPVVariante = 2;
    // print() is called directly here, without the clearing that check() does, so gLegKey has to
    // be set by hand.
    gLegKey = "Leg_PV";
    print(1, "Q");
    auto t = texts();
    // Five head captions, then three per column: the column names are at 5, 8 and 11, so t[11] is
    // the long third name.
    ASSERT_EQ(t.size(), 5u + 9u);
    // The cut depends on character widths, so the legend's font must be current before CutTxt
    // computes the expected text.
    pp->Font(std::string("Arial"), 8.0, false, false, true);
    EXPECT_EQ(t[11].text, pp->CutTxt("Baumeister Gesellschaft mbH Nord", 210));
    // Proves that the name really was shortened; the comparison above would also hold if CutTxt
    // returned it whole.
    EXPECT_LT(t[11].text.size(), glPVSpaltenName[3].size());
    EXPECT_EQ(t[5].line, 1); // the columns start one line below the captions
    glPVVariante = 3;
    print(1, "Q");
    t = texts();
    pp->Font(std::string("Arial"), 8.0, false, false, true);
    EXPECT_EQ(t[11].text, pp->CutTxt("Baumeister Gesellschaft mbH Nord", 190));

    // Variant 4: the price shares, no columns.
    glPVVariante = 4;
    check({
        {"Leg_PV", {}, "Q",
         {{"P45", 0, 'l', 0}, {"P50", 250, 'l', 0}, {"P60", 1300, 'r', 0}, {"P65", 1350, 'l', 0},
          {"P1251", 1420, 'l', 0}, {"P370", 0, 'l', 1}, {"P1720", 50, 'l', 1}, {"Lohn", 775, 'r', 1},
          {"Sonstiges", 1025, 'r', 1}, {"P1325", 1275, 'r', 1}, {"P1345", 1525, 'r', 1}, {"P1725", 1675, 'r', 1},
          {"P1730", kRechterRand, 'r', 1}}},
        {"Leg_PVZus", {}, "Q",
         {{"P370", 0, 'l', 0}, {"P1720", 50, 'l', 0}, {"Lohn", 775, 'r', 0}, {"Sonstiges", 1025, 'r', 0},
          {"P1345", 1525, 'r', 0}, {"P1725", 1675, 'r', 0}, {"P1730", kRechterRand, 'r', 0}}},
    });
    // A variant beyond 4 draws nothing at all, not even the head captions.
    glPVVariante = 5;
    check({{"Leg_PV", {}, "Q", {}}});
}

// A column above 99 or a column x beyond 16 bits ends the block with its
// error, reported once per document; the pages complete.
TEST_F(VergleichLegendenTest, PriceComparisonColumnErrors)
{
    // Each row gives column count, column width and captions expected on a page. With 100 columns,
    // 99 are drawn with three captions each: 5 + 297 = 302. With a width of 20000 the first column
    // still fits into 16 bits, but the second needs about 40000, above 32767, so 5 + 3 remain.
    for (const auto& [anzahl, breite, gezeichnet] :
         {std::tuple<std::int16_t, std::int16_t, std::size_t>{100, 10, 5 + 3 * 99},
          std::tuple<std::int16_t, std::int16_t, std::size_t>{3, 20000, 5 + 3}}) {
        SCOPED_TRACE(anzahl);
        // The observer collects errors over the whole test, so it is emptied for each row to make
        // the count of 1 below mean this document.
        fehler.errors.clear();
        glPVAnzSpalten = anzahl;
        glPVSpaltenBreite = breite;
        glPVSpaltenName.fill("X");
        gLegKey = "Leg_PV";
        print(2, "Q", 300);
        EXPECT_EQ(PreviewCtl().pageCount(), 2);
        EXPECT_EQ(fehler.errors.size(), 1u);
        // Index 1 is the second page, drawn after the error was reported. texts() filters by y
        // alone, so captions far beyond the sheet's right edge still count; the height of 2000
        // replaces the legend's own height as the lower limit.
        EXPECT_EQ(texts(1, DRUCK_BEREICH_LEGENDE, 2000).size(), gezeichnet);
    }
    // The log is not removed between the two rows, so it must hold both errors at the end.
    EXPECT_NE(log().find("Fehler 6:"), std::string::npos) << log();
    EXPECT_NE(log().find("Fehler 9:"), std::string::npos) << log();
}

TEST_F(VergleichLegendenTest, BarChartAxisFromDecember)
{
    gLegKey = "Planung_Balkenplan";
    // Value 1 is the first month, 2 the number of months, 3 the x where the axis starts and 4 the
    // width of a month. The columns run 1000-1200, 1200-1400 and 1400-1600, with letters centred
    // at 1100, 1300 and 1500. 2004 covers the first column only, centre 1100; 2005 covers the
    // other two, centre 1400.
    gLegWerte[1] = "12.2004";
    gLegWerte[2] = I(3);
    gLegWerte[3] = Variant(std::int32_t{1000});
    gLegWerte[4] = I(200);
    print(1, "Q");
    const std::int32_t zh = zeile();
    const auto t = texts();
    // Captions at y 10, the letters in the second row, the years in the first.
    expectCaptions(t, {{"Gr.", 10, 'l', 1},
                       {"Positionsnummer", 80, 'l', 1},
                       {"Positionstext", 410, 'l', 1},
                       {"D", 1100, 'c', 2},
                       {"J", 1300, 'c', 2},
                       {"2004", 1100, 'c', 0},
                       {"F", 1500, 'c', 2},
                       {"2005", 1400, 'c', 0}});
    // Line numbers only rank the distinct tops (0, 10 and one line height), so the real distances
    // are checked here: t[3] is the letter D, t[5] the year 2004.
    EXPECT_NEAR(t[3].top, zh, 1.0);
    EXPECT_NEAR(t[5].top, 0, 1.0);

    // The rules: 0.7 mm at the start and at January through both rows,
    // 0.1 mm at the other months below the year row.
    const std::string pdf = tmp.dir() + "balken.pdf";
    pp->SaveDocument(pdf, DOCTYPE_PDF);
    const auto bild = Seitenbild::laden(pdf, 1, tmp.dir() + "balken");
    // A failed rendering gives an image of width 0. An A4 landscape sheet is about 2970 pixels
    // wide at one pixel per tenth of a millimetre.
    ASSERT_GT(bild.width, 2900);
    const auto& seite = PreviewCtl().pages().at(0);
    // Thickness of a vertical rule near x: the region point is turned into a pixel, then the dark
    // pixels among the 25 from u - 12 to u + 12 are counted. A 0.7 mm rule should give about 7,
    // hence the limit of 6 below.
    auto breite = [&](std::int32_t x, std::int32_t y) {
        std::int32_t x1 = x, y1 = y, x2 = x, y2 = y;
        pp->BereichToPage(x1, y1, x2, y2, DRUCK_BEREICH_LEGENDE);
        const int u = static_cast<int>(std::lround((x1 + seite.offsetX) / kTwips));
        const int v = static_cast<int>(std::lround((y1 + seite.offsetY) / kTwips));
        int n = 0;
        for (int d = -12; d <= 12; ++d)
            n += bild.dunkelstes(u + d, v, 0) < 128;
        return n;
    };
    // breite() counts y from the legend's top, so a point in the body needs the legend's height
    // added.
    const std::int32_t mitteBody = pp->LegendenHöhe() + 50 + pp->NettoDruckHöhe() / 2;
    EXPECT_GE(breite(1000, mitteBody), 6);
    EXPECT_GE(breite(1200, mitteBody), 6);
    EXPECT_GE(breite(1200, 5), 6); // January crosses the year row
    EXPECT_GE(breite(1400, mitteBody), 1);
    EXPECT_LE(breite(1400, mitteBody), 3);
    // 1300 is the middle of the January column; no ink there shows that breite() does not count
    // background.
    EXPECT_EQ(breite(1300, mitteBody), 0);
    bildschirmfoto(pdf, "legende-balkenplan");
}

TEST_F(VergleichLegendenTest, BarChartAxisCases)
{
    gLegKey = "Planung_Balkenplan";
    // Start and width are set once for all cases, as the loop changes only values 1 and 2. Month
    // columns are thus 800-900 and 900-1000, with centres 850 and 950.
    gLegWerte[3] = Variant(std::int32_t{800});
    gLegWerte[4] = I(100);
    struct Fall {
        const char* start;
        std::int16_t n;
        std::vector<Cap> achse;
    };
    const Fall faelle[] = {
        // No column: the start year centred at xStart.
        {"03.2004", 0, {{"2004", 800, 'c', 0}}},
        // A January start prints no year at its first column.
        {"01.2004", 2, {{"J", 850, 'c', 2}, {"F", 950, 'c', 2}, {"2004", 900, 'c', 0}}},
        // Month 13 is January of the next year; month 00 gives no letter.
        {"13.2004", 1, {{"J", 850, 'c', 2}, {"2005", 850, 'c', 0}}},
        {"00.2004", 2, {{"J", 950, 'c', 2}, {"2003", 850, 'c', 0}, {"2004", 950, 'c', 0}}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.start);
        gLegWerte[1] = f.start;
        gLegWerte[2] = I(f.n);
        print(1, "Q");
        auto t = texts();
        // The three fixed captions come first and are dropped, leaving the axis; the check keeps
        // the erase within the list.
        ASSERT_GE(t.size(), 3u);
        t.erase(t.begin(), t.begin() + 3);
        // Lines by distinct tops of what is left: the year row is 0.
        for (auto& r : t)
            r.line = r.top < 5 ? 0 : 2;
        expectCaptions(t, f.achse);
    }
    gLegKey = "Leg_PL";
    print(1, "Q");
    EXPECT_TRUE(texts().empty());
    // A start that is no month and year fails and is reported.
    gLegKey = "Planung_Balkenplan";
    gLegWerte[1] = "Jänner";
    print(1, "Q");
    // The error list is never emptied in this test, so a count of 1 also shows that none of the
    // earlier axes raised an error.
    EXPECT_EQ(fehler.errors.size(), 1u);
}

TEST_F(VergleichLegendenTest, TenderSelections)
{
    // The number block shared by the AB_SEL lists. AB_STAT sets the same four captions closer
    // together and therefore spells them out.
    const std::vector<Cap> nr = {{"JJ", 0, 'l', 0}, {"Nr.", 90, 'l', 0}, {"Ber.", 180, 'l', 0}, {"Land", 280, 'l', 0}};
    check({
        {"AB_SEL01", {}, "Q",
         nr + std::vector<Cap>{{"Abgabetermin", 350, 'l', 0}, {"Abteilung / Kalkulant", 625, 'l', 0},
                               {"Bezeichnung", 1050, 'l', 0}, {"Abgabe als", 1900, 'r', 0},
                               {"Eigener Abgabepreis", 2225, 'r', 0}, {"Eigener Anteil", kRechterRand, 'r', 0}}},
        {"AB_SEL02", {}, "Q",
         nr + std::vector<Cap>{{"Abgabetermin", 350, 'l', 0},   {"Abteilung / Kalkulant", 550, 'l', 0},
                               {"Bezeichnung", 1000, 'l', 0},   {"Abgabe als", 1700, 'l', 0},
                               {"Auftrag", 1900, 'l', 0},       {"Anteil", 2250, 'r', 0},
                               {"Eigener Abgabepreis", kRechterRand, 'r', 0}, {"Sachbearbeiter", 550, 'l', 1},
                               {"Ausschreibende Stelle", 1000, 'l', 1}, {"AS-Art", 1700, 'l', 1},
                               {"PR-Art", 1900, 'l', 1},        {"Sparte", 2250, 'r', 1}}},
        {"AB_SEL05", {}, "Q",
         nr + std::vector<Cap>{{"Bezeichnung des Bauvorhabens", 350, 'l', 0}, {"Art der Arbeiten", 1000, 'l', 0},
                              {"Abteilung", 1600, 'l', 0},   {"Abgabeort", 2000, 'l', 0},
                              {"Bauherr", 350, 'l', 1},      {"Sparte", 1000, 'l', 1},
                              {"Kalkulant", 1600, 'l', 1},   {"Abgabetermin", 2000, 'l', 1},
                              {"Eigener Abgabepreis", kRechterRand, 'r', 1}, {"Ausschreiber", 350, 'l', 2},
                              {"Art der Ausschreibung", 1000, 'l', 2}, {"Kategorie / Zuordnung", 1600, 'l', 2},
                              {"Eröffnungstermin", 2000, 'l', 2}, {"Eigener Anteil", kRechterRand, 'r', 2}}},
        {"AB_STAT", {}, "Q",
         {{"JJ", 0, 'l', 0}, {"Nr.", 50, 'l', 0}, {"Ber.", 100, 'l', 0}, {"Land", 170, 'l', 0},
          {"Bezeichnung", 350, 'l', 0}, {"Abgabedatum", 1150, 'l', 0}, {"Angebotssumme", kRechterRand, 'r', 0}}},
        {"AB_SEL06", {}, "Q", {}},
    });
    gLegKey = "AB_SEL03";
    print(1, "Q");
    const auto t = texts();
    // AB_SEL03 is checked by count and three samples: four captions of the number block, then
    // fourteen of its own, so index 4 is the first of those.
    ASSERT_EQ(t.size(), 4u + 14u);
    EXPECT_EQ(t[7].text, "Abgabetermin");
    EXPECT_EQ(t[11].text, "Abgabe als");
    EXPECT_EQ(t[16].text, "Auftrag");
}

TEST_F(VergleichLegendenTest, CostAndAbcLists)
{
    const std::vector<Cap> ko = {{"P1350", 0, 'l', 0}, {"P1355", 300, 'l', 0}, {"P60", 1220, 'r', 0},
                                 {"P65", 1230, 'l', 0}};
    // The ABC lists differ only in the fifth caption, which joins the printer text for cost, price
    // or hours with P495.
    auto abc = [](const char* wort) {
        return std::vector<Cap>{{"P470", 0, 'l', 0},    {"P475", 270, 'l', 0},  {"P60", 1090, 'r', 0},
                                {"P65", 1100, 'l', 0},  {wort, 1380, 'r', 0},   {"P500", 1600, 'r', 0},
                                {"P505", 1700, 'r', 0}, {"P510", kRechterRand, 'r', 0}};
    };
    // With value 1 True, Leg_WK_KO moves P485/P65 from the fixed 1520 to 600 before the right edge
    // and adds two columns; VomRand positions follow the net print width.
    check({
        {"Leg_WK_KO", {}, "H", ko + std::vector<Cap>{{"P485/P65", 1520, 'r', 0}, {"P1570", kRechterRand, 'r', 0}}},
        {"Leg_WK_KO", {{1, Wahr}}, "H",
         ko + std::vector<Cap>{{"P480/P65", VomRand(900), 'r', 0}, {"P485/P65", VomRand(600), 'r', 0},
                               {"P1565", VomRand(300), 'r', 0}, {"P1570", kRechterRand, 'r', 0}}},
        {"Leg_WK_GR", {}, "H",
         {{"P1555", 0, 'l', 0}, {"P1560", 300, 'l', 0}, {"P1350", 0, 'l', 1}, {"P1355", 300, 'l', 1},
          {"P60", 600, 'r', 2}, {"P65", 610, 'l', 2}, {"P480/P65", 970, 'r', 2}, {"P485/P65", 1250, 'r', 2},
          {"P1565", 1520, 'r', 2}, {"P1570", kRechterRand, 'r', 2}}},
        {"Leg_WK_GR_ZuSt", {}, "H",
         {{"P1555", 0, 'l', 0}, {"P1560", 130, 'l', 0}, {"P485", 1200, 'r', 0}, {"P1575 %", 1400, 'r', 0}}},
        {"Leg_ABC_BM_Kosten", {}, "H", abc("P480 P495")},
        {"Leg_ABC_LV_Preis", {}, "H", abc("P485 P495")},
        {"Leg_ABC_LV_Stunden", {}, "H", abc("P490 P495")},
        {"Leg_ABC_LV_stunden", {}, "H", {}},
    });
}

TEST_F(VergleichLegendenTest, ArgeColumns)
{
    // The document is started by hand below because print() would set the minimum width back to
    // 1800 for portrait.
    pp->setMinDruckBreite(1901); // a net print width of 1900
    gLegKey = "Leg_ARGE";
    gLegWerte[1] = "Baumeister Gesellschaft mbH Nord";
    gLegWerte[2] = "Zweiter";
    gLegWerte[3] = "Dritter Partner der Arbeitsgemeinschaft";
    gLegWerte[7] = I(3);
    // The name columns start here and share the rest of the width: (1900 - 1000) / 3 = 300 each.
    // Rules fall at 1000, 1300 and 1600, names 8 further right, cut to 285.
    gLegWerte[10] = Variant(std::int32_t{1000});
    PreviewCtl().killDoc();
    pp->setLegendenHöhe(150);
    PREVORA_PREVIEWMODE mode = PREV_MODE_BILDSCHIRM_INVISIBLE;
    ASSERT_TRUE(pp->StartDoc(mode, 1, "Liste", "H"));
    pp->text(0, "Zeile 1");
    pp->EndDoc();
    ASSERT_EQ(pp->NettoDruckBreite(), 1900);
    pp->Font(std::string("Arial"), 8.0, false, false, true);
    const std::string k1 = pp->CutTxt("Baumeister Gesellschaft mbH Nord", 285);
    const std::string k3 = pp->CutTxt("Dritter Partner der Arbeitsgemeinschaft", 285);
    // Makes sure the first name is too long for its column, so that the cut is really tested.
    ASSERT_NE(k1, "Baumeister Gesellschaft mbH Nord");
    expectCaptions(texts(), {{"P42", 10, 'l', 0},
                             {"P50", 240, 'l', 0},
                             {"P1115", 725, 'r', 0},
                             {"P65", 735, 'l', 0},
                             {"P490/P65", 990, 'r', 0},
                             {k1, 1008, 'l', 0},
                             {"Zweiter", 1308, 'l', 0},
                             {k3, 1608, 'l', 0},
                             {"P1625", 80, 'r', 1},
                             {"Lohn", 300, 'r', 1},
                             {"Sonstiges", 525, 'r', 1},
                             {"P80", 750, 'r', 1},
                             {"P75", 800, 'r', 1},
                             {"P1302", 990, 'r', 1}});
    // The values hold the shortened texts afterwards.
    EXPECT_EQ(base::CStr(gLegWerte[1]), k1);
    // Drawing overwrites gLegWerte with the cut names; a later print in the same test starts from
    // these, not from the full texts.
    EXPECT_EQ(base::CStr(gLegWerte[3]), k3);

    // Rules at 1000, 1300 and 1600 and the frame, in a page image.
    const std::string pdf = tmp.dir() + "arge.pdf";
    pp->SaveDocument(pdf, DOCTYPE_PDF);
    const auto bild = Seitenbild::laden(pdf, 1, tmp.dir() + "arge");
    bildschirmfoto(pdf, "legende-arge");
    const auto& seite = PreviewCtl().pages().at(0);
    // Here y counts from the top of the body, unlike in the bar-chart test. The search radius of 2
    // pixels lets a thin rule be found despite rounding.
    auto tinte = [&](std::int32_t x, std::int32_t y) {
        std::int32_t x1 = x, y1 = y, x2 = x, y2 = y;
        pp->BereichToPage(x1, y1, x2, y2, DRUCK_BEREICH_NORMAL);
        return bild.dunkelstes(static_cast<int>(std::lround((x1 + seite.offsetX) / kTwips)),
                               static_cast<int>(std::lround((y1 + seite.offsetY) / kTwips)), 2) < 128;
    };
    const std::int32_t H = pp->NettoDruckHöhe();
    // (The right edge of a 190 mm net width on A4 is the sheet's edge.)
    for (std::int32_t x : {0, 1000, 1300, 1600})
        EXPECT_TRUE(tinte(x, H / 2)) << x;
    EXPECT_TRUE(tinte(0, H + 80));   // the frame reaches 4 mm further
    // Below the body the frame goes on but the column rules have ended; the next line checks the
    // blank middle of the first column.
    EXPECT_FALSE(tinte(1300, H + 80));
    EXPECT_FALSE(tinte(1150, H / 2));

    // No column: the captions without columns, no division by zero.
    fehler.errors.clear();
    // With no columns the eleven other captions remain: five on the first line, then P1625
    // directly at index 5 where the first name stood before.
    gLegWerte[7] = I(0);
    print(1, "H");
    const auto t = texts();
    ASSERT_EQ(t.size(), 5u + 6u);
    EXPECT_EQ(t[5].text, "P1625");
    EXPECT_TRUE(fehler.errors.empty()) << log();
}

// More ARGE columns than legend values, or a column position beyond 16
// bits, end the block with error 9 or 6; the pages complete.
TEST_F(VergleichLegendenTest, ArgeAndBarChartErrors)
{
    struct Fall {
        const char* key;
        std::vector<std::pair<int, Variant>> werte;
        const char* fehlerText;
        std::size_t gezeichnet; // captions drawn before the error
    };
    // The counts are for the second page. In the first case the two extra captions are values 7
    // and 10, which also serve as the names of columns 7 and 10. In the last, 20000 x 1 still fits
    // but 20000 x 2 = 40000 exceeds 32767, so two month letters appear and the year, drawn later,
    // does not.
    const Fall faelle[] = {
        // Ten columns fit the legend values; the eleventh is out of range. On
        // the second page value 8 holds the first page's cut text, which is
        // not False, so printer text 490 is left out there.
        {"Leg_ARGE", {{7, I(11)}, {10, Variant(std::int32_t{400})}}, "Fehler 9:", 4 + 2},
        // xR beyond 16 bits.
        {"Leg_ARGE", {{7, I(2)}, {10, Variant(std::int32_t{40000})}}, "Fehler 6:", 5},
        // colW x (i - 1) beyond 16 bits in the third month column.
        {"Planung_Balkenplan",
         {{1, Variant("01.2004")}, {2, I(3)}, {3, Variant(std::int32_t{800})}, {4, I(20000)}},
         "Fehler 6:", 3 + 2},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.key);
        fehler.errors.clear();
        // The ARGE legend writes cut names back into the values, so they must be emptied before
        // the next case sets its own.
        LegendeLeeren();
        gLegKey = f.key;
        for (const auto& [i, v] : f.werte)
            gLegWerte[static_cast<std::size_t>(i)] = v;
        print(2, "Q", 150);
        EXPECT_EQ(PreviewCtl().pageCount(), 2);
        EXPECT_EQ(fehler.errors.size(), 1u);
        EXPECT_EQ(texts(1).size(), f.gezeichnet) << [&] {
            std::string s;
            for (const auto& t : texts(1))
                s += "[" + t.text + "]";
            return s;
        }();
        EXPECT_NE(log().find(f.fehlerText), std::string::npos) << log();
        // Two cases expect the same error 6; without removing the log, the third would find the
        // second's entry and pass wrongly.
        std::remove((tmp.dir() + "PREVORAErrors.log").c_str());
    }
}

} // namespace
