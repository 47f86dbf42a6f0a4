// The general-project-data window (see SGAllgProjDat01Frm.h).
#include "project/SGAllgProjDat01Frm.h"

#include "project/modSG01.h"

#include "project/ProjektOeffnen_p.h"

#include "core/DB_Datei.h"
#include "core/MainWindowLink.h"
#include "core/ValueHelpers.h"
#include "platform/addon/Addon.h"
#include "platform/base/Error.h"
#include "platform/base/Strings.h"
#include "lang/YQ4SpracheCls.h"
#include "ui/FormLayout.h"
#include "ui/InputFields.h"

namespace project {
namespace {

struct Feld {
    int16_t index;
    const char* caption;
};
constexpr Feld kFelder[] = {
    {1, "Projektbezeichnung Zeile 1"},    {2, "Projektbezeichnung Zeile 2"},
    {3, "LV-Projekt"},                   {4, "Bauherr Zeile 1"},
    {5, "Bauherr Zeile 2"},               {6, "Bauherr Zeile 3"},
    {7, "Bauherr Zeile 4"},               {8, "Bauherr Zeile 5"},
    {9, "Bild Bauherr"},                 {10, "Planungskoordination Zeile 1"},
    {11, "Planungskoordination Zeile 2"}, {12, "Planungskoordination Zeile 3"},
    {13, "Planungskoordination Zeile 4"}, {14, "Planungskoordination Zeile 5"},
    {15, "Bild Planungskoordination"},   {16, "Baustellenkoordination Zeile 1"},
    {17, "Baustellenkoordination Zeile 2"}, {18, "Baustellenkoordination Zeile 3"},
    {19, "Baustellenkoordination Zeile 4"}, {20, "Baustellenkoordination Zeile 5"},
    {21, "Bild Baustellenkoordination"}, {22, "Plantitel Zeile 1"},
    {23, "Plantitel Zeile 2"},            {24, "Hinweis Zeile 1"},
    {25, "Hinweis Zeile 2"},              {26, "Datum"},
    {27, "Plannummer"},                   {28, "Plangrafik"},
};

} // namespace

SGAllgProjDat01Frm::SGAllgProjDat01Frm() : Form("SGAllgProjDat01Frm")
{
    setCaption("Allgemeine Projektdaten");
    // Two columns of 14 rows; a label holds its longest caption on one line
    // ("Baustellenkoordination Zeile 1"), its field follows beside it.
    constexpr double kLabelBreite = 2295, kFeldBreite = 2535, kAbstand = 105, kSpalte = 5055;
    constexpr double kBreite = 120 + kSpalte + kLabelBreite + kAbstand + kFeldBreite + 120;
    setClientSize(kBreite, 14 * 330 + 720);
    for (const Feld& f : kFelder) {
        const int spalte = (f.index - 1) / 14;
        const int zeile = (f.index - 1) % 14;
        const double x = 120 + kSpalte * spalte;
        const double y = 120 + 330.0 * zeile;
        L.add(f.index, {x, y + 30, kLabelBreite, 255}).setCaption(f.caption);
        E.add(f.index, {x + kLabelBreite + kAbstand, y, kFeldBreite, 285}).setMaxLength(modSG01::AllgProjDatenBreite(f.index));
    }
    // A character the plan file cannot hold is refused as it is typed.
    // A field that is full says so, as the address windows do.
    E.on(&forms::TextBox::KeyPress, [this](int16_t i, int16_t& KeyAscii) {
        if (ui::E_ZeichenAblehnen(KeyAscii))
            return;
        const forms::TextBox& t = E(i);
        const int32_t n = t.MaxLength();
        if (KeyAscii >= 32 && n > 0 &&
            int32_t(base::toCodePoints(t.Text()).size()) - t.SelLength() >= n)
            core::StatusBar_Handler(6, 0, 0, ui::E_LaengeHinweis(n, false));
    });
    Cmd.add(0, {kBreite - 120 - 2 * 1215 - 105, 14 * 330 + 240, 1215, 375}).setCaption("OK");
    Cmd.add(1, {kBreite - 120 - 1215, 14 * 330 + 240, 1215, 375}).setCaption("Abbrechen");
    Cmd(1).setCancel(true);
    Cmd.on(&forms::CommandButton::Click, [this](int16_t Index) {
        // A refused date keeps the window open with what the user typed.
        if (Index == 0 && !speichern())
            return;
        forms::Unload(*this);
    });
}

bool SGAllgProjDat01Frm::Form_Open()
{
    if (core::AktProjekt.empty())
        return false;
    if (!project::detail::PsgPsfOeffnen(psgKan_, psgInd_, psgOffen_, psfKan_, psfInd_, psfOffen_))
        return false;  // DB_Open has shown the failure
    forms::Load(*this);
    std::vector<std::string> daten;
    modSG01::AllgProjDatenGetPut(1, psgKan_, psfKan_, psfInd_, daten);
    for (const Feld& f : kFelder) {
        std::string wert = daten[std::size_t(f.index)];
        if (f.index == 26)
            wert = core::G_Num2Datum(wert.empty() ? 0 : std::stoi(wert));
        E(f.index).setText(wert);
    }
    Show();
    return true;
}

bool SGAllgProjDat01Frm::speichern()
{
    std::vector<std::string> daten(31);
    for (const Feld& f : kFelder)
        daten[std::size_t(f.index)] = E(f.index).Text();
    // An empty date field stores no date; anything else must be a date, or
    // nothing is written and the stored date stays.
    int32_t tag = 0;
    const std::string datum = base::Trim(daten[26]);
    if (!datum.empty()) {
        const bool form = datum.size() == 10 && datum[2] == '.' && datum[5] == '.';
        bool ok = false;
        if (form && !ui::E_DatumPruefen(datum).empty()) {  // a refusal has told the user
            try {
                tag = core::G_Datum2Num(base::Variant(datum));
            } catch (const base::RuntimeError&) {
                tag = 0;  // outside the date range (6): refused like any invalid date
            }
            ok = tag != 0;
            if (!ok)
                lang::Sprache().MyMsgBox(780, 17020, 48);
        } else if (!form) {
            // "1.3.26" and the like: the same message as for a wrong date.
            forms::Beep();
            lang::Sprache().MyMsgBox(780, 17020, 48);
        }
        if (!ok) {
            if (E(26).isFocusable())
                E(26).SetFocus();
            return false;
        }
    }
    // The LV file is looked for where the plan opens it: a path to a file
    // that is not there is said at once, not first at the LV search.
    const std::string lv = base::Trim(daten[3]);
    if (!lv.empty() && addon::Exist(lv) == 0 &&
        forms::MsgBox("Die LV-Datei ´" + lv + "´ ist nicht vorhanden. Soll der Pfad trotzdem eingetragen werden?",
                      forms::vbYesNo + forms::vbQuestion, lang::Sprache().ResS(780)) != forms::vbYes) {
        if (E(3).isFocusable())
            E(3).SetFocus();
        return false;
    }
    daten[26] = std::to_string(tag);
    modSG01::AllgProjDatenGetPut(2, psgKan_, psfKan_, psfInd_, daten);
    return true;
}

void SGAllgProjDat01Frm::Form_Load()
{
    // The main window's background and quick menu give way while the
    // window is loaded; the window opens over the main window.
    core::QMggfWeg();
    ui::L_FormZentrieren(*this, ui::MainWindow());
}

void SGAllgProjDat01Frm::Form_Unload(int16_t&)
{
    core::DB_Close(psgKan_, psgOffen_);
    core::DB_Close(psfKan_, psfOffen_);
    core::QMggfHer(false);  // background and quick menu come back
}

} // namespace project
