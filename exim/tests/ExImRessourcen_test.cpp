// The resource converters on their 220-byte records: the offset and
// conversion of each field, the write rule, the number, date and yes/no
// rules, the text chains of 102 characters in a block file, the export
// values; and what an import of a resource kind does without resource
// files.
#include "EximTestSupport.h"
#include "core/DB_Datei.h"
#include "core/GLTyp.h"
#include "exim/ExImRessourcen.h"
#include "platform/addon/Addon.h"
#include "platform/base/Clock.h"

namespace {

using eximtest::f64;
using eximtest::le16;
using eximtest::le32;
using eximtest::pad;
using eximtest::readFile;

// The converters are called directly on a record held in a string, without a run around them,
// except in the last test. Offsets count from 0 within the 220 bytes. bm describes the block file
// of the long texts; in its default state there is none.
class KonverterTest : public eximtest::EximTest {
protected:
    void SetUp() override
    {
        eximtest::EximTest::SetUp();
        // A date field given a blank or something that is no date takes today's date, so the day
        // is pinned, here to noon of 16.12.2026. Otherwise the expected bytes would change daily.
        base::setFixedClock(base::DateSerial(2026, 12, 16) + 0.5);
    }
    void TearDown() override
    {
        // The fixed clock is not part of the fixture but global, so it must be released for the
        // tests that follow.
        base::clearFixedClock();
        eximtest::EximTest::TearDown();
    }
    static std::string neuerSatz(std::int16_t kind)
    {
        std::string s(220, '\0');
        std::span<char> p(s.data(), s.size());
        // The record is filled in place through the span, so s must keep its size. Kind 1 is
        // labour, 2 material, and any other value gives equipment.
        kind == 1 ? core::InitLohnSatz(p) : kind == 2 ? core::InitMaterialSatz(p) : core::InitGeraetSatz(p);
        return s;
    }
    // One field converted into a new record (every field may be written).
    std::string importiert(std::int16_t kind, int k, const std::string& wert, std::string satz = {})
    {
        // An empty record stands for a new one. A record passed in is converted further, so calls
        // can be chained to fill several fields.
        if (satz.empty())
            satz = neuerSatz(kind);
        const exim::FeldKatalog kat = exim::KatalogBilden(kind);
        exim::ImportOptionen o = optionen(true, false);
        // Entry 3 at 0 marks the record as new, so the choice of fields to update holds nothing
        // back. The test of an existing record sets it to -1.
        o[3] = 0;
        base::Variant v(wert);
        if (kind == 1)
            exim::ImportLohn(satz, kat, kat.FeldNamen[std::size_t(k)], o, v, bm);
        else if (kind == 2)
            exim::ImportMaterial(satz, kat, kat.FeldNamen[std::size_t(k)], o, v, bm);
        else
            exim::ImportGeraet(satz, kat, kat.FeldNamen[std::size_t(k)], o, v, bm);
        return satz;
    }
    static std::string patch(std::string s, std::size_t offset, const std::string& bytes)
    {
        // As many bytes are replaced as are put in, so the length and the offsets behind stay as
        // they were, provided the patch ends within the record. s is a copy; the caller's record
        // is unchanged.
        s.replace(offset, bytes.size(), bytes);
        return s;
    }
    exim::RessourcenTexte bm;
};

TEST_F(KonverterTest, EachImportedFieldLandsAtItsOffsetInItsForm)
{
    // The same day as the fixed clock, for the cases where the date falls back to today.
    const std::int16_t heute = std::int16_t(addon::EDate2Num("16.12.2026"));
    // Whole-number fields round a half to the even neighbour: 2,5 gives 2, 3,5 gives 4 and 4,5
    // gives 4. Field 5 of material is kept in hundredths under the same rule: 0,125 is 12.5 and
    // gives 12, 0,375 is 37.5 and gives 38.
    const struct {
        std::int16_t kind;
        int k;
        // The yes/no field of labour takes a single letter, j as 1 and n as 0; "Ja" or a blank
        // gives 2, no value. A blank surcharge becomes -1, but a word in it becomes 0.
        const char* wert;
        std::size_t offset;
        // Texts are cut or padded to the width of their field: "Stunde" leaves "Stun" in four
        // bytes, while "Maurer" is filled up to 40.
        std::string bytes;
    } faelle[] = {
        {1, 0, "lohn-1", 1, pad("lohn-1", 14)},
        {1, 1, "Maurer", 17, pad("Maurer", 40)},
        {1, 3, "Stunde", 57, "Stun"},
        {1, 4, "1.234,5", 125, f64(1234.5)},
        {1, 7, "7", 149, f64(7)},
        {1, 8, "j", 157, le16(1)},
        {1, 8, "J", 157, le16(1)},
        {1, 8, "n", 157, le16(0)},
        {1, 8, "Ja", 157, le16(2)},
        {1, 8, "", 157, le16(2)},
        {1, 9, "kein Wert", 73, f64(0)},
        {1, 10, "03.02.2025", 61, le16(std::int16_t(addon::EDate2Num("03.02.2025")))},
        {1, 10, "", 61, le16(heute)},
        {1, 10, "Montag", 61, le16(heute)},
        {1, 11, "12", 115, le16(12)},
        {1, 12, "4,5", 117, le16(4)},
        {1, 13, "", 109, le16(-1)},
        {1, 13, "Wort", 109, le16(0)},
        {1, 14, "2,5", 111, le16(2)},
        {1, 15, "3,5", 113, le16(4)},
        {1, 14, "", 111, le16(-1)},
        {1, 15, " ", 113, le16(-1)},
        {2, 21, "", 111, le16(-1)},
        {3, 20, "", 113, le16(-1)},
        {2, 5, "0,125", 127, le16(12)},
        {2, 5, "0,375", 127, le16(38)},
        {2, 6, "rab12", 203, "RAB1"},
        {2, 9, "12,34", 153, le16(1234)},
        {2, 10, "0,5", 155, [] { float f = 0.5f; std::string s(4, '\0'); std::memcpy(s.data(), &f, 4); return s; }()},
        {2, 12, "Hersteller", 173, "Herstell"},
        {2, 13, "2", 183, f64(2)},
        {2, 15, "Artikel", 163, pad("Artikel", 10)},
        {2, 16, "3", 73, f64(3)},
        {3, 4, "1,5", 131, f64(1.5)},
        {3, 6, "2", 147, f64(2)},
        {3, 7, "AB", 202, "AB"},
        {3, 8, "xy", 156, "x"},
        {3, 9, "z", 157, "z"},
        {3, 12, "Typ", 119, pad("Typ", 12)},
        {3, 14, "9", 170, f64(9)},
        {3, 16, "11", 204, le16(11)},
        {3, 17, "12", 206, le16(12)},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(std::to_string(f.kind) + "/" + std::to_string(f.k) + " ´" + f.wert + "´");
        // The whole record is compared, so a converter that also touches a byte outside its field
        // fails too.
        EXPECT_EQ(importiert(f.kind, f.k, f.wert), patch(neuerSatz(f.kind), f.offset, f.bytes));
    }
}

TEST_F(KonverterTest, YesNoOfMaterialSetsOnlyBit5OfTheFlagText)
{
    // Bit 5 has the value 20 hex, so 01 becomes 21 while the other three bytes stay. The length 4
    // is given because of the NUL inside the text.
    std::string satz = patch(neuerSatz(2), 69, std::string("\x01\x80\x00\x02", 4));
    EXPECT_EQ(importiert(2, 14, "j", satz), patch(satz, 69, std::string("\x21\x80\x00\x02", 4)));
    // Now the bit starts out set, since otherwise clearing it could not be told from doing
    // nothing.
    satz = patch(satz, 69, std::string("\x21\x00\x00\x00", 4));
    EXPECT_EQ(importiert(2, 14, "nein", satz), patch(satz, 69, std::string("\x01\x00\x00\x00", 4)));
}

TEST_F(KonverterTest, ComputedSurchargeSumNeverChangesTheRecord)
{
    for (std::int16_t kind : {1, 2, 3}) {
        SCOPED_TRACE(kind);
        const exim::FeldKatalog kat = exim::KatalogBilden(kind);
        // The position of this field depends on the kind, so it is looked up by its caption.
        const int k = kat.indexOf(lang::Sprache().ResS(6180));
        // k is used as an index next, so the test must end here if the caption was not found.
        ASSERT_GT(k, 0);
        EXPECT_EQ(importiert(kind, k, "123"), neuerSatz(kind));
    }
}

TEST_F(KonverterTest, ExistingRecordTakesOnlyTheFieldsChosenForUpdating)
{
    const exim::FeldKatalog kat = exim::KatalogBilden(1);
    const std::string vorher = patch(neuerSatz(1), 1, pad("L1", 14));
    std::string satz = vorher;
    exim::ImportOptionen o = optionen(true, false, {14});  // "Zuschlag 2"
    // -1 marks the record as one that exists, which makes the choice of fields count.
    o[3] = -1;
    for (std::size_t k = 0; k < kat.size(); ++k) {
        base::Variant v(k == 0 ? std::string("l1") : std::string("5"));
        exim::ImportLohn(satz, kat, kat.FeldNamen[k], o, v, bm);
    }
    // Every field was offered a value, but just field 14 at offset 111 took its 5. The key is
    // written without being chosen, here with its new spelling l1 in place of L1.
    EXPECT_EQ(satz, patch(patch(vorher, 1, pad("l1", 14)), 111, le16(5)));
}

TEST_F(KonverterTest, NumberThatDoesNotFitItsFieldRaisesAnError)
{
    // Each value lies just or far outside its field: the 16-bit range ends at 32767 and -32768,
    // 327,68 in hundredths is 32768, 1E300 exceeds a four-byte float, and the day number of
    // 01.01.2100 no longer fits two bytes.
    const struct {
        std::int16_t kind;
        int k;
        const char* wert;
    } faelle[] = {{1, 12, "40000"}, {1, 11, "-32769"}, {2, 5, "327,68"}, {2, 10, "1E300"}, {1, 10, "01.01.2100"}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.wert);
        try {
            importiert(f.kind, f.k, f.wert);
            ADD_FAILURE() << "no error";
        } catch (const base::RuntimeError& e) {
            // 6 is the overflow error of Visual Basic.
            EXPECT_EQ(e.number(), 6);
        }
    }
    // The counter-check at the limit: 327,67 in hundredths is 32767 and still fits.
    EXPECT_EQ(importiert(2, 5, "327,67"), patch(neuerSatz(2), 127, le16(32767)));
}

TEST_F(KonverterTest, LongTextsAreChainsOf102CharactersOwnedByKindLetterAndKey)
{
    std::string datei = dir + "RES.BMF";
    bool was = false;
    // The call fills in the channel and the last block of bm, through which the converters then
    // reach the file. The ASSERT below is needed because without a channel no text would be
    // stored.
    core::DB_Open(datei, 200, bm.kanal, bm.letzterBlock, was);
    ASSERT_GT(bm.kanal, 0);
    // The key comes first because each text block carries the key of its record as owner.
    std::string satz = importiert(1, 0, "K1");
    // One character more than a block holds, so the note needs a second block.
    const std::string text(103, 'x');
    satz = importiert(1, 2, std::string(102, 'a'), satz);
    satz = importiert(1, 17, text, satz);
    core::DB_Close(bm.kanal, was);
    const std::string f = readFile(datei);
    // Block 1 holds no text; the long text takes one block and the note two. A block has 128
    // bytes, so block n starts at (n - 1) * 128.
    ASSERT_EQ(f.size(), 4u * 128u);
    const std::string owner = "L" + pad("K1", 14);
    // Block 2: the long text, one block; blocks 3 and 4 the note, the
    // second padded with blanks.
    EXPECT_EQ(f.substr(128, 128), le32(1) + le32(0) + le16(1) + "T" + owner + std::string(102, 'a'));
    // The second number is the next block of the chain, 0 at its end, and the third the place
    // within the chain. Then come T for the long text or A for the note, the 15 characters of the
    // owner and 102 of text, which makes 4 + 4 + 2 + 1 + 15 + 102 = 128.
    EXPECT_EQ(f.substr(256, 128), le32(2) + le32(4) + le16(1) + "A" + owner + std::string(102, 'x'));
    EXPECT_EQ(f.substr(384, 128), le32(3) + le32(0) + le16(2) + "A" + owner + "x" + std::string(101, ' '));
    // The record itself keeps just the number of the first block of each chain.
    EXPECT_EQ(satz.substr(89, 4), le32(2));
    EXPECT_EQ(satz.substr(93, 4), le32(3));
    // Read back the same way, and empty without a block file.
    const exim::FeldKatalog kat = exim::KatalogBilden(1);
    core::DB_Open(datei, 200, bm.kanal, bm.letzterBlock, was);
    EXPECT_EQ(base::CStr(exim::ExpWertLohn(satz, kat, "Anmerkung", bm)), text);
    core::DB_Close(bm.kanal, was);
    bm = {};
    EXPECT_EQ(base::CStr(exim::ExpWertLohn(satz, kat, "Anmerkung", bm)), "");
}

TEST_F(KonverterTest, ExportValuesOfALabourRecord)
{
    std::string satz = neuerSatz(1);
    satz = patch(satz, 1, pad("  L7", 14));
    satz = patch(satz, 17, pad(" Maurer ", 40));
    satz = patch(satz, 61, le16(std::int16_t(addon::EDate2Num("24.12.2024"))));
    // One patch fills five neighbouring fields of two bytes from 109 on, in the order 13, 14, 15,
    // 11, 12, which is why field 11 reads 3 below.
    satz = patch(satz, 109, le16(-1) + le16(99) + le16(5) + le16(3) + le16(7));
    satz = patch(satz, 125, f64(12.5));
    satz = patch(satz, 157, le16(2));
    const exim::FeldKatalog kat = exim::KatalogBilden(1);
    // The record is captured by reference, so later calls see the change made further down.
    auto wert = [&](int k) { return exim::ExpWertLohn(satz, kat, kat.FeldNamen[std::size_t(k)], bm); };
    EXPECT_EQ(base::CStr(wert(0)), "L7");
    EXPECT_EQ(base::CStr(wert(1)), "Maurer");
    EXPECT_EQ(base::CStr(wert(4)), "12,5");
    EXPECT_TRUE(wert(8).isEmpty());  // flag 2: no value
    EXPECT_EQ(base::CStr(wert(10)), "24.12.2024");
    EXPECT_EQ(base::CStr(wert(11)), "3");
    EXPECT_EQ(base::CStr(wert(13)), "");  // -1: empty in its own field
    EXPECT_EQ(base::CStr(wert(14)), "99");
    EXPECT_EQ(base::CStr(wert(16)), "0");  // counted in the sum
    // 99 was still exported above; 100 leaves both the field and the sum empty.
    satz = patch(satz, 111, le16(100));
    EXPECT_EQ(base::CStr(wert(14)), "");
    EXPECT_EQ(base::CStr(wert(16)), "");
    // The field name is matched with its case, so a name in capitals finds no field and gives an
    // empty value.
    EXPECT_TRUE(exim::ExpWertLohn(satz, kat, base::UCase(kat.FeldNamen[1]), bm).isEmpty());
}

TEST_F(KonverterTest, ExportValuesOfMaterialAndEquipment)
{
    std::string m = neuerSatz(2);
    m = patch(m, 69, std::string("\x20\x00\x00\x00", 4));
    // The counterpart of the import: 1250 hundredths come out as 12,5.
    m = patch(m, 127, le16(1250));
    m = patch(m, 203, "ab  ");
    const exim::FeldKatalog km = exim::KatalogBilden(2);
    EXPECT_EQ(base::CStr(exim::ExpWertMaterial(m, km, km.FeldNamen[14], bm)), "J");
    EXPECT_EQ(base::CStr(exim::ExpWertMaterial(m, km, km.FeldNamen[5], bm)), "12,5");
    EXPECT_EQ(base::CStr(exim::ExpWertMaterial(m, km, km.FeldNamen[6], bm)), "ab  ");  // not trimmed

    // An equipment record older than the two-character code: its code
    // moves from offset 155 into the record's new field.
    std::string g = neuerSatz(3);
    g = patch(g, 155, "K");
    g = patch(g, 202, std::string(2, '\0'));
    const exim::FeldKatalog kg = exim::KatalogBilden(3);
    // Reading the value changes the record passed in, as the two checks below show: the old place
    // is blanked and the new field holds the code padded to two characters.
    EXPECT_EQ(base::CStr(exim::ExpWertGeraet(g, kg, kg.FeldNamen[7], bm)), "K");
    EXPECT_EQ(g.substr(155, 1), " ");
    EXPECT_EQ(g.substr(202, 2), "K ");
}

TEST_F(KonverterTest, WithoutResourceFilesAnImportStoresNothing)
{
    eximtest::writeFile(dir + "LOHN.TXT", "Nr\tText\r\nL1\tMaurer\r\n");
    auto& l = neuerLauf(1, 0, dir + "LOHN.TXT");
    // The captions come from the catalogue of the run, so the assignment lines can be set only
    // after the run exists.
    l.FeldListe = {l.katalog.FeldNamen[0] + " <==> Nr", l.katalog.FeldNamen[1] + " <==> Text"};
    ui.answerMsgBox(forms::vbOK);
    exim::ImportOptionen o = optionen(true, false);
    l.ExImDurchfuehren(o);
    // The labels hold the converted values, so the row was read and converted; it is the storing
    // that did not happen.
    EXPECT_EQ(l.Label1[0], pad("L1", 14));
    EXPECT_EQ(l.Label1[1], pad("Maurer", 40));
    for (const char* ext : {".BML", ".BMM", ".BMG", "P1.BML"})
        EXPECT_FALSE(std::filesystem::exists(dir + ext)) << ext;
}

} // namespace
