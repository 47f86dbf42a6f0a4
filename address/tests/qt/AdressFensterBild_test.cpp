// Offscreen pictures of the six pages of the address window, the three
// pages of the address search, the contact query's two pages and the
// contact history dialog, drawn by the Qt backend with the Austrian texts
// (build/address_ADRBearbeitenFrm_<page>.png,
// build/address_ADRSuchen3Frm_<page>.png, build/address_ADRKontAbfraFrm_<page>.png,
// build/address_ADRKontakeDruckFrm_0.png).
#include "address/ADRBearbeitenFrm.h"
#include "address/ADRKontAbfraFrm.h"
#include "address/ADRKontakeDruckFrm.h"
#include "address/ADRSuchen3Frm.h"
#include "address/ADRV3Cls.h"
#include "core/Settings.h"
#include "lang/YQ4SpracheCls.h"
#include "platform/base/Locale.h"
#include "platform/qt/QtBackend.h"

#include "BildSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

// Fills a temporary store with two addresses, then opens the address dialogs over it and writes
// their pages as PNG files. The test turns the pages of the editor and the contact query itself,
// while the search and history dialogs take their pictures from their own activation handler,
// because they are shown modally and the test regains control only once they hide. The blocks
// build on each other: the windows show what the first block stored, and the history dialog works
// on the address object of the editor that is still open.
std::string bild(const std::string& name, int seite)
{
    return std::string(CUSTRA_BINARY_DIR) + "/address_" + name + "_" + std::to_string(seite) + ".png";
}

// The search dialog that, once shown, saves each of its pages and hides.
class SuchBild : public address::ADRSuchen3Frm {
public:
    // Number of pages written, also used as the mark that the pictures have been taken; the test
    // expects 3.
    int gespeichert = 0;

protected:
    void Form_Activate() override
    {
        // Once a page is counted, a further activation returns at once, even one raised by
        // processEvents inside the loop below.
        if (gespeichert)
            return;
        // Page 1 comes first and gets a search for BAU, which is part of the stored match code
        // HUBERBAU. The order has no effect on the file names, since each carries its page number
        // s.
        for (std::int16_t s : {1, 0, 2}) {
            if (s == 1) {
                Im.setText("BAU");
                ZeigeSeite(1);
                FullTextSearch(1);
            } else {
                ZeigeSeite(s);
            }
            qtbackend::processEvents();
            if (qtbackend::saveFormImage(*this, bild(Name(), s)))
                ++gespeichert;
        }
        Hide();
    }
};

// The history dialog that, once shown, saves itself and hides.
class HistorieBild : public address::ADRKontakeDruckFrm {
public:
    // Keeps the outcome for the test, which can check it only after the modal Show has returned.
    bool gespeichert = false;

protected:
    void Form_Activate() override
    {
        // Pending layout and paint events run first, so the picture shows the finished form.
        qtbackend::processEvents();
        gespeichert = qtbackend::saveFormImage(*this, bild(Name(), 0));
        // Hiding ends the modal wait, so Show returns to the test.
        Hide();
    }
};

} // namespace

TEST(AdressFensterBild, TheSixPagesAndTheThreeSearchPages)
{
    qtbackend::Session session;
    base::setLocale("de_AT");
    ASSERT_EQ(lang::Sprache().InitResArrays(std::string(CUSTRA_BINARY_DIR) + "/bin/", "Korvane", "Austria",
                                            "Austria"),
              -1);
    // mkdtemp overwrites the six X in place, so the template has to be a writable string and not a
    // literal.
    std::string tmpl = (std::filesystem::temp_directory_path() / "adressbild-XXXXXX").string();
    const std::string dir = std::string(mkdtemp(tmpl.data())) + "/";
    setenv("CUSTRA_REGISTRY_DIR", dir.c_str(), 1);
    // The folder carries its trailing slash because file names are simply appended to it, as in
    // the copy below.
    core::glAdrPf = dir;
    core::glExePf = dir;
    core::glUsr = "TESTER";
    std::filesystem::copy_file(std::string(CUSTRA_BINARY_DIR) + "/bin/ADR_Ländercodes.csv", dir + "ADR_Ländercodes.csv");
    {
        // This object has its own block, so the store is written and closed before the editor
        // window opens it.
        address::ADRV3Cls a;
        ASSERT_TRUE(a.OpenADR(100));
        const char* namen[][4] = {{"HUBERBAU", "Huber Bau GmbH", "Wien", "1010"},
                                  {"MEIER", "Meier & Söhne", "Graz", "8010"}};
        for (auto& n : namen) {
            std::string m = n[0];
            std::int32_t nr = a.NewADR(m);
            a.GetIndexADR();
            a.GetADR(nr);
            a.setAnr("Firma");
            a.setNam1(n[1]);
            a.setStr("Hauptstraße 12");
            a.setPLZ(n[3]);
            a.setOrt(n[2]);
            a.setLndKen("AT");
            a.setTel1("+43 1 234 56");
            a.setEmail("office@huberbau.at");
            a.setWww("www.huberbau.at");
            a.setBaNa("Erste Bank");
            a.setS1t(14);
            a.setS1p(3);
            a.setBon(250);
            a.AnmTxt();
            a.setAnmTxt("Verlässlicher Partner für Rohbau.");
            // The persons and then the contacts are each fetched, changed at entry 1 and put back
            // before the address itself is put; anz serves both fetches.
            std::int16_t anz = 0;
            a.GetAnspPers(anz);
            a.setApAnr(1, "Herr");
            a.setApNam1(1, "Hans");
            a.setApNam2(1, "Huber");
            a.PutAnspPers();
            a.GetKont(anz);
            a.setKoDat(1, "03.12.2026");
            a.setKoThem(1, "Angebot Rohbau");
            a.PutKont();
            a.PutADR();
        }
        a.CloseADR();
    }
    {
        address::ADRBearbeitenFrm& f = address::AdressFenster();
        f.Form_Open();
        ASSERT_TRUE(f.isLoaded());
        for (std::int16_t s = 0; s <= 5; ++s) {
            SCOPED_TRACE(s);
            f.ZeigeSeite(s);
            qtbackend::processEvents();
            const std::string png = bild(f.Name(), s);
            // An old picture is removed first, otherwise one from an earlier run could pass the
            // size check although nothing was drawn.
            std::filesystem::remove(png);
            ASSERT_TRUE(qtbackend::saveFormImage(f, png));
            EXPECT_GT(std::filesystem::file_size(png), 1000u);
        }
        f.menAbfr_Click(0);
        address::ADRKontAbfraFrm& q = address::KontaktAbfrage();
        ASSERT_TRUE(q.isLoaded());
        // Tabs count from 1 here, unlike the editor's pages, which start at 0.
        for (std::int16_t s : {1, 2}) {
            SCOPED_TRACE(s);
            q.SSTab.Tabs().Item(s).setSelected(true);
            q.ZeigeSeite(s);
            qtbackend::processEvents();
            const std::string png = bild(q.Name(), s);
            std::filesystem::remove(png);
            ASSERT_TRUE(qtbackend::saveFormImage(q, png));
            EXPECT_GT(std::filesystem::file_size(png), 1000u);
        }
        // Two addresses with one contact each give two rows.
        EXPECT_EQ(q.SS.MaxRows(), 2);
        forms::Unload(q);
        {
            HistorieBild h;
            h.setP_cADR(f.adr());
            h.Show(forms::vbModal);
            EXPECT_TRUE(h.gespeichert);
            if (h.isLoaded())
                forms::Unload(h);
        }
        // Clicked only now, because the history dialog above was still using f.adr().
        f.Cmd(1).Click();
    }
    {
        SuchBild s;
        s.setPF2F3Key(113);
        s.setPStartMatch("MEIER");
        s.Form_Open();
        EXPECT_EQ(s.gespeichert, 3);
        if (s.isLoaded())
            forms::Unload(s);
    }
    // Runs after the blocks above have ended, so their forms and address objects are finished with
    // before the folder goes.
    adrbild::aufräumen(dir);
}
