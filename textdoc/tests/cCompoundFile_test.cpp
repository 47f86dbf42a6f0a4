// The compound-file class: streams through root storages, the summary
// reads and their messages, the property bag of a Word-like file laid out
// by hand, and the storage error messages.
#include "textdoc/cCompoundFile.h"

#include "platform/base/Clock.h"
#include "platform/base/Locale.h"
#include "platform/base/testing/TempFolder.h"
#include "platform/cfb/CompoundFile.h"
#include "platform/cfb/StorageFile.h"
#include "platform/files/FileHandle.h"
#include "platform/forms/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<std::uint8_t>;
using documents::cCompoundFile;

// Writes the low byte first, as the property stream needs it whatever machine runs the test: 1252
// is 0x04E4 and goes out as E4 04.
void add16(Bytes& b, std::uint16_t v) {
    b.push_back(v & 0xFF);
    b.push_back(v >> 8);
}
// Low byte first again, so the offset 48 becomes 30 00 00 00.
void add32(Bytes& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// One property-set stream laid out by hand: header, one section with the
// given values (each already laid out as type, padding and data).
Bytes propertyStream(const std::uint8_t (&fmtid)[16], const std::vector<std::pair<std::uint32_t, Bytes>>& values) {
    // Eight bytes of fixed header. The 16 zeros, the section count, the format id and the section
    // offset follow, and their order fixes where the section starts.
    Bytes b = {0xFE, 0xFF, 0, 0, 0x0A, 0x00, 0x02, 0x00};
    b.insert(b.end(), 16, 0);
    add32(b, 1);
    b.insert(b.end(), fmtid, fmtid + 16);
    // The section begins right after this field: 8 + 16 + 4 + 16 + 4 = 48 bytes. Anything added to
    // the header must change this number too.
    add32(b, 48);
    Bytes sec;
    // Offsets count from the start of the section. Its size and count take 8 bytes and each table
    // entry another 8, so with two values the first one lies at 24.
    std::uint32_t at = 8 + 8 * static_cast<std::uint32_t>(values.size());
    // Holds the place of the section size, which is known only once the values are appended and is
    // patched in below.
    add32(sec, 0);
    add32(sec, static_cast<std::uint32_t>(values.size()));
    for (auto& [id, v] : values) {
        add32(sec, id);
        add32(sec, at);
        at += static_cast<std::uint32_t>(v.size());
    }
    // The values must follow in the order of the table, since each offset was summed from the
    // sizes before it.
    for (auto& [id, v] : values) sec.insert(sec.end(), v.begin(), v.end());
    const std::uint32_t size = static_cast<std::uint32_t>(sec.size());
    // Overwrites the placeholder, low byte first. The size covers the whole section, its own four
    // bytes included.
    for (int i = 0; i < 4; ++i) sec[i] = static_cast<std::uint8_t>(size >> (8 * i));
    b.insert(b.end(), sec.begin(), sec.end());
    return b;
}
// A narrow text: type 30, padding, length, characters. The length counts the closing zero but not
// the fill to a multiple of four: "Bau AG" gets length 7 and takes 8 + 7 = 15 bytes, filled to 16.
// An empty text has length 1 and takes 12.
Bytes lpstr(const std::string& ansi) {
    Bytes v;
    add16(v, 30);
    add16(v, 0);
    add32(v, static_cast<std::uint32_t>(ansi.size() + 1));
    v.insert(v.end(), ansi.begin(), ansi.end());
    v.push_back(0);
    while (v.size() % 4) v.push_back(0);
    return v;
}
// The cast to unsigned keeps the bit pattern, so negative numbers would be laid out correctly as
// well. The 8 bytes need no fill.
Bytes i4(std::int32_t n) {
    Bytes v;
    add16(v, 3);
    add16(v, 0);
    add32(v, static_cast<std::uint32_t>(n));
    return v;
}
// The 64-bit time goes out as two halves, the low one first, which together gives the same bytes
// as one little-endian number.
Bytes filetime(std::uint64_t t) {
    Bytes v;
    add16(v, 64);
    add16(v, 0);
    add32(v, static_cast<std::uint32_t>(t));
    add32(v, static_cast<std::uint32_t>(t >> 32));
    return v;
}
// Type 2 is a 16-bit value, so two more zero bytes fill it up to 8. Code page 1252 is what makes
// the single byte FC in the author's name read as "ü".
Bytes codePage1252() {
    Bytes v;
    add16(v, 2);
    add16(v, 0);
    add16(v, 1252);
    add16(v, 0);
    return v;
}

// The bytes stand in the order in which propertyStream copies them into the stream. Its parameter
// is a reference to an array of exactly 16, so a list of another length would not compile.
const std::uint8_t summaryId[16] = {0xE0, 0x85, 0x9F, 0xF2, 0xF9, 0x4F, 0x68, 0x10,
                                    0xAB, 0x91, 0x08, 0x00, 0x2B, 0x27, 0xB3, 0xD9};
const std::uint8_t docSummaryId[16] = {0x02, 0xD5, 0xCD, 0xD5, 0x9C, 0x2E, 0x1B, 0x10,
                                       0x93, 0x97, 0x08, 0x00, 0x2B, 0x2C, 0xF9, 0xAE};

// Gives each test its own folder and its own cCompoundFile. The tests queue answers to message
// boxes through the ui object before the call that shows them, and look at the boxes afterwards.
class CompoundFileTest : public forms::FormsTest {
protected:
    // The expected date texts, such as 05.03.2024 11:30, depend on this locale.
    CompoundFileTest() { base::setLocale("de_AT"); }
    // Builds the compound file in memory, writes it into the test's folder and returns the full
    // path. The string is made from a byte range, so zero bytes inside the file survive.
    std::string make(const std::string& name, const std::vector<std::pair<std::string, Bytes>>& streams) {
        cfb::CompoundWriter w;
        for (auto& [n, d] : streams) w.addStream(n, d);
        auto bytes = w.finish();
        const std::string p = tmp / name;
        base::test::writeFile(p, std::string(bytes.begin(), bytes.end()));
        return p;
    }
    // A Word file's properties as Word writes them: narrow texts, a file
    // time for the creation (05.03.2024 10:30:15 UTC) and a document
    // summary with a company.
    std::string wordFile(bool withSummary = true, bool withDocSummary = true) {
        // The main stream is only filler. It is there with either flag off, so the file stays a
        // valid compound file even without property sets.
        std::vector<std::pair<std::string, Bytes>> streams = {{"WordDocument", Bytes(512, 0xA5)}};
        // The values are the ones the tests look for again. The last is an empty text, there to
        // show that it comes back as an empty value.
        if (withSummary)
            streams.push_back({"\x05SummaryInformation",
                               propertyStream(summaryId, {{1, codePage1252()},
                                                          {2, lpstr("Angebot Rohbau")},
                                                          {4, lpstr("M\xFCller")},
                                                          {12, filetime(0x01DA6EE81C78D580ull)},
                                                          {14, i4(3)},
                                                          {18, lpstr("")}})});
        // The stream name is split after \x05 because D is a hexadecimal digit: written in one
        // piece, the escape would swallow it. The name above needs no split, as S is no such
        // digit.
        if (withDocSummary)
            streams.push_back({"\x05" "DocumentSummaryInformation",
                               propertyStream(docSummaryId, {{1, codePage1252()}, {15, lpstr("Bau AG")}})});
        return make("angebot.doc", streams);
    }
    // Declared before cf, so it is destroyed after it and the folder outlives the object that
    // works on its files.
    base::test::TempFolder tmp;
    cCompoundFile cf;
};

// The values come back in the order of the ids asked for: the title first, the creation time
// second.
TEST_F(CompoundFileTest, WordFileGivesIdsTwoAndTwelveAsTextAndTimeRecord) {
    const std::string doc = wordFile();
    base::Variant values;
    ASSERT_EQ(cf.GetSummaryInformation(doc, 1, {2, 12}, values, true), 1);
    ASSERT_TRUE(values.isArray());
    EXPECT_EQ(values.lbound(), 0);
    EXPECT_EQ(values.at(0), base::Variant("Angebot Rohbau"));
    ASSERT_TRUE(values.at(1).isArray());
    // The time record is eight 16-bit fields, hence 16 bytes.
    EXPECT_EQ(values.at(1).elementCount(), 16u);
    // The third field is the weekday counted from Sunday as 0, so 2 is Tuesday, and the day 5
    // follows it. The stored 10:30:15 UTC comes back as 11:30:15 local time.
    EXPECT_EQ(documents::ByteArrayToSystemTime(values.at(1)), (documents::SystemTime{2024, 3, 2, 5, 11, 30, 15, 0}));
}

TEST_F(CompoundFileTest, FileSummaryBagHoldsEveryKeyWithTimeTexts) {
    std::shared_ptr<documents::SummaryPropertyBag> bag;
    ASSERT_EQ(cf.GetFileSummaryInformation(wordFile(), bag, true), 1);
    ASSERT_TRUE(bag);
    // Both sets together: 21 keys from the summary and 5 from the document summary, as the test
    // with one set missing shows.
    EXPECT_EQ(bag->size(), 26u);
    EXPECT_EQ(bag->ReadProperty("DocTitle"), base::Variant("Angebot Rohbau"));
    EXPECT_EQ(bag->ReadProperty("DocAuthor"), base::Variant("Müller"));
    // The second argument differs from the expected result on purpose: an empty value shows that
    // "x" was not handed back in its place.
    EXPECT_TRUE(bag->ReadProperty("DocNameOfCreatingApp", "x").isEmpty()); // empty narrow text
    EXPECT_EQ(bag->ReadProperty("DocNumberOfPages"), base::Variant(std::int32_t(3)));
    // The file holds no value for the subject, yet its key is in the bag with an empty value.
    EXPECT_TRUE(bag->ReadProperty("DocSubject", "x").isEmpty());
    EXPECT_EQ(bag->ReadProperty("DocCreateDateTimeStringShort"), base::Variant("05.03.2024 11:30"));
    // Only the end of the long text is compared, which leaves the wording of the date before the
    // year open. Unlike the short text it carries seconds.
    EXPECT_NE(base::CStr(bag->ReadProperty("DocCreateDateTimeString")).find("2024 11:30:15"), std::string::npos);
    EXPECT_TRUE(bag->ReadProperty("DocCreateDateTimeByteArray").isArray());
    // A time the file lacks: empty texts and an empty value.
    EXPECT_EQ(bag->ReadProperty("DocLastPrintedString"), base::Variant(""));
    EXPECT_EQ(bag->ReadProperty("DocLastPrintedStringShort"), base::Variant(""));
    // The texts of a missing time are empty strings, but its byte array is an empty value, so a
    // caller must test for an array before reading it.
    EXPECT_TRUE(bag->ReadProperty("DocLastPrintedByteArray", "x").isEmpty());
    EXPECT_EQ(bag->ReadProperty("DocCompany"), base::Variant("Bau AG"));
    // The document summary written here holds only the code page and the company, so this key is
    // present without a value in the file.
    EXPECT_TRUE(bag->contains("DocParagraphs"));
}

TEST_F(CompoundFileTest, OneSetMissingGivesZeroWithTheOtherSetsKeys) {
    struct Case {
        const char* what;
        bool summary, docSummary;
        std::size_t keys;
    };
    // The two key counts add up to the 26 of a file with both sets.
    for (const Case c : {Case{"summary only", true, false, 21}, Case{"document summary only", false, true, 5}}) {
        SCOPED_TRACE(c.what);
        std::shared_ptr<documents::SummaryPropertyBag> bag;
        // The result is 0 although the bag is filled with the keys of the set that was found. A
        // caller who looks only at the result would miss them.
        EXPECT_EQ(cf.GetFileSummaryInformation(wordFile(c.summary, c.docSummary), bag, false), 0);
        ASSERT_TRUE(bag);
        EXPECT_EQ(bag->size(), c.keys);
    }
}

TEST_F(CompoundFileTest, TextFileIsNoCompoundFileWithMessage24105PerSet) {
    const std::string txt = tmp / "notiz.txt";
    base::test::writeFile(txt, "Besprechung am Montag");
    base::Variant values;
    // The answer is queued before the call, because the box is shown and answered inside it.
    ui.answerMsgBox(forms::vbOK, "24105");
    EXPECT_EQ(cf.GetSummaryInformation(txt, 1, {2}, values, true), -3);
    EXPECT_TRUE(values.isEmpty());
    auto box = ui.messageBoxes().at(0);
    // The checks look for text numbers rather than wording, so a changed translation does not
    // break them.
    EXPECT_NE(box.text.find("24090"), std::string::npos);
    EXPECT_EQ(box.style, forms::vbOKOnly | forms::vbExclamation | forms::vbSystemModal);
    EXPECT_NE(box.caption.find("780"), std::string::npos);

    std::shared_ptr<documents::SummaryPropertyBag> bag;
    // Two answers, since the summary and the document summary each fail and report on their own.
    ui.answerMsgBox(forms::vbOK, "24105");
    ui.answerMsgBox(forms::vbOK, "24105");
    EXPECT_EQ(cf.GetFileSummaryInformation(txt, bag, true), 0);
    // With neither set read the bag stays null. The result 0 is the same as with one set missing,
    // so the bag tells the two cases apart.
    EXPECT_FALSE(bag);
    // Without messages asked for, none come.
    EXPECT_EQ(cf.GetSummaryInformation(txt, 1, {2}, values, false), -3);
    // One box from the first call and two from the second. The last call ran without messages and
    // adds none.
    EXPECT_EQ(ui.messageBoxes().size(), 3u);
}

TEST_F(CompoundFileTest, FileHeldByAnotherProgramGivesMinusTwoAndShareViolation) {
    const std::string doc = wordFile();
    // Refuses others both reading and writing. It has to live to the end of the test, as every
    // call below relies on the file being held.
    files::FileHandle holder(doc, files::Access::ReadWrite, files::Disposition::OpenExisting,
                             files::Share::DenyReadWrite);
    std::shared_ptr<documents::SummaryPropertyBag> bag;
    ui.answerMsgBox(forms::vbOK, "24100");
    ui.answerMsgBox(forms::vbOK, "24100");
    // Both sets meet the same lock, so the outcome is that of a text file, but with text 24100 in
    // place of 24105.
    EXPECT_EQ(cf.GetFileSummaryInformation(doc, bag, true), 0);
    EXPECT_FALSE(bag);
    // Opening the storage reports the same lock with a text of its own.
    ui.answerMsgBox(forms::vbOK, "24175");
    EXPECT_FALSE(cf.OpenCompoundFile(doc, 16));
    // ShowErrorMsg off keeps the storage message back.
    cf.setShowErrorMsg(false);
    // No answer is queued for this call: it must fail without a box.
    EXPECT_FALSE(cf.OpenCompoundFile(doc, 16));
}

TEST_F(CompoundFileTest, StreamsThroughRootStorages) {
    const std::string p = tmp / "neu.ztd";
    // Mode 4114 creates the file and allows writing. Mode 16, used further down, opens it for
    // reading only.
    documents::RootStorage root = cf.CreateCompoundFile(p, 4114);
    ASSERT_TRUE(root);
    EXPECT_EQ(cf.WriteStreamData(root, "SLDataSource", base::Variant("Straße 1"), 4114), 1);
    // An empty byte array still creates the stream, which the read of "Leer" below finds.
    EXPECT_EQ(cf.WriteStreamData(root, "Leer", documents::ByteArrayVariant({}), 4114), 1);
    // A null storage gives 0, and so does a value that is neither text nor bytes, such as the
    // number in the next call. Neither shows a message.
    EXPECT_EQ(cf.WriteStreamData({}, "X", base::Variant("a"), 4114), 0);
    EXPECT_EQ(cf.WriteStreamData(root, "Zahl", base::Variant(std::int32_t(5)), 4114), 0);
    root.reset(); // closes the file

    EXPECT_TRUE(cf.IsCompoundFile(p));
    root = cf.OpenCompoundFile(p, 16);
    ASSERT_TRUE(root);
    base::Variant v;
    ASSERT_TRUE(cf.ReadStreamData(root, "SLDataSource", v, 16));
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(documents::VariantBytes(v, bytes));
    // Eight characters give eight bytes: "ß" is stored as the single byte DF, not as its two UTF-8
    // bytes.
    EXPECT_EQ(bytes, (Bytes{'S', 't', 'r', 'a', 0xDF, 'e', ' ', '1'})); // ANSI bytes
    base::Variant untouched("vorher");
    // Reading an empty stream succeeds but leaves the variable as it was. A caller who reuses a
    // variable must clear it first to tell an empty stream from old content.
    EXPECT_TRUE(cf.ReadStreamData(root, "Leer", untouched, 16));
    EXPECT_EQ(untouched, base::Variant("vorher"));
    EXPECT_FALSE(cf.ReadStreamData(root, "Fehlt", untouched, 16));
    EXPECT_FALSE(cf.ReadStreamData({}, "SLDataSource", untouched, 16));
    // Opened for reading: writing fails, nothing shown.
    EXPECT_EQ(cf.WriteStreamData(root, "SLDataSource", base::Variant("x"), 16), 0);
    // While open exclusively, a second open is a share violation.
    ui.answerMsgBox(forms::vbOK, "24175");
    EXPECT_FALSE(cf.OpenCompoundFile(p, 16));
}

TEST_F(CompoundFileTest, OpeningFailuresAndTheirMessages) {
    const std::string txt = tmp / "text.txt";
    base::test::writeFile(txt, "kein Verbund");
    // A plain text file: none, nothing shown.
    EXPECT_FALSE(cf.OpenCompoundFile(txt, 16));
    // A file that does not exist is simply no compound file: false, and no message.
    EXPECT_FALSE(cf.IsCompoundFile(tmp / "fehlt.ztd"));
    // A folder that is missing: path not found.
    ui.answerMsgBox(forms::vbOK, "24125");
    EXPECT_FALSE(cf.CreateCompoundFile(tmp / "fehlt/neu.ztd", 4114));
    auto box = ui.messageBoxes().back();
    // Storage errors are shown as critical, while the summary reads use the exclamation style.
    EXPECT_EQ(box.style, forms::vbOKOnly | forms::vbCritical | forms::vbSystemModal);
    EXPECT_NE(box.text.find("Modul: cCompoundFile::CreateCompoundFile"), std::string::npos);
    // A mode word with unknown bits is the invalid flag.
    ui.answerMsgBox(forms::vbOK, "24220");
    // The folder exists and the name is free, so the mode alone causes the failure.
    EXPECT_FALSE(cf.CreateCompoundFile(tmp / "neu.ztd", 0x80000));
}

TEST(StorageErrors, NumbersAndMessages) {
    struct Case {
        std::int32_t runtime, storage;
    };
    // Pairs of run-time error and storage number, such as 53 (file not found) to 30002 and 76
    // (path not found) to 30003. The pair 999 and 30253 covers a number that is none of the usual
    // run-time errors.
    const Case cases[] = {{53, 30002}, {76, 30003}, {75, 30005}, {7, 30008}, {70, 30032},
                          {61, 30112}, {321, 30251}, {5, 30087}, {999, 30253}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.runtime);
        EXPECT_EQ(cCompoundFile::StorageErrorNumber(c.runtime), c.storage);
    }
    const std::string msg = cCompoundFile::StorageErrorMessage(30251, "egal", "Quelle", "/a/b.ztd");
    EXPECT_NE(msg.find("24240"), std::string::npos);
    EXPECT_NE(msg.find("24205"), std::string::npos);
    // A blank line sets the path and the source off from the message, the path first.
    EXPECT_NE(msg.find("\r\n\r\nDatei: /a/b.ztd\r\nModul: Quelle"), std::string::npos);
    // For a number in the table the description passed in is dropped in favour of the table's
    // text.
    EXPECT_EQ(msg.find("egal"), std::string::npos);
    EXPECT_NE(cCompoundFile::StorageErrorMessage(30257, "", "", "").find("STG_E_NOTCURRENT"), std::string::npos);
    // A number outside the table shows the failure's own text; no path, no source.
    const std::string own = cCompoundFile::StorageErrorMessage(30999, "Eigener Text", "", "");
    EXPECT_NE(own.find("Eigener Text"), std::string::npos);
    // Empty arguments leave out their whole line, label included.
    EXPECT_EQ(own.find("Datei:"), std::string::npos);
    EXPECT_EQ(own.find("Modul:"), std::string::npos);
}

TEST(SystemTimes, TextsAndRecords) {
    // These tests run without the fixture, so the locale has to be set here.
    base::setLocale("de_AT");
    struct Case {
        documents::SystemTime t;
        const char* shortText;
    };
    // The first case is complete. In the others the day, the month and the year are 0 in turn, and
    // one zero among them is enough for an empty text.
    const Case cases[] = {
        {{2024, 3, 2, 5, 11, 30, 15, 0}, "05.03.2024 11:30"},
        {{2024, 3, 2, 0, 11, 30, 15, 0}, ""},
        {{2024, 0, 2, 5, 11, 30, 15, 0}, ""},
        {{0, 3, 2, 5, 11, 30, 15, 0}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shortText);
        EXPECT_EQ(cCompoundFile::FormatSystemTime(c.t, "Short Date", "Short Time"), c.shortText);
    }
    // Each field has a value of its own, milliseconds included, so two fields swapped on the way
    // to bytes and back would show.
    const documents::SystemTime t{2026, 12, 3, 16, 9, 30, 5, 250};
    EXPECT_EQ(documents::ByteArrayToSystemTime(documents::ByteArrayVariant(documents::SystemTimeBytes(t))), t);
    // One byte short of a record, which gives a record of zeros and no error.
    Bytes fifteen(15, 1);
    EXPECT_EQ(documents::ByteArrayToSystemTime(documents::ByteArrayVariant(fifteen)), documents::SystemTime{});
    // This text has exactly 16 characters, so it is turned down for its type and not for its
    // length.
    EXPECT_EQ(documents::ByteArrayToSystemTime(base::Variant("16 Zeichen lang!")), documents::SystemTime{});
}

} // namespace
