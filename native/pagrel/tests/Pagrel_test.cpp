// Pagrel: the paper lookups on the PDF printer and on the private CUPS
// queue, the page-setup dialog driven through the test backend, and the
// export table of the built library.
#include "native/pagrel/Pagrel.h"

#include "native/pagrel/CPrinterChoiceDialog.h"
#include "native/pagrel/CUserPageSetupDialog.h"
#include "platform/base/Locale.h"
#include "platform/forms/TestSupport.h"
#include "platform/print/Printers.h"
#include "platform/print/testing/CupsEnvironment.h"

#include <gtest/gtest.h>

#include <cstring>
#include <dlfcn.h>
#include <string>
#include <vector>

namespace {

using forms::Form;
using pagrel::CUserPageSetupDialog;

// Device name of the built-in PDF printer; the tests that use it as their device need no CUPS
// queue.
const char* const pdf = print::pdfPrinterName;

TEST(ExportTable, PagrelExportsByPlainName)
{
    // RTLD_NOW resolves undefined symbols at load, so a missing one fails at the ASSERT below
    // instead of at a later call. RTLD_LOCAL keeps the library's symbols out of the global lookup,
    // and dlsym on this handle still finds them.
    void* lib = dlopen(PAGREL_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    for (const char* name : {"ShowPageSetupDlg", "GetPaperNumberToPaperSize", "GetPaperNamesAndSizes"})
        EXPECT_NE(dlsym(lib, name), nullptr) << name;
    // Nothing of the implementation is visible.
    EXPECT_EQ(dlsym(lib, "_ZN6pagrel13paperNumberOfERKN5print19PrinterCapabilitiesEii"), nullptr);
    dlclose(lib);
}

// ---------------------------------------------------------------- lookup

struct LookupCase {
    // Width and height are in tenths of a millimetre; number is the expected paper number, 0 for
    // no match.
    int width, height, number;
};
// The tolerance is inclusive and applies to each side alone: 2099 x 2972 is off by 1 and 2 and
// still gives 9, while 2097 x 2970 is off by 3 in the width and gives 0 although the height is
// exact.
const LookupCase lookupCases[] = {
    {2100, 2970, 9}, {2099, 2972, 9}, {2102, 2968, 9}, // within 2 each way
    {2097, 2970, 0}, {2100, 2973, 0},                  // just outside
    {2970, 2100, 0},                                   // landscape is not turned
    {1480, 2100, 11}, {2159, 2794, 1},
};

void checkLookup(const char* device)
{
    for (const LookupCase& c : lookupCases) {
        // All cases share the one EXPECT below, so the trace adds the size to a failure message.
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        EXPECT_EQ(GetPaperNumberToPaperSize(device, c.width, c.height), c.number);
    }
}

TEST(PaperLookup, SizesWithinTwoTenthsOnThePdfPrinter) { checkLookup(pdf); }

TEST(PaperLookup, SizesWithinTwoTenthsOnACupsQueue)
{
    NEED_PRIVATE_CUPS();
    checkLookup(print::testing::testQueue);
    EXPECT_EQ(GetPaperNumberToPaperSize(print::testing::testQueue, 2970, 4200), 0); // A3 is not in its PPD
}

TEST(PaperLookup, UnknownOrMissingDevice)
{
    EXPECT_EQ(GetPaperNumberToPaperSize("Kein Drucker", 2100, 2970), 0);
    EXPECT_EQ(GetPaperNumberToPaperSize(nullptr, 2100, 2970), 0);
    SAFEARRAY* names = nullptr;
    // The result is -1 and not -2 because the name is not found among the printers either. The
    // function returns before it looks at the sizes argument, so null is enough here.
    EXPECT_EQ(GetPaperNamesAndSizes("Kein Drucker", &names, 1, nullptr), -1);
    EXPECT_EQ(GetPaperNamesAndSizes("Kein Drucker", &names, 0, nullptr), -1);
    // A null device name is tested before the mode and before any printer query, hence 0 and not
    // -1.
    EXPECT_EQ(GetPaperNamesAndSizes(nullptr, &names, 1, nullptr), 0);
    EXPECT_EQ(names, nullptr);
}

// A caller's array of (width, height) records.
struct SizesArray {
    // Each element is one width and height pair, so count elements need 2 * count cells. The fill
    // value -7 is no paper size, which lets a test see whether the export wrote to a cell.
    explicit SizesArray(uint32_t count) : cells(count * 2, -7)
    {
        array.dims = 1;
        array.elementSize = 8;
        array.count = count;
        array.data = cells.data();
        // The descriptor points into cells and pointer points at the descriptor of this same
        // object. A copy would still refer to the original, so hand over &pointer of the object
        // itself and do not copy it.
        pointer = &array;
    }
    std::vector<int32_t> cells;
    SAFEARRAY array{};
    SAFEARRAY* pointer = nullptr;
};

// The string holds ANSI bytes and not UTF-16 text, so it is read by its byte length. The zero byte
// that pads an odd name is part of the result.
std::string ansiOf(BSTR s) { return std::string(reinterpret_cast<const char*>(s), SysStringByteLen(s)); }

TEST(PaperLookup, NamesAndSizesOfTheCupsQueue)
{
    NEED_PRIVATE_CUPS();
    const char* queue = print::testing::testQueue;
    SAFEARRAY* names = nullptr;
    // Mode 0 returns before either array argument is used, so names stays null and can be passed
    // on to the delivering call.
    EXPECT_EQ(GetPaperNamesAndSizes(queue, &names, 0, nullptr), 3); // mode 0 only counts
    EXPECT_EQ(names, nullptr);

    SizesArray sizes(3);
    ASSERT_EQ(GetPaperNamesAndSizes(queue, &names, 1, &sizes.pointer), 1);
    ASSERT_NE(names, nullptr);
    ASSERT_EQ(names->count, 3u);
    EXPECT_EQ(names->lbound, 0);
    auto* strings = static_cast<BSTR*>(names->data);
    std::vector<std::string> got;
    for (int i = 0; i < 3; ++i)
        got.push_back(ansiOf(strings[i]));
    // These names have 2, 2 and 6 bytes, all even, so none carries a padding byte and plain
    // literals compare equal.
    EXPECT_EQ(got, (std::vector<std::string>{"A5", "A4", "Letter"}));
    // Pair i belongs to name i, since both loops run over the same list of papers.
    EXPECT_EQ(sizes.cells, (std::vector<int32_t>{1480, 2100, 2100, 2970, 2159, 2794}));
    // The export created the array, but the caller owns it once it is delivered. Destroying it
    // also frees its strings.
    SafeArrayDestroy(names);
}

TEST(PaperLookup, OddNamesGetOneZeroByteAndArgumentFaults)
{
    SAFEARRAY* names = nullptr;
    const int32_t count = GetPaperNamesAndSizes(pdf, &names, 0, nullptr);
    // The limit also keeps the array of count - 1 elements below from being empty.
    ASSERT_GT(count, 3);

    // Names not empty: -5, sizes untouched.
    SAFEARRAY* held = SafeArrayCreateVector(VT_BSTR, 0, 1);
    SizesArray sizes(count);
    // The export tests just the pointer, so an array whose single string is null already counts as
    // not empty.
    EXPECT_EQ(GetPaperNamesAndSizes(pdf, &held, 1, &sizes.pointer), -5);
    EXPECT_EQ(sizes.cells, std::vector<int32_t>(count * 2, -7));
    SafeArrayDestroy(held);

    // A sizes array one short: -7 after the names were delivered.
    SizesArray shortSizes(count - 1);
    // The names array is stored before the sizes array is checked. After -7 the caller therefore
    // owns a full names array and must free it.
    EXPECT_EQ(GetPaperNamesAndSizes(pdf, &names, 1, &shortSizes.pointer), -7);
    EXPECT_EQ(shortSizes.cells, std::vector<int32_t>((count - 1) * 2, -7));
    SafeArrayDestroy(names);
    // Without the reset the next call would see a non-null pointer and answer -5.
    names = nullptr;

    ASSERT_EQ(GetPaperNamesAndSizes(pdf, &names, 1, &sizes.pointer), 1);
    auto* strings = static_cast<BSTR*>(names->data);
    // The loop would also pass if each name had an even length by itself; this flag demands at
    // least one name that really was padded.
    bool sawOdd = false;
    for (int i = 0; i < count; ++i) {
        const std::string bytes = ansiOf(strings[i]);
        EXPECT_EQ(bytes.size() % 2, 0u) << bytes;
        // "EnvDL" has 5 bytes, and 5 + 5 % 2 makes 6. The explicit length is needed because a
        // plain literal would end at the embedded zero.
        if (bytes == std::string("EnvDL\0", 6))
            sawOdd = true;
    }
    EXPECT_TRUE(sawOdd);
    SafeArrayDestroy(names);
}

// ---------------------------------------------------------------- dialog

class PageSetup : public forms::FormsTest {
protected:
    // The margin tests enter decimals with a comma and expect German captions, so the locale must
    // be set before a dialog is created.
    void SetUp() override { base::setLocale("de_AT"); }

    PageSetupSettings a4Portrait() const
    {
        // Zeroing leaves the owner handle, firstPage and paperNumber at 0; tests that need other
        // values set them afterwards.
        PageSetupSettings s{};
        s.flags = 32;
        s.paperWidth = 2100;
        s.paperHeight = 2970;
        s.marginLeft = 250;
        s.marginTop = 200;
        s.marginRight = 150;
        s.marginBottom = 200;
        s.header = 125;
        s.footer = 0;
        s.orientation = 1;
        return s;
    }

    // Scripts the dialog: action plays the user, then OK unless it closed it.
    void onDialog(std::function<void(CUserPageSetupDialog&)> action, bool pressOk = true)
    {
        // The script must be registered before the export is called, because the modal Show does
        // not return until the dialog is closed. The lambda keeps its own copy of action, since it
        // runs after onDialog has returned.
        ui.onShow<CUserPageSetupDialog>("CUserPageSetupDialog", [this, action, pressOk](CUserPageSetupDialog& d) {
            action(d);
            // An action that has already closed the dialog must not be followed by another click
            // on OK.
            if (pressOk && d.Visible())
                ui.click(d.item(1));
        });
    }
};

TEST_F(PageSetup, HeaderAndFooterInWholeMillimetres)
{
    PageSetupSettings s = a4Portrait();
    onDialog([](CUserPageSetupDialog& d) {
        EXPECT_EQ(d.Caption(), "Seite einrichten");
        EXPECT_EQ(d.item<forms::TextBox>(1159).Text(), "12"); // 125 tenths
        EXPECT_EQ(d.item<forms::TextBox>(1160).Text(), "1");  // 0 becomes 12 tenths
        EXPECT_FALSE(d.item(1138).Enabled());
        EXPECT_FALSE(d.item(1090).Enabled());
        EXPECT_FALSE(d.item(1026).Enabled()); // flag 32
        EXPECT_EQ(d.item<forms::Frame>(5000).Caption(), "Seitenrand (mm)");
    });
    ASSERT_EQ(ShowPageSetupDlg(pdf, &s), 1);
    // The box shows whole millimetres, so OK without an edit drops the fraction: 125 tenths show
    // as 12, become 1200 hundredths and return as 120. The footer goes from 0 to the default 12,
    // shows as 1 and returns as 10.
    EXPECT_EQ(s.header, 120);
    EXPECT_EQ(s.footer, 10);
    EXPECT_EQ(s.paperNumber, 9);
    EXPECT_EQ(s.paperWidth, 2100);
    EXPECT_EQ(s.paperHeight, 2970);
    EXPECT_EQ(s.marginLeft, 250);
    EXPECT_EQ(s.firstPage, 0);
    EXPECT_EQ(s.flags, 32);
}

TEST_F(PageSetup, MarginsComeBackTruncatedToTenths)
{
    PageSetupSettings s = a4Portrait();
    s.firstPage = 1;
    onDialog([this](CUserPageSetupDialog& d) {
        EXPECT_EQ(d.item<forms::TextBox>(1155).Text(), "25");
        EXPECT_EQ(d.item<forms::CheckBox>(5001).Value(), forms::vbChecked);
        d.item<forms::TextBox>(1155).setText("25,04"); // 2504 hundredths
        d.item<forms::TextBox>(1156).setText("17,5");
        d.item<forms::TextBox>(1159).setText("");
        d.item<forms::TextBox>(1160).setText("");
        ui.type(d.item(1160), "3x0"); // digits only
        // The box starts ticked because firstPage came in as 1, so this click clears it and the
        // record gets 0.
        ui.click(d.item(5001));
    });
    ASSERT_EQ(ShowPageSetupDlg(pdf, &s), 1);
    // 25,04 mm are 2504 hundredths, and the integer division by 10 cuts them to 250.
    EXPECT_EQ(s.marginLeft, 250);
    EXPECT_EQ(s.marginTop, 175);
    // A 0 coming out is not kept by a further call with the same record: 0 or below going in is
    // replaced by 12.
    EXPECT_EQ(s.header, 0);   // an empty box gives 0
    EXPECT_EQ(s.footer, 300); // "30" typed, the letter swallowed
    EXPECT_EQ(s.firstPage, 0);
}

TEST_F(PageSetup, LandscapeAsksForThePortraitPaper)
{
    PageSetupSettings s = a4Portrait();
    s.paperWidth = 2970;
    s.paperHeight = 2100;
    s.orientation = 2;
    onDialog([](CUserPageSetupDialog& d) {
        auto& papers = d.item<forms::ComboBox>(1137);
        // Width and height are swapped for the lookup, so 2970 x 2100 is asked as 2100 x 2970 and
        // finds A4. The record's own size stays as oriented and comes back unswapped.
        EXPECT_EQ(papers.List(papers.ListIndex()), "A4");
        EXPECT_TRUE(d.item<forms::OptionButton>(1057).Value());
    });
    ASSERT_EQ(ShowPageSetupDlg(pdf, &s), 1);
    EXPECT_EQ(s.paperNumber, 9);
    EXPECT_EQ(s.orientation, 2);
    EXPECT_EQ(s.paperWidth, 2970);
    EXPECT_EQ(s.paperHeight, 2100);
}

TEST_F(PageSetup, ChoosingPaperAndOrientation)
{
    PageSetupSettings s = a4Portrait();
    onDialog([this](CUserPageSetupDialog& d) {
        auto& papers = d.item<forms::ComboBox>(1137);
        int a5 = -1;
        for (int i = 0; i < papers.ListCount(); ++i)
            if (papers.List(i) == "A5")
                a5 = i;
        // A failing ASSERT leaves just this lambda; the wrapper in onDialog then still presses OK,
        // so the modal call can end.
        ASSERT_GE(a5, 0);
        ui.select(papers, a5);
        ui.click(d.item(1057));
    });
    ASSERT_EQ(ShowPageSetupDlg(pdf, &s), 1);
    EXPECT_EQ(s.paperNumber, 11);
    EXPECT_EQ(s.orientation, 2);
    // A5 is 1480 x 2100 upright, and the landscape choice returns it turned.
    EXPECT_EQ(s.paperWidth, 2100);
    EXPECT_EQ(s.paperHeight, 1480);
    // The margins turned with the sheet: the old bottom is the new left.
    EXPECT_EQ(s.marginLeft, 200);
    // Left and right start out different, 250 and 150, so this line settles the direction of the
    // turn: the old left becomes the top.
    EXPECT_EQ(s.marginTop, 250);
}

TEST_F(PageSetup, SizeWithoutPaperShowsTheMessageThenTheDialog)
{
    PageSetupSettings s = a4Portrait();
    s.paperWidth = 1234;
    s.paperHeight = 2345;
    // The message comes up before the dialog, so its answer is scripted first.
    ui.answerMsgBox(forms::vbOK, "Could not detect paper size!\nWidth: 1234\nHeight: 2345");
    onDialog([](CUserPageSetupDialog& d) {
        auto& papers = d.item<forms::ComboBox>(1137);
        EXPECT_EQ(papers.List(papers.ListIndex()), "A4"); // the printer's own paper
    });
    // The message does not end the call; the dialog follows and OK still gives 1.
    ASSERT_EQ(ShowPageSetupDlg(pdf, &s), 1);
    const auto boxes = ui.messageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Error");
    // The mask keeps the icon bits of the style and drops the button bits.
    EXPECT_EQ(boxes[0].style & 0x70, forms::vbExclamation);
    EXPECT_EQ(s.paperNumber, 9);
}

TEST_F(PageSetup, CancelLeavesTheRecordByteForByte)
{
    PageSetupSettings s = a4Portrait();
    const PageSetupSettings before = s;
    onDialog(
        [this](CUserPageSetupDialog& d) {
            // The edit makes sure there is a changed value that would show in the record if cancel
            // wrote it back.
            d.item<forms::TextBox>(1159).setText("40");
            ui.click(d.item(2));
        },
        false);
    EXPECT_EQ(ShowPageSetupDlg(pdf, &s), 0);
    // The record is packed and has no padding bytes, so comparing raw memory is exact.
    EXPECT_EQ(std::memcmp(&s, &before, sizeof s), 0);
    // Null settings return before a dialog is created, so no script is needed.
    EXPECT_EQ(ShowPageSetupDlg(pdf, nullptr), 0);
}

TEST_F(PageSetup, TooLargeDistancesAndOverlappingMarginsAreRefused)
{
    PageSetupSettings s = a4Portrait();
    // The script runs in order of appearance: the dialog, then its two refusals.
    onDialog([this](CUserPageSetupDialog& d) {
        // 3277 mm would be 32770 tenths, above the 16-bit maximum of 32767; 3276 mm give 32760 and
        // fit.
        d.item<forms::TextBox>(1159).setText("3277");
        ui.click(d.item(1));
        EXPECT_TRUE(d.Visible());
        d.item<forms::TextBox>(1159).setText("3276");
        d.item<forms::TextBox>(1155).setText("110");
        d.item<forms::TextBox>(1157).setText("100"); // 210 mm of 210 mm
        ui.click(d.item(1));
        EXPECT_TRUE(d.Visible());
        // 110 + 99,99 = 209,99 mm is just below the paper width, so the OK that onDialog presses
        // next is accepted.
        d.item<forms::TextBox>(1157).setText("99,99");
    });
    ui.answerMsgBox(forms::vbOK, "höchstens 3276 mm");
    ui.answerMsgBox(forms::vbOK, "Die Ränder überlappen sich");
    ASSERT_EQ(ShowPageSetupDlg(pdf, &s), 1);
    EXPECT_EQ(s.header, 32760);
    // 99,99 mm are 9999 hundredths, cut to 999 tenths.
    EXPECT_EQ(s.marginRight, 999);
}

TEST_F(PageSetup, UnknownPrinterStartsOnTheDefaultWithoutMessage)
{
    PageSetupSettings s = a4Portrait();
    s.paperWidth = 1234; // no preselection is tried, so no message either
    // Which printer is the default depends on the machine, so the test asks for a filled list and
    // no particular paper.
    onDialog([](CUserPageSetupDialog& d) { EXPECT_GT(d.item<forms::ComboBox>(1137).ListCount(), 0); });
    EXPECT_EQ(ShowPageSetupDlg("Kein Drucker", &s), 1);
    EXPECT_TRUE(ui.messageBoxes().empty());
}

TEST_F(PageSetup, EnglishTexts)
{
    base::setLocale("en_US");
    PageSetupSettings s = a4Portrait();
    onDialog([](CUserPageSetupDialog& d) {
        EXPECT_EQ(d.item<forms::Frame>(5000).Caption(), "Page margin (mm)");
        EXPECT_EQ(d.item<forms::Label>(1106).Caption(), "Header");
        EXPECT_EQ(d.item<forms::Label>(1107).Caption(), "Footer");
        EXPECT_EQ(d.item<forms::Frame>(1073).Caption(), "Papier"); // the template's own text
    });
    // EXPECT lets the test go on after a failure, so the locale is put back in any case.
    EXPECT_EQ(ShowPageSetupDlg(pdf, &s), 1);
    // SetUp sets the locale for tests of this fixture; other tests in the same process would
    // otherwise keep en_US.
    base::setLocale("de_AT");
}

TEST_F(PageSetup, CupsQueuePreselectsItsA5)
{
    NEED_PRIVATE_CUPS();
    PageSetupSettings s = a4Portrait();
    // Each side is 1 tenth away from A5, which is 1480 x 2100, and so within the tolerance.
    s.paperWidth = 1481;
    s.paperHeight = 2099;
    onDialog([](CUserPageSetupDialog& d) {
        auto& papers = d.item<forms::ComboBox>(1137);
        EXPECT_EQ(papers.ListCount(), 3);
        EXPECT_EQ(papers.List(papers.ListIndex()), "A5");
        EXPECT_EQ(d.item<forms::ComboBox>(1138).Text(), "Oberes Fach");
    });
    ASSERT_EQ(ShowPageSetupDlg(print::testing::testQueue, &s), 1);
    EXPECT_EQ(s.paperNumber, 11);
    // The chosen paper's exact width comes back, not the 1481 handed in.
    EXPECT_EQ(s.paperWidth, 1480);
}

TEST_F(PageSetup, PrinterButtonSwitchesToAnotherPrintersPapers)
{
    NEED_PRIVATE_CUPS();
    PageSetupSettings s = a4Portrait();
    s.flags = 0; // the printer button enabled
    s.orientation = 2;
    s.paperWidth = 2970;
    s.paperHeight = 2100;
    ui.onShow<CUserPageSetupDialog>("CUserPageSetupDialog", [this](CUserPageSetupDialog& d) {
        EXPECT_TRUE(d.item(1026).Enabled());
        EXPECT_GT(d.item<forms::ComboBox>(1137).ListCount(), 3);
        // The inner script is registered before the click on the printer button, because that
        // click opens the choice dialog. The checks after the click count on the choice being
        // finished when it returns.
        ui.onShow<pagrel::CPrinterChoiceDialog>("CPrinterChoiceDialog", [this](pagrel::CPrinterChoiceDialog& c) {
            EXPECT_EQ(c.printerList.Text(), print::pdfPrinterName);
            int queue = -1;
            for (int i = 0; i < c.printerList.ListCount(); ++i)
                if (c.printerList.List(i) == print::testing::testQueue)
                    queue = i;
            ASSERT_GE(queue, 0);
            ui.select(c.printerList, queue);
            ui.click(c.okButton);
        });
        ui.click(d.item(1026));
        auto& papers = d.item<forms::ComboBox>(1137);
        // The list had more than 3 papers before the click, so exactly 3 shows that it was
        // refilled from the queue and not added to.
        EXPECT_EQ(papers.ListCount(), 3);
        EXPECT_EQ(papers.List(papers.ListIndex()), "A4"); // the same paper where it has it
        EXPECT_EQ(d.item<forms::ComboBox>(1138).Text(), "Oberes Fach");
        EXPECT_TRUE(d.item<forms::OptionButton>(1057).Value());
        ui.click(d.item(1));
    });
    ASSERT_EQ(ShowPageSetupDlg(pdf, &s), 1);
    EXPECT_EQ(s.paperNumber, 9);
    EXPECT_EQ(s.orientation, 2);
    EXPECT_EQ(s.paperWidth, 2970);
}

} // namespace
