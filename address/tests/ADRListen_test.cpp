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
#include "platform/base/Numeric.h"
#include "platform/gfx/Image.h"
#include "printserver/PrevoraCls.h"
#include "printserver/PrevoraFrm.h"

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

// The page of a label run is the label sheet (the label at its margins)
// on the PDF printer; a sheet of A4's measures stays A4, and the next list
// is printed on the paper it had before.
TEST_F(ListenTest, LabelsPrintOnPagesOfTheLabelSheet)
{
    struct Fall {
        const char* name;
        float breite, hoehe, links, oben; // cm
        double w, h;                      // points of every page
    } const faelle[] = {
        {"default label", 8.0f, 4.0f, 0.2f, 0.2f, 232.44, 119.06},
        {"odd label", 10.25f, 3.65f, 0.35f, 0.0f, 300.47, 103.46},
        {"tall label", 5.0f, 7.5f, 0.0f, 0.5f, 141.73, 226.77},
        {"A4 sheet", 20.8f, 29.5f, 0.2f, 0.2f, 595.28, 841.89},
    };
    const auto masse = [](const std::string& pdf, int page) {
        const std::string info = adrtest::run("pdfinfo -f " + std::to_string(page) + " -l " + std::to_string(page) +
                                              " '" + pdf + "' 2>/dev/null");
        const auto at = info.find("size:");
        double w = 0, h = 0;
        if (at == std::string::npos)
            return std::pair(w, h);
        const std::string_view rest = std::string_view(info).substr(info.find_first_not_of(' ', at + 5));
        const std::size_t n = base::readDecimal(rest, w);
        base::readDecimal(rest.substr(n + 3), h); // " x "
        return std::pair(w, h);
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        address::EtikettenEinstellungen e;
        e.breite = f.breite;
        e.hoehe = f.hoehe;
        e.links = f.links;
        e.oben = f.oben;
        address::EtikettenSchreiben(e);
        address::ADRListenDruck d(*adr, SS);
        d.modus = prevora::PREV_MODE_BILDSCHIRM_INVISIBLE;
        ASSERT_TRUE(d.DruckeEtiketten());
        const std::string p = pdf(d, std::string("bogen ") + f.name);
        const int n = seiten(p);
        ASSERT_GE(n, 3);
        // Qt's PDF writer gives pages whole points (A4: 595 x 842).
        for (int page = 1; page <= n; ++page) {
            const auto [w, h] = masse(p, page);
            EXPECT_NEAR(w, f.w, 0.5) << page;
            EXPECT_NEAR(h, f.h, 0.5) << page;
        }
        // The whole label stays on its page.
        const std::string s1 = seite(p, 1);
        EXPECT_NE(s1.find("Alpha Bau GmbH"), std::string::npos) << s1;
        EXPECT_NE(s1.find("1010 Wien"), std::string::npos) << s1;
        EXPECT_NE(seite(p, 3).find("80331 München"), std::string::npos);
        d.pp()->Quit();

        address::ADRListenDruck liste(*adr, SS);
        liste.modus = prevora::PREV_MODE_BILDSCHIRM_INVISIBLE;
        ASSERT_TRUE(liste.DruckeAdressliste());
        const auto [w, h] = masse(pdf(liste, "liste danach"), 1);
        EXPECT_NEAR(w, 595.28, 0.5);
        EXPECT_NEAR(h, 841.89, 0.5);
        liste.pp()->Quit();
    }
}

// On the screen the preview shows the label's sheet, not an A4 page.
TEST_F(ListenTest, ThePreviewShowsTheLabelSheet)
{
    address::EtikettenSchreiben(address::EtikettenEinstellungen{}); // 8 x 4 cm at 0.2 cm
    address::ADRListenDruck d(*adr, SS);
    d.modus = prevora::PREV_MODE_BILDSCHIRM;
    ASSERT_TRUE(d.DruckeEtiketten());
    prevora::PrevoraFrm* w = prevora::LoadedPrevoraWindow();
    ASSERT_NE(w, nullptr);
    w->runCommand("WHOLEPAGE");
    const gfx::Image bild = forms::grabWindow(w->VSPrinter.hWnd());
    ASSERT_FALSE(bild.isNull());
    // The sheet is the white block on the grey ground.
    int links = bild.width(), rechts = -1, oben = bild.height(), unten = -1;
    for (int y = 0; y < bild.height(); ++y)
        for (int x = 0; x < bild.width(); ++x)
            if (bild.pixel(x, y) == 0xFFFFFF) {
                links = std::min(links, x);
                rechts = std::max(rechts, x);
                oben = std::min(oben, y);
                unten = std::max(unten, y);
            }
    ASSERT_GT(rechts, links);
    ASSERT_GT(unten, oben);
    const double verhaeltnis = double(rechts - links + 1) / double(unten - oben + 1);
    EXPECT_NEAR(verhaeltnis, 82.0 / 42.0, 0.05);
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
