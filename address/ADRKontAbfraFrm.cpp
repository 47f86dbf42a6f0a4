// The contact query window and its scan.
#include "address/ADRKontAbfraFrm.h"

#include "address/ADRSuchen3Frm.h"
#include "address/ADRV3Cls.h"
#include "address/Fenster_p.h"
#include "core/MainWindowLink.h"
#include "core/Settings.h"
#include "core/ValueHelpers.h"
#include "platform/addon/Addon.h"
#include "platform/base/CodePage.h"
#include "platform/base/Numeric.h"
#include "platform/base/Strings.h"
#include "platform/forms/Runtime.h"
#include "ui/AllgemLink.h"
#include "ui/DatumSucheFrm.h"
#include "ui/FormLayout.h"
#include "ui/InputFields.h"
#include "ui/SSQuickPrintFrm.h"
#include "ui/SSRoutines.h"
#include "ui/frmSortSS.h"
#include "lang/YQ4AllgemCls.h"

#include <algorithm>
#include <cstring>

namespace address {

namespace {

forms::FormRef<ADRKontAbfraFrm> gAbfrage;

// A closed day-number range; an empty bound is -32768 (no date), an upper
// bound below 1 becomes 999999999, and reversed bounds are swapped. A
// contact without the date lies only in the range left empty: as soon as
// one bound is given it drops out.
struct Bereich {
    std::int32_t von, bis;
    bool enthält(std::int32_t d) const
    {
        if (d == addon::kNoDayNumber)
            return von == addon::kNoDayNumber && bis == 999999999;
        return von <= d && d <= bis;
    }
    // Left empty: every contact lies in it.
    bool leer() const { return von == addon::kNoDayNumber && bis == 999999999; }
};

Bereich bereich(const std::string& von, const std::string& bis)
{
    base::Variant v(std::int32_t(addon::EDate2Num(von))), b(std::int32_t(addon::EDate2Num(bis)));
    core::G_NormalizeRange(v, b);
    return {base::CLng(v), base::CLng(b)};
}

// The ANSI bytes that stand for text in every stored text field whose text
// (as read, converted byte by byte) holds it: each character of text has a
// byte that reads as it, and no other byte reads as that character. False
// when there are none (a character the code page lacks, or gives two bytes).
bool gespeichertesMuster(std::string_view text, std::string& ansi)
{
    ansi = base::toAnsi(text);
    if (base::fromAnsi(ansi) != text)
        return false;
    std::string zeichen[256];
    for (int b = 0; b < 256; ++b)
        zeichen[b] = base::fromAnsi(std::string(1, char(b)));
    for (unsigned char c : ansi)
        for (int b = 0; b < 256; ++b)
            if (b != c && zeichen[b] == zeichen[c])
                return false;
    return true;
}

// A list criterion (state, kind) on a stored number: the numbers of the
// list that name the wanted text.
struct Listenfilter {
    bool aktiv = false;
    std::int16_t anzahl = 0;
    bool gleich[10] = {};
};

// The criteria tested on a contact's stored bytes before the walk reads the
// contacts of its address (ADRV3Cls::KontakteDurchsehen): a contact that
// fails here fails the walk's own tests too, at the same criterion, and
// before any that could raise an error (a state or kind number outside the
// lists is left to them, as is a text filter the bytes cannot tell). Plain
// data, tested by plain code: the test runs on the block file's mapping.
struct Vorfilter {
    Bereich aktuell, nächster;
    // A text filter's bytes as stored (null: none, or not tested here).
    const char* wer = nullptr;
    std::size_t werLänge = 0;
    const char* ansp = nullptr;
    std::size_t anspLänge = 0;
    Listenfilter status, art;
};

std::int32_t gespeichertI32(const char* p)
{
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(p[i]);
    return static_cast<std::int32_t>(v);
}

// Whether a stored text field holds the bytes muster (not empty): a plain
// scan, as the fields are short.
bool feldHält(const char* kontakt, const ADRFeld& feld, const char* muster, std::size_t länge)
{
    if (länge > feld.breite)
        return false;
    const char* p = kontakt + feld.offset;
    for (std::size_t i = 0; i + länge <= feld.breite; ++i)
        if (p[i] == muster[0] && std::memcmp(p + i + 1, muster + 1, länge - 1) == 0)
            return true;
    return false;
}

enum class Urteil { passt, fällt, offen };

Urteil urteil(const Listenfilter& l, const char* zahl)
{
    if (!l.aktiv)
        return Urteil::passt;
    const auto n = static_cast<std::int16_t>(static_cast<unsigned char>(zahl[0]) |
                                             (static_cast<unsigned char>(zahl[1]) << 8));
    if (n < 0 || n >= l.anzahl)
        return Urteil::offen;
    return l.gleich[n] ? Urteil::passt : Urteil::fällt;
}

// Whether a contact, as stored, may pass the criteria.
bool vielleichtTreffer(const char* k, void* context)
{
    const Vorfilter& v = *static_cast<const Vorfilter*>(context);
    if (!v.aktuell.enthält(ADRV3Cls::KontaktTag(gespeichertI32(k + kontakt::offDat))))
        return false;
    if (v.wer && !feldHält(k, kontakt::koWer, v.wer, v.werLänge))
        return false;
    if (const Urteil u = urteil(v.status, k + kontakt::offStat); u != Urteil::passt)
        return u == Urteil::offen;
    if (!v.nächster.enthält(ADRV3Cls::KontaktTag(gespeichertI32(k + kontakt::offNxtD))))
        return false;
    if (v.ansp && !feldHält(k, kontakt::konxtAnsp, v.ansp, v.anspLänge))
        return false;
    if (const Urteil u = urteil(v.art, k + kontakt::offNxtArt); u != Urteil::passt)
        return u == Urteil::offen;
    return true;
}

// The text of a masked date field, "" when it holds only mask characters.
std::string datumText(const entrel::Entrel& feld)
{
    const std::string t = feld.Text();
    for (char c : t)
        if (c != '_' && c != '.' && c != ' ')
            return t;
    return {};
}

constexpr std::int32_t kSpalten = 18;
constexpr std::int32_t KopfZeile1 = grid::SpreadHeader, KopfZeile2 = grid::SpreadHeader + 1,
                       KopfZeile3 = grid::SpreadHeader + 2;

} // namespace

ADRKontAbfraFrm& KontaktAbfrage()
{
    return *gAbfrage;
}

std::int32_t KontakteSelektieren(ADRV3Cls& adr, const KontaktFilter& f, grid::Spread& ss)
{
    const Bereich aktuell = bereich(f.datumVon, f.datumBis), nächster = bereich(f.nxtVon, f.nxtBis);
    ss.setMaxRows(0);
    // The count as the file has it now: other workstations may have added
    // addresses since this program last looked.
    adr.GetIndexADR();
    const std::int32_t letzterSatz = adr.Ind();
    std::string von = f.vonMatch;
    std::int32_t erster = std::max<std::int32_t>(adr.AdrSatzNrvonMatchUngefähr(von), ADRV3Cls::FirstSatz());
    std::int32_t letzter = letzterSatz;
    if (!base::Trim(f.bisMatch).empty()) {
        std::string bis = f.bisMatch;
        letzter = adr.AdrSatzNrvonMatchUngefähr(bis);
    }
    if (letzter < erster)
        std::swap(erster, letzter);
    erster = std::max<std::int32_t>(erster, ADRV3Cls::FirstSatz());
    letzter = std::min(letzter, letzterSatz);
    std::int32_t j = 0;
    if (letzterSatz < ADRV3Cls::FirstSatz() || letzter < erster)
        return 0;

    struct Zeiger {
        ~Zeiger() { forms::Screen().setMousePointer(forms::vbDefault); }
    } zeiger;
    forms::Screen().setMousePointer(forms::vbHourglass);
    core::StatusBar_Handler(1, erster, letzter, "Adressen werden selektiert");
    ss.setReDraw(false);
    ss.setMaxRows(letzter - erster + 1);
    auto zelle = [&ss](std::int32_t c, std::int32_t r, std::string_view t) { ss.setCellText(c, r, t); };
    // The address columns, read once per address with a hit.
    std::string adresse[6];
    Vorfilter vor;
    vor.aktuell = aktuell;
    vor.nächster = nächster;
    std::string werMuster, anspMuster;
    if (!f.kontakter.empty() && gespeichertesMuster(f.kontakter, werMuster)) {
        vor.wer = werMuster.data();
        vor.werLänge = werMuster.size();
    }
    if (!f.ansprechpartner.empty() && gespeichertesMuster(f.ansprechpartner, anspMuster)) {
        vor.ansp = anspMuster.data();
        vor.anspLänge = anspMuster.size();
    }
    auto liste = [&adr](Listenfilter& l, const std::string& text, std::int16_t anzahl, auto eintrag) {
        l.aktiv = !text.empty();
        l.anzahl = anzahl;
        for (std::int16_t n = 0; l.aktiv && n < anzahl; ++n)
            l.gleich[n] = (adr.*eintrag)(n) == text;
    };
    liste(vor.status, f.status, 6, &ADRV3Cls::KontaktStatus);
    liste(vor.art, f.art, 10, &ADRV3Cls::KontaktArten);
    // Without any criterion every contact is a hit: nothing to test first.
    const bool vorprüfen = !aktuell.leer() || !nächster.leer() || !f.kontakter.empty() || !f.status.empty() ||
                           !f.ansprechpartner.empty() || !f.art.empty();
    // Whether the contact table is still an earlier address's.
    bool tabelleÄlter = false;
    // In match-code order, each address once while other workstations
    // insert or delete: the walk finds its bounds by their match codes
    // again under the store lock, since erster and letzter, found without
    // it, may name other addresses by now.
    ADRV3Cls::Lauf lauf(adr, f.vonMatch, f.bisMatch);
    // Each block of addresses asks for its contacts at once: of each block
    // of a contact chain the bytes the criteria look at, the chain's header
    // (11 bytes and the owner's match code) and the contact up to its state.
    lauf.Vorholen(offKetteKontakte, 11 + feld::Nr.breite + kontakt::offStat + 2);
    for (std::int32_t gelesen = 1;; ++gelesen) {
        if (gelesen % 10 == 0) {
            lauf.Aussetzen();  // the status bar lets events run
            core::StatusBar_Handler(2, std::clamp(lauf.SatzNr() + 1, erster, letzter), 0, "");
        }
        if (!lauf.Weiter())
            break;
        // Most addresses of a narrow query hold no hit: their contacts are
        // tested where they lie and read only when one may be a hit.
        tabelleÄlter = vorprüfen && adr.KontakteDurchsehen(vielleichtTreffer, &vor) ==
                                        core::DB_Kettenfenster::Durchsicht::KeinTreffer;
        if (tabelleÄlter)
            continue;
        std::int16_t n = 0;
        adr.GetKont(n);
        bool adresseGelesen = false;
        for (std::int32_t i = 1; i <= n; ++i) {
            // The dates are tested as numbers; their texts are made for hits.
            if (!aktuell.enthält(adr.koDatTag(i)))
                continue;
            if (!f.kontakter.empty() && adr.koWer(i).find(f.kontakter) == std::string::npos)
                continue;
            // The list texts are looked up only where a filter or a hit needs them.
            std::string status, nxtArt;
            if (!f.status.empty() && (status = adr.KontaktStatus(adr.koStat(i))) != f.status)
                continue;
            if (!nächster.enthält(adr.konxtDTag(i)))
                continue;
            if (!f.ansprechpartner.empty() && adr.konxtAnsp(i).find(f.ansprechpartner) == std::string::npos)
                continue;
            if (!f.art.empty() && (nxtArt = adr.KontaktArten(adr.konxtArt(i))) != f.art)
                continue;
            ++j;
            if (j >= ss.MaxRows())
                ss.setMaxRows(ss.MaxRows() + 10);
            if (!adresseGelesen) {
                adresse[0] = adr.Nr();
                adresse[1] = adr.Nam1();
                adresse[2] = adr.Nam2();
                adresse[3] = adr.PLZ();
                adresse[4] = adr.Ort();
                adresse[5] = adr.Tel1();
                adresseGelesen = true;
            }
            for (std::int32_t c = 1; c <= 6; ++c)
                zelle(c, j, adresse[c - 1]);
            zelle(7, j, adr.koDat(i));
            zelle(8, j, StundenMinuten(adr.koZeit(i)));
            zelle(9, j, adr.koThem(i));
            zelle(10, j, adr.koAnsp(i));
            zelle(11, j, adr.koWer(i));
            zelle(12, j, adr.KontaktArten(adr.koArt(i)));
            zelle(13, j, f.status.empty() ? adr.KontaktStatus(adr.koStat(i)) : status);
            zelle(14, j, adr.konxtD(i));
            zelle(15, j, StundenMinuten(adr.konxtZ(i)));
            zelle(16, j, adr.konxtAnsp(i));
            zelle(17, j, f.art.empty() ? adr.KontaktArten(adr.konxtArt(i)) : nxtArt);
            std::int32_t start = adr.KozAnm(i);
            std::string notiz;
            if (start > 0)
                adr.KoAnmTxt(1, start, notiz);
            zelle(18, j, notiz);
        }
    }
    // The walk leaves the last address with its contacts read, as one that
    // reads every address's contacts does.
    if (tabelleÄlter) {
        std::int16_t n = 0;
        adr.GetKont(n);
    }
    core::StatusBar_Handler(3, 0, 0, "");
    ss.setMaxRows(j);
    ss.setReDraw(true);
    return j;
}

ADRKontAbfraFrm::ADRKontAbfraFrm() : Form("ADRKontAbfraFrm")
{
    setCaption("Kontaktabfrage");
    setMDIChild(true);
    setKeyPreview(true);
    // The frames first, so the labels and fields inside them lie above.
    Frm5.add(0, {120, 1100, 4500, 1500}).setCaption("Aktueller Kontakt");
    Frm5.add(1, {4620, 1100, 4260, 1500}).setCaption("Nächster Kontakt");
    struct Beschriftung {
        std::int16_t i;
        double x, y, w;
        const char* text;
    };
    static const Beschriftung kL[] = {{0, 120, 600, 1300, "von Matchcode"}, {1, 3600, 600, 400, "bis"},
                                      {2, 240, 1400, 1000, "Datum"},        {8, 2600, 1400, 400, "bis"},
                                      {3, 240, 1760, 1000, "Kontakter"},    {4, 240, 2120, 1000, "Status"},
                                      {5, 4740, 1400, 1000, "Datum"},       {9, 7140, 1400, 380, "bis"},
                                      {6, 4740, 1760, 1300, "Ansprechpartner"}, {7, 4740, 2120, 1300, "Kontaktart"}};
    for (const auto& l : kL)
        L1.add(l.i, {l.x, l.y, l.w, 255}).setCaption(l.text);
    struct Feld {
        std::int16_t i;
        double x, y, w;
        bool datum;
    };
    static const Feld kIm[] = {{0, 1500, 570, 1500, false}, {1, 4100, 570, 1500, false},
                               {2, 1300, 1370, 1200, true}, {6, 3050, 1370, 1200, true},
                               {3, 1300, 1730, 2950, false}, {4, 6100, 1370, 1000, true},
                               {7, 7550, 1370, 1100, true}, {5, 6100, 1730, 2550, false}};
    for (const auto& f : kIm) {
        entrel::Entrel& e = Im1.add(f.i, {f.x, f.y, f.w, 285});
        if (f.datum) {
            e.setTag("d");
            e.ctrl().setMaxLength(8);
            e.ctrl().setMask("%%.%%.%%%%");
        } else {
            e.setTag(f.i <= 1 ? "M" : ui::kFreitextAnsi);
            e.ctrl().setMaxLength(f.i <= 1 ? 10 : 30);
        }
    }
    Cmb1.add(0, {1300, 2090, 2950, 315}).setStyle(2);
    Cmb1.add(1, {6100, 2090, 2550, 315}).setStyle(2);
    Im1.on(&entrel::Entrel::GotFocus, [this](std::int16_t i) { ui::E_GotFocus(Im1(i)); });
    Im1.on(&entrel::Entrel::LostFocus, [this](std::int16_t i) { ui::E_LostFocus(Im1(i)); });
    Im1.on(&entrel::Entrel::KeyPress, [this](std::int16_t i, std::int16_t& k) { ui::E_KeyPress(Im1(i), k); });
    Im1.on(&entrel::Entrel::KeyDown, [this](std::int16_t i, std::int16_t& k, std::int16_t s) { FeldTaste(i, k, s); });

    static const char* const kMen[] = {"&Excel Export", "-", "&Spalten ein/aus", "-", "&Drucken"};
    for (std::int16_t i = 0; i <= 4; ++i)
        forms::addMenuItem(menMen, menMenue, i, kMen[i]);
    menMen.on(&forms::Menu::Click, [this](std::int16_t i) { menMen_Click(i); });
    SSTab.Click = [this] { ZeigeSeite(std::int16_t(SSTab.selectedIndex())); };
    SS.LeaveCell = [this](std::int32_t, std::int32_t, std::int32_t, std::int32_t r, bool&) {
        if (r >= 1) {
            std::string m = SS.cellText(1, r);
            if (OnNewSSRow)
                OnNewSSRow(m);
        }
    };
    SS.AfterUserSort = [this](std::int32_t) { NeueZeile(); };
    SS.TextTipFetch = [this](std::int32_t c, std::int32_t r, std::int16_t&, std::int32_t&, std::string& text, bool&) {
        text = SS.cellText(c, r);
    };
}

void ADRKontAbfraFrm::GitterEinrichten()
{
    SS.setVisible(false);
    SS.setColHeaderRows(3);
    SS.setOperationMode(grid::OpModeSingle);
    SS.setMaxCols(kSpalten);
    SS.setMaxRows(0);
    SS.setUserColAction(grid::UserColActionSort);
    // Text tips: the cell's full text while the grid has the focus, in the
    // grid's font a fifth larger and in the focused-input colours.
    SS.setTextTip(grid::TextTipFloatingFocusOnly);
    SS.setTextTipDelay(250);
    SS.SetTextTipAppearance(SS.font().Name, base::roundHalfEven(SS.font().Size * 1.2), false, false,
                            static_cast<forms::OLE_COLOR>(core::glHfE), static_cast<forms::OLE_COLOR>(core::glVfE));
    SS.AddCellSpan(1, KopfZeile1, 6, 1);
    SS.AddCellSpan(7, KopfZeile1, 7, 1);
    SS.AddCellSpan(14, KopfZeile1, 5, 1);
    SS.SetText(1, KopfZeile1, base::Variant(std::string("Adresse")));
    SS.SetText(7, KopfZeile1, base::Variant(std::string("Aktueller Kontakt")));
    SS.SetText(14, KopfZeile1, base::Variant(std::string("Nächster Kontakt")));
    struct Spalte {
        const char* kopf;
        double breite;
        std::int32_t art;  // -1 text of the given length
        std::int16_t länge;
    };
    static const Spalte kSp[kSpalten] = {
        {"Match", 10, -1, 10},          {"Name 1", 20, -1, 40},      {"Name 2", 20, -1, 40},
        {"PLZ", 7, -1, 7},              {"Ort", 10, -1, 40},         {"Telefon", 10, -1, 40},
        {"Datum", 9, grid::CellTypeDate, 0}, {"Zeit", 5, -1, 5},      {"Thema", 10, -1, 50},
        {"Anspr. Partner", 12, -1, 30}, {"Kontakter", 10, -1, 30},   {"Kontaktart", 10, -1, 30},
        {"Status", 10, -1, 30},         {"_Datum", 9, grid::CellTypeDate, 0}, {"_Zeit", 5, -1, 5},
        {"_Anspr. Partner", 10, -1, 30}, {"_Kontaktart", 10, -1, 30}, {"Anmerkung", 30, grid::CellTypeStaticText, 0}};
    for (std::int32_t c = 1; c <= kSpalten; ++c) {
        const Spalte& s = kSp[c - 1];
        SS.SetText(c, KopfZeile2, base::Variant(std::string(s.kopf)));
        SS.SetText(c, KopfZeile3, base::Variant(std::string("\xC3\xB4")));
        SS.setColWidth(c, s.breite);
        ui::SS_SetColType(SS, std::int16_t(c), s.länge, s.art < 0 ? grid::CellTypeEdit : s.art);
    }
    SS.setCol(-1);
    SS.setRow(KopfZeile3);
    SS.setFontName("Wingdings");
    ui::SS_SetBlock(SS, 3, base::Variant(), -1, -1, 6, 6);
    ui::SS_SetBlock(SS, 3, base::Variant(), -1, -1, 13, 13);
}

void ADRKontAbfraFrm::Form_Load()
{
    geladen_ = false;
    setWidth(9000);
    setHeight(5000);
    ui::L_FormAnpassen(*this);
    ui::L_FormZentrieren(*this, dynamic_cast<forms::Form*>(core::mainWindowLink()));
    menMenue.setEnabled(false);
    SSTab.Tabs().Clear();
    SSTab.Tabs().Add(-1, {}, "&1 - Abfragen");
    SSTab.Tabs().Add(-1, {}, "&2 - Auswertung");
    SSTab.Tabs().Item(1).setSelected(true);
    for (std::int16_t i = 0; i <= 1; ++i) {
        Cmb1(i).Clear();
        Cmb1(i).AddItem("");
    }
    if (adr_) {
        for (std::int16_t n = 0; n <= 9 && !adr_->KontaktArten(n).empty(); ++n)
            Cmb1(1).AddItem(adr_->KontaktArten(n));
        for (std::int16_t n = 0; n <= 5 && !adr_->KontaktStatus(n).empty(); ++n)
            Cmb1(0).AddItem(adr_->KontaktStatus(n));
    }
    GitterEinrichten();
    ui::L_FormLayoutRestore(*this);
    geladen_ = true;
}

void ADRKontAbfraFrm::Form_Activate()
{
    if (OnFormActivate)
        OnFormActivate();
}

void ADRKontAbfraFrm::Form_Resize()
{
    if (!geladen_)
        return;
    SSTab.Move(0, 0, ScaleWidth(), ScaleHeight());
    const double kopf = SSTab.Height() - SSTab.ClientHeight();
    SS.Move(0, kopf, SSTab.Width(), std::max(0.0, SSTab.Height() - kopf));
}

void ADRKontAbfraFrm::Form_KeyDown(std::int16_t& KeyCode, std::int16_t Shift)
{
    if (AllesMarkieren(*this, KeyCode, Shift))
        return;
    if (KeyCode == forms::vbKeyEscape) {
        if (SSTab.selectedIndex() == 2) {
            KeyCode = 0;
            SSTab.Tabs().Item(1).setSelected(true);
        } else {
            ui::L_EscUnload(*this);
        }
    } else if (KeyCode == forms::vbKeyF1) {
        KeyCode = 0;
        ui::Allgem().ContextHelp(*this, "", "");
    }
}

void ADRKontAbfraFrm::Form_Unload(std::int16_t&)
{
    if (OnFormUnload)
        OnFormUnload();
    OnNewSSRow = nullptr;
    OnFormActivate = nullptr;
    OnFormUnload = nullptr;
    ui::L_FormLayoutSave(*this);
    geladen_ = false;
}

void ADRKontAbfraFrm::ZeigeSeite(std::int16_t i)
{
    if (i == 2) {
        menMenue.setEnabled(true);
        Kriterien(false);
        SS.setVisible(true);
        SelectContacts();
        ui::L_SetFocus(SS);
    } else {
        menMenue.setEnabled(false);
        SS.setVisible(false);
        Kriterien(true);
        ui::L_SetFocus(Im1(0));
    }
}

void ADRKontAbfraFrm::Kriterien(bool sichtbar)
{
    for (forms::Control* c : Controls())
        if (c->Name() == "L1" || c->Name() == "Im1" || c->Name() == "Frm5" || c->Name() == "Cmb1")
            c->setVisible(sichtbar);
}

void ADRKontAbfraFrm::SelectContacts()
{
    if (!adr_)
        return;
    KontaktFilter f;
    f.vonMatch = Im1(0).Text();
    f.bisMatch = Im1(1).Text();
    f.datumVon = datumText(Im1(2));
    f.datumBis = datumText(Im1(6));
    f.kontakter = Im1(3).Text();
    f.status = Cmb1(0).ListIndex() > 0 ? Cmb1(0).List(Cmb1(0).ListIndex()) : std::string();
    f.nxtVon = datumText(Im1(4));
    f.nxtBis = datumText(Im1(7));
    f.ansprechpartner = Im1(5).Text();
    f.art = Cmb1(1).ListIndex() > 0 ? Cmb1(1).List(Cmb1(1).ListIndex()) : std::string();
    KontakteSelektieren(*adr_, f, SS);
    SS.setCol(1);
    SS.setRow(1);
    SS.setAction(grid::ActionActiveCell);
    std::string m = SS.MaxRows() >= 1 ? SS.cellText(1, 1) : std::string();
    if (OnNewSSRow)
        OnNewSSRow(m);
}

void ADRKontAbfraFrm::NeueZeile()
{
    const std::int32_t r = SS.ActiveRow();
    std::string m = r >= 1 && r <= SS.MaxRows() ? SS.cellText(1, r) : std::string();
    if (OnNewSSRow)
        OnNewSSRow(m);
}

std::string ADRKontAbfraFrm::ExportDatei()
{
    return core::glExpPf + "AdressKontakte";
}

void ADRKontAbfraFrm::menMen_Click(std::int16_t Index)
{
    switch (Index) {
    case 0: {
        const std::string datei = ExportDatei();
        // The column captions head the sheet. The grid writes beside the
        // file and renames, so a failed export keeps the old workbook; its
        // reason is shown.
        if (SS.ExportToExcel(datei, "Kontakte", "", KopfZeile2))
            forms::MsgBox("Die Exportdatei " + datei + " wurde erstellt! ", forms::vbInformation, "Info");
        else
            forms::MsgBox(SS.ExcelError(), forms::vbExclamation, "Info");
        break;
    }
    case 2: {
        ui::frmSortSS f;
        f.setScanHeaderRow(-999);
        f.setAktion(2);
        ui::gSortGrid = &SS;
        f.Show(forms::vbModal);
        ui::gSortGrid = nullptr;
        if (f.isLoaded())
            forms::Unload(f);
        break;
    }
    case 4: {
        SS.PrintOrientation = 2;
        ui::SSQuickPrintFrm vorschau;
        vorschau.ShowPreview(SS, "Kontaktabfrage");
        if (vorschau.isLoaded())
            forms::Unload(vorschau);
        break;
    }
    default: break;
    }
}

void ADRKontAbfraFrm::FeldTaste(std::int16_t i, std::int16_t& KeyCode, std::int16_t Shift)
{
    std::int16_t shift = Shift;
    ui::E_KeyDown("M", Im1(i), KeyCode, shift);
    if (KeyCode == forms::vbKeyReturn) {
        ui::SendKeyEvent(forms::vbKeyTab);
    } else if (KeyCode == forms::vbKeyF2 && (i == 0 || i == 1)) {
        KeyCode = 0;
        ADRSuchen3Frm& suche = AdressSuche();
        suche.setPF2F3Key(113);
        suche.setPStartMatch(base::RTrim(Im1(i).Text()));
        suche.Form_Open();
        const bool ok = suche.pOk();
        const std::string m = suche.pAdrMatch();
        if (suche.isLoaded())
            forms::Unload(suche);
        if (ok)
            Im1(i).setText(m);
    } else if (KeyCode == forms::vbKeyF2 && (i == 2 || i == 4 || i == 6 || i == 7)) {
        KeyCode = 0;
        DatumWählen(Im1(i));
    }
}

} // namespace address
