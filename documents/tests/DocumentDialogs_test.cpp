// The synchronisation options and file-replacement dialogs, alone and
// driven by the documents-folder synchronisation through the engine's link.
#include "core/DocsFolders.h"
#include "core/EngineDialogs.h"
#include "core/MainWindowLink.h"
#include "core/RegAccess.h"
#include "core/Settings.h"
#include "documents/DateiUberschrDlgFrm.h"
#include "documents/DocumentDialogs.h"
#include "documents/PrjvwAbgleichOptFrm.h"
#include "platform/base/Locale.h"
#include "platform/forms/TestSupport.h"
#include "ui/FormLayout.h"
#include "ui/UiDialogs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

namespace fs = std::filesystem;

namespace {

// Drives the two modal dialogs the way a user would and checks what their callers get back. Each
// test first queues a handler with ui.onShow; the handler runs when the named form appears,
// inspects it and clicks, and the Show call then returns with the answer. SetUp points the
// settings registry at a fresh temp folder and installs the dialog hooks, so a remembered window
// position stays within one test. The last test goes through the engine's folder synchronisation
// instead and lets it raise both dialogs itself.
class DocumentDialogsTest : public forms::FormsTest {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the six X in place, so it needs a writable buffer that outlives the
        // call, not a temporary string.
        std::string tmpl = (fs::temp_directory_path() / "doctest-XXXXXX").string();
        dir = mkdtemp(tmpl.data());
        // The old value is copied before setenv, which may invalidate the pointer from getenv. The
        // optional keeps "was not set" apart from "was set but empty".
        const char* old = std::getenv("CUSTRA_REGISTRY_DIR");
        oldRegistry = old ? std::optional<std::string>(old) : std::nullopt;
        setenv("CUSTRA_REGISTRY_DIR", (dir + "/registry").c_str(), 1);
        fs::create_directories(dir + "/registry");
        base::setLocale("de_AT");
        core::gProgName = "Zelm Custra";
        core::SetSettingsRoots();
        core::FormScaleFactor = 1.0;
        ui::RegisterUiDialogs();
        documents::RegisterDocumentDialogs();
    }
    void TearDown() override
    {
        // The hooks live outside the fixture, so they are cleared by hand; otherwise a later test
        // in the same process would still reach these dialogs.
        core::setEngineDialogs(nullptr);
        ui::uiDialogs().syncOptions = nullptr;
        ui::uiDialogs().replaceFile = nullptr;
        forms::FormsTest::TearDown();
        if (oldRegistry)
            setenv("CUSTRA_REGISTRY_DIR", oldRegistry->c_str(), 1);
        else
            unsetenv("CUSTRA_REGISTRY_DIR");
        // Comes last, because the registry folder used until here lies inside dir.
        fs::remove_all(dir);
    }
    void write(const std::string& rel, const std::string& bytes)
    {
        // Creates the parent folders first, as an ofstream does not. The stream is a temporary, so
        // the file is flushed and closed by the end of the next statement.
        fs::create_directories(fs::path(dir + "/" + rel).parent_path());
        std::ofstream(dir + "/" + rel, std::ios::binary) << bytes;
    }
    std::string read(const std::string& rel)
    {
        // A file that cannot be opened reads as an empty string, so a comparison with expected
        // content fails instead of crashing.
        std::ifstream in(dir + "/" + rel, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Has no trailing slash; the helpers and tests add it.
    std::string dir;
    std::optional<std::string> oldRegistry;
};

} // namespace

TEST_F(DocumentDialogsTest, OptionsPreselectAndAnswer)
{
    struct Case {
        std::int16_t preset;
        bool okAll;
        int choose;  // option to click, -1 none
        int button;  // 0 OK, 1 OK all, -1 close box
        // The mode and result expected after the call: result 1 stands for OK, 10 for OK all and 0
        // for the close box.
        std::int16_t mode;
        std::int32_t result;
    } cases[] = {
        {1, false, -1, 0, 1, 1},
        {3, false, -1, 0, 0, 1},   // outside 0..2: option 0
        {-1, false, 2, 0, 2, 1},
        {2, true, 0, 1, 0, 10},
        {1, false, 2, -1, 1, 0},   // the close box: preselected mode, no result
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.preset);
        // Queued before the call below, because ShowSyncOptions returns only after the dialog has
        // been answered.
        ui.onShow<documents::PrjvwAbgleichOptFrm>("PrjvwAbgleichOptFrm", [&](documents::PrjvwAbgleichOptFrm& f) {
            // The second button is there only when the caller offers OK for all; the first is
            // there in both cases.
            EXPECT_EQ(f.Cmd(1).Visible(), c.okAll);
            EXPECT_TRUE(f.Cmd(0).Visible());
            if (c.choose >= 0)
                ui.click(f.Opt(static_cast<std::int16_t>(c.choose)));
            if (c.button >= 0)
                ui.click(f.Cmd(static_cast<std::int16_t>(c.button)));
            else
                ui.closeBox(f);
        });
        std::int16_t mode = c.preset;
        std::int32_t result = 0;
        documents::ShowSyncOptions("Plan", c.okAll, mode, result);
        // Without a click a preset of 0 to 2 comes back unchanged; otherwise the table decides.
        // Preset 3 comes back as 0. In the last row option 2 is clicked, but the close box drops
        // it and the mode stays 1.
        EXPECT_EQ(mode, c.preset >= 0 && c.preset <= 2 && c.choose < 0 ? c.preset : c.mode);
        EXPECT_EQ(result, c.result);
    }
}

TEST_F(DocumentDialogsTest, ReplaceDialogShowsFolderNameAndFileDetails)
{
    std::vector<std::string> icons;
    // The sizes are chosen for the captions: 1234567 bytes must appear with grouping dots as
    // 1.234.567, and the empty old file as 0.
    write("neu/Sub/Brief.txt", std::string(1234567, 'x'));
    write("alt/Sub/Brief.txt", "");
    ui.onShow<documents::DateiUberschrDlgFrm>("DateiUberschrDlgFrm", [&](documents::DateiUberschrDlgFrm& f) {
        EXPECT_EQ(f.destFolderName(), "Sub");  // the last folder, without its slash
        // rfind with position 0 is a starts-with test; the rest of the caption holds the file's
        // time, which changes from run to run.
        EXPECT_EQ(f.L(2).Caption().rfind("0 Byte\r\ngeändert: ", 0), 0u);
        EXPECT_EQ(f.L(4).Caption().rfind("1.234.567 Byte\r\n", 0), 0u);
        // Both files show the desktop's icon of their type, as a picture
        // the dialog removes when it goes.
        for (std::int16_t i : {1, 2}) {
            // A failed ASSERT leaves only this handler, not the test; the size check after the
            // call then stops the test.
            ASSERT_FALSE(f.Img(i).Picture().empty()) << i;
            EXPECT_TRUE(std::filesystem::is_regular_file(f.Img(i).Picture()));
            icons.push_back(f.Img(i).Picture());
        }
        ui.click(f.Cmd(0));
    });
    EXPECT_TRUE(documents::ShowReplaceFile(dir + "/neu/Sub/Brief.txt", dir + "/alt/Sub/Brief.txt", "Sub/"));
    // Without this check the loop below would pass with no icon collected at all.
    ASSERT_EQ(icons.size(), 2u);
    for (const std::string& icon : icons)
        EXPECT_FALSE(std::filesystem::exists(icon));
    ui.onShow<documents::DateiUberschrDlgFrm>("DateiUberschrDlgFrm",
                                              [&](documents::DateiUberschrDlgFrm& f) { ui.click(f.Cmd(1)); });
    EXPECT_FALSE(documents::ShowReplaceFile(dir + "/neu/Sub/Brief.txt", dir + "/alt/Sub/Brief.txt", ""));
    ui.onShow<documents::DateiUberschrDlgFrm>("DateiUberschrDlgFrm",
                                              [&](documents::DateiUberschrDlgFrm& f) { ui.closeBox(f); });
    EXPECT_FALSE(documents::ShowReplaceFile(dir + "/neu/Sub/Brief.txt", dir + "/alt/Sub/Brief.txt", ""));
}

TEST_F(DocumentDialogsTest, ReplaceDialogReappearsWhereItWasLeft)
{
    // Three showings in a row: the first leaves the window at 2000, 1500, the second must open
    // there and then leaves it beyond the right edge, the third must not open there.
    ui.onShow<documents::DateiUberschrDlgFrm>("DateiUberschrDlgFrm", [&](documents::DateiUberschrDlgFrm& f) {
        f.Move(2000, 1500);
        ui.click(f.Cmd(1));
    });
    documents::ShowReplaceFile("/a", "/b", "");
    ui.onShow<documents::DateiUberschrDlgFrm>("DateiUberschrDlgFrm", [&](documents::DateiUberschrDlgFrm& f) {
        EXPECT_EQ(f.Left(), 2000);
        EXPECT_EQ(f.Top(), 1500);
        // Ten units past the screen width, so no part of the window would be visible if this
        // position were restored.
        f.Move(forms::Screen().Width() + 10, 1500);  // off the screen
        ui.click(f.Cmd(1));
    });
    documents::ShowReplaceFile("/a", "/b", "");
    ui.onShow<documents::DateiUberschrDlgFrm>("DateiUberschrDlgFrm", [&](documents::DateiUberschrDlgFrm& f) {
        EXPECT_LT(f.Left(), forms::Screen().Width());  // centred again
        ui.click(f.Cmd(1));
    });
    documents::ShowReplaceFile("/a", "/b", "");
}

TEST_F(DocumentDialogsTest, SynchronisationAsksThroughTheDialogs)
{
    // Both folders hold the same two names with different content, so each file is a conflict that
    // needs an answer.
    write("q/a.txt", "Q");
    write("q/b.txt", "Q");
    write("z/a.txt", "Z");
    write("z/b.txt", "Z");
    ui.onShow<documents::PrjvwAbgleichOptFrm>("PrjvwAbgleichOptFrm", [&](documents::PrjvwAbgleichOptFrm& f) {
        ui.click(f.Opt(0));
        ui.click(f.Cmd(0));
    });
    std::string first;
    // Two handlers for the same form are used up in order: the first conflict is answered with
    // replace, the second with keep.
    ui.onShow<documents::DateiUberschrDlgFrm>("DateiUberschrDlgFrm", [&](documents::DateiUberschrDlgFrm& f) {
        first = f.SourceFile();
        ui.click(f.Cmd(0));
    });
    ui.onShow<documents::DateiUberschrDlgFrm>("DateiUberschrDlgFrm",
                                              [&](documents::DateiUberschrDlgFrm& f) { ui.click(f.Cmd(1)); });
    // Starts at 1 so that the 0 expected below can only come from the option clicked in the
    // dialog.
    std::int16_t mode = 1;
    std::int32_t result = 0;
    EXPECT_EQ(core::D_SyncDocsFolder("Plan", dir + "/q", dir + "/z", mode, false, result, true), 0);
    EXPECT_EQ(mode, 0);
    EXPECT_EQ(result, 1);
    // The order in which the folder is walked is not fixed, so the test asks which file came
    // first. If it was b.txt, then b.txt must now hold Q and a.txt must still hold Z.
    std::string yes = fs::path(first).filename().string();
    std::string no = yes == "a.txt" ? "b.txt" : "a.txt";
    EXPECT_EQ(read("z/" + yes), "Q");
    EXPECT_EQ(read("z/" + no), "Z");
}
