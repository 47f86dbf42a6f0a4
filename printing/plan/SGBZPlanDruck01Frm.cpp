// The schedule print dialog: its two pages, the layout sketch, the sheet
// preview and the answers to the print server's events.
#include "printing/plan/SGBZPlanDruck01Frm.h"

#include "controls/plantrel/Plantrel.h"
#include "core/FilePaths.h"
#include "core/ValueHelpers.h"
#include "core/MainWindowLink.h"
#include "core/Settings.h"
#include "platform/base/Error.h"
#include "platform/base/Numeric.h"
#include "platform/base/Strings.h"
#include "platform/forms/PrinterObject.h"
#include "platform/forms/Runtime.h"
#include "platform/forms/Types.h"
#include "platform/gfx/Metafile.h"
#include "printing/plan/PrintWMFBas.h"
#include "printserver/PrevoraCls.h"
#include "ui/AllgemLink.h"
#include "ui/FormLayout.h"
#include "ui/TXRoutines.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <random>

namespace printing {

namespace {

// Ties go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. The preview and the sketch turn
// fractions of their box into pixels with it.
int rund(double v) { return static_cast<int>(base::roundHalfEven(v)); }

// Size of the whole form as Form_Load applies it: 110 wider and 410 higher than the client area
// set in the constructor. A change to one pair calls for the same change to the other.
constexpr double kBreite = 9200, kHoehe = 6500;

} // namespace

// Builds both pages in code and connects the handlers last, so the start values set on the way
// (one sheet each way, scale 100) reach no handler. The indices given to add() are the ones the
// handlers and the stored options use; renumbering a control means changing those too.
SGBZPlanDruck01Frm::SGBZPlanDruck01Frm() : Form("SGBZPlanDruck01Frm")
{
    setCaption("SiGe-Bauzeitplan drucken");
    setBorderStyle(forms::vbFixedDialog);
    setMinButton(false);
    setMaxButton(false);
    setShowInTaskbar(false);
    setKeyPreview(true);
    setClientSize(9090, 6090);

    for (std::int16_t p = 0; p < 2; ++p) {
        auto& s = SSPan.add(p, {60, 60, 8970, 5340});
        s.setBorderStyle(0);
    }
    // One entry per frame: seite is the page (index into SSPan) and the entry's position in the
    // table is the frame's index. Inserting an entry in the middle would shift the Frame(n)
    // numbers used below.
    struct Rahmen {
        std::int16_t seite;
        forms::Geometry ort;
        const char* titel;
    };
    const Rahmen rahmen[7] = {
        {0, {60, 60, 4380, 3060}, "Druckoptionen"},  {1, {60, 60, 5940, 5220}, "Vorschau"},
        {0, {4560, 60, 4380, 2160}, "Zusätzlich drucken"}, {1, {6120, 1080, 2790, 2880}, "Skalierung"},
        {0, {60, 3180, 8880, 2100}, "Entwurf"},      {1, {6120, 60, 2790, 900}, "Ausrichtung"},
        {0, {4560, 2280, 4380, 840}, "Info:"}};
    for (std::int16_t i = 0; i < 7; ++i) {
        auto& f = Frame.add(i, rahmen[i].ort);
        f.setCaption(rahmen[i].titel);
        f.setContainer(&SSPan(rahmen[i].seite));
    }

    // Page 1: blocks, coordination lines and the plan header.
    struct Box {
        std::int16_t index;
        forms::Geometry ort;
        const char* titel;
        std::int16_t rahmen;
    };
    const Box boxen[10] = {
        {8, {120, 270, 3600, 255}, "Gemeinsame Schutzeinrichtungen", 0},
        {0, {120, 555, 3600, 255}, "Gemeinsame Zuständigkeit", 0},
        {1, {120, 840, 3600, 255}, "Zuständige Gewerke", 0},
        {2, {120, 1125, 3600, 255}, "Koordinationslinien", 0},
        {9, {120, 1440, 3600, 255}, "Plankopf drucken", 0},
        {3, {120, 270, 1900, 255}, "Text", 2},
        {4, {120, 630, 1900, 255}, "LV Positionen", 2},
        {5, {120, 990, 1900, 255}, "Regelwerke", 2},
        {6, {120, 1350, 1900, 255}, "Pläne", 2},
        {7, {120, 1710, 1900, 255}, "Notizen", 2},
    };
    // Adds the boxes in index order and looks up each one's entry. The table must hold every index
    // from 0 to 9, since b is used straight after the search.
    for (std::int16_t i = 0; i < 10; ++i) {
        const Box* b = nullptr;
        for (const Box& x : boxen)
            if (x.index == i)
                b = &x;
        auto& c = Chk.add(i, b->ort);
        c.setCaption(b->titel);
        c.setContainer(&Frame(b->rahmen));
    }
    // Row i lies 360 below the one before and belongs to check box 3 + i: label 4 stands at 270 +
    // 4 * 360 = 1710, the same top as box 7.
    for (std::int16_t i = 0; i < 5; ++i) {
        auto& s = LenSpin.add(i, {2160, 240 + 360.0 * i, 900, 300});
        s.setMaxLength(3);
        s.setContainer(&Frame(2));
        auto& l = Lbl.add(i, {3180, 270 + 360.0 * i, 900, 255});
        l.setCaption("Zeichen");
        l.setContainer(&Frame(2));
    }
    KopfOpt.add(0, {360, 1725, 3600, 255}).setCaption("Standard-Plankopf");
    KopfOpt.add(1, {360, 1995, 3600, 255}).setCaption("Benutzerdefinierter Plankopf");
    for (std::int16_t i = 0; i < 2; ++i)
        KopfOpt(i).setContainer(&Frame(0));
    TxtPlankopfFile.setContainer(&Frame(0));
    TxtPlankopfFile.Move(360, 2295, 3480, 300);
    CmdSearchPlanKopf.setContainer(&Frame(0));
    CmdSearchPlanKopf.Move(3900, 2295, 360, 300);
    CmdSearchPlanKopf.setCaption("...");
    // The scale's caption takes two lines in the screen font.
    Lbl.add(5, {120, 2625, 3000, 390}).setCaption("Skalierungsfaktor für die Schrift der Haupttabelle ");
    Lbl(5).setContainer(&Frame(0));
    CSScale.setContainer(&Frame(0));
    CSScale.Move(3120, 2670, 780, 300);
    CSScale.setMin(1);
    CSScale.setMax(200);
    CSScale.setMaxLength(3);
    CSScale.setValue(100);
    Lbl.add(6, {3960, 2700, 300, 255}).setCaption("%");
    Lbl(6).setContainer(&Frame(0));
    Pic.add(0, {120, 240, 4200, 1740}).setContainer(&Frame(4));
    Pic(0).setBackColor(0xFFFFFF);
    Lbl.add(7, {120, 240, 4140, 540})
        .setCaption("Bis auf folgende Optionen werden alle Druckparameter von der aktuellen Bildschirmeinstellung "
                    "übernommen.");
    Lbl(7).setContainer(&Frame(6));

    // Page 2: the picture, the orientation and the sheets.
    Pic.add(1, {120, 300, 5700, 4800}).setContainer(&SSPan(1));
    // The picture box lies in the page, not in Frame(1), because VorschauAnpassen works from the
    // frame's Left and Top, which count from that same page.
    Pic(1).setBackColor(0xFFFFFF);
    Opt.add(0, {120, 270, 2400, 255}).setCaption("&Hochformat");
    Opt.add(1, {120, 555, 2400, 255}).setCaption("&Querformat");
    for (std::int16_t i = 0; i < 2; ++i)
        Opt(i).setContainer(&Frame(5));
    const char* seiten[2] = {"Seite(n) breit", "Seite(n) hoch"};
    for (std::int16_t i = 0; i < 2; ++i) {
        auto& s = CSSpin.add(i, {120, 270 + 390.0 * i, 720, 300});
        // Blaetter checks typed numbers against these same limits, so a grid has at most 10 x 10 =
        // 100 sheets.
        s.setMin(1);
        s.setMax(10);
        s.setMaxLength(2);
        s.setValue(1);
        s.setContainer(&Frame(3));
        Lbl.add(8 + i, {900, 300 + 390.0 * i, 1800, 255}).setCaption(seiten[i]);
        Lbl(8 + i).setContainer(&Frame(3));
    }
    Lbl.add(10, {120, 1110, 2600, 255}).setCaption("Tatsächlich bedruckte Seiten:");
    Lbl(10).setContainer(&Frame(3));
    lbBreit.setContainer(&Frame(3));
    lbBreit.Move(120, 1410, 420, 255);
    // Placeholder until VorschauZeichnen has worked out the first sheets.
    lbBreit.setCaption("###");
    Lbl.add(11, {600, 1410, 2100, 255}).setCaption("Seite(n) breit und");
    Lbl(11).setContainer(&Frame(3));
    lbHoch.setContainer(&Frame(3));
    lbHoch.Move(120, 1710, 420, 255);
    lbHoch.setCaption("###");
    Lbl.add(12, {600, 1710, 2100, 255}).setCaption("Seite(n) hoch");
    Lbl(12).setContainer(&Frame(3));
    // How many of the sheets asked for the picture leaves empty.
    Lbl.add(13, {120, 2010, 2580, 780}).setCaption("");
    Lbl(13).setContainer(&Frame(3));

    const char* knoepfe[5] = {"&Bildschirm", "&Drucker", "&Export Excel", "&Abbrechen", "&Weiter >"};
    // Left edges by button index, not from left to right: button 3 (cancel) stands at 7320, to the
    // right of button 4 at 5520. Form_Load then moves button 4 to the place of button 2.
    const double x[5] = {120, 1920, 3720, 7320, 5520};
    for (std::int16_t i = 0; i < 5; ++i)
        Cmd.add(i, {x[i], 5520, 1680, 420}).setCaption(knoepfe[i]);
    txt.setVisible(false);

    Chk.on(&forms::CheckBox::Click, [this](std::int16_t i) { Chk_Click(i); });
    Cmd.on(&forms::CommandButton::Click, [this](std::int16_t i) { Cmd_Click(i); });
    Opt.on(&forms::OptionButton::Click, [this](std::int16_t i) { Opt_Click(i); });
    CSSpin.on(&widgora::SpinCtl::Change, [this](std::int16_t) { VorschauZeichnen(); });
    // A number typed into a sheet spinner counts as soon as it stands there.
    for (std::int16_t i = 0; i < 2; ++i)
        CSSpin(i).textBox().Change = [this] { VorschauZeichnen(); };
    CmdSearchPlanKopf.Click = [this] { CmdSearchPlanKopf_Click(); };
    // Both painters draw from state prepared beforehand (the stored bar lengths, the computed
    // tiles), so a repaint repeats the same picture without working it out again.
    Pic(0).Paint = [this](gfx::Canvas& dc) { skizzeMalen(dc); };
    Pic(1).Paint = [this](gfx::Canvas& dc) { vorschauMalen(dc); };
}

// The print server object knows this form by its plain address, so the subscription has to end
// before the form is gone. After Form_Unload PP is already empty and nothing is left to do here.
SGBZPlanDruck01Frm::~SGBZPlanDruck01Frm()
{
    if (PP)
        PP->unsubscribe(this);
}

namespace {
// Tips of the options that the editor's state or another option keeps
// from being ticked.
constexpr const char* kOhneGemeinsamkeiten =
    "Nur wählbar, wenn im SiGe-Plan „Gemeinsame Zuständigkeiten + Zuständige Gewerke“ eingeblendet ist (Menü "
    "Ansicht).";
constexpr const char* kNurMitSchutzeinrichtungen = "Nur zusammen mit „Gemeinsame Schutzeinrichtungen“ wählbar.";
} // namespace

void SGBZPlanDruck01Frm::Form_Load()
{
    // While this is set SkizzeZeichnen returns at once. Ticking boxes and loading the options
    // below fire click handlers that would each redraw the sketch; one drawing after the flag is
    // cleared replaces them.
    Laedt = true;
    setWidth(kBreite);
    setHeight(kHoehe);
    ui::L_FormAnpassen(*this);
    ui::L_FormZentrieren(*this, ui::MainWindow());
    // Page 2 is laid exactly over page 1 and stays hidden until Weiter swaps them. The output
    // buttons 0 to 2 wait hidden in the same way, since there is no picture to output yet.
    SSPan(1).setLeft(SSPan(0).Left());
    SSPan(1).setTop(SSPan(0).Top());
    SSPan(1).setVisible(false);
    Cmd(4).setLeft(Cmd(2).Left());
    Cmd(4).setTop(Cmd(2).Top());
    for (std::int16_t i = 0; i < 3; ++i)
        Cmd(i).setVisible(false);
    for (std::int16_t i = 0; i < 5; ++i) {
        LenSpin(i).setValue(10);
        LenSpin(i).setMin(5);
        LenSpin(i).setMax(100);
    }
    // This must run before DruckOptionen(1): the enabled state set here goes into the options read
    // there, and setOptionen leaves a box alone when it is marked as disabled. Ticking box 8 also
    // runs Chk_Click, which frees box 2.
    if (BearbFrm && BearbFrm->GZ_keitenAktiv()) {
        for (std::int16_t i : {0, 1, 8})
            Chk(i).setValue(forms::vbChecked);
    } else {
        // The tip says why they cannot be ticked.
        for (std::int16_t i : {0, 1, 2, 8}) {
            Chk(i).setEnabled(false);
            Chk(i).setToolTipText(kOhneGemeinsamkeiten);
        }
    }
    TxtPlankopfFile.setLocked(true);
    CmdSearchPlanKopf.setToolTipText("Benutzerdefinierten Plankopf suchen");
    // Comes after the defaults above, so stored answers replace them.
    DruckOptionen(1);
    Laedt = false;
    SkizzeZeichnen();
    std::string ordner, name, ext, laufwerk;
    core::D_SplitPath(core::AktProjekt, ordner, name, ext, laufwerk);
    // The one picture file that ErzeugeEMF writes and the preview, the print and the export read.
    // No separator is put in, so glTmpPf has to end with one.
    EMFDatei = core::glTmpPf + name + ".EMF";
}

void SGBZPlanDruck01Frm::Form_KeyDown(std::int16_t& KeyCode, std::int16_t)
{
    // Key preview is on, so the form sees the key as well as the control with the focus. Escape is
    // set to 0 before unloading so that it has no further effect.
    if (KeyCode == forms::vbKeyF1) {
        ui::ContextHelpOf(*this);
    } else if (KeyCode == forms::vbKeyEscape) {
        KeyCode = 0;
        forms::Unload(*this);
    }
}

void SGBZPlanDruck01Frm::Form_Unload(std::int16_t&)
{
    // Ends the subscription first, then gives up the print object. With PP empty, a late
    // PageSettingsChanged or AfterPrintDocumentCanceled finds nothing to rebuild.
    if (PP) {
        PP->unsubscribe(this);
        PP.reset();
    }
}

// ---------------------------------------------------------------- options

BZPDruckOptionen SGBZPlanDruck01Frm::optionen()
{
    // The enabled flags travel with the values, so that setOptionen can tell which boxes it may
    // set.
    BZPDruckOptionen o;
    for (std::int16_t i = 0; i < 10; ++i) {
        o.Chk[std::size_t(i)] = Chk(i).Value();
        o.ChkEnabled[std::size_t(i)] = Chk(i).Enabled();
    }
    for (std::int16_t i = 0; i < 5; ++i)
        o.LenSpin[std::size_t(i)] = static_cast<std::int16_t>(LenSpin(i).Value());
    o.Ausrichtung = ui::GetOptionIndex(*this, "Opt");
    o.SeitenBreit = static_cast<std::int16_t>(CSSpin(0).Value());
    o.SeitenHoch = static_cast<std::int16_t>(CSSpin(1).Value());
    o.TextFaktor = static_cast<std::int16_t>(CSScale.Value());
    o.Plankopf = ui::GetOptionIndex(*this, "KopfOpt");
    o.PlankopfDatei = TxtPlankopfFile.Text();
    return o;
}

void SGBZPlanDruck01Frm::setOptionen(const BZPDruckOptionen& o)
{
    // Each change has the effect of the same change by the user (a box's
    // click, an orientation's click).
    for (std::int16_t i = 0; i < 10; ++i)
        if (i != 8 && o.ChkEnabled[std::size_t(i)])
            Chk(i).setValue(o.Chk[std::size_t(i)]);
    for (std::int16_t i = 0; i < 5; ++i)
        LenSpin(i).setValue(o.LenSpin[std::size_t(i)]);
    // Selecting an orientation runs Opt_Click and so also sets the printer. A value other than 0
    // or 1 leaves the present choice as it is.
    if (o.Ausrichtung == 0 || o.Ausrichtung == 1)
        Opt(o.Ausrichtung).setValue(true);
    CSSpin(0).setValue(o.SeitenBreit);
    CSSpin(1).setValue(o.SeitenHoch);
    CSScale.setValue(o.TextFaktor);
    // Called directly because box 9 fires no click when its loaded value equals the one it has;
    // the plan header's controls would then keep their old state.
    PlankopfFreigeben();
    if (o.Plankopf == 0 || o.Plankopf == 1)
        KopfOpt(o.Plankopf).setValue(true);
    TxtPlankopfFile.setText(o.PlankopfDatei);
}

// Modus 1 loads the project's stored answers into the dialog, 2 saves the present ones; another
// value does nothing. Loading starts from the dialog's current answers, so a field the loader
// leaves untouched keeps its value.
void SGBZPlanDruck01Frm::DruckOptionen(std::int16_t Modus)
{
    const std::string datei = core::AktProjekt + ".PSGA";
    if (Modus == 1) {
        BZPDruckOptionen o = optionen();
        DruckOptionenLaden(o, datei);
        setOptionen(o);
    } else if (Modus == 2) {
        DruckOptionenSpeichern(optionen(), datei);
    }
}

void SGBZPlanDruck01Frm::PlankopfFreigeben()
{
    const bool an = Chk(9).Value() == forms::vbChecked;
    KopfOpt(0).setEnabled(an);
    KopfOpt(1).setEnabled(an);
    TxtPlankopfFile.setEnabled(an);
    CmdSearchPlanKopf.setEnabled(an);
}

// ---------------------------------------------------------------- handlers

void SGBZPlanDruck01Frm::Chk_Click(std::int16_t index)
{
    // Box 2 depends on box 8. Clearing box 8 also unticks box 2, because ErzeugeEMF reads only the
    // values and would otherwise pass on a tick in a disabled box.
    if (index == 8) {
        if (Chk(8).Value() != 0) {
            Chk(2).setEnabled(true);
            Chk(2).setToolTipText("");
        } else {
            Chk(2).setEnabled(false);
            Chk(2).setValue(forms::vbUnchecked);
            Chk(2).setToolTipText(kNurMitSchutzeinrichtungen);
        }
    } else if (index == 9) {
        PlankopfFreigeben();
    }
    SkizzeZeichnen();
}

void SGBZPlanDruck01Frm::Opt_Click(std::int16_t index)
{
    // The printer is switched before the preview is worked out, so the sheets are computed with
    // the new orientation in place.
    forms::Printer().setOrientation(index == 0 ? print::Orientation::Portrait : print::Orientation::Landscape);
    VorschauZeichnen();
}

void SGBZPlanDruck01Frm::CmdSearchPlanKopf_Click()
{
    // With CancelError set, a cancel arrives as error 32755 and is caught below. Another error is
    // passed on to the caller.
    CommonDialog.CancelError = true;
    CommonDialog.DefaultExt = ".SGH";
    CommonDialog.DialogTitle = "Plankopf wählen";
    CommonDialog.Filter = "Custra Planköpfe|*.SGH";
    CommonDialog.Flags = 2627588;
    CommonDialog.InitDir = core::glDocVorlPf;
    CommonDialog.FileName.clear();
    try {
        if (!CommonDialog.ShowOpen())
            return;
    } catch (const base::RuntimeError& e) {
        if (e.number() == 32755)
            return; // cancelled: everything stays
        throw;
    }
    TxtPlankopfFile.setText(CommonDialog.FileName);
    // Choosing a file also selects the custom header, because Weiter passes the file on only when
    // that option is set.
    KopfOpt(1).setValue(true);
}

void SGBZPlanDruck01Frm::Cmd_Click(std::int16_t index)
{
    // Button 0 does not unload: the dialog stays loaded behind the preview until PreviewClosed.
    // Button 2 saves the options itself, while 0 and 1 leave that to ausgeben; button 3 leaves
    // without saving.
    switch (index) {
    case 4:
        Weiter();
        break;
    case 0:
        ausgeben(true);
        break;
    case 1:
        ausgeben(false);
        forms::Unload(*this);
        break;
    case 2:
        ExcelExport(EMFDatei);
        DruckOptionen(2);
        forms::Unload(*this);
        break;
    case 3:
        forms::Unload(*this);
        break;
    default:
        break;
    }
}

// Goes from page 1 to page 2 in a fixed order: check the header file, warn about an empty time
// axis, make the picture, fit the preview box, then swap the pages. Each early return comes before
// the swap, so the user stays on page 1 with the answers intact.
void SGBZPlanDruck01Frm::Weiter()
{
    if (Chk(9).Value() == forms::vbChecked && KopfOpt(1).Value()) {
        // The overload with an error code does not throw; a path that cannot be examined counts as
        // not existing and leads to the message.
        std::error_code ec;
        if (!std::filesystem::is_regular_file(TxtPlankopfFile.Text(), ec)) {
            forms::MsgBox("Der angegebene benuterdefinierte Plankopf '" + TxtPlankopfFile.Text() +
                              "' existiert nicht!",
                          forms::vbInformation, "Achtung");
            return;
        }
    }
    // A plan without tasks skips the question, since it has no bars that could lie outside the
    // axis.
    if (BearbFrm && !BearbFrm->BZP().tasks().empty() && BalkenImZeitraum(BearbFrm->BZP()) == 0) {
        // The print takes the chart's time axis as the screen shows it: one
        // that holds none of the plan's bars would print an empty chart.
        plantrel::PlantrelCtrl& bzp = BearbFrm->BZP();
        plantrel::Day frueh = bzp.rangeStart(), spaet = bzp.rangeEnd();
        bzp.GetMinBauBeginnMaxBauEnde(frueh, spaet);
        const std::string text = "Die Zeitachse des Bauzeitenplans (" + core::G_Num2Datum(bzp.rangeStart()) + " bis " +
                                 core::G_Num2Datum(bzp.rangeEnd()) + ") enthält keinen Balken des Plans (" +
                                 core::G_Num2Datum(frueh) + " bis " + core::G_Num2Datum(spaet) +
                                 ").\nDie Zeitskala lässt sich unter „Balkendiagramm > Zeitskala > Anpassen“ "
                                 "einstellen.\n\nTrotzdem fortfahren?";
        if (forms::MsgBox(text, forms::vbYesNo | forms::vbExclamation, "Achtung") != forms::vbYes)
            return;
    }
    forms::Screen().setMousePointer(forms::vbHourglass);
    std::int16_t art = ui::GetOptionIndex(*this, "KopfOpt");
    const std::string vorlage = KopfOpt(1).Value() ? TxtPlankopfFile.Text() : std::string();
    // Puts the mouse pointer back on every way out of the method, including the early returns and
    // an exception from making the picture.
    struct Zeiger {
        ~Zeiger() { forms::Screen().setMousePointer(forms::vbDefault); }
    } zeiger;
    // A failed picture keeps the dialog on page 1: no older picture is
    // previewed or printed.
    if (!ErzeugeEMF(Chk(9).Value() != 0, art, vorlage))
        return;
    Pic(1).setBackColor(0xFFFFFF);
    Pic(1).setBorderStyle(0);
    // Reads the picture's size, which VorschauZeichnen needs: without it that method returns
    // before computing any sheets.
    if (!VorschauAnpassen()) {
        forms::MsgBox("Der Plan konnte nicht dargestellt werden: das Bild hat keine Größe.", forms::vbExclamation,
                      "Achtung");
        return;
    }
    SSPan(0).setVisible(false);
    Cmd(4).setVisible(false);
    VorschauZeichnen();
    for (std::int16_t i = 0; i < 3; ++i)
        Cmd(i).setVisible(true);
    SSPan(1).setVisible(true);
    for (std::int16_t i = 0; i < 5; ++i)
        Cmd(i).ZOrder(0);
}

// Sends the picture to the screen preview or to the printer. Hiding the dialog lets the modal Show
// in SGBZPlanDrucken return while the form stays loaded to answer the preview's events.
void SGBZPlanDruck01Frm::ausgeben(bool bildschirm)
{
    if (bildschirm)
        Hide();
    const std::string o = Opt(0).Value() ? "H" : "Q";
    // Each output gets a new print object. The old one is unsubscribed first, so that closing an
    // earlier preview does not reach PreviewClosed and unload this dialog.
    if (PP)
        PP->unsubscribe(this);
    PP = prevora::PrevoraCls::create();
    PP->subscribe(this);
    // The margins are 10 mm at the top, left and right with no footer. VorschauZeichnen and
    // vorschauNeu pass the same four numbers; they must change together or the sheets shown differ
    // from those printed.
    WMF_Drucken(EmfCtrl, EMFDatei, "Bauzeitplan", bildschirm ? -1 : 0, CSSpin(0).Value(), CSSpin(1).Value(), o, {},
                *PP, 100, 0, 100, 100, linien_);
    DruckOptionen(2);
    if (bildschirm)
        for (std::int16_t i = 0; i < 5; ++i)
            Cmd(i).ZOrder(0);
}

bool SGBZPlanDruck01Frm::ErzeugeEMF(bool bPrintPlanKopf, std::int16_t& nPlanKopfArt, const std::string& strUdtPlankopf)
{
    // Without an editor there is no plan to draw, and Weiter treats false as a failed picture and
    // stays on page 1.
    if (!BearbFrm)
        return false;
    BZPlanDruckWahl wahl;
    for (std::int16_t i = 0; i < 10; ++i)
        wahl.Chk[std::size_t(i)] = Chk(i).Value();
    for (std::int16_t i = 0; i < 5; ++i)
        wahl.LenSpin[std::size_t(i)] = static_cast<std::int16_t>(LenSpin(i).Value());
    wahl.CSScale = static_cast<std::int16_t>(CSScale.Value());
    // The stored text, RTF or plain, through the hidden text control.
    auto klartext = [this](const std::string& t) {
        // The control is emptied first so that nothing of the previous text remains, and it is
        // filled from a copy so that the caller's string stays unchanged.
        txt.setText("");
        std::string kopie = t;
        ui::TX_SetText(txt, kopie, false);
        return txt.text();
    };
    // linien_ is filled along with the picture and later goes to the tiling and the print, so
    // sheets can end between rows. It belongs to the file written here and is valid only together
    // with it.
    return printing::ErzeugeEMF(*BearbFrm, wahl, bPrintPlanKopf, nPlanKopfArt, strUdtPlankopf,
                                BZPlanDateien{PSGKan, PSFKan, PSFInd}, EMFDatei, klartext, &linien_);
}

// ---------------------------------------------------------------- preview

bool SGBZPlanDruck01Frm::VorschauAnpassen()
{
    // The size is kept in the form because vorschauMalen needs it to convert the sheet edges from
    // picture units to pixels.
    EMFHoehe = EmfCtrl.GetEMFHeight(EMFDatei);
    EMFBreite = EmfCtrl.GetEMFWidth(EMFDatei);
    VorschauRahmen pic;
    const VorschauRahmen frame{Frame(1).Left(), Frame(1).Top(), Frame(1).Width(), Frame(1).Height()};
    if (!printing::VorschauAnpassen(frame, EMFBreite, EMFHoehe, pic))
        return false;
    Pic(1).setLeft(pic.Left);
    Pic(1).setTop(pic.Top);
    Pic(1).setWidth(pic.Width);
    Pic(1).setHeight(pic.Height);
    Pic(1).ZOrder(0);
    return true;
}

// Returns the sheet count of one spinner, preferring what is typed in its box. "7" gives 7; "12"
// exceeds the maximum of 10, and an empty or non-numeric text has no number, so these fall back to
// the up-down control's value. Two digits at most also keep stoi from overflowing.
int SGBZPlanDruck01Frm::Blaetter(std::int16_t index)
{
    widgora::SpinCtl& spin = CSSpin(index);
    const std::string t = base::Trim(spin.textBox().Text());
    if (!t.empty() && t.size() <= 2 && std::all_of(t.begin(), t.end(), [](unsigned char c) { return std::isdigit(c); })) {
        const int n = std::stoi(t);
        if (n >= spin.Min() && n <= spin.Max())
            return n;
    }
    return spin.upDown().ctrl().Value();
}

void SGBZPlanDruck01Frm::VorschauZeichnen()
{
    const int pw = Blaetter(0), ph = Blaetter(1);
    // Cleared first, so that an early return leaves no old division on the picture: vorschauMalen
    // draws nothing without sheets.
    kacheln_ = {};
    if (pw == 0 || ph == 0 || EMFBreite <= 0 || EMFHoehe <= 0) {
        Pic(1).Refresh();
        return;
    }
    // The figures are those of the sheets the output prints.
    kacheln_ = WMF_Kacheln(EmfCtrl, EMFDatei, pw, ph, Opt(0).Value() ? "H" : "Q", {}, 100, 0, 100, 100, linien_);
    if (!kacheln_.blaetter.empty()) {
        lbBreit.setCaption(std::to_string(kacheln_.breit));
        lbHoch.setCaption(std::to_string(kacheln_.hoch));
        // For 2 sheets across and 3 down with 2 left empty the text reads "2 der 6 Seiten ...".
        // With none empty the label is blanked, which removes the note of an earlier grid.
        Lbl(13).setCaption(kacheln_.leer == 0 ? std::string()
                                              : std::to_string(kacheln_.leer) + " der " + std::to_string(pw * ph) +
                                                    " Seiten blieben leer und werden nicht gedruckt.");
    }
    Pic(1).Refresh();
}

void SGBZPlanDruck01Frm::vorschauMalen(gfx::Canvas& dc)
{
    if (kacheln_.blaetter.empty())
        return;
    // The box is measured in twips and drawn in pixels: at 15 twips per pixel a width of 5700
    // becomes 380.
    const double tpp = forms::Screen().TwipsPerPixelX();
    const int bw = rund(Pic(1).ScaleWidth() / tpp), bh = rund(Pic(1).ScaleHeight() / tpp);
    dc.fillRect(gfx::Rect{0, 0, bw, bh}, gfx::solidBrush(0xFFFFFF));
    try {
        gfx::Metafile::load(EMFDatei).play(dc, gfx::Rect{0, 0, bw, bh});
    } catch (const base::RuntimeError&) {
        // A picture that cannot be read shows only its division.
    }
    // The strips' edges, from picture units to the box's pixels.
    const double kx = bw / double(EMFBreite), ky = bh / double(EMFHoehe);
    dc.selectPen(gfx::makePen(0, 2, gfx::rgb(0, 200, 0)));
    // The lines stop at the last edge of the other direction, so the grid covers the sheets and
    // not the whole box. Both edge lists must therefore have entries whenever there are sheets.
    for (double x : kacheln_.xKanten) {
        dc.moveTo(rund(x * kx), 0);
        dc.lineTo(rund(x * kx), rund(kacheln_.yKanten.back() * ky));
    }
    for (double y : kacheln_.yKanten) {
        dc.moveTo(0, rund(y * ky));
        dc.lineTo(rund(kacheln_.xKanten.back() * kx), rund(y * ky));
    }
}

// ---------------------------------------------------------------- sketch

void SGBZPlanDruck01Frm::SkizzeZeichnen()
{
    if (Laedt)
        return;
    // New random bar lengths for every sketch (fractions of the bar room).
    std::mt19937 zufall(static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::uniform_real_distribution<double> r(0.0, 1.0);
    skizzenBalken_.clear();
    // The lengths are kept as millionths and drawn from later, so a repaint shows the same bars
    // and only a new sketch changes them.
    for (int i = 0; i < 100; ++i)
        skizzenBalken_.push_back(static_cast<int>(r(zufall) * 1000000));
    skizzeDa_ = true;
    Pic(0).setBorderStyle(1);
    Pic(0).setAutoRedraw(true);
    Pic(0).Refresh();
}

void SGBZPlanDruck01Frm::skizzeMalen(gfx::Canvas& dc)
{
    if (!skizzeDa_)
        return;
    const double TX = forms::Screen().TwipsPerPixelX();
    // The sketch in pixels: W x H of the box.
    const double W = rund(Pic(0).ScaleWidth() / TX), H = rund(Pic(0).ScaleHeight() / TX);
    // A filled box uses its colour for both outline and area; otherwise the empty brush leaves
    // what lies beneath visible.
    auto box = [&](double l, double t, double r, double b, gfx::Color c, bool gefuellt) {
        dc.selectPen(gfx::makePen(0, 1, c));
        dc.selectBrush(gefuellt ? gfx::solidBrush(c) : gfx::nullBrush());
        dc.rectangle(rund(l), rund(t), rund(r), rund(b));
    };
    auto linie = [&](double x1, double y1, double x2, double y2, gfx::Color c) {
        dc.selectPen(gfx::makePen(0, 1, c));
        dc.moveTo(rund(x1), rund(y1));
        dc.lineTo(rund(x2), rund(y2));
    };
    auto text = [&](double l, double t, double r, double b, const std::string& s, unsigned ausrichtung) {
        gfx::Rect rc{rund(l), rund(t), rund(r), rund(b)};
        dc.setBkMode(gfx::BkMode::Transparent);
        dc.setTextColor(0);
        dc.drawText(s, rc, ausrichtung | gfx::dt::SingleLine | gfx::dt::VCenter | gfx::dt::NoPrefix);
    };
    dc.fillRect(gfx::Rect{0, 0, rund(W), rund(H)}, gfx::solidBrush(0xFFFFFF));
    gfx::Font f;
    f.faceName = "Arial";
    // Three percent of the height but at least 6 pixels: a box 116 pixels high would give 3, so 6
    // is used.
    f.height = -std::max(6, rund(0.03 * H));
    dc.selectFont(f);

    box(0, 0, 0.75 * W, 0.06 * H, gfx::rgb(192, 192, 192), true);
    text(0, 0, 0.5 * W, 0.06 * H, "Tabellen-Überschriften", gfx::dt::Center);
    linie(0.5 * W, 0, 0.5 * W, 0.06 * H, 0);
    text(0.5 * W, 0, 0.75 * W, 0.05 * H, "Zeitleiste", gfx::dt::Center);
    box(0.75 * W, 0, W, H, 0, false);
    linie(0.75 * W, 0.75 * H, W, 0.75 * H, 0);
    text(0.75 * W, 0.75 * H, W, H, "Plankopf", gfx::dt::Center);

    const bool gz = Chk(0).Value() == 1, zg = Chk(1).Value() == 1, gs = Chk(8).Value() == 1;
    // Each ticked block takes a tenth of the height at the bottom and the rows end above it: with
    // two blocks ticked they stop at 0.8 * H.
    double anteil = 1.0 - (gz ? 0.1 : 0) - (zg ? 0.1 : 0) - (gs ? 0.1 : 0);
    const int schritt = rund(0.02 * H);
    std::size_t i = 0;
    gfx::Font klein = f;
    klein.height = -std::max(4, rund(0.015 * H));
    dc.selectFont(klein);
    // In a very low box the step rounds to 0 (20 pixels high gives 0.4), and the loop would then
    // not advance.
    if (schritt > 0)
        for (int c = rund(0.06 * H); c <= rund(anteil * H); c += schritt) {
            linie(0, c, 0.75 * W, c, 0);
            // With W = 280 and a stored 500000 the bar is (70 + 1) * 0.5 = 35.5, cut to 35 pixels,
            // and its row reads "Task 36". The index wraps round, so more than 100 rows reuse the
            // lengths.
            const int L = static_cast<int>((0.25 * W + 1) * (skizzenBalken_[i % skizzenBalken_.size()] / 1e6));
            ++i;
            box(0.5 * W, c + 0.005 * W, 0.5 * W + L, c + 0.01 * W, gfx::rgb(0, 0, 255), true);
            text(0, c, 0.25 * W, c + schritt, "Task " + std::to_string(L + 1), gfx::dt::Left);
            text(0.25 * W, c, 0.5 * W, c + schritt, "06.07.2000  " + std::to_string(L + 1), gfx::dt::Left);
        }
    linie(0, anteil * H, 0.75 * W, anteil * H, 0);
    dc.selectFont(f);
    if (gs) {
        // The strips stack from the bottom: trades, then responsibility, then protective
        // equipment. With all three ticked this one starts at 0.72 * H; with neither of the others
        // it moves down to 0.92 * H.
        const double g = gz && zg ? 0.7 : (gz || zg) ? 0.8 : 0.9;
        box(0, (g + 0.02) * H, 0.75 * W - 1, (g + 0.08) * H, gfx::rgb(0, 255, 0), true);
        text(0, (g + 0.02) * H, 0.5 * W - 1, (g + 0.08) * H, "Gem. Schutzeinrichtungen", gfx::dt::Right);
        if (Chk(2).Value() == 1)
            for (int k = 1; k <= 3; ++k) {
                // Each coordination line runs right from a table row, down, and back left into the
                // green strip. For k = 1 it leaves at 0.25 * H and turns at 0.12 * W; k = 3 leaves
                // at 0.61 * H and turns at 0.14 * W, so the vertical parts lie side by side.
                const double y = rund((0.18 * k + 0.07) * H);
                const double x0 = 0.11 * W, xi = (0.1 + 0.01 * (k + 1)) * W;
                const double yb = (g + 0.02 * (k + 1)) * H;
                linie(x0, y, xi, y, gfx::rgb(255, 0, 0));
                linie(xi, y, xi, yb, gfx::rgb(255, 0, 0));
                linie(xi, rund(yb), x0, rund(yb), gfx::rgb(255, 0, 0));
            }
    }
    if (gz) {
        const double g = zg ? 0.8 : 0.9;
        box(0, (g + 0.02) * H, 0.75 * W - 1, (g + 0.08) * H, gfx::rgb(255, 255, 0), true);
        text(0, (g + 0.02) * H, 0.5 * W - 1, (g + 0.08) * H, "Gem. Zuständigkeit", gfx::dt::Right);
    }
    if (zg) {
        box(0, 0.92 * H, 0.75 * W - 1, 0.98 * H, gfx::rgb(0, 255, 255), true);
        text(0, 0.92 * H, 0.5 * W - 1, 0.98 * H, "Zuständige Gewerke", gfx::dt::Right);
    }
    // Drawn last, because the strips above would otherwise cover the line between table and chart.
    linie(0.5 * W, 0, 0.5 * W, H, 0);
}

// ---------------------------------------------------------------- print events

void SGBZPlanDruck01Frm::vorschauNeu()
{
    // The orientation comes from the print object, not from the dialog's option, as it may have
    // been changed in the preview. It is read before Reset clears the document; the new one then
    // goes into the same object, which keeps the subscription. Callers must make sure PP is set.
    const std::string o = PP->Orientation() != 0 ? "Q" : "H";
    PP->Reset(false);
    WMF_Drucken(EmfCtrl, EMFDatei, "Bauzeitplan", -1, CSSpin(0).Value(), CSSpin(1).Value(), o, {}, *PP, 100, 0, 100,
                100, linien_);
}

// The dialog was only hidden for the preview, so closing that is what finally unloads it.
void SGBZPlanDruck01Frm::PreviewClosed() { forms::Unload(*this); }

void SGBZPlanDruck01Frm::LayoutThumbNails(std::int16_t& NumberX)
{
    // Answers with the number asked for in the spinner, even if fewer sheets across are printed.
    NumberX = static_cast<std::int16_t>(CSSpin(0).Value());
}

void SGBZPlanDruck01Frm::PageSettingsChanged(std::int32_t& Action, std::int32_t& Result)
{
    // Action 1 is answered with -1 in Result; action 3 builds the document again with the new
    // settings. Other actions leave both values as they came.
    if (Action == 1)
        Result = -1;
    else if (Action == 3 && PP)
        vorschauNeu();
}

void SGBZPlanDruck01Frm::AfterPrintDocumentCanceled()
{
    if (!PP)
        return;
    // The cancelled document is built afresh before it is sent out again with the last settings.
    vorschauNeu();
    PP->PrintDoc(false, "", false, prevora::PF_LETZE_EINSTELLUNGEN);
}

// Hands out the single dialog: a visible one is returned as it is, otherwise a new one takes its
// place. The old form is destroyed then, so a reference from an earlier call must not be kept.
SGBZPlanDruck01Frm& SGBZPlanDruck01()
{
    static std::unique_ptr<SGBZPlanDruck01Frm> instanz;
    // A dialog that was unloaded (or is still hidden behind an old preview)
    // makes room for a new one.
    if (!instanz || !instanz->isLoaded() || !instanz->Visible()) {
        // Unloading before the replacement runs Form_Unload, which ends the subscription to an old
        // preview still open.
        if (instanz && instanz->isLoaded())
            forms::Unload(*instanz);
        instanz = std::make_unique<SGBZPlanDruck01Frm>();
    }
    return *instanz;
}

void SGBZPlanDrucken(BZPlanEditor& editor, std::int16_t psgKan, std::int16_t psfKan, std::int32_t psfInd)
{
    SGBZPlanDruck01Frm& f = SGBZPlanDruck01();
    // Set before Show, because Form_Load asks the editor which boxes may be ticked. Only the
    // address is kept, so the editor must outlive the dialog's use of it.
    f.BearbFrm = &editor;
    f.PSGKan = psgKan;
    f.PSFKan = psfKan;
    f.PSFInd = psfInd;
    // Returns when the dialog unloads, or hides itself for the preview; it
    // then stays loaded until the preview closes.
    f.Show(forms::vbModal);
}

} // namespace printing
