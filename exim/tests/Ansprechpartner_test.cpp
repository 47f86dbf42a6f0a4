// The contact-person cells of the address exchange: the export's join and
// the import's split, the stored person given.
#include "exim/Ansprechpartner_p.h"

#include <gtest/gtest.h>

namespace exim::detail {

// Found by the test framework beside the type.
void PrintTo(const AnsprechpartnerName& n, std::ostream* os)
{
    *os << "{'" << n.anrede << "', '" << n.vorname << "', '" << n.nachname << "'}";
}

} // namespace exim::detail

namespace {

using exim::detail::AnsprechpartnerName;
using exim::detail::AnsprechpartnerTeilen;
using exim::detail::AnsprechpartnerText;

TEST(Ansprechpartner, TheJoinOfAStoredPersonSplitsBackIntoThatPerson)
{
    const AnsprechpartnerName personen[] = {
        {"Herr Ing.", "Karl Heinz", "Maier-Öztürk"}, {"Frau", "", "Weiß"}, {"", "Jürgen", ""},
        {"Herr", "Hans", "von der Au"}, {"Dr.", "", ""}, {"", "", ""}, {"Frau Mag. Dr.", "Eva", "Berger"},
    };
    for (const auto& p : personen) {
        SCOPED_TRACE(AnsprechpartnerText(p));
        EXPECT_EQ(AnsprechpartnerTeilen(AnsprechpartnerText(p), p), p);
        // Twice round: nothing grows.
        EXPECT_EQ(AnsprechpartnerTeilen(AnsprechpartnerText(AnsprechpartnerTeilen(AnsprechpartnerText(p), p)), p), p);
    }
    EXPECT_EQ(AnsprechpartnerText({"Herr", "", "Huber"}), "Herr  Huber");
    EXPECT_EQ(AnsprechpartnerText({"", "", "Huber"}), "Huber");
}

TEST(Ansprechpartner, AChangedOrForeignCellIsSplitKeepingWhatStillMatches)
{
    const struct {
        const char* zelle;
        AnsprechpartnerName bisher;
        AnsprechpartnerName erwartet;
    } fälle[] = {
        // Another surname: salutation and first name stay where they were.
        {"Frau Jolanda Maier", {"Frau", "Jolanda", "Maier-Öztürk"}, {"Frau", "Jolanda", "Maier"}},
        // A stored surname of two words is kept whole.
        {"Herr Jürgen von Weiß", {"Herr", "Jürgen Karl", "von Weiß"}, {"Herr", "Jürgen", "von Weiß"}},
        // A stored salutation with a title is kept whole.
        {"Herr Ing. Paul Huber", {"Herr Ing.", "Hans", "Huber"}, {"Herr Ing.", "Paul", "Huber"}},
        // No person before: salutations and titles lead, the last word is
        // the surname, the rest the first name.
        {"Dr. Hans Peter Müller", {}, {"Dr.", "Hans Peter", "Müller"}},
        {"Herr Ing. Karl-Heinz Maier", {}, {"Herr Ing.", "Karl-Heinz", "Maier"}},
        {"Hans Müller", {}, {"", "Hans", "Müller"}},
        {"Müller", {}, {"", "", "Müller"}},
        {"Herr Huber", {}, {"Herr", "", "Huber"}},
        // A salutation alone is no surname's place: it stays the surname.
        {"Frau", {}, {"", "", "Frau"}},
        {"  Eva   Berger  ", {}, {"", "Eva", "Berger"}},
        // An empty cell empties the person.
        {"", {"Herr", "Hans", "Huber"}, {"", "", ""}},
        {"   ", {"Herr", "Hans", "Huber"}, {"", "", ""}},
    };
    for (const auto& f : fälle) {
        SCOPED_TRACE(f.zelle);
        EXPECT_EQ(AnsprechpartnerTeilen(f.zelle, f.bisher), f.erwartet);
    }
}

} // namespace
