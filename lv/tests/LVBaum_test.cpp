// The LV tree: the top level, children on expand with their placeholders,
// the path to a target record, the structure and duplicate messages and the
// nearest ancestor, on files laid out by hand.
#include "lv/LVBaum.h"

#include "LVTestSupport.h"

#include "core/DB_Datei.h"
#include "platform/comctl/TreeView.h"
#include "platform/forms/Forms.h"
#include "platform/forms/TestBackend.h"

#include <gtest/gtest.h>

namespace {

// Checks how the tree is filled from an LV file, how nearest ancestors are found and how the file
// is sorted. A test writes the .PLV, opens its channel, adds the root node and then fills below a
// parent node. The channel and last record number found on opening are kept in the fixture, and
// each later fill reads them, so this order is fixed. The resulting tree is flattened to one
// string and compared whole, which also catches a node too many or in the wrong place. Warnings
// are read from the scripted dialogs.
class Host : public forms::Form {
public:
    Host() : Form("Host") { setClientSize(6000, 6000); }
    comctl::TreeView TV{this, "TV", {0, 0, 4000, 5000}};
};

class LVBaumTest : public lvtest::LVTest {
protected:
    // An LV: header record 2 carries the sorted flag at offset 287.
    void lvSchreiben(const std::vector<std::string>& p, bool sortiert = true)
    {
        std::string f = lvDatei(p);
        // Records count from 1, so record 2 begins at byte 384 and the flag sits at 384 + 287 =
        // 671. The value -1 marks a sorted file; the sort test expects the same value after a
        // sort.
        if (sortiert)
            f.replace(384 + 287, 2, le16(-1));
        writeFile(plv(), f);
    }
    // The numbers nest by prefix: 01 holds 0101 and 0102, and 0101 holds 010101 and 010102.
    // Position 0201 hangs directly below 02, with no OG between. Tests name these records by
    // number, so an inserted line would shift their expectations.
    void standardLV(bool sortiert = true)
    {
        lvSchreiben({lvSatz("HG", "01", "Rohbau"),            // 41
                     lvSatz("OG", "0101", "Erdarbeiten"),     // 42
                     lvSatz("  ", "010101", "Aushub"),        // 43
                     lvSatz("  ", "010102", "Hinterf\xFC" "llen"),  // 44
                     lvSatz("OG", "0102", "Beton"),           // 45
                     lvSatz("  ", "010201", "Fundament"),     // 46
                     lvSatz("HG", "02", "Ausbau"),            // 47
                     lvSatz("  ", "0201", "Putz")},           // 48
                    sortiert);
    }
    // Must follow the writing of the file and precede any fill, since it sets both ch and last.
    int16_t kanal()
    {
        ch = oeffne("Bau.PLV", core::DBZugriffRandomLesen, last);
        return ch;
    }
    void wurzel() { tv.Nodes().Add({}, comctl::tvwLast, "PROJ", "Bau"); }
    // parent is the index of a node in the tree, not a record number, and 0 asks for the top
    // level. target is a record whose branch is to be opened, 0 for none.
    void fuellen(int32_t parent, int32_t target = 0) { lv::LVBaumFuellen(tv, ch, last, path("Bau"), parent, target); }
    // Looked up afresh by key before each use, because removing a node can shift the indexes of
    // those behind it.
    int32_t index(const std::string& key) { return tv.Nodes().Item(key).Index(); }
    // The tree as "key[text]" in tree order, children indented by ">".
    std::string baum() const
    {
        std::string out;
        for (int32_t i = 1; i <= tv.Nodes().Count(); ++i) {
            const comctl::Node& n = tv.Nodes().Item(i);
            int tiefe = 0;
            // The depth is the number of ancestors, so the root gets no ">" and its children get
            // one. A node without text is written without brackets, which is how placeholders
            // appear in the expected strings.
            for (const comctl::Node* p = n.Parent(); p; p = p->Parent())
                ++tiefe;
            out += std::string(std::size_t(tiefe), '>') + n.Key() + (n.Text().empty() ? "" : "[" + n.Text() + "]") +
                   "\n";
        }
        return out;
    }

    // Declared before host so that the backend exists while the form is built and is destroyed
    // after it; tv is bound to a member of host and so has to follow it.
    forms::TestBackend ui;
    Host host;
    comctl::TreeView& tv = host.TV;
    int16_t ch = 0;
    int32_t last = 0;
};

TEST_F(LVBaumTest, KeysCarryTheRecordWithItsSignPlace)
{
    // The key is "SA", the kind in two characters, a blank in the sign's place and the number. An
    // empty kind is filled with blanks, so record 7 gives "SA", three blanks and "7".
    EXPECT_EQ(lv::LVBaumSchluessel("HG", 41), "SAHG 41");
    EXPECT_EQ(lv::LVBaumSchluessel("  ", 40000), "SA   40000");
    EXPECT_EQ(lv::LVBaumSchluessel("", 7), "SA   7");
    EXPECT_EQ(lv::LVBaumPlatzhalter(41), "nix 41");
    // The kind may itself hold a digit: "SAU1 100041" must give 100041, without the 1 of "U1". A
    // key with nothing behind its first four characters gives 0, and text after the digits is
    // ignored, so "SAHG 12x" gives 12.
    struct Fall {
        const char* key;
        int32_t satz;
    } faelle[] = {{"SAHG 41", 41},      {"SA   40000", 40000}, {"SAU1 100041", 100041}, {"SAHG", 0},
                  {"PROJ", 0},          {"nix 41", 41},        {"SAHG 12x", 12},        {"", 0}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.key);
        EXPECT_EQ(lv::LVBaumSatzNr(f.key), f.satz);
    }
}

TEST_F(LVBaumTest, TopLevelWithPlaceholdersAndChildrenOnExpand)
{
    standardLV();
    kanal();
    wurzel();
    fuellen(0);
    EXPECT_EQ(baum(), "PROJ[Bau]\n"
                      ">SAHG 41[01 Rohbau]\n"
                      ">>nix 41\n"
                      ">SAHG 47[02 Ausbau]\n"
                      ">>nix 47\n");
    EXPECT_EQ(tv.Nodes().Item("SAHG 41").Value("Image").stringValue(), "LV");
    // Expanding 01: its direct children, each with a placeholder.
    tv.Nodes().Remove("nix 41");
    fuellen(index("SAHG 41"));
    EXPECT_EQ(baum(), "PROJ[Bau]\n"
                      ">SAHG 41[01 Rohbau]\n"
                      ">>SAOG 42[0101 Erdarbeiten]\n"
                      ">>>nix 42\n"
                      ">>SAOG 45[0102 Beton]\n"
                      ">>>nix 45\n"
                      ">SAHG 47[02 Ausbau]\n"
                      ">>nix 47\n");
    tv.Nodes().Remove("nix 42");
    fuellen(index("SAOG 42"));
    // Positions without descendants get no placeholder, so 44 follows 43 directly. The file holds
    // the umlaut as the single byte FC, while the node text is expected in UTF-8.
    EXPECT_NE(baum().find(">>>SA   43[010101 Aushub]\n>>>SA   44[010102 Hinterfüllen]\n"), std::string::npos)
        << baum();
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_TRUE(dialogs.myMsgs.empty());
}

// Three groups of seven positions with dotted numbers, the groups of the
// positions' kind (as the import writes them without a kind) or of kind
// "LG": the last group's positions stand under it, once, and expanding it
// warns of nothing. The skip-ahead finds no successor "04" for that group.
TEST_F(LVBaumTest, TheLastGroupsPositionsStayBelowItOnce)
{
    for (const char* gruppe : {"  ", "LG"}) {
        SCOPED_TRACE(std::string("Gruppenart '") + gruppe + "'");
        // Both passes share one tree and one set of dialogs; leftover nodes would clash by key or
        // spoil the comparison, and old messages would fail the checks for none.
        tv.Nodes().Clear();
        dialogs.myMsgs.clear();
        dialogs.boxes.clear();
        lvSchreiben({lvSatz(gruppe, "01", "Baustelle"),          // 41
                     lvSatz("  ", "01.0010", "Zaun"),            // 42
                     lvSatz("  ", "01.0020", "Container"),       // 43
                     lvSatz(gruppe, "02", "Erdarbeiten"),        // 44
                     lvSatz("  ", "02.0010", "Aushub"),          // 45
                     lvSatz("  ", "02.0020", "Verf\xFCllen"),    // 46
                     lvSatz(gruppe, "03", "Geb\xE4ude"),         // 47
                     lvSatz("  ", "03.0010", "Gr\xFCndung"),     // 48
                     lvSatz("  ", "03.0020", "Stra\xDF" "e"),    // 49
                     lvSatz("  ", "03.0030", "Dach")});          // 50
        kanal();
        wurzel();
        fuellen(0);
        const std::string art(gruppe);
        EXPECT_EQ(baum(), "PROJ[Bau]\n>SA" + art + " 41[01 Baustelle]\n>>nix 41\n>SA" + art +
                              " 44[02 Erdarbeiten]\n>>nix 44\n>SA" + art + " 47[03 Geb\u00e4ude]\n>>nix 47\n");
        tv.Nodes().Remove("nix 47");
        fuellen(index("SA" + art + " 47"));
        // Only group 47 was expanded, so 41 and 44 keep their placeholders. The groups of blank
        // kind had placeholders too: what counts is that longer numbers follow below them, not the
        // kind.
        EXPECT_EQ(baum(), "PROJ[Bau]\n>SA" + art + " 41[01 Baustelle]\n>>nix 41\n>SA" + art +
                              " 44[02 Erdarbeiten]\n>>nix 44\n>SA" + art +
                              " 47[03 Geb\u00e4ude]\n>>SA   48[03.0010 Gr\u00fcndung]\n>>SA   49[03.0020 "
                              "Stra\u00dfe]\n>>SA   50[03.0030 Dach]\n");
        EXPECT_TRUE(dialogs.myMsgs.empty());
        EXPECT_TRUE(dialogs.boxes.empty());
        // Closed before the next pass writes the same file again and opens it anew.
        core::DB_Close(ch, false);
    }
}

TEST_F(LVBaumTest, PathToATargetOpensOnlyItsBranch)
{
    standardLV();
    kanal();
    wurzel();
    // Target 46 is 010201, so 01 (41) and 0102 (45) receive their real children, while 0101 (42)
    // and 02 (47) stay closed behind placeholders.
    fuellen(0, 46);
    // "010201" contains "02", but is no descendant of it.
    EXPECT_EQ(baum(), "PROJ[Bau]\n"
                      ">SAHG 41[01 Rohbau]\n"
                      ">>SAOG 42[0101 Erdarbeiten]\n"
                      ">>>nix 42\n"
                      ">>SAOG 45[0102 Beton]\n"
                      ">>>SA   46[010201 Fundament]\n"
                      ">SAHG 47[02 Ausbau]\n"
                      ">>nix 47\n");
}

TEST_F(LVBaumTest, StructureWarnings)
{
    // In "OG then HG" the HG 03 stands at the level of the OGs: the fill stops there, names 03 and
    // never reaches 04. In "broken order" the tab sorts below the blanks that pad "01", so the
    // second number belongs before the first. Unsorted, the foreign 02 between two children is
    // skipped and 0102 is still found.
    struct Fall {
        const char* name;
        std::vector<std::string> lv;
        bool sortiert;
        std::string elternKey;  // "" the top level
        std::string baum;
        std::string meldung;  // "" none
    } faelle[] = {
        {"positions only",
         {lvSatz("  ", "1", "a"), lvSatz("  ", "2", "b"), lvSatz("  ", "3", "c")},
         true, "", "PROJ\n>SA   41[1 a]\n>SA   42[2 b]\n>SA   43[3 c]\n", ""},
        {"OG then HG",
         {lvSatz("OG", "01", "a"), lvSatz("  ", "0101", "b"), lvSatz("OG", "02", "c"), lvSatz("HG", "03", "d"),
          lvSatz("OG", "04", "e")},
         true, "", "PROJ\n>SAOG 41[01 a]\n>>nix 41\n>SAOG 43[02 c]\n", "T13925 03 T13930!"},
        {"LG then OG",
         {lvSatz("LG", "01", "a"), lvSatz("OG", "02", "c")},
         true, "", "PROJ\n>SALG 41[01 a]\n", "T13925 02 T13930!"},
        {"broken order",
         {lvSatz("HG", "01", "a"), lvSatz("  ", "01\t", "b")},
         true, "", "PROJ\n>SAHG 41[01 a]\n", "T13925 01 T13930!"},
        {"first following record no child",
         {lvSatz("HG", "01", "a"), lvSatz("HG", "02", "b"), lvSatz("  ", "0101", "c")},
         false, "SAHG 41", "PROJ\n>SAHG 41\n", "T13925 02 T13930!"},
        {"unsorted: a foreign record after a child is passed over",
         {lvSatz("HG", "01", "a"), lvSatz("  ", "0101", "b"), lvSatz("HG", "02", "c"), lvSatz("  ", "0102", "d")},
         false, "SAHG 41", "PROJ\n>SAHG 41\n>>SA   42[0101 b]\n>>SA   44[0102 d]\n", ""},
        {"sorted: a foreign record ends the subtree",
         {lvSatz("HG", "01", "a"), lvSatz("  ", "0101", "b"), lvSatz("HG", "02", "c"), lvSatz("  ", "0201", "d")},
         true, "SAHG 41", "PROJ\n>SAHG 41\n>>SA   42[0101 b]\n", ""},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        lvSchreiben(f.lv, f.sortiert);
        kanal();
        tv.Nodes().Clear();
        tv.Nodes().Add({}, comctl::tvwLast, "PROJ", "");
        int32_t parent = 0;
        // The parent is made by hand with its record number in the key, so a fill below record 41
        // can be tested without filling the top level first.
        if (!f.elternKey.empty())
            parent = tv.Nodes().Add("PROJ", comctl::tvwChild, f.elternKey, "").Index();
        dialogs.boxes.clear();
        fuellen(parent);
        EXPECT_EQ(baum(), f.baum);
        if (f.meldung.empty()) {
            EXPECT_TRUE(dialogs.boxes.empty());
        } else {
            ASSERT_EQ(dialogs.boxes.size(), 1u);
            EXPECT_EQ(dialogs.boxes[0].text, f.meldung);
            EXPECT_EQ(dialogs.boxes[0].title, "T780");
            EXPECT_EQ(dialogs.boxes[0].options, 48);
        }
        // Frees the channel before the next case rewrites the file.
        enginetest::closeAllChannels();
    }
}

TEST_F(LVBaumTest, DuplicateKeyShowsItsMessageAndRemovesTheNode)
{
    standardLV();
    kanal();
    wurzel();
    // Occupies the key that record 47 will need. After the clash neither this node nor a new one
    // for 47 is left, and the message carries the number 02 of that record.
    tv.Nodes().Add("PROJ", comctl::tvwChild, "SAHG 47", "schon da");
    fuellen(0);
    EXPECT_EQ(baum(), "PROJ[Bau]\n>SAHG 41[01 Rohbau]\n>>nix 41\n");
    ASSERT_EQ(dialogs.myMsgs.size(), 1u);
    EXPECT_EQ(dialogs.myMsgs[0].text, 13935);
    EXPECT_EQ(dialogs.myMsgs[0].title, 780);
    EXPECT_EQ(dialogs.myMsgs[0].fields, std::vector<std::string>{"02"});
}

TEST_F(LVBaumTest, ParentRecordAbove32767)
{
    // Fills records 41 to 32799, so that the parent lands on 32800, beyond the 16-bit range. All
    // these numbers begin with 0, so none can pass for a relative of 9. As text they are not in
    // ascending order, hence the file is written without the sorted flag.
    std::vector<std::string> p;
    for (int i = 41; i < 32800; ++i)
        p.push_back(lvSatz("  ", "0" + std::to_string(i), "x"));
    p.push_back(lvSatz("HG", "9", "Neun"));     // 32800
    p.push_back(lvSatz("  ", "91", "Eins"));    // 32801
    p.push_back(lvSatz("  ", "92", "Zwei"));    // 32802
    lvSchreiben(p, false);
    kanal();
    wurzel();
    const int32_t parent = tv.Nodes().Add("PROJ", comctl::tvwChild, "SAHG 32800", "").Index();
    fuellen(parent);
    EXPECT_EQ(baum(), "PROJ[Bau]\n>SAHG 32800\n>>SA   32801[91 Eins]\n>>SA   32802[92 Zwei]\n");
    // Going back from 92, the sibling 91 in record 32801 is no prefix of it and is passed over; 9
    // in record 32800 is the ancestor.
    int32_t satz = 32802, zweiter = 0, gefunden = 0;
    EXPECT_EQ(lv::LVPosVorherSuchen(satz, zweiter, gefunden, ch), pad("9", 14));
    EXPECT_EQ(gefunden, 32800);
}

TEST_F(LVBaumTest, NearestAncestor)
{
    standardLV();
    kanal();
    // Record 44 (010102) passes its sibling 43 and stops at 0101 in 42. Top-level records 41 and
    // 47 have no ancestor, and 0 and 49 lie outside the positions 41 to 48; these return an empty
    // number and leave gefunden untouched.
    struct Fall {
        int32_t satz;
        std::string oz;
        int32_t gefunden;  // 7 stays as passed
    } faelle[] = {{46, pad("0102", 14), 45}, {44, pad("0101", 14), 42}, {43, pad("0101", 14), 42},
                  {42, pad("01", 14), 41},   {48, pad("02", 14), 47},   {47, "", 7},
                  {41, "", 7},               {0, "", 7},                {49, "", 7}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.satz);
        int32_t satz = f.satz, zweiter = 0, gefunden = 7;
        EXPECT_EQ(lv::LVPosVorherSuchen(satz, zweiter, gefunden, ch), f.oz);
        EXPECT_EQ(gefunden, f.gefunden);
        // Starts at 0 and is 41 after each case, also where no ancestor was found.
        EXPECT_EQ(zweiter, 41);
    }
}

// Answers the sort question with the scripted button.
class FrageDialogs : public enginetest::ScriptedDialogs {
public:
    int16_t antwort = 6;
    int16_t myMsgBox(int32_t t, int32_t x, int16_t o, const std::vector<std::string>& f) override
    {
        // The base class still records the call, so the test can check the question's numbers;
        // only its answer is replaced.
        ScriptedDialogs::myMsgBox(t, x, o, f);
        return antwort;
    }
};

TEST_F(LVBaumTest, SortAfterItsQuestion)
{
    // The last argument is a marker that travels with the record and so shows the new order.
    // Sorted, the numbers run 01, 010, 0101, 02, as a padding blank comes before a digit, which
    // gives the markers 2, 4, 3, 1.
    const std::vector<std::string> unsortiert{lvSatz("  ", "02", "b", 1), lvSatz("HG", "01", "a", 2),
                                              lvSatz("  ", "0101", "c", 3), lvSatz("  ", "010", "d", 4)};
    // Answer 7 must leave order and flag as they were; answer 6 sorts and sets the flag to -1.
    struct Fall {
        int16_t antwort;
        std::vector<int32_t> marker;  // the i32 at offset 2 of records 41..
        int16_t flag;
        bool sortiert;
    } faelle[] = {{7, {1, 2, 3, 4}, 0, false}, {6, {2, 4, 3, 1}, -1, true}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.antwort);
        writeFile(plv(), lvDatei(unsortiert));
        FrageDialogs fragen;
        fragen.antwort = f.antwort;
        core::setEngineDialogs(&fragen);
        bool sortiert = false;
        lv::LVSortieren(path("Bau"), sortiert);
        // Put back before the first ASSERT, which may leave the test early: fragen ends with this
        // pass, and the engine would keep a pointer to a dead object.
        core::setEngineDialogs(&dialogs);
        ASSERT_EQ(fragen.myMsgs.size(), 1u);
        EXPECT_EQ(fragen.myMsgs[0].title, 780);
        EXPECT_EQ(fragen.myMsgs[0].text, 6680);
        EXPECT_EQ(fragen.myMsgs[0].options, 36);
        EXPECT_EQ(sortiert, f.sortiert);
        const std::string b = readFile(plv());
        // 40 header records and four positions: sorting neither adds nor drops a record.
        ASSERT_EQ(b.size(), std::size_t(44 * 384));
        for (std::size_t k = 0; k < f.marker.size(); ++k)
            EXPECT_EQ(i32(b, (40 + k) * 384 + 2), f.marker[k]) << k;
        EXPECT_EQ(i16(b, 384 + 287), f.flag);
        EXPECT_EQ(i32(b, 0), 44);  // the count stays
        // Sorting has to release the channels it opened, whichever answer was given.
        for (int16_t k = 1; k <= core::DBKanalAnzahl; ++k)
            EXPECT_EQ(core::DBKanal[k].Zugriffsart, 0) << k;
    }
}

} // namespace
