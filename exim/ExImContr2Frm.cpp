// The import-options dialog.
#include "exim/ExImContr2Frm.h"

#include "core/MainWindowLink.h"
#include "exim/ExImFenster_p.h"
#include "platform/base/Strings.h"
#include "platform/forms/Runtime.h"
#include "ui/FormLayout.h"

namespace exim {

// Builds the dialog and wires its buttons; the choices stay in the controls until
// ImportOptionenAus turns them into flags. Form_Load sets the defaults and fills the list from the
// rows handed over beforehand, so setListArray has to come before loading. Each change of an
// option goes through knoepfe, which decides whether OK can be pressed. OK, cancel and the close
// box hide the form and differ in cancel_, which keeps the controls readable for the caller.
ExImContr2Frm::ExImContr2Frm() : Form("ExImContr2Frm")
{
    setBorderStyle(forms::vbFixedDialog);
    setMinButton(false);
    setMaxButton(false);
    setShowInTaskbar(false);
    setCaption("Übernahmeoptionen");
    setClientSize(6165, 5265);
    YQFrame1(0).setCaption("Optionen für neue Datensätze");
    YQFrame1(1).setCaption("Übernahmeoptionen für vorhandene Datensätze");
    // The options of a group one below the other with a gap, so that no
    // option's box covers its neighbour's caption.
    Option1.add(0, {180, 300, 5715, 255}).setCaption("neue Datensätze automatisch importieren");
    Option1.add(1, {180, 570, 5715, 255}).setCaption("neue Datensätze ignorieren");
    Option2.add(0, {180, 300, 5715, 255}).setCaption("bei vorhandenen Datensätze keine Änderungen vornehmen");
    Option2.add(1, {180, 570, 5715, 255}).setCaption("folgende Felder in vorhandenen Datensätze abgleichen");
    List1.setStyle(1);
    List1.setMultiSelect(1);
    // "keine" stands in the frame below "alle", where it is drawn anyway.
    Command2.add(0, {5040, 840, 855, 375}).setCaption("alle");
    Command2.add(1, {5040, 1260, 855, 375}).setCaption("keine");
    Command1.add(0, {3240, 4860, 1335, 315}).setCaption("&Ok");
    Command1.add(1, {4680, 4860, 1335, 315}).setCaption("&Abbrechen");
    Option1(0).setTabIndex(0);
    Option1(1).setTabIndex(1);
    Option2(0).setTabIndex(2);
    Option2(1).setTabIndex(3);
    Command1(0).setTabIndex(4);
    Command1(1).setTabIndex(5);
    List1.setTabIndex(6);
    Command2(0).setTabIndex(7);
    Command2(1).setTabIndex(8);

    Option1.on(&forms::OptionButton::Click, [this](std::int16_t) {
        detail::Fehlerfalle("ExImContr2Frm - Option1_Click", [this] { knoepfe(); });
    });
    // The list can be used only with index 1, the choice to compare fields. Disabling it does not
    // clear its ticks, so they are back when the user returns to that choice.
    Option2.on(&forms::OptionButton::Click, [this](std::int16_t index) {
        detail::Fehlerfalle("ExImContr2Frm - Option2_Click", [this, index] {
            List1.setEnabled(index == 1);
            knoepfe();
        });
    });
    Command2.on(&forms::CommandButton::Click, [this](std::int16_t index) {
        detail::Fehlerfalle("ExImContr2Frm - Command2_Click", [this, index] {
            // Index 0 ("alle") ticks every row, index 1 ("keine") unticks every row.
            for (std::int32_t i = 0; i < List1.ListCount(); ++i)
                List1.setSelected(i, index == 0);
        });
    });
    Command1.on(&forms::CommandButton::Click, [this](std::int16_t index) {
        detail::Fehlerfalle("ExImContr2Frm - Command1_Click", [this, index] {
            if (index == 1) {
                cancel_ = true;
                Hide();
                return;
            }
            // Comparing fields without a ticked field is turned down: the message appears and the
            // dialog stays open, with cancel_ untouched.
            if (!Option2(0).Value() && List1.SelCount() == 0) {
                forms::MsgBox("Bitte wählen Sie aus, welche Felder Sie in den vorhandenen Datensätzen abgleichen wollen.",
                              forms::vbInformation);
                return;
            }
            cancel_ = false;
            Hide();
        });
    });
}

// Called after either option group changes and at the end of Form_Load. Of the four combinations
// only one disables OK.
void ExImContr2Frm::knoepfe()
{
    // New records ignored and existing ones left unchanged: nothing to do.
    Command1(0).setEnabled(!(Option1(1).Value() && Option2(0).Value()));
}

void ExImContr2Frm::Form_Load()
{
    detail::Fehlerfalle("ExImContr2Frm - Form_Load", [this] {
        core::QMggfWeg();
        ui::L_FormAnpassen(*this);
        // The pair rows are blank-filled for a fixed-pitch font, so that
        // "<==>" stands in one column.
        List1.setFontName("Courier New");
        ui::L_FormZentrieren(*this, ui::MainWindow());
        Option1(0).setValue(true);
        // With this default and a freshly filled list nothing is ticked yet, so pressing OK at
        // once brings the message asking for fields.
        Option2(1).setValue(true);
        // Emptied first, so loading the form again does not list the rows twice.
        List1.Clear();
        // Starts at 1 to leave out the key pair; with an empty listArray_ the loop does not run.
        // List positions can differ from listArray_ indexes because blank rows are dropped.
        for (std::size_t i = 1; i < listArray_.size(); ++i)
            if (!base::Trim(listArray_[i]).empty())
                List1.AddItem(listArray_[i]);
        List1.setEnabled(true);
        knoepfe();
    });
}

void ExImContr2Frm::Form_QueryUnload(std::int16_t& Cancel, std::int16_t UnloadMode)
{
    // Only the close box is intercepted. Other unload modes pass through, so the caller can still
    // unload the form from code.
    if (UnloadMode == forms::vbFormControlMenu) {
        // The close box counts as "&Abbrechen"; the caller unloads.
        cancel_ = true;
        Cancel = 1;
        Hide();
    }
}

ImportOptionen ImportOptionenAus(bool neueImportieren, bool vorhandeneBehalten,
                                 const std::vector<std::string>& angehakt,
                                 const std::vector<std::string>& feldNamen)
{
    // All flags start at zero; the field flags below are only ever switched on.
    ImportOptionen o{};
    o[1] = neueImportieren ? base::vbTrue : base::vbFalse;
    o[2] = vorhandeneBehalten ? base::vbTrue : base::vbFalse;
    for (const std::string& zeile : angehakt) {
        std::size_t m = zeile.find("<==>");
        if (m == std::string::npos)
            continue;
        // The rows are padded with blanks to line up, so the name must be trimmed before the exact
        // comparison.
        const std::string feld = base::Trim(zeile.substr(0, m));
        // Index 0, the key, is skipped, and the limit of 90 makes o[100] the highest flag set. A
        // row "Ort   <==> City" with feldNamen[3] equal to "Ort" sets o[13]. If a name occurs
        // twice, the lower index wins.
        for (std::size_t k = 1; k < feldNamen.size() && k <= 90; ++k) {
            if (feldNamen[k] == feld) {
                o[10 + k] = base::vbTrue;
                break;
            }
        }
    }
    return o;
}

ImportOptionen ImportOptionenAus(const ExImContr2Frm& f, const std::vector<std::string>& feldNamen)
{
    std::vector<std::string> angehakt;
    // Ticks are collected even when Option2(0) is chosen, so flag 2 and field flags can both be
    // set; code using the result has to look at flag 2 as well.
    for (std::int32_t i = 0; i < f.List1.ListCount(); ++i)
        if (f.List1.Selected(i))
            angehakt.push_back(f.List1.List(i));
    return ImportOptionenAus(f.Option1(0).Value(), f.Option2(0).Value(), angehakt, feldNamen);
}

} // namespace exim
