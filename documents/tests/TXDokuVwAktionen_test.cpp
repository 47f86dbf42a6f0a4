// Commands of the document manager on the selection and the project: the
// selected own documents printed by real text servers onto the PDF printer,
// the selected files mailed to a recording xdg-email (one attachment each,
// in list order), the empty selection's message, and the change of project
// by a chosen plan file or a favourite through the main window's opener.
#include "documents/TXDokuVwFrm.h"

#include "documents/tests/TXAllgSupport.h"
#include "project/SGPrjVWFrm.h"
#include "textserver/TextoraProxy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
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

namespace {

// Printing through real text servers: the Textora build that logs every
// modal window it shows (into tmp/fenster) and answers it with Enter, so
// its print dialog prints on the default printer. Without a print server
// that is the built-in PDF printer, which writes into the documents folder
// of the home folder set here (its file dialog takes the proposed name).
class TXDokuVwDruckTest : public TXDokuVwAktionenTest {
protected:
    void SetUp() override
    {
        TXDokuVwAktionenTest::SetUp();
        for (const char* v : {"HOME", "XDG_CONFIG_HOME", "CUPS_SERVER", "CUSTRA_MODAL_LOG"}) {
            const char* old = std::getenv(v);
            saved.emplace_back(v, old ? std::optional<std::string>(old) : std::nullopt);
        }
        setenv("HOME", (tmp / "home").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (tmp / "home/.config").c_str(), 1);
        setenv("CUPS_SERVER", (tmp / "kein-cups.sock").c_str(), 1);
        setenv("CUSTRA_MODAL_LOG", (tmp / "fenster").c_str(), 1);
        registerTextora(TEXTORA_ANSWERING_PROGRAM);
    }
    void TearDown() override
    {
        TXDokuVwAktionenTest::TearDown();
        for (const auto& [name, value] : saved)
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
    }
    // An own text document with this text, saved by a server of its own.
    void document(const std::string& name, const std::string& text)
    {
        auto s = std::make_shared<textserver::proxy::TextoraCls>();
        s->let("ShowSaveChangesMsg", com::Value(base::Variant(false)));
        s->let("UseDocTemplate", com::Value(base::Variant(false)));
        s->method("NewDoc", {com::Value(base::Variant(false)), com::Value(base::Variant(true))});
        s->let("Text", com::Value(base::Variant(text)));
        ASSERT_EQ(base::CLng(s->method("SaveDocument", {com::Value(base::Variant(store + "/" + name)),
                                                        com::Value(base::Variant(std::int32_t{3}))})
                                 .variant),
                  1);
        s->method("Quit", {com::Value(base::Variant(false)), com::Value(base::Variant(true))});
    }
    // The texts of the PDF files printed into the documents folder.
    std::vector<std::string> printedTexts()
    {
        std::vector<std::string> out;
        const fs::path docs = tmp / "home/Documents";
        if (!fs::is_directory(docs))
            return out;
        for (const auto& e : fs::directory_iterator(docs)) {
            if (e.path().extension() != ".pdf")
                continue;
            const fs::path txt = tmp / "seite.txt";
            const std::string cmd = "pdftotext '" + e.path().string() + "' '" + txt.string() + "'";
            EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
            std::string t = readFile(txt);
            while (!t.empty() && (t.back() == '\n' || t.back() == '\f'))
                t.pop_back();
            out.push_back(t);
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    // The logged windows: process id and title, with the box's text.
    struct Window {
        std::string pid, title, text;
    };
    std::vector<Window> windows()
    {
        std::vector<Window> out;
        std::istringstream in(readFile(tmp / "fenster"));
        for (std::string l; std::getline(in, l);) {
            const auto a = l.find(" | "), b = l.find(" | ", a + 3);
            if (a == std::string::npos || b == std::string::npos)
                continue;
            out.push_back({l.substr(0, a), l.substr(a + 3, b - a - 3), l.substr(b + 3)});
        }
        return out;
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

TEST_F(TXDokuVwDruckTest, EachSelectedOwnDocumentIsPrintedByAServerOfItsOwn)
{
    document("A-Bericht.SGTD", "Bericht der Begehung");
    document("B-Protokoll.SGTD", "Protokoll der Sitzung");
    document("C-offen.SGTD", "Nicht ausgewählt");
    writeFile(store + "/D-Liste.txt", "keine Textora-Datei");
    open();
    select("A-Bericht.SGTD");
    select("B-Protokoll.SGTD");
    select("D-Liste.txt");
    f.FilePrintProc(false);
    // The two chosen documents, each on its own; the text file and the
    // document not selected are not printed.
    EXPECT_EQ(printedTexts(), (std::vector<std::string>{"Bericht der Begehung", "Protokoll der Sitzung"}));
    // The print dialog and the PDF printer's file dialog in each of two
    // servers, and no other window.
    const auto w = windows();
    ASSERT_EQ(w.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(w[i].title, i % 2 == 0 ? "Drucken" : "Druckausgabe speichern unter");
        EXPECT_EQ(w[i].pid, w[i - i % 2].pid);
    }
    EXPECT_NE(w[0].pid, w[2].pid);
    EXPECT_TRUE(ui.messageBoxes().empty());
}

} // namespace

namespace {

TEST_F(TXDokuVwDruckTest, ADocumentItsServerCannotOpenIsReportedThereAndNotPrintedEmpty)
{
    // A compound file's signature and nothing readable behind it.
    writeFile(store + "/A-kaputt.SGTD", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(600, 'x'));
    document("B-Protokoll.SGTD", "Protokoll der Sitzung");
    open();
    select("A-kaputt.SGTD");
    select("B-Protokoll.SGTD");
    f.FilePrintProc(false);
    // Only the readable document is printed; no empty page for the other.
    EXPECT_EQ(printedTexts(), std::vector<std::string>{"Protokoll der Sitzung"});
    // The first server told why it could not open its file, and printed
    // nothing; the second printed its document.
    const auto w = windows();
    ASSERT_EQ(w.size(), 4u);
    EXPECT_NE(w[0].text.find("A-kaputt.SGTD"), std::string::npos) << w[0].text;
    EXPECT_EQ(w[1].pid, w[0].pid);
    EXPECT_EQ(w[1].text.find("Die Datei konnte nicht ge"), 0u) << w[1].text;
    EXPECT_NE(w[2].pid, w[0].pid);
    EXPECT_EQ(w[2].title, "Drucken");
    EXPECT_EQ(w[3].title, "Druckausgabe speichern unter");
    EXPECT_TRUE(ui.messageBoxes().empty());
}

} // namespace
