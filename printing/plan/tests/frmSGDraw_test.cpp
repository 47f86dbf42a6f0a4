// The free drawing window: the drawing files by their ending, the save
// question with its three answers, import, export and the check marks of
// the Extras menu.
#include "printing/plan/frmSGDraw.h"
#include "DruckTestSupport.h"

#include "controls/skitzel/DrawObject.h"
#include "core/Settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using printing::frmSGDraw;

std::vector<std::uint8_t> lesen(const std::string& pfad)
{
    std::ifstream in(pfad, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class frmSGDrawTest : public drucktest::DruckTest {
protected:
    void SetUp() override
    {
        drucktest::DruckTest::SetUp();
        core::glExpPf = tmp.dir();
    }
    void TearDown() override
    {
        if (printing::gfrmSGDraw.exists() && printing::gfrmSGDraw->isLoaded()) {
            printing::gfrmSGDraw->Skitzel.ctrl().m_bModified = false;
            forms::Unload(*printing::gfrmSGDraw);
        }
        drucktest::DruckTest::TearDown();
    }
    // The window, opened as the main window's menu opens it.
    frmSGDraw& oeffnen()
    {
        printing::gfrmSGDraw->Show();
        return *printing::gfrmSGDraw;
    }
    // A rectangle the user could have drawn (the control marks a user's
    // edit as a modification).
    static void zeichnen(frmSGDraw& f, std::int32_t x = 20)
    {
        skitzel::CSkitzelCtrl& c = f.Skitzel.ctrl();
        c.Add(skitzel::KindRectangle, x, 20, x + 100, 80, 0);
        c.m_bModified = true;
    }
    static std::vector<std::uint8_t> puffer(frmSGDraw& f)
    {
        skitzel::CSkitzelCtrl& c = f.Skitzel.ctrl();
        std::vector<std::uint8_t> b(static_cast<std::size_t>(c.GetDrawingSize()));
        EXPECT_EQ(c.GetDrawing(b), 1);
        return b;
    }
};

TEST_F(frmSGDrawTest, OpensAsAChildWindowNamedUnbenannt)
{
    frmSGDraw& f = oeffnen();
    EXPECT_TRUE(f.isLoaded());
    EXPECT_TRUE(f.MDIChild());
    EXPECT_EQ(f.Caption(), "Zeichnungen");
    EXPECT_EQ(f.Dokumentname(), "Unbenannt");
    EXPECT_TRUE(f.mExtras(0).Checked());
    EXPECT_TRUE(f.Toolvane.ShowRuler());
    // The drawing area lies between the two bars.
    EXPECT_DOUBLE_EQ(f.Skitzel.Top(), f.Toolvane.Height());
    EXPECT_DOUBLE_EQ(f.Stavel.Top(), f.Skitzel.Top() + f.Skitzel.Height());
    forms::Unload(f);
    EXPECT_FALSE(printing::gfrmSGDraw.exists()) << "the instance is released";
}

TEST_F(frmSGDrawTest, SaveByTheEndingOfTheName)
{
    frmSGDraw& f = oeffnen();
    zeichnen(f);
    const std::vector<std::uint8_t> erwartet = puffer(f);
    struct Fall {
        const char* name;
        bool geschrieben;
        const char* meldung;
    };
    for (const Fall& fall : {Fall{"Plan.yqz", true, nullptr},
                             {"Plan.emf", true, nullptr},
                             {"Plan.WMF", true, nullptr},
                             {"Plan.bmp", false, "Die eingegebene Dateierweiterung '.BMP ' ist ungültig."},
                             {"a.yq", false, "ist ungültig."}}) {
        SCOPED_TRACE(fall.name);
        const std::string pfad = fall.name[0] == 'a' ? std::string(fall.name) : tmp.dir() + fall.name;
        const std::string vorher = f.Dokumentname();
        f.Skitzel.ctrl().m_bModified = true;
        if (fall.meldung)
            ui.answerMsgBox(forms::vbOK, fall.meldung);
        EXPECT_EQ(f.SaveDrawingFile(pfad), fall.geschrieben);
        EXPECT_EQ(fs::exists(pfad), fall.geschrieben);
    }
    EXPECT_EQ(lesen(tmp.dir() + "Plan.yqz"), erwartet) << "the file is the drawing buffer, byte for byte";
    const auto emf = lesen(tmp.dir() + "Plan.emf");
    ASSERT_GT(emf.size(), 44u);
    EXPECT_EQ(std::string(emf.begin() + 40, emf.begin() + 44), " EMF");
    f.Skitzel.ctrl().m_bModified = false;
    forms::Unload(f);
}

TEST_F(frmSGDrawTest, SpeichernOnANewDrawingAsksForANameAndCancelKeepsItModified)
{
    frmSGDraw& f = oeffnen();
    zeichnen(f);
    ui.cancelDialog(forms::DialogKind::Save);
    ui.click(f.mDatei(2));
    EXPECT_TRUE(f.Skitzel.ctrl().m_bModified);
    EXPECT_EQ(f.Dokumentname(), "Unbenannt");
    // With a name: written, named, not modified; a second save writes the
    // same file again without a dialog.
    const std::string pfad = tmp.dir() + "Skizze.YQZ";
    ui.answerFile(forms::DialogKind::Save, pfad);
    ui.click(f.mDatei(2));
    EXPECT_EQ(f.Dokumentname(), pfad);
    EXPECT_FALSE(f.Skitzel.ctrl().m_bModified);
    zeichnen(f, 200);
    ui.click(f.mDatei(2));
    EXPECT_EQ(lesen(pfad), puffer(f));
    // After an export the document is the metafile.
    const std::string emf = tmp.dir() + "Skizze.emf";
    ui.answerFile(forms::DialogKind::Save, emf);
    ui.click(f.mDatei(5));
    EXPECT_EQ(f.Dokumentname(), emf);
    EXPECT_TRUE(fs::exists(emf));
    forms::Unload(f);
}

TEST_F(frmSGDrawTest, ClosingAModifiedDrawing)
{
    // Cancel keeps the window open, No closes it without writing, Yes
    // saves under the document's name and closes.
    const std::string pfad = tmp.dir() + "Zu.yqz";
    for (std::int16_t antwort : {forms::vbCancel, forms::vbNo, forms::vbYes}) {
        SCOPED_TRACE(antwort);
        frmSGDraw& f = oeffnen();
        zeichnen(f);
        ui.answerMsgBox(antwort, "Möchten Sie die Änderungen in 'Unbenannt' speichern?");
        if (antwort == forms::vbYes)
            ui.answerFile(forms::DialogKind::Save, pfad);
        ui.click(f.mDatei(8));
        EXPECT_EQ(printing::gfrmSGDraw.exists() && printing::gfrmSGDraw->isLoaded(), antwort == forms::vbCancel);
        EXPECT_EQ(fs::exists(pfad), antwort == forms::vbYes);
        if (antwort == forms::vbCancel) {
            // The close box asks the same.
            ui.answerMsgBox(forms::vbNo, "speichern?");
            EXPECT_TRUE(ui.closeBox(f));
        }
    }
}

TEST_F(frmSGDrawTest, NewAndOpenAskFirstAndCancelStops)
{
    frmSGDraw& f = oeffnen();
    zeichnen(f);
    ui.answerMsgBox(forms::vbCancel, "speichern?");
    ui.click(f.mDatei(0));
    EXPECT_EQ(f.Skitzel.ctrl().m_document.GetCount(), 1);
    ui.answerMsgBox(forms::vbNo, "speichern?");
    ui.click(f.mDatei(0));
    EXPECT_EQ(f.Skitzel.ctrl().m_document.GetCount(), 0);
    EXPECT_FALSE(f.Skitzel.ctrl().m_bModified);
    // Opening a missing file changes nothing but the name.
    ui.answerFile(forms::DialogKind::Open, tmp.dir() + "Fehlt.yqz");
    ui.click(f.mDatei(1));
    EXPECT_EQ(f.Dokumentname(), tmp.dir() + "Fehlt.yqz");
    EXPECT_EQ(f.Skitzel.ctrl().m_document.GetCount(), 0);
    forms::Unload(f);
}

TEST_F(frmSGDrawTest, ImportAddsTheObjectsOfASecondDrawing)
{
    frmSGDraw& f = oeffnen();
    zeichnen(f, 20);
    const std::string erste = tmp.dir() + "Erste.yqz";
    ASSERT_TRUE(f.SaveDrawingFile(erste));
    zeichnen(f, 300);
    const std::string zweite = tmp.dir() + "Zweite.yqz";
    ASSERT_TRUE(f.SaveDrawingFile(zweite));  // two rectangles
    const auto zweiteBytes = lesen(zweite);
    f.Skitzel.ctrl().m_bModified = false;
    ui.answerFile(forms::DialogKind::Open, erste);
    ui.click(f.mDatei(1));
    ASSERT_EQ(f.Skitzel.ctrl().m_document.GetCount(), 1);
    ui.answerFile(forms::DialogKind::Open, zweite);
    ui.click(f.mDatei(6));
    EXPECT_EQ(f.Skitzel.ctrl().m_document.GetCount(), 3);
    EXPECT_EQ(f.Dokumentname(), zweite);
    // The combined drawing is in no file yet: closing asks, No keeps the
    // imported file as it was.
    EXPECT_TRUE(f.Skitzel.ctrl().m_bModified);
    ui.answerMsgBox(forms::vbNo, "speichern?");
    ui.click(f.mDatei(8));
    EXPECT_FALSE(printing::gfrmSGDraw.exists() && printing::gfrmSGDraw->isLoaded());
    EXPECT_EQ(lesen(zweite), zweiteBytes);
}

TEST_F(frmSGDrawTest, ExtrasCheckMarksFollowMenuAndToolBar)
{
    frmSGDraw& f = oeffnen();
    ui.click(f.mExtras(0));
    EXPECT_FALSE(f.mExtras(0).Checked());
    EXPECT_FALSE(f.Toolvane.ShowRuler());
    EXPECT_FALSE(f.Skitzel.ctrl().RulersVisible());
    // The tool bar's own ruler button moves the mark back.
    f.Toolvane.OnCommand(toolvane::ID_VIEW_RULERS);
    EXPECT_TRUE(f.mExtras(0).Checked());
    ui.click(f.mExtras(1));
    EXPECT_TRUE(f.mExtras(1).Checked());
    EXPECT_NE(f.Skitzel.toolWindowForm(), nullptr);
    f.Toolvane.OnCommand(toolvane::ID_VIEW_TOOLWINDOW);
    EXPECT_FALSE(f.mExtras(1).Checked());
    forms::Unload(f);
}

} // namespace
