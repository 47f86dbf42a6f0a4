// An offscreen picture of every object kind in the three tracker modes,
// written to build/screens/ for a look by eye, with a few pixels checked.
#include "controls/skitzel/DrawDocument.h"

#include "platform/forms/TestSupport.h"
#include "platform/gfx/Bmp.h"
#include "platform/gfx/Image.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace skitzel {
namespace {

using forms::FormsTest;

TEST_F(FormsTest, EveryKindInEveryTrackerMode)
{
    CDrawDocument doc;
    const int cell = 120;
    for (int mode = 1; mode <= 3; ++mode) {
        const int y = 20 + (mode - 1) * cell;
        for (int k = 1; k <= 9; ++k) {
            const int x = 20 + (k - 1) * cell;
            CDrawObject* o = doc.CreateObject(k, x, y, x + 90, y + 80);
            switch (k) {
            case KindRectangle: o->SetBrush(0xFFCC99, 0, 0); o->SetFill(true); break;
            case KindEllipse: o->SetBrush(0x0000FF, 2, 5); o->SetFill(true); break;
            case KindPolygon: {
                auto* p = static_cast<CDrawPolygon*>(o);
                p->AddPoint({x, y + 80});
                p->AddPoint({x + 45, y});
                p->AddPoint({x + 90, y + 80});
                p->SetClosed(1);
                p->SetBrush(0x00CC00, 0, 0);
                p->SetFill(true);
                break;
            }
            case KindTextField: o->SetText("Baustelle Wien Nord"); break;
            case KindImage: {
                gfx::Image pic(16, 12, 0x00A0FF);
                for (int i = 0; i < 12; ++i) pic.setPixel(i, i, 0);
                static_cast<CDrawImage*>(o)->SetBitmapBytes(gfx::bmpFileBytes(pic, 24));
                break;
            }
            case KindDimension: o->SetRect(x, y + 60, x + 90, y + 60); o->SetText("0,90 m"); break;
            case KindArc: static_cast<CDrawArc*>(o)->ComputeEnds(); o->SetPen(0x800000, 3, 0); break;
            default: break;
            }
            o->SetTrackerMode(mode == 1 && k % 2 ? 2 : mode);
        }
    }
    gfx::Image screen(20 + 9 * cell, 20 + 3 * cell);
    {
        const auto dc = gfx::createImageCanvas(screen);
        doc.DrawAll(*dc, 0, 0);
    }
    // The primary tracker squares are black, the others white with a black frame.
    const gfx::Point h1 = doc.GetObject(0)->GetHandle(1); // a primary line
    EXPECT_EQ(screen.pixel(h1.x + 2, h1.y - 2), 0u);
    const gfx::Point r5 = doc.GetObject(1)->GetHandle(5); // a selected rectangle
    EXPECT_EQ(screen.pixel(r5.x + 1, r5.y + 1), 0xFFFFFFu);
    // Rotate mode: green circles on the text field, plain squares for the rest.
    const gfx::Point t1 = doc.GetObject(2 * 9 + 5)->GetHandle(1);
    EXPECT_EQ(screen.pixel(t1.x, t1.y), 0x00FF00u);
    EXPECT_EQ(screen.pixel(20 + cell + 45, 20 + 40), 0xFFCC99u); // the filled rectangle
    const std::filesystem::path out = std::filesystem::path(CUSTRA_BINARY_DIR) / "screens";
    std::filesystem::create_directories(out);
    screen.save((out / "skitzel_objects.png").string());
    // Print mode draws no trackers.
    gfx::Image print(screen.width(), screen.height());
    {
        const auto dc = gfx::createImageCanvas(print);
        doc.DrawAll(*dc, 0, 1);
    }
    EXPECT_EQ(print.pixel(h1.x + 2, h1.y - 2), 0xFFFFFFu);
}

} // namespace
} // namespace skitzel
