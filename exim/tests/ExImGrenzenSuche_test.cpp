// F2 and F3 in the range-limits window: the lookups by the row's name, each
// answered on the test backend, the value landing in the editor and in the
// cell the lookup started on; rows without a lookup and cancelled lookups
// leave editor and cell alone.
#include "EximTestSupport.h"
#include "address/ADRSuchen3Frm.h"
#include "address/tests/FremderSchreiber.h"
#include "address/ADRV3Cls.h"
#include "core/DlgParameter.h"
#include "exim/ExImFenster_p.h"
#include "exim/frmExImGrenzen.h"
#include "lv/LVFenster.h"
#include "ui/YQ4ArrayViewerFrm.h"

#include <functional>

namespace {

class GrenzenSuche : public eximtest::EximTest {
protected:
    void SetUp() override
    {
        EximTest::SetUp();
        zeichen = core::glZeichenA;
        core::G_InitZeichensaetze();
        lvAlt = lv::lvUmgebung();
        address::ADRV3Cls a;
        ASSERT_TRUE(a.OpenADR(100));
        for (const char* m : {"AAA", "HUBER"}) {
            std::string match = m;
            std::int32_t n = a.NewADR(match);
            a.GetIndexADR();
            a.GetADR(n);
            a.setNam1(std::string("Name ") + m);
            a.PutADR();
        }
        address::Tabelle<3> br(3);
        br[1] = {"", "BAU", "Baumeister", ""};
        br[2] = {"", "ELEK", "Elektriker", ""};
        a.PutBRA(br);
        a.CloseADR();
    }
    void TearDown() override
    {
        lv::setLVUmgebung(lvAlt);
        core::glZeichenA = zeichen;
        core::DlgParameterReset();
        EximTest::TearDown();
    }
    std::string res(int n) const { return lang::Sprache().ResS(n); }

    // Rows: 1 resource number, 2 match code, 3 position number, 4 the
    // branch row, 5 a place (no lookup).
    const std::vector<std::string> felder() const
    {
        return {res(3360), res(5115), res(5370), res(5885) + " 1", res(5885) + " 2", "Ort", ""};
    }
    // Opens the window of data kind 1 with lower limits von; inside, the
    // editor stands on column col of row; bedienen drives it. The limits
    // handed back with OK.
    std::vector<std::string> oeffnen(std::vector<std::string> von, std::int32_t col, std::int32_t row,
                                     const std::function<void(exim::frmExImGrenzen&)>& bedienen)
    {
        const auto f = felder();
        von.resize(f.size());
        auto& p = core::DlgParameter;
        p(1) = base::Variant(std::int16_t(1));
        p(2) = exim::detail::alsArray(f);
        p(3) = exim::detail::alsArray(von);
        p(4) = exim::detail::alsArray(std::vector<std::string>(f.size(), ""));
        p(5) = exim::detail::alsArray(std::vector<std::string>{"M14", "M10", "M14", "M6", "M6", "a", "a"});
        p(6) = exim::detail::alsArray(std::vector<std::string>(f.size(), ""));
        p(7) = base::Variant(std::string());
        exim::frmExImGrenzen g;
        ui.onShow<exim::frmExImGrenzen>("frmExImGrenzen", [&](exim::frmExImGrenzen& w) {
            w.moveTo(col, row);
            bedienen(w);
            ui.click(w.cmd1(0));
        });
        g.Show(forms::vbModal);
        EXPECT_TRUE(base::CBool(p(1)));
        return exim::detail::alsListe(p(2));
    }
    // The address search picks the row of match code m; davor runs just
    // before the pick.
    void waehle(const std::string& m, std::int16_t* seite = nullptr, std::function<void()> davor = {})
    {
        ui.onShow<address::ADRSuchen3Frm>("ADRSuchen3Frm", [m, seite, davor](address::ADRSuchen3Frm& s) {
            if (seite)
                *seite = s.Seite();
            grid::Spread& ss = *s.SS[0];
            for (std::int32_t r = 1; r <= ss.MaxRows(); ++r) {
                base::Variant v;
                ss.GetText(1, r, v);
                if (base::CStr(v) == m) {
                    ss.setCol(1);
                    ss.setRow(r);
                    ss.setAction(grid::ActionActiveCell);
                }
            }
            if (davor)
                davor();
            s.Auswählen();
        });
    }

    std::string zeichen;
    lv::LVUmgebung lvAlt;
};

TEST_F(GrenzenSuche, F2OnTheMatchCodeRowTakesTheChosenAddressIntoEditorAndCell)
{
    std::int16_t seite = -1;
    const auto von = oeffnen({}, 2, 2, [&](exim::frmExImGrenzen& w) {
        ui.type(w.It, "x");
        waehle("HUBER", &seite);
        ui.press(w.It, forms::vbKeyF2);
        EXPECT_EQ(w.It.Text(), "HUBER");
        EXPECT_EQ(w.SS.cellText(2, 2), "HUBER");
        // The window's activation after the dialog leaves the editor there.
        EXPECT_EQ(w.SS.Row(), 2);
        EXPECT_EQ(w.SS.Col(), 2);
    });
    EXPECT_EQ(seite, 0);  // the match-code page for F2
    ASSERT_GE(von.size(), 2u);
    EXPECT_EQ(von[1], "HUBER");
}

// Another workstation adds addresses in front while the search dialog
// shows: the limit takes the address picked, not the one that now stands
// at its record number.
TEST_F(GrenzenSuche, F2TakesThePickedAddressWhileAnotherWorkstationAddsInFront)
{
    adrtest::FremderSchreiber schreiber(dir);
    ASSERT_TRUE(schreiber.läuft());
    for (int anzahl : {1, 5, 50}) {
        SCOPED_TRACE(std::to_string(anzahl) + " added");
        const auto von = oeffnen({}, 2, 2, [&](exim::frmExImGrenzen& w) {
            waehle("HUBER", nullptr, [&] { EXPECT_TRUE(schreiber.einfügen("A", anzahl)); });
            ui.press(w.It, forms::vbKeyF2);
            EXPECT_EQ(w.It.Text(), "HUBER");
        });
        ASSERT_GE(von.size(), 2u);
        EXPECT_EQ(von[1], "HUBER");
    }
    EXPECT_EQ(schreiber.beenden(), "");
}

TEST_F(GrenzenSuche, CancelledAddressSearchLeavesEditorAndCell)
{
    struct Case {
        const char* name;
        std::int16_t key, shift, seite;
    } cases[] = {{"F2", forms::vbKeyF2, 0, 0}, {"Shift+F2", forms::vbKeyF2, forms::vbShiftMask, 0},
                 {"F3: the full-text page", forms::vbKeyF3, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::int16_t seite = -1;
        const auto von = oeffnen({"", "ALT"}, 2, 2, [&](exim::frmExImGrenzen& w) {
            ui.onShow<address::ADRSuchen3Frm>("ADRSuchen3Frm", [&](address::ADRSuchen3Frm& s) {
                seite = s.Seite();
                s.Cmd(1).Click();
            });
            ui.press(w.It, c.key, c.shift);
            EXPECT_EQ(w.It.Text(), "ALT");
            EXPECT_EQ(w.SS.cellText(2, 2), "ALT");
        });
        EXPECT_EQ(seite, c.seite);
        ASSERT_GE(von.size(), 2u);
        EXPECT_EQ(von[1], "ALT");
    }
}

TEST_F(GrenzenSuche, F2OnTheBranchRowOffersTheDirectoryAndTakesTheNumber)
{
    bool gezeigt = false;
    const auto von = oeffnen({}, 2, 4, [&](exim::frmExImGrenzen& w) {
        ui.onShow<ui::YQ4ArrayViewerFrm>("YQ4ArrayViewerFrm", [&](ui::YQ4ArrayViewerFrm& f) {
            gezeigt = true;
            EXPECT_EQ(f.Caption().rfind("Branchen suchen", 0), 0u);
            EXPECT_EQ(f.SS.MaxRows(), 2);
            // The first row is padded to the widths of the columns.
            EXPECT_EQ(f.SS.cellText(1, 1), "BAU       ");
            EXPECT_EQ(f.SS.cellText(2, 1), "Baumeister" + std::string(30, ' '));
            EXPECT_EQ(f.SS.cellText(1, 2), "ELEK");
            f.SS.setCol(1);
            f.SS.setRow(2);
            f.SS.setAction(grid::ActionActiveCell);
            ui.press(f.SS, forms::vbKeyReturn);
        });
        ui.press(w.It, forms::vbKeyF2);
        EXPECT_EQ(w.It.Text(), "ELEK");
        EXPECT_EQ(w.SS.cellText(2, 4), "ELEK");
    });
    EXPECT_TRUE(gezeigt);
    ASSERT_GE(von.size(), 5u);
    EXPECT_EQ(von[3], "ELEK");  // the first branch field
    EXPECT_EQ(von[4], "");
}

TEST_F(GrenzenSuche, BranchLookupWithAnEmptyDirectoryShowsNothing)
{
    {
        address::ADRV3Cls a;
        ASSERT_TRUE(a.OpenADR(100));
        a.PutBRA(address::Tabelle<3>(1));
        a.CloseADR();
    }
    // A chooser shown would fail the test as an unexpected modal form.
    const auto von = oeffnen({"", "", "", "BAU"}, 2, 4, [&](exim::frmExImGrenzen& w) {
        ui.press(w.It, forms::vbKeyF2);
        EXPECT_EQ(w.It.Text(), "BAU");
    });
    ASSERT_GE(von.size(), 4u);
    EXPECT_EQ(von[3], "BAU");
}

TEST_F(GrenzenSuche, PositionRowOpensThePositionSearchWithRegisterByKey)
{
    struct Aufruf {
        std::string projekt, pos;
        std::int16_t reg = 0, modus = 0;
        std::int32_t satz = -1;
    };
    struct Case {
        const char* name;
        std::int16_t key;
        std::int32_t col;
        std::string antwort;  // the position number handed back
        bool ok;
        std::int16_t reg;
        std::string erwartet, zelle;
    } cases[] = {
        {"F2 chooses", forms::vbKeyF2, 2, "01.02.0030", true, 1, "01.02.0030", "01.02.0030"},
        {"F3 chooses, upper limit", forms::vbKeyF3, 3, "02.01.0010", true, 2, "02.01.0010", "02.01.0010"},
        {"cancelled: the number given comes back", forms::vbKeyF2, 2, "", false, 1, "01", "01"},
        {"empty number handed back: nothing written", forms::vbKeyF2, 2, "-", true, 1, "01", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Aufruf a;
        lv::LVUmgebung u = lvAlt;
        u.showLVSuche = [&](std::string& projekt, std::int16_t reg, std::int16_t modus, std::int32_t& satz,
                            std::string& pos, bool& ok) {
            a = {projekt, pos, reg, modus, satz};
            if (c.antwort == "-")
                pos.clear();
            else if (!c.antwort.empty())
                pos = c.antwort;
            satz = 17;
            ok = c.ok;
        };
        lv::setLVUmgebung(u);
        oeffnen({}, c.col, 3, [&](exim::frmExImGrenzen& w) {
            ui.type(w.It, "01");
            ui.press(w.It, c.key);
            EXPECT_EQ(w.It.Text(), c.erwartet);
            EXPECT_EQ(w.SS.cellText(c.col, 3), c.zelle);
        });
        EXPECT_EQ(a.projekt, "");
        EXPECT_EQ(a.pos, "01");
        EXPECT_EQ(a.reg, c.reg);
        EXPECT_EQ(a.modus, 3);
        EXPECT_EQ(a.satz, 0);
    }
}

TEST_F(GrenzenSuche, ResourceNumberAndOtherRowsOpenNoDialog)
{
    bool lvGefragt = false;
    lv::LVUmgebung u = lvAlt;
    u.showLVSuche = [&](std::string&, std::int16_t, std::int16_t, std::int32_t&, std::string&, bool&) {
        lvGefragt = true;
    };
    lv::setLVUmgebung(u);
    // Any dialog shown would fail the test through the backend's report of
    // an unanswered form; none is expected.
    const auto von = oeffnen({"", "", "", "", "", "Wien"}, 2, 1, [&](exim::frmExImGrenzen& w) {
        ui.type(w.It, "  R1 ");
        ui.press(w.It, forms::vbKeyF2);
        // The resource number: the editor's text trimmed, the cell not yet.
        EXPECT_EQ(w.It.Text(), "R1");
        EXPECT_EQ(w.SS.cellText(2, 1), "");
        w.moveTo(2, 5);
        ui.press(w.It, forms::vbKeyF3);
        EXPECT_EQ(w.It.Text(), "Wien");
        EXPECT_EQ(w.SS.cellText(2, 5), "Wien");
    });
    EXPECT_FALSE(lvGefragt);
    ASSERT_GE(von.size(), 6u);
    EXPECT_EQ(von[0], "R1");
    EXPECT_EQ(von[5], "Wien");
}

} // namespace
