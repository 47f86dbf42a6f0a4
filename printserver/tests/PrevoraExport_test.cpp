#include "printserver/PrevoraExport.h"

#include "platform/base/Clock.h"
#include "platform/base/Variant.h"
#include "platform/forms/TestSupport.h"
#include "platform/preview/PreviewControl.h"
#include "platform/print/Printers.h"
#include "printserver/PrevoraBas.h"
#include "printserver/PrevoraCls.h"
#include "printserver/PrevoraErrorLog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

namespace fs = std::filesystem;
using namespace prevora;

class ExportTest : public forms::FormsTest {
protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path() / ("prevora-export-" + std::to_string(::getpid()));
        fs::create_directories(dir / "registry");
        ::setenv("CUSTRA_REGISTRY_DIR", (dir / "registry").c_str(), 1);
        SetErrorLogPath((dir / "PREVORAErrors.log").string());
        ASSERT_TRUE(PreviewCtl().setDevice(print::pdfPrinterName));
        PrevoraDocState().DocOpen = false;
        p = PrevoraCls::create();
        PREVORA_PREVIEWMODE mode = PREV_MODE_BILDSCHIRM_INVISIBLE;
        ASSERT_TRUE(p->StartDoc(mode));
        p->text(0, "Inhalt");
        p->EndDoc();
    }
    void TearDown() override
    {
        p->Quit();
        PreviewCtl().killDoc();
        SetErrorLogPath("");
        ::unsetenv("CUSTRA_REGISTRY_DIR");
        fs::remove_all(dir);
        forms::FormsTest::TearDown();
    }
    fs::path dir;
    std::shared_ptr<PrevoraCls> p;
};

TEST_F(ExportTest, NameWithoutExtensionGetsTheFiltersOneAndTheFilterIsKept)
{
    struct Case {
        const char* typed;
        std::int16_t filter;
        const char* written;
    };
    const Case cases[] = {
        {"plan", 1, "plan.PDF"},
        {"plan2", 2, "plan2.ZDD"},
        {"liste.pdf", 2, "liste.pdf"},
        {"liste.Zdd", 1, "liste.Zdd"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        forms::DialogRequest seen;
        ui.answerDialog(forms::DialogKind::Save, [&](forms::DialogRequest& r) {
            seen = r;
            r.fileName = (dir / c.typed).string();
            r.filterIndex = c.filter;
            return true;
        });
        ExportDocumentProc(*p, dir.string(), "");
        EXPECT_TRUE(fs::exists(dir / c.written));
        EXPECT_EQ(seen.initDir, dir.string() + "/");
        EXPECT_NE(seen.filter.find("|*.PDF|"), std::string::npos);
        std::int32_t kept = 0;
        ASSERT_TRUE(FilterIndexSetting(1, kept));
        EXPECT_EQ(kept, c.filter);
    }
    // The last filter is offered the next time.
    ui.answerDialog(forms::DialogKind::Save, [&](forms::DialogRequest& r) {
        EXPECT_EQ(r.filterIndex, 1);
        return false;
    });
    ExportDocumentProc(*p, "", "x");
}

TEST_F(ExportTest, FailedExportIsReported)
{
    struct Client : PrevoraEvents {
        std::vector<PREVORA_ERRORS> errors;
        void Error(PREVORA_ERRORS& c) override { errors.push_back(c); }
    } client;
    p->subscribe(&client);
    ui.answerFile(forms::DialogKind::Save, (dir / "fehlt" / "x.pdf").string());
    ExportDocumentProc(*p, dir.string(), "");
    EXPECT_EQ(client.errors, (std::vector<PREVORA_ERRORS>{ERROR_UNKNOWN}));
}

TEST_F(ExportTest, MaxErrorLogSizeReadsBackAndDefaults)
{
    MaxErrorLogSize() = 5;
    MaxErrorLogSizeSetting(1); // nothing stored yet
    EXPECT_EQ(MaxErrorLogSize(), 100000);
    MaxErrorLogSize() = 2500;
    MaxErrorLogSizeSetting(2);
    MaxErrorLogSize() = 1;
    MaxErrorLogSizeSetting(1);
    EXPECT_EQ(MaxErrorLogSize(), 2500);
    base::Variant v;
    EXPECT_EQ(RegWriteString(PrevoraSettingsKey(), "Leer", ""), 1);
    EXPECT_EQ(RegReadString(PrevoraSettingsKey(), "Leer", v), 1);
    EXPECT_EQ(base::CStr(v), "");
    EXPECT_EQ(RegReadString(PrevoraSettingsKey(), "Fehlt", v), 0);
    EXPECT_TRUE(v.isEmpty());
    MaxErrorLogSize() = 100000;
}

TEST_F(ExportTest, ZoomSettingTable)
{
    struct Case {
        const char* stored;
        int mode, zoom;
    };
    const Case cases[] = {{"U|1", 4, 100}, {"U|4", 3, 100}, {"P|150", 0, 150}, {"U|5", 3, 100}, {"X|2", 3, 100}, {"", 3, 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        PreviewCtl().zoomMode = 3;
        PreviewCtl().zoom = 100;
        RegWriteString(PrevoraSettingsKey(), "Zoom", c.stored);
        ZoomSetting(1);
        EXPECT_EQ(PreviewCtl().zoomMode, c.mode);
        EXPECT_EQ(PreviewCtl().zoom, c.zoom);
    }
    PreviewCtl().zoomMode = 0;
    PreviewCtl().zoom = 75;
    ZoomSetting(2);
    base::Variant v;
    RegReadString(PrevoraSettingsKey(), "Zoom", v);
    EXPECT_EQ(base::CStr(v), "P|75");
    PreviewCtl().zoomMode = 2;
    ZoomSetting(2);
    RegReadString(PrevoraSettingsKey(), "Zoom", v);
    EXPECT_EQ(base::CStr(v), "U|3");
    PreviewCtl().zoomMode = 3;
}

TEST_F(ExportTest, ArchiveNameHasNoFileNameCharacters)
{
    base::setFixedClock(base::DateSerial(2026, 12, 13) + base::TimeSerial(14, 5, 0));
    EXPECT_EQ(ArchiveName("Bauzeitplan"), "Bauzeitplan (13_12_2026-14_05)");
    EXPECT_EQ(ArchiveName("a/b:c?"), "a_b_c_ (13_12_2026-14_05)");
    base::clearFixedClock();
}

TEST_F(ExportTest, LimitFileName)
{
    const std::string path = "C:\\Projekte\\Musterbau\\Plan.PSG";
    const double avg = p->TextWidth(path) / path.size();
    // Four average characters too wide: the folder part loses 7 characters.
    EXPECT_EQ(LimitFileName(*p, path, p->TextWidth(path) - 4 * avg - avg / 4), "C:\\Projekte\\Mus...\\Plan.PSG");
    EXPECT_EQ(LimitFileName(*p, path, 100000), path);
    EXPECT_EQ(LimitFileName(*p, "", 1), "");
    const std::string text = "Ein langer Text ohne Ordner";
    const std::string cut = LimitFileName(*p, text, p->TextWidth(text) / 2);
    EXPECT_EQ(cut.substr(cut.size() - 3), "...");
    EXPECT_LT(cut.size(), text.size());
    const std::string shortFolder = LimitFileName(*p, "C:\\Sehr langer Dateiname.PSG", 150);
    EXPECT_EQ(shortFolder.substr(0, 7), "C:\\...\\");
    EXPECT_LE(p->TextWidth(shortFolder), 150);
}

} // namespace
