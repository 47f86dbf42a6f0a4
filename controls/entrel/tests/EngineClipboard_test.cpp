// Clipboard operations, the overwrite-paste rule, the enabling rules and the
// context-menu commands with their before and after messages.
#include "FakeHost_p.h"

#include <gtest/gtest.h>

namespace entrel::testing {
namespace {

// Checks cut, copy, paste, delete and select all along three routes: direct calls, keys and menu
// commands. Each test fills the fake host's clipboard or makes it fail, runs the operation and
// compares text, clipboard and change count. Only the menu route is wrapped in a before and an
// after message, and the host can cancel at the first. The CanX queries state when an operation is
// allowed, and the menu's enabled flags are checked for the same kinds of state.
constexpr const char* kDate = "%%.%%.%%%%";

TEST(EngineClipboard, CopyAndCutTakeTheSelection)
{
    EngineFixture f;
    f->SetText("Baugrube");
    f->SetSelStart(3);
    f->SetSelLength(5);
    EXPECT_TRUE(f->Copy());
    EXPECT_EQ(f.host.clipboard, "grube");
    EXPECT_EQ(f->GetText(false), "Baugrube");
    // Setting the text may have counted as a change, so the counter restarts to hold the cut
    // alone.
    f.host.changes = 0;
    // Emptied so that the text found afterwards must come from Cut and not from the Copy before
    // it. Copy left the selection in place, so Cut can use it again.
    f.host.clipboard.reset();
    EXPECT_TRUE(f->Cut());
    EXPECT_EQ(f.host.clipboard, "grube");
    EXPECT_EQ(f->GetText(false), "Bau");
    EXPECT_EQ(f->GetCaret(), 3);
    EXPECT_EQ(f.host.changes, 1);
}

TEST(EngineClipboard, NothingSelectedOrPasswordFieldCopiesNothing)
{
    EngineFixture f;
    f->SetText("geheim");
    EXPECT_FALSE(f->Copy());
    EXPECT_FALSE(f->Cut());
    f->SetPasswordChar('*');
    f->SetSelLength(-1);
    // A known content shows whether a refused copy overwrites or clears the clipboard.
    f.host.clipboard = "alt";
    EXPECT_FALSE(f->CanCopy());
    EXPECT_FALSE(f->CanCut());
    // Covers both key pairs for copy and cut. {S-Del} must not fall back to a plain delete,
    // although the whole text is selected.
    play(*f, "{C-C}{C-X}{C-Ins}{S-Del}");
    EXPECT_EQ(f.host.clipboard, "alt");
    EXPECT_EQ(f->GetText(false), "geheim");
}

TEST(EngineClipboard, FailedCopyKeepsTextAndSelectionOfACut)
{
    EngineFixture f;
    f->SetText("Kran");
    f->SetSelLength(-1);
    // Cut has to copy before it deletes: when the copy fails, text, selection and change count
    // stay as they were, and nothing is lost.
    f.host.clipboardFails = true;
    f.host.changes = 0;
    EXPECT_FALSE(f->Cut());
    EXPECT_EQ(f->GetText(false), "Kran");
    EXPECT_EQ(f->GetSelLength(), 4);
    EXPECT_EQ(f.host.changes, 0);
}

TEST(EngineClipboard, PasteInsertsAndDropsLineBreaks)
{
    EngineFixture f;
    f->SetText("ab");
    f->SetSelStart(1);
    // Carriage return, line feed and tab are all dropped, so three characters arrive and the caret
    // goes from 1 to 4. The whole paste counts as one change.
    f.host.clipboard = "x\r\ny\tz";
    f.host.changes = 0;
    EXPECT_TRUE(f->Paste());
    EXPECT_EQ(f->GetText(false), "axyzb");
    EXPECT_EQ(f->GetCaret(), 4);
    EXPECT_EQ(f.host.changes, 1);
    // Without clipboard content Paste returns false and reports no change.
    f.host.clipboard.reset();
    EXPECT_FALSE(f->Paste());
    EXPECT_EQ(f.host.changes, 1);
}

TEST(EngineClipboard, OverwritePasteModes)
{
    struct Case {
        int mode;
        const char* clip;
        const char* result;
    };
    // Mode 1 replaces as many characters as it pastes: XYZ at 1 takes the place of bcd. Seven
    // characters find only five to replace, so the text grows from 6 to 8.
    const Case cases[] = {
        {0, "XYZ", "aXYZcdef"},
        {1, "XYZ", "aXYZef"},
        {1, "XYZUVWQ", "aXYZUVWQ"}, // cut at the end of the text
        {7, "XYZ", "aXYZcdef"},     // other modes are ignored: mode 0 stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        EngineFixture f("", 0, false);
        f->SetOverwritePasteMode(c.mode);
        f->SetText("abcdef");
        f->SetSelStart(1);
        f.host.clipboard = c.clip;
        ASSERT_TRUE(f->Paste());
        EXPECT_EQ(f->GetText(false), c.result);
    }
}

TEST(EngineClipboard, PasteIntoAFullFieldInsertsNothingBeyondTheLimit)
{
    EngineFixture f("", 4);
    f->SetText("abcd");
    f.host.clipboard = "xy";
    // The clipboard holds text, so the refusal comes from the full field with nothing selected.
    EXPECT_FALSE(f->CanPaste());
    play(*f, "{End}{C-V}");
    EXPECT_EQ(f->GetText(false), "abcd");
    f->SetSelStart(1);
    // Selecting b frees one place: x goes in and y is dropped, which keeps the length at 4.
    f->SetSelLength(1);
    play(*f, "{C-V}"); // one freed position: one character taken
    EXPECT_EQ(f->GetText(false), "axcd");
}

TEST(EngineClipboard, PasteIntoAMaskFillsPositionsFromTheCaret)
{
    EngineFixture f(kDate, 0, false);
    f->SetText("01.01.2000");
    f->SetSelStart(3);
    // Starting at 3, 12 fills the month, the dot meets the literal at 5 and 2004 fills the year. A
    // full mask still accepts a paste without a selection, because places are overwritten.
    f.host.clipboard = "12.2004";
    EXPECT_TRUE(f->CanPaste());
    EXPECT_TRUE(f->Paste());
    EXPECT_EQ(f->GetText(false), "01.12.2004");
}

TEST(EngineClipboard, EnablingRules)
{
    struct Case {
        const char* name;
        // The five inputs that set up the field; the five flags after them are the expected
        // answers.
        bool readOnly, enabled, select, password, clip;
        bool cut, copy, paste, del, all;
    };
    // Each row after the first changes one input of the plain row. Delete needs a selection but,
    // unlike cut, stays allowed in a password field. A disabled field still allows copying, while
    // a read-only one also keeps select all.
    const Case cases[] = {
        {"plain with selection", false, true, true, false, true, true, true, true, true, true},
        {"no selection", false, true, false, false, true, false, false, true, false, true},
        {"read-only", true, true, true, false, true, false, true, false, false, true},
        {"disabled", false, false, true, false, true, false, true, false, false, false},
        {"password", false, true, true, true, true, false, false, true, true, true},
        {"empty clipboard", false, true, true, false, false, true, true, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EngineFixture f;
        f->SetText("abc");
        f->SetReadOnly(c.readOnly);
        f->SetEnabled(c.enabled);
        if (c.select)
            f->SetSelLength(-1);
        if (c.password)
            f->SetPasswordChar('*');
        if (c.clip)
            f.host.clipboard = "x";
        EXPECT_EQ(f->CanCut(), c.cut);
        EXPECT_EQ(f->CanCopy(), c.copy);
        EXPECT_EQ(f->CanPaste(), c.paste);
        EXPECT_EQ(f->CanDelete(), c.del);
        EXPECT_EQ(f->CanSelectAll(), c.all);
    }
}

TEST(EngineMenu, MenuOffersTheCommandsInGermanWithTheirStates)
{
    EngineFixture f;
    f->SetText("abc");
    f->SetReadOnly(true);
    f->SetSelLength(2);
    EXPECT_EQ(f->ShowContextMenu(10, 10), 0); // not allowed yet
    EXPECT_TRUE(f.host.lastMenu.empty());
    f->SetContextMenu(true);
    f->ShowContextMenu(10, 10);
    const std::vector<MenuItem>& m = f.host.lastMenu;
    // Asserted because the loop and the checks below index the items directly. Item 4 is the
    // separator, with id 0 and no text.
    ASSERT_EQ(m.size(), 6u);
    const std::pair<int, const char*> expected[] = {{ID_EDIT_CUT, "Ausschneiden"},  {ID_EDIT_COPY, "Kopieren"},
                                                     {ID_EDIT_PASTE, "Einfügen"},    {ID_EDIT_DELETE_TEXT, "Löschen"},
                                                     {0, ""},                        {ID_EDIT_SELECT_ALL, "Alles markieren"}};
    for (std::size_t i = 0; i < m.size(); ++i) {
        EXPECT_EQ(m[i].id, expected[i].first);
        EXPECT_EQ(m[i].text, expected[i].second);
    }
    EXPECT_FALSE(m[0].enabled); // cut
    EXPECT_TRUE(m[1].enabled);  // copy
    EXPECT_FALSE(m[2].enabled); // paste
    EXPECT_FALSE(m[3].enabled); // delete
    EXPECT_TRUE(m[5].enabled);  // select all
}

TEST(EngineMenu, EnglishTextsOutsideGerman)
{
    const char* saved = std::getenv("LC_ALL");
    // Copied into a string, since the pointer from getenv may become invalid once setenv changes
    // the variable.
    std::string old = saved ? saved : "";
    // Set before the engine exists, so the language applies whether it is read on construction or
    // when the items are built.
    setenv("LC_ALL", "en_GB.UTF-8", 1);
    EngineFixture f;
    const std::vector<MenuItem> m = f->contextMenuItems();
    if (saved)
        setenv("LC_ALL", old.c_str(), 1);
    else
        unsetenv("LC_ALL");
    // The variable is restored before this line, because a failing ASSERT leaves the test at once
    // and would pass the English setting on to later tests.
    ASSERT_EQ(m.size(), 6u);
    EXPECT_EQ(m[0].text, "Cut");
    EXPECT_EQ(m[1].text, "Copy");
    EXPECT_EQ(m[2].text, "Paste");
    EXPECT_EQ(m[3].text, "Delete");
    EXPECT_EQ(m[5].text, "Select all");
}

TEST(EngineMenu, CommandsAnnounceAndReportThemselves)
{
    struct Case {
        int id;
        long type;
        const char* text;
        const char* clip;
    };
    // Each case starts from "Baut" with "au" selected and P on the clipboard. Cut and copy replace
    // the P, while delete removes the same text as cut but leaves the clipboard alone.
    const Case cases[] = {
        {ID_EDIT_CUT, CMC_Cut, "Bt", "au"},
        {ID_EDIT_COPY, CMC_Copy, "Baut", "au"},
        {ID_EDIT_PASTE, CMC_Paste, "BPt", "P"},
        {ID_EDIT_DELETE_TEXT, CMC_Delete, "Bt", "P"},
        {ID_EDIT_SELECT_ALL, CMC_SelectAll, "Baut", "P"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EngineFixture f;
        f->SetText("Baut");
        f->SetSelStart(1);
        f->SetSelLength(2);
        f.host.clipboard = "P";
        EXPECT_TRUE(f->OnCommand(c.id));
        EXPECT_EQ(f->GetText(false), c.text);
        EXPECT_EQ(f.host.clipboard, c.clip);
        // The whole list is compared, so a missing, doubled or swapped message fails.
        const std::vector<std::pair<unsigned, long>> expected = {{WM_TEXTBOX_BEFORECOMMAND, c.type},
                                                                 {WM_TEXTBOX_AFTERCOMMAND, c.type}};
        EXPECT_EQ(f.host.commands, expected);
    }
    EngineFixture f;
    EXPECT_FALSE(f->OnCommand(1234));
}

TEST(EngineMenu, CancelledPasteStopsBeforeTheOperationAndTheAfterMessage)
{
    EngineFixture f;
    f->SetText("ab");
    f.host.clipboard = "xyz";
    // The host answers the before message of this command with a cancel, so the after message must
    // not follow.
    f.host.cancelFor = CMC_Paste;
    f.host.changes = 0;
    f->CmdPaste();
    EXPECT_EQ(f->GetText(false), "ab");
    EXPECT_EQ(f.host.changes, 0);
    const std::vector<std::pair<unsigned, long>> expected = {{WM_TEXTBOX_BEFORECOMMAND, CMC_Paste}};
    EXPECT_EQ(f.host.commands, expected);
}

TEST(EngineMenu, SelectAllInADateMask)
{
    EngineFixture f(kDate);
    f->CmdSelectAll();
    EXPECT_EQ(f->GetSelText(), "__.__.____");
}

TEST(EngineKeys, ClipboardKeysWorkWithoutCommandMessages)
{
    EngineFixture f;
    f->SetText("abc");
    f->SetSelLength(-1);
    play(*f, "{C-C}");
    EXPECT_EQ(f.host.clipboard, "abc");
    // {End} drops the selection, so {S-Ins} appends a second abc. {C-X} then finds nothing
    // selected and leaves the text as it is.
    play(*f, "{End}{S-Ins}{C-X}");
    EXPECT_EQ(f->GetText(false), "abcabc");
    EXPECT_TRUE(f.host.commands.empty());
}

TEST(EngineKeys, ReadOnlyDeleteKeepsTheTextAndCtrlCStillCopies)
{
    EngineFixture f;
    f->SetText("abc");
    f->SetReadOnly(true);
    f->SetSelLength(-1);
    play(*f, "{Del}{S-Del}{C-X}{C-V}");
    EXPECT_EQ(f->GetText(false), "abc");
    // The refused keys must also have kept the selection, or there would be nothing to copy here.
    play(*f, "{C-C}");
    EXPECT_EQ(f.host.clipboard, "abc");
    play(*f, "{S-Ins}"); // read-only: toggles the mode instead of pasting
    EXPECT_TRUE(f->GetOverwrite());
    EXPECT_EQ(f->GetText(false), "abc");
}

} // namespace
} // namespace entrel::testing
