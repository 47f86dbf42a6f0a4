// Whole hours reports: copies of a report's hours and work-code chains
// (within the project, or from one block file to another) and the sums of
// hours per work code, for one report or a range of report keys.
#include "lv/SECls.h"

#include "lv/Stunden_p.h"

#include "core/DB_SatzIO.h"
#include "core/FolgedatenBlock.h"
#include "core/ValueHelpers.h"
#include "platform/addon/Addon.h"
#include "platform/base/CodePage.h"
#include "platform/base/Error.h"
#include "platform/base/Strings.h"

#include <algorithm>
#include <map>

namespace lv {

using namespace stunden;

// Loads the report through the object's own rows and stores it again as new chains under the same
// key. Whatever rows were loaded before are lost, and the block lists afterwards belong to the
// copy. The .PBT record is only read, so the caller must save the returned start; 0 means there
// was nothing to copy or the file did not open.
std::int32_t SECls::CopyStundenBericht(std::int32_t BTSaNrToCopy)
{
    if (BTSaNrToCopy < 1)
        return 0;
    std::string pbt = projekt_ + ".PBT";
    std::int16_t kanal = 0;
    std::int32_t letzter = 0;
    bool wasOpen = false;
    core::DB_Open(pbt, core::DBZugriffRandomLesen, kanal, letzter, wasOpen);
    if (kanal < 1)
        return 0;  // the engine showed why
    KanalSchliesser zu(kanal, wasOpen);
    const std::string satz = core::DB_GetSatz(kanal, BTSaNrToCopy, PBTSatzLaenge);
    std::int32_t ptr = addon::CVL(std::string_view(satz).substr(offPBTPtr, 4));
    if (ptr < 1)
        return 0;
    std::string relink = base::fromAnsi(satz.substr(offPBTKey, 6));
    std::int16_t anzahl = 0;
    StundenDatenGetPut(1, relink, ptr, anzahl);
    for (std::int16_t i = 1; i <= anzahl; ++i) {
        std::string persNr = PersNr(i);
        std::int32_t basPtr = PtrBAS(i);
        std::int16_t basAnzahl = 0;
        BASDatenGetPut(1, persNr, basPtr, basAnzahl);
        for (std::int16_t k = MaxBASZeilen(); k > basAnzahl; --k)
            setBASNr(k, "");
        // Must come between load and store, or the store would go to the blocks of the original
        // chain.
        BASDatenPtrDel();
        BASDatenGetPut(2, persNr, basPtr, basAnzahl);
        setPtrBAS(i, basPtr);
    }
    for (std::int16_t k = MaxStundenZeilen(); k > anzahl; --k)
        setPersNr(k, "");
    StundenDatenPtrDel();
    std::int32_t neu = 0;
    StundenDatenGetPut(2, relink, neu, anzahl);
    return neu;
}

// Works on the stored lines and local lists, so the rows loaded in the object stay as they are.
// The channels select the files, and the key is the same on both sides. Returns the start of the
// new hours chain, which the caller has to save.
std::int32_t SECls::CopyStundenBerichtQuelleZiel(std::int32_t QPtr, std::string QRelink, std::int16_t QPBFKan,
                                                 std::int32_t QPBFInd, std::int16_t ZPBFKan, std::int32_t ZPBFInd)
{
    QRelink = festUtf8(QRelink, 6);
    std::vector<std::int32_t> bloecke;
    std::vector<std::string> texte = leseKette(QPBFKan, QPBFInd, "", "S", ZeilenLaenge, QRelink, QPtr,
                                               MaxStundenZeilen(), bloecke);
    // The work-code chains go first, because their new starts have to be in the lines before the
    // hours chain is written.
    for (std::size_t i = 1; i < texte.size(); ++i) {
        std::int32_t anker = addon::CVL(std::string_view(texte[i]).substr(offPtrBAS, 4));
        std::string art = "b";
        core::DB_FolgedatenCopy(anker, ZeilenLaenge, art, MaxBASZeilen(), QRelink, QPBFKan, QPBFInd, QRelink,
                                ZPBFKan, ZPBFInd);
        // A negative start is stored as 0, which BASStundenSummen treats as a line without work
        // codes.
        texte[i].replace(offPtrBAS, 4, addon::MKL(std::max(anker, 0)));
    }
    std::vector<std::int32_t> neu(texte.size() + 1, 0);
    auto anzahl = static_cast<std::int16_t>(texte.size() - 1);
    bool wasOpen = true;
    core::DB_Folgedaten(2, "", ZeilenLaenge, "S", QRelink, ZPBFKan, ZPBFInd, texte, neu, anzahl, wasOpen);
    return neu.size() > 1 ? neu[1] : 0;
}

// Adds up the hours of equal codes over all lines of one report: 3.5 and 4 for "0010" give one row
// with 7.5. With nothing to sum, the array has the single row 0; otherwise its rows start at 1, so
// callers tell the cases apart by the lower bound.
void SECls::BASStundenSummen(const std::string& Relink, std::int32_t Ptr, base::Variant& BASSummenArray,
                             bool SucheBASBez)
{
    BASSummenArray = base::Variant::array({{0, 0}, {0, 3}});
    if (Ptr <= 0)
        return;
    const std::string owner = festUtf8(Relink, 6);
    std::vector<std::int32_t> bloecke;
    const std::vector<std::string> zeilen =
        leseKette(pbfKan_, pbfInd_, pbfDatei_, "S", ZeilenLaenge, owner, Ptr, MaxStundenZeilen(), bloecke);
    // Sums keyed by the code's 4 stored bytes; the map keeps them in byte
    // order, as a sort of the 4-character texts would.
    std::map<std::string, double> summen;
    for (std::size_t i = 1; i < zeilen.size(); ++i) {
        const std::int32_t basPtr = addon::CVL(std::string_view(zeilen[i]).substr(offPtrBAS, 4));
        if (basPtr <= 0)
            continue;
        std::vector<std::int32_t> basBloecke;
        const std::vector<std::string> bas = leseKette(pbfKan_, pbfInd_, pbfDatei_, "b", ZeilenLaenge, owner,
                                                       basPtr, MaxBASZeilen(), basBloecke);
        for (std::size_t k = 1; k < bas.size(); ++k)
            summen[bas[k].substr(offBASNr, 4)] += addon::CVD(std::string_view(bas[k]).substr(offBASStd, 8));
    }
    if (summen.empty())
        return;
    const auto n = static_cast<std::int32_t>(summen.size());
    BASSummenArray = base::Variant::array({{1, n}, {1, 3}});
    std::int32_t row = 1;
    for (const auto& [code, summe] : summen) {
        std::string text = base::fromAnsi(code);
        // Filled before GetBASBez gets text, which it may change, so column 1 keeps the code as
        // stored.
        BASSummenArray.at(row, 1) = base::Variant(text);
        BASSummenArray.at(row, 2) = SucheBASBez ? base::Variant(GetBASBez(text)) : base::Variant(std::string());
        BASSummenArray.at(row, 3) = base::Variant(summe);
        ++row;
    }
}

// Adds to the caller's array without clearing it, so several ranges can be accumulated. The index
// is the work-code number, so code 12 needs at least 13 entries. von and Bis come back padded and
// in normalized order.
void SECls::BASStundenSummenVonBis(std::string& von, std::string& Bis, std::vector<double>& BASSummenArray)
{
    base::Variant unten(festUtf8(von, 6));
    base::Variant oben(festUtf8(Bis, 6));
    core::G_NormalizeRange(unten, oben);
    von = base::CStr(unten);
    Bis = base::CStr(oben);
    if (BASSummenArray.empty())
        base::raiseError(9, "BASStundenSummenVonBis: kein Feld");
    // The bounds are compared with the raw key bytes of the records, so they have to be in ANSI as
    // well.
    const std::string vonAnsi = base::toAnsi(von);
    const std::string bisAnsi = base::toAnsi(Bis);
    std::string pbt = projekt_ + ".PBT";
    std::int16_t kanal = 0;
    std::int32_t letzter = 0;
    bool wasOpen = false;
    core::DB_Open(pbt, core::DBZugriffRandomLesen, kanal, letzter, wasOpen);
    if (kanal < 1)
        return;
    KanalSchliesser zu(kanal, wasOpen);
    // Goes through every record up to the last, so the keys need not be in order; both bounds
    // belong to the range.
    for (std::int32_t n = PBTErsterSatz; n <= letzter; ++n) {
        const std::string satz = core::DB_GetSatz(kanal, n, PBTSatzLaenge);
        const std::string key = satz.substr(offPBTKey, 6);
        const std::int32_t ptr = addon::CVL(std::string_view(satz).substr(offPBTPtr, 4));
        if (vonAnsi > key || key > bisAnsi || ptr <= 0)
            continue;
        base::Variant tabelle;
        BASStundenSummen(base::fromAnsi(key), ptr, tabelle, false);
        if (tabelle.lbound(1) < 1)
            continue;  // the empty row: no work codes
        for (std::int32_t r = 1; r <= tabelle.ubound(1); ++r) {
            base::Variant code(base::CStr(tabelle.at(r, 1)));
            const std::int16_t nr = base::CInt(core::G_ValTyp("I", code));
            // Raising here leaves the sums added so far in the array.
            if (nr < 0 || std::size_t(nr) >= BASSummenArray.size())
                base::raiseError(9, "BASStundenSummenVonBis: Tätigkeit " + std::to_string(nr));
            BASSummenArray[std::size_t(nr)] += base::CDbl(tabelle.at(r, 3));
        }
    }
}

} // namespace lv
