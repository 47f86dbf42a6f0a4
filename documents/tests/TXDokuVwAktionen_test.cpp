// Commands of the document manager on the selection and the project: the
// selected files mailed to a recording xdg-email (one attachment each, in
// list order), the empty selection's message, and the change of project by
// a chosen plan file or a favourite through the main window's opener.
#include "documents/TXDokuVwFrm.h"

#include "documents/tests/TXAllgSupport.h"
#include "project/SGPrjVWFrm.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace fs = std::filesystem;

namespace {

class TXDokuVwAktionenTest : public txtest::TXAllgTest {
protected:
    void SetUp() override
    {
        TXAllgTest::SetUp();
        core::glPrjPf = tmp / "prj/";
        store = tmp / "prj/Bau.sgdocs";
        fs::create_directories(store);
        fs::create_directories(tmp / "bin");
        // The mail program's starter records its arguments, one a line.
        writeFile(tmp / "bin/xdg-email",
                  "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> \"" + (tmp / "mail") + "\"\n");
        fs::permissions(tmp / "bin/xdg-email", fs::perms::owner_all);
        oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
        setenv("PATH", (tmp / "bin:" + oldPath).c_str(), 1);
        project::setOpenProjektLink([this](const std::string& p) {
            opened.push_back(p);
            core::AktProjekt = p;
        });
    }
    void TearDown() override
    {
        project::setOpenProjektLink(nullptr);
        if (f.isLoaded())
            forms::Unload(f);
        setenv("PATH", oldPath.c_str(), 1);
        TXAllgTest::TearDown();
    }
    void open()
    {
        f.setAktion(1);
        forms::Load(f);
        ASSERT_TRUE(f.m_StoreOpen());
    }
    void select(const std::string& name)
    {
        f.ListView.ListItems().Item(store + "/" + name).setSelected(true);
    }
    std::vector<std::string> mailArgs()
    {
        std::istringstream in(readFile(tmp / "mail"));
        std::vector<std::string> out;
        for (std::string l; std::getline(in, l);)
            out.push_back(l);
        return out;
    }
    std::string store;
    std::string oldPath;
    std::vector<std::string> opened;
    documents::TXDokuVwFrm f;
};

TEST_F(TXDokuVwAktionenTest, EverySelectedFileIsAttachedOnceInListOrder)
{
    for (const char* n : {"A-Bericht.SGTD", "B-Foto.jpg", "C-Liste.xls", "D-nicht.txt"})
        writeFile(store + "/" + n, n);
    open();
    select("A-Bericht.SGTD");
    select("B-Foto.jpg");
    select("C-Liste.xls");
    f.FileSendProc();
    std::vector<std::string> attached;
    const auto args = mailArgs();
    for (std::size_t i = 0; i + 1 < args.size(); ++i)
        if (args[i] == "--attach")
            attached.push_back(fs::path(args[i + 1]).filename().string());
    EXPECT_EQ(attached, (std::vector<std::string>{"A-Bericht.SGTD", "B-Foto.jpg", "C-Liste.xls"}));
    EXPECT_TRUE(ui.messageBoxes().empty());
}

TEST_F(TXDokuVwAktionenTest, NothingSelectedGivesTheMessageAndNoMail)
{
    writeFile(store + "/A.txt", "a");
    open();
    ui.answerMsgBox(forms::vbOK, res(25455) + "\r\n" + res(25460));
    f.FileSendProc();
    ASSERT_EQ(ui.messageBoxes().size(), 1u);
    EXPECT_EQ(ui.messageBoxes()[0].caption, res(780));
    EXPECT_EQ(ui.messageBoxes()[0].style, forms::vbInformation);
    EXPECT_FALSE(fs::exists(tmp / "mail"));
}

TEST_F(TXDokuVwAktionenTest, AChosenPlanFileOpensItsProjectAndShowsItsStore)
{
    fs::create_directories(tmp / "prj/Haus.sgdocs/Fotos");
    writeFile(tmp / "prj/Haus.PSG", std::string(6000, 'x'));
    open();
    const struct {
        const char* chosen;
        const char* opens;  // "" none
        bool refused;
    } rows[] = {
        {"Haus.psg", "Haus", false},  // any letter case of the extension
        {"Haus.PSG", "Haus", false},
        {"Haus.txt", "", true},
        {"Haus.alt.PSG", "Haus", false},  // the base name ends at the first dot
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.chosen);
        opened.clear();
        ui.answerFile(forms::DialogKind::Open, tmp / (std::string("prj/") + r.chosen));
        if (r.refused)
            ui.answerMsgBox(forms::vbOK, r.chosen);
        f.ChangeProjectProc(-1);
        if (*r.opens) {
            ASSERT_EQ(opened, std::vector<std::string>{tmp / (std::string("prj/") + r.opens)});
            EXPECT_EQ(f.m_RootPath(), tmp / "prj/Haus.sgdocs");
            EXPECT_EQ(f.ComboFavorites.ListIndex(), 0);
        } else {
            EXPECT_TRUE(opened.empty());
        }
    }
    // Cancelled: nothing opens, no message.
    opened.clear();
    const std::size_t boxes = ui.messageBoxes().size();
    ui.cancelDialog(forms::DialogKind::Open);
    f.ChangeProjectProc(-1);
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(ui.messageBoxes().size(), boxes);
}

TEST_F(TXDokuVwAktionenTest, AFavouriteOfTheComboOpensItsProject)
{
    fs::create_directories(tmp / "prj/Haus.sgdocs");
    writeFile(tmp / "prj/Haus.PSG", "x");
    core::Reg_SetValue(core::HKEY_CURRENT_USER, documents::TxDokuVwFavorites::RegistryKey(), "Favorite_1",
                       base::Variant("%glPrjPf%Haus|Haus"));
    open();
    ASSERT_EQ(f.ComboFavorites.ListCount(), 2);
    EXPECT_EQ(f.ComboFavorites.List(1), "Haus");
    EXPECT_TRUE(opened.empty());  // filling the list while loading opens nothing
    ui.select(f.ComboFavorites, 1);
    EXPECT_EQ(opened, std::vector<std::string>{tmp / "prj/Haus"});
    EXPECT_EQ(f.m_RootPath(), tmp / "prj/Haus.sgdocs");
}

} // namespace
