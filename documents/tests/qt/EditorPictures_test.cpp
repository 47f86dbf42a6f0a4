// Both text editors on the Qt backend, offscreen, written as PNGs into
// build/screens: the RTF editor with a formatted text, the note editor with
// a plain note.
#include "documents/TextFrm.h"
#include "documents/YQ4RTFTextFrm.h"

#include "core/DlgParameter.h"
#include "core/MainWindowLink.h"
#include "core/RegAccess.h"
#include "core/Settings.h"
#include "lang/YQ4SpracheCls.h"
#include "platform/base/Locale.h"
#include "platform/base/testing/TempFolder.h"
#include "platform/qt/QtBackend.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

// Runs each editor through the same path: fill its inputs, load and show the form, let the backend
// handle pending events, save a picture, check the result, unload. SetUp gives the test its own
// registry folder, a fixed locale and loaded language resources before any form exists. The
// registry lives in a temporary folder, while the pictures go to the build tree and stay there
// after the run.
class EditorPictures : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before the core and lang calls below, so they already run with the temporary folder
        // in place; the final 1 replaces a value inherited from the shell.
        setenv("CUSTRA_REGISTRY_DIR", (tmp.path() + "/registry").c_str(), 1);
        std::filesystem::create_directories(tmp.path() + "/registry");
        base::setLocale("de_AT");
        core::gProgName = "Zelm Custra";
        core::SetSettingsRoots();
        core::FormScaleFactor = 1.0;
        lang::Sprache().InitResArrays(std::string(CUSTRA_BINARY_DIR) + "/bin/", "Korvane", "Austria", "Austria");
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { unsetenv("CUSTRA_REGISTRY_DIR"); }
    base::test::TempFolder tmp{"editorpics"};
    const std::string folder = std::string(CUSTRA_BINARY_DIR) + "/screens";
};

TEST_F(EditorPictures, RtfEditorWithAFormattedTextAndTheNoteEditor)
{
    qtbackend::Session session;
    {
        documents::YQ4RTFTextFrm f;
        f.setpCapt(base::Variant("Text der Position 01.02"));
        f.setpIndentR(base::Variant(6.9f));
        // \ri3912 is in twips, 567 to the centimetre: 6.9 * 567 = 3912, the same 6.9 as given to
        // setpIndentR. \fs counts half points, so \fs28 is 14 pt.
        f.setpRTFText(base::Variant(
            "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1 Times New Roman;}}{\\colortbl;\\red192\\green0\\blue0;}"
            "\\pard\\qc\\ri3912\\f0\\fs28{\\b Absturzsicherung} am Dachrand\\par"
            "\\pard\\ri3912\\fs20 Vor Beginn der Arbeiten ist eine {\\i kollektive} Absturzsicherung herzustellen "
            "(Seitenschutz nach {\\ul \\\"ONORM B 4007}).\\par"
            "\\pard{\\*\\pn\\pnlvlblt\\pnindent300}\\li300\\fi-300\\ri3912 Ger\\u252\\'fcst pr\\u252\\'fcfen\\par"
            "\\pard{\\*\\pn\\pnlvlblt\\pnindent300}\\li300\\fi-300\\ri3912 {\\cf1 Sperrbereich} kennzeichnen\\par"
            "\\pard\\ri3912\\tx1701 01.02.0030\\tab Ger\\u252\\'fcst aufstellen\\par}"));
        forms::Load(f);
        f.Show();
        qtbackend::processEvents();
        const std::string png = folder + "/YQ4RTFTextFrm.png";
        // ASSERT rather than EXPECT, because file_size below throws when there is no file.
        ASSERT_TRUE(qtbackend::saveFormImage(f, png));
        EXPECT_GT(std::filesystem::file_size(png), 3000u);
        EXPECT_EQ(f.Txt1.text().substr(0, 16), "Absturzsicherung");
        forms::Unload(f);
    }
    {
        documents::TextFrm f;
        // This form gets its input through DlgParameter instead of setters, so both entries must
        // be filled before Load.
        core::DlgParameter(1) = base::Variant("Anmerkung");
        core::DlgParameter(2) = base::Variant("Rückruf des Poliers am Montag.\r\nSchlüssel bei der Bauleitung abholen.");
        forms::Load(f);
        f.Show();
        qtbackend::processEvents();
        const std::string png = folder + "/TextFrm.png";
        ASSERT_TRUE(qtbackend::saveFormImage(f, png));
        EXPECT_GT(std::filesystem::file_size(png), 2000u);
        // Keys reach the control through the real backend.
        f.TXT1.setInsertMode(true);
        f.TXT1.SetFocus();
        qtbackend::sendKey(f.TXT1, 0x41 /* Qt::Key_A */, "A");
        qtbackend::processEvents();
        // The text began with "Rückruf", so an inserted A gives "AR"; overwriting would have
        // replaced the R.
        EXPECT_EQ(f.TXT1.text().substr(0, 2), "AR");
        forms::Unload(f);
    }
}

} // namespace
