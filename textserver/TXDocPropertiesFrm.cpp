// The document-properties dialog: summary texts and statistics.
#include "textserver/TXDocPropertiesFrm.h"

#include "lang/YQ4SpracheCls.h"
#include "platform/base/Strings.h"
#include "platform/forms/Runtime.h"
#include "platform/wordproc/TextControl.h"
#include "textserver/TextoraBas.h"
#include "textserver/TextoraFrm.h"

namespace textserver {
namespace {

constexpr std::uint32_t kCurrentUser = 0x80000001u;

// Form_Load reads the last tab from this key and Form_Unload writes it there, so both must use the
// same one.
std::string settingsKey() { return std::string(kTextoraKey) + "TXDocPropertiesFrm"; }

// Label texts of L(0) to L(14).
constexpr std::int32_t kLabelTexts[15] = {23995, 24000, 24005, 24010, 24015, 24020, 24025, 24030,
                                          15632, 24035, 24040, 24045, 24050, 24055, 14656};

// The eight summary fields, in box order.
std::string* summaryField(DocSettings& d, int i)
{
    // The pointers lead into the caller's settings, so one table serves both loading and saving.
    // The index must lie between 0 and 7, and the order must match the boxes TB and the first
    // eight entries of kLabelTexts.
    std::string* fields[8] = {&d.DocTitle,   &d.DocTheme,    &d.DocAuthor,   &d.DocManager,
                              &d.DocCompany, &d.DocCategory, &d.DocKeyWords, &d.DocComment};
    return fields[i];
}

} // namespace

TXDocPropertiesFrm::TXDocPropertiesFrm() : Form("TXDocPropertiesFrm")
{
    setClientSize(11415, 5745);
    setKeyPreview(true);
    for (std::int16_t i = 0; i < 8; ++i) {
        // Rows are 500 apart, with an extra gap of 100 from row 5 on: row 4 stands at 2120, row 5
        // at 2720. The comment box starts at 3720 and ends at 4380, just within the frame's height
        // of 4400.
        const double top = 120.0 + i * 500 + (i >= 5 ? 100 : 0);
        L.add(i, {120, top + 40, 2000, 255});
        TB.add(i, {2200, top, 8500, i == 7 ? 660.0 : 315.0}); // the comment box ends inside its frame
    }
    TB[7].setMultiLine(true);
    TB[7].setScrollBars(2);
    for (std::int16_t i = 0; i < 6; ++i) {
        // The labels continue at index 8, after those of the summary frame, while the value fields
        // beside them count from 0.
        LStat.add(static_cast<std::int16_t>(8 + i), {120, 120.0 + i * 300, 2000, 255});
        LStatistikValue.add(i, {2200, 120.0 + i * 300, 8500, 255});
    }
    LStat.add(14, {120, 1950, 2000, 255});
    Cmd.add(0, {8520, 5220, 1335, 375}).setCaption("&OK");
    Cmd.add(1, {9960, 5220, 1335, 375}).setCaption("&Abbrechen");
    Cmd[0].setDefault(true);
    Cmd[1].setCancel(true);
    // Both buttons close the form, but only OK writes the boxes back first. Cancel simply drops
    // what was typed.
    Cmd.on(&forms::CommandButton::Click, [this](std::int16_t index) {
        if (index == 0)
            SaveProperties();
        forms::Unload(*this);
    });
    TabStrip.Click = [this] { TabStrip_Click(); };
}

void TXDocPropertiesFrm::Form_Load()
{
    const lang::YQ4SpracheCls& s = lang::Sprache();
    setWidth(TabStrip.Left() + TabStrip.Width() + 300);
    TextoraBas::CenterFormOnEditor(*this);
    setCaption(s.ResS(23985));
    // The keys given here are the ones TabStrip_Click compares and the registry stores, so they
    // must not be translated or renamed alone.
    TabStrip.Tabs().Clear();
    TabStrip.Tabs().Add(-1, "SUMMARY", "&1 - " + s.ResS(23990));
    TabStrip.Tabs().Add(-1, "STATISTIC", "&2 - " + s.ResS(14656));
    TabStrip.setHeight(Cmd[0].Top() - 300);
    std::string tab;
    // A stored value other than the two keys is ignored, so a damaged entry cannot ask for a tab
    // that does not exist.
    if (TextoraBas::RegGetValue(kCurrentUser, settingsKey(), "Tab", tab) == 1 &&
        (tab == "STATISTIC" || tab == "SUMMARY"))
        TabStrip.Tabs().Item(tab).setSelected(true);
    // Called directly, so that the right frame is placed and shown even when no stored tab was
    // selected.
    TabStrip_Click();
    FrameZsfg.setBorderStyle(0);
    FrameStatistik.setBorderStyle(0);
    for (std::int16_t i = 0; i < 15; ++i) {
        // One table of texts serves both label arrays: 0 to 7 in the summary frame, 8 to 14 in the
        // statistics frame.
        forms::Label& label = i < 8 ? L[i] : LStat[i];
        label.setCaption(s.ResS(kLabelTexts[i]) + ":");
    }
    for (std::int16_t i = 0; i < 6; ++i)
        LStatistikValue[i].setCaption("");
    for (std::int16_t i = 0; i < 8; ++i) {
        TB[i].setText("");
        TB[i].setMaxLength(256);
    }
    // Must come after the loop, which has just limited this box to 256 like the others.
    TB[7].setMaxLength(512);
    ListView.setView(comctl::lvwReport);
    ListView.ColumnHeaders().Clear();
    ListView.ColumnHeaders().Add(-1, {}, s.ResS(24060), ListView.Width() / 2);
    ListView.ColumnHeaders().Add(-1, {}, s.ResS(11965), ListView.Width() / 2);
    // Comes last, because the loops above empty the boxes and value fields that it fills.
    LoadProperties();
}

void TXDocPropertiesFrm::TabStrip_Click()
{
    const comctl::Tab* tab = TabStrip.SelectedItem();
    // Without a selected tab the key is empty, which ends in the message branch and leaves both
    // frames as they are.
    const std::string key = tab ? tab->Key() : std::string();
    // The system metric is in pixels and the form works in twips, hence the factor.
    const int left = TabStrip.Left() + forms::GetSystemMetrics(32) * forms::Screen().TwipsPerPixelX();
    const int top = TabStrip.Top() + 400;
    if (key == "SUMMARY") {
        FrameZsfg.Move(left, top);
        FrameStatistik.setVisible(false);
        FrameZsfg.setVisible(true);
    } else if (key == "STATISTIC") {
        FrameStatistik.Move(left, top);
        FrameZsfg.setVisible(false);
        FrameStatistik.setVisible(true);
    } else {
        forms::MsgBox(lang::Sprache().ResS(24065), forms::vbSystemModal);
    }
}

void TXDocPropertiesFrm::LoadProperties()
{
    const lang::YQ4SpracheCls& s = lang::Sprache();
    forms::Screen().setMousePointer(forms::vbHourglass);
    DocSettings& d = Module().CurrentDoc;
    for (int i = 0; i < 8; ++i)
        TB[static_cast<std::int16_t>(i)].setText(base::Trim(*summaryField(d, i)));
    const DocDateTime* dates[4] = {&d.DocCreated, &d.DocLastEdit, &d.DocOpened, &d.DocPrinted};
    for (std::int16_t i = 0; i < 4; ++i)
        LStatistikValue[i].setCaption(TextoraBas::FormatDocDateTime(*dates[i]));
    LStatistikValue[4].setCaption(base::Trim(d.DocLastSavedFrom));
    const std::int32_t m = TextoraBas::GetEditMinutes();
    // Under an hour the minutes stand alone with a translated unit. From 60 on they are split: 135
    // gives "2 h  15 min".
    LStatistikValue[5].setCaption(m < 60 ? std::to_string(m) + " " + s.ResS(24070)
                                         : std::to_string(m / 60) + " h  " + std::to_string(m % 60) + " min");
    ListView.ListItems().Clear();
    TextoraFrm& editor = Editor();
    // Pages and characters come from the control handed over by SetTextControl and stay 0 without
    // one. The other counts come from the editor.
    const std::int32_t pages = tx_ ? tx_->pageCount() : 0;
    // Counts code points and not bytes, so "ß" is one character.
    const std::int32_t chars =
        tx_ ? static_cast<std::int32_t>(base::toCodePoints(tx_->text()).size()) : 0;
    const std::pair<std::int32_t, std::int32_t> rows[5] = {
        {18470, pages},
        {24075, editor.Dok.GetParagraphsCount(false) + 1},
        {6740, editor.Dok.GetLinesCount()},
        {24080, editor.Dok.GetWordsCount()},
        {24085, chars},
    };
    for (const auto& [text, value] : rows) {
        comctl::ListItem& item = ListView.ListItems().Add(-1, {}, s.ResS(text) + ":");
        item.setSubItems(1, std::to_string(value));
    }
    forms::Screen().setMousePointer(forms::vbDefault);
}

// Writes the box texts back as they stand; padding cut off on loading is not restored. The
// document counts as modified even if no text was changed.
void TXDocPropertiesFrm::SaveProperties()
{
    DocSettings& d = Module().CurrentDoc;
    for (int i = 0; i < 8; ++i)
        *summaryField(d, i) = TB[static_cast<std::int16_t>(i)].Text();
    Module().Modified = true;
}

// Escape drops the changes like Cancel. The key is set to 0 so that nothing else acts on it once
// the form is unloaded.
void TXDocPropertiesFrm::Form_KeyDown(std::int16_t& KeyCode, std::int16_t)
{
    if (KeyCode == forms::vbKeyEscape) {
        KeyCode = 0;
        forms::Unload(*this);
    }
}

void TXDocPropertiesFrm::Form_Unload(std::int16_t&)
{
    const comctl::Tab* tab = TabStrip.SelectedItem();
    // Runs however the form is closed, so the tab is remembered after Cancel as well.
    TextoraBas::RegSetValue(kCurrentUser, settingsKey(), "Tab", tab ? tab->Key() : std::string("SUMMARY"));
}

} // namespace textserver
