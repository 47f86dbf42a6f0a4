/*
 * Implements three modal dialogs of the plan editor: captions for the three free columns, text and
 * font of a sketch label, and the time scale with its preview. The caller sets the public values
 * first, loading copies them into the controls, and the caller reads the results once the dialog
 * has hidden itself. Ok and Abbrechen just hide the form and leave it loaded, so unloading is the
 * caller's task. The input fields share one key handling; each dialog adds its own meaning for
 * Return, Escape and the function keys.
 */
#include "printing/plan/PlanEditorDialoge.h"

#include "core/ValueHelpers.h"
#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/base/Format.h"
#include "platform/base/Strings.h"
#include "platform/forms/Runtime.h"
#include "ui/AllgemLink.h"
#include "ui/DatumSucheFrm.h"
#include "ui/FormLayout.h"
#include "ui/InputFields.h"

#include <cmath>

namespace printing {

namespace {

// Gives a form the fixed frame common to these dialogs; the size is that of the client area,
// without border and title bar.
void dialog(forms::Form& f, double w, double h)
{
    f.setBorderStyle(forms::vbFixedDialog);
    f.setMinButton(false);
    f.setMaxButton(false);
    f.setShowInTaskbar(false);
    f.setClientSize(w, h);
}

// The shared input handling of a field; after it, onKey sees the keys that
// are left.
void eingabe(entrel::Entrel& e, std::function<void(std::int16_t&)> onKey)
{
    // The handlers refer to the field by reference and are stored in that same field, so they do
    // not outlast it.
    e.GotFocus = [&e] { ui::E_GotFocus(e); };
    e.LostFocus = [&e] { ui::E_LostFocus(e); };
    e.KeyPress = [&e](std::int16_t& k) { ui::E_KeyPress(e, k); };
    e.KeyDown = [&e, onKey](std::int16_t& k, std::int16_t shift) {
        ui::E_KeyDown("M", e, k, shift);
        // A key code of 0 means the shared handling has used up the key. The dialog's own handler
        // then does not see it, which prevents a double reaction.
        if (k != 0)
            onKey(k);
    };
}

void datumsFeld(entrel::Entrel& e)
{
    e.setTag("D");
    e.ctrl().setMask("%%.%%.%%%%");
    e.ctrl().setFillChar("_");
    e.ctrl().setUseFillChar(true);
    // The length matches the eight places of the mask, two for the day, two for the month and four
    // for the year.
    e.ctrl().setMaxLength(8);
}

// Raises error 9, the runtime's "subscript out of range", for a column number outside 1 to 3.
[[noreturn]] void indexFehler() { throw base::RuntimeError(9, "Index außerhalb des gültigen Bereichs"); }

} // namespace

// ---------------------------------------------------------------- SGSpBeschFrm

SGSpBeschFrm::SGSpBeschFrm() : Form("SGSpBeschFrm")
{
    setCaption("Spalten beschriften");
    dialog(*this, 4335, 2205);
    Fra.setCaption("Bezeichnung");
    // The labels are numbered from 0, the input fields from 1 like the free columns they stand
    // for. Each row lies 360 below the one before, so the fields are at 360, 720 and 1080.
    for (std::int16_t i = 0; i < 3; ++i) {
        L.add(i, {240, 390 + 360.0 * i, 1575, 255}).setCaption("Freie Spalte " + std::to_string(i + 1));
        auto& e = Im.add(static_cast<std::int16_t>(i + 1), {1920, 360 + 360.0 * i, 2175, 285});
        e.setTag("a");
        e.ctrl().setMaxLength(15);
        e.setTabIndex(i);
        eingabe(e, [this](std::int16_t& k) {
            // Return moves to the next control by sending a Tab (9). The key is cleared first so
            // that it has no further effect.
            if (k == forms::vbKeyReturn) {
                k = 0;
                ui::SendKeyEvent(9);
            } else if (k == forms::vbKeyEscape) {
                // Escape ends the dialog like OK.
                k = 0;
                Hide();
            } else if (k == forms::vbKeyF1) {
                ui::ContextHelpOf(*this);
            }
        });
    }
    Cmd1.add(0, {1800, 1710, 1155, 345}).setCaption("&Ok");
    Cmd1.add(1, {3060, 1710, 1155, 345}).setCaption("&Abbrechen");
    Cmd1.on(&forms::CommandButton::Click, [this](std::int16_t index) {
        // Both buttons hide the form; just the flag tells the caller which one it was.
        if (index == 1)
            abbruch_ = true;
        Hide();
    });
}

// A blank caption is returned as "&", the marker for a column without a name. Other text comes
// back as typed, with its outer blanks. It is read from the input field, so the form must still be
// loaded when the user's entry is wanted.
std::string SGSpBeschFrm::pFreieSpBez(std::int16_t Index) const
{
    if (Index < 1 || Index > 3)
        indexFehler();
    const std::string t = Im(Index).Text();
    return base::Trim(t).empty() ? std::string("&") : t;
}

// The counterpart of the getter: the marker "&" turns into an empty field. The caption is only
// stored here and reaches the input field in Form_Load, so it has to be set before the form loads.
void SGSpBeschFrm::setPFreieSpBez(std::int16_t Index, const std::string& caption)
{
    if (Index < 1 || Index > 3)
        indexFehler();
    bez_[static_cast<std::size_t>(Index - 1)] = caption == "&" ? std::string() : caption;
}

void SGSpBeschFrm::Form_Load()
{
    ui::L_FormAnpassen(*this);
    ui::L_FormZentrieren(*this, ui::MainWindow());
    for (std::int16_t i = 0; i < 3; ++i) {
        L(i).setBorderStyle(0);
        Im(static_cast<std::int16_t>(i + 1)).setText(bez_[static_cast<std::size_t>(i)]);
    }
}

void SGSpBeschFrm::Form_KeyDown(std::int16_t& KeyCode, std::int16_t)
{
    if (KeyCode == forms::vbKeyF1)
        ui::ContextHelpOf(*this);
}

// Counts the close box as a cancel. Cancel is left alone, so the form does unload, and the flag
// remains readable in the object.
void SGSpBeschFrm::Form_QueryUnload(std::int16_t&, std::int16_t UnloadMode)
{
    if (UnloadMode == forms::vbFormControlMenu)
        abbruch_ = true;
}

// ---------------------------------------------------------------- frmARBZPSkizzenTxt

frmARBZPSkizzenTxt::frmARBZPSkizzenTxt() : Form("frmARBZPSkizzenTxt")
{
    setCaption("Text bearbeiten");
    dialog(*this, 5415, 1110);
    Im.ctrl().setMaxLength(50);
    Im.setTabIndex(0);
    CmdSchrift.setCaption("Schrift ändern ...");
    CmdSchrift.setTabIndex(1);
    Cmd.add(0, {3000, 600, 1095, 345}).setCaption("&Ok");
    Cmd.add(1, {4200, 600, 1095, 345}).setCaption("&Abbrechen");
    Cmd(0).setTabIndex(2);
    Cmd(1).setTabIndex(3);
    CmdSchrift.Click = [this] { schriftAendern(); };
    // Index 1 is the cancel button. The form stays loaded, so the caller can still fetch the text
    // from the input field.
    Cmd.on(&forms::CommandButton::Click, [this](std::int16_t index) {
        if (index == 1)
            Abbruch = true;
        Hide();
    });
    eingabe(Im, [this](std::int16_t& k) {
        if (k == forms::vbKeyF1) {
            ui::ContextHelpOf(*this);
        } else if (k == forms::vbKeyReturn) {
            k = 0;
            ui::SendKeyEvent(9);
        } else if (k == forms::vbKeyEscape) {
            k = 0;
            Abbruch = true;
            Hide();
        }
    });
}

void frmARBZPSkizzenTxt::Form_Load()
{
    // Clears the result of an earlier showing, so that a form loaded again starts as not
    // cancelled.
    Abbruch = false;
    ui::L_FormAnpassen(*this);
    ui::L_FormZentrieren(*this, ui::MainWindow());
    Im.setText(SkzText);
}

void frmARBZPSkizzenTxt::Form_KeyDown(std::int16_t& KeyCode, std::int16_t)
{
    if (KeyCode == forms::vbKeyF1)
        ui::ContextHelpOf(*this);
}

void frmARBZPSkizzenTxt::schriftAendern()
{
    // Makes a cancelled font dialog raise error 32755, which the handler below turns into a plain
    // return. The fields are assigned after the call, so a cancel leaves the font as it was.
    ComDlg.CancelError = true;
    ComDlg.Flags = 259;
    ComDlg.FontName = ftName;
    ComDlg.FontSize = ftGroesse;
    ComDlg.Color = static_cast<forms::OLE_COLOR>(ftFarbe);
    ComDlg.FontBold = ftFett;
    ComDlg.FontItalic = ftKursiv;
    ComDlg.FontUnderline = ftUnterstrichen;
    // Strikethrough has no field to be kept in, so the dialog starts without it each time.
    ComDlg.FontStrikethru = false;
    try {
        ComDlg.ShowFont();
    } catch (const base::RuntimeError& e) {
        if (e.number() == 32755)
            return;  // cancelled: nothing changes
        // Errors other than the cancel are passed on to the caller.
        throw;
    }
    ftName = ComDlg.FontName;
    // The dialog can return fractions of a point, but the field holds whole points: 9.75 becomes
    // 10 and 8.25 becomes 8.
    ftGroesse = static_cast<std::int16_t>(std::nearbyint(ComDlg.FontSize));
    ftFarbe = static_cast<std::int32_t>(ComDlg.Color);
    ftFett = ComDlg.FontBold;
    ftKursiv = ComDlg.FontItalic;
    ftUnterstrichen = ComDlg.FontUnderline;
    // This is a notice only; the other font settings have been taken over by now.
    if (ComDlg.FontStrikethru)
        forms::MsgBox(std::string("Die Formatangabe 'Durchgestrichen' wird nicht unterstützt") + "\r\n" +
                          "und somit ignoriert.",
                      forms::vbInformation, std::string("ACHTUNG"));
}

// ---------------------------------------------------------------- SGZeitSkalaFrm

SGZeitSkalaFrm::SGZeitSkalaFrm() : Form("SGZeitSkalaFrm")
{
    setCaption("Zeitskala");
    dialog(*this, 6015, 3300);
    // Lets the form see keys before the focused control, so Escape and F1 work from the check
    // boxes and buttons too.
    setKeyPreview(true);
    FraBauzeit.setCaption("Bauzeit");
    L.add(0, {2880, 1065, 1275, 255}).setCaption("Vergrößerung");
    L.add(1, {5280, 1065, 255, 255}).setCaption("%");
    L.add(2, {240, 420, 975, 255}).setCaption("Baubeginn");
    L.add(3, {240, 780, 975, 255}).setCaption("Bauende");
    for (std::int16_t i = 0; i < 2; ++i) {
        auto& e = Im.add(i, {1320, 390 + 360.0 * i, 1215, 285});
        datumsFeld(e);
        e.setTabIndex(i);
        // The index is captured by value, because the handler runs long after the loop has ended.
        eingabe(e, [this, i](std::int16_t& k) {
            if (k == forms::vbKeyReturn) {
                k = 0;
                ui::SendKeyEvent(9);
            } else if (k == forms::vbKeyF2) {
                k = 0;
                datumsfeld(i);
            } else if (k == forms::vbKeyEscape) {
                k = 0;
                abbrechen();
            } else if (k == forms::vbKeyF1) {
                ui::ContextHelpOf(*this);
            }
        });
    }
    frm.add(0, {2760, 120, 3135, 795}).setCaption("Zeitskala");
    // Sends the frame to the back; the check boxes lie in the same area and would otherwise be
    // covered by it.
    frm(0).ZOrder(1);
    const char* texte[4] = {"Jahr", "Monat", "Kalenderwoche", "Tage darstellen"};
    for (std::int16_t i = 0; i < 4; ++i) {
        // Arranges the boxes in two columns and two rows: box 3 gets left 2880 + 1440 = 4320 and
        // top 360 + 270 = 630.
        auto& c = ChkOb.add(i, {2880 + (i % 2) * 1440.0, 360 + (i / 2) * 270.0, 1440, 255});
        c.setCaption(texte[i]);
        c.setTabIndex(2 + i);
        c.Click = [this] {
            // While the form loads, setting the values triggers this handler as well. The flag
            // holds back the preview until all the controls are filled.
            if (!laden_)
                UpdatePreview();
        };
    }
    // The zoom is a percentage of ConstTagesbreite, from 10 to 200 in steps of 10.
    CSSpin.setMin(10);
    CSSpin.setMax(200);
    CSSpin.setIncrement(10);
    CSSpin.setMaxLength(3);
    CSSpin.setTabIndex(6);
    CSSpin.textBox().Change = [this] {
        if (!laden_)
            UpdatePreview();
    };
    // The order differs from the other two dialogs: here index 0 cancels and index 1 confirms.
    cmdOkAbbr.add(0, {4800, 2820, 1095, 345}).setCaption("&Abbrechen");
    cmdOkAbbr.add(1, {3600, 2820, 1095, 345}).setCaption("&Ok");
    cmdOkAbbr.on(&forms::CommandButton::Click, [this](std::int16_t index) {
        if (index == 1)
            ok();
        else
            abbrechen();
    });
}

// Turns a zoom in percent into a day width, rounded to the nearest whole number: a base width of
// 16 gives 24 at 150 percent and 2 at 10 percent (from 1.6). A base width of 0 or less raises
// error 5.
std::int32_t SGZeitSkalaFrm::tagesbreite(std::int32_t zoom) const
{
    if (ConstTagesbreite <= 0)
        throw base::RuntimeError(5, "Ungültiger Prozeduraufruf oder ungültiges Argument");
    return static_cast<std::int32_t>(std::nearbyint(ConstTagesbreite / 100.0 * zoom));
}

void SGZeitSkalaFrm::Form_Load()
{
    laden_ = true;
    // Resets the loading flag when the function is left, also through an error. Otherwise the
    // preview would stay switched off for good.
    struct Geladen {
        bool& f;
        ~Geladen() { f = false; }
    } geladen{laden_};
    ui::L_FormAnpassen(*this);
    ui::L_FormZentrieren(*this, ui::MainWindow());
    for (std::int16_t i = 0; i < 4; ++i)
        L(i).setBorderStyle(0);
    Im(0).setText(core::G_Num2Datum(BauBeginn));
    Im(1).setText(core::G_Num2Datum(BauEnde));
    // Each bit of JaMoKa stands for one box: the value 5 (1 + 4) ticks the year and the calendar
    // week. The days are kept apart in Tage.
    for (std::int16_t i = 0; i < 3; ++i)
        ChkOb(i).setValue((JaMoKa & (1 << i)) ? forms::vbChecked : forms::vbUnchecked);
    ChkOb(3).setValue(Tage != 0 ? forms::vbChecked : forms::vbUnchecked);
    // A day width of 0 cannot give a zoom: error 5, not a division by zero.
    if (ConstTagesbreite <= 0)
        throw base::RuntimeError(5, "Ungültiger Prozeduraufruf oder ungültiges Argument");
    // The reverse of tagesbreite: a current width of 24 on a base of 16 shows as 150 percent.
    CSSpin.setValue(static_cast<std::int32_t>(std::nearbyint(AktTagesbreite * 100.0 / ConstTagesbreite)));
    Vorschau.setLeft(0);
    Vorschau.setTop(0);
    Vorschau.setWidth(Pic.Width());
    Pic.setBackColor(static_cast<forms::OLE_COLOR>(0x80000005));
    UpdatePreview();
}

// Rebuilds the preview from the check boxes and the zoom. It starts at today's date and covers 300
// days, independent of the construction period entered.
void SGZeitSkalaFrm::UpdatePreview()
{
    const std::int32_t heute = core::G_Datum2Num(base::Variant(base::Format(base::Variant::date(base::Date()), "dd.mm.yyyy")));
    const std::int32_t breite = tagesbreite(CSSpin.Value());
    auto& t = Vorschau.ctrl();
    // The old scales go first, otherwise each click would add further rows to those already there.
    t.RemoveAllTimeScales();
    // The scale type for each check box, in the order of the boxes: year, month, calendar week,
    // day.
    const std::int16_t typen[4] = {1, 2, 4, 8};
    for (std::int16_t i = 0; i < 4; ++i)
        if (ChkOb(i).Value() == forms::vbChecked)
            t.AddTimeScale(typen[i], heute, heute + 300);
    // The height depends on the scales just added, so it is set after the loop. It is converted
    // from pixels to twips for the form.
    Vorschau.setHeight(t.GetTimeScalesHeight() * forms::Screen().TwipsPerPixelY());
    t.setSingleDayWidth(static_cast<std::int16_t>(breite));
}

// Reads the two dates, pulls them back to their limits, stores the results in the public fields
// and hides the form. A correction is reported to the user but does not keep the dialog open.
void SGZeitSkalaFrm::ok()
{
    BauBeginn = core::G_Datum2Num(base::Variant(Im(0).Text()));
    BauEnde = core::G_Datum2Num(base::Variant(Im(1).Text()));
    bool korrigiert = false;
    // The start may not lie after MinBaubeginn. With a limit of 500, an entry of 520 becomes 500
    // while 480 stays; an entry below 1 is replaced by the limit too. If the limit itself is below
    // 1, the entry is not replaced.
    if (MinBaubeginn < BauBeginn || BauBeginn < 1) {
        if (MinBaubeginn >= 1) {
            BauBeginn = MinBaubeginn;
            korrigiert = true;
        }
        Im(0).setText(core::G_Num2Datum(BauBeginn));
    }
    // The end may not lie before MaxBauende: with a limit of 900, an entry of 850 becomes 900 and
    // 950 stays.
    if (BauEnde < MaxBauende) {
        BauEnde = MaxBauende;
        Im(1).setText(core::G_Num2Datum(BauEnde));
        korrigiert = true;
    }
    if (korrigiert) {
        forms::Beep();
        forms::MsgBox(std::string("Die fehlerhafte Eingabe beim Baubeginn und/oder beim Bauende wurde automatisch "
                                  "korrigiert!"),
                      forms::vbExclamation, std::string("Achtung"));
    }
    // Reads the dates again from the fields, so that the stored numbers match what the fields show
    // after a correction.
    BauBeginn = core::G_Datum2Num(base::Variant(Im(0).Text()));
    BauEnde = core::G_Datum2Num(base::Variant(Im(1).Text()));
    JaMoKa = 0;
    // Collects the bits in the way Form_Load spreads them: year and calendar week ticked give 1 +
    // 4 = 5.
    for (std::int16_t i = 0; i < 3; ++i)
        if (ChkOb(i).Value() == forms::vbChecked)
            JaMoKa += 1 << i;
    // The days are stored as -1 for yes and 0 for no; Form_Load accepts any value other than 0 as
    // yes.
    Tage = ChkOb(3).Value() == forms::vbChecked ? -1 : 0;
    AktTagesbreite = tagesbreite(CSSpin.Value());
    Abbruch = false;
    Hide();
}

void SGZeitSkalaFrm::abbrechen()
{
    Abbruch = true;
    Hide();
}

// Opens the date search for a field and passes an offset with it: field 0 uses 0 across, field 1
// its own width, and both use the field's height down. An empty result leaves the date as it was.
void SGZeitSkalaFrm::datumsfeld(std::int16_t i)
{
    std::int32_t x = i == 0 ? 0 : static_cast<std::int32_t>(Im(i).Width());
    std::int32_t y = static_cast<std::int32_t>(Im(i).Height());
    const std::string d = ui::ShowDatumSuche(Im(i).Text(), Im(i).hWnd(), i == 0 ? 1 : 2, x, y);
    if (!d.empty())
        Im(i).setText(d);
}

void SGZeitSkalaFrm::Form_KeyDown(std::int16_t& KeyCode, std::int16_t)
{
    if (KeyCode == forms::vbKeyEscape) {
        // The key is cleared so that the focused field does not handle the same Escape again.
        KeyCode = 0;
        abbrechen();
    } else if (KeyCode == forms::vbKeyF1) {
        ui::ContextHelpOf(*this);
    }
}

void SGZeitSkalaFrm::Form_QueryUnload(std::int16_t& Cancel, std::int16_t UnloadMode)
{
    // The close box is a cancel; the form stays loaded and only hides.
    if (UnloadMode == forms::vbFormControlMenu) {
        // Stops the unload, so the caller can still read Abbruch and the other fields from a
        // loaded form and unloads it itself.
        Cancel = 1;
        abbrechen();
    }
}

} // namespace printing
