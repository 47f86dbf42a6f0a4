/*
 * Runs two modal dialogs: one picks a bar pattern, the other edits the bar display settings.
 * Values travel through public members: the opener fills them, Form_Load copies them into the
 * controls, and Ok writes the controls back. Pattern and colour are the exception, as their
 * buttons change the members at once. Both dialogs end by hiding, so the results can still be read
 * from the form object afterwards. The samples are painted by the chart itself, so the chart
 * pointer must be set before the first paint for them to appear.
 */
#include "printing/plan/BalkenDialoge.h"

#include "controls/plantrel/Plantrel.h"
#include "platform/base/Error.h"
#include "platform/forms/CommonDialog.h"
#include "platform/forms/Runtime.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/Handles.h"
#include "ui/AllgemLink.h"
#include "ui/FormLayout.h"
#include "ui/frmPosCmDialog.h"

#include <cmath>

namespace printing {

namespace {

// The inner size of a picture box in pixels.
std::pair<std::int32_t, std::int32_t> innenPixel(const forms::PictureBox& p)
{
    // Twips divided by twips per pixel, rounded to the nearest pixel: an inner width of 1440 twips
    // at 15 twips per pixel gives 96.
    const double tx = forms::Screen().TwipsPerPixelX(), ty = forms::Screen().TwipsPerPixelY();
    return {static_cast<std::int32_t>(std::lround(p.ScaleWidth() / tx)),
            static_cast<std::int32_t>(std::lround(p.ScaleHeight() / ty))};
}

// Shared by the eight samples and the weekend preview. Without a chart nothing is drawn and the
// box stays empty.
void musterMalen(plantrel::PlantrelCtrl* bzp, const forms::PictureBox& p, gfx::Canvas& c, std::int32_t muster,
                 std::int32_t farbe)
{
    if (!bzp)
        return;
    gfx::CanvasHandle h(c);
    const auto [w, hoehe] = innenPixel(p);
    bzp->FillWithPattern(h.hDC(), 1, 1, w, hoehe, muster, farbe);
}

} // namespace

// ---------------------------------------------------------------- frmSGBZMuster

frmSGBZMuster::frmSGBZMuster() : Form("frmSGBZMuster")
{
    setCaption("Muster auswählen");
    setBorderStyle(forms::vbFixedDialog);
    setMinButton(false);
    setMaxButton(false);
    setShowInTaskbar(false);
    setClientSize(4575, 3585);
    for (std::int16_t i = 0; i < 8; ++i) {
        Opt.add(i, {180, 180 + 420.0 * i, 435, 315}).setTabIndex(i);
        auto& p = Pic.add(i, {720, 180 + 420.0 * i, 2235, 315});
        // The index i is captured by value and serves as pattern number, box index and option
        // index alike. The option picked can therefore be stored as the pattern without any
        // mapping.
        p.Paint = [this, i](gfx::Canvas& c) { musterMalen(bzp_, Pic(i), c, i, 0); };
        p.Click = [this, i] { Opt(i).setValue(true); };
    }
    Cmd.add(0, {3300, 2760, 1095, 285}).setCaption("&Ok");
    Cmd.add(1, {3300, 3120, 1095, 285}).setCaption("&Abbrechen");
    Cmd(0).setTabIndex(8);
    Cmd(1).setTabIndex(9);
    Cmd.on(&forms::CommandButton::Click, [this](std::int16_t index) {
        if (index == 0) {
            const std::int16_t i = ui::GetOptionIndex(*this, "Opt");
            // A negative index means there is no choice to take over, so the incoming Muster
            // stands.
            if (i >= 0)
                Muster = i;
        }
        Hide();
    });
}

void frmSGBZMuster::Form_Load()
{
    ui::L_FormAnpassen(*this);
    ui::L_FormZentrieren(*this, ui::MainWindow());
    // A Muster outside 0..7 has no option button and must not be used as an index.
    if (Muster >= 0 && Muster < 8)
        Opt(Muster).setValue(true);
}

std::int16_t MusterWaehlen(plantrel::PlantrelCtrl& bzp, std::int16_t muster)
{
    // The form lives only for this call, so its result is copied out before the unload. 0 is a
    // valid pattern and stays 0; only negative values such as -1 turn into 1.
    frmSGBZMuster dlg;
    dlg.setPBZP(&bzp);
    dlg.Muster = muster < 0 ? std::int16_t(1) : muster;
    dlg.Show(forms::vbModal, ui::MainWindow());
    const std::int16_t ergebnis = dlg.Muster;
    // The buttons merely hide the form, but the close box may already have unloaded it.
    if (dlg.isLoaded())
        forms::Unload(dlg);
    return ergebnis;
}

// ---------------------------------------------------------------- SGBZDarstellungFrm

namespace {
struct Spin {
    std::int32_t min, max;
    const char* label;
    const char* tipp;
    forms::Geometry label_, spin;
};
// The row number is also the index in L and SpinBalken: 0 is TaskHoehe, 1 Task2TaskAbstand, 2
// AutoScrollSize. The tooltip repeats min and max as text, so change them together.
constexpr Spin kSpins[3] = {
    {9, 20, "Balkenhöhe", "9-20", {2040, 3180, 1935, 255}, {4035, 3150, 780, 315}},
    {4, 10, "Abstand Balken zu Balken", "4-10", {2040, 3555, 1935, 255}, {4035, 3525, 780, 315}},
    {1, 100, "Scrollgeschwindigkeit", "1-100", {240, 4335, 2055, 255}, {4035, 4305, 780, 315}},
};
} // namespace

SGBZDarstellungFrm::SGBZDarstellungFrm() : Form("SGBZDarstellungFrm")
{
    setCaption("Balkendiagramm - Darstellung");
    setBorderStyle(forms::vbFixedDialog);
    setMinButton(false);
    setMaxButton(false);
    setShowInTaskbar(false);
    // Lets the form see Escape and F1 before the focused control does.
    setKeyPreview(true);
    setClientSize(5055, 5340);
    FraV.setCaption("Verknüpfungen");
    FraD.setCaption("Darstellen");
    FraB.setCaption("Vorgang");
    FraS.setCaption("Scrollen");
    struct Box {
        std::int16_t index;
        const char* text;
        forms::Geometry g;
    };
    // Listed in screen order; the index, not the position, ties a box to its setting in Form_Load
    // and in the Ok handler.
    const Box boxen[] = {
        {6, "Datumsdifferenz als Verzögerungszeit eintragen", {240, 360, 4575, 255}},
        {5, "Verknüpfungsdialog anzeigen", {240, 630, 4575, 255}},
        {2, "Verknüpfungen anzeigen", {240, 900, 4575, 255}},
        {7, "Wochenenden einfärben", {240, 1620, 3000, 255}},
        {4, "Balkenbeschriftung", {240, 1980, 3000, 255}},
        {0, "Horizontaler Raster", {240, 2250, 3000, 255}},
        {1, "Quick-Info", {240, 2520, 3000, 255}},
        {3, "In Zeile zentrieren", {240, 3180, 1750, 255}},
    };
    for (const auto& b : boxen)
        Chk.add(b.index, b.g).setCaption(b.text);
    Cmd.add(0, {3360, 2010, 1455, 315}).setCaption("Muster ...");
    Cmd.add(1, {3360, 2385, 1455, 315}).setCaption("Farbe ...");
    for (std::int16_t i = 0; i < 3; ++i) {
        L.add(i, kSpins[i].label_).setCaption(kSpins[i].label);
        auto& s = SpinBalken.add(i, kSpins[i].spin);
        s.setMin(kSpins[i].min);
        s.setMax(kSpins[i].max);
        s.setToolTipText(kSpins[i].tipp);
    }
    btnOK.add(0, {2520, 4860, 1095, 345}).setCaption("&Ok");
    btnOK.add(1, {3720, 4860, 1095, 345}).setCaption("Abbrechen");
    // Reads the members on each paint, so a Refresh is enough to show a new pattern or colour.
    Pic.Paint = [this](gfx::Canvas& c) { musterMalen(bzp_, Pic, c, m_nWeekendPattern, m_lWeekendColor); };
    Cmd.on(&forms::CommandButton::Click, [this](std::int16_t index) {
        if (index == 0) {
            if (m_nWeekendPattern < 0)
                m_nWeekendPattern = 1;
            if (bzp_)
                m_nWeekendPattern = MusterWaehlen(*bzp_, m_nWeekendPattern);
            Pic.Refresh();
            return;
        }
        ui::frmPosCmDialog host(6650, 5000);
        auto& dlg = host.ComDial1;
        dlg.Color = static_cast<forms::OLE_COLOR>(m_lWeekendColor);
        // Makes the colour dialog start with the Color set above.
        dlg.Flags = forms::cdlCCRGBInit;
        // Cancelling then raises error 32755, which is caught below; any other error is passed on.
        dlg.CancelError = true;
        try {
            dlg.ShowColor();
        } catch (const base::RuntimeError& e) {
            if (e.number() == 32755)
                return;  // cancelled: nothing changes
            throw;
        }
        m_lWeekendColor = static_cast<std::int32_t>(dlg.Color);
        Pic.Refresh();
    });
    btnOK.on(&forms::CommandButton::Click, [this](std::int16_t index) {
        if (index != 0) {
            abbrechen();
            return;
        }
        auto an = [this](std::int16_t i) { return Chk(i).Value() == forms::vbChecked; };
        ShowRaster = an(0);
        ShowQuickInfo = an(1);
        ShowBeziehungen = an(2);
        CenterBalken = an(3);
        ShowBalkenBeschriftung = an(4);
        ShowLinkDialog = an(5);
        GenVerzoegerung = an(6) ? -1 : 0;
        ShowWeekend = an(7);
        TaskHoehe = static_cast<std::int16_t>(SpinBalken(0).Value());
        Task2TaskAbstand = static_cast<std::int16_t>(SpinBalken(1).Value());
        AutoScrollSize = static_cast<std::int16_t>(SpinBalken(2).Value());
        Hide();
    });
}

void SGBZDarstellungFrm::Form_Load()
{
    ui::L_FormAnpassen(*this);
    ui::L_FormZentrieren(*this, ui::MainWindow());
    for (std::int16_t i = 0; i < 3; ++i)
        L(i).setBorderStyle(0);
    auto wert = [](bool b) { return b ? forms::vbChecked : forms::vbUnchecked; };
    Chk(0).setValue(wert(ShowRaster));
    Chk(1).setValue(wert(ShowQuickInfo));
    Chk(2).setValue(wert(ShowBeziehungen));
    Chk(3).setValue(wert(CenterBalken));
    Chk(4).setValue(wert(ShowBalkenBeschriftung));
    Chk(5).setValue(wert(ShowLinkDialog));
    // Any nonzero value ticks the box, so the opener's 1 and the -1 written by Ok both show as
    // yes.
    Chk(6).setValue(GenVerzoegerung != 0 ? forms::vbChecked : forms::vbUnchecked);
    Chk(7).setValue(wert(ShowWeekend));
    SpinBalken(0).setValue(TaskHoehe);
    SpinBalken(1).setValue(Task2TaskAbstand);
    SpinBalken(2).setValue(AutoScrollSize);
}

// Common exit for the Abbrechen button, Escape and the close box. The pattern and colour members
// may already hold new values here, so Abbruch is what tells the opener to discard them.
void SGBZDarstellungFrm::abbrechen()
{
    Abbruch = true;
    Hide();
}

void SGBZDarstellungFrm::Form_KeyDown(std::int16_t& KeyCode, std::int16_t)
{
    if (KeyCode == forms::vbKeyEscape) {
        // Zeroing the code swallows the key, so the focused control does not handle it as well.
        KeyCode = 0;
        abbrechen();
    } else if (KeyCode == forms::vbKeyF1) {
        ui::ContextHelpOf(*this);
    }
}

void SGBZDarstellungFrm::Form_QueryUnload(std::int16_t& Cancel, std::int16_t UnloadMode)
{
    // The close box counts as cancelling: the unload is stopped and the form only hidden, which
    // keeps it loaded for the opener. Other unload modes, such as an unload from code, pass
    // through.
    if (UnloadMode == forms::vbFormControlMenu) {
        Cancel = 1;
        abbrechen();
    }
}

} // namespace printing
