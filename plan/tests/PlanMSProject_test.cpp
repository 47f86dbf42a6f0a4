#include "plan/PlanMSProject.h"

#include "PlanTestSupport.h"

#include "controls/plantrel/Model.h"
#include "core/ValueHelpers.h"
#include "plan/SGBZPlanBearb02Frm.h"
#include "platform/msproject/MSProject.h"
#include "platform/msproject/testing/XmlLesen.h"
#include "ui/FormLayout.h"

#include <array>
#include <filesystem>

namespace {

using plantest::Pos;
using Xml = msproject::test::XmlLesen;

constexpr int32_t D0 = projekttest::kHeute;  // 15.06.2026

// ISO date of a day number as the exchange file writes it.
std::string iso(int32_t tag, const char* zeit = "08:00:00")
{
    std::string d = core::G_Num2Datum(tag);  // dd.mm.yyyy
    return d.substr(6, 4) + "-" + d.substr(3, 2) + "-" + d.substr(0, 2) + "T" + zeit;
}

class PlanMSProjectTest : public plantest::PlanTest {
protected:
    // Rows: trade, hazard, a measure without bar, a common installation,
    // a measure with a bar of three parts, two more measures with bars.
    void SetUp() override
    {
        PlanTest::SetUp();
        planAnlegen({{"01", 0, "Gewerk"},
                     {"01.01", 1, "Gefahr"},
                     {"02", 2, "ohne Balken"},
                     {"GS01", 3, "Gerüst"},
                     {" 01.01.01 ", 2, "Geländer"},
                     {"01.01.02", 2, "Netze"},
                     {"01.01.03", 2, "Zaun"}});
        int32_t letzter = 0;
        kanal = oeffnen(core::AktProjekt + ".PSG", core::DBZugriffRandom, letzter);
        ASSERT_NE(kanal, 0);
        bzp.setNumRows(8);
        for (auto [nr, zeile, beginn, dauer] : {std::array<int32_t, 4>{11, 5, D0, 6}, {12, 6, D0 + 12, 4},
                                               {13, 7, D0 + 20, 2}}) {
            int32_t n = nr;
            ASSERT_EQ(bzp.AddTask(&n, zeile, "x", beginn, int16_t(dauer), 0, 0xFF0000, 1, 2, plantrel::kAddKeepNumber),
                      1);
        }
        // Bar 11: D0..D0+1, D0+4, D0+7..D0+9.
        ASSERT_EQ(bzp.CutSubTask(11, D0 + 2), 2);
        ASSERT_EQ(bzp.setPartStart(11, 1, D0 + 4), 1);
        ASSERT_EQ(bzp.CutSubTask(11, D0 + 5), 3);
        ASSERT_EQ(bzp.setPartStart(11, 2, D0 + 7), 1);
        ASSERT_EQ(bzp.GetSubTaskEndDate(11, 0), D0 + 1);
        ASSERT_EQ(bzp.GetSubTaskStartDate(11, 2), D0 + 7);
        bzp.setTaskCaption(12, 5, "innen");
        bzp.setTaskCaption(11, 1, "links");
        bzp.setTaskCaption(11, 3, "rechts");
        ASSERT_EQ(bzp.AddBeziehung(11, 12, plantrel::AA, -2, 2), 1);
        ASSERT_EQ(bzp.AddBeziehung(12, 13, plantrel::AE, 5, 2), 1);
        ASSERT_EQ(bzp.AddBeziehung(11, 13, plantrel::EE, 0, 2), 1);
        quelle.psgKan = kanal;
        quelle.zeilen = 7;
        quelle.bzp = &bzp;
        quelle.projektName = "Bau";
        quelle.taskIdVonZeile = [](int32_t r) { return r == 5 ? 11 : r == 6 ? 12 : r == 7 ? 13 : 0; };
    }

    plantrel::Model bzp;
    int16_t kanal = 0;
    plan::MSProjectQuelle quelle;
};

TEST_F(PlanMSProjectTest, TheExchangeFileHoldsTasksOutlineLinksInterruptionsAndTexts)
{
    msproject::Application app;
    std::vector<std::string> aktionen;
    quelle.aktion = [&](const std::string& t) { aktionen.push_back(t); };
    plan::MSProjectAufbauen(app, quelle);
    EXPECT_EQ(aktionen, (std::vector<std::string>{"Erstelle Projekt", "Initialisiere Arbeitskalender",
                                                  "Exportiere Vorgänge", "Erstelle Verknüpfungen",
                                                  "Erstelle Sammelvorgänge"}));
    const std::string datei = core::AktProjekt + ".XML";
    app.ActiveProject().save(datei);
    Xml x(lesen(datei));
    EXPECT_EQ(x.rootName(), "Project");
    EXPECT_EQ(x.rootNamespace(), "http://schemas.microsoft.com/project");
    EXPECT_EQ(x.one("/p:Project/p:Name"), "Bau");

    // The seven-day calendar, used by every task.
    EXPECT_EQ(x.all("//p:Calendar[p:Name='Kalendertage']/p:WeekDays/p:WeekDay/p:DayWorking"),
              std::vector<std::string>(7, "1"));
    const std::string kal = x.one("//p:Calendar[p:Name='Kalendertage']/p:UID");
    EXPECT_EQ(x.all("//p:Task/p:CalendarUID"), std::vector<std::string>(7, kal));

    // One task per row, named by the stored designation without the blanks
    // that pad it to its 43 characters in the record.
    auto namen = x.all("//p:Task/p:Name");
    ASSERT_EQ(namen.size(), 7u);
    EXPECT_EQ(namen[4], "Geländer");
    for (const std::string& n : namen)
        EXPECT_TRUE(!n.empty() && n.back() != ' ') << "'" << n << "'";
    // Kinds 0 to 3 give levels 1 to 4, never more than one below the task before.
    EXPECT_EQ(x.all("//p:Task/p:OutlineLevel"), (std::vector<std::string>{"1", "2", "3", "4", "3", "3", "3"}));
    // A row above deeper rows is a summary task.
    EXPECT_EQ(x.all("//p:Task/p:Summary"), (std::vector<std::string>{"1", "1", "1", "0", "0", "0", "0"}));

    // Start and duration of the measures with a bar; none for the others.
    EXPECT_EQ(x.one("//p:Task[p:ID=5]/p:Start"), iso(D0));
    EXPECT_EQ(x.one("//p:Task[p:ID=5]/p:Duration"), "PT48H0M0S");
    EXPECT_EQ(x.one("//p:Task[p:ID=5]/p:Finish"), iso(D0 + 9, "17:00:00"));
    EXPECT_EQ(x.one("//p:Task[p:ID=3]/p:ConstraintType"), "0");
    // A three-part bar: two interruptions, gaps of zero work.
    const std::string uidA = x.one("//p:Task[p:ID=5]/p:UID");
    EXPECT_EQ(x.one("//p:Assignment/p:TaskUID"), uidA);
    EXPECT_EQ(x.all("//p:Assignment[p:TaskUID=" + uidA + "]/p:TimephasedData/p:Value"),
              (std::vector<std::string>{"PT8H0M0S", "PT8H0M0S", "PT0H0M0S", "PT0H0M0S", "PT8H0M0S", "PT0H0M0S",
                                        "PT0H0M0S", "PT8H0M0S", "PT8H0M0S", "PT8H0M0S"}));

    // Links on the successor: 2 -> 3 (start-start), 4 -> 2, 3 -> 0; lags in days.
    const std::string uidB = x.one("//p:Task[p:ID=6]/p:UID");
    EXPECT_EQ(x.one("//p:Task[p:ID=6]/p:PredecessorLink/p:PredecessorUID"), uidA);
    EXPECT_EQ(x.one("//p:Task[p:ID=6]/p:PredecessorLink/p:Type"), "3");
    EXPECT_EQ(x.one("//p:Task[p:ID=6]/p:PredecessorLink/p:LinkLag"), "-9600");
    EXPECT_EQ(x.all("//p:Task[p:ID=7]/p:PredecessorLink/p:PredecessorUID").size(), 2u);
    EXPECT_EQ(x.one("//p:Task[p:ID=7]/p:PredecessorLink[p:PredecessorUID=" + uidB + "]/p:Type"), "2");
    EXPECT_EQ(x.one("//p:Task[p:ID=7]/p:PredecessorLink[p:PredecessorUID=" + uidB + "]/p:LinkLag"), "24000");
    EXPECT_EQ(x.one("//p:Task[p:ID=7]/p:PredecessorLink[p:PredecessorUID=" + uidA + "]/p:Type"), "0");

    // Captions: caption 5 alone in Text5; 1 and 3 in Text1 and Text2.
    auto text = [&](int id, int feld) {
        return x.all("//p:Task[p:ID=" + std::to_string(id) + "]/p:ExtendedAttribute[p:FieldID=" +
                     std::to_string(msproject::kFieldText[feld - 1]) + "]/p:Value");
    };
    EXPECT_EQ(text(6, 5), std::vector<std::string>{"innen"});
    for (int f = 1; f <= 4; ++f)
        EXPECT_TRUE(text(6, f).empty()) << f;
    EXPECT_EQ(text(5, 1), std::vector<std::string>{"links"});
    EXPECT_EQ(text(5, 2), std::vector<std::string>{"rechts"});
    // Number, commonality and trade trimmed; empty ones not written.
    EXPECT_EQ(text(5, 6), std::vector<std::string>{"01.01.01"});
    EXPECT_TRUE(text(5, 7).empty());
    EXPECT_EQ(text(4, 6), std::vector<std::string>{"GS01"});
    // Bar texts have no place in the file; the calls are made for every
    // non-empty caption.
    ASSERT_EQ(app.barTexts().size(), 3u);
    EXPECT_EQ(app.barTexts()[2].taskPosition, 6);
    EXPECT_EQ(app.barTexts()[2].argument, 16);
    EXPECT_EQ(app.barTexts()[2].field, "Text5");
}

TEST_F(PlanMSProjectTest, AnEmptyGridGivesTheCalendarAndNoTasks)
{
    plantrel::Model leer;
    quelle.zeilen = 0;
    quelle.bzp = &leer;
    msproject::Application app;
    plan::MSProjectAufbauen(app, quelle);
    Xml x(app.ActiveProject().toXml());
    EXPECT_EQ(x.all("//p:Task").size(), 0u);
    EXPECT_EQ(x.all("//p:Calendar[p:Name='Kalendertage']/p:WeekDays/p:WeekDay/p:DayWorking"),
              std::vector<std::string>(7, "1"));
}

TEST_F(PlanMSProjectTest, LinkTypesOfTheChartMapToThoseOfThePlanningProgram)
{
    const std::pair<int32_t, int16_t> faelle[] = {{1, 1}, {2, 3}, {3, 0}, {4, 2}, {0, -1}, {5, -1}};
    for (auto [chart, ms] : faelle)
        EXPECT_EQ(plan::MSProjectVerknuepfungsArt(chart), ms) << chart;
}

class PlanMSProjectFensterTest : public plantest::PlanTest {};

TEST_F(PlanMSProjectFensterTest, TheMenuWritesTheChosenFileAndNamesItOrLeavesNone)
{
    planAnlegen({{"01", 0, "Gewerk"}, {"01.01.01", 2, "Geländer", D0, 5, 0}});
    ASSERT_TRUE(plan::SGBZPlanBearb02Oeffnen());
    auto& f = *plan::gSGBZPlanBearb02;
    ASSERT_TRUE(f.menExt(5).Enabled());

    const std::string datei = core::glPrjPf + "Plan.XML";
    ui.answerDialog(forms::DialogKind::Save, [&](forms::DialogRequest& r) {
        EXPECT_EQ(r.defaultExt, "XML");  // added to a name typed without one
        r.fileName = datei;
        return true;
    });
    ui.answerMsgBox(forms::vbOK, datei);
    ui.click(f.menExt(5));
    Xml x(lesen(datei));
    EXPECT_EQ(x.all("//p:Task/p:Name").size(), 2u);
    EXPECT_EQ(x.one("//p:Task[p:ID=2]/p:Start"), iso(D0));
    EXPECT_EQ(x.one("//p:Task[p:ID=2]/p:Duration"), "PT40H0M0S");
    EXPECT_FALSE(ui::IsFormLoaded("SimpleProgressFrm"));

    // Cancel: nothing is written.
    ui.cancelDialog(forms::DialogKind::Save);
    ui.click(f.menExt(5));
    // A target that cannot be written: the error is reported, no file.
    const std::string falsch = core::glPrjPf + "fehlt/Plan.XML";
    ui.answerFile(forms::DialogKind::Save, falsch);
    ui.answerMsgBox(forms::vbOK, "SGBZPlanBearb02Frm.ExportToMSProject");
    ui.click(f.menExt(5));
    EXPECT_FALSE(std::filesystem::exists(falsch));
    EXPECT_FALSE(std::filesystem::exists(falsch + ".~neu"));
    EXPECT_FALSE(ui::IsFormLoaded("SimpleProgressFrm"));
    EXPECT_TRUE(ui.pendingScript().empty());
    EXPECT_TRUE(forms::Unload(f));
}

} // namespace
