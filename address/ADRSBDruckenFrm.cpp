// The serial-print manager (see ADRSBDruckenFrm.h).
#include "address/ADRSBDruckenFrm.h"

#include "address/ADRDruckenFrm.h"
#include "address/ADREtiketten.h"
#include "address/ADRMailFrm.h"
#include "address/ADRSBSteuBearbFrm.h"
#include "address/ADRV3Cls.h"
#include "address/Fenster_p.h"
#include "core/FilePaths.h"
#include "core/MainWindowLink.h"
#include "core/Settings.h"
#include "lang/YQ4AllgemCls.h"
#include "lang/YQ4SpracheCls.h"
#include "platform/base/Error.h"
#include "platform/base/Strings.h"
#include "platform/cfb/CompoundFile.h"
#include "platform/com/Dispatch.h"
#include "platform/forms/PrintSettingsBag.h"
#include "platform/forms/Runtime.h"
#include "platform/print/Printers.h"
#include "printing/DruckEinrichtung.h"
#include "textserver/TextoraProxy.h"
#include "textserver/TextoraSlots.h"
#include "ui/AllgemLink.h"
#include "ui/FormLayout.h"

#include <filesystem>
#include <fstream>

namespace address {

namespace {

using base::Variant;
using com::Value;

SerienbriefEditTxFile& editTxFile()
{
    static SerienbriefEditTxFile f;
    return f;
}

// EditTxFile as the manager calls it: no template, standalone save mode,
// predefined variables, no hidden menus, the own store format and the
// standard document kinds; the rest as the four uses differ.
Variant bearbeiten(std::int32_t Action, const std::string& FilePath, std::int32_t whichDocument,
                   const std::string& DefaultDir, SerienbriefServer& Tx, bool bHide, bool SBDruckAktiv,
                   std::int32_t format = textserver::INTERNAL)
{
    if (!editTxFile())
        throw base::RuntimeError(429, "ADRSBDruckenFrm", "Die Textdokumente sind nicht eingerichtet.");
    return editTxFile()(Action, FilePath, whichDocument, false, "", Variant(DefaultDir), Tx, 2, true, "", 0, bHide,
                        format, "", "", true, SBDruckAktiv);
}

Value VS(const std::string& s) { return Value(Variant(s)); }
Value VL(std::int32_t v) { return Value(Variant(v)); }
Value VB(bool b) { return Value(Variant(b)); }

std::string zelle(const grid::Spread& SS, std::int32_t col, std::int32_t row)
{
    Variant v;
    if (!SS.GetText(col, row, v))
        return {};
    return base::CStr(v);
}

// Column of the control file and variable id of the plain cell values.
struct Feld {
    std::int32_t spalte;
    std::int16_t id;
};
constexpr Feld kFelder[] = {
    {1, 2000},  {2, 2001},  {3, 2002},  {4, 2003},  {5, 2004},  {6, 2005},  {7, 2006},
    {10, 2007}, {11, 2008}, {8, 2009},  {9, 2010},  {12, 2011}, {13, 2012}, {14, 2013},
    {15, 2017}, {16, 2019}, {17, 2020},
};

// The format a print run reads the main document path in: the own one, RTF
// or a Word file (LibreOffice reads OpenDocument texts too); 0 for a file
// that is none of these.
std::int32_t HauptdokumentFormat(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return 0;
    char head[16] = {};
    in.read(head, sizeof head);
    const std::string h(head, static_cast<std::size_t>(in.gcount()));
    if (h.rfind("TEXTORA__DOC", 0) == 0)
        return textserver::INTERNAL;
    if (h.rfind("{\\rtf", 0) == 0)
        return textserver::RTF;
    // A zip archive: a Word 2007 or OpenDocument file, read through LibreOffice.
    if (h.rfind("PK\x03\x04", 0) == 0)
        return textserver::MS_WORD;
    if (cfb::hasCompoundSignature(path)) {
        try {
            const cfb::CompoundReader file(path);
            if (file.hasStream("DataBlock"))
                return textserver::INTERNAL;
            if (file.hasStream("WordDocument"))
                return textserver::MS_WORD;
        } catch (const base::RuntimeError&) {
            // A damaged compound file is no main document.
        }
    }
    return 0;
}

// Why the main document path cannot be merged (gelesen: it was read but
// holds no field) and what the run needs.
std::string HauptdokumentFehlt(const std::string& path, bool gelesen)
{
    const std::string grund = gelesen ? "enthält keine Felder, die der Seriendruck füllen kann"
                                      : "kann für den Seriendruck nicht gelesen werden";
    return "Das Hauptdokument ´" + path + "´ " + grund +
           ".\r\n\r\nDer Seriendruck braucht einen Serienbrief (*.SbDrVo) oder ein Word- oder RTF-Dokument "
           "(*.doc, *.docx, *.rtf) mit den Feldern der Adresse, eingefügt über \"Einfügen > Feld\". "
           "Es wurde nichts gedruckt oder gesendet.";
}

} // namespace

void setSerienbriefEditTxFile(SerienbriefEditTxFile f) { editTxFile() = std::move(f); }

std::vector<std::pair<std::int16_t, std::string>> SerienbriefWerte(const grid::Spread& SS, std::int32_t row,
                                                                    const ADRV3Cls& adr, const std::string& heimLand)
{
    std::vector<std::pair<std::int16_t, std::string>> w;
    for (const Feld& f : kFelder)
        w.emplace_back(f.id, zelle(SS, f.spalte, row));
    const std::string sex = zelle(SS, 18, row);
    w.emplace_back(2018, ADRV3Cls::AnspPersLogik(sex));
    w.emplace_back(2024, ADRV3Cls::AnspPersLogik_2(sex));
    w.emplace_back(2014, zelle(SS, 27, row));
    // The trimmed code decides whether there is one; the untrimmed one is
    // compared with the home country.
    const std::string land = zelle(SS, 28, row);
    std::string name;
    if (!base::Trim(land).empty() && land != heimLand)
        name = base::UCase(adr.GetLänderCodeName(2, land));
    w.emplace_back(2025, name);
    return w;
}

ADRSBDruckenFrm::ADRSBDruckenFrm() : Form("ADRSBDruckenFrm")
{
    setCaption("Seriendruck-Manager");
    setBorderStyle(forms::vbFixedDialog);
    setMinButton(false);
    setMaxButton(false);
    setShowInTaskbar(false);
    setKeyPreview(true);
    setClientSize(6600, 4640);
    const double top[3] = {60, 1440, 2820};
    for (std::int16_t i = 0; i < 3; ++i) {
        Frm.add(i, {780, top[i], 5760, 1320});
        forms::Label& n = LNr.add(i, {120, top[i] + 300, 540, 600});
        n.setCaption(std::to_string(i + 1));
        n.setAlignment(2);
    }
    for (std::int16_t i = 0; i < 3; ++i) {
        cmdHaupt.add(i, {900 + 1200.0 * i, top[0] + 300, 1140, 345});
        cmdDatQu.add(i, {900 + 1200.0 * i, top[1] + 300, 1140, 345});
        CmdPrint.add(i, {900 + 1200.0 * i, top[2] + 300, 1140, 345});
    }
    for (std::int16_t i = 0; i < 2; ++i) {
        forms::Label& l = L.add(i, {900, top[i] + 780, 5520, 435});
        l.setWordWrap(true);
    }
    CmdClose.Move(5400, 4200, 1140, 345);  // below the third frame
    SS.setVisible(false);
    SS.Move(0, 0, 600, 300);
    cmdHaupt.on(&forms::CommandButton::Click, [this](std::int16_t i) { cmdHaupt_Click(i); });
    cmdDatQu.on(&forms::CommandButton::Click, [this](std::int16_t i) { cmdDatQu_Click(i); });
    CmdPrint.on(&forms::CommandButton::Click, [this](std::int16_t i) { CmdPrint_Click(i); });
    CmdClose.Click = [this] { forms::Unload(*this); };
}

ADRSBDruckenFrm::~ADRSBDruckenFrm()
{
    trennen(TX);
    trennen(TXDr);
}

void ADRSBDruckenFrm::Form_Load()
{
    auto& s = lang::Sprache();
    adr_ = std::make_unique<ADRV3Cls>();
    ui::L_FormAnpassen(*this);
    ui::L_FormZentrieren(*this, dynamic_cast<forms::Form*>(core::mainWindowLink()));
    if (DruckArt == 2) {
        setCaption(s.ResS(25670));
        vorlagenExt_ = "ETDrVo";
        CmdPrint(2).setVisible(false);
    } else {
        setCaption(s.ResS(25665));
        vorlagenExt_ = "SbDrVo";
        CmdPrint(2).setVisible(true);
    }
    const int frm[3] = {25680, 11285, 27395};
    const int haupt[3] = {25675, 7150, 1090};
    const int druck[3] = {4845, 4840, 5210};
    for (std::int16_t i = 0; i < 3; ++i) {
        Frm(i).setCaption(s.ResS(frm[i]));
        cmdHaupt(i).setCaption(s.ResS(haupt[i]));
        cmdDatQu(i).setCaption(s.ResS(haupt[i]));
        CmdPrint(i).setCaption(s.ResS(druck[i]));
        LNr(i).setBorderStyle(0);
        // The step numbers keep their own large font after the adaptation.
        LNr(i).setFontName("Verdana");
        LNr(i).setFontSize(24);
    }
    CmdClose.setCaption(s.ResS(35));
    cmdHaupt(2).setEnabled(false);
    cmdDatQu(2).setEnabled(false);
    for (std::int16_t i = 0; i < 3; ++i)
        CmdPrint(i).setEnabled(false);
}

void ADRSBDruckenFrm::Form_KeyDown(std::int16_t& KeyCode, std::int16_t)
{
    // The help topic of the mode.
    if (KeyCode == forms::vbKeyF1) {
        KeyCode = 0;
        ui::Allgem().ContextHelp(*this, std::to_string(DruckArt), "");
        return;
    }
    FensterTaste(*this, KeyCode);
}

void ADRSBDruckenFrm::Form_Unload(std::int16_t&)
{
    // An editor opened here stays open for the user; it no longer reports
    // to this window.
    trennen(TX);
    trennen(TXDr);
    adr_.reset();
}

void ADRSBDruckenFrm::setHauptPfad(const std::string& p)
{
    hauptPfad_ = p;
    L(0).setCaption(p);
}

void ADRSBDruckenFrm::setSteuerPfad(const std::string& p)
{
    steuerPfad_ = p;
    L(1).setCaption(p);
}

void ADRSBDruckenFrm::AusgabeButtonsSetzen()
{
    if (hauptPfad_.empty() || steuerPfad_.empty())
        return;
    CmdPrint(0).setEnabled(true);
    CmdPrint(1).setEnabled(true);
    CmdPrint(2).setEnabled(DruckArt == 1);
}

// This window's handler runs first, then the one that was on the server
// before (the document client's), which comes back when this window lets go.
void ADRSBDruckenFrm::verbinden(const SerienbriefServer& tx, bool druck)
{
    if (!tx)
        return;
    auto vorher = tx->eventHandler();
    tx->setEventHandler([this, vorher, druck](std::int32_t id, com::Args& a) {
        if (druck) {
            if (id == textserver::EvBeforePrintingLetter && a.size() >= 3) {
                bool skip = base::CBool(a[2].value.variant);
                BeforePrintingLetter(base::CLng(a[0].value.variant), a[1].value.object, skip);
                a[2].value = Value(Variant(skip));
            }
        } else {
            std::string pfad;
            if (!a.empty())
                pfad = base::CStr(a[0].value.variant);
            editorEreignis(id, pfad);
        }
        if (vorher)
            vorher(id, a);
    });
    vorherige_.emplace_back(tx, std::move(vorher));
}

void ADRSBDruckenFrm::trennen(const SerienbriefServer& tx)
{
    if (!tx)
        return;
    for (auto it = vorherige_.begin(); it != vorherige_.end(); ++it)
        if (it->first == tx) {
            tx->setEventHandler(std::move(it->second));
            vorherige_.erase(it);
            return;
        }
}

void ADRSBDruckenFrm::editorEreignis(std::int32_t id, const std::string& pfad)
{
    switch (id) {
    case textserver::EvOnDocumentSaved:
    case textserver::EvOnDocumentLoaded:
        if (pfad.empty())
            return;
        setHauptPfad(pfad);
        cmdHaupt(2).setEnabled(true);
        AusgabeButtonsSetzen();
        return;
    case textserver::EvOnClosed:
        // The document client holds the closed server until its event has
        // returned; this window only forgets it.
        geschlossen_ = TX;
        for (auto it = vorherige_.begin(); it != vorherige_.end(); ++it)
            if (it->first == TX) {
                vorherige_.erase(it);
                break;
            }
        TX.reset();
        return;
    default: return;
    }
}

void ADRSBDruckenFrm::cmdHaupt_Click(std::int16_t Index)
{
    switch (Index) {
    case 0: {
        // A new main document: an editor opened earlier is discarded
        // without a question.
        if (TX) {
            SerienbriefServer alt = TX;
            trennen(alt);
            TX.reset();
            alt->method("Quit", {VB(false), VB(true)});
        }
        geschlossen_.reset();
        TX = std::make_shared<textserver::proxy::TextoraCls>();
        if (DruckArt == 2) {
            const EtikettenEinstellungen e = EtikettenLesen();
            TX->let("PageWidth", VL(EtikettZehntelmm(e.breite)));
            TX->let("PageHeight", VL(EtikettZehntelmm(e.hoehe)));
            TX->let("PageMarginTop", VL(EtikettZehntelmm(e.oben)));
            TX->let("PageMarginBottom", VL(EtikettZehntelmm(e.oben)));
            TX->let("PageMarginLeft", VL(EtikettZehntelmm(e.links)));
            TX->let("PageMarginRight", VL(EtikettZehntelmm(e.links)));
            TX->let("PageMarginHeader", VL(0));
            TX->let("PageMarginFooter", VL(0));
            bearbeiten(2, "", 256, core::glDocVorlPf, TX, false, false);
            verbinden(TX, false);
            TX->method("ApplyLabelPageSettings");
            TX->let("Zoom", VL(150));
            TX->method("Show", {VS(""), VL(0), VB(false)});
        } else {
            bearbeiten(2, "", 64, core::glDocVorlPf, TX, false, false);
            verbinden(TX, false);
        }
        return;
    }
    case 1: {
        const std::string p = DateiAuswahlDlg(1);
        if (!p.empty()) {
            setHauptPfad(p);
            cmdHaupt(2).setEnabled(true);
            std::string quelle;
            {
                textserver::proxy::TextoraCls t;
                quelle = base::CStr(t.method("GetSerialLetterDataSource", {VS(p)}).variant);
            }
            std::error_code ec;
            if (!quelle.empty() && std::filesystem::is_regular_file(quelle, ec))
                setSteuerPfad(quelle);
            if (!steuerPfad_.empty())
                cmdDatQu(2).setEnabled(true);
        }
        AusgabeButtonsSetzen();
        return;
    }
    case 2: {
        if (hauptPfad_.empty())
            return;
        // The editor runs on its own and saves its file itself.
        SerienbriefServer keiner;
        bearbeiten(1, hauptPfad_, 0, "", keiner, false, false);
        return;
    }
    default: return;
    }
}

void ADRSBDruckenFrm::cmdDatQu_Click(std::int16_t Index)
{
    auto& s = lang::Sprache();
    switch (Index) {
    case 0: {
        adr_->OpenADR(100);
        const std::int32_t ind = adr_->Ind();
        adr_->CloseADR();
        if (ind < 3) {
            forms::MsgBox(s.ResS(26350), forms::vbInformation, s.ResS(780));
            return;
        }
        const std::string p = SteuerDateiNeuDlg();
        if (p.empty())
            return;
        setSteuerPfad(p);
        adr_->OpenADR(100);
        adr_->BRAVerzInit();
        ShowADRDruckenFrm(*adr_, 2, p);
        adr_->CloseADR();
        cmdDatQu(2).setEnabled(true);
        AusgabeButtonsSetzen();
        return;
    }
    case 1: {
        const std::string p = DateiAuswahlDlg(2);
        if (p.empty())
            return;
        setSteuerPfad(p);
        cmdDatQu(2).setEnabled(true);
        AusgabeButtonsSetzen();
        return;
    }
    case 2: ShowADRSBSteuBearbFrm(steuerPfad_); return;
    default: return;
    }
}

void ADRSBDruckenFrm::CmdPrint_Click(std::int16_t Index)
{
    auto& s = lang::Sprache();
    // Letters from a file that cannot be read would print the rows of an
    // earlier run or none at all: the run does not start.
    if (!SS.LoadFromFile(steuerPfad_)) {
        SS.setMaxRows(0);
        forms::MsgBox(SS.FileError(), forms::vbExclamation, s.ResS(14870));
        return;
    }
    // The run's server no longer reports here once the run is over, and it
    // ends then, on every path; only a screen preview keeps it until the
    // preview is closed.
    struct Lauf {
        ADRSBDruckenFrm& f;
        bool beenden;
        ~Lauf()
        {
            const SerienbriefServer tx = std::move(f.TXDr);
            if (!tx)
                return;
            f.trennen(tx);
            if (!beenden)
                return;
            try {
                tx->method("Quit", {VB(false), VB(true)});
            } catch (const base::RuntimeError&) {
                // A server that has gone already needs no quitting.
            }
        }
    } lauf{*this, Index != 0};
    TXDr.reset();
    // A main document the run cannot fill would give letters without their
    // addresses: it is refused before anything is printed or sent.
    const std::int32_t format = HauptdokumentFormat(hauptPfad_);
    if (format == 0) {
        forms::MsgBox(HauptdokumentFehlt(hauptPfad_, false), forms::vbExclamation, s.ResS(14870));
        return;
    }
    const std::int32_t art = DruckArt == 2 ? 256 : 64;
    const std::int32_t geladen = base::CInt(bearbeiten(1, hauptPfad_, format == textserver::INTERNAL ? 0 : art,
                                                       core::glDocVorlPf, TXDr, true, true, format));
    if (geladen != 1) {
        forms::MsgBox(HauptdokumentFehlt(hauptPfad_, geladen == 2), forms::vbExclamation, s.ResS(14870));
        return;
    }
    verbinden(TXDr, true);
    const SerienbriefServer tx = TXDr;
    std::string drucker;
    if (DruckArt == 2) {
        // Only an installed printer of exactly that name; else the default.
        const std::string name = EtikettenLesen().drucker;
        if (!name.empty() && print::findPrinter(name))
            drucker = name;
    }
    if (Index == 0 || Index == 1) {
        const forms::PrintSettingsBag bag = printing::GetDruckEinstellungen(true);
        tx->method("PrintSerialLetters", {VL(SS.MaxRows()), VS(s.ResS(2890)), VL(Index == 0 ? bildschirm_ : 0),
                                          VB(true), VS(drucker), Value::ofBytes(bag.Contents())});
    } else if (SS.MaxCols() >= 27) {
        // The dialog merges each recipient's letter through the run's
        // server, whose letter events come on to this window; blank
        // addresses are handed over too (the dialog skips them).
        ADRMailFrm& mail = *gADRMailFrm;
        mail.setTextora(tx);
        for (std::int32_t row = 1; row <= SS.MaxRows(); ++row)
            mail.AddDestination(zelle(SS, 27, row), zelle(SS, 1, row));
        mail.Show(forms::vbModal);
        if (gADRMailFrm.exists())
            forms::Unload(*gADRMailFrm);
    } else {
        forms::MsgBox(lang::YQ4AllgemCls::S_ErsetzeMehrfach(s.ResS(27400), Variant(steuerPfad_)),
                      forms::vbCritical | forms::vbOKOnly, s.ResS(14870));
    }
    tx->method("SetSerialLetterDataSource", {VS(hauptPfad_), VS(steuerPfad_)});
}

void ADRSBDruckenFrm::BeforePrintingLetter(std::int32_t CurLetter, const std::shared_ptr<com::Dispatch>& pp, bool&)
{
    if (!TXDr)
        return;
    for (const auto& [id, wert] : SerienbriefWerte(SS, CurLetter, *adr_, core::Länderkennung))
        TXDr->let("VarValue", VS(wert), {Value(Variant(std::int32_t(id)))});
    if (pp && CurLetter > 1) {
        // Every letter after the first starts on a new page without the
        // print server's header and footer.
        com::Args a{{Value(Variant(std::int32_t(3))), false}, {Value(Variant(false)), false}};
        pp->invoke(pp->idOfName("NewPage"), com::InvokeKind::Method, a);
    }
}

std::string ADRSBDruckenFrm::DateiAuswahlDlg(std::int16_t art)
{
    auto& s = lang::Sprache();
    DateiDialog d;
    if (art == 1) {
        const bool etiketten = DruckArt == 2;
        d.titel = s.ResS(etiketten ? 25695 : 25690);
        d.filter = s.ResS(etiketten ? 25705 : 25700) + " (*." + vorlagenExt_ + ")|*." + vorlagenExt_;
    } else {
        d.titel = s.ResS(25710);
        d.filter = s.ResS(25715) + " (*.SBSt)|*.SBSt";
    }
    d.flags = 6150;
    // The template folder stays the current folder.
    d.zurück = false;
    return DateiWählen(d);
}

std::string ADRSBDruckenFrm::SteuerDateiNeuDlg()
{
    auto& s = lang::Sprache();
    DateiDialog d;
    d.speichern = true;
    d.titel = s.ResS(25720);
    d.filter = s.ResS(25715) + " (*.SBSt)|*.SBSt";
    d.flags = 6;
    return DateiWählen(d);
}

void ShowADRSBDruckenFrm(std::int16_t druckArt)
{
    auto f = std::make_unique<ADRSBDruckenFrm>();
    f->setDruckArt(druckArt);
    f->Show(forms::vbModal);
    if (f->isLoaded())
        forms::Unload(*f);
}

} // namespace address
