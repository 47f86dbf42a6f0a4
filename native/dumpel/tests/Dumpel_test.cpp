// Dumpel on the test backend: the argument faults, cancel and OK of the
// print dialog with its record and strings, the page-range check, the
// section layout, the fixed printer, the paper sources following a printer
// change, and the screen dumps through the backend's rendering.
#include "native/dumpel/Dumpel.h"

#include "native/dumpel/CPrinterPropertiesDialog.h"
#include "native/dumpel/CUserPrintDialog.h"
#include "native/utilor/BstrText.h"
#include "platform/base/CodePage.h"
#include "platform/base/Locale.h"
#include "platform/forms/TestSupport.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/Image.h"
#include "platform/print/Printers.h"
#include "platform/print/testing/CupsEnvironment.h"

#include <gtest/gtest.h>

#include <cstring>
#include <dlfcn.h>
#include <functional>
#include <string>
#include <vector>

namespace {

using dumpel::CUserPrintDialog;
using forms::ComboBox;

// Loads the built library at run time and looks the names up as a foreign caller would, so a
// C++-mangled or hidden export fails here even though the other tests link and run.
TEST(ExportTable, DumpelExportsByPlainName)
{
    // RTLD_NOW resolves the library's undefined functions at once, so a missing one fails the load
    // and dlerror() names it. RTLD_LOCAL keeps its symbols out of the global lookup.
    void* lib = dlopen(DUMPEL_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    for (const char* name : {"ShowPrintDialog", "MakeScreenDump", "DrawScreenDump", "DeleteScreenDump"})
        EXPECT_NE(dlsym(lib, name), nullptr) << name;
    // The mangled name of dumpel::pageRangeCharactersValid: internal C++ functions must not show
    // up among the exports. The spelling is that of libstdc++'s std::string, and it has to follow
    // the function's signature, or the check passes without testing anything.
    EXPECT_EQ(dlsym(lib, "_ZN6dumpel24pageRangeCharactersValidERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE"),
              nullptr);
    dlclose(lib);
}

// A string holding ANSI bytes, as an ANSI caller passes it.
BSTR ansiString(const std::string& utf8)
{
    // The length is counted in bytes: "2-4" becomes a string of 3 bytes, not 3 UTF-16 units. Such
    // strings are read back with utilor::ansiOf, while wide() is for those the library has
    // replaced.
    const std::string bytes = base::toAnsi(utf8);
    return SysAllocStringByteLen(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

// For strings the library wrote: SysStringLen counts UTF-16 units, so the text is taken by length
// and not up to a terminator. NULL reads as empty.
std::u16string wide(BSTR s) { return s ? std::u16string(s, SysStringLen(s)) : u""; }

// An array of cover names.
SAFEARRAY* coverArray(const std::vector<std::string>& names)
{
    // The lower bound is 1, while the element data is still filled from index 0. The caller owns
    // the array and its strings.
    SAFEARRAY* a = SafeArrayCreateVector(VT_BSTR, 1, static_cast<uint32_t>(names.size()));
    auto* strings = static_cast<BSTR*>(a->data);
    for (std::size_t i = 0; i < names.size(); ++i)
        strings[i] = ansiString(names[i]);
    return a;
}

// Runs ShowPrintDialog with a cover array, a printer and a page range that the fixture owns. A
// test scripts the dialog with onDialog, then calls show(), then checks the record and the
// strings, which the library may have replaced in place.
class PrintDialog : public forms::FormsTest {
protected:
    void SetUp() override { base::setLocale("de_AT"); }
    void TearDown() override
    {
        // Frees what the members point to now, which after an OK is the library's replacement and
        // no longer the string made at the start. A test that swaps a string must therefore free
        // the old one itself.
        SafeArrayDestroy(covers);
        SysFreeString(printer);
        SysFreeString(range);
        forms::FormsTest::TearDown();
    }

    // A record whose values can be told from a printer's defaults: paper 11 and source 7, for
    // instance, show up in the results when the record was applied. The pages of 0 mean "not
    // given" and turn into 1 and 65535.
    PrintDialogSettings record() const
    {
        PrintDialogSettings r{};
        r.paperSize = 11;
        r.orientation = 2;
        r.paperSource = 7;
        r.copies = 3;
        r.duplex = 1;
        r.printQuality = 600;
        r.fromPage = 0;
        r.toPage = 0;
        r.collate = 1;
        r.scale = 100;
        r.color = 2;
        r.ttOption = 2;
        // A pattern in the unused field, so that a write to it would be noticed.
        r.padding = 0x5A5A;
        // Both sections and the "Bildschirm" button are shown. 0x200 is a bit the library does not
        // know and has to hand back unchanged.
        r.options = 0x20 | 0x40 | 0x80 | 0x200;
        return r;
    }

    // Scripts the dialog; action plays the user and usually ends it.
    void onDialog(std::function<void(CUserPrintDialog&)> action)
    {
        // Has to be called before show(), which does not return until the modal dialog has ended.
        ui.onShow<CUserPrintDialog>("CUserPrintDialog", std::move(action));
    }
    // Passes the addresses of the members, so replaced strings land in the fixture and are freed
    // by TearDown.
    int32_t show(PrintDialogSettings& r) { return ShowPrintDialog(&covers, &printer, &range, &r); }

    // Not in alphabetical order: the dialog lists Alpha, Mitte, Zeta, so a returned index of 2
    // means "Zeta", although it is element 0 here.
    SAFEARRAY* covers = coverArray({"Zeta", "Alpha", "Mitte"});
    BSTR printer = ansiString(print::pdfPrinterName);
    BSTR range = ansiString("2-4");
};

// Calls the export with one fault at a time and no dialog script; the closing check proves that
// each fault was found before a window appeared.
TEST_F(PrintDialog, ArgumentFaultsComeBeforeAnyWindow)
{
    EXPECT_EQ(ShowPrintDialog(&covers, &printer, &range, nullptr), -1);
    PrintDialogSettings r = record();
    // The dimension count is falsified just for this call and set back, since TearDown still has
    // to destroy the array.
    covers->dims = 2;
    EXPECT_EQ(show(r), -2);
    covers->dims = 1;
    // A shallow copy that shares the element data with covers, so it must not be destroyed as
    // well. Only its description is wrong: integers of 4 bytes instead of strings.
    SAFEARRAY wrong = *covers;
    wrong.vt = VT_I4;
    wrong.elementSize = 4;
    SAFEARRAY* wrongPointer = &wrong;
    EXPECT_EQ(ShowPrintDialog(&wrongPointer, &printer, &range, &r), -3);
    EXPECT_TRUE(ui.shown().empty());
}

TEST_F(PrintDialog, CancelLeavesRecordAndStringsByteForByte)
{
    PrintDialogSettings r = record();
    const PrintDialogSettings before = r;
    // The pointers are kept to show that the strings were not even reallocated, which comparing
    // their text would miss.
    BSTR printerBefore = printer, rangeBefore = range;
    onDialog([this](CUserPrintDialog& d) {
        // Changes the range and ticks the cover before cancelling, so there is something that
        // could wrongly be written back.
        d.item<forms::TextBox>(1014).setText("7");
        ui.click(d.item(1001));
        ui.click(d.item(2));
    });
    EXPECT_EQ(show(r), 2);
    // A byte comparison is valid because the record is packed: its 44 bytes hold no gaps with
    // undefined content, and the padding field is compared too.
    EXPECT_EQ(std::memcmp(&r, &before, sizeof r), 0);
    EXPECT_EQ(printer, printerBefore);
    EXPECT_EQ(range, rangeBefore);
    EXPECT_EQ(utilor::ansiOf(range), "2-4");
}

// The full round trip: the values from the record are checked in the controls at the start, then
// the user's changes are checked in the record and strings after OK.
TEST_F(PrintDialog, OkWithPagesFillsTheRecord)
{
    PrintDialogSettings r = record();
    r.options |= 0x08; // cover ticked at the start
    r.fromPage = 2;
    r.toPage = 9;
    onDialog([this](CUserPrintDialog& d) {
        EXPECT_EQ(d.Caption(), "Drucken");
        EXPECT_EQ(d.item<ComboBox>(1139).Text(), print::pdfPrinterName);
        EXPECT_EQ(d.item<forms::TextBox>(1014).Text(), "2-4");
        EXPECT_FALSE(d.item<forms::OptionButton>(1058).Value()); // setting the text at the start chose nothing
        // The 3 copies come from the record, which shows that it was applied to the named printer.
        EXPECT_EQ(d.item<forms::TextBox>(1154).Text(), "3");
        EXPECT_TRUE(d.item(1013).Visible());
        EXPECT_FALSE(d.item(1152).Visible());
        EXPECT_FALSE(d.item(1040).Visible());
        // The cover names sorted, the first selected; the sources of the PDF printer.
        auto& names = d.item<ComboBox>(1006);
        ASSERT_EQ(names.ListCount(), 3);
        EXPECT_EQ(names.List(0), "Alpha");
        EXPECT_EQ(names.Text(), "Alpha");
        EXPECT_EQ(d.item<ComboBox>(1002).Text(), "Automatisch auswählen");
        EXPECT_TRUE(d.item(1002).Enabled());
        EXPECT_FALSE(d.item(1005).Enabled());
        ui.select(names, 2); // "Zeta"
        // Puts the caret behind the 3 characters of "2-4", so that typing ",7" gives "2-4,7".
        d.item<forms::TextBox>(1014).setSelStart(3);
        ui.type(d.item(1014), ",7"); // typing chooses "Seiten"
        EXPECT_TRUE(d.item<forms::OptionButton>(1058).Value());
        // Ticks "Andere Papierquelle"; without the tick the first-page source would not count as
        // chosen and bit 0x10 would stay clear.
        ui.click(d.item(1004));
        ui.click(d.item(1));
    });
    ASSERT_EQ(show(r), 1);
    // The pages 2 and 9 are those of the record; the range text "2-4,7" travels separately and
    // does not change them.
    EXPECT_EQ(r.fromPage, 2);
    EXPECT_EQ(r.toPage, 9);
    EXPECT_EQ(r.dialogFlags & 0x2, 0x2);
    EXPECT_EQ(r.dialogFlags & 0x1, 0);
    // Comes from the dialog's default flags, as the record's dialogFlags started at 0.
    EXPECT_EQ(r.dialogFlags & 0x100000, 0x100000);
    EXPECT_EQ(r.fields, 0xDF13);
    EXPECT_EQ(r.paperSize, 11);
    EXPECT_EQ(r.orientation, 2);
    EXPECT_EQ(r.copies, 3);
    EXPECT_EQ(r.collate, 1);
    // Source 7 is the record's paperSource, preselected in both source lists.
    EXPECT_EQ(r.coverSource, 7);
    EXPECT_EQ(r.coverIndex, 2);
    EXPECT_EQ(r.firstPageSource, 7);
    // 0x08 was set going in and 0x10 was added by the click; 0x200 came through untouched.
    EXPECT_EQ(r.options, 0x20 | 0x40 | 0x80 | 0x200 | 0x08 | 0x10);
    EXPECT_EQ(r.padding, 0x5A5A);
    EXPECT_EQ(wide(printer), u"Custra PDF");
    EXPECT_EQ(wide(range), u"2-4,7");
}

// Result 5 takes the same write-back path as OK. The page range is not chosen here, so both pages
// come back as -1.
TEST_F(PrintDialog, ScreenButtonWritesBackAsOkAndReturnsFive)
{
    PrintDialogSettings r = record();
    r.options = 0x20 | 0x40 | 0x80 | 0x08;
    onDialog([this](CUserPrintDialog& d) {
        // The box starts ticked through 0x08, so one click clears it. The index is then -1
        // although the list had names to choose from.
        ui.click(d.item(1001)); // untick the cover
        ui.click(d.item(1013));
    });
    ASSERT_EQ(show(r), 5);
    EXPECT_EQ(r.fromPage, -1);
    EXPECT_EQ(r.toPage, -1);
    EXPECT_EQ(r.options & 0x08, 0);
    EXPECT_EQ(r.coverIndex, -1);
    EXPECT_EQ(r.fields, 0xDF13);
}

// The check looks at characters and not at meaning: "5--,," passes, while "1, 3" fails for its
// space. The table tests the function alone, the rest of the test the OK button that uses it.
TEST_F(PrintDialog, PageRangeCharacterCheck)
{
    struct Case {
        const char* text;
        bool passes;
    } cases[] = {{"1,3,5-12", true}, {"5--,,", true}, {"", true}, {"1, 3", false}, {"1;3", false}, {"a", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(dumpel::pageRangeCharactersValid(c.text), c.passes);
    }
    PrintDialogSettings r = record();
    onDialog([this](CUserPrintDialog& d) {
        for (const char* bad : {"1, 3", "1;3"}) {
            // Each bad text has to bring one message and leave the dialog open, so the next round
            // can go on in the same dialog.
            d.item<forms::TextBox>(1014).setText(bad);
            ui.click(d.item(1));
            EXPECT_TRUE(d.Visible()) << bad;
        }
        d.item<forms::TextBox>(1014).setText("5--,,");
        ui.click(d.item(1));
    });
    // The answers are queued before show(), one for each bad text, because the message boxes come
    // up while show() is still running.
    ui.answerMsgBox(forms::vbOK, "Der eingegebene Seitenbereich ist ungültig!");
    ui.answerMsgBox(forms::vbOK, "Der eingegebene Seitenbereich ist ungültig!");
    ASSERT_EQ(show(r), 1);
    const auto boxes = ui.messageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].caption, "Achtung");
    // The mask 0x70 isolates the icon part of the style, leaving out the button bits.
    EXPECT_EQ(boxes[0].style & 0x70, forms::vbExclamation);
    EXPECT_EQ(wide(range), u"5--,,");
}

// Opens the dialog with both sections, with none and with the first-page section alone, and
// compares positions with those of the first run. Cancelling each time leaves the record
// unwritten, so it can be reused with other options.
TEST_F(PrintDialog, WithoutSectionsTheDialogIsShorterAndItsButtonsMoveUp)
{
    double fullHeight = 0, fullOkTop = 0, coverTop = 0;
    PrintDialogSettings r = record();
    onDialog([&](CUserPrintDialog& d) {
        fullHeight = d.ScaleHeight();
        fullOkTop = d.item(1).Top();
        coverTop = d.item(1003).Top();
        ui.click(d.item(2));
    });
    ASSERT_EQ(show(r), 2);
    r.options = 0;
    onDialog([&](CUserPrintDialog& d) {
        // The sections' heights including the gap below, from the template: the cover section runs
        // from 170 to 221 (51 units), the first-page section from 221 to the buttons at 257 (36).
        // Without both the buttons move from 257 to 170, the old top of the cover group.
        const double removed = (51 + 36) * forms::twipsPerDialogUnitY;
        EXPECT_DOUBLE_EQ(d.ScaleHeight(), fullHeight - removed);
        EXPECT_DOUBLE_EQ(d.item(1).Top(), fullOkTop - removed);
        EXPECT_DOUBLE_EQ(d.item(1).Top(), coverTop); // where the cover group was
        EXPECT_DOUBLE_EQ(d.item(2).Top(), coverTop);
        EXPECT_FALSE(d.item(1003).Visible());
        EXPECT_FALSE(d.item(1005).Visible());
        EXPECT_FALSE(d.item(1013).Visible());
        // An interval of 0 stops the timer; with no source list on show there is nothing to
        // reload.
        EXPECT_EQ(d.sourceTimer.Interval(), 0); // no timer without a section
        ui.click(d.item(2));
    });
    ASSERT_EQ(show(r), 2);
    r.options = 0x40; // only the first-page section
    onDialog([&](CUserPrintDialog& d) {
        // Only the cover's 51 units are gone, so the first-page group moves from 221 to 170.
        EXPECT_DOUBLE_EQ(d.ScaleHeight(), fullHeight - 51 * forms::twipsPerDialogUnitY);
        EXPECT_DOUBLE_EQ(d.item(1009).Top(), coverTop);
        EXPECT_TRUE(d.item(1009).Visible());
        ui.click(d.item(2));
    });
    ASSERT_EQ(show(r), 2);
}

TEST_F(PrintDialog, NoPageNumbersFlagAndNoCoverNames)
{
    PrintDialogSettings r = record();
    // This is pd::noPageNums, passed through the record into the dialog's flags, where it disables
    // the range text, its hint and "Seiten".
    r.dialogFlags = 0x8; // no page numbers
    onDialog([this](CUserPrintDialog& d) {
        EXPECT_FALSE(d.item(1014).Enabled());
        EXPECT_FALSE(d.item(1015).Enabled());
        EXPECT_FALSE(d.item(1058).Enabled());
        EXPECT_EQ(d.item<ComboBox>(1006).ListCount(), 0);
        // The tick alone is enough for bit 0x08 and the source; the index stays -1 because the
        // list is empty.
        ui.click(d.item(1001)); // cover ticked, but no name to choose
        ui.click(d.item(1));
    });
    // A null array pointer means no covers, not a fault. The null range is allowed too: the box
    // stays empty, so no text has to be written back.
    ASSERT_EQ(ShowPrintDialog(nullptr, &printer, nullptr, &r), 1);
    EXPECT_EQ(r.dialogFlags & 0x8, 0x8); // the caller's flags stay among the dialog's
    EXPECT_EQ(r.dialogFlags & 0x2, 0);
    EXPECT_EQ(r.coverIndex, -1);
    EXPECT_EQ(r.coverSource, 7);
    EXPECT_EQ(r.options & 0x08, 0x08);
}

// The same record is used with the fixed-printer bit set and then cleared, so the bit alone
// accounts for the difference. The properties button follows the printer list.
TEST_F(PrintDialog, FixedPrinterDisablesTheChoice)
{
    PrintDialogSettings r = record();
    r.options |= 0x100;
    onDialog([this](CUserPrintDialog& d) {
        EXPECT_FALSE(d.item(1139).Enabled());
        EXPECT_FALSE(d.item(1025).Enabled());
        ui.click(d.item(2));
    });
    EXPECT_EQ(show(r), 2);
    r.options &= ~0x100;
    onDialog([this](CUserPrintDialog& d) {
        EXPECT_TRUE(d.item(1139).Enabled());
        EXPECT_TRUE(d.item(1025).Enabled());
        ui.click(d.item(2));
    });
    EXPECT_EQ(show(r), 2);
}

TEST_F(PrintDialog, UnknownPrinterStartsOnTheDefaultWithItsOwnSettings)
{
    // The fixture's string is freed before its pointer is replaced, as TearDown frees just the new
    // one.
    SysFreeString(printer);
    printer = ansiString("Kein Drucker");
    PrintDialogSettings r = record();
    onDialog([this](CUserPrintDialog& d) {
        EXPECT_EQ(d.item<ComboBox>(1139).Text(), print::defaultPrinter().deviceName);
        ui.click(d.item(1));
    });
    ASSERT_EQ(show(r), 1);
    // A mask other than 0xDF13 shows that the record was not applied: its settings were meant for
    // a printer that could not be asked, so the default printer keeps its own block.
    EXPECT_NE(r.fields, 0xDF13); // the default printer's own block
    EXPECT_EQ(r.paperSize, print::printerCapabilities(print::defaultPrinter().deviceName)->defaults.paperSize);
    // The name that was not found is replaced by the printer really used.
    EXPECT_EQ(wide(printer), utilor::utf16(print::defaultPrinter().deviceName));
}

// Part of the captions follows the locale and part stays German in every language; the test pins
// down which is which.
TEST_F(PrintDialog, EnglishTexts)
{
    base::setLocale("en_GB");
    PrintDialogSettings r = record();
    onDialog([this](CUserPrintDialog& d) {
        EXPECT_EQ(d.Caption(), "Drucken");
        EXPECT_EQ(d.item<forms::Frame>(1075).Caption(), "Printer");
        EXPECT_EQ(d.item<forms::OptionButton>(1058).Caption(), "Pa&ges");
        EXPECT_EQ(d.item<forms::CheckBox>(1001).Caption(), "Deckblatt drucken");
        EXPECT_EQ(d.item<forms::CommandButton>(1013).Caption(), "Bildschirm");
        ui.click(d.item(2));
    });
    EXPECT_EQ(show(r), 2);
    // Set back by hand because the ScreenDump tests below do not set a locale of their own.
    base::setLocale("de_AT");
}

// Choosing a printer updates its description at once, but the source lists wait for the timer. The
// test checks both sides of that one-second limit and then that the sources chosen belong to the
// new printer.
TEST_F(PrintDialog, SourcesFollowAPrinterChangeAtTheNextTick)
{
    NEED_PRIVATE_CUPS();
    PrintDialogSettings r = record();
    onDialog([this](CUserPrintDialog& d) {
        auto& printers = d.item<ComboBox>(1139);
        auto& coverSources = d.item<ComboBox>(1002);
        // The PDF printer has a single source, so a count of 2 later proves the reload.
        EXPECT_EQ(coverSources.ListCount(), 1);
        // Looks the queue up by name, as its place in the list depends on the printers installed.
        int queue = -1;
        for (int i = 0; i < printers.ListCount(); ++i)
            if (printers.List(i) == print::testing::testQueue)
                queue = i;
        ASSERT_GE(queue, 0);
        ui.select(printers, queue);
        EXPECT_EQ(d.item<forms::Label>(1101).Caption(), "Baubüro 2");
        EXPECT_EQ(d.item<forms::Label>(1100).Caption(), "Testdrucker");
        EXPECT_EQ(d.item<forms::Label>(1098).Caption(), "Custra Test Printer");
        EXPECT_EQ(d.item<forms::Label>(1099).Caption(), "Bereit");
        EXPECT_EQ(coverSources.ListCount(), 1); // not before the tick
        // 999 ms is one short of the timer's interval: the old list must still stand here, and the
        // next millisecond completes the second.
        ui.advance(999);
        EXPECT_EQ(coverSources.ListCount(), 1);
        ui.advance(1);
        ASSERT_EQ(coverSources.ListCount(), 2);
        EXPECT_EQ(coverSources.List(0), "Oberes Fach");
        EXPECT_EQ(coverSources.List(1), "Unteres Fach");
        EXPECT_EQ(coverSources.Text(), "Oberes Fach"); // the default source
        EXPECT_EQ(d.item<ComboBox>(1005).ListCount(), 2);
        EXPECT_EQ(d.sourcesDevice(), print::testing::testQueue);
        // Without the tick the choice in the source list would not be reported.
        ui.click(d.item(1001));
        ui.select(coverSources, 1);
        ui.click(d.item(1));
    });
    ASSERT_EQ(show(r), 1);
    // The lower tray's code, chosen in the list. It is separate from paperSource below, which
    // stays at the queue's default tray.
    EXPECT_EQ(r.coverSource, 2);
    EXPECT_EQ(r.paperSource, 1); // the queue's own block: its default tray
    // Not the record's 11: the record's settings belong to the printer the dialog started with and
    // are dropped when another is chosen.
    EXPECT_EQ(r.paperSize, 9);
    EXPECT_NE(r.fields & 0x100, 0);
    EXPECT_EQ(wide(printer), u"CustraTest");
}

// The counterpart of the test above: here the queue is named by the caller from the start, so the
// record's settings are applied to it and the mask comes back as 0xDF13.
TEST_F(PrintDialog, NamedCupsQueueTakesTheRecordsSettings)
{
    NEED_PRIVATE_CUPS();
    SysFreeString(printer);
    printer = ansiString(print::testing::testQueue);
    PrintDialogSettings r = record();
    // Tray 2 is not the queue's default, so finding it selected shows that the record's source
    // won.
    r.paperSource = 2;
    onDialog([this](CUserPrintDialog& d) {
        EXPECT_EQ(d.item<ComboBox>(1002).Text(), "Unteres Fach"); // the record's source
        ui.click(d.item(1));
    });
    ASSERT_EQ(show(r), 1);
    EXPECT_EQ(r.paperSource, 2);
    EXPECT_EQ(r.paperSize, 11);
    EXPECT_EQ(r.fields, 0xDF13);
}

TEST_F(PrintDialog, PropertiesChangeTheSettingsBlock)
{
    PrintDialogSettings r = record();
    // Starts at A4 portrait, so that the change to A3 landscape is visible in both fields.
    r.paperSize = 9;
    r.orientation = 1;
    onDialog([this](CUserPrintDialog& d) {
        // The inner dialog's script has to be in place before the click on the properties button,
        // which opens that dialog from within the outer one.
        ui.onShow<dumpel::CPrinterPropertiesDialog>(
            "CPrinterPropertiesDialog", [this](dumpel::CPrinterPropertiesDialog& p) {
                EXPECT_EQ(p.Caption(), "Eigenschaften von Custra PDF");
                EXPECT_EQ(p.paperList.Text(), "A4");
                EXPECT_FALSE(p.duplexList.Enabled()); // the PDF printer prints one side
                for (int i = 0; i < p.paperList.ListCount(); ++i)
                    if (p.paperList.List(i) == "A3")
                        ui.select(p.paperList, i);
                ui.click(p.landscape);
                ui.click(p.okButton);
            });
        ui.click(d.item(1025));
        ui.click(d.item(1));
    });
    ASSERT_EQ(show(r), 1);
    // 8 is the Windows paper number of A3, 9 that of A4. The 3 copies checked below show that the
    // properties dialog left the other settings alone.
    EXPECT_EQ(r.paperSize, 8);
    EXPECT_EQ(r.orientation, 2);
    EXPECT_EQ(r.copies, 3);
}

// ------------------------------------------------------------ screen dumps

// A window that paints a pattern: left half red, right half blue, a green
// square at (4, 4).
class PatternForm : public forms::Form {
public:
    // Sizes are in twips at 15 to the pixel, so the client area is 40 x 30 pixels.
    PatternForm() : Form("PatternForm") { setClientSize(40 * 15, 30 * 15); }
    // At 60 x 40 pixels the box is larger than the picture of a form, which leaves a margin where
    // tests can check that nothing was drawn.
    forms::PictureBox Target{this, "Target", {0, 0, 60 * 15, 40 * 15}};

protected:
    void Form_Paint(gfx::Canvas& c) override
    {
        c.fillRect({0, 0, 20, 30}, gfx::solidBrush(gfx::rgb(255, 0, 0)));
        c.fillRect({20, 0, 40, 30}, gfx::solidBrush(gfx::rgb(0, 0, 255)));
        // Painted last, over the red half. It covers pixels 4 to 7 in both directions, as the
        // right and bottom edges are exclusive.
        c.fillRect({4, 4, 8, 8}, gfx::solidBrush(gfx::rgb(0, 255, 0)));
    }
};

// The held picture is one per process and would outlast a test, so TearDown frees it before the
// base class clears up.
class ScreenDump : public forms::FormsTest {
protected:
    void TearDown() override
    {
        DeleteScreenDump();
        forms::FormsTest::TearDown();
    }
};

// Walks through the states of the held picture: empty, holding, empty again. Drawing gives 0 while
// empty and also for window 0 while a picture is held; deleting twice is allowed.
TEST_F(ScreenDump, DrawWithoutAPictureGivesZero)
{
    PatternForm f;
    // Without a border the box's pixel (0, 0) is the first one drawn on, so coordinates can be
    // compared directly.
    f.Target.setBorderStyle(0);
    forms::Load(f);
    EXPECT_EQ(DrawScreenDump(f.Target.hWnd(), 0, 0, 10, 10), 0);
    EXPECT_EQ(MakeScreenDump(f.hWnd()), 1);
    EXPECT_EQ(DrawScreenDump(0, 0, 0, 10, 10), 0);
    EXPECT_EQ(DrawScreenDump(f.Target.hWnd(), 0, 0, 10, 10), 1);
    EXPECT_EQ(DeleteScreenDump(), 1);
    EXPECT_EQ(DrawScreenDump(f.Target.hWnd(), 0, 0, 10, 10), 0);
    EXPECT_EQ(DeleteScreenDump(), 1);
}

TEST_F(ScreenDump, TheDrawnPictureEqualsTheGrabbedWindow)
{
    PatternForm source;
    forms::Load(source);
    PatternForm target;
    target.Target.setBorderStyle(0);
    target.Target.setBackColor(0xFFFFFF);
    forms::Load(target);
    ASSERT_EQ(MakeScreenDump(source.hWnd()), 1);
    // The rectangle from (5, 3) to (45, 33) is 40 x 30, the full size of the picture, so nothing
    // is cut off.
    ASSERT_EQ(DrawScreenDump(target.Target.hWnd(), 5, 3, 45, 33), 1);
    const gfx::Image* drawn = ui.painted(target.Target);
    ASSERT_NE(drawn, nullptr);
    // A fresh rendering of the source serves as the reference; it equals the held one because the
    // form paints the same pattern each time.
    const gfx::Image grabbed = forms::grabWindow(source.hWnd());
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(drawn->pixel(x + 5, y + 3), grabbed.pixel(x, y)) << x << "," << y;
    EXPECT_EQ(drawn->pixel(2, 2), gfx::rgb(255, 255, 255)); // outside stays the target's own
}

// Passes x1 = 30 and x2 = 20. The width is 30 - 20 = 10 and the height 5, but the picture starts
// at x1 and not at the smaller x, so it fills x 30 to 39 and y 0 to 4.
TEST_F(ScreenDump, ReversedRectangleIsNormalisedAndDrawnAtX1)
{
    PatternForm source;
    forms::Load(source);
    PatternForm target;
    target.Target.setBorderStyle(0);
    target.Target.setBackColor(0xFFFFFF);
    forms::Load(target);
    MakeScreenDump(source.hWnd());
    // x2 < x1: drawn at x1 with the width x1 - x2 (10 pixels of the picture).
    ASSERT_EQ(DrawScreenDump(target.Target.hWnd(), 30, 0, 20, 5), 1);
    const gfx::Image* drawn = ui.painted(target.Target);
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(drawn->pixel(30, 0), gfx::rgb(255, 0, 0));
    EXPECT_EQ(drawn->pixel(39, 4), gfx::rgb(255, 0, 0));
    // Picture pixel (4, 4), the corner of the green square, lands at 30 + 4 = 34: the picture is
    // cut from its top left and not scaled. The two checks after it lie just outside the drawn
    // area.
    EXPECT_EQ(drawn->pixel(34, 4), gfx::rgb(0, 255, 0));
    EXPECT_EQ(drawn->pixel(40, 0), gfx::rgb(255, 255, 255));
    EXPECT_EQ(drawn->pixel(30, 5), gfx::rgb(255, 255, 255));
}

// Draws from within the box's own paint handler, where the picture has to reach the canvas being
// painted. The handler may also run before a picture is held; DrawScreenDump then returns 0 and
// draws nothing.
TEST_F(ScreenDump, DrawingInsideTheTargetsPaintUsesItsCanvas)
{
    PatternForm source;
    forms::Load(source);
    PatternForm target;
    target.Target.setBorderStyle(0);
    target.Target.setBackColor(0xFFFFFF);
    // As the preview does: the box draws the picture on every repaint.
    target.Target.Paint = [&](gfx::Canvas&) { DrawScreenDump(target.Target.hWnd(), 0, 0, 40, 30); };
    forms::Load(target);
    MakeScreenDump(source.hWnd());
    // Grabbing the box renders it, which runs the handler above with the picture now held.
    const gfx::Image repainted = forms::grabWindow(target.Target.hWnd());
    EXPECT_EQ(repainted.pixel(0, 0), gfx::rgb(255, 0, 0));
    EXPECT_EQ(repainted.pixel(39, 29), gfx::rgb(0, 0, 255));
    // Inside the 60 x 40 box but beyond the 40 x 30 picture, so the back colour remains.
    EXPECT_EQ(repainted.pixel(50, 35), gfx::rgb(255, 255, 255));
}

// Takes a second picture without deleting the first, then asks for one of a window that does not
// exist. In both cases the earlier picture must be gone.
TEST_F(ScreenDump, ASecondPictureReplacesTheFirst)
{
    PatternForm source;
    forms::Load(source);
    PatternForm target;
    target.Target.setBorderStyle(0);
    forms::Load(target);
    MakeScreenDump(source.hWnd());
    // The second picture is of the target box itself (back colour only).
    target.Target.setBackColor(0x00FFFF);
    EXPECT_EQ(MakeScreenDump(target.Target.hWnd()), 1);
    DrawScreenDump(target.Target.hWnd(), 0, 0, 10, 10);
    // In the first picture (5, 5) lies in the green square, so the back colour here can come only
    // from the second.
    EXPECT_EQ(ui.painted(target.Target)->pixel(5, 5), gfx::Color(0x00FFFF));
    // A window that is gone gives no picture: nothing is held.
    EXPECT_EQ(MakeScreenDump(0x7FFFFFF), 1);
    EXPECT_EQ(DrawScreenDump(target.Target.hWnd(), 0, 0, 10, 10), 0);
}

TEST_F(ScreenDump, ZeroTakesTheActiveWindow)
{
    PatternForm source;
    // Shown and not just loaded, which makes it the active form. The target is only loaded, so it
    // does not take that place, as the assertion below confirms.
    source.Show();
    PatternForm target;
    target.Target.setBorderStyle(0);
    forms::Load(target);
    ASSERT_EQ(forms::Screen().ActiveForm(), &source);
    EXPECT_EQ(MakeScreenDump(0), 1);
    ASSERT_EQ(DrawScreenDump(target.Target.hWnd(), 0, 0, 40, 30), 1);
    // (6, 6) lies in the green square, which shows that the picture is of the source's content.
    EXPECT_EQ(ui.painted(target.Target)->pixel(6, 6), gfx::rgb(0, 255, 0));
}

} // namespace
