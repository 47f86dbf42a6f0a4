// What the program's start installs of the address windows: F2 in the note
// editor inserts the address picked in the search dialog, the trade mask's
// address source searches and reads through a read-only address class; the
// address window's print-templates item opens the template manager.
#include "app/AdressDienste.h"

#include "address/ADRBearbeitenFrm.h"
#include "address/ADRSuchen3Frm.h"
#include "address/ADRV3Cls.h"
#include "address/tests/FremderSchreiber.h"
#include "core/DBKanal.h"
#include "core/MainWindowLink.h"
#include "core/RegAccess.h"
#include "core/Settings.h"
#include "documents/TXVorlManagerFrm.h"
#include "documents/tests/SummaryFixture.h"
#include "platform/cfb/CompoundFile.h"
#include "documents/TextFrm.h"
#include "documents/YQ4RTFTextFrm.h"
#include "lang/YQ4SpracheCls.h"
#include "plan/GEAdressen.h"
#include "platform/base/Locale.h"
#include "platform/base/testing/TempFolder.h"
#include "platform/files/FileNumbers.h"
#include "platform/forms/TestSupport.h"
#include "ui/TextEditors.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Drives the address services from the outside, through real windows on a temporary address
// database. Each test starts with the same two addresses written to disk and the services freshly
// installed. It queues what a dialog is to do when it shows, then triggers the call that opens it,
// because the dialog runs inside that call. The services are hooks shared by the whole process, so
// the teardown takes them out again along with the open files and the settings folder.
class AdressDiensteTest : public forms::FormsTest {
protected:
    void SetUp() override
    {
        // Set before the settings roots are laid down below, so that the settings land in the
        // temporary folder and not in the user's own.
        setenv("CUSTRA_REGISTRY_DIR", (tmp.path() + "/registry").c_str(), 1);
        std::filesystem::create_directories(tmp.path() + "/registry");
        base::setLocale("de_AT");
        core::gProgName = "Zelm Custra";
        core::SetSettingsRoots();
        core::glAdrPf = tmp.path() + "/";
        core::glExePf = tmp.path() + "/";
        core::glUsr = "TESTER";
        ASSERT_EQ(lang::Sprache().InitResArrays(std::string(CUSTRA_BINARY_DIR) + "/bin/", "Korvane", "Austria",
                                                "Austria"),
                  -1);
        documents::installTextEditors();
        address::ADRV3Cls a;
        ASSERT_TRUE(a.OpenADR(100));
        // The two records differ only in match code and Nam1, so Nam1 is what shows a test which
        // address came back.
        for (const char* m : {"AAA", "HUBER"}) {
            std::string match = m;
            std::int32_t n = a.NewADR(match);
            a.GetIndexADR();
            a.GetADR(n);
            a.setAnr("Herrn");
            a.setNam1(std::string("Name ") + m);
            a.setStr("Gasse 1");
            a.setLndKen("AT");
            a.setPLZ("1010");
            a.setOrt("Wien");
            a.setTel1("01 234");
            a.PutADR();
        }
        a.CloseADR();
        app::AdressDiensteEinrichten();
    }
    void TearDown() override
    {
        // These hooks outlive the fixture; left in place, they would still serve the next test in
        // this process.
        plan::setGEAdressen(nullptr);
        documents::setNotizAdressSuche({});
        address::ADRBearbeitenFrm::setDruckvorlagenÖffner({});
        ui::setTextFrmEditor({});
        files::Close();
        // Blanked together with closing the files, so that no channel entry goes on standing for a
        // file that is closed.
        for (auto& k : core::DBKanal)
            k = core::DBKanalEintrag();
        FormsTest::TearDown();
        unsetenv("CUSTRA_REGISTRY_DIR");
    }
    // The search dialog picks the row of match code m on its first page.
    void wähle(const std::string& m)
    {
        // Only registers the handler; the row is picked when the dialog shows. By then this method
        // has returned, hence the copy of m. The match code must be equal in full. Without a
        // matching row the active cell stays where it was and the choice is still confirmed, so
        // callers name an address that exists.
        ui.onShow<address::ADRSuchen3Frm>("ADRSuchen3Frm", [m](address::ADRSuchen3Frm& s) {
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
            s.Auswählen();
        });
    }
    base::test::TempFolder tmp{"adressdienste"};
};

TEST_F(AdressDiensteTest, F2InTheNoteEditorInsertsTheChosenAddressBlock)
{
    std::string note;
    ui.onShow<documents::TextFrm>("TextFrm", [this](documents::TextFrm& f) {
        // Queued before the key press, since F2 opens the search dialog at once and the next line
        // returns only after the choice.
        wähle("HUBER");
        ui.press(f.TXT1, forms::vbKeyF2);
        f.Cmd(0).Click();
    });
    ASSERT_TRUE(ui::ShowTextFrm("Anmerkung", note, 0, 0));
    // The block holds salutation, name, street, and postcode with town, each ending in a line
    // break. Country code and telephone are set in the record too but do not appear.
    EXPECT_EQ(note, "Herrn\nName HUBER\nGasse 1\n1010 Wien\n");
}

// Another workstation adds addresses in front between the search dialog's
// choice and the read: the trade mask takes the address chosen, not the one
// now at its old record number.
TEST_F(AdressDiensteTest, TheTradeMaskTakesTheChosenAddressWhileAnotherWorkstationAddsInFront)
{
    plan::GEAdressQuelle* q = plan::GEAdressen();
    ASSERT_NE(q, nullptr);
    adrtest::FremderSchreiber schreiber(core::glAdrPf);
    ASSERT_TRUE(schreiber.läuft());
    // No round takes its additions back, so the later rounds search a list that has already grown.
    // The number n is fetched anew each time and goes stale only through the insertion between
    // suchen and lesen.
    for (int anzahl : {1, 5, 50}) {
        SCOPED_TRACE(std::to_string(anzahl) + " added");
        std::int32_t n = 0;
        wähle("HUBER");
        ASSERT_TRUE(q->suchen("HUBER", n));
        ASSERT_TRUE(schreiber.einfügen("A", anzahl));
        plan::GEAdresse g;
        ASSERT_TRUE(q->lesen(n, g));
        EXPECT_EQ(g.Nr, "HUBER");
        EXPECT_EQ(g.Nam1, "Name HUBER");
    }
    EXPECT_EQ(schreiber.beenden(), "");
}

TEST_F(AdressDiensteTest, TheTradeMaskSourceSearchesAndReadsAnAddress)
{
    plan::GEAdressQuelle* q = plan::GEAdressen();
    ASSERT_NE(q, nullptr);
    std::int32_t n = 0;
    wähle("HUBER");
    ASSERT_TRUE(q->suchen("HUBER", n));
    // A record number, not a count of addresses: HUBER is the second one made, yet its number is
    // 4.
    EXPECT_EQ(n, 4);
    plan::GEAdresse g;
    ASSERT_TRUE(q->lesen(n, g));
    EXPECT_EQ(g.Nr, "HUBER");
    EXPECT_EQ(g.Nam1, "Name HUBER");
    // Joined from two fields of the record: LndKen "AT" and PLZ "1010" give "AT-1010".
    EXPECT_EQ(g.Kenn_PLZ, "AT-1010");
    EXPECT_EQ(g.Tel1, "01 234");
    EXPECT_FALSE(q->lesen(9, g));  // no such address
    // By its number, without a dialog: the record, or none for an unknown one.
    std::int32_t m = 0;
    EXPECT_TRUE(q->finden("HUBER", m));
    EXPECT_EQ(m, 4);
    // finden takes whole match codes only: one letter too many fails, and so does the mere
    // beginning "HUB".
    EXPECT_FALSE(q->finden("HUBERT", m));
    EXPECT_FALSE(q->finden("HUB", m));
    // Cancelled: nothing chosen.
    ui.onShow<address::ADRSuchen3Frm>("ADRSuchen3Frm", [](address::ADRSuchen3Frm& s) { s.Cmd(1).Click(); });
    EXPECT_FALSE(q->suchen("", n));
}

TEST_F(AdressDiensteTest, PrintTemplatesItemOpensTheTemplateManagerForAddressListTemplates)
{
    const std::string vorl = tmp.path() + "/vorl/";
    std::filesystem::create_directories(vorl);
    core::glDocVorlPf = vorl;
    // One template of each of three kinds, told apart by extension; only the .AdDrVo file may turn
    // up in the list at the end.
    for (const char* name : {"Liste.AdDrVo", "Brief.ZTV", "Schild.SbDrVo"}) {
        cfb::CompoundWriter w;
        w.addStream("DataBlock", txtest::Bytes(64, 0x11));
        w.addStream("\x05SummaryInformation", txtest::properties(txtest::kSummary, {{2, txtest::lpstr("T")}}));
        // The literal is split because D is a hexadecimal digit: written in one piece, the escape
        // would swallow it and the stream name would be wrong. The S of the summary stream above
        // is no such digit.
        w.addStream("\x05" "DocumentSummaryInformation",
                    txtest::properties(txtest::kDocSummary, {{2, txtest::lpstr("K")}}));
        const auto bytes = w.finish();
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the manager lists the folder.
        std::ofstream(vorl + name, std::ios::binary) << std::string(bytes.begin(), bytes.end());
    }
    // The country table of the program folder, for the window's checks.
    core::glExePf = std::string(CUSTRA_BINARY_DIR) + "/bin/";
    address::ADRBearbeitenFrm& f = address::AdressFenster();
    f.Form_Open();
    ASSERT_TRUE(f.menDruck(1).Enabled());
    std::int32_t kinds = 0;
    std::vector<std::string> rows;
    // Records what the manager shows and then closes it with Escape. If it never opened, kinds
    // would stay 0 and rows empty, and the checks below would fail.
    ui.onShow<documents::TXVorlManagerFrm>("TXVorlManagerFrm", [&](documents::TXVorlManagerFrm& m) {
        kinds = m.VisibleDocTypes();
        for (std::int32_t i = 1; i <= m.ListView.ListItems().Count(); ++i)
            rows.push_back(m.ListView.ListItems().Item(i).Key());
        ui.press(m.ListView, forms::vbKeyEscape);
    });
    ui.click(f.menDruck(1));
    EXPECT_EQ(kinds, 128);
    EXPECT_EQ(rows, (std::vector<std::string>{"Liste.AdDrVo"}));
    EXPECT_TRUE(f.isLoaded());
    forms::Unload(f);
    // The setup does not assign this path, so it is cleared here before the temporary folder goes.
    core::glDocVorlPf.clear();
}

} // namespace
