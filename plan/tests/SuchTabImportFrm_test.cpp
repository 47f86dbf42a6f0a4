// The search-table import window: its start state, the source choice and its
// refusals, the check rules of the tree, and imports run through "&Ok".
#include "plan/SuchTabImportFrm.h"

#include "core/MainWindowLink.h"
#include "plan/PSTSatz.h"
#include "platform/base/Strings.h"
#include "plan/tests/ListenTestSupport.h"
#include "platform/preview/PreviewControl.h"
#include "platform/print/Printers.h"
#include "printserver/PrevoraBas.h"
#include "printserver/PrevoraCls.h"
#include "printserver/PrevoraErrorLog.h"

#include <filesystem>

namespace {

// Each test gets a source table with four entries of the kinds C, W and O, and a project whose
// .PST does not exist yet. The modal dialog is shown through zeigen, which hands it to a callback;
// clicks happen inside that callback, while Show is still waiting. Answers to message boxes, file
// dialogs and the preview have to be registered before the click that brings them up. SetUp
// changes global program state, which TearDown puts back.
class SuchTabImportFrmTest : public listentest::ListenTest {
protected:
    void SetUp() override
    {
        ListenTest::SetUp();
        // The protocol's preview prints on the built-in PDF printer, A4.
        prevora::SetErrorLogPath(pfad("PREVORAErrors.log"));
        ASSERT_TRUE(prevora::PreviewCtl().setDevice(print::pdfPrinterName));
        prevora::PreviewCtl().setPaperSize(9);
        prevora::PreviewCtl().killDoc();
        prevora::PrevoraDocState().DocOpen = false;
        savedExePf = core::glExePf;
        savedKopfDatei = core::glPPDruckKopfFile;
        core::glExePf = std::string(CUSTRA_BINARY_DIR) + "/bin/";
        core::glPPDruckKopfFile = "PPStandard";
        savedProjekt = core::AktProjekt;
        core::AktProjekt = pfad("Projekt");
        int32_t ind = 0;
        int16_t ch = oeffnen(quelle, core::DBZugriffRandom, ind);
        // The first character of a key is its kind, the rest its code. Only the two C entries
        // belong to Bauteilcode, so W10 and O000001 show whether an import brings kinds that were
        // not checked.
        for (std::string key : {"C0001", "C0002", "W10", "O000001"}) {
            int32_t n = 0;
            bool ok = false;
            core::DB_AddNew(quelle, key, core::SatzartPST, ch, ind, n, ok);
            ASSERT_TRUE(ok);
            plan::PSTBezeichnungSchreiben(ch, n, "Text " + key);
        }
        core::DB_Close(ch, false);
    }
    void TearDown() override
    {
        if (auto c = prevora::CurrentPrevora())
            c->Quit();
        // The pages are dropped so that none is left in the shared preview control, from which the
        // next test reads its texts.
        prevora::PreviewCtl().killDoc();
        prevora::SetErrorLogPath("");
        core::glExePf = savedExePf;
        core::glPPDruckKopfFile = savedKopfDatei;
        core::AktProjekt = savedProjekt;
        ListenTest::TearDown();
    }
    // The takeover protocol's preview, expected next: its caption and the
    // texts of its pages in print order go to vorschau.
    struct Vorschau {
        bool gezeigt = false;
        std::string titel;  // the preview window's caption
        std::vector<std::string> texte;
    };
    // v is captured by reference and filled when the preview opens, so it has to outlive the run.
    // The texts of the pages go into one list, which lets a test compare positions.
    void vorschauErwarten(Vorschau& v)
    {
        ui.onShow("PrevoraFrm", [&v](forms::Form& f) {
            v.gezeigt = true;
            v.titel = f.Caption();
            for (const auto& page : prevora::PreviewCtl().pages())
                for (const auto& r : page.runs)
                    v.texte.push_back(r.text);
            forms::Unload(f);
        });
    }
    // Gives the index of the first text containing teil, or -1 when none does.
    static int wo(const std::vector<std::string>& texte, const std::string& teil)
    {
        for (std::size_t i = 0; i < texte.size(); ++i)
            if (texte[i].find(teil) != std::string::npos)
                return int(i);
        return -1;
    }
    // Shows the dialog; play acts on it while shown.
    std::vector<plan::ProtokollZeile> zeigen(std::function<void(plan::SuchTabImportFrm&)> play)
    {
        forms::FormRef<plan::SuchTabImportFrm> dlg;
        std::vector<plan::ProtokollZeile> p;
        ui.onShow<plan::SuchTabImportFrm>("SuchTabImportFrm", [&](plan::SuchTabImportFrm& f) {
            play(f);
            // Taken when play returns, which can be after a button has already unloaded the
            // dialog; a run started in play is finished by then.
            p = f.Protokoll();
        });
        dlg->Show(forms::vbModal);
        if (dlg->isLoaded())
            forms::Unload(*dlg);
        return p;
    }
    void haken(plan::SuchTabImportFrm& f, const std::string& key)
    {
        // The click goes to the middle of the check box, so the dialog's own check handling runs
        // as for a user. A kind has to be on show to have a box, so tests expand its group first.
        // A failed assertion leaves only haken; the callback goes on.
        forms::PixelRect r = f.TreeView.checkBoxRect(f.TreeView.Nodes().Item(key));
        ASSERT_GT(r.width(), 0) << key;
        const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
        ui.mouseDown(f.TreeView, forms::vbLeftButton, x, y);
        ui.mouseUp(f.TreeView, forms::vbLeftButton, x, y);
    }
    // The "..." dialog answered with path; a refusal's message is expected
    // when refusal is given.
    void quelleWaehlen(plan::SuchTabImportFrm& f, const std::string& path, const std::string& refusal = {})
    {
        // Both answers are queued before the click, because the click itself opens the file dialog
        // and the message box.
        ui.answerFile(forms::DialogKind::Open, path);
        if (!refusal.empty())
            ui.answerMsgBox(forms::vbOK, refusal);
        ui.click(f.Command2);
    }
    // Lists the project's table in file order as kind, code and text, for example C0001=Text
    // C0001. Entries start at record 2, so a table without entries gives an empty list. Codes and
    // texts are stored padded and are trimmed here.
    std::vector<std::string> ziel()
    {
        int32_t ind = 0;
        int16_t ch = oeffnen(core::AktProjekt + ".PST", core::DBZugriffRandomLesen, ind);
        std::vector<std::string> v;
        for (int32_t i = 2; i <= ind; ++i) {
            plan::PSTSatz s = plan::PSTSatzLesen(ch, i);
            v.push_back(s.Art + base::RTrim(s.Nr) + "=" + base::RTrim(s.Bezeichnung));
        }
        core::DB_Close(ch, false);
        return v;
    }

    std::string savedProjekt, savedExePf, savedKopfDatei;
    // Set while the fixture is constructed, before SetUp runs, so pfad must already work at that
    // point.
    std::string quelle = pfad("Vorlage.PST");
};

TEST_F(SuchTabImportFrmTest, OpensWithGroupsAndKindsUncheckedAndNothingToRunYet)
{
    zeigen([&](plan::SuchTabImportFrm& f) {
        // Nodes count from 1, so with six groups and 25 kinds the last one is 31.
        EXPECT_EQ(f.TreeView.Nodes().Count(), 6 + 25);
        EXPECT_EQ(f.TreeView.Nodes().Item(1).Text(), "Abrechnung");
        EXPECT_EQ(f.TreeView.Nodes().Item(2).Key(), "Abrechnungszeitraum");
        EXPECT_EQ(f.TreeView.Nodes().Item(31).Text(), "Vertikale Achse");
        EXPECT_EQ(f.TreeView.LineStyle(), comctl::tvwRootLines);
        for (std::int32_t i = 1; i <= f.TreeView.Nodes().Count(); ++i)
            EXPECT_FALSE(f.TreeView.Nodes().Item(i).Checked());
        EXPECT_FALSE(f.TreeView.Enabled());
        EXPECT_FALSE(f.Command1(1).Enabled());
        // Check1(0) stands for updating, Check1(1) for inserting: the dialog starts as insert
        // only.
        EXPECT_EQ(f.Check1(0).Value(), forms::vbUnchecked);
        EXPECT_EQ(f.Check1(1).Value(), forms::vbChecked);
        ui.click(f.Command1(0));  // "&Abbrechen"
        EXPECT_FALSE(f.isLoaded());
    });
    EXPECT_FALSE(std::filesystem::exists(core::AktProjekt + ".PST"));
}

TEST_F(SuchTabImportFrmTest, TheProjectsOwnFileIsRefusedUnderAnyCaseAndACancelKeepsTheChoice)
{
    zeigen([&](plan::SuchTabImportFrm& f) {
        // The project's table differs from this path only in case, and neither file exists here,
        // so the refusal rests on the path alone.
        quelleWaehlen(f, pfad("PROJEKT.pst"), "nicht als vorlage");
        EXPECT_EQ(f.Quelle(), "");
        EXPECT_FALSE(f.Command1(1).Enabled());
        quelleWaehlen(f, quelle);
        EXPECT_EQ(f.Quelle(), quelle);
        EXPECT_TRUE(f.Command1(1).Enabled());
        EXPECT_TRUE(f.TreeView.Enabled());
        EXPECT_FALSE(f.YQLabel1.Caption().empty());
        ui.cancelDialog(forms::DialogKind::Open);
        ui.click(f.Command2);
        EXPECT_EQ(f.Quelle(), quelle);
        ui.click(f.Command1(0));
    });
}

TEST_F(SuchTabImportFrmTest, CheckRulesOfGroupsAndKinds)
{
    zeigen([&](plan::SuchTabImportFrm& f) {
        quelleWaehlen(f, quelle);
        auto& n = f.TreeView.Nodes();
        n.Item("Haftbriefverwaltung").setExpanded(true);
        haken(f, "Haftbriefverwaltung");
        EXPECT_TRUE(n.Item("Bank").Checked());
        EXPECT_TRUE(n.Item("Bauleiter").Checked());
        haken(f, "Bank");  // one kind off: the group off
        EXPECT_FALSE(n.Item("Haftbriefverwaltung").Checked());
        EXPECT_TRUE(n.Item("Bauleiter").Checked());
        haken(f, "Bank");  // the last one on: the group on
        EXPECT_TRUE(n.Item("Haftbriefverwaltung").Checked());
        // Abrechnung holds further kinds besides Bauteilcode, such as Abrechnungszeitraum, so one
        // check does not complete the group.
        n.Item("Abrechnung").setExpanded(true);
        haken(f, "Bauteilcode");
        EXPECT_FALSE(n.Item("Abrechnung").Checked());
        ui.click(f.Command1(0));
    });
}

TEST_F(SuchTabImportFrmTest, InsertOnlyTwiceInsertsOnceAndOnlyCheckedKinds)
{
    Vorschau v1, v2;
    // One whole run per call, with a new dialog each time: checks and options start afresh, and
    // only the target file carries over.
    auto einmal = [&](Vorschau& v) {
        return zeigen([&](plan::SuchTabImportFrm& f) {
            quelleWaehlen(f, quelle);
            f.TreeView.Nodes().Item("Abrechnung").setExpanded(true);
            haken(f, "Bauteilcode");
            vorschauErwarten(v);
            ui.click(f.Command1(1));
            EXPECT_FALSE(f.isLoaded());
        });
    };
    auto erstes = einmal(v1);
    // One heading and two entries: C0001 and C0002 come in, W10 and O000001 do not.
    ASSERT_EQ(erstes.size(), 3u);
    EXPECT_EQ(erstes[0].Schluessel, " 1");
    EXPECT_EQ(erstes[0].Text, "Abrechnung: Bauteilcode");
    // The code is padded to 10 characters and followed by a blank, the text to 40: the ten of
    // "Text C0001" and 30 blanks.
    EXPECT_EQ(erstes[1].Text, "0001       " + std::string("Text C0001") + std::string(30, ' ') + " wurde eingefügt");
    EXPECT_EQ(ziel(), (std::vector<std::string>{"C0001=Text C0001", "C0002=Text C0002"}));
    // The protocol is printed: the title, the kind's heading, then its
    // entries in the order collected.
    ASSERT_TRUE(v1.gezeigt);
    const int kopf = wo(v1.texte, "Abrechnung: Bauteilcode");
    const int eins = wo(v1.texte, "Text C0001");
    const int zwei = wo(v1.texte, "Text C0002");
    EXPECT_NE(v1.titel.find("Übernahmeprotokoll für Suchtabellen"), std::string::npos) << v1.titel;
    // A heading not found would be -1 and still pass the comparison with eins, so its presence is
    // checked on its own.
    EXPECT_GE(kopf, 0);
    EXPECT_LT(kopf, eins);
    EXPECT_LT(eins, zwei);
    EXPECT_NE(v1.texte[std::size_t(eins)].find("wurde eingefügt"), std::string::npos);
    // The second run changes nothing, and its protocol, shown as well, lists
    // no entry.
    EXPECT_TRUE(einmal(v2).empty());
    EXPECT_EQ(ziel().size(), 2u);
    EXPECT_TRUE(v2.gezeigt);
    EXPECT_NE(v2.titel.find("Übernahmeprotokoll für Suchtabellen"), std::string::npos) << v2.titel;
    EXPECT_EQ(wo(v2.texte, "wurde"), -1);
}

TEST_F(SuchTabImportFrmTest, NeitherOptionKeepsTheDialogOpenAndOpensNothing)
{
    Vorschau leer;
    zeigen([&](plan::SuchTabImportFrm& f) {
        quelleWaehlen(f, quelle);
        // The group holds the kind Gewerk, to which the source's W10 belongs, so an entry would
        // come in if inserting were still on.
        haken(f, "Besprechungsprotokoll");
        ui.click(f.Check1(1));
        ASSERT_EQ(f.Check1(1).Value(), forms::vbUnchecked);
        ui.answerMsgBox(forms::vbOK, "aktualisieren bzw. neue");
        ui.click(f.Command1(1));
        EXPECT_TRUE(f.isLoaded());
        // Update only: the target lacks the codes, nothing comes in.
        ui.click(f.Check1(0));
        vorschauErwarten(leer);
        ui.click(f.Command1(1));
        EXPECT_FALSE(f.isLoaded());
    });
    EXPECT_TRUE(ziel().empty());
}

TEST_F(SuchTabImportFrmTest, ASourceGoneBeforeTheRunIsReportedAndNotCreated)
{
    const std::string weg = pfad("Weg.PST");
    std::filesystem::copy_file(quelle, weg);
    zeigen([&](plan::SuchTabImportFrm& f) {
        quelleWaehlen(f, weg);
        // Removed between choice and run: pressing OK has to check the file again, and the dialog
        // stays open after the message.
        std::filesystem::remove(weg);
        haken(f, "Abrechnung");
        ui.answerMsgBox(forms::vbOK, "nicht gefunden");
        ui.click(f.Command1(1));
        EXPECT_TRUE(f.isLoaded());
        ui.click(f.Command1(0));
    });
    EXPECT_FALSE(std::filesystem::exists(weg));
}

} // namespace
