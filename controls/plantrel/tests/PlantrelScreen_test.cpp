// The chart on the Qt backend, offscreen: a plan-editor-like form with the
// time bar over the chart and the common chart below it, scrolled along,
// saved as a picture for review and checked at a few pixels.
#include "controls/plantrel/tests/ChartForm_p.h"

#include "controls/plantrel/PlantrelLinkFrm.h"
#include "controls/tembar/Tembar.h"
#include "platform/base/Locale.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/Metafile.h"
#include "platform/forms/Runtime.h"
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

// A link drawn with the mouse asks in its dialog, which opens centred over
// the window that holds the chart (not at the screen's corner over the main
// window's menu bar); its picture goes beside the others.
class LinkForm : public PlanForm {
public:
    forms::Timer Uhr{this, "Uhr"};
};

TEST(PlantrelQt, LinkDialogOpensCentredOverTheChartsWindowOffscreen)
{
    base::setLocale("de_AT");
    qtbackend::Session session;
    const std::string folder = std::string(CUSTRA_BINARY_DIR) + "/screens";
    std::filesystem::create_directories(folder);
    LinkForm f;
    f.Move(3000, 2250, f.Width(), f.Height());
    f.Show();
    PlantrelCtrl& c = f.BZP;
    c.setNumRows(6);
    Day s = kMon1, e = kMon1 + 59;
    c.SetDateTime(s, e);
    c.setTagesBreite(16);
    c.setAutoScrollSize(0);
    std::int32_t id = 1;
    c.AddTask(&id, 1, "Rohbau", kMon1 + 2, 6, 0, 0xC04000, 0, kWorkDays, kAddKeepNumber);
    id = 2;
    c.AddTask(&id, 2, "Dach", kMon1 + 12, 6, 0, 0x008000, 0, kWorkDays, kAddKeepNumber);
    c.setShowLinkDialog(true);
    qtbackend::processEvents();

    bool gesehen = false;
    double links = 0, oben = 0, breite = 0, hoehe = 0;
    f.Uhr.Tick = [&] {
        for (forms::Form* d : forms::Forms())
            if (d->Name() == "PlantrelLinkFrm" && d->Visible() && !gesehen) {
                gesehen = true;
                f.Uhr.setInterval(0);
                links = d->Left();
                oben = d->Top();
                breite = d->Width();
                hoehe = d->Height();
                EXPECT_TRUE(qtbackend::saveFormImage(*d, folder + "/PlantrelLinkFrm.png"));
                qtbackend::sendClick(static_cast<PlantrelLinkFrm*>(d)->cmdAbbrechen);
            }
    };
    f.Uhr.setInterval(20);
    const ChartGeometry g = c.geometry();
    const int x1 = g.dayLeft(kMon1 + 4), y1 = g.barTop(1) + 3;
    const int x2 = g.dayLeft(kMon1 + 14), y2 = g.barTop(2) + 3;
    forms::SendMessage(c.hWnd(), forms::WM_LBUTTONDOWN, forms::MK_LBUTTON | forms::MK_SHIFT, forms::MAKELPARAM(x1, y1));
    forms::SendMessage(c.hWnd(), forms::WM_MOUSEMOVE, forms::MK_LBUTTON | forms::MK_SHIFT, forms::MAKELPARAM(x2, y2));
    forms::SendMessage(c.hWnd(), forms::WM_LBUTTONUP, forms::MK_SHIFT, forms::MAKELPARAM(x2, y2));
    ASSERT_TRUE(gesehen) << "no link dialog";
    // Centred over the window's frame as the window system has it (its
    // caption bar may differ from the model's by a few pixels).
    const double tx = forms::Screen().TwipsPerPixelX(), ty = forms::Screen().TwipsPerPixelY();
    EXPECT_NEAR(links + breite / 2, f.Left() + f.Width() / 2, 20 * tx);
    EXPECT_NEAR(oben + hoehe / 2, f.Top() + f.Height() / 2, 20 * ty);
    EXPECT_GT(links, f.Left());
    EXPECT_GT(oben, f.Top());
    forms::Unload(f);
    base::setLocale("");
}

} // namespace
} // namespace plantrel::testing
