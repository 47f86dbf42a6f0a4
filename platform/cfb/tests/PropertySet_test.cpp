// Property sets: a stream laid out by hand reads with every value type,
// damaged streams are refused with 321 and never read past their bytes,
// and writing replaces and appends values while keeping what it does not
// understand.
#include "platform/cfb/PropertySet.h"

#include "platform/base/Error.h"
#include "platform/base/testing/ErrorNumber.h"
#include "platform/cfb/CompoundFile.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<std::uint8_t>;
using cfb::PropertyValue;

// Lays out property-set streams byte by byte, independently of buildPropertySetStream(), so that
// the reader is checked against the format and not against our own writer. summaryFixture()
// supplies the good stream that the damage and cut-off tests spoil and the writing test edits. The
// remaining tests go through a CompoundWriter and read the result with a CompoundReader, or build
// small sections for single code pages.
void put16(Bytes& b, std::uint16_t v) {
    b.push_back(v & 0xFF);
    b.push_back(v >> 8);
}
void put32(Bytes& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
// Overwrites four bytes already in b, for sizes and offsets known only after the data behind them
// is laid out. at + 3 must lie within b.
void set32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// A summary stream laid out from the format's tables: header (28 bytes),
// one section entry (20), then the section at 48:
//   id 1  code page VT_I2 1252
//   id 2  title VT_LPSTR "Bericht \xFC" (Windows-1252 u-umlaut), count 10
//   id 4  author VT_LPWSTR "Ann", count 4
//   id 10 edit time VT_I4 90
//   id 12 created VT_FILETIME 0x01D0000012345678
//   id 19 VT_BOOL (11) true, kept as stored
Bytes summaryFixture() {
    Bytes b = {0xFE, 0xFF, 0x00, 0x00, 0x06, 0x00, 0x02, 0x00};
    b.insert(b.end(), 16, 0);              // class id
    put32(b, 1);                           // sections
    b.insert(b.end(), cfb::SummaryInformationId.begin(), cfb::SummaryInformationId.end());
    put32(b, 48);                          // section offset
    // 28 bytes of header and 20 of section entry make this 48, the offset just written. All
    // offsets inside the section count from here.
    const std::size_t sec = b.size();
    put32(b, 0);                           // size, set below
    put32(b, 6);
    const std::uint32_t ids[6] = {1, 2, 4, 10, 12, 19};
    // Each offset is a zero for now, filled in by mark() when its value is laid out.
    for (std::uint32_t id : ids) { put32(b, id); put32(b, 0); }
    // Stores the current end of b as the offset of property i, so it must be called right before
    // that value is appended. The list ends at 8 + 6 * 8 = 56, so mark(0) writes 56 at sec + 12,
    // and mark(1) writes 64 at sec + 20.
    auto mark = [&](int i) { set32(b, sec + 12 + 8 * i, static_cast<std::uint32_t>(b.size() - sec)); };
    mark(0); put16(b, 2); put16(b, 0); put16(b, 1252); put16(b, 0);
    // The count of 10 is nine characters and the zero, without the padding. The std::string below
    // drops the literal's own zero, so it is appended by hand, and two more bytes bring the text
    // to 12.
    mark(1); put16(b, 30); put16(b, 0); put32(b, 10);
    for (char c : std::string("Bericht \xFC")) b.push_back(static_cast<std::uint8_t>(c));
    b.push_back(0); b.push_back(0); b.push_back(0);   // zero and padding to 4
    // Counted in characters, not bytes: 4 with the zero, which makes 8 bytes and needs no padding.
    mark(2); put16(b, 31); put16(b, 0); put32(b, 4);
    put16(b, 'A'); put16(b, 'n'); put16(b, 'n'); put16(b, 0);
    mark(3); put16(b, 3); put16(b, 0); put32(b, 90);
    // The low half of the 64-bit tick count comes first.
    mark(4); put16(b, 64); put16(b, 0); put32(b, 0x12345678); put32(b, 0x01D00000);
    mark(5); put16(b, 11); put16(b, 0); put16(b, 0xFFFF); put16(b, 0);
    // The size covers the section's own header and list; here it comes to 128, and the whole
    // stream to 176 bytes.
    set32(b, sec, static_cast<std::uint32_t>(b.size() - sec));
    return b;
}

TEST(PropertySet, HandLaidSummaryStreamReadsEveryType) {
    Bytes b = summaryFixture();
    auto sections = cfb::parsePropertySetStream(b, "fixture");
    ASSERT_EQ(sections.size(), 1u);
    const cfb::PropertySection& s = sections[0];
    EXPECT_EQ(s.formatId, cfb::SummaryInformationId);
    EXPECT_EQ(s.codePage(), 1252);
    ASSERT_NE(s.find(2), nullptr);
    // The stored byte FC is expected as UTF-8, because the reader converts narrow text from the
    // section's code page.
    EXPECT_EQ(*s.find(2), PropertyValue::ansi("Bericht ü"));
    EXPECT_EQ(*s.find(4), PropertyValue::wide("Ann"));
    EXPECT_EQ(*s.find(10), PropertyValue::int32(90));
    EXPECT_EQ(*s.find(12), PropertyValue::time(0x01D0000012345678ull));
    ASSERT_NE(s.find(19), nullptr);
    EXPECT_EQ(s.find(19)->kind, PropertyValue::Kind::Other);
    EXPECT_EQ(s.find(3), nullptr);
}

TEST(PropertySet, DamagedStreamsAreRefusedWith321) {
    const Bytes good = summaryFixture();
    struct Case {
        const char* what;
        std::size_t at;
        std::uint32_t value; // written as 32 bits at `at`
    };
    // The positions below follow from the fixture's layout. sec + 12 and sec + 20 are the offsets
    // of the first two properties; the title starts at sec + 64 and the author at sec + 84, so
    // their counts stand at sec + 68 and sec + 88. A change to the fixture must be carried over
    // here.
    const std::size_t sec = 48;
    const Case cases[] = {
        {"byte order mark", 0, 0x0000FFFF},
        {"three sections", 24, 3},
        {"section offset past the stream", 44, 100000},
        {"section size past the stream", sec, 100000},
        {"section size below its header", sec, 4},
        {"property count beyond the section", sec + 4, 0x10000000},
        {"property offset inside the id list", sec + 12, 8},
        {"property offset past the section", sec + 20, 5000},
        {"narrow text longer than the section", sec + 68, 0xFFFFFFF0},
        {"wide text longer than the section", sec + 88, 0x7FFFFFFF},
    };
    // The counts are chosen near the 32-bit limit: 0x7FFFFFFF characters are 0xFFFFFFFE bytes, so
    // adding an offset in 32 bits would wrap round to a small number.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes b = good;
        set32(b, c.at, c.value);
        EXPECT_EQ(base::test::errorNumberOf([&] { cfb::parsePropertySetStream(b, "fixture"); }), 321);
    }
}

TEST(PropertySet, EveryCutOffPrefixIsRefusedOrReadWithinItsBytes) {
    const Bytes good = summaryFixture();
    // Stops one short of the full stream. The section claims bytes 48 to 175, so even a cut of a
    // single byte leaves its size reaching past the end.
    for (std::size_t n = 0; n < good.size(); ++n) {
        SCOPED_TRACE(n);
        Bytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_EQ(base::test::errorNumberOf([&] { cfb::parsePropertySetStream(cut, "fixture"); }), 321);
    }
}

TEST(PropertySet, WritingReplacesAndAppendsAndKeepsUnknownValues) {
    cfb::CompoundWriter w;
    Bytes fixture = summaryFixture();
    w.addStream("\x05SummaryInformation", fixture);
    // Covers the three cases at once: id 2 exists and changes from narrow to wide text, 15 is new,
    // and 6 is new with an empty value.
    cfb::writePropertySet(w, cfb::SummaryInformationId,
                          {{2, PropertyValue::wide("Neuer Titel")}, {15, PropertyValue::int32(7)}, {6, {}}});
    auto bytes = w.bytes();
    cfb::CompoundReader r(std::span<const std::uint8_t>(bytes), "mem");
    auto s = cfb::readPropertySet(r, cfb::SummaryInformationId);
    ASSERT_TRUE(s);
    EXPECT_EQ(*s->find(2), PropertyValue::wide("Neuer Titel"));
    EXPECT_EQ(*s->find(4), PropertyValue::wide("Ann"));
    EXPECT_EQ(*s->find(15), PropertyValue::int32(7));
    EXPECT_EQ(*s->find(6), PropertyValue{});
    // The boolean nobody here understands keeps its stored bytes.
    ASSERT_NE(s->find(19), nullptr);
    // Type word 11, two bytes of padding, then the data FF FF with its own padding.
    EXPECT_EQ(s->find(19)->raw, (Bytes{11, 0, 0, 0, 0xFF, 0xFF, 0, 0}));
    // The order of the stored properties stays; new ones follow.
    std::vector<std::uint32_t> order;
    for (auto& p : s->properties) order.push_back(p.id);
    EXPECT_EQ(order, (std::vector<std::uint32_t>{1, 2, 4, 10, 12, 19, 15, 6}));
}

TEST(PropertySet, MissingSetsAreCreatedAndUserDefinedFollowsTheDocumentSummary) {
    cfb::CompoundWriter w;
    w.addStream("WordDocument", Bytes{1, 2, 3});
    Bytes b0 = w.bytes();
    cfb::CompoundReader r0(std::span<const std::uint8_t>(b0), "mem");
    EXPECT_FALSE(cfb::readPropertySet(r0, cfb::DocSummaryInformationId));

    // Written first on purpose: the user-defined section has to be second in its stream, so an
    // empty document summary section is created ahead of it. The next call must fill that section
    // and not add another.
    cfb::writePropertySet(w, cfb::UserDefinedPropertiesId, {{2, PropertyValue::int32(5)}});
    cfb::writePropertySet(w, cfb::DocSummaryInformationId, {{15, PropertyValue::wide("Firma")}});
    Bytes b1 = w.bytes();
    cfb::CompoundReader r1(std::span<const std::uint8_t>(b1), "mem");
    auto doc = cfb::readPropertySet(r1, cfb::DocSummaryInformationId);
    auto user = cfb::readPropertySet(r1, cfb::UserDefinedPropertiesId);
    ASSERT_TRUE(doc && user);
    EXPECT_EQ(*doc->find(15), PropertyValue::wide("Firma"));
    EXPECT_EQ(*user->find(2), PropertyValue::int32(5));
    // The literal is split because D is a hexadecimal digit and would otherwise be read as part of
    // the \x escape.
    auto sections = cfb::parsePropertySetStream(r1.openStream("\x05" "DocumentSummaryInformation").readAll(4096), "m");
    ASSERT_EQ(sections.size(), 2u);
    EXPECT_EQ(sections[0].formatId, cfb::DocSummaryInformationId);
    EXPECT_EQ(sections[1].formatId, cfb::UserDefinedPropertiesId);
}

TEST(PropertySet, NarrowTextsFollowTheSectionCodePage) {
    struct Case {
        std::uint16_t codePage;
        Bytes text;
        const char* utf8;
    };
    // 65001 is FD E9 in 16 bits, negative if taken as signed, so the reader must treat the code
    // page as unsigned. Under 1200 even narrow text is UTF-16, yet its count stays in bytes: 4 for
    // one letter and its zero.
    const Case cases[] = {
        {1252, {0xE4, 0}, "ä"},
        {1250, {0x9A, 0}, "š"},
        {1251, {0xC4, 0}, "Д"},
        {65001, {0xC3, 0xB6, 0}, "ö"},
        {1200, {0x41, 0x00, 0x00, 0x00}, "A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codePage);
        Bytes b = {0xFE, 0xFF, 0, 0, 0, 0, 0, 0};
        b.insert(b.end(), 16, 0);
        put32(b, 1);
        b.insert(b.end(), cfb::SummaryInformationId.begin(), cfb::SummaryInformationId.end());
        put32(b, 48);
        Bytes sec;
        put32(sec, 0);
        put32(sec, 2);
        // The list of two ends at 8 + 2 * 8 = 24, where the code page value starts; that takes 8
        // bytes, so the text follows at 32.
        put32(sec, 1); put32(sec, 24);
        put32(sec, 2); put32(sec, 32);
        put16(sec, 2); put16(sec, 0); put16(sec, c.codePage); put16(sec, 0);
        put16(sec, 30); put16(sec, 0); put32(sec, static_cast<std::uint32_t>(c.text.size()));
        sec.insert(sec.end(), c.text.begin(), c.text.end());
        while (sec.size() % 4) sec.push_back(0);
        // Set after the padding, which belongs to the section: two bytes of text end at 42 and the
        // size becomes 44.
        set32(sec, 0, static_cast<std::uint32_t>(sec.size()));
        b.insert(b.end(), sec.begin(), sec.end());
        auto s = cfb::parsePropertySetStream(b, "cp");
        EXPECT_EQ(s.at(0).find(2)->text, c.utf8);
    }
}

} // namespace
