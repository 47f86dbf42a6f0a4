// The explorer's node display: labels and pane text of a chosen node with
// the blocks of the records it belongs to, separator, bold and italic
// ranges, and the pane written from them; files laid out by hand.
#include "lv/LVKnoten.h"

#include "LVTestSupport.h"

#include "lv/LVBaum.h"
#include "lv/LVSatz.h"
#include "lv/LVTexte.h"

#include "core/DB_Datei.h"
#include "platform/comctl/TreeView.h"
#include "platform/forms/Forms.h"
#include "platform/forms/TestBackend.h"
#include "platform/wordproc/TextControl.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class Host : public forms::Form {
public:
    Host() : Form("Host") { setClientSize(9000, 6000); }
    comctl::TreeView TV{this, "TV", {0, 0, 4000, 6000}};
    wordproc::TextControl TX{this, "TX", {4000, 0, 5000, 6000}};
};

std::string f64(double v)
{
    std::string s(8, '\0');
    std::memcpy(s.data(), &v, 8);
    return s;
}

class LVKnotenTest : public lvtest::LVTest {
protected:
    // A record whose unit is blank, as the files hold it.
    static std::string satz(const std::string& art, const std::string& oz, const std::string& kurz)
    {
        std::string r = lvSatz(art, oz, kurz);
        r.replace(67, 4, "    ");
        return r;
    }
    void SetUp() override
    {
        LVTest::SetUp();
        std::string pos = satz("  ", "010101", "Beton");
        pos.replace(63, 1, "W");
        pos.replace(64, 2, "yz");
        pos.replace(66, 1, "x");
        pos.replace(67, 4, pad("m3", 4));
        pos.replace(165, 8, f64(10));
        pos.replace(173, 8, f64(5));
        pos.replace(221, 4, le32(2));  // " " chain
        pos.replace(257, 4, le32(3));  // note
        writeFile(plv(), lvDatei({satz("LG", "01", "Los 1"), satz("GP", "0101", "Grundposition"), pos,
                                  satz("HG", "02", "Haupt")}));
        const std::string oz = pad("010101", 14);
        writeFile(plt(), blockDatei({block(1, 0, 1, ' ', oz, "Hinweis"), block(1, 0, 1, 'N', oz, "Bitte pr\xFC" "fen")}));
        dateien.lvKanal = oeffne("Bau.PLV", core::DBZugriffRandomLesen, dateien.lvLetzter);
        dateien.ltKanal = oeffne("Bau.PLT", core::DBZugriffBinaer, dateien.ltLetzter);
        auto& n = host.TV.Nodes();
        n.Add({}, comctl::tvwLast, "PROJ", "Bau");
        n.Add("PROJ", comctl::tvwChild, "SALG 41", "");
        n.Add("SALG 41", comctl::tvwChild, "SAGP 42", "");
        n.Add("SAGP 42", comctl::tvwChild, "SA   43", "");
        n.Add("PROJ", comctl::tvwChild, "SAHG 44", "");
    }
    lv::LVKnotenBild zeige(const std::string& key, const lv::LVTextHaken& haken = {})
    {
        comctl::Node& node = host.TV.Nodes().Item(key);
        return lv::LVKnotenAnzeigen(node, &node, dateien, haken);
    }
    static std::string kopf(const std::string& oz, const std::string& kurz, const std::string& einheit)
    {
        return oz + " " + pad(kurz, 43) + "\t" + pad(einheit, 4) + "\r\n";
    }

    forms::TestBackend ui;
    Host host;
    lv::LVBaumDateien dateien;
};

TEST_F(LVKnotenTest, PositionBelowItsBasePositionAndLot)
{
    const lv::LVKnotenBild b = zeige("SA   43");
    const std::string z1 = kopf("01", "Los 1", ""), z2 = kopf("0101", "Grundposition", ""),
                      z3 = kopf("010101", "Beton", "m3");
    EXPECT_EQ(b.text, z1 + z2 + z3);
    const int32_t l1 = 53, l2 = 55, l3 = 57;  // characters of each heading line with its CR LF
    ASSERT_EQ(b.laenge, l1 + l2 + l3);
    using P = std::pair<int32_t, int32_t>;
    EXPECT_EQ(b.fett, (std::vector<P>{{0, l1 - 1}, {l1, l1 + l2 - 1}, {l1 + l2, l1 + l2 + l3 - 1}}));
    EXPECT_EQ(b.trenner, (std::vector<int32_t>{l1 - 3, l1 + l2 - 3}));
    // The " " chain gives an (empty) italic range; the hook emptied the note.
    EXPECT_EQ(b.kursiv, (std::vector<P>{{b.laenge, b.laenge - 1}}));
    EXPECT_EQ(b.L1[1], pad("010101", 14));
    EXPECT_EQ(b.L1[2], pad("Beton", 43));
    EXPECT_EQ(b.L1[3], "  m3  ");  // quantity 0 shows blank
    EXPECT_EQ(b.L1[4], "T6685= 15,00 ");
    EXPECT_EQ(b.L1[5], "Wxyz");
}

TEST_F(LVKnotenTest, ChainTextsThroughTheHook)
{
    const lv::LVKnotenBild b = zeige("SA   43", [](const std::string& t, const lv::LVSatz&) { return t; });
    const std::string kopfe = kopf("01", "Los 1", "") + kopf("0101", "Grundposition", "") +
                              kopf("010101", "Beton", "m3");
    EXPECT_EQ(b.text, kopfe + "Hinweis\r\n\r\n" + "Notiz: \r\nBitte prüfen\r\n\r\n");
    ASSERT_EQ(b.kursiv.size(), 1u);
    EXPECT_EQ(b.kursiv[0], (std::pair<int32_t, int32_t>{165, 165 + 11 - 1}));
    EXPECT_EQ(b.laenge, 165 + 11 + 9 + 12 + 4);  // "Bitte prüfen" is 12 characters
}

// A short text longer than its field and a long text: the heading holds
// the whole short text (field and "K" continuation, once), the long text
// follows as a block, an RTF long text as its plain characters.
TEST_F(LVKnotenTest, WholeShortTextAndLongText)
{
    const std::string feld = "Baugrubenaushub f\xFCr die Wohnhausanlage G\xF6tt";  // 43 characters
    ASSERT_EQ(feld.size(), 43u);
    for (const char* lang : {"Aushub in Bodenklasse 3, Abtransport.", "{\\rtf1\\ansi Aushub in \\b Bodenklasse 3\\b0 "
                                                                      ", Abtransport.\\par}"}) {
        SCOPED_TRACE(lang);
        std::string pos = satz("  ", "03.0010", feld);
        pos.replace(67, 4, pad("m3", 4));
        pos.replace(217, 4, le32(2));  // "K"
        pos.replace(225, 4, le32(3));  // "L"
        writeFile(plv(), lvDatei({satz("LG", "03", "Hochbau"), pos}));
        const std::string oz = pad("", 14);  // the import's owner key
        writeFile(plt(), blockDatei({block(1, 0, 1, 'K', oz, "weiger Stra\xDF" "e"), block(1, 0, 1, 'L', oz, lang)}));
        enginetest::closeAllChannels();
        dateien.lvKanal = oeffne("Bau.PLV", core::DBZugriffRandomLesen, dateien.lvLetzter);
        dateien.ltKanal = oeffne("Bau.PLT", core::DBZugriffBinaer, dateien.ltLetzter);
        auto& n = host.TV.Nodes();
        n.Clear();
        n.Add({}, comctl::tvwLast, "PROJ", "Bau");
        n.Add("PROJ", comctl::tvwChild, "SALG 41", "");
        comctl::Node& p = n.Add("SALG 41", comctl::tvwChild, "SA   42", "");
        const lv::LVKnotenBild b =
            lv::LVKnotenAnzeigen(p, &p, dateien, [](const std::string& t, const lv::LVSatz&) { return lv::LVTextKlar(t); });
        EXPECT_EQ(b.text, kopf("03", "Hochbau", "") +
                              "03.0010 Baugrubenaushub f\u00fcr die Wohnhausanlage G\u00f6ttweiger Stra\u00dfe\tm3  \r\n"
                              "Aushub in Bodenklasse 3, Abtransport.\r\n\r\n");
    }
}

TEST_F(LVKnotenTest, NodesThatShowNothingOrOneBlock)
{
    struct Fall {
        const char* key;
        std::string text;
        std::string label1;
    } faelle[] = {
        {"PROJ", "", ""},
        {"SAHG 44", "", ""},                                      // a heading above lots: nothing
        {"SALG 41", kopf("01", "Los 1", ""), pad("01", 14)},     // a lot on its own
        {"SAGP 42", kopf("01", "Los 1", "") + kopf("0101", "Grundposition", ""), pad("0101", 14)},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.key);
        const lv::LVKnotenBild b = zeige(f.key);
        EXPECT_EQ(b.text, f.text);
        EXPECT_EQ(b.L1[1], f.label1);
        if (f.text.empty()) {
            for (std::size_t i = 1; i <= 5; ++i)
                EXPECT_EQ(b.L1[i], "") << i;
        }
    }
    // A sub-position right under the root: the root adds nothing.
    host.TV.Nodes().Remove("SALG 41");
    comctl::Node& gp = host.TV.Nodes().Add("PROJ", comctl::tvwChild, "SAGP 42", "");
    const lv::LVKnotenBild b = lv::LVKnotenAnzeigen(gp, &gp, dateien, {});
    EXPECT_EQ(b.text, kopf("0101", "Grundposition", ""));
    EXPECT_TRUE(b.trenner.empty());
    // The root selected shows nothing, whatever node is asked.
    comctl::Node& wurzel = host.TV.Nodes().Item("PROJ");
    EXPECT_EQ(lv::LVKnotenAnzeigen(gp, &wurzel, dateien, {}).text, "");
}

TEST_F(LVKnotenTest, RangeListsKeepTenEntries)
{
    // Twelve positions each below the one before.
    std::vector<std::string> p;
    std::string oz;
    for (int i = 0; i < 12; ++i) {
        oz += char('A' + i);
        p.push_back(satz("  ", oz, "P" + std::to_string(i)));
    }
    writeFile(plv(), lvDatei(p));
    enginetest::closeAllChannels();
    dateien.lvKanal = oeffne("Bau.PLV", core::DBZugriffRandomLesen, dateien.lvLetzter);
    dateien.ltKanal = 0;
    auto& n = host.TV.Nodes();
    n.Clear();
    n.Add({}, comctl::tvwLast, "PROJ", "Bau");
    std::string eltern = "PROJ";
    for (int i = 0; i < 12; ++i) {
        const std::string key = lv::LVBaumSchluessel("  ", 41 + i);
        n.Add(eltern, comctl::tvwChild, key, "");
        eltern = key;
    }
    comctl::Node& tief = n.Item(eltern);
    const lv::LVKnotenBild b = lv::LVKnotenAnzeigen(tief, &tief, dateien, {});
    EXPECT_EQ(b.fett.size(), lv::LVBereicheMax);
    EXPECT_EQ(b.trenner.size(), lv::LVBereicheMax);
    EXPECT_NE(b.text.find("ABCDEFGHIJKL P11"), std::string::npos);
    EXPECT_EQ(b.L1[2], pad("P11", 43));
}

TEST_F(LVKnotenTest, PaneTakesTheRanges)
{
    const lv::LVKnotenBild b = zeige("SA   43", [](const std::string& t, const lv::LVSatz&) { return t; });
    lv::LVKnotenZeigen(host.TX, b);
    // Lines break inside the pane: its page is no wider than the pane.
    EXPECT_LE(host.TX.page().width, host.TX.Width());
    EXPECT_GT(host.TX.page().width, host.TX.Width() / 2);
    const wordproc::Document& d = host.TX.document();
    EXPECT_EQ(host.TX.text().find('\r'), std::string::npos);
    ASSERT_GE(d.paragraphCount(), 5u);
    const auto fett = [&](std::size_t para) { return d.charFormatAt(d.paragraphStart(para) + 1).bold; };
    const auto kursiv = [&](std::size_t para) { return d.charFormatAt(d.paragraphStart(para) + 1).italic; };
    EXPECT_TRUE(fett(0));
    EXPECT_TRUE(fett(1));
    EXPECT_TRUE(fett(2));
    EXPECT_FALSE(fett(3));
    EXPECT_TRUE(kursiv(3));  // "Hinweis"
    EXPECT_FALSE(kursiv(2));
    // Bottom lines under the lot's and the base position's block only.
    EXPECT_EQ(d.paragraph(0).format.frame.sides, wordproc::side::Bottom);
    EXPECT_EQ(d.paragraph(0).format.frame.distance, 300);
    EXPECT_EQ(d.paragraph(1).format.frame.sides, wordproc::side::Bottom);
    EXPECT_EQ(d.paragraph(2).format.frame.sides, 0);
    EXPECT_TRUE(host.TX.readOnly());
    EXPECT_EQ(host.TX.selStart(), 0);  // the pane opens on the top of the text
    // The control's positions: a CR LF counts one.
    EXPECT_EQ(lv::LVSteuerPos("ab\r\ncd", 4), 3);
    EXPECT_EQ(lv::LVSteuerPos("äb\r\nc", 5), 4);
    EXPECT_EQ(lv::LVSteuerPos("ab", 9), 2);
}

} // namespace
