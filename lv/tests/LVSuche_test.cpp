// The model of the LV search: list rows by kind code, the lazy fill of the
// rows in view, the word search over short text, long text and note, the
// narrowing by hidden rows and the type-ahead, on files laid out by hand.
#include "lv/LVSuche.h"

#include "LVTestSupport.h"

#include "lv/LVSatz.h"

#include "core/DB_Datei.h"
#include "core/ValueHelpers.h"
#include "platform/base/CodePage.h"
#include "platform/base/Error.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

namespace {

using lv::LVZeile;

std::string f64(double v)
{
    std::string s(8, '\0');
    std::memcpy(s.data(), &v, 8);  // the files are little-endian, as this machine
    return s;
}

// The list grid as a map of written rows.
class Liste : public lv::LVListe {
public:
    int32_t top = 1;
    std::map<int32_t, LVZeile> zeilen;
    int redrawOff = 0, redrawOn = 0;
    int32_t oberzeile() const override { return top; }
    bool leer(int32_t r) const override { return !zeilen.count(r) || zeilen.at(r).oz.empty(); }
    void schreibe(int32_t r, const LVZeile& z) override { zeilen[r] = z; }
    void neuZeichnen(bool an) override { ++(an ? redrawOn : redrawOff); }
};

class LVSucheTest : public lvtest::LVTest {
protected:
    // A position with unit-price shares, quantity, BDPtr and text chains.
    static std::string pos(const std::string& art, const std::string& oz, const std::string& kurz, double ep1 = 0,
                           double ep2 = 0, int32_t bd = 0, int32_t lang = 0, int32_t notiz = 0)
    {
        std::string r = lvSatz(art, oz, kurz);
        r.replace(67, 4, pad("m2", 4));
        r.replace(109, 8, f64(2.5));
        r.replace(165, 8, f64(ep1));
        r.replace(173, 8, f64(ep2));
        r.replace(225, 4, le32(lang));
        r.replace(257, 4, le32(notiz));
        r.replace(325, 4, le32(bd));
        return r;
    }
    // n positions "P0001".. with short text "Text <n>".
    void vieleSchreiben(int n)
    {
        std::vector<std::string> p;
        for (int i = 1; i <= n; ++i) {
            char oz[8];
            std::snprintf(oz, sizeof oz, "P%04d", i);
            p.push_back(pos("  ", oz, "Text " + std::to_string(i)));
        }
        writeFile(plv(), lvDatei(p));
    }
    int16_t lvKanal(int32_t& last) { return oeffne("Bau.PLV", core::DBZugriffRandomLesen, last); }
};

TEST_F(LVSucheTest, RowsByKindCodeComparedWhole)
{
    struct Fall {
        const char* art;
        double ep;
        bool gruppe;
    } faelle[] = {
        {"HG", 0, true}, {"OG", 0, true}, {"LG", 0, true}, {"UG", 0, true}, {"U1", 0, true}, {"U2", 0, true},
        {"GP", 0, false}, {"--", 0, false}, {"  ", 7.5, false},
        // Across two listed codes: ordinary positions with their price.
        {"GO", 7.5, false}, {"GL", 7.5, false}, {"P-", 7.5, false}, {"GU", 7.5, false}, {"-H", 7.5, false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.art);
        lv::LVSatz s(pos(f.art, "01", "Beton", 5.0, 2.5, 2));
        LVZeile z = lv::LVZeileVon(s, 41, true);
        EXPECT_DOUBLE_EQ(z.ep, f.ep);
        EXPECT_EQ(z.gruppe, f.gruppe);
        EXPECT_EQ(z.oz, "01");
        EXPECT_EQ(z.kurztext, "Beton");
        EXPECT_EQ(z.einheit, "m2");
        EXPECT_DOUBLE_EQ(z.menge, 2.5);
        EXPECT_TRUE(z.bdPtr);
    }
    struct Bd {
        int32_t v;
        bool x;
    } bds[] = {{-1, false}, {0, false}, {1, false}, {2, true}, {100000, true}};
    for (const Bd& b : bds) {
        SCOPED_TRACE(b.v);
        EXPECT_EQ(lv::LVZeileVon(lv::LVSatz(pos("  ", "01", "x", 0, 0, b.v)), 41, true).bdPtr, b.x);
    }
    LVZeile roh = lv::LVZeileVon(lv::LVSatz(pos("  ", "01", "Beton")), 41, false);
    EXPECT_EQ(roh.oz, pad("01", 14));
    EXPECT_EQ(roh.kurztext, pad("Beton", 43));
    EXPECT_EQ(roh.einheit, "m2  ");
}

TEST_F(LVSucheTest, FillWritesOnlyEmptyRowsInView)
{
    vieleSchreiben(120);
    int32_t last = 0;
    const int16_t ch = lvKanal(last);
    ASSERT_EQ(last, 160);
    struct Fall {
        int32_t top;
        int32_t erste, letzte;
    } faelle[] = {
        {1, 1, 51},       // top row plus 50
        {60, 60, 110},
        {100, 100, 120},  // bounded by the last record
        {120, 120, 120},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.top);
        Liste l;
        l.top = f.top;
        EXPECT_EQ(lv::LVSucheSSFuellen(l, ch, last, lv::LVFuellAnzahl), f.letzte - f.erste + 1);
        ASSERT_EQ(l.zeilen.size(), std::size_t(f.letzte - f.erste + 1));
        EXPECT_EQ(l.zeilen.begin()->first, f.erste);
        EXPECT_EQ(l.zeilen.rbegin()->first, f.letzte);
        char oz[8];
        std::snprintf(oz, sizeof oz, "P%04d", f.erste);
        EXPECT_EQ(l.zeilen.begin()->second.oz, oz);
        EXPECT_EQ(l.zeilen.begin()->second.satzNr, f.erste + 40);
        EXPECT_EQ(l.zeilen.begin()->second.kurztext, "Text " + std::to_string(f.erste));
        EXPECT_EQ(l.redrawOff, 1);
        EXPECT_EQ(l.redrawOn, 1);
    }
    // A row that already shows a number is not read again.
    Liste l;
    l.zeilen[3] = LVZeile{"schon da", "", 0, 0, "", 0, false, false};
    EXPECT_EQ(lv::LVSucheSSFuellen(l, ch, last, 5), 5);
    EXPECT_EQ(l.zeilen[3].oz, "schon da");
    EXPECT_EQ(l.zeilen[6].oz, "P0006");
    // A second fill of the same screen writes nothing.
    EXPECT_EQ(lv::LVSucheSSFuellen(l, ch, last, 5), 0);
    // A stop request ends the fill at its next row.
    Liste s;
    int rest = 3;
    EXPECT_EQ(lv::LVSucheSSFuellen(s, ch, last, 50, [&] { return rest-- <= 0; }), 3);
}

TEST_F(LVSucheTest, FillOfEmptyLVAndOfACountBeyondTheFile)
{
    writeFile(plv(), lvDatei({}));
    int32_t last = 0;
    int16_t ch = lvKanal(last);
    Liste l;
    EXPECT_EQ(lv::LVSucheSSFuellen(l, ch, last, 50), 0);
    EXPECT_TRUE(l.zeilen.empty());
    EXPECT_EQ(lv::LVSucheSSFuellen(l, 0, 100, 50), 0);  // no file open
    // A count beyond the file's records is damage, not a read past its end.
    EXPECT_THROW(lv::LVSucheSSFuellen(l, ch, 45, 50), base::RuntimeError);
}

class LVTextSucheTest : public LVSucheTest {
protected:
    void SetUp() override
    {
        LVSucheTest::SetUp();
        // Long text of 42 in blocks 2 and 3 (two blocks), note of 43 in 4,
        // long text of 44 in block 5.
        const std::string oz42 = pad("02", 14), oz43 = pad("03", 14), oz44 = pad("04", 14);
        std::string lang1(103, ' '), lang2 = "Schalung glatt";
        lang1.replace(90, 13, "Stahlbeton C2");
        writeFile(plt(), blockDatei({block(2, 3, 1, 'L', oz42, lang1), block(2, 0, 2, 'L', oz42, "5/30 " + lang2),
                                     block(1, 0, 1, 'N', oz43, "Notiz: D\xE4mmung pr\xFC" "fen"),
                                     block(1, 0, 1, 'L', oz44, "Sichtbeton Wand")}));
        writeFile(plv(), lvDatei({
                             pos("HG", "01", "Rohbau"),                                     // 41
                             pos("  ", "02", "Fundament", 10, 5, 0, 2),                      // 42
                             pos("  ", "03", "Wand Beton", 3, 0, 5, 0, 4),                   // 43
                             pos("  ", "04", "Decke", 0, 0, 0, 5),                           // 44
                             pos("  ", "05", "\xDC" "berzug Beton", 1, 0, 0, 1, 1),                // 45: pointers 1
                         }));
    }
    std::vector<int32_t> suche(const std::string& eingabe, bool k, bool l, bool n)
    {
        std::vector<int32_t> r;
        for (const LVZeile& z : lv::LVTextSuche(path("Bau"), {eingabe, k, l, n}))
            r.push_back(z.satzNr);
        return r;
    }
};

TEST_F(LVTextSucheTest, WordsOverTheChosenTexts)
{
    using V = std::vector<int32_t>;
    struct Fall {
        const char* eingabe;
        bool k, l, n;
        V treffer;
    } faelle[] = {
        {"BETON", true, false, false, V{43, 45}},
        {"beton", true, false, false, V{43, 45}},   // folded like the texts
        {"BETON", true, true, false, V{42, 43, 44, 45}},  // long text across two blocks
        {"C25/30", true, true, false, V{42}},       // a word across the block boundary
        {"BETON WAND", true, true, false, V{43, 44}},
        {"BETON.WAND", true, false, false, V{43}},
        {"BETON WAND DECKE", true, true, false, V{44}},
        {"DÄMMUNG", true, false, false, V{}},
        {"dämmung", true, false, true, V{43}},      // ä folded to Ä
        {"dämmung", false, false, true, V{43}},
        {"ÜBERZUG", true, false, false, V{45}},
        {"SICHTBETON", false, false, false, V{}},   // nothing chosen
        {"SCHALUNG", true, false, true, V{}},       // long text not chosen
        {"GIBTSNICHT", true, true, true, V{}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.eingabe);
        EXPECT_EQ(suche(f.eingabe, f.k, f.l, f.n), f.treffer);
    }
    // Hits keep the texts as stored and carry the price block.
    auto hits = lv::LVTextSuche(path("Bau"), {"FUNDAMENT", true, false, false});
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].oz, pad("02", 14));
    EXPECT_EQ(hits[0].kurztext, pad("Fundament", 43));
    EXPECT_DOUBLE_EQ(hits[0].ep, 15);
    EXPECT_FALSE(hits[0].gruppe);
    // The heading is a hit without price, emphasised.
    hits = lv::LVTextSuche(path("Bau"), {"ROHBAU", true, false, false});
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_TRUE(hits[0].gruppe);
    EXPECT_DOUBLE_EQ(hits[0].ep, 0);
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_TRUE(dialogs.myMsgs.empty());
}

// A damaged chain is read through the engine, which reports it; the search
// goes on with the other records.
TEST_F(LVTextSucheTest, DamagedChainIsReportedAndTheSearchGoesOn)
{
    struct Fall {
        const char* name;
        std::size_t offset;  // in block 5 (the long text of record 44)
        std::string bytes;
        std::vector<int32_t> treffer;  // the engine keeps the blocks read before the damage
    } faelle[] = {
        {"sequence 2 in the first block", 8, le16(2), {}},
        {"wrong kind letter", 10, "N", {}},
        {"next block beyond the file", 4, le32(99), {44}},
    };
    const std::string heil = readFile(plt());
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        std::string t = heil;
        t.replace(4 * 128 + f.offset, f.bytes.size(), f.bytes);
        writeFile(plt(), t);
        dialogs.boxes.clear();
        dialogs.myMsgs.clear();
        dialogs.errors.clear();
        EXPECT_EQ(suche("SICHTBETON", true, true, false), f.treffer);
        EXPECT_EQ(suche("STAHLBETON", true, true, false), std::vector<int32_t>{42});
        EXPECT_FALSE(dialogs.boxes.empty() && dialogs.myMsgs.empty() && dialogs.errors.empty());
    }
}

TEST_F(LVTextSucheTest, EmptyLVStopAndElevenWords)
{
    EXPECT_EQ(lv::LVTextSuche(path("Bau"), {"BETON", true, true, true}, [] { return true; }).size(), 0u);
    int calls = 0;
    EXPECT_EQ(lv::LVTextSuche(path("Bau"), {"BETON", true, false, false}, [&] { return ++calls > 3; }).size(), 1u);
    EXPECT_THROW(lv::LVTextSuche(path("Bau"), {"a b c d e f g h i j k", true, false, false}), base::RuntimeError);
    writeFile(plv(), lvDatei({}));
    EXPECT_TRUE(suche("BETON", true, true, true).empty());
    // Every search leaves its files closed.
    for (int16_t k = 1; k <= core::DBKanalAnzahl; ++k)
        EXPECT_EQ(core::DBKanal[k].Zugriffsart, 0) << k;
}

// The search folds the stored bytes through its tables; what it finds is
// what folding the text as UTF-8 finds: the first word exactly in the text
// after LVSuchFalten, every word as G_SearchWords compares.
bool utf8Trifft(const std::string& eingabe, const std::string& ansi)
{
    std::string erstes;
    int16_t gefunden = 0;
    core::G_SearchWords(1, lv::LVSuchFalten(eingabe), erstes, gefunden);
    std::string text = lv::LVSuchFalten(base::fromAnsi(ansi));
    if (text.find(erstes) == std::string::npos)
        return false;
    core::G_SearchWords(2, {}, text, gefunden);
    return gefunden != 0;
}

bool gefaltetTrifft(lv::LVSuchWoerter& w, const std::string& ansi)
{
    std::string t;
    w.falten(t, ansi);
    return w.trifft(t);
}

TEST(LVSuchWoerterTest, FoldingOfStoredTextsAndTypedWords)
{
    // Windows-1252 bytes: ä E4, Ä C4, ß DF, é E9, É C9, Š 8A, š 9A, € 80, ÿ FF, Ÿ 9F.
    struct Fall {
        const char* text;     // as stored
        const char* eingabe;  // as typed (UTF-8)
        bool treffer;
    } faelle[] = {
        {"D\xE4mmung", "DÄMMUNG", true},
        {"D\xC4MMUNG", "dämmung", true},
        {"Dammung", "DÄMMUNG", false},
        {"Stra\xDF" "e", "straße", true},
        {"Stra\xDF" "e", "STRASSE", false},      // ß is no SS
        {"Stra\xDF" "e", "STRAßE", true},
        {"Caf\xE9", "café", true},
        {"Caf\xE9", "CAFÉ", false},              // the first word as typed: é is not folded
        {"Beton Caf\xE9", "beton CAFÉ", true},   // later words regardless of case
        {"\x8Akoda", "ŠKODA", true},
        {"\x8Akoda", "škoda", false},
        {"Beton \x9A" "koda", "beton ŠKODA", true},
        {"1.200 \x80", "€", true},
        {"Kaff\xFF", "kaffŸ", false},
        {"Wand Kaff\xFF", "wand KAFFŸ", true},   // Ÿ and ÿ are one letter
        {"Beton", "Łódź", false},                // not in the code page: in no text
        {"Beton", "beton Ω", false},
        {"Beton", "", true},                     // no word: every text
        {"", "", false},                         // an empty text holds no empty word
        {"Beton", " beton", true},               // a leading blank: an empty first word
        {"Beton", "beton  wand", false},
        {"Wand Beton", "beton..wand", true},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(std::string(f.text) + " / " + f.eingabe);
        lv::LVSuchWoerter w(f.eingabe);
        EXPECT_EQ(gefaltetTrifft(w, f.text), f.treffer);
        EXPECT_EQ(utf8Trifft(f.eingabe, f.text), f.treffer);
    }
    EXPECT_THROW(lv::LVSuchWoerter("a b c d e f g h i j k"), base::RuntimeError);
}

// Every character of each code page typed as a word against every stored
// byte, and a few typed characters that no code page here holds.
TEST(LVSuchWoerterTest, EveryByteOfEachCodePageAgreesWithTheUtf8Fold)
{
    const base::CodePage vorher = base::ansiCodePage();
    for (base::CodePage cp : {base::CodePage::Windows1252, base::CodePage::Windows1250, base::CodePage::Windows1251}) {
        SCOPED_TRACE(int(cp));
        base::setAnsiCodePage(cp);
        std::vector<std::string> eingaben{"Ā", "ā", "Ω", "ω", "ẞ", "\xC3", "x\xE2\x82"};
        for (int c = 0; c < 256; ++c) {
            const char z = char(c);
            const std::string zeichen = base::fromAnsi(std::string_view(&z, 1));
            eingaben.push_back(zeichen);
            eingaben.push_back("a" + zeichen);
        }
        int abweichend = 0;
        for (const std::string& e : eingaben) {
            lv::LVSuchWoerter w(e);
            for (int b = 0; b < 256; ++b) {
                const std::string text = "xA" + std::string(1, char(b));
                const bool erwartet = utf8Trifft(e, text);
                if (gefaltetTrifft(w, text) != erwartet && ++abweichend <= 10)
                    ADD_FAILURE() << "word " << e << " text byte " << b << ": expected " << erwartet;
            }
        }
        EXPECT_EQ(abweichend, 0);
    }
    base::setAnsiCodePage(vorher);
}

TEST_F(LVSucheTest, NarrowingHidesRowsAndKeepsThemHidden)
{
    const std::vector<std::string> kurz{"", "Wand Beton", "Decke Beton", "Wand Ziegel", "Stütze beton", "Wand"};
    std::vector<bool> versteckt;
    struct Schritt {
        const char* eingabe;
        int32_t erste;
        std::vector<bool> verborgen;  // rows 0..5
    } schritte[] = {
        {"beton", 1, {false, false, false, true, false, true}},
        {"WAND", 1, {false, false, true, true, true, true}},
        {"WAND.BETON", 1, {false, false, true, true, true, true}},
        {"ZIEGEL", 0, {false, true, true, true, true, true}},  // row 3 passes but stays hidden
    };
    for (const Schritt& s : schritte) {
        SCOPED_TRACE(s.eingabe);
        EXPECT_EQ(lv::LVSucheEinengen(s.eingabe, kurz, versteckt), s.erste);
        EXPECT_EQ(versteckt, s.verborgen);
    }
    std::vector<bool> neu;
    EXPECT_EQ(lv::LVSucheEinengen("STÜTZE", kurz, neu), 4);
    EXPECT_EQ(lv::LVSucheEinengen("x", {""}, neu), 0);  // no rows
}

TEST_F(LVSucheTest, TypeAheadKeys)
{
    // Each of the 69 characters counts; upper case is appended.
    ASSERT_EQ(lv::LVSuchZeichen.size(), 69u);
    for (char c : lv::LVSuchZeichen) {
        lv::LVTippZustand z{"", 77};
        ASSERT_TRUE(lv::LVTippTaste(z, static_cast<unsigned char>(c), 41)) << c;
        const char gross = (c >= 'a' && c <= 'z') ? char(c - 32) : c;
        EXPECT_EQ(z.text, std::string(1, gross));
        EXPECT_EQ(z.start, 41);  // one character: from the start
    }
    for (int k : {0, 9, 13, 27, int('!'), int('#'), int(','), 'a' + 0x80, 0xE4, 0xC4, 200, 300}) {
        lv::LVTippZustand z{"AB", 50};
        EXPECT_FALSE(lv::LVTippTaste(z, k, 41)) << k;
        EXPECT_EQ(z.text, "AB");
        EXPECT_EQ(z.start, 50);
    }
    struct Fall {
        const char* vorher;
        int32_t startVorher;
        int key;
        bool wirkt;
        const char* nachher;
        int32_t start;
    } faelle[] = {
        {"01", 60, '2', true, "012", 60},          // grows: the scan continues
        {"01", 60, 8, true, "0", 41},              // Backspace resets the start
        {"0", 60, 8, true, "", 41},                // empty: first row
        {"", 60, 8, true, "", 41},
        {"ABCDEFGHIJKLMN", 60, 'x', false, "ABCDEFGHIJKLMN", 60},  // 14 characters: nothing
        {"ABCDEFGHIJKLMN", 60, 8, false, "ABCDEFGHIJKLMN", 60},    // Backspace too
        {"ABCDEFGHIJKLM", 60, 'n', true, "ABCDEFGHIJKLMN", 60},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(std::string(f.vorher) + " + " + std::to_string(f.key));
        lv::LVTippZustand z{f.vorher, f.startVorher};
        EXPECT_EQ(lv::LVTippTaste(z, f.key, 41), f.wirkt);
        EXPECT_EQ(z.text, f.nachher);
        EXPECT_EQ(z.start, f.start);
    }
}

TEST_F(LVSucheTest, TypeAheadScanOverTheFile)
{
    writeFile(plv(), lvDatei({pos("HG", "01", "a"), pos("  ", "0101", "b"), pos("  ", "02", "c"),
                              pos("  ", "10", "d"), pos("  ", "1A", "e")}));
    int32_t last = 0;
    const int16_t ch = lvKanal(last);
    struct Fall {
        const char* text;
        int32_t start;
        int32_t treffer;
    } faelle[] = {
        {"0", 41, 41}, {"01", 41, 41}, {"01", 42, 42}, {"010", 41, 42}, {"011", 41, 43},
        {"01 ", 41, 41},   // the stored blanks take part
        {"1", 41, 44}, {"1A", 44, 45}, {"2", 41, 0}, {"", 43, 43}, {"0", 46, 0},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(std::string(f.text) + " from " + std::to_string(f.start));
        EXPECT_EQ(lv::LVTippSuchenDatei(f.text, f.start, last, ch), f.treffer);
    }
    // The result grid's scan over its column 1.
    const std::vector<std::string> spalte{"", "01", "0101", "03"};
    auto key = [&](int32_t r) { return spalte[std::size_t(r)]; };
    EXPECT_EQ(lv::LVTippSuchen("02", 1, 3, key), 3);
    EXPECT_EQ(lv::LVTippSuchen("01", 2, 3, key), 2);
    EXPECT_EQ(lv::LVTippSuchen("04", 1, 3, key), 0);
}

} // namespace
