// The lists of the field-assignment window: filling, pairing and
// releasing, moving, automatic and offer-workbook assignment, button
// states, result and remembered choice, profile entries.
#include "exim/FeldZuordnung.h"

#include "platform/base/Error.h"
#include "platform/base/Strings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using exim::FeldZuordnung;
using exim::ZuordnungsKnoepfe;

namespace {

// Drives the model behind the field-assignment window without any window: tests fill the left list
// with targets and the right one with sources, mark rows as selected, call the button actions and
// compare the row texts. In an export, fields move from left to right and their order there is the
// result. In an import the targets stay on the left, and pairing turns a row into "target <==>
// source" while the source leaves the right list. Source indexes passed to PairRow are therefore
// positions in the current list, which shift after each pairing. The later tests carry a choice
// over to a fresh model, as a remembered string or as profile entries.
std::vector<std::string> texte(const std::vector<exim::ZuordnungsZeile>& l)
{
    std::vector<std::string> out;
    for (const auto& z : l)
        out.push_back(z.text);
    return out;
}

std::string blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

// Builds an import model (first argument 0) with both lists filled. The kind matters because it
// decides which fields are dropped from the targets.
FeldZuordnung importMit(std::vector<std::string> felder, const std::string& kopf, std::int16_t kind = 51)
{
    FeldZuordnung m(0, kind, std::move(felder));
    m.linksFuellen();
    m.rechtsFuellen(kopf);
    return m;
}

} // namespace

TEST(FeldZuordnung, HeaderLineSplitsIntoSources)
{
    struct Case {
        const char* name;
        std::string kopf;
        std::vector<std::string> quellen;
    } cases[] = {
        {"no separator: the whole line", "Name Vorname,Ort", {"Name Vorname,Ort"}},
        {"semicolon with an empty field", "A;;C", {"A", "C"}},
        {"tab wins over semicolon", "A;B\tC", {"A;B", "C"}},
        {"names stay untrimmed", " A \t B", {" A ", " B"}},
        {"blank field in the middle skipped", "A\t  \tB", {"A", "B"}},
        {"last field of blanks counts", "A;B;  ", {"A", "B", "  "}},
        {"separator at the end gives nothing more", "A;B;", {"A", "B"}},
        {"quotes stay and split", "\"A;B\";C", {"\"A", "B\"", "C"}},
        {"empty line", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FeldZuordnung m(0, 51, {"Matchcode"});
        m.rechtsFuellen(c.kopf);
        EXPECT_EQ(texte(m.rechts), c.quellen);
        // itemData counts the sources kept, not the header columns: in "A;;C" the source C is the
        // third column but has number 1.
        for (std::size_t i = 0; i < m.rechts.size(); ++i)
            EXPECT_EQ(m.rechts[i].itemData, static_cast<std::int32_t>(i));
    }
}

TEST(FeldZuordnung, HeaderReadingStopsAfter501Sources)
{
    // The tab after each name gives exactly n sources. With 502 names the last one kept is F500,
    // the 501st.
    for (int n : {500, 501, 502, 600}) {
        SCOPED_TRACE(n);
        std::string kopf;
        for (int i = 0; i < n; ++i)
            kopf += "F" + std::to_string(i) + "\t";
        FeldZuordnung m(0, 51, {"Matchcode"});
        m.rechtsFuellen(kopf);
        ASSERT_EQ(m.rechts.size(), static_cast<std::size_t>(std::min(n, 501)));
        EXPECT_EQ(m.rechts.back().text, "F" + std::to_string(std::min(n, 501) - 1));
    }
}

TEST(FeldZuordnung, ImportLeavesOutFieldsNotOffered)
{
    struct Case {
        std::int16_t was, kind;
        std::vector<std::string> links;
    } cases[] = {
        {0, 51, {"Name", "Sum. Zuschlagssätze"}},
        {0, 2, {"Name"}},
        {0, 200, {"Name", "Einheitspreis", "Sum. Zuschlagssätze"}},
        {1, 2, {"Name", "Land", "Einheitspreis", "Sum. Zuschlagssätze"}},
    };
    // An import drops Land for all three kinds tried, Einheitspreis unless the kind is 200, and
    // the surcharge sum for kind 2. LAND and einheitspreis show that the names are matched without
    // regard to case. An export offers the full list even for kind 2.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.was) + "/" + std::to_string(c.kind));
        FeldZuordnung m(c.was, c.kind, {"Name", "LAND", "einheitspreis", "Sum. Zuschlagssätze"});
        if (c.was == 1)
            m = FeldZuordnung(c.was, c.kind, {"Name", "Land", "Einheitspreis", "Sum. Zuschlagssätze"});
        m.linksFuellen();
        // A wrong size does not stop the test here, so the loop below is bounded by both lists.
        EXPECT_EQ(texte(m.links).size(), c.links.size());
        for (std::size_t i = 0; i < c.links.size() && i < m.links.size(); ++i)
            EXPECT_EQ(base::UCase(m.links[i].text), base::UCase(c.links[i]));
    }
}

TEST(FeldZuordnung, PairRowHasTargetWidthPlusOneAndFiftyCharacterSource)
{
    auto m = importMit({"Name", "Straße"}, "NAME1\tSTR");
    ASSERT_EQ(m.breite(), 6);  // Straße: six characters, seven bytes
    // The target is padded to 6 + 1 characters and the source to 50: NAME1 has 5, hence 45 blanks.
    // Padding by bytes would put the marks of the Straße row one column off.
    m.PairRow(0, 0, 2);
    EXPECT_EQ(m.links[0].text, "Name   <==> NAME1" + blanks(45));
    EXPECT_EQ(m.links[0].itemData, 0);
    EXPECT_EQ(texte(m.rechts), std::vector<std::string>{"STR"});
    // Index 0 again, because STR moved up when NAME1 left the list.
    m.PairRow(1, 0, 2);
    EXPECT_EQ(m.links[1].text, "Straße <==> STR" + blanks(47));
    EXPECT_EQ(m.links[1].itemData, 1);

    m.links[0].selected = true;
    m.nachRechts();
    // Releasing cuts the row at the mark but keeps the padding of the target, so the text is not
    // the original "Name".
    EXPECT_EQ(m.links[0].text, "Name   ");
    EXPECT_EQ(texte(m.rechts), std::vector<std::string>{"NAME1"});
    EXPECT_EQ(m.rechts[0].itemData, 0);
}

TEST(FeldZuordnung, LongSourceIsCutToFiftyAndComesBackCut)
{
    const std::string lang(60, 'x');
    auto m = importMit({"Name"}, lang + "\tB");
    m.PairRow(0, 0, 2);
    EXPECT_EQ(m.links[0].text, "Name <==> " + std::string(50, 'x'));
    EXPECT_EQ(m.PairRow(0, 0, 3), std::string(50, 'x'));
    m.links[0].selected = true;
    m.nachRechts();
    // The row text is where the source name is kept while paired, so the ten characters cut off
    // are lost for good. The released source goes behind B, at the end of the list.
    EXPECT_EQ(m.rechts.back().text, std::string(50, 'x'));
}

TEST(FeldZuordnung, PairRowModes)
{
    // The third argument picks the action: 1 releases, 2 pairs, 3 just reads the source. An
    // unpaired row reads as 50 blanks, so callers trim before comparing with an empty name.
    auto m = importMit({"Name", "Ort"}, "A\tB");
    EXPECT_EQ(m.PairRow(0, 0, 3), blanks(50));
    EXPECT_EQ(m.PairRow(0, 0, 1), blanks(50));
    EXPECT_EQ(m.links[0].text, "Name");  // releasing an unpaired row changes nothing
    m.PairRow(0, 1, 2);
    EXPECT_EQ(m.PairRow(0, 0, 3), "B" + blanks(49));
    // Pairing a paired row again leaves row and sources as they are.
    const std::string vorher = m.links[0].text;
    // Source A is still free here, so it would vanish from the right list if a paired row could be
    // paired a second time.
    m.PairRow(0, 0, 2);
    EXPECT_EQ(m.links[0].text, vorher);
    EXPECT_EQ(texte(m.rechts), std::vector<std::string>{"A"});
    // Row and source index are both checked: there is no row 5, and one source is left where index
    // 3 is asked for.
    EXPECT_THROW(m.PairRow(5, 0, 2), base::RuntimeError);
    EXPECT_THROW(m.PairRow(1, 3, 2), base::RuntimeError);
}

TEST(FeldZuordnung, TwoSourcesPairWithTheFirstTwoOfThreeTargets)
{
    auto m = importMit({"A", "B", "C", "D"}, "x\ty\tz");
    for (int p : {0, 2, 3})
        m.links[p].selected = true;
    m.rechts[0].selected = m.rechts[2].selected = true;
    ZuordnungsKnoepfe k;
    // The button for pairing needs equally many selected targets and sources; 3 against 2 leaves
    // it off.
    m.UpdateButtons(k);
    EXPECT_FALSE(k.links);  // 3 against 2
    m.links[3].selected = false;
    m.UpdateButtons(k);
    EXPECT_TRUE(k.links);
    m.links[3].selected = true;
    // nachLinks itself does not insist on equal counts. It pairs in list order until the sources
    // run out: A with x, C with z, and D stays unpaired and selected.
    m.nachLinks();
    EXPECT_TRUE(m.gepaart(0));
    EXPECT_FALSE(m.gepaart(1));
    EXPECT_TRUE(m.gepaart(2));
    EXPECT_FALSE(m.gepaart(3));
    EXPECT_TRUE(m.links[3].selected);
    EXPECT_EQ(m.PairRow(0, 0, 3).substr(0, 1), "x");
    EXPECT_EQ(m.PairRow(2, 0, 3).substr(0, 1), "z");
    EXPECT_EQ(texte(m.rechts), std::vector<std::string>{"y"});
    m.UpdateButtons(k);
    EXPECT_FALSE(k.links);  // three selected targets, no selected source
    // Rows 0 and 2 keep their selection after pairing, and as they are paired they can be
    // released.
    EXPECT_TRUE(k.rechts);
    EXPECT_TRUE(k.ok);
}

TEST(FeldZuordnung, ReleasingUnpairedRowsChangesNothing)
{
    auto m = importMit({"A", "B"}, "x");
    m.alleWaehlen(0);
    // In an import the targets never change sides, so with nothing paired this must not move A and
    // B as it would in an export.
    m.nachRechts();
    EXPECT_EQ(texte(m.links), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(texte(m.rechts), std::vector<std::string>{"x"});
}

TEST(FeldZuordnung, ExportMovesAndOrders)
{
    FeldZuordnung m(1, 51, {"A", "B", "C", "D"});
    m.linksFuellen();
    m.links[1].selected = m.links[3].selected = true;
    m.nachRechts();
    EXPECT_EQ(texte(m.links), (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(texte(m.rechts), (std::vector<std::string>{"B", "D"}));
    m.alleWaehlen(0);
    m.nachRechts();
    // Newly moved fields are appended behind those already chosen, not sorted back into catalogue
    // order. B, D, A, C is the starting order for every case below.
    EXPECT_EQ(texte(m.rechts), (std::vector<std::string>{"B", "D", "A", "C"}));

    struct Case {
        const char* name;
        std::vector<bool> sel;
        bool hoch;
        std::vector<std::string> order;
        std::vector<bool> after;
    } cases[] = {
        {"up: first two selected", {1, 1, 0, 0}, true, {"D", "B", "A", "C"}, {1, 0, 0, 0}},
        {"up: the first stays", {1, 0, 0, 0}, true, {"B", "D", "A", "C"}, {1, 0, 0, 0}},
        {"up: last one", {0, 0, 0, 1}, true, {"B", "D", "C", "A"}, {0, 0, 1, 0}},
        {"down: last two selected", {0, 0, 1, 1}, false, {"B", "D", "C", "A"}, {0, 0, 0, 1}},
        {"down: the last stays", {0, 0, 0, 1}, false, {"B", "D", "A", "C"}, {0, 0, 0, 1}},
        {"down: first one", {1, 0, 0, 0}, false, {"D", "B", "A", "C"}, {0, 1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A copy for each case, so that m still holds B, D, A, C for the move back at the end.
        FeldZuordnung n = m;
        for (std::size_t i = 0; i < 4; ++i)
            n.rechts[i].selected = c.sel[i];
        // A row moves by changing places with its neighbour, and the edge row stays. With B and D
        // selected, "up" leaves B nowhere to go; D then passes it and ends at the top selected,
        // while B drops to second place and loses its selection. "Down" mirrors this with A and C.
        c.hoch ? n.hoch() : n.runter();
        EXPECT_EQ(texte(n.rechts), c.order);
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_EQ(n.rechts[i].selected, c.after[i]) << i;
    }

    m.rechts[0].selected = m.rechts[2].selected = true;
    m.nachLinks();
    // The left list takes the fields in the order they had on the right, B before A, not in
    // catalogue order.
    EXPECT_EQ(texte(m.links), (std::vector<std::string>{"B", "A"}));
    EXPECT_EQ(texte(m.rechts), (std::vector<std::string>{"D", "C"}));
}

TEST(FeldZuordnung, ButtonStates)
{
    struct Case {
        const char* name;
        std::int16_t was;
        std::vector<int> selLinks, selRechts;
        int paaren;  // pair targets 0..paaren-1 with the first sources
        ZuordnungsKnoepfe soll;
    } cases[] = {
        {"export, nothing chosen", 1, {}, {}, 0, {false, true, false, false, false}},
        {"export, a left row selected", 1, {1}, {}, 0, {false, true, false, false, true}},
        {"import, nothing paired", 0, {}, {}, 0, {false, true, true, false, false}},
        {"import, equal selection", 0, {0, 1}, {0, 1}, 0, {false, true, true, true, false}},
        {"import, a paired row selected", 0, {0}, {}, 1, {true, true, true, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FeldZuordnung m(c.was, 51, {"A", "B", "C"});
        m.linksFuellen();
        if (c.was == 0)
            m.rechtsFuellen("x\ty\tz");
        // Always source 0, since each pairing removes the first source. Pairing comes before the
        // selection so that the indexes in selRechts refer to the list as it then stands.
        for (int i = 0; i < c.paaren; ++i)
            m.PairRow(i, 0, 2);
        for (int i : c.selLinks)
            m.links[i].selected = true;
        for (int i : c.selRechts)
            m.rechts[i].selected = true;
        ZuordnungsKnoepfe k;
        // A selected left row enables the move to the right in an export, but in an import it must
        // also be paired: selecting the unpaired A and B leaves that button off. OK stays off
        // until something is chosen or paired.
        m.UpdateButtons(k);
        EXPECT_EQ(k.ok, c.soll.ok);
        EXPECT_EQ(k.alleLinks, c.soll.alleLinks);
        EXPECT_EQ(k.alleRechts, c.soll.alleRechts);
        EXPECT_EQ(k.links, c.soll.links);
        EXPECT_EQ(k.rechts, c.soll.rechts);
    }
    // An import with no targets keeps the OK state it had.
    FeldZuordnung leer(0, 51, {});
    ZuordnungsKnoepfe k;
    k.ok = true;
    // k goes in as well as out, so a caller has to keep one set of states between calls and not
    // start from a fresh one.
    leer.UpdateButtons(k);
    EXPECT_TRUE(k.ok);
}

TEST(FeldZuordnung, AutomaticPairingByName)
{
    auto m = importMit({"Matchcode", "Name", "Ort", "PLZ"}, "  matchcode  \tORT\tOrt\tTelefon");
    m.PairRow(1, 3, 2);  // Name already paired with Telefon
    // Names are compared trimmed and without case, so "  matchcode  " finds Matchcode. Pairs made
    // by hand are left alone, and PLZ has no source of its name. Ort takes the first match, ORT,
    // which leaves the second spelling free.
    m.automatisch();
    EXPECT_EQ(m.links[0].text.substr(0, 15), "Matchcode <==> ");
    EXPECT_EQ(m.links[0].itemData, 0);
    EXPECT_EQ(m.PairRow(1, 0, 3).substr(0, 7), "Telefon");
    EXPECT_EQ(m.PairRow(2, 0, 3).substr(0, 3), "ORT");  // the first of two equal names
    EXPECT_FALSE(m.gepaart(3));
    EXPECT_EQ(texte(m.rechts), std::vector<std::string>{"Ort"});
}

TEST(FeldZuordnung, OfferWorkbookPriceColumns)
{
    const std::vector<std::string> ziele = {"Positionsnummer", "EP-Anteil 1", "EP-Anteil 2", "EP-Anteil 3",
                                            "EP-Anteil 4", "Einheitspreis", "Positionsbetrag"};
    struct Case {
        const char* name;
        std::string kopf;
        std::vector<std::string> quellen;  // per target, "" unpaired
    } cases[] = {
        {"unit price after the four shares",
         "Positionsnr.\tKurztext\tMenge\tEH\tLV\tX\tLohn\tSonst\tGeraet\tFremd\tEinheitspreis\tBetrag",
         {"Positionsnr.", "Lohn", "Sonst", "Geraet", "Fremd", "Einheitspreis", "Betrag"}},
        {"unit price at position 8 takes shares 1 and 2",
         "Positionsnr.\tK\tM\tE\tL\tX\tLohn\tSonst\tEinheitspreis\tFremd\tBetrag",
         {"Positionsnr.", "Lohn", "Sonst", "", "", "Einheitspreis", "Betrag"}},
        {"no unit price: shares up to the end", "POSITIONSNR.\tK\tM\tE\tL\tX\tLohn",
         {"POSITIONSNR.", "Lohn", "", "", "", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Kind 200 is needed here: as an import of kind 51 the model would drop Einheitspreis, and
        // the indexes of ziele would no longer fit the rows.
        auto m = importMit(ziele, c.kopf, 200);
        // The shares are taken by position from column 6 (counted from 0) up to the unit price,
        // four at most. With the price in column 8 just Lohn and Sonst qualify, and Fremd behind
        // it stays free. Betrag is found in column 11 and in column 10, so it has no fixed
        // distance from the price.
        m.angebotsPreise();
        for (std::size_t p = 0; p < ziele.size(); ++p)
            EXPECT_EQ(base::RTrim(m.PairRow(static_cast<int>(p), 0, 3)), c.quellen[p]) << ziele[p];
    }
}

TEST(FeldZuordnung, ResultListsEndWithAnEmptyEntry)
{
    FeldZuordnung e(1, 51, {"A", "B", "C", "D"});
    e.linksFuellen();
    // The order of selecting has no effect; the fields move in list order, giving A, B, D.
    for (int i : {3, 1, 0}) {
        e.links[static_cast<std::size_t>(i)].selected = true;
    }
    e.nachRechts();
    e.rechts[0].text += "  ";  // the result is trimmed
    EXPECT_EQ(e.ergebnis(), (std::vector<std::string>{"A", "B", "D", ""}));

    auto i = importMit({"A", "B", "C"}, "x\ty");
    // Pairing C before A shows that the result follows the target rows, not the order of pairing.
    // Unlike export names, the pair rows keep their trailing blanks.
    i.PairRow(2, 1, 2);
    i.PairRow(0, 0, 2);
    auto r = i.ergebnis();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0], "A <==> x" + blanks(49));
    EXPECT_EQ(r[1], "C <==> y" + blanks(49));
    EXPECT_EQ(r[2], "");
    // Two numbers per pair, target then source, each closed by a tab: A with source 0, C with
    // source 1.
    EXPECT_EQ(i.merkwahl(), "0\t0\t2\t1\t");
}

TEST(FeldZuordnung, RememberedExportChoice)
{
    struct Case {
        const char* name;
        std::string merk;
        std::vector<std::string> rechts, links;
    } cases[] = {
        {"3 and 0", "3\t0\t", {"D", "A"}, {"B", "C"}},
        {"text after the last tab ignored", "1\t2", {"B"}, {"A", "C", "D"}},
        {"out of range and no number skipped", "9\tx\t-1\t2\t", {"C"}, {"A", "B", "D"}},
        {"empty", "", {}, {"A", "B", "C", "D"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FeldZuordnung m(1, 51, {"A", "B", "C", "D"});
        m.linksFuellen();
        // A number counts once its tab follows, so "1\t2" yields B alone. The "x" is skipped and
        // not read as 0, or A would have moved to the right. The order of the numbers becomes the
        // order of the fields.
        m.RestoreLastChoice(c.merk);
        EXPECT_EQ(texte(m.rechts), c.rechts);
        EXPECT_EQ(texte(m.links), c.links);
    }
    FeldZuordnung m(1, 51, {"A", "B", "C", "D"});
    m.linksFuellen();
    m.RestoreLastChoice("3\t0\t");
    EXPECT_EQ(m.merkwahl(), "3\t0\t");
}

TEST(FeldZuordnung, RememberedImportChoiceRestoresCrossedPairs)
{
    auto a = importMit({"A", "B", "C"}, "x\ty\tz");
    a.PairRow(0, 2, 2);  // A <==> z
    a.PairRow(2, 0, 2);  // C <==> x
    const std::string merk = a.merkwahl();
    // The source numbers are those of the original header: z is stored as 2 although it has left
    // the list.
    EXPECT_EQ(merk, "0\t2\t2\t0\t");

    auto b = importMit({"A", "B", "C"}, "x\ty\tz");
    // Each added pair has one valid half, target 1 or source 1. A pair is dropped as a whole, so B
    // stays unpaired and y stays free.
    b.RestoreLastChoice(merk + "7\t1\t1\t9\t");  // target 7 and source 9 are not there
    EXPECT_EQ(b.ergebnis(), a.ergebnis());
    EXPECT_EQ(texte(b.rechts), std::vector<std::string>{"y"});
    // Restoring must not leave rows selected, or the next button press would act on rows the user
    // did not pick.
    for (const auto& z : b.links)
        EXPECT_FALSE(z.selected);
}

TEST(FeldZuordnung, ProfileEntries)
{
    // Import: only the pair rows, numbered by their target row.
    auto m = importMit({"A", "B", "C", "D", "E", "F"}, "x\ty");
    m.PairRow(2, 0, 2);
    m.PairRow(5, 0, 2);
    auto e = m.profilEintraege();
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0].first, 2);
    EXPECT_EQ(e[1].first, 5);
    EXPECT_EQ(e[0].second, m.links[2].text);

    // Applied to another import of the kind, by names whatever the numbers.
    auto n = importMit({"f", "Z", "c"}, "Y\tq\tX");
    std::vector<std::string> werte;
    for (auto& [nr, w] : e)
        werte.push_back(w);
    werte.push_back("kein Paar");
    werte.push_back("A <==> x");  // target A is missing here
    // "C <==> x" finds target c in row 2 and source X, "F <==> y" finds f and Y. A text without
    // the mark and a pair whose target is missing are passed over without an error.
    n.profilAnwenden(werte);
    EXPECT_EQ(base::RTrim(n.PairRow(0, 0, 3)), "Y");
    EXPECT_EQ(base::RTrim(n.PairRow(2, 0, 3)), "X");
    EXPECT_FALSE(n.gepaart(1));

    // Export entries name the field on both sides; opened in an import
    // window they pair each target with the source of the same name.
    FeldZuordnung x(1, 51, {"Name", "Ort", "PLZ"});
    x.linksFuellen();
    x.links[2].selected = x.links[0].selected = true;
    x.nachRechts();
    auto xe = x.profilEintraege();
    ASSERT_EQ(xe.size(), 2u);
    EXPECT_EQ(xe[0], (std::pair<int, std::string>{0, "Name <==> Name"}));
    // Export entries count places in the right list, so PLZ gets 1, whereas an import entry
    // carries the number of its target row.
    EXPECT_EQ(xe[1], (std::pair<int, std::string>{1, "PLZ <==> PLZ"}));
    auto imp = importMit({"Name", "Ort", "PLZ"}, "plz\tNAME\tOrt");
    // Given in reverse to show that order does not matter for an import. The pairs take the
    // header's spelling, "plz" and "NAME", and Ort stays unpaired because no entry names it,
    // though both lists have it.
    imp.profilAnwenden({xe[1].second, xe[0].second});
    EXPECT_EQ(base::RTrim(imp.PairRow(0, 0, 3)), "NAME");
    EXPECT_EQ(base::RTrim(imp.PairRow(2, 0, 3)), "plz");
    EXPECT_FALSE(imp.gepaart(1));

    // An export window takes the entries' order as the order of the fields
    // and adds to what was chosen.
    FeldZuordnung y(1, 51, {"Name", "Ort", "PLZ"});
    y.linksFuellen();
    y.links[1].selected = true;
    y.nachRechts();
    // Blanks around the names and the mark are optional and case is ignored. Ort, chosen by hand,
    // stays first; PLZ and Name follow in entry order with the spelling of the catalogue.
    y.profilAnwenden({" plz <==> plz ", "NAME<==>NAME"});
    EXPECT_EQ(texte(y.rechts), (std::vector<std::string>{"Ort", "PLZ", "Name"}));
    EXPECT_TRUE(y.links.empty());
}
