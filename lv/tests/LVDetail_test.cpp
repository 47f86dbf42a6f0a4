// The detail view of an LV record on the word-processor control: heading
// lines by kind, reference fields, indented text blocks with their gaps,
// the price block with its tab stops and the underlined last share line,
// suppressed prices and the not-totalled letters; files laid out by hand.
#include "lv/LVDetail.h"

#include "LVTestSupport.h"

#include "lv/LVModul01.h"
#include "lv/LVSatz.h"

#include "core/DB_Datei.h"
#include "core/EngineDialogs.h"
#include "core/Settings.h"
#include "platform/forms/Forms.h"
#include "platform/forms/TestBackend.h"
#include "platform/base/testing/PdfPruefer.h"
#include "platform/wordproc/Rtf.h"
#include "platform/wordproc/TextControl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

class Host : public forms::Form {
public:
    Host() : Form("Host") { setClientSize(9000, 6000); }
    wordproc::TextControl txt{this, "txt", {0, 0, 9000, 6000}};
};

std::string f64(double v)
{
    std::string s(8, '\0');
    std::memcpy(s.data(), &v, 8);
    return s;
}

class LVDetailTest : public lvtest::LVTest {
protected:
    void SetUp() override
    {
        LVTest::SetUp();
        core::glEPAnteilAnz = 2;
        core::glEPAnteilName = {"", "Lohn", "Sonstiges", "", ""};
        core::glNk1 = 0;
        core::glNk2 = 2;
        core::glNk3 = 2;
        core::G_InitFormate();
        core::glPPFont = "Arial";
    }
    // A record: kind, OZ, short text, unit m3, quantity 12.5, shares
    // 78.4 / 20 / 1 / 0.6 (shares 3 and 4 are not listed but counted),
    // reference fields "AB" "CD" "LB12345", W/E letter, flags, chains.
    static std::string satz(const std::string& art, const std::string& posTyp = " ", bool ohnePreise = false,
                            int32_t lang = 0, int32_t etext = 0, int32_t luecken = 0)
    {
        std::string r = lvSatz(art, "010101", "Beton C25/30");
        r.replace(63, 1, posTyp);
        r.replace(67, 4, pad("m3", 4));
        r.replace(73, 2, "AB");
        r.replace(75, 2, "CD");
        r.replace(83, 7, "LB12345");
        std::string flags(8, '\0');
        if (ohnePreise)
            flags[4] = 2;  // bit 33 (from 0): byte 4, bit 1
        r.replace(100, 8, flags);
        r.replace(109, 8, f64(12.5));
        r.replace(165, 8, f64(78.4));
        r.replace(173, 8, f64(20));
        r.replace(181, 8, f64(1));
        r.replace(189, 8, f64(0.6));
        r.replace(225, 4, le32(lang));
        r.replace(241, 4, le32(etext));
        r.replace(253, 4, le32(luecken));
        return r;
    }
    // Shows record 41 of an LV holding rec; the plain text of the control.
    std::string zeigen(const std::string& rec, const lv::LVDetailHaken& haken = {})
    {
        writeFile(plv(), lvDatei({rec}));
        if (!std::filesystem::exists(plt()))
            writeFile(plt(), blockDatei({}));
        int32_t last = 0;
        const int16_t ch = oeffne("Bau.PLV", core::DBZugriffRandomLesen, last);
        lv::LVSucheFrmDetail(host.txt, path("Bau"), ch, 41, haken);
        return host.txt.text();
    }
    std::string nummer() const
    {
        std::string oz = "010101";
        return lv::OZFormatieren(oz);
    }
    const wordproc::CharFormat& zeichen(std::size_t pos) { return host.txt.document().charFormatAt(pos + 1); }
    std::size_t stelle(const std::string& s) { return host.txt.document().plainText32().find(utf32(s)); }
    static std::u32string utf32(const std::string& s)
    {
        std::u32string out;
        for (unsigned char c : s)
            out += char32_t(c);  // the probes are ASCII
        return out;
    }

    forms::TestBackend ui;
    Host host;
};

// A dotted number as it stands, the whole short text (field and "K"
// continuation) in line 1 with its wrapped lines under its start at 45 mm,
// and the long text as a block through the program's text hook.
TEST_F(LVDetailTest, DottedNumberWholeShortTextAndLongText)
{
    for (const char* art : {"  ", "LG"}) {
        SCOPED_TRACE(art);
        std::string r = satz(art, " ", false, 3);
        r.replace(6, 14, pad("03.0010", 14));
        r.replace(20, 43, "Baugrubenaushub f\xFCr die Wohnhausanlage G\xF6tt");
        r.replace(217, 4, le32(2));
        const std::string oz = pad("", 14);
        writeFile(plt(), blockDatei({block(1, 0, 1, 'K', oz, "weiger Stra\xDF" "e"),
                                     block(1, 0, 1, 'L', oz, "Aushub in Bodenklasse 3.")}));
        lv::LVDetailHaken haken;
        haken.kettenText = [](const std::string& t, const lv::LVSatz&) { return t; };
        const std::string text = zeigen(r, haken);
        const std::string zeile1 = "03.0010\tBaugrubenaushub f\u00fcr die Wohnhausanlage G\u00f6ttweiger Stra\u00dfe\n";
        EXPECT_EQ(text.substr(0, zeile1.size()), zeile1);
        EXPECT_NE(text.find("\nAushub in Bodenklasse 3.\n\n"), std::string::npos) << text;
        EXPECT_EQ(text.find("weiger Stra\u00dfe", zeile1.size()), std::string::npos);  // not twice
        const wordproc::Document& d = host.txt.document();
        EXPECT_EQ(d.paragraph(0).format.leftIndent, 2552);
        EXPECT_EQ(d.paragraph(0).format.firstIndent, -2552);
        EXPECT_EQ(d.paragraph(1).format.leftIndent, 0);
        enginetest::closeAllChannels();
    }
}

TEST_F(LVDetailTest, PositionWithPriceBlock)
{
    const std::string text = zeigen(satz("  "));
    EXPECT_EQ(text, nummer() + "\tBeton C25/30\n" + "AB CD LB12345\n" + "\tLohn\t:\t78\n" + "\tSonstiges\t:\t20\n" +
                        "\t12,50\tm3\tT3205\t:\t100\t1.250,00");
    // The heading bold at 13 points, the rest not bold.
    EXPECT_TRUE(zeichen(0).bold);
    EXPECT_EQ(zeichen(0).halfPoints, 26);
    EXPECT_FALSE(zeichen(stelle("AB CD")).bold);
    // The last share line underlined from its name to its value, the first not.
    EXPECT_NE(zeichen(stelle("Sonstiges")).underline, wordproc::Underline::None);
    EXPECT_NE(zeichen(stelle("Sonstiges") + 13).underline, wordproc::Underline::None);
    EXPECT_EQ(zeichen(stelle("Lohn")).underline, wordproc::Underline::None);
    EXPECT_EQ(zeichen(stelle("12,50")).underline, wordproc::Underline::None);
    // Tab stops: heading at 45 mm left and 170 mm right; the quantity line
    // 33 mm right, 35, 45, 80 mm left, 123 and 180 mm right (x 5.67 twips).
    const wordproc::Document& d = host.txt.document();
    const auto tabs = [&](std::size_t para) {
        std::string s;
        for (const wordproc::TabStop& t : d.paragraph(para).format.sortedTabs())
            if (t.pos <= d.page().width)
                s += std::to_string(t.pos) + (t.kind == wordproc::TabKind::Right ? "R " : "L ");
        return s;
    };
    EXPECT_EQ(tabs(0), "2552L 9639R ");
    EXPECT_EQ(tabs(2), "2552L 4536L 6974R ");
    EXPECT_EQ(tabs(4), "1871R 1985L 2552L 4536L 6974R 10206R ");
    // A4 page, 15 mm left and top, 10 mm bottom.
    EXPECT_EQ(d.page().width, 11906);
    EXPECT_EQ(d.page().height, 16837);
    EXPECT_EQ(d.page().marginLeft, 851);
    EXPECT_EQ(d.page().marginBottom, 567);
    // The landed writer keeps the right-aligned stop and the underline.
    const std::string rtf = host.txt.save(wordproc::fmtRtf, false);
    EXPECT_NE(rtf.find("\\tqr\\tx9639"), std::string::npos);
    EXPECT_NE(rtf.find("\\ul"), std::string::npos);
    EXPECT_TRUE(host.txt.Visible());
    EXPECT_TRUE(host.txt.readOnly());
}

TEST_F(LVDetailTest, HeadingsByKind)
{
    struct Fall {
        const char* art;
        bool fett;
    } faelle[] = {{"HG", true}, {"OG", true}, {"LG", true}, {"UG", true}, {"U1", true},
                  {"U2", true}, {"GP", false}, {"--", false}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.art);
        const std::string text = zeigen(satz(f.art));
        // No price block; the reference fields trimmed, without a line end.
        EXPECT_EQ(text, nummer() + "\t" + pad("Beton C25/30", 43) + "\nAB CD LB12345");
        EXPECT_EQ(zeichen(0).bold, f.fett);
        EXPECT_FALSE(zeichen(stelle("AB")).bold);
    }
}

TEST_F(LVDetailTest, SuppressedPricesAndNotTotalled)
{
    struct Fall {
        const char* name;
        std::string rec;
        std::string preise;
    } faelle[] = {
        {"prices suppressed", satz("  ", " ", true), "\tLohn\t:\t \n\tSonstiges\t:\t \n\t12,50\tm3\tT3205\t:\tT13435\t "},
        {"W", satz("  ", "W"), "\tLohn\t:\t78\n\tSonstiges\t:\t20\n\t12,50\tm3\tT3205\t:\t100\t************"},
        {"E", satz("  ", "E"), "\tLohn\t:\t78\n\tSonstiges\t:\t20\n\t12,50\tm3\tT3205\t:\t100\t************"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(zeigen(f.rec), nummer() + "\tBeton C25/30\nAB CD LB12345\n" + f.preise);
    }
}

TEST_F(LVDetailTest, TextBlocksIndentedWithTheirGaps)
{
    const std::string oz = pad("010101", 14);
    // Block 2: long text, 3: E text, 4: the gap list with one row of the
    // base position (length 6, code "01AGP", value).
    writeFile(plt(), blockDatei({block(1, 0, 1, 'L', oz, "Langtext"), block(1, 0, 1, 'E', oz, "Zusatz"),
                                 block(1, 0, 1, '\xDC', oz, le32(6) + "01AGP" + "C25/30")}));
    // The program's hook empties the chain texts: only the gap head stays.
    std::string text = zeigen(satz("  ", " ", false, 2, 3, 4));
    EXPECT_EQ(text.substr(0, text.find("\tLohn")),
              nummer() + "\tBeton C25/30\nAB CD LB12345\n&01A: C25/30\n\n&01A: C25/30\n\n");
    const wordproc::Document& d = host.txt.document();
    EXPECT_EQ(d.paragraph(2).format.leftIndent, 2552);
    EXPECT_EQ(d.paragraph(2).format.rightIndent, 567);
    EXPECT_EQ(d.paragraph(3).format.leftIndent, 0);
    EXPECT_TRUE(zeichen(d.paragraphStart(4)).italic);   // the E block
    EXPECT_FALSE(zeichen(d.paragraphStart(2)).italic);  // the long text
    EXPECT_FALSE(zeichen(stelle("Lohn")).italic);
    // A hook that keeps the texts shows them below the head.
    lv::LVDetailHaken haken;
    haken.kettenText = [](const std::string& t, const lv::LVSatz&) { return t; };
    text = zeigen(satz("  ", " ", false, 2, 3, 4), haken);
    EXPECT_NE(text.find("Langtext"), std::string::npos) << text;
    EXPECT_NE(text.find("Zusatz"), std::string::npos) << text;
}

TEST_F(LVDetailTest, RecordOf40OrLessKeepsThePreviousContent)
{
    zeigen(satz("  "));
    const std::string vorher = host.txt.text();
    int32_t last = 0;
    const int16_t ch = oeffne("Bau.PLV", core::DBZugriffRandomLesen, last);
    host.txt.setVisible(false);
    lv::LVSucheFrmDetail(host.txt, path("Bau"), ch, 40);
    EXPECT_EQ(host.txt.text(), vorher);
    EXPECT_TRUE(host.txt.Visible());
    // The text store is closed again; the LV channel stays the caller's.
    int open = 0;
    for (int16_t k = 1; k <= core::DBKanalAnzahl; ++k)
        open += core::DBKanal[k].Zugriffsart != 0 ? 1 : 0;
    EXPECT_EQ(open, 1);
}

TEST_F(LVDetailTest, PaneZoomsSoThatThePageWidthFillsIt)
{
    const struct {
        double pane;
        double tpp;
        int16_t zoom;
    } rows[] = {
        {11906 + 300, 15, 100},  // the page and 20 pixels
        {6253 + 300, 15, 52},    // 52.5 percent, cut to whole percent
        {3000 + 20 * 12, 12, 25},
        {1000, 15, 10},    // narrower than 10 percent: the control's least
        {60000, 15, 400},  // wider than 400 percent: its most
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.pane);
        EXPECT_EQ(lv::SeitenbreiteZoom(r.pane, r.tpp, 11906), r.zoom);
    }
    // The shown position: the host's pane of 9000 twips at the backend's
    // pixel size.
    zeigen(satz("  "));
    const double tpp = forms::Screen().TwipsPerPixelX();
    EXPECT_EQ(host.txt.zoom(), static_cast<int16_t>((host.txt.Width() - 20 * tpp) / 11906 * 100));
    EXPECT_LT(host.txt.zoom(), 100);
}

} // namespace

namespace {

// The screen texts the price line shows: the unit-price label as the
// Austrian texts hold it.
struct Texte : core::EngineDialogs {
    std::string resS(int32_t n) override { return n == 3205 ? "Einheitspreis" : "T" + std::to_string(n); }
    int16_t errorDialog(const core::EngineErrorReport&) override { return 0; }
    int16_t myMsgBox(int32_t, int32_t, int16_t, const std::vector<std::string>&) override { return 0; }
    int16_t msgBox(const std::string&, int16_t, const std::string&) override { return 0; }
};

// The printed detail read back word by word: the quantity line keeps its
// figures at their right-aligned stops (33, 123 and 180 mm), the unit at
// 35 mm, the label at 45 mm and the colon at 80 mm, all on one line; the
// unit price is never glued to the total nor the colon pushed to a line of
// its own.
TEST_F(LVDetailTest, ThePrintedPriceLineKeepsEachFigureAtItsStop)
{
    Texte texte;
    core::setEngineDialogs(&texte);
    std::string r = satz("  ");
    r.replace(109, 8, f64(5));
    r.replace(165, 8, f64(5233.0));
    r.replace(173, 8, f64(1.626));
    r.replace(181, 8, f64(0));
    r.replace(189, 8, f64(0));
    const std::string text = zeigen(r);
    EXPECT_NE(text.find("\t5,00\tm3\tEinheitspreis\t:\t5.235\t26.173,13"), std::string::npos) << text;
    const std::string pdf = path("detail.pdf");
    host.txt.printPdf(pdf);
    core::setEngineDialogs(nullptr);
    base::test::PdfPruefer p(pdf);
    ASSERT_EQ(p.seitenzahl(), 1);
    const double links = 851 / 20.0;  // the text area's left edge, points
    auto mm = [&](double v) { return links + v * 72 / 25.4; };
    struct Stelle {
        const char* wort;
        double x;
        bool rechts;  // the stop is the word's right edge
    } const stellen[] = {{"5,00", 33, true},  {"m3", 35, false}, {"Einheitspreis", 45, false},
                         {":", 80, false},    {"5.235", 123, true}, {"26.173,13", 180, true}};
    const base::test::Wort* menge = p.finde("5,00");
    ASSERT_NE(menge, nullptr) << p.text();
    for (const Stelle& s : stellen) {
        SCOPED_TRACE(s.wort);
        // The colon of the share lines stands at 80 mm too: the last one.
        const base::test::Wort* w = nullptr;
        for (const base::test::Wort& k : p.seiten().woerter)
            if (k.text == s.wort && std::abs(k.y - menge->y) < 0.5)
                w = &k;
        ASSERT_NE(w, nullptr) << p.text();
        EXPECT_NEAR(s.rechts ? w->rechts : w->x, mm(s.x), 0.6);
    }
    for (const auto& [a, b] : p.ueberdeckt())
        ADD_FAILURE() << a << " over " << b;
    const auto& [breite, hoehe] = p.seiten().groesse[0];
    for (const base::test::Wort& w : p.ausserhalb(base::test::PdfRahmen{0, 0, breite, hoehe}))
        ADD_FAILURE() << "off the page: " << w;
}

} // namespace
