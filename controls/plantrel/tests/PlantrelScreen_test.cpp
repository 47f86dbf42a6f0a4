// The chart on the Qt backend, offscreen: a plan-editor-like form with the
// time bar over the chart and the common chart below it, scrolled along,
// saved as a picture for review and checked at a few pixels.
#include "controls/plantrel/tests/ChartForm_p.h"

#include "controls/tembar/Tembar.h"
#include "platform/base/Locale.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/Metafile.h"
#include "platform/qt/QtBackend.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace plantrel::testing {
namespace {

class PlanForm : public forms::Form {
public:
    PlanForm() : Form("SGPlanFrm") { setClientSize(12000, 6600); }
    tembar::Tembar BZLst{this, "BZLst", {0, 0, 12000, 480}};
    PlantrelCtrl BZP{this, "BZP", {0, 480, 12000, 3900}};
    PlantrelCtrl BZPG{this, "BZPG", {0, 4500, 12000, 2100}};
};

TEST(PlantrelQt, PlanEditorLikeFormOffscreenPicture)
{
    base::setLocale("de_AT");
    qtbackend::Session session;
    const std::string folder = std::string(CUSTRA_BINARY_DIR) + "/screens";
    std::filesystem::create_directories(folder);

    // Two pictures: a bitmap and a recorded metafile.
    const std::string bmp = folder + "/Plantrel_bild.bmp", emf = folder + "/Plantrel_bild.emf";
    {
        gfx::Image pic(40, 40, 0xFFC080);
        const auto c = gfx::createImageCanvas(pic);
        c->selectBrush(gfx::solidBrush(0x2080FF));
        c->ellipse(5, 5, 35, 35);
        pic.save(bmp);
        gfx::RecordingCanvas rec(forms::screenDeviceCaps());
        rec.selectPen(gfx::makePen(0, 3, 0x800080));
        rec.selectBrush(gfx::hatchBrush(4, 0x800080));
        rec.rectangle(0, 0, 100, 60);
        rec.close().save(emf);
    }

    PlanForm f;
    f.BZLst.ctrl().setAutoRedraw(false);
    f.BZLst.ctrl().AddTimeScale(tembar::MonthScale, kMon1, kMon1 + 89);
    f.BZLst.ctrl().AddTimeScale(tembar::DayScale, kMon1, kMon1 + 89);
    f.BZLst.ctrl().setAutoRedraw(true);
    f.Show();
    PlantrelCtrl& c = f.BZP;
    c.setAutoRedraw(false);
    c.SetZeitleiste(f.BZLst.hWnd());
    c.SetChildPlantrelHWnd(f.BZPG.hWnd());
    c.setNumRows(12);
    f.BZPG.setNumRows(5);
    c.setTaskHoehe(14);
    c.setTask2TaskAbstand(10);
    f.BZPG.setTaskHoehe(14);
    f.BZPG.setTask2TaskAbstand(10);
    Day s = kMon1, e = kMon1 + 89;
    c.SetDateTime(s, e);
    c.setTagesBreite(16);
    // One bar per pattern, with progress.
    for (std::int16_t m = 0; m < 8; ++m) {
        std::int32_t id = m + 1;
        c.AddTask(&id, m + 1, "Gewerk " + std::to_string(m), kMon1 + 14 + 2 * m, 8, std::int16_t(m * 12), 0xC04000 + m * 0x10,
                  m, kWorkDays, kAddKeepNumber);
    }
    // Captions in all five places, with placeholders.
    c.setTaskCaption(1, 1, "<ZNR>: <BEZ>");
    c.setTaskCaption(1, 2, "<FB> - <FE>");
    c.setTaskCaption(1, 3, "<DA> Tage");
    c.setTaskCaption(1, 4, "spät. <SB>");
    c.setTaskCaption(1, 5, "<DA>");
    // A milestone, a split bar, links.
    std::int32_t id = 20;
    c.AddTask(&id, 9, "Abnahme", kMon1 + 45, 1, 0, 0x0000FF, 0, kWorkDays, kAddKeepNumber);
    c.setIsMileStone(20, true);
    id = 21;
    c.AddTask(&id, 10, "Fassade", kMon1 + 24, 12, 30, 0x008000, 2, kWorkDays, kAddKeepNumber);
    c.CutSubTask(21, kMon1 + 29);
    c.setPartStart(21, 1, kMon1 + 36);
    c.AddBeziehung(1, 2, EA, 0, kWorkDays);
    c.AddBeziehung(2, 20, EA, 3, kWorkDays);
    c.AddBeziehung(3, 21, AA, 2, kWorkDays);
    c.RecalcBeziehungen(0);
    // Two trades overlapping on one row.
    id = 30;
    c.AddTask(&id, 11, "10", kMon1 + 20, 10, 0, 0xA0A0A0, 0, kWorkDays, kAddKeepNumber);
    id = 31;
    c.AddTask(&id, 11, "20", kMon1 + 26, 10, 0, 0x808080, 6, kWorkDays, kAddKeepNumber);
    forms::SendMessage(c.hWnd(), kMsgOverlapMarks, 0x0000FF, 1);
    // Drawing objects: a picture behind the bars, a text field and a picture in front.
    DrawingObjects& d = c.drawingObjects();
    const std::int32_t behind = d.add(DrawPicture, 330, 20, 420, 110);
    d.SetImage(behind, bmp);
    d.SetDrawingObjectPos(behind, 2);
    const std::int32_t text = d.add(DrawText, 600, 30, 760, 80);
    d.EditDrawingObject(text, 0xE0FFFF, 0x000080, 2, "Kran bis Ende März", 1, 1);
    d.SetTextAttribute(text, "Arial", 10, 0x000080, 1, 0, 0);
    const std::int32_t front = d.add(DrawPicture, 400, 170, 500, 230);
    d.SetImage(front, emf);
    // The common chart.
    id = 1;
    f.BZPG.AddTask(&id, 2, "Baustelleneinrichtung", kMon1 + 21, 30, 0, 0x008080, 4, kWorkDays, kAddKeepNumber);
    c.setAutoRedraw(true);
    c.ScrollHorzTo(120);
    c.Redraw();
    qtbackend::processEvents();
    EXPECT_EQ(f.BZPG.scrollX(), 120);
    EXPECT_EQ(f.BZLst.ctrl().scrollPosition(), 120);

    const std::string png = folder + "/Plantrel_Planfenster.png";
    ASSERT_TRUE(qtbackend::saveFormImage(f, png));
    const gfx::Image shot = gfx::Image::load(png);
    ASSERT_FALSE(shot.isNull());
    // The chart starts 32 pixels below the form's top; bar 1 on row 1 from
    // day 14 (x 224 - 120), in its colour.
    const ChartGeometry g = c.geometry();
    const int barY = 32 + g.barTop(1) + 3;
    EXPECT_EQ(shot.pixel(g.dayLeft(kMon1 + 15) - 120, barY), gfx::Color(0xC04000));
    // The common chart's bar, scrolled by the same 120 pixels.
    const ChartGeometry gg = f.BZPG.geometry();
    EXPECT_NE(shot.pixel(gg.dayLeft(kMon1 + 22) - 120 + 1, 300 + gg.barTop(2) + 1), 0xFFFFFFu);
    forms::Unload(f);
    base::setLocale("");
}

} // namespace
} // namespace plantrel::testing
