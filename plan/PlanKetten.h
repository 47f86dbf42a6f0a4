// The chart data that lives only in the schedule chart while the plan
// editor is open, kept between openings as three chains of the project's
// block file <project>.PSF, each anchored in record 2 of <project>.PSG:
//
//   chain          kind  anchor (record 2, 1-based)  content
//   links          " "   position 233                one byte text, see below
//   task captions  "F"   position 242                one record per task
//   sub-tasks      "U"   position 246                one record per bar part
//
// Every block carries 117 payload bytes and an empty owner key. Numbers are
// 4-byte little-endian i32.
//
// Links text: bytes 0-3 n (the chart's links buffer size), then the n
// buffer bytes and one 0 byte; the last block is padded with 0 bytes. The
// text is binary: it is never converted and trailing bytes are never
// stripped on writing.
//
// Caption record (117 bytes, texts ANSI, blank-padded, cut to 20):
//   offset width content
//   0      4     task number
//   4      20    caption slot 2 (above)
//   24     20    slot 4 (below)
//   44     20    slot 3 (right)
//   64     20    slot 1 (left)
//   84     20    slot 5 (inside)
//   104    13    0 bytes
//
// Sub-task record (117 bytes): task, part number (from 1), start day,
// Dauer, TimeSpan, TimeSpanType at offsets 0, 4, 8, 12, 16, 20; 93 0 bytes.
//
// A chain holds at most kMaxKettenSaetze records: the block store refuses
// longer chains on reading. When the chart holds more, the records that
// opening can rebuild without them are left out (tasks without captions;
// bars of one part as a fresh bar has it), and what still does not fit is
// named in a message, never dropped silently.
//
// The block arrays stay with the window from reading to writing, so that a
// chain reuses its blocks and the file grows only when a chain grows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plantrel {
class Model;
}
namespace project {
class PSGKopfSatz;
}

namespace plan {

inline constexpr int16_t kKettenNutzlast = 117;
inline constexpr int32_t kMaxKettenSaetze = 2000;
// The links chain's block array holds this many blocks (elements 1..).
inline constexpr int32_t kMaxLinksBloecke = 10000;

// The open plan as the chain routines need it.
struct PlanKanaele {
    int16_t psgKan = 0;
    int16_t psfKan = 0;
    int32_t* psfInd = nullptr;  // last block of .PSF, updated on writing
    // The header record of the chains' anchors as read once, for a stretch
    // of reading (loading: mode 1, LoadLinks, KettenPruefen) that writes no
    // anchor; the writing routines read the anchors from the file whatever
    // it says. None: every anchor is read from the file.
    const project::PSGKopfSatz* kopf = nullptr;
};

// The chart's count of changes and the chain's anchor at which a chain held what the
// chart would store; stand kKeinStand: not known (closing then compares and
// writes as needed).
inline constexpr std::uint64_t kKeinStand = ~std::uint64_t(0);
struct KettenGleich {
    std::uint64_t stand = kKeinStand;
    int32_t anker = 0;
};

// The links text of a chart buffer: n, the buffer, one 0 byte.
std::string LinksText(const std::vector<uint8_t>& buffer);
// The buffer of a links text plus one 0 byte (n + 1 bytes); empty when the
// text is shorter than its length field claims or n is not above 0.
std::vector<uint8_t> LinksPuffer(const std::string& text);

// Reads the links chain (anchor at record 2, 233) into the chart with
// recalculation. blocks: LinksBloecke, refilled. An anchor below 1, or a
// damaged text, gives the chart no links. stand (optional) receives the
// links text as stored, for StoreLinks.
void LoadLinks(const PlanKanaele& k, std::vector<int32_t>& blocks, plantrel::Model& bzp,
               std::string* stand = nullptr);
// Writes the chart's links and their anchor. Without links the anchor
// becomes 0. When the chart refuses to hand out its buffer, nothing
// changes. When the chain would need more blocks than the array holds, the
// old chain and anchor stay and the user is told that the links were not
// saved. Returns true when the stored links are the chart's now. With
// stand (the text LoadLinks or the last StoreLinks left) a chain that
// already holds the chart's links is not written again.
//
// gleich (optional, here and in the two routines below): the chart's count
// of changes for the chain (plantrel::Model::LinkStand, CaptionStand,
// PartStand) and the anchor at which the chain was last found
// or made equal to the chart. While the chart is still at that Stand and
// the anchor unchanged, closing builds nothing and writes nothing for the
// chain; afterwards it holds what was stored.
bool StoreLinks(const PlanKanaele& k, std::vector<int32_t>& blocks, const plantrel::Model& bzp,
                std::string* stand = nullptr, KettenGleich* gleich = nullptr);

// mode 1: reads the caption chain into the chart; mode 2: writes the
// chart's captions and the anchor. saetze holds the chain's records as
// read or last written, one after another (kKettenNutzlast bytes each): a
// chain whose records are unchanged is not written again. Other modes do
// nothing.
void TaskCaptionsGetPut(int16_t mode, const PlanKanaele& k, std::string& saetze,
                        std::vector<int32_t>& blocks, plantrel::Model& bzp, KettenGleich* gleich = nullptr);
// The same for the sub-task chain.
void SubTasksGetPut(int16_t mode, const PlanKanaele& k, std::string& saetze,
                    std::vector<int32_t>& blocks, plantrel::Model& bzp, KettenGleich* gleich = nullptr);

struct KettenStand {
    KettenGleich beschriftungen, subTasks, links;
};
// After loading: compares each chain as read (records, block arrays,
// links text) with what closing would store from the chart now, writing
// and showing nothing, and notes the chart's Stand for each chain that
// matches. So an unchanged chart costs closing no record at all.
void KettenPruefen(const PlanKanaele& k, std::string& beschriftungSaetze,
                   std::vector<int32_t>& beschriftungBloecke, std::string& subTaskSaetze,
                   std::vector<int32_t>& subTaskBloecke, const std::vector<int32_t>& linksBloecke,
                   const std::string& linksStand, const plantrel::Model& bzp, KettenStand& stand);

// The record layouts, for the writers above and for tests.
std::string BeschriftungSatz(int32_t task, const plantrel::Model& bzp);
std::string SubTaskSatz(int32_t task, int32_t part, int32_t start, int32_t dauer, int32_t timeSpan,
                        int32_t timeSpanType);

} // namespace plan
