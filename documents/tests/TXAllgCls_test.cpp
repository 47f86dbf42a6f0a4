// The text-document client without a server: the kinds table, the file
// filters and the document-variable catalogue on a project laid out by hand.
#include "documents/TXAllgCls.h"

#include "address/ADRV3Cls.h"
#include "documents/tests/TXAllgSupport.h"
#include "platform/base/Strings.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

using documents::TXAllgCls;
using txtest::le16;
using txtest::le32;
using txtest::TXAllgTest;

// Checks the static tables of TXAllgCls and, above all, GetFelder, which fills an array of
// document variables for a set of document-type bits. The client is created after the base fixture
// has laid out settings and project, and is released before the base tears them down. Variable
// arrays count from 1, so an array for n variables has n + 1 slots and slot 0 is skipped. Tests
// fetch an array through felder and look records up with byId; the derived fixture TXAllgProjekt
// adds a project file with known bytes, so that the values can be checked too.
class TXAllgKatalog : public TXAllgTest {
protected:
    std::shared_ptr<TXAllgCls> client = nullptr;
    void SetUp() override
    {
        TXAllgTest::SetUp();
        client = std::make_shared<TXAllgCls>();
    }
    void TearDown() override
    {
        // The client keeps its address store open, so it goes before the base class clears up the
        // project around it.
        client.reset();
        TXAllgTest::TearDown();
    }
    // Serial-letter printing as EditTxFile sets it: the call for a missing
    // file stores the flag and returns 0 before any server exists.
    void setSBDruckAktiv(bool on)
    {
        // Stays empty through the call, which is how the helper proves that no server was started
        // just to set the flag.
        documents::TextoraPtr none;
        EXPECT_EQ(base::CInt(client->EditTxFile(1, tmp / "fehlt.ZTD", 0, false, "", base::Variant(""), none, 2, true,
                                                "", 0, false, 3, "", "", true, on)),
                  0);
        EXPECT_FALSE(none);
    }
    std::vector<core::TEXTORA_VAR> felder(std::int32_t aktion)
    {
        std::vector<core::TEXTORA_VAR> f;
        const std::int16_t n = client->GetFelder(aktion, f);
        // With n = 0 GetFelder leaves the array alone, so f still has size 0; the check then
        // compares 1 with 1 instead of looking at the size.
        EXPECT_EQ(std::size_t(n) + 1, n > 0 ? f.size() : 1u);
        return f;
    }
    static const core::TEXTORA_VAR* byId(const std::vector<core::TEXTORA_VAR>& f, std::int16_t id, int nth = 1)
    {
        // nth is counted down only on a matching id, thanks to the short circuit: for nth = 2 the
        // first match brings it to 1 and the second to 0. Too few matches give null. The pointer
        // leads into f and is valid only as long as that vector is.
        for (std::size_t i = 1; i < f.size(); ++i)
            if (f[i].nId == id && --nth == 0)
                return &f[i];
        return nullptr;
    }
};

TEST_F(TXAllgKatalog, KnownKindsGiveTheirDocTypeExtensionAndDescription)
{
    struct Row {
        std::int32_t bit, docType;
        const char* ext;
        // Resource number of the description; 0 stands for an expected empty string.
        int text;
    };
    const Row rows[] = {
        {1, 19, ".DBLV", 24310},     {2, 21, ".DBRE", 24315},       {4, 57, ".ZTV", 24250},
        {8, 27, ".ZTD", 24245},      {16, 72, ".SGTD", 24320},      {32, 137, ".BspProt", 26325},
        {64, 299, ".SbDrVo", 26320}, {128, 544, ".AdDrVo", 26345},  {256, 1064, ".EtDrVo", 25685},
        {512, 6176, ".YQ4KMA", 26330}, {1024, 10272, ".YQ4KMR", 26335}, {2048, 18464, ".YQ4KMZ", 26340},
        {4096, -32751, ".RKF", 28475},
        // Not a single known bit: nothing.
        {0, 0, "", 0}, {3, 0, "", 0}, {72, 0, "", 0}, {8192, 0, "", 0}, {-1, 0, "", 0},
    };
    // The lookup takes exactly one kind. 3 is 1 + 2 and 72 is 64 + 8, both made of known bits, yet
    // they give 0 and empty strings rather than a mixture.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.bit);
        EXPECT_EQ(TXAllgCls::GetFileTypeForKnownDocument(r.bit), r.docType);
        EXPECT_EQ(TXAllgCls::GetFileExtensionForKnownDocument(r.bit), r.ext);
        EXPECT_EQ(TXAllgCls::GetFileDescForKnownDocument(r.bit), r.text ? res(r.text) : std::string());
    }
    // The DocType of kind 4096 is the signed value of 0xFFFF8011.
    EXPECT_EQ(static_cast<std::uint32_t>(TXAllgCls::GetFileTypeForKnownDocument(4096)), 0xFFFF8011u);
    EXPECT_EQ(TXAllgCls::DefaultExtension(), ".ZTD");
}

TEST_F(TXAllgKatalog, FileFiltersTakeTheKindsInTheirFixedOrder)
{
    const auto pair = [&](int text, const std::string& ext) { return res(text) + " (" + ext + ")|*" + ext; };
    const std::string ztd = pair(24245, ".ZTD"), sgtd = pair(24320, ".SGTD"), dbre = pair(24315, ".DBRE"),
                      ztv = pair(24250, ".ZTV"), rkf = pair(28475, ".RKF");
    // These flags are not the kind bits of the test above: here 1 selects .ZTD, 2 .DBRE, 4 .ZTV, 8
    // .SGTD and 0x1000 .RKF. The output order is fixed and not by value: 12 is 8 + 4 and gives
    // .SGTD before .ZTV, while 9 is 8 + 1 and gives .ZTD before .SGTD.
    const std::pair<std::int32_t, std::string> rows[] = {
        {7, ztd + "|" + dbre + "|" + ztv},
        {12, sgtd + "|" + ztv},
        {9, ztd + "|" + sgtd},
        {0, ""},
        {0x1000, rkf},
        {0x100F, ztd + "|" + sgtd + "|" + dbre + "|" + ztv + "|" + rkf},
        // Flags outside the five select nothing.
        {0x10 | 0x20, ""},
    };
    for (const auto& [which, expected] : rows) {
        SCOPED_TRACE(which);
        EXPECT_EQ(TXAllgCls::GetFileFilters(which), expected);
    }
    // Pins the literal shape once, independent of the helper that builds the other expectations.
    EXPECT_NE(ztd.find(" (.ZTD)|*.ZTD"), std::string::npos);
}

TEST_F(TXAllgKatalog, DocTypeZeroIsInvalidAndWarnsOnlyWhenAsked)
{
    EXPECT_FALSE(TXAllgCls::IsDocTypeValid(0, false));
    EXPECT_TRUE(ui.shown().empty());
    // The answer is queued before the call that raises the message box. The call above must have
    // shown nothing, so exactly one box is recorded afterwards.
    ui.answerMsgBox(forms::vbOK, res(28500));
    EXPECT_FALSE(TXAllgCls::IsDocTypeValid(0, true));
    ASSERT_EQ(ui.shown().size(), 1u);
    EXPECT_NE(ui.shown()[0].text.find(res(28500) + "\r\n\r\n" + res(28501) + "\r\n" + res(28502)), std::string::npos);
    EXPECT_EQ(ui.shown()[0].caption, res(780));
}

TEST_F(TXAllgKatalog, CountsPerDocTypeFollowTheGroupRule)
{
    // Each count is a sum of group sizes: 16 for bit 0x1, 17 for 0x2, 19 for 0x4, 20 for 0x8, 40
    // for 0x10, 17 for 0x80, 19 for 0x200 and 5 for 0x8000. The 25 party records come once if 0x2,
    // 0x4 or 0x8000 is set. So 19 = 0x13 gives 16 + 17 + 40 + 25 = 98, and 57 = 0x39, without a
    // party bit, gives 16 + 20 + 40 = 76.
    const std::pair<std::int32_t, std::int16_t> rows[] = {
        {19, 98}, {21, 100}, {57, 76}, {27, 118}, {72, 20}, {137, 53}, {299, 78}, {544, 19}, {1064, 20},
        {6176, 0}, {10272, 0}, {18464, 0}, {-32751, 86},
        {0x20, 0}, {0x40, 0}, {0x200, 19}, {0x6, 17 + 19 + 25},
        // Bit 15 alone: the party group and the five records of step 6.
        {0x8000, 30},
    };
    for (const auto& [aktion, count] : rows) {
        SCOPED_TRACE(aktion);
        std::vector<core::TEXTORA_VAR> f;
        EXPECT_EQ(client->GetFelder(aktion, f), count);
        // A count of 0 leaves the array untouched, so there is nothing to check in it.
        if (count > 0) {
            ASSERT_EQ(f.size(), std::size_t(count) + 1);
            // Every slot 1..count was written.
            for (std::size_t i = 1; i < f.size(); ++i)
                EXPECT_EQ(f[i].nType, core::FT_DATA) << i;
        }
    }
}

TEST_F(TXAllgKatalog, ZeroLeavesTheCallersArrayAsItWas)
{
    // The array is filled beforehand to show that a call without variables neither clears nor
    // resizes it. A caller that reuses an array must go by the returned count, not by the size.
    std::vector<core::TEXTORA_VAR> f(3);
    f[2].nId = 77;
    f[2].strValue = "bleibt";
    EXPECT_EQ(client->GetFelder(0, f), 0);
    ASSERT_EQ(f.size(), 3u);
    EXPECT_EQ(f[2].nId, 77);
    EXPECT_EQ(f[2].strValue, "bleibt");
}

TEST_F(TXAllgKatalog, TextDocumentListsItsGroupsInOrder)
{
    // 27 is 0x1 + 0x2 + 0x8 + 0x10, so 16 + 17 + 20 + 40 records plus 25 parties make 118, and
    // slot 0 makes 119. The groups do not follow the bit values: project information (0x10) comes
    // before the cover (0x2).
    const auto f = felder(27);
    ASSERT_EQ(f.size(), 119u);
    // user 1..16, project information 17..56, parties 57..81, cover 82..98, address 99..118.
    const std::map<std::size_t, std::int16_t> starts = {
        {1, 7}, {16, 18}, {17, 1500}, {56, 1539}, {57, 500}, {81, 543}, {82, 1005}, {98, 1012}, {99, 2000},
        {108, 2025}, {116, 2024}, {118, 2020}};
    // Ids do not rise with the slots within a group: slot 108 has 2025 but slot 118 has 2020. Look
    // a variable up by its id, never by an offset from the group's start.
    for (const auto& [slot, id] : starts)
        EXPECT_EQ(f[slot].nId, id) << "slot " << slot;
    // Project information is 20 rows of two records, caption then value. Row r starts at slot 17 +
    // 2 * (r - 1), so the value of row 20 is slot 17 + 38 + 1 = 56, with id 1500 + 39 = 1539.
    EXPECT_EQ(f[17].strVarName, "{" + res(16310) + "01" + res(24370) + "}");
    EXPECT_EQ(f[56].strVarName, "{" + res(16310) + "20" + res(11965) + "}");
    EXPECT_EQ(f[56].strDescription, res(24885) + " 20");
    EXPECT_EQ(f[17].lValidDocTypes, 16);
    // Party mask of a type with bit 2 only.
    EXPECT_EQ(f[57].lValidDocTypes, 2);
    // All bits set: the user variables are valid for each document type.
    EXPECT_EQ(f[1].lValidDocTypes, -1);
}

TEST_F(TXAllgKatalog, UserGroupReadsTheSettingsAtTheCall)
{
    // Written after SetUp has already built the client, so the values can only appear if GetFelder
    // reads the settings at the call and not in the constructor.
    core::Reg_SetValue(core::HKEY_CURRENT_USER, core::Common, "UsrName", base::Variant("Maria Gruber"));
    core::Reg_SetValue(core::HKEY_CURRENT_USER, core::Common, "UsrAdr2", base::Variant("Hauptstraße 1"));
    core::Reg_SetValue(core::HKEY_CURRENT_USER, core::Common, "UserEmail", base::Variant("mg@example.at"));
    // The blanks around it must be gone in the variable's value.
    core::glUsr = " MG ";
    documents::gInstallationsText = "Installation 42";
    const auto f = felder(1);
    ASSERT_EQ(f.size(), 17u);
    struct Row {
        std::int16_t id;
        std::string name, desc, value;
    };
    // Address line n has id 11 + n, so only id 13 carries the stored second line; the lines
    // without a setting come back empty, not left out.
    const Row rows[] = {
        {7, res(24325), res(6445), "Baumeister Huber"},
        {2, res(24330), res(16405), tmp / "prj/Bau"},
        {3, res(24335), res(16410), ""},
        {4, res(24340), res(7170) + " 1", ""},
        {5, res(24345), res(7170) + " 2", ""},
        {6, res(24350), res(1590), ""},
        {8, res(24355), res(16415), "MG"},
        {9, res(24360), res(16315), "Installation 42"},
        {11, "{UserName}", res(34790), "Maria Gruber"},
        {12, "{UserAdr 1}", res(34795) + " 1", ""},
        {13, "{UserAdr 2}", res(34795) + " 2", "Hauptstraße 1"},
        {16, "{UserAdr 5}", res(34795) + " 5", ""},
        {17, "{UserEMail}", res(34800), "mg@example.at"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        const core::TEXTORA_VAR* v = byId(f, r.id);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->strVarName, r.name);
        EXPECT_EQ(v->strDescription, r.desc);
        EXPECT_EQ(v->strValue, r.value);
        EXPECT_EQ(v->nAttribs, 0);
    }
    // The home country in the screen language.
    EXPECT_FALSE(byId(f, 18)->strValue.empty());
    // A global that outlives the fixture, so it is emptied for the tests that follow.
    documents::gInstallationsText.clear();
}

TEST_F(TXAllgKatalog, AddressVariablesAreDynamicUnlessSerialLettersPrint)
{
    for (bool sb : {false, true}) {
        SCOPED_TRACE(sb);
        setSBDruckAktiv(sb);
        EXPECT_EQ(client->SBDruckAktiv(), sb);
        // Bit 8 brings the address group and bit 4 the invoice and party groups, so variables that
        // depend on the printing flag and variables that do not stand in the same array.
        const auto f = felder(8 | 4);
        for (std::size_t i = 1; i < f.size(); ++i) {
            // Only ids 2000 to 2025 switch with the flag. 524 and 537 are bound dynamically either
            // way, and the remaining ids are static either way.
            if (f[i].nId >= 2000 && f[i].nId <= 2025)
                EXPECT_EQ(f[i].nAttribs, sb ? 0 : core::VT_DYNAMIC_BINDING) << f[i].nId;
            else if (f[i].nId == 524 || f[i].nId == 537)
                EXPECT_EQ(f[i].nAttribs, core::VT_DYNAMIC_BINDING) << f[i].nId;
            else
                EXPECT_EQ(f[i].nAttribs, 0) << f[i].nId;
        }
    }
    const auto f = felder(8);
    // Compared character by character: 2004 has no blank after its "1.", while 2005 and 2011 have
    // one after the number.
    EXPECT_EQ(byId(f, 2004)->strDescription, "1." + res(1005) + " " + res(16420));
    EXPECT_EQ(byId(f, 2005)->strDescription, "2. " + res(1005) + " " + res(16420));
    EXPECT_EQ(byId(f, 2011)->strDescription, "1. " + res(16430) + " " + res(16420));
    EXPECT_EQ(byId(f, 2024)->strDescription, "2. " + res(24690));
    EXPECT_EQ(byId(f, 2025)->strVarName, res(32170));
}

TEST_F(TXAllgKatalog, FreePrintVariablesAreTheAddressStoresInItsOrder)
{
    // The address store builds the reference list itself, so a variable added there needs no
    // change here. Whole records are compared, from slot 1 on.
    std::vector<core::TEXTORA_VAR> frei;
    address::ADRV3Cls::InitFreieDruckVars(frei);
    const auto f = felder(0x200);
    ASSERT_EQ(f.size(), frei.size());
    for (std::size_t i = 1; i < f.size(); ++i)
        EXPECT_EQ(f[i], frei[i]) << i;
}

TEST_F(TXAllgKatalog, GroupOf3000IsStaticAndEmpty)
{
    const auto f = felder(0x80);
    ASSERT_EQ(f.size(), 18u);
    for (std::size_t i = 1; i <= 17; ++i) {
        EXPECT_EQ(f[i].nId, 3000 + std::int16_t(i - 1));
        // Names lie five resource numbers apart: slot 1 uses 24800 and slot 17 uses 24800 + 80 =
        // 24880.
        EXPECT_EQ(f[i].strVarName, res(24800 + 5 * int(i - 1)));
        EXPECT_EQ(f[i].lValidDocTypes, 128);
        EXPECT_EQ(f[i].strValue, "");
    }
    // Slots 11 and 12 share one description text and differ only in the number behind it.
    EXPECT_EQ(f[11].strDescription, res(24770) + " 1");
    EXPECT_EQ(f[12].strDescription, res(24770) + " 2");
    EXPECT_EQ(f[13].strDescription, res(24775));
    EXPECT_EQ(f[17].strDescription, res(24795));
}

// A .PLV and .PLT of a project, laid out by hand.
class TXAllgProjekt : public TXAllgKatalog {
protected:
    // Holds the file's bytes in memory only. Set all fields first and call writeProject before
    // GetFelder; a field set later does not reach the disk.
    PLV plv;
    void writeProject() { writeFile(core::AktProjekt + ".PLV", plv.bytes); }
};

TEST_F(TXAllgProjekt, CoverAndInvoiceAmountsInTheMoneyFormat)
{
    // A field is given by record, column and raw bytes; amounts are doubles of 8 bytes. The one at
    // column 33 ends at 40, directly before the letter at 41 that decides whether it is shown.
    plv.field(16, 208, le64(1234.5));   // 516 cover
    plv.field(16, 224, le64(0.0));      // 517 cover: a blank
    plv.field(16, 232, le64(-1000000)); // 501 cover
    plv.field(16, 33, le64(99.999));    // 1001
    plv.field(16, 41, "A");
    plv.field(8, 179, le64(12.5));      // 516 invoice
    plv.field(8, 171, le64(7));         // 501 invoice
    plv.field(2, 202, "Bauherr   ");    // 1005
    plv.field(6, 33, "01.02.2027");     // 1007
    plv.field(6, 43, "10:30");          // 1008
    plv.field(8, 5, "RE-2027-01          "); // 513
    writeProject();

    const auto f = felder(0x2 | 0x4);
    ASSERT_EQ(f.size(), std::size_t(17 + 19 + 25 + 1));
    struct Row {
        std::int16_t id;
        int nth;
        std::string value;
        std::int32_t valid;
    };
    // Amounts are rounded to two places, with dots for thousands: 99.999 becomes 100,00. 516 and
    // 501 occur in both the cover and the invoice group, hence nth. The mask tells where an id
    // belongs: 2 cover only, 4 invoice only, 6 both. Texts lose their padding blanks. 518 shows
    // 0,00 where other zero amounts show a single blank.
    const Row rows[] = {
        {516, 1, "1.234,50", 6}, {517, 1, " ", 6}, {501, 1, "-1.000.000,00", 6}, {1001, 1, "100,00", 2},
        {1005, 1, "Bauherr", 2}, {1007, 1, "01.02.2027", 2}, {1008, 1, "10:30", 2},
        {516, 2, "12,50", 6}, {501, 2, "7,00", 6}, {513, 1, "RE-2027-01", 4},
        // An amount never written is 0: a blank.
        {520, 1, " ", 4},
        {518, 1, "0,00", 6},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.id) + "/" + std::to_string(r.nth));
        const core::TEXTORA_VAR* v = byId(f, r.id, r.nth);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->strValue, r.value);
        EXPECT_EQ(v->lValidDocTypes, r.valid);
    }
}

TEST_F(TXAllgProjekt, LetterBEmptiesTheLVTotalOnly)
{
    // The same amount field as in the test above, but with letter B behind it: 1001 becomes an
    // empty string, not the blank of a zero amount, and 1002 beside it keeps its value.
    plv.field(16, 33, le64(500));
    plv.field(16, 41, "B");
    plv.field(16, 216, le64(1234.5));
    writeProject();
    const auto f = felder(0x2);
    EXPECT_EQ(byId(f, 1001)->strValue, "");
    EXPECT_EQ(byId(f, 1002)->strValue, "1.234,50");
}

TEST_F(TXAllgProjekt, HighBitsRepeatTheInvoiceTextsWithTheirMask)
{
    plv.field(9, 171, "ZB-12       ");
    writeProject();
    // 32785 is 0x8011, the same low 16 bits as the document type -32751 used elsewhere. User and
    // project groups fill slots 1 to 56, the parties 57 to 81, and the five extra records 82 to
    // 86.
    const auto f = felder(32785);  // bits 0x1, 0x10 and 0x8000
    ASSERT_EQ(f.size(), std::size_t(16 + 40 + 25 + 5 + 1));
    // The five records follow the party group directly.
    EXPECT_EQ(f[82].nId, 513);
    EXPECT_EQ(f[86].nId, 534);
    EXPECT_EQ(f[85].strValue, "ZB-12");
    // -32768 is bit 0x8000 with its sign extended, so the mask is negative too; a comparison with
    // 32768 would fail.
    for (std::size_t i = 82; i <= 86; ++i)
        EXPECT_EQ(f[i].lValidDocTypes, -32768) << i;
    EXPECT_EQ(f[57].lValidDocTypes, -32768);
}

TEST_F(TXAllgProjekt, ProjectInformationAndPartyBlocksFromTheTextStore)
{
    // Project information: chain "i" at block 2 of the .PLT, two rows.
    const auto infoZeile = [](const std::string& caption, const std::string& value) {
        // The caption takes the first 30 characters and the value follows; the row is padded with
        // blanks to 117.
        std::string p = caption;
        p.resize(30, ' ');
        p += value;
        p.resize(117, ' ');
        return p;
    };
    // Party block "A" in the newer layout (marker 400 at column 115): blocks 4..10.
    std::vector<std::string> bloecke = {block(2, 3, 1, 'i', "", infoZeile("Bauvorhaben", "Wohnhaus Linz")),
                                        block(2, 0, 2, 'i', "", infoZeile("Bauzeit", "2027"))};
    // The literal with \xDF is split because the e after it is a hex digit and would be drawn into
    // the escape. The byte is the ANSI sharp s, which must come back as the UTF-8 letter in 506.
    const char* zeilen[7] = {"Bauherr GmbH", "z.H. Frau Berger", "Postfach 5", "Ringstra\xDF" "e 1", "4020 Linz",
                             "", "DE"};
    for (int i = 1; i <= 7; ++i) {
        std::string p = zeilen[i - 1];
        p.resize(117, ' ');
        if (i == 1)
            p.replace(114, 2, le16(400));
        bloecke.push_back(block(i == 1 ? 7 : 2 + i, i == 7 ? 0 : 4 + i, std::int16_t(i), 'A', "", p));
    }
    writeFile(core::AktProjekt + ".PLT", recordFile(2, 128, bloecke));
    // Start blocks of the two chains: 2 for the project information, 4 for block A. They must
    // match the order in which the blocks were pushed above.
    plv.field(2, 342, le32(2));
    plv.field(4, 311, le32(4));  // block "A", newer layout (record 4 of the LV header)
    writeProject();

    const auto f = felder(0x10 | 0x2);
    // Captions have even ids and values odd ones: row 2 is 1502 and 1503. 1504 would be the
    // caption of row 3, which the chain does not have, so it is empty.
    EXPECT_EQ(byId(f, 1500)->strValue, "Bauvorhaben");
    EXPECT_EQ(byId(f, 1501)->strValue, "Wohnhaus Linz");
    EXPECT_EQ(byId(f, 1503)->strValue, "2027");
    EXPECT_EQ(byId(f, 1504)->strValue, "");
    EXPECT_EQ(byId(f, 503)->strValue, "Bauherr GmbH");
    EXPECT_EQ(byId(f, 506)->strValue, "Ringstraße 1");
    EXPECT_EQ(byId(f, 503)->strDescription, res(3710) + " 1 (" + res(1005) + " 1)");
    // Line 7 is a country code: its print-language name in upper case.
    const std::string land = byId(f, 541)->strValue;
    EXPECT_FALSE(land.empty());
    EXPECT_EQ(land, base::UCase(land));
    EXPECT_EQ(byId(f, 508)->strValue, "");
    EXPECT_EQ(byId(f, 542)->strValue, "");
}

TEST_F(TXAllgProjekt, MissingProjectFilesGiveEmptyValuesAndCreateNothing)
{
    const auto f = felder(-32751);
    ASSERT_EQ(f.size(), 87u);
    for (std::size_t i = 1; i < f.size(); ++i) {
        // With no project file at all, amounts come back as empty strings, not as the blank that a
        // zero amount in an existing file gives; only 518 still shows 0,00. Ids outside 500 to
        // 1999 come from the user settings and are left out here.
        if (f[i].nId >= 500 && f[i].nId < 2000) {
            EXPECT_EQ(f[i].strValue, f[i].nId == 518 ? "0,00" : "") << f[i].nId;
        }
    }
    // Reading must not leave new empty project files behind as a side effect of opening them.
    EXPECT_FALSE(std::filesystem::exists(core::AktProjekt + ".PLV"));
    EXPECT_FALSE(std::filesystem::exists(core::AktProjekt + ".PLT"));
}

TEST_F(TXAllgProjekt, TheProjectFileIsClosedAfterTheCall)
{
    // The file has to exist, so that the call really opens it and has something to close.
    writeProject();
    // The client's address store stays open; nothing else may.
    const auto before = core::DBKanal;
    // The channel table was copied just before; a channel this call opened and left open would
    // differ in its Zugriffsart.
    felder(27);
    for (std::size_t k = 1; k < core::DBKanal.size(); ++k)
        EXPECT_EQ(core::DBKanal[k].Zugriffsart, before[k].Zugriffsart) << "channel " << k;
}

TEST_F(TXAllgKatalog, LandNameIsEmptyAtHomeAndUpperCasedAbroad)
{
    // No code, the home country and an unknown code all give an empty name, so a caller cannot
    // tell them apart by the result. For a foreign country only the upper case is checked, not the
    // wording.
    EXPECT_EQ(client->LandName(""), "");
    EXPECT_EQ(client->LandName("AT"), "");
    EXPECT_EQ(client->LandName("QQ"), "");
    const std::string de = client->LandName("DE");
    EXPECT_FALSE(de.empty());
    EXPECT_EQ(de, base::UCase(de));
}

} // namespace
