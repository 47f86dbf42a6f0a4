#include "plan/SGBZPlanBearb02Frm.h"

#include "PlanTestSupport.h"

#include "core/DB_Datei.h"
#include "core/ValueHelpers.h"
#include "platform/files/FileNumbers.h"
#include "platform/ini/Profile.h"
#include "project/PSGKopf.h"
#include "project/SGFirstFrm.h"
#include "ui/FormLayout.h"
#include "ui/SSRoutines.h"

#include <filesystem>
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
    // The plan's days come from the dated positions.
    EXPECT_EQ(f.PlanBeginn, 4000);
    EXPECT_EQ(f.PlanEnde, 4011);
    schliessen();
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
    bzp.RecalcBeziehungen();  // reopening recalculates along the links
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
    schliessen();

    // .PSG: plan days, chain starts and captions in the header.
    std::string r2 = psgSatz(2), r3 = psgSatz(3);
    EXPECT_EQ(i32(r2, 224), 4000);
    EXPECT_EQ(i32(r2, 228), 4011);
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
    EXPECT_EQ(f.BZPG.Top(), forms::Screen().TwipsPerPixelY());
    EXPECT_EQ(f.BZPG.Height(), f.SS(1).Height());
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
