// The stored links and addresses and the check of an address before it is handed over.
#include "app/INetAdr.h"

#include "OptionenTestSupport.h"

using namespace app;
using registry::Hive;

namespace {

class INetAdrTest : public optionentest::OptionenTest {};

// Entries are numbered by what is stored and not by their row: indices 0, 1, 4 and 6 become
// INetLink(1) to (4), as index 2 has only a mark and the others are empty.
TEST_F(INetAdrTest, LinksTableRoundTripsThroughTheRegistryRenumberedWithoutGaps)
{
    std::vector<INetZeile> rows(kINetEinträge);
    rows[0] = {"Amt", "https://amt.example", "", ""};
    rows[1] = {"Weg", "https://weg.example", "", ""};
    rows[2] = {"", "", "", "X"};         // only a mark: not stored
    rows[4] = {"", "", "nur Notiz", ""};  // only a remark: stored
    rows[6] = {"Bau", "http://bau.example", "Baustelle", "X"};
    ASSERT_TRUE(INetAdrSchreiben("INetLink", rows));
    EXPECT_EQ(reg(Hive::CurrentUser, INetSchlüssel(), "INetLink(1)"), "Amt|https://amt.example||");
    EXPECT_EQ(reg(Hive::CurrentUser, INetSchlüssel(), "INetLink(3)"), "||nur Notiz|");
    EXPECT_EQ(reg(Hive::CurrentUser, INetSchlüssel(), "INetLink(4)"), "Bau|http://bau.example|Baustelle|X");

    auto back = INetAdrLesen("INetLink");
    EXPECT_EQ(back[0], rows[0]);
    EXPECT_EQ(back[2], rows[4]);
    EXPECT_EQ(back[3], rows[6]);

    // The vector is now one row shorter than the table, and writing accepts that.
    back.erase(back.begin() + 1);  // the second entry deleted, then OK
    ASSERT_TRUE(INetAdrSchreiben("INetLink", back));
    EXPECT_EQ(registry::values(Hive::CurrentUser, INetSchlüssel()).size(), 3u);
    // The old fourth value has to go, or "Bau" would be read twice: as entry 3 and as entry 4.
    EXPECT_EQ(reg(Hive::CurrentUser, INetSchlüssel(), "INetLink(4)"), std::nullopt);
    EXPECT_EQ(INetAdrLesen("INetLink")[1], rows[4]);
    EXPECT_EQ(INetAdrLesen("EMailAdr")[0], INetZeile{});  // the other list is apart
}

// Missing fields come back empty. From the third separator on the rest is kept whole, so
// "a|b|c|d|e" gives "d|e" as its fourth field.
TEST_F(INetAdrTest, StoredTextIsCutAtItsFirstThreeSeparators)
{
    struct Case {
        const char* text;
        INetZeile z;
    } cases[] = {
        {"a|b|c|d", {"a", "b", "c", "d"}},
        {"a|b", {"a", "b", "", ""}},
        {"a", {"a", "", "", ""}},
        {"a|b|c|d|e", {"a", "b", "c", "d|e"}},
        {"|||", {"", "", "", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(INetEintragTeilen(c.text), c.z);
    }
}

// An empty result means refused. Mode 1 wants a scheme in the text itself, in capitals or not, and
// something behind it. Mode 2 puts "mailto:" in front where it is missing, and a text of blanks
// counts as empty. A blank or line break inside an address refuses it in both modes.
TEST_F(INetAdrTest, OnlyHttpHttpsAndMailtoAddressesAreHandedOver)
{
    struct Case {
        std::int16_t aktion;
        const char* text;
        const char* adresse;
    } cases[] = {
        {1, "https://www.example.at", "https://www.example.at"},
        {1, "HTTP://x.at/a?b=1", "HTTP://x.at/a?b=1"},
        {1, "mailto:a@b.at", "mailto:a@b.at"},
        {1, "file:///etc/passwd", ""},
        {1, "--help", ""},
        {1, "javascript:alert(1)", ""},
        {1, "https://", ""},
        {1, "", ""},
        {1, "https://a.at b", ""},
        {2, "office@example.at", "mailto:office@example.at"},
        {2, "mailto:x@y.at", "mailto:x@y.at"},
        {2, "", "mailto:"},  // a new mail without a recipient
        {2, "  ", "mailto:"},
        {2, "a@b.at\n-x", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(INetÖffnenAdresse(c.aktion, c.text), c.adresse);
    }
}

// Each default row has to carry the mark that makes it read-only, and its address must pass the
// same check as a typed one, or its button would open nothing.
TEST_F(INetAdrTest, DefaultRowsAreMarkedAndDependOnTheEdition)
{
    for (std::int16_t aktion : {1, 2}) {
        for (const char* id : {"Korvane", "KorvaneDE"}) {
            SCOPED_TRACE(std::to_string(aktion) + id);
            for (const auto& z : INetStandardZeilen(aktion, id)) {
                EXPECT_EQ(z[3], "X");
                EXPECT_NE(INetÖffnenAdresse(aktion, z[1]), "");
            }
        }
    }
    EXPECT_NE(INetStandardZeilen(1, "Korvane")[2], INetStandardZeilen(1, "KorvaneDE")[2]);
    // A mode other than 1 and 2 still gives a row to index, but an empty one.
    EXPECT_EQ(INetStandardZeilen(3, "Korvane")[0], INetZeile{});
    EXPECT_EQ(INetWertStamm(1), "INetLink");
    EXPECT_EQ(INetWertStamm(2), "EMailAdr");
}

} // namespace
