// Input fields through the test backend: key filtering and case folding per
// field kind, the paste check, the decimal-separator rule, the Ctrl keys,
// focus formatting and the date and time checks.
#include "UiTestSupport.h"

#include "lang/RechtschreibFrm.h"
#include "platform/base/Strings.h"
#include "platform/forms/Input.h"
#include "ui/InputFields.h"
#include "core/MainWindowLink.h"

using uitest::MaskeFrm;
using uitest::UiTest;

namespace {

class InputFieldsTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        mask.Show();
    }
    void TearDown() override
    {
        forms::Unload(mask);
        UiTest::TearDown();
    }
    // E1 as a date field under the date mask, holding text, focused.
    void datumsFeld(const std::string& text)
    {
        mask.E1.setTag("D");
        mask.E1.ctrl().setMask("%%.%%.%%%%");
        mask.E1.setText(text);
        ui.setFocus(mask.E1);
    }
    // Types text into a fresh field of the given kind; the field's text.
    std::string typed(const std::string& tag, const std::string& text)
    {
        mask.E1.setTag(tag);
        mask.E1.setText("");
        ui.type(mask.E1, text);
        return mask.E1.Text();
    }
    MaskeFrm mask;
};

} // namespace

TEST(FeldArt, KindOfTheTag)
{
    struct Case {
        const char* tag;
        const char* kind;
    } cases[] = {{"", "a"}, {"A", "A"}, {"#,##0.00", "#"}, {"0", "#"}, {"+", "#"}, {"Z", "Z"},
                 {"\\0123", "\\"}, {"\\ABC", "\\"}, {"D", "D"}, {"L", "L"}, {"xyz", "xyz"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        EXPECT_EQ(ui::E_FeldArt(c.tag), c.kind);
    }
}

TEST_F(InputFieldsTest, TypingIsFilteredAndFoldedByFieldKind)
{
    struct Case {
        const char* tag;
        const char* typed;
        const char* expected;
    } cases[] = {
        {"", "abc Ä1", "abc Ä1"},
        {"a", "Zürich!", "Zürich!"},
        {"A", "zürich", "ZÜRICH"},
        {"M", "ab-1ü", "AB-1"},        // ü is no match-code character
        {"m", "xy", "XY"},
        {"F", "a/b:c", "abc"},         // no path characters in file names
        {"Z", "12 a3", "12 3"},
        {"D", "12.03", "1203"},        // the mask brings the points
        {"T", "12:3", "123"},
        {"\\0123", "0a12x9", "012"},   // exactly the listed characters
        {"\\ABC", "abcd", "ABC"},      // a letter list folds to upper case
        {"xyz", "xyz", ""},            // any other kind accepts nothing
        {"a", "5 € – „x“", "5   x"},   // the fixed free-text set lacks € – „ “
        // The code page's free text keeps all of it, case unchanged.
        {ui::kFreitextAnsi, "Dachfläche, Anschlagpunkte für PSA: 5 € – „Maß“ ‰ ©", "Dachfläche, Anschlagpunkte für PSA: 5 € – „Maß“ ‰ ©"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        EXPECT_EQ(typed(c.tag, c.typed), c.expected);
    }
}

// A character the record files' code page lacks is refused as it is typed
// (it would be stored as "?"), with its hint in the status bar; a "?"
// typed as such and the code page's own letters pass.
TEST_F(InputFieldsTest, CharactersOutsideTheCodePageAreRefusedWithAHint)
{
    struct Leiste : core::MainWindowLink {
        Leiste() { core::setMainWindowLink(this); }
        ~Leiste() override { core::setMainWindowLink(nullptr); }
        void StatusBar_Handler(int16_t aktion, int32_t, int32_t, const std::string& k) override
        {
            if (aktion == 6)
                hinweise.push_back(k);
        }
        std::vector<std::string> hinweise;
    } leiste;
    struct Case {
        const char* tag;
        const char* typed;
        const char* expected;
        std::vector<char32_t> refused;
    } cases[] = {
        {"", "Łodz?", "odz?", {U'Ł'}},
        {"a", "ő Äź", " Ä", {U'ő', U'ź'}},
        {"A", "łąka", "KA", {U'ł', U'ą'}},
        {ui::kFreitextAnsi, "Łódź €", "ód €", {U'Ł', U'ź'}},
        {"a", "Größe?", "Größe?", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        leiste.hinweise.clear();
        EXPECT_EQ(typed(c.tag, c.typed), c.expected);
        std::vector<std::string> erwartet;
        for (char32_t z : c.refused)
            erwartet.push_back(ui::E_ZeichenHinweis(z));
        EXPECT_EQ(leiste.hinweise, erwartet);
    }
    // A refused character leaves the field and its changed flag alone:
    // what was typed before it is still a change, and a field not changed
    // yet is not changed by it.
    for (bool vorher : {true, false}) {
        mask.changed = vorher;
        forms::input::keyPress(mask.E1, 63, U'Ł');  // as the keyboard delivers it
        EXPECT_EQ(mask.changed, vorher);
        EXPECT_EQ(mask.E1.Text(), "Größe?");
    }
}

TEST_F(InputFieldsTest, ChangedFlagFollowsTheFilter)
{
    mask.E1.setTag("Z");
    // A refused key takes back its own change only: the flag stays as the
    // keys before it left it.
    std::int16_t key = 'a';
    bool changed = false;
    ui::E_KeyPress(mask.E1, key, &changed);
    EXPECT_EQ(key, 0);
    EXPECT_FALSE(changed);
    key = '5';
    ui::E_KeyPress(mask.E1, key, &changed);
    EXPECT_EQ(key, '5');
    EXPECT_TRUE(changed);
    key = 'a';
    ui::E_KeyPress(mask.E1, key, &changed);
    EXPECT_EQ(key, 0);
    EXPECT_TRUE(changed);
    changed = false;
    key = 22;  // Ctrl+V
    ui::E_KeyPress(mask.E1, key, &changed);
    EXPECT_TRUE(changed);
    changed = false;
    key = 13;  // Enter: swallowed, changed untouched
    ui::E_KeyPress(mask.E1, key, &changed);
    EXPECT_EQ(key, 0);
    EXPECT_FALSE(changed);
}

TEST_F(InputFieldsTest, LockedFieldBeepsAndSwallowsEverything)
{
    mask.E1.setTag("L");
    mask.E1.setBackColor(0x00FF00);
    int beeps = ui.beeps();
    bool changed = false;
    std::int16_t key = 'a';
    ui::E_KeyPress(mask.E1, key, &changed);
    EXPECT_EQ(key, 0);
    EXPECT_FALSE(changed);
    EXPECT_EQ(ui.beeps(), beeps + 1);
    EXPECT_EQ(mask.E1.ctrl().BackColor(), 0x80000005u);
    key = 27;  // Escape: swallowed silently
    ui::E_KeyPress(mask.E1, key, &changed);
    EXPECT_EQ(key, 0);
    EXPECT_EQ(ui.beeps(), beeps + 1);
}

TEST_F(InputFieldsTest, CzechLowerCaseLettersKeepTheirCase)
{
    core::glLand = "Tschechien";
    mask.E1.setTag("A");
    std::int16_t key = 154;  // š in code page 1250
    ui::E_KeyPress(mask.E1, key);
    EXPECT_EQ(key, 0) << "š is not in the Austrian set";
    core::glZeichenA += forms::input::textOfKeyAscii(154);
    key = 154;
    ui::E_KeyPress(mask.E1, key);
    EXPECT_EQ(key, 154);
    key = 'a';
    ui::E_KeyPress(mask.E1, key);
    EXPECT_EQ(key, 'A');
    core::glLand = "Austria";
    core::glZeichenA += forms::input::textOfKeyAscii(0x8A);
    key = 154;
    ui::E_KeyPress(mask.E1, key);
    EXPECT_EQ(key, 0x8A);  // elsewhere š becomes Š
}

TEST_F(InputFieldsTest, YesNoFieldTogglesWithBlank)
{
    EXPECT_EQ(typed("J", " "), "X");
    ui.type(mask.E1, " ");
    EXPECT_EQ(mask.E1.Text(), " ");
    ui.type(mask.E1, "j");
    EXPECT_EQ(mask.E1.Text(), " X");
    ui.type(mask.E1, "n");
    EXPECT_EQ(mask.E1.Text(), "");  // n empties the field and types nothing
    EXPECT_EQ(typed("j", "x"), "X");
}

TEST_F(InputFieldsTest, NumberFieldHoldsOneDecimalSeparatorAtTheCaret)
{
    mask.E1.setTag("#,##0.00");
    mask.E1.setText("");
    ui.type(mask.E1, "12.5");
    EXPECT_EQ(mask.E1.Text(), "12,5");  // "." becomes the locale's ","
    // Right before the separator: typing it only steps over it.
    mask.E1.ctrl().setSelStart(2);
    ui.type(mask.E1, ".");
    EXPECT_EQ(mask.E1.Text(), "12,5");
    EXPECT_EQ(mask.E1.ctrl().SelStart(), 3);
    // Elsewhere it moves: the old one goes.
    mask.E1.setText("1234,5");
    mask.E1.ctrl().setSelStart(1);
    ui.type(mask.E1, ",");
    EXPECT_EQ(mask.E1.Text(), "1,2345");
    mask.E1.setText("12,345");
    mask.E1.ctrl().setSelStart(5);
    ui.type(mask.E1, ",");
    EXPECT_EQ(mask.E1.Text(), "1234,5");
    core::glDezimalSep = ".";
    mask.E1.setText("");
    ui.type(mask.E1, "1,5");
    EXPECT_EQ(mask.E1.Text(), "1.5");
}

TEST_F(InputFieldsTest, PasteIsCheckedAgainstTheFieldKind)
{
    struct Case {
        const char* tag;
        const char* clip;
        bool refused;
    } cases[] = {
        {"#,##0.00", "12,50", false},
        {"#,##0.00", "12 EUR", true},
        {"Z", "123", false},
        {"Z", "12 3", true},  // a blank may be typed, not pasted
        {"D", "01.02.2020", false},
        {"", "x", true},      // an empty Tag accepts no paste
        {"a", "", false},     // an empty clipboard passes
        {"\\ab", "ba", false},
        {"a", "5 €", true},
        {ui::kFreitextAnsi, "Fläche „Süd“: 5 € ‰", false},
        {ui::kFreitextAnsi, "Łódź", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + " / " + c.clip);
        mask.E1.setTag(c.tag);
        forms::Clipboard().SetText(c.clip);
        if (c.refused)
            ui.answerMsgBox(forms::vbOK);
        int beeps = ui.beeps();
        std::int16_t key = 86;
        std::int16_t shift = 2;
        ui::E_KeyDown("M", mask.E1, key, shift);
        EXPECT_EQ(key == 0, c.refused);
        EXPECT_EQ(ui.beeps(), beeps + (c.refused ? 1 : 0));
    }
    auto boxes = ui.messageBoxes();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().style, 48);
}

TEST_F(InputFieldsTest, CtrlKeysClearCutFoldAndUndo)
{
    mask.E1.setTag("");
    mask.E1.setText("Alter Text");
    ui.setFocus(mask.E2);
    ui.setFocus(mask.E1);
    EXPECT_EQ(ui::gFokusText, "Alter Text");
    ui.type(mask.E1, "neu");
    ui.press(mask.E1, forms::vbKeyZ, forms::vbCtrlMask);
    EXPECT_EQ(mask.E1.Text(), "Alter Text");  // the text on entry, not the last key's
    mask.E1.ctrl().setSelStart(5);
    ui.press(mask.E1, forms::vbKeyD, forms::vbCtrlMask);
    EXPECT_EQ(mask.E1.Text(), "Alter");
    ui.press(mask.E1, forms::vbKeyG, forms::vbCtrlMask);
    EXPECT_EQ(mask.E1.Text(), "ALTER");
    ui.press(mask.E1, forms::vbKeyK, forms::vbCtrlMask);
    EXPECT_EQ(mask.E1.Text(), "alter");
    mask.E1.setTag("A");
    ui.press(mask.E1, forms::vbKeyG, forms::vbCtrlMask);
    ui.press(mask.E1, forms::vbKeyK, forms::vbCtrlMask);  // only for "" and "a"
    EXPECT_EQ(mask.E1.Text(), "ALTER");
    mask.E1.ctrl().setReadOnly(true);
    ui.press(mask.E1, forms::vbKeyY, forms::vbCtrlMask);
    EXPECT_EQ(mask.E1.Text(), "ALTER");
    mask.E1.ctrl().setReadOnly(false);
    ui.press(mask.E1, forms::vbKeyY, forms::vbCtrlMask);
    EXPECT_EQ(mask.E1.Text(), "");
}

TEST_F(InputFieldsTest, ArrowKeysWalkTheMaskAndTheGridModeRewritesShiftTab)
{
    ui.setFocus(mask.E1);
    ui.press(mask.E1, forms::vbKeyDown);
    EXPECT_EQ(mask.ActiveControl(), &mask.E2);
    ui.press(mask.E2, forms::vbKeyUp);
    EXPECT_EQ(mask.ActiveControl(), &mask.E1);
    std::int16_t key = 9;
    std::int16_t shift = 1;
    ui::E_KeyDown("T", mask.E1, key, shift);
    EXPECT_EQ(key, 37);
    EXPECT_EQ(shift, 4);
    key = 16;
    shift = 1;
    ui::E_KeyDown("M", mask.E1, key, shift);  // a lone Shift
    EXPECT_EQ(key, 0);
    EXPECT_EQ(shift, 0);
}

TEST_F(InputFieldsTest, FocusGainAndLossFormatNumberFields)
{
    mask.E1.setTag("#,##0.00");
    mask.E1.setText("1.234,50");
    ui.setFocus(mask.E2);
    ui.setFocus(mask.E1);
    EXPECT_EQ(mask.E1.Text(), "1234,50");  // thousands separators go
    EXPECT_EQ(mask.E1.ctrl().BackColor(), static_cast<std::uint32_t>(core::glHfE));
    EXPECT_EQ(mask.E1.ctrl().ForeColor(), static_cast<std::uint32_t>(core::glVfE));
    EXPECT_TRUE(mask.E1.ctrl().Insert());  // the INS panel
    mask.E1.setText("1 2 3 4,5");
    core::glInsert = false;
    ui.setFocus(mask.E2);
    EXPECT_EQ(mask.E1.Text(), "1.234,50");
    EXPECT_EQ(mask.E1.ctrl().BackColor(), 0x80000005u);
    EXPECT_FALSE(mask.E1.ctrl().Insert());  // back to glInsert
    mask.E1.setText("abc");
    ui.setFocus(mask.E1);
    ui.setFocus(mask.E2);
    EXPECT_EQ(mask.E1.Text(), "");  // no number: emptied without a message
}

TEST_F(InputFieldsTest, TimeFieldsAreNormalisedOnFocusLoss)
{
    mask.E1.setTag("T");
    mask.E1.ctrl().setMask("##:##");
    struct Case {
        const char* raw;
        const char* expected;
    } cases[] = {{"2400", "24:00"}, {"24", "24:00"}, {"0930", "09:30"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.raw);
        mask.E1.ctrl().setRawData(c.raw);
        ui.setFocus(mask.E3);
        ui.setFocus(mask.E1);
        ui.setFocus(mask.E2);
        EXPECT_EQ(mask.E1.Text(), c.expected);
    }
    // An empty time field stays as it is.
    mask.E2.setTag("T");
    ui.setFocus(mask.E2);
    ui.setFocus(mask.E3);
    EXPECT_EQ(mask.E2.Text(), "");
}

TEST(DatumPruefen, CalendarAndYearRange)
{
    forms::TestBackend ui;
    struct Case {
        const char* text;
        bool ok;
    } cases[] = {
        {"15.03.2020", true},
        {"29.02.2020", true},
        {"29.02.2019", false},  // not a leap year
        {"31.02.2020", false},  // checked against the calendar
        {"31.04.2021", false},
        {"31.12.2030", true},
        {"01.13.2020", false},
        {"00.01.2020", false},
        {"01.01.1919", false},
        {"01.01.2031", false},
        {"01.01.1920", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        if (!c.ok)
            ui.answerMsgBox(forms::vbOK);
        int beeps = ui.beeps();
        EXPECT_EQ(ui::E_DatumPruefen(c.text), c.ok ? c.text : "");
        EXPECT_EQ(ui.beeps(), beeps + (c.ok ? 0 : 1));  // whatever glBeep says
    }
    EXPECT_TRUE(ui.failures().empty());
}

TEST_F(InputFieldsTest, DateFieldCompletesTheCenturyAndRefusesNonDates)
{
    mask.E1.setTag("D");
    mask.E1.ctrl().setMask("##.##.####");
    mask.E1.ctrl().setRawData("010207");
    ui.setFocus(mask.E3);
    ui.setFocus(mask.E1);
    ui.setFocus(mask.E2);
    EXPECT_EQ(mask.E1.Text(), "01.02.2007");
    mask.E1.ctrl().setRawData("310220");
    ui.setFocus(mask.E1);
    ui.answerMsgBox(forms::vbOK);
    ui.setFocus(mask.E2);
    EXPECT_TRUE(base::Trim(mask.E1.ctrl().RawData()).empty());
    EXPECT_EQ(mask.ActiveControl(), &mask.E1);  // the focus comes back
}

// "." in a date mask closes the day or the month: what was typed of it
// stands behind a leading zero and typing goes on in the next part; a dot
// after a full part, at a part's start or in the year steps nowhere. A
// two-digit year gets its century when the field is left.
TEST_F(InputFieldsTest, DotsSeparateTheDayMonthAndYearOfADateMask)
{
    struct Case {
        const char* typed;
        const char* shown;   // before the field is left
        const char* left;    // after
    } cases[] = {
        {"1.1.26", "01.01.26__", "01.01.2026"},
        {"16.3.2026", "16.03.2026", "16.03.2026"},
        {"16.03.2026", "16.03.2026", "16.03.2026"},
        {"1.12.2026", "01.12.2026", "01.12.2026"},
        {"..1.2.26", "01.02.26__", "01.02.2026"},
        {"1..2.26", "01.02.26__", "01.02.2026"},
        {"1.1.2.6", "01.01.26__", "01.01.2026"},
        {"16032026", "16.03.2026", "16.03.2026"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        datumsFeld("");
        ui.type(mask.E1, c.typed);
        EXPECT_EQ(mask.E1.Text(), c.shown);
        ui.setFocus(mask.E2);
        EXPECT_EQ(mask.E1.Text(), c.left);
    }
    EXPECT_TRUE(ui.messageBoxes().empty());
}

// A date pasted into a date mask is taken whole, in the forms it is typed
// in, or refused with the message; nothing is placed piecemeal.
TEST_F(InputFieldsTest, ADatePastedIntoADateMaskIsTakenWholeOrRefused)
{
    struct Case {
        const char* clip;
        const char* text;  // nullptr: refused, the field keeps 11.11.2011
    } cases[] = {
        {"1.3.2026", "01.03.2026"},
        {"16.03.2026", "16.03.2026"},
        {"1.3.26", "01.03.26__"},
        {"16032026", "16.03.2026"},
        {"160326", "16.03.26__"},
        {"1.3", nullptr},
        {"1.3.2026.", nullptr},
        {"123.3.2026", nullptr},
        {"1603202", nullptr},
        {"16-03-2026", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clip);
        datumsFeld("11.11.2011");
        forms::Clipboard().SetText(c.clip);
        const std::size_t boxes = ui.messageBoxes().size();
        if (!c.text)
            ui.answerMsgBox(forms::vbOK);
        ui.press(mask.E1, forms::vbKeyV, forms::vbCtrlMask);
        EXPECT_EQ(mask.E1.Text(), c.text ? c.text : "11.11.2011");
        EXPECT_EQ(ui.messageBoxes().size(), boxes + (c.text ? 0 : 1));
    }
}

TEST_F(InputFieldsTest, CtrlRChecksTheSpellingWhileTheFocusRoutinesStandStill)
{
    mask.E1.setTag("");
    mask.E1.ctrl().setMaxLength(50);
    mask.E1.setText("Das Hauss ist neu");
    ui.setFocus(mask.E2);
    ui.setFocus(mask.E1);
    bool busyInDialog = false;
    ui.onShow<lang::RechtschreibFrm>("RechtschreibFrm", [&](lang::RechtschreibFrm& f) {
        busyInDialog = ui::gSpellCheckBusy;
        EXPECT_EQ(f.LWort.Caption(), "Nicht im Wörterbuch: Hauss");
        f.TxtWort.setText("Haus");
        ui.click(f.Cmd(0));
    });
    ui.answerMsgBox(forms::vbOK, "Die Rechtschreibprüfung ist abgeschlossen!");
    ui.press(mask.E1, forms::vbKeyR, forms::vbCtrlMask);
    EXPECT_TRUE(busyInDialog);
    EXPECT_FALSE(ui::gSpellCheckBusy);
    EXPECT_EQ(mask.E1.Text(), "Das Haus ist neu");
    EXPECT_EQ(forms::Screen().ActiveControl(), &mask.E1);
    // The focus going to the dialog and back ran no focus routine: the
    // text on entry is still the one Ctrl+Z goes back to.
    EXPECT_EQ(ui::gFokusText, "Das Hauss ist neu");
    EXPECT_EQ(mask.E1.BackColor(), static_cast<forms::OLE_COLOR>(core::glHfE));
}

TEST_F(InputFieldsTest, CtrlRRunsOnlyInFreeTextFieldsLongerThanTenCharacters)
{
    struct Case {
        const char* tag;
        std::int16_t maxLength;
        bool checks;
    } cases[] = {
        {"", 11, true},  {"a", 50, true},  {"A", 50, true}, {"Abc", 50, true},
        {"", 10, false}, {"a", 0, false},  {"M", 50, false}, {"F", 50, false},
        {"#,##0.00", 50, false}, {"D", 50, false}, {"\\ABC", 50, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + " / " + std::to_string(c.maxLength));
        mask.E1.setTag(c.tag);
        mask.E1.ctrl().setMaxLength(c.maxLength);
        mask.E1.setText("Das Haus");
        ui.setFocus(mask.E1);
        const size_t before = ui.messageBoxes().size();
        if (c.checks)
            ui.answerMsgBox(forms::vbOK, "Die Rechtschreibprüfung ist abgeschlossen!");
        // A checked text without unknown words shows only the closing message.
        ui.press(mask.E1, forms::vbKeyR, forms::vbCtrlMask);
        EXPECT_EQ(ui.messageBoxes().size() - before, c.checks ? 1u : 0u);
        EXPECT_FALSE(ui::gSpellCheckBusy);
    }
}
