// The message box of the parameter block and the input box: answers by
// button, Esc and close box, the layout rules, the field kind of the input.
#include "UiTestSupport.h"

#include "core/DlgParameter.h"
#include "lang/YQ4SpracheCls.h"
#include "ui/Call02Bas.h"
#include "ui/FormLayout.h"
#include "ui/YQ4InputBoxFrm.h"
#include "ui/YQ4MsgBoxFrm.h"

#include <string>
#include <vector>

using uitest::UiTest;

namespace {

// Drives the message box, the input box, the folder dialog and the queries for active names
// through the functions callers use. An onShow handler plays the user and has to be registered
// before the call that opens the box; the call returns once the handler has closed it, and its
// result is then checked. The message box gets its content through the global parameter block, so
// the check for an empty block runs both inside the handler and after the call, to show that
// nothing is left for the next box.
bool blockIsNull()
{
    for (int i = 1; i <= core::DlgParameterBlock::Slots; ++i)
        if (!core::DlgParameter(i).isNull())
            return false;
    return true;
}

} // namespace

TEST_F(UiTest, MsgBoxAnswersByElementEscAndCloseBox)
{
    struct Case {
        const char* b0;
        const char* b1;
        const char* b2;
        int press;  // element; -1 Esc; -2 close box
        int expected;
    } cases[] = {
        {"Ja", "Nein", "Abbrechen", 2, 2},
        {"", "Eins", "Zwei", 1, 1},  // the element, not the position on screen
        {"OK", "", "", -1, -1},
        {"OK", "", "", -2, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.press);
        // One handler serves one showing, so each pass registers its own. A press of 0 or more is
        // a button's element number; the two negative codes choose Esc or the close box.
        ui.onShow<ui::YQ4MsgBoxFrm>("YQ4MsgBoxFrm", [&](ui::YQ4MsgBoxFrm& f) {
            EXPECT_EQ(f.Caption(), "Titel");
            EXPECT_TRUE(blockIsNull());  // read and reset while loading
            if (c.press >= 0)
                ui.click(f.Cmd(static_cast<std::int16_t>(c.press)));
            else if (c.press == -1)
                ui.press(f, forms::vbKeyEscape);
            else
                ui.closeBox(f);
        });
        // The answer is the element number of the button, also when an earlier button has no
        // caption: with "", "Eins", "Zwei" a click on "Eins" gives 1, though it is the first one
        // visible. Esc and the close box both give -1.
        base::Variant answer = ui::ShowMsgBox("Titel", "Meldung", c.b0, c.b1, c.b2);
        EXPECT_EQ(base::CLng(answer), c.expected);
        EXPECT_TRUE(blockIsNull());
    }
}

TEST_F(UiTest, MsgBoxLayoutPlacesTheVisibleButtonsAroundTheCentre)
{
    const double g = ui::L_GetSystemMetrics(32);
    ui.onShow<ui::YQ4MsgBoxFrm>("YQ4MsgBoxFrm", [&](ui::YQ4MsgBoxFrm& f) {
        EXPECT_EQ(f.L1.Caption(), "Meldung\r\n");  // trimmed, one line break
        EXPECT_TRUE(f.Cmd(0).Visible());
        EXPECT_FALSE(f.Cmd(1).Visible());
        EXPECT_TRUE(f.Cmd(2).Visible());
        // The centre of the message text is the axis of the button row. The hidden middle button
        // takes no room: the left button ends at m - g/2 and the right one starts at m + g/2,
        // which leaves one gap g between them.
        double m = f.L1.Left() + f.L1.Width() / 2;
        EXPECT_DOUBLE_EQ(f.Cmd(0).Left(), m - f.Cmd(0).Width() - g / 2);
        EXPECT_DOUBLE_EQ(f.Cmd(2).Left(), f.Cmd(0).Left() + f.Cmd(0).Width() + g);
        EXPECT_EQ(f.L1.Alignment(), 2);  // 7 counts as centred
        // The two lines lie exactly one pixel apart, whatever the screen's twips per pixel.
        EXPECT_DOUBLE_EQ(f.Line2.Y1(), f.Line1.Y1() + forms::Screen().TwipsPerPixelY());
        ui.click(f.Cmd(0));
    });
    ui::ShowMsgBox("Titel", "  Meldung  ", "Ja", "", "Nein");

    // Without captions no button is visible and the width follows the text alone, with 4 * g
    // added. Esc still closes the box and gives -1.
    ui.onShow<ui::YQ4MsgBoxFrm>("YQ4MsgBoxFrm", [&](ui::YQ4MsgBoxFrm& f) {
        for (std::int16_t i = 0; i < 3; ++i)
            EXPECT_FALSE(f.Cmd(i).Visible());
        EXPECT_DOUBLE_EQ(f.Width(), f.L1.Width() + 4 * g);
        EXPECT_EQ(f.L1.Alignment(), 0);
        EXPECT_EQ(f.L1.font().Name, "Arial");
        EXPECT_EQ(f.L1.Caption(), "Text\r\n");  // no second line break
        ui.press(f, forms::vbKeyEscape);
    });
    EXPECT_EQ(base::CLng(ui::ShowMsgBox("Titel", "Text\r\n", "", "", "", base::Variant(std::string("Arial")),
                                        base::Variant(std::int16_t(0)))),
              -1);
}

TEST_F(UiTest, InputBoxConfirmsTrimmedAndCancelsEmpty)
{
    // Kinds "A" and "M" give the text back in capitals, "a" keeps its case. Confirmed text loses
    // its outer blanks: "abc " comes back as "ABC".
    struct Case {
        const char* kind;
        const char* preset;
        const char* typed;
        int how;  // 0 Enter, 1 OK, 2 Esc, 3 cancel, 4 close box
        const char* expected;
    } cases[] = {
        {"A", "", "abc ", 0, "ABC"},
        {"M", "", "x-1", 1, "X-1"},
        {"a", " Vorgabe ", "", 0, "Vorgabe"},  // the preset comes back trimmed
        {"a", "", "Text", 2, ""},
        {"a", "", "Text", 3, ""},
        {"a", "", "Text", 4, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + std::to_string(c.how));
        ui.onShow<ui::YQ4InputBoxFrm>("YQ4InputBoxFrm", [&](ui::YQ4InputBoxFrm& f) {
            EXPECT_EQ(f.Caption(), "Filter");
            EXPECT_EQ(f.Cmd(0).Caption(), lang::Sprache().ResS(820));
            // An empty entry means that nothing is typed, so the preset stays in the field and is
            // what Enter confirms.
            if (*c.typed)
                ui.type(f.Im, c.typed);
            // The first two ways confirm. The other three must give an empty string although
            // "Text" was typed before.
            switch (c.how) {
            case 0: ui.press(f.Im, forms::vbKeyReturn); break;
            case 1: ui.click(f.Cmd(0)); break;
            case 2: ui.press(f.Im, forms::vbKeyEscape); break;
            case 3: ui.click(f.Cmd(1)); break;
            default: ui.closeBox(f); break;
            }
        });
        EXPECT_EQ(base::CStr(ui::ShowInputBox("Filter", "Suchbegriffe:", base::Variant(std::string(c.preset)), 20,
                                              c.kind)),
                  c.expected);
    }
}

TEST_F(UiTest, InputBoxNeverTakesMoreThanTheMaximumLength)
{
    // Ten characters are typed with a maximum of four: the first four stay and the rest is
    // dropped, without the whole input being refused.
    ui.onShow<ui::YQ4InputBoxFrm>("YQ4InputBoxFrm", [&](ui::YQ4InputBoxFrm& f) {
        ui.type(f.Im, "1234567890");
        ui.press(f.Im, forms::vbKeyReturn);
    });
    EXPECT_EQ(base::CStr(ui::ShowInputBox("Nr", "Nummer:", base::Variant(std::string()), 4, "Z")), "1234");
}

TEST_F(UiTest, InputBoxNamesACharacterItsFieldRefusesUntilTheNextIsTaken)
{
    // A file name's field kind takes no dot: "16.03.2026" cannot come in
    // as typed, and the box says so instead of dropping the dots unseen.
    std::vector<std::string> prompts;
    // The prompt is noted before typing, right after the refused dot and after the next accepted
    // characters. The dot is missing from the result, but the digits typed after it are kept:
    // "16." and "03" become "1603".
    ui.onShow<ui::YQ4InputBoxFrm>("YQ4InputBoxFrm", [&](ui::YQ4InputBoxFrm& f) {
        prompts.push_back(f.L.Caption());
        ui.type(f.Im, "Protokoll 16.");
        prompts.push_back(f.L.Caption());
        ui.type(f.Im, "03");
        prompts.push_back(f.L.Caption());
        ui.press(f.Im, forms::vbKeyReturn);
    });
    EXPECT_EQ(base::CStr(ui::ShowInputBox("Umbenennen", "Neuer Name der Datei:", base::Variant(std::string()), 255,
                                          "F")),
              "Protokoll 1603");
    // The count is asserted first, because the lines below index the vector and would read past
    // its end if the handler had not run.
    ASSERT_EQ(prompts.size(), 3u);
    EXPECT_EQ(prompts[0], "Neuer Name der Datei:");
    EXPECT_EQ(prompts[1], "Neuer Name der Datei:\nDas Zeichen ´.´ ist in diesem Feld nicht erlaubt.");
    EXPECT_EQ(prompts[2], "Neuer Name der Datei:");
}

TEST_F(UiTest, ActiveNamesAreEmptyWithoutAnActiveForm)
{
    // These two checks need a state without any active form, so they come before the mask is
    // shown.
    EXPECT_EQ(ui::GetActiveFormName(), "");
    EXPECT_EQ(ui::GetActiveControlName(), "");
    uitest::MaskeFrm mask;
    mask.Show();
    ui.setFocus(mask.E2);
    EXPECT_EQ(ui::GetActiveFormName(), "MaskeFrm");
    EXPECT_EQ(ui::GetActiveControlName(), "E2");
    // This variant asks the given form for its control, where the two above start from whichever
    // form is active.
    EXPECT_EQ(ui::GetFormActiveControlName(mask), "E2");
    forms::Unload(mask);
}

TEST_F(UiTest, BrowseForFolderGivesTheFolderWithItsSlashOrEmpty)
{
    // Each answer is queued before the call that opens the dialog. A chosen folder gets a closing
    // slash, "/home/a/Daten" becoming "/home/a/Daten/", but the root stays "/" and is not doubled.
    // Cancelling gives an empty string.
    ui.answerFile(forms::DialogKind::Folder, "/home/a/Daten");
    EXPECT_EQ(ui::BrowseForFolder(nullptr, "Ordner", "/home/a/"), "/home/a/Daten/");
    ui.answerFile(forms::DialogKind::Folder, "/");
    EXPECT_EQ(ui::BrowseForFolder(nullptr, "Ordner", "/home/a"), "/");
    ui.cancelDialog(forms::DialogKind::Folder);
    EXPECT_EQ(ui::BrowseForFolder(nullptr, "Ordner", "/home/a"), "");
}
