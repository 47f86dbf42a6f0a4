// The address window: frame, set-up, layout, keys and closing.
#include "address/ADRBearbeitenFrm.h"

#include "address/ADRKontAbfraFrm.h"
#include "address/ADRV3Cls.h"
#include "address/Fenster_p.h"
#include "core/MailBrowser.h"
#include "core/MainWindowLink.h"
#include "core/Settings.h"
#include "lang/YQ4AllgemCls.h"
#include "lang/YQ4SpracheCls.h"
#include "platform/base/Strings.h"
#include "platform/forms/Runtime.h"
#include "ui/AllgemLink.h"
#include "ui/DatumSucheFrm.h"
#include "ui/FormLayout.h"
#include "ui/InputFields.h"
#include "ui/SSRoutines.h"
#include "ui/ToolBarInit.h"
#include "ui/YQ4SatzNewFrm.h"

#include <filesystem>

namespace address {

namespace {

// The single window object that AdressFenster() hands out; callers go through that function
// instead of holding a window of their own.
forms::FormRef<ADRBearbeitenFrm> gFenster;

// Free text keeps every character the address store's code page holds
// ("–", "€", quotation marks), whatever the language's character set says.
constexpr const char* kText = ui::kFreitextAnsi;

// Field definitions: index, left, top, width, kind tag, maximum length.
struct Feld {
    // Index in the control array, not the position in the table: kIm starts with index 2, and the
    // loops in Aufbauen create the fields in table order while handlers address them by this
    // number.
    std::int16_t i;
    // Position and width only; the loops that read these tables give the fields a height of 285.
    double x, y, w;
    // Either kText or a letter or number format; it is set as the field's tag unchanged.
    const char* tag;
    std::int16_t len;
};

// Main data in their tab order (salutation first).
const Feld kIm[] = {{2, 1500, 1260, 3000, kText, 30}, {0, 1500, 1600, 1500, kText, 10}, {1, 4200, 1600, 1800, "A", 14},
                    {3, 1500, 1940, 4500, kText, 40}, {4, 1500, 2240, 4500, kText, 40}, {5, 1500, 2540, 4500, kText, 40},
                    {6, 1500, 2880, 4500, kText, 40}, {7, 1500, 3220, 2400, kText, 20}, {8, 1500, 3560, 900, kText, 7},
                    {9, 2460, 3560, 3540, kText, 40}, {15, 1500, 3900, 420, "A", 2}, {10, 1500, 4240, 3000, kText, 40},
                    {11, 4560, 4240, 3000, kText, 40}, {12, 1500, 4580, 3000, kText, 40}, {13, 1500, 4920, 2950, kText, 60},
                    {14, 1500, 5260, 2950, kText, 60}};
// Index and table order differ on purpose in the payment rows: days 3, 4 and 5 pair with
// percentages 6, 7 and 8 on the same y. Listing 3, 6, 4, 7, 5, 8 creates the fields row by row
// instead of column by column.
const Feld kIm1[] = {{0, 5500, 1500, 2500, kText, 40},        {1, 5500, 1820, 1200, kText, 10},
                     {2, 5500, 2140, 1800, kText, 16},        {3, 5400, 2860, 500, "#,0;;\\ \\", 3},
                     {6, 6600, 2860, 700, "#,0.00;;\\ \\", 5}, {4, 5400, 3180, 500, "#,0;;\\ \\", 3},
                     {7, 6600, 3180, 700, "#,0.00;;\\ \\", 5}, {5, 5400, 3500, 500, "#,0;;\\ \\", 3},
                     {8, 6600, 3500, 700, "#,0.00;;\\ \\", 5}, {9, 6000, 3900, 400, kText, 2},
                     {10, 6000, 4240, 900, "A", 6},         {11, 6000, 4580, 1300, "M", 10},
                     {12, 6000, 4920, 1300, kText, 10},       {13, 6000, 5260, 1300, kText, 10}};
// Index 6 stands between 2 and 3 because its row, 2520, lies between 2180 and 2860. The array
// index cannot follow the row, since labels and handlers use the number.
const Feld kIm2[] = {{0, 2700, 1500, 1200, kText, 8}, {1, 2700, 1840, 1200, kText, 8}, {2, 2700, 2180, 1200, kText, 8},
                     {6, 2700, 2520, 1200, kText, 10}, {3, 2700, 2860, 600, "Z", 3}, {4, 2700, 3200, 600, "Z", 4},
                     {5, 2700, 3540, 600, "Z", 2},  {7, 2700, 3880, 1200, "d", 8}};

} // namespace

ADRBearbeitenFrm& AdressFenster()
{
    return *gFenster;
}

// Creates the controls and their handlers but reads no address: files, language texts and contents
// come with Form_Open and Form_Load. Key preview is needed for Form_KeyDown and Form_KeyUp to see
// keys typed in a field.
ADRBearbeitenFrm::ADRBearbeitenFrm() : Form("ADRBearbeitenFrm")
{
    setCaption("Adressen bearbeiten");
    setMDIChild(true);
    setKeyPreview(true);
    Aufbauen();
}

// Defined here, where ADRV3Cls is a complete type, because destroying cADR_ needs its full
// definition.
ADRBearbeitenFrm::~ADRBearbeitenFrm() = default;

// Gives the fields of one page their common behaviour through the ui routines; seite selects the
// extras of pages 0 and 2. The handlers keep a reference to the array passed in, so it must live
// as long as the window, as Im, Im1 and Im2 do.
void ADRBearbeitenFrm::FeldEreignisse(forms::ControlArray<entrel::Entrel>& feld, std::int16_t seite)
{
    feld.on(&entrel::Entrel::GotFocus, [&feld](std::int16_t i) { ui::E_GotFocus(feld(i)); });
    // The common routine runs first, so that CheckLndKen works on the country code (index 15 of
    // page 0) after the field has dealt with leaving.
    feld.on(&entrel::Entrel::LostFocus, [this, &feld, seite](std::int16_t i) {
        ui::E_LostFocus(feld(i));
        if (seite == 0 && i == 15)
            CheckLndKen();
    });
    feld.on(&entrel::Entrel::KeyPress, [&feld](std::int16_t i, std::int16_t& k) { ui::E_KeyPress(feld(i), k); });
    feld.on(&entrel::Entrel::KeyDown, [this, &feld, seite](std::int16_t i, std::int16_t& k, std::int16_t s) {
        // E_KeyDown gets a copy of the shift state, so the tests further down still compare with
        // the s that arrived. The key is passed on itself, which is why Ctrl+Y is recognised
        // before the call.
        std::int16_t shift = s;
        const bool ctrlY = seite == 0 && i == 15 && k == forms::vbKeyY && shift == forms::vbCtrlMask;
        ui::E_KeyDown("M", feld(i), k, shift);
        // Return acts as Tab: the key is swallowed and a Tab sent in its place. Leaving at once
        // keeps the remaining shortcuts from looking at a key that has already been used up.
        if (k == forms::vbKeyReturn) {
            k = 0;
            ui::SendKeyEvent(forms::vbKeyTab);
            return;
        }
        // Compares the whole shift state, so Alt together with Shift or Ctrl does not match. These
        // two keys are handled here, not as menu shortcuts, and therefore work from the main data
        // fields; they call the same menu entries, 0 and 3, whose texts name them.
        if (seite == 0 && s == forms::vbAltMask && k == forms::vbKeyInsert) {
            k = 0;
            menB_Click(0);
        } else if (seite == 0 && s == forms::vbAltMask && k == forms::vbKeyDelete) {
            k = 0;
            menB_Click(3);
        } else if (ctrlY && !feld(i).ctrl().ReadOnly()) {
            // Label 11 stands in the row of the country code field and would otherwise keep its
            // text after Ctrl+Y there. A read-only field leaves the label as it is.
            L(11).setCaption("");
        } else if (seite == 2 && k == forms::vbKeyF9) {
            k = 0;
            // Same action as the button cmdLiefBeurteilung, reachable from the fields of page 2.
            ShowLiefBeurteilung();
        } else if (seite == 2 && i == 7 && k == forms::vbKeyF2 && s == 0) {
            k = 0;
            // F2 without a shift key in field 7, "Kunde seit", opens the date choice; in the other
            // fields of the page the key passes through.
            KundeSeitWählen();
        }
    });
    // Page Up and Page Down change the address only from the main data fields; F11 and F12 in
    // Form_KeyUp do the same at window level.
    if (seite == 0) {
        // Stepping on release: holding Page Down steps once.
        feld.on(&entrel::Entrel::KeyUp, [this](std::int16_t, std::int16_t& k, std::int16_t) {
            if (k == forms::vbKeyPageUp)
                Schritt(-1);
            else if (k == forms::vbKeyPageDown)
                Schritt(1);
        });
    }
}

// Builds the controls once, from the constructor. Each page's controls are also entered in
// seiten_, which ZeigeSeite uses to show and hide them, so a control added here but left out of
// that list is not switched with its page. The lists hold plain pointers: the controls must not be
// removed or created anew. The German captions are a first filling that InitSprachTexte largely
// replaces.
void ADRBearbeitenFrm::Aufbauen()
{
    // Page 0: main data.
    static const char* const kL[] = {"Matchcode", "Kundennummer", "UID-Nummer", "Anrede",  "Name",
                                     "Straße",    "Postfach",     "PLZ / Ort",  "Telefon", "Telefax",
                                     "Ländercode", "",            "Adressart"};
    static const double kLy[] = {900, 1600, 1600, 1260, 1940, 2880, 3220, 3560, 4240, 4580, 3900, 3900, 900};
    for (std::int16_t i = 0; i <= 12; ++i) {
        // Three labels leave the left column. The UID label runs from 3060 to 3060 + 1110 = 4170,
        // just short of its field at 4200; "Adressart" ends at 4500 + 840 = 5340, and label 11
        // stands to the right of the country code.
        const double x = i == 2 ? 3060 : i == 11 ? 2850 : i == 12 ? 4500 : 120;
        // "Adressart" ends before its list box, which starts at 5400, and
        // "UID-Nummer" before its field at 4200.
        const double w = i == 11 ? 3150.0 : i == 12 ? 840.0 : i == 2 ? 1110.0 : 1350.0;
        L.add(i, {x, kLy[i], w, 255}).setCaption(kL[i]);
        seiten_[0].push_back(&L(i));
    }
    seiten_[0].push_back(&LMatch);
    // Fields are added in the order of the table, not of the index, so moving a line in kIm
    // changes the order of creation.
    for (const Feld& f : kIm) {
        entrel::Entrel& e = Im.add(f.i, {f.x, f.y, f.w, 285});
        e.setTag(f.tag);
        e.ctrl().setMaxLength(f.len);
        seiten_[0].push_back(&e);
    }
    LinkLabelCtl.add(0, {120, 4920, 1300, 255}).setCaption("E-Mail");
    LinkLabelCtl.add(1, {120, 5260, 1300, 255}).setCaption("Homepage");
    // The links read their field at the moment of the click, so an address just typed is used
    // without being stored first. Link 0 belongs to field 13 and link 1 to field 14, which share
    // their rows.
    LinkLabelCtl.on(&widgora::LinkLabelCtl::Click, [this](std::int16_t i) {
        std::string text;
        if (i == 0)
            core::EMailVersand({std::string()}, Im(13).Text(), "", text);
        else
            core::StartBrowser(Im(14).Text());
    });
    seiten_[0].insert(seiten_[0].end(), {&LinkLabelCtl(0), &LinkLabelCtl(1), &CmbAdrArt, &Cmd0, &CSCmd});
    Chk1.add(0, {4560, 4940, 3500, 255}).setCaption("Export nach Outlook erlauben");
    Chk1.add(1, {4560, 5280, 3500, 255}).setCaption("Abgleich durch Outlook erlauben");
    seiten_[0].insert(seiten_[0].end(), {&Chk1(0), &Chk1(1)});
    CmbAdrArt.setStyle(2);
    Cmd0.setCaption("&Zuordnungen...");
    Cmd0.Click = [this] { Zuordnungen(); };
    CSCmd.Click = [this] { LandWählen(); };
    FeldEreignisse(Im, 0);
    // These two labels are in no page list, so changing the page does not switch them one by one.
    LD.add(0, {60, 20, 1500, 255});
    LD.add(1, {1620, 20, 6000, 255});

    // Page 1: note, bank details and payment terms.
    // Each frame's caption stands above the first row of its fields.
    Frm1.add(0, {4200, 1200, 3900, 1350}).setCaption("Bankverbindung");
    Frm1.add(1, {4200, 2600, 3900, 2950}).setCaption("Generelle Zahlungsbedingungen");
    seiten_[1].insert(seiten_[1].end(), {&TX, &Frm1(0), &Frm1(1)});
    static const char* const kL1[] = {"Bankname", "Bankleitzahl", "Kontonummer", "innerhalb", "Tage",
                                      "Tage",     "Tage",         "%",           "%",         "%",
                                      "Zahlungsart", "Kundenkategorie", "Rechnungsmatch", "Mitgliedsnummer",
                                      "Kostenstellennummer"};
    static const double kL1y[] = {1500, 1820, 2140, 2860, 2860, 3180, 3500, 2860,
                                  3180, 3500, 3900, 4240, 4580, 4920, 5260};
    for (std::int16_t i = 0; i <= 14; ++i) {
        // The labels after the fields start 50 behind them: the days fields end at 5400 + 500 =
        // 5900 and "Tage" stands at 5950; the percentages end at 6600 + 700 = 7300 and "%" stands
        // at 7350. The others start at 4300 and, from index 10 on, end at 5950, before the fields
        // at 6000.
        const double x = i == 3 ? 4300 : (i >= 4 && i <= 6) ? 5950 : (i >= 7 && i <= 9) ? 7350 : 4300;
        // The bank labels end before their fields at 5500.
        const double w = (i >= 3 && i <= 9) ? 600 : i <= 2 ? 1150 : 1650;
        L1.add(i, {x, kL1y[i], w, 255}).setCaption(kL1[i]);
        seiten_[1].push_back(&L1(i));
    }
    for (const Feld& f : kIm1) {
        entrel::Entrel& e = Im1.add(f.i, {f.x, f.y, f.w, 285});
        e.setTag(f.tag);
        e.ctrl().setMaxLength(f.len);
        seiten_[1].push_back(&e);
    }
    FeldEreignisse(Im1, 1);
    // The note is stored in the code page: a character it lacks is refused
    // with the hint, as in the fields, instead of becoming "?".
    TX.KeyPress = [](std::int16_t& k) { ui::E_ZeichenAblehnen(k); };
    // Text set while Form_Load is still running does not count as a change to the note, because
    // FormLoaded_ turns true only at its end.
    TX.Change = [this] {
        if (FormLoaded_)
            AnmChanged_ = true;
    };

    // Page 2: quality marks and branches.
    Frm2.setCaption("Qualitätsmerkmale");
    seiten_[2].insert(seiten_[2].end(), {&Frm2, &cmdLiefBeurteilung, &SSBra, &It});
    static const char* const kL2[] = {"Heroldnummer", "Kreditschutzverbandnummer", "Firmenbuchnummer",
                                      "Bonität (1-999)", "Firmengrösse in Mitarbeiter", "Qualitätskennung (1-10)",
                                      "Lieferantennummer", "Kunde seit"};
    // The heights are those of the field with the same index in kIm2; a row moved there must be
    // moved here too.
    static const double kL2y[] = {1500, 1840, 2180, 2860, 3200, 3540, 2520, 3880};
    for (std::int16_t i = 0; i <= 7; ++i) {
        L2.add(i, {240, kL2y[i], 2400, 255}).setCaption(kL2[i]);
        seiten_[2].push_back(&L2(i));
    }
    for (const Feld& f : kIm2) {
        entrel::Entrel& e = Im2.add(f.i, {f.x, f.y, f.w, 285});
        e.setTag(f.tag);
        e.ctrl().setMaxLength(f.len);
        seiten_[2].push_back(&e);
    }
    // Works on a field that the loop above has just created. The mask has eight places, matching
    // the length of 8 in kIm2; the two dots come on top.
    Im2(7).ctrl().setMask("%%.%%.%%%%");
    FeldEreignisse(Im2, 2);
    cmdLiefBeurteilung.Click = [this] { ShowLiefBeurteilung(); };
    // The editor field starts hidden and is left out of the switching in ZeigeSeite; BraCellEditor
    // opens and closes it.
    It.setVisible(false);

    // Page 3: contact persons (the detail fields are filled by the page).
    seiten_[3].insert(seiten_[3].end(), {&TaBaAnspPers, &SSAnsp, &CmdAnspZuo, &CmdAnspAnm, &LinkLabelCtl3});
    // One row per label, the field it names beside it, top to bottom in the
    // fields' tab order; both telephone numbers share the row of "Telefon",
    // the e-mail field stands beside the link label.
    static const char* const kL3[] = {"Anrede", "Vorname", "Nachname", "Funktion", "Abteilung", "Geburtsdatum",
                                      "Telefon", "Fax", "Hobby", "Geschlecht", "Kennung"};
    // Row of each label, counted from 0 at 1200 in steps of 300. "Fax", label 7, has row 8 and so
    // stands at 1200 + 8 * 300 = 3600. Row 7 is missing because the e-mail link takes it, and
    // "Hobby" and "Geschlecht" swap places to match their fields.
    static const std::int16_t kL3Zeile[] = {0, 1, 2, 3, 4, 5, 6, 8, 10, 9, 11};
    for (std::int16_t i = 0; i <= 10; ++i) {
        L3.add(i, {4300, 1200 + 300.0 * kL3Zeile[i], 1300, 255}).setCaption(kL3[i]);
        seiten_[3].push_back(&L3(i));
    }
    struct Feld3 {
        std::int16_t zeile;
        double x, w;
    };
    // Fields 6 and 7 are the two telephone numbers in row 6: the first ends at 5650 + 1170 = 6820,
    // the second starts at 6880. From there on the index runs one ahead of the row, so the e-mail
    // field 8 is in row 7.
    static const Feld3 kIm3[] = {{0, 5650, 2400}, {1, 5650, 2400},  {2, 5650, 2400}, {3, 5650, 2400},
                                 {4, 5650, 2400}, {5, 5650, 1200},  {6, 5650, 1170}, {6, 6880, 1170},
                                 {7, 5650, 2400}, {8, 5650, 2400},  {9, 5650, 400},  {10, 5650, 2400},
                                 {11, 5650, 900}};
    for (std::int16_t i = 0; i <= 12; ++i) {
        Im3.add(i, {kIm3[i].x, 1200 + 300.0 * kIm3[i].zeile, kIm3[i].w, 255});
        seiten_[3].push_back(&Im3(i));
    }
    CmdAnspZuo.setCaption("&Zuordnungen...");
    CmdAnspAnm.setCaption("An&merkung ...");
    LinkLabelCtl3.setCaption("E-Mail");
    // Takes the address from detail field 8, so it writes to the contact person whose data these
    // fields show now.
    LinkLabelCtl3.Click = [this] {
        std::string text;
        core::EMailVersand({std::string()}, Im3(8).Text(), "", text);
    };

    // Page 4: further addresses.
    seiten_[4].insert(seiten_[4].end(), {&SSwAdr, &It4});
    It4.setVisible(false);

    // Page 5: contacts.
    Frm5.add(0, {120, 3600, 4900, 1350}).setCaption("Aktueller Kontakt");
    Frm5.add(1, {5100, 3600, 3000, 1350}).setCaption("Nächster Kontakt");
    seiten_[5].insert(seiten_[5].end(), {&SSKont, &Frm5(0), &Frm5(1), &CmdKontAnm, &cmdKontakteHistorie});
    {
        // Two rows in each frame: labels above their fields, then the lists.
        // Each label above its field and as wide: "Ansprechpartner" needs
        // the widest field of the row.
        static const double kIm5x[] = {240, 1130, 1730, 2720, 4110, 5200, 6150, 6800};
        // Fields 0 to 4 belong to the left frame, 5 to 7 to the right one. The last field ends at
        // 6800 + 1250 = 8050, inside the right frame, which ends at 5100 + 3000 = 8100; widening a
        // field means checking this sum.
        static const double kIm5w[] = {850, 560, 950, 1350, 850, 900, 600, 1250};
        for (std::int16_t i = 0; i <= 7; ++i) {
            Im5.add(i, {kIm5x[i], 4050, kIm5w[i], 255});
            seiten_[5].push_back(&Im5(i));
        }
        // List 1 belongs to the right frame, while 0 and 2 stand side by side in the left one: 240
        // + 1400 = 1640, and list 2 starts at 1740. Form_Load fills 0 and 1 with the contact types
        // and 2 with the states.
        static const double kCmb5x[] = {240, 5200, 1740};
        for (std::int16_t i = 0; i <= 2; ++i) {
            Cmb5.add(i, {kCmb5x[i], 4600, 1400, 315}).setStyle(2);
            seiten_[5].push_back(&Cmb5(i));
        }
        static const char* const kL5[] = {"Datum", "Zeit", "Kontaktart", "Thema", "Ansprechpartner", "Kontakter",
                                          "Datum", "Uhrzeit", "Kontaktart", "Ansprechpartner", "Status"};
        // The field under each label of the first row (-1: a label of the
        // list row, 900 wide).
        static const std::int16_t kL5Feld[] = {0, 1, -1, 2, 3, 4, 5, 6, -1, 7, -1};
        // Read only for the labels without a field, indices 2, 8 and 10; the zeros elsewhere are
        // unused. "Thema", label 3, takes its place from field 2 instead: x 1730, width 950.
        static const double kL5x[] = {240, 0, 240, 0, 0, 0, 0, 0, 5200, 0, 1740};
        static const double kL5y[] = {3850, 3850, 4400, 3850, 3850, 3850, 3850, 3850, 4400, 3850, 4400};
        for (std::int16_t i = 0; i <= 10; ++i) {
            const std::int16_t feld = kL5Feld[i];
            const double x = feld >= 0 ? kIm5x[feld] : kL5x[i];
            // The label of field 6 is a little wider than the field's 600 and ends at 6150 + 640 =
            // 6790, still before the next label at 6800.
            const double w = feld == 6 ? 640.0 : feld >= 0 ? kIm5w[feld] : 900.0;
            L5.add(i, {x, kL5y[i], w, 200}).setCaption(kL5[i]);
            seiten_[5].push_back(&L5(i));
        }
    }
    CmdKontAnm.setCaption("An&merkung ...");
    cmdKontakteHistorie.setCaption("Historie");

    // Starting positions; Form_Resize later moves both buttons to the lower right corner.
    Cmd.add(0, {8300, 5100, 1100, 330}).setCaption("&Ok");
    Cmd.add(1, {8300, 5500, 1100, 330}).setCaption("&Abbrechen");
    // Both buttons close the window, and the flag decides what Form_Unload does: with it set, the
    // changes are dropped and a lock of our own is released; without it, the address is stored. It
    // must therefore be set before Unload.
    Cmd.on(&forms::CommandButton::Click, [this](std::int16_t i) {
        if (i == 1)
            CancelClose_ = true;
        forms::Unload(*this);
    });

    // The edit menu.
    static const char* const kMen[] = {"&Neue Adresse anlegen     Alt + Einfg",
                                       "&Adresse kopieren",
                                       "Adresse in &Zwischenablage kopieren",
                                       "Adresse &löschen               Alt + Entf",
                                       "-",
                                       "Adresse nach &Matchcode suchen",
                                       "Adresse nach &Text suchen",
                                       "-",
                                       "&Branchen",
                                       "-",
                                       "&Suchtabellen",
                                       "&Textverarbeitung"};
    // The separators count as entries, so "-" takes indices 4, 7 and 9. The shortcuts, the
    // captions in InitSprachTexte and menB_Click rely on these numbers; a new entry in the middle
    // shifts them.
    for (std::int16_t i = 0; i <= 11; ++i)
        forms::addMenuItem(menB, menBearb, i, kMen[i]);
    menB(1).setShortcut(forms::vbKeyF4);
    menB(2).setShortcut(forms::vbKeyK, forms::vbCtrlMask);
    menB(5).setShortcut(forms::vbKeyF2);
    menB(6).setShortcut(forms::vbKeyF3);
    // Hidden rather than left out, so the entry keeps its index.
    menB(11).setVisible(false);
    menB.on(&forms::Menu::Click, [this](std::int16_t i) { menB_Click(i); });

    MenüsAufbauen();
    AnspSeiteVerbinden();
    KontSeiteVerbinden();
    BraSeiteVerbinden();
    wAdrSeiteVerbinden();

    // The toolbar reports the key text entered in InitToBa1, and ToolKey chooses the action by it;
    // renaming a key there needs the same change in ToolKey.
    ToBa1.ButtonClick = [this](comctl::Tool& t) { ToolKey(t.Key()); };
    // The tab has already changed when this runs, so Seite() names the new page and ZeigeSeite
    // goes straight on to showing it.
    SSTab.Click = [this] { ZeigeSeite(Seite()); };
    // Page 0 is the one left visible, matching the first tab that Form_Load selects.
    for (int p = 1; p <= 5; ++p)
        for (forms::Control* c : seiten_[std::size_t(p)])
            c->setVisible(false);
}

// Tabs count from 1, pages from 0: tab 4 is page 3. An index of 0 would give -1, which ZeigeSeite
// ignores and for which EnableActivePage enables nothing.
std::int16_t ADRBearbeitenFrm::Seite() const
{
    return std::int16_t(SSTab.selectedIndex() - 1);
}

// Replaces the captions with the texts of the language in use, on each Form_Load. The control
// arrays and menus must already exist. A 0 in a text table means that the caption set in Aufbauen
// stays.
void ADRBearbeitenFrm::InitSprachTexte()
{
    auto& s = lang::Sprache();
    setCaption(s.ResS(5065));
    menBearb.setCaption(s.ResS(50));
    // The name of the key is part of the caption, pushed to the right by spaces, because
    // Alt+Insert and Alt+Delete are handled in the fields and not set as menu shortcuts.
    menB(0).setCaption(s.ResS(16015, false, 1) + std::string(10, ' ') + s.ResS(23370));
    menB(1).setCaption(s.ResS(5295, false, 1));
    menB(2).setCaption(s.ResS(5135));
    menB(3).setCaption(s.ResS(5305) + std::string(15, ' ') + s.ResS(23365));
    menB(5).setCaption(s.ResS(23375));
    menB(6).setCaption(s.ResS(23380));
    menB(8).setCaption(s.ResS(5255, false, 1));
    menB(10).setCaption(s.ResS(180));
    menDrucken.setCaption(s.ResS(280));
    menDruck(0).setCaption(s.ResS(5145) + " ...");
    menDruck(1).setCaption(s.ResS(23385) + " ...");
    menDruck(3).setCaption(s.ResS(2890, false, 1) + " ...");
    menDruck(5).setCaption(s.ResS(5155));
    menEtDruck(0).setCaption(s.ResS(23390) + " ...");
    menEtDruck(1).setCaption(s.ResS(6725) + " ...");
    menEtDruck(3).setCaption(s.ResS(5170) + " ...");
    menDruck(7).setCaption(s.ResS(5150) + " ...");
    menDruck(9).setCaption(s.ResS(23210, false, 1) + " - " + s.ResS(9885));
    menAbfragen.setCaption(s.ResS(505));
    menAbfr(0).setCaption(s.ResS(23210, false, 1));
    menDatenaustausch.setCaption(s.ResS(550));
    menDatAus(0).setCaption(s.ResS(645));
    menExportImport(0).setCaption(s.ResS(5160));
    menExportImport(1).setCaption(s.ResS(5165));
    menDatAus(1).setCaption(s.ResS(31055));
    menXMLExportImport(0).setCaption(s.ResS(5160));
    menXMLExportImport(1).setCaption(s.ResS(5165));
    menDatAus(3).setCaption(s.ResS(31060, false, 1));
    menDatAus(5).setCaption(s.ResS(31065));
    static const int kTab[] = {3915, 5120, 5255, 3895, 23205, 23210};
    // The tabs are rebuilt from nothing, so loading the window again does not add six more. Page 0
    // becomes "&1 - ...", page 5 "&6 - ...". Form_Load has to select a tab afterwards.
    SSTab.Tabs().Clear();
    for (int i = 0; i < 6; ++i)
        SSTab.Tabs().Add(-1, {}, "&" + std::to_string(i + 1) + " - " + s.ResS(kTab[i]));
    // Label 11 has no text number: it shows the text belonging to the country code and must not be
    // overwritten with a fixed caption.
    static const int kL[] = {5115, 6105, 6110, 5105, 1005, 3530, 3535, 3540, 3545, 3550, 31070, 0, 31085};
    for (std::int16_t i = 0; i <= 12; ++i)
        if (kL[i])
            L(i).setCaption(s.ResS(kL[i]));
    LinkLabelCtl(0).setCaption(s.ResS(5210));
    LinkLabelCtl(1).setCaption(s.ResS(23215));
    Chk1(0).setCaption(s.ResS(31075));
    Chk1(1).setCaption(s.ResS(31080));
    Cmd0.setCaption(s.ResS(9540, false, 1) + "...");
    CSCmd.setToolTipText(s.ResS(31271));
    // Emptied first, so a second load does not double the entries. The order of the three texts
    // fixes the list index of each kind of address.
    CmbAdrArt.Clear();
    for (int t : {12875, 31090, 31095})
        CmbAdrArt.AddItem(s.ResS(t));
    Frm1(0).setCaption(s.ResS(23220));
    Frm1(1).setCaption(s.ResS(23225));
    // Labels 7 to 9 are the "%" signs and need no translation.
    static const int kL1[] = {23230, 23235, 23240, 18770, 18775, 18775, 18775, 0, 0, 0, 23245, 23250, 31100, 31105,
                              30725};
    for (std::int16_t i = 0; i <= 14; ++i)
        if (kL1[i])
            L1(i).setCaption(s.ResS(kL1[i]));
    Frm2.setCaption(s.ResS(23255));
    static const int kL2[] = {23260, 23265, 23270, 23275, 23280, 23285, 31110, 31115};
    for (std::int16_t i = 0; i <= 7; ++i)
        L2(i).setCaption(s.ResS(kL2[i]));
    cmdLiefBeurteilung.setToolTipText(s.ResS(77));
    static const int kL3[] = {5105, 23295, 23300, 23305, 15145, 23310, 3545, 3800, 23320, 23315, 23325};
    for (std::int16_t i = 0; i <= 10; ++i)
        L3(i).setCaption(s.ResS(kL3[i]));
    LinkLabelCtl3.setCaption(s.ResS(5210));
    CmdAnspZuo.setCaption(s.ResS(9540, false, 1) + "...");
    CmdAnspAnm.setCaption(s.ResS(3805, false, 3) + "...");
    Frm5(0).setCaption(s.ResS(23345));
    Frm5(1).setCaption(s.ResS(23355));
    static const int kL5[] = {1245, 4780, 23350, 23330, 23334, 23340, 1245, 4781, 23350, 23334, 0};
    for (std::int16_t i = 0; i <= 10; ++i)
        if (kL5[i])
            L5(i).setCaption(s.ResS(kL5[i]));
    CmdKontAnm.setCaption(s.ResS(3805, false, 3) + "...");
    cmdKontakteHistorie.setCaption(s.ResS(9885));
    Cmd(0).setCaption(s.ResS(820));
    Cmd(1).setCaption(s.ResS(815));
}

// Describes both toolbars as tables and lets L_ToolBarInit create the buttons. In a table, column
// 1 is the running number, 2 the key, 4 the kind, 5 the picture, 6 the tip and 8 a width. It runs
// after InitSprachTexte, but reads its tips from the language object itself.
void ADRBearbeitenFrm::InitToBa1()
{
    auto& s = lang::Sprache();
    struct Werkzeug {
        const char* key;
        int art, bild, tip;
    };
    static const Werkzeug kTools[] = {{"ID_New", 0, 30, 5290},   {"ID_Copy", 0, 5, 5295},  {"ID_CopyZA", 0, 47, 5300},
                                      {"ID_Del", 0, 25, 5305},   {"", 3, 0, 0},            {"ID_F2", 0, 3, 5310},
                                      {"ID_F3", 0, 4, 5315},     {"", 3, 0, 0},            {"ID_First", 0, 9, 5325},
                                      {"ID_Prev", 0, 10, 2895},  {"ID_ADRShow", 4, 0, 0},  {"ID_Next", 0, 11, 2900},
                                      {"ID_Last", 0, 12, 5330},  {"", 3, 0, 0},            {"ID_Print", 0, 17, 2265},
                                      {"ID_PrintET", 0, 63, 5320}, {"ID_StammBlPrint", 0, 93, 26955},
                                      {"", 3, 0, 0},             {"ID_Help", 0, 34, 2270}};
    base::Variant def = base::Variant::array({{0, 19}, {1, 8}});
    // Rows count from 1 and the list from 0, so row 11 is kTools[10], "ID_ADRShow". A tool added
    // or removed changes the 19 in the table bounds and in this loop, and one placed before it
    // also shifts the row 11 tested below.
    for (std::int32_t r = 1; r <= 19; ++r) {
        const Werkzeug& t = kTools[r - 1];
        def.at(r, 1) = base::Variant(std::int16_t(r));
        // Rows without a key, picture or tip leave those cells empty instead of writing an empty
        // text or a zero.
        if (*t.key)
            def.at(r, 2) = base::Variant(std::string(t.key));
        def.at(r, 4) = base::Variant(std::int16_t(t.art));
        if (t.bild > 0)
            def.at(r, 5) = base::Variant(std::int16_t(t.bild));
        if (t.tip > 0)
            def.at(r, 6) = base::Variant(s.ResS(t.tip));
        // The display between "previous" and "next" gets its own width of 1500 and a tip naming
        // the address files, with the folder in use now.
        if (r == 11) {
            def.at(r, 6) = base::Variant("Adressdatei: " + core::glAdrPf + "STAMM___.*");
            def.at(r, 8) = base::Variant(std::int16_t(1500));
        }
    }
    // The old buttons go first, otherwise loading the window again would append a second set.
    ToBa1.Tools().Clear();
    ui::L_ToolBarInit(1, ToBa1, def, "");

    // The same columns for the small bar beside the contact persons. All three rows have a key, so
    // it is written without a test; the middle one only keeps the arrows 10 apart.
    base::Variant ansp = base::Variant::array({{0, 3}, {1, 8}});
    const Werkzeug kAnsp[] = {{"ID_UP", 0, 83, 21810}, {"ID_PH", 4, 0, 0}, {"ID_DOWN", 0, 84, 21815}};
    for (std::int32_t r = 1; r <= 3; ++r) {
        ansp.at(r, 1) = base::Variant(std::int16_t(r));
        ansp.at(r, 2) = base::Variant(std::string(kAnsp[r - 1].key));
        ansp.at(r, 4) = base::Variant(std::int16_t(kAnsp[r - 1].art));
        if (kAnsp[r - 1].bild)
            ansp.at(r, 5) = base::Variant(std::int16_t(kAnsp[r - 1].bild));
        if (kAnsp[r - 1].tip)
            ansp.at(r, 6) = base::Variant(s.ResS(kAnsp[r - 1].tip));
        if (r == 2)
            ansp.at(r, 8) = base::Variant(std::int16_t(10));
    }
    TaBaAnspPers.Tools().Clear();
    ui::L_ToolBarInit(1, TaBaAnspPers, ansp, "");
}

// Gives the four grids their size, headings and hidden columns before any address is shown in
// them. The row counts of contact persons, further addresses and contacts come from ADRV3Cls, so
// the grids offer as many rows as the address object has places.
void ADRBearbeitenFrm::GitterEinrichten()
{
    auto& s = lang::Sprache();
    // Row 0 is the heading row; data starts at row 1.
    auto kopf = [](grid::Spread& ss, std::int32_t c, const std::string& text, double breite) {
        ss.SetText(c, 0, base::Variant(text));
        ss.setColWidth(c, breite);
    };
    // Hiding applies to the grid's current column, so the column has to be selected first. The
    // current column is left changed.
    auto verbergen = [](grid::Spread& ss, std::int32_t c) {
        ss.setCol(c);
        ss.setColHidden(true);
    };
    SSBra.setMaxCols(2);
    SSBra.setMaxRows(60);
    kopf(SSBra, 1, s.ResS(3360), 10);
    kopf(SSBra, 2, s.ResS(1585), 27);
    SSBra.setRowHeight(0, SSBra.RowHeight(0) * 1.1);

    SSAnsp.setMaxCols(25);
    // Column 1 is the name shown; columns 2 to 25 keep the rest of each person's data in the grid,
    // out of sight. The detail fields beside the grid are where these values can be seen.
    SSAnsp.setMaxRows(ADRV3Cls::pAnzAnspPers());
    SSAnsp.setOperationMode(grid::OpModeSingle);
    kopf(SSAnsp, 1, s.ResS(1005), 35);
    static const char* const kAnsp[] = {"Anrede", "Vorname", "Nachname", "Funktion", "Abteilung", "Geb.Datum",
                                        "Tel 1",  "Tel 2",   "E-Mail",   "Fax",      "sex",       "Hobby"};
    for (std::int32_t c = 2; c <= 13; ++c)
        kopf(SSAnsp, c, kAnsp[c - 2], 10);
    kopf(SSAnsp, 14, "Kenn", 6);
    // Ten columns follow "Kenn": Z1 is column 15 and Z10 column 24, which leaves 25 for "zAnm".
    // Another one here would run into that column.
    for (std::int32_t z = 1; z <= 10; ++z)
        kopf(SSAnsp, 14 + z, "Z" + std::to_string(z), 3);
    kopf(SSAnsp, 25, "zAnm", 8);
    for (std::int32_t c = 2; c <= 25; ++c)
        verbergen(SSAnsp, c);
    SSAnsp.setRowHeight(0, SSAnsp.RowHeight(0) * 1.1);

    SSwAdr.setMaxCols(5);
    SSwAdr.setMaxRows(ADRV3Cls::pAnzWAdr());
    kopf(SSwAdr, 1, s.ResS(5115), 10);
    kopf(SSwAdr, 2, s.ResS(3805), 25);
    kopf(SSwAdr, 3, s.ResS(1005), 25);
    kopf(SSwAdr, 4, s.ResS(14950), 7);
    kopf(SSwAdr, 5, s.ResS(5855), 20);
    SSwAdr.setRowHeight(0, SSwAdr.RowHeight(0) * 1.1);

    SSKont.setMaxCols(13);
    SSKont.setMaxRows(ADRV3Cls::pAnzKont());
    SSKont.setOperationMode(grid::OpModeSingle);
    static const struct {
        int text;
        const char* literal;
        double breite;
    } kKont[] = {{1245, "", 9},  {4780, "", 5},       {1250, "", 4},  {23330, "", 15}, {23335, "", 15},
                 {23340, "", 10}, {1245, "", 9},      {4780, "", 5},  {0, "nxtArt", 10}, {23335, "", 15},
                 {0, "Stat", 10}, {0, "A", 1},        {0, "zAnmK", 8}};
    // A text number of 0 means the fixed word beside it is the heading: column 9 reads kKont[8]
    // and becomes "nxtArt".
    for (std::int32_t c = 1; c <= 13; ++c) {
        const auto& k = kKont[c - 1];
        kopf(SSKont, c, k.text ? s.ResS(k.text) : std::string(k.literal), k.breite);
    }
    ui::SS_SetColType(SSKont, 12, 0, 10);
    ui::SS_SetColType(SSKont, 13, 0, 13);
    // These columns stay in the grid and can still be read and written by number; they are merely
    // not displayed.
    for (std::int32_t c : {3, 9, 11, 13})
        verbergen(SSKont, c);
    SSKont.setRowHeight(0, SSKont.RowHeight(0) * 1.1);
}

// Opens the address files before the window is shown, so Form_Load finds cADR_ set and does not
// open them a second time. If they cannot be opened, no window appears and cADR_ is empty again.
void ADRBearbeitenFrm::Form_Open()
{
    // A loaded window is only shown again; creating a new address object here would throw away the
    // one it is working with.
    if (isLoaded()) {
        Show();
        return;
    }
    AdrFileReadOnly_ = false;
    cADR_ = std::make_unique<ADRV3Cls>();
    if (!cADR_->OpenADR(100)) {
        cADR_->CloseADR();
        cADR_.reset();
        return;
    }
    // At least one address exists, so the window can show it without asking for a match code.
    if (cADR_->Ind() >= ADRV3Cls::FirstSatz()) {
        Show();
        // cADR_ is tested again because Show runs Form_Load, and a window closed meanwhile has
        // reset it in Form_Unload. The view state follows Show, since the controls get their
        // contents and state there.
        if (cADR_ && cADR_->FileReadOnly()) {
            SetViewState();
            AdrFileReadOnly_ = true;
        }
        return;
    }
    // No address yet: the first match code.
    bool ok = false;
    {
        ui::YQ4SatzNewFrm neu;
        neu.setPAktion(51);
        neu.setPMatch("");
        neu.Show(forms::vbModal);
        // The result is fetched before the dialog is unloaded. The dialog may already have closed
        // itself, hence the test before Unload.
        ok = neu.pMatchOk();
        if (neu.isLoaded())
            forms::Unload(neu);
    }
    // The index is read again because the dialog may have added the first address since the files
    // were opened.
    cADR_->GetIndexADR();
    // Without a first address the window opens on the empty store: a new
    // address, an import or the synchronisation can fill it.
    Show();
    if (!ok && cADR_ && cADR_->FileReadOnly()) {
        SetViewState();
        AdrFileReadOnly_ = true;
    }
}

// Prepares the window in a fixed order: address files, size and texts, grids and lists, saved
// layout, then the first address. FormLoaded_ stays false throughout, which keeps Form_Resize,
// Form_Activate and the change mark of the note quiet until everything is in place.
void ADRBearbeitenFrm::Form_Load()
{
    FormLoaded_ = false;
    CancelClose_ = false;
    // Shown without Form_Open: the window opens the address files itself.
    // Files that cannot be opened were reported by the record engine; the
    // window then does not open.
    bool selbstGeöffnet = false;
    // An address object that is already there comes from Form_Open, which then also takes care of
    // the read-only state after Show.
    if (!cADR_) {
        AdrFileReadOnly_ = false;
        cADR_ = std::make_unique<ADRV3Cls>();
        if (!cADR_->OpenADR(100)) {
            cADR_->CloseADR();
            cADR_.reset();
            // cADR_ is empty by now, so Form_Unload has nothing to store or unlock.
            forms::Unload(*this);
            return;
        }
        selbstGeöffnet = true;
    }
    core::QMggfWeg();
    // The assignment buttons exist for the user only if this file does. The name is appended
    // directly, so glAdrPf has to end with a separator. The answer is kept in
    // zuordnungenSichtbar_, because ZeigeSeite shows and hides the buttons on every page change.
    const bool zuordnungen = std::filesystem::exists(core::glAdrPf + "ADRZuOd.INI");
    Cmd0.setVisible(zuordnungen);
    CmdAnspZuo.setVisible(false);
    zuordnungenSichtbar_ = zuordnungen;
    AktSaNr_ = ADRV3Cls::FirstSatz();
    setWidth(9500);
    setHeight(6350);
    // Fitting and centring need the width and height set just before; centring also uses the main
    // window.
    ui::L_FormAnpassen(*this);
    ui::L_FormZentrieren(*this, dynamic_cast<forms::Form*>(core::mainWindowLink()));
    InitSprachTexte();
    TBPic.setHeight(ToBa1.Height());
    InitToBa1();
    SSTab.Tabs().Item(1).setSelected(true);
    PicD.setBorderStyle(0);
    PicD.setVisible(false);
    L(11).setBorderStyle(1);
    TX.setText("");
    TX.setFontName(core::glPPLTxtFont.empty() ? "Arial" : core::glPPLTxtFont);
    forms::DoEvents();
    TX.setFontSize(10);
    GitterEinrichten();
    KontAnzahl_ = ADRV3Cls::pAnzKont();
    for (std::int16_t i = 0; i <= 2; ++i)
        Cmb5(i).Clear();
    // Takes up to ten contact types and stops at the first empty one, so there are no gaps and the
    // list index equals n. The current and the next contact get the same list.
    for (std::int16_t n = 0; n <= 9 && !cADR_->KontaktArten(n).empty(); ++n) {
        Cmb5(0).AddItem(cADR_->KontaktArten(n));
        Cmb5(1).AddItem(cADR_->KontaktArten(n));
    }
    for (std::int16_t n = 0; n <= 5 && !cADR_->KontaktStatus(n).empty(); ++n)
        Cmb5(2).AddItem(cADR_->KontaktStatus(n));
    // Comes after the default size and position, so a layout saved by Form_Unload takes precedence
    // over them.
    ui::L_FormLayoutRestore(*this);
    cADR_->BRAVerzInit();
    // The first address, or the start match code's (a missing one: the
    // first address too).
    ziel_ = Ziel{{}, 1};
    if (!startMatch_.empty()) {
        // SucheADR works on a copy, so ziel_ receives the start match code as it was given,
        // whatever the search does to its argument.
        std::string m = startMatch_;
        if (cADR_->SucheADR(m, 0) > 0)
            ziel_ = Ziel{startMatch_, 0};
    }
    ShowADR();
    EnableActivePage();
    // Only for files opened here; when Form_Open opened them, it makes the same check after Show.
    if (selbstGeöffnet && cADR_->FileReadOnly()) {
        SetViewState();
        AdrFileReadOnly_ = true;
    }
    // Must be set before the call below: Form_Resize returns at once while the flag is false, and
    // the controls would keep their starting positions.
    FormLoaded_ = true;
    Form_Resize();
}

// Arranges the toolbar at the top, the tabs below it and the buttons at the lower right. fx and fy
// come from the system metrics and serve as gaps.
void ADRBearbeitenFrm::Form_Resize()
{
    if (!FormLoaded_)
        return;
    const double fx = ui::L_GetSystemMetrics(32), fy = ui::L_GetSystemMetrics(33);
    const double w = ScaleWidth(), h = ScaleHeight(), t = TBPic.Height();
    TBPic.setWidth(w);
    ToBa1.setWidth(w);
    // The tabs leave room for the button column and two gaps. In a very small window the
    // differences turn negative, so they are cut off at 0.
    SSTab.Move(0, t, std::max(0.0, w - Cmd(0).Width() - 2 * fx), std::max(0.0, h - t));
    // Height of the tab strip alone, so that PicD starts below it and not over the tabs.
    const double tabHöhe = SSTab.Height() - SSTab.ClientHeight();
    PicD.Move(fx, t + tabHöhe + fy, std::max(0.0, SSTab.Width() - 2 * fx), PicD.Height());
    // Remembered for ZeigeSeite, which moves PicD back to this place whenever it shows it.
    PicDLeft_ = PicD.Left();
    TaBaAnspPers.Move(SSAnsp.Left() + SSAnsp.Width() + fx, SSAnsp.Top(), TaBaAnspPers.Width(),
                      TaBaAnspPers.Height());
    // Cancel is placed first because OK is measured from its new position. With h = 6000, fy = 60
    // and buttons 330 high, Cancel gets top 6000 - 330 - 60 = 5610 and OK 5610 - 60 - 330 = 5220.
    Cmd(1).Move(w - Cmd(1).Width() - fx, h - Cmd(1).Height() - fy, Cmd(1).Width(), Cmd(1).Height());
    Cmd(0).Move(Cmd(1).Left(), Cmd(1).Top() - fy - Cmd(0).Height(), Cmd(0).Width(), Cmd(0).Height());
}

// AllesMarkieren comes first, and a key it takes goes no further. Escape works in two steps: from
// pages 1 to 5 it leads back to page 0, and only there does it go to L_EscUnload.
void ADRBearbeitenFrm::Form_KeyDown(std::int16_t& KeyCode, std::int16_t Shift)
{
    if (AllesMarkieren(*this, KeyCode, Shift))
        return;
    if (KeyCode == forms::vbKeyEscape) {
        if (Seite() >= 1) {
            // The key is cleared for the note field, so that the field does not act on Escape as
            // well.
            if (ActiveControl() == &TX)
                KeyCode = 0;
            ZeigeSeite(0);
        } else {
            ui::L_EscUnload(*this);
        }
    } else if (KeyCode == forms::vbKeyF1) {
        KeyCode = 0;
        ui::Allgem().ContextHelp(*this, "", "");
    }
}

// F11 goes back and F12 forward, whichever page is showing. Reacting on release gives one step per
// key press, even if the key is held down.
void ADRBearbeitenFrm::Form_KeyUp(std::int16_t& KeyCode, std::int16_t)
{
    if (KeyCode != forms::vbKeyF11 && KeyCode != forms::vbKeyF12)
        return;
    Schritt(KeyCode == forms::vbKeyF11 ? -1 : 1);
    if (ActiveControl() == &TX)
        KeyCode = 0;
}

// An address that was shown without its lock is shown anew by its match code once the window
// becomes active. The flag is cleared before the call, so a further activation during it does not
// start the same work again.
void ADRBearbeitenFrm::Form_Activate()
{
    if (!OhneSperreGezeigt_ || !cADR_ || !FormLoaded_)
        return;
    OhneSperreGezeigt_ = false;
    Zeigen(LMatch.Caption(), 0);
}

void ADRBearbeitenFrm::Form_Unload(std::int16_t&)
{
    // The contact query works on this window's address object: it closes
    // with the window.
    if (KontaktAbfrage().isLoaded())
        forms::Unload(KontaktAbfrage());
    // Empty when the files could not be opened during loading; then there is nothing to store,
    // unlock or close.
    if (cADR_) {
        if (!CancelClose_)
            StoreADR();
        else if (!AdrFileReadOnly_ && HältSperre())
            LockFreigeben();
        // Storing and releasing the lock need the open files, so closing comes after both.
        cADR_->CloseADR();
        cADR_.reset();
    }
    // The start match code counts for one opening; without a new one, the next load begins with
    // the first address.
    startMatch_.clear();
    ui::L_FormLayoutSave(*this);
    core::StatusBar_Handler(7, 0, 0, "");
    core::QMggfHer(false);
    // Handlers that still run on the closed window, such as Form_Resize and Form_Activate, return
    // early from here on.
    FormLoaded_ = false;
}

void ADRBearbeitenFrm::KundeSeitWählen()
{
    DatumWählen(Im2(7));
}

// Releases the lock on the address shown, used when closing with Cancel. The address is read again
// by its match code; a result of 0 means it was not found, and nothing is unlocked.
void ADRBearbeitenFrm::LockFreigeben()
{
    // The lock as the file holds it now: a lock another user has taken
    // since this window showed the address stays.
    if (cADR_->LeseADRvonMatch(cADR_->Nr()) == 0)
        return;
    // The lock names its holder, so it is removed only if that is the current user.
    if (cADR_->LockFlg() == core::Benutzerkennung())
        cADR_->UnLockADR();
}

// Changing to another page takes two passes. ZeigeSeite(3) on page 0 selects tab 4 and returns;
// the tab's Click calls ZeigeSeite(3) again, Seite() now equals 3, and that pass does the work.
// Tab clicks and calls from code thus share one path. Numbers outside 0 to 5 are ignored.
void ADRBearbeitenFrm::ZeigeSeite(std::int16_t i)
{
    if (i < 0 || i > 5)
        return;
    if (Seite() != i) {
        SSTab.Tabs().Item(i + 1).setSelected(true);  // its Click comes back here
        return;
    }
    // Goes through the lists of all pages, showing one and hiding the others. The two cell editors
    // are passed over: their visibility depends on the grid cell, and their own functions set it.
    for (std::size_t p = 0; p < seiten_.size(); ++p)
        for (forms::Control* c : seiten_[p])
            if (c != &It && c != &It4)
                c->setVisible(p == std::size_t(i));
    // Must follow the loop, which has just shown Cmd0 together with page 0 whether or not the
    // assignment file exists.
    Cmd0.setVisible(i == 0 && zuordnungenSichtbar_);
    CmdAnspZuo.setVisible(i == 3 && zuordnungenSichtbar_);
    // Comes before the focus is set below, since the controls of a page not shown were disabled
    // and could not take it.
    EnableActivePage();
    // PicD accompanies pages 1 to 5; page 0 does without it.
    PicD.setVisible(i != 0);
    if (i != 0)
        PicD.setLeft(PicDLeft_);
    // Only the editor of the page shown stays open: one left over a hidden
    // grid would take typing meant for the page shown.
    if (i != 2)
        BraCellEditor(2);
    if (i != 4)
        wAdrCellEditor(2);
    switch (i) {
    // Field 2, the salutation, is the first in the tab order of the main data.
    case 0: ui::L_SetFocus(Im(2)); break;
    case 1: ui::L_SetFocus(TX); break;
    case 2:
        // The column is fitted and the visible rows are counted before the editor opens, so that
        // it is placed over the final grid. At least 1 is kept even if no row is fully visible, so
        // a step by pages can never be zero rows.
        ui::SS_FitColumn(SSBra, 2);
        BraPageRows_ = std::max<std::int16_t>(1, ui::SS_VisibleRows(SSBra));
        BraCellEditor(1);
        break;
    case 4:
        wAdrPageRows_ = std::max<std::int16_t>(1, ui::SS_VisibleRows(SSwAdr));
        wAdrCellEditor(1);
        break;
    case 3:
        // Column 1 is the only one not hidden, so it takes up the width of the grid.
        ui::SS_FitColumn(SSAnsp, 1);
        ui::L_SetFocus(SSAnsp);
        break;
    case 5: ui::L_SetFocus(SSKont); break;
    default: break;
    }
}

// Leaves only the input controls of the page shown enabled, so that Tab or a stray focus cannot
// reach a field on a hidden page. Buttons, links and check boxes are not touched here. It sets no
// focus; ZeigeSeite does that afterwards.
void ADRBearbeitenFrm::EnableActivePage()
{
    auto alle = [](forms::ControlArray<entrel::Entrel>& a, bool on) {
        // The indices of a control array may have gaps, so each one is tested before use.
        for (std::int16_t i = a.LBound(); i <= a.UBound(); ++i)
            if (a.exists(i))
                a(i).setEnabled(on);
    };
    auto schalten = [&](bool on, std::int16_t p) {
        switch (p) {
        case 0: alle(Im, on); break;
        case 1:
            TX.setEnabled(on);
            alle(Im1, on);
            break;
        case 2:
            SSBra.setEnabled(on);
            It.setEnabled(on);
            alle(Im2, on);
            break;
        case 3:
            SSAnsp.setEnabled(on);
            alle(Im3, on);
            break;
        case 4:
            SSwAdr.setEnabled(on);
            It4.setEnabled(on);
            break;
        case 5:
            SSKont.setEnabled(on);
            alle(Im5, on);
            for (std::int16_t i = 0; i <= 2; ++i)
                Cmb5(i).setEnabled(on);
            break;
        default: break;
        }
    };
    // Everything is switched off first and the current page on last; the other way round, the loop
    // would disable the page just enabled.
    for (std::int16_t p = 0; p <= 5; ++p)
        schalten(false, p);
    schalten(true, Seite());
}

} // namespace address
