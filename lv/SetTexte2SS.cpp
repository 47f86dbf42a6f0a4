// The gap list of one position: build (3), store (2), load (1), fill in (4).
#include "lv/SetTexte2SS.h"

#include "lv/LVDatei_p.h"
#include "lv/LVSatz.h"

#include "core/EngineDialogs.h"
#include "core/FolgedatenBlock.h"
#include "platform/addon/Addon.h"
#include "platform/base/CodePage.h"
#include "platform/base/Error.h"

#include <algorithm>

namespace lv {

// Handles the numbered gaps in a position's text, marked by "&" and three or five digits. Mode 3
// scans the texts and sets up one row per gap with an empty value, mode 2 packs the rows into one
// byte string for the block chain starting at chain[1], mode 1 unpacks it, and mode 4 loads the
// rows where a chain exists and puts their values into args.text. Between calls the state lives in
// the caller's rows, chain and count, with rows counted from 1. gSSOwner may be null; mode 4 tells
// it about empty gaps.
SSOwner* gSSOwner = nullptr;

namespace {

constexpr int16_t kStilAchtung = 48;  // exclamation mark, OK button
const std::string kSchutz = "\xC3\xBE";  // character 254 (þ) keeps the head's "&" from filling

struct Marke {
    bool gueltig = false;
    bool lang = false;
    std::string ziffern;   // 3 or 5 digits
    int laenge = 0;        // placeholder length
    std::size_t breite = 0;  // characters of text the marker occupies
    // nummer and typ index into ziffern, which is empty unless gueltig is true, so test that
    // first. "01120" gives number 1 and type '1'.
    int nummer() const { return (ziffern[0] - '0') * 10 + (ziffern[1] - '0'); }
    char typ() const { return ziffern[2]; }
};

bool ziffer(char c) { return c >= '0' && c <= '9'; }

// The marker at the "&" at byte p of text.
Marke marke(const std::string& text, std::size_t p)
{
    Marke m;
    int ersteNicht = 0;  // 1..5, 0: all five are digits
    for (int k = 1; k <= 5; ++k) {
        const std::size_t i = p + std::size_t(k);
        if (i >= text.size() || !ziffer(text[i])) {
            ersteNicht = k;
            break;
        }
    }
    // Three digits followed by a non-digit or the end of the text make a short marker with the
    // fixed length 43. One, two or four digits make no marker.
    if (ersteNicht == 4) {
        m.gueltig = true;
        m.ziffern = text.substr(p + 1, 3);
        m.laenge = 43;
        m.breite = 4;
    } else if (ersteNicht == 0) {
        // Only the first five digits belong to the marker; a sixth stays in the text. "&01120" is
        // gap 01, type '1', length 20.
        m.gueltig = true;
        m.lang = true;
        m.ziffern = text.substr(p + 1, 5);
        m.laenge = (m.ziffern[3] - '0') * 10 + (m.ziffern[4] - '0');
        m.breite = 6;
    }
    return m;
}

std::string zweistellig(int n)
{
    std::string s = std::to_string(n);
    return s.size() < 2 ? "0" + s : s;
}

int zahlVon(const std::string& zweiZeichen)
{
    int n = 0;
    for (char c : zweiZeichen) {
        if (!ziffer(c))
            break;
        n = n * 10 + (c - '0');
    }
    return n;
}

void pruefeZeilen(LueckenZeilen& rows)
{
    // Covers index LueckenMaxZeilen, so later accesses up to that row need no size test. Existing
    // rows keep their content.
    if (rows.size() < std::size_t(LueckenMaxZeilen) + 1)
        rows.resize(std::size_t(LueckenMaxZeilen) + 1);
}

// Mode 1 (chain is the caller's; a copy where mode 4 loads).
void laden(const std::string& posNr, int16_t kanal, int32_t& letzterBlock, LueckenZeilen& rows,
           std::vector<int32_t>& chain, int16_t& rowCount)
{
    if (chain.size() < 2)
        chain.resize(2, 0);
    const int32_t start = chain[1];
    std::string text;
    core::DB_FolgeText(1, PosTextLaenge, "\xC3\x9C", posNr, kanal, letzterBlock, chain, text, 32);
    // A blank list leaves rows and rowCount at the caller's values; the count is not set to 0.
    if (detail::trim(text).empty())
        return;
    // Checked in full before a row changes: a damaged list leaves the rows.
    struct Zeile {
        std::string code, wert;
    };
    std::vector<Zeile> gelesen;
    std::size_t p = 0;
    do {
        if (gelesen.size() >= std::size_t(LueckenMaxZeilen))
            detail::schaden(62, kanal, start, "Lueckenliste von " + detail::rtrim(posNr) + " mit mehr als 1000 Zeilen");
        if (p + 4 > text.size())
            detail::schaden(62, kanal, start,
                            "Lueckenliste von " + detail::rtrim(posNr) + ": Laenge hinter dem Text bei " +
                                std::to_string(p + 1));
        // An entry is a 4-byte length, a 5-byte code and the value. The length counts ANSI bytes,
        // so the parts are cut out before they become UTF-8. With n = 3 the entry takes 12 bytes.
        const int32_t n = addon::CVL(std::string_view(text).substr(p, 4));
        // The last entry may end inside its code, but only with n = 0; a longer value must lie
        // wholly within the text.
        const std::size_t codeEnde = std::min(p + 9, text.size());
        if (n < 0 || (n > 0 && p + 9 + std::size_t(n) > text.size()))
            detail::schaden(62, kanal, start,
                            "Lueckenliste von " + detail::rtrim(posNr) + ": Wert von " + std::to_string(n) +
                                " Zeichen hinter dem Text bei " + std::to_string(p + 1));
        Zeile z;
        z.code = base::fromAnsi(text.substr(p + 4, codeEnde - (p + 4)));
        z.wert = n > 0 ? base::fromAnsi(text.substr(p + 9, std::size_t(n))) : std::string();
        gelesen.push_back(std::move(z));
        p = p + std::size_t(n) + 9;
    } while (p < text.size());
    pruefeZeilen(rows);
    for (std::size_t i = 0; i < gelesen.size(); ++i)
        rows[i + 1] = {gelesen[i].code, gelesen[i].wert};
    // Rows above the new count keep their earlier content, so rowCount decides what belongs to the
    // list.
    rowCount = static_cast<int16_t>(gelesen.size());
}

void speichern(const std::string& posNr, int16_t kanal, int32_t& letzterBlock, LueckenZeilen& rows,
               std::vector<int32_t>& chain, int16_t rowCount)
{
    // Row 0 counts towards the table's size, hence the + 1. The max lets an empty table with count
    // 0 through to the branch that clears the chain.
    if (rowCount < 0 || rowCount > LueckenMaxZeilen || std::size_t(rowCount) + 1 > std::max<std::size_t>(rows.size(), 1))
        base::raiseError(9, "SetTexte2SS: " + std::to_string(rowCount) + " Lueckenzeilen");
    if (chain.size() < 2)
        chain.resize(2, 0);
    std::string liste;
    for (int16_t i = 1; i <= rowCount; ++i) {
        auto& row = rows[std::size_t(i)];
        // The trimmed value also goes back into the caller's row, so the table matches what is
        // stored.
        row[1] = detail::trim(row[1]);
        const std::string wert = base::toAnsi(row[1]);
        std::string code = base::toAnsi(row[0]);
        // The loader expects exactly 5 code bytes; "011" gets two blanks, "011GP" fits as it is.
        code.resize(5, ' ');
        liste += addon::MKL(static_cast<int32_t>(wert.size())) + code + wert;
    }
    // An empty list is kept as start block 0, which mode 4 takes as nothing to load.
    if (liste.empty() && rowCount == 0) {
        chain[1] = 0;
        return;
    }
    core::DB_FolgeText(2, PosTextLaenge, "\xC3\x9C", posNr, kanal, letzterBlock, chain, liste, 32);
}

// The scan of mode 3 over one text.
class Aufbau {
public:
    Aufbau(const std::string& posNr, LueckenZeilen& rows, LueckenArgs& args)
        : posNr_(detail::rtrim(posNr)), rows_(rows), args_(args)
    {
    }
    // False when a check failed (the caller then ends with count 0).
    bool scanne(const std::string& text, bool basis, bool pruefen)
    {
        // n_ runs on over several calls, so the gaps of a base text and of the position's own text
        // form one list.
        for (std::size_t p = text.find('&'); p != std::string::npos; p = text.find('&', p + 1)) {
            Marke m = marke(text, p);
            if (!m.gueltig)
                continue;
            if (n_ >= LueckenMaxZeilen)
                base::raiseError(9, "SetTexte2SS: mehr als 1000 Luecken in " + posNr_);
            ++n_;
            // The suffix marks a gap taken over from a base position, as in "011GP". A long marker
            // already fills the 5 code characters and gets none.
            rows_[std::size_t(n_)] = {m.ziffern + (basis && !m.lang ? "GP" : ""), std::string()};
            if (pruefen && !pruefe())
                return false;
        }
        return true;
    }
    int16_t anzahl() const { return n_; }

private:
    bool pruefe()
    {
        const std::string& code = rows_[std::size_t(n_)][0];
        const int nummer = zahlVon(code.substr(0, 2));
        // Numbers must start at 01 and rise by one. The row before may come from the base text:
        // after its gap 02 the own text has to go on with 03. After 99 no two-digit number can
        // follow.
        if (n_ == 1 && nummer != 1)
            return fehler(19020, {posNr_, zweistellig(1)});
        if (n_ > 1) {
            const std::string vorher = rows_[std::size_t(n_ - 1)][0].substr(0, 2);
            const int erwartet = zahlVon(vorher) + 1;
            if (nummer != erwartet)
                return fehler(19025, {posNr_, vorher, zweistellig(erwartet)});
        }
        const char typ = code.size() > 2 ? code[2] : ' ';
        if (typ != '0' && typ != '1' && typ != '2')
            return fehler(19030, {posNr_});
        return true;
    }
    bool fehler(int32_t text, std::vector<std::string> felder)
    {
        // With a flag supplied the error is reported silently through it; otherwise a message box
        // appears. The false result ends the scan.
        if (args_.fehler)
            *args_.fehler = true;
        else
            core::Engine_MyMsgBox(780, text, kStilAchtung, felder);
        return false;
    }

    std::string posNr_;
    LueckenZeilen& rows_;
    LueckenArgs& args_;
    int16_t n_ = 0;
};

void aufbauen(const std::string& posNr, int16_t kanal, int32_t& letzterBlock, LueckenZeilen& rows, int16_t& rowCount,
              LueckenArgs& args)
{
    // A record number out of range is corrected for the caller and nothing is scanned; rows and
    // rowCount stay as they are.
    if (args.satzNr < LVErsterSatz) {
        args.satzNr = LVErsterSatz;
        return;
    }
    if (args.satzNr > args.lvLetzterSatz) {
        args.satzNr = args.lvLetzterSatz;
        return;
    }
    pruefeZeilen(rows);
    // The caller's count steers the reads only as far as the file holds.
    const int32_t letzter = std::min(args.lvLetzterSatz, detail::pruefeLVKanal(args.lvKanal, "SetTexte2SS"));
    const LVSatz satz = LVSatzLesen(args.lvKanal, std::min(args.satzNr, letzter));
    const std::string art = satz.PosArt();
    const std::string eigeneNr = detail::trim(satz.OZ());
    Aufbau a(posNr, rows, args);
    // These kinds take over the gaps of a base position. The walk goes back to the nearest "GP"
    // record and gives up at a heading record, so a base from another section is not used.
    if (detail::trim(art).empty() || art == "--") {
        for (int32_t r = std::min(args.satzNr, letzter) - 1; r >= LVErsterSatz; --r) {
            const LVSatz s = LVSatzLesen(args.lvKanal, r);
            const std::string k = s.PosArt();
            if (k == "GP") {
                const std::string gpNr = detail::trim(s.OZ());
                // The base counts when its trimmed number occurs within this position's number.
                // Match or not, the first "GP" record ends the walk.
                if (eigeneNr.find(gpNr) != std::string::npos) {
                    a.scanne(s.Kurztext(), true, false);
                    if (s.LangtextPtr() > 0) {
                        const std::string lang = core::DB_FolgeTextLesen(PosTextLaenge, "L", s.OZ(), kanal,
                                                                         letzterBlock, s.LangtextPtr());
                        a.scanne(base::fromAnsi(lang), true, false);
                    }
                }
                break;
            }
            if (k == "U1" || k == "U2" || k == "LG" || k == "OG" || k == "HG")
                break;
        }
    }
    // A base position's own short text is scanned before its long text, so the numbering must run
    // from one into the other.
    if (art == "GP" && !a.scanne(satz.Kurztext(), false, true)) {
        rowCount = 0;
        return;
    }
    if (!a.scanne(args.text.empty() ? std::string(" ") : args.text, false, true)) {
        rowCount = 0;
        return;
    }
    rowCount = a.anzahl();
}

void ausfuellen(const std::string& posNr, int16_t kanal, int32_t& letzterBlock, LueckenZeilen& rows,
                std::vector<int32_t>& chain, int16_t& rowCount, LueckenArgs& args)
{
    pruefeZeilen(rows);
    if (chain.size() > 1 && chain[1] > 0) {
        // Loading works on a copy, so the caller's chain stays unchanged.
        std::vector<int32_t> kopie = chain;
        laden(posNr, kanal, letzterBlock, rows, kopie, rowCount);
    }
    const int16_t n0 = std::min<int16_t>(rowCount, LueckenMaxZeilen);
    // The first row is dropped in these cases and the rest move up: of three rows, 2 and 3 become
    // 1 and 2, and rowCount falls to 2.
    if (n0 > 0 && (rows[1][0].rfind("KTL", 0) == 0 ||
                   (args.posArt == "  " && args.kurztext.find('&') != std::string::npos))) {
        for (int16_t i = 1; i < n0; ++i)
            rows[std::size_t(i)] = rows[std::size_t(i + 1)];
        --rowCount;
    }
    std::string kopf;
    for (int16_t i = 1; i <= std::min<int16_t>(rowCount, LueckenMaxZeilen); ++i) {
        const std::string code = detail::rtrim(rows[std::size_t(i)][0]);
        if (code.size() < 2 || code.compare(code.size() - 2, 2, "GP") != 0)
            continue;
        const std::string drei = code.substr(0, 3);
        if (detail::trim(rows[std::size_t(i)][1]).empty())
            kopf += "L\xC3\xBC" "cke &" + drei + " aus GP " + std::string(40, '.') + "\r\n";
        else
            kopf += "&" + drei + ": " + rows[std::size_t(i)][1] + "\r\n";
    }
    if (kopf.size() > 2 && kopf.compare(kopf.size() - 2, 2, "\r\n") == 0)
        kopf.resize(kopf.size() - 2);
    // The last line break was just removed, so these two leave exactly one empty line between head
    // and text.
    if (!args.text.empty() && !detail::trim(kopf).empty())
        kopf += "\r\n\r\n";
    std::string text;
    // Inserted values in the head are covered too, so a "&" within one is not taken for a marker
    // by the loop below.
    for (char c : kopf) {
        if (c == '&')
            text += kSchutz;
        else
            text += c;
    }
    text += args.text;
    if (text.empty())
        return;
    int16_t gefragt = args.gefragt;
    const bool gp = args.posArt == "GP";
    for (std::size_t p = text.find('&'); p != std::string::npos;) {
        Marke m = marke(text, p);
        if (!m.gueltig) {
            p = text.find('&', p + 1);
            continue;
        }
        const int nr = m.nummer();
        int r = 0;
        // The first row with the same two digits wins, whatever its type. Without one the gap
        // number itself is the row index, at most 99 and so within the table.
        for (int i = 1; i <= 100; ++i)
            if (rows[std::size_t(i)][0].rfind(m.ziffern.substr(0, 2), 0) == 0) {
                r = i;
                break;
            }
        if (r == 0)
            r = nr;
        if (r == 0) {
            p = text.find('&', p + 1);  // gap 00 without a row: the marker stays
            continue;
        }
        // This overwrites a "GP" suffix, for instance "011GP" with "011", so the head has to be
        // built before this loop.
        rows[std::size_t(r)][0] = m.ziffern;
        const std::string& wert = rows[std::size_t(r)][1];
        const bool leer = detail::trim(wert).empty();
        std::size_t weiter = p + 1;
        if (m.typ() == '0' || m.typ() == '1' || m.typ() == '2') {
            std::string ersatz;
            bool ersetzen = true;
            if (!leer)
                ersatz = wert;
            else if (!gp)
                ersatz = std::string(std::size_t(m.laenge), '.');
            else
                ersetzen = false;  // a base position keeps its empty gaps
            if (ersetzen) {
                text.replace(p, m.breite, ersatz);
                // On after the inserted value: a value that holds a marker
                // is not filled in again.
                weiter = p + ersatz.size();
            }
            // Type '1' reports an empty gap regardless of args.fragen, '0' only with it set, '2'
            // only without. gefragt becomes -1 even when no owner is there to be called.
            if (leer && ((m.typ() == '0' && args.fragen) || m.typ() == '1' || (m.typ() == '2' && !args.fragen))) {
                gefragt = -1;
                if (gSSOwner)
                    gSSOwner->SetTexte2SS(args.posArt, std::string(1, m.typ()), posNr);
            }
        }
        p = text.find('&', weiter);
    }
    std::string ergebnis;
    for (std::size_t i = 0; i < text.size();) {
        if (text.compare(i, kSchutz.size(), kSchutz) == 0) {
            ergebnis += '&';
            i += kSchutz.size();
        } else {
            ergebnis += text[i++];
        }
    }
    // Text and flag are handed over only here, so during the owner's calls args still holds the
    // old values.
    args.text = std::move(ergebnis);
    args.gefragt = gefragt;
}

} // namespace

void SetTexte2SS(int16_t mode, const std::string& positionNumberIn, int16_t pltKanal, int32_t& pltLetzterBlock,
                 LueckenZeilen& rows, std::vector<int32_t>& chain, int16_t& rowCount, LueckenArgs& args)
{
    // All modes work with the normalised number, so storing and loading name the same chain owner.
    // An unknown mode does nothing.
    const std::string positionNumber = detail::ozSchluessel(positionNumberIn);
    switch (mode) {
    case 1:
        laden(positionNumber, pltKanal, pltLetzterBlock, rows, chain, rowCount);
        break;
    case 2:
        speichern(positionNumber, pltKanal, pltLetzterBlock, rows, chain, rowCount);
        break;
    case 3:
        aufbauen(positionNumber, pltKanal, pltLetzterBlock, rows, rowCount, args);
        break;
    case 4:
        ausfuellen(positionNumber, pltKanal, pltLetzterBlock, rows, chain, rowCount, args);
        break;
    default:
        break;
    }
}

} // namespace lv
