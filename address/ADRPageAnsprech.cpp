// The address window's contact persons page: the grid SSAnsp is the working
// copy of the address's 100 contact persons while the address is shown; the
// detail fields Im3 mirror its active row and every change in them goes
// straight into that row and sets AnspChanged. Column 1 is the display name,
// columns 2 to 14 the texts, 15 to 24 the assignment values, 25 the chain
// start of the note.
#include "address/ADRBearbeitenFrm.h"

#include "address/ADRV3Cls.h"
#include "address/ADRZuOrdFrm.h"
#include "address/Fenster_p.h"
#include "core/ValueHelpers.h"
#include "lang/YQ4SpracheCls.h"
#include "platform/base/Strings.h"
#include "platform/forms/Runtime.h"
#include "ui/DatumSucheFrm.h"
#include "ui/FormLayout.h"
#include "ui/InputFields.h"
#include "ui/TextEditors.h"

namespace address {

namespace {

// Field index, maximum length and mask of the detail fields.
struct AnspFeld {
    std::int16_t len;
    const char* tag;
    const char* mask;
};
const AnspFeld kAnspFelder[13] = {{20, ui::kFreitextAnsi, ""},  {30, ui::kFreitextAnsi, ""}, {30, ui::kFreitextAnsi, ""}, {20, ui::kFreitextAnsi, ""}, {10, ui::kFreitextAnsi, ""},
                                  {8, "d", "%%.%%.%%%%"}, {30, ui::kFreitextAnsi, ""}, {30, ui::kFreitextAnsi, ""}, {50, ui::kFreitextAnsi, ""},
                                  {30, ui::kFreitextAnsi, ""},  {1, "\\mw", ""}, {30, ui::kFreitextAnsi, ""}, {6, ui::kFreitextAnsi, ""}};

std::int32_t zahlIn(const grid::Spread& ss, std::int32_t c, std::int32_t r)
{
    base::Variant v(ZellText(ss, c, r));
    return base::CLng(core::G_ValTyp("L", v));
}

} // namespace

bool ADRBearbeitenFrm::ÄndernErlaubt() const
{
    return menB.exists(3) && menB(3).Enabled();
}

void ADRBearbeitenFrm::AnspSeiteVerbinden()
{
    for (std::int16_t i = 0; i <= 12; ++i) {
        entrel::Entrel& e = Im3(i);
        e.setTag(kAnspFelder[i].tag);
        e.ctrl().setMaxLength(kAnspFelder[i].len);
        if (*kAnspFelder[i].mask) {
            e.ctrl().setMask(kAnspFelder[i].mask);
            e.ctrl().setFillChar("_");
        }
    }
    Im3.on(&entrel::Entrel::Change, [this](std::int16_t i) { AnspFeldGeändert(i); });
    Im3.on(&entrel::Entrel::GotFocus, [this](std::int16_t i) { ui::E_GotFocus(Im3(i)); });
    Im3.on(&entrel::Entrel::LostFocus, [this](std::int16_t i) { ui::E_LostFocus(Im3(i)); });
    Im3.on(&entrel::Entrel::KeyPress, [this](std::int16_t i, std::int16_t& k) { ui::E_KeyPress(Im3(i), k); });
    Im3.on(&entrel::Entrel::KeyDown, [this](std::int16_t i, std::int16_t& k, std::int16_t s) {
        std::int16_t shift = s;
        ui::E_KeyDown("M", Im3(i), k, shift);
        if (k == forms::vbKeyReturn) {
            ui::SendKeyEvent(forms::vbKeyTab);
        } else if (k == forms::vbKeyLeft && s == forms::vbAltMask) {
            k = 0;
            ui::L_SetFocus(SSAnsp);
        } else if (k == forms::vbKeyF2 && i == 5 && s == 0) {
            k = 0;
            DatumWählen(Im3(5));
            AnspFeldGeändert(5);  // the date reaches column 7 as typing would
        }
    });
    SSAnsp.LeaveCell = [this](std::int32_t, std::int32_t, std::int32_t, std::int32_t r, bool&) {
        ShowContactPersonRow(r);
    };
    SSAnsp.KeyDown = [this](std::int16_t& k, std::int16_t s) {
        if (k == forms::vbKeyReturn) {
            ui::SendKeyEvent(forms::vbKeyTab);
        } else if (s == forms::vbAltMask && (k == forms::vbKeyInsert || k == forms::vbKeyDelete)) {
            const bool einfügen = k == forms::vbKeyInsert;
            k = 0;
            AnspZeile(einfügen);
        }
    };
    TaBaAnspPers.ButtonClick = [this](comctl::Tool& t) { AnspVerschieben(t.Key()); };
    CmdAnspZuo.Click = [this] { AnspZuordnungen(); };
    CmdAnspAnm.Click = [this] { AnspAnmerkung(); };
}

void ADRBearbeitenFrm::ShowContactPersonRow(std::int32_t r)
{
    if (r <= 0)
        return;
    for (std::int16_t i = 0; i <= 12; ++i)
        Im3(i).setText(base::RTrim(ZellText(SSAnsp, 2 + i, r)));
}

void ADRBearbeitenFrm::AnspFeldGeändert(std::int16_t i)
{
    forms::Control* aktiv = ActiveControl();
    if (!FormLoaded_ || !aktiv || aktiv->Name() != "Im3")
        return;
    AnspChanged_ = true;
    const std::int32_t r = SSAnsp.ActiveRow();
    // While typing the name is not trimmed: an empty salutation leaves a
    // leading blank (showing the address again trims it).
    if (i <= 2)
        SSAnsp.SetText(1, r, base::Variant(Im3(0).Text() + " " + Im3(1).Text() + " " + Im3(2).Text()));
    SSAnsp.SetText(i + 2, r, base::Variant(Im3(i).Text()));
}

bool ADRBearbeitenFrm::AnspZeileBelegt(std::int32_t r) const
{
    // Columns 2 to 14 hold the texts (a date's empty mask shows only its
    // separators and fill characters), 15 to 24 the assignments, 25 the note.
    for (std::int32_t c = 2; c <= 14; ++c)
        if (ZellText(SSAnsp, c, r).find_first_not_of(" _.") != std::string::npos)
            return true;
    for (std::int32_t c = 15; c <= 25; ++c)
        if (zahlIn(SSAnsp, c, r) != 0)
            return true;
    return false;
}

void ADRBearbeitenFrm::AnspVerschieben(const std::string& key)
{
    const std::int32_t quelle = SSAnsp.ActiveRow();
    std::int32_t ziel = 0;
    if (key == "ID_UP") {
        if (quelle < 2)
            return;
        ziel = quelle - 1;
    } else if (key == "ID_DOWN") {
        // Never past the last named person nor past an unnamed one.
        if (quelle >= SSAnsp.MaxRows() || base::Trim(ZellText(SSAnsp, 1, quelle + 1)).empty())
            return;
        ziel = quelle + 1;
    } else {
        return;
    }
    for (std::int32_t c = 1; c <= SSAnsp.MaxCols(); ++c) {
        const std::string a = ZellText(SSAnsp, c, quelle);
        SSAnsp.SetText(c, quelle, base::Variant(ZellText(SSAnsp, c, ziel)));
        SSAnsp.SetText(c, ziel, base::Variant(a));
    }
    SSAnsp.setCol(1);
    SSAnsp.setRow(ziel);
    SSAnsp.setAction(grid::ActionActiveCell);
    AnspChanged_ = true;
}

void ADRBearbeitenFrm::AnspZeile(bool einfügen)
{
    if (!ÄndernErlaubt())
        return;
    // One row per entry of the address class: inserting into a full list
    // drops row 100, deleting brings an empty row in at the end.
    // A row inserted or deleted among the address's entries moves them.
    const std::int32_t r = SSAnsp.ActiveRow();
    if (einfügen && r <= AnspEinträge_ + 1)
        AnspEinträge_ = std::min(AnspEinträge_ + 1, SSAnsp.MaxRows());
    else if (!einfügen && r <= AnspEinträge_)
        --AnspEinträge_;
    ZeileEinfügenLöschen(SSAnsp, einfügen);
    ShowContactPersonRow(SSAnsp.Row());
    AnspChanged_ = true;
}

void ADRBearbeitenFrm::AnspZuordnungen()
{
    const std::int32_t r = SSAnsp.ActiveRow();
    ADRZuOrdFrm f;
    f.setPcADR(cADR_.get());
    f.setPSektion("ANSPRECHPERSONEN");
    ADRZuOrdFrm::InitZuoArray();
    for (std::int32_t z = 1; z <= 10; ++z)
        ADRZuOrdFrm::setPZuo(z, std::int16_t(zahlIn(SSAnsp, 14 + z, r)));
    f.Show(forms::vbModal);
    for (std::int32_t z = 1; z <= 10; ++z)
        SSAnsp.SetText(14 + z, r, base::Variant(std::to_string(ADRZuOrdFrm::pZuo(z))));
    if (f.isLoaded())
        forms::Unload(f);
    AnspChanged_ = true;  // also after a cancel: the values came back unchanged
}

void ADRBearbeitenFrm::AnspAnmerkung()
{
    const std::int32_t r = SSAnsp.ActiveRow();
    std::int32_t start = zahlIn(SSAnsp, 25, r);
    std::string text;
    cADR_->apAnmTxt(1, start, text);
    if (!ui::ShowTextFrm(lang::Sprache().ResS(3805), text, 0, 0))
        return;
    // Into new blocks, as every chain write: the address on file keeps its
    // note until the window stores it (and without the lock never gets it).
    if (HältSperre())
        cADR_->KettenNeuSchreiben();
    cADR_->apAnmTxt(2, start, text);
    SSAnsp.SetText(25, r, base::Variant(std::to_string(start)));
    AnspChanged_ = true;
}

} // namespace address
