// The measurement-sheet footer and the site-diary legends and sheet frame.
#include "LegendenTestSupport.h"

#include "core/FilePaths.h"
#include "core/ValueHelpers.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace {

using namespace legendentest;
using base::Variant;

class RahmenLegendenTest : public LegendenFixture {};

TEST_F(RahmenLegendenTest, MeasurementSheetFooterShortAndFull)
{
    core::AktProjekt = "/home/bau/Projekte/Wohnanlage Nord";
    core::glUsr = "MH";
    core::glDrUID = core::glDrDat = true;
    pp->SetKopfVars(std::vector<std::array<std::string, 2>>(10)); // the sheet number goes into variable 7
    gLegKey = "Leg_Ambl01";
    gLegWerte[3] = I(4);
    gLegWerte[2] = I(2);
    gLegWerte[9] = Variant(std::int32_t{17000});
    print(2, "H", 100, 400);
    const std::string datum = core::G_Num2Datum(17000);
    pp->Font(std::string("Arial"), 10.0, false, false, false);
    const std::int32_t h = static_cast<std::int32_t>(std::nearbyint(pp->TextHeight("Äg")));
    pp->Font({}, 6.0);
    const std::int32_t h6 = static_cast<std::int32_t>(std::nearbyint(pp->TextHeight("Äg")));
    const std::int32_t halb = static_cast<std::int32_t>(std::nearbyint(pp->NettoDruckBreite() / 2.0));
    // Page 1: value 2 was advanced to 3 when the page began.
    for (std::size_t page : {0u, 1u}) {
        SCOPED_TRACE(page);
        const auto fuss = texts(page, DRUCK_BEREICH_FUSS);
        ASSERT_EQ(fuss.size(), 7u);
        EXPECT_EQ(fuss[0].text, "P1235 4." + std::to_string(3 + page));
        EXPECT_NEAR((fuss[0].left + fuss[0].right) / 2, halb, 1.0);
        EXPECT_NEAR(fuss[0].top, 0, 1.0);
        expectCaptions({fuss.begin() + 1, fuss.end()},
                       {{"P715 " + datum, 20, 'l', 1},
                        {"P720", 500, 'l', 1},
                        {"p710 _ _ . _ _ . _ _ _ _", halb + 20, 'l', 1},
                        {"P730", 1400, 'l', 1},
                        {"MH / 13.12.2026", 0, 'l', 2},
                        {"P95 Zelm Custra " + lang::Sprache().ResS(16345) + " 4.07", kRechterRand, 'r', 2}});
        EXPECT_NEAR(fuss[1].top, h + 180, 1.0);
        EXPECT_NEAR(fuss[5].top, 400 - h6, 1.0);
    }
    // The footer follows the legend of the same key on every page.
    EXPECT_EQ(texts(0).front().text, "P45");

    // The project line with the footer option; no sheet line while value 2
    // is 0 (the page's start has advanced it from -1).
    core::glDrPrj = true;
    core::glDrUID = false;
    gLegWerte[2] = I(-1);
    gLegWerte[3] = I(4);
    gLegWerte[9] = Variant();
    gLegKey = "Leg_Ambl01P";
    print(1, "H", 100, 400);
    auto fuss = texts(0, DRUCK_BEREICH_FUSS);
    ASSERT_EQ(fuss.size(), 7u);
    EXPECT_EQ(fuss[0].text, "P715 ");
    EXPECT_EQ(fuss[5].text, "P85: " + core::D_ShortPath(core::AktProjekt));
    EXPECT_NEAR(fuss[5].left, 400, 1.0);

    // The full footer: project in full, the page number from the first sheet.
    legende->AmblStandFuß = -1;
    legende->AmblNrSeite1 = 1;
    gLegWerte[3] = Variant();
    print(2, "H", 100, 450);
    for (std::size_t page : {0u, 1u}) {
        fuss = texts(page, DRUCK_BEREICH_FUSS, 450);
        ASSERT_EQ(fuss.size(), 8u);
        EXPECT_EQ(fuss[4].text, lang::Sprache().ResS(10) + ": " + core::AktProjekt);
        EXPECT_NEAR(fuss[4].top, h + 230, 1.0);
        EXPECT_EQ(fuss[5].text, lang::Sprache().ResS(2280) + ": " + std::to_string(page + 1));
        EXPECT_EQ(fuss[6].text, "13.12.2026");
        EXPECT_EQ(fuss[7].text, "P95 Zelm Custra " + lang::Sprache().ResS(16345) + " 4.07");
    }
    legende->AmblNrSeite1 = 0;
    print(1, "H", 100, 450);
    EXPECT_EQ(texts(0, DRUCK_BEREICH_FUSS, 450)[5].text, lang::Sprache().ResS(2280) + ": 0");
    EXPECT_TRUE(fehler.errors.empty()) << log();
}

// Pictures of the footer box: drawn when named, left out for value 10 = 3,
// for blank names and for the name that stands for no picture.
TEST_F(RahmenLegendenTest, MeasurementSheetFooterPictures)
{
    core::glExePf = tmp.dir();
    gLegKey = "Leg_Ambl01";
    for (const auto& [bild1, wert10, fehlerZahl] : std::vector<std::tuple<std::string, Variant, std::size_t>>{
             {"fehlt.png", Variant(), 1},
             {"fehlt.png", I(3), 0},
             {"fehlt.png", Variant("3"), 0},
             {"   ", Variant(), 0},
             {"", I(2), 0},
             {lang::Sprache().ResS(2800), Variant(), 0},
         }) {
        SCOPED_TRACE(bild1);
        fehler.errors.clear();
        LegendeLeeren();
        gLegKey = "Leg_Ambl01";
        gLegWerte[10] = wert10;
        gAmblBild1 = bild1;
        print(1, "H", 100, 400);
        // A missing picture is reported by the server, once per page; the
        // footer is complete all the same (four captions, the version line).
        EXPECT_EQ(fehler.errors.size(), fehlerZahl) << log();
        EXPECT_EQ(texts(0, DRUCK_BEREICH_FUSS).size(), 5u);
    }
}

TEST_F(RahmenLegendenTest, SiteDiaryCaptions)
{
    check({
        {"Leg_BT01", {}, "H",
         {{"P45", 0, 'l', 0}, {"P50", 270, 'l', 0}, {"P1585", 270, 'l', 1}, {"P60", VomRand(100), 'r', 1},
          {"P65", kRechterRand, 'r', 1}}},
        {"Leg_BT02", {}, "H",
         {{"P1950", 0, 'l', 0}, {"P1955", 250, 'l', 0}, {"P1960", 650, 'l', 0}, {"P60", 1100, 'r', 0},
          {"P700", 1130, 'l', 0}, {"P475", 1250, 'l', 0}}},
        {"Leg_BT03", {}, "H",
         {{"P1965", 0, 'l', 0}, {"P180", 150, 'l', 0}, {"P1970", 350, 'l', 0}, {"P4110", 1200, 'c', 0}}},
        {"Leg_BT04", {}, "H",
         {{"P1965", 0, 'l', 0}, {"P45", 150, 'l', 0}, {"P50", 450, 'l', 0}, {"P1585", 450, 'l', 1},
          {"P60", VomRand(100), 'r', 1}, {"P65", kRechterRand, 'r', 1}}},
        {"Leg_BT05a", {}, "H",
         {{"P1965", 0, 'l', 0}, {"P180", 300, 'l', 0}, {"P1970", 550, 'l', 0}, {"P1350", 0, 'l', 1},
          {"P1355", 300, 'l', 1}, {"P1585", 890, 'l', 1}, {"P1860", 1750, 'r', 1}, {"P65", kRechterRand, 'r', 1}}},
        {"Leg_BT05b", {}, "H",
         {{"P1350", 0, 'l', 0}, {"P1355", 300, 'l', 0}, {"P60", 1230, 'r', 0}, {"P65", 1250, 'l', 0},
          {"P480", 1500, 'r', 0}, {"P500", kRechterRand, 'r', 0}}},
        {"Leg_BT05c", {}, "H", {{"P1975", 0, 'l', 0}, {"P1980", 300, 'l', 0}, {"Betrag", kRechterRand, 'r', 0}}},
        {"Leg_bt01", {}, "H", {}},
    });
}

// The site-diary sheet: counter in value 4, continuation note, firm name in
// place of a missing logo, and no picture errors for empty names.
TEST_F(RahmenLegendenTest, SiteDiarySheetFrame)
{
    core::glExePf = tmp.dir();
    core::gFirmenname = "Baukoordination Huber";
    core::AktProjekt = "/home/bau/Projekte/Wohnanlage Nord";
    pp->setKopfHöhe(250);
    gLegKey = "BTB";
    gLegWerte[1] = "Bautagebuch";
    gLegWerte[2] = "KW 50";
    gLegWerte[3] = "Wohnanlage Nord";
    gLegWerte[4] = I(0);
    print(2, "Q", 100, 300);
    EXPECT_EQ(base::CLng(gLegWerte[4]), 2);
    EXPECT_TRUE(fehler.errors.empty()) << log();
    for (std::size_t page : {0u, 1u}) {
        SCOPED_TRACE(page);
        const auto kopf = texts(page, DRUCK_BEREICH_KOPF, 250);
        std::map<std::string, RegionText> k;
        for (const auto& t : kopf)
            k.emplace(t.text, t);
        ASSERT_TRUE(k.count("P740"));
        ASSERT_TRUE(k.count("Baukoordination Huber"));
        ASSERT_TRUE(k.count("Bautagebuch"));
        ASSERT_TRUE(k.count("KW 50"));
        ASSERT_TRUE(k.count("Wohnanlage Nord"));
        const std::string zaehler = "P90 : " + std::to_string(page + 1);
        ASSERT_TRUE(k.count(zaehler));
        const std::int32_t W = pp->NettoDruckBreite();
        const std::int32_t halb = static_cast<std::int32_t>(std::nearbyint(W / 2.0));
        EXPECT_NEAR(k["P740"].left, 20, 1.0);
        EXPECT_NEAR(k["P740"].top, 30, 1.0);
        EXPECT_NEAR(k["Bautagebuch"].left, halb + 20, 1.0);
        EXPECT_NEAR(k["KW 50"].right, W - 20, 1.0);
        EXPECT_NEAR(k["Wohnanlage Nord"].left, halb + 20, 1.0);
        EXPECT_GT(k["Wohnanlage Nord"].top, k["Bautagebuch"].top + 30);
        EXPECT_NEAR(k[zaehler].right, W - 20, 1.0);
        const auto fuss = texts(page, DRUCK_BEREICH_FUSS, 300);
        ASSERT_EQ(fuss.size(), 4u);
        EXPECT_EQ(fuss[0].text, "P750");
        EXPECT_NEAR((fuss[0].left + fuss[0].right) / 2, std::nearbyint(W / 4.0), 1.0);
        EXPECT_EQ(fuss[1].text, "P755");
        EXPECT_NEAR((fuss[1].left + fuss[1].right) / 2, std::nearbyint(3.0 * W / 4.0), 1.0);
        EXPECT_EQ(fuss[2].text, "P85: " + core::D_ShortPath(core::AktProjekt));
        EXPECT_EQ(fuss[3].text, "P95 Zelm Custra Vers. 4.07");
        EXPECT_NEAR(fuss[3].right, W, 1.0);
    }

    // Value 5 True: the note with the next sheet number above the footer.
    gLegWerte[5] = Wahr;
    print(1, "Q", 100, 300);
    EXPECT_EQ(base::CLng(gLegWerte[4]), 3);
    const auto rest = texts(0, DRUCK_BEREICH_FUSS, 300, -100);
    const auto note = std::find_if(rest.begin(), rest.end(), [](const RegionText& t) { return t.text == "P1230 4"; });
    ASSERT_NE(note, rest.end());
    EXPECT_NEAR(note->right, pp->NettoDruckBreite() - 10, 1.0);
    pp->Font(std::string("Arial"), 10.0);
    EXPECT_NEAR(note->top, -std::nearbyint(pp->TextHeight("Äg")), 1.0);

    const std::string datei = pdf("bautagebuch");
    {
        // The title right of the middle, the note at the right edge above the footer.
        auto at = pdfWoerter(datei);
        const double links = PreviewCtl().marginLeft / kTwips / 10.0; // mm
        const double W = pp->NettoDruckBreite() / 10.0;
        ASSERT_TRUE(at.count("Bautagebuch"));
        ASSERT_TRUE(at.count("P1230"));
        ASSERT_TRUE(at.count("P750"));
        EXPECT_NEAR(at["Bautagebuch"].links, links + std::nearbyint(W * 5) / 10.0 + 2.0, 0.5);
        EXPECT_LT(at["Bautagebuch"].oben, at["P1230"].oben);
        EXPECT_LT(at["P1230"].oben, at["P750"].oben);
        ASSERT_TRUE(at.count("4"));
        EXPECT_NEAR(at["4"].rechts, links + W - 1.0, 0.5);
    }
    const auto bild = Seitenbild::laden(datei, 1, tmp.dir() + "bautagebuch");
    ASSERT_GT(bild.width, 2900);
    const std::int32_t W = pp->NettoDruckBreite();
    // Grey title ground on the right half of the header, none on the left.
    const auto grau = pixel(W * 3 / 4 + 150, 15, DRUCK_BEREICH_KOPF);
    EXPECT_NEAR(bild.grau[static_cast<std::size_t>(grau.second) * bild.width + grau.first], 208, 12);
    const auto weiss = pixel(W / 4 + 150, 200, DRUCK_BEREICH_KOPF);
    EXPECT_GT(bild.grau[static_cast<std::size_t>(weiss.second) * bild.width + weiss.first], 240);
    // The frame: left and right edges through the body, the header's bottom.
    const auto links = pixel(0, 500, DRUCK_BEREICH_NORMAL);
    EXPECT_LT(bild.dunkelstes(links.first, links.second, 3), 80);
    const auto rechts = pixel(W, 500, DRUCK_BEREICH_NORMAL);
    EXPECT_LT(bild.dunkelstes(rechts.first, rechts.second, 3), 80);
    const auto kopfunten = pixel(W / 4, 250, DRUCK_BEREICH_KOPF);
    EXPECT_LT(bild.dunkelstes(kopfunten.first, kopfunten.second, 3), 80);
    bildschirmfoto(datei, "legende-bautagebuch");
}

// Named footer pictures that do not exist are reported by the server; a
// name of the program folder itself is refused without a crash.
TEST_F(RahmenLegendenTest, SiteDiaryFooterPictures)
{
    core::glExePf = tmp.dir();
    gLegKey = "BTB";
    gBTFussBild1 = "fehlt.png";
    print(1, "Q", 100, 300);
    EXPECT_EQ(fehler.errors.size(), 1u) << log();
    fehler.errors.clear();
    gBTFussBild1.clear();
    gBTFussBild2 = "/";
    core::glExePf = tmp.dir();
    print(1, "Q", 100, 300);
    EXPECT_EQ(fehler.errors.size(), 1u) << log();
    EXPECT_EQ(texts(0, DRUCK_BEREICH_FUSS, 300).size(), 4u);
}

} // namespace
