// Feeds arbitrary bytes to SetDrawingObjects: a buffer is taken or refused
// (objects unchanged); one taken writes a buffer that reads back to the same
// objects.
#include "controls/plantrel/DrawingObjects.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    plantrel::DrawingObjects d;
    d.add(plantrel::DrawRectangle, 0, 0, 10, 10);
    const auto before = d.objects();
    const std::vector<std::uint8_t> buf(data, data + size);
    if (d.SetDrawingObjects(&buf) != 1) {
        if (d.objects() != before)
            std::abort();
        return 0;
    }
    std::vector<std::uint8_t> out(std::size_t(d.GetDrawObjBufferSize()));
    if (d.GetDrawingObjects(&out) != 1)
        std::abort();
    plantrel::DrawingObjects again;
    if (!out.empty() && (again.SetDrawingObjects(&out) != 1 || again.objects() != d.objects()))
        std::abort();
    return 0;
}
