/*
 * Checks how a finished print document is exported to a file and how the settings around that are
 * kept. The fixture opens a one-page document in the invisible preview mode, with the registry and
 * the error log redirected to a temporary folder. A test queues an answer for the save dialog
 * first and then calls the export, because the dialog is answered from inside that call. Other
 * tests drive the registry settings, the archive name and the shortening of paths directly. The
 * last one exports a long RTF text and has external PDF tools judge the file.
 */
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
#include <sstream>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace prevora;

class ExportTest : public forms::FormsTest {
protected:
    void SetUp() override
    {
        // The process id in the folder name keeps test programs running at the same time out of
        // each other's files.
        dir = fs::temp_directory_path() / ("prevora-export-" + std::to_string(::getpid()));
        fs::create_directories(dir / "registry");
        ::setenv("CUSTRA_REGISTRY_DIR", (dir / "registry").c_str(), 1);
        SetErrorLogPath((dir / "PREVORAErrors.log").string());
        ASSERT_TRUE(PreviewCtl().setDevice(print::pdfPrinterName));
        // The flag belongs to state shared between tests, so it is cleared before a new instance
        // starts its document.
        PrevoraDocState().DocOpen = false;
        p = PrevoraCls::create();
        PREVORA_PREVIEWMODE mode = PREV_MODE_BILDSCHIRM_INVISIBLE;
        ASSERT_TRUE(p->StartDoc(mode));
        p->text(0, "Inhalt");
        p->EndDoc();
    }
    void TearDown() override
    {
        // The document is closed and the log path reset while the folder still exists; the folder
        // goes afterwards, and the base fixture is taken down last.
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
    // The chosen filter supplies an extension just where the typed name has none: "plan2" with
    // filter 2 becomes "plan2.ZDD", while "liste.pdf" with filter 2 stays a .pdf. The typed letter
    // case is kept.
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
            // The request is copied before the answer overwrites it, so seen holds what the export
            // offered to the user.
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
        // The 1 reads the stored index into kept.
        ASSERT_TRUE(FilterIndexSetting(1, kept));
        EXPECT_EQ(kept, c.filter);
    }
    // The last filter is offered the next time.
    ui.answerDialog(forms::DialogKind::Save, [&](forms::DialogRequest& r) {
        // The last row of the table was saved with filter 1, so that is what the dialog must start
        // with. Returning false cancels it.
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
    // The folder "fehlt" is not created, so writing the file has to fail.
    ui.answerFile(forms::DialogKind::Save, (dir / "fehlt" / "x.pdf").string());
    ExportDocumentProc(*p, dir.string(), "");
    EXPECT_EQ(client.errors, (std::vector<PREVORA_ERRORS>{ERROR_UNKNOWN}));
}

TEST_F(ExportTest, MaxErrorLogSizeReadsBackAndDefaults)
{
    // The starting value 5 differs from the default, so reading 100000 afterwards shows that the
    // default was really put in.
    MaxErrorLogSize() = 5;
    MaxErrorLogSizeSetting(1); // nothing stored yet
    EXPECT_EQ(MaxErrorLogSize(), 100000);
    MaxErrorLogSize() = 2500;
    // 2 stores the value and 1 reads it. The variable is set to 1 in between, so 2500 can come
    // back from the registry alone.
    MaxErrorLogSizeSetting(2);
    MaxErrorLogSize() = 1;
    MaxErrorLogSizeSetting(1);
    EXPECT_EQ(MaxErrorLogSize(), 2500);
    base::Variant v;
    // An empty stored string and a missing value must stay distinguishable: the first reads as 1
    // with "", the second as 0 with an empty Variant.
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
    // "U|n" names a zoom mode and "P|n" a percentage. U|1 gives mode 4 and U|4 gives mode 3; a
    // number out of range, an unknown letter or an empty text leaves the preset 3 and 100 alone.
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
    // Writing reverses the table: mode 0 stores the percentage, and mode 2 is stored as U|3.
    PreviewCtl().zoomMode = 2;
    ZoomSetting(2);
    RegReadString(PrevoraSettingsKey(), "Zoom", v);
    EXPECT_EQ(base::CStr(v), "U|3");
    PreviewCtl().zoomMode = 3;
}

TEST_F(ExportTest, ArchiveNameHasNoFileNameCharacters)
{
    // With the clock fixed the time stamp is predictable: day, month and year, then hour and
    // minute, without the seconds.
    base::setFixedClock(base::DateSerial(2026, 12, 13) + base::TimeSerial(14, 5, 0));
    EXPECT_EQ(ArchiveName("Bauzeitplan"), "Bauzeitplan (13_12_2026-14_05)");
    EXPECT_EQ(ArchiveName("a/b:c?"), "a_b_c_ (13_12_2026-14_05)");
    base::clearFixedClock();
}

TEST_F(ExportTest, LimitFileName)
{
    const std::string path = "C:\\Projekte\\Musterbau\\Plan.PSG";
    // The limits below are built from the measured average width, so the test does not depend on
    // the metrics of one font.
    const double avg = p->TextWidth(path) / path.size();
    // Four average characters too wide: the folder part loses 7 characters.
    EXPECT_EQ(LimitFileName(*p, path, p->TextWidth(path) - 4 * avg - avg / 4), "C:\\Projekte\\Mus...\\Plan.PSG");
    EXPECT_EQ(LimitFileName(*p, path, 100000), path);
    EXPECT_EQ(LimitFileName(*p, "", 1), "");
    const std::string text = "Ein langer Text ohne Ordner";
    // Without a folder to shorten, the text itself is cut and the dots go at its end.
    const std::string cut = LimitFileName(*p, text, p->TextWidth(text) / 2);
    EXPECT_EQ(cut.substr(cut.size() - 3), "...");
    EXPECT_LT(cut.size(), text.size());
    const std::string shortFolder = LimitFileName(*p, "C:\\Sehr langer Dateiname.PSG", 150);
    EXPECT_EQ(shortFolder.substr(0, 7), "C:\\...\\");
    EXPECT_LE(p->TextWidth(shortFolder), 150);
}

} // namespace

namespace {

// The exit status and the output (both streams) of a command.
std::pair<int, std::string> runTool(const std::string& command)
{
    std::string out;
    // Joining the error stream to the output lets a failed check show the tool's own message.
    FILE* f = ::popen((command + " 2>&1").c_str(), "r");
    if (!f)
        return {-1, out};
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        out.append(buf, n);
    // pclose waits for the command and returns its wait status, not the bare exit code. Zero still
    // means success, which is what the callers compare with.
    return {::pclose(f), out};
}

TEST_F(ExportTest, ALongRtfNoteInTheDialogFontExportsAsAValidPdf)
{
    // A plan's note as the position window stores it: RTF in "MS Sans
    // Serif", a bitmap-only family, long enough for several pages.
    std::string rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 MS Sans Serif;}"
                      "{\\f1\\fnil\\fcharset0 Arial;}}\\uc1\\pard\\f0\\fs20 ";
    for (int i = 1; i <= 120; ++i)
        rtf += "Absatz " + std::to_string(i) + ": Gel\\u228\\'e4nder \\b fest\\b0  \\u8364\\'80 12,50\\par ";
    rtf += "\\f1 Ende}";
    // The fixture's short document is dropped and a new instance started, so the PDF holds the
    // note alone.
    p->Quit();
    PreviewCtl().killDoc();
    PrevoraDocState().DocOpen = false;
    p = PrevoraCls::create();
    PREVORA_PREVIEWMODE mode = PREV_MODE_BILDSCHIRM_INVISIBLE;
    ASSERT_TRUE(p->StartDoc(mode));
    p->TextRTF(0, rtf);
    p->EndDoc();
    ui.answerDialog(forms::DialogKind::Save, [&](forms::DialogRequest& r) {
        r.fileName = (dir / "notiz.pdf").string();
        r.filterIndex = 1;
        return true;
    });
    ExportDocumentProc(*p, dir.string(), "");
    const std::string pdf = (dir / "notiz.pdf").string();
    ASSERT_TRUE(fs::exists(pdf));
    const auto [checkStatus, check] = runTool("qpdf --check '" + pdf + "'");
    EXPECT_EQ(checkStatus, 0) << check;
    const auto [fontsStatus, fonts] = runTool("pdffonts '" + pdf + "'");
    EXPECT_EQ(fontsStatus, 0) << fonts;
    EXPECT_EQ(fonts.find("Error"), std::string::npos) << fonts;
    // The bitmap family cannot be embedded, so its name must not turn up among the fonts of the
    // PDF.
    EXPECT_EQ(fonts.find("ms_sans_serif"), std::string::npos) << fonts;
    // Every font row (after the two header lines) says embedded.
    std::istringstream lines(fonts);
    std::string line;
    std::getline(lines, line);
    std::getline(lines, line);
    while (std::getline(lines, line)) {
        if (line.empty())
            continue;
        // The last columns: emb sub uni object generation.
        std::istringstream cols(line);
        // The type column can hold a space, as in "CID TrueType", so columns are counted from the
        // end. The object ID takes two words, which puts "emb" fifth from last.
        std::vector<std::string> tail;
        for (std::string c; cols >> c;)
            tail.push_back(c);
        ASSERT_GE(tail.size(), 5u) << line;
        EXPECT_EQ(tail[tail.size() - 5], "yes") << line;
    }
    const auto [textStatus, text] = runTool("pdftotext '" + pdf + "' -");
    EXPECT_EQ(textStatus, 0);
    // The texts are real text, umlaut and euro sign included.
    for (const char* word : {"Absatz", "Gel\u00e4nder", "fest", "\u20ac", "12,50"})
        EXPECT_NE(text.find(word), std::string::npos) << word << "\n" << text.substr(0, 400);
}

} // namespace
