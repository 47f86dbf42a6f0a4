// The hours half of SECls: the work-code table, the hours lines and the
// work-code lines of a report, the line clipboard and the work-code choice.
#include "lv/SECls.h"

#include "lv/Stunden_p.h"

#include "core/DB_Feld.h"
#include "core/EngineDialogs.h"
#include "core/FolgedatenBlock.h"
#include "core/MainWindowLink.h"
#include "core/ValueHelpers.h"
#include "lang/YQ4SpracheCls.h"
#include "platform/addon/Addon.h"
#include "platform/base/CodePage.h"
#include "platform/base/Error.h"
#include "platform/base/Format.h"
#include "platform/base/Strings.h"
#include "ui/YQ4ArrayViewerFrm.h"

#include <charconv>
#include <cstring>

namespace lv {

namespace stunden {

// The width counts ANSI bytes, not UTF-8 ones: a six-character key with one umlaut has seven bytes
// here but six in the files, so cutting or padding the UTF-8 text directly would give the wrong
// width.
std::string festUtf8(std::string_view utf8, std::size_t width)
{
    return base::fromAnsi(fest(base::toAnsi(utf8), width));
}

// Reads the four bytes that hold the start block of the work-code chain. The result 0 covers an
// unopened .PLV as well as a field that is no text or too short for CVL.
std::int32_t BASKettenStart(const std::string& projekt)
{
    std::string name = projekt + ".PLV";
    std::int16_t kanal = 0;
    std::int32_t letzter = 0;
    bool wasOpen = false;
    core::DB_Open(name, core::DBZugriffRandom2, kanal, letzter, wasOpen);
    if (kanal < 1)
        return 0;  // the engine showed why; no table
    KanalSchliesser zu(kanal, wasOpen);
    const base::Variant feld = core::DB_ReadByte(kanal, 4, 384, 149, 4, true);
    if (!feld.isString() || feld.stringValue().size() < 4)
        return 0;
    return addon::CVL(feld.stringValue());
}

void meldeZuLang(const std::string& datei, const std::string& art, const std::string& owner, std::int32_t bound)
{
    core::Engine_MsgBox("F003 - " + core::Engine_ResS(19090) + "\r\n" + datei + "\r\n" + core::Engine_ResS(19000) +
                            " " + owner + "\r\n" + core::Engine_ResS(6120) + " " + art + "\r\n> " +
                            std::to_string(bound),
                        core::MsgCritical, core::Engine_ResS(1110));
}

} // namespace stunden

using namespace stunden;

namespace {

std::string trimRechts(std::string_view ansi) { return base::RTrim(base::fromAnsi(ansi)); }

void pruefeZeile(std::int16_t i, std::int16_t max)
{
    if (i < 1 || i > max)
        base::raiseError(9, "Zeile " + std::to_string(i));
}

} // namespace

// Reads one chain into a list whose entry 0 is unused, so the row count is size() - 1. blocks
// comes back one entry longer: with 3 rows it has 5 entries, the start at 1 and a closing 0 at 4.
// With no rows, entry 1 itself becomes 0. The channel must already be open, since no name is
// resolved back to the caller.
std::vector<std::string> SECls::leseKette(std::int16_t channel, std::int32_t& lastBlock, const std::string& datei,
                                          const std::string& art, std::int16_t laenge, const std::string& owner,
                                          std::int32_t start, std::int32_t maxZeilen,
                                          std::vector<std::int32_t>& blocks)
{
    std::vector<std::string> texte(std::size_t(maxZeilen) + 1);
    blocks.assign(std::size_t(maxZeilen) + 2, 0);
    blocks[1] = start;
    std::int16_t anzahl = 0;
    bool wasOpen = true;
    std::int16_t kanal = channel;
    core::DB_Folgedaten(1, datei, laenge, art, owner, kanal, lastBlock, texte, blocks, anzahl, wasOpen);
    // A chain longer than the bound is reported and cut, not refused: with a bound of 50 and 53
    // rows found, the caller gets rows 1 to 50.
    if (anzahl > maxZeilen) {
        meldeZuLang(datei, art, owner, maxZeilen);
        anzahl = static_cast<std::int16_t>(maxZeilen);
    }
    texte.resize(std::size_t(std::max<std::int16_t>(anzahl, 0)) + 1);
    blocks.resize(std::size_t(std::max<std::int16_t>(anzahl, 0)) + 2);
    blocks[std::size_t(std::max<std::int16_t>(anzahl, 0)) + 1] = 0;
    return texte;
}

// ---- files and the work-code table -----------------------------------------

bool SECls::OpenStunden()
{
    std::string pbf = pbfDatei_;
    core::DB_Open(pbf, core::DBZugriffBinaer, pbfKan_, pbfInd_, pbfWasOpen_);
    std::string pps = persDatei_;
    core::DB_Open(pps, core::DBZugriffRandomLesen, persKan_, persInd_, persWasOpen_);
    ladeBASTabelle();
    return pbfKan_ > 0 && persKan_ > 0;
}

// Joins two files: the start of the chain comes from the .PLV, its entries from the .PK7. Both
// containers are emptied first, so if the .PK7 does not open, the table is empty and GetBASBez
// answers "?". basListe_ keeps the chain's order for the choice window; basIndex_ maps a number to
// its position there.
void SECls::ladeBASTabelle()
{
    basListe_.clear();
    basIndex_.clear();
    const std::int32_t start = BASKettenStart(projekt_);
    const std::string pk7 = projekt_ + ".PK7";
    std::int16_t kanal = 0;
    std::int32_t letzter = 0;
    bool wasOpen = false;
    std::vector<std::string> keine;
    std::vector<std::int32_t> keineBloecke;
    std::int16_t n0 = 0;
    core::DB_Folgedaten(0, pk7, TabellenLaenge, "B", "", kanal, letzter, keine, keineBloecke, n0, wasOpen);
    if (kanal < 1)
        return;
    KanalSchliesser zu(kanal, wasOpen);
    std::vector<std::int32_t> bloecke;
    const std::vector<std::string> eintraege =
        leseKette(kanal, letzter, pk7, "B", TabellenLaenge, "", start, MaxBASTabelle, bloecke);
    for (std::size_t i = 1; i < eintraege.size(); ++i) {
        core::StatusBar_Handler(2, static_cast<std::int32_t>(i), 0, "");
        const std::string& e = eintraege[i];
        const std::int16_t nr = addon::CVI(std::string_view(e).substr(offTabNr, 2));
        if (basIndex_.count(nr))
            base::raiseError(457, pk7 + ": Tätigkeit " + std::to_string(nr) + " doppelt");
        // The size before the append is the position the new entry gets (0 for the first), so this
        // has to stay ahead of emplace_back.
        basIndex_[nr] = basListe_.size();
        basListe_.emplace_back(nr, trimRechts(std::string_view(e).substr(offTabText, 40)));
    }
}

void SECls::CloseStunden()
{
    basListe_.clear();
    basIndex_.clear();
    ClosePersonal();
    core::DB_Close(pbfKan_, pbfWasOpen_);
}

// Key takes back the variant's text after G_ValTyp has worked on it, so callers must reckon with a
// changed key. An empty key gives an empty text, a number missing from the table gives "?", which
// keeps the two cases apart.
std::string SECls::GetBASBez(std::string& Key)
{
    if (Key.empty())
        return {};
    base::Variant v(Key);
    const base::Variant nr = core::G_ValTyp("I", v);
    Key = base::CStr(v);
    const auto it = basIndex_.find(static_cast<std::int16_t>(base::CInt(nr)));
    if (it == basIndex_.end())
        return "?";
    return basListe_[it->second].second;
}

std::int16_t SECls::BASSuchFenster(std::string& Nr, std::string& Bez)
{
    auto& s = lang::Sprache();
    const auto n = static_cast<std::int32_t>(basListe_.size());
    // Row 0 carries the headings and column 0 is unused, so row i of the viewer stands for
    // basListe_[i - 1].
    base::Variant tabelle = base::Variant::array({{0, n}, {0, 2}});
    tabelle.at(0, 1) = base::Variant(festUtf8(s.ResS(4190), 5));
    tabelle.at(0, 2) = base::Variant(festUtf8(s.ResS(1585), 35));
    for (std::int32_t i = 1; i <= n; ++i) {
        const auto& [nr, text] = basListe_[std::size_t(i - 1)];
        tabelle.at(i, 1) = base::Variant(base::Format(base::Variant(std::int32_t(nr)), "0000"));
        tabelle.at(i, 2) = base::Variant(text);
    }
    std::int32_t row = 0;
    bool ok = false;
    ui::ShowArrayViewer(2, s.ResS(20290), tabelle, row, ok);
    if (!ok)
        return 0;
    if (row >= 1 && row <= n) {
        Nr = base::CStr(tabelle.at(row, 1));
        Bez = base::CStr(tabelle.at(row, 2));
    }
    return -1;
}

// ---- hours lines ------------------------------------------------------------

void SECls::StundenDatenGetPut(std::int16_t Aktion, std::string& Relink, std::int32_t& Ptr,
                               std::int16_t& AnzStdRows)
{
    // The caller's own variable becomes the six-character owner key. Ptr is read when loading but
    // only set when storing: there the block list left by the last load or by StundenDatenPtrDel
    // decides which chain is written, so one report must be stored before another is loaded. An
    // Aktion other than 1 or 2 does nothing more.
    Relink = festUtf8(Relink, 6);
    if (Aktion == 1) {
        std::vector<std::int32_t> bloecke;
        const std::vector<std::string> texte = leseKette(pbfKan_, pbfInd_, pbfDatei_, "S", ZeilenLaenge,
                                                         Relink, Ptr, MaxStundenZeilen(), bloecke);
        // Taken over after leseKette has returned, so an error raised there leaves the previous
        // list in place.
        stdBloecke_ = std::move(bloecke);
        // Rows above this count keep their old content. Storing looks for the last filled row, so
        // they have to be blanked before a store, as CopyStundenBericht does.
        AnzStdRows = static_cast<std::int16_t>(texte.size() - 1);
        for (std::int16_t i = 1; i <= AnzStdRows; ++i) {
            const std::string_view t = texte[std::size_t(i)];
            std::string nr = trimRechts(t.substr(offPersNr, 18));
            std::string betr, name, quali;
            // Betrieb, name and Quali are not in the stored line but looked up on loading; the row
            // then takes the number as it stands after the lookup.
            SuchePersonalSatz(nr, betr, name, quali);
            StundenZeile& z = zeilen_[std::size_t(i)];
            z.PersNr = fest(base::toAnsi(nr), 18);
            z.Betrieb = fest(base::toAnsi(betr), 4);
            z.PersName = fest(base::toAnsi(name), 40);
            z.Quali = fest(base::toAnsi(quali), 8);
            z.Partie = std::string(t.substr(offPartie, 4));
            z.SummeHr = addon::CVD(t.substr(offSumme, 8));
            z.PtrBAS = addon::CVL(t.substr(offPtrBAS, 4));
            z.PtrLOA = addon::CVL(t.substr(offPtrLOA, 4));
        }
        return;
    }
    if (Aktion != 2)
        return;
    if (!stdBloecke_)
        base::raiseError(9, "StundenDatenGetPut: keine Blockliste");
    // The last row with a PersNr sets the length, and blank rows before it are stored too: with
    // rows 1, 2 and 5 filled, n is 5. With none filled, n is 0 and an empty list goes out.
    std::int16_t n = MaxStundenZeilen();
    while (n >= 1 && base::Trim(base::fromAnsi(zeilen_[std::size_t(n)].PersNr)).empty())
        --n;
    std::vector<std::string> texte(std::size_t(n) + 1);
    for (std::int16_t i = 1; i <= n; ++i) {
        const StundenZeile& z = zeilen_[std::size_t(i)];
        // 22 blanks cover the two text fields (18 + 4) and 89 zero bytes the remainder, 111 bytes
        // in all. Each replacement must be exactly as wide as its field, or the later offsets
        // shift.
        std::string t = std::string(22, ' ') + std::string(89, '\0');
        t.replace(offPersNr, 18, fest(z.PersNr, 18));
        t.replace(offPartie, 4, fest(z.Partie, 4));
        t.replace(offSumme, 8, addon::MKD(z.SummeHr));
        t.replace(offPtrBAS, 4, addon::MKL(z.PtrBAS));
        t.replace(offPtrLOA, 4, addon::MKL(z.PtrLOA));
        texte[std::size_t(i)] = std::move(t);
    }
    bool wasOpen = true;
    core::DB_Folgedaten(2, pbfDatei_, ZeilenLaenge, "S", Relink, pbfKan_, pbfInd_, texte, *stdBloecke_, n, wasOpen);
    AnzStdRows = n;
    // The start may differ from the one passed in, so the caller has to save Ptr wherever it
    // refers to this chain.
    Ptr = stdBloecke_->size() > 1 ? (*stdBloecke_)[1] : 0;
}

// The list then exists but names no block, 0 in entry 1 meaning no start. The next store therefore
// builds a new chain and leaves the one loaded before alone.
void SECls::StundenDatenPtrDel() { stdBloecke_ = std::vector<std::int32_t>(2, 0); }

void SECls::CopyStundenZeile(std::int16_t Row) { ablage_ = zeile(Row); }

// Hands the clipboard row out through the parameters and leaves zeilen_ untouched. The work-code
// chain is copied first, because two rows with the same PtrBAS would share their work codes. The
// clipboard keeps the start of the copy, so a second insert copies from the first copy.
void SECls::InsertStundenZeile(std::string& PersNr, std::string& Betr, std::string& Partie, std::string& Name,
                               std::string& Quali, double& HrSum, std::int32_t& BASPtr)
{
    PersNr = base::Trim(base::fromAnsi(ablage_.PersNr));
    Betr = base::fromAnsi(ablage_.Betrieb);
    Partie = base::fromAnsi(ablage_.Partie);
    Name = base::fromAnsi(ablage_.PersName);
    Quali = base::fromAnsi(ablage_.Quali);
    HrSum = ablage_.SummeHr;
    std::int32_t anker = ablage_.PtrBAS;
    std::string art = "b";
    const std::string owner = festUtf8(PersNr, 6);
    core::DB_FolgedatenCopy(anker, ZeilenLaenge, art, MaxBASZeilen(), owner, pbfKan_, pbfInd_, owner, pbfKan_,
                            pbfInd_);
    ablage_.PtrBAS = anker;
    BASPtr = anker;
}

// ---- work-code lines --------------------------------------------------------

void SECls::BASDatenGetPut(std::int16_t Aktion, std::string& Relink, std::int32_t& Ptr, std::int16_t& AnzBASRows)
{
    // Follows the scheme of StundenDatenGetPut with its own rows and block list. There is one set
    // of these rows, holding the work codes of one hours line, so store them before loading those
    // of the next line.
    Relink = festUtf8(Relink, 6);
    if (Aktion == 1) {
        std::vector<std::int32_t> bloecke;
        const std::vector<std::string> texte =
            leseKette(pbfKan_, pbfInd_, pbfDatei_, "b", ZeilenLaenge, Relink, Ptr, MaxBASZeilen(), bloecke);
        basBloecke_ = std::move(bloecke);
        AnzBASRows = static_cast<std::int16_t>(texte.size() - 1);
        for (std::int16_t i = 1; i <= AnzBASRows; ++i) {
            const std::string_view t = texte[std::size_t(i)];
            std::string key = base::fromAnsi(t.substr(offBASNr, 4));
            // Has to run before BASNr is filled, as it may change key. The text itself is not
            // stored with the line.
            const std::string text = GetBASBez(key);
            BASZeile& z = basZeilen_[std::size_t(i)];
            z.BASNr = fest(base::toAnsi(key), 4);
            z.BASBez = fest(base::toAnsi(text), 40);
            z.BASStd = addon::CVD(t.substr(offBASStd, 8));
        }
        return;
    }
    if (Aktion != 2)
        return;
    if (!basBloecke_)
        base::raiseError(9, "BASDatenGetPut: keine Blockliste");
    std::int16_t n = MaxBASZeilen();
    while (n >= 1 && base::Trim(base::fromAnsi(basZeilen_[std::size_t(n)].BASNr)).empty())
        --n;
    std::vector<std::string> texte(std::size_t(n) + 1);
    for (std::int16_t i = 1; i <= n; ++i) {
        const BASZeile& z = basZeilen_[std::size_t(i)];
        // 4 blanks and 107 zero bytes again make 111, since both kinds of line are stored with
        // ZeilenLaenge.
        std::string t = std::string(4, ' ') + std::string(107, '\0');
        t.replace(offBASNr, 4, fest(z.BASNr, 4));
        t.replace(offBASStd, 8, addon::MKD(z.BASStd));
        texte[std::size_t(i)] = std::move(t);
    }
    bool wasOpen = true;
    core::DB_Folgedaten(2, pbfDatei_, ZeilenLaenge, "b", Relink, pbfKan_, pbfInd_, texte, *basBloecke_, n, wasOpen);
    AnzBASRows = n;
    Ptr = basBloecke_->size() > 1 ? (*basBloecke_)[1] : 0;
}

void SECls::BASDatenPtrDel() { basBloecke_ = std::vector<std::int32_t>(2, 0); }

// ---- indexed line fields ----------------------------------------------------

SECls::StundenZeile& SECls::zeile(std::int16_t i)
{
    pruefeZeile(i, MaxStundenZeilen());
    return zeilen_[std::size_t(i)];
}
const SECls::StundenZeile& SECls::zeile(std::int16_t i) const
{
    pruefeZeile(i, MaxStundenZeilen());
    return zeilen_[std::size_t(i)];
}
SECls::BASZeile& SECls::basZeile(std::int16_t i)
{
    pruefeZeile(i, MaxBASZeilen());
    return basZeilen_[std::size_t(i)];
}
const SECls::BASZeile& SECls::basZeile(std::int16_t i) const
{
    pruefeZeile(i, MaxBASZeilen());
    return basZeilen_[std::size_t(i)];
}

std::string SECls::PersNr(std::int16_t i) const { return trimRechts(zeile(i).PersNr); }
// Storing finds its last row by this field, so "" marks the row as empty. Betrieb, PersName and
// Quali are not looked up again here.
void SECls::setPersNr(std::int16_t i, const std::string& v) { zeile(i).PersNr = fest(base::toAnsi(v), 18); }
std::string SECls::Betrieb(std::int16_t i) const { return trimRechts(zeile(i).Betrieb); }
std::string SECls::Partie(std::int16_t i) const { return trimRechts(zeile(i).Partie); }
void SECls::setPartie(std::int16_t i, const std::string& v) { zeile(i).Partie = fest(base::toAnsi(v), 4); }
std::string SECls::PersName(std::int16_t i) const { return trimRechts(zeile(i).PersName); }
std::string SECls::Quali(std::int16_t i) const { return trimRechts(zeile(i).Quali); }
double SECls::SummeHr(std::int16_t i) const { return zeile(i).SummeHr; }
void SECls::setSummeHr(std::int16_t i, double v) { zeile(i).SummeHr = v; }
std::int32_t SECls::PtrBAS(std::int16_t i) const { return zeile(i).PtrBAS; }
void SECls::setPtrBAS(std::int16_t i, std::int32_t v) { zeile(i).PtrBAS = v; }
std::int32_t SECls::PtrLOA(std::int16_t i) const { return zeile(i).PtrLOA; }
void SECls::setPtrLOA(std::int16_t i, std::int32_t v) { zeile(i).PtrLOA = v; }
std::string SECls::BASNr(std::int16_t i) const { return trimRechts(basZeile(i).BASNr); }
void SECls::setBASNr(std::int16_t i, const std::string& v) { basZeile(i).BASNr = fest(base::toAnsi(v), 4); }
std::string SECls::BASBez(std::int16_t i) const { return trimRechts(basZeile(i).BASBez); }

// Removes the residue of binary sums: 0.30000000000000004 becomes the text 0.3 and comes back as
// 0.3. The row keeps the full value, and that is what BASDatenGetPut stores.
double SECls::BASStd(std::int16_t i) const
{
    // Through the shortest text of 15 significant digits, without a locale.
    const double v = basZeile(i).BASStd;
    char text[64];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, v, std::chars_format::general, 15);
    if (ec != std::errc())
        return v;
    // from_chars leaves back unchanged when it fails, so v is returned. This happens for the
    // largest double, whose 15 digits round up out of range.
    double back = v;
    std::from_chars(text, end, back);
    return back;
}
void SECls::setBASStd(std::int16_t i, double v) { basZeile(i).BASStd = v; }

} // namespace lv
