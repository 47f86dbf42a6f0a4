// Caret geometry, horizontal scrolling and the paint plan: pieces, colours,
// fill and password characters, justification and vertical alignment.
#include "FakeHost_p.h"

#include <gtest/gtest.h>

namespace entrel::testing {
namespace {

// Checks where the engine puts its caret, how far it scrolls, and the plan it returns for
// painting, which lists text pieces with rectangles and colours. Nothing is drawn: a fake host
// supplies the client area and character widths and records caret, scrolling and repaint requests.
// Scrolling depends on the caret, and the paint plan on focus, selection, mask, password character
// and enabled state. The tests therefore set that state first and ask for the plan afterwards.
TEST(EngineLayout, CaretTopFollowsTheVerticalAlignment)
{
    struct Case {
        int align;
        // For centring, both halves are rounded down: 17 / 2 is 8 and 15 / 2 is 7, which gives 2 +
        // 8 - 7 = 3.
        int y;
    };
    // Client 21 high: text rectangle 2..19, "Äg" 15 high.
    const Case cases[] = {{0, 2}, {1, 2 + 17 / 2 - 15 / 2}, {2, 19 - 15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.align);
        FakeHost host;
        CTextEditEngine e(&host, true, 0, false, false, 0, c.align, '_');
        e.OnSize();
        e.OnSetFocus();
        EXPECT_EQ(host.caretY, c.y);
        EXPECT_EQ(host.caretX, 2);
    }
}

TEST(EngineLayout, TypingPastTheRightEdgeScrollsAndHomeScrollsBack)
{
    EngineFixture f;
    f->OnSetFocus();
    // The 14th x ends at 2 + 98 = 100, the first position past 98. Six more add 42 pixels to that
    // overhang of 2, which makes 44.
    play(*f, std::string(20, 'x')); // 140 pixels, the text rectangle ends at 98
    EXPECT_EQ(f->scrollOffset(), 2 + 140 - 98);
    EXPECT_EQ(f.host.caretX, 98); // on the visible edge, in device coordinates
    EXPECT_EQ(f.host.scrolled, -44);
    play(*f, "{Home}");
    EXPECT_EQ(f->scrollOffset(), 0);
    EXPECT_EQ(f.host.caretX, 2);
}

TEST(EngineLayout, ResizePutsTheCaretAtTheStartAndRemovesTheScroll)
{
    EngineFixture f;
    f->OnSetFocus();
    play(*f, std::string(20, 'x'));
    ASSERT_GT(f->scrollOffset(), 0);
    // The new size must be in the host before OnSize, which works out the text rectangle from it:
    // 200 - 2 = 198. The 140 pixels of text now fit.
    f.host.client = {0, 0, 200, 21};
    f->OnSize();
    EXPECT_EQ(f->scrollOffset(), 0);
    EXPECT_EQ(f->GetCaret(), 0);
    EXPECT_EQ(f->textRect().right, 198);
}

TEST(EngineLayout, CaretExactlyOnTheRightEdgeDoesNotScroll)
{
    EngineFixture f;
    f->OnSetFocus();
    // Scrolling starts only beyond the edge; a caret at exactly 98 still counts as visible.
    play(*f, std::string(12, 'x') + "iiii"); // 84 + 12 = 96 pixels: 2 + 96 = 98
    EXPECT_EQ(f->scrollOffset(), 0);
}

TEST(EngineLayout, PasswordClickPutsTheCaretBetweenStarsWhateverTheHiddenWidths)
{
    EngineFixture f;
    f->OnSetFocus();
    f->SetPasswordChar('*');
    f->SetText("WWWiii");
    // x is 23, the third boundary between 7-pixel stars. Measured with the hidden 11-pixel W, the
    // nearest boundary would be 24, giving position 1 instead of 3.
    f->OnLButtonDown(2 + 3 * 7, 5);
    f->OnLButtonUp();
    EXPECT_EQ(f->GetCaret(), 3);
    EXPECT_EQ(f.host.caretX, 2 + 21);
}

// Reduces a plan to its strings in paint order. A plan without pieces gives an empty list, which
// differs from one piece with empty text; the tests below rely on that difference.
std::vector<std::string> texts(const PaintPlan& p)
{
    std::vector<std::string> t;
    for (const PaintPiece& piece : p.pieces)
        t.push_back(piece.text);
    return t;
}

TEST(EnginePaint, FocusedDisplayIsLeftAlignedUnfocusedFollowsJustification)
{
    struct Case {
        int justification;
        unsigned flags;
    };
    const Case cases[] = {{0, 0}, {1, DT_CENTER}, {2, DT_RIGHT}, {3, DT_CENTER | DT_RIGHT}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.justification);
        FakeHost host;
        CTextEditEngine e(&host, true, 0, false, false, c.justification, 0, '_');
        e.OnSize();
        e.SetText("rechts");
        const PaintPlan unfocused = e.BuildPaintPlan();
        EXPECT_EQ(unfocused.format & (DT_CENTER | DT_RIGHT), c.flags);
        // Taking the focus moves the text to the left, so a repaint is needed only if the
        // justification was not left already.
        const int before = host.invalidations;
        e.OnSetFocus();
        EXPECT_EQ(host.invalidations > before, c.justification != 0);
        const PaintPlan focused = e.BuildPaintPlan();
        EXPECT_EQ(focused.format & (DT_CENTER | DT_RIGHT), 0u);
        EXPECT_EQ(texts(focused), std::vector<std::string>{"rechts"});
    }
}

TEST(EnginePaint, VerticalAlignmentFlags)
{
    const std::pair<int, unsigned> cases[] = {{0, 0}, {1, DT_VCENTER}, {2, DT_BOTTOM}, {3, DT_VCENTER | DT_BOTTOM}};
    for (const auto& [align, flags] : cases) {
        SCOPED_TRACE(align);
        FakeHost host;
        CTextEditEngine e(&host, true, 0, false, false, 0, align, '_');
        e.SetText("x");
        const PaintPlan p = e.BuildPaintPlan();
        EXPECT_EQ(p.format & (DT_VCENTER | DT_BOTTOM), flags);
        // These three are expected with each alignment. DT_VCENTER and DT_BOTTOM take effect only
        // with DT_SINGLELINE, and DT_NOPREFIX keeps an & in the text from becoming an underline.
        EXPECT_EQ(p.format & (DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP), DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
    }
}

TEST(EnginePaint, FillCharactersShowOnlyWithTheFocus)
{
    FakeHost host;
    // The limit of 8 sets the number of fill characters: after two typed letters, six remain.
    CTextEditEngine e(&host, true, 8, false, true, 0, 1, '_');
    e.OnSize();
    EXPECT_EQ(texts(e.BuildPaintPlan()), std::vector<std::string>{""});
    e.OnSetFocus();
    EXPECT_EQ(texts(e.BuildPaintPlan()), std::vector<std::string>{"________"});
    play(e, "ab");
    EXPECT_EQ(texts(e.BuildPaintPlan()), std::vector<std::string>{"ab______"});
    e.OnKillFocus();
    EXPECT_EQ(texts(e.BuildPaintPlan()), std::vector<std::string>{"ab"});
}

TEST(EnginePaint, EmptyFreeTextWithoutFillCharactersDrawsNothing)
{
    EngineFixture f;
    EXPECT_TRUE(f->BuildPaintPlan().pieces.empty());
}

TEST(EnginePaint, DateMaskShowsFillCharactersWithOrWithoutFocus)
{
    EngineFixture f("%%.%%.%%%%");
    EXPECT_EQ(texts(f->BuildPaintPlan()), std::vector<std::string>{"__.__.____"});
    f->OnSetFocus();
    EXPECT_EQ(texts(f->BuildPaintPlan()), std::vector<std::string>{"__.__.____"});
}

TEST(EnginePaint, SelectionIsHighlightedWithTheInvertedTextColour)
{
    EngineFixture f;
    // The first colour becomes the selection background, the second the text colour of a disabled
    // control.
    f->setSystemColours(0x00D77800, 0x006D6D6D);
    f->SetForeColor(0x00102030);
    f->SetBackColor(0x00FFFFFF);
    f->SetText("abcdef");
    f->SetSelStart(2);
    f->SetSelLength(2);
    f->OnSetFocus();
    const PaintPlan p = f->BuildPaintPlan();
    // Asserted because the pieces are indexed below. The selection from 2 to 4 splits the text in
    // three, starting at 2, 2 + 14 = 16 and 2 + 28 = 30.
    ASSERT_EQ(texts(p), (std::vector<std::string>{"ab", "cd", "ef"}));
    EXPECT_EQ(p.pieces[1].back, 0x00D77800u);
    // Each colour byte is inverted: 10, 20, 30 become EF, DF, CF, while the top byte stays 0.
    EXPECT_EQ(p.pieces[1].fore, 0x00EFDFCFu);
    EXPECT_EQ(p.pieces[0].fore, 0x00102030u);
    EXPECT_EQ(p.pieces[2].back, 0x00FFFFFFu);
    EXPECT_EQ(p.pieces[0].rect.left, 2);
    EXPECT_EQ(p.pieces[1].rect.left, 16);
    EXPECT_EQ(p.pieces[2].rect.left, 30);
    EXPECT_EQ(p.pieces[1].rect.top, 2);
    EXPECT_EQ(p.pieces[1].rect.bottom, 19);
}

TEST(EnginePaint, DisabledControlDrawsNoSelectionAndGreyText)
{
    EngineFixture f;
    f->setSystemColours(0x00D77800, 0x006D6D6D);
    f->SetText("abcdef");
    f->SetSelLength(-1);
    f->OnSetFocus();
    f->SetEnabled(false);
    const PaintPlan p = f->BuildPaintPlan();
    // A single piece shows that the selection, though set, no longer splits the text.
    ASSERT_EQ(p.pieces.size(), 1u);
    EXPECT_EQ(p.pieces[0].fore, 0x006D6D6Du);
}

TEST(EnginePaint, PasswordFieldShowsOneStarPerCharacter)
{
    EngineFixture f;
    f->SetPasswordChar('*');
    f->SetText("Kennwort");
    EXPECT_EQ(texts(f->BuildPaintPlan()), std::vector<std::string>{"********"});
    // 0 switches the hiding off; the stored text was not altered by it.
    f->SetPasswordChar(0);
    EXPECT_EQ(texts(f->BuildPaintPlan()), std::vector<std::string>{"Kennwort"});
}

} // namespace
} // namespace entrel::testing
