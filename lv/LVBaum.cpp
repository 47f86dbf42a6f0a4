// One level of the LV tree per call, with placeholders and the target path.
#include "lv/LVBaum.h"

#include "lv/LVDatei_p.h"
#include "lv/LVSatz.h"

#include "core/DB_Datei.h"
#include "core/DB_Feld.h"
#include "core/DB_Satz.h"
#include "core/DB_SatzIO.h"
#include "core/EngineDialogs.h"
#include "platform/base/Error.h"
#include "platform/comctl/TreeView.h"

#include <algorithm>

namespace lv {

namespace {

constexpr int16_t kAusrufezeichen = 48;

bool beginntMit(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }
bool enthaelt(std::string_view s, std::string_view p) { return p.empty() ? !s.empty() : s.find(p) != s.npos; }

// The record's OZ and kind as stored (14 and 2 characters, UTF-8).
struct Kopf {
    std::string art, oz, ozT, kurz;
};

Kopf lies(int16_t channel, int32_t n)
{
    const LVSatz s(core::DB_GetSatz(channel, n, LVSatzLaenge));
    return {s.PosArt(), s.OZ(), detail::trim(s.OZ()), detail::trim(s.Kurztext())};
}

void strukturWarnung(const std::string& ozT)
{
    core::Engine_MsgBox(core::Engine_ResS(13925) + " " + ozT + " " + core::Engine_ResS(13930) + "!", kAusrufezeichen,
                        core::Engine_ResS(780));
}

// The image of a node: "LV", or with a diagram file whether the record's
// 60-character field holds anything but zero bytes.
std::string bild(int16_t diagChannel, int32_t n, int16_t channel)
{
    if (diagChannel <= 0)
        return "LV";
    const int32_t d = LVSatz(core::DB_GetSatz(channel, n, LVSatzLaenge)).DiagrammSatzNr();
    int32_t letzter = 0;
    core::DB_GetLastSatzNr(letzter, diagChannel);
    if (d < 1 || d > letzter)
        return "ohneDiagr";
    const std::string feld = core::DB_GetSatz(diagChannel, d, 60);
    return std::all_of(feld.begin(), feld.end(), [](char c) { return c == '\0'; }) ? "ohneDiagr" : "mitDiagr";
}

bool sortiert(int16_t channel)
{
    const std::string kopf = core::DB_GetSatz(channel, KopfSortiert.satz, LVSatzLaenge);
    return kopf[std::size_t(KopfSortiert.offset)] != 0 || kopf[std::size_t(KopfSortiert.offset) + 1] != 0;
}

// The number that follows every number of the subtree of ozT: its last
// character one code higher.
std::string naechsteNummer(std::string ozT)
{
    ozT.back() = char(static_cast<unsigned char>(ozT.back()) + 1);
    return ozT;
}

} // namespace

std::string LVBaumSchluessel(const std::string& posArt, int32_t n)
{
    std::string art = posArt;
    art.resize(2, ' ');
    return "SA" + art + " " + std::to_string(n);
}

std::string LVBaumPlatzhalter(int32_t n) { return "nix " + std::to_string(n); }

int32_t LVBaumSatzNr(const std::string& key)
{
    if (key.size() < 5)
        return 0;
    int64_t n = 0;
    bool ziffer = false;
    for (char c : std::string_view(key).substr(4)) {
        if (c == ' ' && !ziffer)
            continue;
        if (c < '0' || c > '9' || n > 1'000'000'000)
            break;
        n = n * 10 + (c - '0');
        ziffer = true;
    }
    return int32_t(n);
}

std::string LVPosVorherSuchen(int32_t& satzNr, int32_t& satzNr2, int32_t& gefunden, int16_t channel)
{
    if (satzNr == 0)
        satzNr = LVErsterSatz;
    if (satzNr2 == 0)
        satzNr2 = LVErsterSatz;
    const int32_t letzter = detail::pruefeLVKanal(channel, "LVPosVorherSuchen");
    if (satzNr < LVErsterSatz || satzNr > letzter)
        return {};
    const std::string oz = lies(channel, satzNr).oz;
    for (int32_t n = satzNr - 1; n >= LVErsterSatz; --n) {
        Kopf k = lies(channel, n);
        if (!k.ozT.empty() && beginntMit(oz, k.ozT)) {
            gefunden = n;
            return k.oz;
        }
    }
    return {};
}

void LVBaumFuellen(comctl::TreeView& tv, int16_t channel, int32_t lastRecord, const std::string& base,
                   int32_t parentIndex, int32_t target, int16_t diagChannel, const std::function<bool()>& stop)
{
    comctl::Nodes& nodes = tv.Nodes();
    if (nodes.Count() < 1)
        return;
    lastRecord = std::min(lastRecord, detail::pruefeLVKanal(channel, "LVBaumFuellen"));
    if (lastRecord < LVErsterSatz)
        return;  // an empty LV has no level to fill and no record to name
    const bool oben = parentIndex == 0;
    const std::string elternSchluessel = nodes.Item(oben ? 1 : parentIndex).Key();
    int32_t erster = LVErsterSatz;
    std::string obenArt, elternOZ;
    if (oben) {
        obenArt = lies(channel, LVErsterSatz).art;
    } else {
        const int32_t elternSatz = LVBaumSatzNr(elternSchluessel);
        if (elternSatz < LVErsterSatz || elternSatz > lastRecord)
            return;
        elternOZ = lies(channel, elternSatz).ozT;
        erster = elternSatz + 1;
    }
    const bool istSortiert = sortiert(channel);

    std::string letzterKnoten = elternOZ;  // trimmed OZ of the last node of this level
    std::string bezug;                     // the parent's OZ found for the first child
    int32_t knoten = 0;
    bool warnen = false;
    std::string halt;  // trimmed OZ of the record where the fill stopped
    int32_t i = erster;
    for (; i <= lastRecord; ++i) {
        if (stop && stop())
            return;
        const Kopf k = lies(channel, i);
        halt = k.ozT;
        bool neu = false;
        if (oben) {
            if (knoten > 0 && !letzterKnoten.empty() && beginntMit(k.oz, letzterKnoten)) {
                // Below the last node: the skip-ahead finds no successor for
                // the last group, and its positions belong under it.
            } else if (k.art == obenArt) {
                neu = true;
            } else if ((obenArt == "OG" && k.art == "HG") || (obenArt == "LG" && (k.art == "HG" || k.art == "OG"))) {
                warnen = true;  // a heading above the top level
                break;
            }
        } else {
            if (!beginntMit(k.oz, elternOZ)) {
                if (istSortiert)
                    break;
                if (knoten == 0)
                    break;
                continue;
            }
            if (!bezug.empty() && !enthaelt(k.oz, bezug)) {
                // passed over
            } else if (!beginntMit(k.oz, letzterKnoten)) {
                neu = true;
            } else if (i == erster) {
                int32_t a = i, b = 0, f = 0;
                const std::string vorfahr = detail::trim(LVPosVorherSuchen(a, b, f, channel));
                if (!vorfahr.empty() && vorfahr == elternOZ) {
                    bezug = vorfahr;
                    neu = true;
                }
            }
        }
        if (!neu) {
            if (knoten == 0)
                break;  // passed over before any node
            continue;
        }

        const std::string key = LVBaumSchluessel(k.art, i);
        comctl::Node* node = nullptr;
        try {
            node = &nodes.Add(elternSchluessel, comctl::tvwChild, key, k.ozT + " " + k.kurz);
        } catch (const base::RuntimeError& e) {
            if (e.number() != 35602)
                throw;
            core::Engine_MyMsgBox(780, 13935, kAusrufezeichen, {k.ozT});
            nodes.Remove(key);
            return;
        }
        node->setValue("Image", bild(diagChannel, i, channel));
        letzterKnoten = k.ozT;
        ++knoten;
        const int32_t index = node->Index();

        if (i + 1 <= lastRecord && !k.ozT.empty()) {
            const Kopf n = lies(channel, i + 1);
            if (beginntMit(n.oz, k.ozT)) {
                if (k.oz > n.oz) {
                    warnen = true;  // the order is broken
                    break;
                }
                bool gefuellt = false;
                // The target lies below the node when its number begins with
                // the node's: "010201" is no descendant of "02".
                if (target >= LVErsterSatz && target <= lastRecord && beginntMit(lies(channel, target).oz, k.ozT)) {
                    LVBaumFuellen(tv, channel, lastRecord, base, index, target, diagChannel, stop);
                    gefuellt = true;
                }
                if (!gefuellt)
                    nodes.Add(key, comctl::tvwChild, LVBaumPlatzhalter(i), {});
            }
        }

        // Skip the node's subtree when its successor number exists.
        if (!k.ozT.empty()) {
            std::string weiter = naechsteNummer(k.ozT);
            int32_t letzter = 0;
            const int32_t f = core::DB_SeekLVPos(weiter, base, -1, letzter);
            if (f > 0 && f - 1 > i)
                i = f - 1;
        }
    }
    if (warnen || knoten == 0)
        strukturWarnung(halt);
}

void LVSortieren(const std::string& base, bool& sortiert)
{
    constexpr int16_t kJaNeinFrage = 36;
    constexpr int16_t kJa = 6;
    if (core::Engine_MyMsgBox(780, 6680, kJaNeinFrage) != kJa)
        return;
    std::string name = base + ".PLV";
    int16_t channel = 0;
    int32_t last = 0;
    bool wasOpen = false;
    // The sort takes the file for itself (others may only read), so the
    // channel for the flag opens after it.
    core::DB_Open(name, core::DBZugriffRandomLesen, channel, last, wasOpen);
    if (channel <= 0)
        return;  // DB_Open has shown the failure
    core::DB_Close(channel, wasOpen);
    int32_t erster = LVErsterSatz;
    core::DB_ShellSort(name, LVSatzLaenge, erster, last, 7, 14, 1, "");
    if (last < 0)
        return;  // cancelled after an error: the order is not known, the flag stays
    core::DB_Open(name, core::DBZugriffRandom2, channel, last, wasOpen);
    if (channel <= 0)
        return;
    try {
        sortiert = true;
        core::DB_WriteByte(channel, KopfSortiert.satz, LVSatzLaenge, KopfSortiert.offset + 1, KopfSortiert.breite,
                           base::Variant(int16_t(-1)));
    } catch (...) {
        detail::schliesseNachFehler(channel, wasOpen);
        throw;
    }
    core::DB_Close(channel, wasOpen);
}

} // namespace lv
