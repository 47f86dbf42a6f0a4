// Caret moves, selection by keys and mouse, word and field jumps, focus and
// the auto-scroll timer of a mouse drag.
#include "FakeHost_p.h"

#include <gtest/gtest.h>

#include <cctype>

namespace entrel::testing {
namespace {

// Feeds an edit engine with key strings and mouse calls, then reads back caret, selection and
// text, while a fake host records capture, timers, focus requests and the system caret. A table
// drives the keyboard moves. The mouse tests send press, move and release in that order, because
// drag state and the scroll timer live between press and release. Positions count cells, literals
// included: in the date mask the dots are literals and % marks an input place, so 0, 3 and 6 start
// day, month and year, and 10 is the end.
constexpr const char* kDate = "%%.%%.%%%%";

// One row gives a starting state, the keys to play and three expected numbers. Caret and selection
// are compared separately because the caret may stand at either end of the selection.
struct MoveCase {
    const char* name;
    const char* mask;
    // One byte is one cell. The umlaut row writes \xE4 and relies on the r after it, which is no
    // hex digit, to end the escape.
    const char* text;
    int caret;
    // Key names stand in braces, with S-, C- and A- for shift, ctrl and alt. Chained keys work on
    // the state the previous key left behind.
    const char* keys;
    int caretAfter;
    // The lower end of the selection, whichever way it was made: {S-Left} from 3 in the date gives
    // caret 2, start 2, length 1. With length 0 it equals the caret.
    int selStart;
    int selLength;
};

// Shift keeps the anchor and moves the caret: from 2, {S-End} selects 2 to 6, and {S-Home} then
// swings the caret to 0 and leaves 0 to 2. In the mask a plain arrow passes over a literal (1 to
// 3), while a shifted one stops at it (1 to 2).
const MoveCase kMoveCases[] = {
    {"shift right three then shift left selects two", "", "abcdef", 0, "{S-Right}{S-Right}{S-Right}{S-Left}", 2, 0, 2},
    {"shift end from the middle", "", "abcdef", 2, "{S-End}", 6, 2, 4},
    {"shift home after shift end keeps the part before the old caret", "", "abcdef", 2, "{S-End}{S-Home}", 0, 0, 2},
    {"ctrl right over two blanks stops at the next word", "", "ab  cd", 0, "{C-Right}", 4, 4, 0},
    {"ctrl right stops before an umlaut word", "", "ab \xE4rger", 0, "{C-Right}", 3, 3, 0},
    {"ctrl right without a further word goes to the end", "", "ab cd", 3, "{C-Right}", 5, 5, 0},
    {"ctrl left goes to the previous word start", "", "ab cd ef", 7, "{C-Left}", 6, 6, 0},
    {"ctrl left from a word start goes to the one before", "", "ab cd ef", 6, "{C-Left}", 3, 3, 0},
    {"ctrl left in the first word goes to 0", "", "ab cd", 1, "{C-Left}", 0, 0, 0},
    {"ctrl shift right selects the word with its blanks", "", "ab  cd", 0, "{C-S-Right}", 4, 0, 4},
    {"right at the end stays", "", "ab", 2, "{Right}", 2, 2, 0},
    {"left at the start stays", "", "ab", 0, "{Left}", 0, 0, 0},
    {"navigation without shift clears the selection", "", "abcdef", 1, "{S-Right}{S-Right}{Right}", 4, 4, 0},
    {"home and end", "", "abcdef", 3, "{Home}", 0, 0, 0},
    {"alt keys do nothing", "", "abcdef", 3, "{A-Home}{A-S-End}", 3, 3, 0},
    {"up and down do nothing", "", "abcdef", 3, "{Up}{Down}", 3, 3, 0},
    {"date: right skips the literal", kDate, "12.05.2004", 1, "{Right}", 3, 3, 0},
    {"date: shift right stops on the literal", kDate, "12.05.2004", 1, "{S-Right}", 2, 1, 1},
    {"date: second shift right selects the literal", kDate, "12.05.2004", 1, "{S-Right}{S-Right}", 3, 1, 2},
    {"date: left skips the literal", kDate, "12.05.2004", 3, "{Left}", 1, 1, 0},
    {"date: shift left takes the literal", kDate, "12.05.2004", 3, "{S-Left}", 2, 2, 1},
    {"date: home", kDate, "12.05.2004", 7, "{Home}", 0, 0, 0},
    {"date: end is after the last year digit", kDate, "12.05.2004", 1, "{End}", 10, 10, 0},
    {"date: ctrl right jumps to the next field", kDate, "12.05.2004", 0, "{C-Right}", 3, 3, 0},
    {"date: ctrl right in the last field goes to the end", kDate, "12.05.2004", 7, "{C-Right}", 10, 10, 0},
    {"date: ctrl left jumps to the field start", kDate, "12.05.2004", 8, "{C-Left}", 6, 6, 0},
    {"date: ctrl shift right ends before the literal", kDate, "12.05.2004", 0, "{C-S-Right}", 2, 0, 2},
    {"date: ctrl shift right in the last field takes it whole", kDate, "12.05.2004", 6, "{C-S-Right}", 10, 6, 4},
    {"date: shift end from the month", kDate, "12.05.2004", 3, "{S-End}", 10, 3, 7},
    {"date: shift home from the month", kDate, "12.05.2004", 4, "{S-Home}", 0, 0, 4},
};

class MoveTable : public ::testing::TestWithParam<MoveCase> {};

TEST_P(MoveTable, KeysMoveTheCaretAndSelect)
{
    const MoveCase& c = GetParam();
    EngineFixture f(c.mask);
    f->OnSetFocus();
    f->SetText(c.text);
    // Must follow SetText: a start above the cell count is ignored, so in a still empty field the
    // row's position would be lost.
    f->SetSelStart(c.caret);
    play(*f, c.keys);
    EXPECT_EQ(f->GetCaret(), c.caretAfter);
    EXPECT_EQ(f->GetSelStart(), c.selStart);
    EXPECT_EQ(f->GetSelLength(), c.selLength);
    EXPECT_EQ(f->GetText(false), c.text); // moves never change the text
}

// Test names may hold only letters, digits and underscores and must be unique, so two rows whose
// names differ in punctuation alone would collide.
INSTANTIATE_TEST_SUITE_P(Engine, MoveTable, ::testing::ValuesIn(kMoveCases), [](const auto& info) {
    std::string n;
    // "date: home" becomes "date__home". The cast to unsigned char is needed because isalnum is
    // undefined for negative char values.
    for (const char* p = info.param.name; *p; ++p)
        n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return n;
});

TEST(EngineSelection, SelStartAndSelLengthAsHostsUseThem)
{
    EngineFixture f;
    f->SetText("Sicherheit");
    f->SetSelStart(2);
    // The length counts from the start and puts the caret at the far end: 2 + 4 = 6.
    f->SetSelLength(4);
    EXPECT_EQ(f->GetSelStart(), 2);
    EXPECT_EQ(f->GetSelLength(), 4);
    EXPECT_EQ(f->GetSelText(), "cher");
    EXPECT_EQ(f->GetCaret(), 6);
    f->SetSelLength(-2); // below -1: ignored
    EXPECT_EQ(f->GetSelLength(), 4);
    f->SetSelStart(-1); // ignored
    f->SetSelStart(11); // above the cell count: ignored
    EXPECT_EQ(f->GetSelLength(), 4);
    // A valid start collapses the selection and takes the caret along, unlike the two rejected
    // starts above, which left the length at 4.
    f->SetSelStart(3);
    EXPECT_EQ(f->GetSelLength(), 0);
    EXPECT_EQ(f->GetCaret(), 3);
    f->SetSelLength(100); // cut at the text's end, caret clamped
    EXPECT_EQ(f->GetSelText(), "herheit");
    EXPECT_EQ(f->GetCaret(), 10);
    // -1 selects everything from 0, whatever the start was before.
    f->SetSelLength(-1);
    EXPECT_EQ(f->GetSelText(), "Sicherheit");
    f->SetSelStart(4);
    // Adding the start 4 to this length would exceed the int range, so the length has to be cut
    // against the remaining six characters first.
    f->SetSelLength(2147483647); // the largest length: to the end, no overflow
    EXPECT_EQ(f->GetSelText(), "erheit");
    EXPECT_EQ(f->GetCaret(), 10);
}

TEST(EngineSelection, SelectAllInADateMaskHoldsTheWholeDisplayText)
{
    EngineFixture f(kDate);
    // Four digits fill day and month, passing the first dot without it being typed. The year stays
    // open, yet the selection below still runs to 10.
    play(*f, "1205");
    f->SetSelLength(-1);
    EXPECT_EQ(f->GetSelStart(), 0);
    EXPECT_EQ(f->GetSelText(), "12.05.____");
    EXPECT_EQ(f->GetCaret(), 10);
}

TEST(EngineSelection, PasswordTextIsNotHiddenFromSelText)
{
    EngineFixture f;
    f->SetPasswordChar('*');
    f->SetText("geheim");
    // GetText(true) gives what is displayed, GetText(false) the stored text; the selected text
    // follows the latter.
    EXPECT_EQ(f->GetText(true), "******");
    EXPECT_EQ(f->GetText(false), "geheim");
    f->SetSelLength(-1);
    EXPECT_EQ(f->GetSelText(), "geheim");
}

// Text coordinates of the boundary before character k of a text of 7-pixel
// characters: the text rectangle starts 2 pixels in.
int boundary(int k)
{
    // boundary(5) is 2 + 35 = 37. This holds only while the text is not scrolled and its
    // characters are all 7 pixels wide.
    return 2 + 7 * k;
}

TEST(EngineMouse, DragSelectsBetweenAnchorAndPointerBothWays)
{
    struct Case {
        int from, to, selStart, selLength, caret;
    };
    // The caret follows the pointer, so dragging 5 to 2 selects the same cells as 2 to 5 but
    // leaves the caret at 2. The last row moves one pixel without reaching another boundary and
    // selects nothing.
    const Case cases[] = {{2, 5, 2, 3, 5}, {5, 2, 2, 3, 2}, {3, 3, 3, 0, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        EngineFixture f;
        f->OnSetFocus();
        f->SetText("abcdefgh");
        f->OnLButtonDown(boundary(c.from), 5);
        EXPECT_TRUE(f.host.captured);
        // One pixel past the boundary is still nearest to it, as the next one is 6 pixels away.
        f->OnMouseMove(boundary(c.to) + 1, 5);
        EXPECT_EQ(f->GetSelStart(), c.selStart);
        EXPECT_EQ(f->GetSelLength(), c.selLength);
        EXPECT_EQ(f->GetCaret(), c.caret);
        f->OnLButtonUp();
        EXPECT_FALSE(f.host.captured);
        EXPECT_FALSE(f->isDragging());
    }
}

TEST(EngineMouse, HitTestTakesTheNearestBoundaryATieGoingRight)
{
    EngineFixture f;
    f->SetText("aiW"); // boundaries at 2, 9, 12, 23
    struct Case {
        int x, pos;
    };
    // The widths are 7, 3 and 11, so the switch comes midway inside each character: 5 is 3 from 2
    // and 4 from 9, hence 0, while 6 gives 1. Points beyond either end clamp to 0 or 3.
    const Case cases[] = {{0, 0}, {2, 0}, {5, 0}, {6, 1}, {9, 1}, {10, 1}, {11, 2}, {17, 2}, {18, 3}, {23, 3}, {90, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(f->HitTest(c.x), c.pos);
    }
}

TEST(EngineMouse, ClickNeverExtendsASelectionAndMovesOffLiterals)
{
    EngineFixture f(kDate);
    f->OnSetFocus();
    f->SetText("12.05.2004");
    // Everything is selected first, so that the length 0 below shows that the click dropped an
    // existing selection.
    f->SetSelLength(-1);
    // x is 17, nearest to boundary 2 in front of the dot. The caret may not rest there and goes on
    // to 3, the first month place.
    f->OnLButtonDown(boundary(2) + 1, 5); // on the literal's left half
    f->OnLButtonUp();
    EXPECT_EQ(f->GetSelLength(), 0);
    EXPECT_EQ(f->GetCaret(), 3);
}

// A click into an empty mask puts the caret on its first place, so typed
// digits fill the day first; a mask that holds something takes the click
// where it is.
TEST(EngineMouse, AClickIntoAnEmptyMaskTypesFromItsFirstPlace)
{
    struct Case {
        const char* text;  // "" the empty mask
        int click;         // boundary clicked
        const char* typed;
        const char* textAfter;
    } cases[] = {
        {"", 7, "16032026", "16.03.2026"},
        {"", 4, "1", "1_.__.____"},
        {"", 10, "0103", "01.03.____"},
        {"12.05.2004", 7, "9", "12.05.2904"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + std::to_string(c.click));
        EngineFixture f(kDate, 0, false);
        f->OnSetFocus();
        if (*c.text)
            f->SetText(c.text);
        f->OnLButtonDown(boundary(c.click) + 1, 5);
        f->OnLButtonUp();
        play(*f, c.typed);
        EXPECT_EQ(f->GetText(false), c.textAfter);
    }
}

TEST(EngineMouse, DoubleClickSelectsWordWithTrailingBlanksOrField)
{
    struct Case {
        const char* mask;
        const char* text;
        int click;
        const char* selected;
    };
    const Case cases[] = {
        {"", "Plan Bau Ende", 6, "Bau "},
        {"", "Plan Bau Ende", 5, "Plan Bau "}, // exactly at a word start: the previous word too
        {kDate, "12.05.2004", 4, "05."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + std::string(" @") + std::to_string(c.click));
        EngineFixture f(c.mask);
        f->OnSetFocus();
        f->SetText(c.text);
        f->OnLButtonDown(boundary(c.click), 5);
        f->OnLButtonUp();
        // The double click carries no coordinates and works from the caret the preceding click
        // left, so press and release have to come first.
        f->OnLButtonDblClk();
        EXPECT_EQ(f->GetSelText(), c.selected);
    }
}

TEST(EngineMouse, DragOutsideTheBoxAutoScrollsUntilTheEndAndReleaseStopsIt)
{
    EngineFixture f;
    f->OnSetFocus();
    f->SetText(std::string(30, 'x')); // 210 pixels in a 96-pixel text rectangle
    f->OnLButtonDown(boundary(0), 5);
    // The text rectangle ends at 98, so 120 is outside and the move starts the timer.
    f->OnMouseMove(120, 5); // right of the box
    ASSERT_EQ(f.host.timers.count(kAutoScrollTimer), 1u);
    EXPECT_EQ(f.host.timers[kAutoScrollTimer], kAutoScrollPeriod);
    // The move itself already extends the selection, before the first tick.
    const int first = f->GetSelLength();
    EXPECT_GT(first, 0);
    int previous = first;
    // The tick limit makes a stalled scroll fail the check below instead of looping forever.
    // Between ticks the selection may stand still but not shrink.
    for (int tick = 0; tick < 40 && f->GetSelLength() < 30; ++tick) {
        f->OnTimer(kAutoScrollTimer);
        EXPECT_GE(f->GetSelLength(), previous);
        previous = f->GetSelLength();
    }
    EXPECT_EQ(f->GetSelLength(), 30);
    EXPECT_GT(f->scrollOffset(), 0);
    f->OnLButtonUp();
    EXPECT_EQ(f.host.timers.count(kAutoScrollTimer), 0u);
    f->OnTimer(kAutoScrollTimer); // a late tick after release does nothing
    EXPECT_EQ(f->GetSelLength(), 30);
}

TEST(EngineMouse, PointerBackInsideStopsTheTimer)
{
    EngineFixture f;
    f->OnSetFocus();
    f->SetText(std::string(30, 'x'));
    f->OnLButtonDown(boundary(0), 5);
    f->OnMouseMove(120, 5);
    ASSERT_TRUE(f->isTimerRunning());
    // 50 lies between 2 and 98, so the timer stops although the button is still down.
    f->OnMouseMove(50, 5);
    EXPECT_FALSE(f->isTimerRunning());
    EXPECT_EQ(f.host.timers.count(kAutoScrollTimer), 0u);
}

TEST(EngineMouse, RightClickFocusesAnUnfocusedControl)
{
    EngineFixture f;
    // The test does not call OnSetFocus itself; the focus has to result from the click. The second
    // click finds it in place and asks no more.
    f->OnRButtonDown();
    EXPECT_EQ(f.host.focusRequests, 1);
    EXPECT_TRUE(f->HasFocus());
    f->OnRButtonDown();
    EXPECT_EQ(f.host.focusRequests, 1);
}

TEST(EngineMouse, CursorIsTheIBeamAtRunTimeOverTheClientArea)
{
    EngineFixture f;
    EXPECT_FALSE(f->OnSetCursor(2));
    EXPECT_TRUE(f->OnSetCursor(1));
    EXPECT_TRUE(f.host.iBeam);
    FakeHost designHost;
    designHost.runTime = false;
    CTextEditEngine design(&designHost, true, 0, false, false, 0, 1, '_');
    // At design time the call still reports the cursor as handled, but the I-beam is not set.
    EXPECT_TRUE(design.OnSetCursor(1));
    EXPECT_FALSE(designHost.iBeam);
}

TEST(EngineFocus, SelectionIsKeptAcrossFocusChangesAndFocusSelectsNothing)
{
    EngineFixture f;
    f->SetText("abc");
    f->OnSetFocus();
    EXPECT_EQ(f->GetSelLength(), 0);
    EXPECT_TRUE(f.host.caretExists);
    f->SetSelLength(2);
    // Losing the focus removes the system caret but not the selection, which the next OnSetFocus
    // must leave as it is.
    f->OnKillFocus();
    EXPECT_FALSE(f.host.caretExists);
    EXPECT_EQ(f->GetSelLength(), 2);
    f->OnSetFocus();
    EXPECT_EQ(f->GetSelLength(), 2);
}

TEST(EngineFocus, InsertKeyTogglesTheModeAndItsCaret)
{
    EngineFixture f;
    f->SetText("abc");
    f->OnSetFocus();
    EXPECT_EQ(f.host.caretW, 2); // border width 1: two pixels
    // The width 7 below needs a character at the caret, so SetText and OnSetFocus must not have
    // left it at the end of the text.
    play(*f, "{Ins}");
    EXPECT_TRUE(f->GetOverwrite());
    EXPECT_EQ(f.host.insertChanges, 1);
    EXPECT_EQ(f.host.caretW, 7); // the character under the caret
    play(*f, "{End}");
    EXPECT_EQ(f.host.caretW, 2); // at the end: as wide as in insert mode
    play(*f, "{Ins}");
    EXPECT_FALSE(f->GetOverwrite());
    EXPECT_EQ(f.host.insertChanges, 2);
}

} // namespace
} // namespace entrel::testing
