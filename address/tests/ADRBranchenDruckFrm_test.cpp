// The branch list print: which branches a range prints (texts compared as
// stored, bounds exchanged, empty bounds), the notes under their branch in
// 9 points, and the legend headings of every page.
#include "AdressTestSupport.h"
#include "DruckTestSupport.h"

#include "address/ADRBranchenDruckFrm.h"
#include "platform/base/Strings.h"

using adrtest::AdressTest;

namespace {

class BranchenDruckTest : public AdressTest {
protected:
    void SetUp() override
    {
        AdressTest::SetUp();
        druck.an(dir);
        ASSERT_TRUE(druck.bereit);
        open();
        address::Tabelle<3> t(7);
        const char* nr[] = {"1", "2", "10", "100", "20", "30"};
        for (std::size_t i = 0; i < 6; ++i)
            t[i + 1] = {"", nr[i], std::string("Branche ") + nr[i], i == 2 ? "  Notiz zehn  " : ""};
        adr->PutBRA(t);
    }
    // The branch names printed on page 1, in order.
    std::string gedruckt()
    {
        std::string out;
        for (const auto& r : prevora::PreviewCtl().pages().at(0).runs)
            if (r.text.rfind("Branche ", 0) == 0)
                out += base::RTrim(r.text.substr(8)) + ";";  // names come with their padding
        return out;
    }
    adrtest::DruckUmgebung druck;
};

TEST_F(BranchenDruckTest, TheRangeSelectsByTextAndEmptyBoundsPrintAll)
{
    struct Case {
        const char* von;
        const char* bis;
        const char* want;
    } cases[] = {
        {"", "", "1;2;10;100;20;30;"},
        {"20", "10", "2;10;100;20;"},  // exchanged; "100" and "2" lie between as texts
        {"1", "", "1;2;10;100;20;30;"},
        {"3", "", "30;"},
        {"4", "5", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.von) + ".." + c.bis);
        address::ADRBranchenDruckFrm f;
        f.setPcADR(adr.get());
        f.Drucken(c.von, c.bis, true);
        EXPECT_EQ(gedruckt(), c.want);
    }
}

TEST_F(BranchenDruckTest, NotesStandUnderTheirBranchInNinePointsWithTheirHeading)
{
    address::ADRBranchenDruckFrm f;
    f.setPcADR(adr.get());
    f.Chk.setValue(forms::vbChecked);
    f.Drucken("10", "10", true);
    const auto& runs = prevora::PreviewCtl().pages().at(0).runs;
    auto such = [&](const std::string& t) {
        return std::find_if(runs.begin(), runs.end(), [&](const auto& r) { return base::Trim(r.text) == t; });
    };
    const auto name = such("Branche 10"), notiz = such("Notiz zehn");
    ASSERT_NE(name, runs.end());
    ASSERT_NE(notiz, runs.end());
    EXPECT_GT(notiz->box.top, name->box.top);
    EXPECT_LT(notiz->box.bottom - notiz->box.top, name->box.bottom - name->box.top);  // 9 against 10 points
    EXPECT_NE(such(lang::Sprache().ResP(1200)), runs.end());
    EXPECT_NE(such(lang::Sprache().ResP(475)), runs.end());
}

} // namespace
