// Feeds arbitrary bytes to SetLinks on a chart with a few bars: it must take
// them or refuse them, and what it took must write back, recalculate and
// answer its link members without a crash or a sanitizer report. A refused
// buffer leaves the links as they were.
#include "controls/plantrel/Model.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    plantrel::Model m;
    for (std::int32_t nr = 1; nr <= 4; ++nr) {
        std::int32_t id = nr;
        m.AddTask(&id, nr, "B", 45292 + nr * 3, std::int16_t(nr), 0, 0, 0, std::int16_t(1 + nr % 2), 2);
    }
    m.AddBeziehung(1, 2, 1, 0, 1);
    const auto before = m.links();
    const std::vector<std::uint8_t> buf(data, data + size);
    if (m.SetLinks(&buf, 1) != 1) {
        if (m.links() != before)
            std::abort();
        return 0;
    }
    std::vector<std::uint8_t> out(std::size_t(m.GetLinksBufferSize()));
    if (m.GetLinks(&out) != 1)
        std::abort();
    for (std::int32_t i = -1; i <= m.GetNumBeziehungen() + 1; ++i) {
        std::int32_t nr, row, dauer, res;
        plantrel::Day fb, fe, sb, se;
        m.GetTaskData2Link(i, nr, row, fb, fe, sb, se, dauer, res);
    }
    for (std::int32_t nr = 0; nr <= 4; ++nr)
        if (m.GetVorg2Task(nr).size() % 12 != 0)
            std::abort();
    m.RemoveTask(2);
    m.RecalcBeziehungen(2);
    return 0;
}
