// The SiGe plan print: the dialog and the four forms printed to PDF from a
// fixture plan (positions, text chains, a chart with tasks).
#include "printing/plan/SGPlanDruckenFrm.h"

#include "controls/plantrel/Model.h"
#include "core/DB_Datei.h"
#include "core/DB_SatzIO.h"
#include "core/FolgedatenBlock.h"
#include "core/GLTyp.h"
#include "core/MainWindowLink.h"
#include "core/SatzFeld.h"
#include "core/Settings.h"
#include "core/ValueHelpers.h"
#include "lang/YQ4SpracheCls.h"
#include "lang/tests/LangTestSupport.h"
#include "platform/base/Clock.h"
#include "platform/base/CodePage.h"
#include "platform/base/Error.h"
#include "platform/forms/TestSupport.h"
#include "platform/preview/PreviewControl.h"
#include "platform/print/Printers.h"
#include "printing/DruckTemp.h"
#include "printing/Legendenwerte.h"
#include "printserver/PrevoraBas.h"
#include "printserver/PrevoraCls.h"
#include "printserver/PrevoraErrorLog.h"
#include "printserver/StandardKoepfe.h"

#include "printing/plan/tests/DruckTestSupport.h"
#include "printserver/tests/DruckPruefer.h"
#include "platform/base/testing/PdfPruefer.h"
#include "plan/PlanDruckLink.h"
#include "printing/plan/PlanDruckRegistrierung.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <regex>
#include <set>

namespace {

namespace fs = std::filesystem;
using namespace printing;
using namespace drucktest;

// One plan position as the tests spell it in brace lists; planAnlegen turns it into a record of
// the plan file and up to five text chains. The lists fill the members by position, so a member
// inserted in the middle would shift the values in all the fixtures below.
struct Position {
    std::string nr;
    // In the fixtures 0 is a trade, 1 a hazard and 2 a measure; 3 also stands in the measures'
    // place. The column table of the wrapping test is indexed by this number.
    std::int16_t art;
    std::string bez;
    // A day number as G_Datum2Num returns it; 0 stands for a position without a date.
    std::int32_t beginn = 0;
    double dauer = 0;
    // The number task() returned for the chart bar of this position, or 0 when it has none. The
    // end date is printed from the chart, so a measure with 0 here shows its start date only.
    std::int32_t task = 0;
    std::string gem, gewerk;
    std::array<std::string, 3> frei{};
    // The order has to match kSiGeKettenArten, because planAnlegen uses one index for both. An
    // empty string writes no chain.
    std::array<std::string, 5> texte{};  // T, L, R, P, A
};

// Holds the open plan files and the chart that the dialog works on. A test first adds its chart
// tasks, since the positions carry their numbers, then calls planAnlegen, and after that drucken
// or vorbereiten, which hand the channels over.
class SGPlanDruckenTest : public drucktest::DruckTest {
protected:
    // A channel of 0 was not opened, as in a test whose planAnlegen stopped at a failed open, and
    // is left alone.
    void TearDown() override
    {
        if (psgKan)
            core::DB_Close(psgKan, false);
        if (psfKan)
            core::DB_Close(psfKan, false);
        DruckTest::TearDown();
    }

    // Writes the positions to a plan file and a text file named after the current project and
    // leaves both channels open for the form. The ASSERT lines return from this helper only, so
    // after a failed open the calling test still runs on.
    void planAnlegen(const std::vector<Position>& pos)
    {
        std::string psg = core::AktProjekt + ".PSG", psf = core::AktProjekt + ".PSF";
        std::int32_t letzter = 0;
        bool offen = false;
        core::DB_Open(psg, core::DBZugriffRandom, psgKan, letzter, offen);
        ASSERT_NE(psgKan, 0);
        core::DB_Open(psf, core::DBZugriffBinaer, psfKan, psfInd, offen);
        ASSERT_NE(psfKan, 0);
        // Record 2 is read, changed in two fields and written back, so its other bytes stay as
        // they were. The fields lie side by side: 138 to 180 and 181 to 223.
        std::string kopf = core::DB_GetSatz(psgKan, 2, 256);
        std::span<char> k(kopf.data(), kopf.size());
        core::SF_PutText(k, 138, 43, "Wohnanlage Süd");
        core::SF_PutText(k, 181, 43, "Bauteil B");
        core::DB_PutSatz(psgKan, 2, 256, kopf);
        for (std::size_t i = 0; i < pos.size(); ++i) {
            const Position& p = pos[i];
            // InitPSGSatz prepares the record before the fields go in; called later it could
            // overwrite them. The span w writes straight into s, so s must not change its length
            // while w is in use.
            std::string s(core::PSGSatzLaenge, ' ');
            std::span<char> w(s.data(), s.size());
            core::InitPSGSatz(w);
            core::SF_PutText(w, 0, 10, p.nr);
            core::SF_PutI16(w, 10, p.art);
            core::SF_PutText(w, 12, 43, p.bez);
            core::SF_PutText(w, 55, 10, p.gem);
            core::SF_PutText(w, 65, 10, p.gewerk);
            core::SF_PutI32(w, 87, p.beginn);
            core::SF_PutF64(w, 91, p.dauer);
            for (std::size_t t = 0; t < 5; ++t) {
                // The record then keeps the chain start that InitPSGSatz left there.
                if (p.texte[t].empty())
                    continue;
                // A new list for each text, so that no block number of the chain before it is
                // carried over.
                std::vector<std::int32_t> bloecke(10002, 0);
                // The chain is cut into blocks of bytes, and in ANSI an umlaut is one byte instead
                // of the two it takes in UTF-8.
                std::string ansi = base::toAnsi(p.texte[t]);
                // The chain is filed under the position number, read back from the record. That
                // works only because the number was put into bytes 0 to 9 further up.
                core::DB_FolgeText(2, 107, kSiGeKettenArten[t], core::SF_GetText(s, 0, 10), psfKan, psfInd, bloecke,
                                   ansi, 32);
                // Element 1 of the block list goes into the record as the start of the chain. The
                // five starts take four bytes each: text 0 at 99, text 4 at 115.
                core::SF_PutI32(w, 99 + 4 * t, bloecke[1]);
            }
            // Three fields of 15 characters at 124, 139 and 154; the last ends at 168, directly
            // before the task number at 169.
            for (std::size_t f = 0; f < 3; ++f)
                core::SF_PutText(w, 124 + 15 * f, 15, p.frei[f]);
            core::SF_PutI32(w, 169, p.task);
            // Positions begin at record 21: the first one has index 0, and the seven of fixture()
            // fill records 21 to 27.
            core::DB_PutSatz(psgKan, static_cast<std::int32_t>(21 + i), 256, s);
        }
        // The number of the last position's record, 27 for seven positions. An empty plan gives
        // 20, which lies before the first position record.
        psgInd = static_cast<std::int32_t>(20 + pos.size());
        // The file's own record count has to agree with psgInd, which the form receives separately
        // through vorbereiten.
        core::DB_SetLastSatzNr(psgInd, psgKan);
    }

    // The plan head's client, planning coordinator, plan number and date.
    void kopfdaten(std::int32_t datum)
    {
        // Changes one text field and writes the whole record back. It reads the record anew on
        // each call, so the second change to record 3 keeps the first. The plan file must already
        // be open, so planAnlegen comes before kopfdaten.
        auto feld = [this](std::int32_t satz, std::size_t pos, std::size_t breite, const std::string& text) {
            std::string r = core::DB_GetSatz(psgKan, satz, 256);
            std::span<char> k(r.data(), r.size());
            core::SF_PutText(k, pos, breite, text);
            core::DB_PutSatz(psgKan, satz, 256, r);
        };
        feld(2, 9, 43, "Wohnbau Süd GmbH");
        feld(3, 0, 43, "Ing. Maria Berger");
        feld(3, 86, 20, "SG-2027-04");
        std::string r = core::DB_GetSatz(psgKan, 6, 256);
        std::span<char> k(r.data(), r.size());
        // The date is stored as a four-byte day number and not as text, so feld cannot write it.
        core::SF_PutI32(k, 172, datum);
        core::DB_PutSatz(psgKan, 6, 256, r);
    }

    // A chart task of d days from the day number start; returns its number.
    std::int32_t task(std::int32_t start, std::int16_t d)
    {
        std::int32_t nr = 0;
        // The row after the last one is used, so tasks stack up in the order of the calls. AddTask
        // hands the new task's number back through nr.
        chart.AddTask(&nr, chart.NumRows() + 1, "t", start, d, 0, 0, 0, 2, plantrel::kAddNewNumber);
        return nr;
    }

    // Gives the form what it needs for a run. It passes the channel numbers as they are at this
    // moment, so planAnlegen has to come first; a test that wants another value sets it
    // afterwards.
    void vorbereiten(SGPlanDruckenFrm& f, std::array<std::string, 3> frei = {"Firma", "Termin", "&"})
    {
        f.setPPSGKan(psgKan);
        f.setPPSGInd(psgInd);
        f.setPPSFKan(psfKan);
        f.setPPSFInd(psfInd);
        // The form counts its free columns from 1 to 3, the array from 0.
        for (std::int16_t i = 1; i <= 3; ++i)
            f.setPFreieSpBez(i, frei[static_cast<std::size_t>(i - 1)]);
        // The form gets the address of the fixture's own chart, which outlives the forms the tests
        // create on their stack.
        f.setPBZP(&chart);
    }

    // Prints form maske to the screen and saves the document as PDF.
    PdfSeiten drucken(std::int16_t maske, std::function<void(SGPlanDruckenFrm&)> vorher = {},
                      std::array<std::string, 3> frei = {"Firma", "Termin", "&"})
    {
        SGPlanDruckenFrm f;
        vorbereiten(f, frei);
        // The handler has to be registered before Show, because a modal Show returns only once the
        // dialog has closed. The handler does what a user would do in between.
        ui.onShow<SGPlanDruckenFrm>("SGPlanDruckenFrm", [&](SGPlanDruckenFrm& d) {
            // The form is chosen before vorher runs, since this choice enables or disables the
            // text boxes that vorher may want to click.
            ui.select(d.Cmb, maske);
            if (vorher)
                vorher(d);
            ui.click(d.Cmd(0));
        });
        f.Show(forms::vbModal);
        // The document outlives the dialog, so it can be saved here and its header values read by
        // the test afterwards. The file is named after the form number, for example sige1.pdf, and
        // a test below opens it again under that name.
        return alsPdf("sige" + std::to_string(maske));
    }

    // x of the word relative to the word ref (same line), in tenths of a millimetre.
    static double abstand(const PdfSeiten& s, const std::string& ref, const std::string& t)
    {
        // Only the first hit of each word counts, so both words should be ones whose first place
        // on the sheet is known. A word that was not printed gives a value far outside any
        // tolerance, and the comparison fails without reading an empty list.
        auto r = finde(s, ref), w = finde(s, t);
        if (r.empty() || w.empty())
            return -99999;
        // Word positions are in points and kPt is the number of points in a tenth of a millimetre.
        // A distance of about 70.9 points therefore comes out as 250, or 25 mm.
        return (w[0]->x - r[0]->x) / kPt;
    }

    // Channel numbers of the plan file and the text file; 0 means not open, which TearDown relies
    // on.
    std::int16_t psgKan = 0, psfKan = 0;
    std::int32_t psgInd = 0, psfInd = 0;
    // Filled by task() and read by the form for the end dates. The tests ask it for the expected
    // end date too, so they hold no calendar arithmetic of their own.
    plantrel::Model chart;
};

// The umlaut is written as an RTF escape and the word stands in bold, so finding it whole shows
// that the codes were resolved. The second paragraph lets the compact form's test see that only
// the first line is printed.
const std::string kRtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Absturzsicherung nach "
                         "\\b \\'d6NORM\\b0  B 4007.\\par Zweite Zeile\\par}";

// A small plan with one case of each kind: a hazard with an RTF text, a measure with all five
// texts and a task, a measure with a task but no duration, a hazard without a text, and a measure
// with a duration but no task. The two arguments are the task numbers of the first two measures.
std::vector<Position> fixture(std::int32_t t1, std::int32_t t2)
{
    // The measures start on this day, five days later and twenty days later, which gives 01.03.,
    // 06.03. and 21.03.2027 in the expectations.
    const std::int32_t b = core::G_Datum2Num("01.03.2027");
    return {
        {"01", 0, "Rohbau", 0, 0, 0, "", "G01"},
        {"0101", 1, "Absturz von hochgelegenen Arbeitsplätzen", 0, 0, 0, "", "", {"", "", ""}, {kRtf, "", "", "", ""}},
        {"010101", 2, "Seitenschutz an Deckenrändern anbringen", b, 12, t1, "GZ1", "G01", {"Bau GmbH", "", ""},
         {"Seitenschutz laut Plan.", "LV 01.02.03 Geländer", "BauV §8", "Plan A-12", "Notiz zur Abnahme"}},
        {"010102", 2, "Fangnetze", b + 5, 0, t2, "", "G02", {"", "", ""}, {"", "", "", "", ""}},
        {"02", 0, "Ausbau", 0, 0, 0, "", "G03"},
        {"0201", 1, "Staub", 0, 0, 0, "", ""},
        {"020101", 2, "Absaugung", b + 20, 3, 0, "", "G03"},
    };
}

// Form 0, the detailed plan: distances are measured from the position number, and values are
// counted as whole words on the page.
TEST_F(SGPlanDruckenTest, DetailedPlanPrintsColumnsDatesAndLongTexts)
{
    const std::int32_t b = core::G_Datum2Num("01.03.2027");
    const std::int32_t t1 = task(b, 12), t2 = task(b + 5, 1);
    planAnlegen(fixture(t1, t2));
    auto s = drucken(0);
    ASSERT_EQ(s.groesse.size(), 1u);
    // The pair is width and height of the page.
    EXPECT_LT(s.groesse[0].first, s.groesse[0].second) << "portrait";
    // Designation 25 mm, common responsibility 96 mm, trade 117 mm right of the number.
    EXPECT_NEAR(abstand(s, "010101", "Seitenschutz"), 250, 3);
    EXPECT_NEAR(abstand(s, "010101", "GZ1"), 960, 3);
    EXPECT_NEAR(abstand(s, "010101", "Bau"), 250, 3) << "free text 1 under the designation";
    // Start date and end date of the measure; no end date for the one without duration.
    EXPECT_EQ(finde(s, "01.03.2027").size(), 1u);
    // The end date comes from the chart task and not from the record, so the expected text is
    // taken from the chart as well.
    EXPECT_EQ(finde(s, core::G_Num2Datum(chart.FEd(t1))).size(), 1u);
    // A whole word is counted here; the plan name \"A-12\" in the same measure must not add a
    // second hit.
    EXPECT_EQ(finde(s, "12").size(), 1u) << "the duration";
    EXPECT_EQ(finde(s, "06.03.2027").size(), 1u) << "Fangnetze: start only";
    EXPECT_EQ(finde(s, "21.03.2027").size(), 1u) << "no task: start date, no end date";
    // Long texts with their headings; the RTF text as plain characters.
    EXPECT_EQ(finde(s, "ÖNORM").size(), 1u);
    EXPECT_EQ(finde(s, "Regelwerke").size(), 1u);
    EXPECT_EQ(finde(s, "Notizen").size(), 1u);
    EXPECT_EQ(finde(s, "Pläne").size(), 1u);
    // The LV text's line ("LV 01.02.03 Geländer") begins indented: measured
    // at its first word, as the words after it move with the font's widths.
    {
        // \"Geländer\" serves only to find the line of the LV text. The distance is then taken
        // from the word \"LV\" on the same page whose height differs by less than a point.
        const auto nr = finde(s, "010101"), gelaender = finde(s, "Geländer");
        ASSERT_FALSE(nr.empty());
        ASSERT_FALSE(gelaender.empty());
        // Stays far out of range if no \"LV\" stands on that line, so the check below fails
        // instead of passing unnoticed.
        double anfang = -99999;
        for (const Wort* w : finde(s, "LV"))
            if (w->seite == gelaender[0]->seite && std::abs(w->y - gelaender[0]->y) < 1)
                anfang = (w->x - nr[0]->x) / kPt;
        // Accepts 35 to 75 mm, clearly to the right of the designation, which begins at 25 mm.
        EXPECT_NEAR(anfang, 550 + 0, 200) << "LV text indented";
    }
    // The legend shows the free-column captions except "&".
    EXPECT_EQ(finde(s, "Firma").size(), 1u);
    EXPECT_EQ(finde(s, "Termin").size(), 1u);
    EXPECT_EQ(gLegKey, "") << "the legend object cleared the key";
}

// Form 3 leaves out start, end and duration, and a text whose box was unticked is left out
// together with its heading.
TEST_F(SGPlanDruckenTest, MeasuresPlanHasNoDatesAndUncheckedTextsStayOut)
{
    const std::int32_t b = core::G_Datum2Num("01.03.2027");
    planAnlegen(fixture(task(b, 12), task(b + 5, 1)));
    // The boxes are ticked when the dialog opens, so one click takes the text away. Index 4 is the
    // fifth text, the note \"Notiz zur Abnahme\".
    auto s = drucken(3, [this](SGPlanDruckenFrm& d) { ui.click(d.Chk(4)); });
    ASSERT_FALSE(s.woerter.empty());
    // Matches a whole word in the form 01.03.2027. The one date the loop lets through, 13.12.2026,
    // is none of the plan's, whose dates all lie in March 2027.
    std::regex datum(R"(\d\d\.\d\d\.\d{4})");
    for (const auto& w : s.woerter)
        EXPECT_FALSE(std::regex_match(w.text, datum) && w.text != "13.12.2026") << w.text;
    EXPECT_TRUE(finde(s, "Notizen").empty());
    EXPECT_TRUE(finde(s, "Abnahme").empty());
    EXPECT_EQ(finde(s, "Regelwerke").size(), 1u);
    EXPECT_EQ(finde(s, "12").size(), 0u) << "no duration";
}

// Form 1, the compact plan. The columns are measured from the word \"Ausbau\", a trade's
// designation, which stands at the left edge of the first column.
TEST_F(SGPlanDruckenTest, CompactPlanPutsTradeHazardAndMeasureOnOneLineInLandscape)
{
    const std::int32_t b = core::G_Datum2Num("01.03.2027");
    planAnlegen(fixture(task(b, 12), task(b + 5, 1)));
    auto s = drucken(1);
    ASSERT_EQ(s.groesse.size(), 1u);
    EXPECT_GT(s.groesse[0].first, s.groesse[0].second) << "landscape";
    // Trade 02, hazard "Staub" (no text) and measure "Absaugung" share one line.
    auto aus = finde(s, "Ausbau"), staub = finde(s, "Staub"), abs = finde(s, "Absaugung");
    ASSERT_FALSE(aus.empty());
    ASSERT_FALSE(staub.empty());
    ASSERT_FALSE(abs.empty());
    // Two words count as standing on one line when their heights differ by no more than a point.
    EXPECT_NEAR(staub[0]->y, aus[0]->y, 1.0);
    EXPECT_NEAR(abs[0]->y, aus[0]->y, 1.0);
    EXPECT_NEAR((staub[0]->x - aus[0]->x) / kPt, 400, 3);
    EXPECT_NEAR((abs[0]->x - aus[0]->x) / kPt, 800, 3);
    // The hazard with an RTF text of two lines: its first line, cut with " ...".
    auto absturz = finde(s, "Absturz");
    ASSERT_FALSE(absturz.empty());
    auto punkte = finde(s, "...");
    EXPECT_FALSE(punkte.empty());
    EXPECT_TRUE(finde(s, "Zeile").empty()) << "only the first line of the text";
    // Measure with T and R: R on the next line at the same x as T.
    auto seiten = finde(s, "Seitenschutz"), bauv = finde(s, "BauV");
    // The word occurs in the measure's designation and again in its text \"Seitenschutz laut
    // Plan.\", so the second hit is the one in the text column. At least two are demanded before
    // it is used.
    ASSERT_GE(seiten.size(), 2u);
    ASSERT_FALSE(bauv.empty());
    EXPECT_NEAR((seiten[1]->x - aus[0]->x) / kPt, 1400, 3);
    EXPECT_NEAR(bauv[0]->x, seiten[1]->x, 1.0);
    // Heights grow down the page, so a larger value is the line below.
    EXPECT_GT(bauv[0]->y, seiten[1]->y + 5);
    // The plans cell is cut, never followed by " ...".
    auto plan = finde(s, "A-12");
    ASSERT_FALSE(plan.empty());
    // \"A-12\" is the second word of its cell. It therefore stands somewhere to the right of 210
    // mm but before 230 mm, where the trade column begins.
    EXPECT_GT((plan[0]->x - aus[0]->x) / kPt, 2100);
    EXPECT_LT((plan[0]->x - aus[0]->x) / kPt, 2300);
    // These three bytes are the UTF-8 form of the replacement character, which shows up when a
    // text is cut in the middle of a multi-byte letter.
    for (const auto& w : s.woerter)
        EXPECT_EQ(w.text.find("\xEF\xBF\xBD"), std::string::npos) << "a cut split a character: " << w.text;
    EXPECT_NEAR((finde(s, "G01")[0]->x - aus[0]->x) / kPt, 2300, 3);
}

// Form 2 prints the designations of trade, hazard and measure side by side. The long texts stay
// out, although the fixture has them.
TEST_F(SGPlanDruckenTest, CoordinatedPlanPrintsDesignationsOnly)
{
    const std::int32_t b = core::G_Datum2Num("01.03.2027");
    planAnlegen(fixture(task(b, 12), task(b + 5, 1)));
    auto s = drucken(2);
    ASSERT_EQ(s.groesse.size(), 1u);
    EXPECT_GT(s.groesse[0].first, s.groesse[0].second);
    auto roh = finde(s, "Rohbau");
    ASSERT_FALSE(roh.empty());
    EXPECT_NEAR((finde(s, "Absturz")[0]->x - roh[0]->x) / kPt, 650, 3);
    EXPECT_NEAR((finde(s, "Seitenschutz")[0]->x - roh[0]->x) / kPt, 1300, 3);
    EXPECT_NEAR((finde(s, "GZ1")[0]->x - roh[0]->x) / kPt, 1950, 3);
    EXPECT_NEAR((finde(s, "G02")[0]->x - roh[0]->x) / kPt, 2250, 3);
    EXPECT_TRUE(finde(s, "ÖNORM").empty());
    EXPECT_TRUE(finde(s, "BauV").empty());
}

// Twelve trades with six measures each make 84 positions, enough for at least two pages in both
// forms.
TEST_F(SGPlanDruckenTest, LongPlanHasTheLegendOnEveryPage)
{
    std::vector<Position> viele;
    for (int g = 0; g < 12; ++g) {
        // Pads to two digits: g = 8 gives \"09\" and g = 9 gives \"10\".
        const std::string n = (g < 9 ? "0" : "") + std::to_string(g + 1);
        viele.push_back({n, 0, "Gewerk " + n, 0, 0, 0, "", "G" + n});
        for (int m = 0; m < 6; ++m)
            viele.push_back({n + "0" + std::to_string(m + 1), 2, "Maßnahme " + std::to_string(m), 0, 0, 0, "", "",
                             {"x", "", ""}, {"Ein Text über die Maßnahme, der eine ganze Zeile füllt.", "", "", "", ""}});
    }
    planAnlegen(viele);
    for (std::int16_t maske : {0, 1}) {
        auto s = drucken(maske);
        ASSERT_GE(s.groesse.size(), 2u) << maske;
        // Pages are counted from 1 in the word list, so the loop starts there too.
        for (std::size_t p = 1; p <= s.groesse.size(); ++p) {
            // The free-column caption of the detailed legend, a column caption of the compact one.
            const std::string caption = maske == 0 ? "Firma" : "Gefährdungen";
            bool firma = false;
            for (const auto& w : s.woerter)
                firma = firma || (w.seite == static_cast<int>(p) && w.text == caption);
            EXPECT_TRUE(firma) << "form " << maske << " page " << p;
        }
        // Ends the print object and empties the preview, so that the next form's PDF holds none of
        // this form's pages.
        prevora::CurrentPrevora()->Quit();
        prevora::PreviewCtl().killDoc();
    }
}

// A designation of wide letters, cut or whole, ends before the text that
// follows it on its line, in the detailed, compact and coordinated forms:
// no word of a designation line reaches into the next one.
TEST_F(SGPlanDruckenTest, LongDesignationsRanIntoTheNextColumn)
{
    const std::int32_t b = core::G_Datum2Num("01.03.2027");
    // Fills the designation field of 43 characters completely: 30 wide letters, a blank and 12
    // narrow ones. The blank is the only place where the text can wrap between words.
    const std::string breit = std::string(30, 'W') + " " + std::string(12, 'l');  // 43 characters
    planAnlegen({
        {"01", 0, breit, 0, 0, 0, "", "G01"},
        {"0101", 1, breit, 0, 0, 0, "GZ7", ""},
        {"010101", 2, breit, b, 12, task(b, 12), "GZ1", "G02"},
        {"010102", 3, breit, 0, 0, 0, "", "G03"},
        {"02", 0, breit, b + 3, 0, 0, "", ""},
        {"0201", 1, breit, 0, 0, 0, "", ""},
        {"020101", 2, breit, 0, 0, 0, "", ""},
    });
    for (std::int16_t maske : {0, 1, 2}) {
        SCOPED_TRACE(maske);
        auto s = drucken(maske);
        ASSERT_FALSE(s.woerter.empty());
        // Page and rounded height of the lines already looked at. The compact and coordinated
        // forms may have several of these designations on one line, which is then checked once.
        std::set<std::pair<int, long>> gesehen;
        int zeilen = 0;
        for (const Wort& w : s.woerter) {
            // Searching backwards from position 0 tests only the beginning of the word. Other
            // words leave the condition at its first half and are not entered in the set.
            if (w.text.rfind("WWW", 0) != 0 || !gesehen.insert({w.seite, std::lround(w.y)}).second)
                continue;
            // The designation's line, left to right.
            std::vector<const Wort*> zeile;
            for (const Wort& v : s.woerter)
                if (v.seite == w.seite && std::fabs(v.y - w.y) < 2)
                    zeile.push_back(&v);
            std::sort(zeile.begin(), zeile.end(), [](const Wort* a, const Wort* c) { return a->x < c->x; });
            ++zeilen;
            // Neighbours are compared from left to right: the right edge of one word may pass the
            // left edge of the next by at most half a point.
            for (std::size_t i = 1; i < zeile.size(); ++i)
                EXPECT_LE(zeile[i - 1]->rechts, zeile[i]->x + 0.5)
                    << "\"" << zeile[i - 1]->text << "\" runs into \"" << zeile[i]->text << "\"";
        }
        // Without this the test would pass if no line with such a designation had been found.
        EXPECT_GT(zeilen, 0);
        // The two dates are the start of measure 010101 and the start of trade 02, three days
        // later. A text cut short or merged with its neighbour would not be found as a whole word.
        if (maske == 0) {
            // What stands beside the designations is printed, and whole.
            for (const char* t : {"G01", "GZ7", "GZ1", "G02", "G03", "01.03.2027", "04.03.2027"})
                EXPECT_EQ(finde(s, t).size(), 1u) << t;
        }
        prevora::CurrentPrevora()->Quit();
        prevora::PreviewCtl().killDoc();
    }
}

// In a wide serif print font the columns are measured in that font: the
// duration stands before the start date, and the common responsibility, the
// trade and the legend's captions end inside their columns.
TEST_F(SGPlanDruckenTest, ASerifPrintFontKeepsEveryTextInsideItsColumn)
{
    core::glPPFont = "DejaVu Serif";
    const std::int32_t b = core::G_Datum2Num("03.01.2027");
    // Two codes fill their ten-character fields mostly with the widest letter, and a duration of
    // 1000 days is printed with a thousands separator as 1.000.
    planAnlegen({
        {"01", 0, "Rohbau", 0, 0, 0, "", ""},
        {"0101", 1, "Absturz", 0, 0, 0, "", ""},
        {"010101", 2, "Netze", b, 10, task(b, 10), "GZWWWWWWWW", "GWWWWWWWWW"},
        {"010102", 2, "Geländer", b, 1000, task(b, 1000), "GZ1", "G01"},
    });
    auto s = drucken(0);
    ASSERT_FALSE(s.woerter.empty());
    // Words are compared whole. If the duration touched the date, both would be read as one word
    // and neither would be found.
    EXPECT_EQ(finde(s, "10").size(), 1u) << "the duration apart from the start date";
    EXPECT_EQ(finde(s, "1.000").size(), 1u);
    // Both measures start on the same day, hence two hits.
    EXPECT_EQ(finde(s, "03.01.2027").size(), 2u);
    EXPECT_EQ(finde(s, "Zuständigkeit").size(), 1u);
    EXPECT_EQ(finde(s, "GZ1").size(), 1u);
    std::set<std::pair<int, long>> gesehen;
    int zeilen = 0;
    for (const Wort& w : s.woerter) {
        // Unlike the test above, this one takes all lines on the page, the legend included,
        // because the captions must keep to their columns as well.
        if (!gesehen.insert({w.seite, std::lround(w.y)}).second)
            continue;
        std::vector<const Wort*> zeile;
        for (const Wort& v : s.woerter)
            if (v.seite == w.seite && std::fabs(v.y - w.y) < 2)
                zeile.push_back(&v);
        std::sort(zeile.begin(), zeile.end(), [](const Wort* a, const Wort* c) { return a->x < c->x; });
        ++zeilen;
        for (std::size_t i = 1; i < zeile.size(); ++i)
            EXPECT_LE(zeile[i - 1]->rechts, zeile[i]->x + 0.5)
                << "\"" << zeile[i - 1]->text << "\" runs into \"" << zeile[i]->text << "\"";
    }
    EXPECT_GT(zeilen, 3);
}

// A trade with more rows than a page holds: the table forms break the page
// inside it instead of printing into the footer and off the sheet, and every
// row is printed once.
TEST_F(SGPlanDruckenTest, TableFormsKeepEveryRowInsideTheBody)
{
    // Three trades with four hazards each and nine measures per hazard: 108 measures and 15 other
    // rows. The hazards and measures with longer texts vary the height of the rows, so page breaks
    // meet different cases.
    std::vector<Position> viele;
    int massnahmen = 0;
    for (int g = 0; g < 3; ++g) {
        const std::string n = "0" + std::to_string(g + 1);
        viele.push_back({n, 0, "Gewerk", 0, 0, 0, "", "G" + n});
        for (int h = 0; h < 4; ++h) {
            const std::string hn = n + "0" + std::to_string(h + 1);
            // Every other hazard has a text and ends its own line.
            viele.push_back({hn, 1, "Gefahr", 0, 0, 0, "", "", {"", "", ""},
                             {h % 2 ? "Hinweis zur Gefahr." : "", "", "", "", ""}});
            for (int m = 0; m < 9; ++m, ++massnahmen) {
                // Every third measure has a T and an R text: two lines.
                const bool zwei = m % 3 == 2;
                // Adding 10 keeps the suffix at two digits, so the first hazard's measures run
                // from 010110 to 010118.
                viele.push_back({hn + std::to_string(m + 10), 2, "Maßnahme", 0, 0, 0, "", "G" + n, {"", "", ""},
                                 {"Text der Maßnahme.", "", zwei ? "Regel der Maßnahme." : "", "", ""}});
            }
        }
    }
    planAnlegen(viele);
    // Landscape A4: the body ends 13 mm above the sheet's edge (footer 8 mm
    // and 5 mm space); a 9 point line is 3.5 mm high.
    const double unten = (2100 - 130 - 35) * kPt;
    for (std::int16_t maske : {1, 2}) {
        SCOPED_TRACE(maske);
        auto s = drucken(maske);
        ASSERT_GE(s.groesse.size(), 3u);
        int gedruckt = 0;
        // Only words from the rows themselves are checked; header, legend and footer have their
        // own places outside the body.
        for (const auto& w : s.woerter) {
            if (w.text != "Maßnahme" && w.text != "Gefahr" && w.text != "Gewerk" && w.text != "Regel" &&
                w.text != "Hinweis")
                continue;
            // A measure is counted by its designation, which stands more than 70 mm from the
            // sheet's left edge in both forms. In the long texts the word ends with a full stop
            // and so is a different word.
            gedruckt += w.text == "Maßnahme" && w.x > 700 * kPt;
            EXPECT_LE(w.y, unten) << w.text << " on page " << w.seite;
        }
        // A row lost at a page break makes the number too small, a row printed on both pages makes
        // it too large.
        EXPECT_EQ(gedruckt, massnahmen);
        prevora::CurrentPrevora()->Quit();
        prevora::PreviewCtl().killDoc();
    }
}

// Drives the dialog by hand instead of through drucken, because nothing is to be printed. An empty
// plan is enough for it.
TEST_F(SGPlanDruckenTest, DialogChoicesEnableTextsAndEscapeClosesWithoutPrinting)
{
    planAnlegen({});
    SGPlanDruckenFrm f;
    vorbereiten(f);
    ui.onShow<SGPlanDruckenFrm>("SGPlanDruckenFrm", [&](SGPlanDruckenFrm& d) {
        EXPECT_EQ(d.Cmb.ListCount(), 4);
        EXPECT_EQ(d.Cmb.ListIndex(), 0);
        EXPECT_EQ(d.Cmb.List(3), "SiGe-Massnahmenplan");
        EXPECT_EQ(d.Height(), 3300);
        // Unticks the box before the form changes. The expectations further down show that
        // disabling and enabling the boxes again leaves their ticks alone.
        ui.click(d.Chk(2));
        // The compact form offers no choice of texts: the frame and its five boxes are disabled.
        ui.select(d.Cmb, 1);
        EXPECT_FALSE(d.Fra.Enabled());
        for (std::int16_t i = 0; i < 5; ++i)
            EXPECT_FALSE(d.Chk(i).Enabled());
        ui.select(d.Cmb, 3);
        EXPECT_TRUE(d.Chk(0).Enabled());
        EXPECT_EQ(d.Chk(2).Value(), forms::vbUnchecked);
        EXPECT_EQ(d.Chk(1).Value(), forms::vbChecked);
        d.Spn.setValue(1000);
        EXPECT_EQ(d.Spn.Value(), 1000);
        ui.press(d, forms::vbKeyEscape);
    });
    f.Show(forms::vbModal);
    EXPECT_FALSE(f.isLoaded());
    EXPECT_FALSE(prevora::CurrentPrevora()) << "no print object was created";
    // The captions are numbered 1 to 3; any other number such as 4 is refused with a runtime
    // error.
    EXPECT_THROW(f.setPFreieSpBez(4, "x"), base::RuntimeError);
}

// Calls the run directly on a loaded form that is not shown. Of the captions one is \"&\", one
// empty and one has blanks around it, and the form still reports free columns.
TEST_F(SGPlanDruckenTest, FreeColumnCaptionsAndAnEmptyPlan)
{
    planAnlegen({});
    SGPlanDruckenFrm f;
    vorbereiten(f, {"&", "", "  Mit Blanks "});
    // Without Show nothing else loads the form, so the test does it, and it unloads the form at
    // the end as well.
    forms::Load(f);
    f.SiGeDruckStart(prevora::PREV_MODE_BILDSCHIRM);
    EXPECT_TRUE(f.FreieSpalten());
    // Written before the run; the legend object cleared them at its end.
    EXPECT_TRUE(gLegWerte[1].isEmpty());
    ASSERT_TRUE(prevora::CurrentPrevora());
    // A plan without positions, its last record number being 20, still gives one page and no
    // error.
    EXPECT_EQ(prevora::PreviewCtl().pages().size(), 1u) << "header, legend and footer only";
    EXPECT_EQ(prevora::CurrentPrevora()->KopfVar(3), "Wohnanlage Süd");
    EXPECT_EQ(prevora::CurrentPrevora()->KopfVar(4), "Bauteil B");
    EXPECT_EQ(prevora::CurrentPrevora()->KopfVar(5), "SiGe-Plan detailliert");
    forms::Unload(f);
}

TEST_F(SGPlanDruckenTest, ANewPlansEmptyDesignationPrintsNoText)
{
    // A new plan's header record holds NUL bytes where the designation goes.
    planAnlegen({});
    std::string kopf = core::DB_GetSatz(psgKan, 2, 256);
    // Clears 138 to 223, the two designation fields of 43 bytes that planAnlegen filled.
    std::fill(kopf.begin() + 138, kopf.begin() + 224, '\0');
    core::DB_PutSatz(psgKan, 2, 256, kopf);
    SGPlanDruckenFrm f;
    vorbereiten(f, {"&", "&", "&"});
    forms::Load(f);
    f.SiGeDruckStart(prevora::PREV_MODE_BILDSCHIRM);
    ASSERT_TRUE(prevora::CurrentPrevora());
    // The NUL bytes have to be gone: a string made of them would not equal the empty one.
    EXPECT_EQ(prevora::CurrentPrevora()->KopfVar(3), "");
    EXPECT_EQ(prevora::CurrentPrevora()->KopfVar(4), "");
    forms::Unload(f);
}

// Goes the way of the plan windows: they call the print through a link and do not know the
// dialog's class.
TEST_F(SGPlanDruckenTest, ThePlanWindowsOpenTheDialogThroughTheirLink)
{
    const std::int32_t b = core::G_Datum2Num("01.03.2027");
    planAnlegen(fixture(task(b, 12), task(b + 5, 1)));
    // Puts the dialog's function into the link; it has to happen before the call through
    // planDruckLink below.
    RegisterPlanDruck();
    // The link creates the form itself, so the handler is attached by the form's name and receives
    // the form when it shows.
    ui.onShow<SGPlanDruckenFrm>("SGPlanDruckenFrm", [&](SGPlanDruckenFrm& d) { ui.click(d.Cmd(0)); });
    plan::planDruckLink().SiGePlanDrucken(psgKan, psgInd, psfKan, psfInd, {"Firma", "", ""}, &chart);
    auto s = alsPdf("link");
    EXPECT_EQ(finde(s, core::G_Num2Datum(chart.FEd(1))).size(), 1u) << "the chart's end date";
    EXPECT_FALSE(finde(s, "Firma").empty());
    // The link is global; emptied here, it does not reach into the tests that follow.
    plan::planDruckLink() = {};
}

// The compact run starts on a channel that cannot be read. The error has to arrive at the
// program's handler, and the dialog, the measuring form, the document and the legend must all be
// cleared away on the way out.
TEST_F(SGPlanDruckenTest, AnErrorInsideTheRunReachesTheErrorMessageAndLeavesNothingBehind)
{
    const std::int32_t b = core::G_Datum2Num("01.03.2027");
    planAnlegen(fixture(task(b, 12), task(b + 5, 1)));
    SGPlanDruckenFrm f;
    vorbereiten(f);
    f.setPPSGKan(49);  // a plan channel that is not open: the engine refuses the records
    int fehler = 0;
    // Keeps the number of a runtime error. Another kind of exception leaves fehler at 0, and the
    // check below then fails.
    forms::setErrorHandler([&](const std::exception& e, const std::string&) {
        if (auto* r = dynamic_cast<const base::RuntimeError*>(&e))
            fehler = r->number();
    });
    ui.onShow<SGPlanDruckenFrm>("SGPlanDruckenFrm", [&](SGPlanDruckenFrm& d) {
        ui.select(d.Cmb, 1);
        ui.click(d.Cmd(0));
    });
    f.Show(forms::vbModal);
    // The handler refers to the local variable fehler, so it must be gone before the test returns.
    forms::setErrorHandler(nullptr);
    EXPECT_NE(fehler, 0) << "the error reached the program's error message";
    EXPECT_FALSE(f.isLoaded()) << "the dialog closed";
    EXPECT_FALSE(DruckTempGeladen()) << "the measuring form was unloaded";
    EXPECT_FALSE(prevora::PrevoraDocState().DocOpen) << "the half-built document is gone";
    EXPECT_EQ(gLegKey, "") << "the legend object was released";
}

// Output to the printer asks for the print dialog first. Cancelling it counts as a normal end: no
// page, no open document, the form closed and the legend key empty.
TEST_F(SGPlanDruckenTest, ACancelledPrintDialogEndsTheRunQuietly)
{
    const std::int32_t b = core::G_Datum2Num("01.03.2027");
    planAnlegen(fixture(task(b, 12), task(b + 5, 1)));
    int gefragt = 0;
    // Stands in for the system's dialog and returns 2, the Windows result for Cancel, without
    // touching the record.
    prevora::SetPrintDialog([&](auto*, std::string&, std::string&, prevora::PrintDialogRecord&) {
        ++gefragt;
        return 2;
    });
    SGPlanDruckenFrm f;
    vorbereiten(f);
    // The second button prints to the printer and so leads to the dialog; the first one, used by
    // drucken, goes to the screen.
    ui.onShow<SGPlanDruckenFrm>("SGPlanDruckenFrm", [&](SGPlanDruckenFrm& d) { ui.click(d.Cmd(1)); });
    f.Show(forms::vbModal);
    // Taken out again because it refers to the local counter gefragt.
    prevora::SetPrintDialog(nullptr);
    EXPECT_EQ(gefragt, 1);
    EXPECT_TRUE(prevora::PreviewCtl().pages().empty()) << "no rows";
    EXPECT_FALSE(prevora::PrevoraDocState().DocOpen);
    EXPECT_FALSE(f.isLoaded());
    EXPECT_EQ(gLegKey, "");
}

} // namespace

// Long texts in the layout of the LV detail view have to wrap within the page. All their words are
// looked for, and none may stand outside the sheet.
TEST_F(SGPlanDruckenTest, PastedLongTextsRanPastThePagesRightEdge)
{
    const std::string kurz = "Seitenschutz an allen Deckenrändern (Brust-, Knie- und Fußwehr)";
    const std::string lang = std::string(kLangWorte) + " " + kLangWorte;
    planAnlegen({
        {"01", 0, "Rohbau", 0, 0, 0, "", ""},
        {"0101", 1, "Absturz", 0, 0, 0, "", "", {"", "", ""}, {lvText(kurz, lang), lvText(kurz, kLangWorte), "", "", ""}},
    });
    auto s = drucken(0);
    ASSERT_FALSE(s.woerter.empty());
    std::vector<std::string> erwartet;
    // Round 0 collects the words of the first text with the doubled passage, round 1 those of the
    // second. Number, quantity and prices are the parts that lvText sets around the passage.
    for (int i = 0; i < 2; ++i) {
        for (const auto& w : druckpruefer::woerter("01.02.03 " + kurz + " " + (i ? kLangWorte : lang) +
                                                   " 120,00 m Einheitspreis : 5,00 600,00"))
            erwartet.push_back(w);
    }
    // The words not found are joined into one string, so a failure names them instead of giving
    // only a number.
    EXPECT_EQ(druckpruefer::liste(druckpruefer::fehlend(s, erwartet)), "");
    EXPECT_EQ(druckpruefer::liste(druckpruefer::ausserhalb(s)), "");
}

// Designations of 43 characters wrap inside their column in each form, over
// as many lines as they need: every word printed whole, inside its column.
TEST_F(SGPlanDruckenTest, DesignationsWereCutAtTheirColumnsWidth)
{
    struct Bez {
        std::int16_t art;
        const char* text;
    };
    const Bez bez[] = {
        {0, "Baustelleneinrichtung Rohbau Nordflügel BT1"},
        {1, "Absturzgefahr Deckenränder Öffnung Schacht"},
        {2, "Seitenschutz an allen Deckenrändern (Brust-"},
        {2, "Abdeckung von Deckenöffnungen, tragfähig ab"},
        {2, "Netze spannen, Absperrung im Schwenkbereich"},
        {3, "Fassadengerüst mit Seitenschutz Bordbretter"},
    };
    std::vector<Position> pos;
    // Runs parallel to bez, one number for each designation, and the loop below uses one index for
    // both. A new designation needs a number here.
    const char* nummern[] = {"01", "0101", "010101", "010102", "010103", "010104"};
    for (std::size_t i = 0; i < std::size(bez); ++i)
        pos.push_back({nummern[i], bez[i].art, bez[i].text, 0, 0, 0, "", ""});
    planAnlegen(pos);
    struct Form {
        std::int16_t maske;
        // The entry is chosen by the position's kind. In form 1 a hazard, kind 1, must lie between
        // 400 and 780, that is 40 to 78 mm to the right of the reference.
        std::array<std::pair<int, int>, 4> spalte;  // by kind: x from, to (1/10 mm from the trade's x)
    };
    const Form formen[] = {
        {0, {{{250, 1900}, {250, 1900}, {250, 950}, {250, 950}}}},
        {1, {{{0, 390}, {400, 780}, {800, 1180}, {800, 1190}}}},
        {2, {{{0, 580}, {650, 1230}, {1300, 1880}, {1300, 1690}}}},
    };
    for (const Form& f : formen) {
        SCOPED_TRACE(f.maske);
        auto s = drucken(f.maske);
        ASSERT_FALSE(s.woerter.empty());
        std::vector<std::string> alle;
        for (const Bez& b : bez)
            for (const auto& w : druckpruefer::woerter(b.text))
                alle.push_back(w);
        EXPECT_EQ(druckpruefer::liste(druckpruefer::fehlend(s, alle)), "");
        // The reference: the net area's left edge, where the trade's designation
        // (table forms) or number (detailed form) begins.
        const auto ref = finde(s, f.maske == 0 ? "01" : "Baustelleneinrichtung");
        ASSERT_FALSE(ref.empty());
        const double x0 = ref[0]->x;
        for (const Bez& b : bez) {
            const auto [von, bis] = f.spalte[static_cast<std::size_t>(b.art)];
            for (const auto& w : druckpruefer::woerter(b.text)) {
                // The size counts bytes, and an umlaut takes two. \"Netze\" with 5 is skipped,
                // \"Rohbau\" with 6 is checked.
                if (w.size() < 6)
                    continue;  // short words stand in several designations
                // One fitting place is enough, since the same word may stand in another
                // designation with another column. Left and right edge must both lie inside, with
                // half a point to spare.
                bool drin = false;
                for (const Wort* p : finde(s, w))
                    drin = drin || (p->x >= x0 + von * kPt - 0.5 && p->rechts <= x0 + bis * kPt + 0.5);
                EXPECT_TRUE(drin) << w << " inside " << von << " to " << bis;
            }
        }
        prevora::CurrentPrevora()->Quit();
        prevora::PreviewCtl().killDoc();
    }
}

// The plan's print header carries what its plan head carries: plan number
// and date under the title, the client and the planning coordinator.
TEST_F(SGPlanDruckenTest, ThePlanHeaderHeldOnlyTheProjectsName)
{
    const std::int32_t b = core::G_Datum2Num("01.03.2027");
    planAnlegen(fixture(task(b, 12), task(b + 5, 1)));
    // Must follow planAnlegen, which opens the channel that kopfdaten writes to, and come before
    // the run that reads the records.
    kopfdaten(b);
    drucken(0);
    // The print object is still there after the dialog has gone, so the header's values can be
    // read without looking into the PDF.
    auto pp = prevora::CurrentPrevora();
    ASSERT_TRUE(pp);
    EXPECT_EQ(pp->KopfVar(5), "SiGe-Plan detailliert");
    // Number and date come from two records, 3 and 6; the stored day number appears as a written
    // date.
    EXPECT_EQ(pp->KopfVar(6), "Plannummer SG-2027-04   Datum 01.03.2027");
    EXPECT_EQ(pp->KopfVar(7), "Bauherr: Wohnbau Süd GmbH");
    EXPECT_EQ(pp->KopfVar(10), "Planungskoordination: Ing. Maria Berger");
    EXPECT_EQ(pp->KopfVar(2), "P35") << "the SiGe plan keeps the standard header text";
}

// A plan of 300 positions with designations of full length and long texts,
// typed and pasted from the LV detail view, in the detailed and the compact
// form: every stored word printed, each inside its column and on the sheet.
TEST_F(SGPlanDruckenTest, EveryStoredWordOfALargePlanStandsInItsColumn)
{
    const char* gefahr = "Absturz von Deckenrändern, Öffnungen, Dach";
    const char* massnahmen[3] = {"Seitenschutz an allen Deckenrändern (Brust-", "Abdeckung von Deckenöffnungen, tragfähig ab",
                                 "Netze spannen, Absperrung im Schwenkbereich"};
    const std::string getippt = "Vor Beginn der Arbeiten prüfen und täglich kontrollieren, Mängel sofort melden.";
    std::vector<Position> pos;
    // Twenty trades with one hazard and thirteen measures each: 20 times 15 is 300 positions.
    for (int g = 1; g <= 20; ++g) {
        char n[8];
        std::snprintf(n, sizeof n, "%02d", g);
        pos.push_back({n, 0, "Gewerk Rohbau Bauteil Nord und Süd Abschn.", 0, 0, 0, "", "G" + std::string(n)});
        pos.push_back({std::string(n) + "1", 1, gefahr, 0, 0, 0, "", ""});
        for (int m = 1; m <= 13; ++m) {
            char nm[32];
            // Builds numbers of five characters, such as 01113 for the last measure of trade 01.
            // The trade has two and the hazard three, and the column check below picks out the
            // measures by this length.
            std::snprintf(nm, sizeof nm, "%s1%02d", n, m);
            Position p{nm, 2, massnahmen[m % 3], 0, 0, 0, "GZ1", "G" + std::string(n)};
            // The first measure of a trade gets two pasted texts, measures 4, 8 and 12 the typed
            // one, and the others none.
            if (m == 1)
                p.texte = {lvText("Seitenschutz herstellen", kLangWorte), lvText("Geländer vorhalten", kLangWorte), "", "", ""};
            else if (m % 4 == 0)
                p.texte = {getippt, "", "", "", ""};
            pos.push_back(p);
        }
    }
    planAnlegen(pos);
    kopfdaten(core::G_Datum2Num("01.03.2027"));
    // The shipped header library, so that the header is printed (and checked) too.
    const std::string kopfDatei = core::glPPDruckKopfFile;
    core::glPPDruckKopfFile = "PPStandard";
    // Puts the old library name back when the test ends, also when an ASSERT leaves it early.
    struct Zurueck {
        std::string datei;
        ~Zurueck() { core::glPPDruckKopfFile = datei; }
    } zurueck{kopfDatei};
    // The name without its extension has to equal the one set above, or the run would not find the
    // library just written.
    ASSERT_TRUE(prevora::WriteStandardDruckKoepfe(core::glExePf + "PPStandard.dkf"));
    for (std::int16_t maske : {0, 1}) {
        SCOPED_TRACE(maske);
        auto s = drucken(maske);
        ASSERT_GT(s.groesse.size(), 3u);
        std::int32_t ul = 0, ur = 0, uo = 0, uu = 0;
        // The last argument is the orientation, 1 for the upright detailed form and 2 for the
        // compact one in landscape. The limits come back in tenths of a millimetre and are turned
        // into points.
        prevora::CurrentPrevora()->GetUnprintableAreas(&ul, &ur, &uo, &uu, maske == 0 ? 1 : 2);
        const druckpruefer::Bereich bedruckbar{ul * kPt, uo * kPt, ur * kPt, uu * kPt};
        EXPECT_EQ(druckpruefer::liste(druckpruefer::fehlend(s, {"SiGe-Plan", "Wohnanlage", "SG-2027-04", "Berger"})), "")
            << "the header";
        std::vector<std::string> erwartet;
        for (const Position& p : pos) {
            for (const auto& w : druckpruefer::woerter(p.bez))
                erwartet.push_back(w);
            // The compact form cuts its long texts, so only the designations are expected there in
            // full.
            if (maske == 0) {
                if (p.texte[0] == getippt)
                    for (const auto& w : druckpruefer::woerter(getippt))
                        erwartet.push_back(w);
                if (!p.texte[1].empty())
                    for (const auto& w : druckpruefer::woerter(kLangWorte))
                        erwartet.push_back(w);
            }
        }
        EXPECT_EQ(druckpruefer::liste(druckpruefer::fehlend(s, erwartet)), "");
        EXPECT_EQ(druckpruefer::liste(druckpruefer::ausserhalb(s, bedruckbar)), "");
        // The columns of a designation's line: nothing runs over its right edge.
        const auto ref = finde(s, maske == 0 ? "01" : "Gewerk");
        ASSERT_FALSE(ref.empty());
        const double x0 = ref[0]->x;
        std::vector<std::pair<int, int>> spalten;
        // Columns as distances from x0 in tenths of a millimetre; in the detailed form they are
        // number, designation and common responsibility.
        if (maske == 0)
            spalten = {{0, 250}, {250, 950}, {960, 1170}};
        else
            spalten = {{0, 390}, {400, 780}, {800, 1180}, {1200, 1390}};
        for (const Wort& nr : s.woerter) {
            // A word of five characters within a point of the left edge is a measure's number. Its
            // height then selects the line whose columns are checked.
            if (maske == 0 && !(nr.text.size() == 5 && std::abs(nr.x - x0) < 1))
                continue;  // the detailed form: a measure's line, by its number
            for (auto [von, bis] : spalten) {
                const auto ueber = druckpruefer::ueberSpalte(s, x0 + von * kPt, x0 + bis * kPt, [&](const Wort& w) {
                    // The compact form's rows: below the page's header and legend.
                    return w.seite == nr.seite && (maske == 1 ? w.y >= ref[0]->y - 1 : std::fabs(w.y - nr.y) < 1);
                });
                EXPECT_EQ(druckpruefer::liste(ueber), "") << von << " to " << bis;
            }
            // One round is enough here, because the filter above does not depend on the height of
            // the word nr.
            if (maske == 1)
                break;  // the compact form: all lines at once
        }
        prevora::CurrentPrevora()->Quit();
        prevora::PreviewCtl().killDoc();
    }
}

namespace {

// The compact plan: a trade whose designation wraps in its column prints
// its second line on a line of its own, below the first, over no other word.
TEST_F(SGPlanDruckenTest, CompactPlansWrappedTradeStandsOverNoOtherWord)
{
    const std::int32_t b = core::G_Datum2Num("01.03.2027");
    // The trades differ in what follows them: hazards with and without a text, a hazard without a
    // measure, and measures directly under the trade. The wrapped second line thus meets different
    // neighbours.
    planAnlegen({
        {"01", 0, "Baustelleneinrichtung Rohbau Nordflügel BT1", 0, 0, 0, "", "G01"},
        {"0101", 1, "Absturz", 0, 0, 0, "", ""},
        {"010101", 2, "Seitenschutz", b, 12, task(b, 12), "", "G01"},
        {"02", 0, "Ausbau Innenhof Abbrucharbeiten Dachstuhl O", 0, 0, 0, "", "G02"},
        {"0201", 1, "Staub", 0, 0, 0, "", ""},
        {"020101", 2, "Absaugung", b + 3, 3, 0, "", "G02"},
        {"03", 0, "Baustelleneinrichtung, Bauzaun und Zufahrt", 0, 0, 0, "", "G03"},
        {"0301", 1, "Anfahren", 0, 0, 0, "", "", {}, {"Anfahren von Personen an der Zufahrt"}},
        {"030101", 2, "Absperrung Zufahrt", b + 4, 5, task(b + 4, 5), "", "G03", {},
         {"Bauzaun mit Toren an der Zufahrt", "", "Einweisen der Fahrzeuge beim Einfahren"}},
        {"04", 0, "Erdarbeiten Baugrube Nord und Süd Böschung", 0, 0, 0, "", "G04"},
        {"0401", 1, "Absturz", 0, 0, 0, "", "", {}, {"Absturz in die Baugrube"}},
        {"05", 0, "Abbrucharbeiten Bestand Westflügel Stiege", 0, 0, 0, "", "G05"},
        {"050101", 2, "Staubschutzwand", b + 6, 2, task(b + 6, 2), "", "G05"},
        {"050102", 2, "Schuttrutsche", b + 7, 2, task(b + 7, 2), "", "G05"},
    });
    drucken(1);
    // The file that drucken(1) has just saved; this reader can also report words that cover each
    // other.
    base::test::PdfPruefer p(tmp.dir() + "sige1.pdf");
    std::string ueber;
    // Collects the overlapping pairs, so that a failure shows which words stand on each other.
    for (const auto& [a, c] : p.ueberdeckt())
        ueber += a.text + " / " + c.text + "; ";
    EXPECT_EQ(ueber, "");
    EXPECT_EQ(druckpruefer::liste(druckpruefer::fehlend(
                  p.seiten(), druckpruefer::woerter("Baustelleneinrichtung Rohbau Nordflügel BT1 Ausbau Innenhof "
                                                    "Abbrucharbeiten Dachstuhl O Baustelleneinrichtung, Bauzaun "
                                                    "und Zufahrt Erdarbeiten Baugrube Nord und Süd Böschung "
                                                    "Abbrucharbeiten Bestand Westflügel Stiege"))),
              "");
    // The trade's second line below its first, a line apart.
    const auto* a = p.finde("Baustelleneinrichtung");
    // \"BT1\" is the last word of the first trade's designation and occurs nowhere else in the
    // plan, so it marks the wrapped line.
    const auto* z = p.finde("BT1");
    // Either word may be absent, which gives a null pointer, so both are tested before their
    // positions are read.
    ASSERT_TRUE(a && z);
    // Demands at least nine tenths of the word's own height between the two lines, so the second
    // cannot sit on the first.
    EXPECT_GE(z->y - a->y, 0.9 * (a->unten - a->y)) << "line pitch";
}

TEST_F(SGPlanDruckenTest, TheFooterStoodInsideThePrintersUnprintableMargin)
{
    const std::int32_t b = core::G_Datum2Num("01.03.2027");
    planAnlegen(fixture(task(b, 12), task(b + 5, 1)));
    // All words of the page are compared, not only those of the footer. Five millimetres are about
    // 14.2 points, and the page height is looked up with seite - 1 because pages count from 1.
    auto s = drucken(0);
    ASSERT_FALSE(s.woerter.empty());
    // Every printer leaves some 5 mm at the sheet's lower edge unprinted:
    // the footer's last line stands above them.
    for (const Wort& w : s.woerter)
        EXPECT_LE(w.unten, s.groesse[static_cast<std::size_t>(w.seite - 1)].second - 5 * 72 / 25.4)
            << w.text << " on page " << w.seite;
}

} // namespace
