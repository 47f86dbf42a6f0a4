// The LV explorer on the test backend: the tree at its top level or opened
// at a start record, labels and pane of the chosen node, OK by button,
// Enter and double click, Esc, expanding a placeholder, and F2 through the
// position search; the pane's print on the PDF printer.
#include "lv/LVBaumFrm.h"

#include "LVFensterTestSupport.h"

#include "lv/LVBaum.h"
#include "lv/LVFenster.h"

#include "core/DB_Datei.h"
#include "core/Settings.h"
#include "platform/preview/PreviewControl.h"
#include "platform/print/Printers.h"
#include "platform/print/tests/PrintTestSupport.h"
#include "printserver/PrevoraBas.h"
#include "printserver/PrevoraCls.h"
#include "printserver/PrevoraErrorLog.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class LVBaumFrmTest : public lvtest::LVFensterTest {
protected:
    void SetUp() override
    {
        LVFensterTest::SetUp();
        std::string f = lvDatei({satz("HG", "01", "Rohbau"), satz("OG", "0101", "Erdarbeiten"),
                                 satz("  ", "010101", "Aushub"), satz("  ", "010102", "Verfuellen"),
                                 satz("OG", "0102", "Beton"), satz("  ", "010201", "Fundament"),
                                 satz("HG", "02", "Ausbau"), satz("  ", "0201", "Putz")});
        f.replace(384 + 287, 2, le16(-1));
        writeFile(plv(), f);
        writeFile(plt(), blockDatei({}));
    }
    static std::string satz(const std::string& art, const std::string& oz, const std::string& kurz)
    {
        std::string r = lvSatz(art, oz, kurz);
        r.replace(67, 4, "m2  ");
        return r;
    }
    struct Ergebnis {
        bool ok;
        int32_t satz;
        std::string posNr;
    };
    // One showing as the start module does it.
    Ergebnis zeigen(int32_t satzNr, const std::string& posNr, std::function<void(lv::LVBaumFrm&)> play,
                    bool ganzesLV = false)
    {
        lv::LVBaumFrm f;
        f.setAktPosNrStr(posNr);
        f.setAktSatzNr(satzNr);
        f.setGanzesLV(base::Variant(ganzesLV));
        f.setAktuellesProjekt(base::Variant(path("Bau")));
        ui.onShow<lv::LVBaumFrm>("LVBaumFrm", [&](lv::LVBaumFrm& w) { play(w); });
        f.ShowModal();
        Ergebnis e{f.WeiterMitOK(), f.AktSatzNr(), f.AktPosNrStr()};
        f.Unload();
        for (int16_t k = 1; k <= core::DBKanalAnzahl; ++k)
            EXPECT_EQ(core::DBKanal[k].Zugriffsart, 0) << "channel " << k << " left open";
        return e;
    }
    static std::string keys(const comctl::TreeView& tv)
    {
        std::string s;
        for (int32_t i = 1; i <= tv.Nodes().Count(); ++i)
            s += tv.Nodes().Item(i).Key() + ";";
        return s;
    }
};

TEST_F(LVBaumFrmTest, TopLevelAtRecordZero)
{
    const Ergebnis e = zeigen(0, "", [&](lv::LVBaumFrm& w) {
        EXPECT_EQ(keys(w.TV), "PROJ;SAHG 41;nix 41;SAHG 47;nix 47;");
        EXPECT_TRUE(w.TV.Nodes().Item(1).Expanded());
        ASSERT_NE(w.TV.SelectedItem(), nullptr);
        EXPECT_EQ(w.TV.SelectedItem()->Key(), "PROJ");
        EXPECT_EQ(w.L1(1).Caption(), "");
        EXPECT_EQ(w.TX0.text(), "");
        ui.click(w.Cmd(0));  // OK on the root hands back nothing
    });
    EXPECT_FALSE(e.ok);
    EXPECT_EQ(e.satz, 0);
}

// In the narrowest window the layout allows and in a wide one, also with
// the enlarging layout adaptation of big screens, the five labels under
// tree and pane and the three buttons lie side by side: none covers
// another, all inside the window.
TEST_F(LVBaumFrmTest, LabelsAndButtonsCoverNoOtherAtAnyWidth)
{
    struct Faktor {
        double alt = core::FormScaleFactor;
        ~Faktor() { core::FormScaleFactor = alt; }
    } faktor;
    for (const double f : {1.0, 1.2})
    for (const double breite : {10400.0, 16000.0}) {
        SCOPED_TRACE(std::to_string(f) + " " + std::to_string(breite));
        core::FormScaleFactor = f;
        zeigen(46, "", [&](lv::LVBaumFrm& w) {
            w.setWidth(breite);
            w.setHeight(6000);
            std::vector<std::pair<std::string, const forms::Control*>> teile;
            for (int16_t i = 1; i <= 5; ++i)
                teile.emplace_back("L1(" + std::to_string(i) + ")", &w.L1(i));
            for (int16_t i = 0; i <= 2; ++i)
                teile.emplace_back("Cmd(" + std::to_string(i) + ")", &w.Cmd(i));
            for (std::size_t a = 0; a < teile.size(); ++a) {
                const forms::Control& x = *teile[a].second;
                EXPECT_GE(x.Left(), 0) << teile[a].first;
                EXPECT_LE(x.Left() + x.Width(), w.ScaleWidth()) << teile[a].first;
                EXPECT_LE(x.Top() + x.Height(), w.ScaleHeight()) << teile[a].first;
                for (std::size_t b = a + 1; b < teile.size(); ++b) {
                    const forms::Control& y = *teile[b].second;
                    const bool getrennt = x.Left() + x.Width() <= y.Left() || y.Left() + y.Width() <= x.Left() ||
                                          x.Top() + x.Height() <= y.Top() || y.Top() + y.Height() <= x.Top();
                    EXPECT_TRUE(getrennt) << teile[a].first << " covers " << teile[b].first;
                }
            }
            ui.click(w.Cmd(1));
        });
    }
    // Narrowed and widened again, the enlarged labels get their widths back.
    core::FormScaleFactor = 1.2;
    zeigen(46, "", [&](lv::LVBaumFrm& w) {
        w.setWidth(16000);
        const double breit = w.L1(2).Width();
        w.setWidth(10400);
        EXPECT_LT(w.L1(2).Width(), breit);
        w.setWidth(16000);
        EXPECT_EQ(w.L1(2).Width(), breit);
        ui.click(w.Cmd(1));
    });
}

TEST_F(LVBaumFrmTest, OpenedAtADeepRecordAndOk)
{
    struct Fall {
        const char* name;
        int32_t satz;
        const char* posNr;
    } faelle[] = {{"record", 46, ""}, {"number when the record is below 41", 0, "010201"}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const Ergebnis e = zeigen(f.satz, f.posNr, [&](lv::LVBaumFrm& w) {
            EXPECT_EQ(keys(w.TV), "PROJ;SAHG 41;SAOG 42;nix 42;SAOG 45;SA   46;SAHG 47;nix 47;");
            ASSERT_NE(w.TV.SelectedItem(), nullptr);
            EXPECT_EQ(w.TV.SelectedItem()->Key(), "SA   46");
            EXPECT_EQ(w.L1(1).Caption(), "010201");  // the label shows no trailing blanks
            EXPECT_EQ(w.L1(2).Caption(), "Fundament");
            EXPECT_EQ(w.TX0.text(), "010201 " + pad("Fundament", 43) + "\tm2  \n");
            ui.click(w.Cmd(0));
        });
        EXPECT_TRUE(e.ok);
        EXPECT_EQ(e.satz, 46);
        EXPECT_EQ(e.posNr, pad("010201", 14));
    }
    // A number that is not in the file opens the top level, nothing chosen.
    const Ergebnis e = zeigen(0, "0999", [&](lv::LVBaumFrm& w) {
        EXPECT_EQ(w.TV.SelectedItem()->Key(), "PROJ");
        ui.click(w.Cmd(0));
    });
    EXPECT_FALSE(e.ok);
    // The whole-LV flag with a start record leaves the tree unfilled.
    zeigen(46, "", [&](lv::LVBaumFrm& w) {
        EXPECT_EQ(keys(w.TV), "PROJ;");
        ui.click(w.Cmd(1));
    }, true);
}

// The pane of a text taller than itself opens on the text's top, and its
// scroll bar beside it takes the reader down; the wheel moves the bar with
// the text. A text that fits leaves the bar without a range.
TEST_F(LVBaumFrmTest, ThePaneOpensOnTheTopOfItsTextAndScrollsByItsBar)
{
    zeigen(46, "", [&](lv::LVBaumFrm& w) {
        EXPECT_EQ(w.TXScroll.Max(), 0);
        EXPECT_FALSE(w.TXScroll.Enabled());
        // The text four times as large in a low window: three records'
        // blocks no longer fit.
        w.setHeight(4000);
        w.TX0.setZoom(400);
        w.KnotenAnzeigen(*w.TV.SelectedItem());
        EXPECT_EQ(w.TX0.verticalScroll(), 0);
        EXPECT_EQ(w.TX0.selStart(), 0);
        ASSERT_GT(w.TX0.verticalScrollMax(), 0);
        EXPECT_TRUE(w.TXScroll.Visible());
        EXPECT_TRUE(w.TXScroll.Enabled());
        EXPECT_EQ(w.TXScroll.Value(), 0);
        EXPECT_GT(w.TXScroll.Max(), 0);
        EXPECT_LE(w.TX0.Left() + w.TX0.Width(), w.TXScroll.Left());
        EXPECT_LE(w.TXScroll.Left() + w.TXScroll.Width(), w.ScaleWidth());
        w.TXScroll.setValue(w.TXScroll.Max());
        EXPECT_EQ(w.TX0.verticalScroll(), w.TX0.verticalScrollMax());
        forms::SendMessage(w.TX0.hWnd(), forms::WM_MOUSEWHEEL, forms::WPARAM(120) << 16, 0);
        EXPECT_LT(w.TX0.verticalScroll(), w.TX0.verticalScrollMax());
        EXPECT_EQ(w.TXScroll.Value(), w.TX0.verticalScroll() / 15);
        ui.click(w.Cmd(1));
    });
}

TEST_F(LVBaumFrmTest, KeysAndDoubleClick)
{
    struct Fall {
        const char* name;
        int32_t start;
        std::function<void(lv::LVBaumFrm&, forms::TestBackend&)> tun;
        bool ok;
        int32_t satz;
    } faelle[] = {
        {"Enter on a leaf", 44, [](lv::LVBaumFrm& w, forms::TestBackend& u) { u.press(w.TV, forms::vbKeyReturn); },
         true, 44},
        {"double click on a leaf", 44, [](lv::LVBaumFrm& w, forms::TestBackend& u) { u.dblClick(w.TV); }, true, 44},
        {"Esc", 44, [](lv::LVBaumFrm& w, forms::TestBackend& u) { u.press(w, forms::vbKeyEscape); }, false, 44},
        {"cancel", 44, [](lv::LVBaumFrm& w, forms::TestBackend& u) { u.click(w.Cmd(1)); }, false, 44},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const Ergebnis e = zeigen(f.start, "", [&](lv::LVBaumFrm& w) {
            f.tun(w, ui);
            if (w.Visible())
                ui.click(w.Cmd(1));
        });
        EXPECT_EQ(e.ok, f.ok);
        EXPECT_EQ(e.satz, f.satz);
    }
    // Enter on a node with children does nothing.
    zeigen(0, "", [&](lv::LVBaumFrm& w) {
        comctl::Node& n = w.TV.Nodes().Item("SAHG 41");
        w.TV.setSelectedItem(&n);
        ui.press(w.TV, forms::vbKeyReturn);
        EXPECT_TRUE(w.Visible());
        ui.click(w.Cmd(1));
    });
}

TEST_F(LVBaumFrmTest, ExpandingAPlaceholderFillsTheChildren)
{
    zeigen(0, "", [&](lv::LVBaumFrm& w) {
        comctl::Node& n = w.TV.Nodes().Item("SAHG 47");
        w.TV.setSelectedItem(&n);
        ui.press(w.TV, forms::vbKeyRight);
        EXPECT_EQ(keys(w.TV), "PROJ;SAHG 41;nix 41;SAHG 47;SA   48;");
        ui.click(w.Cmd(1));
    });
}

TEST_F(LVBaumFrmTest, F2ThroughThePositionSearch)
{
    int aufrufe = 0;
    lv::LVUmgebung u;
    u.showLVSuche = [&](std::string& projekt, int16_t reg, int16_t modus, int32_t& satz, std::string& pos,
                        bool& ok) {
        ++aufrufe;
        EXPECT_EQ(projekt, "");
        EXPECT_EQ(reg, 1);
        EXPECT_EQ(modus, 3);
        EXPECT_EQ(pos, "");
        EXPECT_EQ(satz, 41);
        satz = 46;
        ok = true;
    };
    lv::setLVUmgebung(u);
    const Ergebnis e = zeigen(41, "", [&](lv::LVBaumFrm& w) {
        ui.press(w.TV, forms::vbKeyF2);
        EXPECT_EQ(aufrufe, 1);
        ASSERT_NE(w.TV.SelectedItem(), nullptr);
        EXPECT_EQ(w.TV.SelectedItem()->Key(), "SA   46");
        EXPECT_TRUE(w.TV.Nodes().Item("SAOG 45").Expanded());
        EXPECT_EQ(w.L1(1).Caption(), "010201");  // the label shows no trailing blanks
        ui.click(w.Cmd(0));
    });
    EXPECT_EQ(e.satz, 46);
}

} // namespace

// The pane through the print server on the built-in PDF printer, from the
// modal explorer: the print dialog, the progress window over the explorer,
// A4 portrait pages with the pane's text.
class LVBaumDruckTest : public LVBaumFrmTest {
protected:
    void SetUp() override
    {
        LVBaumFrmTest::SetUp();
        prevora::SetErrorLogPath(path("PREVORAErrors.log"));
        ASSERT_TRUE(prevora::PreviewCtl().setDevice(print::pdfPrinterName));
        prevora::PreviewCtl().setPaperSize(9);
        prevora::PreviewCtl().killDoc();
        prevora::PrevoraDocState().DocOpen = false;
        prevora::SetPrintDialog([this](const std::vector<std::string>*, std::string&, std::string&,
                                       prevora::PrintDialogRecord& rec) {
            ++dialoge;
            flags = rec.optionFlags;
            return antwort;
        });
    }
    void TearDown() override
    {
        prevora::PreviewCtl().killDoc();
        prevora::SetPrintDialog(nullptr);
        prevora::SetErrorLogPath("");
        LVBaumFrmTest::TearDown();
    }
    int dialoge = 0;
    std::int32_t flags = 0;
    int antwort = 1;  // 1 print, 2 cancel
};

TEST_F(LVBaumDruckTest, TheExplorerPrintWasRefusedWhileTheExplorerShowedModally)
{
    const std::string pdf = path("LV.pdf");
    zeigen(46, "", [&](lv::LVBaumFrm& w) {
        ASSERT_TRUE(w.Cmd(2).Enabled());
        ui.answerFile(forms::DialogKind::Save, pdf);
        ui.click(w.Cmd(2));
        ui.click(w.Cmd(1));
    });
    EXPECT_EQ(dialoge, 1);
    EXPECT_TRUE(flags & prevora::HIDE_SCREEN_BUTTON);
    // The progress window over the modal explorer let the print through.
    ASSERT_TRUE(std::filesystem::exists(pdf));
    const std::string info = print::testing::run("pdfinfo '" + pdf + "'");
    EXPECT_NE(info.find("Pages:           1\n"), std::string::npos) << info;
    EXPECT_NE(info.find("Page size:       595 x 842 pts (A4)"), std::string::npos) << "not A4 portrait: " << info;
    const std::string text = print::testing::run("pdftotext -layout '" + pdf + "' -");
    EXPECT_NE(text.find("010201 Fundament"), std::string::npos) << text;
    EXPECT_NE(text.find("m2"), std::string::npos) << text;
}

TEST_F(LVBaumDruckTest, ACancelledDialogAndAnEmptyPanePrintNothing)
{
    antwort = 2;
    zeigen(46, "", [&](lv::LVBaumFrm& w) {
        ui.click(w.Cmd(2));
        ui.click(w.Cmd(1));
    });
    EXPECT_EQ(dialoge, 1);
    antwort = 1;
    zeigen(0, "", [&](lv::LVBaumFrm& w) {  // the root: an empty pane
        ui.click(w.Cmd(2));
        ui.click(w.Cmd(1));
    });
    EXPECT_EQ(dialoge, 1);
    EXPECT_FALSE(std::filesystem::exists(path("LV.pdf")));
}

TEST_F(LVBaumFrmTest, AnOpeningSaysThatAnImportIntoTheLVWasCutShort)
{
    const lvtest::MitEngineDialogen engineDialoge;
    writeFile(plv() + ".import~", "Angebot.x83\r\n");
    lv::LVBaumFrm f;
    f.setAktSatzNr(0);
    f.setAktuellesProjekt(base::Variant(path("Bau")));
    // Shown as the window loads, before it shows.
    ui.answerMsgBox(forms::vbOK, "Ein Import in das LV ");
    ui.onShow<lv::LVBaumFrm>("LVBaumFrm", [&](lv::LVBaumFrm& w) {
        EXPECT_EQ(keys(w.TV), "PROJ;SAHG 41;nix 41;SAHG 47;nix 47;");
        ui.press(w, forms::vbKeyEscape);
    });
    f.ShowModal();
    EXPECT_FALSE(f.WeiterMitOK());
    f.Unload();
}
