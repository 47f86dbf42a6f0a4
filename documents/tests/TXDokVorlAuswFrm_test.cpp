// The template choice dialog on the test backend: the ".ZTV" rows of the
// template folder and of a chosen folder, OK, cancel, Esc and the close
// box as the opener sees them, the double click on a row and on empty
// space, and the edit command.
#include "documents/TXDokVorlAuswFrm.h"

#include "documents/tests/TXAllgSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <tuple>
#include <optional>
#include <utility>

namespace fs = std::filesystem;

namespace {

using documents::TXDokVorlAuswFrm;

// Opens the template dialog through the function its callers use and checks what they get back.
// choose() registers an action that plays the user, shows the dialog and returns the answer
// together with the name; the action runs while the dialog is open and has to close it. The folder
// listed at the start comes from core::glDocVorlPf, which tests fill or change before opening.
// Edit requests go to a callback set for each test, which collects them in edits.
class TXDokVorlAuswFrmTest : public txtest::TXAllgTest {
protected:
    void SetUp() override
    {
        TXAllgTest::SetUp();
        TXDokVorlAuswFrm::setTemplateEditor([this](const std::string& path, const std::string& folder) {
            edits.emplace_back(path, folder);
        });
    }
    void TearDown() override
    {
        // The callback is static and holds a pointer to this fixture, so it must be gone before
        // the fixture is.
        TXDokVorlAuswFrm::setTemplateEditor(nullptr);
        TXAllgTest::TearDown();
    }
    void file(const fs::path& p)
    {
        fs::create_directories(p.parent_path());
        // The content does not matter; the tests look at names and folders only.
        writeFile(p.string(), "x");
    }
    // The dialog's rows as key, text and icon.
    static std::vector<std::string> rows(TXDokVorlAuswFrm& f)
    {
        std::vector<std::string> out;
        auto& items = f.ListView.ListItems();
        // List items count from 1. A row reads like "<folder>/Brief.ZTV|Brief.ZTV|ID_TEMPLATE",
        // the key being the full path.
        for (std::int32_t i = 1; i <= items.Count(); ++i) {
            const auto& it = items.Item(i);
            out.push_back(it.Key() + "|" + it.Text() + "|" + base::CStr(it.SmallIcon()));
        }
        return out;
    }
    // Shows the dialog with action as the user; the opener's answer.
    std::pair<bool, std::string> choose(std::function<void(TXDokVorlAuswFrm&)> action)
    {
        // Registered before the call below, which returns only when the dialog has been closed.
        ui.onShow<TXDokVorlAuswFrm>("TXDokVorlAuswFrm", std::move(action));
        // A marker that no template path equals: if it is still there afterwards, the dialog left
        // the caller's name alone, which an empty string could not show.
        std::string name = "unverändert";
        const bool ok = documents::ShowTXDokVorlAuswFrm(name);
        return {ok, name};
    }
    std::vector<std::pair<std::string, std::string>> edits;
};

TEST_F(TXDokVorlAuswFrmTest, ListsOnlyTheTemplatesOfTheTemplateFolderByName)
{
    const std::string vorl = core::glDocVorlPf;
    file(vorl + "Brief.ZTV");
    // The extension counts in small letters too. In the sorted list this file still follows
    // Brief.ZTV, because capital B has a lower code than small a.
    file(vorl + "anschreiben.ztv");
    file(vorl + "Text.ZTD");
    file(vorl + "Liste.AdDrVo");
    // Ends in .bak, so the .ZTV in the middle must not count; the folder created next has the
    // right ending but is no file.
    file(vorl + "Zusatz.ZTV.bak");
    fs::create_directories(vorl + "Ordner.ZTV");
    // Filled inside the action, because the rows belong to the dialog and can be read only while
    // it exists.
    std::vector<std::string> shown;
    auto [ok, name] = choose([&](TXDokVorlAuswFrm& f) {
        shown = rows(f);
        EXPECT_EQ(f.txtSourceDir.Text(), vorl);
        EXPECT_TRUE(f.txtSourceDir.Locked());
        EXPECT_EQ(f.Caption(), lang::Sprache().ResS(25635));
        EXPECT_EQ(f.Label2.Caption(), lang::Sprache().ResS(25645) + ":");
        EXPECT_EQ(f.ListView.View(), comctl::lvwList);
        EXPECT_TRUE(f.ImageList.listImages().exists("ID_TEMPLATE"));
        EXPECT_EQ(f.ListView.SmallIcons(), &f.ImageList);
        ui.click(f.Cmd(2));
    });
    // Sorted by character codes, as the file list gives them.
    EXPECT_EQ(shown, (std::vector<std::string>{vorl + "Brief.ZTV|Brief.ZTV|ID_TEMPLATE",
                                                vorl + "anschreiben.ztv|anschreiben.ztv|ID_TEMPLATE"}));
    EXPECT_FALSE(ok);
}

TEST_F(TXDokVorlAuswFrmTest, EmptyTemplateFolderSettingShowsAnEmptyList)
{
    // A template lies in the usual folder, so an empty list shows that the blank setting did not
    // fall back to it.
    file(core::glDocVorlPf + "A.ZTV");
    // Blanks alone count as no setting.
    core::glDocVorlPf = "  ";
    // Starts at -1 so that an action that never ran is not taken for an empty list.
    std::int32_t count = -1;
    choose([&](TXDokVorlAuswFrm& f) {
        count = f.ListView.ListItems().Count();
        ui.click(f.Cmd(2));
    });
    EXPECT_EQ(count, 0);
}

TEST_F(TXDokVorlAuswFrmTest, OpenerGetsTheChosenPathOrTheCancel)
{
    const std::string vorl = core::glDocVorlPf;
    file(vorl + "A.ZTV");
    file(vorl + "B.ZTV");
    // OK counts as a choice even without a row and then gives an empty name. The three ways of
    // cancelling all give false and keep the marker, although a row was selected.
    const struct {
        const char* what;
        std::optional<std::string> select;
        int action;  // 1 OK, 2 cancel button, 3 Esc, 4 close box
        bool ok;
        std::string name;
    } cases[] = {
        {"OK with a row", "B.ZTV", 1, true, vorl + "B.ZTV"},
        {"OK without a row", std::nullopt, 1, true, ""},
        {"cancel with a row", "A.ZTV", 2, false, "unverändert"},
        {"Esc with a row", "A.ZTV", 3, false, "unverändert"},
        {"close box", "A.ZTV", 4, false, "unverändert"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto [ok, name] = choose([&](TXDokVorlAuswFrm& f) {
            if (c.select)
                f.ListView.setSelectedItem(&f.ListView.ListItems().Item(vorl + *c.select));
            switch (c.action) {
            case 1: ui.click(f.Cmd(1)); break;
            case 2: ui.click(f.Cmd(2)); break;
            // The key goes to the list, not to a button, so Esc has to work while a control inside
            // the dialog has the focus.
            case 3: ui.press(f.ListView, forms::vbKeyEscape); break;
            default: ui.closeBox(f); break;
            }
            // Checked inside the action: the dialog must be hidden as soon as the command returns,
            // not only once the opener goes on.
            EXPECT_FALSE(f.Visible());
        });
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(name, c.name);
    }
}

TEST_F(TXDokVorlAuswFrmTest, ChosenFolderReplacesTheListAndTheNextOpeningStartsAfresh)
{
    const std::string vorl = core::glDocVorlPf;
    file(vorl + "A.ZTV");
    // Both folders are given without a closing slash, as the folder dialog answers them; the
    // dialog adds it, which the expected paths below rely on.
    const std::string leer = std::string(tmp / "leer");
    const std::string andere = std::string(tmp / "andere");
    fs::create_directories(leer);
    file(fs::path(andere) / "Z.ZTV");
    auto [ok, name] = choose([&](TXDokVorlAuswFrm& f) {
        // A cancelled choice keeps folder and rows.
        ui.cancelDialog(forms::DialogKind::Folder);
        // Each click opens the folder dialog at once, so its answer or cancel is always laid ready
        // in the line before.
        ui.click(f.Cmd(0));
        EXPECT_EQ(f.txtSourceDir.Text(), vorl);
        EXPECT_EQ(rows(f).size(), 1u);
        ui.answerFile(forms::DialogKind::Folder, leer);
        ui.click(f.Cmd(0));
        EXPECT_EQ(f.txtSourceDir.Text(), leer + "/");
        // The empty folder comes between two filled ones to show that old rows are removed and not
        // just added to.
        EXPECT_TRUE(rows(f).empty());
        ui.answerFile(forms::DialogKind::Folder, andere);
        ui.click(f.Cmd(0));
        EXPECT_EQ(rows(f), (std::vector<std::string>{andere + "/Z.ZTV|Z.ZTV|ID_TEMPLATE"}));
        f.ListView.setSelectedItem(&f.ListView.ListItems().Item(1));
        ui.click(f.Cmd(1));
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(name, andere + "/Z.ZTV");
    const auto folderDialog = std::find_if(ui.shown().begin(), ui.shown().end(), [](const auto& s) {
        return s.kind == forms::TestBackend::Kind::Dialog;
    });
    // Stops the test before the iterator is used if no folder dialog was recorded.
    ASSERT_NE(folderDialog, ui.shown().end());
    EXPECT_EQ(folderDialog->caption, lang::Sprache().ResS(25655));

    // Cancelled after a folder change: the next opening shows the template
    // folder and starts without the cancel.
    choose([&](TXDokVorlAuswFrm& f) {
        ui.answerFile(forms::DialogKind::Folder, andere);
        ui.click(f.Cmd(0));
        ui.click(f.Cmd(2));
    });
    std::string folder;
    // std::tie assigns to the ok and name declared above; a second structured binding would need
    // new names.
    std::tie(ok, name) = choose([&](TXDokVorlAuswFrm& f) {
        folder = f.txtSourceDir.Text();
        // The opening before this one ended in a cancel, which must not carry over into the next.
        EXPECT_FALSE(f.Abbruch());
        ui.click(f.Cmd(1));
    });
    EXPECT_EQ(folder, vorl);
    EXPECT_TRUE(ok);
}

TEST_F(TXDokVorlAuswFrmTest, DoubleClickOnARowChoosesItOnEmptySpaceNothing)
{
    const std::string vorl = core::glDocVorlPf;
    file(vorl + "A.ZTV");
    file(vorl + "B.ZTV");
    auto [ok, name] = choose([&](TXDokVorlAuswFrm& f) {
        const forms::PixelRect last = f.ListView.itemRect(f.ListView.ListItems().Item(2));
        // The click positions are worked out from this rectangle; without a height, both would
        // fall on the same line.
        ASSERT_GT(last.height(), 0);
        // A double click where the pointer is, as the list receives it.
        auto doppelt = [&](int x, int y) {
            // The pointer is moved first so that its position and the coordinates in the message
            // agree.
            ui.mouseMove(f.ListView, 0, x, y);
            forms::SendMessage(f.ListView.hWnd(), forms::WM_LBUTTONDBLCLK, forms::MK_LBUTTON, forms::MAKELPARAM(x, y));
        };
        // Below the last row: no selection, the dialog stays.
        doppelt(last.left + 5, last.bottom + 2 * last.height());
        // Empty space is tried first, since the double click on a row ends the dialog. For a last
        // row from 20 to 40, the first click lands at y = 80 and the second at y = 30.
        EXPECT_TRUE(f.Visible());
        EXPECT_EQ(f.ListView.SelectedItem(), nullptr);
        doppelt(last.left + 5, (last.top + last.bottom) / 2);
        EXPECT_FALSE(f.Visible());
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(name, vorl + "B.ZTV");
}

TEST_F(TXDokVorlAuswFrmTest, EditOpensTheSelectedTemplateAndTheDialogStays)
{
    const std::string vorl = core::glDocVorlPf;
    file(vorl + "A.ZTV");
    auto [ok, name] = choose([&](TXDokVorlAuswFrm& f) {
        ui.click(f.Cmd(3));
        // Without a selected row the edit command does nothing; the count of one at the end covers
        // both clicks.
        EXPECT_TRUE(edits.empty());
        f.ListView.setSelectedItem(&f.ListView.ListItems().Item(1));
        ui.click(f.Cmd(3));
        EXPECT_TRUE(f.Visible());
        ui.click(f.Cmd(2));
    });
    ASSERT_EQ(edits.size(), 1u);
    EXPECT_EQ(edits[0].first, vorl + "A.ZTV");
    // The editor also gets the folder, with its closing slash.
    EXPECT_EQ(edits[0].second, vorl);
    EXPECT_FALSE(ok);
}

} // namespace
