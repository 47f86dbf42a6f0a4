// The main window: load, resize, shutdown, progress service, recent
// projects, project opening and the menu commands.
#include "app/MDIMain.h"
#include "app/PrjTexteMigration.h"

#include "app/AdressDienste.h"
#include "app/INetAdr.h"
#include "app/INetAdrFrm.h"
#include "app/Kommandozeile.h"
#include "app/QuickMenue.h"
#include "app/OptionenFrm.h"
#include "app/SGInfoFrm.h"
#include "app/ToolPictures.h"
#include "app/modSGSolo.h"
#include "address/ADRBearbeitenFrm.h"
#include "app/QMAnpassenFrm.h"
#include "core/FilePaths.h"
#include "core/MailBrowser.h"
#include "documents/TXDokuVwFrm.h"
#include "documents/YQ4RTFTextFrm.h"
#include "core/RegAccess.h"
#include "core/Settings.h"
#include "core/StartUpdateClient.h"
#include "core/Tracing.h"
#include "core/SatzFeld.h"
#include "lang/YQ4AllgemCls.h"
#include "lv/LVFenster.h"
#include "lv/LVSatz.h"
#include "lv/LVTexte.h"
#include "lang/YQ4SpracheCls.h"
#include "platform/addon/Addon.h"
#include "platform/base/Error.h"
#include "platform/base/Variant.h"
#include "platform/files/FileNumbers.h"
#include "platform/files/FileSystem.h"
#include "plan/GETabelleFrm.h"
#include "plan/SPATabelleFrm.h"
#include "platform/gfx/Image.h"
#include "printserver/PrevoraBas.h"
#include "project/Projektdateien.h"
#include "project/modSG01.h"
#include "project/SGAendProtFrm.h"
#include "project/SGAllgProjDat01Frm.h"
#include "project/SGPrjVWFrm.h"
#include "project/YQZipCls.h"
#include "plan/SGBZPlanBearb02Frm.h"
#include "project/frmNeuesProjekt.h"
#include "printing/plan/frmSGDraw.h"
#include "ui/AllgemLink.h"
#include "ui/DruckDokument.h"
#include "ui/TextEditors.h"
#include "ui/FormLayout.h"
#include "ui/InputFields.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>

namespace app {

namespace {

forms::FormRef<MDIMain> gMDIMain;

lang::YQ4AllgemCls& allgem() {
    static lang::YQ4AllgemCls obj;
    return obj;
}

std::string upper(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string trim(const std::string& s) {
    auto b = s.find_first_not_of(' ');
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

void trace(const std::string& text) { core::TraceWrite("MDIMain", text); }

// Round half to even, as the runtime's CLng does.
int32_t roundEven(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

// Slots in use and shown: the setting, never more than the nine slots.
int16_t anzahl() { return static_cast<int16_t>(std::clamp<int>(core::glUsrPrjAnz, 1, 9)); }

// Sets the project's base path and the folder and name parts kept beside it.
void aktProjektSetzen(const std::string& basis) {
    core::AktProjekt = basis;
    std::string ordner, name, ext, drive;
    core::D_SplitPath(basis, ordner, name, ext, drive);
    core::AktProjektOrdner = ordner;
    core::AktProjektName = name;
}

forms::FormRef<project::SGPrjVWFrm> gPrjVW;
forms::FormRef<project::SGAllgProjDat01Frm> gAllgProjDat;
forms::FormRef<project::SGAendProtFrm> gAendProt;

} // namespace

MDIMain& MainWin() { return *gMDIMain; }

std::string VersionText(int revision) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%03d", revision);
    return std::string("V 2005.") + buf;
}

MDIMain::MDIMain() : MDIForm("MDIMain") {
    forms::addMenuItem(menProjekt, menProj, 0, "&Neu");
    forms::addMenuItem(menProjekt, menProj, 1, "&Projektverwaltung");
    forms::addMenuItem(menProjekt, menProj, 2, "&Schließen");
    forms::addMenuItem(menProjekt, menProj, 3, "-");
    for (int16_t i = 4; i <= 12; ++i) {
        forms::addMenuItem(menProjekt, menProj, i, "");
        menProjekt(i).setVisible(false);
    }
    forms::addMenuItem(menProjekt, menProj, 13, "-");
    menProjekt(13).setVisible(false);
    forms::addMenuItem(menProjekt, menProj, 14, "Programmende &Exit");
    // Commands whose windows are not part of this program yet stay disabled
    // rather than doing nothing when chosen.
    forms::addMenuItem(menBearbeiten, menBearb, 0, "&Allgemeine Projektdaten");
    forms::addMenuItem(menBearbeiten, menBearb, 1, "-");
    forms::addMenuItem(menBearbeiten, menBearb, 2, "&SiGe-Plan bearbeiten");
    forms::addMenuItem(menBearbeiten, menBearb, 3, "&Unterlage für spätere Arbeiten");
    forms::addMenuItem(menBearbeiten, menBearb, 4, "-");
    forms::addMenuItem(menBearbeiten, menBearb, 5, "SiGe-&Dokumentverwaltung");
    forms::addMenuItem(menBearbeiten, menBearb, 6, "-");
    forms::addMenuItem(menBearbeiten, menBearb, 7, "&Änderungsprotokoll");
    forms::addMenuItem(menBearbeiten, menBearb, 8, "-");
    forms::addMenuItem(menBearbeiten, menBearb, 9, "&Gewerke");
    forms::addMenuItem(menExtras, menExt, 0, "&Adressverwaltung");
    forms::addMenuItem(menExtras, menExt, 1, "&Zeichnungen");
    forms::addMenuItem(menExtras, menExt, 2, "-");
    forms::addMenuItem(menExtras, menExt, 3, "&Optionen");
    forms::addMenuItem(menExtras, menExt, 4, "-");
    forms::addMenuItem(menExtras, menExt, 7, "&Druckdateibetrachter");
    forms::addMenuItem(menExtras, menExt, 8, "-");
    forms::addMenuItem(menExtras, menExt, 9, "&Novalink", false);
    forms::addMenuItem(menHilfe, menHil, 0, "&Hilfethemen");
    menHilfe(0).setShortcut(forms::vbKeyF1);
    forms::addMenuItem(menHilfe, menHil, 1, "&Info");

    menProjekt.on(&forms::Menu::Click, [this](int16_t i) { menProjekt_Click(i); });
    menBearbeiten.on(&forms::Menu::Click, [this](int16_t i) { menBearbeiten_Click(i); });
    menExtras.on(&forms::Menu::Click, [this](int16_t i) { menExtras_Click(i); });
    menHilfe.on(&forms::Menu::Click, [this](int16_t i) { menHilfe_Click(i); });

    // The item lists are placed by the group list, under their groups.
    for (int16_t p = 0; p <= 2; ++p) QMChildSUI.add(p, {0, 0, 2700, 1000});
    QMChildSUI.on(&comctl::SmartList::EntryClick,
                  [this](int16_t p, comctl::SmartListEntry& e) { qmEintragGeklickt(p, e.Index()); });
    // The customisation dialog opens on the release of the right button.
    QMChildSUI.on(&comctl::SmartList::MouseUp,
                  [this](int16_t, int16_t Button, int16_t, double, double) { qmMausTaste(Button); });
    QMPic.Resize = [this] { QMParentSUI.Move(0, 0, QMPic.Width(), QMPic.Height()); };
    // The status bar along the bottom and the quick-menu panel on the left
    // are docked: the MDI client area, and so a maximised child window,
    // is what they leave.
    StatusBarUI.setAlign(forms::vbAlignBottom);
    QMPic.setAlign(forms::vbAlignLeft);
    QMPic.setFontSize(8);
    statusPanelEvents();
}

MDIMain::~MDIMain() {
    if (core::mainWindowLink() == this) core::setMainWindowLink(nullptr);
}

// ---------------------------------------------------------------- load

void MDIMain::Form_Load() {
    core::setMainWindowLink(this);
    ui::setMainWindow(this);
    // The input fields follow the INS panel; a bar without panels is
    // overwrite mode.
    ui::setInsertPanelProvider([this]() -> std::optional<bool> {
        if (StatusBarUI.Panels().empty()) return std::nullopt;
        return (forms::GetKeyState(forms::vbKeyInsert) & 1) != 0;
    });
    // The key-state panels repaint when a lock key changes.
    forms::setKeyToggleListener([this](int) { StatusBarUI.Refresh(); });
    project::setOpenProjektLink([this](const std::string& p) { OpenProjekt(p); });
    project::setPlanOeffnenLink([this] { menBearbeiten_Click(2); });
    // The plan's menu bar hides the main one: its Extras menu offers the
    // options all the same.
    plan::setOptionenLink([this] { menExtras_Click(3); });
    // The RTF text editor and the note editor for the shared call wrappers.
    documents::installTextEditors();
    // The LV position search and explorer for the start module's openers.
    lv::LVUmgebung lvWelt;
    lvWelt.showLVBaum = [](std::string& pos, std::int32_t& satz, const base::Variant& ganz,
                           const base::Variant& projekt) { return ShowLVBaum(pos, satz, ganz, projekt); };
    lvWelt.lvBaumOffen = [] { return LVBaumOffen; };
    lvWelt.showLVSuche = [](std::string& projekt, std::int16_t reg, std::int16_t modus, std::int32_t& satz,
                            std::string& pos, bool& ok) {
        base::Variant okWert;
        ShowLVSuche(projekt, reg, modus, satz, pos, okWert);
        ok = base::CBool(okWert);
    };
    const auto daten = [](const lv::LVSatz& s) { return core::SatzDaten(s.bytes().data(), s.bytes().size()); };
    lvWelt.detail.nachErstemTab = [daten](const lv::LVSatz& s, std::int16_t kanal, std::int32_t letzter) {
        return modSG01::LeerString3(daten(s), kanal, letzter);
    };
    lvWelt.detail.nachZweitemTab = [](const lv::LVSatz& s) { return LVDetailPrefix(s); };
    // The detail view and the explorer's pane show a position's texts (the
    // long text among them) as plain characters.
    lvWelt.detail.kettenText = [](const std::string& t, const lv::LVSatz&) { return lv::LVTextKlar(t); };
    lvWelt.knotenText = lvWelt.detail.kettenText;
    lv::setLVUmgebung(std::move(lvWelt));
    lv::registriereLVFenster();
    // The address search for the trade mask, the note editor and the
    // address window's search tables.
    AdressDiensteEinrichten();
    // The editors' LV insertion goes through the program's position search.
    ui::setLVSuche([](const std::string& lvBasis, std::int16_t reg, std::int16_t modus, std::int32_t& satzNr,
                      const std::string& posNr) {
        std::string projekt = lvBasis;
        std::string pos = posNr;
        base::Variant ok;
        ShowLVSuche(projekt, reg, modus, satzNr, pos, ok);
        return base::CBool(ok);
    });
    project::setProjektUmbenanntLink([this](const std::string& alt, const std::string& neu) { ProjektUmbenannt(alt, neu); });
    trace("Load 1: Fenstersymbol");
    trace("Load 2: Werkzeugbilder");
    // Icon from ImLi, then the tool image list from the picture grid.
    BuildToolPictures(*this);
    trace("Load 3: Menüs gesperrt");
    menProjekt(0).setEnabled(false);
    menProjekt(1).setEnabled(false);
    menProjekt(2).setEnabled(false);
    menBearb.setEnabled(false);
    trace("Load 4: Hilfemenü");
    menHilfe(0).setCaption(core::gProgName + " - &Hilfethemen");
    trace("Load 5: G_Init");
    if (!core::G_Init(static_cast<float>(QMPic.font().Size))) forms::End();
    StatusBarUI.setFontName(core::gStatusBarFontName);
    // Input fields start in the insert mode of the settings; from then on the
    // Insert key toggles it and the INS panel shows it.
    forms::setKeyToggled(forms::vbKeyInsert, core::glInsert);
    trace("Load 6: Zahleneinstellungen");
    core::glNKPreis = 2;
    core::glNKEPAnteil = 2;
    core::glEPAnteilAnz = 2;
    core::glOZSegmente = {};
    core::glEPAnteilName[1] = "Lohn";
    core::glEPAnteilName[2] = "Sonstiges";
    core::glPreisanteilAnz = 2;
    core::glPreisanteilBez[1] = "Lohn";
    core::glPreisanteilBez[2] = "Sonstiges";
    // The price and quantity masks that G_InitFormate builds next.
    core::glNk2 = 2;
    core::glNk3 = 2;
    trace("Load 7: G_InitFormate");
    core::G_InitFormate();
    trace("Load 8: G_InitSprache");
    if (!core::G_InitSprache()) forms::End();
    trace("Load 9: Hilfe- und Temp-Pfad");
    allgem().setHelpPfad(core::glExePf);
    allgem().setHelpName("TW4_4-Help");
    allgem().setTempPfad(core::glTmpPf);
    // The shared forms reach the same instance for their context help; the
    // print server's own instance gets the same help.
    ui::setAllgem(&allgem());
    prevora::PrevoraAllgem().setHelpPfad(allgem().HelpPfad());
    prevora::PrevoraAllgem().setHelpName(allgem().HelpName());
    trace("Load 10: Menüs frei");
    menProjekt(0).setEnabled(true);
    menProjekt(1).setEnabled(true);
    menProjekt(2).setEnabled(true);
    menBearb.setEnabled(true);
    // The update command needs the update client in the program folder.
    menExtras(9).setEnabled(std::filesystem::is_regular_file(std::filesystem::path(core::glExePf) / "Novalink"));
    trace("Load 11: Titel");
    setCaption(core::gProgName + " 2005" + " " + "Professional");
    trace("Load 12: Größe");
    setTop(100);
    setLeft(100);
    setWidth(static_cast<float>(9600 * core::FormScaleFactor));
    setHeight(static_cast<float>(7200 * core::FormScaleFactor));
    setWindowState(forms::vbMaximized);
    trace("Load 13: Letzte Projekte");
    {
        double anz = base::CDbl(core::Reg_GetValue(core::HKEY_CURRENT_USER, core::Programmschlüssel, "glUsrPrjAnz",
                                                   base::Variant(int16_t(4))));
        core::glUsrPrjAnz = static_cast<int16_t>(std::clamp(roundEven(anz), 1, 9));
        for (int i = 1; i <= 9; ++i)
            glUsrPrjSG[i] = base::CStr(core::Reg_GetValue(core::HKEY_CURRENT_USER, core::Programmschlüssel,
                                                          "glUsrPrjSG(" + std::to_string(i) + ")"));
        S_GetMenuEntries(*this);
    }
    trace("Load 14: Hintergrund");
    Pic4Hintergrund.setBackColor(BackColor());
    HGPic.setBackColor(BackColor());
    HGPic.setBorderStyle(0);
    trace("Load 15: Schnellmenü");
    InitQuickMenü();
    QMggfHer(false);
    trace("Load 16: Versionstext");
    std::string version = VersionText(forms::App().Revision);
    trace("Load 17: Statusleiste");
    {
        auto& p = StatusBarUI.Add("PROGRESS", PanelArt::Progress);
        p.Visible = false;
        StatusBarUI.Add("KOMMENT", PanelArt::Text).AutoSize = true;
        StatusBarUI.Add("PROJ", PanelArt::Text, "Projekt " + core::AktProjekt).Width = 4500;
        StatusBarUI.Add("VERSION", PanelArt::Text, version).Width = 1000;
        auto& qm = StatusBarUI.Add("STARTQM", PanelArt::Picture);
        qm.Picture = "QMBild";
        qm.Width = 600;
        StatusBarUI.Add("NUM", PanelArt::NumLock, " Num ").Width = 600;
        StatusBarUI.Add("INS", PanelArt::Insert).Width = 700;
    }
    trace("Load 18: Vorlageprojekt");
    core::AktProjekt = core::glStmPf + "SG_Default";
    {
        // The texts of an old (version 300) template into its documents.
        auto ziel = TextoraZiel();
        PrjTexteNachDokuVw(*ziel);
    }
    core::AktProjekt.clear();
    trace("Load 19: Kommandozeile");
    std::string basis = Kommandozeile(forms::commandArgs(), core::glPrjPf, [](const std::string& archiv) {
        project::YQZipCls zip;
        return zip.CustraPrjEinlesenVon(archiv);
    });
    trace("Load 20: Projekt");
    if (!basis.empty()) {
        OpenProjekt(basis);
    } else if (QMLProj) {
        menProjekt_Click(4);
        // Without a recent project the close above has set the panel; an
        // "open" picture without a project would be wrong.
        if (!trim(core::AktProjekt).empty()) StatusBar_Handler(4, 0, 0, "");
    } else {
        menProjekt_Click(2);
    }
}

void MDIMain::Form_Resize() {
    if (WindowState() == forms::vbMinimized) return;
    // The runtime keeps the docked status bar and panel in place; the
    // client area (ScaleWidth, ScaleHeight) is what they leave.
    double w = QMPic.Visible() ? std::round(QMPic.Width()) : 0;
    double h = ScaleHeight();
    // A window narrower than the panel leaves the background 0 wide.
    Pic4Hintergrund.Move(w, 0, ScaleWidth(), h);
    HGPic.setTop((Pic4Hintergrund.Height() - HGPic.Height()) / 2);
    HGPic.setLeft((Pic4Hintergrund.Width() - HGPic.Width()) / 2);
    ImgQM.Move(0, 0, QMPic.Width(), QMPic.Height());
}

void MDIMain::Form_QueryUnload(int16_t& Cancel, int16_t UnloadMode) {
    if (UnloadMode != forms::vbFormControlMenu) return;
    // Titled with the program's name (an empty title would show the file
    // name of the executable).
    if (forms::MsgBox(core::gProgName + " " + "beenden ?", 4132, core::gProgName) == forms::vbNo) Cancel = 1;
}

void MDIMain::Form_Unload(int16_t&) {
    core::Reg_SetValue(core::HKEY_CURRENT_USER, core::Programmschlüssel, "LastSiGeProj",
                       base::Variant(core::AktProjekt));
    core::EndTracing();
    files::Close();
    ReleaseToolPictures();
    if (core::mainWindowLink() == this) core::setMainWindowLink(nullptr);
    if (ui::MainWindow() == this) ui::setMainWindow(nullptr);
    project::setOpenProjektLink(nullptr);
    project::setPlanOeffnenLink(nullptr);
    project::setProjektUmbenanntLink(nullptr);
    ui::setInsertPanelProvider(nullptr);
    forms::setKeyToggleListener(nullptr);
    if (&ui::Allgem() == &allgem()) ui::setAllgem(nullptr);
    // The program ends with its main window: every other form it loaded
    // goes too (the LV search stays loaded while hidden), else the process
    // would keep running for a window nobody sees.
    for (forms::Form* f : forms::Forms())
        if (f != this && f->isLoaded()) forms::Unload(*f);
    forms::DoEvents();
}

// ---------------------------------------------------------------- status bar

void MDIMain::StatusBar_Handler(int16_t Aktion, int32_t Wert1, int32_t Wert2, const std::string& Kommentar) {
    switch (Aktion) {
    case 1: {
        Von = Wert1;
        Bis = Wert2;
        int64_t sp = int64_t(Bis) - int64_t(Von);
        if (sp > INT32_MAX || sp < INT32_MIN) base::raiseError(6, "StatusBar_Handler");  // overflow
        Spanne = static_cast<int32_t>(sp);
        auto& pr = StatusBarUI.Panel("PROGRESS");
        auto& ko = StatusBarUI.Panel("KOMMENT");
        pr.Text = Kommentar;
        pr.Width = StatusBarUI.PanelWidth("KOMMENT");
        pr.Visible = true;
        ko.Visible = false;
        pr.Enabled = true;
        fortschrittGezeigt_ = std::chrono::steady_clock::now();
        StatusBarUI.Refresh();
        forms::DoEvents();
        break;
    }
    case 2: {
        auto& pr = StatusBarUI.Panel("PROGRESS");
        int64_t diff = int64_t(Wert1) - int64_t(Von);
        if (diff > INT32_MAX || diff < INT32_MIN) base::raiseError(6, "StatusBar_Handler");
        double q = std::fabs(double(Spanne)) <= 0.00001 ? 0.0 : double(diff) / double(Spanne);
        const int32_t wert = roundEven(q * 100.0);
        // The bar is drawn, and events run, when its value or text changes
        // and at least every 50 ms: a loop that reports every few records
        // would otherwise spend more time drawing the bar than on its work.
        const auto jetzt = std::chrono::steady_clock::now();
        if (Kommentar.empty() && wert == pr.Value && jetzt - fortschrittGezeigt_ < std::chrono::milliseconds(50))
            break;
        if (!Kommentar.empty()) pr.Text = Kommentar;
        pr.Value = wert;
        fortschrittGezeigt_ = jetzt;
        StatusBarUI.Refresh();
        forms::DoEvents();
        break;
    }
    case 3: {
        auto& pr = StatusBarUI.Panel("PROGRESS");
        pr.Text.clear();
        pr.Visible = false;
        StatusBarUI.Panel("KOMMENT").Visible = true;
        pr.Value = 0;
        Von = Bis = Spanne = 0;
        StatusBarUI.Refresh();
        break;
    }
    case 4: {
        auto& pj = StatusBarUI.Panel("PROJ");
        pj.Text = Kommentar.empty() ? core::D_ShortPath(core::AktProjekt) : Kommentar;
        pj.Picture = "Open";
        StatusBarUI.Refresh();
        forms::DoEvents();
        break;
    }
    case 5: {
        auto& pj = StatusBarUI.Panel("PROJ");
        pj.Text = lang::Sprache().ResS(10);
        pj.Picture = "Closed";
        StatusBarUI.Refresh();
        break;
    }
    case 6:
        StatusBarUI.Panel("KOMMENT").Text = Kommentar;
        StatusBarUI.Refresh();
        forms::DoEvents();
        break;
    case 7:
        StatusBarUI.Panel("KOMMENT").Text.clear();
        StatusBarUI.Refresh();
        break;
    default:
        break;  // other actions do nothing
    }
}

void MDIMain::statusPanelEvents() {
    auto alleinOffen = [this] {
        auto f = forms::Forms();
        return f.size() == 1 && f.front() == this;
    };
    StatusBarUI.MouseMove = [this, alleinOffen](int16_t, int16_t, double X, double) {
        StatusPanel* p = StatusBarUI.PanelAt(X);
        if (!p) return;
        if (p->Key == "PROJ" || p->Key == "VERSION") {
            bool link = alleinOffen();
            p->ForeColor = link ? 0xFF0000u : 0x80000008u;
            p->HotLook = link;
            StatusBarUI.Refresh();
        }
        letztesPanel_ = p;
    };
    StatusBarUI.MouseDown = [this, alleinOffen](int16_t Button, int16_t Shift, double X, double Y) {
        // The status bar's button handler ignores run-time errors of the
        // commands it starts; they have shown their own messages.
        try {
            statusBarMausTaste(Button, Shift, X, Y, alleinOffen());
        } catch (const base::RuntimeError&) {
        }
    };
}

void MDIMain::statusBarMausTaste(int16_t Button, int16_t, double X, double, bool alleinOffen) {
    {
        StatusPanel* geklickt = StatusBarUI.PanelAt(X);
        // The project link reacts to the button itself.
        if (letztesPanel_ && letztesPanel_->HotLook && letztesPanel_->Key == "PROJ") {
            letztesPanel_->HotLook = false;
            letztesPanel_->ForeColor = 0x80000008u;
            StatusBarUI.Refresh();
            if (Button == 1) menProjekt_Click(1);
            else if (Button == 2) menProjekt_Click(0);
            return;
        }
        if (!geklickt || Button != 1) return;
        if (geklickt->Key == "STARTQM") {
            if (alleinOffen) {
                QMShow = static_cast<int16_t>(~QMShow);
                QMggfHer(false);
            }
        }
        else if (geklickt->Key == "VERSION" && geklickt->HotLook) {
            menHilfe_Click(1);
        }
    }
}

// ---------------------------------------------------------------- recent projects

std::string MDIMain::S_MenuCommand(const std::string& menuInItem, forms::Form& frm) {
    if (menuInItem.empty()) return {};
    std::string key;
    int16_t gefunden = 0;
    if (menuInItem.size() >= 3 && menuInItem[0] == '&' && menuInItem[1] >= '1' && menuInItem[1] <= '9' &&
        menuInItem[2] == ' ') {
        gefunden = static_cast<int16_t>(menuInItem[1] - '0');
        key = upper(glUsrPrjSG[gefunden]);
    } else {
        key = upper(menuInItem);
    }
    int16_t n = 0;
    for (int16_t i = 1; i <= anzahl(); ++i) {
        if (glUsrPrjSG[i].empty()) break;
        ++n;
        if (upper(glUsrPrjSG[i]) == key) gefunden = i;
    }
    // A caption's slot beyond the filled ones holds nothing to move.
    if (gefunden > n) gefunden = 0;
    for (int16_t i = 4; i <= 12; ++i) menProjekt(i).setCaption(menProjekt(i).Caption().substr(0, 3));
    std::string ergebnis;
    if (gefunden == 0) {
        if (n < anzahl()) ++n;
        for (int16_t i = n; i >= 2; --i) glUsrPrjSG[i] = glUsrPrjSG[i - 1];
        glUsrPrjSG[1] = menuInItem;
        ergebnis = menuInItem;
    } else {
        ergebnis = glUsrPrjSG[gefunden];
        for (int16_t i = gefunden; i >= 2; --i) glUsrPrjSG[i] = glUsrPrjSG[i - 1];
        glUsrPrjSG[1] = ergebnis;
    }
    for (int16_t i = 1; i <= anzahl(); ++i)
        core::Reg_SetValue(core::HKEY_CURRENT_USER, core::Programmschlüssel, "glUsrPrjSG(" + std::to_string(i) + ")",
                           base::Variant(glUsrPrjSG[i]));
    S_GetMenuEntries(frm);
    return ergebnis;
}

void MDIMain::S_GetMenuEntries(forms::Form&) {
    for (int16_t n = 1; n <= 9; ++n) {
        if (glUsrPrjSG[n].empty()) break;
        auto& m = menProjekt(static_cast<int16_t>(n + 3));
        m.setCaption(core::D_ShortPath("&" + std::to_string(n) + " " + glUsrPrjSG[n]));
        if (n > anzahl()) {
            m.setVisible(false);
        } else {
            m.setVisible(true);
            menProjekt(13).setVisible(true);
        }
    }
}

void MDIMain::S_DeleteFromMenu(std::string& DatNam) {
    DatNam = upper(DatNam);
    int16_t m = 0, j = 0;
    for (int16_t i = 1; i <= anzahl(); ++i) {
        if (glUsrPrjSG[i].empty()) break;
        ++m;
        if (upper(glUsrPrjSG[i]) == DatNam) j = i;
    }
    for (int16_t i = 4; i <= 12; ++i) menProjekt(i).setCaption(menProjekt(i).Caption().substr(0, 3));
    if (m >= 1) menProjekt(static_cast<int16_t>(m + 3)).setVisible(false);
    if (m == 1) menProjekt(13).setVisible(false);
    if (j > 0) {
        for (int16_t k = j; k <= 8; ++k) glUsrPrjSG[k] = glUsrPrjSG[k + 1];
        glUsrPrjSG[m].clear();
    }
    for (int16_t i = 1; i <= anzahl(); ++i)
        core::Reg_SetValue(core::HKEY_CURRENT_USER, core::Programmschlüssel, "glUsrPrjSG(" + std::to_string(i) + ")",
                           base::Variant(glUsrPrjSG[i]));
    S_GetMenuEntries(*this);
}

void MDIMain::ProjektUmbenannt(const std::string& alt, const std::string& neu) {
    bool geändert = false;
    for (int16_t i = 1; i <= 9; ++i)
        if (!glUsrPrjSG[i].empty() && upper(glUsrPrjSG[i]) == upper(alt)) {
            glUsrPrjSG[i] = neu;
            geändert = true;
        }
    if (!geändert) return;
    for (int16_t i = 1; i <= anzahl(); ++i)
        core::Reg_SetValue(core::HKEY_CURRENT_USER, core::Programmschlüssel, "glUsrPrjSG(" + std::to_string(i) + ")",
                           base::Variant(glUsrPrjSG[i]));
    for (int16_t i = 4; i <= 12; ++i) menProjekt(i).setCaption(menProjekt(i).Caption().substr(0, 3));
    S_GetMenuEntries(*this);
}

void MDIMain::OpenProjekt(const std::string& LastSiGeProj) {
    // The open project's windows close before another project takes over
    // the name they save under; a window that stays open stops it.
    if (!projektFensterSchliessen()) return;
    std::string vorher = core::AktProjekt;
    aktProjektSetzen(S_MenuCommand(LastSiGeProj, *this));
    if (trim(core::AktProjekt).empty()) {
        menProjekt_Click(2);
        return;
    }
    std::int64_t laenge = -1;
    try {
        laenge = files::FileLen(core::AktProjekt + ".PSG");
    } catch (const base::RuntimeError&) {
        laenge = -1;  // a missing plan file is refused below like a short one
    }
    if (laenge < 5120) {
        lang::Sprache().MyMsgBox(780, 770, 48, base::Variant(core::AktProjekt));
        std::string weg = core::AktProjekt;
        S_DeleteFromMenu(weg);
        core::AktProjekt.clear();
        // A refused open leaves no project open, so menus and status agree.
        (void)vorher;
        menProjekt_Click(2);
        return;
    }
    StatusBar_Handler(4, 0, 0, "");
    projektAbhaengigeMenus(true);
}

void MDIMain::projektAbhaengigeMenus(bool an) {
    menBearb.setEnabled(an);
    // The editing group and its item list follow the project state.
    if (QMParentSUI.exists("TW4_BEA")) QMParentSUI.Entry("TW4_BEA").setEnabled(an);
    QMChildSUI(0).setEnabled(an);
}

// ---------------------------------------------------------------- menu commands

namespace {

// The windows that work on the open project's files: the editing windows of
// the Bearbeiten menu and the windows they open beside themselves.
bool istProjektFenster(const forms::Form& f) {
    static const char* const namen[] = {
        "SGAllgProjDat01Frm", "SGAendProtFrm",   "SGBZPlanBearb02Frm", "SGPlanPosBearb01Frm",
        "SGPlanPosCopyFrm",   "SPATabelleFrm",   "SPAMaskeFrm",        "SPAPosCopyFrm",
        "GETabelleFrm",       "GEMaskeFrm",
    };
    for (const char* n : namen)
        if (f.Name() == n) return true;
    return false;
}

} // namespace

bool MDIMain::projektFensterSchliessen() {
    // Latest first, so a window closes before the one that opened it; each
    // closes through its own QueryUnload and Unload (saving, asking).
    auto offen = forms::Forms();
    for (auto it = offen.rbegin(); it != offen.rend(); ++it) {
        forms::Form* f = *it;
        bool nochOffen = false;
        for (forms::Form* g : forms::Forms()) nochOffen = nochOffen || g == f;
        if (!nochOffen) continue;  // an earlier window closed it with itself
        if (istProjektFenster(*f) && !forms::Unload(*f)) return false;
    }
    return true;
}

void MDIMain::menProjekt_Click(int16_t Index) {
    if (Index == 0) {
        forms::FormRef<project::frmNeuesProjekt> dlg;
        dlg->Show(forms::vbModal);
        bool ok = dlg->ok();
        std::string ordner = dlg->L1(1).Caption();
        std::string name = dlg->E1.Text();
        forms::Unload(*dlg);
        if (!ok || name.empty() || ordner.empty()) return;
        if (!projektFensterSchliessen()) return;
        forms::Screen().setMousePointer(forms::vbHourglass);
        core::glPrjPf = ordner;
        std::string vorlage = core::glStmPf + "SG_Default";
        std::string neu = core::glPrjPf + name;
        bool exist = false;
        try {
            exist = files::FileLen(neu + ".PSG") >= 0;
        } catch (const base::RuntimeError&) {
            exist = false;  // no such file: the name is free
        }
        if (exist) {
            if (core::glBeep) forms::Beep();
            lang::Sprache().MyMsgBox(780, 835, 16);
        } else if (project::PrjAusVorlageAnlegen(vorlage, neu, core::glUsr)) {
            aktProjektSetzen(S_MenuCommand(neu, *this));
            OpenProjekt(core::AktProjekt);
        }
        forms::Screen().setMousePointer(forms::vbDefault);
    } else if (Index == 1) {
        gPrjVW->ProjName = core::AktProjekt;
        // Project management may copy, rename or delete the project, so its
        // windows must be closed first; a window that stays open stops it.
        if (!projektFensterSchliessen()) return;
        menProjekt_Click(2);
        gPrjVW->Show(forms::vbModeless, this);
    } else if (Index == 2) {
        if (!projektFensterSchliessen()) return;
        core::AktProjekt.clear();
        StatusBar_Handler(5, 0, 0, "");
        projektAbhaengigeMenus(false);
    } else if (Index >= 4 && Index <= 12) {
        OpenProjekt(glUsrPrjSG[Index - 3]);
    } else if (Index == 14) {
        forms::Unload(*this);
    }
}

void MDIMain::menBearbeiten_Click(int16_t Index) {
    switch (Index) {
    case 0: gAllgProjDat->Form_Open(); break;
    case 2:
        StatusBar_Handler(6, 0, 0, "Der SiGe-Plan wird geladen ... bitte warten!");
        forms::DoEvents();
        setMousePointer(forms::vbHourglass);
        plan::SGBZPlanBearb02Oeffnen();
        setMousePointer(forms::vbDefault);
        StatusBar_Handler(7, 0, 0, "");
        break;
    case 3: plan::SPATabelle().Form_Open(); break;
    case 5: DokumentverwaltungZeigen(); break;
    case 7: gAendProt->Form_Open(); break;
    case 9: plan::GETabelle().Form_Open(); break;
    default: break;  // the other commands are disabled until their windows exist
    }
}

void MDIMain::DokumentverwaltungZeigen() {
    if (dokuVw_ && dokuVw_->isLoaded()) {
        dokuVw_->Show();
        return;
    }
    if (trim(core::AktProjekt).empty()) return;
    {
        // The texts of an old (version 300) project into its documents first.
        auto ziel = TextoraZiel();
        PrjTexteNachDokuVw(*ziel);
    }
    // A fresh window each time: it reads the favourites again at load.
    dokuVw_ = std::make_unique<documents::TXDokuVwFrm>();
    dokuVw_->setAktion(1);
    dokuVw_->Show();
}

void MDIMain::menExtras_Click(int16_t Index) {
    // The other commands stay disabled until their windows exist.
    if (Index == 0) {
        address::AdressFenster().Form_Open();
    } else if (Index == 1) {
        printing::gfrmSGDraw->Show();
    } else if (Index == 7) {
        // The print-file viewer: a saved print document in the preview.
        std::string pfad;
        ui::DruckDokumentOeffnen(pfad);
    } else if (Index == 9) {
        core::StartUpdateClient();
    } else if (Index == 3) {
        const bool einfügenVorher = core::glInsert;
        OptionenFrm optionen;
        optionen.Show(forms::vbModal, this);
        if (optionen.isLoaded()) forms::Unload(optionen);
        // A changed insert setting holds from the next field that gets the focus.
        if (core::glInsert != einfügenVorher) forms::setKeyToggled(forms::vbKeyInsert, core::glInsert);
        // A changed number of recent projects shows at once.
        S_GetMenuEntries(*this);
    }
}
void MDIMain::menHilfe_Click(int16_t Index) {
    if (Index == 0) {
        ui::ContextHelpOf(*this);
    } else if (Index == 1) {
        SGInfoFrm info;
        info.Show(forms::vbModal, this);
        if (info.isLoaded()) forms::Unload(info);
    }
}

} // namespace app

namespace app {

// ---------------------------------------------------------------- quick menu

namespace {


// A literal message of the panel, with the program's title.
void meldung(const std::string& text) { forms::MsgBox(text, 48); }

// A new, empty document of the extension in the temporary folder, for a
// program that is started without a document of the user's; "" when none
// could be made.
std::string neuesDokument(const std::string& extension) {
    const std::string ordner = core::glTmpPf;
    if (ordner.empty()) return {};
    std::error_code ec;
    std::filesystem::create_directories(ordner, ec);
    // What each kind needs to be recognised as an empty document.
    const std::string inhalt = extension == ".rtf" ? "{\\rtf1\\ansi\\deff0\n}\n" : "\r\n";
    for (int n = 1; n <= 99; ++n) {
        std::string pfad = ordner + "Neu" + (n == 1 ? std::string() : " " + std::to_string(n)) + extension;
        // "x": never overwrite a document the user may have saved there.
        std::FILE* f = std::fopen(pfad.c_str(), "wbx");
        if (!f) continue;
        bool ok = std::fwrite(inhalt.data(), 1, inhalt.size(), f) == inhalt.size();
        ok = std::fclose(f) == 0 && ok;
        if (ok) return pfad;
        std::filesystem::remove(pfad, ec);
        return {};
    }
    return {};
}

} // namespace

void MDIMain::InitQuickMenü() {
    // 1. A model instance for this build; its release stores the settings.
    QuickMenüCls qm;
    qm.CreateArrays();
    QMShow = qm.QMShow;
    QMOnTop = qm.QMOnTop;
    QMLProj = qm.QMLProj;
    // 2., 3. Panel and group list.
    QMPic.setBackColor(BackColor());
    QMPic.setBorderStyle(0);
    QMPic.setWidth(forms::Screen().Width() / 7);
    QMPic.setFontName(core::glScreenFont);
    QMParentSUI.setFontName(QMPic.font().Name);
    QMParentSUI.setFontSize(QMPic.font().Size * core::FormScaleFactor);
    QMParentSUI.setBackStyle(0);
    // 4. Groups, each bound to its item list.
    QMParentSUI.Clear();
    for (int16_t g = 1; g <= qm.GetQMParentCounter(); ++g) {
        std::string key, caption;
        qm.GetQMParentArray(g, key, caption);
        auto& e = QMParentSUI.Add(0, key, caption, comctl::SmartList::kKindGroup);
        e.setValue(base::Variant("QMChildSUI(" + std::to_string(g - 1) + ")"));
    }
    // 5. Items; a hidden item keeps its position.
    for (int16_t p = 0; p <= 2; ++p) {
        std::string gruppe = QMParentSUI.Entry(p + 1).Key();
        int16_t anzahl = qm.GetQMChildCounter(gruppe);
        auto& liste = QMChildSUI(p);
        liste.Clear();
        liste.setImageList(&ImLi_32_32());
        liste.setFontName(QMPic.font().Name);
        liste.setBackStyle(0);
        for (int16_t i = 1; i <= anzahl; ++i) {
            std::string key, caption, id;
            bool shown = true;
            qm.GetQMChildArray(i, gruppe, key, caption, id, shown);
            auto& e = liste.Add(0, key, caption, comctl::SmartList::kKindItem, id);
            e.setToolTipText(" ");
            if (!shown) e.setVisible(false);
        }
    }
    // 6. No project: the editing group is disabled.
    if (trim(core::AktProjekt).empty()) QMParentSUI.Entry("TW4_BEA").setEnabled(false);
    // 7. Background picture.
    if (addon::FileSize(qm.QMHGGrafik) >= 1) {
        try {
            gfx::Image bild = gfx::Image::load(qm.QMHGGrafik);
            HGPic.setPicture(qm.QMHGGrafik);
            HGPic.setWidth(bild.width() * forms::Screen().TwipsPerPixelX());
            HGPic.setHeight(bild.height() * forms::Screen().TwipsPerPixelY());
        } catch (const base::RuntimeError&) {
            // An unreadable background picture is ignored: the old one stays.
        }
    } else {
        HGPic.setPicture("");
    }
    // 8. Targets that are missing: disabled, not hidden.
    auto aus = [this](int16_t p, const std::string& key, const std::string& tip = " ") {
        if (!QMChildSUI(p).exists(key)) return;
        auto& e = QMChildSUI(p).Entry(key);
        e.setEnabled(false);
        e.setToolTipText(tip);
    };
    const auto& u = quickMenüUmgebung();
    if (!(u.BrowserDa && u.BrowserDa())) {
        aus(2, "TW4_VERK_01");
        aus(2, "TW4_VERK_03");
    }
    if (!(u.MailDa && u.MailDa())) {
        aus(2, "TW4_VERK_02");
        aus(2, "TW4_VERK_04");
    }
    if (!addon::Exist(core::glExePf + "YQ4_4.EXE")) aus(2, "TW4_VERK_05", "Zelm Primeva ist nicht installiert");
    if (!addon::Exist(core::glExePf + "DX4_4.EXE")) aus(2, "TW4_VERK_06", "Zelm Primeva Talvo ist nicht installiert");
    auto registriert = [&u](const char* ext) { return u.RegistriertesProgramm && !u.RegistriertesProgramm(ext).empty(); };
    if (!registriert(".rtf")) aus(2, "TW4_VERK_07");
    if (!registriert(".csv")) aus(2, "TW4_VERK_08");
    QMParentSUI.Arrange();
    // 9. The model is released here.
}

void MDIMain::QMggfWeg() {
    Pic4Hintergrund.setVisible(false);
    if (QMShow == -1) QMPic.setVisible(QMOnTop != 0);
}

void MDIMain::QMggfHer(bool DoNotCheckFormsCount) {
    if (!DoNotCheckFormsCount && forms::Forms().size() >= 3) return;
    Pic4Hintergrund.setVisible(true);
    QMPic.setVisible(QMShow != 0);
    Form_Resize();
}

void MDIMain::Sprachzuweisung() {}

void MDIMain::QMBaumExpand(int16_t) {}

void MDIMain::qmMausTaste(int16_t Button) {
    if (Button != forms::vbRightButton || forms::Screen().ActiveForm() != this) return;
    QMggfWeg();
    ShowQMAnpassen(&ImLi_32_32());
    InitQuickMenü();
    QMggfHer(false);
}

void MDIMain::qmEintragGeklickt(int16_t p, int32_t n) {
    // Links, mail and outside programs leave the open windows open; every
    // other item closes them first.
    static constexpr int32_t kOffenLassen[] = {1, 2, 5, 6, 7, 8};
    bool offenLassen = p == 2 && std::find(std::begin(kOffenLassen), std::end(kOffenLassen), n) != std::end(kOffenLassen);
    // The captions of the windows the item closed (their data saved as they
    // close), told in the status bar once the item's window is open.
    std::string geschlossen;
    if (!offenLassen) {
        // One at a time: closing a window may close others with it.
        std::vector<forms::Form*> geblieben;
        for (;;) {
            forms::Form* naechstes = nullptr;
            for (forms::Form* f : forms::Forms())
                if (f->Name() != "MDIMain" && std::find(geblieben.begin(), geblieben.end(), f) == geblieben.end()) {
                    naechstes = f;
                    break;
                }
            if (!naechstes) break;
            const std::string titel = naechstes->Visible() ? trim(naechstes->Caption()) : std::string();
            if (!forms::Unload(*naechstes))
                geblieben.push_back(naechstes);  // it refused to close
            else if (!titel.empty())
                geschlossen += (geschlossen.empty() ? "" : ", ") + titel;
        }
    }

    // Entries whose windows are missing are disabled and never get here.
    switch (p) {
    case 0:
        switch (n) {
        case 1: gAllgProjDat->Form_Open(); break;
        case 2: menBearbeiten_Click(2); break;
        case 3: menBearbeiten_Click(3); break;
        case 4: menBearbeiten_Click(5); break;
        case 6: menBearbeiten_Click(9); break;
        case 5: gAendProt->Form_Open(); break;
        case 7: address::AdressFenster().Form_Open(); break;
        case 8: forms::Unload(*this); break;
        default: break;
        }
        break;
    case 1:
        switch (n) {
        case 1: menProjekt_Click(1); break;
        case 2: address::AdressFenster().Form_Open(); break;
        case 3: forms::Unload(*this); break;
        default: break;
        }
        break;
    case 2:
        switch (n) {
        case 1: qmWebLink(); break;
        case 2: qmSupportMail(); break;
        case 3: qmINetAdr(1); break;
        case 4: qmINetAdr(2); break;
        case 5: qmGeschwister("YQ4_4.EXE", "Zelm Primeva"); break;
        case 6: qmGeschwister("DX4_4.EXE", "Zelm Primeva Talvo"); break;
        case 7: qmRegistriert(".rtf"); break;
        case 8: qmRegistriert(".csv"); break;
        default: break;
        }
        break;
    default: break;
    }
    if (!geschlossen.empty() && isLoaded()) StatusBar_Handler(6, 0, 0, "Gespeichert und geschlossen: " + geschlossen);
}

bool MDIMain::qmÖffnen(const std::string& target, const std::string& what) {
    const auto& u = quickMenüUmgebung();
    forms::Screen().setMousePointer(forms::vbHourglass);
    bool ok = u.Starten && u.Starten(kDesktopÖffner, {target});
    forms::Screen().setMousePointer(forms::vbDefault);
    if (!ok) {
        DesktopAntwortenVergessen();  // the desktop's programs may have changed
        meldung(what + " konnte nicht geöffnet werden.");
    }
    return ok;
}

void MDIMain::qmWebLink() {
    std::string link = base::CStr(core::Reg_GetValue(core::HKEY_CURRENT_USER, core::Common, "INETLink",
                                                     base::Variant(std::string("https://www.quillmarode.at"))));
    // Only a web or mail address goes to the browser, never a file or program.
    std::string adresse = INetÖffnenAdresse(1, link);
    if (adresse.empty()) {
        meldung("Die Adresse \"" + link + "\" kann nicht geöffnet werden.");
        return;
    }
    // Without a browser (the item is disabled then) nothing starts.
    if (core::gBrowserPfad.empty()) return;
    if (!core::StartBrowser(adresse)) {
        DesktopAntwortenVergessen();  // the desktop's programs may have changed
        meldung("Die Adresse \"" + adresse + "\" konnte nicht geöffnet werden.");
    }
}

void MDIMain::qmSupportMail() {
    std::string inetMail = base::CStr(core::Reg_GetValue(core::HKEY_CURRENT_USER, core::Common, "INETMail",
                                                         base::Variant(std::string("mailto:office@quillmarode.at"))));
    std::string usrName = base::CStr(core::Reg_GetValue(core::HKEY_CURRENT_USER, core::Common, "UsrName"));
    const auto& app = forms::App();
    std::string datum;
    try {
        datum = base::CStr(base::Variant::date(files::FileDateTime(app.Path + "/" + app.EXEName)));
    } catch (const base::RuntimeError&) {
        datum.clear();  // the program file is not where the runtime says: no date
    }
    std::string produkt = app.ProductName.empty() ? core::gProgName : app.ProductName;
    std::string text = QMSupportMailText(usrName, core::glUsr,
                                         QMSupportMailVersion(produkt, app.Major, app.Minor, app.Revision, datum));
    const std::string empfänger = QMSupportMailEmpfänger(inetMail);
    if (empfänger.empty()) {
        meldung("Die E-Mail-Adresse \"" + inetMail + "\" kann nicht verwendet werden.");
        return;
    }
    // The mail helper adds the signature and reports what the mail program says.
    core::EMailVersand({std::string()}, empfänger, "", text);
}

void MDIMain::qmINetAdr(int16_t aktion) {
    ShowINetAdr(aktion);
}

void MDIMain::qmGeschwister(const std::string& datei, const std::string& name) {
    std::string pfad = core::glExePf + datei;
    // The item is disabled when the program is missing at build time; it may
    // have been removed since.
    if (!addon::Exist(pfad)) {
        meldung("Das Programm " + name + " (" + pfad + ") ist nicht installiert.");
        return;
    }
    // A sibling program runs as a program of its own, never through the
    // desktop's opener or a shell.
    const auto& u = quickMenüUmgebung();
    forms::Screen().setMousePointer(forms::vbHourglass);
    const bool ok = u.ProgrammStarten && u.ProgrammStarten(pfad, {});
    forms::Screen().setMousePointer(forms::vbDefault);
    if (!ok) meldung("Das Programm " + name + " (" + pfad + ") konnte nicht gestartet werden.");
}

void MDIMain::qmRegistriert(const std::string& extension) {
    const auto& u = quickMenüUmgebung();
    // Nothing registered (any more): nothing to start.
    if (!u.RegistriertesProgramm || u.RegistriertesProgramm(extension).empty()) return;
    std::string dokument = neuesDokument(extension);
    if (dokument.empty()) {
        meldung("Im Ordner " + core::glTmpPf + " kann kein neues Dokument angelegt werden.");
        return;
    }
    qmÖffnen(dokument, "Das Dokument " + dokument);
}

} // namespace app
