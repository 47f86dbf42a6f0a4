// The print wizard's selection and its actions (labels, the address list,
// the serial-letter control file, the XML export, the print mark) while
// another workstation adds addresses: before the wizard counts, while its
// selection is filled, after the rows are marked and while the action runs.
// Every address of the criteria is listed once, and each action takes
// exactly the marked ones.
#include "AdressTestSupport.h"
#include "DruckTestSupport.h"
#include "FremderSchreiber.h"

#include "address/ADRDruckenFrm.h"
#include "address/XMLAdressen.h"
#include "platform/forms/Form.h"
#include "platform/grid/Spread.h"
#include "printserver/PrevoraCls.h"

#include <regex>

using adrtest::AdressTest;

namespace {

// When the other workstation adds its addresses.
enum class Schritt {
    VorDemZaehlen,  // after this program has opened the store, before the wizard
    Auswahl,        // as the selection is filled: at its start and its pauses
    Markiert,       // after the rows are marked, before the action's button
    Aktion,         // at the start and the pauses of the action
};

const char* name(Schritt s)
{
    switch (s) {
    case Schritt::VorDemZaehlen: return "before counting";
    case Schritt::Auswahl: return "while selecting";
    case Schritt::Markiert: return "after marking";
    case Schritt::Aktion: return "during the action";
    }
    return "";
}

// The status bar: while armed, the start (1) and the first three pauses (2)
// let the writer add in front of every address of the test.
struct Einfuegend : core::MainWindowLink {
    adrtest::FremderSchreiber* schreiber = nullptr;
    int anzahl = 0;
    bool scharf = false;
    bool fehler = false;
    int aufrufe = 0;
    void StatusBar_Handler(int16_t art, int32_t, int32_t, const std::string&) override
    {
        if (!scharf || (art != 1 && art != 2) || aufrufe >= 4)
            return;
        ++aufrufe;
        fehler |= !schreiber->einfügen("A", anzahl);
    }
};

class AuswahlFremdTest : public AdressTest {
protected:
    void SetUp() override
    {
        AdressTest::SetUp();
        core::glTmpPf = dir;
        core::glExpPf = dir;
        druck.an(dir);
        ASSERT_TRUE(druck.bereit);
        std::filesystem::copy_file(std::string(CUSTRA_BINARY_DIR) + "/bin/PPStandard.dkf", dir + "PPStandard.dkf");
        core::glPPDruckKopfFile = "PPStandard";
        address::XMLVorlageInstallieren(dir);
        open();
        for (int i = 0; i < 20; ++i)
            add("T" + std::to_string(1000 + i), "Firma T" + std::to_string(1000 + i));
        adr->CloseADR();
        schreiber = std::make_unique<adrtest::FremderSchreiber>(dir);
        ASSERT_TRUE(schreiber->läuft());
        status.schreiber = schreiber.get();
        core::setMainWindowLink(&status);
    }
    void TearDown() override
    {
        core::setMainWindowLink(nullptr);
        core::glPPDruckKopfFile.clear();
        if (schreiber)
            EXPECT_EQ(schreiber->beenden(), "");
        AdressTest::TearDown();
    }
    // The addresses named "Firma ..." whose match code ends in 4 or 9, as
    // the file holds them now: the rows the wizard marks.
    static bool gewählt(const std::string& match) { return match.back() == '4' || match.back() == '9'; }
    std::vector<std::string> firmen(bool nurGewählte)
    {
        return adressen([&](address::ADRV3Cls& a) {
            return a.Nam1().rfind("Firma ", 0) == 0 && (!nurGewählte || gewählt(a.Nr()));
        });
    }
    // The match codes of the addresses of the file for which passt holds.
    static std::vector<std::string> adressen(const std::function<bool(address::ADRV3Cls&)>& passt)
    {
        address::ADRV3Cls a;
        EXPECT_TRUE(a.OpenADR(102));
        std::vector<std::string> out;
        for (std::int32_t n = 3; n <= a.Ind(); ++n) {
            std::int32_t k = n;
            a.GetADR(k);
            if (passt(a))
                out.push_back(a.Nr());
        }
        a.CloseADR();
        return out;
    }
    static std::vector<std::string> treffer(const std::string& text, const std::string& muster)
    {
        std::vector<std::string> out;
        const std::regex re(muster);
        for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it)
            out.push_back((*it)[1]);
        return out;
    }
    static std::string liste(const std::vector<std::string>& v)
    {
        std::string s;
        for (const std::string& m : v)
            s += m + " ";
        return s;
    }
    // Runs the wizard for aktion with the name criterion "Firma", the writer
    // adding anzahl addresses at schritt; the grid's match codes as filled.
    std::vector<std::string> assistent(std::int16_t aktion, Schritt schritt, int anzahl, const std::string& steuer = {})
    {
        // This program has counted the addresses before the other adds.
        open();
        status.anzahl = anzahl;
        status.aufrufe = 0;
        if (schritt == Schritt::VorDemZaehlen)
            EXPECT_TRUE(schreiber->einfügen("A", anzahl, "Firma"));
        std::vector<std::string> zeilen;
        ui.onShow<address::ADRDruckenFrm>("ADRDruckenFrm", [&](address::ADRDruckenFrm& w) {
            if (aktion == address::AktionListe) {
                ui.select(w.Cmb0, 1);  // the address list
                ui.click(w.Cmd(1));
            }
            w.Im(2).setText("Firma");
            status.scharf = schritt == Schritt::Auswahl;
            ui.click(w.Cmd(1));
            status.scharf = false;
            address::AlleDemarkieren(w.SS);
            for (std::int32_t r = 1; r <= w.SS.MaxRows(); ++r) {
                zeilen.push_back(w.SS.cellText(2, r));
                if (gewählt(w.SS.cellText(2, r)))
                    address::MarkeUmschalten(w.SS, r);
            }
            if (schritt == Schritt::Markiert)
                EXPECT_TRUE(schreiber->einfügen("A", anzahl));
            status.scharf = schritt == Schritt::Aktion;
            if (aktion == address::AktionXMLExport) {
                ui.answerFile(forms::DialogKind::Save, dir + "export.xml");
                ui.answerMsgBox(forms::vbOK, "Export abgeschlossen");
            }
            ui.click(w.CmdPrint(0));
            status.scharf = false;
        });
        f = std::make_unique<address::ADRDruckenFrm>();
        f->setPcADR(adr.get());
        f->setP_Aktion(aktion);
        f->setP_SteuerDatName(steuer);
        f->setBildschirmModus(prevora::PREV_MODE_BILDSCHIRM_INVISIBLE);
        f->Show(forms::vbModal);
        EXPECT_FALSE(status.fehler);
        if (schritt == Schritt::Aktion)
            EXPECT_GT(status.aufrufe, 0);  // the writer added while the action ran
        return zeilen;
    }
    // The text of the last list or label run's document.
    std::string drucktext()
    {
        EXPECT_NE(f->listenDruck(), nullptr);
        if (!f->listenDruck() || !f->listenDruck()->pp())
            return {};
        const std::string pdf = dir + "druck.pdf";
        f->listenDruck()->pp()->SaveDocument(pdf, prevora::DOCTYPE_PDF);
        return adrtest::run("pdftotext '" + pdf + "' - 2>/dev/null");
    }
    // The wizard and its check, for every step and 1, 5 and 50 addresses
    // added; ergebnis gives the match codes the action took, in order.
    void jedeLage(std::int16_t aktion, std::initializer_list<Schritt> schritte,
                  const std::function<std::vector<std::string>()>& ergebnis, const std::string& steuer = {})
    {
        for (Schritt s : schritte)
            for (int anzahl : {1, 5, 50}) {
                SCOPED_TRACE(std::string(name(s)) + ", " + std::to_string(anzahl) + " added");
                const std::vector<std::string> zeilen = assistent(aktion, s, anzahl, steuer);
                EXPECT_EQ(liste(zeilen), liste(firmen(false))) << "the selection";
                EXPECT_EQ(liste(ergebnis()), liste(firmen(true))) << "what the action took";
                f.reset();
                adr->CloseADR();
                adr.reset();
            }
    }

    adrtest::DruckUmgebung druck;
    std::unique_ptr<adrtest::FremderSchreiber> schreiber;
    Einfuegend status;
    std::unique_ptr<address::ADRDruckenFrm> f;
};

TEST_F(AuswahlFremdTest, TheLabelsAreThoseOfTheMarkedAddressesWhateverAnotherWorkstationAdds)
{
    jedeLage(address::AktionEtiketten, {Schritt::VorDemZaehlen, Schritt::Auswahl, Schritt::Markiert},
             [&] { return treffer(drucktext(), "Firma ([A-Z][0-9]+)"); });
}

TEST_F(AuswahlFremdTest, TheAddressListHoldsTheMarkedAddressesWhateverAnotherWorkstationAdds)
{
    jedeLage(address::AktionListe, {Schritt::VorDemZaehlen, Schritt::Auswahl, Schritt::Markiert},
             [&] { return treffer(drucktext(), "Firma ([A-Z][0-9]+)"); });
}

TEST_F(AuswahlFremdTest, TheControlFileHoldsTheMarkedAddressesWhateverAnotherWorkstationAdds)
{
    const std::string datei = dir + "brief.SBSt";
    jedeLage(
        address::AktionSteuerdatei,
        {Schritt::VorDemZaehlen, Schritt::Auswahl, Schritt::Markiert, Schritt::Aktion},
        [&] {
            forms::Form h{"H"};
            grid::Spread g{&h, "G", {}};
            std::vector<std::string> out;
            EXPECT_TRUE(g.LoadFromFile(datei)) << g.FileError();
            for (std::int32_t r = 1; r <= g.MaxRows(); ++r)
                out.push_back(g.cellText(1, r));
            return out;
        },
        datei);
}

TEST_F(AuswahlFremdTest, TheXMLExportHoldsTheMarkedAddressesWhateverAnotherWorkstationAdds)
{
    jedeLage(address::AktionXMLExport,
             {Schritt::VorDemZaehlen, Schritt::Auswahl, Schritt::Markiert, Schritt::Aktion}, [&] {
                 return treffer(adrtest::readFile(dir + "export.xml"), "<MATCH>([A-Z][0-9]+)</MATCH>");
             });
}

// The print mark: set on the marked addresses and on no other, the
// addresses added meanwhile included.
TEST_F(AuswahlFremdTest, ThePrintMarkIsOnTheMarkedAddressesWhateverAnotherWorkstationAdds)
{
    jedeLage(address::AktionDruckkennzeichen,
             {Schritt::VorDemZaehlen, Schritt::Auswahl, Schritt::Markiert, Schritt::Aktion},
             [&] { return adressen([](address::ADRV3Cls& a) { return a.PrFl() != 0; }); });
}

} // namespace
