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
    // The chain's data joined, trailing blanks removed (ANSI); false when
    // it does not read cleanly (bounds, kind, sequence, count).
    bool lesen(int32_t start, char art, std::string& text) const
    {
        text.clear();
        int32_t anzahl = 0;
        int32_t seq = 0;
        for (int32_t b = start; b != 0;) {
            if (b < 2 || b > letzter || seq >= 2000)
                return false;
            const char* p = bytes.data() + std::size_t(b - 1) * kBlock;
            const int32_t s = static_cast<unsigned char>(p[8]) | (static_cast<unsigned char>(p[9]) << 8);
            if (s != seq + 1 || p[10] != art)
                return false;
            if (seq == 0)
                anzahl = i32(p);
            ++seq;
            text.append(p + kDaten, PosTextLaenge);
            b = i32(p + 4);
        }
        if (anzahl != seq)
            return false;
        while (!text.empty() && text.back() == ' ')
            text.pop_back();
        return true;
    }
};

std::string kette(const char* art, const std::string& oz, int16_t channel, int32_t& lastBlock, int32_t start,
                  const TextSpeicher& speicher, std::string& puffer)
{
    if (start <= 1 || channel <= 0)
        return {};
    if (speicher.letzter > 0 && speicher.lesen(start, art[0], puffer))
        return base::fromAnsi(puffer);
    return base::fromAnsi(core::DB_FolgeTextLesen(PosTextLaenge, art, oz, channel, lastBlock, start));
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

std::vector<LVZeile> LVTextSuche(const std::string& base, const LVSuchAuftrag& auftrag,
                                 const std::function<bool()>& stop)
{
    std::vector<LVZeile> treffer;
    std::string erstesWort;
    int16_t gefunden = 0;
    // The words are folded like the texts: typed in lower case (or with
    // umlauts) they would otherwise never match the folded texts.
    core::G_SearchWords(1, LVSuchFalten(auftrag.eingabe), erstesWort, gefunden);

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
    std::string puffer;
    last = detail::pruefeLVKanal(lv.channel, "LVSucheInkrementell");

    std::string suchtext;
    for (int32_t n = LVErsterSatz; n <= last; n += LVSuchBlockSaetze) {
        const int32_t anzahl = std::min(LVSuchBlockSaetze, last - n + 1);
        const std::string block = core::DB_GetSaetze(lv.channel, n, anzahl, LVSatzLaenge);
        for (int32_t k = 0; k < anzahl; ++k) {
            if (gestoppt(stop))
                return treffer;
            const LVSatz satz(block.substr(std::size_t(k) * LVSatzLaenge, LVSatzLaenge));
            suchtext.clear();
            if (auftrag.kurztext)
                suchtext = LVSuchFalten(satz.Kurztext());
            suchtext += ' ';
            if (auftrag.langtext)
                suchtext += LVSuchFalten(
                    kette("L", satz.OZ(), lt.channel, lastBlock, satz.LangtextPtr(), speicher, puffer));
            suchtext += ' ';
            if (auftrag.notiz)
                suchtext += LVSuchFalten(
                    kette("N", satz.OZ(), lt.channel, lastBlock, satz.NotizPtr(), speicher, puffer));
            if (suchtext.find(erstesWort) == std::string::npos)
                continue;
            core::G_SearchWords(2, {}, suchtext, gefunden);
            if (gefunden)
                treffer.push_back(LVZeileVon(satz, n + k, false));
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
