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

std::string trim(const std::string& t)
{
    std::size_t a = t.find_first_not_of(' ');
    if (a == std::string::npos)
        return {};
    return t.substr(a, t.find_last_not_of(' ') - a + 1);
}

int32_t anker(int16_t psgKan, const project::PSGKopfFeld& feld) { return project::PSGKopf_GetLong(psgKan, feld); }

// Reads a chain of 117-byte records from its anchor into saetze (1..count).
int16_t kettenLesen(const PlanKanaele& k, const std::string& art, int32_t start, std::vector<std::string>& saetze,
                    std::vector<int32_t>& blocks)
{
    saetze.assign(std::size_t(kMaxKettenSaetze) + 1, std::string());
    blocks.assign(std::size_t(kMaxKettenSaetze) + 2, 0);
    blocks[1] = start;
    int16_t count = 0;
    if (start <= 1)
        return 0;
    std::string datei;
    bool warOffen = true;
    int16_t kanal = k.psfKan;
    core::DB_Folgedaten(1, datei, kKettenNutzlast, art, "", kanal, *k.psfInd, saetze, blocks, count, warOffen);
    if (blocks.size() < std::size_t(kMaxKettenSaetze) + 2)
        blocks.resize(std::size_t(kMaxKettenSaetze) + 2, 0);
    return count;
}

// Writes records 1..count (count >= 1) and returns the chain's first block.
int32_t kettenSchreiben(const PlanKanaele& k, const std::string& art, std::vector<std::string>& saetze,
                        std::vector<int32_t>& blocks, int16_t count)
{
    if (blocks.size() < std::size_t(count) + 2)
        blocks.resize(std::size_t(count) + 2, 0);
    std::string datei;
    bool warOffen = true;
    int16_t kanal = k.psfKan;
    core::DB_Folgedaten(2, datei, kKettenNutzlast, art, "", kanal, *k.psfInd, saetze, blocks, count, warOffen);
    return blocks[1];
}

// True when the chain anchored at start already holds records 1..count of
// neu: what was read or last written (alt, 1..) is the same record for
// record, and nothing follows them.
bool ketteUnveraendert(const std::vector<std::string>& alt, const std::vector<std::string>& neu, std::size_t count,
                       int32_t start, const std::vector<int32_t>& blocks)
{
    if (start < 1 || blocks.size() < 2 || blocks[1] != start || alt.size() < count + 1)
        return false;
    for (std::size_t r = 1; r <= count; ++r)
        if (alt[r] != neu[r])
            return false;
    return alt.size() == count + 1 || alt[count + 1].empty();
}

// The records that do not fit are named, so that nothing is lost unseen.
void meldeUeberlauf(const std::string& was, std::size_t anzahl)
{
    forms::MsgBox("Das Balkendiagramm enthält " + std::to_string(anzahl) + " " + was + "; gespeichert werden die ersten " +
                      std::to_string(kMaxKettenSaetze) + ", die übrigen gehen beim Schließen verloren.",
                  forms::vbExclamation, "Hinweis");
}

bool hatBeschriftung(const plantrel::Model& bzp, int32_t task)
{
    for (int16_t slot = 1; slot <= 5; ++slot)
        if (!trim(bzp.TaskCaption(task, slot)).empty())
            return true;
    return false;
}

} // namespace

std::string LinksText(const std::vector<uint8_t>& buffer)
{
    std::string t(4, '\0');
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
    blocks.assign(std::size_t(kMaxLinksBloecke) + 2, 0);
    blocks[1] = anker(k.psgKan, project::PSGKopf::LinksStart);
    if (blocks[1] < 1)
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

bool StoreLinks(const PlanKanaele& k, std::vector<int32_t>& blocks, const plantrel::Model& bzp, std::string* stand)
{
    int32_t n = bzp.GetLinksBufferSize();
    if (n < 1) {
        project::PSGKopf_SetLong(k.psgKan, project::PSGKopf::LinksStart, 0);
        if (stand)
            stand->clear();
        return true;
    }
    std::vector<uint8_t> puffer(std::size_t(n) + 1, 0);
    if (bzp.GetLinks(&puffer) != 1)
        return false;  // the stored links stay as they are
    puffer.resize(std::size_t(n));
    std::string text = LinksText(puffer);
    // The chain read (or last written) holds this text already: the chain
    // read back gives it padded to whole blocks, with 0 bytes.
    if (stand && blocks.size() >= 2 && blocks[1] > 0 && !stand->empty() &&
        anker(k.psgKan, project::PSGKopf::LinksStart) == blocks[1] && stand->size() >= text.size() &&
        stand->compare(0, text.size(), text) == 0 &&
        stand->find_first_not_of('\0', text.size()) == std::string::npos)
        return true;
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
        *stand = text;
    return true;
}

std::string BeschriftungSatz(int32_t task, const plantrel::Model& bzp)
{
    std::string s(4, '\0');
    s.append(100, ' ');
    s.append(13, '\0');
    putI32(s, 0, task);
    std::span<char> satz(s.data(), s.size());
    for (std::size_t i = 0; i < 5; ++i) {
        const std::string text = bzp.TaskCaption(task, kSlotFolge[i]);
        if (!text.empty())  // an empty slot is the record's blanks already
            core::SF_PutText(satz, 4 + i * kSlotBreite, kSlotBreite, text);
    }
    return s;
}

std::string SubTaskSatz(int32_t task, int32_t part, int32_t start, int32_t dauer, int32_t timeSpan,
                        int32_t timeSpanType)
{
    std::string s(std::size_t(kKettenNutzlast), '\0');
    const int32_t werte[6] = {task, part, start, dauer, timeSpan, timeSpanType};
    for (std::size_t i = 0; i < 6; ++i)
        putI32(s, i * 4, werte[i]);
    return s;
}

void TaskCaptionsGetPut(int16_t mode, const PlanKanaele& k, std::vector<std::string>& saetze,
                        std::vector<int32_t>& blocks, plantrel::Model& bzp)
{
    if (mode == 1) {
        int16_t c = kettenLesen(k, "F", anker(k.psgKan, project::PSGKopf::BeschriftungStart), saetze, blocks);
        for (int16_t r = 1; r <= c; ++r) {
            const std::string& s = saetze[std::size_t(r)];
            if (s.size() < 104)
                continue;
            std::span<const char> satz(s.data(), s.size());
            int32_t task = i32(s, 0);
            for (std::size_t i = 0; i < 5; ++i)
                bzp.setTaskCaption(task, kSlotFolge[i], trim(core::SF_GetText(satz, 4 + i * kSlotBreite, kSlotBreite)));
        }
        return;
    }
    if (mode != 2)
        return;
    if (blocks.size() < 2)
        blocks.assign(std::size_t(kMaxKettenSaetze) + 2, 0);
    std::vector<int32_t> tasks;
    tasks.reserve(std::size_t(bzp.NumTasks()));
    for (int32_t i = 0; i < bzp.NumTasks(); ++i)
        tasks.push_back(bzp.GetTaskNrToIndex(i));
    if (tasks.size() > std::size_t(kMaxKettenSaetze)) {
        // A task without captions reloads the same without a record.
        std::erase_if(tasks, [&bzp](int32_t t) { return !hatBeschriftung(bzp, t); });
        if (tasks.size() > std::size_t(kMaxKettenSaetze)) {
            meldeUeberlauf("beschriftete Balken", tasks.size());
            tasks.resize(std::size_t(kMaxKettenSaetze));
        }
    }
    if (tasks.empty()) {
        project::PSGKopf_SetLong(k.psgKan, project::PSGKopf::BeschriftungStart, 0);
        return;
    }
    std::vector<std::string> neu(tasks.size() + 1);
    for (std::size_t i = 0; i < tasks.size(); ++i)
        neu[i + 1] = BeschriftungSatz(tasks[i], bzp);
    if (ketteUnveraendert(saetze, neu, tasks.size(), anker(k.psgKan, project::PSGKopf::BeschriftungStart), blocks))
        return;
    saetze = std::move(neu);
    int32_t start = kettenSchreiben(k, "F", saetze, blocks, int16_t(tasks.size()));
    project::PSGKopf_SetLong(k.psgKan, project::PSGKopf::BeschriftungStart, start);
}

void SubTasksGetPut(int16_t mode, const PlanKanaele& k, std::vector<std::string>& saetze,
                    std::vector<int32_t>& blocks, plantrel::Model& bzp)
{
    if (mode == 1) {
        int16_t c = kettenLesen(k, "U", anker(k.psgKan, project::PSGKopf::SubTaskStart), saetze, blocks);
        for (int16_t r = 1; r <= c; ++r) {
            const std::string& s = saetze[std::size_t(r)];
            if (s.size() < 24)
                continue;
            bzp.SetSubTaskData(i32(s, 0), i32(s, 4), i32(s, 8), i32(s, 12), i32(s, 16), i32(s, 20), 0);
        }
        return;
    }
    if (mode != 2)
        return;
    if (blocks.size() < 2)
        blocks.assign(std::size_t(kMaxKettenSaetze) + 2, 0);
    struct Teil {
        int32_t task, part, start, dauer, span, spanType;
        bool wieNeu;  // one part as a fresh bar of the record has it
    };
    std::vector<Teil> teile;
    for (int32_t i = 0; i < bzp.NumTasks(); ++i) {
        int32_t task = bzp.GetTaskNrToIndex(i);
        int32_t anzahl = bzp.GetNumSubTasks(task);
        const plantrel::Task* t = bzp.task(task);
        for (int32_t p = 1; p <= anzahl; ++p) {
            int32_t start = 0, dauer = 0, span = 0, spanType = 0;
            bzp.GetSubTaskData(task, p, &start, &dauer, &span, &spanType);
            bool wieNeu = anzahl == 1 && t && span == dauer + 1 && spanType == t->kalenderArt;
            teile.push_back({task, p, start, dauer, span, spanType, wieNeu});
        }
    }
    if (teile.size() > std::size_t(kMaxKettenSaetze)) {
        std::erase_if(teile, [](const Teil& t) { return t.wieNeu; });
        if (teile.size() > std::size_t(kMaxKettenSaetze)) {
            meldeUeberlauf("Teilbalken", teile.size());
            teile.resize(std::size_t(kMaxKettenSaetze));
        }
    }
    if (teile.empty()) {
        project::PSGKopf_SetLong(k.psgKan, project::PSGKopf::SubTaskStart, 0);
        return;
    }
    std::vector<std::string> neu(teile.size() + 1);
    for (std::size_t i = 0; i < teile.size(); ++i) {
        const Teil& t = teile[i];
        neu[i + 1] = SubTaskSatz(t.task, t.part, t.start, t.dauer, t.span, t.spanType);
    }
    if (ketteUnveraendert(saetze, neu, teile.size(), anker(k.psgKan, project::PSGKopf::SubTaskStart), blocks))
        return;
    saetze = std::move(neu);
    int32_t start = kettenSchreiben(k, "U", saetze, blocks, int16_t(teile.size()));
    project::PSGKopf_SetLong(k.psgKan, project::PSGKopf::SubTaskStart, start);
}

} // namespace plan
