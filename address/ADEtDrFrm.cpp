// The single label or envelope (see ADEtDrFrm.h).
#include "address/ADEtDrFrm.h"

#include "address/ADREtiketten.h"
#include "core/MainWindowLink.h"
#include "core/Settings.h"
#include "lang/YQ4SpracheCls.h"
#include "platform/base/Strings.h"
#include "platform/forms/Runtime.h"
#include "platform/print/Printers.h"
#include "printing/DruckEinrichtung.h"
#include "printing/Legendenwerte.h"
#include "platform/preview/PreviewControl.h"
#include "printserver/PrevoraBas.h"
#include "printserver/PrevoraCls.h"
#include "ui/AllgemLink.h"
#include "ui/FormLayout.h"
#include "ui/TXRoutines.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace address {

// The header only declares this nested type, so users of the form need not know ADREtiketten.h;
// being an EtikettAdresse, it goes to EtikettRTF as it is.
struct ADEtDrFrm::Adresse : EtikettAdresse {};

// All three buttons start at the same place; Form_Resize gives them their positions.
ADEtDrFrm::ADEtDrFrm() : Form("ADEtDrFrm"), adresse_(std::make_unique<Adresse>())
{
    setCaption("Etikett");
    setKeyPreview(true);
    setShowInTaskbar(false);
    C1.add(0, {0, 0, 1155, 345});
    C1.add(1, {0, 0, 1155, 345});
    C1.add(2, {0, 0, 1155, 345});
    // Index 2 passes all the conditions and only unloads. A declined question returns before the
    // Unload, so the window stays with the text as the user edited it.
    C1.on(&forms::CommandButton::Click, [this](std::int16_t i) {
        // A text that does not fit: the user learns which lines, and may
        // go back to the label to shorten it.
        if (i <= 1 && !DruckenTrotzÜberstand()) return;
        if (i == 0) EtikettDrucken(prevora::PREV_MODE_DRUCKER);
        if (i == 1) EtikettDrucken(prevora::PREV_MODE_BILDSCHIRM);
        forms::Unload(*this);
    });
}

// Defaulted here and not in the header, because the unique_ptr can delete Adresse only where the
// type is complete.
ADEtDrFrm::~ADEtDrFrm() = default;

void ADEtDrFrm::setAnsprechperson(const std::string& v) { adresse_->Ansprechperson = base::Trim(v); }
void ADEtDrFrm::setAdrAnrede(const std::string& v) { adresse_->AdrAnrede = base::Trim(v); }
void ADEtDrFrm::setAdrName1(const std::string& v) { adresse_->AdrName1 = base::Trim(v); }
void ADEtDrFrm::setAdrName2(const std::string& v) { adresse_->AdrName2 = base::Trim(v); }
void ADEtDrFrm::setAdrStr(const std::string& v) { adresse_->AdrStr = base::Trim(v); }
void ADEtDrFrm::setAdrPf(const std::string& v) { adresse_->AdrPf = base::Trim(v); }
void ADEtDrFrm::setAdrPlz(const std::string& v) { adresse_->AdrPlz = base::Trim(v); }
void ADEtDrFrm::setAdrOrt(const std::string& v) { adresse_->AdrOrt = base::Trim(v); }
void ADEtDrFrm::setAdrLand(const std::string& v) { adresse_->AdrLand = base::Trim(v); }

// Reads the settings, sizes the text control, fits the window around it, then fills in the text.
// The address lines must be set by then, as the RTF is built from them once, here.
void ADEtDrFrm::Form_Load()
{
    auto& s = lang::Sprache();
    // Holds off Form_Resize while the sizes below are still changing.
    geladen_ = false;
    setWidth(6820);
    setHeight(4500);
    ui::L_FormAnpassen(*this);
    ui::L_FormZentrieren(*this, dynamic_cast<forms::Form*>(core::mainWindowLink()));
    setCaption(s.ResS(5750));
    C1(0).setCaption(s.ResS(4840));
    C1(1).setCaption(s.ResS(4845));
    C1(2).setCaption(s.ResS(815));
    const EtikettenEinstellungen e = EtikettenLesen();
    drucker_ = e.drucker;
    TXE.setButtonBar(&TXB);
    TXE.setRuler(&TXR);
    const EtikettSeite seite = EtikettLayout(e);
    TXE.setWidth(seite.breite);
    TXE.setHeight(seite.hoehe);
    // The page is the whole A4 sheet and the margins leave the label's area free on it.
    // EtikettDrucken reads the same margins back to place the print.
    wordproc::PageSetup p;
    p.width = int(A4BreiteTwips);
    p.height = int(A4HoeheTwips);
    p.marginLeft = int(std::lround(seite.randL));
    p.marginTop = int(std::lround(seite.randO));
    p.marginRight = int(std::lround(seite.randR));
    p.marginBottom = int(std::lround(seite.randU));
    TXE.setPage(p);
    const double rahmenB = ui::L_GetSystemMetrics(32), rahmenH = ui::L_GetSystemMetrics(33);
    const double höhe = ui::L_GetSystemMetrics(4) + TXB.Height() + TXR.Height() + TXE.Height() + C1(0).Height() +
                        4 * rahmenB;
    // The window only grows for a large label: a needed height of 4800 or less leaves the height
    // it already has. The width below works the same way with 6200.
    if (höhe > 4800) setHeight(höhe);
    const double breite = TXE.Width() + 2 * rahmenH;
    if (breite > 6200) setWidth(breite);
    std::string rtf = EtikettRTF(*adresse_);
    ui::TX_SetText(TXE, rtf, false);
    // The font goes to the selection, so the text must be loaded and selected first. The selection
    // is then dropped, or the first key typed would replace the whole label.
    TXE.selectAll();
    TXE.setFontName(core::glPPLTxtFont.empty() ? "Arial" : core::glPPLTxtFont);
    TXE.setFontSize(11);
    TXE.setSelStart(0);
    TXE.setSelLength(0);
    // The calls of Form_Resize up to here returned at once, so the layout is made up for by hand.
    geladen_ = true;
    Form_Resize();
}

void ADEtDrFrm::Form_Resize()
{
    if (!geladen_) return;
    const double w = ScaleWidth(), h = ScaleHeight();
    const double gap = ui::L_GetSystemMetrics(32), rahmenH = ui::L_GetSystemMetrics(33);
    TXB.Move(0, 0, w, TXB.Height());
    TXR.Move(0, TXB.Height(), w, TXR.Height());
    TXE.setLeft(0);
    TXE.setTop(TXB.Height() + TXR.Height());
    const double bh = C1(0).Height(), bw = C1(0).Width();
    // In a window lower than a button the row stays at the top edge instead of moving above it.
    const double top = std::max(0.0, h - bh - rahmenH);
    // The screen button is centred and the others are placed from it. With w 6000, bw 1155 and gap
    // 30 it starts at 2422.5, the printer button at 1237.5 and cancel at 3607.5.
    C1(1).Move((w - bw) / 2, top, bw, bh);
    C1(0).Move(C1(1).Left() - gap - bw, top, bw, bh);
    C1(2).Move(C1(1).Left() + bw + gap, top, bw, bh);
}

// KeyPreview brings the keys here before the focused control; setting KeyCode to 0 keeps them from
// it.
void ADEtDrFrm::Form_KeyDown(std::int16_t& KeyCode, std::int16_t)
{
    if (KeyCode == forms::vbKeyEscape) {
        KeyCode = 0;
        Hide();
    } else if (KeyCode == forms::vbKeyF1) {
        KeyCode = 0;
        ui::ContextHelpOf(*this);
    }
}

std::vector<std::string> EtikettZeilenÜberstand(wordproc::TextControl& c, double druckbareHöhe)
{
    std::vector<std::string> out;
    const double oben = c.page().marginTop;
    // Page numbers count from 0. With a top margin of 567, a line at 2000 of height 250 ends at
    // 2817: a printable height of 2800 reports it, one of 2816 does not.
    for (const wordproc::LineInfo& l : c.layout().lines()) {
        // One twip of slack for the rounding of the line positions.
        const bool unterDemPapier = druckbareHöhe > 0 && l.page == 0 && oben + l.top + l.height > druckbareHöhe + 1;
        if (l.page < 1 && !unterDemPapier)
            continue;
        std::string zeile = base::Trim(c.document().plainText(l.position, l.length));
        // Cuts the line's own end characters, so that a line holding nothing but a break is not
        // reported.
        while (!zeile.empty() && (zeile.back() == '\r' || zeile.back() == '\n' || zeile.back() == '\f'))
            zeile.pop_back();
        if (!base::Trim(zeile).empty())
            out.push_back(base::Trim(zeile));
    }
    return out;
}

double EtikettDruckbareHöhe(const std::string& drucker)
{
    const preview::PreviewControl& vorschau = prevora::PreviewCtl();
    std::optional<print::PrinterInfo> geraet = drucker.empty() ? std::nullopt : print::findPrinter(drucker);
    if (!geraet && !vorschau.device().empty())
        geraet = print::findPrinter(vorschau.device());
    if (!geraet)
        geraet = print::defaultPrinter();
    // A user-defined size takes its measures from the preview, any other is looked up by its
    // number. Without a paper the result is 0, which switches off the height test in
    // EtikettZeilenÜberstand.
    std::optional<print::PaperSize> papier =
        vorschau.paperSize() == print::userPaperSize
            ? print::userPaper(vorschau.userPaperWidth(), vorschau.userPaperHeight())
            : print::findPaperSize(vorschau.paperSize());
    if (!papier)
        return 0;
    // At 1440 dots per inch the device's pixels are twips.
    return print::pageCaps(*geraet, *papier, print::Orientation::Portrait, 1440).height;
}

// Measures the control's present text, so the user's changes count.
bool ADEtDrFrm::DruckenTrotzÜberstand()
{
    const std::vector<std::string> rest = EtikettZeilenÜberstand(TXE, EtikettDruckbareHöhe(drucker_));
    if (rest.empty())
        return true;
    std::string text = "Diese Zeilen passen nicht auf das Etikett und werden nicht gedruckt:\n";
    for (const std::string& z : rest)
        text += "\n\u201E" + z + "\u201C";
    text += "\n\nTrotzdem drucken?";
    // The second button, No, is the default: pressing Enter does not print.
    return forms::MsgBox(text, forms::vbYesNo | forms::vbExclamation | forms::vbDefaultButton2,
                         lang::Sprache().ResS(5750)) == forms::vbYes;
}

// Device and margins are set before StartDoc, and the device context is asked for only after it.
// pp_ keeps the print server object after the return, for callers of pp().
bool ADEtDrFrm::EtikettDrucken(prevora::PREVORA_PREVIEWMODE modus)
{
    using namespace prevora;
    auto& s = lang::Sprache();
    printing::gLegKey.clear();
    const std::string titel = s.ResS(5755);
    // The window is hidden but still loaded, as TXE is read and printed below.
    Hide();
    pp_ = PrevoraCls::create();
    PrevoraCls& pp = *pp_;
    if (!drucker_.empty() && print::findPrinter(drucker_)) pp.setDevice(drucker_);
    // The label's place on the sheet comes from the text control's own
    // margins, printed onto the page's device context.
    const wordproc::PageSetup seite = TXE.page();
    pp.setObererRand(std::max(0, seite.marginTop));
    pp.setLinkerRand(std::max(0, seite.marginLeft));
    printing::SetDruckFuss(pp, PP_KEIN_FUSS);
    printing::SetDruckEinstellungen(pp, true);
    PREVORA_PREVIEWMODE m = modus;
    if (!pp.StartDoc(m, 1, titel, "H", TYPE_NORMAL)) return false;
    if (pp.hdc() != 0) {
        TXE.setPrintDevice(pp.hdc());
        // Only page 1 is printed; this is why text on later pages is named to the user beforehand.
        TXE.printPageOnDevice(1);
    }
    pp.EndDoc();
    return true;
}

void ShowADEtDrFrm(const EtikettAdresse& a)
{
    auto f = std::make_unique<ADEtDrFrm>();
    f->setAnsprechperson(a.Ansprechperson);
    f->setAdrAnrede(a.AdrAnrede);
    f->setAdrName1(a.AdrName1);
    f->setAdrName2(a.AdrName2);
    f->setAdrStr(a.AdrStr);
    f->setAdrPf(a.AdrPf);
    f->setAdrPlz(a.AdrPlz);
    f->setAdrLand(a.AdrLand);
    f->setAdrOrt(a.AdrOrt);
    // Returns once the window is hidden or unloaded. Escape only hides it, so the Unload below is
    // needed.
    f->Show(forms::vbModal);
    forms::Unload(*f);
}

} // namespace address
