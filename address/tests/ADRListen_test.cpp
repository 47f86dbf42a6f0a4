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
#include "platform/base/testing/PdfPruefer.h"
#include "printserver/PrevoraCls.h"

using adrtest::AdressTest;

#include <set>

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

// ---------------------------------------------------------------- long entries

// An address with more contact persons than a page holds, the three of the
// fixture before it: every list is read back word by word.
class LangeListenTest : public ListenTest {
protected:
    static constexpr int kPersonen = 60;
    void SetUp() override
    {
        ListenTest::SetUp();
        adresse("MEHR", "Mehrfach Generalunternehmer", "", "8010", "Graz", "Annenstraße 3", "0316 4711");
        std::int16_t n = 0;
        adr->GetAnspPers(n);
        for (int i = 1; i <= kPersonen; ++i) {
            adr->setApAnr(i, i % 2 ? "Herr" : "Frau");
            adr->setApNam1(i, "Vorname" + std::to_string(i));
            adr->setApNam2(i, "Nachname" + std::to_string(i));
            adr->setApTel1(i, "0664 " + std::to_string(100000 + i));
            adr->setApTel2(i, "01 " + std::to_string(200000 + i));
            adr->setApEmail(i, "person" + std::to_string(i) + "@beispiel.at");
            adr->setApFax(i, "01 " + std::to_string(300000 + i));
        }
        adr->PutAnspPers();
        adr->PutADR();
        address::AuswahlFuellen(*adr, {}, address::AktionListe, SS);
        ASSERT_EQ(SS.MaxRows(), 4);
    }
    // Tenths of a millimetre from the body's left edge as points on the sheet.
    static double spalte(const base::test::PdfBereich& koerper, double zehntelmm)
    {
        return koerper.links + zehntelmm * 72.0 / 254.0;
    }
    // The topmost word of the body on page n.
    static const base::test::Wort* oben(const base::test::PdfPruefer& p, const base::test::PdfBereich& koerper, int n)
    {
        const base::test::Wort* best = nullptr;
        for (const base::test::Wort& w : p.seiten().woerter)
            if (w.seite == n && w.y >= koerper.oben - 0.5 && (!best || w.y < best->y - 0.5 ||
                                                              (std::abs(w.y - best->y) <= 0.5 && w.x < best->x)))
                best = &w;
        return best;
    }
    // The pages that hold words of this text.
    static std::set<int> seitenMit(const base::test::PdfPruefer& p, const std::string& text)
    {
        std::set<int> s;
        for (const base::test::Wort& w : p.seiten().woerter)
            if (w.text == text)
                s.insert(w.seite);
        return s;
    }
    // No word outside the printable area, none over another.
    static void sauber(const base::test::PdfPruefer& p, bool quer)
    {
        for (const base::test::Wort& w : p.ausserhalb(adrtest::pdfDruckbereich(quer)))
            ADD_FAILURE() << "outside the printable area: " << w;
        for (const auto& [a, b] : p.ueberdeckt())
            ADD_FAILURE() << a << " over " << b;
    }
};

TEST_F(LangeListenTest, ATelephoneListEntryLongerThanThePageGoesOnBelowItsHeadingWithEveryContactPerson)
{
    address::ADRListenDruck d(*adr, SS);
    d.modus = prevora::PREV_MODE_BILDSCHIRM_INVISIBLE;
    d.optionen.umbruch = false;
    ASSERT_TRUE(d.DruckeTelefonliste());
    const std::string pdf = ListenTest::pdf(d, "telefon_lang");
    const base::test::PdfBereich koerper = adrtest::pdfKoerper(true);
    base::test::PdfPruefer p(pdf);
    ASSERT_GE(p.seitenzahl(), 3) << p.text();
    // The first and the last page as pictures (build/screens).
    const std::string bilder = std::string(CUSTRA_BINARY_DIR) + "/screens";
    std::filesystem::create_directories(bilder);
    for (int s : {1, p.seitenzahl()})
        adrtest::run("pdftoppm -png -r 80 -singlefile -f " + std::to_string(s) + " -l " + std::to_string(s) + " '" +
                     pdf + "' '" + bilder + "/telefonliste_" + (s == 1 ? "erste" : "letzte") + "' 2>/dev/null");
    EXPECT_TRUE(std::filesystem::exists(bilder + "/telefonliste_erste.png"));
    sauber(p, true);
    // Each contact person whole, each part in its column and in the body.
    auto band = [&](double von, double bis) {
        base::test::PdfBereich b = koerper;
        b.links = spalte(koerper, von);
        b.rechts = bis < 0 ? koerper.rechts : spalte(koerper, bis);
        return b;
    };
    for (int i = 1; i <= kPersonen; ++i) {
        SCOPED_TRACE(i);
        const std::string n = std::to_string(i);
        EXPECT_EQ(p.fehlend(std::string(i % 2 ? "Herr" : "Frau") + " Vorname" + n + " Nachname" + n, band(225, 1000)),
                  std::vector<std::string>{});
        EXPECT_EQ(p.fehlend("person" + n + "@beispiel.at", band(315, 1800)), std::vector<std::string>{});
        EXPECT_EQ(p.fehlend("0664 " + std::to_string(100000 + i) + " 01 " + std::to_string(200000 + i) + " 01 " +
                                std::to_string(300000 + i),
                            band(1870, -1)),
                  std::vector<std::string>{});
    }
    for (const base::test::Wort& w : p.ueberSpalte(spalte(koerper, 225), spalte(koerper, 1000)))
        ADD_FAILURE() << "into the street column: " << w;
    // Every page the address runs on to begins with its number.
    const std::set<int> seiten = seitenMit(p, "Nachname" + std::to_string(kPersonen));
    ASSERT_EQ(seiten.size(), 1u);
    const int letzte = *seiten.begin();
    const int erste = *seitenMit(p, "Mehrfach").begin();
    ASSERT_GT(letzte, erste);
    for (int s = erste + 1; s <= letzte; ++s) {
        const base::test::Wort* w = oben(p, koerper, s);
        ASSERT_NE(w, nullptr) << s;
        EXPECT_EQ(w->text, "MEHR") << "page " << s << ": " << p.text(s);
    }
}

// Names whose wide letters come first: the shortened text still ends
// before the next column (a cut by the average letter width reached into
// it).
TEST_F(ListenTest, AShortenedNameEndsBeforeTheNextColumn)
{
    adresse("WEIT", "WWWWWWWWWWWWMMMMMMMM Wohnbau iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii", "", "1010", "Wien",
            "WWWWMMMMWWWWMMMMWWWW Straße iiiiiiiiiiiiiiiiiiiiiiiiiiiiii", "");
    address::AuswahlFuellen(*adr, {}, address::AktionListe, SS);
    struct Fall {
        const char* name;
        bool quer;
        double von, bis;  // the name column, tenths of a millimetre
    } const faelle[] = {{"address list", false, 250, 1050}, {"telephone list", true, 225, 1000}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        address::ADRListenDruck d(*adr, SS);
        d.modus = prevora::PREV_MODE_BILDSCHIRM_INVISIBLE;
        d.optionen.umbruch = false;
        ASSERT_TRUE(f.quer ? d.DruckeTelefonliste() : d.DruckeAdressliste());
        const base::test::PdfBereich koerper = adrtest::pdfKoerper(f.quer);
        const base::test::PdfPruefer p(pdf(d, f.name));
        auto x = [&](double v) { return koerper.links + v * 72.0 / 254.0; };
        ASSERT_NE(p.finde("WWWWWWWWWWWWMMMMMMMM"), nullptr) << p.text();
        for (const base::test::Wort& w : p.ueberSpalte(x(f.von), x(f.bis)))
            ADD_FAILURE() << "into the next column: " << w;
        for (const auto& [a, b] : p.ueberdeckt())
            ADD_FAILURE() << a << " over " << b;
    }
}

TEST_F(LangeListenTest, AMasterSheetLongerThanThePageGoesOnBelowItsHeadingWithEveryContactPerson)
{
    // A note of three paragraphs, the first wider than the page.
    std::string notiz;
    for (int i = 1; i <= 30; ++i)
        notiz += "Hinweis" + std::to_string(i) + " ";
    notiz += "\r\nZweiter Absatz\r\n\r\nDritter Absatz nach einer Leerzeile";
    std::string m = "MEHR";
    std::int32_t satzNr = adr->SucheADR(m, 0);
    adr->GetADR(satzNr);
    (void)adr->AnmTxt();  // the note chain is read before it is written
    adr->setAnmTxt(notiz);
    adr->PutADR();
    address::ADRListenDruck d(*adr, SS);
    d.modus = prevora::PREV_MODE_BILDSCHIRM_INVISIBLE;
    ASSERT_TRUE(d.DruckeStammblatt());
    const std::string pdf = ListenTest::pdf(d, "stammblatt_lang");
    const base::test::PdfBereich koerper = adrtest::pdfKoerper(false);
    base::test::PdfPruefer p(pdf);
    sauber(p, false);
    base::test::PdfBereich werte = koerper;
    werte.links = spalte(koerper, 300);
    for (int i = 1; i <= kPersonen; ++i) {
        SCOPED_TRACE(i);
        const std::string n = std::to_string(i);
        EXPECT_EQ(p.fehlend("Vorname" + n + " Nachname" + n + " 0664 " + std::to_string(100000 + i) + " person" + n +
                                "@beispiel.at",
                            werte),
                  std::vector<std::string>{});
    }
    EXPECT_EQ(p.fehlend(notiz, werte), std::vector<std::string>{});
    // The note keeps 40 mm from the right edge of the body.
    for (const base::test::Wort& w : p.seiten().woerter)
        if (w.text.rfind("Hinweis", 0) == 0) {
            EXPECT_LE(w.rechts, koerper.rechts - 400 * 72.0 / 254.0 + 0.5) << w;
        }
    const int erste = *seitenMit(p, "Mehrfach").begin();
    const int letzte = *seitenMit(p, "Nachname" + std::to_string(kPersonen)).begin();
    ASSERT_GT(letzte, erste);
    for (int s = erste + 1; s <= letzte; ++s) {
        const base::test::Wort* w = oben(p, koerper, s);
        ASSERT_NE(w, nullptr) << s;
        EXPECT_EQ(w->text, "Matchcode:") << "page " << s << ": " << p.text(s);
        EXPECT_TRUE(seitenMit(p, "MEHR").count(s) && seitenMit(p, "Mehrfach").count(s)) << p.text(s);
    }
}

// Many short entries: each stays whole on its page, none runs into the
// footer, with or without the page break on group changes.
TEST_F(LangeListenTest, AnAddressListOfManyEntriesKeepsEachEntryInsideTheBody)
{
    for (int i = 1; i <= 70; ++i) {
        const std::string n = std::to_string(i);
        adresse("Z" + std::string(i < 10 ? "0" : "") + n, "Zimmerei" + n, "", std::to_string(1000 + i), "Ort" + n,
                "Gasse" + n + " 1", "");
        adr->setNam2("Holzbau" + n);
        adr->setNam3("Zweigstelle" + n);
        adr->PutADR();
    }
    address::AuswahlFuellen(*adr, {}, address::AktionListe, SS);
    address::ADRListenDruck d(*adr, SS);
    d.modus = prevora::PREV_MODE_BILDSCHIRM_INVISIBLE;
    d.optionen.umbruch = false;
    ASSERT_TRUE(d.DruckeAdressliste());
    const base::test::PdfBereich koerper = adrtest::pdfKoerper(false);
    const std::string pdf = ListenTest::pdf(d, "adressliste_lang");
    base::test::PdfPruefer p(pdf);
    ASSERT_GE(p.seitenzahl(), 3);
    const std::string bilder = std::string(CUSTRA_BINARY_DIR) + "/screens";
    std::filesystem::create_directories(bilder);
    adrtest::run("pdftoppm -png -r 80 -singlefile -f 1 -l 1 '" + pdf + "' '" + bilder + "/adressliste' 2>/dev/null");
    EXPECT_TRUE(std::filesystem::exists(bilder + "/adressliste.png"));
    sauber(p, false);
    for (int i = 1; i <= 70; ++i) {
        SCOPED_TRACE(i);
        const std::string n = std::to_string(i);
        const std::set<int> a = seitenMit(p, "Zimmerei" + n), b = seitenMit(p, "Zweigstelle" + n);
        ASSERT_EQ(a.size(), 1u);
        EXPECT_EQ(a, b) << "an entry parted";
        EXPECT_EQ(p.fehlend("Zimmerei" + n + " Holzbau" + n + " Zweigstelle" + n + " Gasse" + n + " 1 " +
                                std::to_string(1000 + i) + " Ort" + n,
                            koerper),
                  std::vector<std::string>{});
    }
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
        base::test::PdfPruefer pr(p);
        const base::test::PdfSeiten& s = pr.seiten();
        ASSERT_GE(s.groesse.size(), 3u);
        // Qt's PDF writer gives pages whole points (A4: 595 x 842).
        for (const auto& [w, h] : s.groesse) {
            EXPECT_NEAR(w, 595.28, 0.5);
            EXPECT_NEAR(h, 841.89, 0.5);
        }
        const double links = f.links * kPunkteJeCm, oben = f.oben * kPunkteJeCm;
        const double rechts = links + f.breite * kPunkteJeCm, unten = oben + f.hoehe * kPunkteJeCm;
        // Every word of every label inside the label, none over another.
        for (const base::test::Wort& w : pr.ausserhalb(base::test::PdfRahmen{links, oben, rechts, unten}))
            ADD_FAILURE() << "outside the label: " << w;
        for (const auto& [a, b] : pr.ueberdeckt())
            ADD_FAILURE() << a << " over " << b;
        base::test::PdfBereich seite1;
        seite1.seite = 1;
        EXPECT_EQ(pr.fehlend("Firma Alpha Bau GmbH Hoch- und Tiefbau Herr Max Muster Postfach 12 Hauptstraße 1 "
                             "1010 Wien",
                             seite1),
                  std::vector<std::string>{});
        std::string erste = pr.text(1);
        EXPECT_EQ(erste, "Firma Alpha Bau GmbH Hoch- und Tiefbau Herr Max Muster Postfach 12 Hauptstraße 1 1010 Wien ");
    }
}

// Labels print one a page, so every page of a label run is full: the run
// writes exactly as many pages as labels, each carrying its label, with no
// empty page after the last one (nor for rows at the end that print nothing).
TEST_F(ListenTest, ALabelRunWritesOnePagePerLabelAndNoEmptyPage)
{
    struct Fall {
        const char* name;
        std::vector<std::int32_t> unmarkiert;  // rows toggled off
        std::vector<std::string> orte;         // the pages' place lines, in order
    } const faelle[] = {
        {"one label", {2, 3}, {"1010 Wien"}},
        {"three labels", {}, {"1010 Wien", "4020 Linz", "80331 München"}},
        {"last row unmarked", {3}, {"1010 Wien", "4020 Linz"}},
        {"first row unmarked", {1}, {"4020 Linz", "80331 München"}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        for (std::int32_t r : f.unmarkiert)
            address::MarkeUmschalten(SS, r);
        address::ADRListenDruck d(*adr, SS);
        d.modus = prevora::PREV_MODE_BILDSCHIRM_INVISIBLE;
        ASSERT_TRUE(d.DruckeEtiketten());
        const std::string p = pdf(d, std::string("etiketten ") + f.name);
        d.pp()->Quit();
        for (std::int32_t r : f.unmarkiert)
            address::MarkeUmschalten(SS, r);
        base::test::PdfPruefer pr(p);
        ASSERT_EQ(pr.seitenzahl(), static_cast<int>(f.orte.size()));
        for (std::size_t i = 0; i < f.orte.size(); ++i) {
            const std::string t = pr.text(static_cast<int>(i) + 1);
            EXPECT_NE(t.find("Firma"), std::string::npos) << "page " << i + 1 << ": " << t;
            EXPECT_NE(t.find(f.orte[i]), std::string::npos) << "page " << i + 1 << ": " << t;
        }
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
