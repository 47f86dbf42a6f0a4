// The project-file details reader over a list view of file names, with
// heads laid out by hand.
#include "native/comlet/Comlet_p.h"
#include "native/comlet/PrjVWFileDetails.h"

#include "platform/comctl/ListView.h"
#include "platform/forms/Forms.h"
#include "platform/forms/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The head: last record number at 0, designation 396 (43), trade 482
// (15), status 729 (25), 8-bit texts; the file cut to size.
std::string head(std::int32_t last, const std::string& designation, const std::string& trade,
                 const std::string& status, std::size_t size = 768)
{
    std::string h(768, '\0');
    std::memcpy(h.data(), &last, 4);
    auto put = [&](std::size_t at, std::size_t width, std::string t) {
        // Brings each text to exactly its field width, padding with spaces or cutting; replace
        // then swaps equal lengths, so the later offsets do not shift.
        t.resize(width, ' ');
        h.replace(at, width, t);
    };
    put(396, 43, designation);
    put(482, 15, trade);
    put(729, 25, status);
    // A size below 729 drops the whole status field, as the 600 used for K.PLV does, while the
    // first two texts stay complete.
    h.resize(size);
    return h;
}

// Joins each event into one line, such as "3|Kurz|Elektro||5", so that a test can compare a whole
// run at once. The date is kept apart because it has no fixed expected value.
struct Recorder : comlet::PrjVWFileDetailsEvents {
    std::vector<std::string> details;
    std::vector<std::string> dates;
    int finished = 0;
    void OnFileDetails(std::int32_t index, const std::string& bez, const std::string& gew, const std::string& sta,
                       std::int32_t pos, const std::string& datum) override
    {
        details.push_back(std::to_string(index) + "|" + bez + "|" + gew + "|" + sta + "|" + std::to_string(pos));
        dates.push_back(datum);
    }
    void OnSearchFinished() override { ++finished; }
};

class ListFrm : public forms::Form {
public:
    ListFrm() : forms::Form("ListFrm") { LV.ColumnHeaders().Add(-1, {}, "Datei"); }
    comctl::ListView LV{this, "LV", {0, 0, 6000, 3000}};
};

class PrjVWFileDetailsTest : public forms::FormsTest {
protected:
    void SetUp() override
    {
        // mkdtemp writes the generated name over the six X in place, so the template has to be a
        // writable string.
        std::string tmpl = (fs::temp_directory_path() / "prjvw-XXXXXX").string();
        dir = std::string(mkdtemp(tmpl.data())) + "/";
        forms::Load(frm);
        reader = std::make_unique<comlet::PrjVWFileDetails>();
        reader->subscribe(&rec);
    }
    void TearDown() override
    {
        // The reader goes before the form whose list view it was given, and DoEvents runs between
        // them while form and recorder both still exist.
        reader.reset();
        forms::DoEvents();
        forms::Unload(frm);
        fs::remove_all(dir);
        forms::FormsTest::TearDown();
    }
    void write(const std::string& name, const std::string& bytes)
    {
        std::ofstream(dir + name, std::ios::binary) << bytes;
    }
    void runToEnd()
    {
        // A failed ASSERT leaves only this helper, not the calling test. The finished count is
        // never reset, so a test can use the helper once.
        ASSERT_EQ(reader->Start(dir, ".PLV", std::int32_t(frm.LV.hWnd())), 1);
        comlet::detail::leserAbwarten();
        forms::DoEvents();
        EXPECT_EQ(rec.finished, 1);
    }
    std::string dir;
    ListFrm frm;
    Recorder rec;
    std::unique_ptr<comlet::PrjVWFileDetails> reader;
};

} // namespace

TEST_F(PrjVWFileDetailsTest, EachFilesHeadArrivesAsAnEvent)
{
    // The literal is split after \xFC because the hex escape would otherwise take in the following
    // d. The bytes FC and C4 come back as the UTF-8 pairs C3 BC and C3 84, and record number 141
    // as position 141 - 40 = 101.
    write("A.PLV", head(141, "Wohnanlage S\xFC" "d \xC4", "Baumeister", "offen"));
    write("B.PLV", head(20, std::string(43, ' '), "Maler", "abgeschlossen"));
    write("K.PLV", head(45, "Kurz", "Elektro", "weg", 600));  // ends before the status
    write("L.PLV", std::string("\x05\x00", 2));                 // two bytes only
    for (const char* n : {"A", "Fehlt", "B", "K", "L"})
        frm.LV.ListItems().Add(-1, {}, n);
    runToEnd();
    EXPECT_EQ(rec.details, (std::vector<std::string>{
                               "0|Wohnanlage S\xC3\xBC" "d \xC3\x84|Baumeister|offen|101",
                               "2||Maler|abgeschlossen|0",  // a missing file gives no event; 20 gives 0
                               "3|Kurz|Elektro||5",
                               "4||||0",
                           }));
    ASSERT_EQ(rec.dates.size(), 4u);
    // The date depends on when the file was written, so just its length of 17 and the two spaces
    // after the ten date characters are checked.
    EXPECT_EQ(rec.dates[0].size(), std::string("16.12.2026  01:02").size());
    EXPECT_EQ(rec.dates[0].substr(10, 2), "  ");
}

TEST_F(PrjVWFileDetailsTest, AnEmptyListGivesOnlyTheEnd)
{
    runToEnd();
    EXPECT_TRUE(rec.details.empty());
}

TEST_F(PrjVWFileDetailsTest, StopAfterTheReaderEndedGivesOneThenZero)
{
    EXPECT_EQ(reader->Stop(), 0);
    write("A.PLV", head(41, "A", "", ""));
    frm.LV.ListItems().Add(-1, {}, "A");
    runToEnd();
    // A run that has already ended still counts once for Stop; the second call finds nothing left.
    EXPECT_EQ(reader->Stop(), 1);
    EXPECT_EQ(reader->Stop(), 0);
}

TEST_F(PrjVWFileDetailsTest, RefusedStartsStartNothing)
{
    struct Case {
        std::string path, extension;
        std::int32_t listView;
    };
    // Each row spoils one argument and keeps the other two usable: no window handle, a path filled
    // up to 261 bytes, an extension of 35.
    const Case cases[] = {
        {dir, ".PLV", 0},
        {dir + std::string(261 - dir.size(), 'x'), ".PLV", 1},
        {dir, "." + std::string(34, 'X'), 1},  // 35 bytes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.size());
        const std::int32_t lv = c.listView ? std::int32_t(frm.LV.hWnd()) : 0;
        EXPECT_EQ(reader->Start(c.path, c.extension, lv), 0);
        forms::DoEvents();
        EXPECT_EQ(rec.finished, 0);
        EXPECT_EQ(reader->Stop(), 0);
    }
}

TEST_F(PrjVWFileDetailsTest, AStartWhileAReaderRunsStopsAndJoinsItFirst)
{
    for (int i = 0; i < 300; ++i) {
        write("P" + std::to_string(i) + ".PLV", head(41 + i, "P", "", ""));
        frm.LV.ListItems().Add(-1, {}, "P" + std::to_string(i));
    }
    ASSERT_EQ(reader->Start(dir, ".PLV", std::int32_t(frm.LV.hWnd())), 1);
    ASSERT_EQ(reader->Start(dir, ".PLV", std::int32_t(frm.LV.hWnd())), 1);
    comlet::detail::leserAbwarten();
    forms::DoEvents();
    // The stopped run reports its end too, so two Starts give two end events.
    EXPECT_EQ(rec.finished, 2);
    // The second run reported every file; the first stopped part way.
    ASSERT_GE(rec.details.size(), 300u);
    // Row 299 was written with 41 + 299 = 340, which gives position 300.
    EXPECT_EQ(rec.details.back(), "299|P|||300");
}
