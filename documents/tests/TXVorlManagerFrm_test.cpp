// The template manager on the test backend: the kinds it lists, the rows of
// the template folder, the date sort through the hidden key, copy, rename
// and delete through the file operation, and a new template whose name
// exists already.
#include "documents/TXVorlManagerFrm.h"

#include "documents/tests/SummaryFixture.h"
#include "documents/tests/TXAllgSupport.h"
#include "platform/cfb/CompoundFile.h"
#include "ui/YQ4InputBoxFrm.h"

#include "textdoc/testing/OtherEditor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

class TXVorlManagerFrmTest : public txtest::TXAllgTest {
protected:
    void TearDown() override
    {
        if (f.isLoaded())
            forms::Unload(f);
        TXAllgTest::TearDown();
    }
    // A template whose summary was last saved at the given file time.
    void tpl(const std::string& name, std::uint64_t lastSaved)
    {
        cfb::CompoundWriter w;
        w.addStream("DataBlock", txtest::Bytes(64, 0x11));
        w.addStream("\x05SummaryInformation",
                    txtest::properties(txtest::kSummary, {{2, txtest::lpstr("T")}, {13, txtest::filetime(lastSaved)}}));
        w.addStream("\x05" "DocumentSummaryInformation",
                    txtest::properties(txtest::kDocSummary, {{2, txtest::lpstr("K")}}));
        const auto bytes = w.finish();
        writeFile(core::glDocVorlPf + name, std::string(bytes.begin(), bytes.end()));
    }
    void open(std::int32_t types)
    {
        f.setVisibleDocTypes(types);
        forms::Load(f);
    }
    std::vector<std::string> keys()
    {
        std::vector<std::string> out;
        for (std::int32_t i = 1; i <= f.ListView.ListItems().Count(); ++i)
            out.push_back(f.ListView.ListItems().Item(i).Key());
        return out;
    }
    // The next input box: the name typed and confirmed, or nullopt for Esc.
    void answerName(std::optional<std::string> name)
    {
        ui.onShow<ui::YQ4InputBoxFrm>("YQ4InputBoxFrm", [this, name](ui::YQ4InputBoxFrm& box) {
            if (!name) {
                ui.press(box.Im, forms::vbKeyEscape);
                return;
            }
            box.Im.setText(*name);
            ui.press(box.Im, forms::vbKeyReturn);
        });
    }
    void select(const std::string& key) { f.ListView.setSelectedItem(&f.ListView.ListItems().Item(key)); }
    documents::TXVorlManagerFrm f;
    // 1 January 2025 and 2026, 08:00 UTC.
    static constexpr std::uint64_t k2025 = 133801488000000000ull + 432000000000ull;
    static constexpr std::uint64_t k2026 = k2025 + 365ull * 864000000000ull;
};

TEST_F(TXVorlManagerFrmTest, ListsTheAskedKindsInKindOrderThenByName)
{
    tpl("Brief.ZTV", k2025);
    tpl("Anschreiben.ztv", k2025);
    tpl("Liste.AdDrVo", k2025);
    tpl("Schild.SbDrVo", k2025);
    tpl("Leistung.DBLV", k2025);
    tpl("Haus.v2.ZTV", k2025);
    tpl("Etiketten.EtDrVo", k2025);
    const struct {
        std::int32_t types;
        std::vector<std::string> keys;
    } rows[] = {
        {452, {"Anschreiben.ztv", "Brief.ZTV", "Haus.v2.ZTV", "Schild.SbDrVo", "Liste.AdDrVo", "Etiketten.EtDrVo"}},
        {128, {"Liste.AdDrVo"}},
        {256, {"Etiketten.EtDrVo"}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.types);
        open(r.types);
        EXPECT_EQ(keys(), r.keys);
        forms::Unload(f);
    }
    open(452);
    EXPECT_EQ(f.ListView.ListItems().Item("Haus.v2.ZTV").Text(), "Haus.v2");
    EXPECT_EQ(f.ListView.ListItems().Item("Liste.AdDrVo").SubItems(1),
              documents::TXAllgCls::GetFileDescForKnownDocument(128));
    EXPECT_FALSE(f.ListView.ListItems().Item("Brief.ZTV").SubItems(2).empty());
    EXPECT_EQ(f.GetTemplateTypeForFile("/x/a.b.ZTV").KnownDoc, 4);
    EXPECT_EQ(f.GetTemplateTypeForFile("/x/a.DBLV").KnownDoc, 0);
    EXPECT_EQ(f.GetTemplateTypeForFile("/x/ohne").KnownDoc, 0);
}

TEST_F(TXVorlManagerFrmTest, DateColumnSortsByTimeNotByTheShownText)
{
    // Shown "01.01.2026" sorts before "02.01.2025" as a text.
    tpl("A.ZTV", k2026);
    tpl("B.ZTV", k2025 + 864000000000ull);
    tpl("C.ZTV", k2025);
    open(4);
    auto& h = f.ListView.ColumnHeaders();
    f.ListView_ColumnClick(h.Item("ID_DATE"));
    EXPECT_EQ(keys(), (std::vector<std::string>{"C.ZTV", "B.ZTV", "A.ZTV"}));
    EXPECT_EQ(h.Count(), 3);
    f.ListView_ColumnClick(h.Item("ID_NAME"));
    EXPECT_EQ(keys(), (std::vector<std::string>{"C.ZTV", "B.ZTV", "A.ZTV"}));
    f.ListView_ColumnClick(h.Item("ID_NAME"));
    EXPECT_EQ(keys(), (std::vector<std::string>{"A.ZTV", "B.ZTV", "C.ZTV"}));
}

TEST_F(TXVorlManagerFrmTest, CopyAndRenameKeepTheKindsExtensionAndDeleteGoesToTheTrash)
{
    setenv("XDG_DATA_HOME", (tmp / "data").c_str(), 1);
    tpl("Brief.ZTV", k2025);
    open(452);
    select("Brief.ZTV");
    answerName("Kopie.txt");
    f.CopyTemplateProc();
    EXPECT_TRUE(fs::exists(core::glDocVorlPf + "Kopie.txt.ZTV"));
    EXPECT_TRUE(fs::exists(core::glDocVorlPf + "Brief.ZTV"));
    EXPECT_EQ(keys(), (std::vector<std::string>{"Brief.ZTV", "Kopie.txt.ZTV"}));

    select("Kopie.txt.ZTV");
    answerName("Neu");
    f.RenameTemplateProc();
    EXPECT_FALSE(fs::exists(core::glDocVorlPf + "Kopie.txt.ZTV"));
    EXPECT_EQ(keys(), (std::vector<std::string>{"Brief.ZTV", "Neu.ZTV"}));

    // A cancelled name changes nothing.
    select("Neu.ZTV");
    answerName(std::nullopt);
    f.CopyTemplateProc();
    EXPECT_EQ(keys().size(), 2u);

    select("Neu.ZTV");
    f.DeleteTemplateProc();
    EXPECT_FALSE(fs::exists(core::glDocVorlPf + "Neu.ZTV"));
    EXPECT_EQ(keys(), (std::vector<std::string>{"Brief.ZTV"}));
    EXPECT_FALSE(fs::is_empty(tmp / "data/Trash/files"));
    unsetenv("XDG_DATA_HOME");
}

// A template open in an editor of another process is neither renamed nor
// deleted; the message names who has it open.
TEST_F(TXVorlManagerFrmTest, ATemplateOpenInAnEditorIsNeitherRenamedNorDeleted)
{
    tpl("Brief.ZTV", k2025);
    open(452);
    documents::test::OtherEditor other(core::glDocVorlPf + "Brief.ZTV", "Polier Maier");
    ASSERT_TRUE(other.took());
    select("Brief.ZTV");
    ui.answerMsgBox(forms::vbOK, "von Polier Maier auf dem Rechner");
    f.RenameTemplateProc();  // no name is asked for
    ui.answerMsgBox(forms::vbOK, "\u201EBrief.ZTV\u201C ist seit ");
    f.DeleteTemplateProc();
    EXPECT_TRUE(fs::exists(core::glDocVorlPf + "Brief.ZTV"));
    EXPECT_EQ(keys(), (std::vector<std::string>{"Brief.ZTV"}));
    // Nor is it replaced by another template copied or renamed to its name.
    const std::string before = readFile(core::glDocVorlPf + "Brief.ZTV");
    tpl("Alt.ZTV", k2025 + 10000000);  // another text than Brief's
    f.ReadDeckblaetter();
    for (const bool rename : {false, true}) {
        SCOPED_TRACE(rename);
        select("Alt.ZTV");
        answerName("Brief");
        ui.answerMsgBox(forms::vbOK, "\u201EBrief.ZTV\u201C ist seit ");
        rename ? f.RenameTemplateProc() : f.CopyTemplateProc();
        EXPECT_EQ(readFile(core::glDocVorlPf + "Brief.ZTV"), before);
        EXPECT_TRUE(fs::exists(core::glDocVorlPf + "Alt.ZTV"));
    }
}

TEST_F(TXVorlManagerFrmTest, ANewTemplateWithAnExistingNameAsksBeforeItReplaces)
{
    tpl("Brief.ZTV", k2025);
    const std::string before = readFile(core::glDocVorlPf + "Brief.ZTV");
    open(452);
    answerName("Brief");
    ui.answerMsgBox(forms::vbNo, "'Brief.ZTV'");
    f.NewTemplateProc(0);
    EXPECT_EQ(readFile(core::glDocVorlPf + "Brief.ZTV"), before);
    EXPECT_TRUE(f.OpenEditors().empty());
}

TEST_F(TXVorlManagerFrmTest, WithoutATemplateFolderTheListIsEmptyAndCommandsDoNothing)
{
    tpl("Brief.ZTV", k2025);
    core::glDocVorlPf = "  ";
    open(452);
    EXPECT_TRUE(keys().empty());
    f.CopyTemplateProc();
    f.DeleteTemplateProc();
    f.OpenTemplateProc();
    EXPECT_TRUE(f.OpenEditors().empty());
}

// The commands are reached as a user reaches them: the Datei menu offers
// one New entry per listed kind, the Bearbeiten menu copies, renames and
// deletes the selected row, the tool bar has its buttons in their order,
// and the right button over a row opens the context menu (over empty space
// nothing). Without a selected row the row commands are disabled.
TEST_F(TXVorlManagerFrmTest, MenusToolBarAndContextMenuReachTheCommands)
{
    setenv("XDG_DATA_HOME", (tmp / "data").c_str(), 1);
    tpl("Brief.ZTV", k2025);
    open(452);
    std::vector<std::string> tools;
    for (std::int32_t i = 1; i <= f.Toolbar.Tools().Count(); ++i)
        tools.push_back(f.Toolbar.Tools().Item(base::Variant(i)).Key());
    EXPECT_EQ(tools, (std::vector<std::string>{"ID_NEW", "ID_OPEN", "", "ID_DELETE", "ID_COPY", "", "ID_PRINT",
                                               "ID_PREVIEW"}));
    // Kinds 4, 64, 128 and 256 are listed: four New entries.
    std::vector<std::string> news;
    for (std::int16_t i = 0; i < 9; ++i)
        if (f.menDateiNeu(i).Visible())
            news.push_back(f.menDateiNeu(i).Caption());
    EXPECT_EQ(news, (std::vector<std::string>{documents::TXAllgCls::GetFileDescForKnownDocument(4),
                                              documents::TXAllgCls::GetFileDescForKnownDocument(64),
                                              documents::TXAllgCls::GetFileDescForKnownDocument(128),
                                              documents::TXAllgCls::GetFileDescForKnownDocument(256)}));
    f.ListView.setSelectedItem(nullptr);
    ui.click(f.menuBearbeiten);
    EXPECT_FALSE(f.menBearbeiten(0).Enabled());

    select("Brief.ZTV");
    ui.click(f.menuBearbeiten);
    EXPECT_TRUE(f.menBearbeiten(0).Enabled());
    answerName("Zweiter Brief");
    ui.click(f.menBearbeiten(0));
    EXPECT_EQ(keys(), (std::vector<std::string>{"Brief.ZTV", "Zweiter Brief.ZTV"}));

    // The context menu over the first row: Umbenennen.
    const comctl::ListItem& first = f.ListView.ListItems().Item(1);
    select(first.Key());
    ui.choosePopup("menPopup", 3);
    answerName("Umbenannt");
    const forms::PixelRect row = f.ListView.itemRect(first);
    ASSERT_GT(row.bottom, row.top);
    ui.mouseUp(f.ListView, forms::vbRightButton, row.left + 5, row.top + 2);
    EXPECT_TRUE(std::any_of(ui.shown().begin(), ui.shown().end(), [](const auto& e) {
        return e.kind == forms::TestBackend::Kind::Popup && e.name == "menuPopup";
    }));
    EXPECT_EQ(keys(), (std::vector<std::string>{"Umbenannt.ZTV", "Zweiter Brief.ZTV"}));

    select("Umbenannt.ZTV");
    ui.click(f.menBearbeiten(2));
    EXPECT_EQ(keys(), (std::vector<std::string>{"Zweiter Brief.ZTV"}));
    unsetenv("XDG_DATA_HOME");
}

} // namespace
