// The shipped header library, written through the library's own operations.
#include "printserver/StandardKoepfe.h"

#include "controls/skitzel/DrawDocument.h"
#include "controls/skitzel/DrawObject.h"
#include "printserver/PPDruckKopfCls.h"

#include <cstdint>
#include <vector>

namespace prevora {
namespace {

// One header drawing w x h in 1/10 mm.
std::vector<std::uint8_t> kopf(std::int32_t w, std::int32_t h)
{
    skitzel::CDrawDocument d;
    d.CreateObject(skitzel::KindRectangle, 0, 0, w, h);
    auto text = [&](std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, const char* t,
                    std::int32_t size, bool bold) {
        skitzel::CDrawObject* o = d.CreateObject(skitzel::KindTextField, x1, y1, x2, y2);
        o->SetText(t);
        o->SetFont("Arial", size, 0, bold, false, false, false);
        o->SetOutline(false);
    };
    // Logo, company, title, project: four columns across the block.
    const std::int32_t left = 320, middle = w * 4 / 10, right = w * 7 / 10;
    // The logo takes the text object's place when a logo file is given.
    text(20, 15, left - 20, h - 15, "<#LOGO>", 20, false);
    text(left, 15, middle - 20, 65, "<Firma>", 30, true);
    text(left, 75, middle - 20, 115, "<KopfText1>", 28, false);
    text(middle, 15, right - 20, 80, "<Titel1>", 50, true);
    text(middle, 85, right - 20, 125, "<Titel2>", 30, false);
    text(middle, 130, right - 20, 170, "<Bez>", 28, false);
    text(right, 15, w - 20, 55, "<ProjBez1>", 28, true);
    text(right, 60, w - 20, 100, "<ProjBez2>", 28, false);
    text(right, 105, w - 20, 145, "<Gewerk>", 28, false);
    return d.DrawingBytes();
}

} // namespace

bool WriteStandardDruckKoepfe(const std::string& path)
{
    struct Kopf {
        const char* name;
        std::int32_t width;
    } const koepfe[] = {{"Standard_01", 1800}, {"Standard_02", 2550}, {"Standard_03", 2550}};
    const std::int32_t hoehe = 200;
    {
        PPDruckKopfCls w;
        if (w.CreateFile(path) != 1)
            return false;
        for (const auto& k : koepfe) {
            if (w.AddKopf(k.name, hoehe, k.width) != 1 || w.AddKopfDaten(kopf(k.width, hoehe), 0) != 1)
                return false;
            w.CloseKopf();
        }
    }
    return PPDruckKopfCls().DoFileCrypt(path) == 1;
}

} // namespace prevora
