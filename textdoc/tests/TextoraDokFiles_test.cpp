// Own document files and foreign files of the document half: a saved file
// read by an outside compound-file reader (python3-olefile), a resave that
// keeps the serial-letter source, loading back, damaged and foreign files,
// and the own-document test.
#include "textdoc/TextoraDok.h"

#include "DokTestSupport.h"

#include "textdoc/cCompoundFile.h"
#include "platform/files/FileHandle.h"
#include "platform/files/Office.h"
#include "platform/files/Process.h"
#include "platform/wordproc/Rtf.h"
#include "platform/forms/Runtime.h"
#include "textdoc/ConversionNotice.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace doktest;

constexpr std::int32_t fmtMsWordFile = 9;

// Reads a compound file with olefile and prints one "key=value" line per
// finding: the streams, the head and length of "DataBlock", the bytes of
// "SLDataSource" and every property of both summary sets as JSON.
const char* const olefileScript = R"PY(
import json, sys, olefile
ole = olefile.OleFileIO(sys.argv[1])
for entry in ole.listdir():
    print("stream=" + "/".join(entry).replace("\x05", "#"))
if ole.exists("DataBlock"):
    data = ole.openstream("DataBlock").read()
    print("datablock.head=" + data[:12].decode("latin-1"))
    print("datablock.len=%d" % len(data))
if ole.exists("SLDataSource"):
    print("sl=" + ole.openstream("SLDataSource").read().decode("latin-1"))
for prefix, stream in (("s1", "\x05SummaryInformation"), ("s2", "\x05DocumentSummaryInformation")):
    for pid, value in sorted(ole.getproperties(stream, convert_time=False).items()):
        if isinstance(value, bytes):
            value = value.decode("latin-1")
        # This reader keeps the terminating zero of some wide texts.
        if isinstance(value, str) and value.endswith("\x00"):
            value = value[:-1]
        print("%s.%d=%s" % (prefix, pid, json.dumps(value, ensure_ascii=False)))
)PY";

class TextoraDokFilesTest : public TextoraDokTest {
protected:
    // The files in the folder, the note that names who has a document open
    // left out.
    long filesBeside() const {
        long n = 0;
        for (const auto& e : std::filesystem::directory_iterator(tmp.path()))
            n += e.path().string().ends_with(".owner~") ? 0 : 1;
        return n;
    }
    // The findings of the outside reader; "error" holds its complaint.
    std::map<std::string, std::string> olefileRead(const std::string& path) {
        const std::string script = file("read.py");
        base::test::writeFile(script, olefileScript);
        const std::string cmd = "PYTHONIOENCODING=utf-8 /usr/bin/python3 '" + script + "' '" + path + "' 2>&1";
        std::map<std::string, std::string> out;
        FILE* p = ::popen(cmd.c_str(), "r");
        if (!p) return {{"error", "python3 not started"}};
        char line[4096];
        std::string streams;
        while (std::fgets(line, sizeof line, p)) {
            std::string l(line);
            if (!l.empty() && l.back() == '\n') l.pop_back();
            auto eq = l.find('=');
            if (eq == std::string::npos) {
                out["error"] += l + "\n";
                continue;
            }
            if (l.compare(0, eq, "stream") == 0)
                streams += l.substr(eq + 1) + ";";
            else
                out[l.substr(0, eq)] = l.substr(eq + 1);
        }
        const int rc = ::pclose(p);
        out["streams"] = streams;
        if (rc != 0) out["error"] += "exit " + std::to_string(rc);
        return out;
    }
    void fillDocument() {
        form.Txt.setText("Sicherheitsplan für die Baustelle\nZweiter Absatz hier");
        documents::TextoraDocSettings& c = dok.CurDocSettings;
        c.DocTitle = "Baustellenordnung";
        c.DocTheme = "Sicherheit";
        c.DocAuthor = "Anna Müller";
        c.DocKeyWords = "SiGe; Plan";
        c.DocComment = "Entwurf";
        c.DocCategory = "Pläne";
        c.DocManager = "DI Berger";
        c.DocCompany = "Bau & Co GmbH";
        c.doc.Template = std::string("Normal.ztv");
        c.Created = {2026, 12, 1, 1, 8, 15, 0, 0};
        c.TotalEditingTime = 42;
        dok.RestartEditingClock();
    }
};

TEST_F(TextoraDokFilesTest, SavedOwnFileReadsInAnOutsideReader) {
    fillDocument();
    base::advanceFixedClock(3 * 60000 + 500); // three whole minutes of editing
    const std::string path = file("Baustellenordnung.ztd");
    dok.modified = true;
    ASSERT_EQ(dok.SaveDocAsFile(path, documents::fmtInternal), 1);
    EXPECT_FALSE(dok.modified);
    EXPECT_TRUE(host.errors.empty());
    // No file is left beside the saved one.
    EXPECT_EQ(filesBeside(), 1);

    auto r = olefileRead(path);
    ASSERT_EQ(r.count("error"), 0u) << r["error"];
    EXPECT_EQ(r["streams"], "#DocumentSummaryInformation;#SummaryInformation;DataBlock;");
    EXPECT_EQ(r["datablock.head"], "TEXTORA__DOC");
    EXPECT_EQ(r.count("sl"), 0u);
    struct Expect {
        const char* key;
        std::string json;
    };
    const Expect expected[] = {
        {"s1.2", "\"Baustellenordnung\""},
        {"s1.3", "\"Sicherheit\""},
        {"s1.4", "\"Anna Müller\""},
        {"s1.5", "\"SiGe; Plan\""},
        {"s1.6", "\"Entwurf\""},
        {"s1.7", "\"Normal.ztv" + std::string(246, ' ') + "\""}, // the field, untrimmed
        {"s1.8", "\"Bauleiter Huber\""},
        {"s1.10", "45"},
        // File times, which this reader gives in seconds since 1601 (UTC):
        // 01.12.2026 08:15 in Vienna is 07:15 UTC; the save at 09:33:05.5
        // local is 08:33:05 UTC.
        {"s1.12", "13440582900"},
        {"s1.13", "13441883585"},
        {"s1.14", "1"},
        {"s1.15", "7"},
        {"s1.16", "52"},
        {"s1.18", "\"Zelm Custra\""},
        {"s2.2", "\"Pläne\""},
        {"s2.6", "1"},
        {"s2.14", "\"DI Berger\""},
        {"s2.15", "\"Bau & Co GmbH\""},
    };
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.key);
        EXPECT_EQ(r[e.key], e.json);
    }
    // No last-printed time set: no entry for it.
    EXPECT_EQ(r.count("s1.11"), 0u);
    EXPECT_GE(std::stoi(r["s2.5"]), 2); // lines of the laid-out text
    // The last-saved time and the last author went into the settings too.
    EXPECT_EQ(dok.CurDocSettings.LastSaved, (documents::SystemTime{2026, 12, 3, 16, 9, 33, 5, 0}));
    EXPECT_EQ(dok.CurDocSettings.LastSavedBy, "Bauleiter Huber");
}

TEST_F(TextoraDokFilesTest, ResavingAnOwnFileKeepsItsSerialLetterSource) {
    fillDocument();
    const std::string path = file("Serienbrief.ztd");
    ASSERT_EQ(dok.SaveDocAsFile(path, documents::fmtInternal), 1);
    {
        // The serial-letter source as the automation class stores it.
        documents::cCompoundFile cf;
        documents::RootStorage root = cf.OpenCompoundFile(path, 18);
        ASSERT_TRUE(root);
        ASSERT_EQ(cf.WriteStreamData(root, "SLDataSource", base::Variant("Adressen;Projekt 12"), 18), 1);
    }
    form.Txt.setText("Neuer Inhalt");
    dok.CurDocSettings.DocTitle = "Zweite Fassung";
    ASSERT_EQ(dok.SaveDocAsFile(path, documents::fmtInternal), 1);

    auto r = olefileRead(path);
    ASSERT_EQ(r.count("error"), 0u) << r["error"];
    EXPECT_EQ(r["sl"], "Adressen;Projekt 12");
    EXPECT_EQ(r["s1.2"], "\"Zweite Fassung\"");
    EXPECT_EQ(r["streams"], "#DocumentSummaryInformation;#SummaryInformation;DataBlock;SLDataSource;");
}

TEST_F(TextoraDokFilesTest, OwnFileLoadsBackWithSettingsSummaryAndText) {
    fillDocument();
    dok.CurDocSettings.doc.PageMarginLeft = 333;
    dok.CurDocSettings.doc.AdrMatch = std::string("M-77");
    host.mode = 1;
    const std::string path = file("Rundlauf.ztd");
    ASSERT_EQ(dok.SaveDocAsFile(path, documents::fmtInternal), 1);

    EditorForm other;
    forms::Load(other);
    Host otherHost(other.Txt);
    TextoraDok loaded(otherHost);
    ASSERT_EQ(loaded.LoadDocFromFile(path, documents::fmtInternal, true), 1);
    EXPECT_EQ(other.Txt.text(), form.Txt.text());
    EXPECT_EQ(loaded.currentName, path);
    EXPECT_EQ(loaded.currentFormat, documents::fmtInternal);
    const documents::TextoraDocSettings& c = loaded.CurDocSettings;
    EXPECT_EQ(c.doc.PageMarginLeft, 333);
    EXPECT_EQ(otherHost.adrMatchCaption, "M-77");
    EXPECT_EQ(otherHost.mode, 1);
    EXPECT_EQ(c.DocTitle, "Baustellenordnung");
    EXPECT_EQ(c.DocAuthor, "Anna Müller");
    EXPECT_EQ(c.DocCompany, "Bau & Co GmbH");
    EXPECT_EQ(c.DocCategory, "Pläne");
    EXPECT_EQ(c.LastSavedBy, "Bauleiter Huber");
    EXPECT_EQ(c.TotalEditingTime, 42);
    EXPECT_EQ(documents::TrimmedField(c.doc.Template), "Normal.ztv");
    EXPECT_EQ(c.doc.Template->size(), 256u);
    EXPECT_EQ(c.Created, (documents::SystemTime{2026, 12, 2, 1, 8, 15, 0, 0}));
    EXPECT_EQ(c.Opened, (documents::SystemTime{2026, 12, 3, 16, 9, 30, 5, 0}));
    forms::Unload(other);
}

TEST_F(TextoraDokFilesTest, BadHeaderGivesStorageError30251AndTheOpenMessage) {
    // The compound-file signature followed by a header that is no header.
    Bytes bad(1536, 0xEE);
    const std::uint8_t sig[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    std::memcpy(bad.data(), sig, 8);
    const std::string path = file("kaputt.ZTD");
    writeBytes(path, bad);
    ui.answerMsgBox(forms::vbOK, "24205"); // invalid header
    ui.answerMsgBox(forms::vbOK, "23790");
    EXPECT_EQ(dok.LoadDocFromFile(path, documents::fmtInternal, true), 0);
    auto boxes = ui.messageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(boxes[0].text.find("Datei: " + path), std::string::npos);
    EXPECT_NE(boxes[0].text.find("Modul: cCompoundFile::OpenCompoundFile"), std::string::npos);
    EXPECT_EQ(boxes[0].style & 0x70, forms::vbCritical);
    EXPECT_EQ(documents::cCompoundFile::StorageErrorNumber(321), 30251);
    EXPECT_EQ(dok.currentName, "");
}

TEST_F(TextoraDokFilesTest, DamagedAndIncompleteOwnFilesLoadNothing) {
    form.Txt.setText("unberührt");
    const std::string noBlock = compound("ohne.ztd", {{"Andere", Bytes{1, 2}}});
    const std::string emptyBlock = compound("leer.ztd", {{"DataBlock", Bytes{}}});
    const std::string zeroLength = file("null.ztd");
    writeBytes(zeroLength, {});
    // A missing stream fails without a message of this part.
    EXPECT_EQ(dok.LoadDocFromFile(noBlock, documents::fmtInternal, true), 0);
    EXPECT_EQ(dok.LoadDocFromFile(zeroLength, documents::fmtInternal, true), 0);
    EXPECT_EQ(dok.LoadDocFromFile(file("fehlt.ztd"), documents::fmtInternal, true), 0);
    EXPECT_TRUE(ui.messageBoxes().empty());
    // An empty stream holds no byte array: message 23785 with the name.
    ui.answerMsgBox(forms::vbOK, "23785");
    EXPECT_EQ(dok.LoadDocFromFile(emptyBlock, documents::fmtInternal, true), 0);
    EXPECT_EQ(form.Txt.text(), "unberührt");
    EXPECT_EQ(dok.currentName, "");
    EXPECT_TRUE(host.loaded.empty());
}

TEST_F(TextoraDokFilesTest, FileWhoseDataBlockIsNoContainerIsNotReportedAsLoaded) {
    form.Txt.setText("unberührt");
    const std::string garbage = compound("muell.ztd", {{"DataBlock", Bytes(900, 0x41)}});
    // The error box with 23780; the result is a failure, the file gets no name.
    ui.answerMsgBox(forms::vbOK, "23780");
    EXPECT_EQ(dok.LoadDocFromFile(garbage, documents::fmtInternal, true), 0);
    EXPECT_EQ(form.Txt.text(), "unberührt");
    EXPECT_EQ(dok.currentName, "");
    EXPECT_TRUE(host.loaded.empty());
}

TEST_F(TextoraDokFilesTest, FailedSaveKeepsTheOldFileAndIsNotAnnouncedAsSaved) {
    fillDocument();
    const std::string path = file("Gesperrt.ztd");
    ASSERT_EQ(dok.SaveDocAsFile(path, documents::fmtInternal), 1);
    EXPECT_EQ(host.saved, std::vector<std::string>{path});
    const Bytes before = bytesOf(path);
    // Another program holds the file exclusively: the save fails whole.
    files::FileHandle holder(path, files::Access::ReadWrite, files::Disposition::OpenExisting,
                             files::Share::DenyReadWrite);
    form.Txt.setText("Nicht gespeichert");
    dok.modified = true;
    ui.answerMsgBox(forms::vbOK, "24175"); // share violation
    EXPECT_EQ(dok.SaveDocAsFile(path, documents::fmtInternal), 0);
    EXPECT_TRUE(dok.modified);
    EXPECT_EQ(host.saved.size(), 1u); // the failed save raised nothing
    holder.close();
    EXPECT_EQ(bytesOf(path), before);
    EXPECT_EQ(filesBeside(), 1);
}

TEST_F(TextoraDokFilesTest, ForeignFormatsGoThroughTheControlWithFieldContents) {
    form.Txt.setText("Nur Text\nzweite Zeile");
    host.mode = 1;
    const std::string txt = file("brief.txt");
    const std::string rtf = file("brief.rtf");
    ASSERT_EQ(dok.SaveDocAsFile(txt, documents::fmtAnsiText), 1);
    EXPECT_EQ(base::test::readFile(txt), "Nur Text\nzweite Zeile");
    // Saved with contents shown, then back to names.
    EXPECT_EQ(host.modeHistory, (std::vector<std::int16_t>{2, 1}));
    EXPECT_FALSE(form.Txt.updateLocked());
    ASSERT_EQ(dok.SaveDocAsFile(rtf, documents::fmtRtf), 1);
    form.Txt.setText("");
    ASSERT_EQ(dok.LoadDocFromFile(rtf, documents::fmtRtf, true), 1);
    EXPECT_EQ(host.loaded, std::vector<std::string>{rtf});
    EXPECT_EQ(form.Txt.text(), "Nur Text\nzweite Zeile");
    EXPECT_EQ(dok.currentName, rtf);
    EXPECT_EQ(dok.currentFormat, documents::fmtRtf);
    EXPECT_EQ(host.mode, 2);
}

// A received file with parts the document cannot hold: the save names them
// first, and a cancelled save leaves the file as it was.
TEST_F(TextoraDokFilesTest, ASaveThatLosesPartsSaysSoBefore) {
    const std::string received = file("erhalten.rtf");
    base::test::writeFile(received,
                          "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\trowd\\clvmgf\\cellx2000\\cellx4000\\pard\\intbl Oben"
                          "\\cell Rechts\\cell\\row\\trowd\\clvmrg\\cellx2000\\cellx4000\\pard\\intbl\\cell Unten\\cell"
                          "\\row\\pard\\ilvl1 Punkt\\par}");
    ASSERT_EQ(dok.LoadDocFromFile(received, documents::fmtRtf, true), 1);
    const std::string target = file("ausgang.rtf");
    base::test::writeFile(target, "alt");
    host.saveDespiteLoss = false;
    EXPECT_EQ(dok.SaveDocAsFile(target, documents::fmtRtf), 0);
    EXPECT_EQ(host.lossWarnings,
              std::vector<std::string>{"Beim Speichern als RTF gehen verloren: verbundene Zellen, Listenebenen."});
    EXPECT_EQ(base::test::readFile(target), "alt");
    EXPECT_TRUE(host.saved.empty());
    host.saveDespiteLoss = true;
    EXPECT_EQ(dok.SaveDocAsFile(target, documents::fmtRtf), 1);
    EXPECT_EQ(host.lossWarnings.size(), 2u);
    EXPECT_NE(base::test::readFile(target).find("Unten"), std::string::npos);
    // A plain text opened after it loses nothing and is saved without a word.
    form.Txt.Load(file("ausgang.rtf"), wordproc::fmtAnsiText);
    EXPECT_EQ(dok.SaveDocAsFile(file("neu.rtf"), documents::fmtRtf), 1);
    EXPECT_EQ(host.lossWarnings.size(), 2u);
}

TEST_F(TextoraDokFilesTest, AWordFileCarriesTheSummaryAndLoadsBack) {
    if (files::officeProgram().empty()) GTEST_SKIP() << "LibreOffice (libreoffice-writer-nogui) is not installed";
    fillDocument();
    const std::string path = file("Baustellenordnung.doc");
    dok.modified = true;
    ASSERT_EQ(dok.SaveDocAsFile(path, fmtMsWordFile), 1) << (host.errors.empty() ? "" : host.errors.front().second);
    EXPECT_FALSE(dok.modified);
    EXPECT_EQ(host.saved, std::vector<std::string>{path});
    // LibreOffice's temporary files stay in its own folder.
    EXPECT_EQ(filesBeside(), 1);
    auto r = olefileRead(path);
    ASSERT_EQ(r.count("error"), 0u) << r["error"];
    EXPECT_NE(r["streams"].find("WordDocument;"), std::string::npos) << r["streams"];
    EXPECT_EQ(r["s1.2"], "\"Baustellenordnung\"");
    EXPECT_EQ(r["s1.4"], "\"Anna Müller\"");
    EXPECT_EQ(r["s2.15"], "\"Bau & Co GmbH\"");

    // Loaded into an empty document: the text, and the summary from the file.
    form.Txt.setText("");
    dok.CurDocSettings = documents::TextoraDocSettings{};
    ASSERT_EQ(dok.LoadDocFromFile(path, fmtMsWordFile, true), 1) << (host.errors.empty() ? "" : host.errors.front().second);
    EXPECT_EQ(form.Txt.text(), "Sicherheitsplan für die Baustelle\nZweiter Absatz hier");
    EXPECT_EQ(dok.currentFormat, fmtMsWordFile);
    EXPECT_EQ(dok.CurDocSettings.DocTitle, "Baustellenordnung");
    EXPECT_EQ(dok.CurDocSettings.DocCompany, "Bau & Co GmbH");
    EXPECT_EQ(host.loaded, std::vector<std::string>{path});
}

TEST_F(TextoraDokFilesTest, WithoutLibreOfficeWordAndHtmlFilesAreRefusedWithTheReason) {
    const char* oldPath = std::getenv("PATH");
    const std::string keep = oldPath ? oldPath : "";
    ::setenv("PATH", tmp.path().c_str(), 1);
    form.Txt.setText("Brief");
    const std::string htm = file("seite.htm");
    base::test::writeFile(htm, "<html><body><p>Seite</p></body></html>");
    ui.answerMsgBox(forms::vbOK, "LibreOffice ist nicht installiert");
    ui.answerMsgBox(forms::vbOK, "LibreOffice ist nicht installiert");
    const std::int32_t saved = dok.SaveDocAsFile(file("brief.doc"), fmtMsWordFile);
    const std::int32_t loaded = dok.LoadDocFromFile(htm, 4, true);
    ::setenv("PATH", keep.c_str(), 1);
    EXPECT_EQ(saved, 0);
    EXPECT_EQ(loaded, 0);
    EXPECT_FALSE(std::filesystem::exists(file("brief.doc")));
    EXPECT_EQ(form.Txt.text(), "Brief");
    ASSERT_EQ(host.errors.size(), 2u);
    for (const auto& [number, text] : host.errors) {
        EXPECT_EQ(number, 429);
        EXPECT_NE(text.find("LibreOffice ist nicht installiert"), std::string::npos) << text;
    }
    EXPECT_TRUE(host.saved.empty()) << "a failed save is not announced";
}

TEST_F(TextoraDokFilesTest, OwnDocumentTestAcceptsCompoundAndRawContainers) {
    fillDocument();
    const std::string own = file("eigen.ztd");
    ASSERT_EQ(dok.SaveDocAsFile(own, documents::fmtInternal), 1);
    const std::string raw = file("roh.ztd");
    writeBytes(raw, handContainer("{\\rtf1 roh}"));
    const std::string textFile = file("TEXTORA.txt");
    base::test::writeFile(textFile, "TEXTORA__DO");
    struct Case {
        const char* what;
        std::string path;
        bool valid;
    };
    const Case cases[] = {
        {"saved own file", own, true},
        {"raw container", raw, true},
        {"compound file without DataBlock", compound("a.ztd", {{"Other", Bytes(20, 1)}}), false},
        {"DataBlock without marker", compound("b.ztd", {{"DataBlock", Bytes(700, 'T')}}), false},
        {"DataBlock shorter than the marker", compound("c.ztd", {{"DataBlock", Bytes{'T', 'E'}}}), false},
        {"text with a marker cut short", textFile, false},
        {"missing file", file("fehlt.ztd"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(documents::IsValidTextoraFile(c.path), c.valid);
    }
    // A raw container opens in the editor too.
    ASSERT_EQ(dok.LoadDocFromFile(raw, documents::fmtInternal, true), 1);
    EXPECT_EQ(form.Txt.text(), "roh");
}

} // namespace

// The two text formats hold their own encodings: ANSI text is Windows-1252
// (one byte per character, € as 80), Unicode text UTF-16 little-endian behind
// its byte-order mark; each is written by the save and read back by the load.
TEST_F(TextoraDokFilesTest, TextFormatsAreWrittenAndReadInTheirEncodings) {
    const struct {
        std::int32_t format;
        const char* name;
        std::string bytes;
    } cases[] = {
        {documents::fmtAnsiText, "ansi.txt", std::string("Ger\xFC" "st f\xFCr Ma\xDF" "e 12 \x80")},
        {documents::fmtUnicodeText, "unicode.txt",
         std::string("\xFF\xFE\x47\x00\x65\x00\x72\x00\xFC\x00\x73\x00\x74\x00\x20\x00\x66\x00\xFC\x00\x72\x00"
                     "\x20\x00\x4D\x00\x61\x00\xDF\x00\x65\x00\x20\x00\x31\x00\x32\x00\x20\x00\xAC\x20",
                     42)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        form.Txt.setText("Gerüst für Maße 12 €");
        const std::string path = file(c.name);
        ASSERT_EQ(dok.SaveDocAsFile(path, c.format), 1);
        EXPECT_EQ(base::test::readFile(path), c.bytes);
        // A file laid out by hand reads back to the same text.
        const std::string hand = file(std::string("hand-") + c.name);
        base::test::writeFile(hand, c.bytes);
        form.Txt.setText("");
        ASSERT_EQ(dok.LoadDocFromFile(hand, c.format, true), 1);
        EXPECT_EQ(form.Txt.text(), "Gerüst für Maße 12 €");
    }
}

// A save killed half-way leaves "<name>.~<pid>.tmp" beside the document: the
// next save of that document clears it, while the temporary file of a save
// still running in another process stays, and so do other files.
TEST_F(TextoraDokFilesTest, LeftoversOfKilledSavesGoAtTheNextSave) {
    const std::string path = file("Brief.ztd");
    // A process that has ended: its number names no process any more.
    const pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ASSERT_GT(gone, 0);
    ::waitpid(gone, nullptr, 0);
    const std::string dead = path + ".~" + std::to_string(gone) + ".tmp";
    const std::string running = path + ".~" + std::to_string(::getppid()) + ".tmp";
    const std::string other = file("Anderer.ztd.~" + std::to_string(gone) + ".tmp");
    const std::string unlike = path + ".~12ab.tmp";
    for (const std::string& f : {dead, running, other, unlike}) base::test::writeFile(f, "halb");
    form.Txt.setText("Ganz");
    ASSERT_EQ(dok.SaveDocAsFile(path, documents::fmtInternal), 1);
    EXPECT_FALSE(std::filesystem::exists(dead));
    EXPECT_TRUE(std::filesystem::exists(running));
    EXPECT_TRUE(std::filesystem::exists(other));
    EXPECT_TRUE(std::filesystem::exists(unlike));
    form.Txt.setText("");
    ASSERT_EQ(dok.LoadDocFromFile(path, documents::fmtInternal, true), 1);
    EXPECT_EQ(form.Txt.text(), "Ganz");
}

namespace {

// The window that stands while LibreOffice converts: it names the file and
// what is done with it, is painted at once and goes with its notice.
TEST_F(TextoraDokFilesTest, TheConversionNoticeNamesTheFileWhileItStands) {
    auto notice = [] {
        for (forms::Form* f : forms::Forms())
            if (f->Name() == "UmwandlungFrm" && f->Visible())
                return static_cast<forms::Label*>(f->control("Hinweis"))->Caption();
        return std::string();
    };
    struct Row {
        bool saving;
        const char* text;
    };
    for (const Row& r : {Row{true, "´Baustellenordnung.doc´ wird mit LibreOffice gespeichert ..."},
                         Row{false, "´Baustellenordnung.doc´ wird mit LibreOffice geöffnet ..."}}) {
        {
            documents::ConversionNotice n(file("Baustellenordnung.doc"), r.saving);
            EXPECT_EQ(notice(), r.text);
            // Painted before the conversion holds the program.
            for (forms::Form* f : forms::Forms()) {
                if (auto* u = dynamic_cast<documents::UmwandlungFrm*>(f)) {
                    EXPECT_TRUE(u->painted());
                }
            }
        }
        EXPECT_EQ(notice(), "");
    }
}



// ---------------------------------------------------------------- headers and footers

// A Word file that LibreOffice writes from rtf (header, footer, a bordered
// table), made in the test's folder: its path, empty when LibreOffice
// did not write it.
std::string wordFileByLibreOffice(const std::string& folder, const std::string& name, const std::string& rtf) {
    const std::string source = folder + "/" + name + ".rtf";
    base::test::writeFile(source, rtf);
    const auto r = files::runAndRead(files::officeProgram(),
                                     {"--headless", "--norestore", "-env:UserInstallation=file://" + folder + "/profil",
                                      "--convert-to", "doc:MS Word 97", "--outdir", folder + "/word", source},
                                     120000);
    const std::string made = folder + "/word/" + name + ".doc";
    return r.ok() && std::filesystem::is_regular_file(made) ? made : std::string();
}

const char* const kBorderedCell = "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10"
                                  "\\clbrdrr\\brdrs\\brdrw10";

std::string wordSource() {
    std::string row = "\\trowd\\trgaph108";
    for (int x : {3000, 6000, 9000}) row += std::string(kBorderedCell) + "\\cellx" + std::to_string(x);
    std::string rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}"
                      "{\\header \\pard\\plain\\f0\\fs20 Kopf aus Word Gr\\'f6\\'dfe\\par}"
                      "{\\footer \\pard\\plain\\f0\\fs20 Fu\\'df aus Word\\par}"
                      "\\pard\\plain\\f0\\fs24 Text aus Word \\'fcber die Baustelle\\par\n";
    for (const char* r : {"A", "B", "C"}) {
        rtf += row + "\n\\pard\\intbl";
        for (int c = 1; c <= 3; ++c) rtf += std::string(" ") + r + std::to_string(c) + "\\cell";
        rtf += "\\row\n";
    }
    return rtf + "\\pard Ende\\par}";
}

// The plain text of a part of the editor's control; "-" when the part is not there.
std::string partText(const wordproc::TextControl& c, std::int32_t part) {
    if (!(c.headerFooterParts() & part)) return "-";
    const wordproc::Document* d = c.partDocument(part);
    return d ? d->plainText() : "-";
}

TEST_F(TextoraDokFilesTest, AnOpenedFileBringsExactlyItsOwnHeaderAndFooter) {
    if (files::officeProgram().empty()) GTEST_SKIP() << "LibreOffice (libreoffice-writer-nogui) is not installed";
    // The letter: main text, header and footer, saved as an own file.
    wordproc::TextControl& c = form.Txt;
    c.setText("Sehr geehrte Damen und Herren");
    c.setHeaderFooterParts(5);
    ASSERT_TRUE(c.activatePart(1));
    c.setText("Kopfzeile Bauherr");
    ASSERT_TRUE(c.activatePart(4));
    c.setText("Fußzeile Seite");
    ASSERT_TRUE(c.activatePart(16));
    const std::string letter = file("Brief.SGTD");
    ASSERT_EQ(dok.SaveDocAsFile(letter, documents::fmtInternal), 1);
    // An own file without either.
    c.setHeaderFooterParts(0);
    c.setText("Ohne Kopf");
    const std::string plainOwn = file("Ohne.SGTD");
    ASSERT_EQ(dok.SaveDocAsFile(plainOwn, documents::fmtInternal), 1);
    const std::string rtf = file("Ohne.rtf");
    base::test::writeFile(rtf, "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard\\f0 Nur Text im RTF\\par}");
    const std::string word = wordFileByLibreOffice(tmp.path(), "MitKopf", wordSource());
    ASSERT_FALSE(word.empty()) << "LibreOffice wrote no Word file";

    struct Case {
        std::string path;
        std::int32_t format;
        std::string body, header, footer;
    };
    const Case cases[] = {
        {letter, documents::fmtInternal, "Sehr geehrte Damen und Herren", "Kopfzeile Bauherr", "Fußzeile Seite"},
        {rtf, documents::fmtRtf, "Nur Text im RTF", "-", "-"},
        {word, fmtMsWordFile, "Text aus Word über die Baustelle", "Kopf aus Word Größe", "Fuß aus Word"},
        {plainOwn, documents::fmtInternal, "Ohne Kopf", "-", "-"},
    };
    int n = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.path);
        ASSERT_EQ(dok.LoadDocFromFile(k.path, k.format, true), 1) << (host.errors.empty() ? "" : host.errors.back().second);
        EXPECT_EQ(c.text().substr(0, k.body.size()), k.body);
        EXPECT_EQ(partText(c, 1), k.header);
        EXPECT_EQ(partText(c, 4), k.footer);
        // Saved as an own file, it holds what was opened and nothing of the
        // letter before it.
        const std::string again = file("wieder" + std::to_string(++n) + ".SGTD");
        ASSERT_EQ(dok.SaveDocAsFile(again, documents::fmtInternal), 1);
        c.setText("");
        c.setHeaderFooterParts(0);
        ASSERT_EQ(dok.LoadDocFromFile(again, documents::fmtInternal, true), 1);
        EXPECT_EQ(partText(c, 1), k.header);
        EXPECT_EQ(partText(c, 4), k.footer);
    }
}

TEST_F(TextoraDokFilesTest, AWordFilesHeaderFooterAndCellBordersSurviveItsRoundTrip) {
    if (files::officeProgram().empty()) GTEST_SKIP() << "LibreOffice (libreoffice-writer-nogui) is not installed";
    const std::string word = wordFileByLibreOffice(tmp.path(), "Rahmen", wordSource());
    ASSERT_FALSE(word.empty()) << "LibreOffice wrote no Word file";
    ASSERT_EQ(dok.LoadDocFromFile(word, fmtMsWordFile, true), 1) << (host.errors.empty() ? "" : host.errors.back().second);
    wordproc::TextControl& c = form.Txt;
    // The table's cells keep all four lines.
    int bordered = 0, cells = 0;
    for (const wordproc::Paragraph& p : c.document().paragraphs()) {
        if (p.format.cell.table == 0) continue;
        ++cells;
        const wordproc::CellRef& r = p.format.cell;
        bordered += r.rule > 0 && r.ruleTop > 0 && r.ruleLeft > 0 && r.ruleRight > 0;
    }
    EXPECT_EQ(cells, 9);
    EXPECT_EQ(bordered, 9);
    // A line added, saved as Word again and read back by LibreOffice.
    c.setSelStart(0);
    c.setSelText("Neue Zeile\n");
    const std::string saved = file("Rahmen2.doc");
    ASSERT_EQ(dok.SaveDocAsFile(saved, fmtMsWordFile), 1) << (host.errors.empty() ? "" : host.errors.back().second);
    const std::string back = tmp / "back";
    const auto r = files::runAndRead(files::officeProgram(),
                                     {"--headless", "--norestore", "-env:UserInstallation=file://" + tmp.path() + "/profil",
                                      "--convert-to", "rtf", "--outdir", back, saved},
                                     120000);
    ASSERT_TRUE(r.ok());
    wordproc::Document d;
    wordproc::RtfSectionParts parts;
    wordproc::RtfError err;
    wordproc::RtfWarning warning;
    ASSERT_TRUE(wordproc::readRtf(base::test::readFile(back + "/Rahmen2.rtf"), d, parts, err, warning)) << err.reason;
    ASSERT_TRUE(parts.header);
    ASSERT_TRUE(parts.footer);
    EXPECT_EQ(parts.header->plainText(), "Kopf aus Word Größe");
    EXPECT_EQ(parts.footer->plainText(), "Fuß aus Word");
    const std::string text = d.plainText();
    EXPECT_NE(text.find("Neue Zeile"), std::string::npos) << text;
    EXPECT_NE(text.find("Text aus Word über die Baustelle"), std::string::npos) << text;
    EXPECT_NE(text.find("C3"), std::string::npos) << text;
    bordered = 0;
    for (const wordproc::Paragraph& p : d.paragraphs())
        if (p.format.cell.table != 0)
            bordered += p.format.cell.rule > 0 && p.format.cell.ruleTop > 0 && p.format.cell.ruleLeft > 0 &&
                        p.format.cell.ruleRight > 0;
    EXPECT_EQ(bordered, 9);
}

} // namespace

// A received RTF brings its page: the settings take it, so that the own
// file saved from it opens with the same page and margins.
TEST_F(TextoraDokFilesTest, AReceivedPageIsKeptInTheOwnFile) {
    const std::string rtf = file("quer.rtf");
    base::test::writeFile(rtf, "{\\rtf1\\ansi\\paperw16838\\paperh11906\\landscape\\margl1701\\margr567\\margt1134"
                               "\\margb850 Quer\\par}");
    ASSERT_EQ(dok.LoadDocFromFile(rtf, documents::fmtRtf, true), 1);
    const documents::DocSettings& d = dok.CurDocSettings.doc;
    EXPECT_EQ(d.PageWidth, 2970);
    EXPECT_EQ(d.PageHeight, 2100);
    EXPECT_EQ(d.PageMarginLeft, 300);
    EXPECT_EQ(d.PageMarginRight, 100);
    EXPECT_EQ(d.PageMarginTop, 200);
    EXPECT_EQ(d.PageMarginBottom, 150);
    EXPECT_EQ(d.Orientation, 2);

    const std::string own = file("quer.ztd");
    ASSERT_EQ(dok.SaveDocAsFile(own, documents::fmtInternal), 1);
    form.Txt.setPage(wordproc::PageSetup{});
    ASSERT_EQ(dok.LoadDocFromFile(own, documents::fmtInternal, true), 1);
    const wordproc::PageSetup& p = form.Txt.page();
    EXPECT_NEAR(p.width, 16838, 3);
    EXPECT_NEAR(p.marginLeft, 1701, 3);
    EXPECT_NEAR(p.marginBottom, 850, 3);
    EXPECT_EQ(form.Txt.text(), "Quer");
}
