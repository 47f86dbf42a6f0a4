// List fill, word search, narrowing and type-ahead of the LV position search.
#include "lv/LVSuche.h"

#include "lv/LVDatei_p.h"
#include "lv/LVSatz.h"

#include "core/DB_Datei.h"
#include "core/DB_SatzIO.h"
#include "core/FolgedatenBlock.h"
#include "core/ValueHelpers.h"
#include "platform/addon/Addon.h"
#include "platform/base/CodePage.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace lv {

namespace {

constexpr std::array<std::string_view, 6> kGruppen{"HG", "OG", "LG", "UG", "U1", "U2"};
constexpr std::array<std::string_view, 2> kOhnePreisSonst{"GP", "--"};

bool gestoppt(const std::function<bool()>& stop) { return stop && stop(); }

// Closes a channel opened here on every way out; a close that fails on the
// way out of an error is dropped, the error is what the caller sees.
struct KanalWache {
    int16_t channel = 0;
    bool wasOpen = false;
    ~KanalWache() { detail::schliesseNachFehler(channel, wasOpen); }
    void schliessen()
    {
        core::DB_Close(channel, wasOpen);
        channel = 0;
    }
};

// The text file held in memory for one search (up to 64 MiB), so that a
// chain costs no file access. Blocks of 128 bytes: i32 count (first block)
// or previous, i32 next, i16 sequence from 1, kind letter, 14-character
// owner key, 103 data characters. A chain that does not read cleanly here
// is read through the engine, which reports its damage.
struct TextSpeicher {
    static constexpr std::size_t kBlock = 128;
    static constexpr std::size_t kDaten = 11 + 14;
    std::string bytes;  // block n at (n - 1) x 128
    int32_t letzter = 0;

    void laden(int16_t channel, int32_t lastBlock)
    {
        if (channel <= 0 || lastBlock < 2 || std::size_t(lastBlock) * kBlock > (std::size_t(64) << 20))
            return;
        bytes = core::DB_GetSaetze(channel, 1, lastBlock, int16_t(kBlock));
        letzter = bytes.size() == std::size_t(lastBlock) * kBlock ? lastBlock : 0;
    }
    static int32_t i32(const char* p)
    {
        uint32_t v = 0;
        for (int k = 3; k >= 0; --k)
            v = (v << 8) | static_cast<unsigned char>(p[k]);
        return static_cast<int32_t>(v);
    }
    // Appends the chain's data joined, trailing blanks removed, folded by
    // woerter, to ziel; false (ziel as before) when it does not read
    // cleanly (bounds, kind, sequence, count).
    bool anhaengen(int32_t start, char art, const LVSuchWoerter& woerter, std::string& ziel) const
    {
        const std::size_t vorher = ziel.size();
        int32_t anzahl = 0;
        int32_t seq = 0;
        for (int32_t b = start; b != 0;) {
            if (b < 2 || b > letzter || seq >= 2000) {
                ziel.resize(vorher);
                return false;
            }
            const char* p = bytes.data() + std::size_t(b - 1) * kBlock;
            const int32_t s = static_cast<unsigned char>(p[8]) | (static_cast<unsigned char>(p[9]) << 8);
            if (s != seq + 1 || p[10] != art) {
                ziel.resize(vorher);
                return false;
            }
            if (seq == 0)
                anzahl = i32(p);
            ++seq;
            woerter.falten(ziel, std::string_view(p + kDaten, std::size_t(PosTextLaenge)));
            b = i32(p + 4);
        }
        if (anzahl != seq) {
            ziel.resize(vorher);
            return false;
        }
        while (ziel.size() > vorher && ziel.back() == ' ')
            ziel.pop_back();
        return true;
    }
};

// The fields of a stored position record that the word search reads.
constexpr std::size_t kOZ = 6, kOZBreite = 14;
constexpr std::size_t kKurztext = 20, kKurztextBreite = 43;
constexpr std::size_t kLangtextPtr = 225, kNotizPtr = 257;

// Appends the text of chain art starting at start, folded, to ziel: from
// memory when it reads cleanly there, else through the engine, which
// reports its damage.
void ketteAnhaengen(char art, const char* satz, int32_t start, int16_t channel, int32_t& lastBlock,
                    const TextSpeicher& speicher, const LVSuchWoerter& woerter, std::string& ziel)
{
    if (start <= 1 || channel <= 0)
        return;
    if (speicher.letzter > 0 && speicher.anhaengen(start, art, woerter, ziel))
        return;
    const std::string oz = base::fromAnsi(std::string_view(satz + kOZ, kOZBreite));
    woerter.falten(ziel, core::DB_FolgeTextLesen(PosTextLaenge, std::string(1, art), oz, channel, lastBlock, start));
}

} // namespace

bool LVGruppenArt(std::string_view posArt)
{
    return std::find(kGruppen.begin(), kGruppen.end(), posArt) != kGruppen.end();
}

bool LVOhnePreisArt(std::string_view posArt)
{
    return LVGruppenArt(posArt)
           || std::find(kOhnePreisSonst.begin(), kOhnePreisSonst.end(), posArt) != kOhnePreisSonst.end();
}

LVZeile LVZeileVon(const LVSatz& satz, int32_t satzNr, bool getrimmt)
{
    LVZeile z;
    const std::string art = satz.PosArt();
    z.oz = satz.OZ();
    z.kurztext = satz.Kurztext();
    z.einheit = satz.Einheit();
    if (getrimmt) {
        z.oz = detail::trim(z.oz);
        z.kurztext = detail::trim(z.kurztext);
        z.einheit = detail::trim(z.einheit);
    }
    if (!LVOhnePreisArt(art))
        z.ep = satz.EPAnteil(1) + satz.EPAnteil(2) + satz.EPAnteil(3) + satz.EPAnteil(4);
    z.menge = satz.Menge();
    z.satzNr = satzNr;
    z.bdPtr = satz.BDPtr() > 1;
    z.gruppe = LVGruppenArt(art);
    return z;
}

int32_t LVSucheSSFuellen(LVListe& liste, int16_t channel, int32_t lastRecord, int16_t fillCount,
                         const std::function<bool()>& stop)
{
    if (channel <= 0)
        return 0;
    const int32_t imFile = detail::pruefeLVKanal(channel, "LVSucheSSFuellen");
    if (lastRecord > imFile)
        detail::schaden(63, channel, lastRecord, "LVSucheSSFuellen: mehr Saetze als die Datei zaehlt");
    const int32_t erste = std::max<int32_t>(liste.oberzeile(), 1);
    const int32_t letzte = std::min<int32_t>(erste + fillCount, lastRecord - (LVErsterSatz - 1));
    int32_t geschrieben = 0;
    liste.neuZeichnen(false);
    struct Zeichnen {
        LVListe& l;
        ~Zeichnen() { l.neuZeichnen(true); }
    } zeichnen{liste};
    for (int32_t r = erste; r <= letzte; ++r) {
        if (gestoppt(stop))
            break;
        if (!liste.leer(r))
            continue;  // shown once, never read again
        const int32_t n = r + LVErsterSatz - 1;
        liste.schreibe(r, LVZeileVon(LVSatz(core::DB_GetSatz(channel, n, LVSatzLaenge)), n, true));
        ++geschrieben;
    }
    return geschrieben;
}

std::string LVSuchFalten(std::string text)
{
    addon::UpperTbl(text, "äÄöÖüÜ");
    return text;
}

LVSuchWoerter::LVSuchWoerter(const std::string& eingabe) : exakt_(256, '\0'), klasse_(256, '\0')
{
    // The words are folded like the texts: typed in lower case (or with
    // umlauts) they would otherwise never match the folded texts.
    const std::string gefaltet = LVSuchFalten(eingabe);
    std::string erstes;
    int16_t gefunden = 0;
    core::G_SearchWords(1, gefaltet, erstes, gefunden);  // raises 9 past 10 words
    std::vector<std::string> woerter(11);
    int16_t anzahl = 0;
    core::G_SplitWords(gefaltet, woerter, anzahl);

    // Each byte's character as UTF-8, folded for the exact test; the code
    // pages here hold the capital of every ä ö ü they hold, so the folded
    // character is a byte of the page again. For the test regardless of
    // case each byte stands for the character QInstr2 compares it by, and
    // bytes of one such character share the first of them.
    const base::CodePage cp = base::ansiCodePage();
    std::u32string vergleich(256, U'\0');
    for (int b = 0; b < 256; ++b) {
        const char c = char(b);
        const std::string zeichen = base::fromAnsi(std::string_view(&c, 1), cp);
        const std::string f = LVSuchFalten(zeichen);
        const std::string a = base::toAnsi(f, cp);
        exakt_[std::size_t(b)] = a.size() == 1 && base::fromAnsi(a, cp) == f ? a[0] : c;
        vergleich[std::size_t(b)] = addon::QInstr2Chars(zeichen).front();
    }
    for (std::size_t b = 0; b < 256; ++b)
        klasse_[b] = char(vergleich.find(vergleich[b]));

    // The first word exactly as the texts store it; a character the code
    // page lacks is in no text.
    erstes_ = base::toAnsi(erstes, cp);
    if (base::fromAnsi(erstes_, cp) != erstes)
        moeglich_ = false;
    for (int16_t i = 1; i <= anzahl && moeglich_; ++i) {
        std::string w;
        for (char32_t z : addon::QInstr2Chars(woerter[std::size_t(i)])) {
            const std::size_t b = vergleich.find(z);
            if (b == std::u32string::npos) {
                moeglich_ = false;
                break;
            }
            w += klasse_[b];
        }
        woerter_.push_back(std::move(w));
    }
}

void LVSuchWoerter::falten(std::string& ziel, std::string_view ansi) const
{
    const std::size_t von = ziel.size();
    ziel.resize(von + ansi.size());
    char* z = ziel.data() + von;
    for (char c : ansi)
        *z++ = exakt_[static_cast<unsigned char>(c)];
}

namespace {

bool enthaelt(std::string_view text, std::string_view wort)
{
    return ::memmem(text.data(), text.size(), wort.data(), wort.size()) != nullptr;
}

} // namespace

bool LVSuchWoerter::trifft(std::string_view gefaltet)
{
    if (!moeglich_ || !enthaelt(gefaltet, erstes_))
        return false;
    // Found exactly, the first word is found regardless of case too.
    if (woerter_.front().empty() && gefaltet.empty())
        return false;  // an empty word is found in any text that is not empty
    if (woerter_.size() == 1)
        return true;
    klein_.resize(gefaltet.size());
    char* k = klein_.data();
    for (char c : gefaltet)
        *k++ = klasse_[static_cast<unsigned char>(c)];
    for (std::size_t i = 1; i < woerter_.size(); ++i) {
        const std::string& w = woerter_[i];
        if (w.empty() ? gefaltet.empty() : !enthaelt(klein_, w))
            return false;
    }
    return true;
}

std::vector<LVZeile> LVTextSuche(const std::string& base, const LVSuchAuftrag& auftrag,
                                 const std::function<bool()>& stop)
{
    std::vector<LVZeile> treffer;
    LVSuchWoerter woerter(auftrag.eingabe);

    KanalWache lv, lt;
    int32_t last = 0, lastBlock = 0;
    std::string name = base + ".PLV";
    core::DB_Open(name, core::DBZugriffBinaer, lv.channel, last, lv.wasOpen);
    if (lv.channel <= 0)
        return treffer;  // DB_Open has shown the failure
    if (auftrag.langtext || auftrag.notiz) {
        std::string tname = base + ".PLT";
        core::DB_Open(tname, core::DBZugriffBinaer2, lt.channel, lastBlock, lt.wasOpen);
    }
    TextSpeicher speicher;
    speicher.laden(lt.channel, lastBlock);
    last = detail::pruefeLVKanal(lv.channel, "LVSucheInkrementell");

    // The search text: short text, blank, long text, blank, note, folded
    // as they are appended.
    std::string suchtext;
    for (int32_t n = LVErsterSatz; n <= last; n += LVSuchBlockSaetze) {
        const int32_t anzahl = std::min(LVSuchBlockSaetze, last - n + 1);
        const std::string block = core::DB_GetSaetze(lv.channel, n, anzahl, LVSatzLaenge);
        for (int32_t k = 0; k < anzahl; ++k) {
            if (gestoppt(stop))
                return treffer;
            const char* satz = block.data() + std::size_t(k) * LVSatzLaenge;
            suchtext.clear();
            if (auftrag.kurztext)
                woerter.falten(suchtext, std::string_view(satz + kKurztext, kKurztextBreite));
            suchtext += ' ';
            if (auftrag.langtext)
                ketteAnhaengen('L', satz, TextSpeicher::i32(satz + kLangtextPtr), lt.channel, lastBlock, speicher,
                               woerter, suchtext);
            suchtext += ' ';
            if (auftrag.notiz)
                ketteAnhaengen('N', satz, TextSpeicher::i32(satz + kNotizPtr), lt.channel, lastBlock, speicher,
                               woerter, suchtext);
            if (woerter.trifft(suchtext))
                treffer.push_back(LVZeileVon(LVSatz(std::string(satz, std::size_t(LVSatzLaenge))), n + k, false));
        }
    }
    lt.schliessen();
    lv.schliessen();
    return treffer;
}

int32_t LVSucheEinengen(const std::string& eingabe, const std::vector<std::string>& kurztexte,
                        std::vector<bool>& verborgen)
{
    std::string erstesWort;
    int16_t gefunden = 0;
    core::G_SearchWords(1, LVSuchFalten(eingabe), erstesWort, gefunden);
    if (verborgen.size() < kurztexte.size())
        verborgen.resize(kurztexte.size(), false);
    int32_t erste = 0;
    for (std::size_t r = 1; r < kurztexte.size(); ++r) {
        std::string t = LVSuchFalten(kurztexte[r]);
        core::G_SearchWords(2, {}, t, gefunden);
        if (!gefunden)
            verborgen[r] = true;
        else if (erste == 0 && !verborgen[r])
            erste = int32_t(r);  // a row hidden before stays hidden and is not chosen
    }
    return erste;
}

bool LVTippTaste(LVTippZustand& z, int keyAscii, int32_t anfang)
{
    const bool rueck = keyAscii == 8;
    if (!rueck && (keyAscii <= 0 || keyAscii > 127 || LVSuchZeichen.find(char(keyAscii)) == std::string_view::npos))
        return false;
    if (z.text.size() >= LVTippMax)
        return false;
    if (rueck) {
        if (!z.text.empty())
            z.text.pop_back();
        z.start = anfang;
    } else {
        char c = char(keyAscii);
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
        z.text += c;
    }
    if (z.text.size() == 1)
        z.start = anfang;
    return true;
}

int32_t LVTippSuchen(const std::string& text, int32_t start, int32_t ende,
                     const std::function<std::string(int32_t)>& schluessel)
{
    for (int32_t i = std::max(start, 1); i <= ende; ++i)
        if (!(schluessel(i) < text))
            return i;
    return 0;
}

int32_t LVTippSuchenDatei(const std::string& text, int32_t start, int32_t lastRecord, int16_t channel)
{
    if (channel <= 0)
        return 0;
    lastRecord = std::min(lastRecord, detail::pruefeLVKanal(channel, "LVTippSuchen"));
    for (int32_t n = std::max(start, LVErsterSatz); n <= lastRecord; n += LVSuchBlockSaetze) {
        const int32_t anzahl = std::min(LVSuchBlockSaetze, lastRecord - n + 1);
        const std::string block = core::DB_GetSaetze(channel, n, anzahl, LVSatzLaenge);
        for (int32_t k = 0; k < anzahl; ++k) {
            // The stored OZ bytes: the typed text is ASCII, so byte order of
            // ANSI and of the text agree.
            if (!(std::string_view(block).substr(std::size_t(k) * LVSatzLaenge + 6, 14) < text))
                return n + k;
        }
    }
    return 0;
}

} // namespace lv
