#include "plan/PlanZeilen.h"
#include "plan/PlanDateien.h"

#include "PlanTestSupport.h"

#include "controls/plantrel/Plantrel.h"
#include "core/DB_Datei.h"
#include "core/DB_SatzIO.h"
#include "controls/tembar/TimeScale.h"
#include "core/SatzFeld.h"
#include "core/ValueHelpers.h"
#include "platform/base/Format.h"
#include "platform/base/Strings.h"
#include "platform/base/Variant.h"
#include "platform/grid/Spread.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

using plantest::Pos;

class Fenster : public forms::Form {
public:
    Fenster() : Form("ZeilenTest") {}
    grid::Spread SS{this, "SS", {0, 0, 9000, 4000}};
    plantrel::PlantrelCtrl BZP{this, "BZP", {0, 0, 4000, 3000}};
};

class PlanZeilenTest : public plantest::PlanTest {
protected:
    // Opens the plan and fills grid and chart as the window does.
    bool laden(const std::vector<Pos>& pos)
    {
        planAnlegen(pos);
        kanal = oeffnen(core::AktProjekt + ".PSG", core::DBZugriffRandom, ind);
        fenster.SS.setMaxCols(21);
        fenster.SS.setMaxRows(ind - 20);
        zeilen.PSGKan = kanal;
        zeilen.PSGInd = ind;
        zeilen.PlanBeginn = 5000;
        return zeilen.ShowAllPSGSaetze();
    }
    std::string zelle(int c, int r) { return fenster.SS.cellText(c, r); }
    void TearDown() override
    {
        core::DB_Close(kanal, false);
        PlanTest::TearDown();
    }
    Fenster fenster;
    plan::PlanZeilen zeilen{fenster.SS, fenster.BZP};
    int16_t kanal = 0;
    int32_t ind = 0;
};

TEST_F(PlanZeilenTest, RecordsBecomeRowsAndBarsByKind)
{
    struct Fall {
        Pos pos;
        int16_t tage;        // bar length, 0 = no bar
        bool meilenstein;
        std::string spalte9;
    };
    const Fall faelle[] = {
        {{"01", 2, "zweieinhalb", 4000, 2.5, 0}, 2, false, "2"},
        {{"02", 2, "dreieinhalb", 4000, 3.5, 0}, 4, false, "4"},
        {{"03", 0, "Gewerk", 4100, 5, 7}, 1, true, "5"},
        {{"04", 2, "ohne Beginn", 0, 5, 0}, 0, false, ""},
        {{"05", 2, "ohne Dauer", 4000, 0, 0}, 0, false, ""},
        {{"06", 2, "sehr lang", 4000, 1e6, 0}, 32767, false, "32767"},
    };
    std::vector<Pos> pos;
    for (const auto& f : faelle)
        pos.push_back(f.pos);
    ASSERT_TRUE(laden(pos));
    for (std::size_t i = 0; i < std::size(faelle); ++i) {
        SCOPED_TRACE(faelle[i].pos.text);
        const int32_t row = int32_t(i + 1);
        EXPECT_EQ(zelle(9, row), faelle[i].spalte9);
        const int32_t id = int32_t(std::atoi(zelle(21, row).c_str()));
        if (faelle[i].tage == 0) {
            EXPECT_EQ(zelle(21, row), "");
            EXPECT_EQ(zelle(10, row), "");
            continue;
        }
        ASSERT_GT(id, 0);
        EXPECT_EQ(fenster.BZP.ZNr(id), row);
        EXPECT_EQ(fenster.BZP.IsMileStone(id) != 0, faelle[i].meilenstein);
        if (!faelle[i].meilenstein) {
            EXPECT_EQ(fenster.BZP.Dauer(id), faelle[i].tage);
            EXPECT_EQ(zelle(10, row), core::G_Num2Datum(fenster.BZP.FEd(id)));
        }
        // A bar the chart numbered is kept in the record at offset 169.
        EXPECT_EQ(i32(psgSatz(20 + row), 169), id);
    }
    // The long duration stays in the record as it was.
    std::string s = psgSatz(26);
    double d;
    std::memcpy(&d, s.data() + 91, 8);
    EXPECT_EQ(d, 1e6);
}

// The fill reads texts straight from the record buffer: ASCII and ANSI
// texts (umlauts, the euro sign) show in their cells exactly as the field
// reader gives them, trailing blanks included, and the bar takes the same
// designation.
TEST_F(PlanZeilenTest, RecordTextsShowInTheirCellsAsTheFieldReaderGivesThem)
{
    ASSERT_TRUE(laden({{"Ä1", 2, "Maßnahme für Gerüst 100 \xE2\x82\xAC", 4000, 3},
                       {"02", 0, "Gewerk Öl", 4100, 1, 0},
                       {"03", 2, "plain ascii text", 0, 0}}));
    for (int32_t row = 1; row <= 3; ++row) {
        SCOPED_TRACE(row);
        const std::string s = psgSatz(20 + row);
        const core::SatzDaten r(s.data(), s.size());
        EXPECT_EQ(zelle(2, row), core::SF_GetText(r, 0, 10));
        EXPECT_EQ(zelle(4, row), core::SF_GetText(r, 12, 43));
        EXPECT_EQ(zelle(3, row), std::to_string(core::SF_GetI16(r, 10)));
        if (row != 2) {
            EXPECT_EQ(zelle(5, row), core::SF_GetText(r, 55, 10));
            EXPECT_EQ(zelle(18, row), core::SF_GetText(r, 124, 15));
        }
    }
    EXPECT_EQ(zelle(4, 1).substr(0, 30), "Maßnahme für Gerüst 100 €");
    const int32_t id = int32_t(std::atoi(zelle(21, 1).c_str()));
    ASSERT_GT(id, 0);
    EXPECT_EQ(fenster.BZP.TaskBezeichnung(id), base::Left(core::SF_GetText(core::SatzDaten(psgSatz(21).data(), 256), 12, 43), 49));
}

TEST_F(PlanZeilenTest, TrailingRecordsTheGridDoesNotShowSurviveOpening)
{
    ASSERT_TRUE(laden({{"01", 2, "a", 4000, 2}, {"02", 1, "b"}, {"03", 2, "c"}, {"GS01", 2, "gs", 0, 0, -4},
                       {"GS02", 3, "kind 3"}}));
    EXPECT_EQ(fenster.SS.MaxRows(), 3);
    EXPECT_EQ(zeilen.PSGInd, 25);
    int32_t letzter = 0;
    core::DB_GetLastSatzNr(letzter, kanal);
    EXPECT_EQ(letzter, 25);  // the file keeps them
    EXPECT_EQ(i32(psgSatz(24), 169), 0);  // a negative bar number is still reset
    EXPECT_EQ(psgSatz(25).substr(0, 4), "GS02");
    EXPECT_EQ(zeilen.VersetzterSatz(), 0);
}

// Locks, bold type and button of each kind's row after opening: a measure
// row can edit columns 5..9 only, trade and hazard rows none of 5..7, 9..21.
TEST_F(PlanZeilenTest, RowsAreStyledByKind)
{
    ASSERT_TRUE(laden({{"01", 0, "Gewerk"}, {"02", 1, "Gefaehrdung"}, {"03", 2, "Massnahme", 4000, 2}}));
    auto& ss = fenster.SS;
    auto gesperrt = [&](int32_t c, int32_t r) {
        ss.setCol(c);
        ss.setRow(r);
        return ss.Lock();
    };
    for (int32_t r = 1; r <= 3; ++r) {
        SCOPED_TRACE(r);
        const bool massnahme = r == 3;
        for (int32_t c : {5, 6, 7, 9})
            EXPECT_EQ(gesperrt(c, r), !massnahme) << c;
        if (massnahme) {
            EXPECT_FALSE(gesperrt(8, r));
        }
        for (int32_t c = 10; c <= 21; ++c)
            EXPECT_TRUE(gesperrt(c, r)) << c;
        ss.setCol(2);
        ss.setRow(r);
        EXPECT_EQ(ss.FontBold(), !massnahme);
        ss.setCol(1);
        EXPECT_EQ(ss.CellType() == grid::CellTypeButton, !massnahme);
    }
}

// Opening styles a row that has no settings of its own like the first such
// row of its kind; the result must be what styling each row by itself
// gives: every kind after every other, rows with settings of their own
// before the fill, and a column setting made after it, which overrides
// both alike.
TEST_F(PlanZeilenTest, RowsStyledLikeAnEarlierRowOfTheirKindEqualRowsStyledOneByOne)
{
    const int16_t arten[] = {0, 2, 2, 1, 2, 0, 1, 1, 2, 0, 0, 2, 1, 2};
    std::vector<Pos> pos;
    for (std::size_t i = 0; i < std::size(arten); ++i) {
        char nr[8];
        std::snprintf(nr, sizeof nr, "%02d", int(i + 1));
        pos.push_back({nr, arten[i], std::string("Pos ") + nr, i % 3 ? 4000 + int32_t(i) : 0, i % 3 ? 2.0 : 0.0});
    }
    pos.push_back({"99", 3, "nicht gezeigt"});
    Fenster einzeln;
    plan::PlanZeilen zeilenEinzeln{einzeln.SS, einzeln.BZP};
    // Columns set up as the window sets them, and rows 3 and 7 with
    // settings of their own, in both grids alike.
    auto vorbereiten = [](grid::Spread& ss, int32_t zeilen) {
        ss.setMaxCols(21);
        ss.setMaxRows(zeilen);
        for (int32_t c = 2; c <= 8; ++c) {
            ss.setCol(c);
            ss.setRow(-1);
            ss.setCellBackColor(0x80000005u);
        }
        for (int32_t c : {1, 2, 3, 10, 11, 12, 18, 21}) {
            ss.setCol(c);
            ss.setRow(-1);
            ss.setLock(true);
        }
        ss.setCol(3);
        ss.setRow(-1);
        ss.setCellType(grid::CellTypeInteger);
        ss.setCol(2);
        ss.setRow(3);
        ss.setFontItalic(true);
        ss.setCol(-1);
        ss.setRow(7);
        ss.setLock(false);
    };
    planAnlegen(pos);
    kanal = oeffnen(core::AktProjekt + ".PSG", core::DBZugriffRandom, ind);
    const int32_t zeilenZahl = ind - 20;
    vorbereiten(fenster.SS, zeilenZahl);
    vorbereiten(einzeln.SS, zeilenZahl);
    zeilen.PSGKan = zeilenEinzeln.PSGKan = kanal;
    zeilen.PSGInd = zeilenEinzeln.PSGInd = ind;
    zeilen.PlanBeginn = zeilenEinzeln.PlanBeginn = 5000;
    ASSERT_TRUE(zeilen.ShowAllPSGSaetze());
    for (int32_t n = 21; n <= ind; ++n)
        zeilenEinzeln.ShowPSGSatz(n);
    ASSERT_EQ(fenster.SS.MaxRows(), int32_t(std::size(arten)));
    einzeln.SS.setMaxRows(fenster.SS.MaxRows());

    auto vergleichen = [&](const char* wann) {
        SCOPED_TRACE(wann);
        for (int32_t r = 1; r <= fenster.SS.MaxRows(); ++r)
            for (int32_t c = 0; c <= 21; ++c) {
                SCOPED_TRACE(testing::Message() << "Zeile " << r << " Spalte " << c);
                grid::Spread* g[2] = {&fenster.SS, &einzeln.SS};
                for (grid::Spread* ss : g) {
                    ss->setCol(c);
                    ss->setRow(r);
                }
                EXPECT_EQ(g[0]->Lock(), g[1]->Lock());
                EXPECT_EQ(g[0]->FontBold(), g[1]->FontBold());
                EXPECT_EQ(g[0]->FontItalic(), g[1]->FontItalic());
                EXPECT_EQ(g[0]->CellBackColor(), g[1]->CellBackColor());
                EXPECT_EQ(g[0]->CellType(), g[1]->CellType());
                EXPECT_EQ(g[0]->cellText(c, r), g[1]->cellText(c, r));
            }
    };
    vergleichen("nach dem Öffnen");
    // The rows are styled, not left as the columns are.
    fenster.SS.setCol(2);
    fenster.SS.setRow(10);
    EXPECT_TRUE(fenster.SS.FontBold());
    EXPECT_EQ(fenster.SS.CellBackColor(), 0x80000000u);
    fenster.SS.setRow(13);
    EXPECT_EQ(fenster.SS.CellBackColor(), 0xE0E0E0u);
    fenster.SS.setCol(1);
    EXPECT_EQ(fenster.SS.CellType(), grid::CellTypeButton);
    for (grid::Spread* ss : {&fenster.SS, &einzeln.SS}) {
        ss->setCol(5);
        ss->setRow(-1);
        ss->setLock(false);
        ss->setCol(4);
        ss->setCellBackColor(0x123456u);
    }
    vergleichen("nach neuen Spalteneinstellungen");
    fenster.SS.setCol(5);
    fenster.SS.setRow(1);
    EXPECT_FALSE(fenster.SS.Lock());
}

TEST_F(PlanZeilenTest, SkippedRecordBeforeAShownOneRefusesThePlan)
{
    ui.answerMsgBox(forms::vbOK, "Satz 22");
    EXPECT_FALSE(laden({{"01", 2, "a"}, {"02", 3, "kind 3"}, {"03", 2, "c"}}));
    EXPECT_EQ(fenster.BZP.NumTasks(), 0);
    EXPECT_EQ(zeilen.VersetzterSatz(), 22);
}

// Plans longer than one read of records: every row and bar is shown across
// the reads' edges, and a skipped record is found wherever it stands.
TEST_F(PlanZeilenTest, LargePlansAreReadAcrossBlockEdges)
{
    auto plan = [](int32_t n) {
        std::vector<Pos> pos;
        for (int32_t i = 1; i <= n; ++i) {
            char nr[16];
            std::snprintf(nr, sizeof nr, "%05d", i);
            pos.push_back({nr, 2, std::string("Pos ") + nr, 4000 + i % 7, double(1 + i % 3)});
        }
        return pos;
    };
    for (int32_t n : {255, 256, 257, 513, 1000}) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(laden(plan(n)));
        EXPECT_EQ(fenster.SS.MaxRows(), n);
        EXPECT_EQ(fenster.BZP.NumTasks(), n);
        for (int32_t r : {1, 255, 256, 257, n}) {
            if (r > n)
                continue;
            char nr[16];
            std::snprintf(nr, sizeof nr, "%05d", r);
            EXPECT_EQ(zelle(2, r).substr(0, 5), nr) << r;
            EXPECT_EQ(std::atoi(zelle(9, r).c_str()), 1 + r % 3) << r;
            EXPECT_GT(std::atoi(zelle(21, r).c_str()), 0) << r;
        }
        core::DB_Close(kanal, false);
        fenster.BZP.RemoveAllTasks();
    }
    // A record of kind 3 in the third read, before shown ones.
    std::vector<Pos> pos = plan(600);
    pos[520].art = 3;
    ui.answerMsgBox(forms::vbOK, "Satz 541");
    EXPECT_FALSE(laden(pos));
    EXPECT_EQ(fenster.BZP.NumTasks(), 0);
    EXPECT_EQ(zeilen.VersetzterSatz(), 541);
}

// A walk over the records started from inside another (the outer one's
// buffer stays in use) reads its own records, and the outer walk goes on
// with its own.
TEST_F(PlanZeilenTest, AWalkInsideAWalkReadsItsOwnRecords)
{
    std::vector<Pos> pos;
    for (int32_t i = 1; i <= 600; ++i) {
        char nr[16];
        std::snprintf(nr, sizeof nr, "%05d", i);
        pos.push_back({nr, 2, std::string("Pos ") + nr, 4000, 1});
    }
    ASSERT_TRUE(laden(pos));
    auto nummer = [](std::span<char> s) { return std::atoi(std::string(s.data(), 5).c_str()); };
    int32_t aussen = 0, innen = 0, falsch = 0;
    plan::SaetzeInBloecken(kanal, 21, ind, int16_t(core::PSGSatzLaenge), [&](int32_t n, std::span<char> s) {
        if (nummer(s) != n - 20)
            ++falsch;
        ++aussen;
        if (n == 30 || n == 300)
            plan::SaetzeInBloecken(kanal, 400, ind, int16_t(core::PSGSatzLaenge), [&](int32_t m, std::span<char> t) {
                if (nummer(t) != m - 20)
                    ++falsch;
                ++innen;
                return true;
            });
        if (nummer(s) != n - 20)
            ++falsch;  // the outer record is still the one handed over
        return true;
    });
    EXPECT_EQ(aussen, 600);
    EXPECT_EQ(innen, 2 * (ind - 399));
    EXPECT_EQ(falsch, 0);
}

// A range that fits is read once: every walk goes over those bytes, with
// what an earlier walk changed in them, and a write through the file
// meanwhile is not seen; a larger range is read again at every walk. A
// range held inside another's walk has its own records; records past the
// end come as a block walk gives them.
TEST_F(PlanZeilenTest, ARangeThatFitsIsReadOnceForAllWalks)
{
    const int32_t L = int32_t(core::PSGSatzLaenge);
    const int32_t gross = int32_t(plan::SatzBereich::kGehaltenBis / std::size_t(L)) + 10;
    std::vector<Pos> pos;
    for (int32_t i = 1; i <= gross; ++i) {
        char nr[16];
        std::snprintf(nr, sizeof nr, "%05d", i);
        pos.push_back({nr, 2, std::string("Pos ") + nr, 4000, 1});
    }
    ASSERT_TRUE(laden(pos));
    auto nummer = [](std::span<char> s) { return std::atoi(std::string(s.data(), 5).c_str()); };
    // Record 25 as the file holds it after a write through the channel.
    auto schreiben = [&](const char* nr) {
        std::string satz = core::DB_GetSatz(kanal, 25, int16_t(L));
        std::memcpy(satz.data(), nr, 5);
        core::DB_PutSatz(kanal, 25, int16_t(L), satz);
    };
    struct Fall {
        const char* name;
        int32_t bis;
        bool gehalten;
    } const faelle[] = {{"fits", 600, true}, {"larger than held", ind, false}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        schreiben("00005");
        plan::SatzBereich bereich(kanal, 21, f.bis, int16_t(L));
        int32_t gesehen = 0, falsch = 0;
        bereich.fuerJeden([&](int32_t n, std::span<char> s) {
            ++gesehen;
            falsch += nummer(s) != (n == 25 ? 5 : n - 20);
            if (n == 22)
                std::memcpy(s.data(), "77777", 5);  // changed in the walk's bytes only
            return true;
        });
        EXPECT_EQ(gesehen, f.bis - 20);
        EXPECT_EQ(falsch, 0);
        schreiben("00099");
        std::vector<int32_t> zweiter;
        bereich.fuerJeden([&](int32_t n, std::span<char> s) {
            if (n == 22 || n == 25)
                zweiter.push_back(nummer(s));
            return n < 30;
        });
        EXPECT_EQ(zweiter, f.gehalten ? (std::vector<int32_t>{77777, 5}) : (std::vector<int32_t>{2, 99}));
    }
    plan::SatzBereich aussen(kanal, 21, 600, int16_t(L));
    int32_t falsch = 0;
    aussen.fuerJeden([&](int32_t n, std::span<char> s) {
        if (n == 30) {
            plan::SatzBereich innen(kanal, 400, 500, int16_t(L));
            innen.fuerJeden([&](int32_t m, std::span<char> t) {
                falsch += nummer(t) != m - 20;
                return true;
            });
        }
        falsch += n != 25 && nummer(s) != n - 20;
        return true;
    });
    EXPECT_EQ(falsch, 0);
    // Past the end as a block walk reads it.
    plan::SatzBereich zuWeit(kanal, ind - 2, ind + 3, int16_t(L));
    std::vector<std::string> gehalten, bloecke;
    zuWeit.fuerJeden([&](int32_t, std::span<char> s) {
        gehalten.emplace_back(s.data(), s.size());
        return true;
    });
    plan::SaetzeInBloecken(kanal, ind - 2, ind + 3, int16_t(L), [&](int32_t, std::span<char> s) {
        bloecke.emplace_back(s.data(), s.size());
        return true;
    });
    EXPECT_EQ(gehalten, bloecke);
    ASSERT_EQ(gehalten.size(), 6u);
    EXPECT_EQ(nummer(std::span<char>(gehalten[2].data(), 5)), ind - 20);
}

TEST_F(PlanZeilenTest, CellChangesMoveTheChartAndTheRecord)
{
    ASSERT_TRUE(laden({{"01", 0, "Gewerk", 0, 0}, {"02", 2, "Maßnahme", 0, 0}, {"03", 2, "mit Balken", 4000, 10},
                       {"04", 2, "noch einer", 4000, 10}}));
    auto tippen = [&](int col, int row, const std::string& text) {
        fenster.SS.setCol(col);
        fenster.SS.setRow(row);
        zeilen.setZellwechselOffen(true);
        fenster.SS.SetText(col, row, base::Variant(text));
        zeilen.setZellwechselOffen(false);
    };
    // A start typed into a trade row makes a blue milestone.
    tippen(8, 1, "01.02.1991");
    int32_t id = std::atoi(zelle(21, 1).c_str());
    ASSERT_GT(id, 0);
    EXPECT_NE(fenster.BZP.IsMileStone(id), 0);
    std::string s = psgSatz(21);
    EXPECT_EQ(i32(s, 87), core::G_Datum2Num(base::Variant("01.02.1991")));
    EXPECT_EQ(i32(s, 119), projekttest::kHeute);
    EXPECT_EQ(i32(s, 173), 0xFF0000);
    EXPECT_EQ(i16(s, 177), 1);
    EXPECT_EQ(i32(s, 75), 0x11111111);  // untouched fields keep their bytes

    // A duration typed into a measure without start starts at the plan's start.
    tippen(9, 2, "5");
    EXPECT_EQ(zelle(8, 2), core::G_Num2Datum(5000));
    id = std::atoi(zelle(21, 2).c_str());
    ASSERT_GT(id, 0);
    EXPECT_EQ(zelle(10, 2), core::G_Num2Datum(fenster.BZP.FEd(id)));
    EXPECT_EQ(i32(psgSatz(22), 169), id);

    // A new start moves the bar.
    id = std::atoi(zelle(21, 3).c_str());
    tippen(8, 3, core::G_Num2Datum(4010));
    EXPECT_EQ(fenster.BZP.FBd(id), 4010);
    EXPECT_EQ(i32(psgSatz(23), 87), 4010);

    // A text that is no date keeps the stored start.
    tippen(8, 3, "kein Datum");
    fenster.SS.setRow(3);
    zeilen.ZeileGeaendert = true;
    zeilen.SavePSGSatz(3, false);
    EXPECT_EQ(i32(psgSatz(23), 87), 4010);
    EXPECT_EQ(fenster.BZP.FBd(id), 4010);

    // Clearing the duration removes the bar once the user agrees; the start stays.
    ui.answerMsgBox(forms::vbYes, "Dauer 0");
    tippen(9, 3, "0");
    EXPECT_EQ(fenster.BZP.task(id), nullptr);
    EXPECT_EQ(zelle(21, 3), "");
    s = psgSatz(23);
    EXPECT_EQ(i32(s, 87), 4010);
    // Without a bar the stored colour and pattern stay.
    EXPECT_EQ(i32(s, 173), 0x00FF00);
    EXPECT_EQ(i16(s, 177), 3);

    // Clearing the start of a row with a bar removes the bar once the user
    // agrees (the refusal: EmptiedStartAsksBeforeTheBarGoes).
    id = std::atoi(zelle(21, 4).c_str());
    ui.answerMsgBox(forms::vbYes, "Ohne Beginn");
    tippen(8, 4, "");
    EXPECT_EQ(fenster.BZP.task(id), nullptr);
    EXPECT_EQ(zelle(9, 4), "");
    EXPECT_EQ(i32(psgSatz(24), 87), 0);

    // The text renames the bar at once; the header names the row's kind.
    id = std::atoi(zelle(21, 2).c_str());
    tippen(4, 2, "umbenannt");
    EXPECT_EQ(fenster.BZP.TaskBezeichnung(id), "umbenannt");
    EXPECT_EQ(zelle(4, 0), "Maßnahme");
    fenster.SS.setRow(1);
    tippen(4, 1, "Gewerk");
    EXPECT_EQ(zelle(4, 0), "Leistung/Gewerk");
}

// An emptied start takes the duration, the bar and its links: the user is
// asked first, as for the duration 0; "Nein" leaves cells, bar, links and
// record as they were.
TEST_F(PlanZeilenTest, EmptiedStartAsksBeforeTheBarGoes)
{
    for (int16_t antwort : {forms::vbNo, forms::vbYes}) {
        SCOPED_TRACE(antwort);
        if (kanal != 0)
            core::DB_Close(kanal, false);
        ASSERT_TRUE(laden({{"01", 2, "erste", 4000, 5}, {"02", 2, "zweite", 4001, 10}}));
        const int32_t vorg = std::atoi(zelle(21, 1).c_str());
        const int32_t id = std::atoi(zelle(21, 2).c_str());
        ASSERT_EQ(fenster.BZP.AddBeziehung(vorg, id, plantrel::AA, 1, 2), 1);
        const std::string beginn = zelle(8, 2), satz = psgSatz(22);
        fenster.SS.setCol(8);
        fenster.SS.setRow(2);
        zeilen.setZellwechselOffen(true);
        ui.answerMsgBox(antwort, "Ohne Beginn");
        fenster.SS.SetText(8, 2, base::Variant(""));
        zeilen.setZellwechselOffen(false);
        EXPECT_TRUE(ui.pendingScript().empty());
        double d;
        std::memcpy(&d, psgSatz(22).data() + 91, 8);
        if (antwort == forms::vbNo) {
            EXPECT_EQ(zelle(8, 2), beginn);
            EXPECT_EQ(zelle(9, 2), "10");
            EXPECT_EQ(zelle(21, 2), std::to_string(id));
            EXPECT_NE(fenster.BZP.task(id), nullptr);
            EXPECT_EQ(fenster.BZP.GetNumBeziehungen(), 0);
            EXPECT_EQ(psgSatz(22), satz);
        } else {
            EXPECT_EQ(zelle(8, 2), "");
            EXPECT_EQ(zelle(9, 2), "");
            EXPECT_EQ(zelle(21, 2), "");
            EXPECT_EQ(fenster.BZP.task(id), nullptr);
            EXPECT_EQ(i32(psgSatz(22), 87), 0);
            EXPECT_EQ(d, 0);
        }
        fenster.BZP.RemoveAllTasks();
        fenster.BZP.RemoveAllBeziehungen();
    }
}

TEST_F(PlanZeilenTest, CancelledRemovalLeavesCellsAndRecord)
{
    ASSERT_TRUE(laden({{"01", 2, "geteilt", 4000, 10}}));
    int32_t id = std::atoi(zelle(21, 1).c_str());
    ASSERT_EQ(fenster.BZP.CutSubTask(id, 4004), 2);
    fenster.BZP.confirmRemoveParts = [](int32_t) { return false; };
    fenster.SS.setCol(9);
    fenster.SS.setRow(1);
    zeilen.setZellwechselOffen(true);
    const std::string vorher = zelle(9, 1);
    ui.answerMsgBox(forms::vbYes, "Dauer 0");
    fenster.SS.SetText(9, 1, base::Variant("0"));
    zeilen.setZellwechselOffen(false);
    EXPECT_NE(fenster.BZP.task(id), nullptr);
    EXPECT_EQ(zelle(9, 1), vorher);
    EXPECT_EQ(zelle(21, 1), std::to_string(id));
    double d;
    std::string s = psgSatz(21);
    std::memcpy(&d, s.data() + 91, 8);
    EXPECT_EQ(d, 10);
}

// Duration 0 removes a bar and its links only when the user says so; a
// negative duration is refused and later input still reaches the chart.
TEST_F(PlanZeilenTest, DurationZeroAsksAndANegativeDurationIsRefused)
{
    struct Case {
        const char* was;
        int32_t dauer;        // the row's duration before (0: no bar)
        const char* getippt;
        int16_t antwort;      // 0: no question expected
        const char* frage;    // part of the message shown
        bool balkenBleibt;
        const char* zelleDanach;
        double gespeichert;   // duration in the record afterwards
    } faelle[] = {
        {"0, answered no", 10, "0", forms::vbNo, "Dauer 0", true, "10", 10},
        {"0, answered yes", 10, "0", forms::vbYes, "Dauer 0", false, "0", 0},
        {"-5 on a bar", 10, "-5", forms::vbOK, "negativ", true, "10", 10},
        {"-1 on a bar", 10, "-1", forms::vbOK, "negativ", true, "10", 10},
        {"-5 without a bar", 0, "-5", forms::vbOK, "negativ", false, "", 0},
        {"1 on a bar", 10, "1", 0, "", true, "1", 1},
    };
    for (const Case& c : faelle) {
        SCOPED_TRACE(c.was);
        if (kanal != 0)
            core::DB_Close(kanal, false);
        ASSERT_TRUE(laden({{"01", 2, "erste", 4000, 5}, {"02", 2, "zweite", c.dauer ? 4001 : 0, double(c.dauer)}}));
        const int32_t vorg = std::atoi(zelle(21, 1).c_str());
        const int32_t id = std::atoi(zelle(21, 2).c_str());
        if (c.dauer) {
            ASSERT_EQ(fenster.BZP.AddBeziehung(vorg, id, plantrel::AA, 1, 2), 1);
        }
        fenster.SS.setCol(9);
        fenster.SS.setRow(2);
        zeilen.setZellwechselOffen(true);
        if (c.antwort != 0)
            ui.answerMsgBox(c.antwort, c.frage);
        fenster.SS.SetText(9, 2, base::Variant(c.getippt));
        zeilen.setZellwechselOffen(false);
        EXPECT_TRUE(ui.pendingScript().empty());
        EXPECT_EQ(fenster.BZP.task(id) != nullptr, c.balkenBleibt);
        EXPECT_EQ(zelle(9, 2), c.zelleDanach);
        EXPECT_EQ(fenster.BZP.GetNumBeziehungen(), c.balkenBleibt ? 0 : -1);
        double d;
        const std::string s = psgSatz(22);
        std::memcpy(&d, s.data() + 91, 8);
        EXPECT_EQ(d, c.gespeichert);
        if (c.balkenBleibt) {
            EXPECT_EQ(fenster.BZP.Dauer(id), std::atoi(c.zelleDanach));
            // Later input still moves the bar and reaches the record.
            fenster.SS.setCol(9);
            zeilen.setZellwechselOffen(true);
            fenster.SS.SetText(9, 2, base::Variant("7"));
            zeilen.setZellwechselOffen(false);
            EXPECT_EQ(fenster.BZP.Dauer(id), 7);
            std::memcpy(&d, psgSatz(22).data() + 91, 8);
            EXPECT_EQ(d, 7);
        }
        fenster.BZP.RemoveAllTasks();
        fenster.BZP.RemoveAllBeziehungen();
    }
}

// A start or duration typed into the grid moves the bar's successors at
// once: the chart recalculates and reports them.
TEST_F(PlanZeilenTest, TypedDatesOfAPredecessorRecalculateItsSuccessors)
{
    ASSERT_TRUE(laden({{"01", 2, "vorher", 4000, 5}, {"02", 2, "nachher", 4005, 3}}));
    const int32_t a = std::atoi(zelle(21, 1).c_str()), b = std::atoi(zelle(21, 2).c_str());
    ASSERT_EQ(fenster.BZP.AddBeziehung(a, b, plantrel::EA, 0, 2), 1);
    int berechnet = 0;
    fenster.BZP.OnBeziehungenCalced = [&] { ++berechnet; };
    auto tippen = [&](int col, const std::string& text) {
        fenster.SS.setCol(col);
        fenster.SS.setRow(1);
        zeilen.setZellwechselOffen(true);
        fenster.SS.SetText(col, 1, base::Variant(text));
        zeilen.setZellwechselOffen(false);
    };
    tippen(8, core::G_Num2Datum(4010));
    EXPECT_EQ(fenster.BZP.FBd(b), 4015);
    EXPECT_EQ(berechnet, 1);
    tippen(9, "8");
    EXPECT_EQ(fenster.BZP.FBd(b), 4018);
    EXPECT_EQ(berechnet, 2);
    // The predecessor's own row and record have its new dates.
    EXPECT_EQ(i32(psgSatz(21), 87), 4010);
}

TEST_F(PlanZeilenTest, OutlineCollapsesExpandsAndRestores)
{
    ASSERT_TRUE(laden({{"01", 0, "G1"}, {"02", 1, "H1"}, {"03", 2, "M1"}, {"04", 1, "H2"}, {"05", 2, "M2"},
                       {"06", 0, "G2"}, {"07", 2, "M3"}}));
    auto& ss = fenster.SS;
    auto aktiv = [&](int row) {
        ss.setCol(1);
        ss.setRow(row);
        ss.setAction(grid::ActionActiveCell);
    };
    auto versteckt = [&](int row) {
        ss.setRow(row);
        return ss.RowHidden();
    };
    aktiv(2);
    zeilen.ToggleOutline(45);  // "-" on a hazard hides its measures only
    EXPECT_TRUE(versteckt(3));
    EXPECT_FALSE(versteckt(4));
    aktiv(1);
    zeilen.ToggleOutline(45);
    for (int r = 2; r <= 5; ++r)
        EXPECT_TRUE(versteckt(r)) << r;
    EXPECT_FALSE(versteckt(6));
    EXPECT_EQ(zelle(1, 1), "+");
    aktiv(1);
    zeilen.ToggleOutline(45);  // "-" on a collapsed row does nothing
    EXPECT_EQ(zelle(1, 1), "+");
    aktiv(3);
    zeilen.ToggleOutline(45);  // a measure has no button

    // Opening and restoring keep the user's outline.
    aktiv(6);
    ss.setCol(4);
    ss.setRow(6);
    zeilen.OutlineExpandRestore(1);
    for (int r = 1; r <= 7; ++r)
        EXPECT_FALSE(versteckt(r)) << r;
    EXPECT_EQ(zelle(1, 1), "-");
    // Whatever column the window opened meanwhile addressed last, the
    // buttons go back into column 1 and the other cells keep their texts.
    std::vector<std::string> texte;
    for (int r = 1; r <= 7; ++r)
        texte.push_back(zelle(4, r));
    ss.setCol(4);
    zeilen.OutlineExpandRestore(2);
    for (int r = 2; r <= 5; ++r)
        EXPECT_TRUE(versteckt(r)) << r;
    EXPECT_EQ(zelle(1, 1), "+");
    for (int r = 1; r <= 7; ++r)
        EXPECT_EQ(zelle(4, r), texte[std::size_t(r - 1)]) << r;

    aktiv(1);
    zeilen.ToggleOutline(43);  // "+" shows the rows again and opens every hazard
    for (int r = 2; r <= 5; ++r)
        EXPECT_FALSE(versteckt(r)) << r;
    EXPECT_EQ(zelle(1, 2), "-");
    EXPECT_EQ(zelle(1, 4), "-");
}

} // namespace

namespace {

TEST_F(PlanZeilenTest, StartChangesWithoutABarOnlyWriteTheRow)
{
    ASSERT_TRUE(laden({{"01", 2, "Start ohne Balken", 4000, 0}, {"02", 2, "vor 1980", -100, 0},
                       {"03", 2, "Maßnahme ohne Termin", 0, 0}}));
    auto tippen = [&](int col, int row, const std::string& text) {
        fenster.SS.setCol(col);
        fenster.SS.setRow(row);
        zeilen.setZellwechselOffen(true);
        fenster.SS.SetText(col, row, base::Variant(text));
        zeilen.setZellwechselOffen(false);
    };
    const int32_t balken = fenster.BZP.NumTasks();
    tippen(8, 1, core::G_Num2Datum(4100));  // a start but no bar: the chart stays
    EXPECT_EQ(fenster.BZP.NumTasks(), balken);
    EXPECT_EQ(zelle(10, 1), "");
    EXPECT_EQ(i32(psgSatz(21), 87), 4100);
    tippen(8, 2, core::G_Num2Datum(-50));  // an old start below day 0: written back
    EXPECT_EQ(i32(psgSatz(22), 87), -50);
    EXPECT_EQ(fenster.BZP.NumTasks(), balken);
    tippen(8, 3, core::G_Num2Datum(4200));  // a measure gets no bar from a start alone
    EXPECT_EQ(fenster.BZP.NumTasks(), balken);
    EXPECT_EQ(i32(psgSatz(23), 87), 4200);
    EXPECT_EQ(i32(psgSatz(23), 119), projekttest::kHeute);
}

TEST_F(PlanZeilenTest, SaveStampsTheChangeDateOnlyForNewDatesWhenAsked)
{
    ASSERT_TRUE(laden({{"01", 2, "a", 4000, 3}}));
    zeilen.ZeileGeaendert = true;
    zeilen.SavePSGSatz(1, true);  // neither start nor duration changed
    EXPECT_EQ(i32(psgSatz(21), 119), 100);
    fenster.SS.SetText(9, 1, base::Variant("4"));
    zeilen.ZeileGeaendert = true;
    zeilen.SavePSGSatz(1, true);
    EXPECT_EQ(i32(psgSatz(21), 119), projekttest::kHeute);
    EXPECT_EQ(zelle(17, 1), core::G_Num2Datum(projekttest::kHeute));
    zeilen.SavePSGSatz(1, false);  // not marked changed: nothing is written
    EXPECT_FALSE(zeilen.ZeileGeaendert);
}

// The numbers a row writes back (kind, bar number) are read from the cells
// as the general number reading reads them, digits alone on a short path.
TEST_F(PlanZeilenTest, WrittenBackNumbersReadAsTheGeneralReading)
{
    ASSERT_TRUE(laden({{"01", 2, "a", 0, 0}}));
    auto allgemein = [](const std::string& text) {
        base::Variant v(text);
        const double x = base::CDbl(core::G_ValTyp("D", v));
        return std::isfinite(x) && std::fabs(x) <= 2147483647.0 ? int32_t(std::nearbyint(x)) : 0;
    };
    const std::string texte[] = {"12", " 7 ", "0012", "999999999", "1234567890", "1 2", "2,5", "3,5", "-3",
                                 "abc", "", "   ", "12a", "+4", "99999999999"};
    for (const std::string& t : texte) {
        SCOPED_TRACE(t);
        fenster.SS.SetText(21, 1, base::Variant(t));
        zeilen.ZeileGeaendert = true;
        zeilen.SavePSGSatz(1, false);
        EXPECT_EQ(i32(psgSatz(21), 169), allgemein(t));
    }
    EXPECT_EQ(allgemein("0012"), 12);
    EXPECT_EQ(allgemein("1 2"), 12);
}

} // namespace

// The plan hands its stored day numbers to the chart and the time bar as
// they are: all three must read the same date from them.
TEST(PlanTageszahlen, GridChartAndTimeBarShowTheSameDateForADayNumber)
{
    for (int32_t tag : {-29219, -1, 0, 1, 59, 60, 16071, 16966, 20000}) {
        SCOPED_TRACE(tag);
        const auto d = tembar::DateOfDayNumber(tag);
        char text[16];
        std::snprintf(text, sizeof text, "%02d.%02d.%04d", d.day, d.month, d.year);
        if (tag != 0) {  // 0 is "no date" in the grid
            EXPECT_EQ(core::G_Num2Datum(tag), text);
        }
        EXPECT_EQ(base::Format(base::Variant::date(plantrel::oleDate(tag)), "dd.mm.yyyy"), text);
    }
}
