// Editing in free and masked text: typing, deleting, replacing, Text and
// RawData, insert and overwrite, and when changes are reported.
#include "FakeHost_p.h"

#include "controls/entrel/MaskEditEngine.h"

#include <gtest/gtest.h>

#include <cctype>

namespace entrel::testing {
namespace {

// Two, two and four digit positions split by literals at 2 and 5: ten cells, and an end cell
// behind them as the eleventh.
constexpr const char* kDate = "%%.%%.%%%%";

// One row of the table: how the engine is set up, the keys, and what must hold once all of them
// have been played.
struct EditCase {
    const char* name;
    const char* mask;
    // 0 sets no limit: the rows with 0 take every printable character typed into free text.
    int maxLength;
    bool insert;
    const char* initial; // set as Text before the keys, nullptr: none
    int caret;           // SelStart before the keys
    // Plain characters are typed as they stand; a name in braces is one key press, with C- for
    // Ctrl and S- for Shift.
    const char* keys;
    const char* text;
    // Content of the editable positions without literals and without empty positions, so a gap
    // does not show: "1_.05.2004" gives "1052004".
    const char* raw;
    int caretAfter;
    int changes; // reported by the keys alone
};

// Accepted keys count one change each, and a key that replaces a selection still counts one.
// Typing "1205" into the date fills positions 0, 1, 3 and 4; the caret then skips the literal at 5
// and rests on 6. In overwrite mode, X over the selected "bc" of "abcdef" first leaves "adef" and
// then replaces the d, giving "aXef".
const EditCase kEditCases[] = {
    {"free insert", "", 0, true, nullptr, 0, "abc", "abc", "abc", 3, 3},
    {"free insert in the middle", "", 0, true, "abc", 1, "X", "aXbc", "aXbc", 2, 1},
    {"free overwrite in the middle", "", 0, false, "abc", 1, "XYZ", "aXYZ", "aXYZ", 4, 3},
    {"max length: sixth character dropped", "", 5, true, "abcde", 5, "f", "abcde", "abcde", 5, 0},
    {"max length: insert in the middle of a full text dropped", "", 5, true, "abcde", 2, "f", "abcde", "abcde", 2, 0},
    {"max length: overwrite inside a full text", "", 5, false, "abcde", 0, "XY", "XYcde", "XYcde", 2, 2},
    {"max length: overwrite at the end of a full text dropped", "", 5, false, "abcde", 5, "Z", "abcde", "abcde", 5, 0},
    {"control characters are not typed", "", 0, true, "ab", 2, "\t\r", "ab", "ab", 2, 0},
    {"backspace in free text", "", 0, true, "abc", 2, "{BS}", "ac", "ac", 1, 1},
    {"backspace at the start does nothing", "", 0, true, "abc", 0, "{BS}", "abc", "abc", 0, 0},
    {"delete at the caret", "", 0, true, "abc", 1, "{Del}", "ac", "ac", 1, 1},
    {"delete at the end does nothing", "", 0, true, "abc", 3, "{Del}", "abc", "abc", 3, 0},
    {"ctrl+delete clears to the end", "", 0, true, "abcdef", 2, "{C-Del}", "ab", "ab", 2, 1},
    {"typing over a selection in free text", "", 0, true, "abcdef", 1, "{S-Right}{S-Right}X", "aXdef", "aXdef", 2, 1},
    {"overwrite typing over a selection also replaces the next character", "", 0, false, "abcdef", 1,
     "{S-Right}{S-Right}X", "aXef", "aXef", 2, 1},
    {"insert key toggles to overwrite", "", 0, true, "abc", 0, "{Ins}X", "Xbc", "Xbc", 1, 1},
    {"date: typing fills the fields and skips literals", kDate, 0, true, nullptr, 0, "1205", "12.05.____", "1205", 6, 4},
    {"date: a full date typed", kDate, 0, true, nullptr, 0, "12052004", "12.05.2004", "12052004", 10, 8},
    {"date: letters are refused and the caret stays", kDate, 0, true, nullptr, 0, "1a", "1_.__.____", "1", 1, 1},
    {"date: typing on the end cell does nothing", kDate, 0, true, "12.05.2004", 10, "9", "12.05.2004", "12052004", 10, 0},
    {"date: typing overwrites in insert mode", kDate, 0, true, "12.05.2004", 0, "3", "32.05.2004", "32052004", 1, 1},
    {"date: delete shifts only its own run", kDate, 0, true, "12.05.2004", 0, "{Del}", "2_.05.2004", "2052004", 0, 1},
    {"date: delete in the year run", kDate, 0, true, "12.05.2004", 7, "{Del}", "12.05.204_", "1205204", 7, 1},
    {"date: backspace after a literal deletes the digit before it", kDate, 0, true, "12.05.2004", 3, "{BS}",
     "1_.05.2004", "1052004", 1, 1},
    {"date: delete on the end cell reports a change", kDate, 0, true, "12.05.2004", 10, "{Del}", "12.05.2004",
     "12052004", 10, 1},
    {"numeric: minus, digits and the decimal comma, no letters", "#####", 0, true, nullptr, 0, "-1,5a", "-1,5_", "-1,5",
     4, 4},
    {"numeric: the decimal point is refused in de_AT", "#####", 0, true, nullptr, 0, "1.5", "15___", "15", 2, 2},
    {"free mask position takes any character", "**-%%", 0, true, nullptr, 0, "x_42", "x_-42", "x_42", 5, 4},
    {"typing over a selection in a mask overwrites", kDate, 0, true, "12.05.2004", 0, "{S-Right}{S-Right}{S-Right}9",
     "9_.05.2004", "9052004", 1, 1},
    {"a refused character over a selection still reports the deletion", kDate, 0, true, "12.05.2004", 0,
     "{S-Right}x", "2_.05.2004", "2052004", 0, 1},
};

class EditTable : public ::testing::TestWithParam<EditCase> {};

TEST_P(EditTable, KeysGiveTextRawDataCaretAndChanges)
{
    const EditCase& c = GetParam();
    EngineFixture f(c.mask, c.maxLength, c.insert);
    f->OnSetFocus();
    if (c.initial)
        f->SetText(c.initial);
    // Must follow SetText, which puts the caret back to 0.
    f->SetSelStart(c.caret);
    // The setup reports changes of its own; without this reset, rows that expect 0 would count the
    // change from SetText.
    f.host.changes = 0;
    play(*f, c.keys);
    EXPECT_EQ(f->GetText(false), c.text);
    EXPECT_EQ(f->GetRawData(), c.raw);
    EXPECT_EQ(f->GetCaret(), c.caretAfter);
    EXPECT_EQ(f.host.changes, c.changes);
}

// Each row becomes a test of its own, named after the row, so two row names must not turn into the
// same identifier.
INSTANTIATE_TEST_SUITE_P(Engine, EditTable, ::testing::ValuesIn(kEditCases),
                         [](const auto& info) {
                             std::string n;
                             // GoogleTest accepts only letters, digits and underscores here:
                             // "date: delete" becomes "date__delete". The cast is needed because
                             // isalnum is undefined for negative char values.
                             for (const char* p = info.param.name; *p; ++p)
                                 n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return n;
                         });

TEST(EngineText, SetTextCutsAtMaxLengthAndDropsControlCharacters)
{
    struct Case {
        int maxLength;
        std::string in;
        std::string out;
    };
    // The cut comes before the dropping: from "a\tbcdef" with a limit of 4 the engine takes a,
    // tab, b and c, and then loses the tab.
    const Case cases[] = {
        {5, "abcdefg", "abcde"},
        {0, "a\tb\r\nc", "abc"},
        {4, "a\tbcdef", "abc"}, // the tab counts towards the four characters taken
        {0, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EngineFixture f("", c.maxLength);
        // Gives the engine a text to lose, so the row with the empty input proves that assigning
        // "" really clears.
        f->SetText("x");
        f->SetText(c.in);
        EXPECT_EQ(f->GetText(false), c.out);
        EXPECT_EQ(f->GetCaret(), 0);
    }
}

TEST(EngineText, ChangeIsReportedOncePerOperationWithTheNewText)
{
    EngineFixture f;
    f->SetText("Baustelle");
    EXPECT_EQ(f.host.changes, 1);
    // The host reads the text during the notification, so the new text must be in place before the
    // change is reported.
    EXPECT_EQ(f.host.textWhenChanged, "Baustelle");
    f->SetText("Baustelle"); // the same free text: no change
    EXPECT_EQ(f.host.changes, 1);
    f->ReplaceSel("", false, true); // nothing selected, nothing inserted
    EXPECT_EQ(f.host.changes, 1);
    f->SetSelStart(0);
    f->SetSelLength(3);
    // Replaces the selected "Bau". Deleting and inserting within one call make one change, not
    // two.
    f->ReplaceSel("Gro\xDF", true, true);
    EXPECT_EQ(f.host.changes, 2);
    EXPECT_EQ(f->GetText(false), "Gro\xDF" "stelle");
}

// Unlike free text, a mask does not compare old and new: assigning the same date twice counts two
// changes.
TEST(EngineText, MaskedTextIsReportedEveryTime)
{
    EngineFixture f(kDate);
    f->SetText("12.05.2004");
    f->SetText("12.05.2004");
    EXPECT_EQ(f.host.changes, 2);
    // An empty text empties every position of a mask, whereas a short one such as "3" touches only
    // the positions it covers.
    f->SetText("");
    EXPECT_EQ(f->GetText(false), "__.__.____");
    EXPECT_EQ(f.host.changes, 3);
}

// A change reaches the host only when there is a window and notification is on; each condition is
// switched off in turn here.
TEST(EngineText, NothingIsReportedWithoutAWindowOrWithNotificationOff)
{
    EngineFixture f;
    f.host.window = false;
    f->SetText("abc");
    EXPECT_EQ(f.host.changes, 0);
    f.host.window = true;
    // EnableNotify returns the previous state: true here, as notification starts switched on, and
    // false at the next call.
    EXPECT_TRUE(f->EnableNotify(false));
    f->SetText("abcd");
    EXPECT_FALSE(f->EnableNotify(true));
    // Switching notification on again does not deliver the change made in the meantime, although
    // the text itself was updated.
    EXPECT_EQ(f.host.changes, 0);
    EXPECT_EQ(f->GetText(false), "abcd");
}

TEST(EngineText, LoweringMaxLengthCutsFreeTextAndReportsAChange)
{
    EngineFixture f;
    f->SetText("Ger\xFCstbau");
    f.host.changes = 0;
    f->SetMaxLength(-1); // ignored
    EXPECT_EQ(f->maxLength(), 0);
    // The eight characters are cut to the first four at once, and that counts as one change.
    f->SetMaxLength(4);
    EXPECT_EQ(f->GetText(false), "Ger\xFC");
    EXPECT_EQ(f.host.changes, 1);
    // Raising the limit neither brings the cut characters back nor counts as a change.
    f->SetMaxLength(10);
    EXPECT_EQ(f->GetText(false), "Ger\xFC");
    EXPECT_EQ(f.host.changes, 1);
}

TEST(EngineMask, EmptyDateFieldShowsFillCharactersAndNoRawData)
{
    EngineFixture f(kDate);
    // Ten characters of the mask plus the end cell, on which the caret can rest but nothing can be
    // typed.
    EXPECT_EQ(f->GetCellCount(), 11);
    EXPECT_EQ(f->GetText(false), "__.__.____");
    EXPECT_EQ(f->GetRawData(), "");
    // With a mask the maximum length follows from the mask: its cells without the end cell.
    EXPECT_EQ(f->maxLength(), 10);
    // Empty positions are shown with the new fill character at once; the literals stay.
    f->SetFillChar(' ');
    EXPECT_EQ(f->GetText(false), "  .  .    ");
    f->SetFillChar('\t'); // below the blank: ignored
    EXPECT_EQ(f->GetText(false), "  .  .    ");
}

TEST(EngineMask, TextAssignedPartlyChangesOnlyItsPositions)
{
    EngineFixture f(kDate);
    f->SetText("12.05.2004");
    // Only position 0 is overwritten; the other digits keep their content, so 12 becomes 32.
    f->SetText("3");
    EXPECT_EQ(f->GetText(false), "32.05.2004");
    f->SetText("__.__.____"); // a read-back empty text empties digit positions
    EXPECT_EQ(f->GetText(false), "__.__.____");
}

// A free position accepts the underscore as input, so it counts as content and turns up in the raw
// data. In a digit position the same character means empty.
TEST(EngineMask, FillCharacterInAFreePositionBecomesARealCharacter)
{
    EngineFixture f("**");
    f->SetText("a_");
    EXPECT_EQ(f->GetRawData(), "a_");
}

TEST(EngineMask, RawDataIsDealtToTheEditablePositions)
{
    struct Case {
        std::string before;
        std::string raw;
        std::string text;
    };
    // Raw characters are dealt one to each editable position, and a refused one still uses up its
    // position: with "3x" the x empties position 1 and the month stays as it was.
    const Case cases[] = {
        {"", "12052004", "12.05.2004"},
        {"", "1205", "12.05.____"},
        {"12.05.2004", "31", "31.05.2004"}, // positions after the raw data keep their content
        {"12.05.2004", "3x", "3_.05.2004"}, // a refused character empties its position
        {"", "120520049", "12.05.2004"},    // the end cell takes nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raw);
        EngineFixture f(kDate);
        f->SetText(c.before);
        f.host.changes = 0;
        f->SetRawData(c.raw);
        EXPECT_EQ(f->GetText(false), c.text);
        EXPECT_EQ(f->GetCaret(), 0);
        // One call is one change, however many positions it fills or empties.
        EXPECT_EQ(f.host.changes, 1);
    }
}

TEST(EngineMask, ClearInputEmptiesPositionsWithoutAChange)
{
    EngineFixture f(kDate);
    f->SetText("12.05.2004");
    // Moves the caret away from the start, so that the 0 expected below shows ClearInput putting
    // it back.
    f->SetSelStart(7);
    f.host.changes = 0;
    f->ClearInput();
    EXPECT_EQ(f->GetText(false), "__.__.____");
    EXPECT_EQ(f->GetCaret(), 0);
    // This silence is the difference from SetText(""), which empties the same positions but
    // reports a change.
    EXPECT_EQ(f.host.changes, 0);
}

TEST(EngineMask, PastedDateWithDotsEqualsTypedDigits)
{
    EngineFixture typed(kDate);
    play(*typed, "12052004");
    EngineFixture pasted(kDate);
    // The pasted dots fall on the literals and use up no digit position. The whole paste is one
    // change, where typing the eight digits makes eight.
    pasted->ReplaceSel("12.05.2004", true, true);
    EXPECT_EQ(pasted->GetText(false), typed->GetText(false));
    EXPECT_EQ(pasted.host.changes, 1);
}

TEST(EngineMask, MaskStartingWithALiteralPutsTheCaretOnTheFirstPosition)
{
    EngineFixture f("(%%%)");
    EXPECT_EQ(f->FirstEditPos(), 1);
    EXPECT_EQ(f->GetCaret(), 1);
    // Position 0 holds the bracket, so the caret is moved on to the first editable position.
    f->SetSelStart(0);
    EXPECT_EQ(f->GetCaret(), 1);
    // The three digits fill positions 1 to 3, the caret skips the closing bracket to the end cell
    // at 5, and the 6 is dropped there.
    play(*f, "0316");
    EXPECT_EQ(f->GetText(false), "(031)");
    EXPECT_EQ(f->GetCaret(), 5);
}

TEST(EngineMask, EmptyMaskAndNullControlAreRefused)
{
    FakeHost host;
    // The host is valid here and only the mask is wrong; the next line has only the null control
    // wrong, so each exception has a single cause.
    EXPECT_THROW(CMaskEditEngine(&host, true, 0, false, false, 0, 1, '_', ""), std::invalid_argument);
    EXPECT_THROW(CTextEditEngine(nullptr, true, 0, false, false, 0, 1, '_'), std::invalid_argument);
}

// In these checks kind 1 is a free position, 2 a literal and 4 a digit; 3 and 6 give no cell at
// all.
TEST(EngineCells, KindsAcceptAndClearAsTheirKind)
{
    EXPECT_FALSE(CreateCell(3, 'x').has_value());
    EXPECT_FALSE(CreateCell(6, 'x').has_value());
    // A digit cell starts empty even though a digit was passed in; only setCharacter fills it.
    CEditCell digit = *CreateCell(4, '7');
    EXPECT_TRUE(digit.isEmpty());
    EXPECT_FALSE(digit.setCharacter('a'));
    EXPECT_TRUE(digit.setCharacter('7'));
    digit.clear();
    EXPECT_TRUE(digit.isEmpty());
    CEditCell literal = *CreateCell(2, '.');
    // Clearing leaves a literal unchanged. It never counts as empty and refuses even its own
    // character.
    literal.clear();
    EXPECT_EQ(literal.character(), '.');
    EXPECT_FALSE(literal.isEmpty());
    EXPECT_FALSE(literal.setCharacter('.'));
    // The free cell keeps the character it was made with. It must come back as 0xE4, not as the
    // negative value it has where char is signed.
    CEditCell free = *CreateCell(1, '\xE4');
    EXPECT_EQ(free.character(), 0xE4);
    // The numeric rows of the table rely on this separator: "-1,5" is taken whole, while "1.5"
    // becomes "15".
    EXPECT_EQ(decimalSeparator(), ',');
}

TEST(EngineText, ReadOnlyRefusesEditsButKeepsNavigation)
{
    EngineFixture f;
    f->SetText("abc");
    f->SetReadOnly(true);
    f.host.changes = 0;
    // The editing keys must leave no trace; End alone takes effect and moves the caret from 0 to
    // 3.
    play(*f, "x{BS}{Del}{C-Del}{End}");
    EXPECT_EQ(f->GetText(false), "abc");
    EXPECT_EQ(f->GetCaret(), 3);
    EXPECT_EQ(f.host.changes, 0);
}

} // namespace
} // namespace entrel::testing
