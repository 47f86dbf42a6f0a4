// The supplier-evaluation print-out on the built-in PDF printer: supplier
// block, one line per evaluation, the averages, the legend captions of the
// criteria, and the criterion columns 9 mm apart at 10 criteria (17 mm at 5).
#include "AdressTestSupport.h"
#include "DruckTestSupport.h"

#include "address/LiefBeuSatz.h"
#include "address/LiefBeurtDruck.h"
#include "platform/base/Clock.h"
#include "platform/forms/Form.h"
#include "platform/grid/Spread.h"
#include "platform/preview/PreviewControl.h"
#include "platform/print/Printers.h"
#include "printserver/PrevoraBas.h"
#include "printserver/PrevoraCls.h"
#include "printserver/PrevoraErrorLog.h"

#include <algorithm>
#include <array>
#include <cmath>

using adrtest::AdressTest;
using adrtest::kopf;
using adrtest::le16;
using adrtest::le32;
using adrtest::pad;

namespace {

std::string satz(const std::string& match, const std::string& baust, std::array<std::int16_t, 10> note, std::int16_t ges)
{
    return adrtest::liefBeuSatz(match, baust, "Eigener BL", note, ges);
}

class LiefBeurtDruckTest : public AdressTest {
protected:
    void SetUp() override
    {
        AdressTest::SetUp();
        druck = std::make_unique<adrtest::DruckUmgebung>();
        druck->an(dir);
        ASSERT_TRUE(druck->bereit);
        // The shipped header library in the program folder.
        std::filesystem::copy_file(std::string(CUSTRA_BINARY_DIR) + "/bin/PPStandard.dkf", dir + "PPStandard.dkf");
        core::glPPDruckKopfFile = "PPStandard";
    }
    void TearDown() override
    {
        druck.reset();
        core::glPPDruckKopfFile.clear();
        AdressTest::TearDown();
    }
    // The grid as the evaluation window fills it, with n criterion names.
    void füllen(int n)
    {
        std::string f = kopf(3, 2, 256);
        f += satz("HUBER", "Baustelle Nord", {100, 200, 300, 400, 500, 100, 200, 300, 400, 500}, 263);
        f += satz("HUBER", base::toAnsi("Baustelle Süd"), {500, 400, 300, 200, 100, 500, 400, 300, 200, 100}, 0);
        adrtest::writeFile(dir + "STAMM___.ADB", f);
        open();
        SS.setMaxCols(26);
        SS.setColHeaderRows(3);
        for (int j = 1; j <= n; ++j)
            SS.SetText(13 + j, grid::SpreadHeader + 1, base::Variant("Kriterium " + std::to_string(j) + "   "));
        adr->OpenLiefBeuAdr();
        std::string m = "HUBER";
        adr->LiefBeurtAdrToSS(SS, m);
        adr->CloseLiefBeuAdr();
    }
    // Right edges of the runs of page 1 that show text, in run order.
    std::vector<double> rechteKanten(const std::string& text)
    {
        std::vector<double> out;
        for (const auto& r : prevora::PreviewCtl().pages().at(0).runs)
            if (r.text == text)
                out.push_back(r.box.right);
        return out;
    }
    std::unique_ptr<adrtest::DruckUmgebung> druck;
    forms::Form host{"LiefBeurtAdrFrm"};
    grid::Spread SS{&host, "SS", {0, 0, 9000, 3000}};
};

TEST_F(LiefBeurtDruckTest, TheListShowsSupplierLinesAveragesAndTheRotatedCriteria)
{
    füllen(10);
    address::LiefBeurtDruck d(SS, "HUBER", "Huber Bau GmbH", 10);
    ASSERT_TRUE(d.drucken(true, 1, false, false));
    const std::string pdf = dir + "beurteilung.pdf";
    d.pp()->SaveDocument(pdf, prevora::DOCTYPE_PDF);
    const std::string text = adrtest::run("pdftotext -layout '" + pdf + "' - 2>/dev/null");
    // The zero total of the second evaluation prints blank and is not averaged.
    const char* inOrder[] = {"HUBER", "Huber Bau GmbH", "Baustelle Nord", "2,63", "Baustelle Süd", "3,00", "2,63"};
    std::size_t at = 0;
    for (const char* s : inOrder) {
        SCOPED_TRACE(s);
        const std::size_t f = text.find(s, at);
        ASSERT_NE(f, std::string::npos) << text;
        at = f + 1;
    }
    // The legend: each criterion name rotated at its column, trailing blanks gone.
    bool gedreht = false;
    for (const auto& r : prevora::PreviewCtl().pages().at(0).runs)
        gedreht = gedreht || r.text == "Kriterium 10";
    EXPECT_TRUE(gedreht);
    // Marks 1..5 of the first line stand at the right edges of columns 1..5:
    // 9 mm apart, the tenth ending at 244 mm from the net area's left edge.
    EXPECT_EQ(d.xKrit(10), 2440);
    const auto eins = rechteKanten("1");
    const auto zwei = rechteKanten("2");
    ASSERT_FALSE(eins.empty());
    ASSERT_FALSE(zwei.empty());
    const double schritt = zwei.front() - eins.front();
    const double mm9 = 90 * 1440.0 / 254.0;  // 9 mm in twips
    EXPECT_NEAR(schritt, mm9, 2.0);
}

TEST_F(LiefBeurtDruckTest, FiveCriteriaStandSeventeenMillimetresApart)
{
    struct Case {
        std::int16_t n;
        std::int32_t schritt;
    } cases[] = {{1, 170}, {5, 170}, {6, 150}, {7, 135}, {8, 115}, {9, 100}, {10, 90}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        address::LiefBeurtDruck d(SS, "", "", c.n);
        EXPECT_EQ(d.xKrit(1), 1630);
        EXPECT_EQ(d.xKrit(2) - d.xKrit(1), c.schritt);
    }
}

} // namespace
