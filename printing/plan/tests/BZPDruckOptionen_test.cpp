// The stored options of the schedule print and the sheet grid of its
// preview.
#include "printing/plan/BZPDruckOptionen.h"

#include "lang/tests/LangTestSupport.h"
#include "platform/base/CodePage.h"
#include "printing/plan/BZPlanEMF.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

using printing::BZPDruckOptionen;

// Binary mode hands over the CR LF pairs and the ANSI bytes as they are stored; a file that cannot
// be opened gives an empty string.
std::string lies(const std::string& pfad)
{
    std::ifstream in(pfad, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(DruckOptionen, MissingFileGivesTheDefaults)
{
    langtest::TempFolder tmp;
    BZPDruckOptionen o;
    // Both are cleared first, so the ones expected for them below must come from the load, which
    // has to write the defaults even when there is no file.
    o.Chk[0] = o.Chk[1] = 0;
    printing::DruckOptionenLaden(o, tmp.dir() + "Fehlt.PSGA");
    EXPECT_EQ(o.Chk, (std::array<std::int16_t, 10>{1, 1, 1, 0, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(o.LenSpin, (std::array<std::int16_t, 5>{10, 10, 10, 10, 10}));
    EXPECT_EQ(o.Ausrichtung, 0);
    EXPECT_EQ(o.SeitenBreit, 1);
    EXPECT_EQ(o.SeitenHoch, 1);
    EXPECT_EQ(o.TextFaktor, 100);
    EXPECT_EQ(o.Plankopf, 0);
    EXPECT_EQ(o.PlankopfDatei, "");
}

TEST(DruckOptionen, SavedInOrderInAnsiBesideTheEditorsSections)
{
    langtest::TempFolder tmp;
    const std::string datei = tmp.dir() + "Bau.PSGA";
    // The ß takes two bytes here and one in ANSI, so editor.size() - 1 below is exactly the length
    // of this section as stored.
    const std::string editor = "[SPALTEN]\r\nBreite1=12\r\nTitel=Maßnahme\r\n";
    {
        // The unnamed stream is closed at the end of the statement, so the text is on disk before
        // the options are saved beside it.
        std::ofstream(datei, std::ios::binary) << base::toAnsi(editor);
    }
    BZPDruckOptionen o;
    o.Chk = {1, 0, 1, 1, 0, 0, 1, 0, 1, 1};
    o.LenSpin = {20, 10, 10, 55, 10};
    o.Ausrichtung = 1;
    o.SeitenBreit = 3;
    o.SeitenHoch = 2;
    o.TextFaktor = 80;
    o.Plankopf = 1;
    o.PlankopfDatei = "/home/a/Vorlagen/Mein Kopf.SGH";
    printing::DruckOptionenSpeichern(o, datei);
    const std::string inhalt = lies(datei);
    // The editor's section is as it was, byte for byte.
    EXPECT_EQ(inhalt.substr(0, editor.size() - 1), base::toAnsi(editor).substr(0, editor.size() - 1));
    // The boxes Chk[3] to Chk[7] are each followed by their length from LenSpin: Chk[6] = 1 and
    // LenSpin[3] = 55 come out as Pläne=1 and PläneAnz=55. The search accepts the block at any
    // place in the file, but its lines must be adjacent and in this order.
    const std::string erwartet = "[BZP_DRUCKOPTIONEN]\r\n"
                                 "Gemeinsame Zust\xE4ndigkeit=1\r\n"
                                 "Zust\xE4ndige Gewerke=0\r\n"
                                 "Koordinationslinien=1\r\n"
                                 "Text=1\r\nTextAnz=20\r\nLV Pos=0\r\nLV PosAnz=10\r\n"
                                 "Regelwerke=0\r\nRegelwerkeAnz=10\r\n"
                                 "Pl\xE4ne=1\r\nPl\xE4neAnz=55\r\n"
                                 "Notizen=0\r\nNotizenAnz=10\r\n"
                                 "Ausrichtung=1\r\nSeiten breit=3\r\nSeiten hoch=2\r\nText Faktor=80\r\n"
                                 "Drucke Plankopf=1\r\nPlankopf=1\r\n"
                                 "Plankopf Datei=/home/a/Vorlagen/Mein Kopf.SGH\r\n";
    EXPECT_NE(inhalt.find(erwartet), std::string::npos) << inhalt;

    // The values checked after this load differ from the defaults, such as 55 against 10, so a
    // load that ignored the file would show.
    BZPDruckOptionen zurueck;
    printing::DruckOptionenLaden(zurueck, datei);
    EXPECT_EQ(zurueck.Chk[6], 1);
    EXPECT_EQ(zurueck.LenSpin[3], 55);
    EXPECT_EQ(zurueck.SeitenBreit, 3);
    EXPECT_EQ(zurueck.SeitenHoch, 2);
    EXPECT_EQ(zurueck.Ausrichtung, 1);
    EXPECT_EQ(zurueck.PlankopfDatei, "/home/a/Vorlagen/Mein Kopf.SGH");
}

TEST(DruckOptionen, DisabledBoxesKeepTheirKeysAndValues)
{
    langtest::TempFolder tmp;
    const std::string datei = tmp.dir() + "Bau.PSGA";
    std::ofstream(datei, std::ios::binary) << "[BZP_DRUCKOPTIONEN]\r\nGemeinsame Zust\xE4ndigkeit=0\r\n"
                                              "Zust\xE4ndige Gewerke=0\r\nKoordinationslinien=0\r\n"
                                              "Ausrichtung=-1\r\nText Faktor=abc\r\nSeiten breit=70000\r\n";
    BZPDruckOptionen o;
    // The file holds 0 for these three boxes. Loading must leave a disabled box as it is, so boxes
    // 0 and 1 keep the 1 set here.
    o.ChkEnabled[0] = o.ChkEnabled[1] = o.ChkEnabled[2] = false;
    o.Chk[0] = o.Chk[1] = 1;
    // These three differ from the defaults 0, 100 and 1, so a value that was kept can be told from
    // one that was reset.
    o.Ausrichtung = 1;
    o.TextFaktor = 120;
    o.SeitenBreit = 2;
    printing::DruckOptionenLaden(o, datei);
    EXPECT_EQ(o.Chk[0], 1);
    EXPECT_EQ(o.Chk[1], 1);
    EXPECT_EQ(o.Ausrichtung, 1);   // -1 names no button
    EXPECT_EQ(o.TextFaktor, 120);  // no number
    EXPECT_EQ(o.SeitenBreit, 2);   // beyond 16 bits
    // Boxes 0 and 1 are 1 in memory and 0 in the file; because they are disabled, saving must
    // leave the file's 0 in place.
    printing::DruckOptionenSpeichern(o, datei);
    const std::string inhalt = lies(datei);
    EXPECT_NE(inhalt.find("Gemeinsame Zust\xE4ndigkeit=0\r\nZust\xE4ndige Gewerke=0\r\nKoordinationslinien=0\r\n"),
              std::string::npos);
}

} // namespace
