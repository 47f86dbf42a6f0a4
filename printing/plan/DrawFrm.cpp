// The drawing editor window: load, layout, menus, the file commands and the
// printout. See the header for the modes and what stays true.
#include "printing/plan/DrawFrm.h"

#include "printing/plan/Zeichnungsdateien.h"

#include "controls/skitzel/DrawBarMessages.h"
#include "lang/YQ4SpracheCls.h"
#include "platform/base/Error.h"
#include "platform/base/Strings.h"
#include "platform/files/FileSystem.h"
#include "platform/forms/Runtime.h"
#include "printserver/PrevoraCls.h"
#include "ui/AllgemLink.h"
#include "ui/FormLayout.h"
#include "ui/YQ4ArrayViewerFrm.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

namespace printing {

namespace {

// The busy pointer for one command, normal again however it ends.
struct Sanduhr {
    Sanduhr() { forms::Screen().setMousePointer(forms::vbHourglass); }
    ~Sanduhr() { forms::Screen().setMousePointer(forms::vbDefault); }
    Sanduhr(const Sanduhr&) = delete;
    Sanduhr& operator=(const Sanduhr&) = delete;
};

// A temporary file, removed when the command ends.
struct TempDatei {
    std::string pfad;
    ~TempDatei()
    {
        if (!pfad.empty())
            std::remove(pfad.c_str());  // gone already when the command used it up
    }
};

// The extension the file dialog appends to a name typed without one:
// "*.SGH" and ".YQZ" give "SGH" and "YQZ".
std::string dialogEndung(std::string standard)
{
    const auto punkt = standard.find_last_of('.');
    return punkt == std::string::npos ? standard : standard.substr(punkt + 1);
}

std::string endungGross(const std::string& pfad)
{
    return pfad.size() >= 4 ? base::UCase(pfad.substr(pfad.size() - 4)) : base::UCase(pfad);
}

const char* const kMakroFilter = "Makro Dateien (*.MKR)|*.MKR";

} // namespace

DrawFrm::DrawFrm() : Form("DrawFrm")
{
    setCaption("Zeichnung");
    setKeyPreview(true);
    setClientSize(9600, 7200);
    Toolvane.Move(0, 0, 9600, 390);
    Skitzel.Move(0, 390, 9600, 6480);
    Stavel.Move(0, 6870, 9600, 330);

    const char* datei[] = {"&Neu", "-", "Makro öffnen ...", "Speichern als Makro unter ...", "-",
                           "Grafik öffnen ...", "Grafik speichern unter ...", "-", "Drucken ...", "-",
                           "Abbrechen", "Ok", "&Beenden"};
    for (std::int16_t i = 0; i < 13; ++i)
        forms::addMenuItem(menDatei, mDatei, i, datei[i]);
    struct Eintrag {
        const char* text;
        std::int16_t taste;
    };
    const Eintrag bearbeiten[] = {{"Kopieren", forms::vbKeyC},
                                  {"Einfügen", forms::vbKeyV},
                                  {"Alles markieren", forms::vbKeyA},
                                  {"-", 0},
                                  {"Text bearbeiten ...", forms::vbKeyT},
                                  {"-", 0},
                                  {"Oberkanten ausrichten", forms::vbKeyO},
                                  {"Unterkanten ausrichten", forms::vbKeyU},
                                  {"Rechts ausrichten", forms::vbKeyR},
                                  {"Links ausrichten", forms::vbKeyL},
                                  {"Gleiche Breite", forms::vbKeyB},
                                  {"Gleiche Höhe", forms::vbKeyH},
                                  {"Gleiche Größe", forms::vbKeyG}};
    for (std::int16_t i = 0; i < 13; ++i) {
        forms::Menu& m = forms::addMenuItem(menBearbeiten, mBearbeiten, i, bearbeiten[i].text);
        if (bearbeiten[i].taste)
            m.setShortcut(bearbeiten[i].taste, forms::vbCtrlMask);
    }
    forms::addMenuItem(menEinfuegen, mEinfuegen, 0, "&Variable ...").setShortcut(forms::vbKeyF2);
    forms::addMenuItem(menAnsicht, mAnsicht, 0, "Lineale");
    forms::addMenuItem(menAnsicht, mAnsicht, 1, "Rasterdialog ...");
    forms::addMenuItem(menAnsicht, mAnsicht, 2, "Hilfsfenster");

    menDatei.on(&forms::Menu::Click, [this](std::int16_t i) { menDatei_Click(i); });
    menBearbeiten.on(&forms::Menu::Click, [this](std::int16_t i) { menBearbeiten_Click(i); });
    menEinfuegen.on(&forms::Menu::Click, [this](std::int16_t) { VariableEinfuegen(); });
    menAnsicht.on(&forms::Menu::Click, [this](std::int16_t i) { menAnsicht_Click(i); });
    // The check mark follows the tool window, however it was opened or closed.
    Toolvane.ShowToolWindow = [this](std::int16_t visible) { menAnsicht(2).setChecked(visible != 0); };
}

DrawFrm::~DrawFrm()
{
    if (pp_)
        pp_->unsubscribe(this);
}

// ------------------------------------------------------------ public members

std::int16_t DrawFrm::SetGrafik(const std::vector<std::uint8_t>& ByteArray)
{
    return Skitzel.ctrl().SetDrawing(ByteArray, 1);
}

std::int16_t DrawFrm::GetGrafik(std::vector<std::uint8_t>& ByteArray, std::int32_t& NumBytes)
{
    NumBytes = Skitzel.ctrl().GetDrawingSize();
    if (NumBytes < 1)
        return 0;
    ByteArray.assign(static_cast<std::size_t>(NumBytes), 0);
    return Skitzel.ctrl().GetDrawing(ByteArray);
}

void DrawFrm::SetVars(const base::Variant& vVars, std::int32_t nNumVars)
{
    if (static_cast<std::int16_t>(nNumVars) < 1)
        return;
    vars_ = vVars;
    numVars_ = nNumVars;
}

void DrawFrm::SetIntersectionRect(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2)
{
    x1_ = x1;
    y1_ = y1;
    x2_ = x2;
    y2_ = y2;
}

void DrawFrm::ShowModal() { Show(forms::vbModal, ui::MainWindow()); }

void DrawFrm::UnloadEditor()
{
    if (isLoaded())
        forms::Unload(*this);
}

// ------------------------------------------------------------------- window

void DrawFrm::Form_Load()
{
    ui::L_FormAnpassen(*this);
    // Over the main window, never at the screen's corner over its menu bar.
    ui::L_FormZentrieren(*this, ui::MainWindow());
    skitzel::CSkitzelCtrl& c = Skitzel.ctrl();
    c.SetToolBar(Toolvane.hWnd());
    c.SetStatusBar(Stavel.hWnd());
    Toolvane.SetSkitzel(Skitzel.hWnd());
    Stavel.InitControl(0);
    c.InitControl(0);
    Toolvane.setShowRuler(1);
    menAnsicht(0).setChecked(true);
    // Snap to grid: the tool bar's button pressed and passed on (bit 1).
    forms::SendMessage(Toolvane.hWnd(), skitzel::DBM_SNAP, 0, 3);

    const std::int32_t b = InvisibleMenuItems;
    auto aus = [this](std::int16_t i) { menDatei(i).setVisible(false); };
    if (b & DRAW_MAKRO_OEFFNEN)
        aus(2);
    if (b & DRAW_MAKRO_SPEICHERN)
        aus(3);
    if ((b & DRAW_MAKRO_OEFFNEN) && (b & DRAW_MAKRO_SPEICHERN))
        aus(1);
    if (b & DRAW_GRAFIK_OEFFNEN)
        aus(5);
    if (b & DRAW_GRAFIK_SPEICHERN)
        aus(6);
    if ((b & DRAW_GRAFIK_OEFFNEN) && (b & DRAW_GRAFIK_SPEICHERN))
        aus(4);
    if (b & DRAW_DRUCKEN) {
        aus(8);
        aus(7);
    }
    if (b & DRAW_ABBRECHEN)
        aus(10);
    if (b & DRAW_OK)
        aus(11);
    if (b & DRAW_BEENDEN)
        aus(12);
    if ((b & DRAW_ABBRECHEN) && (b & DRAW_OK) && (b & DRAW_BEENDEN))
        aus(9);

    NeueGrafik();
    mEinfuegen.setVisible((opMode_ == 1 || opMode_ == 2) && numVars_ >= 1);
}

void DrawFrm::Form_Resize()
{
    const double h = ScaleHeight(), w = ScaleWidth();
    const double tbH = Toolvane.Height(), sbH = Stavel.Height();
    if (h <= 0 || w <= 0 || h - tbH - sbH <= 0)
        return;
    Toolvane.Move(0, 0, w, tbH);
    Skitzel.Move(0, Toolvane.Top() + Toolvane.Height(), w, h - Toolvane.Height() - sbH);
    Stavel.Move(0, Skitzel.Top() + Skitzel.Height(), w, sbH);
}

void DrawFrm::Form_KeyDown(std::int16_t& KeyCode, std::int16_t)
{
    if (KeyCode == forms::vbKeyF1) {
        KeyCode = 0;
        ui::ContextHelpOf(*this);
    } else if (KeyCode == forms::vbKeyEscape) {
        KeyCode = 0;
        Abbruch = 0;
        Hide();
    }
}

void DrawFrm::Form_QueryUnload(std::int16_t& Cancel, std::int16_t UnloadMode)
{
    // The close box hides the window after the save question; the opener
    // unloads it from code, which asks nothing more.
    if (UnloadMode == forms::vbFormCode)
        return;
    AenderungenSichern();
    Cancel = 1;
    Hide();
}

void DrawFrm::PreviewClosed()
{
    // The window takes the focus again: its drawing control gets it.
    if (isLoaded() && Visible() && Skitzel.isFocusable())
        Skitzel.SetFocus();
}

void DrawFrm::menDatei_Click(std::int16_t Index)
{
    switch (Index) {
    case 0: NeueGrafik(); return;
    case 2: MakroOeffnen(); return;
    case 3: MakroSpeichern(); return;
    case 5: GrafikOeffnen(); return;
    case 6: GrafikSpeichern(); return;
    case 8: GrafikDrucken(); return;
    case 10:
        Abbruch = -1;
        Hide();
        return;
    case 11:
        Abbruch = 0;
        Hide();
        return;
    case 12:
        AenderungenSichern();
        forms::Unload(*this);
        return;
    default: return;  // separators
    }
}

void DrawFrm::menBearbeiten_Click(std::int16_t Index)
{
    switch (Index) {
    case 0: anSkitzel(skitzel::DBM_COPY); return;
    case 1: anSkitzel(skitzel::DBM_PASTE); return;
    case 2: anSkitzel(skitzel::DBM_SELECTALL); return;
    case 4: anSkitzel(skitzel::DBM_EDITTEXT); return;
    default:
        // 6 to 12: align or size to the first selected object, lParam 1 to 7.
        if (Index >= 6 && Index <= 12)
            anSkitzel(skitzel::DBM_ALIGN, Index - 5);
        return;
    }
}

void DrawFrm::menAnsicht_Click(std::int16_t Index)
{
    switch (Index) {
    case 0: {
        const bool an = !menAnsicht(0).Checked();
        menAnsicht(0).setChecked(an);
        Toolvane.setShowRuler(an ? 1 : 0);
        return;
    }
    case 1: anSkitzel(skitzel::DBM_GRIDDIALOG); return;
    case 2: anSkitzel(skitzel::DBM_TOOLWINDOW, menAnsicht(2).Checked() ? 0 : 1); return;
    default: return;
    }
}

std::intptr_t DrawFrm::anSkitzel(std::uint32_t msg, std::intptr_t lParam)
{
    return forms::SendMessage(Skitzel.hWnd(), msg, 0, lParam);
}

void DrawFrm::warnung(const std::string& text) { forms::MsgBox(text, forms::vbExclamation, std::string("Achtung")); }

// ----------------------------------------------------------------- commands

void DrawFrm::NeueGrafik()
{
    AenderungenSichern();
    skitzel::CSkitzelCtrl& c = Skitzel.ctrl();
    c.Cls();
    c.ResetModified();
    if (opMode_ != 1 && opMode_ != 2)
        return;
    // The frame becomes the control's fixed background ...
    std::int32_t id = c.Add(skitzel::ToolRectangle, x1_, y1_, x2_, y2_, 0);
    c.SetPen(id, 0, 3, 0);
    anSkitzel(skitzel::DBM_SETFRAME);
    // ... and an invisible rectangle on layer 2 stays in the drawing, so
    // that every saved template carries the frame's extent.
    c.setCurrentLayer(2);
    id = c.Add(skitzel::ToolRectangle, x1_, y1_, x2_, y2_, 0);
    c.SetPen(id, 5, 1, 0);
    c.setCurrentLayer(1);
    c.setWorkingLayers(1);
}

void DrawFrm::AenderungenSichern()
{
    if (opMode_ == 0 || !Skitzel.ctrl().m_bModified)
        return;
    if (forms::MsgBox("Sollen die vorgenommenen Änderungen gespeichert werden?", forms::vbQuestion + forms::vbYesNo,
                      std::string("Speichern")) == forms::vbYes)
        GrafikSpeichern();
}

std::string DrawFrm::DateiDialog(const std::string& Titel, const std::string& Filter, const std::string& Standard,
                                 std::int16_t Modus)
{
    ComDlg.Flags = Modus == 1 ? 6 : 4100;
    ComDlg.DialogTitle = Titel;
    ComDlg.Filter = Filter;
    ComDlg.FilterIndex = 1;
    ComDlg.DefaultExt = dialogEndung(Standard);
    ComDlg.CancelError = true;
    ComDlg.InitDir = initDir_;
    try {
        if (Modus == 2)
            ComDlg.ShowOpen();
        else
            ComDlg.ShowSave();
    } catch (const base::RuntimeError& e) {
        if (e.number() == forms::cdlCancel)
            return {};
        // Any other failure of the dialog: the name it holds is used.
    }
    return ComDlg.FileName;
}

void DrawFrm::GrafikSpeichern()
{
    const std::string pfad =
        DateiDialog("Grafik speichern unter ...",
                    extensionDescr_ + "|" + extension_ +
                        "|Windows Enhanced Meta File (*.EMF)|*.EMF|Windows Meta File (*.WMF)|*.WMF",
                    extension_, 1);
    if (pfad.empty())
        return;
    Sanduhr sanduhr;
    skitzel::CSkitzelCtrl& c = Skitzel.ctrl();
    if (opMode_ == 1 || opMode_ == 2)
        anSkitzel(skitzel::DBM_REMOVEOUTSIDE);
    const std::int32_t groesse = c.GetDrawingSize();
    if (groesse <= 0)
        return;  // an empty drawing writes nothing and keeps what the file holds
    // The metafiles and the drawing buffer all go through a new file that
    // replaces the old one only when it is complete.
    bool ok = false;
    const std::string endung = endungGross(pfad);
    if (endung == ".EMF") {
        ok = c.SaveAsMetafile(pfad, 1) == 1;
    } else if (endung == ".WMF") {
        ok = c.SaveAsMetafile(pfad, 2) == 1;
    } else {
        std::vector<std::uint8_t> puffer(static_cast<std::size_t>(groesse));
        if (c.GetDrawing(puffer) == 1) {
            try {
                files::writeFileReplacing(pfad, puffer);
                ok = true;
            } catch (const base::RuntimeError&) {
                // Reported below; the old file is unchanged.
            }
        }
    }
    if (ok)
        c.ResetModified();
    else
        warnung("Die Grafik konnte nicht fehlerfrei gespeichert werden!");
}

void DrawFrm::GrafikOeffnen()
{
    // Opening replaces the drawing: a modified template is offered for
    // saving first.
    AenderungenSichern();
    const std::string pfad = DateiDialog("Grafik öffnen ...", extensionDescr_ + "|" + extension_, extension_, 2);
    if (pfad.empty())
        return;
    Sanduhr sanduhr;
    const auto bytes = DateiLesen(pfad);
    if (!bytes || Skitzel.ctrl().SetDrawing(*bytes, 1) != 1)
        warnung("Die Datei '" + pfad + "' konnte nicht fehlerfrei geladen werden!");
}

void DrawFrm::MakroSpeichern()
{
    const std::string pfad = DateiDialog("Makro speichern unter ...", kMakroFilter, "*.MKR", 1);
    if (pfad.empty())
        return;
    Sanduhr sanduhr;
    skitzel::CSkitzelCtrl& c = Skitzel.ctrl();
    // An empty drawing leaves an existing file of that name as it is.
    if (c.GetDrawingSize() <= 0)
        return;
    TempDatei temp{PrivateTempDatei(".EMF")};
    if (temp.pfad.empty() || c.SaveAsMetafile(temp.pfad, 1) != 1)
        return;  // the drawing control has reported why its metafile failed
    MakroBereich bereich;
    c.GetRange(bereich.MinX, bereich.MinY, bereich.MaxX, bereich.MaxY);
    const auto metafile = DateiLesen(temp.pfad);
    try {
        if (!metafile)
            base::raiseError(57, "Read " + temp.pfad);
        files::writeFileReplacing(pfad, MakroDateiBytes(bereich, *metafile));
    } catch (const base::RuntimeError&) {
        // The old file is unchanged; the user learns that nothing was saved.
        warnung("Die Grafik konnte nicht fehlerfrei gespeichert werden!");
    }
}

void DrawFrm::MakroOeffnen()
{
    const std::string pfad = DateiDialog("Makro öffnen ...", kMakroFilter, "*.MKR", 2);
    if (pfad.empty())
        return;
    Sanduhr sanduhr;
    std::ifstream in(pfad, std::ios::binary);
    std::vector<std::uint8_t> kopf(MakroKopfLaenge, 0);
    in.read(reinterpret_cast<char*>(kopf.data()), static_cast<std::streamsize>(kopf.size()));
    kopf.resize(in ? kopf.size() : static_cast<std::size_t>(std::max<std::streamsize>(0, in.gcount())));
    // A file shorter than its header record holds no metafile: refused.
    const auto bereich = MakroKopfLesen(kopf);
    if (!bereich) {
        warnung("Die ausgewählte Datei '" + pfad + "' ist keine gültige Makrodatei!");
        return;
    }
    in.clear();
    in.seekg(static_cast<std::streamoff>(MakroDatenStart));
    const std::vector<std::uint8_t> metafile((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The picture goes into a file of our own private folder, made
    // exclusively, so nothing else can stand in its place.
    TempDatei bild{PrivateTempDatei(".EMF")};
    if (bild.pfad.empty()) {
        warnung("Fehler beim Umbenennen einer temporären Datei! Der Vorgang wird abgebrochen");
        return;
    }
    {
        std::ofstream out(bild.pfad, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(metafile.data()), static_cast<std::streamsize>(metafile.size()));
        if (!out) {
            warnung("Fehler beim Umbenennen einer temporären Datei! Der Vorgang wird abgebrochen");
            return;
        }
    }
    skitzel::CSkitzelCtrl& c = Skitzel.ctrl();
    const std::int32_t id = c.Add(skitzel::ToolImage, bereich->MinX, bereich->MinY, bereich->MaxX, bereich->MaxY, 0);
    // The control reads the picture at once; the file goes with the command.
    c.SetImage(id, bild.pfad, 0);
}

void DrawFrm::GrafikDrucken()
{
    skitzel::CSkitzelCtrl& c = Skitzel.ctrl();
    if (c.GetDrawingSize() <= 0)
        return;
    TempDatei temp{PrivateTempDatei(".EMF")};
    if (temp.pfad.empty() || c.SaveAsMetafile(temp.pfad, 1) != 1)
        return;
    pp_ = prevora::PrevoraCls::create();
    pp_->subscribe(this);
    // The print server is released however the printout ends.
    struct Freigabe {
        DrawFrm& f;
        ~Freigabe()
        {
            f.pp_->unsubscribe(&f);
            f.pp_.reset();
        }
    } freigabe{*this};
    prevora::PrevoraCls& pp = *pp_;
    pp.setKopfHöhe(0);
    pp.setLegendenHöhe(0);
    pp.setFussHöhe(0);
    pp.setFußZeile(prevora::PP_KEIN_FUSS);
    pp.setPrintDlgFlagsEx(prevora::HIDE_SCREEN_BUTTON);
    prevora::PREVORA_PREVIEWMODE modus = prevora::PREV_MODE_DRUCKER;
    // A refused or cancelled start prints nothing.
    if (!pp.StartDoc(modus, 1, "", "H", prevora::TYPE_NORMAL))
        return;
    const std::int32_t w = pp.NettoDruckBreite(), h = pp.NettoDruckHöhe();
    pp.DrawPicture(0, 0, w - 10, h - 10, temp.pfad, prevora::DRUCK_BEREICH_NORMAL, 10);
    pp.EndDoc();
}

void DrawFrm::VariableEinfuegen()
{
    if (numVars_ < 1)
        return;
    std::int32_t zeile = 0;
    bool ok = false;
    ui::ShowArrayViewer(2, lang::Sprache().ResS(22515), vars_, zeile, ok);
    if (!ok || zeile < 1)
        return;
    skitzel::CSkitzelCtrl& c = Skitzel.ctrl();
    const std::int32_t id = c.Add(skitzel::ToolTextField, x1_ + 20, y1_ + 20, x1_ + 100, y1_ + 100, 0);
    if (id == -1)
        return;
    c.SetText(id, base::CStr(vars_.at(zeile, 1)), 0);
    c.AutoSizeText(id);
    c.SetPen(id, 5, 1, 0);
    PlatzhalterFreistellen(id);
}

// A placeholder inserted where another object already lies would hide it
// (or be hidden): it moves down below each object it meets at its spot,
// so every inserted placeholder stays visible and can be picked.
void DrawFrm::PlatzhalterFreistellen(std::int32_t id)
{
    skitzel::CSkitzelCtrl& c = Skitzel.ctrl();
    const skitzel::CDrawObject* neu = c.m_document.GetObject(id);
    if (!neu)
        return;
    constexpr std::int32_t kAbstand = 10;
    for (int runde = 0; runde < c.m_document.GetCount(); ++runde) {
        const gfx::Rect r = neu->GetBoundRect();
        std::int32_t unten = -1;
        for (int i = 0; i < c.m_document.GetCount(); ++i) {
            const skitzel::CDrawObject* o = c.m_document.GetObject(i);
            if (!o || o == neu || o->GetLayer() != neu->GetLayer() || o->GetKind() != skitzel::KindTextField)
                continue;
            const gfx::Rect b = o->GetBoundRect();
            if (b.left < r.right && r.left < b.right && b.top < r.bottom && r.top < b.bottom)
                unten = std::max(unten, b.bottom);
        }
        if (unten < 0)
            return;
        c.Offset(id, 0, unten + kAbstand - r.top);
    }
}

} // namespace printing
