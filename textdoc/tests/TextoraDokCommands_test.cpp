// The editor's file commands: dialog filters and remembered types, the
// save-changes question, save and save-as in both save modes, open, and a
// new document from the template.
#include "textdoc/TextoraDokCommands.h"

#include "DokTestSupport.h"

#include "platform/files/Office.h"
#include "platform/forms/CommonDialog.h"

#include <gtest/gtest.h>

#include <fstream>

#include <filesystem>
#include <map>

namespace {

using namespace doktest;
using documents::TextoraDokCommands;

class CommandsHost : public documents::TextoraCommandsHost {
public:
    void raiseOnSaveDocument(const std::string& name, std::int32_t& result) override {
        events.push_back("OnSaveDocument " + name);
        result = clientResult;
    }
    void raiseOnSaveDocumentAs(const std::string& name, std::int32_t& result) override {
        events.push_back("OnSaveDocumentAs " + name);
        result = clientResult;
    }
    void raiseOnOpenDocument(std::int32_t& result) override {
        events.push_back("OnOpenDocument");
        result = clientResult;
    }
    void raiseOnNewDocument(std::int16_t sender) override { events.push_back("OnNewDocument " + std::to_string(sender)); }
    std::optional<std::string> readSetting(const std::string& name) override {
        auto it = settings.find(name);
        return it == settings.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    void writeSetting(const std::string& name, const std::string& value) override { settings[name] = value; }

    std::vector<std::string> events;
    std::map<std::string, std::string> settings;
    std::int32_t clientResult = 1;
};

class CommandsTest : public TextoraDokTest {
protected:
    CommandsTest() {
        cmd.saveMode = 2;
        cmd.UseDocTemplate = false;
    }
    // The next save or open dialog answers OK with path and filter index.
    void answer(forms::DialogKind kind, const std::string& path, std::int16_t index,
                forms::DialogRequest* seen = nullptr) {
        ui.answerDialog(kind, [=](forms::DialogRequest& r) {
            if (seen) *seen = r;
            r.fileName = path;
            r.filterIndex = index;
            return true;
        });
    }
    CommandsHost events;
    TextoraDokCommands cmd{dok, events};
};

TEST(FileTypes, FiltersAndPositionsOfTheTable) {
    auto table = documents::DefaultFileTypes();
    std::int16_t n = 0;
    EXPECT_EQ(documents::CreateFileDialogFilter(table, true, &n),
              "Zelm Textdokument|*.ztd|Zelm Dokumentvorlage|*.ztv|Word-Dokument (*.doc)|*.doc|Webseite (*.htm)|*.htm|"
              "Rich Text Format (*.rtf)|*.rtf|Nur Text (*.txt)|*.txt|Adobe PDF (*.pdf)|*.pdf|");
    EXPECT_EQ(n, 7);
    documents::CreateFileDialogFilter(table, false, &n);
    EXPECT_EQ(n, 6); // no PDF to open
    struct Case {
        const char* what;
        bool secondEnabled;
        std::int32_t format;
        std::int16_t index;
    };
    const Case cases[] = {
        {"own document first", true, 3, 1},
        {"PDF last", true, 12, 7},
        {"Word third", true, 9, 3},
        {"Word with the template disabled", false, 9, 2},
        {"disabled template", false, 65536, -1},
        {"unknown format", true, 99, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto t = table;
        t[1].enabled = c.secondEnabled;
        EXPECT_EQ(documents::GetFilterIndexForFileFormat(t, c.format), c.index);
    }
    const std::pair<std::int32_t, std::int32_t> formats[] = {{0, 3}, {1, 3}, {2, 65536}, {6, 1}, {7, 12}, {8, 3}, {-5, 3}};
    for (auto [index, format] : formats) {
        SCOPED_TRACE(index);
        EXPECT_EQ(documents::GetFileFormatForFilterIndex(table, index), format);
    }
}

TEST_F(CommandsTest, SaveChangesQuestion) {
    dok.modified = true;
    cmd.ShowSaveChangesMsg = false;
    EXPECT_EQ(cmd.AskSaveChanges(true), 7); // discarded without a question
    cmd.ShowSaveChangesMsg = true;
    EXPECT_EQ(cmd.AskSaveChanges(false), 6);
    const std::pair<std::int16_t, std::int32_t> answers[] = {{forms::vbYes, 6}, {forms::vbNo, 7}, {forms::vbCancel, 2}};
    for (auto [button, result] : answers) {
        SCOPED_TRACE(button);
        ui.answerMsgBox(button, "23810");
        EXPECT_EQ(cmd.AskSaveChanges(true), result);
    }
    EXPECT_EQ(ui.messageBoxes().back().style, forms::vbYesNoCancel | forms::vbQuestion);
    dok.modified = false;
    EXPECT_EQ(cmd.AskSaveChanges(true), 7);
    EXPECT_EQ(cmd.AskSaveChanges(false), 7);
}

TEST_F(CommandsTest, ClosingAModifiedDocumentWithoutQuestionDiscardsIt) {
    cmd.ShowSaveChangesMsg = false;
    dok.modified = true;
    dok.currentName = file("alt.ztd");
    EXPECT_TRUE(cmd.CloseCurDoc());
    EXPECT_EQ(dok.currentName, "");
    EXPECT_EQ(dok.currentFormat, 0);
    EXPECT_FALSE(std::filesystem::exists(file("alt.ztd")));
}

TEST_F(CommandsTest, SaveUnderThePlainTextNameGoesThroughSaveAs) {
    dok.currentName = file("notiz.txt");
    dok.currentFormat = 1;
    ui.cancelDialog(forms::DialogKind::Save);
    EXPECT_EQ(cmd.SaveDocProc(), -1);
    EXPECT_EQ(dok.currentName, file("notiz.txt")); // cancel changes nothing
    EXPECT_FALSE(std::filesystem::exists(file("notiz.txt")));

    // An own document saves under its name and carries the clock forward.
    form.Txt.setText("Inhalt");
    dok.currentName = file("plan.ztd");
    dok.currentFormat = 3;
    dok.CurDocSettings.TotalEditingTime = 10;
    base::advanceFixedClock(2 * 60000);
    EXPECT_EQ(cmd.SaveDocProc(), 1);
    EXPECT_TRUE(std::filesystem::exists(file("plan.ztd")));
    EXPECT_EQ(dok.CurDocSettings.TotalEditingTime, 12);
    EXPECT_EQ(dok.CurrentEditingTime(), 12);
}

TEST_F(CommandsTest, SaveAsTakesTheTitleFromTheNameAndRemembersTheType) {
    form.Txt.setText("Protokoll");
    forms::DialogRequest seen;
    answer(forms::DialogKind::Save, file("Protokoll.Baustelle.ztd"), 1, &seen);
    EXPECT_EQ(cmd.SaveDocAsProc(), 1);
    EXPECT_EQ(seen.flags, 2054);
    EXPECT_EQ(seen.defaultExt, "ztd");
    EXPECT_EQ(seen.filterIndex, 1);
    EXPECT_NE(seen.title.find("23795"), std::string::npos);
    EXPECT_EQ(dok.CurDocSettings.DocTitle, "Protokoll");
    EXPECT_EQ(dok.currentName, file("Protokoll.Baustelle.ztd"));
    EXPECT_EQ(events.settings["LastSaveType"], "3");

    // A name without a dot leaves an empty title empty; RTF is remembered.
    dok.CurDocSettings.DocTitle = "";
    answer(forms::DialogKind::Save, file("ohnepunkt"), 5, &seen);
    EXPECT_EQ(cmd.SaveDocAsProc(), 1);
    EXPECT_EQ(dok.CurDocSettings.DocTitle, "");
    EXPECT_EQ(dok.currentFormat, 5);
    EXPECT_EQ(events.settings["LastSaveType"], "5");

    // For a new document the remembered type is preselected (with the
    // template disabled, Word moves to position 2).
    dok.currentName.clear();
    dok.currentFormat = 0;
    events.settings["LastSaveType"] = "9";
    cmd.FileTypes[1].enabled = false;
    forms::DialogRequest preset;
    ui.answerDialog(forms::DialogKind::Save, [&](forms::DialogRequest& r) {
        preset = r;
        return false;
    });
    EXPECT_EQ(cmd.SaveDocAsProc(), -1);
    EXPECT_EQ(preset.filterIndex, 2);
}

// An opened file proposes its own name, folder and type, whatever type the
// last save chose.
TEST_F(CommandsTest, SaveAsAfterOpeningProposesTheFilesNameAndType) {
    const std::string folder = tmp / "Projekt";
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/Baubesprechung.rtf";
    std::ofstream(path, std::ios::binary) << "{\\rtf1\\ansi Besprechung\\par}";
    events.settings["LastSaveType"] = "3";
    answer(forms::DialogKind::Open, path, 1);
    ASSERT_EQ(cmd.OpenDocProc(), 1);
    forms::DialogRequest seen;
    ui.answerDialog(forms::DialogKind::Save, [&](forms::DialogRequest& r) {
        seen = r;
        return false;
    });
    EXPECT_EQ(cmd.SaveDocAsProc(), -1);
    EXPECT_EQ(seen.fileName, "Baubesprechung.rtf");
    EXPECT_EQ(seen.initDir, folder);
    EXPECT_EQ(seen.filterIndex, documents::GetFilterIndexForFileFormat(cmd.FileTypes, documents::fmtRtf));
    EXPECT_EQ(dok.currentName, path); // a cancelled save changes nothing
}

TEST_F(CommandsTest, MasterModeLeavesTheStoringToTheClient) {
    cmd.saveMode = 1;
    dok.currentName = "/projekt/brief.ztd";
    events.clientResult = 1;
    EXPECT_EQ(cmd.SaveDocProc(), 1);
    events.clientResult = 0;
    EXPECT_EQ(cmd.SaveDocAsProc(), 0);
    cmd.NewDocProc(2);
    EXPECT_EQ(events.events, (std::vector<std::string>{"OnSaveDocument /projekt/brief.ztd",
                                                       "OnSaveDocumentAs /projekt/brief.ztd", "OnNewDocument 2"}));
    cmd.saveMode = 3;
    EXPECT_EQ(cmd.SaveDocProc(), 0);
    EXPECT_EQ(cmd.SaveDocAsProc(), 0);
}

TEST_F(CommandsTest, OpenCancelledRestoresTheNameAndOpenedFileIsRemembered) {
    form.Txt.setText("Zum Öffnen");
    ASSERT_EQ(dok.SaveDocAsFile(file("offen.ztd"), 3), 1);
    dok.currentName = file("vorher.ztd");
    dok.currentFormat = 3;
    ui.cancelDialog(forms::DialogKind::Open);
    EXPECT_EQ(cmd.OpenDocProc(), 0);
    EXPECT_EQ(dok.currentName, file("vorher.ztd"));
    EXPECT_EQ(dok.currentFormat, 3);

    form.Txt.setText("");
    forms::DialogRequest seen;
    answer(forms::DialogKind::Open, file("offen.ztd"), 1, &seen);
    EXPECT_EQ(cmd.OpenDocProc(), 1);
    EXPECT_EQ(seen.flags, 6148);
    EXPECT_EQ(form.Txt.text(), "Zum Öffnen");
    EXPECT_EQ(dok.currentName, file("offen.ztd"));
    EXPECT_EQ(events.settings["LastOpenType"], "3");
}

TEST_F(CommandsTest, AFileIsReadAsWhatItIsWhateverFilterWasChosen) {
    // An RTF named .sgtd, an RTF named .rtf, a plain text: each opened with
    // the own-document filter preselected (index 1).
    {
        std::ofstream(file("Brief 16.03.2026.sgtd"), std::ios::binary) << "{\\rtf1\\ansi Gr\\'fc\\'dfe aus RTF\\par}";
        std::ofstream(file("andere.rtf"), std::ios::binary) << "{\\rtf1\\ansi Zweites RTF\\par}";
        std::ofstream(file("notiz.TXT"), std::ios::binary) << "Nur Text";
    }
    struct Row {
        const char* name;
        const char* text;
        std::int32_t format;
    };
    const Row rows[] = {
        {"Brief 16.03.2026.sgtd", "Grüße aus RTF", documents::fmtRtf},
        {"andere.rtf", "Zweites RTF", documents::fmtRtf},
        {"notiz.TXT", "Nur Text", documents::fmtAnsiText},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        form.Txt.setText("");
        answer(forms::DialogKind::Open, file(r.name), 1);
        EXPECT_EQ(cmd.OpenDocProc(), 1);
        EXPECT_EQ(form.Txt.text(), r.text);
        EXPECT_EQ(dok.currentFormat, r.format);
        EXPECT_EQ(dok.currentName, file(r.name));
        EXPECT_EQ(events.settings["LastOpenType"], "3"); // the chosen type is remembered
    }
    // An own document keeps the chosen filter's format.
    form.Txt.setText("Eigen");
    ASSERT_EQ(dok.SaveDocAsFile(file("eigen.ztd"), 3), 1);
    form.Txt.setText("");
    answer(forms::DialogKind::Open, file("eigen.ztd"), 1);
    EXPECT_EQ(cmd.OpenDocProc(), 1);
    EXPECT_EQ(form.Txt.text(), "Eigen");
    EXPECT_EQ(dok.currentFormat, 3);
}

TEST_F(CommandsTest, NewDocumentFromTheTemplateOrPlainWhenItCannotLoad) {
    cmd.NewDocSettings.DocAuthor = "wird ersetzt";
    cmd.NewDocSettings.DocCompany = "Neue Firma";
    cmd.NewDocSettings.doc.PageMarginLeft = 300;
    cmd.DocType = 4;
    cmd.DocTypeDesc = "Protokoll";
    form.Txt.setText("alter Text");
    dok.currentName = file("alt.ztd");

    // Missing template: message 23800 with its path and a plain document.
    cmd.UseDocTemplate = true;
    cmd.TemplateFile = file("Normal.ztv");
    ui.answerMsgBox(forms::vbOK, "23800");
    cmd.InitNewDocument();
    EXPECT_EQ(form.Txt.text(), "");
    EXPECT_EQ(dok.currentName, "");
    EXPECT_EQ(dok.currentFormat, 0);
    EXPECT_EQ(dok.CurDocSettings.DocAuthor, "Bauleiter Huber");
    EXPECT_EQ(dok.CurDocSettings.doc.PageMarginLeft, 300);
    EXPECT_EQ(dok.CurDocSettings.doc.DocType, 4);
    EXPECT_EQ(dok.CurDocSettings.Created, (documents::SystemTime{2026, 12, 3, 16, 9, 30, 5, 0}));

    // A template that loads: its text and title stay, author and company
    // come from the new-document settings, its times are reset.
    form.Txt.setText("Vorlagentext");
    dok.CurDocSettings.DocTitle = "Vorlagentitel";
    dok.CurDocSettings.DocAuthor = "Vorlagenautor";
    dok.CurDocSettings.TotalEditingTime = 77;
    ASSERT_EQ(dok.SaveDocAsFile(file("Normal.ztv"), 65536), 1);
    form.Txt.setText("anderes");
    cmd.InitNewDocument();
    EXPECT_EQ(form.Txt.text(), "Vorlagentext");
    EXPECT_EQ(dok.CurDocSettings.DocTitle, "Vorlagentitel");
    EXPECT_EQ(dok.CurDocSettings.DocAuthor, "wird ersetzt");
    EXPECT_EQ(dok.CurDocSettings.DocCompany, "Neue Firma");
    EXPECT_EQ(dok.CurDocSettings.TotalEditingTime, 0);
    EXPECT_EQ(dok.CurDocSettings.LastSaved, documents::SystemTime{});
    EXPECT_EQ(dok.CurDocSettings.doc.DocType, 4);
    EXPECT_EQ(documents::TrimmedField(dok.CurDocSettings.doc.DocTypeDesc), "Protokoll");
    EXPECT_EQ(dok.currentName, "");
    EXPECT_EQ(dok.currentFormat, 0);
    EXPECT_FALSE(dok.modified);
}


TEST(FileTypes, TheOpenDialogListsWordFilesOfBothKindsAndAKnownExtensionNamesTheType) {
    const auto table = documents::DefaultFileTypes();
    const std::string open = documents::CreateFileDialogFilter(table, false);
    EXPECT_NE(open.find("|Word-Dokument (*.doc *.docx)|*.doc;*.docx|"), std::string::npos) << open;
    // Saving offers the Word 97 file alone.
    EXPECT_NE(documents::CreateFileDialogFilter(table, true).find("|Word-Dokument (*.doc)|*.doc|"), std::string::npos);
    struct Row {
        const char* name;
        std::optional<std::int32_t> format;
    };
    const Row rows[] = {
        {"/a/Bericht.docx", 9},      {"/a/Bericht.DOCX", 9},         {"/a/Bericht.doc", 9},
        {"/a/Brief.rtf", documents::fmtRtf}, {"/a/Brief.RTF", documents::fmtRtf}, {"/a/plan.ztd", 3},
        {"/a/Vorlage.ZTV", 65536},   {"/a/x.pdf", 12},               {"/a/Brief vom 16.03", std::nullopt},
        {"/a/ohne", std::nullopt},   {"/a/.rtf", std::nullopt},      {"/a/Bericht.docxx", std::nullopt},
        {"/a.rtf/Brief", std::nullopt},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(documents::FormatOfExtension(table, r.name), r.format);
    }
    auto noWord = table;
    noWord[2].enabled = false;
    EXPECT_EQ(documents::FormatOfExtension(noWord, "/a/Bericht.docx"), std::nullopt);
    EXPECT_EQ(documents::ExtensionOfFormat(table, documents::fmtRtf), ".rtf");
    EXPECT_EQ(documents::ExtensionOfFormat(noWord, 9), "");
}

// "Speichern unter" with a typed extension writes what the extension says;
// a name without a known one gets the chosen type's extension.
TEST_F(CommandsTest, SaveAsTakesTheTypeFromATypedExtensionOrAddsTheChosenTypes) {
    form.Txt.setText("Besprechung am Übergabetag");
    struct Row {
        const char* typed;
        std::int16_t index;      // the chosen type: 1 own document, 5 RTF, 6 text
        const char* written;
        std::int32_t format;
    };
    const Row rows[] = {
        {"Protokoll", 5, "Protokoll.rtf", documents::fmtRtf},
        {"Protokoll.rtf", 1, "Protokoll.rtf", documents::fmtRtf},
        {"Notiz.TXT", 5, "Notiz.TXT", documents::fmtAnsiText},
        {"Brief vom 16.03", 1, "Brief vom 16.03.ztd", documents::fmtInternal},
        {"eigen.ztd", 5, "eigen.ztd", documents::fmtInternal},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.typed);
        answer(forms::DialogKind::Save, file(r.typed), r.index);
        ASSERT_EQ(cmd.SaveDocAsProc(), 1);
        EXPECT_EQ(dok.currentName, file(r.written));
        EXPECT_EQ(dok.currentFormat, r.format);
        ASSERT_TRUE(std::filesystem::exists(file(r.written)));
        const std::string head = base::test::readFile(file(r.written)).substr(0, 5);
        if (r.format == documents::fmtRtf)
            EXPECT_EQ(head, "{\\rtf");
        else if (r.format == documents::fmtInternal)
            EXPECT_TRUE(cfb::hasCompoundSignature(file(r.written)));
        else
            EXPECT_EQ(head, "Bespr");
    }
    EXPECT_FALSE(std::filesystem::exists(file("Protokoll")));
    // The added extension names a file that exists: asked before it is
    // replaced, and kept on No.
    const std::string before = base::test::readFile(file("Protokoll.rtf"));
    form.Txt.setText("Anderer Text");
    answer(forms::DialogKind::Save, file("Protokoll"), 5);
    ui.answerMsgBox(forms::vbNo, "bereits vorhanden");
    EXPECT_EQ(cmd.SaveDocAsProc(), -1);
    EXPECT_EQ(base::test::readFile(file("Protokoll.rtf")), before);
}

// A file that does not open never touches the document that is open: its
// name, type, settings, text and changed state stay, and the next save
// writes it where it was.
TEST_F(CommandsTest, AFileThatDoesNotOpenLeavesTheOpenDocumentAsItWas) {
    // A compound file whose header is damaged; a container whose data part
    // is no document image (its settings would make the editor read-only
    // at 150 %); a Word file that is no Word file.
    Bytes damaged(1536, 0xEE);
    const std::uint8_t sig[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    std::memcpy(damaged.data(), sig, 8);
    writeBytes(file("kaputt.ztd"), damaged);
    Bytes noImage = handContainer("{\\rtf1 Fremd\\par}");
    noImage[680] = 'X';
    compound("ohneBild.ztd", {{"DataBlock", noImage}});
    struct Row {
        const char* name;
        std::vector<const char*> messages; // what each box shown says, in order
    };
    const Row rows[] = {
        {"kaputt.ztd", {"24205", "23790"}},
        {"ohneBild.ztd", {"Ungültiges Dateiformat"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const std::string text = std::string("Brief an Gruber\nÄnderungen vor ") + r.name;
        form.Txt.setText(text);
        const std::string open = file("Brief an Gruber.rtf");
        dok.currentName = open;
        dok.currentFormat = documents::fmtRtf;
        dok.CurDocSettings.DocTitle = "Brief an Gruber";
        dok.CurDocSettings.doc.Zoom = 100;
        dok.modified = true;
        const auto page = form.Txt.page();
        // The changes are kept for now; then the file chosen fails.
        ui.answerMsgBox(forms::vbNo, "23810");
        answer(forms::DialogKind::Open, file(r.name), 1);
        for (const char* m : r.messages) ui.answerMsgBox(forms::vbOK, m);
        EXPECT_EQ(cmd.OpenDocProc(), 0);
        EXPECT_EQ(dok.currentName, open);
        EXPECT_EQ(dok.currentFormat, documents::fmtRtf);
        EXPECT_TRUE(dok.modified);
        EXPECT_EQ(dok.CurDocSettings.DocTitle, "Brief an Gruber");
        EXPECT_EQ(dok.CurDocSettings.doc.Zoom, 100);
        EXPECT_EQ(form.Txt.text(), text);
        EXPECT_EQ(form.Txt.page().marginLeft, page.marginLeft);
        EXPECT_FALSE(form.Txt.readOnly());
        EXPECT_EQ(cmd.Caption().find(open) != std::string::npos, true) << cmd.Caption();
        // Ctrl+S: the open document is saved under its own name and type.
        ASSERT_EQ(cmd.SaveDocProc(), 1);
        EXPECT_EQ(base::test::readFile(open).substr(0, 5), "{\\rtf");
        EXPECT_FALSE(dok.modified);
        std::filesystem::remove(open);
    }
}

// "Das Dokument wurde geändert" is asked only when the document differs
// from what was saved last: a view that changed and came back (the fields'
// contents shown for a print) is no change; a changed text or title is.
TEST_F(CommandsTest, TheSaveChangesQuestionComesOnlyForARealChange) {
    form.Txt.setText("Gespeicherter Stand");
    answer(forms::DialogKind::Save, file("stand.ztd"), 1);
    ASSERT_EQ(cmd.SaveDocAsProc(), 1);
    // Flagged as changed, but as saved: no question.
    dok.modified = true;
    EXPECT_EQ(cmd.AskSaveChanges(true), forms::vbNo);
    EXPECT_TRUE(ui.messageBoxes().empty());
    // The text changed and back: no question either.
    form.Txt.setText("Zwischenstand");
    form.Txt.setText("Gespeicherter Stand");
    EXPECT_EQ(cmd.AskSaveChanges(true), forms::vbNo);
    // A changed text, a changed title: asked.
    form.Txt.setText("Neuer Stand");
    ui.answerMsgBox(forms::vbCancel, "23810");
    EXPECT_EQ(cmd.AskSaveChanges(true), forms::vbCancel);
    form.Txt.setText("Gespeicherter Stand");
    dok.CurDocSettings.DocTitle = "Anderer Titel";
    ui.answerMsgBox(forms::vbCancel, "23810");
    EXPECT_EQ(cmd.AskSaveChanges(true), forms::vbCancel);
    EXPECT_EQ(cmd.AskSaveChanges(false), forms::vbYes);
    // Loading a file is a saved state too.
    dok.CurDocSettings.DocTitle = "";
    ui.answerMsgBox(forms::vbNo, "23810");
    answer(forms::DialogKind::Open, file("stand.ztd"), 1);
    ASSERT_EQ(cmd.OpenDocProc(), 1);
    dok.modified = true;
    EXPECT_EQ(cmd.AskSaveChanges(true), forms::vbNo);
}

// A Word file of Word 2007 and later, made by LibreOffice: opened with the
// own-document type chosen, edited and saved under its name with Ctrl+S;
// LibreOffice reads the saved file back as a Word 2007 file with the edit.
TEST_F(CommandsTest, AWordDocxOpensEditsAndSavesUnderItsName) {
    if (files::officeProgram().empty()) GTEST_SKIP() << "LibreOffice (libreoffice-writer-nogui) is not installed";
    const std::string rtf = file("Quelle.rtf");
    base::test::writeFile(rtf, "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 "
                               "Baustellenordnung f\\'fcr die Wohnanlage\\par Zweiter Absatz\\par}");
    files::OfficeJob job;
    job.source = rtf;
    job.filter = "docx:MS Word 2007 XML";
    job.outDir = file("lo");
    job.profile = file("profil");
    const std::string made = files::convertWithOffice(job, {"fehlt", "nichts", "langsam"}, "test");
    const std::string docx = file("Baustellenordnung.docx");
    std::filesystem::copy_file(made, docx);
    ASSERT_EQ(base::test::readFile(docx).substr(0, 2), "PK");

    form.Txt.setText("vorher");
    answer(forms::DialogKind::Open, docx, 1);
    ASSERT_EQ(cmd.OpenDocProc(), 1) << (host.errors.empty() ? "" : host.errors.front().second);
    EXPECT_TRUE(ui.messageBoxes().empty());
    EXPECT_EQ(dok.currentName, docx);
    EXPECT_EQ(dok.currentFormat, 9);
    EXPECT_NE(form.Txt.text().find("Baustellenordnung für die Wohnanlage"), std::string::npos) << form.Txt.text();
    form.Txt.setText("Ergänzt am Übergabetag\n" + form.Txt.text());
    dok.modified = true;
    ASSERT_EQ(cmd.SaveDocProc(), 1) << (host.errors.empty() ? "" : host.errors.front().second);
    EXPECT_FALSE(dok.modified);
    EXPECT_EQ(dok.currentName, docx);
    EXPECT_EQ(base::test::readFile(docx).substr(0, 2), "PK");

    files::OfficeJob back;
    back.source = docx;
    back.filter = "txt:Text (encoded):UTF8";
    back.outDir = file("zurueck");
    back.profile = file("profil");
    const std::string text = base::test::readFile(files::convertWithOffice(back, {"fehlt", "nichts", "langsam"}, "test"));
    EXPECT_NE(text.find("Ergänzt am Übergabetag"), std::string::npos) << text;
    EXPECT_NE(text.find("Baustellenordnung für die Wohnanlage"), std::string::npos) << text;
    EXPECT_NE(text.find("Zweiter Absatz"), std::string::npos) << text;
}
} // namespace
