// The links, task-caption and sub-task chains of the plan's block file.
#include "plan/PlanKetten.h"

#include "controls/plantrel/Model.h"
#include "core/DB_Feld.h"
#include "core/FolgedatenBlock.h"
#include "core/SatzFeld.h"
#include "platform/base/Variant.h"
#include "platform/forms/Runtime.h"
#include "project/PSGKopf.h"

#include <algorithm>
#include <cstring>

namespace plan {
namespace {

constexpr std::size_t kSlotBreite = 20;
// Caption slots in the order of the record: above, below, right, left, inside.
constexpr int16_t kSlotFolge[5] = {2, 4, 3, 1, 5};

int32_t i32(const std::string& s, std::size_t off)
{
    if (off + 4 > s.size())
        return 0;
    return core::SF_GetI32(std::span<const char>(s.data(), s.size()), off);
}

void putI32(std::string& s, std::size_t off, int32_t v)
{
    core::SF_PutI32(std::span<char>(s.data(), s.size()), off, v);
}

// A number into 4 bytes of a record being built, little-endian as
// SF_PutI32 writes it; the caller keeps to the record's bounds.
inline void le32(char* p, int32_t v)
{
    const auto u = static_cast<uint32_t>(v);
    p[0] = static_cast<char>(u & 0xFF);
    p[1] = static_cast<char>((u >> 8) & 0xFF);
    p[2] = static_cast<char>((u >> 16) & 0xFF);
    p[3] = static_cast<char>((u >> 24) & 0xFF);
}

std::string trim(const std::string& t)
{
    std::size_t a = t.find_first_not_of(' ');
    if (a == std::string::npos)
        return {};
    return t.substr(a, t.find_last_not_of(' ') - a + 1);
}

int32_t anker(const PlanKanaele& k, const project::PSGKopfFeld& feld)
{
    return k.kopf ? k.kopf->Long(feld) : project::PSGKopf_GetLong(k.psgKan, feld);
}

// The channels of k for a routine that writes anchors: they are read from
// the file, not from a record read before.
PlanKanaele schreibend(const PlanKanaele& k) { return {k.psgKan, k.psfKan, k.psfInd}; }

// Reads a chain of 117-byte records from its anchor into saetze, one after
// another (records 1..count).
int16_t kettenLesen(const PlanKanaele& k, const std::string& art, int32_t start, std::string& saetze,
                    std::vector<int32_t>& blocks)
{
    int16_t count = 0;
    if (start <= 1) {
        saetze.clear();
        blocks.assign(2, 0);
        blocks[1] = start;
        return 0;
    }
    // The blocks read and a 0 after them: a chain written later grows the
    // array as it needs.
    count = core::DB_FolgedatenLesen(kKettenNutzlast, art, "", k.psfKan, *k.psfInd, start, kMaxKettenSaetze, saetze,
                                     blocks);
    return count;
}

// Record r (from 1) of records held one after another.
std::string_view satzAus(const std::string& saetze, std::size_t r)
{
    return std::string_view(saetze).substr((r - 1) * std::size_t(kKettenNutzlast), std::size_t(kKettenNutzlast));
}

// Writes the count records of saetze (count >= 1) and returns the chain's
// first block.
int32_t kettenSchreiben(const PlanKanaele& k, const std::string& art, const std::string& saetze,
                        std::vector<int32_t>& blocks, int16_t count)
{
    if (blocks.size() < std::size_t(count) + 2)
        blocks.resize(std::size_t(count) + 2, 0);
    std::vector<std::string> stuecke(std::size_t(count) + 1);
    for (int16_t r = 1; r <= count; ++r)
        stuecke[std::size_t(r)] = satzAus(saetze, std::size_t(r));
    std::string datei;
    bool warOffen = true;
    int16_t kanal = k.psfKan;
    core::DB_Folgedaten(2, datei, kKettenNutzlast, art, "", kanal, *k.psfInd, stuecke, blocks, count, warOffen);
    return blocks[1];
}

// How many records ahead closing's pass asks for the memory it will read.
constexpr std::size_t kVoraus = 8;

// Closing's one pass over a chain of count records: satz(i, puffer) fills
// record i + 1 (i from 0) into a buffer of kKettenNutzlast bytes, which is
// compared with the record held in saetze. True when the chain (its anchor
// start, its first block and its records) holds these records already.
// With schreiben, a record that differs is copied over the held one, so
// that saetze holds the chain to write, exactly count records; without,
// saetze stays as it is and the pass ends at the first difference.
template <class Satz>
bool ketteAbgleichen(std::string& saetze, std::size_t count, int32_t start, const std::vector<int32_t>& blocks,
                     Satz satz, bool schreiben)
{
    constexpr std::size_t N = kKettenNutzlast;
    bool gleich = start >= 1 && blocks.size() >= 2 && blocks[1] == start &&
                  saetze.size() == count * N;  // else the stored chain holds other records or more
    if (!gleich && !schreiben)
        return false;
    const std::size_t gehalten = saetze.size() / N;
    saetze.resize(count * N);
    char puffer[N];
    for (std::size_t i = 0; i < count; ++i) {
        satz(i, puffer);
        char* alt = saetze.data() + i * N;
        if (i < gehalten && std::memcmp(alt, puffer, N) == 0)
            continue;
        if (!schreiben)
            return false;
        gleich = false;
        std::memcpy(alt, puffer, N);
    }
    return gleich;
}

// The records that do not fit are named, so that nothing is lost unseen.
void meldeUeberlauf(const std::string& was, std::size_t anzahl)
{
    forms::MsgBox("Das Balkendiagramm enthält " + std::to_string(anzahl) + " " + was + "; gespeichert werden die ersten " +
                      std::to_string(kMaxKettenSaetze) + ", die übrigen gehen beim Schließen verloren.",
                  forms::vbExclamation, "Hinweis");
}

bool hatBeschriftung(const plantrel::Task& t)
{
    for (const std::string& c : t.captions)
        if (c.find_first_not_of(' ') != std::string::npos)
            return true;
    return false;
}

// A text into a field of width bytes, ANSI, cut or padded with blanks: the
// bytes of an ASCII text go as they are, any other text is converted.
void textFeld(char* feld, std::size_t width, const std::string& text)
{
    const bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (!ascii) {
        core::SF_PutText(std::span<char>(feld, width), 0, width, text);
        return;
    }
    const std::size_t n = std::min(width, text.size());
    std::memcpy(feld, text.data(), n);
    std::memset(feld + n, ' ', width - n);
}

// The caption record of a bar into s (kKettenNutzlast bytes, see
// BeschriftungSatz).
void beschriftungSatz(const plantrel::Task& t, char* s)
{
    std::memset(s + 4, ' ', 5 * kSlotBreite);
    std::memset(s + 4 + 5 * kSlotBreite, 0, std::size_t(kKettenNutzlast) - 4 - 5 * kSlotBreite);
    le32(s, t.nr);
    if (t.captions.empty())
        return;
    for (std::size_t i = 0; i < 5; ++i) {
        const std::string& text = t.captions[std::size_t(kSlotFolge[i] - 1)];
        if (!text.empty())  // an empty slot is the record's blanks already
            textFeld(s + 4 + i * kSlotBreite, kSlotBreite, text);
    }
}

void subTaskSatz(const int32_t (&werte)[6], char* s)
{
    for (std::size_t i = 0; i < 6; ++i)
        le32(s + i * 4, werte[i]);
    std::memset(s + 24, 0, std::size_t(kKettenNutzlast) - 24);
}

// Closing's check for the links chain: the chain read or last written
// (stand) and its anchor hold the chart's links already.
bool linksUnveraendert(const PlanKanaele& k, const std::vector<int32_t>& blocks, const plantrel::Model& bzp,
                       const std::string& stand)
{
    const int32_t n = bzp.GetLinksBufferSize();
    if (n < 1)
        return stand.empty() && anker(k, project::PSGKopf::LinksStart) == 0;
    // The text read back is n, the buffer and 0 bytes up to the end of its
    // last block.
    return blocks.size() >= 2 && blocks[1] > 0 && stand.size() >= std::size_t(n) + 5 && i32(stand, 0) == n &&
           bzp.LinksBufferEquals(reinterpret_cast<const uint8_t*>(stand.data()) + 4, std::size_t(n)) &&
           stand.find_first_not_of('\0', std::size_t(n) + 4) == std::string::npos &&
           anker(k, project::PSGKopf::LinksStart) == blocks[1];
}

// Whether closing may skip a chain: it was found equal at the chart's
// present count for that chain (jetzt), and its anchor is still the one
// then found.
bool ohneAenderung(const KettenGleich* gleich, std::uint64_t jetzt, const PlanKanaele& k, const project::PSGKopfFeld& feld)
{
    return gleich && gleich->stand == jetzt && anker(k, feld) == gleich->anker;
}

void merken(KettenGleich* gleich, std::uint64_t jetzt, const PlanKanaele& k, const project::PSGKopfFeld& feld)
{
    if (gleich)
        *gleich = {jetzt, anker(k, feld)};
}

} // namespace

std::string LinksText(const std::vector<uint8_t>& buffer)
{
    std::string t;
    t.reserve(buffer.size() + 5);
    t.resize(4);
    putI32(t, 0, int32_t(buffer.size()));
    t.append(reinterpret_cast<const char*>(buffer.data()), buffer.size());
    t.push_back('\0');
    return t;
}

std::vector<uint8_t> LinksPuffer(const std::string& text)
{
    int32_t n = i32(text, 0);
    if (n <= 0 || std::size_t(n) > text.size() - 4)
        return {};
    std::vector<uint8_t> puffer(std::size_t(n) + 1, 0);
    std::memcpy(puffer.data(), text.data() + 4, std::size_t(n));
    return puffer;
}

void LoadLinks(const PlanKanaele& k, std::vector<int32_t>& blocks, plantrel::Model& bzp, std::string* stand)
{
    if (stand)
        stand->clear();
    // The array bounds the chain's read; a plan without links needs none
    // (writing makes it as large as the links need).
    const int32_t start = anker(k, project::PSGKopf::LinksStart);
    blocks.assign(start < 1 ? 2 : std::size_t(kMaxLinksBloecke) + 2, 0);
    blocks[1] = start;
    if (start < 1)
        return;
    std::string text;
    core::DB_FolgeText(1, kKettenNutzlast, " ", "", k.psfKan, *k.psfInd, blocks, text);
    if (stand)
        *stand = text;
    if (blocks.size() < std::size_t(kMaxLinksBloecke) + 2)
        blocks.resize(std::size_t(kMaxLinksBloecke) + 2, 0);
    std::vector<uint8_t> puffer = LinksPuffer(text);
    if (puffer.empty())
        return;  // a damaged chain: the block store has reported it, the chart gets no links
    bzp.SetLinks(&puffer, 1);
}

bool StoreLinks(const PlanKanaele& kanaele, std::vector<int32_t>& blocks, const plantrel::Model& bzp,
                std::string* stand, KettenGleich* gleich)
{
    const PlanKanaele k = schreibend(kanaele);
    if (ohneAenderung(gleich, bzp.LinkStand(), k, project::PSGKopf::LinksStart))
        return true;
    int32_t n = bzp.GetLinksBufferSize();
    if (n < 1) {
        project::PSGKopf_SetLong(k.psgKan, project::PSGKopf::LinksStart, 0);
        if (stand)
            stand->clear();
        merken(gleich, bzp.LinkStand(), k, project::PSGKopf::LinksStart);
        return true;
    }
    if (stand && linksUnveraendert(k, blocks, bzp, *stand)) {
        merken(gleich, bzp.LinkStand(), k, project::PSGKopf::LinksStart);
        return true;
    }
    std::vector<uint8_t> puffer(std::size_t(n), 0);
    if (bzp.GetLinks(&puffer) != 1)
        return false;  // the stored links stay as they are
    std::string text = LinksText(puffer);
    // The block store reads at most kMaxKettenSaetze blocks of a chain: a
    // longer one could be written but never read again.
    std::size_t bloecke = (text.size() + kKettenNutzlast - 1) / kKettenNutzlast;
    if (bloecke > std::size_t(std::min(kMaxLinksBloecke, kMaxKettenSaetze))) {
        forms::MsgBox("Die Beziehungen des Balkendiagramms sind zu umfangreich (" + std::to_string(bzp.links().size()) +
                          " Beziehungen) und wurden nicht gespeichert; die zuletzt gespeicherten bleiben erhalten.",
                      forms::vbCritical, "Achtung");
        return false;
    }
    if (blocks.size() < std::size_t(kMaxLinksBloecke) + 2)
        blocks.resize(std::size_t(kMaxLinksBloecke) + 2, 0);
    // Fill character 0: the text is binary and must come back byte for byte.
    core::DB_FolgeText(2, kKettenNutzlast, " ", "", k.psfKan, *k.psfInd, blocks, text, 0);
    if (blocks[1] < 1)
        return false;
    project::PSGKopf_SetLong(k.psgKan, project::PSGKopf::LinksStart, blocks[1]);
    if (stand)
        stand->swap(text);
    merken(gleich, bzp.LinkStand(), k, project::PSGKopf::LinksStart);
    return true;
}

std::string BeschriftungSatz(int32_t task, const plantrel::Model& bzp)
{
    std::string s(std::size_t(kKettenNutzlast), '\0');
    if (const plantrel::Task* t = bzp.task(task)) {
        beschriftungSatz(*t, s.data());
    } else {
        plantrel::Task leer;
        leer.nr = task;
        beschriftungSatz(leer, s.data());
    }
    return s;
}

std::string SubTaskSatz(int32_t task, int32_t part, int32_t start, int32_t dauer, int32_t timeSpan,
                        int32_t timeSpanType)
{
    const int32_t werte[6] = {task, part, start, dauer, timeSpan, timeSpanType};
    std::string s(std::size_t(kKettenNutzlast), '\0');
    subTaskSatz(werte, s.data());
    return s;
}

namespace {

// Closing's work for the caption chain: true when the chain and its anchor
// hold the chart's captions already. With schreiben, a chain that differs
// is written (and an overflow named); without, nothing is written or shown.
bool beschriftungenAblegen(const PlanKanaele& k, std::string& saetze, std::vector<int32_t>& blocks,
                           const plantrel::Model& bzp, bool schreiben)
{
    const int32_t anfang = anker(k, project::PSGKopf::BeschriftungStart);
    // The chart's bars in index order; over the chain's limit, the bars
    // without captions are left out (they reload the same without a record).
    const std::vector<plantrel::Task>& alle = bzp.tasks();
    std::vector<const plantrel::Task*> tasks;
    tasks.reserve(alle.size());
    const bool nurBeschriftete = alle.size() > std::size_t(kMaxKettenSaetze);
    for (const plantrel::Task& t : alle)
        if (!nurBeschriftete || hatBeschriftung(t))
            tasks.push_back(&t);
    if (tasks.size() > std::size_t(kMaxKettenSaetze)) {
        if (!schreiben)
            return false;
        meldeUeberlauf("beschriftete Balken", tasks.size());
        tasks.resize(std::size_t(kMaxKettenSaetze));
    }
    if (tasks.empty()) {
        if (anfang == 0)
            return true;
        if (schreiben)
            project::PSGKopf_SetLong(k.psgKan, project::PSGKopf::BeschriftungStart, 0);
        return false;
    }
    auto satz = [&tasks](std::size_t i, char* s) {
        if (i + kVoraus < tasks.size())
            __builtin_prefetch(tasks[i + kVoraus]->captions.data());  // each bar's captions lie apart
        beschriftungSatz(*tasks[i], s);
    };
    if (ketteAbgleichen(saetze, tasks.size(), anfang, blocks, satz, schreiben))
        return true;
    if (!schreiben)
        return false;
    int32_t start = kettenSchreiben(k, "F", saetze, blocks, int16_t(tasks.size()));
    project::PSGKopf_SetLong(k.psgKan, project::PSGKopf::BeschriftungStart, start);
    return false;
}

// The same for the sub-task chain.
bool subTasksAblegen(const PlanKanaele& k, std::string& saetze, std::vector<int32_t>& blocks,
                     const plantrel::Model& bzp, bool schreiben)
{
    const int32_t anfang = anker(k, project::PSGKopf::SubTaskStart);
    // One entry per bar part: bar index and part number. Over the chain's
    // limit, the bars of one part as a fresh bar has it are left out.
    struct Teil {
        int32_t index, part;
    };
    const std::vector<plantrel::Task>& alle = bzp.tasks();
    // The values GetSubTaskData gives, read from the bar in hand.
    auto werte = [&alle](const Teil& t, int32_t (&w)[6]) {
        const plantrel::Task& bar = alle[std::size_t(t.index)];
        const plantrel::Part& p = bar.parts[std::size_t(t.part - 1)];
        w[0] = bar.nr;
        w[1] = t.part;
        w[2] = p.start;
        w[3] = p.length - 1;
        w[4] = p.timeSpan;
        w[5] = p.timeSpanType;
    };
    std::size_t gesamt = 0;
    for (const plantrel::Task& t : alle)
        gesamt += t.parts.size();
    const bool ohneNeue = gesamt > std::size_t(kMaxKettenSaetze);
    std::vector<Teil> teile;
    teile.reserve(ohneNeue ? 0 : gesamt);
    for (std::size_t i = 0; i < alle.size(); ++i) {
        const plantrel::Task& t = alle[i];
        const int32_t anzahl = int32_t(t.parts.size());
        for (int32_t p = 1; p <= anzahl; ++p) {
            if (ohneNeue && anzahl == 1) {
                int32_t w[6];
                werte({int32_t(i), p}, w);
                if (w[4] == w[3] + 1 && w[5] == t.kalenderArt)
                    continue;  // a fresh bar of the record gives the same part
            }
            teile.push_back({int32_t(i), p});
        }
    }
    if (teile.size() > std::size_t(kMaxKettenSaetze)) {
        if (!schreiben)
            return false;
        meldeUeberlauf("Teilbalken", teile.size());
        teile.resize(std::size_t(kMaxKettenSaetze));
    }
    if (teile.empty()) {
        if (anfang == 0)
            return true;
        if (schreiben)
            project::PSGKopf_SetLong(k.psgKan, project::PSGKopf::SubTaskStart, 0);
        return false;
    }
    auto satz = [&](std::size_t i, char* s) {
        if (i + kVoraus < teile.size())  // each bar's parts lie apart
            __builtin_prefetch(alle[std::size_t(teile[i + kVoraus].index)].parts.data());
        int32_t w[6];
        werte(teile[i], w);
        subTaskSatz(w, s);
    };
    if (ketteAbgleichen(saetze, teile.size(), anfang, blocks, satz, schreiben))
        return true;
    if (!schreiben)
        return false;
    int32_t start = kettenSchreiben(k, "U", saetze, blocks, int16_t(teile.size()));
    project::PSGKopf_SetLong(k.psgKan, project::PSGKopf::SubTaskStart, start);
    return false;
}

} // namespace

void TaskCaptionsGetPut(int16_t mode, const PlanKanaele& k, std::string& saetze,
                        std::vector<int32_t>& blocks, plantrel::Model& bzp, KettenGleich* gleich)
{
    if (mode == 1) {
        int16_t c = kettenLesen(k, "F", anker(k, project::PSGKopf::BeschriftungStart), saetze, blocks);
        for (int16_t r = 1; r <= c; ++r) {
            const std::string_view s = satzAus(saetze, std::size_t(r));
            std::span<const char> satz(s.data(), s.size());
            int32_t task = core::SF_GetI32(satz, 0);
            for (std::size_t i = 0; i < 5; ++i) {
                const std::size_t feld = 4 + i * kSlotBreite;
                // Most slots are blank: they give the empty caption without
                // a conversion.
                const std::string_view roh(s.data() + feld, kSlotBreite);
                bzp.setTaskCaption(task, kSlotFolge[i],
                                   roh.find_first_not_of(' ') == std::string_view::npos
                                       ? std::string()
                                       : trim(core::SF_GetText(satz, feld, kSlotBreite)));
            }
        }
        return;
    }
    const PlanKanaele w = schreibend(k);
    if (mode != 2 || ohneAenderung(gleich, bzp.CaptionStand(), w, project::PSGKopf::BeschriftungStart))
        return;
    if (blocks.size() < 2)
        blocks.assign(std::size_t(kMaxKettenSaetze) + 2, 0);
    beschriftungenAblegen(w, saetze, blocks, bzp, true);
    merken(gleich, bzp.CaptionStand(), w, project::PSGKopf::BeschriftungStart);
}

void SubTasksGetPut(int16_t mode, const PlanKanaele& k, std::string& saetze,
                    std::vector<int32_t>& blocks, plantrel::Model& bzp, KettenGleich* gleich)
{
    if (mode == 1) {
        int16_t c = kettenLesen(k, "U", anker(k, project::PSGKopf::SubTaskStart), saetze, blocks);
        for (int16_t r = 1; r <= c; ++r) {
            const std::string_view s = satzAus(saetze, std::size_t(r));
            const std::span<const char> satz(s.data(), s.size());
            auto wert = [&](std::size_t off) { return core::SF_GetI32(satz, off); };
            bzp.SetSubTaskData(wert(0), wert(4), wert(8), wert(12), wert(16), wert(20), 0);
        }
        return;
    }
    const PlanKanaele w = schreibend(k);
    if (mode != 2 || ohneAenderung(gleich, bzp.PartStand(), w, project::PSGKopf::SubTaskStart))
        return;
    if (blocks.size() < 2)
        blocks.assign(std::size_t(kMaxKettenSaetze) + 2, 0);
    subTasksAblegen(w, saetze, blocks, bzp, true);
    merken(gleich, bzp.PartStand(), w, project::PSGKopf::SubTaskStart);
}

void KettenPruefen(const PlanKanaele& k, std::string& beschriftungSaetze,
                   std::vector<int32_t>& beschriftungBloecke, std::string& subTaskSaetze,
                   std::vector<int32_t>& subTaskBloecke, const std::vector<int32_t>& linksBloecke,
                   const std::string& linksStand, const plantrel::Model& bzp, KettenStand& stand)
{
    stand = KettenStand{};
    if (beschriftungenAblegen(k, beschriftungSaetze, beschriftungBloecke, bzp, false))
        merken(&stand.beschriftungen, bzp.CaptionStand(), k, project::PSGKopf::BeschriftungStart);
    if (subTasksAblegen(k, subTaskSaetze, subTaskBloecke, bzp, false))
        merken(&stand.subTasks, bzp.PartStand(), k, project::PSGKopf::SubTaskStart);
    if (linksUnveraendert(k, linksBloecke, bzp, linksStand))
        merken(&stand.links, bzp.LinkStand(), k, project::PSGKopf::LinksStart);
}

} // namespace plan
