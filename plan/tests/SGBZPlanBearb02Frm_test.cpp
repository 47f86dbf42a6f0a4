#include "plan/SGBZPlanBearb02Frm.h"

#include "PlanTestSupport.h"

#include "core/DB_Datei.h"
#include "core/DB_Satz.h"
#include "core/RegAccess.h"
#include "core/Settings.h"
#include "core/ValueHelpers.h"
#include "platform/base/Strings.h"
#include "platform/files/FileNumbers.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/Image.h"
#include "platform/grid/Spread.h"
#include "platform/ini/Profile.h"
#include "project/PSGKopf.h"
#include "project/SGFirstFrm.h"
#include "ui/FormLayout.h"
#include "ui/SSRoutines.h"
#include "ui/YQ4ArrayViewerFrm.h"

#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using plantest::Pos;

const std::vector<Pos> kPlan = {
    {"01", 0, "Baustelleneinrichtung", 4000, 3, 7, 0x0000FF, 1},
    {"01.01", 1, "Absturz", 0, 0},
    {"01.01.01", 2, "Geländer", 4001, 10, 0},
    {"01.01.02", 2, "Netze", 4005, 4.5, 0},
    {"01.01.03", 2, "ohne Termin", 0, 0},
    {"GS01", 2, "gemeinsame Schutzeinrichtung"},
    {"GS02", 3, "Gerüst"},
};

class PlanFensterTest : public plantest::PlanTest {
protected:
    plan::SGBZPlanBearb02Frm& oeffnen()
    {
        EXPECT_TRUE(plan::SGBZPlanBearb02Oeffnen());
        return *plan::gSGBZPlanBearb02;
    }
    void schliessen() { EXPECT_TRUE(forms::Unload(*plan::gSGBZPlanBearb02)); }
    std::string gridText(plan::SGBZPlanBearb02Frm& f)
    {
        std::string t;
        for (int r = 1; r <= f.SS(0).MaxRows(); ++r) {
            for (int c = 1; c <= 21; ++c)
                if (c != 10 && c != 17)  // dates the chart's events keep (end) and today's stamp
                    t += f.SS(0).cellText(c, r) + "|";
            t += "\n";
        }
        return t;
    }
    static std::vector<uint8_t> links(const plantrel::Model& m)
    {
        std::vector<uint8_t> b(std::size_t(m.GetLinksBufferSize()), 0);
        m.GetLinks(&b);
        return b;
    }
    static std::vector<uint8_t> objekte(const plantrel::Model& m)
    {
        std::vector<uint8_t> b(std::size_t(m.GetDrawObjBufferSize()), 0);
        m.GetDrawingObjects(&b);
        return b;
    }
    // Walks a chain of 128-byte blocks from its start; the payloads in order.
    std::vector<std::string> kette(int32_t start, char art)
    {
        std::vector<std::string> teile;
        const std::string b = psf();
        int32_t block = start, seq = 1;
        while (block > 0) {
            std::string k = b.substr(std::size_t(block - 1) * 128, 128);
            EXPECT_EQ(i16(k, 8), seq);
            EXPECT_EQ(k[10], art);
            teile.push_back(k.substr(11, 117));
            block = i32(k, 4);
            ++seq;
            if (seq > 3000)
                break;
        }
        return teile;
    }
};

TEST_F(PlanFensterTest, OpeningShowsEveryPositionAsARowAndDatedOnesAsBars)
{
    planAnlegen(kPlan);
    auto& f = oeffnen();
    EXPECT_EQ(f.SS(0).MaxRows(), 5);
    EXPECT_EQ(f.SS(0).cellText(2, 3), "01.01.01  ");
    EXPECT_EQ(f.BZP.NumTasks(), 3);
    EXPECT_NE(f.BZP.IsMileStone(7), 0);
    EXPECT_EQ(f.GetTaskIDFromRow(1), 7);
    EXPECT_EQ(f.GetTaskIDFromRow(5), 0);
    EXPECT_EQ(base::CStr(f.psiaElem(9)), "#0;;\\ \\");
    EXPECT_TRUE(f.psiaElem(21).isEmpty());
    EXPECT_EQ(f.pSSMaxCols(), 21);
    // Free columns without caption are hidden.
    f.SS(0).setCol(18);
    EXPECT_TRUE(f.SS(0).ColHidden());
    EXPECT_FALSE(f.menExt(4).Visible());  // Excel import only for an empty plan
    // The plan's days come from the dated positions: the first bar's first
    // day to the last bar's last day.
    EXPECT_EQ(f.PlanBeginn, 4000);
    EXPECT_EQ(f.PlanEnde, 4010);
    schliessen();
}

// The chart opens on the plan's own span, from its first bar to its last,
// whatever days the plan's header keeps (bars outside the range could not
// be reached, and a print would show none).
TEST_F(PlanFensterTest, TheChartOpensOnThePlansFirstBar)
{
    struct Fall {
        const char* was;
        int32_t kopfBeginn, kopfEnde;  // the header's days; 0 none
        int32_t planBeginn;            // the window's first day afterwards
    } faelle[] = {
        {"days from the positions", 0, 0, 4000},
        {"the header begins a year earlier", 3635, 4400, 4000},
        {"the header begins after the bars", 4300, 4400, 4000},
    };
    for (const Fall& c : faelle) {
        SCOPED_TRACE(c.was);
        std::filesystem::remove(core::AktProjekt + ".PSG");
        std::filesystem::remove(core::AktProjekt + ".PSF");
        planAnlegen(kPlan);
        if (c.kopfBeginn) {
            int32_t letzter = 0;
            int16_t ch = plantest::PlanTest::oeffnen(core::AktProjekt + ".PSG", core::DBZugriffRandom, letzter);
            std::string kopf = project::SatzLesen(ch, 2, 256);
            std::memcpy(kopf.data() + 224, &c.kopfBeginn, 4);
            std::memcpy(kopf.data() + 228, &c.kopfEnde, 4);
            project::SatzSchreiben(ch, 2, 256, kopf);
            core::DB_Close(ch, false);
        }
        auto& f = oeffnen();
        EXPECT_EQ(f.PlanBeginn, c.planBeginn);
        EXPECT_EQ(f.BZP.rangeStart(), c.planBeginn);
        EXPECT_EQ(f.BZP.rangeEnd(), 4010);
        EXPECT_EQ(f.BZP.scrollX(), f.BZP.geometry().dayLeft(4000));
        schliessen();
    }
}

TEST_F(PlanFensterTest, ClosingAndReopeningGiveTheSamePlan)
{
    planAnlegen(kPlan);
    const std::string vorher = psg();
    auto& f = oeffnen();
    plantrel::PlantrelCtrl& bzp = f.BZP;
    const int32_t a = f.GetTaskIDFromRow(3), b = f.GetTaskIDFromRow(4);
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    bzp.setTaskCaption(a, 1, "links");
    bzp.setTaskCaption(a, 5, "innen, ein langer Text der abgeschnitten wird");
    bzp.setTaskCaption(b, 3, "rechts");
    ASSERT_EQ(bzp.AddBeziehung(a, b, plantrel::EA, 2, 2), 1);
    ASSERT_EQ(bzp.AddBeziehung(7, a, plantrel::AA, 0, 1), 1);
    ASSERT_EQ(bzp.CutSubTask(a, bzp.FBd(a) + 3), 2);
    int32_t text = bzp.drawingObjects().add(plantrel::DrawText, 10, 10, 200, 60);
    bzp.EditDrawingObject(text, 0xFFFF00, 0x000000, 2, "Kran", 1, 1);
    f.FreieSpBez[1] = "Firma";
    // Reopening recalculates along the links; the window keeps what this
    // calculation moves in rows and records.
    bzp.RecalcBeziehungen(plantrel::kRecalcRaiseEvent);
    auto balken = [](const plantrel::Model& m) {
        std::string t;
        for (const auto& task : m.tasks()) {
            t += std::to_string(task.nr) + ":" + std::to_string(task.row) + ":" + std::to_string(m.FBd(task.nr)) +
                 "-" + std::to_string(m.FEd(task.nr)) + ":";
            for (const auto& p : task.parts)
                t += std::to_string(p.start) + "/" + std::to_string(p.length) + "/" + std::to_string(p.timeSpan) +
                     "/" + std::to_string(p.timeSpanType) + ",";
            t += "\n";
        }
        return t;
    };
    const std::string balkenVorher = balken(bzp);
    const std::string gridVorher = gridText(f);
    const auto linksVorher = links(bzp);
    const auto objekteVorher = objekte(bzp);
    const int32_t teile = bzp.GetNumSubTasks(a);
    // The recalculation moved bars: the chart reported the new construction
    // end, which the plan keeps as its end day.
    plantrel::Day bauBeginn = 0, bauEnde = 0;
    bzp.GetMinBauBeginnMaxBauEnde(bauBeginn, bauEnde);
    EXPECT_EQ(f.PlanEnde, bauEnde);
    schliessen();

    // .PSG: plan days, chain starts and captions in the header.
    std::string r2 = psgSatz(2), r3 = psgSatz(3);
    EXPECT_EQ(i32(r2, 224), 4000);
    EXPECT_EQ(i32(r2, 228), bauEnde);
    EXPECT_GT(bauEnde, 4011);
    const int32_t linksStart = i32(r2, 232), capStart = i32(r2, 241), subStart = i32(r2, 245);
    EXPECT_GT(linksStart, 1);
    EXPECT_GT(capStart, 1);
    EXPECT_GT(subStart, 1);
    EXPECT_EQ(r3.substr(122, 45), "&              Firma          &              ");
    // Trailing records survive.
    EXPECT_EQ(psg().size(), vorher.size());
    EXPECT_EQ(psgSatz(26).substr(0, 4), "GS01");
    EXPECT_EQ(psgSatz(27).substr(0, 4), "GS02");

    // .PSF: the links text is n, the buffer, one 0, padded with 0 bytes.
    std::string lt;
    for (const auto& t : kette(linksStart, ' '))
        lt += t;
    ASSERT_GE(lt.size(), linksVorher.size() + 5);
    EXPECT_EQ(i32(lt, 0), int32_t(linksVorher.size()));
    EXPECT_EQ(lt.substr(4, linksVorher.size()), std::string(linksVorher.begin(), linksVorher.end()));
    EXPECT_EQ(lt.find_first_not_of('\0', 4 + linksVorher.size()), std::string::npos);
    // Captions: one record per bar, slots 2, 4, 3, 1, 5 of 20 characters.
    auto caps = kette(capStart, 'F');
    ASSERT_EQ(caps.size(), 3u);
    std::string ca;
    for (const auto& c : caps)
        if (i32(c, 0) == a)
            ca = c;
    ASSERT_FALSE(ca.empty());
    EXPECT_EQ(ca.substr(64, 20), "links               ");
    EXPECT_EQ(ca.substr(84, 20), "innen, ein langer Te");
    EXPECT_EQ(ca.substr(4, 20), std::string(20, ' '));
    EXPECT_EQ(ca.substr(104, 13), std::string(13, '\0'));
    // Sub-tasks: every part of every bar.
    auto subs = kette(subStart, 'U');
    EXPECT_EQ(subs.size(), 4u);
    // .PSGZ: the buffer and one 0 byte.
    std::string z = lesen(core::AktProjekt + ".PSGZ");
    ASSERT_EQ(z.size(), objekteVorher.size() + 1);
    EXPECT_EQ(z.substr(0, objekteVorher.size()), std::string(objekteVorher.begin(), objekteVorher.end()));
    EXPECT_EQ(z.back(), '\0');

    auto& g = oeffnen();
    EXPECT_EQ(gridText(g), gridVorher);
    EXPECT_EQ(balken(g.BZP), balkenVorher);
    // Column 10 shows the reopened bars' ends.
    EXPECT_EQ(g.SS(0).cellText(10, 3), core::G_Num2Datum(g.BZP.FEd(a)));
    EXPECT_EQ(links(g.BZP), linksVorher);
    EXPECT_EQ(objekte(g.BZP), objekteVorher);
    EXPECT_EQ(g.BZP.GetNumSubTasks(a), teile);
    EXPECT_EQ(g.BZP.TaskCaption(a, 1), "links");
    EXPECT_EQ(g.BZP.TaskCaption(a, 5), "innen, ein langer Te");
    EXPECT_EQ(g.BZP.TaskCaption(b, 3), "rechts");
    EXPECT_EQ(g.FreieSpBez[1], "Firma");
    g.SS(0).setCol(19);
    EXPECT_FALSE(g.SS(0).ColHidden());
    schliessen();
}

TEST_F(PlanFensterTest, ClosingAnUnchangedPlanWritesNoChainAndNoViewAgain)
{
    planAnlegen(kPlan);
    {
        auto& f = oeffnen();
        const int32_t a = f.GetTaskIDFromRow(3), b = f.GetTaskIDFromRow(4);
        f.BZP.setTaskCaption(a, 1, "links");
        ASSERT_EQ(f.BZP.AddBeziehung(a, b, plantrel::EA, 2, 2), 1);
        ASSERT_EQ(f.BZP.CutSubTask(a, f.BZP.FBd(a) + 3), 2);
        f.BZP.RecalcBeziehungen();  // as reopening recalculates
        schliessen();
    }
    const std::string psfVorher = psf();
    const std::string ansicht = core::AktProjekt + ".PSGA";
    struct stat vorher {}, psfStat {};
    ASSERT_EQ(::stat(ansicht.c_str(), &vorher), 0);
    ASSERT_EQ(::stat((core::AktProjekt + ".PSF").c_str(), &psfStat), 0);
    oeffnen();
    schliessen();
    struct stat psfNachher {};
    ASSERT_EQ(::stat((core::AktProjekt + ".PSF").c_str(), &psfNachher), 0);
    EXPECT_EQ(psfNachher.st_mtim.tv_nsec, psfStat.st_mtim.tv_nsec);  // not even rewritten alike
    EXPECT_EQ(psfNachher.st_mtim.tv_sec, psfStat.st_mtim.tv_sec);
    // The block file kept every byte and grew by none; the view file is
    // the same file, not a rewritten copy.
    EXPECT_EQ(psf(), psfVorher);
    struct stat nachher {};
    ASSERT_EQ(::stat(ansicht.c_str(), &nachher), 0);
    EXPECT_EQ(nachher.st_ino, vorher.st_ino);
    // A change is still written, in place of the old chain.
    {
        auto& f = oeffnen();
        const int32_t a = f.GetTaskIDFromRow(3), b = f.GetTaskIDFromRow(4);
        f.BZP.setTaskCaption(a, 1, "neu");
        ASSERT_EQ(f.BZP.EditBeziehung(a, b, plantrel::EA, 4, 2, 2), 1);
        schliessen();
    }
    EXPECT_NE(psf(), psfVorher);
    EXPECT_EQ(psf().size(), psfVorher.size());
    auto& f = oeffnen();
    EXPECT_EQ(f.BZP.TaskCaption(f.GetTaskIDFromRow(3), 1), "neu");
    ASSERT_EQ(f.BZP.links().size(), 1u);
    EXPECT_EQ(f.BZP.links()[0].lag, 4);
    EXPECT_EQ(f.BZP.GetNumSubTasks(f.GetTaskIDFromRow(3)), 2);
    schliessen();
}

// Closing skips a chain only while the chart is as it was when the chain
// was found equal to it: a change of any one kind after opening is stored,
// and a chain that holds more than the chart (or lost its anchor meanwhile)
// is written again.
TEST_F(PlanFensterTest, ClosingSkipsOnlyChainsThatStillHoldTheChart)
{
    planAnlegen(kPlan);
    {
        auto& f = oeffnen();
        const int32_t a = f.GetTaskIDFromRow(3), b = f.GetTaskIDFromRow(4);
        f.BZP.setTaskCaption(a, 1, "links");
        ASSERT_EQ(f.BZP.AddBeziehung(a, b, plantrel::EA, 2, 2), 1);
        f.BZP.RecalcBeziehungen();
        schliessen();
    }
    struct Fall {
        const char* was;
        std::function<void(plan::SGBZPlanBearb02Frm&, int32_t, int32_t)> aendern;
        std::function<void(plan::SGBZPlanBearb02Frm&, int32_t, int32_t)> pruefen;
    };
    const Fall faelle[] = {
        {"caption", [](auto& f, int32_t a, int32_t) { f.BZP.setTaskCaption(a, 5, "innen"); },
         [](auto& f, int32_t a, int32_t) { EXPECT_EQ(f.BZP.TaskCaption(a, 5), "innen"); }},
        {"sub-task", [](auto& f, int32_t a, int32_t) { ASSERT_EQ(f.BZP.CutSubTask(a, f.BZP.FBd(a) + 3), 2); },
         [](auto& f, int32_t a, int32_t) { EXPECT_EQ(f.BZP.GetNumSubTasks(a), 2); }},
        {"link", [](auto& f, int32_t a, int32_t b) { ASSERT_EQ(f.BZP.RemoveBeziehung(b, a), 1); },
         [](auto& f, int32_t, int32_t) { EXPECT_TRUE(f.BZP.links().empty()); }},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.was);
        {
            auto& f = oeffnen();
            fall.aendern(f, f.GetTaskIDFromRow(3), f.GetTaskIDFromRow(4));
            schliessen();
        }
        auto& f = oeffnen();
        fall.pruefen(f, f.GetTaskIDFromRow(3), f.GetTaskIDFromRow(4));
        schliessen();
    }
    // A caption record of a bar the plan does not have (its number changed
    // on disk): the chain differs from the chart, and closing rewrites it.
    const int32_t anker = i32(psgSatz(2), 241);
    ASSERT_GT(anker, 1);
    {
        std::string datei = psf();
        const std::size_t feld = std::size_t(anker - 1) * 128 + 11;
        datei.replace(feld, 4, std::string("\x3f\x42\x0f\x00", 4));  // task 999999
        schreiben(core::AktProjekt + ".PSF", datei);
        auto& f = oeffnen();
        const int32_t erster = f.BZP.GetTaskNrToIndex(0);
        schliessen();
        EXPECT_EQ(i32(kette(anker, 'F').front(), 0), erster);
    }
    const std::string kettenVorher = psf();
    // An anchor cleared behind the window's back is written again.
    {
        auto& f = oeffnen();
        project::PSGKopf_SetLong(f.PSGKan, project::PSGKopf::BeschriftungStart, 0);
        schliessen();
    }
    EXPECT_EQ(i32(psgSatz(2), 241), anker);
    EXPECT_EQ(psf(), kettenVorher);  // the same chain, its blocks reused
}

TEST_F(PlanFensterTest, ThePlanCannotBeOpenedForWritingElsewhereWhileTheWindowIsOpen)
{
    planAnlegen(kPlan);
    oeffnen();
    const std::string datei = core::AktProjekt + ".PSG";
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        int rc = 0;
        try {
            files::Open(datei, files::OpenMode::Random, files::FreeFile(), files::OpenAccess::ReadWrite,
                        files::OpenLock::Shared, 256);
            rc = 1;  // opened: the lock did not hold
        } catch (const base::RuntimeError& e) {
            rc = e.number() == 70 ? 0 : 2;
        }
        _exit(rc);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    schliessen();
}

TEST_F(PlanFensterTest, ViewFileKeepsItsKeysInOrderAndLeavesPrintOptionsAlone)
{
    planAnlegen(kPlan);
    const std::string datei = core::AktProjekt + ".PSGA";
    base::test::writeFile(datei, "[BZP_DRUCKOPTIONEN]\r\nRand=5\r\n[BZP]\r\nbzp.taskhoehe=15\r\nEigener=1\r\n");
    auto& f = oeffnen();
    f.SS(0).setColWidth(4, 31.5);
    schliessen();
    std::string t = lesen(datei);
    EXPECT_NE(t.find("[BZP_DRUCKOPTIONEN]\r\nRand=5\r\n"), std::string::npos);
    // Keys the file has keep their spelling; keys this window does not know stay.
    EXPECT_NE(t.find("[BZP]\r\nbzp.taskhoehe=15\r\nEigener=1\r\n"), std::string::npos);
    // Each section holds its keys in order (a section the file had stays
    // where it was; new ones follow).
    const std::vector<std::vector<const char*>> folgen = {
        {"[ALLGEMEIN]", "BauzeitPlanAktiv%=0", "GZ_keitenAktiv%=0", "HSplitTop&=", "VSplitLeft&=", "MDIMainArrange%=2"},
        {"[SS]", "Col01=", "Col04=31,5", "Col21="},
        {"[BZP]", "bzp.taskhoehe=15", "Eigener=1", "BZP.ShowRaster=-1", "BZP.LinkMode=1", "BZP.BarHeight=",
         "TimeScaleType_0=1", "TimeScaleType_2=4", "TimeScaleType_3=0", "TimeScaleFormat_3=-1", "ZoomSkala=50",
         "BZP.WeekendDefaultColor=14671839", "BZP.WeekendDefaultPattern=1"},
    };
    for (const auto& folge : folgen) {
        std::size_t pos = 0;
        for (const char* k : folge) {
            std::size_t p = t.find(k, pos);
            EXPECT_NE(p, std::string::npos) << k;
            if (p != std::string::npos)
                pos = p;
        }
    }
}

TEST_F(PlanFensterTest, ResultGridsCarryCaptionsAndTheWidthsTheViewGaveThePositionGrid)
{
    planAnlegen(kPlan);
    // A view file that widens the text column and narrows the duration column.
    base::test::writeFile(core::AktProjekt + ".PSGA", "[SS]\r\nCol04=41,5\r\nCol09=5,25\r\n");
    auto& f = oeffnen();
    ASSERT_DOUBLE_EQ(f.SS(0).ColWidth(4), 41.5);
    ASSERT_DOUBLE_EQ(f.SS(0).ColWidth(9), 5.25);
    const char* kopf[12] = {"", "+/-", "Nummer", "Art", " ", "Gemein- samkeit", "Zuständig", " O",
                            "Beginn [Tag]", "Dauer [Tage]", "Zuständig", "IDNr"};
    for (int16_t g = 1; g <= 3; ++g) {
        SCOPED_TRACE(g);
        for (int32_t c = 1; c <= 11; ++c) {
            EXPECT_EQ(f.SS(g).cellText(c, 0), kopf[c]) << c;
            EXPECT_DOUBLE_EQ(f.SS(g).ColWidth(c), f.SS(0).ColWidth(c)) << c;
        }
    }
    schliessen();
}

// Start, end and change date show their dates whole in the grid's font,
// whatever the screen font and whatever width the view stored; a wider
// column keeps its width and a hidden one stays hidden.
TEST_F(PlanFensterTest, DateColumnsClippedTheirDatesInTheGridsFont)
{
    struct Fall {
        const char* schrift;
        const char* ansicht;  // the view file's [SS] keys
    };
    const Fall faelle[] = {
        {"MS Sans Serif", ""},
        {"Tahoma", ""},
        {"DejaVu Serif", ""},
        {"Arial", "Col08=3\r\nCol10=1\r\nCol17=6,5\r\n"},
        {"MS Sans Serif", "Col08=25\r\nCol17=0\r\n"},
    };
    const std::string schriftVorher = core::glScreenFont;
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(std::string(fall.schrift) + " / " + fall.ansicht);
        core::glScreenFont = fall.schrift;
        planAnlegen(kPlan);
        base::test::writeFile(core::AktProjekt + ".PSGA", std::string("[SS]\r\n") + fall.ansicht);
        auto& f = oeffnen();
        grid::Spread& ss = f.SS(0);
        // The widest of the dates, measured here in the grid's font.
        gfx::Image img(1, 1);
        auto canvas = gfx::createImageCanvas(img, 96);
        gfx::Font font;
        font.faceName = ss.font().Name;
        font.height = -int(std::lround(ss.font().Size * 96.0 / 72.0));
        font.weight = ss.font().Bold ? 700 : 400;
        canvas->selectFont(font);
        int datum = 0;
        for (const char* t : {"04.01.2027", "28.08.2088", "00.00.0000", "31.12.1999"})
            datum = std::max(datum, canvas->textExtent(t).cx);
        for (int32_t c : {8, 10, 17}) {
            SCOPED_TRACE(c);
            if (std::string(fall.ansicht).find("Col17=0") != std::string::npos && c == 17) {
                EXPECT_EQ(ss.ColWidth(c), 0) << "hidden by the view";
                continue;
            }
            // The cell's text stands 2 pixels inside each edge, 15 twips a pixel.
            const double pixel = grid::Spread::ColWidthToTwips(ss.ColWidth(c)) / 15.0;
            EXPECT_GE(pixel, datum + 4);
        }
        if (std::string(fall.ansicht).find("Col08=25") != std::string::npos) {
            EXPECT_DOUBLE_EQ(ss.ColWidth(8), 25);
        }
        // The result grids take the position grid's start column.
        EXPECT_DOUBLE_EQ(f.SS(1).ColWidth(8), ss.ColWidth(8));
        schliessen();
    }
    core::glScreenFont = schriftVorher;
}

TEST_F(PlanFensterTest, NoDrawingObjectsLeaveNoDrawingFile)
{
    planAnlegen(kPlan);
    base::test::writeFile(core::AktProjekt + ".PSGZ", "alt");
    auto& f = oeffnen();
    EXPECT_EQ(f.BZP.GetDrawObjBufferSize(), 0);  // a buffer the chart refuses changes nothing
    schliessen();
    EXPECT_FALSE(std::filesystem::exists(core::AktProjekt + ".PSGZ"));
}

TEST_F(PlanFensterTest, AnEmptyPlanAsksTheAssistantAndCancelOpensNothing)
{
    planAnlegen({});
    ui.onShow("SGFirstFrm", [](forms::Form& frm) { forms::Unload(frm); });
    EXPECT_FALSE(plan::SGBZPlanBearb02Oeffnen());
    for (int16_t k = 1; k <= core::DBKanalAnzahl; ++k)
        EXPECT_EQ(core::DBKanal[k].Zugriffsart, 0) << k;
}

} // namespace

namespace {

TEST_F(PlanFensterTest, PanesAreLaidOutByTheTwoSwitches)
{
    planAnlegen(kPlan);
    auto& f = oeffnen();
    const double fx = ui::L_GetSystemMetrics(32), fy = ui::L_GetSystemMetrics(33);
    f.setWindowState(forms::vbNormal);
    f.Move(0, 0, 12000, 8000);
    const double W = f.ScaleWidth(), H = f.ScaleHeight(), T = f.ToBa.Height();
    f.VSplit.setLeft(5000);
    f.HSplit.setTop(4000);

    f.BauzeitPlanAktiv = 0;
    f.GZ_keitenAktiv = 0;
    f.ArrangePanes();
    EXPECT_EQ(f.Pic(0).Top(), T);
    EXPECT_EQ(f.Pic(0).Width(), W);
    EXPECT_EQ(f.Pic(0).Height(), H - T);
    EXPECT_EQ(f.SS(0).Width(), W - fx);
    EXPECT_EQ(f.SS(0).Height(), H - T - fy);
    EXPECT_FALSE(f.VSplit.Visible());
    EXPECT_FALSE(f.HSplit.Visible());

    f.BauzeitPlanAktiv = -1;
    f.ArrangePanes();
    EXPECT_EQ(f.Pic(0).Width(), 5000);
    EXPECT_EQ(f.Pic(1).Left(), 5000 + f.VSplit.Width());
    EXPECT_EQ(f.BZP.Top(), f.BZLst.Height());
    EXPECT_EQ(f.Pic(1).Height(), f.Pic(0).Height());
    EXPECT_TRUE(f.VSplit.Visible());
    EXPECT_FALSE(f.Pic(2).Visible());

    f.GZ_keitenAktiv = -1;
    f.ArrangePanes();
    EXPECT_EQ(f.Pic(0).Height(), 4000 - T);
    EXPECT_EQ(f.Pic(2).Top(), 4000 + f.HSplit.Height());
    // The second chart's first row beside the result grid's first row, and
    // both end together.
    {
        double x = 0, y = 0, w = 0, h = 0;
        ASSERT_TRUE(f.SS(1).GetCellPos(2, 0, x, y, w, h));  // column 1 is hidden there
        const double zeile1 = f.Pic(2).Top() + f.SSTab.Top() + f.SS(1).Top() + y + h;
        EXPECT_EQ(f.Pic(3).Top() + f.BZPG.Top(), zeile1);
        EXPECT_EQ(f.Pic(3).Top() + f.BZPG.Top() + f.BZPG.Height(), f.Pic(2).Top() + f.SSTab.Top() + f.SS(1).Top() + f.SS(1).Height());
    }
    EXPECT_EQ(f.Pic(3).Left(), f.Pic(1).Left());
    EXPECT_TRUE(f.HSplit.Visible());
    EXPECT_EQ(f.SichtbareZeilen, ui::SS_VisibleRows(f.SS(0), 2));

    // A splitter above the tool bar gives the upper panes no height.
    f.HSplit.setTop(T / 2);
    f.ArrangePanes();
    EXPECT_EQ(f.Pic(0).Height(), 0);
    EXPECT_EQ(f.BZP.Height(), 0);

    // Common responsibilities without the chart: the panes stay where they are.
    const double links = f.Pic(1).Left();
    f.BauzeitPlanAktiv = 0;
    f.VSplit.setLeft(3000);
    f.ArrangePanes();
    EXPECT_EQ(f.Pic(1).Left(), links);
    schliessen();
}

} // namespace

namespace {

TEST_F(PlanFensterTest, BuildingByHandOpensAnEmptyPlanWithTheExcelImport)
{
    planAnlegen({});
    ui.onShow("SGFirstFrm", [this](forms::Form& frm) {
        auto& a = dynamic_cast<project::SGFirstFrm&>(frm);
        // All three ways are offered, building from a template first.
        EXPECT_TRUE(a.Opt(0).Enabled());
        EXPECT_TRUE(a.Opt(0).Value());
        EXPECT_TRUE(a.Opt(1).Enabled());
        a.Opt(2).setValue(true);
        ui.click(a.Cmd(0));
    });
    auto& f = oeffnen();
    EXPECT_EQ(f.StartFall, 3);
    EXPECT_EQ(f.SS(0).MaxRows(), 0);
    EXPECT_TRUE(f.menExt(4).Visible());
    EXPECT_TRUE(f.menBearbeiten(7).Enabled());  // the position window opens on a row only
    schliessen();
    // Closing an empty plan stores no chains and no drawing file.
    EXPECT_EQ(i32(psgSatz(2), 232), 0);
    EXPECT_EQ(i32(psgSatz(2), 241), 0);
    EXPECT_EQ(i32(psgSatz(2), 245), 0);
    EXPECT_FALSE(std::filesystem::exists(core::AktProjekt + ".PSGZ"));
}

TEST_F(PlanFensterTest, AMisplacedRecordRefusesThePlanAndFreesItsFiles)
{
    planAnlegen({{"01", 2, "a", 4000, 2}, {"GS01", 2, "gs"}, {"02", 2, "b", 4000, 2}});
    const std::string vorher = psg();
    ui.answerMsgBox(forms::vbOK, "Satz 22");
    EXPECT_FALSE(plan::SGBZPlanBearb02Oeffnen());
    EXPECT_EQ(psg(), vorher);
    for (int16_t k = 1; k <= core::DBKanalAnzahl; ++k)
        EXPECT_EQ(core::DBKanal[k].Zugriffsart, 0) << k;
}

} // namespace

namespace {

class PlanTastenTest : public PlanFensterTest {
protected:
    // The status bar's hints (kind 6) while it lives.
    struct Hinweisleiste : core::MainWindowLink {
        Hinweisleiste() { core::setMainWindowLink(this); }
        ~Hinweisleiste() override { core::setMainWindowLink(nullptr); }
        void StatusBar_Handler(int16_t aktion, int32_t, int32_t, const std::string& k) override
        {
            if (aktion == 6)
                hinweise.push_back(k);
        }
        std::vector<std::string> hinweise;
    };
    // Puts the editor on (col, row) as a click there would.
    // A left click with the mouse on the middle of the cell.
    void mausAufZelle(grid::Spread& ss, int32_t col, int32_t row)
    {
        double x, y, w, h;
        ASSERT_TRUE(ss.GetCellPos(col, row, x, y, w, h));
        const int px = int((x + w / 2) / 15), py = int((y + h / 2) / 15);
        ui.mouseDown(ss, forms::vbLeftButton, px, py);
        ui.mouseUp(ss, forms::vbLeftButton, px, py);
    }
    void aufZelle(plan::SGBZPlanBearb02Frm& f, int32_t col, int32_t row)
    {
        f.SS(0).setCol(col);
        f.SS(0).setRow(row);
        f.SS(0).setAction(grid::ActionActiveCell);
        f.SetCellEditor(1);
    }
    std::pair<int32_t, int32_t> zelle(plan::SGBZPlanBearb02Frm& f) { return {f.SS(0).ActiveCol(), f.SS(0).ActiveRow()}; }
    // The character sets of typed input as the program sets them, for one
    // test; the ones before are restored afterwards.
    struct Zeichensaetze {
        Zeichensaetze() { core::G_InitZeichensaetze(); }
        ~Zeichensaetze()
        {
            core::glZeichenA = a, core::glZeichenM = m, core::glZeichenZahl = zahl, core::glZeichenF = fz;
        }
        const std::string a = core::glZeichenA, m = core::glZeichenM, zahl = core::glZeichenZahl, fz = core::glZeichenF;
    };
};

TEST_F(PlanTastenTest, OpeningLeavesTheCellTextsAndTheEditorOnTheFirstText)
{
    planAnlegen(kPlan);
    auto& f = oeffnen();
    EXPECT_EQ(base::Trim(f.SS(0).cellText(4, 1)), "Baustelleneinrichtung");
    EXPECT_EQ(base::Trim(f.It.ctrl().Text()), "Baustelleneinrichtung");
    // The grid starts at its first column, whatever size it had while loading.
    EXPECT_EQ(f.SS(0).LeftCol(), 1);
    EXPECT_EQ(zelle(f), std::make_pair(4, 1));
    schliessen();
}


// Coming back from a dialog the editor stays where the user left it; coming
// back from another child window (which may have added positions) it goes
// to the designation of the active row.
TEST_F(PlanTastenTest, ActivationAfterADialogKeepsTheEditorsColumn)
{
    struct Dialog : forms::Form {
        Dialog() : Form("TestDialogFrm") {}
    } dialog;
    struct Kind : forms::Form {
        Kind() : Form("TestKindFrm") { setMDIChild(true); }
    } kind;
    planAnlegen(kPlan);
    auto& f = oeffnen();
    aufZelle(f, 8, 3);
    ui.setFocus(f.It);
    ui.onShow("TestDialogFrm", [](forms::Form& d) { d.Hide(); });
    dialog.Show(forms::vbModal);
    EXPECT_EQ(zelle(f), (std::pair<int32_t, int32_t>{8, 3}));
    EXPECT_EQ(f.It.ctrl().Text(), f.SS(0).cellText(8, 3));
    forms::Unload(dialog);

    kind.Show();
    f.Show();
    EXPECT_EQ(zelle(f), (std::pair<int32_t, int32_t>{4, 3}));
    EXPECT_EQ(base::Trim(f.It.ctrl().Text()), "Geländer");
    forms::Unload(kind);
    schliessen();
}

// A full cell drops the character typed beyond it, and the status bar says
// why; a character the cell takes says nothing: the date's mask keeps its
// text at full length, and overwriting replaces instead of adding.
TEST_F(PlanTastenTest, OnlyACharacterTheCellDropsSaysThatItTakesNoMore)
{
    Hinweisleiste leiste;
    const Zeichensaetze zeichen;
    planAnlegen(kPlan);
    auto& f = oeffnen();
    struct Fall {
        const char* name;
        int32_t col;
        const char* vorher;  // the editor's text before typing; none keeps the cell's
        bool einfuegen;
        std::string genommen, verworfen;  // typed and taken, then typed into the full cell
        std::string danach, hinweis;
    };
    const std::string voll(43, 'x');
    const Fall faelle[] = {
        {"designation", 4, "", true, voll, "y", voll, "höchstens 43 Zeichen"},
        {"start date", 8, nullptr, false, "04012027", "5", "04.01.2027", "höchstens 10 Zeichen"},
        {"designation overwritten", 4, voll.c_str(), false, "ab", "", "ab" + voll.substr(2), ""},
    };
    for (const Fall& k : faelle) {
        SCOPED_TRACE(k.name);
        aufZelle(f, k.col, 5);
        ui.setFocus(f.It);
        if (k.vorher)
            f.It.ctrl().setText(k.vorher);
        f.It.ctrl().setInsert(k.einfuegen);
        f.It.ctrl().setSelStart(0);
        leiste.hinweise.clear();
        ui.type(f.It, k.genommen);
        EXPECT_TRUE(leiste.hinweise.empty()) << leiste.hinweise.front();
        ui.type(f.It, k.verworfen);
        EXPECT_EQ(f.It.ctrl().Text(), k.danach);
        if (k.hinweis.empty()) {
            EXPECT_TRUE(leiste.hinweise.empty());
        } else {
            EXPECT_EQ(leiste.hinweise.size(), 1u);
            EXPECT_NE(leiste.hinweise.back().find(k.hinweis), std::string::npos);
        }
    }
    schliessen();
}

// The result grids' header shows "Gemein- samkeit" on two lines.
TEST_F(PlanFensterTest, TheResultGridsHeaderHasTwoLines)
{
    planAnlegen(kPlan);
    auto& f = oeffnen();
    // The hidden staging grid keeps the one-line header of a new grid.
    const double eineZeile = f.VirtSpread.RowHeight(0);
    for (int16_t g = 1; g <= 3; ++g) {
        SCOPED_TRACE(g);
        EXPECT_EQ(base::Trim(f.SS(g).cellText(5, 0)), "Gemein- samkeit");
        EXPECT_NEAR(f.SS(g).RowHeight(0), 2 * eineZeile, 0.01);
    }
    schliessen();
}

TEST_F(PlanTastenTest, EditorKeysActOnlyInTheirShiftState)
{
    planAnlegen(kPlan);
    auto& f = oeffnen();
    struct Fall {
        int16_t key, shift;
        int32_t vonCol, vonRow;
        int32_t col, row;  // where the editor is afterwards
    };
    // The page keys move by the rows shown when the key comes (all five
    // here), not by a count the pane layout left behind.
    f.SichtbareZeilen = 2;
    const Fall faelle[] = {
        {forms::vbKeyReturn, 0, 5, 3, 6, 3},   {forms::vbKeyTab, 0, 5, 3, 6, 3},
        {forms::vbKeyRight, 4, 5, 3, 6, 3},    {forms::vbKeyLeft, 4, 6, 3, 5, 3},
        {forms::vbKeyTab, 1, 6, 3, 5, 3},      {forms::vbKeyDown, 0, 4, 3, 4, 4},
        {forms::vbKeyUp, 0, 4, 3, 4, 2},       {forms::vbKeyHome, 4, 4, 3, 4, 1},
        {forms::vbKeyEnd, 4, 4, 3, 4, 5},      {forms::vbKeyPageDown, 0, 4, 2, 4, 5},
        {forms::vbKeyPageUp, 0, 4, 4, 4, 1},
        // Handled only without Shift, Ctrl or Alt alone: these do nothing.
        {forms::vbKeyReturn, 1, 5, 3, 5, 3},   {forms::vbKeyUp, 2, 4, 3, 4, 3},
        {forms::vbKeyDown, 4, 4, 3, 4, 3},     {forms::vbKeyHome, 0, 4, 3, 4, 3},
        {forms::vbKeyRight, 0, 5, 3, 5, 3},    {forms::vbKeyTab, 3, 5, 3, 5, 3},
    };
    for (const Fall& k : faelle) {
        SCOPED_TRACE(std::to_string(k.key) + " shift " + std::to_string(k.shift));
        aufZelle(f, k.vonCol, k.vonRow);
        ASSERT_EQ(zelle(f), (std::pair<int32_t, int32_t>{k.vonCol, k.vonRow}));
        int16_t key = k.key, shift = k.shift;
        f.It_KeyDown(key, shift);
        EXPECT_EQ(zelle(f), (std::pair<int32_t, int32_t>{k.col, k.row}));
        EXPECT_FALSE(f.ZellwechselOffen());
    }
    // Shift+Delete and Shift+Insert only mark the row as changed.
    for (int16_t key : {forms::vbKeyDelete, forms::vbKeyInsert}) {
        aufZelle(f, 5, 3);
        f.Zeilen().ZeileGeaendert = false;
        int16_t k = key, shift = 1;
        f.It_KeyDown(k, shift);
        EXPECT_TRUE(f.Zeilen().ZeileGeaendert);
        EXPECT_EQ(f.SS(0).MaxRows(), 5);
    }
    schliessen();
}

// A start or duration that changes the row's bar rewrites other cells of the
// row; the editor, moved on already, shows what its cell holds then, so that
// leaving it writes back nothing stale (no old duration that brings a bar
// back, no empty start that takes the new bar away).
TEST_F(PlanTastenTest, TheEditorShowsWhatTheBarsChangeWroteIntoItsCell)
{
    const Zeichensaetze zeichen;
    planAnlegen(kPlan);
    auto& f = oeffnen();
    const auto dauer = [this](int32_t satz) {
        double d = 0;
        std::memcpy(&d, psgSatz(satz).data() + 91, sizeof d);
        return d;
    };
    // The start of a measure with a bar emptied, Enter: the bar goes with its
    // duration; Enter in the duration cell leaves the row without a date.
    ASSERT_GT(f.GetTaskIDFromRow(3), 0);
    aufZelle(f, 8, 3);
    ui.setFocus(f.It);
    ui.press(f.It, forms::vbKeyY, forms::vbCtrlMask);
    ui.answerMsgBox(forms::vbYes, "Ohne Beginn");
    ui.press(f.It, forms::vbKeyReturn);
    EXPECT_EQ(zelle(f), (std::pair<int32_t, int32_t>{9, 3}));
    EXPECT_EQ(base::Trim(f.It.ctrl().Text()), "");
    ui.press(f.It, forms::vbKeyReturn);
    EXPECT_EQ(base::Trim(f.SS(0).cellText(8, 3)), "");
    EXPECT_EQ(base::Trim(f.SS(0).cellText(9, 3)), "");
    EXPECT_EQ(f.GetTaskIDFromRow(3), 0);
    EXPECT_EQ(i32(psgSatz(23), 87), 0);
    EXPECT_EQ(dauer(23), 0.0);
    // A duration typed into an undated measure starts its bar on the plan's
    // first day; Shift+Tab back to the start shows that day, Tab keeps the bar.
    aufZelle(f, 9, 5);
    ui.setFocus(f.It);
    ui.type(f.It, "5");
    ui.press(f.It, forms::vbKeyTab, forms::vbShiftMask);
    EXPECT_EQ(zelle(f), (std::pair<int32_t, int32_t>{8, 5}));
    const std::string planBeginn = base::RTrim(f.SS(0).cellText(8, 5));
    EXPECT_FALSE(planBeginn.empty());
    EXPECT_EQ(f.It.ctrl().Text(), planBeginn);
    ui.press(f.It, forms::vbKeyTab);
    EXPECT_EQ(base::RTrim(f.SS(0).cellText(8, 5)), planBeginn);
    EXPECT_EQ(base::Trim(f.SS(0).cellText(9, 5)), "5");
    EXPECT_GT(f.GetTaskIDFromRow(5), 0);
    EXPECT_EQ(i32(psgSatz(25), 87), 4000);
    EXPECT_EQ(dauer(25), 5.0);
    schliessen();
}

TEST_F(PlanTastenTest, TabTypedInTheEditorMovesItAndKeepsTheFocusForTyping)
{
    planAnlegen(kPlan);
    auto& f = oeffnen();
    aufZelle(f, 4, 3);
    ui.setFocus(f.It);
    ui.press(f.It, forms::vbKeyTab);
    EXPECT_EQ(zelle(f), (std::pair<int32_t, int32_t>{5, 3}));
    EXPECT_EQ(f.ActiveControl(), &f.It);
    ui.press(f.It, forms::vbKeyTab, forms::vbShiftMask);
    EXPECT_EQ(zelle(f), (std::pair<int32_t, int32_t>{4, 3}));
    EXPECT_EQ(f.ActiveControl(), &f.It);
    schliessen();
}

TEST_F(PlanTastenTest, ARowTypedCellByCellWithTabKeepsEveryValue)
{
    // The characters each field kind takes, as the start-up sets them for
    // Austria (whose fixed free-text set lacks the euro sign).
    const std::string a = core::glZeichenA, m = core::glZeichenM, zahl = core::glZeichenZahl, fz = core::glZeichenF;
    const std::string land = core::glLand;
    core::Reg_SetValue(core::HKEY_CURRENT_USER, core::Programmschlüssel, core::gEXEName + "_Sprache",
                       base::Variant(std::string("Austria")));
    core::G_InitZeichensaetze();
    planAnlegen(kPlan);
    auto& f = oeffnen();
    aufZelle(f, 4, 5);
    ui.setFocus(f.It);
    f.It.ctrl().setText("");
    struct Eingabe {
        int32_t col;
        const char* getippt;
        const char* text;  // the cell afterwards
    };
    const Eingabe eingaben[] = {
        {4, "Erdarbeiten „Süd“ – 5 €", "Erdarbeiten „Süd“ – 5 €"}, {5, "G1", "G1"}, {6, "MAIER", "MAIER"},
        {8, "01022027", "01.02.2027"}, {9, "10", "10"}};
    for (const auto& [col, getippt, text] : eingaben) {
        SCOPED_TRACE(col);
        while (zelle(f).first < col)
            ui.press(f.It, forms::vbKeyTab);
        ASSERT_EQ(zelle(f).first, col);
        ui.press(f.It, forms::vbKeyEnd);
        for (int i = 0; i < 45; ++i)
            ui.press(f.It, forms::vbKeyBack);
        ui.type(f.It, getippt);
        EXPECT_EQ(base::Trim(f.It.ctrl().Text()), text);
        ui.press(f.It, forms::vbKeyTab);
        EXPECT_EQ(base::Trim(f.SS(0).cellText(col, 5)), text);
    }
    schliessen();
    // The designation is stored in the code page as typed.
    EXPECT_NE(lesen(core::AktProjekt + ".PSG").find("Erdarbeiten \x84S\xFC" "d\x93 \x96 5 \x80"), std::string::npos);
    core::glLand = land;
    core::glZeichenA = a, core::glZeichenM = m, core::glZeichenZahl = zahl, core::glZeichenF = fz;
}

TEST_F(PlanTastenTest, ABadDateLeavesTheEditorOnItsCellWithTheTextToCorrect)
{
    const std::string a = core::glZeichenA, m = core::glZeichenM, zahl = core::glZeichenZahl, fz = core::glZeichenF;
    core::G_InitZeichensaetze();
    planAnlegen(kPlan);
    auto& f = oeffnen();
    for (int16_t taste : {forms::vbKeyTab, forms::vbKeyReturn}) {
        SCOPED_TRACE(taste);
        aufZelle(f, 8, 5);
        const std::string vorher = f.SS(0).cellText(8, 5);
        ui.setFocus(f.It);
        ui.press(f.It, forms::vbKeyHome);
        ui.type(f.It, "31132027");
        ui.answerMsgBox(forms::vbOK);  // "Das eingegebene Datum ist ungültig!"
        ui.press(f.It, taste);
        // The editor is still on the date cell, shown, focused and holding
        // what was typed, so that the user corrects it by typing on.
        EXPECT_EQ(zelle(f), (std::pair<int32_t, int32_t>{8, 5}));
        EXPECT_TRUE(f.It.Visible());
        EXPECT_EQ(f.ActiveControl(), &f.It);
        EXPECT_EQ(f.It.ctrl().Text(), "31.13.2027");
        EXPECT_EQ(f.SS(0).cellText(8, 5), vorher);  // the bad date is not stored
        ui.press(f.It, forms::vbKeyHome);
        ui.type(f.It, "3112");
        EXPECT_EQ(f.It.ctrl().Text(), "31.12.2027");
        ui.press(f.It, taste);
        EXPECT_EQ(base::Trim(f.SS(0).cellText(8, 5)), "31.12.2027");
        EXPECT_EQ(zelle(f).first, 9);
    }
    schliessen();
}

TEST_F(PlanTastenTest, ARefusedDateLeavesTheRowItsDurationEndAndBar)
{
    const std::string a = core::glZeichenA, m = core::glZeichenM, zahl = core::glZeichenZahl, fz = core::glZeichenF;
    core::G_InitZeichensaetze();
    planAnlegen(kPlan);
    auto& f = oeffnen();
    grid::Spread& ss = f.SS(0);
    const int32_t zeile = 3;  // Geländer: from day 4001, 10 days
    const int32_t id = f.GetTaskIDFromRow(zeile);
    ASSERT_GT(id, 0);
    const std::array<std::string, 3> termine{ss.cellText(8, zeile), ss.cellText(9, zeile), ss.cellText(10, zeile)};
    const std::string altBeginn = base::Trim(termine[0]);
    ASSERT_EQ(altBeginn, core::G_Num2Datum(4001));
    const std::string satzVorher = psgSatz(20 + zeile);
    const int32_t ende = f.BZP.FEd(id);
    auto zeileGleich = [&] {
        EXPECT_EQ(ss.cellText(8, zeile), termine[0]);
        EXPECT_EQ(ss.cellText(9, zeile), termine[1]);
        EXPECT_EQ(ss.cellText(10, zeile), termine[2]);
        ASSERT_NE(f.BZP.task(id), nullptr);
        EXPECT_EQ(f.GetTaskIDFromRow(zeile), id);
        EXPECT_EQ(f.BZP.FBd(id), 4001);
        EXPECT_EQ(f.BZP.FEd(id), ende);
    };
    for (int16_t taste : {forms::vbKeyReturn, forms::vbKeyTab, forms::vbKeyReturn}) {
        SCOPED_TRACE(taste);
        aufZelle(f, 8, zeile);
        ui.setFocus(f.It);
        ui.press(f.It, forms::vbKeyHome);
        ui.type(f.It, "31022027");
        ui.answerMsgBox(forms::vbOK);  // "Das eingegebene Datum ist ungültig!"
        ui.press(f.It, taste);
        EXPECT_EQ(zelle(f), (std::pair<int32_t, int32_t>{8, zeile}));
        EXPECT_EQ(f.It.ctrl().Text(), "31.02.2027");
        zeileGleich();
        // The old start typed again changes nothing either.
        ui.press(f.It, forms::vbKeyHome);
        ui.type(f.It, base::Replace(altBeginn, ".", ""));
        ui.press(f.It, taste);
        EXPECT_EQ(zelle(f).first, 9);
        zeileGleich();
    }
    schliessen();
    const std::string satz = psgSatz(20 + zeile);
    EXPECT_EQ(satz.substr(87, 12), satzVorher.substr(87, 12));  // Beginn and Dauer
    EXPECT_EQ(satz.substr(169, 4), satzVorher.substr(169, 4));   // the bar's task
    core::glZeichenA = a, core::glZeichenM = m, core::glZeichenZahl = zahl, core::glZeichenF = fz;
}

TEST_F(PlanTastenTest, ATradeByF2OrTypedIsStoredAndANumberThatIsNoTradeIsRefused)
{
    const std::string a = core::glZeichenA, m = core::glZeichenM, zahl = core::glZeichenZahl, fz = core::glZeichenF;
    core::G_InitZeichensaetze();
    planAnlegen(kPlan);
    {
        int32_t ind = 0;
        int16_t ch = projekttest::ProjektTest::oeffnen(core::AktProjekt + ".PGW", core::DBZugriffRandom, ind);
        ASSERT_NE(ch, 0);
        for (std::string nr : {"01", "02", "ELEKTRO"}) {
            int32_t n = 0;
            bool ok = false;
            core::DB_AddNew(core::AktProjekt + ".PGW", nr, core::SatzartGW, ch, ind, n, ok);
            ASSERT_TRUE(ok);
        }
        core::DB_Close(ch, false);
    }
    const auto gewerk = [&](int32_t satz) { return psgSatz(satz).substr(65, 10); };
    {
        auto& f = oeffnen();
        // F2 in the cell, the second trade chosen with Down and Enter, then Enter
        // in the cell.
        aufZelle(f, 6, 3);
        ui.setFocus(f.It);
        ui.onShow<ui::YQ4ArrayViewerFrm>("YQ4ArrayViewerFrm", [&](ui::YQ4ArrayViewerFrm& v) {
            ui.press(v.SS, forms::vbKeyDown);
            ui.press(v.SS, forms::vbKeyReturn);
        });
        ui.press(f.It, forms::vbKeyF2);
        EXPECT_EQ(base::Trim(f.SS(0).cellText(6, 3)), "02");
        EXPECT_EQ(gewerk(23), "02        ");
        ui.press(f.It, forms::vbKeyReturn);
        EXPECT_EQ(base::Trim(f.SS(0).cellText(6, 3)), "02");
        schliessen();
        EXPECT_EQ(gewerk(23), "02        ");
    }
    auto& f = oeffnen();
    // Typed, upper-cased by the column, Enter.
    aufZelle(f, 6, 4);
    ui.setFocus(f.It);
    ui.type(f.It, "elektro");
    ui.press(f.It, forms::vbKeyReturn);
    EXPECT_EQ(base::Trim(f.SS(0).cellText(6, 4)), "ELEKTRO");
    EXPECT_EQ(gewerk(24), "ELEKTRO   ");
    // A number that is no trade: a message, and the cell keeps its trade.
    for (int16_t taste : {forms::vbKeyReturn, forms::vbKeyDown}) {
        SCOPED_TRACE(taste);
        aufZelle(f, 6, 4);
        ui.setFocus(f.It);
        ui.press(f.It, forms::vbKeyEnd);
        for (int i = 0; i < 10; ++i)
            ui.press(f.It, forms::vbKeyBack);
        ui.type(f.It, "99");
        ui.answerMsgBox(forms::vbOK, "99");
        ui.press(f.It, taste);
        EXPECT_EQ(base::Trim(f.SS(0).cellText(6, 4)), "ELEKTRO");
        EXPECT_EQ(gewerk(24), "ELEKTRO   ");
    }
    schliessen();
    EXPECT_EQ(gewerk(23), "02        ");
    EXPECT_EQ(gewerk(24), "ELEKTRO   ");
    // Reopened, the column shows them.
    auto& g = oeffnen();
    EXPECT_EQ(base::Trim(g.SS(0).cellText(6, 3)), "02");
    EXPECT_EQ(base::Trim(g.SS(0).cellText(6, 4)), "ELEKTRO");
    schliessen();
    core::glZeichenA = a, core::glZeichenM = m, core::glZeichenZahl = zahl, core::glZeichenF = fz;
}

TEST_F(PlanTastenTest, AClickWithTheMouseOnALockedOrAnotherCellLeavesTheirTextsAlone)
{
    planAnlegen(kPlan);
    auto& f = oeffnen();
    grid::Spread& ss = f.SS(0);
    auto klick = [&](int32_t col, int32_t row) { mausAufZelle(ss, col, row); };
    // Row 1 is a top position: its Gemeinsamkeit (column 5) is locked.
    aufZelle(f, 4, 1);
    ASSERT_TRUE(ui::SS_CellEditable(ss, 4, 1));
    ASSERT_FALSE(ui::SS_CellEditable(ss, 5, 1));
    const std::string vorher = ss.cellText(5, 1);
    klick(5, 1);
    // The editor shows the locked cell; typing there is refused; the
    // designation it left keeps its text.
    EXPECT_EQ(ss.cellText(5, 1), vorher);
    EXPECT_EQ(zelle(f), (std::pair<int32_t, int32_t>{5, 1}));
    EXPECT_EQ(base::Trim(f.It.ctrl().Text()), base::Trim(vorher));
    ui.type(f.It, "AB");
    EXPECT_EQ(base::Trim(f.It.ctrl().Text()), base::Trim(vorher));
    EXPECT_EQ(base::Trim(ss.cellText(4, 1)), "Baustelleneinrichtung");
    // From an empty cell to a cell with a text: the text stays and the editor shows it.
    aufZelle(f, 4, 5);
    f.It.ctrl().setText("");
    klick(4, 3);
    EXPECT_EQ(base::Trim(ss.cellText(4, 3)), "Geländer");
    EXPECT_EQ(zelle(f), (std::pair<int32_t, int32_t>{4, 3}));
    EXPECT_EQ(base::Trim(f.It.ctrl().Text()), "Geländer");
    EXPECT_EQ(base::Trim(ss.cellText(4, 5)), "");  // the emptied cell the editor left
    schliessen();
}

// A start or a designation typed, then a click on a locked cell (the row's
// end) or a column widened: what was typed reaches the bar (and the start
// the record) as a move by key takes it there.
TEST_F(PlanTastenTest, AClickOnALockedCellPassesWhatWasTypedToTheBar)
{
    const Zeichensaetze zeichen;
    planAnlegen(kPlan);
    auto& f = oeffnen();
    grid::Spread& ss = f.SS(0);
    const int32_t id = f.GetTaskIDFromRow(3);
    ASSERT_GT(id, 0);
    ASSERT_EQ(f.BZP.FBd(id), 4001);
    aufZelle(f, 8, 3);
    ui.setFocus(f.It);
    ui.press(f.It, forms::vbKeyHome);
    ui.type(f.It, "20121990");  // day 4006
    mausAufZelle(ss, 10, 3);
    EXPECT_EQ(zelle(f), (std::pair<int32_t, int32_t>{10, 3}));
    EXPECT_EQ(f.BZP.FBd(id), 4006);
    EXPECT_EQ(i32(psgSatz(23), 87), 4006);
    EXPECT_EQ(base::RTrim(ss.cellText(10, 3)), base::RTrim(f.It.ctrl().Text()));
    EXPECT_EQ(base::RTrim(ss.cellText(10, 3)), "29.12.1990");
    aufZelle(f, 4, 3);
    ui.setFocus(f.It);
    ui.press(f.It, forms::vbKeyY, forms::vbCtrlMask);
    ui.type(f.It, "Seitenschutz");
    mausAufZelle(ss, 10, 3);
    EXPECT_EQ(base::RTrim(f.BZP.TaskBezeichnung(id)), "Seitenschutz");
    // A column widened while the editor holds a typed start lays the editor
    // again over its cell: the start reaches the bar as well.
    aufZelle(f, 8, 3);
    ui.setFocus(f.It);
    ui.press(f.It, forms::vbKeyHome);
    ui.type(f.It, "21121990");  // day 4007
    ss.setColWidth(4, ss.ColWidth(4) + 2);
    f.SS_ColumnWidthChanged(0, 4, 4);
    EXPECT_EQ(zelle(f), (std::pair<int32_t, int32_t>{8, 3}));
    EXPECT_EQ(f.BZP.FBd(id), 4007);
    EXPECT_EQ(i32(psgSatz(23), 87), 4007);
    schliessen();
}

TEST_F(PlanTastenTest, APasteFromTheEditorsContextMenuChangedALockedCell)
{
    planAnlegen(kPlan);
    auto& f = oeffnen();
    grid::Spread& ss = f.SS(0);
    auto klick = [&](int32_t col, int32_t row) { mausAufZelle(ss, col, row); };
    auto menü = [&](const std::string& befehl) {
        ui.choosePopup("It_" + befehl);
        ui.mouseDown(f.It, forms::vbRightButton, 5, 5);
        ui.mouseUp(f.It, forms::vbRightButton, 5, 5);
    };
    // Row 1 is a top position: its Gemeinsamkeit (column 5) is locked.
    aufZelle(f, 4, 1);
    klick(5, 1);
    ASSERT_EQ(zelle(f), (std::pair<int32_t, int32_t>{5, 1}));
    const std::string vorher = f.It.ctrl().Text();
    struct Fall {
        const char* befehl;
        bool abgelehnt;
    };
    const Fall fälle[] = {{"SelectAll", false}, {"Paste", true}};
    for (const Fall& c : fälle) {
        SCOPED_TRACE(c.befehl);
        forms::Clipboard().SetText("Eingefügt");
        const int beeps = ui.beeps();
        menü(c.befehl);
        EXPECT_EQ(f.It.ctrl().Text(), vorher);
        EXPECT_EQ(ui.beeps(), beeps + (c.abgelehnt ? 1 : 0));
    }
    // Leaving writes back the very text the cell held.
    aufZelle(f, 4, 2);
    EXPECT_EQ(ss.cellText(5, 1), vorher);
    // On an editable cell the paste goes in.
    forms::Clipboard().SetText("Eingefügt");
    f.It.ctrl().setText("");
    menü("Paste");
    EXPECT_EQ(f.It.ctrl().Text(), "Eingefügt");
    schliessen();
}

TEST_F(PlanTastenTest, F4TakesTheValueFromAbove)
{
    planAnlegen(kPlan);
    auto& f = oeffnen();
    auto f4 = [&](int32_t col, int32_t row) {
        aufZelle(f, col, row);
        int16_t k = forms::vbKeyF4, shift = 0;
        f.It_KeyDown(k, shift);
    };
    // Start: row 5 has none; row 4 above has one.
    f4(8, 5);
    EXPECT_EQ(f.SS(0).cellText(8, 5), f.SS(0).cellText(8, 4));
    EXPECT_EQ(i32(psgSatz(25), 87), 4005);
    // Duration: the blank of row 5 and the 0 of row 2 are passed over.
    f.SS(0).SetText(9, 4, base::Variant(""));
    f4(9, 5);
    EXPECT_EQ(base::Trim(f.SS(0).cellText(9, 5)), base::Trim(f.SS(0).cellText(9, 3)));
    // Columns without the rule and the first row stay as they are.
    const std::string text7 = f.SS(0).cellText(7, 5), erste = f.SS(0).cellText(8, 1);
    f4(7, 5);
    EXPECT_EQ(f.SS(0).cellText(7, 5), text7);
    f4(8, 1);
    EXPECT_EQ(f.SS(0).cellText(8, 1), erste);
    // In the designation F4 copies the position, as the menu names it: the
    // number asked, the copy in its row with a bar of its own.
    const int32_t t = f.GetTaskIDFromRow(3);
    ui.answerInputBox("01.01.011");
    f4(4, 3);
    ASSERT_EQ(f.SS(0).MaxRows(), 6);
    EXPECT_EQ(base::Trim(f.SS(0).cellText(2, 4)), "01.01.011");
    const int32_t t2 = f.GetTaskIDFromRow(4);
    EXPECT_GT(t2, 0);
    EXPECT_NE(t2, t);
    EXPECT_EQ(f.BZP.ZNr(t2), 4);
    EXPECT_EQ(psgSatz(24).substr(10, 77), psgSatz(23).substr(10, 77));
    EXPECT_TRUE(ui.pendingScript().empty());
    schliessen();
}

TEST_F(PlanTastenTest, EscapeEndsTheCellTrackingWhenTheWindowStaysOpen)
{
    planAnlegen(kPlan);
    auto& f = oeffnen();
    aufZelle(f, 5, 2);
    f.menBalken(3).setChecked(true);  // drawing mode: Escape does not close
    int16_t k = forms::vbKeyEscape, shift = 0;
    f.It_KeyDown(k, shift);
    EXPECT_TRUE(f.isLoaded());
    EXPECT_FALSE(f.ZellwechselOffen());
    f.menBalken(3).setChecked(false);
    core::MdiChildEscUnload = true;
    k = forms::vbKeyEscape;
    f.It_KeyDown(k, shift);
    EXPECT_FALSE(f.isLoaded());  // without it the window closes
    core::MdiChildEscUnload = false;
}

TEST_F(PlanTastenTest, EscapeInAnEditGivesTheCellsTextBackAndKeepsTheWindow)
{
    const std::string a = core::glZeichenA, m = core::glZeichenM, zahl = core::glZeichenZahl, fz = core::glZeichenF;
    core::G_InitZeichensaetze();
    planAnlegen(kPlan);
    auto& f = oeffnen();
    core::MdiChildEscUnload = true;
    const std::string satzVorher = psgSatz(23);
    struct Fall {
        const char* name;
        std::function<void()> bearbeiten;
    };
    const Fall faelle[] = {
        {"getippt", [&] { ui.press(f.It, forms::vbKeyEnd); ui.type(f.It, " XYZ"); }},
        {"Strg+Y", [&] { ui.press(f.It, 'Y', forms::vbCtrlMask); }},
        {"Entf", [&] { ui.press(f.It, forms::vbKeyHome); ui.press(f.It, forms::vbKeyDelete); }},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        aufZelle(f, 4, 3);
        ui.setFocus(f.It);
        fall.bearbeiten();
        ASSERT_NE(base::Trim(f.It.ctrl().Text()), "Geländer");
        ui.press(f.It, forms::vbKeyEscape);
        ASSERT_TRUE(f.isLoaded());
        EXPECT_EQ(base::Trim(f.It.ctrl().Text()), "Geländer");
        EXPECT_EQ(zelle(f), (std::pair<int32_t, int32_t>{4, 3}));
        ui.press(f.It, forms::vbKeyTab);
        EXPECT_EQ(base::Trim(f.SS(0).cellText(4, 3)), "Geländer");
        EXPECT_EQ(f.BZP.TaskBezeichnung(f.GetTaskIDFromRow(3)), f.SS(0).cellText(4, 3));
    }
    // The date column too: a start typed over and cancelled keeps the bar.
    aufZelle(f, 8, 3);
    const std::string beginn = f.It.ctrl().Text();
    ui.setFocus(f.It);
    ui.press(f.It, forms::vbKeyHome);
    ui.type(f.It, "0101");
    ui.press(f.It, forms::vbKeyEscape);
    ASSERT_TRUE(f.isLoaded());
    EXPECT_EQ(f.It.ctrl().Text(), beginn);
    EXPECT_EQ(f.BZP.FBd(f.GetTaskIDFromRow(3)), 4001);
    // Escape without an edit closes the window, as the setting says (and
    // the runtime deletes it once the key is handled).
    ui.press(f.It, forms::vbKeyEscape);
    EXPECT_FALSE(plan::gSGBZPlanBearb02.exists() && plan::gSGBZPlanBearb02->isLoaded());
    core::MdiChildEscUnload = false;
    EXPECT_EQ(psgSatz(23).substr(0, 119), satzVorher.substr(0, 119));
    core::glZeichenA = a, core::glZeichenM = m, core::glZeichenZahl = zahl, core::glZeichenF = fz;
}

TEST_F(PlanTastenTest, ClicksOnHeaderAndHiddenCellsKeepTheEditorWhereItWasALockedCellTakesIt)
{
    planAnlegen(kPlan);
    auto& f = oeffnen();
    struct Fall {
        const char* was;
        int32_t col, row;
        bool bewegt;
    };
    const Fall faelle[] = {
        {"header", 5, 0, false}, {"row header", 0, 2, false}, {"hidden column", 3, 2, false},
        {"locked", 2, 2, true}, {"editable", 6, 4, true},
    };
    for (const Fall& c : faelle) {
        SCOPED_TRACE(c.was);
        aufZelle(f, 5, 3);
        f.SS_Click(0, c.col, c.row);
        const std::pair<int32_t, int32_t> soll = c.bewegt ? std::pair<int32_t, int32_t>{c.col, c.row}
                                                           : std::pair<int32_t, int32_t>{5, 3};
        EXPECT_EQ(zelle(f), soll);
        EXPECT_TRUE(f.It.Visible());
    }
    // "-" on a group row folds the rows below it, "+" opens them again.
    aufZelle(f, 4, 1);
    ASSERT_EQ(base::Trim(f.SS(0).cellText(1, 1)), "-");
    f.SS_Click(0, 1, 1);
    EXPECT_EQ(base::Trim(f.SS(0).cellText(1, 1)), "+");
    f.SS(0).setRow(2);
    EXPECT_TRUE(f.SS(0).RowHidden());
    EXPECT_EQ(zelle(f), (std::pair<int32_t, int32_t>{4, 1}));
    f.SS_Click(0, 1, 1);
    f.SS(0).setRow(2);
    EXPECT_FALSE(f.SS(0).RowHidden());
    schliessen();
}

TEST_F(PlanTastenTest, HeaderToolTipsNameTheNarrowColumns)
{
    planAnlegen(kPlan);
    auto& f = oeffnen();
    f.SS(0).Move(0, 0, 30000, 3000);  // every column on screen
    for (int32_t c : {7, 11}) {          // shown as the column choice shows them
        f.SS(0).setCol(c);
        f.SS(0).setColHidden(false);
    }
    auto ueber = [&](int32_t col, int32_t row) {
        double x = 0, y = 0, w = 0, h = 0;
        EXPECT_TRUE(f.SS(0).GetCellPos(col, row, x, y, w, h));
        f.SS_MouseMove(0, 0, 0, x + w / 2, y + h / 2);
        return f.SS(0).ToolTipText();
    };
    EXPECT_EQ(ueber(11, 0), "Druckmarkierung");
    EXPECT_EQ(ueber(7, 0), "Ortsgleich");
    EXPECT_EQ(ueber(14, 0), "Regelwerke");
    EXPECT_EQ(ueber(10, 0), "");
    EXPECT_EQ(ueber(11, 2), "");  // outside the header row
    schliessen();
}

TEST_F(PlanTastenTest, TimeBarAndHeaderRowFollowEachOther)
{
    planAnlegen(kPlan);
    auto& f = oeffnen();
    const double ty = forms::Screen().TwipsPerPixelY();
    f.BZLst_OnSizeChange(20);
    EXPECT_DOUBLE_EQ(f.BZLst.Height(), 21 * ty);
    EXPECT_DOUBLE_EQ(grid::Spread::RowHeightToTwips(f.SS(0).RowHeight(0)), 21 * ty);
    EXPECT_DOUBLE_EQ(f.KopfZeilenHoehe, f.SS(0).RowHeight(0));
    // The user's header height spreads over the time scales.
    auto& z = f.BZLst.ctrl();
    const int16_t skalen = z.TimeScalesCount();
    ASSERT_GT(skalen, 0);
    const int16_t vorher = z.SingleTimeScaleHeight();
    f.SS(0).setRowHeight(2, 40);
    f.SS_RowHeightChanged(0, 2, 2);  // an ordinary row leaves the time bar alone
    EXPECT_EQ(z.SingleTimeScaleHeight(), vorher);
    f.SS(0).setRowHeight(0, grid::Spread::TwipsToRowHeight(skalen * 25 * ty));
    f.SS_RowHeightChanged(0, 0, 0);
    EXPECT_EQ(z.SingleTimeScaleHeight(), 25);
    EXPECT_NEAR(f.BZLst.Height(), (z.GetTimeScalesHeight() + 1) * ty, 0.01);
    schliessen();
}

TEST_F(PlanTastenTest, FormatTransferColoursTheSelectedRowsAndEndsOnAnyMouseUp)
{
    planAnlegen(kPlan);
    auto& f = oeffnen();
    grid::Spread& ss = f.SS(0);
    const int32_t id1 = f.GetTaskIDFromRow(1), id3 = f.GetTaskIDFromRow(3), id4 = f.GetTaskIDFromRow(4);
    ASSERT_GT(id1, 0);
    ASSERT_GT(id3, 0);
    ASSERT_GT(id4, 0);
    const int32_t farbe4 = f.BZP.Farbe(id4);
    f.FormatFarbe = 0x123456;
    f.FormatMuster = 5;
    // A right button ends the transfer without a change.
    ss.setOperationMode(5);
    f.SS_MouseUp(0, 2, 0, 0, 0);
    EXPECT_EQ(ss.OperationMode(), grid::OpModeNormal);
    EXPECT_NE(f.BZP.Farbe(id1), 0x123456);
    // Two rows selected: both get it, the others keep theirs.
    ss.setOperationMode(5);
    for (int32_t r : {1, 3}) {
        ss.setRow(r);
        ss.setSelModeSelected(true);
    }
    f.SS_MouseUp(0, 1, 0, 0, 0);
    EXPECT_EQ(f.BZP.Farbe(id1), 0x123456);
    EXPECT_EQ(f.BZP.Muster(id3), 5);
    EXPECT_EQ(f.BZP.Farbe(id4), farbe4);
    EXPECT_EQ(ss.OperationMode(), grid::OpModeNormal);
    EXPECT_FALSE(ss.isRowMarked(1));
    EXPECT_EQ(i32(psgSatz(23), 173), 0x123456);
    EXPECT_EQ(i16(psgSatz(23), 177), 5);
    schliessen();
}

} // namespace

namespace {

class PlanPositionenTest : public PlanTastenTest {
protected:
    // File, grid and chart agree: row r shows record r + 20, its task ID
    // stands in column 21 and in the record, and its bar lies on line r.
    void stimmig(plan::SGBZPlanBearb02Frm& f)
    {
        const int32_t zeilen = f.SS(0).MaxRows();
        EXPECT_EQ(f.PSGInd, int32_t(psg().size() / 256));
        std::string vorige;
        for (int32_t r = 1; r <= zeilen; ++r) {
            SCOPED_TRACE("Zeile " + std::to_string(r));
            const std::string s = psgSatz(r + 20);
            EXPECT_EQ(f.SS(0).cellText(2, r), s.substr(0, 10));
            EXPECT_LT(vorige, s.substr(0, 10));
            vorige = s.substr(0, 10);
            const int32_t id = f.GetTaskIDFromRow(r);
            EXPECT_EQ(i32(s, 169), id);
            if (id > 0) {
                EXPECT_EQ(f.BZP.ZNr(id), r);
            }
        }
    }
    std::vector<std::string> nummern()
    {
        std::vector<std::string> n;
        const std::string p = psg();
        for (std::size_t r = 20; r < p.size() / 256; ++r)
            n.push_back(base::Trim(p.substr(r * 256, 10)));
        return n;
    }
};

TEST_F(PlanPositionenTest, CreatingAPositionInsertsItAtItsPlaceInFileGridAndChart)
{
    planAnlegen(kPlan);
    auto& f = oeffnen();
    const int32_t idNetze = f.GetTaskIDFromRow(4);
    aufZelle(f, 4, 3);
    ui.answerInputBox("01.01.015");
    f.menBearbeiten_Click(2);
    EXPECT_EQ(nummern(), (std::vector<std::string>{"01", "01.01", "01.01.01", "01.01.015", "01.01.02", "01.01.03",
                                                   "GS01", "GS02"}));
    EXPECT_EQ(f.SS(0).MaxRows(), 6);
    EXPECT_EQ(zelle(f).first, 4);
    EXPECT_EQ(f.BZP.ZNr(idNetze), 5);  // the bars below moved one line down
    EXPECT_EQ(f.BZP.NumRows(), 7);
    stimmig(f);
    // The "GS" records behind the positions keep the file's order: a number
    // among them is refused, and nothing changes.
    const std::string vorher = psg();
    ui.answerInputBox("GS015");
    ui.answerMsgBox(forms::vbOK, "GS015");
    f.menBearbeiten_Click(2);
    EXPECT_EQ(psg(), vorher);
    EXPECT_EQ(f.SS(0).MaxRows(), 6);
    EXPECT_EQ(f.BZP.NumRows(), 7);
    stimmig(f);
    // An existing number or no answer changes nothing either.
    ui.answerInputBox("01.01");
    ui.answerMsgBox(forms::vbOK, "bereits vorhanden");
    f.menBearbeiten_Click(2);
    ui.answerInputBox(std::nullopt);
    f.menBearbeiten_Click(2);
    EXPECT_EQ(psg(), vorher);
    EXPECT_TRUE(ui.pendingScript().empty());
    schliessen();
}

// "Position anlegen" proposes the number that follows the current row's, as
// "Position kopieren" does, also when the grid's Row addresses another row.
TEST_F(PlanPositionenTest, CreatingAPositionProposedNoNumberWhereCopyingProposesOne)
{
    planAnlegen(kPlan);
    auto& f = oeffnen();
    auto vorschlaege = [this] {
        std::vector<std::string> v;
        for (const auto& s : ui.shown())
            if (s.kind == forms::TestBackend::Kind::InputBox)
                v.push_back(s.defaultText);
        return v;
    };
    aufZelle(f, 4, 5);
    f.SS(0).setRow(1);  // Row left on another row, as scrolling leaves it
    ui.answerInputBox(std::nullopt);
    f.menBearbeiten_Click(2);
    aufZelle(f, 4, 5);
    ui.answerInputBox(std::nullopt);
    f.menBearbeiten_Click(3);
    const auto v = vorschlaege();
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(base::Trim(v[0]), "01.01.04");
    EXPECT_EQ(v[0], v[1]);
    EXPECT_TRUE(ui.pendingScript().empty());
    schliessen();
}

// A key typed into a cell that takes none is refused with the reason in the
// status bar, not with a beep alone.
TEST_F(PlanTastenTest, ALockedCellSwallowedKeysWithOnlyABeep)
{
    Hinweisleiste leiste;
    const Zeichensaetze zeichen;
    planAnlegen(kPlan);
    auto& f = oeffnen();
    struct Fall {
        int32_t col, row;
        const char* grund;
    };
    const Fall faelle[] = {
        {9, 1, "Gewerkszeile"},     // the duration of a trade
        {6, 2, "Gefährdungszeile"}, // the responsibility of a hazard
        {10, 3, "Beginn und Dauer"},  // the end of a measure
    };
    for (const Fall& k : faelle) {
        SCOPED_TRACE(k.col);
        const std::string vorher = f.SS(0).cellText(k.col, k.row);
        mausAufZelle(f.SS(0), k.col, k.row);
        ASSERT_EQ(zelle(f), (std::pair<int32_t, int32_t>{k.col, k.row}));
        leiste.hinweise.clear();
        ui.type(f.It, "5");
        ASSERT_FALSE(leiste.hinweise.empty());
        EXPECT_NE(leiste.hinweise.back().find("Die Zelle nimmt keine Eingabe an"), std::string::npos);
        EXPECT_NE(leiste.hinweise.back().find(k.grund), std::string::npos) << leiste.hinweise.back();
        EXPECT_EQ(f.SS(0).cellText(k.col, k.row), vorher);
    }
    schliessen();
}

TEST_F(PlanPositionenTest, CopyingGivesTheCopyItsOwnBarOnItsLine)
{
    planAnlegen(kPlan);
    auto& f = oeffnen();
    const int32_t t = f.GetTaskIDFromRow(3);
    aufZelle(f, 5, 3);
    f.menBearb_Click();
    EXPECT_FALSE(f.menBearbeiten(3).Enabled());  // only in the text column
    f.menBearbeiten_Click(3);
    EXPECT_EQ(f.SS(0).MaxRows(), 5);
    aufZelle(f, 4, 3);
    f.menBearb_Click();
    EXPECT_TRUE(f.menBearbeiten(3).Enabled());
    ui.answerInputBox("01.01.011");
    f.menBearbeiten_Click(3);
    ASSERT_EQ(f.SS(0).MaxRows(), 6);
    const int32_t t2 = f.GetTaskIDFromRow(4);
    EXPECT_GT(t2, 0);
    EXPECT_NE(t2, t);
    EXPECT_EQ(f.BZP.FBd(t2), f.BZP.FBd(t));
    EXPECT_EQ(f.BZP.Dauer(t2), f.BZP.Dauer(t));
    EXPECT_EQ(base::Trim(f.SS(0).cellText(4, 4)), "Geländer");
    EXPECT_EQ(psgSatz(24).substr(10, 77), psgSatz(23).substr(10, 77));  // all but number and chains
    stimmig(f);
    // A position without a bar gives a copy without one.
    aufZelle(f, 4, 6);
    ui.answerInputBox("01.01.04");
    f.menBearbeiten_Click(3);
    EXPECT_EQ(f.GetTaskIDFromRow(7), 0);
    stimmig(f);
    schliessen();
}

TEST_F(PlanPositionenTest, DeletingLeavesCollapsedGroupsAndBringsTheImportBackForAnEmptyPlan)
{
    planAnlegen(kPlan);
    auto& f = oeffnen();
    const int32_t idNetze = f.GetTaskIDFromRow(4);
    aufZelle(f, 4, 1);
    f.SS_Click(0, 1, 1);  // collapses group "01"
    ASSERT_EQ(base::Trim(f.SS(0).cellText(1, 1)), "+");
    aufZelle(f, 4, 1);
    const std::string vorher = psg();
    f.menBearbeiten_Click(4);
    EXPECT_EQ(psg(), vorher);
    f.SS_Click(0, 1, 1);  // open again
    aufZelle(f, 4, 3);
    f.menBearbeiten_Click(4);
    EXPECT_EQ(nummern(), (std::vector<std::string>{"01", "01.01", "01.01.02", "01.01.03", "GS01", "GS02"}));
    EXPECT_EQ(f.SS(0).MaxRows(), 4);
    EXPECT_EQ(f.BZP.ZNr(idNetze), 3);
    EXPECT_EQ(zelle(f).first, 4);  // the column is given back
    stimmig(f);
    schliessen();

    // The last position of a plan: the Excel import is offered again.
    std::filesystem::remove(core::AktProjekt + ".PSG");
    std::filesystem::remove(core::AktProjekt + ".PSF");
    planAnlegen({{"01", 2, "einzige", 4000, 2}});
    auto& g = oeffnen();
    EXPECT_FALSE(g.menExt(4).Visible());
    aufZelle(g, 4, 1);
    g.menBearbeiten_Click(4);
    EXPECT_EQ(g.SS(0).MaxRows(), 0);
    EXPECT_EQ(g.BZP.NumTasks(), 0);
    EXPECT_TRUE(g.menExt(4).Visible());
    schliessen();
}

TEST_F(PlanPositionenTest, RenumberingToALaterNumberMovesRowAndBarTogether)
{
    planAnlegen(kPlan);
    auto& f = oeffnen();
    const int32_t t = f.GetTaskIDFromRow(3), idNetze = f.GetTaskIDFromRow(4);
    aufZelle(f, 4, 3);
    ui.answerInputBox("01.01.025");
    f.menBearbeiten_Click(5);
    EXPECT_EQ(nummern(), (std::vector<std::string>{"01", "01.01", "01.01.02", "01.01.025", "01.01.03", "GS01", "GS02"}));
    EXPECT_EQ(f.SS(0).MaxRows(), 5);
    EXPECT_EQ(f.GetTaskIDFromRow(4), t);  // the same bar, now on line 4
    EXPECT_EQ(f.BZP.ZNr(t), 4);
    EXPECT_EQ(f.BZP.ZNr(idNetze), 3);
    EXPECT_EQ(zelle(f), (std::pair<int32_t, int32_t>{4, 4}));
    EXPECT_EQ(base::Trim(f.SS(0).cellText(4, 4)), "Geländer");
    stimmig(f);
    // The same number again is refused as existing; one among the "GS"
    // records is refused before anything moves.
    const std::string vorher = psg();
    ui.answerInputBox("01.01.025");
    ui.answerMsgBox(forms::vbOK, "bereits vorhanden");
    f.menBearbeiten_Click(5);
    ui.answerInputBox("GS03");
    ui.answerMsgBox(forms::vbOK, "GS03");
    f.menBearbeiten_Click(5);
    EXPECT_EQ(psg(), vorher);
    stimmig(f);
    schliessen();
}

} // namespace

namespace {

using PlanWerkzeugTest = PlanTastenTest;

TEST_F(PlanWerkzeugTest, ToolsRunTheirCommandsAndSeparatorsNothing)
{
    planAnlegen(kPlan);
    auto& f = oeffnen();
    ASSERT_EQ(f.ToBa.Tools().Count(), 30);
    ASSERT_EQ(f.ToBa1.Tools().Count(), 9);
    auto klick = [&](comctl::ToolBar& bar, const base::Variant& tool) { bar.ButtonClick(bar.Tools()(tool)); };
    f.SichtbareZeilen = 2;
    struct Fall {
        const char* id;
        int32_t vonRow, row;
    };
    // The page tools move by the rows shown (all five here).
    for (const Fall& c : {Fall{"ID_HOME", 3, 1}, Fall{"ID_END", 3, 5}, Fall{"ID_PGDN", 2, 5}, Fall{"ID_PGUP", 4, 1}}) {
        SCOPED_TRACE(c.id);
        aufZelle(f, 4, c.vonRow);
        klick(f.ToBa, base::Variant(c.id));
        EXPECT_EQ(zelle(f), (std::pair<int32_t, int32_t>{4, c.row}));
    }
    // Separators and tools without their window do nothing.
    aufZelle(f, 4, 3);
    const std::string vorher = psg();
    for (int32_t n : {2, 6, 8, 11, 15, 17, 20, 22, 24, 29})
        klick(f.ToBa, base::Variant(n));
    EXPECT_EQ(zelle(f), (std::pair<int32_t, int32_t>{4, 3}));
    EXPECT_EQ(psg(), vorher);
    // The insert tool is the edit menu's command.
    ui.answerInputBox("01.01.015");
    klick(f.ToBa, base::Variant("ID_INSERTROW"));
    EXPECT_EQ(f.SS(0).MaxRows(), 6);
    schliessen();
}

TEST_F(PlanWerkzeugTest, FormatToolTakesTheRowsBarFormatAndArmsTheTransfer)
{
    planAnlegen(kPlan);
    auto& f = oeffnen();
    aufZelle(f, 4, 1);
    const int32_t id = f.GetTaskIDFromRow(1);
    f.ToBa_ButtonClick("ID_FORMATCOPY");
    EXPECT_EQ(f.FormatFarbe, 0x0000FF);
    EXPECT_EQ(f.FormatMuster, 1);
    EXPECT_EQ(f.BZP.Farbe(id), 0x0000FF);
    EXPECT_EQ(f.SS(0).OperationMode(), 5);
    EXPECT_TRUE(f.SS(0).isRowMarked(1));
    // A row without a bar has no format to give.
    f.SS_MouseUp(0, 1, 0, 0, 0);
    aufZelle(f, 4, 2);
    f.ToBa_ButtonClick("ID_FORMATCOPY");
    EXPECT_LT(f.FormatFarbe, 0);
    schliessen();
}

TEST_F(PlanWerkzeugTest, DrawingModeOnAndOffGivesMenusToolBarsAndEditorBack)
{
    planAnlegen(kPlan);
    auto& f = oeffnen();
    if (f.BauzeitPlanAktiv == 0)
        f.menAnsicht_Click(0);
    ASSERT_NE(f.BauzeitPlanAktiv, 0);
    aufZelle(f, 4, 3);
    auto zustand = [&] {
        std::string t;
        for (forms::Menu* m : {&f.menBearb, &f.menKop, &f.menAns, &f.menDru, &f.menExtras, &f.menBlk})
            t += m->Enabled() ? "1" : "0";
        t += f.menBalken(4).Enabled() ? "E" : "e";
        t += f.ToBa.Visible() ? "T" : "t";
        t += f.ToBa1.Visible() ? "Z" : "z";
        t += f.SS(0).OperationMode() == grid::OpModeNormal ? "I" : "i";  // the editor on the grid
        t += f.BZP.drawingMode() ? "D" : "d";
        return t;
    };
    const std::string aus = zustand();
    EXPECT_EQ(aus, "111111ETzId");
    f.ToBa_ButtonClick("ID_ZeichnenEin");
    EXPECT_EQ(zustand(), "000001etZiD");
    EXPECT_EQ(f.ZeichenModus, -1);
    EXPECT_EQ(f.ToBa1.Tools()("ID_ZeichnenAus").Value(), comctl::tbrPressed);
    EXPECT_EQ(f.ToBa1.Tools()("ID_Pfeil").Value(), comctl::tbrPressed);
    // A drawing element: its entry checked, its tool pressed.
    f.ToBa1_ButtonClick("ID_Rechteck");
    EXPECT_TRUE(f.menElem(2).Checked());
    EXPECT_FALSE(f.menElem(0).Checked());
    EXPECT_EQ(f.ToBa1.Tools()(base::Variant(int32_t(5))).Value(), comctl::tbrPressed);
    f.ToBa1_ButtonClick("ID_ZeichnenAus");
    EXPECT_EQ(zustand(), aus);
    EXPECT_EQ(f.ZeichenModus, 0);
    EXPECT_EQ(zelle(f), (std::pair<int32_t, int32_t>{4, 3}));
    schliessen();
}

TEST_F(PlanWerkzeugTest, PaneStateFollowsTheChartSwitch)
{
    planAnlegen(kPlan);
    auto& f = oeffnen();
    if (f.BauzeitPlanAktiv != 0)
        f.menAnsicht_Click(0);
    ASSERT_EQ(f.BauzeitPlanAktiv, 0);
    // Without the chart: column 1 shows, the chart's tools and menus are off.
    f.SS(0).setCol(1);
    EXPECT_FALSE(f.SS(0).ColHidden());
    EXPECT_EQ(f.SS(0).storedSetting(110), 3);
    EXPECT_FALSE(f.menBlk.Enabled());
    EXPECT_FALSE(f.menBearbeiten(8).Enabled());
    EXPECT_FALSE(f.ToBa.Tools()("ID_SPLIT").Enabled());
    EXPECT_FALSE(f.ToBa.Tools()("ID_GEM_ZUS").Enabled());
    // A collapsed group while the chart is off ...
    aufZelle(f, 4, 1);
    f.SS_Click(0, 1, 1);
    ASSERT_EQ(base::Trim(f.SS(0).cellText(1, 1)), "+");
    // ... opens when the chart comes: all rows show, column 1 hides.
    f.menAnsicht_Click(0);
    EXPECT_EQ(f.BauzeitPlanAktiv, -1);
    EXPECT_EQ(base::Trim(f.SS(0).cellText(1, 1)), "-");
    f.SS(0).setRow(2);
    EXPECT_FALSE(f.SS(0).RowHidden());
    f.SS(0).setCol(1);
    EXPECT_TRUE(f.SS(0).ColHidden());
    EXPECT_EQ(f.SS(0).storedSetting(110), 1);
    EXPECT_TRUE(f.menAnsicht(0).Checked());
    EXPECT_EQ(f.ToBa.Tools()("ID_BZP").Value(), comctl::tbrPressed);
    EXPECT_TRUE(f.ToBa.Tools()("ID_SPLIT").Enabled());
    // The common pane on, then the chart off: the common pane goes too.
    f.menAnsicht_Click(1);
    EXPECT_EQ(f.GZ_keitenAktiv, -1);
    EXPECT_TRUE(f.Pic(3).Visible());
    f.menAnsicht_Click(0);
    EXPECT_EQ(f.GZ_keitenAktiv, 0);
    EXPECT_FALSE(f.menAnsicht(1).Checked());
    EXPECT_FALSE(f.menAnsicht(1).Enabled());
    EXPECT_EQ(f.ToBa.Tools()("ID_GEM_ZUS").Value(), comctl::tbrUnpressed);
    EXPECT_FALSE(f.Pic(3).Visible());
    schliessen();
}

// The editor wrote its text back into the grid's Col and Row, the cell a
// property was set on last, not into the cell it showed: after a column
// property was set, putting the editor away (as a dialog opening over the
// plan does) wrote the designation into that column or refused it as a date.
TEST_F(PlanWerkzeugTest, PuttingTheEditorAwayWritesOnlyTheCellItShows)
{
    planAnlegen(kPlan);
    auto& f = oeffnen();
    grid::Spread& ss = f.SS(0);
    const std::string bezeichnung = base::Trim(ss.cellText(4, 1));
    for (int32_t spalte : {17, 20, 8}) {
        SCOPED_TRACE(spalte);
        aufZelle(f, 4, 1);
        const std::string vorher = ss.cellText(spalte, 1);
        ss.setCol(spalte);
        ss.setRow(1);
        f.SetCellEditor(2);
        EXPECT_EQ(ss.cellText(spalte, 1), vorher);
        EXPECT_EQ(base::Trim(ss.cellText(4, 1)), bezeichnung);
        EXPECT_TRUE(ui.messageBoxes().empty());
    }
    schliessen();
}

TEST_F(PlanWerkzeugTest, ColumnChoiceKeepsTheColumnsThePanesNeed)
{
    planAnlegen(kPlan);
    auto& f = oeffnen();
    if (f.BauzeitPlanAktiv == 0)
        f.menAnsicht_Click(0);
    f.menAnsicht_Click(1);
    ASSERT_EQ(f.GZ_keitenAktiv, -1);
    ui.onShow("SSToolsFrm", [&f](forms::Form& dlg) {
        // The user hides the text, commonality and trade columns and shows column 1.
        grid::Spread& ss = f.SS(0);
        for (int32_t c : {4, 5, 6}) {
            ss.setCol(c);
            ss.setColHidden(true);
        }
        ss.setCol(1);
        ss.setColHidden(false);
        ss.setColWidth(8, 13);
        dlg.Hide();
    });
    f.menAnsicht_Click(3);
    grid::Spread& ss = f.SS(0);
    struct Spalte {
        int32_t col;
        bool hidden;
        double breite;  // < 0: not checked
    };
    for (const Spalte& s : {Spalte{1, true, -1}, Spalte{4, false, core::L_Scale(30)}, Spalte{5, false, core::L_Scale(7)},
                            Spalte{6, false, core::L_Scale(10)}, Spalte{8, false, 13}}) {
        SCOPED_TRACE(s.col);
        ss.setCol(s.col);
        EXPECT_EQ(ss.ColHidden(), s.hidden);
        if (s.breite >= 0) {
            EXPECT_DOUBLE_EQ(ss.ColWidth(s.col), s.breite);
            EXPECT_DOUBLE_EQ(f.SS(1).ColWidth(s.col), s.breite);
        }
    }
    EXPECT_EQ(zelle(f).first, 4);
    ss.setCol(ss.ActiveCol());  // the checks above addressed other columns
    schliessen();
}

} // namespace

namespace {

using PlanBereicheTest = PlanTastenTest;

TEST_F(PlanBereicheTest, SplittersMoveWithinTheMiddleBandAndDropsPlaceThePanes)
{
    planAnlegen(kPlan);
    auto& f = oeffnen();
    f.setWindowState(forms::vbNormal);
    f.Move(0, 0, 12000, 9000);
    if (f.BauzeitPlanAktiv == 0)
        f.menAnsicht_Click(0);
    if (f.GZ_keitenAktiv == 0)
        f.menAnsicht_Click(1);
    const double H = f.ScaleHeight(), W = f.ScaleWidth();
    // Dragged far down and far left: held at five sixths and one sixth.
    f.HSplit_MouseDown(1, 0, 0, 0);
    f.HSplit.MouseMove(1, 0, 0, H);
    f.HSplit.MouseUp(1, 0, 0, H);
    EXPECT_DOUBLE_EQ(f.HSplit.Top(), H / 6 * 5);
    f.VSplit_MouseDown(1, 0, 0, 0);
    f.VSplit.MouseUp(1, 0, -W, 0);
    EXPECT_DOUBLE_EQ(f.VSplit.Left(), W / 6);
    // The panes follow the splitters.
    EXPECT_DOUBLE_EQ(f.Pic(0).Width(), f.VSplit.Left());
    EXPECT_DOUBLE_EQ(f.Pic(2).Top(), f.HSplit.Top() + f.HSplit.Height());
    // Another button does not drag.
    const double top = f.HSplit.Top();
    f.HSplit_MouseDown(2, 0, 0, 0);
    f.HSplit.MouseMove(2, 0, 0, -500);
    f.HSplit.MouseUp(2, 0, 0, -500);
    EXPECT_DOUBLE_EQ(f.HSplit.Top(), top);
    // A splitter dropped on a pane goes where it was dropped in that pane.
    f.Pic_DragDrop(0, f.HSplit, 0, 1500);
    EXPECT_DOUBLE_EQ(f.HSplit.Top(), f.Pic(0).Top() + 1500);
    const double unten = f.Pic(2).Top();
    f.SS_DragDrop(1, f.HSplit, 0, 100);  // a result grid: its pane is the reference
    EXPECT_DOUBLE_EQ(f.HSplit.Top(), unten + 100);
    // Anything else dropped moves nothing.
    const double vorher = f.HSplit.Top();
    f.SS_DragDrop(0, f.BZLst, 0, 700);
    f.Pic_DragDrop(1, f.BZLst, 0, 700);
    EXPECT_DOUBLE_EQ(f.HSplit.Top(), vorher);
    schliessen();
}

TEST_F(PlanBereicheTest, TabPagesShowTheirGrid)
{
    planAnlegen(kPlan);
    auto& f = oeffnen();
    for (int32_t seite : {2, 0, 1}) {
        SCOPED_TRACE(seite);
        f.SSTab.Tabs().Item(seite + 1).setSelected(true);
        for (int16_t g = 1; g <= 3; ++g)
            EXPECT_EQ(f.SS(g).Visible(), g == seite + 1);
    }
    schliessen();
}

} // namespace

namespace {

class PlanDiagrammTest : public PlanTastenTest {
protected:
    // Drags on the chart from day a to day b (in the row's bar band), in
    // the chart's client pixels.
    void ziehen(plan::SGBZPlanBearb02Frm& f, int32_t zeile, int32_t a, int32_t b)
    {
        auto g = f.BZP.geometry();
        const int y = g.barTop(zeile) + 2 - g.rowTop(f.BZP.topRow());
        auto x = [&](int32_t tag) { return g.dayLeft(tag) + f.BZP.TagesBreite() / 2 - f.BZP.scrollX(); };
        ui.mouseDown(f.BZP, forms::vbLeftButton, x(a), y, 0);
        ui.mouseMove(f.BZP, forms::vbLeftButton, (x(a) + x(b)) / 2, y, 0);
        ui.mouseMove(f.BZP, forms::vbLeftButton, x(b), y, 0);
        ui.mouseUp(f.BZP, forms::vbLeftButton, x(b), y, 0);
    }
};

TEST_F(PlanDiagrammTest, ABarDrawnOnAMeasureRowFillsItsRowAndRecord)
{
    planAnlegen(kPlan);
    auto& f = oeffnen();
    f.BZP.setAutoScrollSize(0);
    aufZelle(f, 4, 5);
    ziehen(f, 5, 4002, 4006);
    const int32_t id = f.GetTaskIDFromRow(5);
    ASSERT_GT(id, 0);
    EXPECT_EQ(f.BZP.ZNr(id), 5);
    EXPECT_EQ(f.BZP.TaskBezeichnung(id), f.SS(0).cellText(4, 5));
    EXPECT_EQ(f.SS(0).cellText(8, 5), core::G_Num2Datum(f.BZP.FBd(id)));
    EXPECT_EQ(f.SS(0).cellText(10, 5), core::G_Num2Datum(f.BZP.FEd(id)));
    const std::string s = psgSatz(25);
    EXPECT_EQ(i32(s, 169), id);
    EXPECT_EQ(i32(s, 87), f.BZP.FBd(id));
    EXPECT_EQ(i32(s, 119), core::G_Datum2Num(base::Variant(core::G_DatumHeute())));
    // A hazard row takes no bar: the chart asks and is told no.
    const int32_t vorher = f.BZP.NumTasks();
    ziehen(f, 2, 4002, 4006);
    EXPECT_EQ(f.BZP.NumTasks(), vorher);
    EXPECT_EQ(f.GetTaskIDFromRow(2), 0);
    int32_t op = plantrel::OpNewTask, zeile = 99, p2 = 0, antwort = 7;
    f.BZP.OnValidateOperation(op, zeile, p2, antwort);
    EXPECT_EQ(antwort, 0);  // past the last row
    schliessen();
}

TEST_F(PlanDiagrammTest, AMovedMilestoneChangesOnlyItsStart)
{
    planAnlegen(kPlan);
    auto& f = oeffnen();
    f.BZP.setAutoScrollSize(0);
    const int32_t id = f.GetTaskIDFromRow(1);
    ASSERT_NE(f.BZP.IsMileStone(id), 0);
    // The trade's end is its stored duration's last day, not the milestone's.
    const std::string dauer = f.SS(0).cellText(9, 1);
    EXPECT_EQ(dauer, "3");
    EXPECT_EQ(f.SS(0).cellText(10, 1), core::G_Num2Datum(4002));
    int32_t op = plantrel::OpMoveTask, zeile = 1, p2 = 0, antwort = 0;
    f.BZP.OnValidateOperation(op, zeile, p2, antwort);
    // A trade row refuses the chart's operations; a measure row takes them.
    EXPECT_EQ(antwort, 0);
    zeile = 3;
    f.BZP.OnValidateOperation(op, zeile, p2, antwort);
    EXPECT_EQ(antwort, 1);
    // The chart reports the milestone moved by three days.
    int32_t nr = id, z = 1, d = 1;
    plantrel::Day start = 4003, endDay = 4003;
    double t0 = 0, t1 = 0;
    f.BZP.OnTaskPosChanged(nr, z, start, t0, endDay, t1, d);
    EXPECT_EQ(f.SS(0).cellText(8, 1), core::G_Num2Datum(4003));
    EXPECT_EQ(f.SS(0).cellText(9, 1), dauer);
    // The end moves with the start: three days from 4003.
    EXPECT_EQ(f.SS(0).cellText(10, 1), core::G_Num2Datum(4005));
    EXPECT_EQ(i32(psgSatz(21), 87), 4003);
    schliessen();
}

TEST_F(PlanDiagrammTest, AMeasureBarMovedByMouseWritesItsDates)
{
    planAnlegen(kPlan);
    auto& f = oeffnen();
    f.BZP.setAutoScrollSize(0);
    const int32_t id = f.GetTaskIDFromRow(3);
    ASSERT_EQ(f.BZP.FBd(id), 4001);
    ziehen(f, 3, 4003, 4006);
    EXPECT_EQ(f.BZP.FBd(id), 4004);
    EXPECT_EQ(f.SS(0).cellText(8, 3), core::G_Num2Datum(4004));
    EXPECT_EQ(f.SS(0).cellText(10, 3), core::G_Num2Datum(f.BZP.FEd(id)));
    EXPECT_EQ(i32(psgSatz(23), 87), 4004);
    schliessen();
}

TEST_F(PlanDiagrammTest, RecalculatedLinksReachTheirRowsAndRecords)
{
    planAnlegen(kPlan);
    auto& f = oeffnen();
    const int32_t a = f.GetTaskIDFromRow(3), b = f.GetTaskIDFromRow(4);
    ASSERT_EQ(f.BZP.AddBeziehung(a, b, plantrel::EA, 5, 2), 1);
    f.BZP.RecalcBeziehungen(plantrel::kRecalcRaiseEvent);
    EXPECT_GT(f.BZP.FBd(b), 4005);
    EXPECT_EQ(f.SS(0).cellText(8, 4), core::G_Num2Datum(f.BZP.FBd(b)));
    EXPECT_EQ(f.SS(0).cellText(10, 4), core::G_Num2Datum(f.BZP.FEd(b)));
    EXPECT_EQ(i32(psgSatz(24), 87), f.BZP.FBd(b));
    schliessen();
}

// One truth for the dates: what the chart moves along its links reaches
// the successor's row and record, after a mouse move, after typing into
// the grid, and when a plan saved out of step is opened again.
TEST_F(PlanDiagrammTest, LinkedSuccessorsKeepGridRecordAndChartInStep)
{
    planAnlegen(kPlan);
    auto& f = oeffnen();
    f.BZP.setAutoScrollSize(0);
    const int32_t a = f.GetTaskIDFromRow(3), b = f.GetTaskIDFromRow(4);
    ASSERT_EQ(f.BZP.AddBeziehung(a, b, plantrel::EA, 0, 2), 1);
    auto imSchritt = [&](plantrel::Day start) {
        EXPECT_EQ(f.BZP.FBd(b), start);
        EXPECT_EQ(f.SS(0).cellText(8, 4), core::G_Num2Datum(start));
        EXPECT_EQ(f.SS(0).cellText(9, 4), "4");
        EXPECT_EQ(f.SS(0).cellText(10, 4), core::G_Num2Datum(start + 3));
        const std::string s = psgSatz(24);
        EXPECT_EQ(i32(s, 87), start);
        double d = 0;
        std::memcpy(&d, s.data() + 91, 8);
        EXPECT_EQ(d, 4);
    };
    // The predecessor (4001..4010) moved three days on: the successor follows.
    ziehen(f, 3, 4003, 4006);
    ASSERT_EQ(f.BZP.FBd(a), 4004);
    imSchritt(4014);
    // A start typed into the predecessor's row.
    aufZelle(f, 8, 3);
    f.setZellwechselOffen(true);
    f.SS(0).SetText(8, 3, base::Variant(core::G_Num2Datum(4000)));
    f.It.ctrl().setText(core::G_Num2Datum(4000));  // what the editor holds
    f.setZellwechselOffen(false);
    imSchritt(4010);
    schliessen();

    // Saved out of step (the link added after the record was written):
    // opening recalculates and writes the successor's dates back.
    auto& g = oeffnen();
    const int32_t a2 = g.GetTaskIDFromRow(3), b2 = g.GetTaskIDFromRow(4);
    ASSERT_EQ(g.BZP.RemoveBeziehung(b2, a2), 1);
    ASSERT_EQ(g.BZP.AddBeziehung(a2, b2, plantrel::EA, 5, 2), 1);  // not calculated yet
    schliessen();
    EXPECT_EQ(i32(psgSatz(24), 87), 4010);
    auto& h = oeffnen();
    EXPECT_EQ(h.BZP.FBd(b2), 4015);
    EXPECT_EQ(h.SS(0).cellText(8, 4), core::G_Num2Datum(4015));
    EXPECT_EQ(h.SS(0).cellText(10, 4), core::G_Num2Datum(4018));
    EXPECT_EQ(i32(psgSatz(24), 87), 4015);
    schliessen();
}

// Grid rows and chart rows stand side by side at every row, for every row
// height the chart is given: a grid row as high as a chart row.
TEST_F(PlanDiagrammTest, GridRowsAndChartRowsLineUpAtEveryRowAndHeight)
{
    planAnlegen(kPlan);
    auto& f = oeffnen();
    aufZelle(f, 4, 1);
    f.SS_Click(0, 1, 1);  // a collapsed group
    ASSERT_EQ(base::Trim(f.SS(0).cellText(1, 1)), "+");
    const double ty = forms::Screen().TwipsPerPixelY();
    for (const int32_t hoehe : {9, 12, 15, 20}) {
        SCOPED_TRACE(hoehe);
        f.BZP.setTaskHoehe(hoehe);
        const int32_t n = f.BZP.GetZeilenhoehe();
        ASSERT_EQ(n, hoehe + f.BZP.Task2TaskAbstand());
        double x = 0, y1 = 0, w = 0, h = 0;
        ASSERT_TRUE(f.SS(0).GetCellPos(4, 1, x, y1, w, h));
        for (int32_t r = 1; r <= f.SS(0).MaxRows(); ++r) {
            SCOPED_TRACE(r);
            double y = 0;
            ASSERT_TRUE(f.SS(0).GetCellPos(4, r, x, y, w, h));
            EXPECT_DOUBLE_EQ(y - y1, (f.BZP.geometry().rowTop(r) - f.BZP.geometry().rowTop(1)) * ty);
            EXPECT_DOUBLE_EQ(h, n * ty);
        }
        // At row 30 of a longer plan the pitch still agrees: 29 rows apart.
        EXPECT_DOUBLE_EQ(grid::Spread::RowHeightToTwips(f.SS(0).RowHeight(1)) * 29,
                         (f.BZP.geometry().rowTop(30) - f.BZP.geometry().rowTop(1)) * ty);
    }
    EXPECT_EQ(base::Trim(f.SS(0).cellText(1, 1)), "-");
    f.SS(0).setRow(2);
    EXPECT_FALSE(f.SS(0).RowHidden());
    EXPECT_EQ(f.BZPG.TaskHoehe(), f.BZP.TaskHoehe());
    schliessen();
}

} // namespace

namespace {

using PlanZeichnungTest = PlanTastenTest;

TEST_F(PlanZeichnungTest, ContextMenuTakesTheObjectsValuesWithinTheirRanges)
{
    planAnlegen(kPlan);
    auto& f = oeffnen();
    auto& objekte = f.BZP.drawingObjects();
    const int32_t rechteck = objekte.add(plantrel::DrawRectangle, 10, 10, 90, 60);
    const int32_t linie = objekte.add(plantrel::DrawLine, 10, 80, 90, 80);
    auto rechtsklick = [&](int32_t id, int32_t art, int16_t staerke, std::string wahl, int16_t index,
                           std::function<void()> danach = {}) {
        int32_t i = id, a = art, fuell = 0x00FF00, rahmen = 0x0000FF, zf = 1, zr = 0;
        int16_t s = staerke;
        std::string t = "Kran";
        ui.choosePopup(std::move(wahl), index);
        if (danach)
            danach();  // what the chosen entry shows next
        f.BZP.OnDrawObjectRButtonUp(i, a, fuell, rahmen, s, t, zf, zr);
    };
    // Strength 9 is kept as 4, the "4" entry checked; the strength header
    // sends the values to the chart as they are.
    rechtsklick(rechteck, plantrel::DrawRectangle, 9, "PopMenu1", 9);
    EXPECT_EQ(f.SelObjRahmenstaerke, 4);
    EXPECT_TRUE(f.PopRStaerke(3).Checked());
    EXPECT_TRUE(f.PopMenu1(6).Checked());
    EXPECT_FALSE(f.PopMenu1(10).Checked());
    const plantrel::DrawingObject* o = objekte.find(rechteck);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->frameStrength, 4);
    EXPECT_EQ(o->fillColour, 0x00FF00);
    EXPECT_EQ(o->text, "Kran");
    // -2 is kept as 1; a strength entry sets the strength.
    rechtsklick(rechteck, plantrel::DrawRectangle, -2, "PopRStaerke", 2);
    EXPECT_EQ(f.SelObjRahmenstaerke, 3);
    EXPECT_TRUE(f.PopRStaerke(2).Checked());
    EXPECT_FALSE(f.PopRStaerke(0).Checked());
    EXPECT_EQ(objekte.find(rechteck)->frameStrength, 3);
    // A line has no fill: its fill entries are off.
    rechtsklick(linie, plantrel::DrawLine, 0, "", -1);
    EXPECT_FALSE(f.PopMenu1(5).Enabled());
    EXPECT_FALSE(f.PopMenu1(6).Enabled());
    EXPECT_FALSE(f.PopMenu1(6).Checked());
    for (int16_t i = 0; i <= 3; ++i)
        EXPECT_FALSE(f.PopRStaerke(i).Checked());  // strength 0 checks none
    // A cancelled colour dialog still hands the old colour to the chart.
    rechtsklick(rechteck, plantrel::DrawRectangle, 2, "PopMenu1", 5,
                [&] { ui.cancelDialog(forms::DialogKind::Color); });
    EXPECT_EQ(objekte.find(rechteck)->fillColour, 0x00FF00);
    EXPECT_EQ(objekte.find(rechteck)->frameStrength, 2);
    // Deleting all asks; No keeps them, Yes removes them.
    rechtsklick(rechteck, plantrel::DrawRectangle, 1, "PopMenu1", 1,
                [&] { ui.answerMsgBox(forms::vbNo, "alle Grafikobjekte"); });
    EXPECT_EQ(objekte.objects().size(), 2u);
    rechtsklick(rechteck, plantrel::DrawRectangle, 1, "PopMenu1", 1,
                [&] { ui.answerMsgBox(forms::vbYes, "alle Grafikobjekte"); });
    EXPECT_TRUE(objekte.objects().empty());
    EXPECT_TRUE(ui.pendingScript().empty());
    schliessen();
}

} // namespace

// The editor on the first position's number (a locked cell, shown after a
// click) was placed on the column's next free row when a scroll brought the
// cell back into view: none, so it showed an empty text over the number,
// and wrote that text into the cell at the next scroll; the grid (and the
// schedule printed from it) lost the number the file holds.
TEST_F(PlanTastenTest, AScrollEmptiedTheLockedNumberTheEditorStoodOn)
{
    std::vector<Pos> viele;
    for (int i = 0; i < 80; ++i)
        viele.push_back({"N" + std::to_string(100 + i), int16_t(i == 0 ? 0 : 2), "Text " + std::to_string(i), 4000 + i, 3});
    planAnlegen(viele);
    auto& f = oeffnen();
    aufZelle(f, 2, 1);
    ui.setFocus(f.It);
    ASSERT_EQ(base::Trim(f.It.ctrl().Text()), "N100");
    // Out of view and back by the scroll bar, then away by the wheel.
    f.SS(0).setTopRow(40);
    EXPECT_FALSE(f.It.Visible()) << "parked with its cell";
    f.SS(0).setTopRow(1);
    EXPECT_TRUE(f.It.Visible());
    EXPECT_EQ(base::Trim(f.It.ctrl().Text()), "N100") << "the editor shows the number it stands on";
    EXPECT_EQ(zelle(f), std::make_pair(2, 1));
    for (int i = 0; i < 3; ++i)
        f.It_MouseWheel(0, -120);
    EXPECT_GT(f.SS(0).TopRow(), 1);
    EXPECT_EQ(base::Trim(f.SS(0).cellText(2, 1)), "N100");
    EXPECT_EQ(base::Trim(f.SS(0).cellText(4, 1)), "Text 0");
    for (int i = 0; i < 3; ++i)
        f.It_MouseWheel(0, 120);
    EXPECT_EQ(f.SS(0).TopRow(), 1);
    EXPECT_EQ(base::Trim(f.It.ctrl().Text()), "N100");
    EXPECT_EQ(base::Trim(f.SS(0).cellText(2, 1)), "N100");
    schliessen();
    EXPECT_EQ(base::Trim(psgSatz(21).substr(0, 10)), "N100");
}

namespace {

// A hazard's start, typed once (its milestone made), emptied as a whole
// (Ctrl+A selects the cell's text, Delete takes it): taken as on a measure,
// after its question; "Nein" keeps it. (Delete on a part of the date only
// leaves an incomplete date, which is refused with its message.)
TEST_F(PlanTastenTest, AHazardsStartOnceTypedCouldNotBeEmptied)
{
    const Zeichensaetze zeichen;
    planAnlegen(kPlan);
    auto& f = oeffnen();
    grid::Spread& ss = f.SS(0);
    aufZelle(f, 8, 2);
    ui.setFocus(f.It);
    ui.press(f.It, forms::vbKeyHome);
    ui.type(f.It, "20121990");
    mausAufZelle(ss, 4, 4);
    ASSERT_EQ(i32(psgSatz(22), 87), 4006);
    const int32_t id = f.GetTaskIDFromRow(2);
    ASSERT_GT(id, 0);
    for (int16_t antwort : {forms::vbNo, forms::vbYes}) {
        SCOPED_TRACE(antwort);
        mausAufZelle(ss, 8, 2);
        // All of it selected (Ctrl+A), then Delete.
        ui.press(f.It, forms::vbKeyA, forms::vbCtrlMask);
        ui.press(f.It, forms::vbKeyDelete);
        ui.answerMsgBox(antwort, "Ohne Beginn");
        ui.press(f.It, forms::vbKeyReturn);
        EXPECT_TRUE(ui.pendingScript().empty());
        EXPECT_EQ(i32(psgSatz(22), 87), antwort == forms::vbYes ? 0 : 4006);
        EXPECT_EQ(f.BZP.task(id) != nullptr, antwort == forms::vbNo);
    }
    schliessen();
}

} // namespace
