// The plan helpers of modSG01. Records are read and written whole, so that
// the bytes a routine does not own (reserves, other writers' fields) are
// carried through unchanged. New positions are numbered as follows:
//   1. the proposal is the successor of the given number; it is dropped
//      when that number exists already;
//   2. the user enters the number (at most 10 characters, upper case);
//      nothing entered: return with an empty number;
//   3. a number that exists is refused with a message, the found flag -1;
//   4. otherwise the engine inserts the record at its sorted place, the
//      records behind it moving one up.
#include "project/modSG01.h"

#include "project/PSGKopf.h"
#include "project/Satz_p.h"

#include "core/DBKanal.h"
#include "core/DB_Satz.h"
#include "core/FolgedatenBlock.h"
#include "core/GLTyp.h"
#include "core/Settings.h"
#include "lang/YQ4SpracheCls.h"
#include "platform/addon/Addon.h"
#include "platform/base/CodePage.h"
#include "platform/base/Error.h"
#include "platform/base/Strings.h"
#include "platform/base/Variant.h"
#include "platform/forms/Forms.h"
#include "core/ValueHelpers.h"
#include "ui/TextEditors.h"
#include "ui/YQ4ArrayViewerFrm.h"

#include <algorithm>
#include <cmath>

#include <utility>

namespace modSG01 {

using project::detail::getI32;
using project::detail::getText;
using project::detail::putI32;
using project::detail::SatzLesen;
using project::detail::SatzSchreiben;
namespace K = project::PSGKopf;

std::vector<std::string> AllgProjDaten;
forms::Form* gLVFrm = nullptr;

namespace {

constexpr int16_t kPSGLaenge = 256;
constexpr int16_t kPSALaenge = 128;
constexpr int16_t kGWLaenge = 512;
constexpr int16_t kTextBlock = 107;       // text bytes per block of a record's text chain
constexpr int32_t kMaxKopieBloecke = 1000;

// The file name behind a channel, without the padding of the channel table.
std::string kanalDatei(int16_t kanal)
{
    std::string name;
    core::DB_KanalInfo(kanal, &name);
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    return name;
}

bool nummerVorhanden(std::string nr, int16_t kanal, int32_t letzter, int16_t art)
{
    int32_t pos = 0;
    bool found = false;
    core::DB_Seek(nr, letzter, art, kanal, pos, found, true);
    return found;
}

// Reads a path chain of the plan header; "" for start 0 or 1.
std::string pfadLesen(int16_t psfKan, int32_t& psfInd, int32_t start, std::vector<int32_t>& bloecke)
{
    bloecke.assign(1002, 0);
    bloecke[1] = start;
    std::string text;
    if (start <= 1 || psfKan <= 0)
        return {};
    core::DB_FolgeText(1, project::PSGKopfPfadBlockLaenge, " ", "", psfKan, psfInd, bloecke, text);
    return base::fromAnsi(text);
}

// The same text as pfadLesen, without the block array.
std::string pfadText(int16_t psfKan, int32_t& psfInd, int32_t start)
{
    if (start <= 1 || psfKan <= 0)
        return {};
    return base::fromAnsi(
        core::DB_FolgeTextLesen(project::PSGKopfPfadBlockLaenge, " ", "", psfKan, psfInd, start, 1000));
}

// Writes a path chain, reusing the blocks of the old chain; returns the start.
int32_t pfadSchreiben(int16_t psfKan, int32_t& psfInd, int32_t alterStart, const std::string& pfad)
{
    std::vector<int32_t> bloecke;
    pfadLesen(psfKan, psfInd, alterStart, bloecke);
    std::string text = base::toAnsi(pfad);
    core::DB_FolgeText(2, project::PSGKopfPfadBlockLaenge, " ", "", psfKan, psfInd, bloecke, text);
    return bloecke[1] < 0 ? 0 : bloecke[1];
}

struct TextFeld {
    int index;
    project::PSGKopfFeld feld;
};
constexpr TextFeld kTextFelder[] = {
    {1, K::ProjektbezeichnungZ1}, {2, K::ProjektbezeichnungZ2}, {4, K::BauherrZ1},
    {5, K::BauherrZ2},            {6, K::BauherrZ3},            {7, K::BauherrZ4},
    {8, K::BauherrZ5},            {10, K::PlanungskoordZ1},     {11, K::PlanungskoordZ2},
    {12, K::PlanungskoordZ3},     {13, K::PlanungskoordZ4},     {14, K::PlanungskoordZ5},
    {16, K::BaustellenkoordZ1},   {17, K::BaustellenkoordZ2},   {18, K::BaustellenkoordZ3},
    {19, K::BaustellenkoordZ4},   {20, K::BaustellenkoordZ5},   {22, K::PlantitelZ1},
    {23, K::PlantitelZ2},         {24, K::HinweisZ1},           {25, K::HinweisZ2},
    {27, K::Plannummer},
};
constexpr TextFeld kPfadFelder[] = {
    {3, K::LVDateiStart},
    {9, K::BauherrBildStart},
    {15, K::PlanungskoordBildStart},
    {21, K::BaustellenkoordBildStart},
    {28, K::PlangrafikStart},
};

// The input box of the numbering: the text entered, blanks trimmed, cut to
// maxLaenge characters, upper-cased for field kind "M"; "" on cancel.
std::string eingabeLesen(const std::string& titel, const std::string& label, const std::string& vorgabe,
                         int maxLaenge, const std::string& feldArt)
{
    std::string t = addon::QPTrim(forms::InputBox(label, titel, vorgabe));
    if (maxLaenge > 0 && base::Len(t) > maxLaenge)
        t = base::Left(t, maxLaenge);
    if (feldArt.find('M') != std::string::npos)
        addon::UpperTbl(t, "äÄöÖüÜ");
    return t;
}

void zeigeVorhanden(const std::string& nr)
{
    forms::MsgBox("Nummer ´" + nr + "´ bereits vorhanden.", forms::vbExclamation, std::string("Hinweis"));
}

// Steps 2 to 4 of the numbering, shared by plan and later works.
void neueNummer(std::string& nr, int16_t kanal, int32_t& letzter, int16_t& gefunden, int32_t& neuSatzNr,
                int16_t art, const std::string& titel, const std::string& label, const std::string& vorschlag)
{
    std::string eingabe = eingabeLesen(titel, label, vorschlag, 10, "M");
    nr = eingabe;
    if (eingabe.empty())
        return;
    if (nummerVorhanden(eingabe, kanal, letzter, art)) {
        zeigeVorhanden(eingabe);
        gefunden = -1;
        return;
    }
    std::string key = eingabe;
    int32_t pos = 0;
    bool done = false;
    core::DB_AddNew(kanalDatei(kanal), key, art, kanal, letzter, pos, done);
    nr = addon::QPRTrim(key);
    if (!done) {
        // Another process added the number since the search (the engine has
        // shown its message): nothing was inserted.
        gefunden = -1;
        return;
    }
    neuSatzNr = pos;
}

std::vector<std::pair<std::string, std::string>> listeLesen(int16_t kanal, int16_t L, int32_t von, int32_t bis,
                                                            std::size_t bezOffset, bool nummerGetrimmt)
{
    std::vector<std::pair<std::string, std::string>> zeilen;
    for (int32_t n = von; n <= bis; ++n) {
        std::string satz = SatzLesen(kanal, n, L);
        std::string nr = nummerGetrimmt ? getText(satz, 0, 10) : core::SF_GetText(std::span<const char>(satz), 0, 10);
        zeilen.emplace_back(nr, getText(satz, bezOffset, 43));
    }
    return zeilen;
}

// The pick list of the plan helpers in the array viewer (choose one entry,
// headings in row 0): true and zeile = the chosen entry (1-based) when the
// user confirmed one; false and zeile unchanged otherwise.
bool auswahl(const std::string& titel, const std::string& spalte1, const std::string& spalte2,
             const std::vector<std::pair<std::string, std::string>>& zeilen, int32_t& zeile)
{
    base::Variant w = base::Variant::array({{0, int32_t(zeilen.size())}, {0, 2}});
    // The viewer sizes a column by its heading's length and cuts the second
    // column's texts to it: the headings are padded to the record fields'
    // widths, the number's 10 and the designation's 43 characters.
    auto breit = [](const std::string& kopf, long zeichen) {
        const long fehlt = zeichen - base::Len(kopf);
        return fehlt > 0 ? kopf + std::string(std::size_t(fehlt), ' ') : kopf;
    };
    w.at(0, 1) = base::Variant(breit(spalte1, 10));
    w.at(0, 2) = base::Variant(breit(spalte2, 43));
    for (std::size_t i = 0; i < zeilen.size(); ++i) {
        w.at(int32_t(i + 1), 1) = base::Variant(zeilen[i].first);
        w.at(int32_t(i + 1), 2) = base::Variant(zeilen[i].second);
    }
    int32_t gewaehlt = zeile;
    bool ok = false;
    ui::ShowArrayViewer(2, titel, w, gewaehlt, ok);
    if (!ok || gewaehlt < 1 || gewaehlt > int32_t(zeilen.size()))
        return false;
    zeile = gewaehlt;
    return true;
}

} // namespace

// ---------------------------------------------------- general project data

void AllgProjDatenGetPut(int16_t Modus, int16_t psgKan, int16_t psfKan, int32_t& psfInd,
                         std::vector<std::string>& daten)
{
    if (Modus == 1) {
        daten.assign(31, std::string());
        for (const TextFeld& t : kTextFelder)
            daten[std::size_t(t.index)] = project::PSGKopf_GetText(psgKan, t.feld);
        for (const TextFeld& p : kPfadFelder)
            daten[std::size_t(p.index)] = pfadText(psfKan, psfInd, project::PSGKopf_GetLong(psgKan, p.feld));
        daten[26] = std::to_string(project::PSGKopf_GetLong(psgKan, K::PlanDatum));
        AllgProjDaten = daten;
        return;
    }
    if (Modus != 2)
        return;
    if (daten.size() < 31)
        daten.resize(31);
    for (const TextFeld& t : kTextFelder)
        project::PSGKopf_SetText(psgKan, t.feld, daten[std::size_t(t.index)]);
    for (const TextFeld& p : kPfadFelder) {
        int32_t alt = project::PSGKopf_GetLong(psgKan, p.feld);
        int32_t neu = pfadSchreiben(psfKan, psfInd, alt, daten[std::size_t(p.index)]);
        project::PSGKopf_SetLong(psgKan, p.feld, neu);
    }
    int32_t tag = 0;
    const std::string& d = daten[26];
    if (!d.empty() && base::IsNumeric(base::Variant(d))) {
        try {
            tag = base::CLng(base::Variant(d));
        } catch (const base::RuntimeError&) {
            tag = 0;  // overflow (6): not a day number, stored as "no date"
        }
    }
    project::PSGKopf_SetLong(psgKan, K::PlanDatum, tag);
    AllgProjDaten = daten;
}

int32_t AllgProjDatenBreite(int16_t index)
{
    for (const TextFeld& t : kTextFelder)
        if (t.index == index)
            return t.feld.breite;
    for (const TextFeld& p : kPfadFelder)
        if (p.index == index)
            return AllgProjPfadBreite;
    return index == 26 ? 10 : 0;
}

// ------------------------------------------------------------- change log

void AendProtGetPut(int16_t Modus, int16_t psfKan, int32_t& psfInd, std::vector<AendProtEintrag>& Eintraege,
                    std::vector<int32_t>& Starts, int16_t& Anzahl)
{
    std::string datei;
    bool warOffen = true;
    int16_t kanal = psfKan;
    if (Modus == 1) {
        int32_t start = Starts.size() > 1 ? Starts[1] : 0;
        std::vector<std::string> daten(std::size_t(AendProtMax) + 1);
        Starts.assign(std::size_t(AendProtMax) + 2, 0);
        Starts[1] = start;
        Eintraege.assign(std::size_t(AendProtMax) + 1, AendProtEintrag{});
        Anzahl = 0;
        if (start <= 1)
            return;
        core::DB_Folgedaten(1, datei, AendProtSatzLaenge, "C", "", kanal, psfInd, daten, Starts, Anzahl, warOffen);
        if (Anzahl > AendProtMax)
            Anzahl = AendProtMax;  // a longer chain than the log holds: the first 300 entries
        Eintraege.assign(std::size_t(AendProtMax) + 1, AendProtEintrag{});
        for (int16_t i = 1; i <= Anzahl; ++i) {
            std::string s = daten[std::size_t(i)];
            s.resize(std::size_t(AendProtSatzLaenge), '\0');
            AendProtEintrag& e = Eintraege[std::size_t(i)];
            e.Datum = getI32(s, 0);
            e.Bearbeiter = getText(s, 4, AendProtBearbeiterBreite);
            e.Notiz = getText(s, 24, AendProtNotizBreite);
            e.ErwNotizStart = getI32(s, 84);
        }
        if (Starts.size() < std::size_t(AendProtMax) + 2)
            Starts.resize(std::size_t(AendProtMax) + 2, 0);
        return;
    }
    if (Modus != 2)
        return;
    if (Anzahl > AendProtMax)
        Anzahl = AendProtMax;
    std::vector<std::string> daten(std::size_t(std::max<int16_t>(Anzahl, 0)) + 1);
    for (int16_t i = 1; i <= Anzahl; ++i) {
        std::string s(std::size_t(AendProtSatzLaenge), '\0');
        const AendProtEintrag& e = std::size_t(i) < Eintraege.size() ? Eintraege[std::size_t(i)] : AendProtEintrag{};
        putI32(s, 0, e.Datum);
        project::detail::putText(s, 4, AendProtBearbeiterBreite, e.Bearbeiter);
        project::detail::putText(s, 24, AendProtNotizBreite, e.Notiz);
        putI32(s, 84, e.ErwNotizStart);
        daten[std::size_t(i)] = s;
    }
    if (Starts.size() < 2)
        Starts.resize(2, 0);
    core::DB_Folgedaten(2, datei, AendProtSatzLaenge, "C", "", kanal, psfInd, daten, Starts, Anzahl, warOffen);
}

int16_t AendProtLaden(int16_t psgKan, int16_t psfKan, int32_t& psfInd, std::vector<AendProtEintrag>& Eintraege,
                      std::vector<int32_t>& Starts)
{
    Starts.assign(std::size_t(AendProtMax) + 2, 0);
    Starts[1] = project::PSGKopf_GetLong(psgKan, K::AendProtStart);
    int16_t anzahl = 0;
    AendProtGetPut(1, psfKan, psfInd, Eintraege, Starts, anzahl);
    return anzahl;
}

// ------------------------------------------------------------------ trades

int32_t GetGWSatzNr(const std::string& gwNr, int16_t gwKan, int32_t gwInd)
{
    std::string key = gwNr;
    int32_t pos = 0;
    bool found = false;
    core::DB_Seek(key, gwInd, core::SatzartGW, gwKan, pos, found, true);
    if (found)
        return pos;
    forms::MsgBox("Gewerknummer ´" + addon::QPRTrim(gwNr) + "´ nicht gefunden !", forms::vbCritical,
                  std::string("Achtung"));
    return 0;
}

// --------------------------------------------------------------- numbering

void NeueSGNummer(std::string& nr, int16_t psgKan, int32_t& psgInd, int16_t& gefunden, int32_t& neuSatzNr,
                  const std::string& titel)
{
    gefunden = 0;
    neuSatzNr = 0;
    std::string vorschlag = addon::QPTrim(nr).empty() ? std::string() : addon::Sequence(nr, 10);
    if (!vorschlag.empty() && nummerVorhanden(vorschlag, psgKan, psgInd, core::SatzartPSG))
        vorschlag.clear();
    neueNummer(nr, psgKan, psgInd, gefunden, neuSatzNr, core::SatzartPSG, titel, "SiGe-Plannummer eingeben",
               vorschlag);
}

void NeueSpArNummer(std::string& nr, int16_t psaKan, int32_t& psaInd, int16_t& gefunden, int32_t& neuSatzNr)
{
    gefunden = 0;
    neuSatzNr = 0;
    std::string vorschlag = addon::QPTrim(nr).empty() ? std::string() : addon::Sequence(nr, 10);
    neueNummer(nr, psaKan, psaInd, gefunden, neuSatzNr, core::SatzartPSA, "", "Neue Nummer eingeben", vorschlag);
}

// ------------------------------------------------------------- pick lists

void SGNummerSuchen(int16_t psgKan, int32_t psgInd, int32_t& zeile, bool& ok)
{
    if (psgInd <= 20)
        return;
    auto zeilen = listeLesen(psgKan, kPSGLaenge, 21, psgInd, 12, true);
    ok = auswahl("SiGe-Nummer suchen", "Nummer", "Leistung/Gewerk", zeilen, zeile);
}

void SpArNummerSuchen(int16_t psaKan, int32_t psaInd, int32_t& zeile, bool& ok)
{
    if (psaInd <= 20)
        return;
    auto zeilen = listeLesen(psaKan, kPSALaenge, 21, psaInd, 12, true);
    ok = auswahl("SpAr-Nummer suchen", "Nummer", "Anlage / Bauteil", zeilen, zeile);
}

void GewerkSuchen(int16_t gwKan, int32_t gwInd, int32_t& index, std::string& gwNr, bool& ok)
{
    if (gwInd < 2)
        return;
    auto zeilen = listeLesen(gwKan, kGWLaenge, 2, gwInd, 10, false);
    int32_t zeile = index;
    ok = auswahl("Gewerknummer suchen", "Nr", "Bezeichnung", zeilen, zeile);
    if (ok) {
        index = zeile;
        gwNr = zeilen[std::size_t(zeile) - 1].first;
    }
}

// ---------------------------------------------------------- text copying

void CopyPSGTexte(std::string& satz, int16_t psgKan, int32_t zielSatzNr, int16_t psfKan, int32_t& psfInd,
                  int32_t taskId)
{
    satz.resize(std::size_t(kPSGLaenge), '\0');
    const std::string ziel = SatzLesen(psgKan, zielSatzNr, kPSGLaenge);
    const std::string quellNr = base::fromAnsi(satz.substr(0, 10));
    satz.replace(0, 10, ziel, 0, 10);
    const std::string zielNr = base::fromAnsi(satz.substr(0, 10));
    putI32(satz, 169, taskId);
    static constexpr std::pair<std::size_t, const char*> kKetten[] = {
        {99, "T"}, {103, "L"}, {107, "R"}, {111, "P"}, {115, "A"}};
    for (const auto& [offset, art] : kKetten) {
        int32_t anker = getI32(satz, offset);
        std::string buchstabe = art;
        core::DB_FolgedatenCopy(anker, kTextBlock, buchstabe, kMaxKopieBloecke, quellNr, psfKan, psfInd, zielNr,
                                psfKan, psfInd);
        putI32(satz, offset, anker);
    }
    SatzSchreiben(psgKan, zielSatzNr, kPSGLaenge, satz);
}

void CopyPSATexte(std::string& satz, int16_t psaKan, int32_t zielSatzNr, int16_t psfKan, int32_t& psfInd)
{
    satz.resize(std::size_t(kPSALaenge), '\0');
    const std::string ziel = SatzLesen(psaKan, zielSatzNr, kPSALaenge);
    const std::string quellNr = base::fromAnsi(satz.substr(0, 10));
    satz.replace(0, 10, ziel, 0, 10);
    const std::string zielNr = base::fromAnsi(satz.substr(0, 10));
    static constexpr std::pair<std::size_t, const char*> kKetten[] = {
        {55, "t"}, {59, "h"}, {63, "G"}, {67, "S"}, {71, "p"}, {75, "l"}, {79, "H"}};
    for (const auto& [offset, art] : kKetten) {
        int32_t anker = getI32(satz, offset);
        if (anker <= 0)
            continue;
        std::string buchstabe = art;
        core::DB_FolgedatenCopy(anker, kTextBlock, buchstabe, kMaxKopieBloecke, quellNr, psfKan, psfInd, zielNr,
                                psfKan, psfInd);
        putI32(satz, offset, anker);
    }
    SatzSchreiben(psaKan, zielSatzNr, kPSALaenge, satz);
}

// ------------------------------------------------------------ text editing

namespace {
// Today's day number, as the record engine stamps new records.
int32_t heuteTagNr()
{
    std::string heute = core::G_DatumHeute();
    std::replace(heute.begin(), heute.end(), '-', '.');
    return addon::EDate2Num(heute);
}

// The LV file linked to the plan (general project data 3); "" when none.
std::string projektLV(int16_t psgKan, int16_t psfKan, int32_t& psfInd)
{
    std::vector<std::string> daten;
    AllgProjDatenGetPut(1, psgKan, psfKan, psfInd, daten);
    return daten.size() > 3 ? daten[3] : std::string();
}

// Edits the text whose chain start lies at offset of record satzNr (length
// L, owner key in its first 10 bytes) and writes it back when confirmed.
void textBearbeiten(int16_t kanal, int16_t L, int32_t satzNr, std::size_t offset, const std::string& art,
                    std::size_t tagOffset, int16_t psfKan, int32_t& psfInd, ui::RTFTextAuftrag auftrag)
{
    std::string satz = SatzLesen(kanal, satzNr, L);
    const std::string owner = satz.substr(0, 10);
    std::vector<int32_t> kette(10002, 0);
    kette[1] = getI32(satz, offset);
    std::string text;
    core::DB_FolgeText(1, kTextBlock, art, owner, psfKan, psfInd, kette, text);
    auftrag.IndentR = 6.9f;
    auftrag.RTFText = base::fromAnsi(text);
    const ui::RTFTextErgebnis r = ui::ShowRTFText(auftrag);
    if (!r.Ok)
        return;
    std::string neu = base::toAnsi(r.RTFText);
    core::DB_FolgeText(2, kTextBlock, art, owner, psfKan, psfInd, kette, neu);
    if (kette[1] < 0)
        return; // too long for a chain: reported by the engine, the record keeps its text
    // The record may have changed while the editor was open: read it again.
    satz = SatzLesen(kanal, satzNr, L);
    putI32(satz, offset, kette[1]);
    if (r.Changed)
        putI32(satz, tagOffset, heuteTagNr());
    SatzSchreiben(kanal, satzNr, L, satz);
}
} // namespace

void PosTextBearbeiten(int16_t textArt, const std::string& caption, int16_t psgKan, int32_t satzNr, int16_t psfKan,
                       int32_t& psfInd)
{
    static constexpr std::pair<std::size_t, const char*> kKetten[] = {
        {99, "T"}, {103, "L"}, {107, "R"}, {111, "P"}, {115, "A"}};
    if (textArt < 1 || textArt > 5)
        return;
    ui::RTFTextAuftrag a;
    a.Capt = caption;
    if (textArt == 2) {
        a.SuchType = "LV";
        a.SuchProj2 = projektLV(psgKan, psfKan, psfInd);
    }
    const auto& [offset, art] = kKetten[textArt - 1];
    textBearbeiten(psgKan, kPSGLaenge, satzNr, offset, art, 119, psfKan, psfInd, a);
}

void SpArTextBearbeiten(int16_t textNr, const std::string& caption, int16_t psaKan, int32_t satzNr, int16_t psfKan,
                        int32_t& psfInd)
{
    static constexpr const char* kArten[] = {"t", "h", "G", "S", "p", "l", "H"};
    if (textNr < 1 || textNr > 7)
        return;
    ui::RTFTextAuftrag a;
    a.Capt = caption;
    if (textNr == 6) {
        a.SuchType = "LV";
        // The later-works file has no header of its own: the project's LV
        // file is the one the open plan's general data link.
        a.SuchProj = AllgProjDaten.size() > 3 ? AllgProjDaten[3] : std::string();
    }
    textBearbeiten(psaKan, kPSALaenge, satzNr, 55 + 4 * std::size_t(textNr - 1), kArten[textNr - 1], 83, psfKan,
                   psfInd, a);
}

// ------------------------------------------------------------ plan headers

base::Variant PlankopfPlatzhalter()
{
    std::vector<std::pair<std::string, std::string>> zeilen;
    auto gruppe = [&](const std::string& name, const std::string& text, int n) {
        for (int i = 1; i <= n; ++i)
            zeilen.emplace_back("<" + name + "Z" + std::to_string(i) + ">", text + " Zeile " + std::to_string(i));
    };
    gruppe("Bauherr", "Bauherr", 5);
    gruppe("Projektbezeichnung", "Projektbezeichnung", 2);
    gruppe("Plantitel", "Plantitel", 2);
    gruppe("Planungskoordination", "Planungskoordination", 5);
    gruppe("Baustellenkoordination", "Baustellenkoordination", 5);
    gruppe("Hinweis", "Hinweis", 2);
    zeilen.emplace_back("<Datum>", "Datum");
    zeilen.emplace_back("<Plannummer>", "Plannummer");
    for (int n = 1; n <= 10; ++n)
        for (const char* feld : {"Index", "Datum", "Bearbeiter", "Änderung"})
            zeilen.emplace_back("<AEP_" + std::string(feld) + std::to_string(n) + ">",
                                "Änderungsprotokoll " + std::string(feld) + " Zeile " + std::to_string(n));
    // Row 0 holds the captions, padded to the longest entry of their
    // column: the array viewer takes a column's width and its longest shown
    // text from there (without it, from row 1, which cut the longer entries).
    base::Variant tabelle = base::Variant::array({{0, static_cast<int32_t>(zeilen.size())}, {1, 2}});
    long breite1 = 0, breite2 = 0;
    for (const auto& [platzhalter, text] : zeilen) {
        breite1 = std::max(breite1, base::Len(platzhalter));
        breite2 = std::max(breite2, base::Len(text));
    }
    auto auffuellen = [](std::string text, long breite) {
        text.append(static_cast<std::size_t>(std::max(0L, breite - base::Len(text))), ' ');
        return text;
    };
    tabelle.at(0, 1) = base::Variant(auffuellen("Variable", breite1));
    tabelle.at(0, 2) = base::Variant(auffuellen(lang::Sprache().ResS(1585), breite2));
    for (std::size_t i = 0; i < zeilen.size(); ++i) {
        tabelle.at(static_cast<int32_t>(i + 1), 1) = base::Variant(zeilen[i].first);
        tabelle.at(static_cast<int32_t>(i + 1), 2) = base::Variant(zeilen[i].second);
    }
    return tabelle;
}

void PlankopfBearbeiten(PlankopfEditor& editor)
{
    // The frame has the proportions of the 667 x 925 header box of the
    // schedule plan: 740 high from y 50, 667 * 740 / 925 = 533.6 wide from
    // x 50, the right edge rounded to 584.
    constexpr int32_t links = 50, oben = 50, unten = 790;
    const auto rechts = static_cast<int32_t>(std::lround(links + 667.0 * (unten - oben) / 925.0));
    // Loading the window applies these, so all come before the Show.
    editor.SetVars(PlankopfPlatzhalter(), 11);
    editor.setOPERATIONMODE(2);
    editor.setFileExtension("*.SGH");
    editor.setFileExtensionDescr("Custra Planköpfe");
    editor.setInvisibleMenuItems(179);
    editor.SetIntersectionRect(links, oben, rechts, unten);
    editor.setInitDir(core::glDocVorlPf);
    editor.ShowModal();
    editor.UnloadEditor();
}

// ------------------------------------------------------------ empty hooks

void LeerSub0() {}
void LeerSub2(const base::Variant&, const base::Variant&) {}
void LeerSub3(const std::string&, int16_t, int16_t&) {}
void LeerSub6(int16_t, const std::string&, int16_t, int16_t, int16_t, std::string&) {}
void LeerSub8(const base::Variant&, const base::Variant&, const base::Variant&, const base::Variant&,
              const base::Variant&, const base::Variant&, const base::Variant&, const base::Variant&)
{
}
std::string LeerString2(const std::string&, core::SatzDaten) { return {}; }
std::string LeerString3(core::SatzDaten, int16_t, int32_t) { return {}; }

} // namespace modSG01
