// The label options dialog in both modes and the single label printed on
// the built-in PDF printer.
#include "AdressTestSupport.h"
#include "DruckTestSupport.h"

#include "address/ADEtDrFrm.h"
#include "address/ADEtOptFrm.h"
#include "address/ADREtiketten.h"
#include "platform/forms/Runtime.h"
#include "platform/print/Printers.h"
#include "printserver/PrevoraCls.h"

#include <filesystem>
#include <string>
#include <vector>

using adrtest::AdressTest;

namespace {

TEST_F(AdressTest, LabelOptionsStoreTheBoundedMeasuresAndShowThemAgain)
{
    ui.onShow<address::ADEtOptFrm>("ADEtOptFrm", [&](address::ADEtOptFrm& f) {
        EXPECT_EQ(f.Caption(), "Etiketten-Optionen");
        EXPECT_EQ(f.SE(0).Text(), "8,00");
        EXPECT_EQ(f.SE(2).Text(), "0,20");
        EXPECT_FALSE(f.Combo1.Visible());
        ASSERT_GE(f.Combo2.ListCount(), 1);
        f.SE(0).setText("3,5");
        f.SE(1).setText("1");
        f.SE(2).setText("");
        f.SE(3).setText("0,35");
        ui.click(f.C1(0));
    });
    address::ShowADEtOptFrm();
    address::EtikettenEinstellungen e = address::EtikettenLesen();
    EXPECT_FLOAT_EQ(e.breite, 4.0f);
    EXPECT_FLOAT_EQ(e.hoehe, 2.0f);
    EXPECT_FLOAT_EQ(e.links, 0.0f);
    EXPECT_FLOAT_EQ(e.oben, 0.35f);
    // The stored printer is not installed: the first of the list is saved.
    EXPECT_EQ(e.drucker, print::printers().front().deviceName);

    // Reopened: the saved values with two decimals; Esc saves like OK.
    ui.onShow<address::ADEtOptFrm>("ADEtOptFrm", [&](address::ADEtOptFrm& f) {
        EXPECT_EQ(f.SE(0).Text(), "4,00");
        EXPECT_EQ(f.SE(3).Text(), "0,35");
        f.SE(0).setText("9,5");
        ui.press(f, forms::vbKeyEscape);
    });
    address::ShowADEtOptFrm();
    EXPECT_FLOAT_EQ(address::EtikettenLesen().breite, 9.5f);

    // Cancel stores nothing.
    ui.onShow<address::ADEtOptFrm>("ADEtOptFrm", [&](address::ADEtOptFrm& f) {
        f.SE(0).setText("12");
        ui.click(f.C1(1));
    });
    address::ShowADEtOptFrm();
    EXPECT_FLOAT_EQ(address::EtikettenLesen().breite, 9.5f);
}

TEST_F(AdressTest, TheContactPersonChoiceListsTheNonBlankNamesAndEscCancels)
{
    const std::vector<std::string> namen = {"", "Herr Max Muster", "  ", "Frau Eva Huber"};
    ui.onShow<address::ADEtOptFrm>("ADEtOptFrm", [&](address::ADEtOptFrm& f) {
        EXPECT_EQ(f.Caption(), "Ansprechperson auswählen");
        ASSERT_EQ(f.Combo1.ListCount(), 2);
        EXPECT_EQ(f.Combo1.List(1), "Frau Eva Huber");
        ui.select(f.Combo1, 1);
        ui.press(f.Combo1, forms::vbKeyReturn);
    });
    std::string gewählt;
    EXPECT_TRUE(address::ShowADEtOptFrmAnsprechperson(namen, 3, gewählt));
    EXPECT_EQ(gewählt, "Frau Eva Huber");
    ui.onShow<address::ADEtOptFrm>("ADEtOptFrm", [&](address::ADEtOptFrm& f) { ui.press(f, forms::vbKeyEscape); });
    gewählt.clear();
    EXPECT_FALSE(address::ShowADEtOptFrmAnsprechperson(namen, 3, gewählt));
    EXPECT_EQ(gewählt, "");
}

TEST_F(AdressTest, TheSingleLabelOfAnAddressHoldingBackslashAndBracePrintsThem)
{
    adrtest::DruckUmgebung druck;
    druck.an(dir);
    ASSERT_TRUE(druck.bereit);
    address::ADEtDrFrm f;
    f.setAdrName1("Bau \\ Technik {Nord}");
    f.setAdrName2("");
    f.setAnsprechperson("Herr Max Muster");
    f.setAdrStr("Weg 1");
    f.setAdrPlz("1010");
    f.setAdrOrt("Wien");
    forms::Load(f);
    EXPECT_NEAR(f.TXE.Width(), 4536, 1);
    EXPECT_EQ(f.TXE.page().marginLeft, 113);
    EXPECT_EQ(f.TXE.page().marginRight, 7257);
    ASSERT_TRUE(f.EtikettDrucken(prevora::PREV_MODE_BILDSCHIRM_INVISIBLE));
    const std::string pdf = dir + "etikett.pdf";
    f.pp()->SaveDocument(pdf, prevora::DOCTYPE_PDF);
    const std::string text = adrtest::run("pdftotext -layout '" + pdf + "' - 2>/dev/null");
    EXPECT_NE(text.find("Bau \\ Technik {Nord}"), std::string::npos) << text;
    EXPECT_NE(text.find("Herr Max Muster"), std::string::npos) << text;
    EXPECT_NE(text.find("1010 Wien"), std::string::npos) << text;
    const std::string fonts = adrtest::run("pdffonts '" + pdf + "' 2>/dev/null");
    EXPECT_NE(fonts.find("Bold"), std::string::npos) << fonts;
    forms::Unload(f);
}

// A text longer than the label: the lines beyond it are named before a
// print, and declining keeps the label window for the text to be shortened.
// One label's address of eight lines, the country last.
void etikettFüllen(address::ADEtDrFrm& f)
{
    f.setAdrAnrede("Firma");
    f.setAdrName1("Baumeister Huber GmbH");
    f.setAdrName2("Niederlassung Süd");
    f.setAnsprechperson("Herr Max Muster");
    f.setAdrStr("Hauptstraße 12");
    f.setAdrPf("Postfach 7");
    f.setAdrPlz("1010");
    f.setAdrOrt("Wien");
    f.setAdrLand("ÖSTERREICH");
}

TEST_F(AdressTest, ASingleLabelNamesTheLinesThatDoNotFitBeforeItPrints)
{
    const auto füllen = etikettFüllen;
    {
        address::ADEtDrFrm f;
        füllen(f);
        forms::Load(f);
        EXPECT_TRUE(address::EtikettZeilenÜberstand(f.TXE).empty()) << "a 4 cm label holds the eight lines";
        // Printed at once, with every line; the label as a picture.
        adrtest::DruckUmgebung druck;
        druck.an(dir);
        ASSERT_TRUE(druck.bereit);
        EXPECT_TRUE(f.DruckenTrotzÜberstand()); // asks nothing
        ASSERT_TRUE(f.EtikettDrucken(prevora::PREV_MODE_BILDSCHIRM_INVISIBLE));
        ASSERT_NE(f.pp(), nullptr);
        const std::string pdf = dir + "etikett_ganz.pdf";
        f.pp()->SaveDocument(pdf, prevora::DOCTYPE_PDF);
        const std::string text = adrtest::run("pdftotext -layout '" + pdf + "' - 2>/dev/null");
        for (const char* zeile : {"Baumeister Huber GmbH", "Hauptstraße 12", "1010 Wien", "ÖSTERREICH"})
            EXPECT_NE(text.find(zeile), std::string::npos) << zeile << " in " << text;
        const std::string bilder = std::string(CUSTRA_BINARY_DIR) + "/screens";
        std::filesystem::create_directories(bilder);
        adrtest::run("pdftoppm -png -r 100 -singlefile '" + pdf + "' '" + bilder + "/etikett' 2>/dev/null");
        EXPECT_TRUE(std::filesystem::exists(bilder + "/etikett.png"));
        forms::Unload(f);
    }
    address::EtikettenEinstellungen e = address::EtikettenLesen();
    e.hoehe = 3.0f;
    address::EtikettenSchreiben(e);
    address::ADEtDrFrm f;
    füllen(f);
    forms::Load(f);
    const std::vector<std::string> rest = address::EtikettZeilenÜberstand(f.TXE);
    ASSERT_FALSE(rest.empty());
    EXPECT_EQ(rest.back(), "ÖSTERREICH");
    EXPECT_EQ(rest.front(), "1010 Wien");
    ui.answerMsgBox(forms::vbNo, "Diese Zeilen passen nicht auf das Etikett");
    ui.click(f.C1(1));
    const auto boxes = ui.messageBoxes();
    ASSERT_FALSE(boxes.empty());
    EXPECT_NE(boxes.back().text.find("\u201E" "ÖSTERREICH" "\u201C"), std::string::npos) << boxes.back().text;
    EXPECT_EQ(f.pp(), nullptr) << "nothing printed";
    EXPECT_TRUE(f.isLoaded()) << "the label stays to be shortened";
    forms::Unload(f);
}

// A label printer whose paper is the label itself (3.60 cm high): the eight
// lines fit the label's text area, but at the 2 mm top margin the last one
// would pass the paper's foot, where the printer drops it. It is named
// before the print, which the user may then decline.
TEST_F(AdressTest, ALabelLineBelowTheLabelPrintersPaperIsNamedBeforeThePrint)
{
    address::EtikettenEinstellungen e = address::EtikettenLesen();
    e.breite = 8.0f;
    e.hoehe = 3.6f;
    e.oben = 0.2f;
    e.drucker = print::pdfPrinterName;
    address::EtikettenSchreiben(e);
    adrtest::DruckUmgebung druck;
    druck.an(dir);
    ASSERT_TRUE(druck.bereit);
    address::ADEtDrFrm f;
    etikettFüllen(f);
    forms::Load(f);
    ASSERT_TRUE(address::EtikettZeilenÜberstand(f.TXE).empty()) << "the label's text area holds the eight lines";
    // On A4 the label prints whole and nothing is asked.
    EXPECT_TRUE(address::EtikettZeilenÜberstand(f.TXE, address::EtikettDruckbareHöhe(e.drucker)).empty());
    // On paper as high as the label the country line passes the foot.
    ASSERT_TRUE(prevora::PreviewCtl().setUserPaperSize(800, 360));
    const std::vector<std::string> rest =
        address::EtikettZeilenÜberstand(f.TXE, address::EtikettDruckbareHöhe(e.drucker));
    ASSERT_EQ(rest, std::vector<std::string>{"ÖSTERREICH"});
    ui.answerMsgBox(forms::vbNo, "Diese Zeilen passen nicht auf das Etikett");
    ui.click(f.C1(1));
    const auto boxes = ui.messageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find("\u201E" "ÖSTERREICH" "\u201C"), std::string::npos) << boxes[0].text;
    EXPECT_EQ(f.pp(), nullptr) << "nothing printed";
    prevora::PreviewCtl().setPaperSize(9);
    forms::Unload(f);
}

} // namespace
