// The wizard's lists and labels on the built-in PDF printer, read back with
// pdftotext, pdfinfo and pdffonts: a master sheet per page with the country
// line, the unshortened place line of the address list, the telephone list
// in landscape, labels one a page with the contact person in bold, and a
// cancelled print dialog that prints nothing.
#include "AdressTestSupport.h"
#include "DruckTestSupport.h"

#include "address/ADRAuswahl.h"
#include "address/ADREtiketten.h"
#include "address/ADRListen.h"
#include "platform/forms/Form.h"
#include "platform/grid/Spread.h"
#include "platform/base/testing/PdfWoerter.h"
#include "printserver/PrevoraCls.h"

using adrtest::AdressTest;

namespace {

class ListenTest : public AdressTest {
protected:
    void SetUp() override
    {
        AdressTest::SetUp();
        druck = std::make_unique<adrtest::DruckUmgebung>();
        druck->an(dir);
        ASSERT_TRUE(druck->bereit);
        std::filesystem::copy_file(std::string(CUSTRA_BINARY_DIR) + "/bin/PPStandard.dkf", dir + "PPStandard.dkf");
        core::glPPDruckKopfFile = "PPStandard";
        adrtest::writeFile(dir + "ADR_Ländercodes.csv",
                           base::toAnsi("Code;Austria\r\nAT;Österreich\r\nDE;Deutschland\r\n"));
        open();
        adresse("ALPHA", "Alpha Bau GmbH", "AT", "1010", "Wien", "Hauptstraße 1", "01 111");
        std::int16_t n = 0;
        adr->GetAnspPers(n);
        adr->setApAnr(1, "Herr");
        adr->setApNam1(1, "Max");
        adr->setApNam2(1, "Muster");
        adr->setApNam1(2, "Eva");
        adr->setApNam2(2, "Zweite");
        adr->PutAnspPers();
        adr->PutADR();
        adresse("BETA", "Beta Installationen", "", "4020", "Linz", "Landstraße 7", "");
        adresse("GAMMA", "Gamma Elektro", "DE", "80331", "München", "Marienplatz 2", "089 5");
        address::AuswahlGridEinrichten(SS);
        address::AuswahlFuellen(*adr, {}, address::AktionListe, SS);
        ASSERT_EQ(SS.MaxRows(), 3);
    }
    void TearDown() override
    {
        prevora::SetPrintDialog(nullptr);
        druck.reset();
        core::glPPDruckKopfFile.clear();
        AdressTest::TearDown();
    }
    void adresse(const std::string& m, const std::string& name, const std::string& land, const std::string& plz,
                 const std::string& ort, const std::string& str, const std::string& tel)
    {
        add(m);
        adr->setNam1(name);
        adr->setLndKen(land);
        adr->setPLZ(plz);
        adr->setOrt(ort);
        adr->setStr(str);
        adr->setTel1(tel);
        adr->setAnr("Firma");
        adr->PutADR();
    }
    // Saves the run's document as PDF; its path.
    std::string pdf(address::ADRListenDruck& d, const std::string& name)
    {
        const std::string p = dir + name + ".pdf";
        d.pp()->SaveDocument(p, prevora::DOCTYPE_PDF);
        return p;
    }
    std::string seite(const std::string& p, int n) { return adrtest::pdfSeite(p, n, true); }
    int seiten(const std::string& p) { return adrtest::pdfSeiten(p); }
    std::unique_ptr<adrtest::DruckUmgebung> druck;
    forms::Form host{"ADRDruckenFrm"};
    grid::Spread SS{&host, "SS", {0, 0, 8000, 3000}};
};

TEST_F(ListenTest, TheMasterSheetPrintsEachMarkedAddressOnAPageOfItsOwn)
{
    address::ADRListenDruck d(*adr, SS);
    d.modus = prevora::PREV_MODE_BILDSCHIRM_INVISIBLE;
    d.kriterien.Im[6] = "Wien  ";
    ASSERT_TRUE(d.DruckeStammblatt());
    const std::string p = pdf(d, "stammblatt");
    ASSERT_EQ(seiten(p), 3);
    const std::string s1 = seite(p, 1), s2 = seite(p, 2), s3 = seite(p, 3);
    // The criteria block stands above the first address only.
    EXPECT_LT(s1.find("Auswahlkriterien:"), s1.find("ALPHA")) << s1;
    EXPECT_NE(s1.find("Ort : Wien"), std::string::npos) << s1;
    EXPECT_EQ(s2.find("Auswahlkriterien:"), std::string::npos);
    EXPECT_NE(s1.find("AT-1010 Wien"), std::string::npos) << s1;
    EXPECT_NE(s1.find("ÖSTERREICH"), std::string::npos) << s1;
    EXPECT_NE(s1.find("Herr Max Muster"), std::string::npos) << s1;
    EXPECT_NE(s2.find("BETA"), std::string::npos);
    EXPECT_NE(s2.find("4020 Linz"), std::string::npos) << s2;
    EXPECT_NE(s3.find("DE-80331 München"), std::string::npos) << s3;
    EXPECT_NE(s3.find("DEUTSCHLAND"), std::string::npos) << s3;
}

TEST_F(ListenTest, UnmarkedAndVanishedRowsPrintNothing)
{
    address::MarkeUmschalten(SS, 2);  // BETA
    SS.setCellText(2, 3, "WEG");      // GAMMA's row names an address that is gone
    address::ADRListenDruck d(*adr, SS);
    d.modus = prevora::PREV_MODE_BILDSCHIRM_INVISIBLE;
    d.optionen.kriterien = false;
    ASSERT_TRUE(d.DruckeStammblatt());
    const std::string p = pdf(d, "einer");
    EXPECT_EQ(seiten(p), 1);
    const std::string t = seite(p, 1);
    EXPECT_EQ(t.find("BETA"), std::string::npos);
    EXPECT_EQ(t.find("GAMMA"), std::string::npos);
}

TEST_F(ListenTest, TheAddressListKeepsTheCountryPlaceLineAndBreaksPagesByGroup)
{
    address::ADRListenDruck d(*adr, SS);
    d.modus = prevora::PREV_MODE_BILDSCHIRM_INVISIBLE;
    ASSERT_TRUE(d.DruckeAdressliste());
    const std::string p = pdf(d, "liste");
    // A, B and G start three groups: a page each with the page break option.
    ASSERT_EQ(seiten(p), 3);
    EXPECT_NE(seite(p, 1).find("AT-1010 Wien"), std::string::npos);
    EXPECT_NE(seite(p, 3).find("DE-80331 München"), std::string::npos);
    address::ADRListenDruck e(*adr, SS);
    e.modus = prevora::PREV_MODE_BILDSCHIRM_INVISIBLE;
    e.optionen.umbruch = false;
    ASSERT_TRUE(e.DruckeAdressliste());
    EXPECT_EQ(seiten(pdf(e, "liste2")), 1);
}

TEST_F(ListenTest, TheTelephoneListIsLandscapeWithNumbersAndContactPersons)
{
    address::ADRListenDruck d(*adr, SS);
    d.modus = prevora::PREV_MODE_BILDSCHIRM_INVISIBLE;
    d.optionen.umbruch = false;
    ASSERT_TRUE(d.DruckeTelefonliste());
    const std::string p = pdf(d, "telefon");
    const std::string info = adrtest::run("pdfinfo '" + p + "' 2>/dev/null");
    double w = 0, h = 0;
    ASSERT_EQ(std::sscanf(info.substr(info.find("Page size:") + 10).c_str(), "%lf x %lf", &w, &h), 2) << info;
    EXPECT_GT(w, h);
    const std::string t = seite(p, 1);
    EXPECT_NE(t.find("01 111"), std::string::npos) << t;
    EXPECT_NE(t.find("Herr Max Muster"), std::string::npos) << t;
    EXPECT_NE(t.find("Eva Zweite"), std::string::npos) << t;
    EXPECT_NE(t.find("Tel:"), std::string::npos) << t;
}

TEST_F(ListenTest, LabelsPrintOneAPageWithTheFirstContactPersonInBold)
{
    address::EtikettenEinstellungen e;
    e.breite = 10.25f;
    e.links = 0.35f;
    address::EtikettenSchreiben(e);
    address::ADRListenDruck d(*adr, SS);
    d.modus = prevora::PREV_MODE_BILDSCHIRM_INVISIBLE;
    ASSERT_TRUE(d.DruckeEtiketten());
    EXPECT_EQ(d.pp()->MinDruckBreite(), 1025);
    EXPECT_EQ(d.pp()->LinkerRand(), 35);
    EXPECT_EQ(d.pp()->ObererRand(), 20);
    const std::string p = pdf(d, "etiketten");
    ASSERT_GE(seiten(p), 3);
    const std::string s1 = seite(p, 1);
    EXPECT_LT(s1.find("Alpha Bau GmbH"), s1.find("Herr Max Muster")) << s1;
    EXPECT_LT(s1.find("Herr Max Muster"), s1.find("Hauptstraße 1")) << s1;
    EXPECT_EQ(s1.find("Eva"), std::string::npos) << s1;
    EXPECT_EQ(s1.find("Beta"), std::string::npos);
    EXPECT_NE(seite(p, 2).find("4020 Linz"), std::string::npos);
    // Neither the country code nor Nam3 is on a label.
    EXPECT_EQ(seite(p, 3).find("DE-"), std::string::npos);
    EXPECT_NE(seite(p, 3).find("80331 München"), std::string::npos);
    const std::string fonts = adrtest::run("pdffonts '" + p + "' 2>/dev/null");
    EXPECT_NE(fonts.find("Bold"), std::string::npos) << fonts;
}

// A label run prints on the label printer's own paper (the built-in PDF
// printer's A4), one label a page: every word of an eight-line label, the
// last line too, stands inside the label at its margins.
TEST_F(ListenTest, LabelsPrintOnTheLabelPrintersPaperWithEveryLineInsideTheLabel)
{
    // Eight lines: salutation, two name lines, the contact person, the empty
    // line, box, street, postcode and town.
    std::string m = "ALPHA";
    std::int32_t n = adr->SucheADR(m, 0);
    adr->GetADR(n);
    adr->setNam2("Hoch- und Tiefbau");
    adr->setPf("Postfach 12");
    adr->PutADR();
    struct Fall {
        const char* name;
        float breite, hoehe, links, oben;  // cm
    } const faelle[] = {
        {"default label", 8.0f, 4.0f, 0.2f, 0.2f},
        {"odd label", 10.25f, 3.65f, 0.35f, 0.0f},
        {"tall label", 5.0f, 7.5f, 0.0f, 0.5f},
    };
    constexpr double kPunkteJeCm = 72.0 / 2.54;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        address::EtikettenEinstellungen e;
        e.breite = f.breite;
        e.hoehe = f.hoehe;
        e.links = f.links;
        e.oben = f.oben;
        e.drucker = "Custra PDF";
        address::EtikettenSchreiben(e);
        address::ADRListenDruck d(*adr, SS);
        d.modus = prevora::PREV_MODE_BILDSCHIRM_INVISIBLE;
        ASSERT_TRUE(d.DruckeEtiketten());
        const std::string p = pdf(d, std::string("etikett ") + f.name);
        d.pp()->Quit();
        const base::test::PdfSeiten s = base::test::pdfLesen(p);
        ASSERT_GE(s.groesse.size(), 3u);
        // Qt's PDF writer gives pages whole points (A4: 595 x 842).
        for (const auto& [w, h] : s.groesse) {
            EXPECT_NEAR(w, 595.28, 0.5);
            EXPECT_NEAR(h, 841.89, 0.5);
        }
        const double links = f.links * kPunkteJeCm, oben = f.oben * kPunkteJeCm;
        const double rechts = links + f.breite * kPunkteJeCm, unten = oben + f.hoehe * kPunkteJeCm;
        std::string erste;
        for (const base::test::Wort& w : s.woerter) {
            if (w.seite != 1)
                continue;
            erste += w.text + " ";
            EXPECT_GE(w.x, links - 0.5) << w.text;
            EXPECT_LE(w.rechts, rechts + 0.5) << w.text;
            EXPECT_GE(w.y, oben - 0.5) << w.text;
            EXPECT_LE(w.unten, unten + 0.5) << w.text;
        }
        EXPECT_EQ(erste, "Firma Alpha Bau GmbH Hoch- und Tiefbau Herr Max Muster Postfach 12 Hauptstraße 1 1010 Wien ");
    }
}

TEST_F(ListenTest, ACancelledPrintDialogEndsListAndLabelRunsWithoutPrinting)
{
    int gezeigt = 0;
    prevora::SetPrintDialog([&](const std::vector<std::string>*, std::string&, std::string&,
                                prevora::PrintDialogRecord&) {
        ++gezeigt;
        return std::int32_t(2);
    });
    address::ADRListenDruck d(*adr, SS);
    d.modus = prevora::PREV_MODE_DRUCKER;
    EXPECT_FALSE(d.DruckeEtiketten());
    EXPECT_FALSE(d.DruckeAdressliste());
    EXPECT_FALSE(d.DruckeStammblatt());
    EXPECT_FALSE(d.DruckeTelefonliste());
    EXPECT_EQ(gezeigt, 4);
}

} // namespace
