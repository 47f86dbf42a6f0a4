// The summary-information exports of Utilor: a Word-like file laid out by
// hand reads its title and creation time, the refusals give their codes,
// a file in use gives -2 and a text file -3, and written values read back.
#include "native/utilor/Utilor.h"

#include "platform/base/testing/TempFolder.h"
#include "platform/cfb/CompoundFile.h"
#include "platform/files/FileHandle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Low byte first, as the property set format stores its numbers: 1252 is 0x04E4 and becomes E4 04.
void put16(Bytes& b, std::uint16_t v) {
    b.push_back(v & 0xFF);
    b.push_back(v >> 8);
}
// The same byte order for four bytes: 48 becomes 30 00 00 00.
void put32(Bytes& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// The summary stream a Word file carries, laid out by hand: code page
// 1252, title (id 2) as VT_LPSTR "Angebot", created (id 12) as the file
// time of 2024-03-05 10:30:15 UTC (0x01DA6EE81C78D580).
Bytes wordSummaryStream() {
    Bytes b = {0xFE, 0xFF, 0, 0, 0x05, 0x01, 0x02, 0x00};
    b.insert(b.end(), 16, 0);
    put32(b, 1);
    const std::uint8_t fmtid[16] = {0xE0, 0x85, 0x9F, 0xF2, 0xF9, 0x4F, 0x68, 0x10,
                                    0xAB, 0x91, 0x08, 0x00, 0x2B, 0x27, 0xB3, 0xD9};
    b.insert(b.end(), fmtid, fmtid + 16);
    // Where the section starts, counted from the start of the stream: 8 + 16 + 4 + 16 bytes so far
    // and these 4 make 48. Adding anything before this point would change the number.
    put32(b, 48);
    // section: size 68, 3 properties; values at 32 (8 bytes), 40 (16), 56 (12)
    put32(b, 68); put32(b, 3);
    // Pairs of property id and offset, counted from the start of the section, not of the stream.
    // The section's size and count take 8 bytes and the three pairs 24, so the first value lies at
    // 32.
    put32(b, 1); put32(b, 32);
    put32(b, 2); put32(b, 40);
    put32(b, 12); put32(b, 56);
    // Type 2 is a 16-bit integer; type and value are each padded to four bytes, 8 in all.
    put16(b, 2); put16(b, 0); put16(b, 1252); put16(b, 0);
    // Type 30 is VT_LPSTR. The length 8 counts the seven letters and the NUL, so type, length and
    // text fill 4 + 4 + 8 = 16 bytes without padding.
    put16(b, 30); put16(b, 0); put32(b, 8);
    for (char c : std::string("Angebot")) b.push_back(static_cast<std::uint8_t>(c));
    b.push_back(0);
    // Type 64 is a file time, stored with its low half first. With the type that makes 12 bytes,
    // and 56 + 12 gives the section size of 68.
    put16(b, 64); put16(b, 0); put32(b, 0x1C78D580); put32(b, 0x01DA6EE8);
    return b;
}

// Reads a byte array as 16-bit words, low byte first: E8 07 gives 2024. The 16 bytes of a time
// give eight words: year, month, weekday, day, hour, minute, second, millisecond. An odd last byte
// would be left out.
std::vector<std::uint16_t> record(SAFEARRAY* a) {
    std::vector<std::uint16_t> r;
    auto* d = static_cast<const std::uint8_t*>(a->data);
    for (std::uint32_t i = 0; i + 1 < a->count; i += 2) r.push_back(static_cast<std::uint16_t>(d[i] | (d[i + 1] << 8)));
    return r;
}

// Cuts each UTF-16 unit down to one char, which is right for ASCII alone; texts with umlauts are
// compared as u16string instead. A null string gives an empty one.
std::string text(BSTR s) {
    std::string out;
    for (std::uint32_t i = 0; i < SysStringLen(s); ++i) out += static_cast<char>(s[i]);
    return out;
}

// The ids count from 1, while the value arrays in the tests count from 0, so ids and values must
// be matched by position and not by index. The caller destroys the array.
SAFEARRAY* idArray(std::vector<std::int32_t> ids) {
    SAFEARRAY* a = SafeArrayCreateVector(VT_I4, 1, static_cast<std::uint32_t>(ids.size()));
    for (std::size_t i = 0; i < ids.size(); ++i) static_cast<std::int32_t*>(a->data)[i] = ids[i];
    return a;
}

// Googletest builds a new fixture for each test, so every test has its own temporary folder and no
// file carries over from one to another.
class SummaryInformationTest : public ::testing::Test {
protected:
    base::test::TempFolder tmp;
    std::string wordFile() {
        cfb::CompoundWriter w;
        w.addStream("WordDocument", Bytes(600, 0x11));
        Bytes s = wordSummaryStream();
        // The stream name begins with the control character 5. The escape ends before the S, which
        // is not a hex digit; a letter from A to F there would be read as part of it.
        w.addStream("\x05SummaryInformation", s);
        auto bytes = w.finish();
        const std::string p = tmp / "angebot.doc";
        base::test::writeFile(p, std::string(bytes.begin(), bytes.end()));
        return p;
    }
    // A valid compound file without any property set: reading finds nothing in it, and a write has
    // to create the set. Its one stream lets a test check that writing keeps what was there.
    std::string emptyCompound(const std::string& name) {
        cfb::CompoundWriter w;
        w.addStream("DataBlock", Bytes{1, 2, 3});
        auto bytes = w.finish();
        const std::string p = tmp / name;
        base::test::writeFile(p, std::string(bytes.begin(), bytes.end()));
        return p;
    }
};

TEST_F(SummaryInformationTest, WordFileGivesTitleAsTextAndCreationAsLocalRecord) {
    const std::string f = wordFile();
    SAFEARRAY* ids = idArray({2, 12, 4});
    // Must be null on entry, as an array already there is refused. The call creates the array, and
    // the caller destroys it.
    SAFEARRAY* values = nullptr;
    ASSERT_EQ(ReadSummaryInformation(f.c_str(), 1, &ids, &values), 1);
    ASSERT_NE(values, nullptr);
    EXPECT_EQ(values->lbound, 0);
    ASSERT_EQ(values->count, 3u);
    auto* v = static_cast<VARIANT*>(values->data);
    ASSERT_EQ(v[0].vt, VT_BSTR);
    EXPECT_EQ(text(v[0].bstrVal), "Angebot");
    // A time comes back as a byte array with a record of eight words, not as a date variant. The
    // stored time is UTC and the record is local, so 10:30 becomes 11:30.
    ASSERT_EQ(v[1].vt, VT_ARRAY | VT_UI1);
    ASSERT_EQ(v[1].parray->count, 16u);
    // Vienna in March is one hour ahead; 2024-03-05 was a Tuesday.
    EXPECT_EQ(record(v[1].parray), (std::vector<std::uint16_t>{2024, 3, 2, 5, 11, 30, 15, 0}));
    EXPECT_EQ(v[2].vt, VT_EMPTY); // no author stored
    SafeArrayDestroy(values);
    SafeArrayDestroy(ids);
}

TEST_F(SummaryInformationTest, RefusalsAndFileStatesGiveTheirCodes) {
    const std::string word = wordFile();
    const std::string textFile = tmp / "notiz.txt";
    base::test::writeFile(textFile, "Nur Text, keine Ablage");
    const std::string emptyFile = tmp / "leer.doc";
    base::test::writeFile(emptyFile, "");
    const std::string missing = tmp / "fehlt.doc";
    const std::string noSummary = emptyCompound("ohne.ztd");
    SAFEARRAY* noIds = SafeArrayCreateVector(VT_I4, 0, 0);
    struct Case {
        const char* what;
        const char* path;
        int set;
        bool withIds;
        int expected;
    };
    // Sets 1 to 3 are accepted, and others give -1. A file that is not a compound file gives -3,
    // while a missing file and a missing set both give 0.
    const Case cases[] = {
        {"no path", nullptr, 1, true, 0},
        {"set 0", word.c_str(), 0, true, -1},
        {"set 4", word.c_str(), 4, true, -1},
        {"set 3 is accepted", word.c_str(), 3, true, 0}, // accepted, but this file has none
        {"no id array", word.c_str(), 1, false, -1},
        {"text file", textFile.c_str(), 1, true, -3},
        {"empty file", emptyFile.c_str(), 1, true, -3},
        {"missing file", missing.c_str(), 1, true, 0},
        {"compound file without the set", noSummary.c_str(), 1, true, 0},
        {"document summary missing", word.c_str(), 2, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without ids the call still gets a valid address, but the array pointer behind it is
        // null.
        SAFEARRAY* ids = c.withIds ? idArray({2}) : nullptr;
        SAFEARRAY* values = nullptr;
        EXPECT_EQ(ReadSummaryInformation(c.path, static_cast<std::int16_t>(c.set), &ids, &values), c.expected);
        // After every refusal the pointer is still null, so a caller has nothing to free.
        EXPECT_EQ(values, nullptr);
        if (ids) SafeArrayDestroy(ids);
    }
    // An empty id list reads nothing and succeeds without creating values.
    SAFEARRAY* values = nullptr;
    EXPECT_EQ(ReadSummaryInformation(word.c_str(), 1, &noIds, &values), 1);
    EXPECT_EQ(values, nullptr);
    // A value array already there is refused and left as it is.
    SAFEARRAY* ids = idArray({2});
    SAFEARRAY* held = SafeArrayCreateVector(VT_I4, 0, 1);
    SAFEARRAY* before = held;
    EXPECT_EQ(ReadSummaryInformation(word.c_str(), 1, &ids, &held), -1);
    EXPECT_EQ(held, before);
    SafeArrayDestroy(held);
    SafeArrayDestroy(ids);
    SafeArrayDestroy(noIds);
}

TEST_F(SummaryInformationTest, FileInUseByAnotherHandleGivesMinusTwo) {
    const std::string word = wordFile();
    struct Case {
        const char* what;
        files::Access access;
        files::Share share;
        int expected;
    };
    const Case cases[] = {
        {"held exclusively", files::Access::Read, files::Share::DenyReadWrite, -2},
        {"open for writing", files::Access::ReadWrite, files::Share::DenyNone, -2},
        {"read by another, sharing", files::Access::Read, files::Share::DenyWrite, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Lives until the end of this turn of the loop, so both calls below meet the file while it
        // is held, and the next row starts with it released.
        files::FileHandle other(word, c.access, files::Disposition::OpenExisting, c.share);
        SAFEARRAY* ids = idArray({2});
        SAFEARRAY* values = nullptr;
        EXPECT_EQ(ReadSummaryInformation(word.c_str(), 1, &ids, &values), c.expected);
        if (values) SafeArrayDestroy(values);
        SafeArrayDestroy(ids);
        // Writing needs the file to itself.
        SAFEARRAY* wids = idArray({2});
        SAFEARRAY* wvalues = SafeArrayCreateVector(VT_VARIANT, 0, 1);
        // Fails in all three rows, even in the last, where reading works: that handle shares the
        // file with readers but not with writers. One value for one id keeps the counts equal, so
        // the 0 comes from the file and not from the argument check, which gives -1.
        EXPECT_EQ(WriteSummaryInformation(word.c_str(), 1, &wids, &wvalues), 0);
        SafeArrayDestroy(wvalues);
        SafeArrayDestroy(wids);
    }
}

TEST_F(SummaryInformationTest, WrittenValuesReadBackAndShortDatesBecomeEmpty) {
    const std::string f = emptyCompound("brief.ztd");
    // Four ids for four values of different kinds: a number, two strings and a byte array. The
    // types are read back below as well as the contents.
    SAFEARRAY* ids = idArray({2, 14, 15, 5});
    SAFEARRAY* values = SafeArrayCreateVector(VT_VARIANT, 0, 4);
    auto* v = static_cast<VARIANT*>(values->data);
    const std::u16string company = u"Bau GmbH & Co";
    v[0].vt = VT_I4; v[0].lVal = 3;
    // The length counts UTF-16 units, so the umlaut is one of the six. The array owns the strings
    // from here on and frees them when it is destroyed.
    v[1].vt = VT_BSTR; v[1].bstrVal = SysAllocStringLen(u"Müller", 6);
    v[2].vt = VT_BSTR; v[2].bstrVal = SysAllocStringLen(company.data(), static_cast<std::uint32_t>(company.size()));
    // A 15-byte date is not a time record: stored as an empty value.
    v[3].vt = VT_ARRAY | VT_UI1; v[3].parray = SafeArrayCreateVector(VT_UI1, 0, 15);
    // Set 2 does not exist yet: it is created.
    ASSERT_EQ(WriteSummaryInformation(f.c_str(), 2, &ids, &values), 1);
    // The input is gone before the file is read, so the values below must come from what was
    // stored.
    SafeArrayDestroy(values);

    SAFEARRAY* back = nullptr;
    ASSERT_EQ(ReadSummaryInformation(f.c_str(), 2, &ids, &back), 1);
    auto* r = static_cast<VARIANT*>(back->data);
    EXPECT_EQ(r[0].vt, VT_I4);
    EXPECT_EQ(r[0].lVal, 3);
    ASSERT_EQ(r[1].vt, VT_BSTR);
    // Compared as UTF-16, since narrowing to single chars would not keep the umlaut comparable.
    EXPECT_EQ(std::u16string(r[1].bstrVal, SysStringLen(r[1].bstrVal)), u"Müller");
    EXPECT_EQ(std::u16string(r[2].bstrVal, SysStringLen(r[2].bstrVal)), company);
    EXPECT_EQ(r[3].vt, VT_EMPTY);
    SafeArrayDestroy(back);
    SafeArrayDestroy(ids);

    // The stream written before stays.
    cfb::CompoundReader reader(f);
    EXPECT_EQ(reader.openStream("DataBlock").readAll(10), (Bytes{1, 2, 3}));
}

TEST_F(SummaryInformationTest, LocalTimeRecordsRoundTripAcrossSummerTime) {
    const std::string f = emptyCompound("zeit.ztd");
    // The weekday is the third word, with Sunday as 0. A file time does not store it, so it is
    // worked out again on reading and has to be right here: 31 December 1999 was a Friday, 5.
    const std::vector<std::uint16_t> records[] = {
        {2024, 3, 2, 5, 11, 30, 15, 250}, // winter time
        {2024, 7, 1, 1, 8, 0, 0, 0},      // summer time
        {1999, 12, 5, 31, 23, 59, 59, 999},
    };
    // All records go into one file: the first write creates the set, and the later ones replace
    // the value stored under id 12.
    for (const auto& rec : records) {
        SCOPED_TRACE(rec[0] * 100 + rec[1]);
        SAFEARRAY* ids = idArray({12});
        SAFEARRAY* values = SafeArrayCreateVector(VT_VARIANT, 0, 1);
        auto* v = static_cast<VARIANT*>(values->data);
        v[0].vt = VT_ARRAY | VT_UI1;
        v[0].parray = SafeArrayCreateVector(VT_UI1, 0, 16);
        auto* d = static_cast<std::uint8_t*>(v[0].parray->data);
        // The reverse of record(): low byte first, so 2024 (0x07E8) is written as E8 07.
        for (int i = 0; i < 8; ++i) {
            d[2 * i] = static_cast<std::uint8_t>(rec[i]);
            d[2 * i + 1] = static_cast<std::uint8_t>(rec[i] >> 8);
        }
        ASSERT_EQ(WriteSummaryInformation(f.c_str(), 1, &ids, &values), 1);
        SafeArrayDestroy(values);
        SAFEARRAY* back = nullptr;
        ASSERT_EQ(ReadSummaryInformation(f.c_str(), 1, &ids, &back), 1);
        auto* r = static_cast<VARIANT*>(back->data);
        ASSERT_EQ(r[0].vt, VT_ARRAY | VT_UI1);
        // Milliseconds must survive too. A file time counts steps of 100 nanoseconds, so 250 and
        // 999 fit without rounding.
        EXPECT_EQ(record(r[0].parray), rec);
        SafeArrayDestroy(back);
        SafeArrayDestroy(ids);
    }
}

TEST_F(SummaryInformationTest, WriteRefusals) {
    const std::string f = emptyCompound("x.ztd");
    const std::string textFile = tmp / "notiz.txt";
    base::test::writeFile(textFile, "kein Verbund");
    const std::string missing = tmp / "fehlt.ztd";
    struct Case {
        const char* what;
        const char* path;
        int set;
        std::uint32_t ids, values;
        int expected;
    };
    // Unequal counts and an unknown set give -1. A null path and a file that cannot be used give
    // 0, also for the text file, where reading gives -3.
    const Case cases[] = {
        {"no path", nullptr, 1, 1, 1, 0},
        {"counts differ", f.c_str(), 1, 2, 1, -1},
        {"set 9", f.c_str(), 9, 1, 1, -1},
        {"text file", textFile.c_str(), 1, 1, 1, 0},
        {"missing file", missing.c_str(), 1, 1, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // New arrays start zeroed, so the ids are 0 and the values are empty variants; the rows
        // differ in counts, set and path.
        SAFEARRAY* ids = SafeArrayCreateVector(VT_I4, 0, c.ids);
        SAFEARRAY* values = SafeArrayCreateVector(VT_VARIANT, 0, c.values);
        EXPECT_EQ(WriteSummaryInformation(c.path, static_cast<std::int16_t>(c.set), &ids, &values), c.expected);
        SafeArrayDestroy(values);
        SafeArrayDestroy(ids);
    }
    SAFEARRAY* ids = idArray({2});
    SAFEARRAY* none = nullptr;
    EXPECT_EQ(WriteSummaryInformation(f.c_str(), 1, &ids, &none), -1);
    SafeArrayDestroy(ids);
    // The refused write must leave a file that is not a compound file exactly as it was.
    EXPECT_EQ(base::test::readFile(textFile), "kein Verbund");
}

} // namespace
