// Kind 100, the positions of the bill of quantities of ProjName: its .PLV
// (records from 41, kept in position-number order by the insertion) and its
// .PLT (chains of 103 characters per block). Imported rows update a
// position found by its number or insert a new one at its sorted place;
// texts longer than their field go to their chains at once, the record and
// its second-language texts are written when the row is done.
#include "exim/ExImLauf.h"

#include "exim/ExIm_p.h"
#include "core/DB_Datei.h"
#include "core/DB_Satz.h"
#include "core/DB_SatzIO.h"
#include "core/DB_Speichersperre.h"
#include "core/FolgedatenBlock.h"
#include "core/MainWindowLink.h"
#include "lv/LVModul01.h"
#include "lv/LVSatz.h"
#include "platform/addon/Addon.h"
#include "platform/base/CodePage.h"
#include "platform/files/FileSystem.h"
#include "platform/forms/Runtime.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <cstring>

namespace exim {

using detail::breite;
using detail::schreiben;


namespace {

const std::string OhneEigner(14, ' ');

// Rows whose chains one write session of the .PLT collects at most.
constexpr std::size_t kZeilenJeSitzung = 2000;

// The write session of the .PLT, opened for the first chain after the last
// was completed.
void kettenSitzung(ExImLauf::LV& lv)
{
    if (!lv.kettenSitzung)
        lv.kettenSitzung.emplace(lv.pltKan);
}

// Completes the write session: the chains are in the file.
void kettenAbschliessen(ExImLauf::LV& lv)
{
    lv.zeilenInSitzung = 0;
    if (!lv.kettenSitzung)
        return;
    struct Ende {
        std::optional<core::DB_Schreibsitzung>& sitzung;
        ~Ende() { sitzung.reset(); }  // ended also when the writes fail
    } ende{lv.kettenSitzung};
    lv.kettenSitzung->Abschliessen();
}

// Writes text as a new chain of kind letter into the .PLT: its first block,
// 0 for an empty text, -1 when the chain would be too long (reported).
std::int32_t kette(ExImLauf::LV& lv, const char* letter, const std::string& text)
{
    kettenSitzung(lv);
    std::vector<std::int32_t> bloecke(1002, 0);
    std::string ansi = base::toAnsi(text);
    core::DB_FolgeText(2, lv::PosTextLaenge, letter, OhneEigner, lv.pltKan, lv.pltInd, bloecke, ansi, 32);
    return bloecke[1];
}

// Bytes of the record that the record class names no accessor for.
void setzeText(lv::LVSatz& s, std::size_t offset, std::size_t width, const std::string& v)
{
    std::string b = s.bytes();
    const std::string ansi = base::toAnsi(v);
    std::string f = ansi.substr(0, width);
    f.resize(width, ' ');
    b.replace(offset, width, f);
    s = lv::LVSatz(std::move(b));
}
void setzeReal(lv::LVSatz& s, std::size_t offset, double v)
{
    std::string b = s.bytes();
    std::memcpy(b.data() + offset, &v, 8);
    s = lv::LVSatz(std::move(b));
}
std::string leseText(const lv::LVSatz& s, std::size_t offset, std::size_t width)
{
    return base::Trim(base::fromAnsi(s.bytes().substr(offset, width)));
}
double leseReal(const lv::LVSatz& s, std::size_t offset)
{
    double v = 0;
    std::memcpy(&v, s.bytes().data() + offset, 8);
    return v;
}

double nummer(const base::Variant& value)
{
    std::string v = base::CStr(value);
    return detail::zahl(ZahlNormieren(v));
}

std::string kettenText(const ExImLauf::LV& lv, const char* letter, std::int32_t start)
{
    if (start <= 1)
        return {};
    std::int32_t last = lv.pltInd;
    const std::string t = core::DB_FolgeTextLesen(lv::PosTextLaenge, letter, OhneEigner, lv.pltKan, last, start, 1000);
    return base::Replace(base::fromAnsi(t), "\r\n", " ");
}

} // namespace

void ExImLauf::lvOeffnen()
{
    lv_ = std::make_unique<LV>();
    ProjName = core::AktProjekt;
    std::string plv = ProjName + ".PLV", plt = ProjName + ".PLT";
    core::DB_Open(plv, 100, lv_->plvKan, lv_->plvInd, lv_->plvWas);
    core::DB_Open(plt, 200, lv_->pltKan, lv_->pltInd, lv_->pltWas);
    if (lv_->plvKan <= 0 || lv_->pltKan <= 0)
        return;
    const std::string kopf = core::DB_GetSatz(lv_->plvKan, 2, lv::LVSatzLaenge);
    if (kopf.size() >= 289)
        std::memcpy(&lv_->layout, kopf.data() + 287, 2);
    std::int32_t count = 0, r = 0;
    std::string n;
    lv::LVIndex(0, count, n, r);
    ErsterSatz = lv::LVErsterSatz;
    LetzterSatz = lv_->plvInd;
    if (was == 1) {
        lesesitzungen({plv, plt});
        // The count of the snapshot the export reads: a position another
        // workstation inserted since the count above is in it.
        core::DB_GetLastSatzNr(lv_->plvInd, lv_->plvKan);
        LetzterSatz = lv_->plvInd;
    }
    if (was == 0)
        importMarkieren(plv);
}

// An import writes its updates row by row and its new positions in one
// pass at the end, so a process that dies between them leaves an LV that
// looks whole. A mark beside the .PLV (<file>.import~, naming the source)
// stands from before the import's first write until its run ends in this
// process (lvSchliessen); one found here was left by an import that died,
// and this import's protocol says so.
void ExImLauf::importMarkieren(const std::string& plv)
{
    const std::string marke = plv + ".import~";
    if (std::ifstream alt{marke, std::ios::binary}) {
        std::string quelle;
        std::getline(alt, quelle);
        protokoll_.push_back("Ein früherer Import in dieses LV wurde abgebrochen, seine neuen Positionen können "
                             "fehlen (Quelle: " +
                             base::fromAnsi(quelle) + ")");
    }
    files::writeFileReplacing(marke, base::toAnsi(ExImName) + "\r\n", "Import");
    lv_->marke = marke;
}

void ExImLauf::lvNeueEinfuegen()
{
    if (!lv_)
        return;
    LV& l = *lv_;
    kettenAbschliessen(l);  // the records point into the chains
    if (l.neu.leer())
        return;
    l.neu.Einfuegen(ProjName + ".PLV", 100, l.plvKan, l.plvInd, l.plvWas, l.layout);
}

void ExImLauf::lvSchliessen()
{
    if (!lv_)
        return;
    // Chains of a run that left by an error, which no record points to.
    lv_->kettenSitzung.reset();
    core::DB_Close(lv_->plvKan, lv_->plvWas);
    core::DB_Close(lv_->pltKan, lv_->pltWas);
    // The run ends here, as a whole or with its error shown.
    if (!lv_->marke.empty()) {
        std::error_code ec;
        // One that cannot be removed makes the next import say too much,
        // never too little.
        std::filesystem::remove(lv_->marke, ec);
        lv_->marke.clear();
    }
}

void ExImLauf::lvLesen(std::int32_t satzNr)
{
    lv_->satz = lv::LVSatzLesen(lv_->plvKan, satzNr);
    lv_->zsKurz.clear();
    lv_->zsEinheit.clear();
    lv_->zsLang.clear();
    std::vector<std::int32_t> chain(1002, 0);
    chain[1] = lv_->satz.ZweitsprachePtr();
    if (chain[1] > 1)
        lv::ZweitspracheGetPut(1, lv_->satz.OZ(), lv_->pltKan, lv_->pltInd, chain, lv_->zsKurz, lv_->zsEinheit,
                               lv_->zsLang);
    Label1 = {breite(lv_->satz.OZ(), 14), breite(lv_->satz.Kurztext(), 43)};
}

bool ExImLauf::lvSuchen(const std::string& key)
{
    AktSatzNr = -1;
    // A row for a position this import has taken already finds it in the
    // file, as it did when every position went in at once.
    if (lv_ && lv_->neu.Vorgemerkt(key))
        lvNeueEinfuegen();
    lvSchluessel_ = key;
    std::string oz = key;
    std::int32_t last = 0;
    const std::int32_t n = core::DB_SeekLVPos(oz, ProjName, -1, last);
    if (n >= lv::LVErsterSatz && n <= last)
        AktSatzNr = n;
    return AktSatzNr != -1;
}

bool ExImLauf::lvWiederfinden()
{
    std::string oz = lvSchluessel_;
    std::int32_t last = 0;
    const std::int32_t n = core::DB_SeekLVPos(oz, ProjName, -1, last);
    if (n < lv::LVErsterSatz || n > last)
        return false;
    AktSatzNr = n;
    lv_->plvInd = last;
    return true;
}

void ExImLauf::lvZuruecksetzen()
{
    lv_->satz = lv::LVSatz();
    lv_->zsKurz.clear();
    lv_->zsEinheit.clear();
    lv_->zsLang.clear();
}

void ExImLauf::lvSchreiben()
{
    LV& l = *lv_;
    Label1 = {breite(l.satz.OZ(), 14), breite(l.satz.Kurztext(), 43)};
    forms::DoEvents();
    if (AktSatzNr == -1) {
        // A new position is checked now and taken; all of them go into the
        // file in one pass when the rows are done (lvNeueEinfuegen).
        std::string oz = l.satz.OZ(), art;
        std::int16_t fehler = 0;
        const std::size_t i = l.neu.Vormerken(oz, art, l.plvInd, fehler);
        if (i == lv::LVPosStapel::kAbgelehnt)
            return;
        kettenSitzung(l);
        std::vector<std::int32_t> chain(1002, 0);
        lv::ZweitspracheGetPut(2, l.satz.OZ(), l.pltKan, l.pltInd, chain, l.zsKurz, l.zsEinheit, l.zsLang);
        l.satz.setZweitsprachePtr(chain[1]);
        l.neu.Satz(i) = l.satz;
        if (++l.zeilenInSitzung >= kZeilenJeSitzung)
            kettenAbschliessen(l);
        return;
    }
    if (AktSatzNr > 40) {
        kettenSitzung(l);
        std::vector<std::int32_t> chain(1002, 0);
        lv::ZweitspracheGetPut(2, l.satz.OZ(), l.pltKan, l.pltInd, chain, l.zsKurz, l.zsEinheit, l.zsLang);
        l.satz.setZweitsprachePtr(chain[1]);
        kettenAbschliessen(l);  // the record points into the chains
        // Written where the position stands now, found under the store
        // lock: a record number kept from the search names another
        // position once another workstation inserted one in front.
        core::DB_Speichersperre sperre(l.plvKan);
        if (lvWiederfinden())
            lv::LVSatzSchreiben(l.plvKan, AktSatzNr, l.satz);
    }
}

void ExImLauf::importLVPos(const std::string& feld, ImportOptionen& o, const base::Variant& value)
{
    const int k = katalog.indexOf(feld);
    if (k < 0)
        return;
    lv::LVSatz& s = lv_->satz;
    const std::string v = base::CStr(value);
    if (k == 0) {
        s.setOZ(breite(v, 14));
        return;
    }
    if (!schreiben(o, k))
        return;
    switch (k) {
    case 1: {
        s.setKurztext(v);
        const std::u32string cps = base::toCodePoints(v);
        if (cps.size() > 43)
            s.setKurztextFolgePtr(kette(*lv_, "K", base::fromCodePoints(cps.substr(43))));
        break;
    }
    case 2: s.setLangtextPtr(kette(*lv_, "L", v)); break;
    case 3: s.setPosArt(v); break;
    case 4: {
        const std::string c = v.empty() ? " " : base::Left(v, 1);
        s.setPosTyp(c);
        if (c == " ")
            s.setFlag(lv::PosFlagNichtSummiert, false);
        else if (c == "W" || c == "E")
            s.setFlag(lv::PosFlagNichtSummiert, true);
        break;
    }
    case 5: setzeText(s, 66, 1, v); break;
    case 6: setzeText(s, 64, 2, v); break;
    case 7: s.setFlag(lv::PosFlagJaNein, v == "J"); break;
    case 8: {
        const std::string t = base::Trim(v);
        std::int16_t status = t == "" ? 1 : t == "E" ? 2 : t == "H" ? 3 : 0;
        std::string flags = s.PosFlags();
        lv::PosStatusGetSet(2, flags, status);
        s.setPosFlags(flags);
        break;
    }
    case 9: s.setMenge(nummer(value)); break;
    case 10: s.setEinheit(v); break;
    case 11: setzeText(s, 71, 2, v); break;
    case 12:
    case 13:
    case 14:
    case 15: s.setEPAnteil(k - 11, nummer(value)); break;
    case 17: setzeReal(s, 197, nummer(value)); break;
    case 18: setzeReal(s, 205, nummer(value)); break;
    case 19:
    case 20:
    case 21:
    case 22: s.setMengenAnteil(k - 18, nummer(value)); break;
    case 23: s.setUmlage(1, nummer(value)); break;
    case 24: s.setUmlage(2, nummer(value)); break;
    case 28: s.setNotizPtr(kette(*lv_, "N", v)); break;
    case 29: s.setLBNr(v); break;
    case 30: s.setBaukostenschluessel(v); break;
    case 31: s.setMarkierung(v); break;
    case 32: {
        // A whole number without the number rule: what is no number, or
        // does not fit 16 bits, stops the import at its row.
        const double x = base::roundHalfEven(detail::zahl(v));
        if (x < -32768 || x > 32767)
            throw base::RuntimeError(6, {}, "Zusatzauftrag ´" + v + "´");
        s.setZusatzauftrag(std::int16_t(x));
        break;
    }
    case 33: lv_->zsKurz = v; break;
    case 34: lv_->zsLang = v; break;
    case 35: lv_->zsEinheit = v; break;
    default: break;  // 16, 25 to 27: computed, never imported
    }
}

base::Variant ExImLauf::exportLV(int k)
{
    const lv::LVSatz& s = lv_->satz;
    auto t = [](const std::string& x) { return base::Variant(base::Trim(x)); };
    switch (k) {
    case 0: return t(s.OZ());
    case 1: return t(s.Kurztext());
    case 2: {
        const std::string l = kettenText(*lv_, "L", s.LangtextPtr());
        return l.empty() ? base::Variant() : base::Variant(l);
    }
    case 3: return t(s.PosArt());
    case 4: return t(s.PosTyp());
    case 5: return leseText(s, 66, 1);
    case 6: return leseText(s, 64, 2);
    case 7: return base::Variant(s.flag(lv::PosFlagJaNein) ? "J" : "N");
    case 8: {
        std::string flags = s.PosFlags();
        std::int16_t status = 0;
        lv::PosStatusGetSet(1, flags, status);
        static const char* const letters[] = {"Z", "", "E", "H"};
        return base::Variant(letters[status & 3]);
    }
    case 9: return s.Menge();
    case 10: return t(s.Einheit());
    case 11: return leseText(s, 71, 2);
    case 12:
    case 13:
    case 14:
    case 15: return s.EPAnteil(k - 11);
    case 16: return s.EPAnteil(1) + s.EPAnteil(2) + s.EPAnteil(3) + s.EPAnteil(4);
    case 17: return leseReal(s, 197);
    case 18: return leseReal(s, 205);
    case 19:
    case 20:
    case 21:
    case 22: return s.MengenAnteil(k - 18);
    case 23: return s.Umlage(1);
    case 24: return s.Umlage(2);
    case 28: return kettenText(*lv_, "N", s.NotizPtr());
    case 29: return t(s.LBNr());
    case 30: return t(s.Baukostenschluessel());
    case 31: return t(s.Markierung());
    case 32: return base::Variant(std::to_string(s.Zusatzauftrag()));
    case 33: return lv_->zsKurz;
    case 34: return lv_->zsLang;
    case 35: return lv_->zsEinheit;
    case 25: return 0.0;  // the calculation record carries no allocation quantity
    case 26:
    case 27: return umlageSumme();
    default: return {};
    }
}

// The sums of the calculation record of the position, in the project's
// .PK7: 0 when the position names none (1 or less) or one beyond the file.
// Where the record keeps its two price arrays is not known to this program,
// so a record inside the file gives no value.
base::Variant ExImLauf::umlageSumme()
{
    const std::int32_t nr = lv_->satz.UmlageSatzNr();
    if (nr <= 1)
        return 0.0;
    std::string pk7 = ProjName + ".PK7";
    std::int16_t kan = 0;
    std::int32_t last = 0;
    bool was = false;
    core::DB_Open(pk7, 102, kan, last, was);
    if (kan <= 0)
        return {};
    core::DB_Close(kan, was);
    if (nr > last)
        return 0.0;
    return {};
}

} // namespace exim
