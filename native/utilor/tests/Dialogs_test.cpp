// The folder picker, message position and font list exports of Utilor,
// with the forms runtime's test backend answering the dialogs.
#include "native/utilor/Utilor.h"

#include "platform/forms/Forms.h"
#include "platform/forms/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

// Runs the dialog, position and font exports against a scripted user and the fonts of the machine.
// Start folders go in as ANSI bytes through ansiString, and chosen folders are read as UTF-16
// through wide. The test backend answers the folder dialog and supplies mouse input, while the
// font tests need no form and collect their lists through fontsOf. A BSTR or array that an export
// fills belongs to the test, which frees it.
BSTR ansiString(const std::string& bytes) { return SysAllocStringByteLen(bytes.data(), static_cast<uint32_t>(bytes.size())); }

// A null BSTR reads as an empty string, so a comparison through this helper cannot tell the two
// apart.
std::u16string wide(BSTR s) { return s ? std::u16string(s, SysStringLen(s)) : std::u16string(); }

class UtilorDialogsTest : public forms::FormsTest {};

class OwnerFrm : public forms::Form {
public:
    OwnerFrm() : forms::Form("OwnerFrm")
    {
        // Sizes and positions are given in units of which 15 make a pixel, so 6000 is 400 pixels
        // wide.
        setClientSize(6000, 4000);
        Move(1500, 750);  // 100, 50 pixels
    }
    forms::TextBox Txt{this, "Txt", {300, 150, 1200, 300}};  // 20, 10 pixels
};

TEST_F(UtilorDialogsTest, ShowBrowseForFolderStartsWithoutTheSlashAndGivesTheChoice)
{
    struct Case {
        const char* what;
        std::string start;        // ANSI
        std::string expectedStart;
        std::string answer;
        std::u16string result;
    } cases[] = {
        {"a folder with its slash", "/home/a/Projekte/", "/home/a/Projekte", "/home/a/Projekte/Neu/",
         u"/home/a/Projekte/Neu"},
        {"a folder without", "/home/a", "/home/a", "/home/a/B\xC3\xBCro", u"/home/a/B\u00FCro"},
        {"the root", "/", "/", "/", u"/"},
        {"an ANSI start folder", "/home/a/B\xFC" "ro/", "/home/a/B\xC3\xBCro", "/tmp", u"/tmp"},
        {"no start folder", "", "", "/tmp/", u"/tmp"},
    };
    OwnerFrm owner;
    owner.Show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string seenStart;
        std::string seenTitle;
        // Plays the user: it notes what the dialog was asked to show, then puts the choice in the
        // same request and accepts by returning true. It is set anew for each case because it
        // refers to that case's local strings.
        ui.answerDialog(forms::DialogKind::Folder, [&](forms::DialogRequest& r) {
            seenStart = r.fileName;
            seenTitle = r.title;
            r.fileName = c.answer;
            return true;
        });
        BSTR folder = ansiString(c.start);
        // The string is input and output in one. The start folder and the title arrive in the
        // dialog as UTF-8, and a slash at the end is dropped both ways, except for the root, where
        // it is the whole path.
        ASSERT_EQ(ShowBrowseForFolder(owner.hWnd(), "Ordner w\xE4hlen", &folder), 1);
        EXPECT_EQ(seenStart, c.expectedStart);
        EXPECT_EQ(seenTitle, "Ordner wählen");
        EXPECT_EQ(wide(folder), c.result);
        SysFreeString(folder);
    }
}

TEST_F(UtilorDialogsTest, ShowBrowseForFolderCancelledLeavesTheStringAlone)
{
    ui.cancelDialog(forms::DialogKind::Folder);
    BSTR folder = ansiString("/home/a/");
    BSTR before = folder;
    EXPECT_EQ(ShowBrowseForFolder(0, "Ordner", &folder), 0);
    // Pointer and bytes are both compared: the slash that is taken off for the dialog must still
    // be in the caller's string after a cancel.
    EXPECT_EQ(folder, before);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(folder), SysStringByteLen(folder)), "/home/a/");
    SysFreeString(folder);
    EXPECT_EQ(ShowBrowseForFolder(0, "Ordner", nullptr), 0);
}

TEST(UtilorDialogsHeadless, ShowBrowseForFolderWithoutADisplayIsCancelled)
{
    forms::resetRuntime();
    forms::setBackend(nullptr);
    BSTR folder = ansiString("/home/a");
    BSTR before = folder;
    EXPECT_EQ(ShowBrowseForFolder(0, "Ordner", &folder), 0);
    EXPECT_EQ(folder, before);
    SysFreeString(folder);
}

TEST_F(UtilorDialogsTest, GetMessagePositionInTheWindowsClientPixels)
{
    OwnerFrm f;
    f.Show();
    int32_t x = -1;
    int32_t y = -1;
    EXPECT_EQ(GetMessagePosition(f.hWnd(), &x, &y), 1);
    // The call succeeds before any mouse input but leaves the variables untouched, so callers have
    // to set them beforehand.
    EXPECT_EQ(x, -1);  // no mouse input yet
    ui.mouseMove(f.Txt, 0, 4, 6);
    EXPECT_EQ(GetMessagePosition(f.Txt.hWnd(), &x, &y), 1);
    EXPECT_EQ(x, 4);
    EXPECT_EQ(y, 6);
    EXPECT_EQ(GetMessagePosition(f.hWnd(), &x, &y), 1);
    // The same mouse position seen from the form: the text box starts at 20, 10, so 4, 6 inside it
    // becomes 24, 16.
    EXPECT_EQ(x, 24);
    EXPECT_EQ(y, 16);
    // Left of and above the control's client area.
    ui.mouseDown(f, forms::vbLeftButton, 5, 3);
    EXPECT_EQ(GetMessagePosition(f.Txt.hWnd(), &x, &y), 1);
    // Seen from the text box, the point 5, 3 of the form is 5 - 20 = -15 and 3 - 10 = -7;
    // coordinates outside the window are not clipped to zero.
    EXPECT_EQ(x, -15);
    EXPECT_EQ(y, -7);
}

std::vector<std::string> fontsOf(int32_t mask)
{
    SAFEARRAY* fonts = nullptr;
    EXPECT_EQ(GetSystemFonts(&fonts, mask), 1);
    std::vector<std::string> out;
    // EXPECT_EQ does not stop the helper, so a failed call must return here before the array is
    // read.
    if (!fonts)
        return out;
    EXPECT_EQ(fonts->lbound, 0);
    auto* items = static_cast<BSTR*>(fonts->data);
    for (uint32_t i = 0; i < fonts->count; ++i)
        out.emplace_back(reinterpret_cast<const char*>(items[i]), SysStringByteLen(items[i]));
    // Destroying the array also frees its strings, so the names have to be copied out first.
    SafeArrayDestroy(fonts);
    return out;
}

bool holds(const std::vector<std::string>& list, const std::string& name)
{
    return std::find(list.begin(), list.end(), name) != list.end();
}

TEST(UtilorFonts, TrueTypeFontsIncludeLiberationSansAndItsArialNameEachOnce)
{
    const auto trueType = fontsOf(4);
    EXPECT_TRUE(holds(trueType, "Liberation Sans"));
    EXPECT_TRUE(holds(trueType, "Arial"));
    EXPECT_TRUE(holds(trueType, "Tahoma"));  // from the wine folder
    // A set drops duplicates, so equal sizes mean that no name is listed twice.
    EXPECT_EQ(std::set<std::string>(trueType.begin(), trueType.end()).size(), trueType.size());

    const auto raster = fontsOf(1);
    EXPECT_FALSE(holds(raster, "Liberation Sans"));
    for (const std::string& name : raster) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(holds(trueType, name));
    }
    // Every type: both lists together; only the low 16 bits of the mask count.
    const auto all = fontsOf(0x10000 | 1 | 2 | 4);
    // The sum only holds because the loop above found no name in both lists and type 2 adds none.
    EXPECT_EQ(all.size(), trueType.size() + raster.size());
    EXPECT_TRUE(fontsOf(0x10000).empty());
    EXPECT_TRUE(fontsOf(2).empty());  // no device fonts
}

TEST(UtilorFonts, ATargetThatIsNotEmptyIsRefused)
{
    SAFEARRAY* fonts = SafeArrayCreateVector(VT_BSTR, 0, 1);
    SAFEARRAY* before = fonts;
    // A filled target and a null pointer share the code -1 here.
    EXPECT_EQ(GetSystemFonts(&fonts, 4), -1);
    EXPECT_EQ(fonts, before);
    EXPECT_EQ(fonts->count, 1u);
    SafeArrayDestroy(fonts);
    EXPECT_EQ(GetSystemFonts(nullptr, 4), -1);
}

} // namespace
