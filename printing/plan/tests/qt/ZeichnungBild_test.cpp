// Offscreen pictures of the two drawing windows, drawn by the Qt backend,
// into build/screens/: the plan-header editor with a few placeholders in
// its frame, and the free drawing window inside a main window.
#include "controls/skitzel/DrawObject.h"
#include "platform/forms/Forms.h"
#include "platform/gfx/Image.h"
#include "platform/qt/QtBackend.h"
#include "printing/plan/DrawFrm.h"
#include "printing/plan/frmSGDraw.h"
#include "project/modSG01.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Places text fields, lines and filled shapes on a drawing control through its own calls, then
// saves the window around it and reads the picture back. Creating the folder is part of building
// the file path, so each test can save straight to the returned name. The first test sets up the
// editor before showing it; the second shows a main window first and then uses the shared global
// drawing window.
std::string bildPfad(const std::string& name)
{
    const std::string ordner = std::string(CUSTRA_BINARY_DIR) + "/screens";
    fs::create_directories(ordner);
    return ordner + "/" + name;
}

// The 80 by 20 box is only a starting size: AutoSizeText comes after SetText because it fits the
// field to its text. The id returned by Add addresses the object in each later call.
void text(skitzel::CSkitzelCtrl& c, int x, int y, const std::string& t)
{
    const std::int32_t id = c.Add(skitzel::KindTextField, x, y, x + 80, y + 20, 0);
    c.SetText(id, t, 0);
    c.AutoSizeText(id);
    c.SetPen(id, 5, 1, 0);
}

TEST(ZeichnungBild, PlanHeaderEditor)
{
    qtbackend::Session session;
    printing::DrawFrm f;
    f.SetVars(modSG01::PlankopfPlatzhalter(), 11);
    f.setOPERATIONMODE(2);
    f.setFileExtension("*.SGH");
    f.setFileExtensionDescr("Custra Planköpfe");
    f.setInvisibleMenuItems(179);
    // The frame spans x 50 to 584. The placeholders start inside it, and the line drawn below runs
    // from edge to edge at y 280, between the rows at 230 and 300.
    f.SetIntersectionRect(50, 50, 584, 790);
    f.Show();
    skitzel::CSkitzelCtrl& c = f.Skitzel.ctrl();
    text(c, 70, 70, "<BauherrZ1>");
    text(c, 70, 95, "<BauherrZ2>");
    text(c, 70, 160, "<ProjektbezeichnungZ1>");
    text(c, 70, 230, "<PlantitelZ1>");
    text(c, 70, 300, "<Plannummer>");
    text(c, 300, 300, "<Datum>");
    const std::int32_t linie = c.Add(skitzel::KindLine, 50, 280, 584, 280, 0);
    c.SetPen(linie, 0, 2, 0);
    qtbackend::processEvents();
    const std::string pfad = bildPfad("DrawFrm.png");
    ASSERT_TRUE(qtbackend::saveFormImage(f, pfad));
    // Loading the saved file again proves that it decodes as an image, which its mere existence
    // would not.
    const gfx::Image bild = gfx::Image::load(pfad);
    ASSERT_FALSE(bild.isNull());
    EXPECT_GT(bild.width(), 500);
    EXPECT_TRUE(f.mEinfuegen.Visible());
    EXPECT_FALSE(f.menDatei(2).Visible());
    forms::Unload(f);
}

TEST(ZeichnungBild, FreeDrawingWindowInTheMainWindow)
{
    qtbackend::Session session;
    forms::MDIForm haupt("MDIMain");
    haupt.setCaption("Zelm Custra");
    haupt.Move(0, 0, 12000, 8000);
    haupt.Show();
    // A reference to the global window, not a copy, so the test has to unload it itself.
    printing::frmSGDraw& f = *printing::gfrmSGDraw;
    f.Show();
    skitzel::CSkitzelCtrl& c = f.Skitzel.ctrl();
    const std::int32_t r = c.Add(skitzel::KindRectangle, 40, 40, 260, 180, 0);
    c.SetBrush(r, 0, 0xCCE0FF, 0);
    c.SetPen(r, 0, 2, 0x800000);
    const std::int32_t e = c.Add(skitzel::KindEllipse, 300, 60, 440, 170, 0);
    c.SetBrush(e, 0, 0x99FF99, 0);
    text(c, 60, 200, "Kranstandort");
    qtbackend::processEvents();
    const std::string pfad = bildPfad("frmSGDraw.png");
    ASSERT_TRUE(qtbackend::saveFormImage(f, pfad));
    const gfx::Image bild = gfx::Image::load(pfad);
    ASSERT_FALSE(bild.isNull());
    EXPECT_GT(bild.width(), 400);
    EXPECT_TRUE(f.mExtras(0).Checked());
    // The added shapes count as changes; the mark is cleared so that the window unloads with an
    // unmodified drawing.
    c.ResetModified();
    forms::Unload(f);
    forms::Unload(haupt);
}

} // namespace
