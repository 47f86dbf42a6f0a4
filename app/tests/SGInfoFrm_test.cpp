// The about box on the test backend: its rows at load and its closing keys.
#include "app/SGInfoFrm.h"

#include "OptionenTestSupport.h"
#include "platform/forms/TestBackend.h"
#include "platform/forms/PrinterObject.h"
#include "platform/print/Printer.h"
#include "platform/print/Printers.h"

#include <filesystem>

using namespace app;

namespace {

class SGInfoFrmTest : public optionentest::OptionenTest {
protected:
    SGInfoFrmTest()
    {
        // Whatever the backend reports to this sink counts as a test failure, but the test runs
        // on.
        ui.setFailureSink([](const std::string& message) { ADD_FAILURE() << message; });
    }
    forms::TestBackend ui;
};

TEST_F(SGInfoFrmTest, LoadShowsTheVersionRowsAndEscapeOrOkCloses)
{
    // The version row takes its date from this file; without it the value would be empty and the
    // check of row 5 would fail.
    writeFile(programm() + "Korvane", "x");
    // Round 0 closes with Escape (key code 27), round 1 with the button. Each round needs a form
    // of its own, because closing unloads it.
    for (int weg = 0; weg < 2; ++weg) {
        SCOPED_TRACE(weg);
        SGInfoFrm f;
        forms::Load(f);
        EXPECT_EQ(f.Caption(), "Zelm Custra Info");
        EXPECT_EQ(f.L1(0).Caption(), "Dateibeschreibung ");
        EXPECT_EQ(f.L1(5).Caption(), "Interne Version ");
        EXPECT_EQ(f.L2(4).Caption(), "Zelm Custra");
        // The file's date changes with every run, so only the start is compared: eight characters
        // such as 4.00.012 plus three blanks and the bracket make 12. A longer version number
        // would need a longer cut.
        EXPECT_EQ(f.L2(5).Caption().substr(0, 12), VersionsText(KorvaneVersion().Major, KorvaneVersion().Minor,
                                                                 KorvaneVersion().Revision, std::nullopt) +
                                                        "   (");
        if (weg == 0)
            ui.press(f, 27);
        else
            ui.click(f.Command1(0));
        EXPECT_FALSE(f.isLoaded());
    }
}

TEST_F(SGInfoFrmTest, PrintingOnThePdfPrinterNamesTheFileItWrote)
{
    writeFile(programm() + "Korvane", "x");
    auto pdf = print::findPrinter(print::pdfPrinterName);
    ASSERT_TRUE(pdf.has_value());
    // This is a reference to the printer object shared through forms, so what is set here outlasts
    // the form. The output file is therefore emptied again at the end.
    print::Printer& drucker = forms::Printer();
    drucker.setPrinter(*pdf);
    const std::string datei = dir() + "/Programminfo.pdf";
    drucker.setOutputFile(datei);
    SGInfoFrm f;
    forms::Load(f);
    // The answer has to be waiting before Drucken runs, because the message box comes up inside
    // that call.
    ui.answerMsgBox(forms::vbOK, datei);
    EXPECT_TRUE(f.Drucken());
    // Stops the test here if no box came up, since back() on an empty list is undefined.
    ASSERT_FALSE(ui.messageBoxes().empty());
    EXPECT_EQ(ui.messageBoxes().back().text, "Die Programminfo wurde als PDF-Datei gespeichert:\r\n" + datei);
    EXPECT_GT(std::filesystem::file_size(datei), 100u);
    EXPECT_EQ(drucker.outputFile(), datei);  // the printer keeps what it was given
    EXPECT_TRUE(f.isLoaded());
    drucker.setOutputFile("");
    forms::Unload(f);
}

} // namespace
