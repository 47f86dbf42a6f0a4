/*
 * Lets the user set up the time scales, the construction period and the zoom of a time bar,
 * working on a preview copy. Form_Load copies the scales of the caller's bar into the preview, the
 * controls change only the preview, and CheckInput copies the result back when Ok is pressed, so
 * cancelling leaves the bar as it was. The caller has to supply the bar, the dates and the zoom
 * before the form loads. Two flags, loading_ and updating_, keep list and field changes made by
 * the code from being handled as choices of the user.
 */
#include "printing/plan/BZZeitSkalaFrm.h"

#include "controls/tembar/TembarCtrl.h"
#include "core/ValueHelpers.h"
#include "lang/YQ4AllgemCls.h"
#include "lang/YQ4SpracheCls.h"
#include "platform/base/Error.h"
#include "platform/base/Strings.h"
#include "platform/forms/Runtime.h"
#include "ui/AllgemLink.h"
#include "ui/DatumSucheFrm.h"
#include "ui/FormLayout.h"
#include "ui/InputFields.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace printing {

namespace {

std::string S(std::int32_t n) { return lang::Sprache().ResS(n); }

// Button texts carry an ampersand for the access key; in a list entry it would show as a
// character.
std::string ohneKuerzel(std::string s)
{
    s.erase(std::remove(s.begin(), s.end(), '&'), s.end());
    return s;
}

// Unit list index from a time-bar type (1, 2, 4, 8) and back.
std::int16_t einheitIndex(std::int16_t typ)
{
    // An unknown type gives -1, which leaves the unit list without a selection.
    switch (typ) {
    case 1: return 0;
    case 2: return 1;
    case 4: return 2;
    case 8: return 3;
    default: return -1;
    }
}
// The position is the index in the unit list. This order, einheitIndex and the filling of the list
// in Form_Load must stay the same.
constexpr std::int16_t kTypen[4] = {1, 2, 4, 8};

// The label samples of a type and the format value of its first entry.
const std::vector<std::string>& beschriftungen(std::int16_t typ, std::int16_t& basis)
{
    // The position in a list plus basis is the format value stored in the bar: type 4 with the
    // fourth entry gives 103. Reordering or inserting entries would therefore change the meaning
    // of formats already chosen.
    static const std::vector<std::string> tag{"01, 02, ...", "M, D, ...", "Mo, Di, ..."};
    static const std::vector<std::string> woche{
        "KW 1, KW 2, ...",       "01, 02, ...",          "31. Jan, ...",         "31. Jan '00, ...",
        "31. Jan 2000, ...",     "31. Januar, ...",      "31. Januar '00, ...", "31. Januar 2000, ...",
        "31.01., ...",           "31.01.00, ...",        "31.01.2000, ...",      "Mo 31.01.",
        "Mo 31.01.00, ...",      "Mo 31.01.2000, ...",   "Mo 31.Jan, ...",       "Mo 31.Jan 00, ...",
        "Mo 31.Jan 2000, ..."};
    static const std::vector<std::string> monat{"1, 2, ...",     "Januar, ...", "Januar 2000, ...",
                                                "Jan '00, ...",  "Jan, Feb, ...", "01 '00, 02 '00, ...",
                                                "01.00, 02.00, ..."};
    static const std::vector<std::string> jahr{"2000, 2001, ...", "'00, '01, ...", "00, 01, ..."};
    static const std::vector<std::string> keine;
    switch (typ) {
    case 8: basis = 0; return tag;
    case 4: basis = 100; return woche;
    case 2: basis = 200; return monat;
    case 1: basis = 300; return jahr;
    // The empty list tells the callers that this type has no formats; basis means nothing then.
    default: basis = 0; return keine;
    }
}

// Raises the Visual Basic error for an object that was not set; used where the caller supplied no
// time bar.
void ohneBalken() { throw base::RuntimeError(91, "Objektvariable oder With-Blockvariable nicht festgelegt"); }

} // namespace

BZZeitSkalaFrm::BZZeitSkalaFrm() : Form("BZZeitSkalaFrm")
{
    setCaption("Zeitskala");
    setBorderStyle(forms::vbFixedDialog);
    setMinButton(false);
    setMaxButton(false);
    setShowInTaskbar(false);
    // The form sees the keys before its controls do, so Escape and F1 reach Form_KeyDown wherever
    // the focus is.
    setKeyPreview(true);
    setClientSize(6315, 5340);
    Frm.add(0, {120, 120, 3735, 1095}).setCaption("Bauzeit");
    Frm.add(1, {120, 1320, 6075, 2100}).setCaption("Zeitskala");
    Frm.add(2, {120, 3480, 6075, 1275}).setCaption("Vorschau");
    // The frames lie behind the controls they group.
    for (std::int16_t i = 0; i < 3; ++i)
        Frm(i).ZOrder(1);
    // Nearly all captions set here are replaced in Form_Load by texts in the current language; the
    // per cent sign stays.
    const char* labels[10] = {"Vergrößerung", "%", "Baubeginn", "Bauende",
                              "Wählen Sie eine der Skalen aus um sie zu konfigurieren.",
                              "Einheit:", "Beschriftung:", "Ausrichtung:", "Skala:",
                              "Klicken Sie auf 'Anpassen', um Baubeginn und Bauende automatisch, anhand der "
                              "bestehenden Vorgänge, zu bestimmen."};
    const forms::Geometry orte[10] = {{3960, 420, 1095, 255}, {5955, 420, 255, 255},  {240, 420, 1095, 255},
                                      {240, 780, 1095, 255},  {240, 1560, 5835, 240}, {240, 2220, 930, 255},
                                      {240, 2610, 930, 255},  {240, 3000, 930, 255},  {240, 1830, 930, 255},
                                      {3720, 1800, 2355, 1095}};
    for (std::int16_t i = 0; i < 10; ++i)
        L.add(i, orte[i]).setCaption(labels[i]);
    for (std::int16_t i = 0; i < 2; ++i) {
        // The handlers below keep a reference to this field, so it must stay in place when the
        // second one is added.
        auto& e = Im.add(i, {1440, 390 + 360.0 * i, 1215, 285});
        e.setTag("D");
        e.ctrl().setMask("%%.%%.%%%%");
        e.ctrl().setFillChar("_");
        e.ctrl().setUseFillChar(true);
        // Eight is the number of digit places in the mask, without the two points.
        e.ctrl().setMaxLength(8);
        e.GotFocus = [&e] { ui::E_GotFocus(e); };
        e.LostFocus = [&e] { ui::E_LostFocus(e); };
        e.KeyPress = [&e](std::int16_t& k) { ui::E_KeyPress(e, k); };
        // The general key handling runs first and may change the key code; F2 is tested on what it
        // leaves. An empty result of the date search keeps the text of the field.
        e.KeyDown = [&e](std::int16_t& k, std::int16_t shift) {
            ui::E_KeyDown("M", e, k, shift);
            if (k == forms::vbKeyF2) {
                std::int32_t x = 0, y = 0;
                const std::string d = ui::ShowDatumSuche(e.Text(), e.hWnd(), 0, x, y);
                if (!d.empty())
                    e.setText(d);
            }
        };
    }
    const char* knoepfe[5] = {"&Abbrechen", "&Ok", "&Hinzufügen", "&Entfernen", "An&passen"};
    const forms::Geometry kOrte[5] = {{5100, 4860, 1095, 345}, {3900, 4860, 1095, 345}, {3720, 2970, 1155, 345},
                                      {4980, 2970, 1095, 345}, {2760, 780, 1095, 285}};
    for (std::int16_t i = 0; i < 5; ++i)
        cmd.add(i, kOrte[i]).setCaption(knoepfe[i]);
    for (auto* c : {&cmbScale, &cmbScaleUnit, &cmbScaleLabel, &cmbScaleAlign})
        c->setStyle(2);
    SpinScaleFactor.setIncrement(10);
    cmbScale.Click = [this] {
        if (!updating_)
            ShowScaleSettings(static_cast<std::int16_t>(cmbScale.ListIndex()));
    };
    cmbScaleUnit.Click = [this] {
        if (updating_ || loading_)
            return;
        const auto n = static_cast<std::int16_t>(cmbScale.ListIndex());
        const auto i = cmbScaleUnit.ListIndex();
        if (n < 0 || i < 0 || i > 3)
            return;
        // The new type must be in the preview before the lists are refilled, since both read it
        // back from there. The label list depends on the unit, and the scale list shows the unit's
        // name. Redrawing is held back until everything fits together again.
        auto& t = Vorschau.ctrl();
        t.setAutoRedraw(false);
        t.setTimeScaleType(n, kTypen[i]);
        ShowScaleSettings(n);
        FillScaleList(true);
        t.setAutoRedraw(true);
        t.Refresh();
    };
    cmbScaleAlign.Click = [this] {
        if (updating_ || loading_ || cmbScale.ListIndex() < 0)
            return;
        // The list index is itself the alignment value, so the order of the entries added in
        // Form_Load must not change.
        Vorschau.ctrl().setTimeScaleTextAlign(static_cast<std::int16_t>(cmbScale.ListIndex()),
                                              static_cast<std::int16_t>(cmbScaleAlign.ListIndex()));
    };
    cmbScaleLabel.Click = [this] {
        if (updating_ || loading_ || cmbScale.ListIndex() < 0)
            return;
        const auto n = static_cast<std::int16_t>(cmbScale.ListIndex());
        std::int16_t basis = 0;
        const std::int16_t typ = Vorschau.ctrl().TimeScaleType(n);
        if (beschriftungen(typ, basis).empty())
            return;
        // For type 2 the basis is 200, so the third label, index 2, is stored as 202.
        Vorschau.ctrl().setTimeScaleTextFormat(n, static_cast<std::int16_t>(cmbScaleLabel.ListIndex() + basis));
    };
    // The arrows' steps show at once; typed digits count when the field is
    // left (reading Value while typing would clamp "1" to 10 under the caret).
    SpinScaleFactor.Change = [this] {
        if (!loading_)
            zoomUebernehmen();
    };
    SpinScaleFactor.textBox().LostFocus = [this] { zoomUebernehmen(); };
    // The numbers follow the order in which the buttons were added. A failed check leaves the
    // dialog open for correction.
    cmd.on(&forms::CommandButton::Click, [this](std::int16_t index) {
        switch (index) {
        case 0: ok_ = false; Hide(); break;
        case 1:
            if (CheckInput())
                Hide();
            break;
        case 2: AddScale(); break;
        case 3: RemoveScale(); break;
        case 4: AdjustToTasks(); break;
        default: break;
        }
    });
}

// The limits are those given to the spin field in Form_Load. The value is only noted here and
// reaches the field and the preview when the form loads.
void BZZeitSkalaFrm::setZoomFactor(std::int16_t v) { zoom_ = std::clamp<std::int16_t>(v, 10, 200); }

// Reads the spin field and not zoom_, so it returns what the user has set, and a value from
// setZoomFactor only once Form_Load has passed it on.
std::int16_t BZZeitSkalaFrm::ZoomFactor() { return static_cast<std::int16_t>(SpinScaleFactor.Value()); }

void BZZeitSkalaFrm::zoomUebernehmen()
{
    // 100 per cent is a day width of 16, so 50 gives 8 and 200 gives 32. At the lower limit of 10
    // the product 1.6 becomes 2. Form_Load uses the same formula.
    Vorschau.ctrl().setSingleDayWidth(
        static_cast<std::int16_t>(std::nearbyint(SpinScaleFactor.Value() * 16.0 / 100.0)));
}

std::string BZZeitSkalaFrm::UnitName(std::int16_t type) const
{
    switch (type) {
    case 8: return S(18775);
    case 2: return S(28385);
    case 4: return S(22565);
    case 1: return S(28380);
    default: return {};
    }
}

// Scales count from 0 in the bar and from 1 in the list. The unit is read from the preview, so the
// entry is out of date as soon as the type changes.
std::string BZZeitSkalaFrm::ScaleEntry(std::int16_t n) const
{
    return lang::YQ4AllgemCls::S_ErsetzeMehrfach(
        S(31470), std::vector<base::Variant>{base::Variant(std::to_string(n + 1)),
                                             base::Variant(UnitName(Vorschau.ctrl().TimeScaleType(n)))});
}

void BZZeitSkalaFrm::Form_Load()
{
    // While this is set, the handlers of unit, label, alignment and zoom do nothing. The guard
    // object clears it on each way out, also when the missing bar raises an error.
    loading_ = true;
    struct Geladen {
        bool& f;
        ~Geladen() { f = false; }
    } geladen{loading_};
    ui::L_FormAnpassen(*this);
    ui::L_FormZentrieren(*this, ui::MainWindow());
    setCaption(S(21840));
    Frm(0).setCaption(S(22255));
    Frm(1).setCaption(S(21840));
    Frm(2).setCaption(S(4848));
    L(0).setCaption(S(22285));
    L(2).setCaption(S(22260));
    L(3).setCaption(S(22265));
    L(4).setCaption(S(31440));
    const std::int32_t nummern[4] = {5360, 31445, 22640, 31450};
    for (std::int16_t i = 0; i < 4; ++i)
        L(static_cast<std::int16_t>(5 + i)).setCaption(S(nummern[i]) + ":");
    L(9).setCaption(S(31455));
    const std::int32_t knoepfe[5] = {815, 820, 29505, 27120, 31435};
    for (std::int16_t i = 0; i < 5; ++i)
        cmd(i).setCaption(S(knoepfe[i]));
    cmbScaleAlign.Clear();
    // The entries stand in the order of the alignment values 0, 1 and 2, which are used directly
    // as list indexes.
    cmbScaleAlign.AddItem(ohneKuerzel(S(4355)));
    cmbScaleAlign.AddItem(lang::YQ4AllgemCls::FirstUcase(S(8515)));
    cmbScaleAlign.AddItem(ohneKuerzel(S(4350)));
    cmbScaleAlign.setListIndex(0);
    cmbScaleUnit.Clear();
    // The same order as kTypen: types 1, 2, 4 and 8.
    for (std::int32_t n : {28380, 28385, 22565, 18775})
        cmbScaleUnit.AddItem(S(n));
    cmbScaleUnit.setListIndex(0);
    SpinScaleFactor.setMin(10);
    SpinScaleFactor.setMax(200);
    // Properties to the dialog.
    if (!ref_)
        ohneBalken();
    Im(0).setText(core::G_Num2Datum(BeginDate));
    Im(1).setText(core::G_Num2Datum(FinishDate));
    // This has to come before the lists are filled, because they are built from the preview and
    // not from the caller's bar.
    tembar::CopyTimeScales(*ref_, Vorschau.ctrl(), BeginDate, FinishDate);
    FillScaleList(false);
    // A bar without scales leaves the list without a selection; the handlers then return because
    // the index is negative.
    if (cmbScale.ListCount() > 0) {
        cmbScale.setListIndex(0);
        ShowScaleSettings(0);
    }
    // The width is set directly because the Change handler of the spin field is held off during
    // loading.
    Vorschau.ctrl().setSingleDayWidth(static_cast<std::int16_t>(std::nearbyint(zoom_ / 100.0 * 16)));
    SpinScaleFactor.setValue(zoom_);
    UpdateButtons();
}

// Shows the settings of scale n in the three lists. A number outside the existing scales, such as
// -1 for no selection, changes nothing.
void BZZeitSkalaFrm::ShowScaleSettings(std::int16_t n)
{
    auto& t = Vorschau.ctrl();
    if (n < 0 || n >= t.TimeScalesCount())
        return;
    updating_ = true;
    // The flag ends as false whatever it was before, so a caller that goes on changing lists has
    // to set it again.
    struct Fertig {
        bool& f;
        ~Fertig() { f = false; }
    } fertig{updating_};
    cmbScaleAlign.setListIndex(t.TimeScaleTextAlign(n));
    const std::int16_t typ = t.TimeScaleType(n);
    cmbScaleUnit.setListIndex(einheitIndex(typ));
    cmbScaleLabel.Clear();
    std::int16_t basis = 0;
    const auto& liste = beschriftungen(typ, basis);
    for (const auto& e : liste)
        cmbScaleLabel.AddItem(e);
    // Format 205 of a type 2 scale gives index 5. A format that does not belong to the current
    // unit falls outside the list and leaves no label selected.
    const std::int32_t i = t.TimeScaleTextFormat(n) - basis;
    if (!liste.empty() && i >= 0 && i < static_cast<std::int32_t>(liste.size()))
        cmbScaleLabel.setListIndex(i);
}

void BZZeitSkalaFrm::FillScaleList(bool keepSelection)
{
    // Both values are taken first: clearing the list loses the selection, and the flag goes back
    // to its earlier state so that the function can be called from guarded code.
    const std::int32_t alt = cmbScale.ListIndex();
    const bool warUpdating = updating_;
    updating_ = true;
    cmbScale.Clear();
    for (std::int16_t n = 0; n < Vorschau.ctrl().TimeScalesCount(); ++n)
        cmbScale.AddItem(ScaleEntry(n));
    // The old selection is kept only if it was asked for and still exists; otherwise the first
    // scale is selected.
    if (cmbScale.ListCount() > 0)
        cmbScale.setListIndex(keepSelection && alt >= 0 && alt < cmbScale.ListCount() ? alt : 0);
    updating_ = warUpdating;
}

void BZZeitSkalaFrm::AddScale()
{
    auto& t = Vorschau.ctrl();
    // Four scales are the limit, the same one that disables the button in UpdateButtons.
    const std::int16_t anzahl = t.TimeScalesCount();
    if (anzahl > 3)
        return;
    const std::int16_t letzter = anzahl > 0 ? t.TimeScaleType(static_cast<std::int16_t>(anzahl - 1)) : 0;
    // The new scale is one step finer than the last: type 1 is followed by 2, and 2 by 4. After 4
    // or 8, or with no scale yet, it is 8.
    const std::int16_t neu = letzter == 1 ? 2 : letzter == 2 ? 4 : 8;
    const std::int16_t index = t.AddTimeScale(neu, BeginDate, FinishDate);
    // Refilling selects the first scale, so the new one, at the end of the list, is selected
    // afterwards under the flag and its settings are shown explicitly.
    FillScaleList(false);
    updating_ = true;
    cmbScale.setListIndex(cmbScale.ListCount() - 1);
    updating_ = false;
    ShowScaleSettings(index);
    UpdateButtons();
}

void BZZeitSkalaFrm::RemoveScale()
{
    auto& t = Vorschau.ctrl();
    // The last remaining scale cannot be removed.
    if (t.TimeScalesCount() <= 1)
        return;
    const std::string frage = lang::YQ4AllgemCls::S_ErsetzeMehrfach(
        S(31465), std::vector<base::Variant>{base::Variant(cmbScale.List(cmbScale.ListIndex()))});
    if (forms::MsgBox(frage, forms::vbQuestion | forms::vbYesNo, S(780)) != forms::vbYes)
        return;
    // The index must be read before the list is refilled, which sets it back to the first entry.
    const auto n = static_cast<std::int16_t>(cmbScale.ListIndex());
    t.RemoveTimeScale(n);
    FillScaleList(false);
    // The scale that moves up takes over the selection. Removing index 2 of three leaves two
    // entries, so index 1 is selected; removing index 0 keeps 0.
    const std::int32_t neu = n <= cmbScale.ListCount() - 1 ? n : std::max(0, n - 1);
    updating_ = true;
    cmbScale.setListIndex(neu);
    updating_ = false;
    ShowScaleSettings(static_cast<std::int16_t>(neu));
    UpdateButtons();
}

void BZZeitSkalaFrm::UpdateButtons()
{
    const std::int16_t anzahl = Vorschau.ctrl().TimeScalesCount();
    cmd(3).setEnabled(anzahl > 1);
    cmd(2).setEnabled(anzahl < 4);
    // A date of 0 means that none is known. The button needs both dates, although AdjustToTasks
    // tests each by itself.
    cmd(4).setEnabled(EarliestFinishDate > 0 && LatestBeginDate > 0);
}

// Leaves one day of margin on either side: limits of 100 and 200 put the dates for 99 and 201 into
// the fields. Only the fields change; BeginDate and FinishDate follow when CheckInput reads them.
void BZZeitSkalaFrm::AdjustToTasks()
{
    if (LatestBeginDate > 0)
        Im(0).setText(core::G_Num2Datum(LatestBeginDate - 1));
    if (EarliestFinishDate > 0)
        Im(1).setText(core::G_Num2Datum(EarliestFinishDate + 1));
    forms::MsgBox(S(31485), forms::vbInformation, S(14270));
}

bool BZZeitSkalaFrm::CheckInput()
{
    if (!ref_)
        ohneBalken();
    // An empty field leaves the date at its previous value.
    auto lesen = [](entrel::Entrel& e, std::int32_t& wert) {
        if (!base::Trim(e.ctrl().RawData()).empty())
            wert = core::G_Datum2Num(base::Variant(e.Text()));
    };
    lesen(Im(0), BeginDate);
    // The period must not begin after LatestBeginDate: with a limit of 100, an entry of 105
    // becomes 100 and the user is told. The check then goes on with the corrected date, so a
    // correction alone does not keep the dialog open. The end date is treated the same way against
    // EarliestFinishDate.
    if (LatestBeginDate != 0 && LatestBeginDate < BeginDate) {
        BeginDate = LatestBeginDate;
        Im(0).setText(core::G_Num2Datum(BeginDate));
        forms::MsgBox(lang::YQ4AllgemCls::S_ErsetzeMehrfach(
                          S(31475), std::vector<base::Variant>{base::Variant(core::G_Num2Datum(LatestBeginDate))}),
                      forms::vbInformation, S(14270));
        ui::L_SetFocus(Im(0));
    }
    lesen(Im(1), FinishDate);
    if (EarliestFinishDate != 0 && FinishDate < EarliestFinishDate) {
        FinishDate = EarliestFinishDate;
        Im(1).setText(core::G_Num2Datum(FinishDate));
        forms::MsgBox(lang::YQ4AllgemCls::S_ErsetzeMehrfach(
                          S(31480), std::vector<base::Variant>{base::Variant(core::G_Num2Datum(EarliestFinishDate))}),
                      forms::vbExclamation, S(14270));
        ui::L_SetFocus(Im(1));
    }
    if (FinishDate < BeginDate) {
        std::string t = S(31460);
        // The text marks line breaks with a pilcrow. Its length is taken from the string because
        // the character may occupy more than one byte.
        for (auto p = t.find("¶"); p != std::string::npos; p = t.find("¶"))
            t.replace(p, std::string("¶").size(), "\r\n");
        forms::MsgBox(t, forms::vbExclamation, S(14870));
        return false;
    }
    // This is the one place where the caller's bar is changed, reached only with an end that is
    // not before the beginning.
    tembar::CopyTimeScales(Vorschau.ctrl(), *ref_, BeginDate, FinishDate);
    ok_ = true;
    return true;
}

void BZZeitSkalaFrm::Form_KeyDown(std::int16_t& KeyCode, std::int16_t)
{
    if (KeyCode == forms::vbKeyEscape) {
        // Clearing the code keeps the focused control from handling Escape as well. The dialog
        // then closes as with the cancel button, without checking the input.
        KeyCode = 0;
        ok_ = false;
        Hide();
    } else if (KeyCode == forms::vbKeyF1) {
        ui::ContextHelpOf(*this);
    }
}

} // namespace printing
