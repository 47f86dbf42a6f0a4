// The LV explorer: tree, text pane, labels, splitter; OK hands back a record.
#include "lv/LVBaumFrm.h"

#include "lv/LVBaum.h"
#include "lv/LVDatei_p.h"
#include "lv/LVFenster.h"
#include "lv/LVModul01.h"
#include "lv/LVSatz.h"

#include "core/DB_Datei.h"
#include "core/DB_Satz.h"
#include "core/DB_SatzIO.h"
#include "core/MainWindowLink.h"
#include "core/Settings.h"
#include "core/Tracing.h"
#include "lang/YQ4SpracheCls.h"
#include "platform/base/Strings.h"
#include "platform/base/Variant.h"
#include "platform/comctl/PicturePainter.h"
#include "platform/forms/Runtime.h"
#include "printing/DruckEinrichtung.h"
#include "printing/Legendenwerte.h"
#include "printserver/PrevoraCls.h"
#include "ui/TXRoutines.h"
#include "ui/AllgemLink.h"
#include "ui/FormLayout.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace lv {

namespace {
// Twips of the pane per step of its scroll bar (the bar's range is 16-bit).
constexpr int kScrollSchritt = 15;
} // namespace

namespace {

std::string res(std::int32_t nr) { return lang::Sprache().ResS(nr); }

// The record picture: a priced list, a sheet with rows and a price column.
void lvBild(comctl::PicturePainter& p)
{
    using namespace comctl::palette;
    p.sheet(1, 0, 15, 16);
    for (int y = 4; y < 14; y += 3) {
        p.line(3, y, 8, y, kGrey);
        p.line(10, y, 12, y, kBlue);
    }
}

// The project picture: the program's round mark with its initial.
void logoBild(comctl::PicturePainter& p)
{
    using namespace comctl::palette;
    p.disc(0, 0, 16, 16, kBlue, kBlue);
    p.text(0, 0, 16, 16, "Z", kPaper, 12);
}

} // namespace

LVBaumFrm::LVBaumFrm() : Form("LVBaumFrm")
{
    setCaption("LV - Explorer");
    setKeyPreview(true);
    setClientSize(9280, 5400);
    // Number and short text in the upper row; below the short text the
    // quantity, the kinds and the unit price, which the layout places side
    // by side under the short text's width: their widths add up to it, so
    // that none covers another, and the rows end before the print button
    // of the narrowest window.
    L1.add(1, {60, 4740, 1600, 285});
    L1.add(2, {1660, 4740, 4400, 285});
    L1.add(3, {1660, 5040, 1600, 285});
    L1.add(4, {4060, 5040, 2000, 285});
    L1.add(5, {3260, 5040, 800, 285});
    Cmd.add(0, {6620, 4980, 1200, 360});
    Cmd.add(1, {7940, 4980, 1200, 360});
    Cmd.add(2, {5180, 4980, 1200, 360});
    Cmd(0).setCaption("&OK");
    Cmd(1).setCaption("&Abbrechen");
    Cmd(2).setCaption("&Drucken");
    TX1.setVisible(false);
    picSplit1.setMousePointer(forms::vbSizeWE);
    TX0.setReadOnly(true);

    Cmd.on(&forms::CommandButton::Click, [this](std::int16_t i) {
        switch (i) {
        case 0: okAnforderung_ = true; Beenden(); break;
        case 1: okAnforderung_ = false; Beenden(); break;
        case 2: Drucken(); break;
        default: break;
        }
    });
    TV.NodeClick = [this](comctl::Node& n) {
        TV.setSelectedItem(&n);
        KnotenAnzeigen(n);
    };
    TV.Collapse = [this](comctl::Node& n) {
        TV.setSelectedItem(&n);
        KnotenAnzeigen(n);
    };
    TV.Expand = [this](comctl::Node& n) { aufklappen(n); };
    TV.DblClick = [this] {
        comctl::Node* n = TV.SelectedItem();
        if (n && n->Key() != "PROJ" && (!n->Expanded() || n->Children() == 0)) {
            okAnforderung_ = true;
            Beenden();
        }
    };
    TV.KeyPress = [](std::int16_t& k) {
        if (k == forms::vbKeyReturn)
            k = 0;
    };
    TV.KeyDown = [this](std::int16_t& k, std::int16_t shift) {
        if (k == forms::vbKeyReturn) {
            comctl::Node* n = TV.SelectedItem();
            if (n && n->Children() == 0) {
                okAnforderung_ = true;
                Beenden();
            }
        } else if ((k == forms::vbKeyF2 || k == forms::vbKeyF3) && shift == 0) {
            springen(k);
        }
    };
    // The pane is read-only: moving and copying pass, everything else goes.
    TX0.KeyDown = [this](std::int16_t& k, std::int16_t shift) {
        const bool bewegen = (k >= 33 && k <= 40);
        const bool kopieren = shift == forms::vbCtrlMask && (k == 67 || k == 45);
        if ((k == forms::vbKeyF2 || k == forms::vbKeyF3) && shift == 0) {
            springen(k);
            k = 0;
            return;
        }
        if (!bewegen && !kopieren)
            k = 0;
    };
    TX0.KeyPress = [](std::int16_t& k) { k = 0; };
    TX0.VScrolled = [this] { scrollAbgleichen(); };
    const auto rollen = [this] {
        if (!scrollAbgleich_)
            TX0.setVerticalScroll(TXScroll.Value() * kScrollSchritt);
    };
    TXScroll.Change = rollen;
    TXScroll.Scroll = rollen;
    picSplit1.MouseMove = [this](std::int16_t button, std::int16_t, double x, double) {
        if (button & forms::vbLeftButton)
            teilerZiehen(picSplit1.Left() + x);
    };
    picSplit1.MouseUp = [this](std::int16_t, std::int16_t, double x, double) {
        teilerZiehen(picSplit1.Left() + x);
    };
}

void LVBaumFrm::setGanzesLV(const base::Variant& v) { ganzesLV_ = !v.isEmpty() && base::CBool(v); }

void LVBaumFrm::setAktuellesProjekt(const base::Variant& v)
{
    aktuellesProjekt_ = v.isEmpty() ? core::AktProjekt : v.stringValue();
}

void LVBaumFrm::Form_Load()
{
    geladen_ = false;
    okAnforderung_ = false;
    weiterMitOK_ = false;
    ui::L_FormAnpassen(*this);
    const double tpx = forms::Screen().TwipsPerPixelX();
    const double sw = forms::Screen().Width(), sh = forms::Screen().Height();
    if (sw > 0 && sh > 0) {
        setWidth(std::max(sw / 3 * 2, 10400.0));
        setHeight(std::max(sh / 3 * 2, 4000.0));
    }
    ui::L_FormZentrieren(*this, ui::MainWindow());
    TV.setWidth(ScaleWidth() / 2);
    TX0.setFontName(core::glPPFont.empty() ? std::string("Arial") : core::glPPFont);
    forms::DoEvents();
    TX1.setFontName(core::glPPFont.empty() ? std::string("Arial") : core::glPPFont);
    forms::DoEvents();
    setCaption(res(6655));
    Cmd(0).setCaption(res(820));
    Cmd(1).setCaption(res(815));
    Cmd(2).setCaption(res(280));
    for (std::int16_t i = 1; i <= 5; ++i)
        L1(i).setBorderStyle(0);
    (void)tpx;
    if (ImgList.listImages().Count() == 0) {
        comctl::addDrawnPicture(ImgList, "LV", lvBild);
        comctl::addDrawnPicture(ImgList, "YQLogo", logoBild);
    }
    TV.setImageList(&ImgList);

    std::string plv = aktuellesProjekt_ + ".PLV", plt = aktuellesProjekt_ + ".PLT";
    core::DB_Open(plv, core::DBZugriffRandomLesen, dateien_.lvKanal, dateien_.lvLetzter, lvWasOpen_);
    core::DB_Open(plt, core::DBZugriffBinaer, dateien_.ltKanal, dateien_.ltLetzter, ltWasOpen_);
    if (dateien_.lvKanal > 0)
        ImportAbbruchMelden(plv);
    if (aktSatzNr_ < LVErsterSatz && dateien_.lvKanal > 0) {
        std::int32_t letzter = 0;
        aktSatzNr_ = core::DB_SeekLVPos(aktPosNrStr_, aktuellesProjekt_, -1, letzter);
    }
    BaumAufbauen();
    for (std::int16_t i = 1; i <= 5; ++i)
        labelBreiten_[std::size_t(i)] = L1(i).Width();
    geladen_ = true;
    Form_Resize();
}

void LVBaumFrm::BaumAufbauen()
{
    TV.Nodes().Clear();
    TX0.setText("");
    comctl::Node& wurzel = TV.Nodes().Add({}, comctl::tvwLast, "PROJ", aktuellesProjekt_);
    wurzel.setValue("Image", base::Variant(std::string("YQLogo")));
    if (dateien_.lvKanal <= 0)
        return;  // DB_Open has shown why
    const auto stop = [this] { return stop_.load(); };
    if (aktSatzNr_ < 1) {
        LVBaumFuellen(TV, dateien_.lvKanal, dateien_.lvLetzter, aktuellesProjekt_, 0, 0, 0, stop);
        wurzel.setExpanded(true);
        wurzel.setSelected(true);
        return;
    }
    if (ganzesLV_)
        return;  // not filled: the start node does not exist
    LVBaumFuellen(TV, dateien_.lvKanal, dateien_.lvLetzter, aktuellesProjekt_, 0, aktSatzNr_, 0, stop);
    wurzel.setExpanded(true);
    if (aktSatzNr_ > dateien_.lvLetzter)
        return;
    const LVSatz satz(core::DB_GetSatz(dateien_.lvKanal, aktSatzNr_, LVSatzLaenge));
    const std::string key = LVBaumSchluessel(satz.PosArt(), aktSatzNr_);
    if (!TV.Nodes().exists(key))
        return;  // the start node is not in the tree: no selection
    comctl::Node& n = TV.Nodes().Item(key);
    n.EnsureVisible();
    TV.setSelectedItem(&n);
    KnotenAnzeigen(n);
}

void LVBaumFrm::aufklappen(comctl::Node& node)
{
    comctl::Node* kind = node.Child();
    if (!kind || kind->Key().rfind("nix", 0) != 0)
        return;
    TV.Nodes().Remove(kind->Index());
    LVBaumFuellen(TV, dateien_.lvKanal, dateien_.lvLetzter, aktuellesProjekt_, node.Index(), 0, 0,
                  [this] { return stop_.load(); });
}

void LVBaumFrm::KnotenAnzeigen(comctl::Node& node)
{
    forms::Screen().setMousePointer(forms::vbHourglass);
    struct Zeiger {
        ~Zeiger() { forms::Screen().setMousePointer(forms::vbDefault); }
    } zeiger;
    const LVKnotenBild bild = LVKnotenAnzeigen(node, TV.SelectedItem(), dateien_, lvUmgebung().knotenText);
    for (std::int16_t i = 1; i <= 5; ++i)
        L1(i).setCaption(bild.L1[std::size_t(i)]);
    TX0.setVisible(false);
    LVKnotenZeigen(TX0, bild);
    TX0.setVisible(true);
    // The pane opens on the top of its text: the enclosing records' lines
    // first, the scroll bar takes the reader down to the rest.
    TX0.setVerticalScroll(0);
    scrollAbgleichen();
}

void LVBaumFrm::springen(std::int16_t keyCode)
{
    comctl::Node* n = TV.SelectedItem();
    std::int32_t r = n ? LVBaumSatzNr(n->Key()) : 0;
    const std::int32_t alt = r;
    // The search window shows already when the explorer was opened from it:
    // then only the focus returns to the tree.
    if (lvUmgebung().showLVSuche && !lvSucheSichtbar()) {
        std::string projekt, posNr;
        bool ok = false;
        lvUmgebung().showLVSuche(projekt, static_cast<std::int16_t>(keyCode - 112), 3, r, posNr, ok);
        forms::DoEvents();
    }
    if (r != alt && r >= LVErsterSatz && r <= dateien_.lvLetzter) {
        std::vector<std::string> kette;
        std::int32_t satz = r;
        for (int i = 0; i < 10; ++i) {
            std::int32_t zweiter = 0, gefunden = 0;
            if (LVPosVorherSuchen(satz, zweiter, gefunden, dateien_.lvKanal).empty())
                break;
            const LVSatz s(core::DB_GetSatz(dateien_.lvKanal, gefunden, LVSatzLaenge));
            kette.push_back(LVBaumSchluessel(s.PosArt(), gefunden));
            satz = gefunden;
        }
        for (auto it = kette.rbegin(); it != kette.rend(); ++it) {
            if (!TV.Nodes().exists(*it))
                continue;
            comctl::Node& k = TV.Nodes().Item(*it);
            if (!k.Expanded()) {
                aufklappen(k);
                k.setExpanded(true);
            }
        }
        const LVSatz s(core::DB_GetSatz(dateien_.lvKanal, r, LVSatzLaenge));
        const std::string key = LVBaumSchluessel(s.PosArt(), r);
        if (TV.Nodes().exists(key)) {
            comctl::Node& ziel = TV.Nodes().Item(key);
            ziel.EnsureVisible();
            TV.setSelectedItem(&ziel);
            KnotenAnzeigen(ziel);
        }
    }
    TV.SetFocus();
}

// The pane through the print server: print dialog, A4 portrait pages of
// the pane's text, footer kind 1, no legend and no watermark. Errors after
// the start are ignored; a cancelled dialog prints nothing.
void LVBaumFrm::Drucken()
{
    if (base::Trim(TX0.text()).empty())
        return;
    try {
        printing::gLegKey.clear();
        const std::shared_ptr<prevora::PrevoraCls> druck = prevora::PrevoraCls::create();
        prevora::PrevoraCls& pp = *druck;
        printing::SetDruckFuss(pp, prevora::PP_STANDARD_FUSS);
        {
            // The settings go without their watermark picture.
            struct Zurück {
                std::string wert = core::glPPWaZeFile;
                ~Zurück() { core::glPPWaZeFile = wert; }
            } wasserzeichen;
            core::glPPWaZeFile.clear();
            printing::SetDruckEinstellungen(pp, true);
        }
        pp.setPrintDlgFlagsEx(prevora::HIDE_SCREEN_BUTTON);
        prevora::PREVORA_PREVIEWMODE modus = prevora::PREV_MODE_DRUCKER;
        if (!pp.StartDoc(modus, 1, res(6670), "H", prevora::TYPE_NORMAL))
            return;
        wordproc::PageSetup a4 = TX1.page();
        a4.width = 11906;
        a4.height = 16837;
        TX1.setPage(a4);
        std::string rtf = ui::TX_GetRTF(TX0, false);
        ui::TX_SetText(TX1, rtf, false);
        const std::int32_t seiten = TX1.pageCount();
        for (std::int32_t p = 1; p <= seiten; ++p) {
            if (p > 1)
                pp.NewPage(prevora::TYPE_NORMAL, false);
            TX1.setPrintDevice(pp.hdc());
            TX1.printPageOnDevice(p);
        }
        pp.EndDoc();
    } catch (const std::exception& e) {
        core::TraceWrite("LVBaumFrm", std::string("Drucken: ") + e.what());
    }
}

void LVBaumFrm::Beenden()
{
    weiterMitOK_ = false;
    comctl::Node* n = TV.SelectedItem();
    if (okAnforderung_ && TV.Nodes().Count() > 0 && n && n->Key() != "PROJ") {
        const std::int32_t r = LVBaumSatzNr(n->Key());
        if (r >= LVErsterSatz && r <= dateien_.lvLetzter) {
            const LVSatz s(core::DB_GetSatz(dateien_.lvKanal, r, LVSatzLaenge));
            weiterMitOK_ = true;
            aktPosNrStr_ = s.OZ();
            aktSatzNr_ = r;
        }
    }
    Hide();
}

void LVBaumFrm::Form_Resize()
{
    if (!Visible() || WindowState() == forms::vbMinimized || !geladen_)
        return;
    ui::L_FormMinSize(*this, 10400, 4000);
    const double sw = ScaleWidth(), sh = ScaleHeight();
    const double fx = ui::L_GetSystemMetrics(32);  // twips
    const double fy = ui::L_GetSystemMetrics(33);
    const double w0 = Cmd(0).Width(), h0 = Cmd(0).Height(), h1 = L1(1).Height();
    const double top = sh - h0 - fy;
    Cmd(1).Move(sw - w0 - fx, top, w0, h0);
    Cmd(0).Move(sw - 2 * w0 - 2 * fx, top, w0, h0);
    Cmd(2).Move(sw - 3 * w0 - 4 * fx, top, w0, h0);
    const double hoehe = std::max(0.0, sh - 2 * h1 - fy);
    picSplit1.Move(TV.Width(), 0, 50, hoehe);
    if (picSplit1.Left() + picSplit1.Width() > sw)
        picSplit1.setLeft(Cmd(1).Left() - 10);
    textFeldSetzen(picSplit1.Left() + 50, hoehe);
    TV.Move(0, 0, picSplit1.Left(), hoehe);
    // The labels keep their widths from loading while the rows fit before
    // the print button; a narrower window narrows all five alike, so that
    // they still lie side by side. Widths in whole pixels: placed edge to
    // edge, widths the screen rounds up would let neighbours cover each
    // other by one.
    const double tpx = forms::Screen().TwipsPerPixelX();
    const auto ganz = [tpx](double w) { return tpx > 0 ? std::floor(w / tpx) * tpx : w; };
    const double zeile = labelBreiten_[1] + labelBreiten_[2];
    const double platz = Cmd(2).Left() - fx - fx;
    const double faktor = zeile > platz && zeile > 0 ? std::max(0.0, platz) / zeile : 1.0;
    for (std::int16_t i = 1; i <= 5; ++i)
        L1(i).setWidth(ganz(labelBreiten_[std::size_t(i)] * faktor));
    L1(1).Move(fx, sh - 2 * h1, L1(1).Width(), h1);
    L1(2).Move(L1(1).Left() + L1(1).Width(), sh - 2 * h1, L1(2).Width(), h1);
    L1(3).Move(L1(2).Left(), sh - h1, L1(1).Width(), h1);
    L1(4).Move(L1(2).Left() + L1(2).Width() - L1(4).Width(), sh - h1, L1(4).Width(), h1);
    L1(5).Move(L1(3).Left() + L1(3).Width(), sh - h1, L1(5).Width(), h1);
}

void LVBaumFrm::teilerZiehen(double x)
{
    // The cursor cannot be confined to the window here: the dragged place
    // is kept between 50 pixels from the left edge and 10 pixels left of
    // the cancel button instead.
    const double tpx = forms::Screen().TwipsPerPixelX();
    const double links = 50 * tpx, rechts = Cmd(1).Left() - 10 * tpx;
    picSplit1.setLeft(std::clamp(x, links, std::max(links, rechts)));
    TeilerSetzen();
}

void LVBaumFrm::TeilerSetzen()
{
    TV.setWidth(picSplit1.Left() - TV.Left());
    const double x = static_cast<double>(static_cast<std::int32_t>(picSplit1.Width() + picSplit1.Left()));
    textFeldSetzen(x, TX0.Height());
}

void LVBaumFrm::textFeldSetzen(double x, double hoehe)
{
    const double breite = std::max(0.0, ScaleWidth() - x);
    const double balken = std::min(breite, double(ui::L_GetSystemMetrics(2)));
    TX0.Move(x, 0, breite - balken, hoehe);
    TXScroll.Move(x + breite - balken, 0, balken, hoehe);
    scrollAbgleichen();
}

void LVBaumFrm::scrollAbgleichen()
{
    scrollAbgleich_ = true;
    struct Ende {
        bool& b;
        ~Ende() { b = false; }
    } ende{scrollAbgleich_};
    const std::int32_t max = (TX0.verticalScrollMax() + kScrollSchritt - 1) / kScrollSchritt;
    TXScroll.setMax(max);
    TXScroll.setSmallChange(std::max(1, 276 / kScrollSchritt));
    TXScroll.setLargeChange(std::max(1, TX0.viewHeightTwips() / kScrollSchritt));
    TXScroll.setValue(std::min(max, TX0.verticalScroll() / kScrollSchritt));
    TXScroll.setEnabled(max > 0);
}

void LVBaumFrm::Form_KeyDown(std::int16_t& keyCode, std::int16_t shift)
{
    if (keyCode == forms::vbKeyF1 && shift == 0)
        ui::ContextHelpOf(*this);
    else if (keyCode == forms::vbKeyEscape)
        stop_ = true;  // a running fill ends at its next record
}

void LVBaumFrm::Form_KeyUp(std::int16_t& keyCode, std::int16_t)
{
    if (keyCode == forms::vbKeyEscape) {
        keyCode = 0;
        Beenden();
    }
}

void LVBaumFrm::Unload() { forms::Unload(*this); }

void LVBaumFrm::Form_Unload(std::int16_t&)
{
    stop_ = true;
    core::DB_Close(dateien_.lvKanal, lvWasOpen_);
    core::DB_Close(dateien_.ltKanal, ltWasOpen_);
}

} // namespace lv
