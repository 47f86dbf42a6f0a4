// The position an editor inserts: its number and whole short text (field
// and "K" continuation from the .PLT beside the LV file), and a chain's
// text as plain characters; files laid out by hand.
#include "lv/LVTexte.h"

#include "LVTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class LVTexteTest : public lvtest::LVTest {
protected:
    // "Angebot.PLV" with a position whose short text runs on in chain "K"
    // (block 2), one without continuation, and "Angebot.PLT".
    void SetUp() override
    {
        LVTest::SetUp();
        std::string lang = lvSatz("  ", "03.0010", "Baugrubenaushub f\xFCr die Wohnhausanlage G\xF6tt");
        lang.replace(217, 4, le32(2));
        writeFile(path("Angebot.PLV"), lvDatei({lvSatz("  ", "03", "Hochbau"), lang,
                                                lvSatz("  ", "03.0020", "Stra\xDF" "e  ")}));
        writeFile(path("Angebot.PLT"), blockDatei({block(1, 0, 1, 'K', pad("", 14), "weiger Stra\xDF" "e")}));
    }
};

TEST_F(LVTexteTest, TheInsertedPositionHasItsWholeShortText)
{
    struct Fall {
        int32_t satz;
        const char* oz;
        const char* kurz;
    } faelle[] = {
        {42, "03.0010", "Baugrubenaushub f\u00fcr die Wohnhausanlage G\u00f6ttweiger Stra\u00dfe"},
        {43, "03.0020", "Stra\u00dfe"},
        {41, "03", "Hochbau"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.satz);
        const lv::LVPositionsText p = lv::LVPositionLesen(path("Angebot.PLV"), f.satz);
        EXPECT_TRUE(p.gelesen);
        EXPECT_EQ(p.oz, f.oz);
        EXPECT_EQ(p.kurztext, f.kurz);
    }
    // Without its text file the field is what there is; nothing is created.
    std::filesystem::remove(path("Angebot.PLT"));
    const lv::LVPositionsText p = lv::LVPositionLesen(path("Angebot.PLV"), 42);
    EXPECT_EQ(p.kurztext, "Baugrubenaushub f\u00fcr die Wohnhausanlage G\u00f6tt");
    EXPECT_FALSE(std::filesystem::exists(path("Angebot.PLT")));
}

TEST_F(LVTexteTest, ChainTextsShowAsPlainCharacters)
{
    EXPECT_EQ(lv::LVTextKlar("Aushub, Abtransport"), "Aushub, Abtransport");
    EXPECT_EQ(lv::LVTextKlar("{\\rtf1\\ansi Aushub \\b fett\\b0 .\\par Zweite Zeile\\par}"),
              "Aushub fett.\r\nZweite Zeile");
    EXPECT_EQ(lv::LVTextKlar(""), "");
}

TEST_F(LVTexteTest, WhyNoSearchOpensNamesTheWayToTheLink)
{
    EXPECT_NE(lv::LVOhneSucheText(lv::LVOhneSuche::GewerkOhneLV, "12").find("Dem Gewerk 12 ist kein LV zugeordnet"),
              std::string::npos);
    EXPECT_NE(lv::LVOhneSucheText(lv::LVOhneSuche::GewerkOhneLV, "12").find("Projektzuordnung"), std::string::npos);
    EXPECT_NE(lv::LVOhneSucheText(lv::LVOhneSuche::ProjektOhneLV).find("LV-Projekt"), std::string::npos);
    EXPECT_EQ(lv::LVOhneSucheText(lv::LVOhneSuche::DateiFehlt, "/lv/A.PLV"), "Die LV-Datei /lv/A.PLV ist nicht vorhanden.");
}

} // namespace
