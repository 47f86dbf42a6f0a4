// Label settings, the label measures in tenths of a millimetre, the single
// label's page layout and its RTF text: defaults, bounds, rounding, the
// clamped margins and the escaping of RTF control characters.
#include "AdressTestSupport.h"

#include "address/ADREtiketten.h"
#include "core/RegAccess.h"
#include "platform/wordproc/Document.h"
#include "platform/wordproc/Rtf.h"

using adrtest::AdressTest;

namespace {

// Drives the label functions from both ends. Two fixture tests send settings through the registry,
// written either by EtikettenSchreiben or directly as text, and read them back with
// EtikettenLesen. The other tests pass values built on the spot to the measure, layout and RTF
// functions, and the last one feeds the RTF to the word processor's own reader. This helper
// fetches the raw entry, which separates what was stored from what reading makes of it.
base::Variant gespeichert(const char* name)
{
    return core::Reg_GetValue(core::HKEY_CURRENT_USER, core::Common, name);
}

TEST_F(AdressTest, LabelSettingsReadTheirDefaultsAndStoreWithTheLowerBounds)
{
    // Must come before the loop below stores anything, since the defaults show only while the
    // entries are absent.
    address::EtikettenEinstellungen e = address::EtikettenLesen();
    EXPECT_FLOAT_EQ(e.breite, 8.0f);
    EXPECT_FLOAT_EQ(e.hoehe, 4.0f);
    EXPECT_FLOAT_EQ(e.links, 0.2f);
    EXPECT_FLOAT_EQ(e.oben, 0.2f);
    EXPECT_EQ(e.drucker, "");
    struct Fall {
        float breite, hoehe, links;
        const char *B, *H, *lR;
    } fälle[] = {
        {3.5f, 1.0f, 0.0f, "4", "2", "0"},
        {10.25f, 2.5f, 0.3f, "10,25", "2,5", "0,3"},
        {4.0f, 2.0f, -1.5f, "4", "2", "-1,5"},
    };
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.B);
        address::EtikettenEinstellungen s;
        s.breite = f.breite;
        s.hoehe = f.hoehe;
        s.links = f.links;
        s.drucker = "Etiketten";
        address::EtikettenSchreiben(s);
        // Texts of the user's number format (de_AT: decimal comma).
        EXPECT_EQ(base::CStr(gespeichert("AdETB")), f.B);
        EXPECT_EQ(base::CStr(gespeichert("AdETH")), f.H);
        EXPECT_EQ(base::CStr(gespeichert("AdETlR")), f.lR);
        const address::EtikettenEinstellungen r = address::EtikettenLesen();
        // The bound already acts on writing: 3.5 by 1.0 is stored as "4" and "2". The left margin
        // is not raised to zero, so -1.5 survives the round trip.
        EXPECT_FLOAT_EQ(r.breite, std::max(f.breite, 4.0f));
        EXPECT_FLOAT_EQ(r.hoehe, std::max(f.hoehe, 2.0f));
        EXPECT_FLOAT_EQ(r.links, f.links);
        EXPECT_EQ(r.drucker, "Etiketten");
    }
}

TEST_F(AdressTest, StoredMeasuresBeyondTheLimitOrNoNumberReadBoundedOrAsDefault)
{
    // Written past EtikettenSchreiben so that reading alone has to cope: "1E30" is a number and is
    // cut to the limit, "breit" is none and gives the default.
    core::Reg_SetValue(core::HKEY_CURRENT_USER, core::Common, "AdETB", base::Variant("1E30"));
    core::Reg_SetValue(core::HKEY_CURRENT_USER, core::Common, "AdETH", base::Variant("breit"));
    core::Reg_SetValue(core::HKEY_CURRENT_USER, core::Common, "AdETlR", base::Variant("-1E30"));
    const address::EtikettenEinstellungen e = address::EtikettenLesen();
    EXPECT_FLOAT_EQ(e.breite, address::EtikettMassGrenze);
    EXPECT_FLOAT_EQ(e.hoehe, 4.0f);
    EXPECT_FLOAT_EQ(e.links, -address::EtikettMassGrenze);
    // The hundredfold value of a bounded measure fits 32 bits.
    EXPECT_GT(address::EtikettZehntelmm(e.breite), 2000000000);
    EXPECT_LT(address::EtikettZehntelmm(e.links), -2000000000);
}

TEST(EtikettMasse, CentimetresBecomeTenthsOfAMillimetreRoundedHalfToEven)
{
    // 0.125 and 0.375 are exact in binary, so they are true ties: 12.5 goes down to 12 and 37.5 up
    // to 38.
    struct Fall {
        float cm;
        std::int32_t zehntel;
    } fälle[] = {{8.0f, 800}, {10.25f, 1025}, {0.2f, 20}, {0.125f, 12}, {0.375f, 38}, {0.0f, 0}, {-0.2f, -20}};
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.cm);
        EXPECT_EQ(address::EtikettZehntelmm(f.cm), f.zehntel);
    }
}

TEST(EtikettMasse, TheSingleLabelSitsAtItsMarginsAndAMarginBeyondTheSheetIsZero)
{
    address::EtikettenEinstellungen e;
    address::EtikettSeite s = address::EtikettLayout(e);
    // Twips, 567 to the centimetre: 8 cm give 4536.
    EXPECT_NEAR(s.breite, 4536, 0.01);
    EXPECT_NEAR(s.hoehe, 2268, 0.01);
    EXPECT_NEAR(s.randL, 113.4, 0.01);
    EXPECT_NEAR(s.randO, 113.4, 0.01);
    // The right and bottom margins are what the sheet of 11906 by 16837 twips leaves over: 11906 -
    // 113.4 - 4536 = 7256.6.
    EXPECT_NEAR(s.randR, 7256.6, 0.01);
    EXPECT_NEAR(s.randU, 14455.6, 0.01);
    e.breite = 25;  // wider than A4 with its margin
    e.hoehe = 30;
    s = address::EtikettLayout(e);
    // 11906 - 113.4 - 14175 would be negative, so the margin stops at 0 while the label keeps its
    // full width.
    EXPECT_EQ(s.randR, 0);
    EXPECT_EQ(s.randU, 0);
    EXPECT_NEAR(s.breite, 14175, 0.01);
}

// Compared character by character, including the last blank, which ends \pard; without it the
// first word would run into the control word.
const std::string kKopf = "{\\rtf1\\ansi \\deff0{\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl;\\red0\\green0\\blue0;"
                          "\\red255\\green255\\blue255;}\\deftab1134\\plain\\f0\\fs22 \\pard ";

TEST(EtikettRTF, LinesAppearByTheirConditions)
{
    address::EtikettAdresse a;
    a.AdrName1 = "Huber Bau";
    a.AdrStr = "Hauptstraße 1";
    a.AdrPlz = "1010";
    a.AdrOrt = "Wien";
    // The empty second name still gets its \par, whereas salutation, contact person, post box and
    // country vanish when empty.
    EXPECT_EQ(address::EtikettRTF(a), kKopf + "Huber Bau\\par \\par Hauptstra\\'dfe 1\\par 1010 Wien\\par }");
    a.AdrAnrede = "Firma";
    a.Ansprechperson = "Herr Max Muster";
    a.AdrPf = "Postfach 12";
    a.AdrLand = "DEUTSCHLAND";
    EXPECT_EQ(address::EtikettRTF(a), kKopf +
                                          "Firma\\par Huber Bau\\par \\par \\b Herr Max Muster \\b0 \\par Hauptstra\\'dfe "
                                          "1\\par Postfach 12\\par 1010 Wien\\par DEUTSCHLAND\\par }");
    address::EtikettAdresse leer;
    // The two blanks before the last \par are the one ending the control word and the one between
    // the empty postcode and town.
    EXPECT_EQ(address::EtikettRTF(leer), kKopf + "\\par \\par \\par  \\par }");
}

TEST(EtikettRTF, ControlCharactersAndNonAsciiAreEscaped)
{
    struct Fall {
        const char* text;
        const char* rtf;
    } fälle[] = {
        {"C:\\Bau", "C:\\\\Bau"},
        {"{Firma}", "\\{Firma\\}"},
        {"Müller € 5", "M\\'fcller \\'80 5"},
        {"Ωmega", "\\u937?mega"},
        {"\xF0\x9F\x8F\x97", "\\u-10180?\\u-8233?"},  // U+1F3D7 as a surrogate pair
        {"a\tb\x01" "c", "abc"},
        {"Zeile\nzwei", "Zeile\\line zwei"},
    };
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.text);
        EXPECT_EQ(address::RTFText(f.text), f.rtf);
    }
}

TEST(EtikettRTF, ALabelOfAnAddressHoldingBackslashAndBracesReadsBackWhole)
{
    address::EtikettAdresse a;
    a.AdrName1 = "Bau \\ Technik {Nord}";
    a.AdrName2 = "Grüße";
    a.AdrStr = "Weg 1";
    a.AdrPlz = "1010";
    a.AdrOrt = "Wien";
    wordproc::Document doc;
    wordproc::RtfError err;
    ASSERT_TRUE(wordproc::readRtf(address::EtikettRTF(a), doc, err)) << err.reason;
    // Unescaped, the braces would open a group and disappear from the plain text.
    const std::string t = doc.plainText();
    EXPECT_NE(t.find("Bau \\ Technik {Nord}"), std::string::npos) << t;
    EXPECT_NE(t.find("Grüße"), std::string::npos) << t;
    EXPECT_NE(t.find("1010 Wien"), std::string::npos) << t;
}

} // namespace
