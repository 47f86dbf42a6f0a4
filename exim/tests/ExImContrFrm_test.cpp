// The whole address exchange through Call02Bas.ShowExImContr, as the
// address window's export and import commands call it: the controller's
// slots, the field window, the options dialog, the engine on a real
// address store, cancelling during a run, and the mail of the finished
// file to a recording xdg-email.
#include "EximTestSupport.h"
#include "address/ADRV3Cls.h"
#include "core/DlgParameter.h"
#include "exim/ExImContr2Frm.h"
#include "exim/ExImContrFrm.h"
#include "exim/frmAdrCsv.h"
#include "ui/Call02Bas.h"

#include <sys/stat.h>

namespace {

using eximtest::readFile;
using eximtest::writeFile;
using forms::DialogKind;

class Ablauf : public eximtest::EximTest {
protected:
    void SetUp() override
    {
        EximTest::SetUp();
        core::glExpPf = dir;
        writeFile(dir + "ADR_Ländercodes.csv", base::toAnsi("Code;Austria\r\nAT;Österreich\r\n"));
        {
            address::ADRV3Cls s;
            ASSERT_TRUE(s.OpenADR(100));
            for (auto [m, n] : {std::pair{"A1", "Alpha"}, {"B2", "Beta"}}) {
                std::string match = m;
                std::int32_t nr = s.NewADR(match);
                s.GetIndexADR();
                s.GetADR(nr);
                s.setNam1(n);
                s.setOrt("Wien");
                s.PutADR();
            }
            s.CloseADR();
        }
        // The address window holds the store open while it runs an exchange.
        fenster = std::make_unique<address::ADRV3Cls>();
        ASSERT_TRUE(fenster->OpenADR(100));
        exim::ExImLauf::setAdressAssistent(
            [this](address::ADRV3Cls&) { writeFile(core::glTmpPf + "Adressexport.tmp", "A1\r\nB2\r\n"); });
        // A recording mail helper first on PATH.
        std::filesystem::create_directories(dir + "bin");
        writeFile(dir + "bin/xdg-email", "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done >> '" + dir + "mails'\n");
        chmod((dir + "bin/xdg-email").c_str(), 0700);
        const char* p = std::getenv("PATH");
        oldPath = p ? p : "";
        setenv("PATH", (dir + "bin:" + oldPath).c_str(), 1);
        exim::ExImContrAnmelden();
    }
    void TearDown() override
    {
        ui::setExImContr({});
        if (fenster)
            fenster->CloseADR();
        fenster.reset();
        setenv("PATH", oldPath.c_str(), 1);
        EximTest::TearDown();
    }
    // The address window's call: kind 51, direction, options 0, 0, 0.
    void starten(std::int16_t richtung)
    {
        std::int16_t kind = 51, opt = 0, block = 0;
        std::int32_t wert = 0;
        ui::ShowExImContr(kind, richtung, opt, block, wert);
        for (int i = 1; i <= 15; ++i)
            EXPECT_TRUE(core::DlgParameter(i).isNull()) << "slot " << i;
    }
    std::string res(int n) const { return lang::Sprache().ResS(n); }
    std::string mails() const { return std::filesystem::exists(dir + "mails") ? readFile(dir + "mails") : ""; }
    // The export field window: match code and name 1 chosen, mail asked.
    // danach queues what follows the window (script entries run in order).
    void exportWaehlen(const std::string& ziel, bool mail, std::function<void()> danach = {})
    {
        ui.onShow<exim::frmAdrCsv>("frmAdrCsv", [=, this](exim::frmAdrCsv& f) {
            EXPECT_EQ(f.List1(0).List(0), res(5115));
            for (std::int32_t i = 0; i < f.List1(0).ListCount(); ++i)
                f.List1(0).setSelected(i, i == 0 || f.List1(0).List(i) == res(1005) + " 1");
            ui.click(f.List1(0));
            ui.click(f.Cmd1(5));
            if (mail)
                ui.click(f.Email);
            ui.answerMsgBox(forms::vbOK);  // fields left over
            ui.answerFile(DialogKind::Save, ziel);
            if (danach)
                danach();
            ui.click(f.Cmd1(0));
        });
    }
    std::string oldPath;
    std::unique_ptr<address::ADRV3Cls> fenster;
};

TEST_F(Ablauf, ExportThenMailOfTheFinishedFile)
{
    const std::string ziel = dir + "Adressen.txt";
    exportWaehlen(ziel, true, [this] { ui.answerMsgBox(forms::vbOK, res(6150)); });
    starten(1);
    EXPECT_EQ(readFile(ziel), base::toAnsi(res(5115) + "\t" + res(1005) + " 1\t\r\nA1\tAlpha\t\r\nB2\tBeta\t\r\n"));
    // The mail helper gets a copy of the file as its attachment.
    EXPECT_NE(mails().find("--attach\n"), std::string::npos) << mails();
    EXPECT_NE(mails().find("/Adressen.txt\n"), std::string::npos) << mails();
    auto boxes = ui.messageBoxes();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().caption, res(6045) + " " + res(3915));
}

TEST_F(Ablauf, ExportWithoutMailSendsNothing)
{
    exportWaehlen(dir + "Adressen.txt", false, [this] { ui.answerMsgBox(forms::vbOK, res(6150)); });
    starten(1);
    EXPECT_TRUE(std::filesystem::exists(dir + "Adressen.txt"));
    EXPECT_EQ(mails(), "");
}

TEST_F(Ablauf, CancelledRunIsNotMailed)
{
    // Yes to the question stops the run at its next record; the file of
    // the stopped run is not sent and the user is told why.
    const std::string ziel = dir + "Adressen.txt";
    exportWaehlen(ziel, true);
    bool gefragt = false;
    fortschritt.beiAufruf = [&](std::int16_t aktion, std::int32_t) {
        if (aktion != 1 || gefragt)
            return;
        gefragt = true;
        auto* c = dynamic_cast<exim::ExImContrFrm*>(forms::Screen().ActiveForm());
        ASSERT_NE(c, nullptr);
        EXPECT_TRUE(c->lauf.Laeuft);
        ui.answerMsgBox(forms::vbNo, c->Caption());
        ui.click(c->Cmd);
        EXPECT_FALSE(c->lauf.Abbruch);  // No: the exchange goes on
        ui.answerMsgBox(forms::vbYes, c->Caption());
        ui.closeBox(*c);
        EXPECT_TRUE(c->lauf.Abbruch);
        EXPECT_TRUE(c->isLoaded());  // closes once the engine has stopped
        ui.answerMsgBox(forms::vbOK, "nicht per E-Mail versendet");
    };
    starten(1);
    EXPECT_TRUE(gefragt);
    EXPECT_EQ(mails(), "");
}

TEST_F(Ablauf, ImportUpdatesExistingAndAddsNew)
{
    const std::string quelle = dir + "in.txt";
    writeFile(quelle, base::toAnsi(res(5115) + "\tOrt\tName\r\nA1\tLinz\tNeu\r\nC3\tGraz\tGamma\r\n"));
    ui.answerFile(DialogKind::Open, quelle);
    ui.onShow<exim::frmAdrCsv>("frmAdrCsv", [&](exim::frmAdrCsv& f) {
        ui.click(f.Cmd1(7));  // match code and town by name
        EXPECT_EQ(f.List1(1).ListCount(), 1);
        ui.answerMsgBox(forms::vbOK);  // "Name" is left over
        ui.onShow<exim::ExImContr2Frm>("ExImContr2Frm", [&](exim::ExImContr2Frm& d) {
            ASSERT_EQ(d.List1.ListCount(), 1);  // the town; the key is not offered
            d.List1.setSelected(0, true);
            ui.click(d.Command1(0));
        });
        ui.answerMsgBox(forms::vbOK, res(6150));
        ui.click(f.Cmd1(0));
    });
    starten(0);
    fenster->CloseADR();
    fenster.reset();
    address::ADRV3Cls s;
    ASSERT_TRUE(s.OpenADR(100));
    for (auto [m, ort, name] : {std::tuple{"A1", "Linz", "Alpha"}, {"C3", "Graz", ""}}) {
        std::string match = m;
        std::int32_t nr = s.AdrSatzNrvonMatch(match);
        ASSERT_GT(nr, 1) << m;
        s.GetADR(nr);
        EXPECT_EQ(s.Ort(), ort);
        EXPECT_EQ(s.Nam1(), name);
    }
    s.CloseADR();
}

TEST_F(Ablauf, ImportOptionsCancelledRunsNothing)
{
    const std::string quelle = dir + "in.txt";
    writeFile(quelle, base::toAnsi(res(5115) + "\tOrt\r\nA1\tLinz\r\n"));
    ui.answerFile(DialogKind::Open, quelle);
    ui.onShow<exim::frmAdrCsv>("frmAdrCsv", [&](exim::frmAdrCsv& f) {
        ui.click(f.Cmd1(7));  // both columns by name
        ui.onShow<exim::ExImContr2Frm>("ExImContr2Frm", [&](exim::ExImContr2Frm& d) { ui.click(d.Command1(1)); });
        ui.click(f.Cmd1(0));
    });
    starten(0);
    address::ADRV3Cls s;
    ASSERT_TRUE(s.OpenADR(100));
    std::string match = "A1";
    std::int32_t nr = s.AdrSatzNrvonMatch(match);
    s.GetADR(nr);
    EXPECT_EQ(s.Ort(), "Wien");
    s.CloseADR();
}

TEST_F(Ablauf, SecondStartDuringARunIsRefused)
{
    exportWaehlen(dir + "Adressen.txt", false, [this] { ui.answerMsgBox(forms::vbOK, res(6150)); });
    bool versucht = false;
    fortschritt.beiAufruf = [&](std::int16_t aktion, std::int32_t) {
        if (aktion != 1 || versucht)
            return;
        versucht = true;
        // Nothing is scripted for a second controller: none may show.
        starten(1);
    };
    starten(1);
    EXPECT_TRUE(versucht);
}

TEST_F(Ablauf, ControllerSlotsAndCaptions)
{
    struct Case {
        std::int16_t kind, was;
        std::string caption;
    } cases[] = {
        {51, 0, res(6040) + " " + res(3915)},
        {51, 1, res(6045) + " " + res(3915)},
        {300, 1, res(6045) + " " + exim::KatalogTitel(300)},
        {77, 1, res(6045) + " "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        core::DlgParameter(1) = base::Variant(c.kind);
        core::DlgParameter(2) = base::Variant(c.was);
        core::DlgParameter(3) = base::Variant(std::int16_t(0));
        core::DlgParameter(4) = base::Variant(std::int16_t(3));
        core::DlgParameter(5) = base::Variant(std::int32_t(70000));
        exim::ExImContrFrm f;
        // The field window, cancelled: nothing runs, nothing is mailed.
        if (c.was == 0)
            ui.cancelDialog(DialogKind::Open);
        else
            ui.onShow<exim::frmAdrCsv>("frmAdrCsv", [&](exim::frmAdrCsv& w) { ui.click(w.Cmd1(1)); });
        bool lief = false;
        f.engine = [&](exim::ImportOptionen&) { lief = true; };
        f.Show(forms::vbModal);
        EXPECT_EQ(f.Caption(), c.caption);
        EXPECT_EQ(f.lauf.PreisBlockNr, 3);
        EXPECT_EQ(f.Wert5, 70000);
        EXPECT_FALSE(lief);
        EXPECT_FALSE(f.isLoaded());
        EXPECT_EQ(mails(), "");
    }
}

} // namespace
