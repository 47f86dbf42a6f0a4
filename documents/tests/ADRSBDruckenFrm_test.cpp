// The serial-print manager with the real Textora and the document client:
// a print run of three letters (each on a page of its own, the salutation
// and country fields merged per letter as the print shows them), the
// control file stored in the main document and found again, and the label
// list's new main document.
#include "address/ADRAuswahl.h"
#include "address/ADRMailFrm.h"
#include "address/ADRSBDruckenFrm.h"
#include "documents/DocumentDialogs.h"
#include "documents/TXAllgCls.h"
#include "documents/tests/TXAllgSupport.h"
#include "platform/base/Error.h"
#include "platform/files/Office.h"
#include "platform/forms/Form.h"
#include "platform/forms/Runtime.h"
#include "platform/grid/Spread.h"
#include "textserver/TextoraProxy.h"
#include "textserver/TextoraSlots.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {

using base::Variant;
using com::Value;
using documents::TextoraPtr;
using documents::TXAllgCls;

class ManagerServer : public txtest::TXAllgTest {
protected:
    void SetUp() override
    {
        TXAllgTest::SetUp();
        // The manager's open dialog leaves the template folder current,
        // which goes with the test's folder.
        before = std::filesystem::current_path();
        registerTextora(TEXTORA_PROGRAM);
        std::filesystem::copy_file(std::string(CUSTRA_BINARY_DIR) + "/bin/ADR_Ländercodes.csv",
                                   core::glAdrPf + "ADR_Ländercodes.csv");
        // The program's client, with every server it sets up kept here; a
        // print run's server reports its letters to the recorder.
        documents::RegisterDocumentDialogs();
        address::setSerienbriefEditTxFile(
            [this](std::int32_t Action, const std::string& FilePath, std::int32_t whichDocument,
                   bool bUseDocTemplate, const std::string& TemplateFile, const Variant& DefaultDir, TextoraPtr& Tx,
                   std::int32_t SaveMode, bool bPredefinedVars, const std::string& DocTypeDesc,
                   std::int32_t InvisibleMenuItems, bool bHide, std::int32_t DefaultFormat,
                   const std::string& DefaultExt, const std::string& DefaultExtDesc, bool bUseStdDocType,
                   bool SBDruckAktiv) {
                auto client = std::make_shared<TXAllgCls>();
                const Variant r = client->EditTxFile(Action, FilePath, whichDocument, bUseDocTemplate, TemplateFile,
                                                     DefaultDir, Tx, SaveMode, bPredefinedVars, DocTypeDesc,
                                                     InvisibleMenuItems, bHide, DefaultFormat, DefaultExt,
                                                     DefaultExtDesc, bUseStdDocType, SBDruckAktiv);
                servers.push_back(Tx);
                if (SBDruckAktiv)
                    record(Tx);
                return r;
            });
    }
    void TearDown() override
    {
        for (const TextoraPtr& s : servers)
            if (s && !s->serverLost()) {
                try {
                    s->method("Quit", {Value(Variant(false)), Value(Variant(true))});
                } catch (const base::RuntimeError&) {
                    // Ended already.
                }
            }
        servers.clear();
        TXAllgCls::ReleaseClosedClients();
        address::setSerienbriefEditTxFile(nullptr);
        std::filesystem::current_path(before);
        TXAllgTest::TearDown();
    }

    // Per letter: the print job's page count once the manager has prepared
    // the letter, and the letter's text with its fields refreshed.
    void record(const TextoraPtr& tx)
    {
        auto before = tx->eventHandler();
        textserver::proxy::TextoraCls* s = tx.get();
        tx->setEventHandler([this, before, s](std::int32_t id, com::Args& a) {
            if (before)
                before(id, a);
            if (id == textserver::EvBeforePrintingLetter) {
                // A merge for mails has no print job.
                if (const com::ObjectPtr pp = a[1].value.object) {
                    com::Args none;
                    pagesAtLetter.push_back(base::CLng(
                        pp->invoke(pp->idOfName("PageCount"), com::InvokeKind::PropertyGet, none).variant));
                }
                s->method("UpdateFieldValues");
                letterTexts.push_back(base::CStr(s->get("Text")));
            } else if (id == textserver::EvOnLettersPrinted) {
                if (const com::ObjectPtr pp = a[0].value.object) {
                    com::Args none;
                    pagesAtEnd =
                        base::CLng(pp->invoke(pp->idOfName("PageCount"), com::InvokeKind::PropertyGet, none).variant);
                }
            }
        });
    }

    // A serial-letter main document "[salutation] [short salutation]
    // [country]" saved in the server's own format.
    std::string mainDocument()
    {
        const std::string path = core::glDocVorlPf + "Rundschreiben.SbDrVo";
        textserver::proxy::TextoraCls s;
        s.let("ShowSaveChangesMsg", Value(Variant(false)));
        s.let("UseDocTemplate", Value(Variant(false)));
        s.let("DocType", Value(Variant(TXAllgCls::GetFileTypeForKnownDocument(documents::KD_SB_DRUCKVORLAGE))));
        s.method("NewDoc", {Value(Variant(false)), Value(Variant(true))});
        for (std::int16_t id : {2018, 2024, 2025})
            s.method("AddInsertableVar",
                     {Value(Variant::arrayOf({Variant(id), Variant(std::int32_t(16)), Variant(std::int32_t(0)),
                                              Variant("{V" + std::to_string(id) + "}"), Variant(""), Variant(""),
                                              Variant(std::int32_t(-1))}))});
        s.method("InsertableVarsFreeExtra");
        s.let("Text", Value(Variant("[] [] []")));
        // From the back, so that the earlier positions stay where they are.
        const std::pair<std::int32_t, std::int16_t> fields[] = {{7, 2025}, {4, 2024}, {1, 2018}};
        for (const auto& [pos, id] : fields) {
            s.let("SelStart", Value(Variant(pos)));
            EXPECT_GT(base::CInt(s.method("InsertField", {Value(Variant(id))}).variant), 0) << id;
        }
        EXPECT_TRUE(base::CBool(s.method("SaveDocument", {Value(Variant(path)),
                                                          Value(Variant(std::int32_t(textserver::INTERNAL)))})
                                    .variant));
        s.method("Quit", {Value(Variant(false)), Value(Variant(true))});
        return path;
    }

    // A control file of three letters: sex codes m, w, M and countries DE,
    // the home country and none.
    std::string controlFile(bool mail = false)
    {
        forms::Form h{"ADRDruckenFrm"};
        grid::Spread SB{&h, "SB", {}};
        address::SteuerGridEinrichten(SB);
        SB.setMaxRows(3);
        const char* rows[3][3] = {{"ALPHA", "m", "DE"}, {"BETA", "w", "AT"}, {"GAMMA", "M", ""}};
        for (std::int32_t r = 1; r <= 3; ++r) {
            SB.setCellText(1, r, rows[r - 1][0]);
            SB.setCellText(18, r, rows[r - 1][1]);
            SB.setCellText(28, r, rows[r - 1][2]);
        }
        if (mail) {
            // The second letter has no address.
            SB.setCellText(27, 1, "alpha@kunde.test");
            SB.setCellText(27, 3, "gamma@kunde.test");
        }
        const std::string path = core::glDocVorlPf + "Kunden.SBSt";
        EXPECT_TRUE(SB.SaveToFile(path, false)) << SB.FileError();
        return path;
    }

    // A control file of two recipients with their address blocks.
    std::string empfaenger()
    {
        forms::Form h{"ADRDruckenFrm"};
        grid::Spread SB{&h, "SB", {}};
        address::SteuerGridEinrichten(SB);
        SB.setMaxRows(2);
        // Salutation 4, names 5 and 6, street 10, postcode 8, town 9, country 28.
        const std::pair<std::int32_t, const char*> rows[2][7] = {
            {{1, "GRUBER"}, {4, "Firma"}, {5, "Hochbau Gruber GmbH"}, {6, "Bauleitung"}, {10, "Hauptplatz 3"},
             {8, "8010"}, {9, "Graz"}},
            {{1, "HUBER"}, {4, "Herrn"}, {5, "Ing. Max Huber"}, {6, ""}, {10, "Lindenweg 7"}, {8, "80331"}, {9, "München"}},
        };
        for (std::int32_t r = 1; r <= 2; ++r)
            for (const auto& [col, text] : rows[r - 1])
                SB.setCellText(col, r, text);
        SB.setCellText(28, 2, "DE");
        const std::string steuer = core::glDocVorlPf + "Empfaenger.SBSt";
        EXPECT_TRUE(SB.SaveToFile(steuer, false)) << SB.FileError();
        return steuer;
    }

    // A run to the hidden screen preview: the main document doc (none: the
    // one the manager has) with the control file steuer.
    void amBildschirm(address::ADRSBDruckenFrm& f, const std::string& doc, const std::string& steuer)
    {
        if (!doc.empty()) {
            ui.answerFile(forms::DialogKind::Open, doc);
            ui.click(f.cmdHaupt(1));
        }
        ui.answerFile(forms::DialogKind::Open, steuer);
        ui.click(f.cmdDatQu(1));
        f.setBildschirmModus(3);
        ui.click(f.CmdPrint(0));
    }

    std::unique_ptr<address::ADRSBDruckenFrm> manager(std::int16_t art)
    {
        auto f = std::make_unique<address::ADRSBDruckenFrm>();
        f->setDruckArt(art);
        forms::Load(*f);
        return f;
    }

    std::vector<TextoraPtr> servers;
    std::vector<std::int32_t> pagesAtLetter;
    std::vector<std::string> letterTexts;
    std::int32_t pagesAtEnd = -1;
    std::filesystem::path before;
};

TEST_F(ManagerServer, ThreeLettersStartOnNewPagesWithoutABlankPageBetweenThemAndCarryTheirValues)
{
    const std::string doc = mainDocument(), steuer = controlFile();
    auto f = manager(1);
    ui.answerFile(forms::DialogKind::Open, doc);
    ui.click(f->cmdHaupt(1));
    // A new main document carries no control file yet.
    EXPECT_EQ(f->Hauptdokument(), doc);
    EXPECT_EQ(f->Steuerdatei(), "");
    ui.answerFile(forms::DialogKind::Open, steuer);
    ui.click(f->cmdDatQu(1));
    ASSERT_TRUE(f->CmdPrint(0).Enabled());
    EXPECT_TRUE(f->CmdPrint(2).Enabled());
    f->setBildschirmModus(3);  // the preview kept hidden
    ui.click(f->CmdPrint(0));

    // Letters 2 and 3 start on new pages, and no letter leaves a blank one.
    EXPECT_EQ(pagesAtLetter, (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(pagesAtEnd, 3);
    ASSERT_EQ(letterTexts.size(), 3u);
    EXPECT_EQ(letterTexts[0], "[geehrter Herr] [Herrn] [DEUTSCHLAND]");
    EXPECT_EQ(letterTexts[1], "[geehrte Frau] [Frau] []");
    EXPECT_EQ(letterTexts[2], "[] [] []");
    forms::Unload(*f);

    // The main document names its control file now.
    auto g = manager(1);
    ui.answerFile(forms::DialogKind::Open, doc);
    ui.click(g->cmdHaupt(1));
    EXPECT_EQ(g->Steuerdatei(), steuer);
    EXPECT_TRUE(g->cmdDatQu(2).Enabled());
    EXPECT_TRUE(g->CmdPrint(1).Enabled());
    forms::Unload(*g);
}

// The templates the set-up installs hold the recipient's address block: a
// serial letter and a label run from them carry each recipient's address.
TEST_F(ManagerServer, TheInstalledTemplatesPrintTheRecipientsAddressBlock)
{
    const std::string steuer = empfaenger();
    const std::pair<std::int16_t, const char*> kinds[] = {{1, "Serienbrief.SbDrVo"}, {2, "Etiketten.EtDrVo"}};
    for (const auto& [art, name] : kinds) {
        SCOPED_TRACE(name);
        const std::string doc = core::glDocVorlPf + name;
        std::filesystem::copy_file(std::string(CUSTRA_BINARY_DIR) + "/bin/Dokumentvorlagen/" + name, doc,
                                   std::filesystem::copy_options::overwrite_existing);
        letterTexts.clear();
        auto f = manager(art);
        ui.answerFile(forms::DialogKind::Open, doc);
        ui.click(f->cmdHaupt(1));
        ui.answerFile(forms::DialogKind::Open, steuer);
        ui.click(f->cmdDatQu(1));
        ASSERT_TRUE(f->CmdPrint(0).Enabled());
        f->setBildschirmModus(3);
        ui.click(f->CmdPrint(0));
        ASSERT_EQ(letterTexts.size(), 2u);
        EXPECT_EQ(letterTexts[0], "Firma\nHochbau Gruber GmbH\nBauleitung\nHauptplatz 3\n8010 Graz\n");
        EXPECT_EQ(letterTexts[1], "Herrn\nIng. Max Huber\n\nLindenweg 7\n80331 München\nDEUTSCHLAND");
        forms::Unload(*f);
    }
}

// A main document the manager's own roads make: created in step 1, its
// fields inserted in the editor, and saved as Word 97, as Word 2007 or as
// RTF, which keep the fields' names only; the installed template saved as
// Word the same way. Each run merges every letter with its fields filled.
TEST_F(ManagerServer, AMainDocumentSavedAsWordOrRtfIsMergedWithItsFieldsFilled)
{
    if (files::officeProgram().empty())
        GTEST_SKIP() << "LibreOffice (libreoffice-writer-nogui) is not installed";
    const std::string steuer = empfaenger();
    const struct {
        const char* name;
        std::int32_t format;
    } saves[] = {{"Brief.doc", textserver::MS_WORD}, {"Brief.docx", textserver::MS_WORD}, {"Brief.rtf", textserver::RTF}};
    for (const auto& save : saves) {
        SCOPED_TRACE(save.name);
        letterTexts.clear();
        auto f = manager(1);
        const std::size_t before = servers.size();
        ui.click(f->cmdHaupt(0));
        ASSERT_EQ(servers.size(), before + 1);
        const TextoraPtr tx = servers.back();
        tx->let("Text", Value(Variant("An [] in []\nSeite")));
        const std::pair<std::int32_t, std::int16_t> fields[] = {{10, 2010}, {4, 2004}};
        for (const auto& [pos, id] : fields) {
            tx->let("SelStart", Value(Variant(pos)));
            ASSERT_GT(base::CInt(tx->method("InsertField", {Value(Variant(id))}).variant), 0) << id;
        }
        const std::string path = core::glDocVorlPf + save.name;
        ASSERT_EQ(base::CLng(tx->method("SaveDocument", {Value(Variant(path)), Value(Variant(save.format))}).variant), 1);
        TXAllgCls::ReleaseClosedClients();
        EXPECT_EQ(f->Hauptdokument(), path);
        amBildschirm(*f, "", steuer);
        ASSERT_EQ(letterTexts.size(), 2u);
        EXPECT_EQ(letterTexts[0], "An [Hochbau Gruber GmbH] in [Graz]\nSeite");
        EXPECT_EQ(letterTexts[1], "An [Ing. Max Huber] in [München]\nSeite");
        forms::Unload(*f);
    }
    // The installed template, opened in the editor and saved as Word.
    const std::string doc = core::glDocVorlPf + "Serienbrief.SbDrVo", word = core::glDocVorlPf + "Serienbrief.doc";
    std::filesystem::copy_file(std::string(CUSTRA_BINARY_DIR) + "/bin/Dokumentvorlagen/Serienbrief.SbDrVo", doc,
                               std::filesystem::copy_options::overwrite_existing);
    {
        TextoraPtr editor;
        auto client = std::make_shared<TXAllgCls>();
        ASSERT_EQ(base::CInt(client->EditTxFile(1, doc, 0, false, "", Variant(core::glDocVorlPf), editor, 2, true, "",
                                                0, true, textserver::INTERNAL, "", "", true, false)),
                  1);
        servers.push_back(editor);
        ASSERT_EQ(base::CLng(editor->method("SaveDocument", {Value(Variant(word)), Value(Variant(std::int32_t(textserver::MS_WORD)))}).variant), 1);
    }
    letterTexts.clear();
    auto f = manager(1);
    amBildschirm(*f, word, steuer);
    ASSERT_EQ(letterTexts.size(), 2u);
    EXPECT_EQ(letterTexts[0].rfind("Firma\nHochbau Gruber GmbH\nBauleitung\nHauptplatz 3\n8010 Graz\n", 0), 0u)
        << letterTexts[0];
    EXPECT_EQ(letterTexts[1].rfind("Herrn\nIng. Max Huber\n\nLindenweg 7\n80331 München\nDEUTSCHLAND", 0), 0u)
        << letterTexts[1];
    forms::Unload(*f);
}

TEST_F(ManagerServer, AMainDocumentItCannotFillIsRefusedBeforeTheRunNamingTheFileItNeeds)
{
    const std::string steuer = controlFile();
    // Plain text, and an RTF letter without a single field.
    const std::pair<const char*, const char*> files[] = {
        {"Brief.txt", "Sehr geehrte Damen und Herren"},
        {"Ohne.rtf", "{\\rtf1\\ansi Sehr geehrte Damen und Herren\\par}"}};
    for (const auto& [name, content] : files) {
        SCOPED_TRACE(name);
        const std::string path = core::glDocVorlPf + name;
        std::ofstream(path, std::ios::binary) << content;
        auto f = manager(1);
        ui.answerFile(forms::DialogKind::Open, path);
        ui.click(f->cmdHaupt(1));
        ui.answerFile(forms::DialogKind::Open, steuer);
        ui.click(f->cmdDatQu(1));
        f->setBildschirmModus(3);
        const std::size_t shownBefore = ui.messageBoxes().size();
        ui.answerMsgBox(forms::vbOK, "´" + path + "´");
        ui.click(f->CmdPrint(0));
        const auto boxes = ui.messageBoxes();
        ASSERT_EQ(boxes.size(), shownBefore + 1);
        EXPECT_NE(boxes.back().text.find("*.SbDrVo"), std::string::npos) << boxes.back().text;
        EXPECT_TRUE(letterTexts.empty());
        EXPECT_TRUE(pagesAtLetter.empty());
        forms::Unload(*f);
    }
}

TEST_F(ManagerServer, AStoredControlFileThatIsGoneLeavesTheControlFileAsItWas)
{
    const std::string doc = mainDocument(), steuer = controlFile();
    {
        textserver::proxy::TextoraCls s;
        s.method("SetSerialLetterDataSource", {Value(Variant(doc)), Value(Variant(core::glDocVorlPf + "Weg.SBSt"))});
        EXPECT_EQ(base::CStr(s.method("GetSerialLetterDataSource", {Value(Variant(doc))}).variant),
                  core::glDocVorlPf + "Weg.SBSt");
    }
    auto f = manager(2);
    ui.answerFile(forms::DialogKind::Open, steuer);
    ui.click(f->cmdDatQu(1));
    ui.answerFile(forms::DialogKind::Open, doc);
    ui.click(f->cmdHaupt(1));
    EXPECT_EQ(f->Steuerdatei(), steuer);
    EXPECT_TRUE(f->CmdPrint(0).Enabled());
    // Labels are not mailed.
    EXPECT_FALSE(f->CmdPrint(2).Enabled());
    EXPECT_FALSE(f->CmdPrint(2).Visible());
    forms::Unload(*f);
}

TEST_F(ManagerServer, ANewLabelDocumentIsALabelTemplateWhoseSavedPathBecomesTheMainDocument)
{
    auto f = manager(2);
    ui.click(f->cmdHaupt(0));
    ASSERT_EQ(servers.size(), 1u);
    const TextoraPtr tx = servers[0];
    EXPECT_EQ(base::CLng(tx->get("DocType")), TXAllgCls::GetFileTypeForKnownDocument(documents::KD_ET_DRUCKVORLAGE));
    EXPECT_EQ(base::CStr(tx->get("FileFilterExtension", {Value(Variant(std::int16_t{1}))})), ".EtDrVo");
    EXPECT_FALSE(f->cmdHaupt(2).Enabled());
    // The editor saves: its path is the main document.
    const std::string path = core::glDocVorlPf + "Etiketten.EtDrVo";
    tx->method("SaveDocument", {Value(Variant(path)), Value(Variant(std::int32_t(textserver::INTERNAL)))});
    TXAllgCls::ReleaseClosedClients();
    EXPECT_EQ(f->Hauptdokument(), path);
    EXPECT_TRUE(f->cmdHaupt(2).Enabled());
    // Creating again discards the first editor without a question.
    ui.click(f->cmdHaupt(0));
    ASSERT_EQ(servers.size(), 2u);
    EXPECT_NE(servers[1], tx);
    forms::Unload(*f);
}

// The main document open in an editor (a Textora of its own) and edited
// from the manager: the user is asked first, as on every road that opens a
// document for editing.
TEST_F(ManagerServer, EditingAMainDocumentOpenInAnotherEditorAsksFirst)
{
    auto f = manager(2);
    ui.click(f->cmdHaupt(0));
    ASSERT_EQ(servers.size(), 1u);
    const std::string path = core::glDocVorlPf + "Etiketten.EtDrVo";
    servers[0]->method("SaveDocument", {Value(Variant(path)), Value(Variant(std::int32_t(textserver::INTERNAL)))});
    TXAllgCls::ReleaseClosedClients();
    ASSERT_EQ(f->Hauptdokument(), path);
    ui.answerMsgBox(forms::vbNo, "Das Dokument \u201EEtiketten.EtDrVo\u201C ist seit ");
    ui.click(f->cmdHaupt(2));
    ASSERT_EQ(servers.size(), 2u);
    EXPECT_FALSE(servers[1]);
    ui.answerMsgBox(forms::vbYes, "Möchten Sie es trotzdem öffnen?");
    ui.click(f->cmdHaupt(2));
    ASSERT_EQ(servers.size(), 3u);
    ASSERT_TRUE(servers[2]);
    EXPECT_EQ(base::CStr(servers[2]->get("DocStoreName")), path);
    servers[2]->method("Quit", {Value(Variant(false)), Value(Variant(true))});
    forms::Unload(*f);
}

TEST_F(ManagerServer, MailOutputMergesEachRecipientsLetterWithoutStartingPages)
{
    // The mail program records its arguments, one a line.
    const std::string bin = core::glDocVorlPf + "bin", args = core::glDocVorlPf + "xdg-args";
    std::filesystem::create_directories(bin);
    std::ofstream(bin + "/xdg-email") << "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" << args << "'\nexit 0\n";
    std::filesystem::permissions(bin + "/xdg-email", std::filesystem::perms::owner_all);
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (bin + ":" + oldPath).c_str(), 1);
    setenv("CUSTRA_SECRET_DIR", (core::glDocVorlPf + "secrets").c_str(), 1);
    core::glTmpPf = core::glDocVorlPf + "tmp/";
    std::filesystem::create_directories(core::glTmpPf);

    const std::string doc = mainDocument(), steuer = controlFile(true);
    auto f = manager(1);
    ui.answerFile(forms::DialogKind::Open, doc);
    ui.click(f->cmdHaupt(1));
    ui.answerFile(forms::DialogKind::Open, steuer);
    ui.click(f->cmdDatQu(1));
    std::vector<MailDestination> handedOver;
    ui.onShow<ADRMailFrm>("ADRMailFrm", [&](ADRMailFrm& m) {
        handedOver = m.Destinations();
        EXPECT_TRUE(m.Textora());
        ui.click(m.optSendEngine(1));
        m.Im(0).setText("Rundschreiben");
        ui.answerMsgBox(forms::vbOK, res(27885).substr(0, 30));
        ui.click(m.cmd(1));
        EXPECT_EQ(m.HandedOver(), 2);
        ui.click(m.cmd(0));
    });
    ui.click(f->CmdPrint(2));
    setenv("PATH", oldPath.c_str(), 1);
    unsetenv("CUSTRA_SECRET_DIR");
    forms::Unload(*f);

    // One recipient a row, the blank address included, named by match code.
    ASSERT_EQ(handedOver.size(), 3u);
    EXPECT_EQ(handedOver[0].Address, "alpha@kunde.test");
    EXPECT_EQ(handedOver[0].Alias, "ALPHA");
    EXPECT_EQ(handedOver[1].Address, "");
    EXPECT_EQ(handedOver[2].Alias, "GAMMA");
    // Each letter as its row makes it; a merge has no print job to page.
    EXPECT_TRUE(pagesAtLetter.empty());
    const std::string recorded = txtest::TXAllgTest::readFile(args);
    const auto alpha = recorded.find("mailto:alpha%40kunde.test"), gamma = recorded.find("mailto:gamma%40kunde.test");
    ASSERT_NE(alpha, std::string::npos) << recorded;
    ASSERT_NE(gamma, std::string::npos) << recorded;
    const auto first = recorded.find("[geehrter Herr] [Herrn] [DEUTSCHLAND]");
    EXPECT_LT(first, alpha) << recorded;
    EXPECT_NE(recorded.find("[] [] []", alpha), std::string::npos) << recorded;
    EXPECT_EQ(recorded.find("geehrte Frau"), std::string::npos) << recorded;
}

} // namespace
