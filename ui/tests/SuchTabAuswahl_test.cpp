// The search-table chooser over a small .PST file.
#include "UiTestSupport.h"

#include "core/DBKanal.h"
#include "core/MainWindowLink.h"
#include "platform/files/FileNumbers.h"
#include "ui/SuchTabAuswahl.h"
#include "ui/YQ4ArrayViewerFrm.h"

#include <fstream>

using uitest::UiTest;

namespace {

// Splits the value from the low byte up, so le(400, 2) gives the bytes 0x90 and 0x01. Higher bytes
// that do not fit into the given length are dropped.
std::string le(std::uint32_t v, int bytes)
{
    std::string s;
    for (int i = 0; i < bytes; ++i)
        s += static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
}

// A .PST file: header record, then the 128-byte entries (letter, code 10,
// text 40).
void writePst(const std::string& path, const std::vector<std::string>& entries)
{
    // The first number is one more than the entries, 5 for the four of SetUp. The four fields take
    // 4 + 4 + 2 + 2 = 12 bytes; the resize fills the header up to a full 128-byte record.
    std::string b = le(1 + static_cast<std::uint32_t>(entries.size()), 4) + le(2, 4) + le(400, 2) + le(128, 2);
    b.resize(128, '\0');
    for (std::string e : entries) {
        e.resize(128, '\0');
        b += e;
    }
    std::ofstream(path, std::ios::binary) << b;
}

// Pads with blanks, or cuts, to fixed byte lengths: 1 + 10 + 40 = 51 bytes. writePst fills the
// remaining 77 with zero bytes.
std::string entry(char letter, const std::string& code, const std::string& text)
{
    std::string c = code, t = text;
    c.resize(10, ' ');
    t.resize(40, ' ');
    return std::string(1, letter) + c + t;
}

class SuchTabTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        writePst(dir + "/Plan.PST", {entry('B', "1", "Baubesprechung"), entry('H', "EG", "Erdgeschoss"),
                                     entry('H', "OG1", "1. Obergeschoss"), entry('U', "K", "Küche")});
    }
    void TearDown() override
    {
        // Files are closed and the channel entries reset before the base class removes the folder,
        // so no open channel reaches the next test.
        files::Close();
        for (auto& k : core::DBKanal)
            k = core::DBKanalEintrag();
        UiTest::TearDown();
    }
};

} // namespace

TEST_F(SuchTabTest, ChosenEntryGivesCodeAndTextWithTheirBlanks)
{
    ui.onShow<ui::YQ4ArrayViewerFrm>("YQ4ArrayViewerFrm", [&](ui::YQ4ArrayViewerFrm& f) {
        // rfind with start 0 can only match at the beginning, so this tests the caption's prefix.
        EXPECT_EQ(f.Caption().rfind("Geschoss ", 0), 0u);
        EXPECT_EQ(f.SS.MaxRows(), 2);
        // The typed letter is compared upper-cased, so "o" moves from EG to OG1.
        ui.type(f.SS, "o");
        ui.press(f.SS, forms::vbKeyReturn);
    });
    bool chosen = false;
    std::string code = "alt", text = "alt";
    ui::SuchTab_GetEntries("H", chosen, code, text, dir + "/Plan");
    EXPECT_TRUE(chosen);
    EXPECT_EQ(code, "OG1       ");
    // The text has 15 characters; 25 blanks fill the field of 40.
    EXPECT_EQ(text, "1. Obergeschoss" + std::string(25, ' '));
    // The file is closed again.
    for (std::int16_t k = 1; k <= core::DBKanalAnzahl; ++k)
        EXPECT_EQ(core::DBKanal[k].Zugriffsart, 0) << k;
}

TEST_F(SuchTabTest, CancelOrNoEntriesLeaveTheOutputs)
{
    ui.onShow<ui::YQ4ArrayViewerFrm>("YQ4ArrayViewerFrm",
                                     [&](ui::YQ4ArrayViewerFrm& f) { ui.press(f.SS, forms::vbKeyEscape); });
    bool chosen = false;
    std::string code = "alt", text = "alt";
    core::AktProjekt = dir + "/Plan";  // an empty base: the open project
    ui::SuchTab_GetEntries("U", chosen, code, text);
    EXPECT_FALSE(chosen);
    EXPECT_EQ(code, "alt");
    ui::SuchTab_GetEntries("G", chosen, code, text);  // no entries: no chooser
    EXPECT_FALSE(chosen);
    EXPECT_EQ(text, "alt");
    core::AktProjekt.clear();
    EXPECT_EQ(ui::SuchTab_Kategorie("?"), "");
    EXPECT_EQ(ui::SuchTab_Kategorie("B"), "Besprechungskapitel");
}
