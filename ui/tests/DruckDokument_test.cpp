// Opening a saved print document: an existing file opens without a dialog,
// a missing one is cleared and asked for, a cancelled dialog opens nothing
// and leaves the current folder.
#include "ui/DruckDokument.h"

#include "core/Settings.h"
#include "platform/files/FileSystem.h"
#include "platform/forms/TestSupport.h"
#include "platform/preview/PreviewControl.h"
#include "platform/print/Printers.h"
#include "printserver/PrevoraBas.h"
#include "printserver/PrevoraCls.h"
#include "printserver/PrevoraErrorLog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace prevora;

// Checks how a saved print document is opened from a path that the called function may change. The
// setup prints a real two-page document, saves it in a temporary folder and empties the preview
// again, so pages seen in a test can only come from opening the file. Printer, preview, current
// folder and document path are global, so the teardown resets what a test may have left behind.
class DruckDokumentTest : public forms::FormsTest {
protected:
    void SetUp() override
    {
        // The process number keeps runs at the same time apart, and leftovers under the same name
        // are removed first.
        dir = fs::temp_directory_path() / ("ui-druckdok-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "Druckdokumente");
        core::glDruDokPf = (dir / "Druckdokumente").string() + "/";
        SetErrorLogPath((dir / "PREVORAErrors.log").string());
        ASSERT_TRUE(PreviewCtl().setDevice(print::pdfPrinterName));
        PreviewCtl().killDoc();
        PrevoraDocState().DocOpen = false;
        // A saved print document of two pages.
        auto p = PrevoraCls::create();
        PREVORA_PREVIEWMODE mode = PREV_MODE_BILDSCHIRM_INVISIBLE;
        ASSERT_TRUE(p->StartDoc(mode, 1, "Liste", "H"));
        p->text(0, "Erste Seite");
        p->NewPage();
        p->text(0, "Zweite Seite");
        p->EndDoc();
        zdd = (dir / "Druckdokumente" / "Liste.ZDD").string();
        p->SaveDocument(zdd, DOCTYPE_ZDD);
        p->Quit();
        PreviewCtl().killDoc();
        ASSERT_TRUE(fs::exists(zdd));
        // Kept for the teardown, as one test makes the temporary folder the current one.
        before = files::CurDir();
    }
    void TearDown() override
    {
        if (auto cur = CurrentPrevora())
            cur->Quit();
        PreviewCtl().killDoc();
        // Leaves the temporary folder before it is deleted below.
        files::ChDir(before);
        SetErrorLogPath("");
        core::glDruDokPf.clear();
        fs::remove_all(dir);
        forms::FormsTest::TearDown();
    }
    // Looks for a text run equal to the whole text, on any page; part of a run does not count, and
    // an empty preview gives false.
    static bool showsPage(const std::string& text)
    {
        for (const auto& page : PreviewCtl().pages())
            for (const auto& r : page.runs)
                if (r.text == text)
                    return true;
        return false;
    }

    fs::path dir;
    std::string zdd, before;
};

TEST_F(DruckDokumentTest, ExistingFileOpensWithoutADialog)
{
    // A copy, since the path is passed by reference and zdd is needed unchanged for the
    // comparison.
    std::string pfad = zdd;
    ui::DruckDokumentOeffnen(pfad);
    EXPECT_EQ(pfad, zdd);
    EXPECT_EQ(PreviewCtl().pageCount(), 2);
    EXPECT_TRUE(showsPage("Zweite Seite"));
    EXPECT_TRUE(ui.messageBoxes().empty());
}

TEST_F(DruckDokumentTest, MissingFileIsClearedAndAskedForInTheFolderOfPrintDocuments)
{
    // This file is not created, which is what leads to the dialog. The handler picks the saved
    // document, and the path must come back as that choice.
    std::string pfad = (dir / "weg.ZDD").string();
    ui.answerDialog(forms::DialogKind::Open, [&](forms::DialogRequest& r) {
        EXPECT_EQ(r.initDir, core::glDruDokPf);
        EXPECT_NE(r.filter.find("(*.ZDD)|*.ZDD"), std::string::npos);
        r.fileName = zdd;
        return true;
    });
    ui::DruckDokumentOeffnen(pfad);
    EXPECT_EQ(pfad, zdd);
    EXPECT_TRUE(showsPage("Erste Seite"));
}

TEST_F(DruckDokumentTest, CancelledDialogOpensNothingAndKeepsTheFolder)
{
    // Changes the folder first, so that the check at the end compares with a known place.
    files::ChDir(dir.string());
    std::string pfad = (dir / "weg.ZDD").string();
    ui.cancelDialog(forms::DialogKind::Open);
    ui::DruckDokumentOeffnen(pfad);
    EXPECT_TRUE(pfad.empty());
    EXPECT_EQ(PreviewCtl().pageCount(), 0);
    EXPECT_EQ(fs::path(files::CurDir()), dir);
}

} // namespace
