// The supplier evaluation window on a store laid out by hand: the columns
// of the criteria, the details of the active row, sorting with the total
// line kept last, deleting marked evaluations, and the read-only state.
#include "AdressTestSupport.h"
#include "FremderSchreiber.h"

#include "address/LiefBeurtAdrFrm.h"
#include "core/DB_Datei.h"
#include "core/DB_Satz.h"
#include "core/DB_SatzIO.h"
#include "core/DlgParameter.h"
#include "platform/base/Strings.h"

using adrtest::AdressTest;
using adrtest::kopf;
using adrtest::le16;
using adrtest::le32;
using adrtest::pad;

namespace {

// The one mark fills the first criterion and also serves as the total, while the other nine marks
// stay 0.
std::string satz(const std::string& match, const std::string& baust, const std::string& eigBL, std::int16_t note1)
{
    return adrtest::liefBeuSatz(match, baust, eigBL, {note1}, note1);
}

// Adds evaluations of ALPHA, which sort before every other, to the store of
// core::glAdrPf: the order is their count.
struct BewertungsEinfueger : adrtest::OffeneDatei {
    BewertungsEinfueger() : OffeneDatei(core::glAdrPf + "STAMM___.ADB") {}
    bool operator()(const std::string& zeile)
    {
        for (int i = 0, n = std::stoi(zeile); i < n; ++i) {
            // The counter is a member and runs on from order to order, so no site name comes up
            // twice: orders of 1, 5 and 50 give Bau 0, then Bau 1 to 5, then Bau 6 to 55. A
            // repeated name would risk finding an existing record, which the check of neu turns
            // into a failed order.
            const std::string baust = "Bau " + std::to_string(nächste++);
            // Site and trade go to DB_AddNew through the global dialog parameters, padded to the
            // widths of their record fields. They are reset right after the call so that nothing
            // later picks them up.
            core::DlgParameter(1) = base::Variant(pad(baust, 43));
            core::DlgParameter(2) = base::Variant(pad("Maurer", 15));
            std::string key = pad("ALPHA", 10);
            std::int32_t nr = 0;
            bool neu = false;
            core::DB_AddNew(datei, key, core::SatzartADB, kanal, letzter, nr, neu);
            core::DlgParameterReset();
            if (!neu)
                return false;
            core::DB_PutSatz(kanal, nr, 256, satz("ALPHA", baust, "E", 100));
        }
        return true;
    }
    int nächste = 0;
};

class LiefBeurtFensterTest : public AdressTest {
protected:
    void SetUp() override
    {
        AdressTest::SetUp();
        // The weights add up to 100, as the criteria check demands; any other sum brings up a
        // message box. The blanks behind Qualitaet are there for the caption test.
        adrtest::writeFile(dir + "ADRKriterien.INI",
                           "[KRITERIEN]\r\nAnzahlzeilen=3\r\nZ01=Qualitaet  |50\r\nZ02=Termine|30\r\nZ03=Preis|20\r\n");
        // The header count 5 is the header record plus four evaluations, so A-Bau of HUBER is
        // record 2 and MAIER record 5. Zeta, Alpha, Mitte run in another order than the sites,
        // which lets a sort by column 6 be told from one by column 2.
        adrtest::writeFile(dir + "STAMM___.ADB", kopf(5, 2, 256) + satz("HUBER", "A-Bau", "Zeta", 100) +
                                                     satz("HUBER", "B-Bau", "Alpha", 200) +
                                                     satz("HUBER", "C-Bau", "Mitte", 300) +
                                                     satz("MAIER", "A-Bau", "X", 400));
        open();
        add("HUBER", "Huber Bau");
    }
    // Shows a fresh window for HUBER and runs play inside it. Show is modal and returns only once
    // the window is closed, so play must end by closing it, with Cmd(0) or Escape.
    void zeigen(bool gesperrt, const std::function<void(address::LiefBeurtAdrFrm&)>& play)
    {
        forms::FormRef<address::LiefBeurtAdrFrm> f;
        f->setAdrClass(adr.get());
        f->setAktMatch("HUBER");
        f->setAdrFileLock(gesperrt);
        // Registered before Show, because the code after a modal Show runs too late to reach the
        // open window.
        ui.onShow<address::LiefBeurtAdrFrm>("LiefBeurtAdrFrm", [&](address::LiefBeurtAdrFrm& w) { play(w); });
        f->Show(forms::vbModal);
    }
    static std::string zelle(grid::Spread& ss, int c, int r)
    {
        base::Variant v;
        ss.GetText(c, r, v);
        return base::CStr(v);
    }
    // Joins the column's rows from top to bottom, total line included, so that one string
    // comparison checks both the order and the number of rows.
    static std::string spalte(grid::Spread& ss, int c)
    {
        std::string out;
        for (int r = 1; r <= ss.MaxRows(); ++r)
            out += base::RTrim(zelle(ss, c, r)) + ";";
        return out;
    }
};

TEST_F(LiefBeurtFensterTest, ThreeCriteriaShowThreeColumnsAndTheDetailsFollowTheRow)
{
    zeigen(false, [&](address::LiefBeurtAdrFrm& f) {
        EXPECT_EQ(f.AnzKrit(), 3);
        // Columns 14 to 23 are the ten places for criteria; with three in use, 14 to 16 show and
        // 17 to 23 are hidden.
        for (int c = 14; c <= 23; ++c) {
            SCOPED_TRACE(c);
            f.SS.setCol(c);
            EXPECT_EQ(f.SS.ColHidden(), c > 16);
        }
        base::Variant v;
        f.SS.GetText(14, grid::SpreadHeader + 1, v);
        EXPECT_EQ(base::CStr(v), "Qualitaet");  // trailing blanks gone
        // Three evaluations of HUBER and the total line; the one of MAIER is left out.
        EXPECT_EQ(f.SS.MaxRows(), 4);
        EXPECT_EQ(zelle(f.SS, 2, 4), "Gesamtwertung");
        EXPECT_EQ(f.L0a(0).Caption(), "HUBER");
        EXPECT_EQ(f.L0a(1).Caption(), "Huber Bau");
        EXPECT_EQ(f.L0a(4).Caption(), "A-Bau");
        EXPECT_EQ(base::RTrim(f.L0a(6).Caption()), "Zeta");
        f.ZeigeDetails(4);  // the total line empties the details
        EXPECT_EQ(f.L0a(4).Caption(), "");
        EXPECT_EQ(f.Txt.Text(), "");
        EXPECT_EQ(f.L0a(0).Caption(), "HUBER");
        EXPECT_EQ(f.L0a(1).Caption(), "Huber Bau");
        ui.click(f.Cmd(0));
    });
}

TEST_F(LiefBeurtFensterTest, SortingAlternatesAndKeepsTheTotalLineLast)
{
    zeigen(false, [&](address::LiefBeurtAdrFrm& f) {
        EXPECT_EQ(spalte(f.SS, 2), "A-Bau;B-Bau;C-Bau;Gesamtwertung;");
        EXPECT_TRUE(f.Sortieren(2));
        EXPECT_EQ(spalte(f.SS, 2), "A-Bau;B-Bau;C-Bau;Gesamtwertung;");
        EXPECT_TRUE(f.Sortieren(2));
        // Descending is the telling case: sorted along with the others, Gesamtwertung would come
        // first here, whereas ascending it ends up last anyway.
        EXPECT_EQ(spalte(f.SS, 2), "C-Bau;B-Bau;A-Bau;Gesamtwertung;");
        EXPECT_TRUE(f.Sortieren(6));  // the next column starts ascending again
        EXPECT_EQ(spalte(f.SS, 2), "B-Bau;C-Bau;A-Bau;Gesamtwertung;");
        // Column 3 is refused. The refusal leaves the rows alone and does not count as a turn of
        // the direction: the header click below is the fourth sort carried out and comes out
        // descending.
        EXPECT_FALSE(f.Sortieren(3));
        EXPECT_EQ(spalte(f.SS, 2), "B-Bau;C-Bau;A-Bau;Gesamtwertung;");
        f.SS.CellClick(2, grid::SpreadHeader + 2);  // a header click is a sort request
        EXPECT_EQ(spalte(f.SS, 2), "C-Bau;B-Bau;A-Bau;Gesamtwertung;");
        ui.click(f.Cmd(0));
    });
}

TEST_F(LiefBeurtFensterTest, MarkedEvaluationsAreDeletedAndNoOther)
{
    zeigen(false, [&](address::LiefBeurtAdrFrm& f) {
        f.Sortieren(2);
        f.Sortieren(2);  // C, B, A: grid order against file order
        // The total line has no record behind it, so marking it must neither remove it nor cost
        // another evaluation.
        for (int r : {1, 3, 4}) {  // C-Bau, A-Bau and the total line
            f.SS.setRow(r);
            f.SS.setSelModeSelected(true);
        }
        ui.click(f.menBearbeiten(0));
        EXPECT_EQ(spalte(f.SS, 2), "B-Bau;Gesamtwertung;");
        ui.click(f.Cmd(0));
    });
    const std::string adb = adrtest::readFile(dir + "STAMM___.ADB");
    // Header, B-Bau and MAIER remain, 768 bytes. The size is asserted first because substr throws
    // when it starts beyond the end.
    ASSERT_EQ(adb.size(), 3u * 256);
    // The site follows the ten characters of the match code, hence the offset 10 in record 2.
    EXPECT_EQ(adb.substr(256 + 10, 5), "B-Bau");
    EXPECT_EQ(adb.substr(512, 5), "MAIER");
}

// Another workstation adds evaluations in front after the window has read
// its list: the marked evaluations are deleted, and none of the others.
TEST_F(LiefBeurtFensterTest, MarkedEvaluationsAreDeletedWhileAnotherWorkstationAddsInFront)
{
    const std::string anfang = adrtest::readFile(dir + "STAMM___.ADB");
    adrtest::FremderProzess<BewertungsEinfueger> schreiber(dir);
    ASSERT_TRUE(schreiber.läuft());
    int eingefügt = 0;
    for (int anzahl : {1, 5, 50}) {
        SCOPED_TRACE(std::to_string(anzahl) + " added");
        zeigen(false, [&](address::LiefBeurtAdrFrm& f) {
            for (int r : {1, 3}) {  // A-Bau and C-Bau
                f.SS.setRow(r);
                f.SS.setSelModeSelected(true);
            }
            // The order of steps is the point: the rows are marked first, then the records move,
            // then the delete runs. With one record added, A-Bau moves from record 2 to 3, where
            // B-Bau stood when the grid was filled.
            EXPECT_TRUE(schreiber.auftrag(std::to_string(anzahl)));
            ui.click(f.menBearbeiten(0));
            ui.click(f.Cmd(0));
        });
        eingefügt += anzahl;
        const std::string adb = adrtest::readFile(dir + "STAMM___.ADB");
        // Header, all ALPHAs so far, B-Bau and MAIER: 4, 9 and 59 records in the three rounds.
        ASSERT_EQ(adb.size(), std::size_t(1 + eingefügt + 2) * 256);
        for (int i = 0; i < eingefügt; ++i)
            EXPECT_EQ(adb.substr(std::size_t(1 + i) * 256, 5), "ALPHA") << i;
        EXPECT_EQ(adb.substr(std::size_t(1 + eingefügt) * 256, 15), "HUBER     B-Bau");
        EXPECT_EQ(adb.substr(std::size_t(2 + eingefügt) * 256, 5), "MAIER");
        // The next round starts from HUBER's three again, behind the ALPHAs.
        std::string neu = adb.substr(0, std::size_t(1 + eingefügt) * 256) + anfang.substr(256);
        // The first four bytes count the records including the header. They must match the rebuilt
        // file, which again holds four evaluations behind the ALPHAs: 6 after the first round.
        neu.replace(0, 4, le32(1 + eingefügt + 4));
        adrtest::writeFile(dir + "STAMM___.ADB", neu);
    }
    EXPECT_EQ(schreiber.beenden(), "");
}

TEST_F(LiefBeurtFensterTest, AReadOnlyStoreOffersNoDeleting)
{
    zeigen(true, [&](address::LiefBeurtAdrFrm& f) {
        EXPECT_FALSE(f.menBearbeiten(0).Enabled());
        // The toolbar button must be locked together with the menu entry, as both lead to
        // deleting.
        EXPECT_FALSE(f.ToBa1.Tools().Item(base::Variant(std::string("ID_DEL"))).Enabled());
        EXPECT_TRUE(f.menBearbeiten(1).Enabled());
        ui.press(f, forms::vbKeyEscape);
    });
}

} // namespace

// Text tips: the cell's text after 250 ms, in the grid's font at the
// window's font size rounded to a whole size, in the input colours.
TEST_F(LiefBeurtFensterTest, TheGridsTipShowsTheCellTextAtTheWindowsRoundedFontSize)
{
    // These colours are globals, so they are put back at the end for the tests that follow.
    const std::int32_t hfE = core::glHfE, vfE = core::glVfE;
    core::glHfE = 0x00C0FFFF;
    core::glVfE = 0x00000080;
    const struct {
        double fenster, tip;
    } fälle[] = {{8.25, 8}, {9.75, 10}, {11.4, 11}, {12, 12}};
    for (const auto& fall : fälle) {
        SCOPED_TRACE(fall.fenster);
        forms::FormRef<address::LiefBeurtAdrFrm> f;
        f->setAdrClass(adr.get());
        f->setAktMatch("HUBER");
        f->setFontSize(fall.fenster);
        ui.onShow<address::LiefBeurtAdrFrm>("LiefBeurtAdrFrm", [&](address::LiefBeurtAdrFrm& w) {
            double x = 0, y = 0, cw = 0, ch = 0;
            ASSERT_TRUE(w.SS.GetCellPos(2, 2, x, y, cw, ch));
            // Turns the middle of the cell from twips into pixels, 15 to the pixel: x 1500 and
            // width 900 give 130.
            ui.mouseMove(w.SS, 0, static_cast<int>((x + cw / 2) / 15), static_cast<int>((y + ch / 2) / 15));
            // One millisecond short of the delay there is no tip yet; the next one reaches 250.
            ui.advance(249);
            EXPECT_EQ(ui.tipShown(w.SS), nullptr);
            ui.advance(1);
            const forms::TipWindow* tip = ui.tipShown(w.SS);
            ASSERT_NE(tip, nullptr);
            EXPECT_EQ(tip->text, zelle(w.SS, 2, 2));
            EXPECT_EQ(tip->text, "B-Bau");
            EXPECT_EQ(tip->font.Name, w.SS.font().Name);
            EXPECT_EQ(tip->font.Size, fall.tip);
            EXPECT_FALSE(tip->font.Bold);
            EXPECT_FALSE(tip->font.Italic);
            EXPECT_EQ(tip->back, 0x00C0FFFFu);
            EXPECT_EQ(tip->fore, 0x00000080u);
            ui.click(w.Cmd(0));
        });
        f->Show(forms::vbModal);
    }
    core::glHfE = hfE;
    core::glVfE = vfE;
}
