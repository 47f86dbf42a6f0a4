// The hidden measuring form: first lines and cell texts of stored texts.
#include "printing/DruckTemp.h"

#include "platform/forms/TestSupport.h"
#include "platform/preview/PreviewControl.h"
#include "platform/print/Printers.h"
#include "printserver/PrevoraBas.h"
#include "printserver/PrevoraCls.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace printing;

class DruckTempTest : public forms::FormsTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(prevora::PreviewCtl().setDevice(print::pdfPrinterName));
        prevora::PreviewCtl().killDoc();
        prevora::PrevoraDocState().DocOpen = false;
        pp = prevora::PrevoraCls::create();
        pp->setFußZeile(prevora::PP_KEIN_FUSS);
        prevora::PREVORA_PREVIEWMODE m = prevora::PREV_MODE_BILDSCHIRM_INVISIBLE;
        ASSERT_TRUE(pp->StartDoc(m, 1, "Test", "Q"));
        pp->Font(std::string("Arial"), 9.0, false, false, false);
        DruckTempSeiteQuer();
    }
    void TearDown() override
    {
        DruckTempEntladen();
        pp->EndDoc();
        pp->Quit();
        pp.reset();
        prevora::PreviewCtl().killDoc();
        forms::FormsTest::TearDown();
    }
    std::shared_ptr<prevora::PrevoraCls> pp;
};

TEST_F(DruckTempTest, FirstLineOfPlainAndFormattedTexts)
{
    struct Case {
        std::string text;
        std::string zeile;
        bool mehr;
    } cases[] = {
        {"Eine Zeile", "Eine Zeile", false},
        {"Erste\nZweite", "Erste\n", true},
        {"{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Fett \\b gesetzt\\b0 .\\par Weiter\\par}", "Fett gesetzt.\n",
         true},
        {"{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Nur \\'d6NORM}", "Nur ÖNORM", false},
    };
    for (const auto& c : cases) {
        auto z = DruckTemp().ErsteZeile(c.text);
        EXPECT_EQ(z.Zeile, c.zeile) << c.text;
        EXPECT_EQ(z.Mehr, c.mehr) << c.text;
    }
    // A line longer than the landscape page breaks automatically.
    std::string lang;
    for (int i = 0; i < 60; ++i)
        lang += "Wort" + std::to_string(i) + " ";
    auto z = DruckTemp().ErsteZeile(lang);
    EXPECT_TRUE(z.Mehr);
    EXPECT_LT(z.Zeile.size(), lang.size());
    EXPECT_EQ(lang.rfind(z.Zeile, 0), 0u);
    EXPECT_EQ(DruckTemp().TXT.page().width, 16837);
    EXPECT_EQ(DruckTemp().TXT.page().height, 11906);
}

TEST_F(DruckTempTest, CellTextsFitTheColumn)
{
    auto& t = DruckTemp();
    EXPECT_EQ(t.ZellenText(*pp, "", 380), "");
    // Tab as four blanks, trailing blanks dropped before measuring.
    EXPECT_EQ(t.ZellenText(*pp, "A\tB   ", 380), "A    B");
    // Several lines always end in " ...", even when the first one fits.
    EXPECT_EQ(t.ZellenText(*pp, "Kurz\nNoch mehr", 380), pp->CutTxt("Kurz", 340) + " ...");
    // A first line wider than the column is cut to the width - 40.
    const std::string breit = "Absturzsicherung an allen Deckenrändern";
    const std::string zelle = t.ZellenText(*pp, breit, 200);
    EXPECT_EQ(zelle, pp->CutTxt(breit, 160) + " ...");
    EXPECT_LE(pp->TextWidth(pp->CutTxt(breit, 160)), 165);
    // A line exactly as wide as the column prints whole.
    const std::int32_t genau = static_cast<std::int32_t>(std::ceil(pp->TextWidth("Geländer")));
    EXPECT_EQ(t.ZellenText(*pp, "Geländer", genau), "Geländer");
    EXPECT_EQ(EinzeilenText("a\nb\tc  "), "a b    c");
}

TEST_F(DruckTempTest, UnloadingStartsAFreshForm)
{
    DruckTemp().ErsteZeile("Text");
    DruckTempEntladen();
    EXPECT_EQ(DruckTemp().TXT.text(), "");
}

} // namespace
