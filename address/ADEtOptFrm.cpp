// The label options and the contact-person choice (see ADEtOptFrm.h).
#include "address/ADEtOptFrm.h"

#include "address/ADREtiketten.h"
#include "core/MainWindowLink.h"
#include "lang/YQ4SpracheCls.h"
#include "platform/base/Format.h"
#include "platform/base/Numeric.h"
#include "platform/base/Strings.h"
#include "platform/forms/Runtime.h"
#include "platform/print/Printers.h"
#include "ui/AllgemLink.h"
#include "ui/FormLayout.h"
#include "ui/InputFields.h"

#include <memory>

namespace address {

namespace {

// Two decimals with grouping: 1234.5 shows as 1,234.50 with English separators. A zero takes the
// third section, which has no digit places, and feldWert reads a text without a number as 0 again.
constexpr const char* kMaske = "#,0.00;;\\ \\";

// The number of a measure field; a blank or non-numeric text counts as 0.
float feldWert(const entrel::Entrel& f)
{
    double v = 0;
    // Set again after a failed parse, so the result does not depend on what the parser left in v.
    if (!base::parseLocaleNumber(base::Trim(f.Text()), v)) v = 0;
    return static_cast<float>(v);
}

} // namespace

// Both panels start at the same place, and Form_Load shows the one for the mode. It relies on the
// label indexes given here: 0 for the person list, 1 to 4 for the field captions, 5 to 8 for the
// units, 9 for the printer.
ADEtOptFrm::ADEtOptFrm() : Form("ADEtOptFrm")
{
    setBorderStyle(forms::vbFixedDialog);
    setMinButton(false);
    setMaxButton(false);
    setShowInTaskbar(false);
    setKeyPreview(true);
    setClientSize(3900, 2520);
    SSP.add(0, {60, 60, 3780, 900});
    SSP.add(1, {60, 60, 3780, 2040});
    L1.add(0, {120, 120, 3600, 255});
    const double y[4] = {180, 540, 900, 1260};
    // One row for each measure, in the order width, height, left, top. For i = 1 the field stands
    // at 540, with caption 2 and unit label 6 both at 570.
    for (std::int16_t i = 0; i < 4; ++i) {
        L1.add(std::int16_t(i + 1), {120, y[i] + 30, 1980, 255});
        entrel::Entrel& f = SE.add(i, {2160, y[i], 1020, 285});
        f.setTag(kMaske);
        f.ctrl().setMaxLength(10);
        L1.add(std::int16_t(i + 5), {3240, y[i] + 30, 420, 255}).setCaption("cm");
        // The index is captured by value, because the handlers run long after the loop variable is
        // gone.
        f.GotFocus = [this, i] { ui::E_GotFocus(SE(i)); };
        f.LostFocus = [this, i] { ui::E_LostFocus(SE(i)); };
        f.KeyPress = [this, i](std::int16_t& k) { ui::E_KeyPress(SE(i), k); };
        f.KeyDown = [this, i](std::int16_t& k, std::int16_t s) { ui::E_KeyDown("M", SE(i), k, s); };
    }
    L1.add(9, {120, 1680, 1320, 255});
    Combo1.setStyle(2);
    Combo2.setStyle(2);
    // The lists were made before the panels: they come to the front.
    Combo1.ZOrder(0);
    Combo2.ZOrder(0);
    // Enter confirms the dialog from this list only; in the printer list it goes to the general
    // key handling.
    Combo1.KeyDown = [this](std::int16_t& k, std::int16_t) {
        if (k == forms::vbKeyReturn) {
            k = 0;
            ok();
            return;
        }
        ui::E_ComboKeyDown(Combo1, k);
    };
    Combo2.KeyDown = [this](std::int16_t& k, std::int16_t) { ui::E_ComboKeyDown(Combo2, k); };
    C1.add(0, {1500, 2100, 1155, 345});
    C1.add(1, {2700, 2100, 1155, 345});
    C1.on(&forms::CommandButton::Click, [this](std::int16_t i) {
        if (i == 0)
            ok();
        else
            abbrechen();
    });
}

// Copies up to count, but not past the end of the names. With 4 elements and a count of 5, indexes
// 1 to 3 are taken; with a count of 2, index 3 stays blank and Form_Load leaves it out.
void ADEtOptFrm::InitAnsprPart(const std::vector<std::string>& myAnP, std::int16_t count)
{
    AnsprechpartnerListe.assign(std::max<std::size_t>(myAnP.size(), 1), std::string());
    for (std::int16_t i = 1; i <= count && std::size_t(i) < myAnP.size(); ++i)
        AnsprechpartnerListe[std::size_t(i)] = myAnP[std::size_t(i)];
}

// The mode and, for mode 1, the names must be set before this runs, as the lists are filled only
// here.
void ADEtOptFrm::Form_Load()
{
    auto& s = lang::Sprache();
    ui::L_FormAnpassen(*this);
    // Until ok() runs, CloseOk gives false, however the dialog is closed.
    ok_ = false;
    C1(0).setCaption(s.ResS(820));
    C1(1).setCaption(s.ResS(815));
    L1(0).setCaption(s.ResS(5785));
    L1(1).setCaption(s.ResS(5780));
    L1(2).setCaption(s.ResS(5775));
    L1(3).setCaption(s.ResS(5770));
    L1(4).setCaption(s.ResS(5765));
    L1(9).setCaption(s.ResS(5760) + ":");
    for (std::int16_t i = 0; i < 2; ++i) SSP(i).setCaption("");
    // The controls of a panel lie over it; the other panel's are hidden.
    const bool personen = WasAktion == 1;
    L1(0).setVisible(personen);
    Combo1.setVisible(personen);
    for (std::int16_t i = 1; i <= 9; ++i) L1(i).setVisible(!personen);
    for (std::int16_t i = 0; i < 4; ++i) SE(i).setVisible(!personen);
    Combo2.setVisible(!personen);
    double panelHöhe = 0;
    if (personen) {
        setCaption(s.ResS(5790));
        SSP(1).setVisible(false);
        Combo1.Clear();
        for (std::size_t i = 0; i < AnsprechpartnerListe.size(); ++i)
            if (!base::Trim(AnsprechpartnerListe[i]).empty()) Combo1.AddItem(AnsprechpartnerListe[i]);
        // The first name is preselected, so OK without a choice returns it.
        if (Combo1.ListCount() > 0) Combo1.setListIndex(0);
        panelHöhe = SSP(0).Height();
    } else {
        setCaption(s.ResS(5795));
        SSP(0).setVisible(false);
        const EtikettenEinstellungen e = EtikettenLesen();
        const float werte[4] = {e.breite, e.hoehe, e.links, e.oben};
        for (std::int16_t i = 0; i < 4; ++i) SE(i).setText(base::Format(base::Variant(double(werte[i])), kMaske));
        gespeicherterDrucker_ = e.drucker;
        Combo2.Clear();
        std::int32_t wahl = 0;
        for (const print::PrinterInfo& p : print::printers()) {
            Combo2.AddItem(p.deviceName);
            // The entry just added is the last one, so the third printer gets index 2. Without a
            // match wahl stays 0.
            if (p.deviceName == gespeicherterDrucker_) wahl = Combo2.ListCount() - 1;
        }
        if (Combo2.ListCount() > 0) Combo2.setListIndex(wahl);
        panelHöhe = SSP(1).Height();
    }
    const double rahmen = ui::L_GetSystemMetrics(33);
    // The height follows the visible panel, and the buttons move up under it. Centring comes last
    // because it needs the final size.
    setHeight(panelHöhe + ui::L_GetSystemMetrics(4) + C1(0).Height() + 4 * rahmen);
    for (std::int16_t i = 0; i < 2; ++i) C1(i).setTop(panelHöhe + rahmen);
    ui::L_FormZentrieren(*this, dynamic_cast<forms::Form*>(core::mainWindowLink()));
}

// Corrects the fields first and then reads them back, so the stored values are the ones shown. A
// width of 3 becomes 4, a blank height becomes 0 and then 2, a blank margin becomes 0.
void ADEtOptFrm::ok()
{
    ok_ = true;
    if (WasAktion == 2) {
        for (std::int16_t i = 0; i < 4; ++i)
            if (base::Trim(SE(i).Text()).empty()) SE(i).setText("0");
        if (feldWert(SE(0)) < 4) SE(0).setText("4");
        if (feldWert(SE(1)) < 2) SE(1).setText("2");
        EtikettenEinstellungen e;
        e.breite = feldWert(SE(0));
        e.hoehe = feldWert(SE(1));
        e.links = feldWert(SE(2));
        e.oben = feldWert(SE(3));
        // Stores the entry the list stands on. If the saved printer is gone, that is the first
        // one, which then replaces it in the settings.
        e.drucker = Combo2.Text();
        EtikettenSchreiben(e);
    }
    // Ends the modal Show but keeps the form loaded, so the opener can still read CloseOk and
    // ApRetour.
    Hide();
}

void ADEtOptFrm::abbrechen()
{
    ok_ = false;
    Hide();
}

void ADEtOptFrm::Form_KeyDown(std::int16_t& KeyCode, std::int16_t)
{
    if (KeyCode == forms::vbKeyEscape) {
        KeyCode = 0;
        // Escape keeps the options like OK, but cancels the choice of a person.
        if (WasAktion == 2)
            ok();
        else
            abbrechen();
    } else if (KeyCode == forms::vbKeyF1) {
        KeyCode = 0;
        ui::ContextHelpOf(*this);
    }
}

bool ShowADEtOptFrmAnsprechperson(const std::vector<std::string>& namen, std::int16_t count, std::string& gewählt)
{
    auto f = std::make_unique<ADEtOptFrm>();
    f->InitAnsprPart(namen, count);
    f->setWasAktion(1);
    f->Show(forms::vbModal);
    // Result and name are read before the Unload; after a cancel gewählt keeps its old value.
    const bool ok = f->CloseOk();
    if (ok) gewählt = f->ApRetour();
    forms::Unload(*f);
    return ok;
}

void ShowADEtOptFrm()
{
    auto f = std::make_unique<ADEtOptFrm>();
    f->setWasAktion(2);
    // Nothing is read back here, since ok() has already stored the options.
    f->Show(forms::vbModal);
    forms::Unload(*f);
}

} // namespace address
