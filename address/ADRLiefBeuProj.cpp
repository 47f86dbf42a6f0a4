// The project supplier-evaluation table (layout in ADRLiefBeuProj.h).
#include "address/ADRLiefBeuProj.h"

#include "address/LiefBeuSatz.h"
#include "core/DB_Datei.h"
#include "core/DB_SatzIO.h"
#include "core/FolgedatenBlock.h"
#include "core/MainWindowLink.h"
#include "core/SatzFeld.h"
#include "core/ValueHelpers.h"
#include "platform/base/CodePage.h"
#include "platform/base/Error.h"
#include "platform/base/Numeric.h"
#include "platform/base/Strings.h"

#include <cmath>
#include <limits>

namespace address {

namespace {

// Each row template in PutLiefBeuProj adds up to this size: 98 + 19 for A, 96 + 4 + 6 + 11 for B,
// 6 + 111 for C. A field that grows must take its bytes from the filler.
constexpr std::int16_t BlockDaten = 117;
constexpr std::int16_t PLVSatzLaenge = 384;
constexpr std::size_t PLVZeiger = 122;  // record 6, position 123
constexpr std::int32_t MaxZeilen = 50;
constexpr std::size_t TextKapazität = 999;

core::SatzDaten daten(const std::string& s) { return {s.data(), s.size()}; }
core::SatzPuffer puffer(std::string& s) { return {s.data(), s.size()}; }

// Indexes count from 1, so 0 is refused although the row vectors do have an element 0. The message
// names the table and the index, for example "Note(11)".
void nurBis(std::int32_t i, std::int32_t hoch, const char* was)
{
    if (i < 1 || i > hoch)
        base::raiseError(9, std::string(was) + "(" + std::to_string(i) + ")");
}

// Turns a mark into its stored form: 1.5 becomes 150, and 1.125 becomes 112 because the half goes
// to the even neighbour. The range test comes before the cast, so 400 (40000 as stored) raises 6
// instead of wrapping round in 16 bits.
std::int16_t mal100(float v)
{
    const double x = base::roundHalfEven(double(v) * 100.0);
    if (x < std::numeric_limits<std::int16_t>::min() || x > std::numeric_limits<std::int16_t>::max())
        base::raiseError(6, "Note");
    return std::int16_t(x);
}

// Copies width bytes between a block (1-based position) and the record image.
void kopiere(std::string& ziel, std::size_t zielAb, const std::string& quelle, std::size_t quelleAb, std::size_t n)
{
    // Both offsets count from 0 here. The same n is cut out and put in, so ziel keeps its length
    // as long as both ranges lie wholly inside their strings.
    ziel.replace(zielAb, n, quelle, quelleAb, n);
}

} // namespace

// The vectors get one element more than there are rows, so that row i sits at index i and element
// 0 stays unused.
ADRLiefBeuProj::ADRLiefBeuProj()
    : zeilen_(MaxZeilen + 1, std::string(LiefBeuSatzLaenge, '\0')), texte_(MaxZeilen + 1),
      textBlöcke_(MaxZeilen + 1)
{
    // An empty row has blanks in its texts but zero bytes in its numbers. Four blanks read as an
    // i32 would give 538976288 instead of day 0 or "no text".
    std::string leer(LiefBeuSatzLaenge, ' ');
    for (std::size_t o : {liefbeu::offEdat, liefbeu::offUDat, liefbeu::offLstEdtDat, liefbeu::offTextStart})
        leer.replace(o, 4, std::string(4, '\0'));
    // The 22 bytes are the ten marks and the total mark, two bytes each.
    leer.replace(liefbeu::offNote, 22, std::string(22, '\0'));
    for (auto& z : zeilen_)
        z = leer;
}

void ADRLiefBeuProj::OpenLiefBeuProj()
{
    plv_ = core::AktProjekt + ".PLV";
    plt_ = core::AktProjekt + ".PLT";
    // DB_Open works on copies, so plt_ keeps the name that the later DB_Folgedaten calls need.
    std::string a = plv_, b = plt_;
    core::DB_Open(a, core::DBZugriffRandom, plvKan_, plvInd_, plvKanWasOpen_);
    core::DB_Open(b, core::DBZugriffBinaer, pltKan_, pltInd_, pltKanWasOpen_);
}

void ADRLiefBeuProj::CloseLiefBeuProj()
{
    // The flags set by DB_Open go back to DB_Close, so each file must be closed with the flag of
    // its own opening.
    core::DB_Close(plvKan_, plvKanWasOpen_);
    core::DB_Close(pltKan_, pltKanWasOpen_);
}

void ADRLiefBeuProj::GetLiefBeuProj()
{
    // Index 0 is unused and 150 blocks hold 50 rows of three. The list of block numbers has one
    // entry more, 152 in all.
    std::vector<std::string> blöcke(151);
    tabelle_.emplace(152, 0);
    for (auto& t : textBlöcke_)
        t.assign(TextKapazität + 2, 0);
    // The chain is entered through element 1, which therefore has to be filled from record 6
    // before DB_Folgedaten runs.
    const std::string sechs = core::DB_GetSatz(plvKan_, 6, PLVSatzLaenge);
    (*tabelle_)[1] = core::SF_GetI32(daten(sechs), PLVZeiger);
    std::int16_t k = 0;
    bool wasOpen = true;
    core::DB_Folgedaten(1, plt_, BlockDaten, "l", "", pltKan_, pltInd_, blöcke, *tabelle_, k, wasOpen);
    // k is the number of blocks read. An incomplete last row counts if two of its three blocks are
    // there: 5 blocks give 2 rows, 4 give 1. The count is set before the rows are checked, so
    // after a table that is too long PutLiefBeuProj refuses to write.
    anzahl_ = std::int16_t(std::lround(k / 3.0));
    for (std::int32_t i = 1; i <= anzahl_; ++i) {
        std::string& z = zeile(i);  // a 51st row raises 9 here
        // A missing or short block is filled with zero bytes to the full 117, so the copies below
        // find their whole source range.
        const auto block = [&](std::int32_t n) {
            std::string b = std::size_t(n) < blöcke.size() ? blöcke[std::size_t(n)] : std::string();
            b.resize(BlockDaten, '\0');
            return b;
        };
        // Row 2, for example, comes from blocks 4, 5 and 6.
        const std::string a = block(3 * i - 2), b = block(3 * i - 1), c = block(3 * i);
        // These copies move several fields at once and rely on the record image holding them side
        // by side in the same order as the block. The 26 bytes from offNote are 20 of marks, 2 of
        // total and 4 of text start.
        kopiere(z, 0, a, 0, 98);  // AdrMatch, Baust, Gew, SubBL
        kopiere(z, liefbeu::SubPol.offset, b, 0, 96);  // SubPol .. eUser
        kopiere(z, liefbeu::offEdat, b, 96, 14);       // Edat, uUser, uDat
        kopiere(z, liefbeu::offNote, c, 10, 26);       // marks, total, text start
        kopiere(z, liefbeu::LstEdtUser.offset, c, 100, 10);
        auto& tb = textBlöcke_[std::size_t(i)];
        // The text chain starts at the block number that the row has just received from block C,
        // so this must follow the copies.
        tb[1] = core::SF_GetI32(daten(z), liefbeu::offTextStart);
        std::string text;
        core::DB_FolgeText(1, BlockDaten, " ", "", pltKan_, pltInd_, tb, text, 32);
        texte_[std::size_t(i)] = base::fromAnsi(text);
    }
}

void ADRLiefBeuProj::PutLiefBeuProj()
{
    // Without a read there is no list of the blocks the table occupies, and record 6 has not been
    // looked at.
    if (!tabelle_)
        base::raiseError(9, "PutLiefBeuProj");
    // A table beyond 50 rows has no room: refused before anything is written.
    if (anzahl_ < 0 || anzahl_ > MaxZeilen)
        base::raiseError(9, "PutLiefBeuProj(" + std::to_string(anzahl_) + ")");
    std::vector<std::string> blöcke(std::size_t(3 * anzahl_) + 1);
    for (std::int32_t i = 1; i <= anzahl_; ++i) {
        std::string& z = zeile(i);
        std::string a = std::string(98, ' ') + std::string(19, '\0');
        std::string b = std::string(96, ' ') + std::string(4, '\0') + std::string(6, ' ') + std::string(11, '\0');
        std::string c = std::string(6, ' ') + std::string(111, '\0');
        kopiere(a, 0, z, 0, 98);
        kopiere(b, 0, z, liefbeu::SubPol.offset, 96);
        kopiere(b, 96, z, liefbeu::offEdat, 14);
        // The row's text over the blocks of its last read.
        std::vector<std::int32_t> tb = textBlöcke_[std::size_t(i)];
        if (tb.size() < TextKapazität + 2)
            tb.resize(TextKapazität + 2, 0);
        std::string text = base::toAnsi(texte_[std::size_t(i)]);
        // The text is written before block C is put together, because the start block in tb[1]
        // goes into the row and from there into C.
        core::DB_FolgeText(2, BlockDaten, " ", "", pltKan_, pltInd_, tb, text, 32);
        core::SF_PutI32(puffer(z), liefbeu::offTextStart, tb[1]);
        kopiere(c, 10, z, liefbeu::offNote, 26);
        kopiere(c, 100, z, liefbeu::LstEdtUser.offset, 10);
        blöcke[std::size_t(3 * i - 2)] = a;
        blöcke[std::size_t(3 * i - 1)] = b;
        blöcke[std::size_t(3 * i)] = c;
    }
    auto& liste = *tabelle_;
    // The list needs index 3 x rows + 1; for 50 rows that is the 152 entries GetLiefBeuProj
    // creates.
    if (liste.size() < std::size_t(3 * anzahl_) + 2)
        liste.resize(std::size_t(3 * anzahl_) + 2, 0);
    std::int16_t n = std::int16_t(3 * anzahl_);
    bool wasOpen = true;
    core::DB_Folgedaten(2, plt_, BlockDaten, "l", "", pltKan_, pltInd_, blöcke, liste, n, wasOpen);
    // Record 6 is read afresh and only its four pointer bytes change, so its other content is
    // written back as it was. This comes after the chain is written, when liste[1] holds its first
    // block; 0 stands for no table.
    std::string sechs = core::DB_GetSatz(plvKan_, 6, PLVSatzLaenge);
    core::SF_PutI32(puffer(sechs), PLVZeiger, anzahl_ > 0 ? liste[1] : 0);
    core::DB_PutSatz(plvKan_, 6, PLVSatzLaenge, sechs);
}

// Row access goes through here, which makes this the one place that checks the row index.
std::string& ADRLiefBeuProj::zeile(std::int32_t i)
{
    nurBis(i, MaxZeilen, "LiefBeuProj");
    return zeilen_[std::size_t(i)];
}

const std::string& ADRLiefBeuProj::zeile(std::int32_t i) const { return const_cast<ADRLiefBeuProj*>(this)->zeile(i); }

#define LBP_TEXT(Get, Set, Feld)                                                                                      \
    std::string ADRLiefBeuProj::Get(std::int32_t i) const                                                             \
    {                                                                                                                 \
        return base::RTrim(core::SF_GetText(daten(zeile(i)), Feld.offset, Feld.breite));                             \
    }                                                                                                                 \
    void ADRLiefBeuProj::Set(std::int32_t i, std::string_view v)                                                     \
    {                                                                                                                 \
        core::SF_PutText(puffer(zeile(i)), Feld.offset, Feld.breite, v);                                             \
    }
LBP_TEXT(AdrMatch, setAdrMatch, liefbeu::AdrMatch)
LBP_TEXT(Baust, setBaust, liefbeu::Baust)
LBP_TEXT(Gew, setGew, liefbeu::Gew)
LBP_TEXT(SubBL, setSubBL, liefbeu::SubBL)
LBP_TEXT(SubPol, setSubPol, liefbeu::SubPol)
LBP_TEXT(EigBL, setEigBL, liefbeu::EigBL)
LBP_TEXT(EigOBL, setEigOBL, liefbeu::EigOBL)
LBP_TEXT(eUser, setEUser, liefbeu::eUser)
LBP_TEXT(uUser, setUUser, liefbeu::uUser)
LBP_TEXT(LstEdtUser, setLstEdtUser, liefbeu::LstEdtUser)
#undef LBP_TEXT

#define LBP_DATUM(Get, Set, Off)                                                                                      \
    std::string ADRLiefBeuProj::Get(std::int32_t i) const                                                             \
    {                                                                                                                 \
        return core::G_Num2Datum(core::SF_GetI32(daten(zeile(i)), Off));                                             \
    }                                                                                                                 \
    void ADRLiefBeuProj::Set(std::int32_t i, std::string_view d)                                                     \
    {                                                                                                                 \
        std::string& z = zeile(i);                                                                                    \
        core::SF_PutI32(puffer(z), Off, core::G_Datum2Num(base::Variant(std::string(d))));                           \
    }
LBP_DATUM(Edat, setEdat, liefbeu::offEdat)
LBP_DATUM(uDat, setUDat, liefbeu::offUDat)
LBP_DATUM(LstEdtDat, setLstEdtDat, liefbeu::offLstEdtDat)
#undef LBP_DATUM

float ADRLiefBeuProj::Note(std::int32_t i, std::int32_t j) const
{
    // The row is checked before the criterion, so with both wrong the error names the row.
    const std::string& z = zeile(i);
    nurBis(j, 10, "Note");
    return float(core::SF_GetI16(daten(z), liefbeu::offNote + 2 * std::size_t(j - 1)) / 100.0);
}

void ADRLiefBeuProj::setNote(std::int32_t i, std::int32_t j, float v)
{
    std::string& z = zeile(i);
    nurBis(j, 10, "Note");
    // mal100 is evaluated before the write starts, so a mark out of range raises 6 and leaves the
    // row as it was. Criterion 10 lies 18 bytes after offNote.
    core::SF_PutI16(puffer(z), liefbeu::offNote + 2 * std::size_t(j - 1), mal100(v));
}

float ADRLiefBeuProj::GesNote(std::int32_t i) const
{
    return float(core::SF_GetI16(daten(zeile(i)), liefbeu::offGesNote) / 100.0);
}

void ADRLiefBeuProj::setGesNote(std::int32_t i, float v)
{
    std::string& z = zeile(i);
    core::SF_PutI16(puffer(z), liefbeu::offGesNote, mal100(v));
}

std::string ADRLiefBeuProj::LiefBeurtText(std::int32_t i) const
{
    // Called for its range check alone; the text lives in texte_, not in the record image.
    zeile(i);
    return base::RTrim(texte_[std::size_t(i)]);
}

void ADRLiefBeuProj::setLiefBeurtText(std::int32_t i, std::string v)
{
    zeile(i);
    texte_[std::size_t(i)] = std::move(v);
}

} // namespace address
