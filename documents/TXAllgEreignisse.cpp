// The text-document client's answers to its server's events: the variable
// list before loading, the values of the address and table variables, a
// text block, a new address match, saved and closed.
//
// A table row of the table variables 524 and 537 is the data part (117
// characters, ANSI) of one block of a chain in the project's .PLT:
//   position  width  content
//   1         40     text, column 1; "-" alone marks a rule, not a row
//   41        18     value 1 (column 2)
//   59        18     value 2 (column 3)
//   77        18     value 3 (column 4)
//   95        2      i16 bold (-1 true)
//   97        2      i16 rule under the row
//   99        2      i16 italic
//   101       4      i32 text colour (RGB)
//   105       2      i16 strike-through of columns 2 to 4
//   107       11     not read
// The chain start is a 4-byte field of .PLV record 8: position 235 for
// variable 524 (kind "s"), 378 for 537 (kind "b").
#include "documents/TXAllgCls.h"

#include "address/ADRSuchen3Frm.h"
#include "address/ADRV3Cls.h"
#include "core/DB_Datei.h"
#include "core/DB_Feld.h"
#include "core/FolgedatenBlock.h"
#include "core/MainWindowLink.h"
#include "core/Settings.h"
#include "documents/TextBausteine.h"
#include "platform/addon/Addon.h"
#include "platform/base/CodePage.h"
#include "platform/base/Error.h"
#include "platform/base/Strings.h"
#include "platform/forms/Runtime.h"
#include "textserver/TextoraProxy.h"

#include <array>
#include <cmath>

namespace documents {

namespace {

using base::Variant;
using com::Value;

Value V(std::int32_t v) { return Value(Variant(v)); }
Value VB(bool v) { return Value(Variant(v)); }
Value VS(const std::string& v) { return Value(Variant(v)); }

std::int32_t L(const base::Variant& v) { return base::CLng(v); }

// A record-file channel that is closed when the scope ends, a failure
// included.
struct Kanal {
    std::int16_t channel = 0;
    bool wasOpen = false;
    std::int32_t last = 0;
    Kanal(std::string name, std::int16_t mode) { core::DB_Open(name, mode, channel, last, wasOpen); }
    ~Kanal() { core::DB_Close(channel, wasOpen); }
    Kanal(const Kanal&) = delete;
    Kanal& operator=(const Kanal&) = delete;
};

// The integer of a cell width or rule, rounded halves to even.
std::int32_t rund(double v) { return static_cast<std::int32_t>(std::nearbyint(v)); }

bool flag(const std::string& decimal) { return decimal != "0" && !decimal.empty(); }

} // namespace

void TXAllgCls::m_Textora_BeforeLoadingText()
{
    const TextoraPtr tx = m_Textora;
    if (!tx)
        return;
    addVars(tx, L(tx->get("DocType")));
    tx->let("AdrMatchEnabled", VB((L(tx->get("DocType")) & 8) != 0));
    DokTypEinstellungen(L(tx->get("DocType")), tx);
}

void TXAllgCls::m_Textora_OnUpdateVarValue(std::int16_t ID, std::int16_t nTXFieldID, std::string& Value)
{
    if (ID == 537 || ID == 524)
        TabellenVarEinfuegen(Value, nTXFieldID, ID);
    if (!m_Textora)
        return;
    std::string match = base::CStr(m_Textora->get("AdrMatch"));
    if (base::Trim(match).empty())
        return;
    if (m_ADR->LeseADRvonMatch(match) == 0)
        return;
    std::int16_t anzAnsp = 0;
    m_ADR->GetAnspPers(anzAnsp);
    const bool ap = anzAnsp >= 1;
    address::ADRV3Cls& a = *m_ADR;
    switch (ID) {
    case 2000: Value = a.Nr(); break;
    case 2001: Value = a.KdNr(); break;
    case 2002: Value = a.UIDNr(); break;
    case 2003: Value = a.Anr(); break;
    case 2004: Value = a.Nam1(); break;
    case 2005: Value = a.Nam2(); break;
    case 2006: Value = a.Nam3(); break;
    case 2007: Value = a.Str(); break;
    case 2008: Value = a.pf(); break;
    case 2009: Value = a.PLZ(); break;
    case 2010: Value = a.Ort(); break;
    case 2011: Value = a.Tel1(); break;
    case 2012: Value = a.Tel2(); break;
    case 2013: Value = a.Fax(); break;
    case 2017: if (ap) Value = a.apAnr(1); break;
    case 2018: if (ap) Value = address::ADRV3Cls::AnspPersLogik(a.apSex(1)); break;
    case 2019: if (ap) Value = a.apNam1(1); break;
    case 2020: if (ap) Value = a.apNam2(1); break;
    case 2021:
        if (ap)
            Value = base::Trim(a.apAnr(1) + " " + a.apNam1(1) + " " + a.apNam2(1));
        break;
    case 2024: if (ap) Value = address::ADRV3Cls::AnspPersLogik_2(a.apSex(1)); break;
    case 2025: {
        const std::string code = a.LndKen();
        if (!addon::QPTrim(code).empty() && code != core::Länderkennung)
            Value = base::UCase(a.GetLänderCodeName(2, code));
        break;
    }
    default:
        // Every other id keeps the value the server passed.
        break;
    }
}

void TXAllgCls::TabellenVarEinfuegen(std::string& Value, std::int16_t nTXFieldID, std::int16_t ID)
{
    const bool saldo = ID == 524;
    const std::string art = saldo ? "s" : "b";
    const std::int32_t tabelle = saldo ? 32767 : 32766;
    const std::int32_t position = saldo ? 235 : 378;

    // Rows of 9 columns (element 0 unused): 1-4 texts, 5 bold, 6 rule,
    // 7 italic, 8 colour, 9 strike-through, each as its decimal text.
    std::vector<std::array<std::string, 10>> zeilen;
    const std::string plvName = core::AktProjekt + ".PLV";
    const std::string pltName = core::AktProjekt + ".PLT";
    // Without a project file there are no rows (and nothing is created).
    if (!core::AktProjekt.empty() && addon::Exist(plvName) && addon::Exist(pltName)) {
        // Only read: the .PLV is opened read-only.
        Kanal plv(plvName, core::DBZugriffRandomLesen);
        std::int32_t start = 0;
        if (plv.channel > 0) {
            const Variant b = core::DB_ReadByte(plv.channel, 8, 384, position, 4, true);
            if (b.isString() && b.stringValue().size() >= 4)
                start = addon::CVL(b.stringValue());
        }
        if (start >= 2) {
            Kanal plt(pltName, core::DBZugriffBinaer);
            if (plt.channel > 0) {
                std::vector<std::string> daten(251);
                std::vector<std::int32_t> kette(252, 0);
                kette[1] = start;
                std::int16_t n = 0;
                bool wasOpen = true;
                std::int16_t ch = plt.channel;
                core::DB_Folgedaten(1, pltName, 117, art, "", ch, plt.last, daten, kette, n, wasOpen);
                for (std::int16_t j = 1; j <= n && std::size_t(j) < daten.size(); ++j) {
                    std::string d = daten[std::size_t(j)];
                    d.resize(117, ' ');
                    std::array<std::string, 10> z;
                    z[1] = base::Trim(base::fromAnsi(d.substr(0, 40)));
                    z[2] = base::Trim(base::fromAnsi(d.substr(40, 18)));
                    z[3] = base::Trim(base::fromAnsi(d.substr(58, 18)));
                    z[4] = base::Trim(base::fromAnsi(d.substr(76, 18)));
                    z[5] = std::to_string(addon::CVI(d.substr(94, 2)));
                    z[6] = std::to_string(addon::CVI(d.substr(96, 2)));
                    z[7] = std::to_string(addon::CVI(d.substr(98, 2)));
                    z[8] = std::to_string(addon::CVL(d.substr(100, 4)));
                    z[9] = std::to_string(addon::CVI(d.substr(104, 2)));
                    zeilen.push_back(std::move(z));
                }
            }
        }
    }
    if (zeilen.empty() || !m_Textora)
        return;

    const TextoraPtr tx = m_Textora;
    const std::int32_t fieldMode = L(tx->get("FieldMode"));
    tx->method("TableDelete", {V(tabelle)});
    if (fieldMode != 2)
        return;

    // The table ends at an unused row of fill characters.
    const auto ende = [](const std::string& c1) { return addon::QPTrim(c1).empty() && !base::Trim(c1).empty(); };
    std::size_t genutzt = zeilen.size();
    for (std::size_t j = 0; j < zeilen.size(); ++j)
        if (ende(zeilen[j][1])) {
            genutzt = j;
            break;
        }
    std::int32_t n = 0;
    for (std::size_t j = 0; j < genutzt; ++j)
        if (zeilen[j][1] != "-")
            ++n;
    if (n == 0)
        return;

    const std::int32_t feldStart = L(tx->get("FieldStart", {com::Value(Variant(nTXFieldID))}));
    tx->let("SelStart", V(feldStart));
    tx->let("SelLength", V(L(tx->get("FieldEnd", {com::Value(Variant(nTXFieldID))})) - L(tx->get("SelStart"))));
    const Variant fontSize = tx->get("FontSize");
    const Variant fontName = tx->get("FontName");
    tx->let("SelStart", V(0));
    tx->let("SelLength", V(0));
    Value = "";

    if (L(tx->method("TableInsert", {V(tabelle), V(n), V(4), V(feldStart - 2)}).variant) == 0)
        return;
    const bool formatSelection = base::CBool(tx->get("FormatSelection"));
    tx->let("FormatSelection", VB(true));
    const double w = L(tx->get("PageWidth")) - L(tx->get("PageMarginLeft")) - L(tx->get("PageMarginRight"));
    for (std::int32_t r = 1; r <= n; ++r) {
        tx->let("TableCellAttribute", V(rund(w / 5 * 2 * 5.67)), {V(tabelle), V(r), V(1), V(1)});
        for (std::int32_t k = 2; k <= 4; ++k)
            tx->let("TableCellAttribute", V(rund(w / 5 * 5.67)), {V(tabelle), V(r), V(k), V(1)});
    }

    const double twipsY = forms::Screen().TwipsPerPixelY();
    std::int32_t l = 1;
    for (std::size_t j = 0; j < genutzt; ++j) {
        const auto& z = zeilen[j];
        if (z[1] == "-")
            continue;
        const bool hatNaechste = j + 1 < genutzt;
        const bool naechsteStrich = hatNaechste && zeilen[j + 1][1] == "-";
        const bool linie = hatNaechste && (naechsteStrich || flag(z[6]));
        for (std::int32_t k = 1; k <= 4; ++k) {
            const std::vector<com::Value> zelle{V(tabelle), V(l), V(k)};
            tx->let("TableCellText", VS(z[std::size_t(k)]), zelle);
            if (linie)
                tx->let("TableCellAttribute", V(rund(twipsY * (naechsteStrich ? 2 : 1))),
                        {V(tabelle), V(l), V(k), V(8)});
            if (base::Trim(base::CStr(tx->get("TableCellText", zelle))).empty())
                continue;
            tx->let("SelStart", V(L(tx->get("TableCellStart", zelle)) - 1));
            tx->let("SelLength", V(L(tx->get("TableCellLength", zelle))));
            tx->let("Alignment", V(k == 1 ? 0 : 1));
            tx->let("TextColor", V(static_cast<std::int32_t>(base::CLng(Variant(z[8])))));
            tx->let("FontSize", com::Value(fontSize));
            tx->let("FontName", com::Value(fontName));
            tx->let("FontBold", VB(flag(z[5])));
            tx->let("FontItalic", VB(flag(z[7])));
            tx->let("FontStrikethru", VB(flag(z[9]) && k > 1));
        }
        ++l;
    }
    tx->let("SelLength", V(0));
    tx->let("FormatSelection", VB(formatSelection));
}

void TXAllgCls::m_Textora_OnInsertTextModule(std::string& strRTFText)
{
    const TextoraPtr tx = m_Textora;
    // One process cannot raise another's window here: the server raises
    // its editor itself, before and after the chooser.
    if (tx)
        tx->method("BringToTop", {VB(true)});
    bool ok = false;
    std::int32_t satzNr = 0;
    // Shown for the editor's window, as the address search.
    const std::uint32_t editor = tx ? static_cast<std::uint32_t>(L(tx->get("hwnd"))) : 0;
    ShowTextBausteinAuswahl("", "   X   ", ok, satzNr, true, editor);
    if (ok)
        strRTFText = TextbausteinLesen(satzNr);
    if (tx)
        tx->method("BringToTop", {VB(false)});
}

void TXAllgCls::m_Textora_OnChangeAdrMatch(std::string& CurMatch, std::string& NewMatch, bool& bValid)
{
    const TextoraPtr tx = m_Textora;
    if (tx)
        tx->method("BringToTop", {VB(true)});
    address::ADRSuchen3Frm& suche = address::AdressSuche();
    suche.setTopMost(true);
    // The search is the editor's dialog: shown for the editor's window, the
    // window manager puts it in front of the editor and gives it the focus,
    // though the click that asked for it went to the server's process.
    if (tx)
        suche.setForeignOwner(static_cast<std::uint32_t>(L(tx->get("hwnd"))));
    suche.setPF2F3Key(113);
    suche.setPStartMatch(base::RTrim(CurMatch));
    suche.Form_Open();
    const bool ok = suche.pOk();
    // Also after a cancel the dialog's match code goes back.
    NewMatch = suche.pAdrMatch();
    forms::Unload(suche);
    // The search serves the program's own windows too.
    suche.setForeignOwner(0);
    if (tx)
        tx->method("BringToTop", {VB(false)});
    if (ok)
        bValid = true;
}

void TXAllgCls::m_Textora_OnDocumentSaved(std::string& FilePath)
{
    if (!m_TxDokuVWObjRef)
        return;
    try {
        std::int32_t index = m_Index;
        m_TxDokuVWObjRef->OnTextoraDocumentSaved(index, FilePath);
    } catch (const base::RuntimeError&) {
        // A failure of the manager's refresh does not reach the server:
        // the document is saved either way.
    }
}

void TXAllgCls::m_Textora_OnClosed() { drop(); }

} // namespace documents
