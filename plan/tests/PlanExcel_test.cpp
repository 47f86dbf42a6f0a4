#include "plan/PlanExcelExport.h"
#include "plan/PlanExcelImport.h"

#include "PlanTestSupport.h"

#include "controls/plantrel/Model.h"
#include "core/DB_Datei.h"
#include "core/DB_Satz.h"
#include "core/ValueHelpers.h"
#include "plan/SGBZPlanBearb02Frm.h"
#include "platform/cfb/CompoundFile.h"
#include "platform/base/CodePage.h"
#include "platform/xls/Workbook.h"
#include "project/SGFirstFrm.h"

#include <fstream>
#include <filesystem>

namespace {

using plantest::Pos;

constexpr int32_t D0 = projekttest::kHeute;  // 15.06.2026

// Thirteen rows: a trade, a hazard, measures; bars on rows 3, 4, 12 and 13;
// row 13 follows row 12 start to start two days early and row 4 end to end
// five days late; row 3 is a milestone.
std::vector<Pos> planMitBalken()
{
    std::vector<Pos> p = {{"01", 0, "Gewerk"}, {"01.01", 1, "Gefahr"}};
    for (int i = 3; i <= 13; ++i) {
        char nr[16];
        std::snprintf(nr, sizeof nr, "01.01.%02d", i);
        Pos pos{nr, 2, "Maßnahme " + std::to_string(i)};
        if (i == 3 || i == 4 || i == 12 || i == 13) {
            pos.beginn = D0 + i;
            pos.dauer = i == 4 ? 2 : 5;
            pos.taskId = 100 + i;
        }
        p.push_back(pos);
    }
    return p;
}

class PlanExcelTest : public plantest::PlanTest {
protected:
    plan::SGBZPlanBearb02Frm& oeffnen()
    {
        EXPECT_TRUE(plan::SGBZPlanBearb02Oeffnen());
        return *plan::gSGBZPlanBearb02;
    }
    // An empty plan, opened with the assistant's "build by hand".
    plan::SGBZPlanBearb02Frm& leererPlan(const std::string& name)
    {
        core::AktProjekt = prj(name);
        planAnlegen({});
        ui.onShow("SGFirstFrm", [this](forms::Form& frm) {
            auto& a = dynamic_cast<project::SGFirstFrm&>(frm);
            a.Opt(2).setValue(true);
            ui.click(a.Cmd(0));
        });
        return oeffnen();
    }
    void schliessen() { EXPECT_TRUE(forms::Unload(*plan::gSGBZPlanBearb02)); }

    // A workbook of text cells, the first row the headers.
    std::string mappe(const std::string& name, const std::vector<std::vector<std::string>>& zeilen)
    {
        xls::Workbook b;
        b.sheets.emplace_back("Tabelle1");
        for (std::size_t r = 0; r < zeilen.size(); ++r)
            for (std::size_t c = 0; c < zeilen[r].size(); ++c)
                if (!zeilen[r][c].empty())
                    b.sheets[0].setText(uint32_t(r), uint16_t(c), zeilen[r][c]);
        const std::string pfad = core::glPrjPf + name;
        xls::writeWorkbook(b, pfad);
        return pfad;
    }
    // Runs the import of pfad from the Extras menu.
    // meldung: a part of the message box that follows, when one does.
    void importieren(plan::SGBZPlanBearb02Frm& f, const std::string& pfad, const std::string& meldung = {})
    {
        ui.answerFile(forms::DialogKind::Open, pfad);
        if (!meldung.empty())
            ui.answerMsgBox(forms::vbOK, meldung);
        ui.click(f.menExt(4));
    }
    static std::string zelle(const xls::Sheet& s, uint32_t r, uint16_t c)
    {
        const xls::Cell* z = s.find(r, c);
        if (!z)
            return "";
        if (z->kind == xls::CellKind::Text)
            return std::string(s.text(*z));
        return std::to_string(z->number);
    }
    static std::vector<uint8_t> links(const plantrel::Model& m)
    {
        std::vector<uint8_t> b(std::size_t(m.GetLinksBufferSize()), 0);
        m.GetLinks(&b);
        return b;
    }
};

const std::vector<std::string> kKopf = {"Nr",     "Name", "Anfang",        "Ende",          "Dauer",
                                        "Meilenstein", "Vorgänger", "Pos-Nr", "Art", "Gemeinsamkeit",
                                        "Zuständigkeit", "Änderungsdatum", "", "", ""};

// A trade or hazard row shows no commonality and no responsibility in the
// grid; the workbook holds what its record holds all the same (copied
// positions of a hazard keep the trade of their record).
TEST_F(PlanExcelTest, TradeAndHazardRowsHandOverTheCommonalityAndResponsibilityOfTheirRecords)
{
    planAnlegen({{"01", 0, "Gewerk"}, {"0101858", 1, "Kopie"}, {"010185801", 2, "Maßnahme"}});
    std::string datei = psg();
    auto setze = [&](int32_t satz, std::size_t feld, const std::string& t) {
        datei.replace(std::size_t(satz - 1) * 256 + feld, t.size(), t);
    };
    setze(21, 65, "02");
    setze(22, 55, "G7");
    setze(22, 65, "01");
    setze(23, 65, "01");
    {
        std::ofstream aus(core::AktProjekt + ".PSG", std::ios::binary | std::ios::trunc);
        aus << datei;
    }
    auto& f = oeffnen();
    const std::string mappe = core::glPrjPf + "Kopie.xls";
    ui.answerFile(forms::DialogKind::Save, mappe);
    ui.answerMsgBox(forms::vbOK, "Kopie.xls' exportiert.");
    ui.click(f.menExt(3));
    schliessen();
    xls::WorkbookReader leser(mappe);
    const xls::Sheet s = leser.readSheet(0);
    EXPECT_EQ(zelle(s, 1, 10), "02");
    EXPECT_EQ(zelle(s, 2, 9), "G7");
    EXPECT_EQ(zelle(s, 2, 10), "01");
    EXPECT_EQ(zelle(s, 3, 10), "01");
}

TEST_F(PlanExcelTest, TheExportReadsBackAndImportsIntoAnEmptyPlan)
{
    planAnlegen(planMitBalken());
    auto& f = oeffnen();
    plantrel::PlantrelCtrl& bzp = f.BZP;
    ASSERT_EQ(bzp.AddBeziehung(112, 113, plantrel::AA, -2, 2), 1);
    ASSERT_EQ(bzp.AddBeziehung(104, 113, plantrel::EE, 5, 2), 1);
    bzp.setIsMileStone(103, true);
    f.FreieSpBez[1] = "Firma";
    const std::string datei = core::glPrjPf + "Plan.xls";
    ui.answerDialog(forms::DialogKind::Save, [&](forms::DialogRequest& r) {
        EXPECT_EQ(r.defaultExt, "XLS");  // added to a name typed without one
        r.fileName = datei;
        return true;
    });
    ui.answerMsgBox(forms::vbOK, "Plan.xls' exportiert.");
    ui.click(f.menExt(3));
    const int32_t zeilen = f.SS(0).MaxRows();
    std::vector<std::string> namen, nummern;
    for (int32_t r = 1; r <= zeilen; ++r) {
        namen.push_back(f.SS(0).cellText(4, r));
        nummern.push_back(f.SS(0).cellText(2, r));
    }
    const auto linksVorher = links(bzp);
    const std::string f_name5 = f.SS(0).cellText(4, 5);  // as the grid holds it
    EXPECT_EQ(f_name5.substr(0, 12), "Maßnahme 5 ");
    schliessen();

    xls::WorkbookReader leser(datei);
    ASSERT_EQ(leser.sheetNames(), std::vector<std::string>{"SiGe-Tabelle1"});
    xls::Sheet s = leser.readSheet(0);
    std::vector<std::string> kopf;
    for (uint16_t c = 0; c < 15; ++c)
        kopf.push_back(zelle(s, 0, c));
    auto erwartet = kKopf;
    erwartet[13] = "Firma";
    EXPECT_EQ(kopf, erwartet);
    EXPECT_EQ(zelle(s, 0, 15), "");
    EXPECT_EQ(s.rowCount(), 14u);
    EXPECT_EQ(zelle(s, 13, 0), "13");
    EXPECT_EQ(zelle(s, 13, 6), "12AA-2 Tage;4EE+5 Tage");
    EXPECT_EQ(zelle(s, 12, 4), "5 Tage");
    EXPECT_EQ(zelle(s, 12, 2), core::G_Num2Datum(D0 + 12));
    EXPECT_EQ(zelle(s, 12, 5), "Nein");
    EXPECT_EQ(zelle(s, 3, 5), "Ja");
    EXPECT_EQ(zelle(s, 12, 6), "");
    // Texts leave the grid's blank padding behind.
    EXPECT_EQ(zelle(s, 12, 7), "01.01.12");
    for (uint16_t c = 2; c <= 6; ++c)
        EXPECT_EQ(zelle(s, 5, c), "") << c;  // row 5 has no bar
    EXPECT_EQ(zelle(s, 5, 1), "Maßnahme 5");
    for (uint32_t r = 0; r < s.rowCount(); ++r)
        for (uint16_t c = 0; c < 16; ++c) {
            const std::string z = zelle(s, r, c);
            EXPECT_TRUE(z.empty() || z.back() != ' ') << r << "," << c << " '" << z << "'";
        }

    // Back into an empty plan: the sheet's "Nr" become the task numbers.
    auto& g = leererPlan("Leer");
    importieren(g, datei);
    EXPECT_TRUE(ui.pendingScript().empty());
    ASSERT_EQ(g.SS(0).MaxRows(), zeilen);
    for (int32_t r = 1; r <= zeilen; ++r) {
        EXPECT_EQ(g.SS(0).cellText(4, r), namen[std::size_t(r - 1)]) << r;
        EXPECT_EQ(g.SS(0).cellText(2, r), nummern[std::size_t(r - 1)]) << r;
    }
    EXPECT_EQ(g.BZP.NumTasks(), 4);
    EXPECT_EQ(g.BZP.Dauer(12), 5);
    EXPECT_EQ(g.BZP.Dauer(4), 2);
    EXPECT_NE(g.BZP.IsMileStone(3), 0);
    EXPECT_EQ(g.BZP.IsMileStone(12), 0);
    EXPECT_EQ(plan::Vorgaengertext(g.BZP, 13), "12AA-2 Tage;4EE+5 Tage");
    EXPECT_EQ(links(g.BZP).size(), linksVorher.size());
    EXPECT_FALSE(g.menExt(4).Visible());
    // The records hold the rows, the successor with the recalculated start.
    EXPECT_EQ(g.PSGInd, 20 + zeilen);
    const std::string s33 = psgSatz(33);
    EXPECT_EQ(s33.substr(0, 10), "01.01.13  ");
    EXPECT_EQ(i32(s33, 169), 13);
    EXPECT_EQ(i32(s33, 87), g.BZP.FBd(13));
    EXPECT_EQ(g.SS(0).cellText(8, 13), core::G_Num2Datum(g.BZP.FBd(13)));
    EXPECT_EQ(i32(s33, 99), 0);  // no text chains
    EXPECT_EQ(i32(psgSatz(25), 169), 0);  // row 5 has no bar
    schliessen();
}


const std::vector<std::string> kK = {"Nr",    "Name", "Anfang", "Ende", "Dauer", "Meilenstein", "Vorgänger", "Pos-Nr",
                                     "Art",   "Gem",  "Zust",   "Änd",  "F1",    "F2",          "F3"};

std::vector<std::string> zeile(std::string nr, std::string name, std::string anfang, std::string dauer,
                               std::string vorg, std::string posNr, std::string art = "2", std::string mst = "Nein")
{
    return {nr, name, anfang, "", dauer, mst, vorg, posNr, art, "ab", "gw", "01.01.2020", "x", "y", "z"};
}

TEST_F(PlanExcelTest, StopsAndErrorsLeaveGridChartAndPlanFileAsBefore)
{
    auto& f = leererPlan("Leer");
    const std::string vorher = psg();
    const std::string d0 = core::G_Num2Datum(D0);
    auto kopf = kK;
    kopf[0] = "Nr ";
    struct Fall {
        const char* was;
        std::vector<std::vector<std::string>> zeilen;
        const char* meldung;
    } faelle[] = {
        {"header with a trailing blank", {kopf, zeile("1", "a", d0, "2", "", "P1")}, "Die Struktur der Datei 'm.xls'"},
        {"numbers that differ in case and blanks",
         {kK, zeile("1", "a", d0, "2", "", "A1"), zeile("2", "b", d0, "2", "", "a1 ")},
         "da die Positionsnummer a1 nicht eindeutig ist."},
        {"repeated task number", {kK, zeile("5", "a", d0, "2", "", "P1"), zeile("5", "b", d0, "3", "", "P2")},
         "da die Vorgangsnummern nicht eindeutig sind!"},
        {"task number without position number",
         {kK, zeile("1", "a", d0, "2", "", "P1"), zeile("7", "b", d0, "2", "", "")},
         "da die Zeile 3 keine Positionsnummer enthält!"},
        {"a row without position number before rows sorted behind it",
         {kK, zeile("1", "a", d0, "2", "", "P3"), zeile("7", "b", d0, "2", "", ""), zeile("2", "c", d0, "2", "", "P1"),
          zeile("3", "d", d0, "2", "", "P2")},
         "da die Zeile 3 keine Positionsnummer enthält!"},
        {"a cycle in a row the sort moves",
         {kK, zeile("1", "a", d0, "2", "2EA+0 Tage", "P9"), zeile("2", "b", d0, "2", "1EA+0 Tage", "P1")},
         "da die Beziehung von Vorgang 2 zu Vorgang 1 in Zeile 2 einen Kreis"},
        {"duration over 32767", {kK, zeile("1", "a", d0, "2", "", "P1"), zeile("2", "b", d0, "40000", "", "P2")},
         "in Zeile 3 ein unerwarteter Fehler"},
        {"links that close a cycle",
         {kK, zeile("1", "a", d0, "2", "3EA+0 Tage", "P1"), zeile("2", "b", d0, "2", "1EA+0 Tage", "P2"),
          zeile("3", "c", d0, "2", "2AA+1 Tage", "P3")},
         "da die Beziehung von Vorgang 2 zu Vorgang 3 in Zeile 4 einen Kreis von Beziehungen schließen würde."},
        {"a task its own predecessor", {kK, zeile("1", "a", d0, "2", "", "P1"), zeile("2", "b", d0, "2", "2EE+0 Tage", "P2")},
         "da die Beziehung von Vorgang 2 zu Vorgang 2 in Zeile 3 einen Kreis"},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.was);
        const std::string pfad = mappe("m.xls", fall.zeilen);
        importieren(f, pfad, fall.meldung);
        EXPECT_TRUE(ui.pendingScript().empty());
        EXPECT_EQ(f.SS(0).MaxRows(), 0);
        EXPECT_EQ(f.BZP.NumTasks(), 0);
        EXPECT_EQ(f.BZP.GetNumBeziehungen(), -1);
        EXPECT_EQ(f.PSGInd, 20);
        EXPECT_EQ(psg(), vorher);
        EXPECT_TRUE(f.menExt(4).Visible());
    }
    // Files that are no workbook the import reads: each named with what it
    // is and what to do; a damaged one with the format message.
    schreiben(core::glPrjPf + "kein.xls", "Nr;Name\r\n");
    cfb::CompoundWriter geheim;
    geheim.addStream("Workbook", std::vector<std::uint8_t>{0x09, 0x08, 0x10, 0x00, 0x00, 0x06, 0x05, 0x00, 0, 0, 0, 0, 0, 0,
                                                           0, 0, 0, 0, 0, 0, 0x2F, 0x00, 0x06, 0x00, 0, 0, 1, 0, 1, 0});
    cfb::writeFileReplacing(core::glPrjPf + "geheim.xls", geheim.finish());
    schreiben(core::glPrjPf + "kaputt.xls", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(600, '\x7f'));
    const struct {
        const char* datei;
        std::string meldung;
    } andere[] = {
        {"kein.xls", "´ ist keine Excel-97-2003-Arbeitsmappe, sondern eine Textdatei (etwa CSV), die nur den Namen einer "
                     "Excel-Datei trägt. Öffnen Sie sie in Excel oder LibreOffice Calc"},
        {"geheim.xls", "´ ist mit einem Kennwort geschützt (verschlüsselt) und kann nicht gelesen werden. Öffnen Sie sie "
                       "in Excel oder LibreOffice Calc mit dem Kennwort und speichern Sie sie mit „Speichern unter“ ohne "
                       "Kennwort im Format „Excel 97-2003 (*.xls)“"},
        {"kaputt.xls", "Das Dateiformat der ausgewählten Datei '"},
    };
    for (const auto& a : andere) {
        SCOPED_TRACE(a.datei);
        importieren(f, core::glPrjPf + a.datei, a.meldung);
        EXPECT_TRUE(ui.pendingScript().empty());
        EXPECT_EQ(psg(), vorher);
    }
    // Cancelling the dialog changes nothing and says nothing. The dialog
    // opens in the export folder, where the export writes its files.
    std::string startOrdner = "-";
    ui.answerDialog(forms::DialogKind::Open, [&startOrdner](forms::DialogRequest& r) {
        startOrdner = r.initDir;
        return false;
    });
    ui.click(f.menExt(4));
    EXPECT_TRUE(ui.pendingScript().empty());
    EXPECT_EQ(startOrdner, core::glExpPf);
    EXPECT_NE(core::glExpPf, core::glPrjPf);
    EXPECT_EQ(psg(), vorher);
    schliessen();
}

TEST_F(PlanExcelTest, HeadersInAnyCaseKindsLinksAndTheChartRange)
{
    auto& f = leererPlan("Leer");
    auto kopf = kK;
    kopf[0] = "NR";
    kopf[2] = "anfang";
    kopf[4] = "DAUER";
    kopf[7] = "pos-NR";
    kopf[8] = "ART";
    const std::string d0 = core::G_Num2Datum(D0), d2 = core::G_Num2Datum(D0 + 2);
    const std::string pfad = mappe("m.xls", {kopf,
                                             zeile("4", "Vier", d2, "0", "", "P5", "1"),
                                             zeile("2", "Zwei", d2, "4", "1EA+0 Tage;", "P2", "-1"),
                                             zeile("", "ohne Nr", d0, "2", "", "P4"),
                                             zeile("1", "Eins", d0, "3 Tage", "", "P1", "3"),
                                             zeile("3", "Drei", "", "", "", "P3", "")});
    importieren(f, pfad, "Es wurden 1 Zeilen ohne Vorgangsnummer");
    EXPECT_TRUE(ui.pendingScript().empty());
    ASSERT_EQ(f.SS(0).MaxRows(), 4);
    // In the order of the position numbers.
    const char* nr[] = {"P1", "P2", "P3", "P5"};
    const char* art[] = {"2", "0", "2", "1"};
    for (int32_t r = 1; r <= 4; ++r) {
        EXPECT_EQ(f.SS(0).cellText(2, r).substr(0, 2), nr[r - 1]) << r;
        EXPECT_EQ(f.SS(0).cellText(3, r), art[r - 1]) << r;
    }
    EXPECT_EQ(f.SS(0).cellText(5, 1), "AB        ");  // shown again from the record
    EXPECT_EQ(f.SS(0).cellText(6, 1), "GW        ");
    // Bars only with start and duration; one link, none from the trailing ";".
    EXPECT_EQ(f.BZP.NumTasks(), 2);
    EXPECT_EQ(f.BZP.Dauer(1), 3);
    EXPECT_EQ(f.BZP.GetNumBeziehungen(), 0);
    EXPECT_EQ(f.BZP.FBd(2), D0 + 3);  // after its predecessor's end
    EXPECT_EQ(f.SS(0).cellText(8, 2), core::G_Num2Datum(D0 + 3));
    EXPECT_EQ(i32(psgSatz(22), 87), D0 + 3);
    // Bars within ten days: three days before the first start to 33 after it.
    EXPECT_EQ(f.PlanBeginn, D0 - 3);
    EXPECT_EQ(f.PlanEnde, D0 + 33);
    EXPECT_EQ(f.BZP.rangeStart(), D0 - 3);
    EXPECT_EQ(f.PSGInd, 24);
    core::DB_GetLastSatzNr(f.PSGInd, f.PSGKan);
    EXPECT_EQ(f.PSGInd, 24);
    schliessen();
}

TEST_F(PlanExcelTest, AnExportThatCannotBeWrittenIsReportedAndAnEmptyPlanGivesTheHeadersOnly)
{
    auto& f = leererPlan("Leer");
    const std::string falsch = core::glPrjPf + "fehlt/Plan.xls";
    ui.answerFile(forms::DialogKind::Save, falsch);
    ui.answerMsgBox(forms::vbOK, "Beim Exportieren des SiGe-Bauzeitenplanes ist ein unerwarteter Fehler");
    ui.click(f.menExt(3));
    EXPECT_FALSE(std::filesystem::exists(falsch));
    const std::string datei = core::glPrjPf + "Leer.xls";
    ui.answerFile(forms::DialogKind::Save, datei);
    ui.answerMsgBox(forms::vbOK, "erfolgreich");
    ui.click(f.menExt(3));
    EXPECT_TRUE(ui.pendingScript().empty());
    xls::WorkbookReader leser(datei);
    xls::Sheet s = leser.readSheet(0);
    EXPECT_EQ(s.rowCount(), 1u);
    EXPECT_EQ(zelle(s, 0, 11), "Änderungsdatum");
    schliessen();
}

// Link successors, a milestone among them and one with two predecessors:
// each record is the write-back of its row as the import leaves it (the
// records of the recalculation's successors are not left half-written), and
// the window's handling of the recalculation is back afterwards.
TEST_F(PlanExcelTest, SuccessorRowsAndRecordsAgreeAfterTheImport)
{
    auto& f = leererPlan("Leer");
    const std::string d0 = core::G_Num2Datum(D0), d9 = core::G_Num2Datum(D0 + 9);
    const std::string pfad = mappe("m.xls", {kK,
                                             zeile("1", "Eins", d0, "3 Tage", "", "P1"),
                                             zeile("2", "Meilenstein", d0, "0 Tage", "1EA+1 Tage", "P2", "2", "Ja"),
                                             zeile("3", "Drei", d0, "4 Tage", "1EA+0 Tage;2EE+2 Tage", "P3"),
                                             zeile("4", "Vier", d9, "2 Tage", "3AA-1 Tage", "P4"),
                                             zeile("5", "ohne Balken", "", "", "", "P5")});
    importieren(f, pfad);
    EXPECT_TRUE(ui.pendingScript().empty());
    ASSERT_EQ(f.SS(0).MaxRows(), 5);
    EXPECT_EQ(f.BZP.GetNumBeziehungen(), 3);
    EXPECT_NE(f.BZP.IsMileStone(2), 0);
    EXPECT_EQ(f.BZP.FBd(2), D0 + 4);
    EXPECT_EQ(f.BZP.FBd(4), f.BZP.FBd(3) - 1);
    for (int32_t r = 1; r <= 4; ++r) {
        SCOPED_TRACE(r);
        const std::string satz = psgSatz(20 + r);
        EXPECT_EQ(i32(satz, 169), r);
        EXPECT_EQ(i32(satz, 87), f.BZP.FBd(r));
        EXPECT_EQ(i32(satz, 119), D0);  // the day of the import
        EXPECT_EQ(f.SS(0).cellText(8, r), core::G_Num2Datum(f.BZP.FBd(r)));
    }
    // Writing every row back and showing it again changes neither the
    // records nor the rows.
    const std::string datei = psg();
    std::vector<std::string> zellen;
    for (int32_t r = 1; r <= 5; ++r)
        for (int32_t c = 1; c <= 21; ++c)
            zellen.push_back(f.SS(0).cellText(c, r));
    plan::PlanZeilen& z = f.Zeilen();
    for (int32_t r = 1; r <= 5; ++r) {
        z.ZeileGeaendert = true;
        z.SavePSGSatz(r, false);
        z.ShowPSGSatz(r + 20, false);
    }
    EXPECT_EQ(psg(), datei);
    std::size_t k = 0;
    for (int32_t r = 1; r <= 5; ++r)
        for (int32_t c = 1; c <= 21; ++c)
            EXPECT_EQ(f.SS(0).cellText(c, r), zellen[k++]) << r << "/" << c;
    EXPECT_TRUE(bool(f.BZP.OnBeziehungenCalced));
    schliessen();
}

// Export and import again: the same positions in the plan file's key order
// (01, 0101, 010101, ..., 02, not 01, 02, 03, 0101 by value), the same
// dates, the same split and the same links, weekends between them.
TEST_F(PlanExcelTest, ExportThenImportGivesTheSamePositionsDatesSplitsAndLinks)
{
    // D0 is a Monday. A1: Tue..Fri; A2 follows it (a Saturday start) and
    // is cut into Sat..Sun | Wed..Sat; B1 ends two days after A1.
    planAnlegen({{"01", 0, "Gewerk A"},
                 {"0101", 1, "Gefahr A"},
                 {"010101", 2, "Maßnahme A1", D0 + 1, 4, 101},
                 {"010102", 2, "Maßnahme A2", D0 + 20, 6, 102},
                 {"02", 0, "Gewerk B"},
                 {"0201", 1, "Gefahr B"},
                 {"020101", 2, "Maßnahme B1", D0 + 30, 3, 103},
                 {"020102", 2, "ohne Termin"},
                 {"03", 0, "Gewerk C"}});
    auto& f = oeffnen();
    plantrel::PlantrelCtrl& bzp = f.BZP;
    ASSERT_EQ(bzp.CutSubTask(102, D0 + 22), 2);
    ASSERT_EQ(bzp.SetSubTaskData(102, 2, D0 + 24, 3, 4, plantrel::kCalendarDays), 1);
    ASSERT_EQ(bzp.AddBeziehung(101, 102, plantrel::EA, 0, plantrel::kCalendarDays), 1);
    ASSERT_EQ(bzp.AddBeziehung(101, 103, plantrel::EE, 2, plantrel::kCalendarDays), 1);
    ASSERT_EQ(bzp.AddBeziehung(102, 103, plantrel::AA, -3, plantrel::kCalendarDays), 1);
    bzp.RecalcBeziehungen(plantrel::kRecalcRaiseEvent);
    ASSERT_EQ(bzp.FBd(102), D0 + 5);
    ASSERT_EQ(bzp.GetSubTaskStartDate(102, 1), D0 + 9);
    ASSERT_EQ(bzp.FEd(102), D0 + 12);
    ASSERT_EQ(bzp.FEd(103), D0 + 6);

    // What the plan holds, by row: cells, bar geometry, links by rows.
    struct Balken {
        plantrel::Day start, ende;
        int32_t dauer;
        std::vector<std::pair<plantrel::Day, int32_t>> teile;
        bool operator==(const Balken&) const = default;
    };
    auto zeilen = [](plan::SGBZPlanBearb02Frm& w) {
        std::vector<std::string> t;
        for (int32_t r = 1; r <= w.SS(0).MaxRows(); ++r)
            for (int32_t c : {2, 3, 4, 8, 9, 10})
                t.push_back(std::to_string(r) + "/" + std::to_string(c) + " " + w.SS(0).cellText(c, r));
        return t;
    };
    auto balken = [](plan::SGBZPlanBearb02Frm& w) {
        std::vector<Balken> b;
        for (int32_t r = 1; r <= w.SS(0).MaxRows(); ++r) {
            const int32_t id = w.GetTaskIDFromRow(r);
            Balken x{-1, -1, -1, {}};
            if (const plantrel::Task* t = w.BZP.task(id)) {
                x = {w.BZP.FBd(id), w.BZP.FEd(id), w.BZP.Dauer(id), {}};
                for (const plantrel::Part& p : t->parts)
                    x.teile.emplace_back(p.start, p.length);
            }
            b.push_back(x);
        }
        return b;
    };
    auto beziehungen = [](plan::SGBZPlanBearb02Frm& w) {
        std::vector<std::array<int32_t, 5>> l;
        for (const plantrel::Link& k : w.BZP.links())
            l.push_back({w.BZP.ZNr(k.predecessor), w.BZP.ZNr(k.successor), k.type, k.lag, k.kind});
        return l;
    };
    // The record fields a position carries: number, kind, text, start, duration.
    auto saetze = [this](int32_t anzahl) {
        std::vector<std::string> v;
        for (int32_t n = 21; n < 21 + anzahl; ++n) {
            const std::string satz = psgSatz(n);
            v.push_back(satz.substr(0, 55) + "|" + std::to_string(i32(satz, 87)) + "|" + satz.substr(91, 8));
        }
        return v;
    };
    const auto zeilenVorher = zeilen(f);
    const auto balkenVorher = balken(f);
    const auto beziehungenVorher = beziehungen(f);
    const int32_t anzahl = f.SS(0).MaxRows();
    const auto saetzeVorher = saetze(anzahl);
    ASSERT_EQ(anzahl, 9);

    const std::string datei = core::glPrjPf + "Rund.xls";
    ui.answerFile(forms::DialogKind::Save, datei);
    ui.answerMsgBox(forms::vbOK, "Rund.xls' exportiert.");
    ui.click(f.menExt(3));
    schliessen();

    auto& g = leererPlan("Leer");
    importieren(g, datei);
    EXPECT_TRUE(ui.pendingScript().empty());
    ASSERT_EQ(g.SS(0).MaxRows(), anzahl);
    EXPECT_EQ(zeilen(g), zeilenVorher);
    EXPECT_EQ(balken(g), balkenVorher);
    EXPECT_EQ(beziehungen(g), beziehungenVorher);
    EXPECT_EQ(saetze(anzahl), saetzeVorher);
    // The plan file is in key order.
    for (int32_t n = 22; n < 21 + anzahl; ++n)
        EXPECT_LT(psgSatz(n - 1).substr(0, 10), psgSatz(n).substr(0, 10)) << n;
    schliessen();

    // Opened again, the split and the dates are still there.
    auto& h = oeffnen();
    EXPECT_EQ(balken(h), balkenVorher);
    EXPECT_EQ(zeilen(h), zeilenVorher);
    schliessen();
}

// Starts as the workbook's date cells or as date texts in any short form:
// each gives its bar's start, the texts in the grid's form.
TEST_F(PlanExcelTest, StartsAsDateCellsOrDateTexts)
{
    auto& f = leererPlan("Leer");
    xls::Workbook b;
    b.sheets.emplace_back("Tabelle1");
    xls::Sheet& s = b.sheets[0];
    const std::uint16_t datum = b.addStyle({"DD.MM.YYYY", false, xls::HAlign::General});
    std::vector<std::vector<std::string>> zeilen = {kK, zeile("1", "Zahl", "", "2", "", "P1"),
                                                          zeile("2", "Kurz", "15.6.26", "2", "", "P2"),
                                                          zeile("3", "Lang", "17.06.2026", "2", "", "P3"),
                                                          zeile("4", "Ohne", "", "", "", "P4")};
    zeilen[2][9] = "\xC3\xA4" "b";  // upper case beyond ASCII too
    zeilen[3][5] = "JA";
    zeilen[4][2] = "   ";  // no date: stays as it is
    for (std::size_t r = 0; r < zeilen.size(); ++r)
        for (std::size_t c = 0; c < zeilen[r].size(); ++c)
            if (!zeilen[r][c].empty())
                s.setText(uint32_t(r), uint16_t(c), zeilen[r][c]);
    s.setNumber(1, 2, xls::dateToSerial({2026, 6, 16}, false), datum);
    s.setNumber(1, 3, xls::dateToSerial({2026, 6, 18}, false), datum);
    const std::string pfad = core::glPrjPf + "d.xls";
    xls::writeWorkbook(b, pfad);
    importieren(f, pfad);
    EXPECT_TRUE(ui.pendingScript().empty());
    ASSERT_EQ(f.SS(0).MaxRows(), 4);
    EXPECT_EQ(f.BZP.FBd(1), D0 + 1);
    EXPECT_EQ(f.BZP.FBd(2), D0);
    EXPECT_EQ(f.BZP.FBd(3), D0 + 2);
    EXPECT_FALSE(f.BZP.task(4));
    // The short form is rewritten as a date cell of the grid's form.
    const char* anfang[] = {"16.06.2026", "15.06.2026", "17.06.2026", "   "};
    for (int32_t r = 2; r <= 5; ++r)
        EXPECT_EQ(f.VirtSpread.cellText(3, r), anfang[r - 2]) << r;
    f.VirtSpread.setCol(3);
    f.VirtSpread.setRow(3);
    EXPECT_EQ(f.VirtSpread.CellType(), grid::CellTypeDate);
    EXPECT_EQ(f.VirtSpread.cellText(4, 2), "18.06.2026");
    EXPECT_EQ(f.SS(0).cellText(5, 2).substr(0, 3), "\xC3\x84" "B");
    EXPECT_TRUE(f.BZP.IsMileStone(3));
    EXPECT_FALSE(f.BZP.IsMileStone(2));
    EXPECT_EQ(f.SS(0).cellText(8, 2), core::G_Num2Datum(D0));
    schliessen();
}

TEST(PlanExcelWerte, PredecessorTextsKindsAndNumbers)
{
    using V = plan::ExcelVorgaenger;
    const std::pair<const char*, std::vector<V>> vorg[] = {
        {"5EA+2 Tage;7AA-1 Tage", {{5, 1, 2}, {7, 2, -1}}},
        {"5", {{5, 1, 0}}},
        {"3EA+0 Tage;", {{3, 1, 0}, {0, 1, 0}}},
        {"12ae-3", {{12, 4, -3}}},
        {"4EE", {{4, 3, 0}}},
        {"AA", {{0, 1, 0}}},
        {"9XY+1", {{9, 1, 1}}},
    };
    for (const auto& [text, links] : vorg)
        EXPECT_EQ(plan::ExcelVorgaengerLesen(text), links) << text;
    const std::pair<const char*, const char*> arten[] = {{"3", "2"}, {"-1", "0"}, {"", "2"}, {"  ", "2"},
                                                         {"1", "1"}, {"0", "0"}, {"7 x", "2"}};
    for (const auto& [text, art] : arten)
        EXPECT_EQ(plan::ExcelArt(text), art) << text;
    EXPECT_EQ(plan::ExcelZahl("5 Tage"), 5);
    EXPECT_EQ(plan::ExcelZahl(" 1 2"), 12);
    EXPECT_EQ(plan::ExcelZahl("abc"), 0);
    EXPECT_EQ(plan::ExcelZahl("-4"), -4);
}

// Plain signed digits are read directly; every other text goes the general
// way. Both give the number the general reading gives.
TEST(PlanExcelWerte, NumbersReadDirectlyOrGenerallyAlike)
{
    const std::pair<const char*, int32_t> zahlen[] = {
        {"+7", 7},          {"- 3", -3},     {"\t-0 ", 0},     {"123456789", 123456789},
        {"1234567890", 1234567890},          {"5\t", 5},        {"3.6", 4},
        {"2e1", 20},        {"--5", 0},      {"5-", 5},         {"1,5", 1},
        {"+", 0},           {"", 0},         {"0007", 7},       {"4 5 6", 456},
        {"+2 Tage", 2},     {"-3 Tage", -3}, {"12x", 12},       {"3e", 3},
        {"2d1", 20},        {"7.5 Tage", 8}, {"1234567890 Tage", 1234567890},
    };
    for (const auto& [text, zahl] : zahlen)
        EXPECT_EQ(plan::ExcelZahl(text), zahl) << '"' << text << '"';
    using V = plan::ExcelVorgaenger;
    // Kinds in any case; the bytes of a non-ASCII letter spell no kind.
    const std::pair<const char*, std::vector<V>> vorg[] = {
        {"7Ee-2;8aa", {{7, 3, -2}, {8, 2, 0}}},
        {"5\xC3\xA4" "a+1", {{5, 1, 1}}},
        {"6aE", {{6, 4, 0}}},
        {"6eA+1", {{6, 1, 1}}},
    };
    for (const auto& [text, links] : vorg)
        EXPECT_EQ(plan::ExcelVorgaengerLesen(text), links) << text;
}

} // namespace

// A designation stored with a leading blank (" Stützmauer") reaches the
// workbook as stored, without the padding only; imported into a project
// whose trades lack two of the plan's responsibilities, the positions keep
// them and the user is told which.
TEST_F(PlanExcelTest, TheImportKeptResponsibilitiesThatAreNoTradesOfTheProjectWithoutAWord)
{
    // The rows' responsibilities: 01 (a trade here), 04 and 02 (none).
    auto mit = [](std::vector<std::string> z, const std::string& gewerk) {
        z[10] = gewerk;
        return z;
    };
    const std::string pfad =
        mappe("Fremd.xls", {kK, mit(zeile("1", " Stützmauer sichern", "", "", "", "01.01.01"), "01"),
                            mit(zeile("2", "Baugrube", "", "", "", "01.01.02"), "04"),
                            mit(zeile("3", "Kran", "", "", "", "01.01.03"), "02")});
    auto& g = leererPlan("Neu");
    {
        int32_t ind = 0;
        int16_t ch = projekttest::ProjektTest::oeffnen(core::AktProjekt + ".PGW", core::DBZugriffRandom, ind);
        ASSERT_NE(ch, 0);
        int32_t n = 0;
        bool ok = false;
        std::string nr = "01";
        core::DB_AddNew(core::AktProjekt + ".PGW", nr, core::SatzartGW, ch, ind, n, ok);
        ASSERT_TRUE(ok);
        core::DB_Close(ch, false);
    }
    importieren(g, pfad, "Die Zuständigkeiten 02, 04 der eingelesenen Positionen sind in diesem Projekt keine Gewerke.");
    EXPECT_TRUE(ui.pendingScript().empty());
    ASSERT_EQ(g.SS(0).MaxRows(), 3);
    EXPECT_EQ(psgSatz(21).substr(12, 20), base::toAnsi(" Stützmauer sichern "));
    EXPECT_EQ(psgSatz(22).substr(65, 10), "04        ");
    EXPECT_EQ(psgSatz(23).substr(65, 10), "02        ");

    // Exported again: the leading blank stays, the padding does not.
    const std::string datei = core::glPrjPf + "Wieder.xls";
    ui.answerFile(forms::DialogKind::Save, datei);
    ui.answerMsgBox(forms::vbOK, "Wieder.xls' exportiert.");
    ui.click(g.menExt(3));
    xls::WorkbookReader leser(datei);
    const xls::Sheet s = leser.readSheet(0);
    EXPECT_EQ(zelle(s, 1, 1), " Stützmauer sichern");
    EXPECT_EQ(zelle(s, 2, 10), "04");
    schliessen();
}
