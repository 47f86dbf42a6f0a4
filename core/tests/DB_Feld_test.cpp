// Field reads and writes by position, judged from the file's bytes.
#include "EngineTestSupport.h"

#include "core/DB_Feld.h"
#include "platform/addon/Addon.h"

namespace {

using enginetest::EngineTest;

// Writes and reads single fields of a record through DB_WriteByte and DB_ReadByte and compares
// them with the bytes in the file. Before each test a PGW file with one data record of 512 dots is
// made and opened as ch; a dot that survives marks a byte left untouched. Field positions count
// from 1, so position 11 is offset 10 in the record.
class DB_FeldTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        writeFile(path("F.PGW"), makeFile(2, 512, {std::string(512, '.')}));
        int32_t last = 0;
        bool wo = false;
        ch = open("F.PGW", core::DBZugriffRandom, last, wo);
        ASSERT_GT(ch, 0);
    }
    // Reads the file itself, not the channel, so a write must have reached it without a close.
    // Record 2 starts at 512, after the one header record.
    std::string rec() { return readFile(path("F.PGW")).substr(512, 512); }
    int16_t ch = 0;
};

TEST_F(DB_FeldTest, WriteByValueType)
{
    // The width pads or cuts texts only: an int16_t in a field of 4 fills two bytes and leaves two
    // dots. The letter Ä takes one byte, C4, and a blank fills the second.
    struct Case {
        base::Variant value;
        int16_t width;
        std::string bytes;  // what the field holds afterwards
    } cases[] = {
        {base::Variant("AB"), 4, "AB  "},
        {base::Variant("ABCDEF"), 4, "ABCD"},
        {base::Variant(int16_t(-2)), 4, "\xFE\xFF.."},
        {base::Variant(int32_t(0x01020304)), 4, "\x04\x03\x02\x01"},
        {base::Variant(1.5), 8, addon::MKD(1.5)},
        {base::Variant(true), 2, "\xFF\xFF"},
        {base::Variant("Ä"), 2, "\xC4 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(base::TypeName(c.value));
        writeFile(path("F.PGW"), makeFile(2, 512, {std::string(512, '.')}));
        EXPECT_TRUE(core::DB_WriteByte(ch, 2, 512, 11, c.width, c.value));
        std::string r = rec();
        EXPECT_EQ(r.substr(10, c.bytes.size()), c.bytes);
        EXPECT_EQ(r.substr(0, 10), std::string(10, '.'));
        EXPECT_EQ(r.substr(10 + c.bytes.size()), std::string(512 - 10 - c.bytes.size(), '.'));
    }
}

TEST_F(DB_FeldTest, NothingWrittenIsReportedAsFalse)
{
    std::string before = readFile(path("F.PGW"));
    EXPECT_FALSE(core::DB_WriteByte(ch, 2, 300, 1, 4, base::Variant("x")));        // length not handled
    EXPECT_FALSE(core::DB_WriteByte(ch, 2, 512, 1, 8, base::Variant::date(46000)));  // dates are not stored
    EXPECT_FALSE(core::DB_WriteByte(0, 2, 512, 1, 4, base::Variant("x")));
    int32_t last = 0;
    bool wo = false;
    int16_t ro = open("F.PGW", core::DBZugriffBinaerLesen, last, wo);
    EXPECT_FALSE(core::DB_WriteByte(ro, 2, 512, 1, 4, base::Variant("x")));  // 75: no dialog
    EXPECT_TRUE(dialogs.errors.empty());
    EXPECT_EQ(readFile(path("F.PGW")), before);
    EXPECT_EQ(core::DB_ErrorContext(), "DB_WriteByte | Satznummer = 2 | Offset = 1");
}

TEST_F(DB_FeldTest, ReadTrimsTextsButNotNumbers)
{
    ASSERT_TRUE(core::DB_WriteByte(ch, 2, 512, 1, 6, base::Variant("ab")));
    EXPECT_TRUE(core::DB_ReadByte(ch, 2, 512, 1, 6).sameAs(base::Variant("ab")));
    // 0x2020 is two blanks: as a number it must come back whole.
    ASSERT_TRUE(core::DB_WriteByte(ch, 2, 512, 20, 2, base::Variant(int16_t(0x2020))));
    base::Variant raw = core::DB_ReadByte(ch, 2, 512, 20, 2, true);
    ASSERT_TRUE(raw.isString());
    EXPECT_EQ(addon::CVI(raw.stringValue()), 0x2020);
    // The same two bytes read as text are trimmed to an empty string, which is why numbers need
    // the raw read above.
    EXPECT_TRUE(core::DB_ReadByte(ch, 2, 512, 20, 2).sameAs(base::Variant("")));
    // A read that cannot be done gives an empty Variant, which differs from the empty string of a
    // blank field.
    EXPECT_TRUE(core::DB_ReadByte(0, 2, 512, 1, 2).isEmpty());
    EXPECT_TRUE(core::DB_ReadByte(ch, 2, 500, 1, 2).isEmpty());
}

TEST_F(DB_FeldTest, SortedFlagOfLvFile)
{
    std::string bytes = makeFile(41, 384, {});
    // Record 2 lies inside the header block of 40 records. Its position 288 is file offset 384 +
    // 287 = 671.
    bytes.replace(384 + 287, 2, le16(-1));
    writeFile(path("X.PLV"), bytes);
    int32_t last = 0;
    bool wo = false;
    int16_t lv = open("X.PLV", core::DBZugriffRandomLesen, last, wo);
    base::Variant flag = core::DB_ReadByte(lv, 2, 384, 288, 2, true);
    EXPECT_EQ(addon::CVI(flag.stringValue()), -1);
}

} // namespace
