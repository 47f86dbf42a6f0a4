/*
 * Drives the position, later-works, trade, project-data and text functions of modSG01 against plan
 * files on disk, and checks the result mostly as raw bytes at fixed offsets. A test opens its
 * files through the fixture, queues the user's answers or installs a dialog handler, and only then
 * makes the call, because the dialogs are answered while the call runs. Channels and last record
 * numbers live in fixture members or locals that the calls update, so later steps build on them.
 * The project data, the form scale factor and the installed text editor are shared beyond a single
 * test, so the tests that change the last two put them back.
 */
#include "project/modSG01.h"

#include "project/PSGKopf.h"
#include "project/Satz_p.h"
#include "ProjektTestSupport.h"

#include "core/DB_Satz.h"
#include "core/Settings.h"
#include "platform/base/Strings.h"
#include "core/FolgedatenBlock.h"
#include "platform/addon/Addon.h"
#include "platform/grid/Spread.h"
#include "ui/TextEditors.h"
#include "ui/YQ4ArrayViewerFrm.h"

#include <optional>
#include <vector>

namespace {

using projekttest::kHeute;

// Makes a row of the array viewer the active row, as a click on it does.
void waehleZeile(ui::YQ4ArrayViewerFrm& f, int32_t zeile)
{
    // The action applies to the cell that row and column point to at that moment, so both are set
    // before it.
    f.SS.setRow(zeile);
    f.SS.setCol(1);
    f.SS.setAction(grid::ActionActiveCell);
}

// Brings a text to the exact width of a fixed record field: pad("05", 10) gives "05" and eight
// blanks. A text longer than n is cut, since resize works both ways.
std::string pad(std::string s, std::size_t n)
{
    s.resize(n, ' ');
    return s;
}

class ModSG01Test : public projekttest::ProjektTest {
protected:
    // A plan with the given positions (each with the designation "Bez <nr>")
    // and an empty block file, both open.
    void planAnlegen(const std::vector<std::string>& nummern)
    {
        // The member channels and last record numbers are overwritten here, so a test may call
        // this again after closing and removing the files.
        psg = oeffnen(prj("Plan.PSG"), core::DBZugriffRandom, psgInd);
        psf = oeffnen(prj("Plan.PSF"), core::DBZugriffBinaer, psfInd);
        ASSERT_GT(psg, 0);
        ASSERT_GT(psf, 0);
        for (const std::string& n : nummern) {
            std::string key = n;
            int32_t pos = 0;
            bool done = false;
            // The key goes in as a local copy and the record number comes back in pos; the
            // designation can only be written once that number is known.
            core::DB_AddNew(prj("Plan.PSG"), key, core::SatzartPSG, psg, psgInd, pos, done);
            ASSERT_TRUE(done);
            std::string satz = project::detail::SatzLesen(psg, pos, 256);
            // The record is read whole, changed and written back whole, so the fields that
            // DB_AddNew filled stay as they are. The designation takes 43 bytes from offset 12.
            project::detail::putText(satz, 12, 43, "Bez " + n);
            project::detail::SatzSchreiben(psg, pos, 256, satz);
        }
    }
    // Reads the position numbers from the file itself, in record order, so that sorting errors
    // show. The first four bytes hold the last record number and positions begin at record 21,
    // which lies at byte 20 * 256 = 5120. A plan without positions gives an empty list.
    std::vector<std::string> nummern()
    {
        std::vector<std::string> v;
        std::string plan = lesen(prj("Plan.PSG"));
        for (int32_t r = 21; r <= i32(plan, 0); ++r)
            v.push_back(plan.substr(std::size_t(r - 1) * 256, 10));
        return v;
    }
    // Writes a text as a new chain and returns its first block. Mode 2 writes, and the start block
    // in bloecke[1] is 0 on entry, so no existing chain is named. psfInd moves on as blocks are
    // added.
    int32_t textSchreiben(const std::string& owner, const std::string& art, const std::string& text)
    {
        std::vector<int32_t> bloecke(10002, 0);
        std::string t = text;
        core::DB_FolgeText(2, 107, art, pad(owner, 10), psf, psfInd, bloecke, t);
        return bloecke[1];
    }
    // Reads a chain back with mode 1, from the start block handed over in bloecke[1]. Kind and
    // owner must be those the chain was written with, the owner again filled to 10 characters.
    std::string textLesen(const std::string& owner, const std::string& art, int32_t start)
    {
        std::vector<int32_t> bloecke(10002, 0);
        bloecke[1] = start;
        std::string t;
        core::DB_FolgeText(1, 107, art, pad(owner, 10), psf, psfInd, bloecke, t);
        return t;
    }

    // Channels of the open plan and block file; an opened file has a channel above 0.
    int16_t psg = 0, psf = 0;
    // Last record of the plan and last block of the block file. With three positions psgInd is 23,
    // because 20 records come before the first one.
    int32_t psgInd = 0, psfInd = 0;
};

// ------------------------------------------------------------- numbering

TEST_F(ModSG01Test, NewPositionNumberLandsAtItsSortedPlace)
{
    // Each round starts from 01, 03 and 05 in records 21 to 23. The entry "04" sorts behind 01 and
    // 03 and so becomes record 23, pushing 05 to 24; "00" takes record 21 and moves all three.
    // Letters sort behind digits, which puts ABC last.
    const struct {
        std::optional<std::string> antwort;
        std::string nr;            // nr afterwards
        int32_t neuSatz;           // 0: nothing inserted
        std::vector<std::string> danach;
    } faelle[] = {
        {"04", "04", 23, {"01", "03", "04", "05"}},
        {"00", "00", 21, {"00", "01", "03", "05"}},
        {"99", "99", 24, {"01", "03", "05", "99"}},
        {"abc", "ABC", 24, {"01", "03", "05", "ABC"}},             // field kind "M": upper case
        {"0123456789X", "0123456789", 22, {"01", "0123456789", "03", "05"}},  // at most 10 characters
        {std::nullopt, "", 0, {"01", "03", "05"}},                 // cancelled
        {"  ", "", 0, {"01", "03", "05"}},                         // nothing entered
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.antwort.value_or("<cancel>"));
        // Both files are removed so that a number inserted in the previous round cannot shift the
        // record numbers expected in this one.
        std::filesystem::remove(prj("Plan.PSG"));
        std::filesystem::remove(prj("Plan.PSF"));
        planAnlegen({"01", "03", "05"});
        ui.answerInputBox(f.antwort);
        std::string nr = "03";
        // Start values that no case expects, so the checks below show that the call sets both
        // results even when the input is cancelled.
        int16_t gefunden = 7;
        int32_t neu = -1;
        modSG01::NeueSGNummer(nr, psg, psgInd, gefunden, neu, "Neue Position");
        EXPECT_EQ(nr, f.nr);
        EXPECT_EQ(gefunden, 0);
        EXPECT_EQ(neu, f.neuSatz);
        // The caller's last record number must follow the insertion: 24 after a new number, still
        // 23 after a cancelled or blank input.
        EXPECT_EQ(psgInd, 20 + int32_t(f.danach.size()));
        std::vector<std::string> erwartet;
        for (const auto& n : f.danach)
            erwartet.push_back(pad(n, 10));
        EXPECT_EQ(nummern(), erwartet);
        if (f.neuSatz > 0) {
            // The records behind moved intact, the new one is a fresh record.
            std::string plan = lesen(prj("Plan.PSG"));
            // Record numbers count from 1, so record 23 begins at byte 22 * 256.
            std::string neuerSatz = plan.substr(std::size_t(f.neuSatz - 1) * 256, 256);
            EXPECT_EQ(i32(neuerSatz, 119), kHeute);
            // A blank designation shows that nothing of the record that stood at this place before
            // the shift is left in the new one.
            EXPECT_EQ(neuerSatz.substr(12, 5), "     ");
            // Each older record must still carry the designation made from its own number; a shift
            // that moved only the keys would break this pairing.
            for (int32_t r = 21; r <= psgInd; ++r) {
                if (r == f.neuSatz)
                    continue;
                EXPECT_EQ(addon::QPRTrim(plan.substr(std::size_t(r - 1) * 256 + 12, 43)),
                          "Bez " + addon::QPRTrim(plan.substr(std::size_t(r - 1) * 256, 10)));
            }
        }
        EXPECT_TRUE(ui.messageBoxes().empty());
        // Both files are closed before the next round removes and creates them.
        int16_t k = psg;
        core::DB_Close(k, false);
        k = psf;
        core::DB_Close(k, false);
    }
    // One input box per case, the cancelled one included. The assertion stops the test before an
    // empty list is indexed.
    ASSERT_EQ(ui.shown().size(), std::size(faelle));
    EXPECT_EQ(ui.shown()[0].caption, "Neue Position");
    EXPECT_EQ(ui.shown()[0].text, "SiGe-Plannummer eingeben");
}

// A number already in the plan leaves the file unchanged byte for byte. The caller learns of it
// through gefunden = -1 together with neu = 0, whereas a cancelled input gives 0 for both.
TEST_F(ModSG01Test, ExistingPositionNumberIsRefusedWithAMessage)
{
    planAnlegen({"01", "03"});
    const std::string vorher = lesen(prj("Plan.PSG"));
    ui.answerInputBox("03");
    ui.answerMsgBox(forms::vbOK, "Nummer ´03´ bereits vorhanden.");
    std::string nr = "01";
    int16_t gefunden = 0;
    int32_t neu = 0;
    modSG01::NeueSGNummer(nr, psg, psgInd, gefunden, neu, "T");
    EXPECT_EQ(gefunden, -1);
    EXPECT_EQ(neu, 0);
    EXPECT_EQ(psgInd, 22);
    EXPECT_EQ(lesen(prj("Plan.PSG")), vorher);
    ASSERT_EQ(ui.messageBoxes().size(), 1u);
    EXPECT_EQ(ui.messageBoxes()[0].caption, "Hinweis");
    EXPECT_EQ(ui.messageBoxes()[0].style, forms::vbExclamation);
}

// Numbers are compared as text and not by value, so 101 lands between 10 and 20 although it is
// entered last. In the finished file the two-character number 10 has kind 0 and the
// three-character number 101 has kind 1.
TEST_F(ModSG01Test, NewLaterWorksNumberIsInsertedSortedWithItsKind)
{
    int32_t psaInd = 0;
    int16_t psa = oeffnen(prj("Plan.PSA"), core::DBZugriffRandom, psaInd);
    ASSERT_GT(psa, 0);
    for (const char* antwort : {"20", "10", "101"}) {
        ui.answerInputBox(std::string(antwort));
        std::string nr = "";
        int16_t gefunden = 0;
        int32_t neu = 0;
        modSG01::NeueSpArNummer(nr, psa, psaInd, gefunden, neu);
        EXPECT_EQ(nr, antwort);
        // The first 20 records are not entries, so a new one can only lie behind them.
        EXPECT_GT(neu, 20);
    }
    EXPECT_EQ(ui.shown().at(0).text, "Neue Nummer eingeben");
    EXPECT_EQ(ui.shown().at(0).caption, "");
    std::string psaDatei = lesen(prj("Plan.PSA"));
    // 20 records before the entries and three entries make 23. Records here are 128 bytes long, so
    // record 21 begins at byte 20 * 128.
    ASSERT_EQ(i32(psaDatei, 0), 23);
    EXPECT_EQ(psaDatei.substr(20 * 128, 10), pad("10", 10));
    EXPECT_EQ(psaDatei.substr(21 * 128, 10), pad("101", 10));
    EXPECT_EQ(psaDatei.substr(22 * 128, 10), pad("20", 10));
    EXPECT_EQ(i16(psaDatei, 20 * 128 + 10), 0);  // group row
    EXPECT_EQ(i16(psaDatei, 21 * 128 + 10), 1);  // entry
}

// Counting up runs from the right, and a full digit or letter carries into the character before
// it: 0109 gives 0110 and A9 gives B0. Where no character is left to take the carry the text
// grows, as from 99 to 100 or Z to AA; a dot stops the carry, so 1.9 becomes 1.10. Trailing blanks
// are dropped, and a text ending in another sign gets a 1 appended.
TEST(SequenceTest, NextNumberOfTheSameForm)
{
    const struct {
        const char* nr;
        const char* folge;
    } faelle[] = {
        {"", "1"},          {"0101", "0102"}, {"0109", "0110"}, {"99", "100"},  {"A9", "B0"},
        {"Z", "AA"},        {"az", "ba"},     {"1.9", "1.10"},  {"12  ", "13"}, {"A-", "A-1"},
        {"9999999999", "1000000000"},  // cut to the field's 10 characters
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.nr);
        EXPECT_EQ(addon::Sequence(f.nr, 10), f.folge);
    }
}

// ----------------------------------------------------------- text copying

TEST_F(ModSG01Test, CopyPSGTexteCopiesAllFiveChainsIntoNewBlocks)
{
    planAnlegen({"01", "02"});
    std::string quelle = project::detail::SatzLesen(psg, 21, 256);
    // Kinds and offsets belong together by index: the start block of kind "T" stands at byte 99 of
    // the record, that of "A" at byte 115.
    const char* arten[] = {"T", "L", "R", "P", "A"};
    const std::size_t offsets[] = {99, 103, 107, 111, 115};
    std::vector<std::string> texte;
    for (int i = 0; i < 5; ++i) {
        // Texts of one and of several blocks.
        texte.push_back(std::string(arten[i]) + "-Text " + std::string(std::size_t(50 + 60 * i), char('a' + i)));
        // The texts are 57, 117, 177, 237 and 297 characters long, against the length of 107
        // passed to DB_FolgeText, so only the first fits into one block.
        project::detail::putI32(quelle, offsets[i], textSchreiben("01", arten[i], texte.back()));
    }
    project::detail::SatzSchreiben(psg, 21, 256, quelle);
    // Taken after the source chains are written, so any start block above this number must come
    // from the copying.
    const int32_t bloeckeVorher = psfInd;

    // The call turns its record argument into the target's record, so it gets a copy and quelle
    // keeps the source's start blocks for the comparison.
    std::string inhalt = quelle;
    modSG01::CopyPSGTexte(inhalt, psg, 22, psf, psfInd, 77);

    std::string ziel = project::detail::SatzLesen(psg, 22, 256);
    EXPECT_EQ(ziel, inhalt);
    // The target keeps its own number; only the content behind it is taken over.
    EXPECT_EQ(ziel.substr(0, 10), pad("02", 10));
    EXPECT_EQ(i32(ziel, 169), 77);
    EXPECT_EQ(ziel.substr(12, 43), quelle.substr(12, 43));  // the rest is the source's
    EXPECT_GT(psfInd, bloeckeVorher);
    std::string bloecke = lesen(prj("Plan.PSF"));
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(arten[i]);
        int32_t neu = i32(ziel, offsets[i]);
        EXPECT_GT(neu, bloeckeVorher);
        EXPECT_EQ(textLesen("02", arten[i], neu), texte[std::size_t(i)]);
        // The copy belongs to the target position.
        EXPECT_EQ(bloecke.substr(std::size_t(neu - 1) * 128 + 10, 11), std::string(arten[i]) + pad("02", 10));
        // The source keeps its own chain.
        EXPECT_EQ(textLesen("01", arten[i], i32(quelle, offsets[i])), texte[std::size_t(i)]);
    }
}

// A start block of 0 means that there is no text, and copying must not create an empty chain for
// it. The one short text adds exactly one block, and without the last argument the field at byte
// 169 is 0.
TEST_F(ModSG01Test, CopyPSGTexteLeavesMissingChainsAtZero)
{
    planAnlegen({"01", "02"});
    std::string quelle = project::detail::SatzLesen(psg, 21, 256);
    project::detail::putI32(quelle, 99, textSchreiben("01", "T", "nur Text"));
    const int32_t vorher = psfInd;
    modSG01::CopyPSGTexte(quelle, psg, 22, psf, psfInd);
    std::string ziel = project::detail::SatzLesen(psg, 22, 256);
    EXPECT_EQ(psfInd, vorher + 1);
    EXPECT_EQ(textLesen("02", "T", i32(ziel, 99)), "nur Text");
    for (std::size_t off : {103u, 107u, 111u, 115u, 169u})
        EXPECT_EQ(i32(ziel, off), 0) << off;
}

// The seven start blocks lie four bytes apart from byte 55, so "t" is at 55, "S" at 67 and "H" at
// 79; the change day follows at 83. The target is record 22 with the number 11, and its chains
// must be readable under that number.
TEST_F(ModSG01Test, CopyPSATexteCopiesTheSevenChainsUnderTheTargetNumber)
{
    int32_t psaInd = 0;
    int16_t psa = oeffnen(prj("Plan.PSA"), core::DBZugriffRandom, psaInd);
    psf = oeffnen(prj("Plan.PSF"), core::DBZugriffBinaer, psfInd);
    for (const char* n : {"10", "11"}) {
        std::string key = n;
        int32_t pos = 0;
        bool done = false;
        core::DB_AddNew(prj("Plan.PSA"), key, core::SatzartPSA, psa, psaInd, pos, done);
        ASSERT_TRUE(done);
    }
    std::string quelle = project::detail::SatzLesen(psa, 21, 128);
    const char* arten[] = {"t", "h", "G", "S", "p", "l", "H"};
    for (int i = 0; i < 7; ++i)
        if (i != 3)  // "S" stays without text
            project::detail::putI32(quelle, 55 + 4 * std::size_t(i),
                                    textSchreiben("10", arten[i], std::string("Text ") + arten[i]));
    project::detail::putText(quelle, 12, 43, "Dach");
    project::detail::putI32(quelle, 83, 1234);

    // Keeps the source's start blocks, so that the comparison does not depend on what the call
    // does to its record argument.
    const std::string vorher = quelle;
    modSG01::CopyPSATexte(quelle, psa, 22, psf, psfInd);
    std::string ziel = project::detail::SatzLesen(psa, 22, 128);
    EXPECT_EQ(ziel.substr(0, 10), pad("11", 10));
    EXPECT_EQ(ziel.substr(12, 4), "Dach");
    EXPECT_EQ(i32(ziel, 83), 1234);  // change day of the source
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(arten[i]);
        int32_t start = i32(ziel, 55 + 4 * std::size_t(i));
        if (i == 3) {
            EXPECT_EQ(start, 0);
            continue;
        }
        EXPECT_NE(start, i32(vorher, 55 + 4 * std::size_t(i)));  // a chain of its own
        EXPECT_EQ(textLesen("11", arten[i], start), std::string("Text ") + arten[i]);
    }
}

// ---------------------------------------------------- general project data

TEST_F(ModSG01Test, GeneralProjectDataRoundTripKeepsTheFieldPlaces)
{
    // No positions are needed, as the project data lie in records 2 to 6, in front of the first
    // position.
    planAnlegen({});
    // Index 0 stays unused and the fields are numbered from 1, so 31 strings leave room for all 28
    // filled here.
    std::vector<std::string> daten(31);
    for (int i = 1; i <= 28; ++i)
        daten[std::size_t(i)] = "Feld " + std::to_string(i);
    daten[3] = "/daten/lv/Projekt.PLV";
    daten[9] = "/bilder/bauherr.png";
    daten[26] = std::to_string(kHeute);
    daten[27] = "P-2026-01";
    daten[28] = "";  // no plan graphic
    modSG01::AllgProjDatenGetPut(2, psg, psf, psfInd, daten);

    std::string plan = lesen(prj("Plan.PSG"));
    // Record and position both count from 1: feld(2, 139, 43) reads from byte 256 + 138 = 394.
    auto feld = [&](int satz, int pos, int breite) {
        return addon::QPRTrim(plan.substr(std::size_t(satz - 1) * 256 + std::size_t(pos - 1), std::size_t(breite)));
    };
    EXPECT_EQ(feld(2, 139, 43), "Feld 1");
    EXPECT_EQ(feld(2, 182, 43), "Feld 2");
    EXPECT_EQ(feld(2, 10, 43), "Feld 4");
    EXPECT_EQ(feld(4, 44, 43), "Feld 8");
    EXPECT_EQ(feld(3, 44, 43), "Feld 11");
    EXPECT_EQ(feld(4, 173, 43), "Feld 14");
    EXPECT_EQ(feld(5, 173, 43), "Feld 20");
    EXPECT_EQ(feld(6, 130, 43), "Feld 25");
    EXPECT_EQ(feld(3, 87, 20), "P-2026-01");
    // The day is handed over as text but stored as a four-byte number, here in record 6 at offset
    // 172.
    EXPECT_EQ(i32(plan, 5 * 256 + 172), kHeute);
    EXPECT_GT(i32(plan, 2 * 256 + 110), 1);   // LV path chain
    EXPECT_EQ(i32(plan, 5 * 256 + 176), 0);   // no plan graphic: no chain

    std::vector<std::string> gelesen;
    modSG01::AllgProjDatenGetPut(1, psg, psf, psfInd, gelesen);
    // Reading brings the empty vector to its full size; the assertion protects the indexing that
    // follows.
    ASSERT_EQ(gelesen.size(), 31u);
    for (int i = 1; i <= 28; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(gelesen[std::size_t(i)], daten[std::size_t(i)]);
    }
    // Reading also fills the module's shared copy, not only the caller's vector.
    EXPECT_EQ(modSG01::AllgProjDaten, gelesen);

    // Writing a path again reuses its block.
    const int32_t bloecke = psfInd;
    gelesen[3] = "/anders.PLV";
    modSG01::AllgProjDatenGetPut(2, psg, psf, psfInd, gelesen);
    EXPECT_EQ(psfInd, bloecke);
    // Reads into daten on purpose, which still holds the old path, so a match can only come from
    // the file.
    modSG01::AllgProjDatenGetPut(1, psg, psf, psfInd, daten);
    EXPECT_EQ(daten[3], "/anders.PLV");
}

// Entries count from 1, so three entries need a vector of four. The log lies in a block chain
// whose start the plan's header must hold, because AendProtLaden is given only the channels and
// finds the chain from there. A name of 25 characters comes back with 20, a note of 70 with 60.
TEST_F(ModSG01Test, ChangeLogRoundTripThroughTheHeaderChain)
{
    planAnlegen({});
    std::vector<modSG01::AendProtEintrag> eintraege(4);
    eintraege[1] = {kHeute - 2, "Mayer", "Plan angelegt", 0};
    eintraege[2] = {kHeute - 1, "Huber", "Gewerk Dach ergänzt", 0};
    eintraege[3] = {kHeute, std::string(25, 'B'), std::string(70, 'n'), 9};
    std::vector<int32_t> starts(2, 0);
    int16_t anzahl = 3;
    modSG01::AendProtGetPut(2, psf, psfInd, eintraege, starts, anzahl);
    ASSERT_GT(starts[1], 1);
    ASSERT_TRUE(project::PSGKopf_SetLong(psg, project::PSGKopf::AendProtStart, starts[1]));

    std::vector<modSG01::AendProtEintrag> gelesen;
    std::vector<int32_t> gStarts;
    ASSERT_EQ(modSG01::AendProtLaden(psg, psf, psfInd, gelesen, gStarts), 3);
    // The vector always has 300 places and the unused index 0, whatever the number of entries; the
    // return value tells how many are filled.
    ASSERT_EQ(gelesen.size(), 301u);
    EXPECT_EQ(gelesen[1].Bearbeiter, "Mayer");
    EXPECT_EQ(gelesen[2].Notiz, "Gewerk Dach ergänzt");
    EXPECT_EQ(gelesen[2].Datum, kHeute - 1);
    EXPECT_EQ(gelesen[3].Bearbeiter, std::string(20, 'B'));  // cut to the field widths
    EXPECT_EQ(gelesen[3].Notiz, std::string(60, 'n'));
    EXPECT_EQ(gelesen[3].ErwNotizStart, 9);
    std::string bloecke = lesen(prj("Plan.PSF"));
    EXPECT_EQ(bloecke[std::size_t(starts[1] - 1) * 128 + 10], 'C');

    // An empty log stores chain start 0.
    anzahl = 0;
    modSG01::AendProtGetPut(2, psf, psfInd, eintraege, starts, anzahl);
    EXPECT_EQ(starts[1], 0);
}

// ---------------------------------------------------- trades, pick lists

class GewerkTest : public ModSG01Test {
protected:
    // The base set-up has to be called explicitly and first, since the test framework runs only
    // the overriding one. Trades have records of 512 bytes and begin at record 2, so 01, 05 and
    // 07A become records 2, 3 and 4.
    void SetUp() override
    {
        ModSG01Test::SetUp();
        gw = oeffnen(prj("Plan.PGW"), core::DBZugriffRandom, gwInd);
        for (const char* n : {"01", "05", "07A"}) {
            std::string key = n;
            int32_t pos = 0;
            bool done = false;
            core::DB_AddNew(prj("Plan.PGW"), key, core::SatzartGW, gw, gwInd, pos, done);
            std::string satz = project::detail::SatzLesen(gw, pos, 512);
            project::detail::putText(satz, 10, 43, std::string("Gewerk ") + n);
            project::detail::SatzSchreiben(gw, pos, 512, satz);
        }
    }
    int16_t gw = 0;
    int32_t gwInd = 0;
};

// The result is the record number and not the place in the list, so 01 gives 2. Trailing blanks do
// not matter to the search, and the message shows the number without them. A missing number gives
// 0.
TEST_F(GewerkTest, TradeIsFoundByNumberOrReportedMissing)
{
    EXPECT_EQ(modSG01::GetGWSatzNr("01", gw, gwInd), 2);
    EXPECT_EQ(modSG01::GetGWSatzNr("07A", gw, gwInd), 4);
    EXPECT_EQ(modSG01::GetGWSatzNr(pad("05", 10), gw, gwInd), 3);
    ui.answerMsgBox(forms::vbOK, "Gewerknummer ´06´ nicht gefunden !");
    EXPECT_EQ(modSG01::GetGWSatzNr("06   ", gw, gwInd), 0);
    ASSERT_EQ(ui.messageBoxes().size(), 1u);
    EXPECT_EQ(ui.messageBoxes()[0].caption, "Achtung");
    EXPECT_EQ(ui.messageBoxes()[0].style, forms::vbCritical);
}

// The list index counts from 1 and serves both ways: it preselects a row and returns the chosen
// one. Leaving with Escape must keep index and number as they were and only clear ok, which
// therefore starts as true.
TEST_F(GewerkTest, TradePickListReturnsTheListedNumber)
{
    ui.onShow<ui::YQ4ArrayViewerFrm>("YQ4ArrayViewerFrm", [this](ui::YQ4ArrayViewerFrm& f) {
        // The viewer appends its hint to the title.
        EXPECT_EQ(f.Caption().rfind("Gewerknummer suchen  (", 0), 0u) << f.Caption();
        EXPECT_EQ(f.SS.MaxCols(), 2);
        EXPECT_EQ(base::RTrim(f.SS.cellText(1, grid::SpreadHeader + 1)), "Nr");
        EXPECT_EQ(base::RTrim(f.SS.cellText(2, grid::SpreadHeader + 1)), "Bezeichnung");
        ASSERT_EQ(f.SS.MaxRows(), 3);
        EXPECT_EQ(f.SS.ActiveRow(), 1);  // preselected index 1
        EXPECT_EQ(f.SS.cellText(1, 2), pad("05", 10));
        EXPECT_EQ(f.SS.cellText(2, 2), "Gewerk 05");
        ui.press(f.SS, forms::vbKeyEscape);
    });
    int32_t index = 1;
    std::string nr = "x";
    bool ok = true;
    modSG01::GewerkSuchen(gw, gwInd, index, nr, ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(nr, "x");
    EXPECT_EQ(index, 1);

    ui.onShow<ui::YQ4ArrayViewerFrm>("YQ4ArrayViewerFrm", [this](ui::YQ4ArrayViewerFrm& f) {
        // The row is made active before the button is clicked, because the button takes over the
        // active row.
        waehleZeile(f, 3);
        ui.click(f.Cmd(0));
    });
    modSG01::GewerkSuchen(gw, gwInd, index, nr, ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(index, 3);
    EXPECT_EQ(nr, pad("07A", 10));  // with its trailing blanks
}

// The pick list's columns are as wide as the record fields, so that a
// designation of full length shows whole, at every form scale.
TEST_F(GewerkTest, TradePickListColumnsHoldTheWholeNumberAndDesignation)
{
    const std::string lang = "Elektroinstallationen und Blitzschutzanlagen";  // 44 characters
    ASSERT_EQ(modSG01::GetGWSatzNr("07A", gw, gwInd), 4);
    {
        std::string satz = project::detail::SatzLesen(gw, 4, 512);
        // The text is one character longer than the field, so the record keeps the first 43, which
        // is also what the cell must show.
        project::detail::putText(satz, 10, 43, lang);
        project::detail::SatzSchreiben(gw, 4, 512, satz);
    }
    // The scale factor is global, so it is saved here and restored at the end for the tests that
    // follow.
    const double vorher = core::FormScaleFactor;
    for (double faktor : {1.0, 1.2}) {
        SCOPED_TRACE(faktor);
        core::FormScaleFactor = faktor;
        ui.onShow<ui::YQ4ArrayViewerFrm>("YQ4ArrayViewerFrm", [&](ui::YQ4ArrayViewerFrm& f) {
            // The small allowance absorbs rounding: at factor 1.2 the first column must reach
            // 11.99 instead of exactly 12.
            EXPECT_GE(f.SS.ColWidth(1), 10 * faktor - 0.01);
            EXPECT_GE(f.SS.ColWidth(2), 43 * faktor - 0.01);
            EXPECT_EQ(f.SS.cellText(2, 3), lang.substr(0, 43));
            // The list has to be closed from within the handler, otherwise GewerkSuchen would not
            // return.
            ui.press(f.SS, forms::vbKeyEscape);
        });
        int32_t index = 1;
        std::string nr;
        bool ok = false;
        modSG01::GewerkSuchen(gw, gwInd, index, nr, ok);
    }
    core::FormScaleFactor = vorher;
}

TEST_F(ModSG01Test, PositionPickListChoosesAGridRowAndShowsNothingForAnEmptyPlan)
{
    planAnlegen({});
    // A row that the empty plan does not have, so an unchanged 5 shows that the argument was left
    // alone.
    int32_t zeile = 5;
    bool ok = false;
    modSG01::SGNummerSuchen(psg, psgInd, zeile, ok);  // no positions: no dialog
    EXPECT_EQ(zeile, 5);
    EXPECT_FALSE(ok);

    for (const char* n : {"01", "02", "03"}) {
        std::string key = n;
        int32_t pos = 0;
        bool done = false;
        core::DB_AddNew(prj("Plan.PSG"), key, core::SatzartPSG, psg, psgInd, pos, done);
    }
    ui.onShow<ui::YQ4ArrayViewerFrm>("YQ4ArrayViewerFrm", [this](ui::YQ4ArrayViewerFrm& f) {
        // The viewer appends its hint to the title.
        EXPECT_EQ(f.Caption().rfind("SiGe-Nummer suchen  (", 0), 0u) << f.Caption();
        EXPECT_EQ(base::RTrim(f.SS.cellText(1, grid::SpreadHeader + 1)), "Nummer");
        EXPECT_EQ(base::RTrim(f.SS.cellText(2, grid::SpreadHeader + 1)), "Leistung/Gewerk");
        EXPECT_EQ(f.SS.MaxRows(), 3);
        EXPECT_EQ(f.SS.ActiveRow(), 2);
        EXPECT_EQ(f.SS.cellText(1, 3), "03");
        waehleZeile(f, 3);
        ui.click(f.Cmd(0));
    });
    // Row numbers count the positions from 1, so 2 preselects position 02, which is record 22 of
    // the file.
    zeile = 2;
    modSG01::SGNummerSuchen(psg, psgInd, zeile, ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(zeile, 3);

    ui.onShow<ui::YQ4ArrayViewerFrm>("YQ4ArrayViewerFrm",
                                     [this](ui::YQ4ArrayViewerFrm& f) { ui.click(f.Cmd(1)); });
    // ok is still true from the choice before, so this also shows that cancelling clears it.
    modSG01::SGNummerSuchen(psg, psgInd, zeile, ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(zeile, 3);
}

// These functions do nothing with what they get: flag and search text keep their values, and the
// two string functions return an empty text even for a filled buffer.
TEST(LeerHooksTest, HooksLeaveTheirArgumentsUnchanged)
{
    int16_t flag = 7;
    modSG01::LeerSub3("basis", 100, flag);
    EXPECT_EQ(flag, 7);
    std::string such = "Le";
    modSG01::LeerSub6(3, "basis", 1, 3, 0, such);
    EXPECT_EQ(such, "Le");
    std::string puffer(384, 'x');
    EXPECT_EQ(modSG01::LeerString2("Text", core::SatzDaten(puffer.data(), puffer.size())), "");
    EXPECT_EQ(modSG01::LeerString3(core::SatzDaten(puffer.data(), puffer.size()), 3, 99), "");
    EXPECT_EQ(modSG01::gLVFrm, nullptr);
}

} // namespace

#if defined(CUSTRA_HAVE_GRID)
#include "platform/grid/Spread.h"

namespace {

// A bare form that does no more than own a grid, since the grid needs a parent.
class GridHost : public forms::Form {
public:
    GridHost() : Form("GridHost") {}
    grid::Spread SS{this, "SS", {0, 0, 4000, 3000}};
};

// The grid's row properties act on its current row, so the question can only be asked by moving
// there. The function does not move back: a caller that relies on the current row must set it
// again afterwards.
TEST_F(ModSG01Test, IsSSRowHiddenAsksTheRowAndLeavesItCurrent)
{
    GridHost host;
    host.SS.setMaxRows(5);
    host.SS.setRow(3);
    host.SS.setRowHidden(true);
    // Moves away from row 3, so that finding it current after the call is the call's own doing.
    host.SS.setRow(1);
    EXPECT_TRUE(modSG01::IsSSRowHidden(host.SS, 3));
    EXPECT_EQ(host.SS.Row(), 3);
    EXPECT_FALSE(modSG01::IsSSRowHidden(host.SS, 2));
    EXPECT_EQ(host.SS.Row(), 2);
}

} // namespace
#endif

// ------------------------------------------------------------- text editing

namespace {
// An RTF editor for the tests: records what it was given and answers.
struct EditorStub {
    ui::RTFTextAuftrag given;
    ui::RTFTextErgebnis answer;
    // Lets a test tell that the editor was not opened at all, which the recorded order alone would
    // not show.
    int calls = 0;
};
} // namespace

// The answer holds the text, whether it was confirmed and whether it was changed. Confirmation
// decides about writing the text, the change flag about the change day. Text number 3 is kind "R"
// at byte 107, number 2 is kind "L" at byte 103.
TEST_F(ModSG01Test, PosTextBearbeitenWritesTheChainAndTheChangeDay)
{
    planAnlegen({"01"});
    std::string satz = project::detail::SatzLesen(psg, 21, 256);
    project::detail::putI32(satz, 107, textSchreiben("01", "R", "alte Regel"));
    // A day other than today, so that it can be seen whether the call replaced it.
    project::detail::putI32(satz, 119, 1234);
    project::detail::SatzSchreiben(psg, 21, 256, satz);
    std::vector<std::string> daten(31);
    daten[3] = "/daten/lv/Projekt.PLV";
    modSG01::AllgProjDatenGetPut(2, psg, psf, psfInd, daten);
    EditorStub stub;
    ui::setRTFTextEditor([&](const ui::RTFTextAuftrag& a) {
        stub.given = a;
        ++stub.calls;
        return stub.answer;
    });
    // Cancelled: nothing is written.
    stub.answer = {"{\\rtf1 neu}", false, true};
    modSG01::PosTextBearbeiten(3, "Regelwerke", psg, 21, psf, psfInd);
    EXPECT_EQ(stub.given.RTFText, "alte Regel");
    EXPECT_EQ(stub.given.Capt, "Regelwerke");
    EXPECT_FLOAT_EQ(stub.given.IndentR, 6.9f);
    EXPECT_EQ(stub.given.SuchType, "");
    EXPECT_EQ(i32(project::detail::SatzLesen(psg, 21, 256), 119), 1234);
    // Confirmed and changed: the text and today's change day.
    stub.answer = {"{\\rtf1 Gr\\u252\\'fc\\'dfe}", true, true};
    modSG01::PosTextBearbeiten(3, "Regelwerke", psg, 21, psf, psfInd);
    satz = project::detail::SatzLesen(psg, 21, 256);
    EXPECT_EQ(textLesen("01", "R", i32(satz, 107)), "{\\rtf1 Gr\\u252\\'fc\\'dfe}");
    EXPECT_EQ(i32(satz, 119), kHeute);
    // Confirmed without a change: the text is written, the day stays.
    project::detail::putI32(satz, 119, 99);
    project::detail::SatzSchreiben(psg, 21, 256, satz);
    stub.answer = {"", true, false};
    modSG01::PosTextBearbeiten(3, "Regelwerke", psg, 21, psf, psfInd);
    satz = project::detail::SatzLesen(psg, 21, 256);
    EXPECT_EQ(i32(satz, 107), 0); // an empty text has no chain
    EXPECT_EQ(i32(satz, 119), 99);
    // The LV positions text searches the project's LV file.
    stub.answer = {"x", true, true};
    modSG01::PosTextBearbeiten(2, "LV Positionen", psg, 21, psf, psfInd);
    EXPECT_EQ(stub.given.SuchType, "LV");
    EXPECT_EQ(stub.given.SuchProj2, "/daten/lv/Projekt.PLV");
    EXPECT_EQ(textLesen("01", "L", i32(project::detail::SatzLesen(psg, 21, 256), 103)), "x");
    const int calls = stub.calls;
    // The record has five texts, so number 6 must return without opening the editor.
    modSG01::PosTextBearbeiten(6, "?", psg, 21, psf, psfInd);
    EXPECT_EQ(stub.calls, calls);
    // The editor refers to the local stub, so it is removed before the stub goes out of scope.
    ui::setRTFTextEditor({});
}

// The text number leads to the start block at 55 + 4 * (number - 1): number 6 is kind "l" at byte
// 75, number 1 is kind "t" at byte 55. Only that start block and the change day may change.
TEST_F(ModSG01Test, SpArTextBearbeitenWritesTheChosenTextOfTheSeven)
{
    int32_t psaInd = 0;
    int16_t psa = oeffnen(prj("Plan.PSA"), core::DBZugriffRandom, psaInd);
    psf = oeffnen(prj("Plan.PSF"), core::DBZugriffBinaer, psfInd);
    std::string key = "10";
    int32_t pos = 0;
    bool done = false;
    core::DB_AddNew(prj("Plan.PSA"), key, core::SatzartPSA, psa, psaInd, pos, done);
    ASSERT_TRUE(done);
    // The path of the LV file is taken from the shared project data, so the test fills them
    // directly instead of reading a plan.
    modSG01::AllgProjDaten.assign(31, "");
    modSG01::AllgProjDaten[3] = "/lv/P.PLV";
    ui::RTFTextAuftrag given;
    ui::setRTFTextEditor([&](const ui::RTFTextAuftrag& a) {
        given = a;
        return ui::RTFTextErgebnis{"LV 01.02", true, true};
    });
    std::string satz = project::detail::SatzLesen(psa, 21, 128);
    project::detail::putI32(satz, 83, 5);
    project::detail::SatzSchreiben(psa, 21, 128, satz);
    modSG01::SpArTextBearbeiten(6, "LV Positionen", psa, 21, psf, psfInd);
    EXPECT_EQ(given.SuchType, "LV");
    EXPECT_EQ(given.SuchProj, "/lv/P.PLV");
    satz = project::detail::SatzLesen(psa, 21, 128);
    EXPECT_EQ(textLesen("10", "l", i32(satz, 75)), "LV 01.02");
    EXPECT_EQ(i32(satz, 83), kHeute);
    // The other six start blocks must still be 0, as no text was written for them.
    for (std::size_t off : {55u, 59u, 63u, 67u, 71u, 79u})
        EXPECT_EQ(i32(satz, off), 0) << off;
    modSG01::SpArTextBearbeiten(1, "Text", psa, 21, psf, psfInd);
    EXPECT_EQ(given.SuchType, "");
    EXPECT_EQ(textLesen("10", "t", i32(project::detail::SatzLesen(psa, 21, 128), 55)), "LV 01.02");
    ui::setRTFTextEditor({});
    // Empties the shared project data again, so that this path does not reach a later test.
    modSG01::AllgProjDaten.clear();
}
