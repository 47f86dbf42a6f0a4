// The field catalogues: sizes, captions and format codes of every kind,
// the price kind built from its option bits.
#include "EximTestSupport.h"
#include "exim/ExImKatalog.h"

namespace {

using exim::KatalogBilden;

// Expected captions come either from res(), which looks them up by number in the language table,
// or from literal text. A reworded table entry therefore carries over to the res() checks, while a
// literal has to be changed here by hand.
class KatalogTest : public eximtest::EximTest {
protected:
    static std::string res(int n) { return lang::Sprache().ResS(n); }
};

TEST_F(KatalogTest, EveryKindHasItsEntryCountAndUnknownKindsNone)
{
    // An unknown kind is expected to give an empty catalogue, not an error; 4 and 52 probe just
    // past the valid 3 and 51. Kind 200, built without options, has only its three fixed entries.
    const struct {
        std::int16_t kind;
        std::size_t n;
    } rows[] = {{1, 18}, {2, 25}, {3, 23}, {51, 31}, {100, 36}, {200, 3}, {300, 8}, {400, 2},
                {0, 0},  {4, 0},  {52, 0}, {500, 0}, {-1, 0}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.kind);
        const auto k = KatalogBilden(r.kind);
        EXPECT_EQ(k.FeldNamen.size(), r.n);
        EXPECT_EQ(k.FormList.size(), r.n);
    }
}

TEST_F(KatalogTest, AddressCatalogueKeyNoteBranchesAndMail)
{
    const auto k = KatalogBilden(51);
    // Stops the test on a wrong size, since the lines below index up to 30 without a bounds check.
    ASSERT_EQ(k.size(), 31u);
    EXPECT_EQ(k.FeldNamen[0], res(5115));
    EXPECT_EQ(k.FormList[0], "M10");
    EXPECT_EQ(k.FeldNamen[30], res(5120));
    EXPECT_EQ(k.FormList[30], "T");
    EXPECT_EQ(k.FeldNamen[16], res(5210) + " " + res(1015));
    EXPECT_EQ(k.FeldNamen[11], "Länderkürzel");
    EXPECT_EQ(k.FeldNamen[12], "Land");
    EXPECT_EQ(k.FeldNamen[4], res(1005) + " 1");
    // The branch captions count from 1, so index 20 ends in "1" and index 29 in "10".
    for (int i = 20; i <= 29; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(k.FeldNamen[std::size_t(i)], res(5885) + " " + std::to_string(i - 19));
        EXPECT_EQ(k.FormList[std::size_t(i)], "M6");
    }
    // The captions are real texts, not the missing-text form.
    for (const auto& c : k.FeldNamen)
        EXPECT_EQ(c.find("?N?"), std::string::npos) << c;
}

TEST_F(KatalogTest, FormatCodesOfSelectedEntries)
{
    // The doubled backslashes are C++ escapes: the expected code ends in backslash, blank,
    // backslash.
    const struct {
        std::int16_t kind;
        std::size_t index;
        std::string caption;
        std::string format;
    } rows[] = {
        {400, 0, "Positionsnummer", "M14"},
        {400, 1, "Abrechnungsmenge", "a"},
        {300, 0, "Personalnummer", "M8"},
        {300, 7, "Matchcode", "a"},
        {100, 9, res(3195), "#,0.00;;\\ \\"},
        {100, 23, res(6265), "#,0.;;\\ \\"},
        {100, 24, res(6270), "#,0.;;\\ \\"},
        {100, 25, "Umlagemenge", "#,0.;;\\ \\"},
        {100, 18, res(6295), "#,0.0000;;\\ \\"},
        {100, 35, "EH (Zweitsprache)", "a"},
        {1, 4, res(6055) + " 1", "#,0.;;\\ \\"},
        {1, 10, res(6170), "D"},
        {1, 11, res(6175), "0000"},
        {1, 12, "Warengruppe", "000"},
        {1, 15, "Zuschlag 3", "00"},
        {1, 16, res(6180), "#,0.00;;\\ \\"},
        {2, 6, "Rabattgruppe", "M4"},
        {3, 14, res(6255), "#,0.0;;\\ \\"},
        {3, 17, "Kostenart Rep-M", "0000"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::to_string(r.kind) + "/" + std::to_string(r.index));
        const auto k = KatalogBilden(r.kind);
        // Guards the two index reads below; a failure here also ends the test, leaving the later
        // rows unchecked.
        ASSERT_LT(r.index, k.size());
        EXPECT_EQ(k.FeldNamen[r.index], r.caption);
        EXPECT_EQ(k.FormList[r.index], r.format);
    }
}

// Bit 1 of the options adds the shares, bit 2 the unit price and bit 4 the total, in that order
// after the three fixed entries. The share count matters only with bit 1 and is capped at 4: {1,
// 6} gives four shares, {4, 2} none, and {7, 2} makes 3 + 2 + 1 + 1 = 7 entries.
TEST_F(KatalogTest, PriceCatalogueFollowsOptionBitsAndShareCount)
{
    const std::vector<std::string> basis = {"Positionsnummer", "Anmerkung", "nicht Angeboten"};
    // Works on a copy, so each row starts from the three fixed captions again.
    auto mit = [&](std::vector<std::string> extra) {
        auto v = basis;
        v.insert(v.end(), extra.begin(), extra.end());
        return v;
    };
    const struct {
        std::int16_t optionen, anteile;
        std::vector<std::string> captions;
    } rows[] = {
        {0, 2, basis},
        {7, 2, mit({"EP-Anteil 1", "EP-Anteil 2", "Einheitspreis", "Positionsbetrag"})},
        {1, 0, basis},
        {1, 6, mit({"EP-Anteil 1", "EP-Anteil 2", "EP-Anteil 3", "EP-Anteil 4"})},
        {7, 4, mit({"EP-Anteil 1", "EP-Anteil 2", "EP-Anteil 3", "EP-Anteil 4", "Einheitspreis", "Positionsbetrag"})},
        {4, 2, mit({"Positionsbetrag"})},
        {2, 2, mit({"Einheitspreis"})},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::to_string(r.optionen) + "/" + std::to_string(r.anteile));
        const auto k = KatalogBilden(200, r.optionen, r.anteile);
        EXPECT_EQ(k.FeldNamen, r.captions);
        ASSERT_EQ(k.FormList.size(), r.captions.size());
        // Starts behind the fixed entries, as only the amount columns share this format; with no
        // amounts the loop does not run.
        for (std::size_t i = 3; i < k.FormList.size(); ++i)
            EXPECT_EQ(k.FormList[i], "#,0.00;;\\ \\");
    }
}

TEST_F(KatalogTest, WindowTitleCaptionPerKind)
{
    EXPECT_EQ(exim::KatalogTitel(300), "Personalstammdaten");
    EXPECT_EQ(exim::KatalogTitel(400), "Abrechnungsdaten");
    EXPECT_EQ(exim::KatalogTitel(51), res(3915));
    // The leading blank belongs to the expected title.
    EXPECT_EQ(exim::KatalogTitel(200), " " + res(1930));
    EXPECT_EQ(exim::KatalogTitel(7), "");
}

} // namespace
