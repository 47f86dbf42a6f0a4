// The print-header library: a library written by its own operations and
// scrambled reads back; the edges of the enumerations and writes; storage
// failures are logged and shown; the header of a document and the forms of
// DrawFormular come from it.
#include "printserver/PPDruckKopfCls.h"

#include "controls/skitzel/DrawDocument.h"
#include "controls/skitzel/DrawObject.h"
#include "platform/cfb/CompoundFile.h"
#include "platform/forms/TestSupport.h"
#include "platform/preview/PreviewControl.h"
#include "platform/print/Printers.h"
#include "platform/print/tests/PrintTestSupport.h"
#include "printserver/PrevoraBas.h"
#include "printserver/PrevoraCls.h"
#include "printserver/PrevoraErrorLog.h"
#include "printserver/PrevoraPages.h"
#include "printserver/StandardKoepfe.h"
#include "platform/base/testing/Decimal.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace prevora;
using Bytes = std::vector<std::uint8_t>;

// Writes small header libraries into a temporary directory, reads them back through PPDruckKopfCls
// and prints documents with them through PrevoraCls. The fixture sets up the PDF printer, an error
// log of its own and a client that collects error events; writeLibrary supplies the scrambled
// library that several tests start from. Printed results are checked on the saved PDF, whose words
// and positions pdftotext reports. Where a failure shows a message box, its answer is registered
// before the call that raises it.
Bytes drawingWithText(const std::string& text, std::int32_t w = 3000, std::int32_t h = 300)
{
    // Two calls with the same text have to give equal bytes, because the read-back test builds its
    // expected drawing with a second call.
    skitzel::CDrawDocument d;
    d.CreateObject(skitzel::KindTextField, 0, 0, w, h)->SetText(text);
    return d.DrawingBytes();
}

std::string readText(const fs::path& f)
{
    // Binary mode keeps the bytes as they are, which the scrambled libraries need. A file that
    // cannot be opened gives an empty string, not an error.
    std::ifstream in(f, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

using print::testing::run;

// The top of a word on a PDF page in mm (pdftotext -bbox), -1 when absent.
double wordTopMm(const std::string& pdf, int page, const std::string& word)
{
    // Limiting pdftotext to one page keeps the same word on another page from being found.
    const std::string html = run("pdftotext -bbox -f " + std::to_string(page) + " -l " + std::to_string(page) + " '" +
                                 pdf + "' -");
    // The closing tag and the preceding > make this match a whole word only: "EINS" is not found
    // inside "KEINS". The first match on the page counts.
    const std::string close = ">" + word + "</word>";
    const auto at = html.find(close);
    if (at == std::string::npos)
        return -1;
    // The position stands in the opening tag, so the search goes back from the match to the
    // nearest "<word" and then forward to its attribute.
    const auto open = html.rfind("<word", at);
    const auto y = html.find("yMin=\"", open);
    // The 6 skips yMin=" with its quote, so the text starts at the number. Points become
    // millimetres: 99.21 pt * 25.4 / 72 is about 35 mm.
    return base::test::decimalOf(html.substr(y + 6)) * 25.4 / 72.0;
}

// Holds what one test needs: the directory for its files, the print server object p and the client
// that records p's errors.
class DruckKopfTest : public forms::FormsTest {
protected:
    void SetUp() override
    {
        // The process number keeps test processes running side by side out of each other's files;
        // clearing the directory first removes what an earlier process with the same number left.
        dir = fs::temp_directory_path() / ("prevora-dkf-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        // The log lies in the fresh directory, so log() shows only what the running test caused.
        SetErrorLogPath((dir / "PREVORAErrors.log").string());
        ASSERT_TRUE(PreviewCtl().setDevice(print::pdfPrinterName));
        PreviewCtl().setPaperSize(9);
        // The preview control and the document state outlive a single test, so a document left
        // open by the test before must be dropped here.
        PreviewCtl().killDoc();
        PrevoraDocState().DocOpen = false;
        p = PrevoraCls::create();
        // The client is handed over by address and so must outlive its use: TearDown quits and
        // releases p while the client still exists.
        p->subscribe(&client);
    }
    void TearDown() override
    {
        p->Quit();
        p.reset();
        PreviewCtl().killDoc();
        SetErrorLogPath("");
        fs::remove_all(dir);
        forms::FormsTest::TearDown();
    }
    // A scrambled library with Standard_01 (200 high) and Formular.
    std::string writeLibrary()
    {
        // Returns the path of the finished library. The EXPECT checks do not stop the test, so a
        // failed step shows up here and again in whatever reads the file.
        const std::string file = (dir / "Layout.dkf").string();
        {
            // The inner scope ends the writer before a second object scrambles the file under the
            // same path.
            PPDruckKopfCls w;
            EXPECT_EQ(w.CreateFile(file), 1);
            // The header added becomes the current one, and the following Add calls go to it until
            // CloseKopf. Height comes before width here, whereas GetKopfAusmasse hands back width
            // first.
            EXPECT_EQ(w.AddKopf("Standard_01", 200, 1800), 1);
            // The second argument is 0, yet the whole drawing is stored: the read-back test gets
            // all its bytes again.
            EXPECT_EQ(w.AddKopfDaten(drawingWithText("Kopfzeile <Titel1>"), 0), 1);
            // Names and values alternate in one flat list, and the count is that of strings, not
            // pairs: 4 for two variables. An empty value is allowed.
            EXPECT_EQ(w.AddVariablen({"<Titel1>", "Titel", "<Bez>", ""}, 4), 1);
            EXPECT_EQ(w.AddBerechtigungen({"Alle", "Planer"}, 2), 1);
            EXPECT_EQ(w.AddAnmerkung("Hochformat für Listen"), 1);
            w.CloseKopf();
            EXPECT_EQ(w.AddKopf("Formular", 2800, 1800), 1);
            skitzel::CDrawDocument form;
            form.CreateObject(skitzel::KindRectangle, 0, 0, 1000, 1000);
            // The text sits at the top edge of the drawing, so its printed position tells where
            // the form begins.
            form.CreateObject(skitzel::KindTextField, 0, 0, 1000, 40)->SetText("FORMOBEN <Name>");
            EXPECT_EQ(w.AddKopfDaten(form.DrawingBytes(), 0), 1);
            w.CloseKopf();
        }
        PPDruckKopfCls c;
        EXPECT_EQ(c.DoFileCrypt(file), 1);
        return file;
    }
    std::string log() const { return readText(dir / "PREVORAErrors.log"); }

    fs::path dir;
    std::shared_ptr<PrevoraCls> p;
    // Keeps the errors in the order they arrive, which lets a test compare the whole sequence.
    struct : PrevoraEvents {
        std::vector<PREVORA_ERRORS> errors;
        void Error(PREVORA_ERRORS& e) override { errors.push_back(e); }
    } client;
};

TEST_F(DruckKopfTest, LibraryWrittenByItsOwnOperationsReadsBackFromAPlainTemporaryCopy)
{
    // The scrambled bytes are kept to show at the end that reading left the library unchanged.
    const std::string file = writeLibrary();
    const std::string onDisk = readText(file);
    // Stops a short file here: size() - 3 would wrap around to a huge unsigned offset and substr
    // would throw.
    ASSERT_GE(onDisk.size(), 3u);
    // Scrambling leaves two visible signs: the file ends in $#C and no longer begins with the
    // compound file signature.
    EXPECT_EQ(onDisk.substr(onDisk.size() - 3), "$#C");
    EXPECT_FALSE(cfb::hasCompoundSignature(file));

    std::string copy;
    {
        PPDruckKopfCls r;
        r.SetErrorReportObject(p);
        // With false as the last argument a scrambled library is opened through an unscrambled
        // copy, so openPath differs from the path asked for. With true it is unscrambled in place,
        // as the delete and rename test does.
        ASSERT_EQ(r.OpenFile(file, true, false), 1);
        copy = r.openPath();
        EXPECT_NE(copy, file);
        EXPECT_TRUE(cfb::hasCompoundSignature(copy));
        // The copy holds the library in plain form, so its rights are narrowed to reading and
        // writing by the owner. The mask drops file mode bits beyond the nine ordinary ones.
        EXPECT_EQ(fs::status(copy).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
        // An outside reader of compound files sees the same tree.
        const std::string listing = run("/usr/bin/python3 -c \"import sys, olefile\n"
                                        "o = olefile.OleFileIO(sys.argv[1])\n"
                                        "for e in o.listdir(streams=True, storages=True): print('/'.join(e))\" '" +
                                        copy + "'");
        // The line end in each entry pins the end of the path, so "Formular/Variablen" must be
        // listed itself: the storage exists although no variable was added. "Berechtigungen/2"
        // shows that the entries are numbered from 1, "Planer" being the second.
        for (const char* entry : {"Standard_01/Kopfdaten\n", "Standard_01/Kopfhoehe\n", "Standard_01/Kopfbreite\n",
                                  "Standard_01/Anmerkung\n", "Standard_01/Variablen/<Titel1>\n",
                                  "Standard_01/Variablen/<Bez>\n", "Standard_01/Berechtigungen/2\n",
                                  "Formular/Variablen\n", "Formular/Kopfdaten\n"}) {
            SCOPED_TRACE(entry);
            EXPECT_NE(listing.find(entry), std::string::npos) << listing;
        }

        std::vector<std::string> names;
        EXPECT_EQ(r.GetAllKoepfe(names), 2);
        // Sorted first, so that the test does not depend on the order in which the library lists
        // its headers.
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"Formular", "Standard_01"}));
        std::vector<std::string> vars;
        // The return value counts strings, so two variables give 4.
        EXPECT_EQ(r.GetVariablen("Standard_01", vars), 4);
        ASSERT_EQ(vars.size(), 4u);
        // Walks over the pairs and picks the expected value by name, as the variables may come
        // back in either order.
        for (std::size_t i = 0; i < 4; i += 2) {
            SCOPED_TRACE(vars[i]);
            EXPECT_EQ(vars[i + 1], vars[i] == "<Titel1>" ? "Titel" : "");
        }
        std::vector<std::string> rights;
        EXPECT_EQ(r.GetBerechtigungen("Standard_01", rights), 2);
        EXPECT_EQ(rights, (std::vector<std::string>{"Alle", "Planer"}));
        Bytes data;
        const Bytes drawing = drawingWithText("Kopfzeile <Titel1>");
        // On success the return value is the number of bytes, not 1 as with the remark or the
        // measures.
        EXPECT_EQ(r.GetKopfDaten("Standard_01", data), static_cast<std::int32_t>(drawing.size()));
        EXPECT_EQ(data, drawing);
        std::string remark;
        EXPECT_EQ(r.GetAnmerkung("Standard_01", remark), 1);
        EXPECT_EQ(remark, "Hochformat für Listen");
        std::int32_t w = 0, h = 0;
        // Asked for in lower case on purpose: header names are matched without regard to case.
        EXPECT_EQ(r.GetKopfAusmasse("standard_01", w, h), 1);
        EXPECT_EQ(w, 1800);
        EXPECT_EQ(h, 200);
    }
    // The end of the reader removes the plain copy; the library stays scrambled.
    EXPECT_FALSE(fs::exists(copy));
    // Comparing the whole content also catches a library that was unscrambled and scrambled again
    // with a different result.
    EXPECT_EQ(readText(file), onDisk);
}

TEST_F(DruckKopfTest, UnmarkedLibraryIsOpenedAsItIsAndKeptAfterTheEnd)
{
    const std::string file = (dir / "Offen.dkf").string();
    {
        PPDruckKopfCls w;
        ASSERT_EQ(w.CreateFile(file), 1);
        // CloseKopf is left out: the end of the writer's scope alone must leave a file that opens
        // and lists this header.
        ASSERT_EQ(w.AddKopf("Standard_02", 300, 2700), 1);
    }
    {
        PPDruckKopfCls r;
        ASSERT_EQ(r.OpenFile(file, true, false), 1);
        // Without the scramble mark no copy is made, so the reader works on the library itself and
        // must not delete it when it ends.
        EXPECT_EQ(r.openPath(), file);
        // The old entry shows that a successful listing replaces the array and does not append to
        // it.
        std::vector<std::string> names{"unberührt"};
        EXPECT_EQ(r.GetAllKoepfe(names), 1);
        EXPECT_EQ(names, std::vector<std::string>{"Standard_02"});
        // Right after AddKopf the drawing is empty: 0 and the array untouched.
        Bytes data{1, 2, 3};
        EXPECT_EQ(r.GetKopfDaten("Standard_02", data), 0);
        EXPECT_EQ(data, (Bytes{1, 2, 3}));
        std::vector<std::string> vars{"x"};
        // Unlike the drawing above, an empty variable list clears the caller's array, so 0 from
        // GetVariablen comes with an empty result.
        EXPECT_EQ(r.GetVariablen("Standard_02", vars), 0);
        EXPECT_TRUE(vars.empty());
    }
    EXPECT_TRUE(fs::exists(file));
}

TEST_F(DruckKopfTest, WritesRefusedWithoutAFileOrHeaderAndAnOddVariableCount)
{
    // Without an open file, calls answering yes or no return 0, while those returning a count give
    // -1, as 0 would mean an empty library or drawing.
    PPDruckKopfCls w;
    std::vector<std::string> names{"a"};
    EXPECT_EQ(w.AddKopf("Standard_01", 1, 1), 0);
    EXPECT_EQ(w.GetAllKoepfe(names), -1);
    Bytes data;
    EXPECT_EQ(w.GetKopfDaten("Standard_01", data), -1);
    std::int32_t x = 0, y = 0;
    EXPECT_EQ(w.GetKopfAusmasse("Standard_01", x, y), 0);
    EXPECT_EQ(w.DeleteKopf("Standard_01"), 0);

    const std::string file = (dir / "Leer.dkf").string();
    ASSERT_EQ(w.CreateFile(file), 1);
    // An open library without headers gives 0, and the array keeps its old content. A caller must
    // go by the return value, not by the array.
    EXPECT_EQ(w.GetAllKoepfe(names), 0);
    EXPECT_EQ(names, std::vector<std::string>{"a"});
    EXPECT_EQ(w.AddVariablen({"<A>", "1"}, 2), 0); // no current header
    ASSERT_EQ(w.AddKopf("Standard_01", 200, 1800), 1);
    ASSERT_EQ(w.AddVariablen({"<A>", "1", "<B>", "2"}, 4), 1);
    // Three strings leave <D> without a value. The call is refused as a whole: the count read next
    // is still 4, so <C> was not stored either.
    EXPECT_EQ(w.AddVariablen({"<C>", "3", "<D>"}, 3), 0);
    std::vector<std::string> vars;
    EXPECT_EQ(w.GetVariablen("Standard_01", vars), 4);
    // An existing name is replaced by an empty header.
    ASSERT_EQ(w.AddKopfDaten({9, 9, 9}, 3), 1);
    // Variables, drawing and measures of the old header all go, so the checks below expect 0
    // strings, 0 bytes and the new height of 250.
    ASSERT_EQ(w.AddKopf("Standard_01", 250, 1700), 1);
    EXPECT_EQ(w.GetVariablen("Standard_01", vars), 0);
    EXPECT_EQ(w.GetKopfDaten("Standard_01", data), 0);
    ASSERT_EQ(w.GetKopfAusmasse("Standard_01", x, y), 1);
    EXPECT_EQ(y, 250);
    w.CloseKopf();
    // CloseKopf ends the current header, and a remark then has nothing to belong to, although the
    // file is still open.
    EXPECT_EQ(w.AddAnmerkung("ohne Kopf"), 0);
}

TEST_F(DruckKopfTest, DeleteAndRenameChangeTheFileAndRefusalsAreReported)
{
    const std::string file = writeLibrary();
    {
        PPDruckKopfCls e;
        e.SetErrorReportObject(p);
        ASSERT_EQ(e.OpenFile(file, true, true), 1); // unscrambled in place
        EXPECT_EQ(e.openPath(), file);
        EXPECT_EQ(e.RenameKopf("Formular", "Standard_03"), 1);
        ui.answerMsgBox(forms::vbOK, "Datei existiert bereits!");
        // The names differ only in case and still clash, so the rename is refused and both headers
        // stay.
        EXPECT_EQ(e.RenameKopf("Standard_03", "STANDARD_01"), 0);
        EXPECT_EQ(e.DeleteKopf("Standard_01"), 1);
        ui.answerMsgBox(forms::vbOK, "Datei oder Stream nicht gefunden!");
        // The second delete finds nothing and returns 0 after a message, where the first returned
        // 1.
        EXPECT_EQ(e.DeleteKopf("Standard_01"), 0);
    }
    // Opening for changes left the file unscrambled, and closing it does not scramble it again.
    // The compound reader below can therefore open it directly.
    ASSERT_TRUE(cfb::hasCompoundSignature(file));
    cfb::CompoundReader r(file);
    // Only the renamed form is left, which shows that the refused rename and the refused delete
    // changed nothing.
    EXPECT_EQ(r.children(), std::vector<std::string>{"Standard_03"});
    const auto& shown = ui.shown();
    ASSERT_GE(shown.size(), 2u);
    // The last message belongs to the second delete; the refused rename came before it and is
    // looked up in the log.
    EXPECT_EQ(shown.back().caption, "Fehler");
    EXPECT_NE(shown.back().text.find("Modul: PPDruckKopfCls::DeleteKopf"), std::string::npos);
    EXPECT_NE(log().find("Datei oder Stream nicht gefunden!"), std::string::npos);
    EXPECT_NE(log().find("PPDruckKopfCls::RenameKopf"), std::string::npos);
}

TEST_F(DruckKopfTest, DamagedLibraryIsReportedNamingTheFile)
{
    const std::string file = (dir / "Kaputt.dkf").string();
    // Plain text has neither the scramble mark nor a compound signature, so it is opened as it
    // stands and fails on its header.
    std::ofstream(file, std::ios::binary) << "kein Verbunddokument";
    PPDruckKopfCls r;
    r.SetErrorReportObject(p);
    ui.answerMsgBox(forms::vbOK, "Ungültiger Datei-Header! Die Datei ist beschädigt!");
    EXPECT_EQ(r.OpenFile(file, true, false), 0);
    ASSERT_FALSE(ui.shown().empty());
    EXPECT_NE(ui.shown().back().text.find("Datei: " + file), std::string::npos);
    EXPECT_NE(log().find("PPDruckKopfCls::OpenFile"), std::string::npos);
    std::vector<std::string> names;
    // After a failed open the reader behaves as if no file had been given: -1, not an empty list.
    EXPECT_EQ(r.GetAllKoepfe(names), -1);
}

TEST_F(DruckKopfTest, DamagedValueStreamsAreReadFaultsNotCrashes)
{
    // Variant streams as another program may have left them.
    struct Case {
        const char* what;
        Bytes value;
    } const cases[] = {
        {"one byte", {3}},
        {"long cut short", {3, 0, 1, 2}},
        {"string longer than the stream", {8, 0, 0xE8, 0x03, 0, 0, 'A', 0}},
        {"odd string length", {8, 0, 3, 0, 0, 0, 'A', 0, 'B'}},
        {"unknown type", {99, 0, 1, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = (dir / "Kaputt.dkf").string();
        // Written with the compound writer directly, since the library class stores well-formed
        // values. The same damaged bytes go into the measures, the remark and a variable, so each
        // reader meets the same fault.
        cfb::CompoundWriter w;
        w.addStream("Standard_01/Kopfhoehe", c.value);
        w.addStream("Standard_01/Kopfbreite", c.value);
        w.addStream("Standard_01/Anmerkung", c.value);
        w.addStream("Standard_01/Kopfdaten", Bytes{1, 2, 3});
        w.addStream("Standard_01/Variablen/<Titel1>", c.value);
        cfb::writeFileReplacing(file, w.finish());
        PPDruckKopfCls r;
        r.SetErrorReportObject(p);
        // Opening succeeds, because the container itself is sound; the damage shows only when a
        // value is read.
        ASSERT_EQ(r.OpenFile(file, true, false), 1);
        // Start values no stream supplies, so the check on the width shows that a failed read
        // leaves the caller's variable alone.
        std::int32_t width = 7, height = 7;
        ui.answerMsgBox(forms::vbOK, "Allgemeiner Lesefehler!");
        EXPECT_EQ(r.GetKopfAusmasse("Standard_01", width, height), 0);
        EXPECT_EQ(width, 7);
        std::vector<std::string> vars{"alt"};
        // Each failing read shows its own message box, so an answer is registered again before
        // each one.
        ui.answerMsgBox(forms::vbOK, "Allgemeiner Lesefehler!");
        // Failure is -1 here but 0 for the measures and the remark, because 0 already stands for a
        // header without variables.
        EXPECT_EQ(r.GetVariablen("Standard_01", vars), -1);
        EXPECT_EQ(vars, std::vector<std::string>{"alt"});
        std::string remark = "alt";
        ui.answerMsgBox(forms::vbOK, "Allgemeiner Lesefehler!");
        EXPECT_EQ(r.GetAnmerkung("Standard_01", remark), 0);
        // The drawing bytes are plain bytes and still read.
        Bytes data;
        EXPECT_EQ(r.GetKopfDaten("Standard_01", data), 3);
    }
}

TEST_F(DruckKopfTest, StorageErrorTextsByNumber)
{
    // 30001 and 0 share one text: numbers without a text of their own fall back to the unknown
    // error. The texts are compared letter for letter.
    const std::pair<std::int32_t, const char*> cases[] = {
        {30002, "Datei oder Stream nicht gefunden!"},
        {30006, "Ungüliger Handle!"},
        {30251, "Ungültiger Datei-Header! Die Datei ist beschädigt!"},
        {30261, "Die OLE-Systemdateien sind veraltert!"},
        {30001, "Unbekannter interner Fehler!"},
        {0, "Unbekannter interner Fehler!"},
    };
    for (const auto& [number, text] : cases) {
        SCOPED_TRACE(number);
        EXPECT_EQ(StorageErrorText(number), text);
    }
}

TEST_F(DruckKopfTest, ScrambleKeyIsTheSettingOrTheBuiltInOne)
{
    const std::string key = DruckKopfSchluessel();
    EXPECT_EQ(key.size(), 511u);
    EXPECT_EQ(key.find('\0'), std::string::npos);
    // The key must come out the same on each call; otherwise a library scrambled with one key
    // could not be unscrambled with the next.
    EXPECT_EQ(DruckKopfSchluessel(), key);
}

TEST_F(DruckKopfTest, DocumentPrintsTheLibrarysHeaderAtItsHeight)
{
    const std::string file = writeLibrary();
    std::vector<std::string> names;
    EXPECT_EQ(p->GetAllDruckKoepfe(file, names), 2);
    // A missing file gives -1, which a caller can tell from a library without headers.
    EXPECT_EQ(p->GetAllDruckKoepfe((dir / "fehlt.dkf").string(), names), -1);

    // Without a header name nothing is read and the height stays.
    PrevoraDocState().KopfHoeheDruckKopf = 77;
    p->setDruckkopfdatei(file);
    EXPECT_FALSE(LoadDruckKopf());
    EXPECT_EQ(PrevoraDocState().KopfHoeheDruckKopf, 77);

    p->setDruckkopfname("Standard_01");
    // Deliberately different from the library's 200, so the 200 expected after StartDoc proves
    // that the header's own height replaces the one set here.
    p->setKopfHöhe(100);
    p->SetKopfVars({{"<Titel1>", "Mängelliste"}});
    PREVORA_PREVIEWMODE mode = PREV_MODE_BILDSCHIRM_INVISIBLE;
    ASSERT_TRUE(p->StartDoc(mode, 1, "Probe", "H"));
    EXPECT_FALSE(PrevoraDocState().KopfFehlt);
    EXPECT_EQ(PrevoraDocState().KopfHoeheDruckKopf, 200);
    EXPECT_EQ(p->KopfHöhe(), 200);
    p->text(0, "Rumpf");
    p->EndDoc();
    EXPECT_TRUE(client.errors.empty());
    const std::string pdf = (dir / "kopf.pdf").string();
    p->SaveDocument(pdf, DOCTYPE_PDF);
    const std::string text = run("pdftotext '" + pdf + "' -");
    // The library holds "Kopfzeile <Titel1>", so this text appears only if the header was loaded
    // and its variable filled.
    EXPECT_NE(text.find("Kopfzeile Mängelliste"), std::string::npos);
    EXPECT_EQ(text.find("Benötigte Dateien"), std::string::npos);
}

TEST_F(DruckKopfTest, ShippedLibraryHoldsTheThreeStandardHeadersWithTheirVariables)
{
    const std::string file = (dir / "PPStandard.dkf").string();
    ASSERT_TRUE(WriteStandardDruckKoepfe(file));
    std::vector<std::string> names;
    ASSERT_EQ(p->GetAllDruckKoepfe(file, names), 3);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Standard_01", "Standard_02", "Standard_03"}));
    struct Case {
        const char* name;
        const char* orientation;
        std::int32_t width;
    } const cases[] = {{"Standard_01", "H", 1800}, {"Standard_02", "Q", 2550}, {"Standard_03", "Q", 2550}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // The scope closes the reader before the document opens the same library.
            PPDruckKopfCls r;
            ASSERT_EQ(r.OpenFile(file, true, false), 1);
            std::int32_t w = 0, h = 0;
            ASSERT_EQ(r.GetKopfAusmasse(c.name, w, h), 1);
            EXPECT_EQ(w, c.width);
            EXPECT_EQ(h, 200);
        }
        // A new object for each header, so that the print width and variables of one case do not
        // carry over to the next.
        p = PrevoraCls::create();
        p->subscribe(&client);
        p->setDruckkopfdatei(file);
        p->setDruckkopfname(c.name);
        p->setFußZeile(PP_KEIN_FUSS);
        // The landscape headers are 2550 wide, 255 mm, and ask for that as the least print width.
        if (c.width > 1800)
            p->setMinDruckBreite(c.width);
        // All nine variables of the shipped drawing get a value, some an empty one, so that no
        // placeholder is left to print.
        p->SetKopfVars({{"<Firma>", "Baumeister Huber"}, {"<Titel1>", "SiGe-Plan"}, {"<ProjBez1>", "Wohnanlage Nord"},
                        {"<Titel2>", ""}, {"<Bez>", ""}, {"<KopfText1>", ""}, {"<ProjBez2>", ""}, {"<Gewerk>", ""},
                        {"<#LOGO>", ""}});
        PREVORA_PREVIEWMODE mode = PREV_MODE_BILDSCHIRM_INVISIBLE;
        ASSERT_TRUE(p->StartDoc(mode, 1, "Plan", c.orientation));
        p->text(0, "Rumpf");
        p->EndDoc();
        EXPECT_TRUE(client.errors.empty());
        const std::string pdf = (dir / (std::string(c.name) + ".pdf")).string();
        p->SaveDocument(pdf, DOCTYPE_PDF);
        const std::string text = run("pdftotext '" + pdf + "' -");
        for (const char* shown : {"Baumeister Huber", "SiGe-Plan", "Wohnanlage Nord"})
            EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << text;
        // A "<" in the text could only come from a placeholder that was not replaced.
        EXPECT_EQ(text.find("<"), std::string::npos) << text;
        EXPECT_EQ(text.find("Benötigte Dateien"), std::string::npos);
        // The last object is still held when TearDown runs and gets a second Quit there, so
        // repeating the call must do no harm.
        p->Quit();
    }
}

// The lists' titles, short and long, stand whole in the title field of
// every shipped header: a title too long for the field's font is printed
// smaller instead of wrapping past the field and being cut at its bottom,
// so every word is on the page above the second title line.
TEST_F(DruckKopfTest, LongTitlesWereCutAtTheBottomOfTheTitleField)
{
    const std::string file = (dir / "PPStandard.dkf").string();
    ASSERT_TRUE(WriteStandardDruckKoepfe(file));
    const char* const titel[] = {
        "Gewerke",
        "SiGe - Änderungsprotokoll",
        "Auszuschreibende Positionen",
        "Unterlage für spätere Arbeiten detailliert",
        "Unterlage für spätere Arbeiten kompakt",
    };
    // Standard_02 is drawn from the same measures as Standard_03, so two headers cover both field
    // widths. The title field runs from 720 to 1240 in the narrow one (52 mm) and from 1020 to
    // 1765 in the wide one (74.5 mm).
    for (const char* kopf : {"Standard_01", "Standard_03"}) {
        for (const char* t : titel) {
            SCOPED_TRACE(std::string(kopf) + ": " + t);
            p = PrevoraCls::create();
            p->subscribe(&client);
            p->setDruckkopfdatei(file);
            p->setDruckkopfname(kopf);
            p->setFußZeile(PP_KEIN_FUSS);
            const bool quer = std::string(kopf) != "Standard_01";
            if (quer)
                p->setMinDruckBreite(2550);
            // The second title line gets a known word, whose top edge is the limit for the words
            // of the first.
            p->SetKopfVars({{"<Firma>", "Baumeister Huber"}, {"<Titel1>", t}, {"<Titel2>", "Zweitzeile"},
                            {"<Bez>", ""}, {"<KopfText1>", ""}, {"<ProjBez1>", "Wohnanlage"}, {"<ProjBez2>", ""},
                            {"<Gewerk>", ""}, {"<#LOGO>", ""}});
            PREVORA_PREVIEWMODE mode = PREV_MODE_BILDSCHIRM_INVISIBLE;
            ASSERT_TRUE(p->StartDoc(mode, 1, t, quer ? "Q" : "H"));
            p->text(0, "Rumpf");
            p->EndDoc();
            EXPECT_TRUE(client.errors.empty());
            const std::string pdf = (dir / "Titel.pdf").string();
            p->SaveDocument(pdf, DOCTYPE_PDF);
            const std::string html = run("pdftotext -bbox '" + pdf + "' -");
            // Top of the second title line; bottom of each title word.
            const double zweit = wordTopMm(pdf, 1, "Zweitzeile");
            // wordTopMm gives -1 for a missing word; without this stop the comparisons below would
            // fail for a misleading reason.
            ASSERT_GT(zweit, 0);
            std::istringstream woerter(t);
            std::string wort;
            // Titles are split at blanks as pdftotext splits them, so the dash in "SiGe -
            // Änderungsprotokoll" is looked up as a word of its own.
            while (woerter >> wort) {
                const std::string close = ">" + wort + "</word>";
                const auto at = html.find(close);
                ASSERT_NE(at, std::string::npos) << wort;
                const auto y = html.find("yMax=\"", html.rfind("<word", at));
                const double unten = base::test::decimalOf(html.substr(y + 6)) * 25.4 / 72.0;
                // The title field ends at 80 and the second line starts at 85, half a millimetre
                // lower. The 0.3 mm allows for word boxes reaching beyond the visible letters.
                EXPECT_LE(unten, zweit + 0.3) << wort << " runs past the title field";
            }
            p->Quit();
        }
    }
}

TEST_F(DruckKopfTest, FormsFillTheBodyOrReachFromTheHeaderToTheFooter)
{
    const std::string file = writeLibrary();
    // With the margins set to 0, the expected positions depend only on the printer's unprintable
    // edge and the page regions.
    p->setLinkerRand(0);
    p->setObererRand(0);
    p->setMarginMode(SET_RECHTENRAND);
    p->setRechterRand(0);
    p->setFußZeile(PP_KEIN_FUSS);
    PREVORA_PREVIEWMODE mode = PREV_MODE_BILDSCHIRM_INVISIBLE;
    ASSERT_TRUE(p->StartDoc(mode, 1, "Formulare", "H"));
    p->DrawFormular(file, "Formular", {{"<Name>", "EINS"}}, DRUCK_BEREICH_NORMAL);
    p->NewPage();
    // The same form on a second page, this time placed from the header region, so the two words
    // differ only in where the form starts.
    p->DrawFormular(file, "Formular", {{"<Name>", "ZWEI"}}, DRUCK_BEREICH_KOPF);
    p->EndDoc();
    EXPECT_TRUE(client.errors.empty());
    const std::string pdf = (dir / "formular.pdf").string();
    p->SaveDocument(pdf, DOCTYPE_PDF);
    std::int32_t unprintableTop = 0;
    // Only the top edge is wanted; null pointers leave out the other three.
    p->GetUnprintableAreas(nullptr, nullptr, &unprintableTop, nullptr);
    // Tenths become millimetres: an edge of 50 would be 5 mm, putting the body form at 40 mm and
    // the header form at 5 mm, each within 1.5 mm.
    const double top = unprintableTop / 10.0;
    // Body: below header (20 mm), legend (10 mm) and the gap (5 mm).
    EXPECT_NEAR(wordTopMm(pdf, 1, "EINS"), top + 35, 1.5);
    // From the top of the header region.
    EXPECT_NEAR(wordTopMm(pdf, 2, "ZWEI"), top, 1.5);
}

TEST_F(DruckKopfTest, FormFailuresAreReportedAndDrawNothing)
{
    const std::string file = writeLibrary();
    PREVORA_PREVIEWMODE mode = PREV_MODE_BILDSCHIRM_INVISIBLE;
    ASSERT_TRUE(p->StartDoc(mode, 1, "Formulare", "H"));
    // A missing file and an empty header name are reported to the client without a message box, so
    // no answer is registered for these two calls.
    p->DrawFormular((dir / "fehlt.dkf").string(), "Formular", {}, DRUCK_BEREICH_NORMAL);
    p->DrawFormular(file, "", {}, DRUCK_BEREICH_NORMAL);
    ui.answerMsgBox(forms::vbOK, "Datei oder Stream nicht gefunden!");
    p->DrawFormular(file, "Unbekannt", {}, DRUCK_BEREICH_NORMAL);
    // A library that cannot be opened stops the form: the reader reported it.
    const std::string broken = (dir / "Kaputt.dkf").string();
    std::ofstream(broken, std::ios::binary) << "kein Verbunddokument";
    ui.answerMsgBox(forms::vbOK, "Ungültiger Datei-Header!");
    p->DrawFormular(broken, "Formular", {}, DRUCK_BEREICH_NORMAL);
    // The failed forms leave the document open, and it can still be ended normally.
    p->EndDoc();
    // Four failing calls leave three client errors: one for each of the first two, and a single
    // ERROR_UNKNOWN for the two that show a message box.
    EXPECT_EQ(client.errors, (std::vector<PREVORA_ERRORS>{ERROR_INVALID_PROPERTY_VALUE, ERROR_INVALID_PROPERTY_VALUE,
                                                          ERROR_UNKNOWN}));
    EXPECT_NE(log().find("GetKopfdaten ist fehlgeschlagen"), std::string::npos);
}

} // namespace
