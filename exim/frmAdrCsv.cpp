// The field-assignment window.
#include "exim/frmAdrCsv.h"

#include "core/DlgParameter.h"
#include "core/FilePaths.h"
#include "core/MainWindowLink.h"
#include "core/RegAccess.h"
#include "core/Settings.h"
#include "exim/ExImFenster_p.h"
#include "exim/ExImKatalog.h"
#include "exim/FeldProfil.h"
#include "exim/TextQuelle.h"
#include "exim/frmExImGrenzen.h"
#include "lang/YQ4SpracheCls.h"
#include "platform/base/Strings.h"
#include "platform/files/FileSystem.h"
#include "platform/forms/Runtime.h"
#include "ui/FormLayout.h"
#include "ui/frmPosCmDialog.h"


namespace exim {

namespace {

// Lets the user pair the program's fields with the columns of a file for an import, or pick and
// order the fields of an export. Form_Load() takes its input from core::DlgParameter, the first
// Form_Activate() fills the lists, and Form_Unload() puts the answer into the same slots. The
// pairs live in the model m_; the list boxes only mirror it. A handler therefore calls lesen() to
// bring the selection into the model, lets the model work, and then calls zeigen() and mostly
// knoepfe(). Only OkKlick() sets ok_, and without it closing the window means cancel.
std::string T(std::int32_t n) { return lang::Sprache().ResS(n); }

// The kind's name in the window caption.
std::string kindName(std::int16_t kind)
{
    switch (kind) {
    case 1: return T(5930);
    case 2: return T(5935);
    case 3: return T(5940);
    case 51: return T(3915);
    case 100: return T(1925);
    case 200: return T(18430);
    case 300: return "Personalstammdaten";
    case 400: return "Abrechnungsdaten";
    default: return {};
    }
}

// The common dialog's file filter and flags of the exchange files:
// overwrite prompt, hide read-only, path must exist.
constexpr std::int32_t DateiFlags = 2054;

} // namespace

frmAdrCsv::frmAdrCsv() : Form("frmAdrCsv")
{
    setBorderStyle(forms::vbFixedDialog);
    setMinButton(false);
    setMaxButton(false);
    setShowInTaskbar(false);
    setKeyPreview(true);
    setClientSize(8115, 4800);
    // List 0 is the left one and list 1 the right one; the handlers and the model's links and
    // rechts follow the same numbering.
    for (int i = 0; i < 2; ++i) {
        auto& l = List1.add(i, {i == 0 ? 60.0 : 4500.0, 360, 3555, 3210});
        l.setMultiSelect(2);
        l.setFontName("Courier New");
        l.setTabIndex(i);
    }
    // The index is what the click handler switches on. The order of the entries here has no
    // meaning, and the tab order is given separately.
    struct Knopf {
        int index;
        forms::Geometry g;
        const char* caption;
        int tab;
    } tasten[] = {
        {5, {3720, 1920, 675, 330}, "&>>", 2},        {4, {3720, 1500, 675, 330}, "&<<", 3},
        {7, {3720, 2340, 675, 330}, "auto", 12},      {2, {2280, 3660, 1335, 330}, "", 5},
        {3, {4500, 3660, 1335, 330}, "", 4},          {6, {6720, 3660, 1335, 345}, "", 10},
        {1, {6720, 4020, 1335, 330}, "", 6},          {0, {6720, 4380, 1335, 330}, "", 7},
    };
    for (const Knopf& k : tasten) {
        auto& b = Cmd1.add(static_cast<std::int16_t>(k.index), k.g);
        b.setCaption(k.caption);
        b.setTabIndex(k.tab);
    }
    Cmd1(4).setFontBold(true);
    Cmd1(5).setFontBold(true);
    SSC.add(0, {5940, 3660, 315, 330}).setCaption("▲");
    SSC.add(1, {6300, 3660, 315, 330}).setCaption("▼");
    SSC(0).setTabIndex(9);
    SSC(1).setTabIndex(8);
    Email.setTabIndex(11);
    LZeichensatz.setCaption("&Zeichensatz:");
    Zeichensatz.setStyle(2);
    Zeichensatz.setTabIndex(13);
    Vorschau.setFontName("Courier New");
    Vorschau.setTabIndex(14);
    for (base::Charset zs : Zeichensaetze()) {
        Zeichensatz.AddItem(ZeichensatzName(zs));
        // The item carries the value of the set itself, so the choice is read from ItemData and
        // does not depend on the order of the list.
        Zeichensatz.setItemData(Zeichensatz.NewIndex(), static_cast<std::int32_t>(zs));
    }
    // These three appear only when a text file is imported; ersteAktivierungImport() then shows
    // them and makes the window taller.
    LZeichensatz.setVisible(false);
    Zeichensatz.setVisible(false);
    Vorschau.setVisible(false);
    Zeichensatz.Click = [this] {
        detail::Fehlerfalle("frmAdrCsv - Zeichensatz_Click", [this] { zeichensatzGewaehlt(); });
    };
    // Disabled until knoepfe() has asked the model. Closing (1) is left out, and 6 and 7 are set
    // by Form_Load() according to the direction.
    for (int i : {0, 2, 3, 4, 5})
        Cmd1(static_cast<std::int16_t>(i)).setEnabled(false);
    // The position in this list is the index the click handler gets. The separators count too,
    // which is why the handler knows only 0, 1, 3, 5 and 7.
    const char* menue[] = {"Profil &speichern", "Profil &öffnen", "-", "automatische &Zuordnung", "-",
                           "&Grenzen festlegen", "-", "E&xit"};
    for (std::int16_t i = 0; i < 8; ++i)
        forms::addMenuItem(menBearbeiten, menBearb, i, menue[i]);

    Cmd1.on(&forms::CommandButton::Click, [this](std::int16_t index) {
        detail::Fehlerfalle("frmAdrCsv - Cmd1_Click", [this, index] {
            switch (index) {
            case 0: OkKlick(); break;
            case 1: forms::Unload(*this); break;
            case 2: AlleWaehlen(0); break;
            case 3: AlleWaehlen(1); break;
            case 4: NachLinks(); break;
            case 5: NachRechts(); break;
            case 6: Grenzen(); break;
            case 7: Automatisch(); break;
            default: break;
            }
        });
    });
    SSC.on(&forms::CommandButton::Click, [this](std::int16_t index) {
        detail::Fehlerfalle("frmAdrCsv - SSC_Click", [this, index] { Verschieben(index == 0); });
    });
    menBearbeiten.on(&forms::Menu::Click, [this](std::int16_t index) {
        detail::Fehlerfalle("frmAdrCsv - menBearbeiten_Click", [this, index] {
            switch (index) {
            case 0: ProfilSpeichern(); break;
            case 1: ProfilOeffnen(); break;
            case 3: Automatisch(); break;
            case 5: Grenzen(); break;
            case 7: forms::Unload(*this); break;
            default: break;
            }
        });
    });
    List1.on(&forms::ListBox::Click, [this](std::int16_t) {
        detail::Fehlerfalle("frmAdrCsv - List1_Click", [this] {
            lesen();
            knoepfe();
        });
    });
    // A click on a button takes the focus away from the list; the handlers use this index to give
    // it back.
    List1.on(&forms::ListBox::GotFocus, [this](std::int16_t index) { letzteListe_ = index; });
    List1.on(&forms::ListBox::DblClick, [this](std::int16_t index) {
        detail::Fehlerfalle("frmAdrCsv - List1_DblClick", [this, index] {
            lesen();
            knoepfe();
            // A double click does the work of the button for that list, and only while the button
            // is enabled, so both obey the same rule of the model.
            if (index == 0 && Cmd1(5).Enabled())
                NachRechts();
            else if (index == 1 && Cmd1(4).Enabled())
                NachLinks();
        });
    });
}

frmAdrCsv::~frmAdrCsv() = default;

std::string frmAdrCsv::merkName() const
{
    // One registry value for each kind and direction: kind 51 gives "51ImField" for the import and
    // "51ExField" for the export.
    return std::to_string(kind_) + (was_ == 0 ? "ImField" : "ExField");
}

void frmAdrCsv::Form_Load()
{
    ui::L_FormAnpassen(*this);
    // The pair rows are blank-filled for a fixed-pitch font: the user's
    // screen font that the adaptation gave every control would move "<==>".
    for (std::int16_t i = 0; i < 2; ++i)
        List1(i).setFontName("Courier New");
    menBearb.setCaption(T(50));
    menBearbeiten(0).setCaption(T(18840));
    menBearbeiten(1).setCaption(T(18845));
    menBearbeiten(3).setCaption(T(18850));
    menBearbeiten(5).setCaption(T(18855));
    Cmd1(2).setCaption(T(5915));
    Cmd1(3).setCaption(T(5910));
    Cmd1(6).setCaption(T(18435));
    Cmd1(1).setCaption(T(815));
    Email.setCaption(T(18835));
    // A file dialog can change the current folder. It is kept here and set again after each dialog
    // and when the window closes.
    ordner_ = files::CurDir();

    // Slots 1 to 5 hold the direction (0 is import), the project name, the fields, their formats
    // and the kind. They must be read before the reset below, because the limits window and the
    // answer of this window use the same slots.
    auto& p = core::DlgParameter;
    was_ = static_cast<std::int16_t>(base::CLng(p(1)));
    projName_ = p(2).isNull() ? std::string() : base::CStr(p(2));
    feldListe_ = detail::alsListe(p(3));
    formList_ = detail::alsListe(p(4));
    kind_ = static_cast<std::int16_t>(base::CLng(p(5)));
    core::DlgParameterReset();
    // These lists run parallel to feldListe_, one entry for each field. They stay empty texts
    // until Grenzen() brings values back.
    vonNr_.assign(feldListe_.size(), "");
    bisNr_.assign(feldListe_.size(), "");
    sortList_.assign(feldListe_.size(), "");
    sortierer_.clear();

    if (kind_ == 51) {
        menBearbeiten(4).setVisible(false);
        menBearbeiten(5).setVisible(false);
    }
    const bool import = was_ == 0;
    setCaption(kindName(kind_) + " " + T(import ? 6040 : 6045));
    L1_0.setCaption(T(import ? 5950 : 5960));
    Cmd1(7).setVisible(import);
    Cmd1(7).setEnabled(import);
    menBearbeiten(3).setEnabled(import);
    Cmd1(6).setEnabled(!import);
    menBearbeiten(5).setEnabled(!import);
    Cmd1(6).setVisible(!(kind_ == 51 && !import));  // no range limits for addresses
    Cmd1(3).setVisible(!import);
    // For the export this button is left to knoepfe(), which enables it as the model says.
    if (import)
        Cmd1(3).setEnabled(false);
    SSC(0).setVisible(!import);
    SSC(1).setVisible(!import);
    Email.setVisible(!import);
    setHelpContextID(import ? (kind_ == 51 ? 1009000 : 1009001) : (kind_ == 51 ? 1009004 : 1009005));
    // A missing value gives an empty text, so the first use of a kind starts without an earlier
    // choice.
    base::Variant merk = core::Reg_GetValue(core::HKEY_CURRENT_USER, core::Programmschlüssel, merkName());
    merkwahl_ = merk.isEmpty() || merk.isNull() ? std::string() : base::CStr(merk);

    ui::L_FormZentrieren(*this, ui::MainWindow());
    letzteListe_ = 0;
    // Until OkKlick() sets it, each way of closing the window reports a cancel.
    ok_ = false;
    erste_ = true;
    // Until this point m_ is null, which lesen(), knoepfe() and Form_Unload() check for, since
    // events can reach them earlier.
    m_ = std::make_unique<FeldZuordnung>(was_, kind_, feldListe_);
}

void frmAdrCsv::Form_Activate()
{
    if (!erste_)
        return;
    // Cleared before the work starts, because the file dialog opened there can make this window
    // active a second time, and the lists must not be filled twice.
    erste_ = false;
    detail::Fehlerfalle("frmAdrCsv - Form_Activate", [this] {
        if (was_ == 0)
            ersteAktivierungImport();
        else
            ersteAktivierungExport();
    });
}

void frmAdrCsv::ersteAktivierungExport()
{
    m_->linksFuellen();
    Cmd1(0).setCaption(T(604));
    // The last choice is applied to rows that exist, so the left side has to be filled before it.
    m_->RestoreLastChoice(merkwahl_);
    zeigen();
    knoepfe();
    if (List1(0).Visible())
        List1(0).SetFocus();
}

void frmAdrCsv::ersteAktivierungImport()
{
    Email.setVisible(false);
    m_->linksFuellen();
    Cmd1(0).setCaption(T(610));
    std::string datei;
    {
        // The block destroys the dialog's host window before the folder is set back and the file
        // is read.
        ui::frmPosCmDialog host(6000, 4000);
        auto& d = host.ComDial1;
        d.FileName = core::glExpPf + "*.txt";
        // The import reads ";"-separated .csv files too: they are offered
        // beside .txt.
        d.Filter = "Textdateien (*.txt;*.csv)|*.txt;*.csv|Excel-Dateien (*.xls)|*.xls|Alle Dateien (*.*)|*.*";
        d.Flags = DateiFlags;
        d.DialogTitle = T(5970);
        if (d.ShowOpen())
            datei = d.FileName;
    }
    files::ChDir(ordner_);
    if (datei.empty()) {
        // ok_ is still false here, so the caller gets the answer for a cancel.
        forms::Unload(*this);
        return;
    }
    datei_ = datei;
    std::string ordner, name, ext, lw;
    core::D_SplitPath(datei, ordner, name, ext, lw);
    bool angebot = false;
    std::string kopf;
    // Compared in upper case, so "xls" and "XLS" are the same. A file with another ending is read
    // as text, also one picked through the "*.*" filter.
    if (base::UCase(ext) == "XLS") {
        // zs_ stays unset for an Excel file. This later switches off the character set controls,
        // the preview, the check of the values in OkKlick() and slot 10 of the answer.
        auto k = ExcelKopfzeile(datei, kind_, angebot);
        if (!k) {
            forms::Unload(*this);
            return;
        }
        kopf = *k;
    } else {
        bool komma = false;
        char fremd = '\0';
        if (std::FILE* f = std::fopen(datei.c_str(), "rb")) {
            zs_ = ZeichensatzErkennen(f).charset;
            std::fclose(f);
        } else {
            // A file that cannot be opened still gets a set. TextKopfzeile() then returns an empty
            // line, and the right list is filled from that.
            zs_ = base::Charset::Windows1252;
        }
        kopf = TextKopfzeile(datei, &komma, &fremd, zs_);
        // A file of another separator would offer one column: it is named
        // as such, with the separators the import takes, and not taken.
        if (komma || fremd != '\0') {
            // komma means that fremd is a comma, which has a message of its own among the
            // program's texts; the "|" gets the text of TrennerText().
            if (komma)
                lang::Sprache().MyMsgBox(780, 6148, forms::vbExclamation, base::Variant(datei));
            else
                forms::MsgBox(TrennerText(datei, fremd), forms::vbExclamation, T(780));
            forms::Unload(*this);
            return;
        }
    }
    // The order matters: the columns must be in the model before the last choice can pair them,
    // and the offer prices come after that choice.
    m_->rechtsFuellen(kopf);
    m_->RestoreLastChoice(merkwahl_);
    if (angebot)
        m_->angebotsPreise();
    if (zs_) {
        // The detected set preselected, the first records read in it.
        kopf_ = kopf;
        setClientSize(8115, 6540);
        LZeichensatz.setVisible(true);
        Zeichensatz.setVisible(true);
        Vorschau.setVisible(true);
        // Setting the list index can raise the Click event. With this flag up
        // zeichensatzGewaehlt() returns at once and does not read the file again.
        zsFuellen_ = true;
        for (std::int32_t i = 0; i < Zeichensatz.ListCount(); ++i)
            if (Zeichensatz.ItemData(i) == static_cast<std::int32_t>(*zs_))
                Zeichensatz.setListIndex(i);
        zsFuellen_ = false;
        vorschauZeigen();
    }
    zeigen();
    knoepfe();
    if (List1(0).Visible())
        List1(0).SetFocus();
}

void frmAdrCsv::vorschauZeigen()
{
    Vorschau.Clear();
    if (!zs_)
        return;
    auto zeile = [](const std::vector<std::string>& felder) {
        std::string z;
        for (std::size_t i = 0; i < felder.size(); ++i)
            z += (i ? " | " : "") + felder[i];
        return z;
    };
    std::vector<std::string> kopf;
    // Splits at each TAB, but a closing TAB adds no empty caption: for Name, TAB, Ort, TAB the
    // start goes from 0 to 5 to 9, which is the size, and the loop ends with two captions.
    for (std::size_t a = 0; a < kopf_.size();) {
        const std::size_t b = std::min(kopf_.find('\t', a), kopf_.size());
        kopf.push_back(kopf_.substr(a, b - a));
        a = b + 1;
    }
    Vorschau.AddItem(zeile(kopf));
    for (const auto& felder : TextVorschau(datei_, *zs_, 5))
        Vorschau.AddItem(zeile(felder));
}

// Another set chosen: the preview follows, and the columns are read anew
// when their captions read otherwise in it.
void frmAdrCsv::zeichensatzGewaehlt()
{
    if (zsFuellen_ || !zs_ || Zeichensatz.ListIndex() < 0)
        return;
    zs_ = static_cast<base::Charset>(Zeichensatz.ItemData(Zeichensatz.ListIndex()));
    const std::string kopf = TextKopfzeile(datei_, nullptr, nullptr, zs_);
    // While the captions read the same, the pairs the user has made are kept and only the preview
    // changes. Otherwise the old pairs name columns that no longer exist under that caption, so a
    // new model is built and the last saved choice applied to it.
    if (kopf != kopf_) {
        kopf_ = kopf;
        m_ = std::make_unique<FeldZuordnung>(was_, kind_, feldListe_);
        m_->linksFuellen();
        m_->rechtsFuellen(kopf);
        m_->RestoreLastChoice(merkwahl_);
        zeigen();
        knoepfe();
    }
    vorschauZeigen();
}

// The model's rows into the list boxes.
void frmAdrCsv::zeigen()
{
    // Row r of a list box is row r of the model's list. lesen() reads the selection back by
    // position, so the boxes must not be sorted or filled from elsewhere.
    const std::vector<ZuordnungsZeile>* l[2] = {&m_->links, &m_->rechts};
    for (std::int16_t i = 0; i < 2; ++i) {
        auto& box = List1(i);
        box.Clear();
        for (const ZuordnungsZeile& z : *l[i]) {
            box.AddItem(z.text);
            box.setItemData(box.ListCount() - 1, z.itemData);
        }
        for (std::int32_t r = 0; r < box.ListCount(); ++r)
            if ((*l[i])[static_cast<std::size_t>(r)].selected)
                box.setSelected(r, true);
    }
}

// The selection of the list boxes into the model.
void frmAdrCsv::lesen()
{
    if (!m_)
        return;
    std::vector<ZuordnungsZeile>* l[2] = {&m_->links, &m_->rechts};
    for (std::int16_t i = 0; i < 2; ++i)
        for (std::size_t r = 0; r < l[i]->size(); ++r)
            (*l[i])[r].selected = List1(i).Selected(static_cast<std::int32_t>(r));
}

void frmAdrCsv::knoepfe()
{
    if (!m_)
        return;
    // The model is handed the present state of the OK button; the other states are simply taken
    // over from k_ after the call.
    k_.ok = Cmd1(0).Enabled();
    m_->UpdateButtons(k_);
    Cmd1(0).setEnabled(k_.ok);
    Cmd1(2).setEnabled(k_.alleLinks);
    // Selecting the whole right list is offered for the export only; for the import the button is
    // hidden as well.
    Cmd1(3).setEnabled(k_.alleRechts && was_ != 0);
    Cmd1(4).setEnabled(k_.links);
    Cmd1(5).setEnabled(k_.rechts);
}

void frmAdrCsv::AlleWaehlen(int list)
{
    // zeigen() clears the boxes and fills them from the model, so a selection not read before that
    // would be lost.
    lesen();
    m_->alleWaehlen(list);
    zeigen();
    knoepfe();
    List1(static_cast<std::int16_t>(letzteListe_)).SetFocus();
}

void frmAdrCsv::NachLinks()
{
    lesen();
    m_->nachLinks();
    zeigen();
    knoepfe();
    List1(static_cast<std::int16_t>(letzteListe_)).SetFocus();
}

void frmAdrCsv::NachRechts()
{
    lesen();
    m_->nachRechts();
    zeigen();
    knoepfe();
    List1(static_cast<std::int16_t>(letzteListe_)).SetFocus();
}

void frmAdrCsv::Verschieben(bool hoch)
{
    lesen();
    // SSC index 0, the "▲" button, arrives as hoch = true.
    hoch ? m_->hoch() : m_->runter();
    zeigen();
    List1(1).SetFocus();
}

void frmAdrCsv::Automatisch()
{
    // Button and menu item are already disabled for the export; the test keeps the rule should the
    // method be called in another way.
    if (was_ != 0)
        return;
    lesen();
    m_->automatisch();
    zeigen();
    knoepfe();
}

// Asks for the name of a profile file, for writing or for reading, and returns an empty text when
// the user cancels. Both callers then leave without changing the pairs.
std::string frmAdrCsv::profilDatei(bool speichern)
{
    std::string datei;
    {
        ui::frmPosCmDialog host(6000, 4000);
        auto& d = host.ComDial1;
        d.FileName.clear();
        d.InitDir = core::glPrjPf;
        d.Filter = "Profile|*.CSVPR|Alle Dateien|*.*";
        d.FilterIndex = 1;
        if (speichern) {
            // An existing profile is replaced only after the dialog's question.
            d.Flags = forms::cdlOFNOverwritePrompt | forms::cdlOFNHideReadOnly | forms::cdlOFNPathMustExist;
            d.DialogTitle = "Profil speichern";
            if (d.ShowSave())
                datei = d.FileName;
        } else {
            d.Flags = 4100;
            d.DialogTitle = "Profil öffnen";
            if (d.ShowOpen())
                datei = d.FileName;
        }
    }
    files::ChDir(ordner_);
    return datei;
}

void frmAdrCsv::ProfilSpeichern()
{
    lesen();
    const std::string datei = profilDatei(true);
    if (datei.empty())
        return;
    // The kind is written along, because ProfilLesen() is given the kind on opening and a profile
    // of another one is ignored.
    if (!ProfilSchreiben(datei, kind_, m_->profilEintraege())) {
        lang::Sprache().MyMsgBox(780, 6147, forms::vbExclamation, base::Variant(datei));
        return;
    }
    forms::MsgBox("Das Profil wurde in der Datei " + datei + " gespeichert.", forms::vbOKOnly, core::gProgName);
}

void frmAdrCsv::ProfilOeffnen()
{
    lesen();
    const std::string datei = profilDatei(false);
    if (datei.empty())
        return;
    auto eintraege = ProfilLesen(datei, kind_);
    if (!eintraege)
        return;  // another kind, or no profile: ignored without a message
    m_->profilAnwenden(*eintraege);
    zeigen();
    knoepfe();
}

void frmAdrCsv::Grenzen()
{
    // The same condition hides or disables the button and the menu item in Form_Load(): limits
    // exist only for an export, and not for addresses.
    if (was_ == 0 || kind_ == 51)
        return;
    lesen();
    auto& p = core::DlgParameter;
    // The slots differ between the two directions. Going out, 2 is the field list and 3 to 6 are
    // lower limits, upper limits, formats and sorting; coming back, those four stand in 2 to 5 and
    // the sorter in 6.
    p(1) = base::Variant(kind_);
    p(2) = detail::alsArray(feldListe_);
    p(3) = detail::alsArray(vonNr_);
    p(4) = detail::alsArray(bisNr_);
    p(5) = detail::alsArray(formList_);
    p(6) = detail::alsArray(sortList_);
    p(7) = base::Variant(std::string());
    std::vector<std::string> gewaehlt;
    // The limits window is also told the texts of the right list, the fields picked so far.
    for (const ZuordnungsZeile& z : m_->rechts)
        gewaehlt.push_back(z.text);
    core::QMggfWeg();
    {
        frmExImGrenzen g;
        g.setGewaehlteFelder(gewaehlt);
        g.Show(forms::vbModal);
        // The window must be unloaded before g goes out of scope at the end of this block, and it
        // may or may not have closed itself already.
        if (g.isLoaded())
            forms::Unload(g);
    }
    core::QMggfHer(false);
    // A Null or a zero in slot 1 means that nothing was taken over, and the lists keep their
    // former values.
    if (!p(1).isNull() && base::CLng(p(1)) != 0) {
        vonNr_ = detail::alsListe(p(2));
        bisNr_ = detail::alsListe(p(3));
        formList_ = detail::alsListe(p(4));
        sortList_ = detail::alsListe(p(5));
        sortierer_ = p(6).isNull() ? std::string() : base::CStr(p(6));
    }
    core::DlgParameterReset();
    List1(static_cast<std::int16_t>(letzteListe_)).SetFocus();
}

void frmAdrCsv::OkKlick()
{
    lesen();
    // For an export these are fields not picked, for an import columns of the file that no field
    // takes. Neither is an error, so the user is only asked.
    const bool uebrig = was_ == 1 ? !m_->links.empty() : !m_->rechts.empty();
    if (uebrig && lang::Sprache().MyMsgBox(780, 5990, forms::vbOKCancel + forms::vbExclamation) == forms::vbCancel)
        return;
    if (was_ == 1) {
        std::string datei;
        {
            ui::frmPosCmDialog host(6000, 4000);
            auto& d = host.ComDial1;
            d.Filter = T(5925);
            d.Flags = DateiFlags;
            d.DialogTitle = T(2785);
            std::string ordner, name, ext, lw;
            core::D_SplitPath(core::AktProjekt, ordner, name, ext, lw);
            // The suggested name is that of the project, or "Adressen" for kind 51. Without a
            // project name the dialog just opens in the export folder.
            if (!base::Trim(name).empty()) {
                d.FileName = core::glExpPf + (kind_ == 51 ? std::string("Adressen") : name);
            } else {
                d.FileName.clear();
                d.InitDir = core::glExpPf;
            }
            forms::DoEvents();
            if (d.ShowSave())
                datei = d.FileName;
        }
        files::ChDir(ordner_);
        if (datei.empty())
            return;  // the window stays open with every choice kept
        datei_ = datei;
        // Has to be set before Unload, because Form_Unload() decides by it whether to hand over a
        // result.
        ok_ = true;
        forms::Unload(*this);
        return;
    }
    // An import needs at least the first row of the left list paired with a column. The message
    // names that row, or nothing when the list is empty.
    if (m_->links.empty() || !m_->gepaart(0)) {
        lang::Sprache().MyMsgBox(780, 6005, forms::vbOKCancel + forms::vbExclamation,
                                 base::Variant(m_->links.empty() ? std::string() : base::Trim(m_->links[0].text)));
        return;
    }
    // Values the store cannot keep as they are read are named, each with
    // its row and the form it will be stored in, before anything is stored.
    if (zs_) {
        std::vector<std::string> ohne;  // the columns no field takes
        // AblageVorschau() compares with trimmed captions, so these are trimmed in the same way.
        for (const ZuordnungsZeile& z : m_->rechts)
            ohne.push_back(base::Trim(z.text));
        const std::vector<std::string> vermerke = AblageVorschau(datei_, *zs_, ohne);
        if (!vermerke.empty()) {
            std::string text = "Diese Werte enthalten Zeichen, die der Zeichensatz Windows-" +
                               std::to_string(static_cast<int>(base::ansiCodePage())) +
                               " der Daten nicht kennt, und werden so gespeichert:\n";
            // Keeps the message box readable: with 42 notes it shows the first 30 and then "...
            // und 12 weitere".
            constexpr std::size_t Zeigen = 30;
            for (std::size_t i = 0; i < vermerke.size() && i < Zeigen; ++i)
                text += "\n" + vermerke[i];
            if (vermerke.size() > Zeigen)
                text += "\n... und " + std::to_string(vermerke.size() - Zeigen) + " weitere";
            text += "\n\nTrotzdem importieren?";
            // Cancel returns with ok_ still false and the window open, so the user can choose
            // another character set and try again.
            if (forms::MsgBox(text, forms::vbOKCancel + forms::vbExclamation, T(780)) == forms::vbCancel)
                return;
        }
    }
    ok_ = true;
    forms::Unload(*this);
}

void frmAdrCsv::Form_KeyDown(std::int16_t& KeyCode, std::int16_t Shift)
{
    if (KeyCode == forms::vbKeyEscape) {
        // Clearing the code uses the key up, so the control that has the focus does not act on it
        // as well.
        KeyCode = 0;
        forms::Unload(*this);
    }
    (void)Shift;
}

void frmAdrCsv::Form_Unload(std::int16_t&)
{
    files::ChDir(ordner_);
    auto& p = core::DlgParameter;
    // On a cancel only slot 1 is written, and neither the result nor the registry value is
    // touched.
    if (!ok_ || !m_) {
        p(1) = base::Variant(false);
        return;
    }
    const std::vector<std::string> ergebnis = m_->ergebnis();
    // The choice is remembered only after an OK, under the name Form_Load() reads it from.
    core::Reg_SetValue(core::HKEY_CURRENT_USER, core::Programmschlüssel, merkName(), base::Variant(m_->merkwahl()));
    // An existing target stays until the export has its new file whole
    // and renames it over the old one.
    p(1) = base::Variant(true);
    // Slots 2 to 9 are the pairs, the file, lower limits, upper limits, formats, sorting, the
    // sorter and the e-mail flag. The caller reads them by number, so their order is fixed.
    p(2) = detail::alsArray(ergebnis);
    p(3) = base::Variant(datei_);
    p(4) = detail::alsArray(vonNr_);
    p(5) = detail::alsArray(bisNr_);
    p(6) = detail::alsArray(formList_);
    p(7) = detail::alsArray(sortList_);
    p(8) = base::Variant(sortierer_);
    p(9) = base::Variant(static_cast<std::int16_t>(Email.Value() == forms::vbChecked ? 1 : 0));
    // Slot 10 is filled for a text import alone. It passes on the set the user saw in the preview,
    // so that the import can read the file in the same one.
    if (zs_)
        p(10) = base::Variant(static_cast<std::int32_t>(*zs_));
}

} // namespace exim
