// New documents from the document manager: own text documents created by
// the real Textora (kind from the chosen filter, the kind's extension added
// to a bare name, the first save's failure reported) and empty office
// documents written by LibreOffice headless and opened through a recording
// xdg-open.
#include "documents/TXDokuVwFrm.h"
#include "documents/TXDokVorlAuswFrm.h"

#include "documents/TXAllgCls.h"
#include "documents/tests/TXAllgSupport.h"
#include "core/Settings.h"
#include "platform/cfb/CompoundFile.h"
#include "platform/files/Process.h"
#include "textserver/TextoraProxy.h"
#include "ui/YQ4InputBoxFrm.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Gives the tests a store that exists, a temporary folder and an xdg-open that only records. The
// form is a member, so each test has its own. Tests that really create a text document derive from
// the server variant below; the others end before a server is needed.
class TXDokuVwNeuTest : public txtest::TXAllgTest {
protected:
    void SetUp() override
    {
        TXAllgTest::SetUp();
        store = tmp / "prj/Bau.sgdocs";
        // The store is there before the form loads, so no question about creating it comes up.
        fs::create_directories(store + "/Protokolle");
        fs::create_directories(tmp / "bin");
        writeFile(tmp / "bin/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"" + (tmp / "geoeffnet") + "\"\n");
        fs::permissions(tmp / "bin/xdg-open", fs::perms::owner_all);
        oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
        // The recording folder goes in front of the old PATH: xdg-open is found there first, while
        // an installed LibreOffice can still be found.
        setenv("PATH", (tmp / "bin:" + oldPath).c_str(), 1);
        // The path ends with a slash. It is a global, so TearDown empties it again.
        core::glTmpPf = tmp / "temp/";
        fs::create_directories(core::glTmpPf);
    }
    void TearDown() override
    {
        // The editors are told to quit while the manager still holds their clients. Only then is
        // the form unloaded and the closed clients are released. A client may have no server,
        // hence the check.
        for (const auto& c : f.m_TxEditors())
            if (c->Server())
                c->Server()->method("Quit", {com::Value(base::Variant(false)), com::Value(base::Variant(true))});
        // A test may end without a loaded form, for example when its load failed.
        if (f.isLoaded())
            forms::Unload(f);
        documents::TXAllgCls::ReleaseClosedClients();
        setenv("PATH", oldPath.c_str(), 1);
        core::glTmpPf.clear();
        TXAllgTest::TearDown();
    }
    void open(std::int32_t aktion = 1)
    {
        f.setAktion(aktion);
        forms::Load(f);
        // A failed ASSERT leaves only this helper; the calling test runs on.
        ASSERT_TRUE(f.m_StoreOpen());
    }
    // The save dialog answered with a file and the filter entry left chosen.
    void answerSave(const std::string& path, std::int16_t filter, forms::DialogRequest* seen = nullptr)
    {
        // The path and the filter are captured by value, because the dialog appears after this
        // helper has returned. The request's target is captured as a pointer, so the caller's
        // variable must live until then.
        ui.answerDialog(forms::DialogKind::Save, [=](forms::DialogRequest& r) {
            // Copied before the answer is filled in, so the caller sees what the program proposed
            // and not what the user chose.
            if (seen)
                *seen = r;
            r.fileName = path;
            r.filterIndex = filter;
            return true;
        });
    }
    void answerName(const std::string& name)
    {
        // The name is captured by value here too, as the input box comes up only later. Return
        // confirms it.
        ui.onShow<ui::YQ4InputBoxFrm>("YQ4InputBoxFrm", [this, name](ui::YQ4InputBoxFrm& box) {
            box.Im.setText(name);
            ui.press(box.Im, forms::vbKeyReturn);
        });
    }
    bool isCompoundFile(const std::string& path)
    {
        const std::string b = readFile(path);
        // Only the eight signature bytes at the start are compared, so this tells a compound file
        // from other content but says nothing about whether its streams are complete. The length
        // check lets short files count as no.
        return b.size() >= 8 && b.compare(0, 8, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1") == 0;
    }
    std::vector<std::string> listKeys()
    {
        std::vector<std::string> out;
        // Keys are full paths with the extension, which the shown texts lack. The tests can
        // therefore check the exact file.
        for (std::int32_t i = 1; i <= f.ListView.ListItems().Count(); ++i)
            out.push_back(f.ListView.ListItems().Item(i).Key());
        return out;
    }
    std::string store;
    std::string oldPath;
    documents::TXDokuVwFrm f;
};

class TXDokuVwNeuServer : public TXDokuVwNeuTest {
protected:
    void SetUp() override
    {
        TXDokuVwNeuTest::SetUp();
        // From here on the real server program answers, and it is also used at once to write the
        // template.
        registerTextora(TEXTORA_PROGRAM);
        // The standard template a new document starts from.
        auto s = std::make_shared<textserver::proxy::TextoraCls>();
        // Switched off because the template is only being made here, so there is none yet to start
        // from.
        s->let("UseDocTemplate", com::Value(base::Variant(false)));
        s->method("NewDoc", {com::Value(base::Variant(false)), com::Value(base::Variant(true))});
        s->method("SaveDocument", {com::Value(base::Variant(core::glDocVorlPf + "NORMAL.ZTV")),
                                   com::Value(base::Variant(std::int32_t{65536}))});
        s->method("Quit", {com::Value(base::Variant(false)), com::Value(base::Variant(true))});
    }
};

TEST_F(TXDokuVwNeuServer, KindFollowsTheChosenFilterAndABareNameGetsItsExtension)
{
    open(1);
    // The second row asks for kind 16, but the template filter is chosen, and the filter wins: the
    // file gets .ZTV and kind 4. The third row types the extension, which must not be added twice.
    struct Row {
        std::int32_t kind;        // the command's kind
        std::int16_t filter;      // the entry the user leaves chosen
        const char* typed;        // the name typed
        const char* expectedFile; // what lands on disk
        std::int32_t savedKind;   // the kind the editor was started with (DocType)
    } rows[] = {
        {16, 1, "Bericht", "Bericht.SGTD", 16},
        {16, 2, "Muster", "Muster.ZTV", 4},  // the template filter chosen while creating a text
        {16, 1, "Notiz.SGTD", "Notiz.SGTD", 16},
    };
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const Row& r = rows[i];
        SCOPED_TRACE(r.typed);
        forms::DialogRequest seen;
        answerSave(store + "/" + r.typed, r.filter, &seen);
        // Started with the command's kind; the file's name and final kind come from the dialog's
        // answer.
        f.CreateTxDocumentProc(r.kind, "");
        EXPECT_EQ(seen.title, res(25485));
        // The entry proposed follows from the command's kind. It is 1 in the second row too, where
        // the answer then picks 2.
        EXPECT_EQ(seen.filterIndex, 1);
        EXPECT_EQ(seen.initDir, store + "/");
        EXPECT_EQ(seen.flags, 526342);
        // Mode 1 offers the plan text document and the template only.
        EXPECT_EQ(seen.filter, documents::TXAllgCls::GetFileFilters(12));
        EXPECT_TRUE(isCompoundFile(store + "/" + r.expectedFile));
        // The clients add up over the rows, and their index counts from 1: after the third row
        // there are three, and the last has index 3. The ASSERT protects the calls to back()
        // below.
        ASSERT_EQ(f.m_TxEditors().size(), i + 1);
        EXPECT_EQ(f.m_TxEditors().back()->Index(), static_cast<std::int32_t>(i + 1));
        ASSERT_TRUE(f.m_TxEditors().back()->Server());
        EXPECT_EQ(base::CLng(f.m_TxEditors().back()->Server()->get("DocType")),
                  documents::TXAllgCls::GetFileTypeForKnownDocument(r.savedKind));
        // The new file must be in the list without a refresh by the test.
        const auto keys = listKeys();
        EXPECT_NE(std::find(keys.begin(), keys.end(), store + "/" + r.expectedFile), keys.end());
    }
}

TEST_F(TXDokuVwNeuServer, AClickOnTheNewButtonsFaceCreatesADocumentOfTheDefaultKind)
{
    open(1);
    const comctl::Tool& tool = f.Toolbar.Tools().Item(base::Variant(std::string("ID_NEW")));
    const forms::PixelRect r = f.Toolbar.toolRects().at(static_cast<std::size_t>(tool.Index() - 1));
    // The same path as a direct call with kind 16, but started by the mouse: the bare name "Knopf"
    // gets .SGTD here as well.
    answerSave(store + "/Knopf", 1);
    ui.mouseDown(f.Toolbar, forms::vbLeftButton, r.left + 3, (r.top + r.bottom) / 2);
    ui.mouseUp(f.Toolbar, forms::vbLeftButton, r.left + 3, (r.top + r.bottom) / 2);
    EXPECT_TRUE(isCompoundFile(store + "/Knopf.SGTD"));
    ASSERT_EQ(f.m_TxEditors().size(), 1u);
    ASSERT_TRUE(f.m_TxEditors().front()->Server());
    EXPECT_EQ(base::CLng(f.m_TxEditors().front()->Server()->get("DocType")),
              documents::TXAllgCls::GetFileTypeForKnownDocument(16));
}

TEST_F(TXDokuVwNeuServer, ATemplateStartsInTheTemplateFolder)
{
    open(1);
    forms::DialogRequest seen;
    // The folder is joined to the name without a slash, since glDocVorlPf already ends with one.
    answerSave(core::glDocVorlPf + "Neu", 2, &seen);
    f.CreateTxDocumentProc(4, "");
    // Kind 4 starts in the template folder with entry 2 proposed, whereas kind 16 starts in the
    // folder of the store.
    EXPECT_EQ(seen.initDir, core::glDocVorlPf);
    EXPECT_EQ(seen.filterIndex, 2);
    EXPECT_TRUE(isCompoundFile(core::glDocVorlPf + "Neu.ZTV"));
    EXPECT_EQ(f.m_TxEditors().size(), 1u);
}

TEST_F(TXDokuVwNeuTest, CancelCreatesNothingAndWithoutAFolderNoDialogAppears)
{
    // A form that was never loaded has no current folder, so the call must return before it shows
    // a dialog. The loaded form after it does reach the dialog, which is cancelled.
    documents::TXDokuVwFrm unloaded;
    unloaded.CreateTxDocumentProc(16, "");  // no folder node: the script expects no dialog
    open(1);
    ui.cancelDialog(forms::DialogKind::Save);
    f.CreateTxDocumentProc(16, "");
    EXPECT_TRUE(f.m_TxEditors().empty());
    EXPECT_TRUE(ui.messageBoxes().empty());
}

TEST_F(TXDokuVwNeuTest, ABareNameWhoseCompletedFileExistsIsAskedAbout)
{
    writeFile(store + "/Bericht.SGTD", "alt");
    open(1);
    // The typed path has no extension and names no existing file. The clash shows only once .SGTD
    // has been added, so the manager itself has to ask.
    answerSave(store + "/Bericht", 1);
    ui.answerMsgBox(forms::vbNo, "´Bericht.SGTD´");
    f.CreateTxDocumentProc(16, "");
    // No keeps the old content, and no editor is started, so this test needs no text server.
    EXPECT_EQ(readFile(store + "/Bericht.SGTD"), "alt");
    EXPECT_TRUE(f.m_TxEditors().empty());
}

TEST_F(TXDokuVwNeuTest, FromTemplateWithoutAChoiceOrCancelledShowsNoSaveDialog)
{
    open(1);
    // Without another choice the template choice dialog asks; cancelled.
    bool gezeigt = false;
    ui.onShow("TXDokVorlAuswFrm", [&](forms::Form& d) {
        gezeigt = true;
        // The cast to a reference throws if another form appears under this name. Button 2 cancels
        // the choice.
        ui.click(dynamic_cast<documents::TXDokVorlAuswFrm&>(d).Cmd(2));
    });
    f.NewFromTemplateProc();
    EXPECT_TRUE(gezeigt);
    EXPECT_TRUE(f.m_TxEditors().empty());
    bool asked = false;
    // The function takes the place of the choice dialog. An empty optional means that nothing was
    // chosen.
    documents::setTemplateChoice([&] {
        asked = true;
        return std::optional<std::string>();
    });
    f.NewFromTemplateProc();
    // The function refers to the local variable above, so it must be removed before the test ends.
    documents::setTemplateChoice(nullptr);
    EXPECT_TRUE(asked);
    EXPECT_TRUE(f.m_TxEditors().empty());
}

// ------------------------------------------------------------ office documents

class TXDokuVwOffice : public TXDokuVwNeuTest {
protected:
    void SetUp() override
    {
        TXDokuVwNeuTest::SetUp();
        // Either program name will do. A skip in SetUp leaves out the test body, while TearDown
        // still runs and puts PATH back.
        if (files::findInPath("soffice").empty() && files::findInPath("libreoffice").empty())
            GTEST_SKIP() << "LibreOffice (libreoffice-writer-nogui, -calc-nogui, -impress-nogui) is not installed";
    }
};

TEST_F(TXDokuVwOffice, TheKindsExtensionIsAlwaysAppendedAndTheDesktopOpensTheFile)
{
    open(1);
    const struct {
        // The typed name is taken as it is, so "Plan.doc" becomes "Plan.doc.DOC". Text documents
        // differ: there a typed extension is kept and not added again.
        std::int16_t kind;
        const char* typed;
        const char* file;
    } rows[] = {{0, "Plan", "Plan.DOC"}, {0, "Plan.doc", "Plan.doc.DOC"}, {1, "Liste", "Liste.XLS"},
                {2, "Folien", "Folien.PPT"}};
    std::string opened;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.typed);
        answerName(r.typed);
        f.CreateOfficeDocumentProc(r.kind);
        const std::string path = store + "/" + r.file;
        EXPECT_TRUE(isCompoundFile(path));
        opened += path + "\n";
        // The whole record is compared with the paths gathered so far, so a document opened twice
        // or not at all is noticed in its own row.
        EXPECT_EQ(readFile(tmp / "geoeffnet"), opened);
    }
    EXPECT_TRUE(ui.messageBoxes().empty());
    for (const char* name : {"Plan.DOC", "Plan.doc.DOC", "Liste.XLS", "Folien.PPT"}) {
        const auto keys = listKeys();
        EXPECT_NE(std::find(keys.begin(), keys.end(), store + "/" + name), keys.end()) << name;
    }
    // No temporary file is left beside the documents.
    for (const auto& e : fs::directory_iterator(store))
        EXPECT_NE(e.path().filename().string().rfind(".custra", 0), 0u) << e.path();
}

TEST_F(TXDokuVwOffice, AnExistingDocumentIsReplacedOnYesAndKeptOnNo)
{
    writeFile(store + "/Plan.DOC", "alt");
    open(1);
    answerName("Plan");
    // The question names the document as typed, without its extension.
    ui.answerMsgBox(forms::vbNo, "´Plan´");
    f.CreateOfficeDocumentProc(0);
    EXPECT_EQ(readFile(store + "/Plan.DOC"), "alt");
    EXPECT_EQ(ui.messageBoxes().back().caption, res(31630));
    EXPECT_EQ(ui.messageBoxes().back().style, 68);
    answerName("Plan");
    ui.answerMsgBox(forms::vbYes, "´Plan´");
    f.CreateOfficeDocumentProc(0);
    EXPECT_TRUE(isCompoundFile(store + "/Plan.DOC"));
}

TEST_F(TXDokuVwNeuTest, AnExistingDocumentStaysWhenTheNewOneCannotBeMade)
{
    writeFile(store + "/Plan.DOC", "alt");
    open(1);
    // PATH now holds only the recording folder, so the office program cannot be found even where
    // it is installed.
    setenv("PATH", (tmp / "bin").c_str(), 1);  // no office program to be found
    answerName("Plan");
    // Two boxes come in this order: the question about replacing, answered with Yes, and then the
    // error. The old file must survive the Yes, so it may be given up only once the new one has
    // been made.
    ui.answerMsgBox(forms::vbYes, "´Plan´");
    ui.answerMsgBox(forms::vbOK, "TXDokuVwFrm.CreateOfficeDocumentProc");
    f.CreateOfficeDocumentProc(0);
    EXPECT_EQ(readFile(store + "/Plan.DOC"), "alt");
    EXPECT_FALSE(fs::exists(tmp / "geoeffnet"));
}

TEST_F(TXDokuVwNeuTest, AnEmptyNameDoesNothingAndOnlyThreeKindsAreOffered)
{
    open(1);
    answerName("");
    f.CreateOfficeDocumentProc(0);
    EXPECT_TRUE(ui.messageBoxes().empty());
    for (std::int16_t k : {3, 4, 5, -1, 6})
        EXPECT_FALSE(documents::TXDokuVwFrm::IsOfficeKindAvailable(k)) << k;
    // The first three kinds depend on the machine, so the expected value is worked out here. The
    // kinds above are refused whether an office program is installed or not.
    const bool office = !files::findInPath("soffice").empty();
    for (std::int16_t k : {0, 1, 2})
        EXPECT_EQ(documents::TXDokuVwFrm::IsOfficeKindAvailable(k), office) << k;
}

// The Textora build that answers its own modal windows with Enter and logs
// them into tmp/fenster: the first save that fails shows the server's
// error box there, and the manager's message here.
class TXDokuVwNeuAnswering : public TXDokuVwNeuServer {
protected:
    void SetUp() override
    {
        TXDokuVwNeuServer::SetUp();
        // Set before a server of this build is started, since a process takes over its environment
        // at its start.
        setenv("CUSTRA_MODAL_LOG", (tmp / "fenster").c_str(), 1);
        // Replaces the registration made by the base, which has already used the ordinary build to
        // write the template.
        registerTextora(TEXTORA_ANSWERING_PROGRAM);
    }
    void TearDown() override
    {
        // The servers are ended in the base's TearDown, so the variable is removed only
        // afterwards.
        TXDokuVwNeuServer::TearDown();
        unsetenv("CUSTRA_MODAL_LOG");
    }
};

TEST_F(TXDokuVwNeuAnswering, AFailedFirstSaveIsReportedAndTheEditorKeepsTheDocument)
{
    // A folder holds the chosen name: the editor cannot write the file.
    fs::create_directories(store + "/Bericht.SGTD");
    open(1);
    answerSave(store + "/Bericht.SGTD", 1);
    ui.answerMsgBox(forms::vbOK, "´" + store + "/Bericht.SGTD´");
    f.CreateTxDocumentProc(16, "");
    const auto boxes = ui.messageBoxes();
    // Exactly one box: a folder with the chosen name brings no question about replacing, only the
    // report of the failure.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Das neue Dokument konnte nicht als ´" + store +
                                 "/Bericht.SGTD´ gespeichert werden.\r\n\r\nEs bleibt im Editor geöffnet; "
                                 "speichern Sie es dort unter einem anderen Namen.");
    EXPECT_EQ(boxes[0].caption, res(780));
    EXPECT_EQ(boxes[0].style, forms::vbExclamation);
    // The server showed its own error box first, answered there.
    const std::string log = readFile(tmp / "fenster");
    EXPECT_NE(log.find(" | Textora-Error | "), std::string::npos) << log;
    EXPECT_NE(log.find("TextoraFrm::SaveDocAsFile"), std::string::npos) << log;
    EXPECT_TRUE(fs::is_directory(store + "/Bericht.SGTD"));
    // The editor is still open with the new document, and the manager
    // keeps its client.
    ASSERT_EQ(f.m_TxEditors().size(), 1u);
    ASSERT_TRUE(f.m_TxEditors().front()->Server());
    EXPECT_EQ(base::CLng(f.m_TxEditors().front()->Server()->get("DocType")),
              documents::TXAllgCls::GetFileTypeForKnownDocument(16));
}

TEST_F(TXDokuVwNeuAnswering, TheServerLoadsTheLanguageTheStartUpKeptAndAsksNothingAboutIt)
{
    // The languages as the program's start-up writes them when none is set.
    core::Reg_SetValue(core::HKEY_CURRENT_USER, core::Programmschlüssel, "Korvane_Sprache", base::Variant(""));
    core::Reg_SetValue(core::HKEY_CURRENT_USER, core::Programmschlüssel, "Korvane_PRNSprache", base::Variant(""));
    // The settings are written first, because the language is initialised from them here.
    ASSERT_TRUE(core::G_InitSprache());
    open(1);
    answerSave(store + "/Sprache", 1);
    f.CreateTxDocumentProc(16, "");
    // The document must really exist. If no server had run, its log would contain no complaint
    // either, and the last two checks would pass for nothing.
    ASSERT_TRUE(isCompoundFile(store + "/Sprache.SGTD"));
    ASSERT_EQ(f.m_TxEditors().size(), 1u);
    // The server's own windows: none about an unknown language or a
    // missing language file.
    const std::string log = readFile(tmp / "fenster");
    EXPECT_EQ(log.find("Unbekannte Sprache!"), std::string::npos) << log;
    EXPECT_EQ(log.find("ist nicht vorhanden"), std::string::npos) << log;
}

} // namespace
