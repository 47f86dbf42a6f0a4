// The word-processor control through the test backend: its members by
// dispatch id, typing and undo, insert and overwrite, formats of the
// selection, clipboard in plain text and RTF, the line messages, the
// companions, and printing to the PDF printer.
#include "platform/wordproc/TextControl.h"

#include "platform/wordproc/Companions.h"
#include "platform/wordproc/Rtf.h"
#include "platform/wordproc/tests/PictureFixture.h"

#include "platform/base/Error.h"
#include "platform/forms/PrinterObject.h"
#include "platform/forms/TestSupport.h"
#include "platform/print/tests/PrintTestSupport.h"
#include "platform/base/testing/TempFolder.h"
#include "platform/gfx/Handles.h"
#include "platform/gfx/Image.h"

#include <gtest/gtest.h>

#include <fstream>

#include <array>
#include <cmath>
#include <filesystem>
#include <functional>
#include <sstream>
#include <tuple>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace wordproc;
using base::Variant;

namespace {

// Host stacks the controls from top to bottom: button bar at 0, ruler at 300, text at 600 and
// status bar at 5400. The ruler and the text share their left edge and width, so an x taken from
// the text control can be used for a click on the ruler.
class Host : public forms::Form {
public:
    Host() : Form("Host") { setClientSize(9000, 6000); }
    TextControl Txt{this, "Txt", {0, 600, 9000, 4800}};
    Ruler Rul{this, "Rul", {0, 300, 9000, 300}};
    ButtonBar Bar{this, "Bar", {0, 0, 9000, 300}};
    StatusBar Stat{this, "Stat", {0, 5400, 9000, 300}};
};

// Each test gets its own loaded and shown form. t is the text control on it, and the companions
// stay unconnected until a test passes them to t.
class TextControlTest : public forms::FormsTest {
protected:
    TextControlTest()
    {
        // The Change handler is set after Load and Show, so whatever those two raise is not
        // counted in changes.
        forms::Load(host);
        host.Show();
        t.Change = [this] { ++changes; };
    }
    // The form is unloaded in the destructor body, while host and its controls still exist; the
    // members are destroyed after it.
    ~TextControlTest() override { forms::Unload(host); }
    // Runs f and turns the outcome into a number: the number of the RuntimeError it threw, or 0
    // when it returned normally. An expectation of 380 therefore also fails when f raises nothing.
    // Exceptions of other types pass through and fail the test.
    int errorOf(const std::function<void()>& f)
    {
        try {
            f();
        } catch (const base::RuntimeError& e) {
            return e.number();
        }
        return 0;
    }
    Host host;
    // Declared after host because members are initialised in the order of declaration and the
    // reference binds to a control inside it.
    TextControl& t = host.Txt;
    int changes = 0;
};

// Fields and header/footer parts: fields move with their text, their
// per-field values, deletion with and without text; parts, activation,
// distances and notifications; the own image; pages with their parts.

// Inserts a field showing text at pos through the dispatch ids; its id.
std::int16_t fieldAt(TextControl& t, std::int32_t pos, const std::string& text)
{
    // Member 31 is the start of the selection and 30 its length. The length is set to 0 so that
    // the field goes in at a bare caret and replaces no text.
    t.setProperty(31, Variant(pos));
    t.setProperty(30, Variant(std::int32_t(0)));
    EXPECT_TRUE(t.invoke(95, {Variant(text)}).numberValue() != 0);
    // Member 40 is the current field. The id can be read here because an inserted field becomes
    // the current one.
    return static_cast<std::int16_t>(t.property(40).numberValue());
}

// Members 73 and 74 are the start and end of the current field, 43 its shown text and 126 its data
// by id. "Datum: " has 7 characters, so "{DATE}" covers 7 to 13 and the ten characters of the date
// cover 7 to 17.
TEST_F(TextControlTest, AnInsertedFieldIsCurrentAndCarriesItsData)
{
    t.setText("Datum: .");
    const std::int16_t id = fieldAt(t, 7, "{DATE}");
    ASSERT_GT(id, 0);
    EXPECT_EQ(t.text(), "Datum: {DATE}.");
    EXPECT_EQ(t.property(73).numberValue(), 7);
    EXPECT_EQ(t.property(74).numberValue(), 13);
    EXPECT_EQ(t.property(43).stringValue(), "{DATE}");
    t.setProperty(126, Variant(std::string("2|-3|{DATE}|24.02.2004|0|-1")), id);
    EXPECT_EQ(t.property(126, id).stringValue(), "2|-3|{DATE}|24.02.2004|0|-1");
    // The shown text changes, the field keeps its place and data.
    t.setProperty(43, Variant(std::string("24.02.2004")));
    EXPECT_EQ(t.text(), "Datum: 24.02.2004.");
    EXPECT_EQ(t.property(74).numberValue(), 17);
    EXPECT_EQ(t.property(126, id).stringValue(), "2|-3|{DATE}|24.02.2004|0|-1");
    // An empty text keeps the field, empty.
    t.setProperty(43, Variant(std::string()));
    EXPECT_EQ(t.text(), "Datum: .");
    EXPECT_EQ(t.property(73).numberValue(), 7);
    EXPECT_EQ(t.property(74).numberValue(), 7);
    // The walk from 0 still finds the field although its start and end are both 7: a field of no
    // length is not dropped.
    EXPECT_EQ(t.invoke(125, {Variant(std::int16_t(0)), Variant(std::int16_t(0))}).numberValue(), id);
}

// Checks the half-open range of a field against edits before, at, inside and behind it. Text put
// in at either edge stays outside: at 3 it pushes the field to 5 to 10, at 8 it leaves 3 to 8. A
// field goes when the removal covers its whole text.
TEST_F(TextControlTest, FieldsMoveWithEditsAroundThem)
{
    struct Row {
        const char* what;
        std::int32_t pos;
        std::int32_t removeLen; // 0: insert "xy" at pos instead
        bool survives;
        // The bounds expected after the edit, in positions of the changed text. Removing 3
        // characters at 2 takes "cFI", which leaves "ELD" at 2 to 5. They are not looked at when
        // survives is false.
        std::int32_t start, end;
    };
    // The text "abcFIELDdef", the field over [3, 8).
    const Row rows[] = {
        {"insert before", 1, 0, true, 5, 10},
        {"insert at its start stays outside", 3, 0, true, 5, 10},
        {"insert inside grows it", 5, 0, true, 3, 10},
        {"insert at its end stays outside", 8, 0, true, 3, 8},
        {"remove before", 0, 2, true, 1, 6},
        {"remove across its start", 2, 3, true, 2, 5},
        {"remove inside", 4, 2, true, 3, 6},
        {"remove across its end", 6, 4, true, 3, 6},
        {"remove exactly its text", 3, 5, false, 0, 0},
        {"remove around it", 1, 9, false, 0, 0},
        {"remove behind", 9, 2, true, 3, 8},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // A new text for each row drops the field of the row before; otherwise nextField(0) could
        // answer with an old field.
        t.setText("abcdef");
        const std::int16_t id = fieldAt(t, 3, "FIELD");
        t.setSelStart(r.pos);
        if (r.removeLen > 0) {
            t.setSelLength(r.removeLen);
            t.setSelText("");
        } else {
            t.setSelText("xy");
        }
        // A field that is gone is missing from the walk, and its old id is refused with 380 rather
        // than making some other field current.
        if (!r.survives) {
            EXPECT_EQ(t.nextField(0), 0);
            EXPECT_EQ(errorOf([&] { t.setCurrentField(id); }), 380);
            continue;
        }
        ASSERT_EQ(t.nextField(0), id);
        t.setCurrentField(id);
        EXPECT_EQ(t.fieldStart(), r.start);
        EXPECT_EQ(t.fieldEnd(), r.end);
    }
}

// Member 96 deletes the current field; its argument says whether the shown text goes too.
// Afterwards no field is current, so a caller has to set member 40 again before the next call that
// works on the current field.
TEST_F(TextControlTest, DeletingAFieldWithOrWithoutItsText)
{
    t.setText("ab");
    const std::int16_t first = fieldAt(t, 1, "[1]");
    // Position 5 counts in the text as changed by the first insert: "a[1]b" has five characters,
    // so the second field goes in at the end.
    const std::int16_t second = fieldAt(t, 5, "[2]");
    EXPECT_EQ(t.text(), "a[1]b[2]");
    EXPECT_NE(first, second);
    // Fields enumerate by position, ending with 0.
    EXPECT_EQ(t.nextField(0), first);
    EXPECT_EQ(t.nextField(first), second);
    EXPECT_EQ(t.nextField(second), 0);

    t.setProperty(40, Variant(first));
    t.invoke(96, {Variant(false)}); // the mark goes, the text stays
    EXPECT_EQ(t.text(), "a[1]b[2]");
    EXPECT_EQ(t.nextField(0), second);
    EXPECT_EQ(t.property(40).numberValue(), 0);

    t.setProperty(40, Variant(second));
    t.invoke(96, {Variant(true)}); // field and text go
    EXPECT_EQ(t.text(), "a[1]b");
    EXPECT_EQ(t.nextField(0), 0);
    // Without a current field the per-field members refuse.
    EXPECT_EQ(errorOf([&] { t.property(43); }), 380);
    EXPECT_EQ(errorOf([&] { t.invoke(96, {Variant(true)}); }), 380);
    EXPECT_EQ(errorOf([&] { t.setProperty(40, Variant(std::int16_t(999))); }), 380);
}

// Members 124, 126 and 144 take the field id as their index, so they reach a field without making
// it current. An id that belongs to no field raises 380.
TEST_F(TextControlTest, PerFieldValuesAreKeptByIdAndOptionsReadBack)
{
    t.setText("");
    const std::int16_t id = fieldAt(t, 0, "{PAGE}");
    t.setProperty(124, Variant(std::int16_t(17)), id);
    t.setProperty(144, Variant(std::int32_t(3)), id);
    EXPECT_EQ(t.property(124, id).numberValue(), 17);
    EXPECT_EQ(t.property(144, id).numberValue(), 3);
    t.setProperty(41, Variant(false));
    EXPECT_EQ(t.property(41).numberValue(), 0);
    t.setProperty(21, Variant(std::int32_t(5)));
    EXPECT_EQ(t.property(21).numberValue(), 5);
    EXPECT_EQ(errorOf([&] { t.property(126, id + 1); }), 380);
}

// Parts are numbered by bits: 1 and 4 are the header and the footer, 2 and 8 those of the first
// page. Member 140 holds the set of parts that exist, 137 activates one and 138 activates it with
// its text selected. Text, selection and the field walk then refer to the active part.
TEST_F(TextControlTest, PartsAreSeparateTextsWithTheirOwnFields)
{
    std::vector<std::int32_t> activated;
    int mainAgain = 0;
    t.HeaderFooterActivated = [&](std::int32_t p) { activated.push_back(p); };
    t.MainTextActivated = [&] { ++mainAgain; };
    t.setText("Haupttext");
    const std::int16_t mainField = fieldAt(t, 0, "M");

    // Without parts nothing but the main text activates.
    EXPECT_EQ(t.property(140).numberValue(), 0);
    EXPECT_FALSE(t.invoke(137, {Variant(std::int32_t(1))}).numberValue() != 0);
    EXPECT_TRUE(activated.empty());

    // 5 is 1 + 4, so parts 1 and 4 exist from here on and part 2 still cannot be activated: the
    // call answers false and leaves the main text active.
    t.setProperty(140, Variant(std::int32_t(5)));
    EXPECT_EQ(t.property(140).numberValue(), 5);
    EXPECT_FALSE(t.invoke(137, {Variant(std::int32_t(2))}).numberValue() != 0);
    EXPECT_EQ(forms::SendMessage(t.hWnd(), msgHeaderOrFooter, 0, 0), 0);
    ASSERT_TRUE(t.invoke(137, {Variant(std::int32_t(1))}).numberValue() != 0);
    EXPECT_EQ(activated, std::vector<std::int32_t>{1});
    // The message answered 0 while the main text was active and gives the number of the part now.
    EXPECT_EQ(forms::SendMessage(t.hWnd(), msgHeaderOrFooter, 0, 0), 1);
    // Pictures carry no object ids: no object answers.
    std::uint8_t record[60] = {0xBE, 0x02};
    EXPECT_EQ(forms::SendMessage(t.hWnd(), msgObjectInfo, 1, reinterpret_cast<forms::LPARAM>(record)), 0);
    EXPECT_EQ(t.text(), "");
    const std::int16_t headerField = fieldAt(t, 0, "Kopf");
    // Ids are not reused between the main text and a part, so an id names one field of the whole
    // document.
    EXPECT_NE(headerField, mainField);
    // The field walk covers the active text only.
    EXPECT_EQ(t.nextField(0), headerField);
    EXPECT_EQ(t.nextField(headerField), 0);
    // A whole save is the main text even while a part is edited.
    EXPECT_EQ(t.save(fmtAnsiText, false), "MHaupttext");

    ASSERT_TRUE(t.invoke(137, {Variant(std::int32_t(4))}).numberValue() != 0);
    t.setSelText("Fuss");
    // 16 stands for the main text in the activating call. MainTextActivated has been raised once
    // by now, so going from part 1 straight to part 4 did not raise it.
    ASSERT_TRUE(t.invoke(137, {Variant(std::int32_t(16))}).numberValue() != 0);
    EXPECT_EQ(mainAgain, 1);
    EXPECT_EQ(t.text(), "MHaupttext");
    EXPECT_EQ(t.nextField(0), mainField);
    ASSERT_NE(t.partDocument(1), nullptr);
    EXPECT_EQ(t.partDocument(1)->plainText(), "Kopf");
    EXPECT_EQ(t.partDocument(4)->plainText(), "Fuss");

    // Selecting a part activates it with all of its text selected.
    ASSERT_TRUE(t.invoke(138, {Variant(std::int32_t(4))}).numberValue() != 0);
    EXPECT_EQ(t.selText(), "Fuss");
    // Dropping the active part returns to the main text; its text is gone.
    t.setProperty(140, Variant(std::int32_t(1)));
    // activePart gives 0 for the main text, although 16 is the value that activates it.
    EXPECT_EQ(t.activePart(), 0);
    EXPECT_EQ(t.partDocument(4), nullptr);
    EXPECT_EQ(t.partDocument(1)->plainText(), "Kopf");
}

// The distance belongs to one part and is written with that part as the index. 3 is 1 + 2 and
// names no single part, so it raises 380, as a negative distance does.
TEST_F(TextControlTest, PartDistancesByPartAndThePageCountOfTheMainText)
{
    t.setProperty(140, Variant(std::int32_t(15)));
    const std::int32_t parts[] = {1, 2, 4, 8};
    for (std::int32_t p : parts) {
        SCOPED_TRACE(p);
        // Each part gets a value of its own, 701, 702, 704 and 708, so a distance stored under the
        // wrong part would show.
        t.setProperty(141, Variant(std::int32_t(700 + p)), p);
        EXPECT_EQ(t.property(141, p).numberValue(), 700 + p);
    }
    EXPECT_EQ(errorOf([&] { t.setProperty(141, Variant(std::int32_t(709)), 3); }), 380);
    EXPECT_EQ(errorOf([&] { t.setProperty(141, Variant(std::int32_t(-1)), 1); }), 380);

    std::string many;
    for (int i = 0; i < 200; ++i)
        many += "Zeile\n";
    t.setText(many);
    const std::int32_t pages = t.pageCount();
    ASSERT_GT(pages, 1);
    // The active part 2 is empty here. A count taken from it could not match the several pages of
    // the main text.
    ASSERT_TRUE(t.activatePart(2));
    EXPECT_EQ(t.pageCount(), pages);
    EXPECT_EQ(t.property(70).numberValue(), pages);
}

// Saves main text, parts, distances and fields into the control's own format and reads them back
// in a second form, where nothing can be left over from the first control.
TEST_F(TextControlTest, TheOwnImageKeepsPartsDistancesAndFields)
{
    t.setText("Sehr geehrte ");
    const std::int16_t main = fieldAt(t, 13, "{Name}");
    // The data holds a bar behind a backslash. It has to come back byte for byte, so the image
    // must not take data apart at its bars.
    t.setProperty(126, Variant(std::string("16|7|{Name}|A\\|B|0|-1")), main);
    t.setHeaderFooterParts(5);
    t.setPartDistance(1, 709);
    t.setPartDistance(4, 567);
    ASSERT_TRUE(t.activatePart(4));
    t.setSelText("Seite ");
    // "Seite " has six characters, so this field stands at the end of the footer and shows no
    // text. It checks that a field of no length gets through the image.
    const std::int16_t page = fieldAt(t, 6, "");
    t.setProperty(144, Variant(std::int32_t(3)), page);
    t.setProperty(124, Variant(std::int16_t(17)), page);
    const std::string image = t.save(fmtOwn, false);

    Host other;
    forms::Load(other);
    TextControl& u = other.Txt;
    u.load(image, fmtOwn, false);
    EXPECT_EQ(u.text(), "Sehr geehrte {Name}");
    EXPECT_EQ(u.headerFooterParts(), 5);
    EXPECT_EQ(u.partDistance(1), 709);
    EXPECT_EQ(u.partDistance(4), 567);
    // The ids themselves are kept on loading, not handed out anew, since callers hold them.
    ASSERT_EQ(u.nextField(0), main);
    EXPECT_EQ(u.fieldData(main), "16|7|{Name}|A\\|B|0|-1");
    u.setCurrentField(main);
    EXPECT_EQ(u.fieldStart(), 13);
    EXPECT_EQ(u.fieldEnd(), 19);
    ASSERT_TRUE(u.activatePart(4));
    EXPECT_EQ(u.text(), "Seite ");
    ASSERT_EQ(u.nextField(0), page);
    // The values written through members 144 and 124 arrive as pageMode and kind of the field.
    EXPECT_EQ(u.field(page).pageMode, 3);
    EXPECT_EQ(u.field(page).kind, 17);
    // A new field gets an id no loaded field has.
    const std::int16_t fresh = [&] {
        EXPECT_TRUE(u.insertField("x"));
        return u.currentField();
    }();
    EXPECT_NE(fresh, main);
    EXPECT_NE(fresh, page);
    forms::Unload(other);
}

// Writes the image by hand to fix its layout. A text line gives the slot, the distance and the
// length in bytes of the RTF behind it; a field line gives the slot, the id, the start and end
// and, as its last number, the length of the data on the next line.
TEST_F(TextControlTest, AHandWrittenImageLoadsAndDamagedOnesAreRefused)
{
    const std::string rtf = "{\\rtf1 Hallo Welt}";
    const std::string head = "{\\rtf1 Kopf}";
    // The field line has id 4 over 6 to 10, which is "Welt" in "Hallo Welt", and 5 bytes of data,
    // "a|b|c". Slot 1 is the header with a distance of 850.
    const std::string image = "ZTXIMAGE 2\nparts 1\ntext 0 0 " + std::to_string(rtf.size()) + "\n" + rtf +
                              "\nfield 0 4 6 10 17 0 5\na|b|c\ntext 1 850 " + std::to_string(head.size()) + "\n" +
                              head + "\nend\n";
    t.load(image, fmtOwn, false);
    EXPECT_EQ(t.text(), "Hallo Welt");
    EXPECT_EQ(t.headerFooterParts(), 1);
    EXPECT_EQ(t.partDistance(1), 850);
    t.setCurrentField(4);
    EXPECT_EQ(t.fieldText(), "Welt");
    EXPECT_EQ(t.fieldData(4), "a|b|c");
    ASSERT_NE(t.partDocument(1), nullptr);
    EXPECT_EQ(t.partDocument(1)->plainText(), "Kopf");
    // An image of the first version is RTF of the main text.
    t.load("{\\rtf1 Alt}", fmtOwn, false);
    EXPECT_EQ(t.text(), "Alt");

    // One damage for each entry. The RTF used in them, "{\rtf1 x}", is 9 bytes long, so a length
    // of 9 is right and 99 runs past the end.
    const std::string damaged[] = {
        "ZTXIMAGE 2\nparts 1\nend\n",                                   // no main text
        "ZTXIMAGE 2\ntext 0 0 99\n{\\rtf1 x}\nend\n",                   // block beyond the end
        "ZTXIMAGE 2\ntext 0 0 9\n{\\rtf1 x}\nfield 0 1 0 1 0 0 1\nx\n",  // no end line
        "ZTXIMAGE 2\ntext 7 0 9\n{\\rtf1 x}\nend\n",                    // slot out of range
        "ZTXIMAGE 2\ntext 0 0 9\n{\\rtf1 x}\nfield 0 1 3 1 0 0 0\n\nend\n", // end before start
        "ZTXIMAGE 2\nfield 0 1 0 1 0 0 0\n\nend\n",                       // field before its text
        "ZTXIMAGE 2\nparts x\nend\n",                                   // no number
        "ZTXIMAGE 2\nwas 1\nend\n",                                     // unknown line
    };
    for (const std::string& d : damaged) {
        SCOPED_TRACE(d);
        EXPECT_EQ(errorOf([&] { t.load(d, fmtOwn, false); }), errRtfUnreadable);
        // The text of the load before is still there: a refused image replaces nothing, even when
        // an earlier block of it was readable.
        EXPECT_EQ(t.text(), "Alt");
    }
}

// A document of two pages with all four parts, each part's text its name.
void fillWithParts(TextControl& t)
{
    // Lines are added one at a time until the layout reaches a second page, so the text does not
    // depend on the measures of the fonts at hand. "Ende" is the last line and therefore stands on
    // page 2.
    std::string text;
    int n = 0;
    while (t.pageCount() < 2) {
        text += "Zeile" + std::to_string(++n) + "\n";
        t.setText(text + "Ende");
    }
    t.setHeaderFooterParts(15);
    const std::pair<std::int32_t, const char*> parts[] = {
        {1, "Kopfzeile"}, {2, "ErsterKopf"}, {4, "Fusszeile"}, {8, "ErsterFuss"}};
    for (const auto& [part, name] : parts) {
        // A failed ASSERT returns from this helper only, not from the test that called it, and it
        // needs a function returning void.
        ASSERT_TRUE(t.activatePart(part));
        t.setSelText(name);
    }
    ASSERT_TRUE(t.activatePart(16));
}

// Prints two pages to a PDF and reads their text back. Page 1 must carry parts 2 and 8 in place of
// 1 and 4, which show from page 2 on.
TEST_F(TextControlTest, PrintedPagesCarryTheirHeadersAndFooters)
{
    base::test::TempFolder temp{"wordproc-parts"};
    const std::string pdf = temp.path() + "/parts.pdf";
    // The printer and its output file are set on the shared Printer object before t.print, which
    // takes no file name of its own.
    forms::Printer().setPrinter(*print::findPrinter(print::pdfPrinterName));
    forms::Printer().setOutputFile(pdf);
    fillWithParts(t);
    ASSERT_EQ(t.pageCount(), 2);
    t.print("Teile", 1, 2, 1);
    ASSERT_EQ(print::testing::pdfPages(pdf), 2);
    const std::string first = print::testing::pdfText(pdf, 1);
    const std::string second = print::testing::pdfText(pdf, 2);
    EXPECT_NE(first.find("ErsterKopf"), std::string::npos);
    EXPECT_NE(first.find("ErsterFuss"), std::string::npos);
    EXPECT_NE(first.find("Zeile1"), std::string::npos);
    EXPECT_EQ(first.find("Kopfzeile"), std::string::npos);
    EXPECT_NE(second.find("Kopfzeile"), std::string::npos);
    EXPECT_NE(second.find("Fusszeile"), std::string::npos);
    EXPECT_NE(second.find("Ende"), std::string::npos);
    // The header stands above the text, the footer below it.
    EXPECT_LT(first.find("ErsterKopf"), first.find("Zeile1"));
    EXPECT_GT(first.find("ErsterFuss"), first.find("Zeile1"));
}

// Member 26 takes the device context to draw on and member 83 paints the page with the given
// number there. Checking bands of pixel rows shows the places of header, text and footer without
// reading any text.
TEST_F(TextControlTest, APagePaintsOntoTheCanvasOfThePrintDevice)
{
    fillWithParts(t);
    // A sheet of A4 at 30 dots per inch: header, text and footer bands.
    gfx::Image sheet(248, 351);
    auto canvas = gfx::createImageCanvas(sheet, 30);
    gfx::CanvasHandle handle(*canvas);
    t.setProperty(26, Variant(handle.hDC()));
    t.invoke(83, {Variant(std::int32_t(2))});
    // True when a pixel in the rows from fromY up to but not including toY is not white. The bands
    // for the margins expect false, the others true.
    auto inked = [&](int fromY, int toY) {
        for (int y = fromY; y < toY; ++y)
            for (int x = 0; x < sheet.width(); ++x)
                if (sheet.pixel(x, y) != 0xFFFFFF)
                    return true;
        return false;
    };
    // 30 dpi: the header at 709 twips is at about 15 px, the text from
    // 1417 twips (30 px), the footer ends 709 twips above the bottom.
    EXPECT_TRUE(inked(12, 25));
    EXPECT_TRUE(inked(29, 40));
    EXPECT_TRUE(inked(320, 337));
    EXPECT_FALSE(inked(0, 12));
    EXPECT_FALSE(inked(340, 351));
    // The document has two pages, so page 3 is out of range and raises 380.
    EXPECT_EQ(errorOf([&] { t.invoke(83, {Variant(std::int32_t(3))}); }), 380);
    // Without a device context member 83 raises 5. Setting 0 also takes the handle back from the
    // control, which outlives the local canvas.
    t.setProperty(26, Variant(std::int32_t(0)));
    EXPECT_EQ(errorOf([&] { t.invoke(83, {Variant(std::int32_t(1))}); }), 5);
}

} // namespace

// Walks the dispatch table itself: an id must not appear twice, and an entry needs at least one of
// get, set and call. The list below names ids that have to be there, so dropping one of them from
// the table fails here.
TEST_F(TextControlTest, EveryDispatchIdHasOneMemberAndUnknownIdsRaise438)
{
    std::vector<int> ids;
    for (const TextControl::Member& m : TextControl::dispatchTable()) {
        EXPECT_EQ(std::count(ids.begin(), ids.end(), m.dispid), 0) << m.dispid;
        ids.push_back(m.dispid);
        EXPECT_TRUE(m.get || m.set || m.call) << m.role;
    }
    for (int id : {2, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 22, 24, 26, 27, 29, 30, 31, 32, 37, 39, 44,
                   46, 53, 55, 56, 57, 68, 69, 70, 75, 76, 77, 78, 79, 80, 87, 88, 90, 123, 127, 128, 149, 150, 153, 154,
                   155, -513, -550})
        EXPECT_NE(std::count(ids.begin(), ids.end(), id), 0) << id;
    EXPECT_EQ(errorOf([&] { t.property(9999); }), 438);
    // Member 15 is the text, a property. Calling it as a method raises 438 just as an unknown id
    // does.
    EXPECT_EQ(errorOf([&] { t.invoke(15, {}); }), 438);
    // A value only the bought control knew reads back as set.
    t.setProperty(14, Variant(std::int16_t(3)));
    EXPECT_EQ(t.property(14).numberValue(), 3);
}

// Carriage returns, alone or with a line feed, are stored as one "\n", and positions count the
// stored text: "zwei" starts at 5, behind "eins\n".
TEST_F(TextControlTest, TextAndSelectionByDispatchId)
{
    t.setProperty(15, Variant("eins\r\nzwei\rdrei"));
    EXPECT_EQ(t.property(15).stringValue(), "eins\nzwei\ndrei");
    t.setProperty(31, Variant(std::int32_t(5)));
    // A length of -1 selects up to the end of the text.
    t.setProperty(30, Variant(std::int32_t(-1)));
    EXPECT_EQ(t.property(32).stringValue(), "zwei\ndrei");
    // Writing member 32 replaces the selection and leaves the caret behind the new text, at 6,
    // with nothing selected.
    t.setProperty(32, Variant("2"));
    EXPECT_EQ(t.text(), "eins\n2");
    EXPECT_EQ(t.selStart(), 6);
    EXPECT_EQ(t.selLength(), 0);
    t.setProperty(31, Variant(std::int32_t(100))); // clamped
    EXPECT_EQ(t.selStart(), 6);
    // A start beyond the text is clamped, but a zoom of 401 and a value of 4 for member 16 are
    // refused with 380.
    EXPECT_EQ(errorOf([&] { t.setProperty(39, Variant(std::int16_t(401))); }), 380);
    EXPECT_EQ(errorOf([&] { t.setProperty(16, Variant(std::int16_t(4))); }), 380);
}

// Members 68 and 69 tell whether there is a step to undo or redo, with 0 for none; 87 and 88 carry
// them out. Characters and Return typed in a row join into one step, so a single undo empties the
// control.
TEST_F(TextControlTest, TypingIsOneUndoStepAndUndoWithNothingDoesNothing)
{
    t.invoke(87, {}); // nothing to undo
    EXPECT_EQ(t.text(), "");
    EXPECT_EQ(t.property(68).numberValue(), 0);
    ui.type(t, "Hallo");
    ui.press(t, forms::vbKeyReturn);
    ui.type(t, "Welt");
    EXPECT_EQ(t.text(), "Hallo\nWelt");
    EXPECT_NE(t.property(68).numberValue(), 0);
    t.invoke(87, {});
    EXPECT_EQ(t.text(), "");
    EXPECT_NE(t.property(69).numberValue(), 0);
    t.invoke(88, {});
    EXPECT_EQ(t.text(), "Hallo\nWelt");
    // Back removes the "t" at the end, Home goes to the start of the line and Delete removes the
    // "W", which leaves "el". These are two steps, and it takes two undos to get both letters
    // back.
    ui.press(t, forms::vbKeyBack);
    ui.press(t, forms::vbKeyHome);
    ui.press(t, forms::vbKeyDelete);
    EXPECT_EQ(t.text(), "Hallo\nel");
    t.undo();
    t.undo();
    EXPECT_EQ(t.text(), "Hallo\nWelt");
    EXPECT_GT(changes, 0);
}

// Overwriting replaces characters up to the end of the paragraph and then inserts: X, Y and Z take
// the places of a, b and c, and W pushes the paragraph end along instead of joining "d" to the
// line.
TEST_F(TextControlTest, InsertTogglesOverwriteWhichKeepsParagraphEnds)
{
    t.setText("abc\nd");
    ui.press(t, forms::vbKeyInsert);
    EXPECT_FALSE(t.insertMode());
    ui.type(t, "XYZW");
    EXPECT_EQ(t.text(), "XYZW\nd"); // the fourth character goes in before the paragraph end
    ui.press(t, forms::vbKeyInsert, forms::vbShiftMask); // Shift+Insert pastes, no toggle
    EXPECT_FALSE(t.insertMode());
    ui.press(t, forms::vbKeyInsert);
    EXPECT_TRUE(t.insertMode());
}

TEST_F(TextControlTest, FormatsApplyToTheSelectionOrToTheWholeText)
{
    t.setText("one two");
    // With this on, the format members below change the three selected characters and nothing
    // else.
    t.setFormatSelection(true);
    t.setSelStart(4);
    t.setSelLength(3);
    // Member 6 is bold, -513 the text colour and 123 the underline, where 2 gives the double one.
    t.setProperty(6, Variant(true));
    t.setProperty(-513, Variant(std::int32_t(0x0000FF)));
    t.setProperty(123, Variant(std::int16_t(2)));
    EXPECT_TRUE(t.document().charFormatAt(5).bold);
    EXPECT_FALSE(t.document().charFormatAt(2).bold);
    EXPECT_EQ(t.property(-513).numberValue(), 0x0000FF);
    EXPECT_EQ(t.document().charFormatAt(5).underline, Underline::Double);
    // Without format-selection, the whole text takes a font.
    t.setFormatSelection(false);
    t.setProperty(8, Variant("Courier New"));
    // The size is given in points and stored in half points, so 14 becomes 28 here and 20 becomes
    // 40 below.
    t.setProperty(9, Variant(14.0f));
    EXPECT_EQ(t.document().charFormatAt(1).font, "Courier New");
    EXPECT_EQ(t.document().charFormatAt(6).halfPoints, 28);
    EXPECT_TRUE(t.document().charFormatAt(6).bold); // other attributes stay
    // Typing in an empty control takes the format set before.
    t.setText("");
    t.setProperty(9, Variant(20.0f));
    ui.type(t, "x");
    EXPECT_EQ(t.document().charFormatAt(1).halfPoints, 40);
}

// A selection takes in each paragraph it touches. Positions 2 to 4 end at the start of "c", so
// that paragraph changes too while "a" keeps its indent of 0.
TEST_F(TextControlTest, ParagraphValuesTabsAndIndents)
{
    t.setText("a\nb\nc");
    t.setSelStart(2);
    t.setSelLength(2); // "b\n": paragraphs 2 and 3
    t.setProperty(75, Variant(std::int32_t(567)));
    // Member 44 picks the tab stop that member 46 then reads and writes. It counts from 1, so stop
    // 3 is tabs[2], and 15 is out of range.
    t.setProperty(44, Variant(std::int16_t(3)));
    t.setProperty(46, Variant(std::int32_t(1701)));
    // The ids get different values so that two members sharing one field would show: 18 gets 38
    // and 79 gets 99. Member 79 is written last, which the undo below relies on.
    for (int id : {17, 18, 19, 53, 77, 78, 79})
        t.setProperty(id, Variant(std::int32_t(id == 17 ? 15 : 20 + id)));
    EXPECT_EQ(t.document().paragraph(0).format.leftIndent, 0);
    EXPECT_EQ(t.document().paragraph(1).format.leftIndent, 567);
    EXPECT_EQ(t.document().paragraph(2).format.tabs[2].pos, 1701);
    EXPECT_EQ(t.property(46).numberValue(), 1701);
    EXPECT_EQ(t.property(18).numberValue(), 38);
    EXPECT_EQ(t.property(79).numberValue(), 99);
    EXPECT_EQ(errorOf([&] { t.setProperty(44, Variant(std::int16_t(15))); }), 380);
    // Each value written is a step of its own, so one undo takes back member 79 alone.
    t.undo(); // the last paragraph value
    EXPECT_EQ(t.property(79).numberValue(), 0);
}

// Member 19 is written as switches, not as a state. A bit in the low byte turns an attribute on,
// the same bit times 256 turns it off, and what is not named stays. Reading gives the attributes
// that are on.
TEST_F(TextControlTest, FrameStyleSwitchesOnTheLowByteAndOffTheHighByte)
{
    t.setText("a\nb");
    t.selectAll();
    // The bits are 1 left, 2 right, 4 top, 8 bottom, 16 tab lines, 64 double line and 128
    // connected. 32 asks for the single line: it clears 64 and does not read back itself.
    struct Row {
        const char* what;
        std::int32_t write;
        std::int32_t read;
        int sides;
    } rows[] = {
        {"left and right", 1 + 2, 3, side::Left | side::Right},
        {"top on, right off", 4 + 2 * 256, 1 + 4, side::Left | side::Top},
        {"double line", 64, 1 + 4 + 64, side::Left | side::Top},
        {"top off, double line again", 64 + 4 * 256, 1 + 64, side::Left},
        {"single line", 32, 1, side::Left},
        {"bottom, tab lines, connected", 8 + 16 + 128, 1 + 8 + 16 + 128, side::Left | side::Bottom},
        {"nothing named: nothing changes", 0, 1 + 8 + 16 + 128, side::Left | side::Bottom},
        {"connected off", 128 * 256, 1 + 8 + 16, side::Left | side::Bottom},
    };
    // The frame is not reset between the rows, so each read value is the result of the writes up
    // to then. Writing 4 + 2 * 256 on top of 3 adds the top, takes away the right side and reads
    // 5.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        t.setProperty(19, Variant(std::int32_t(r.write)));
        EXPECT_EQ(t.property(19).numberValue(), r.read);
        EXPECT_EQ(t.document().paragraph(1).format.frame.sides, r.sides);
    }
    // Over paragraphs that differ: the shared attributes, -1 for width and distance.
    t.setProperty(18, Variant(std::int32_t(30)));
    t.setProperty(17, Variant(std::int32_t(40)));
    EXPECT_EQ(t.property(18).numberValue(), 30);
    EXPECT_EQ(t.property(17).numberValue(), 40);
    // The caret alone now stands in the first paragraph, so the next three writes reach that one
    // and leave the second as it is.
    t.setSelStart(0);
    t.setProperty(19, Variant(std::int32_t(2)));
    t.setProperty(18, Variant(std::int32_t(10)));
    t.setProperty(17, Variant(std::int32_t(40)));
    t.selectAll();
    // The right side is on in the first paragraph only and drops out of the shared attributes.
    // Member 18 is 10 in one and 30 in the other, hence -1; member 17 is 40 in both.
    EXPECT_EQ(t.property(19).numberValue(), 1 + 8 + 16);
    EXPECT_EQ(t.property(18).numberValue(), -1);
    EXPECT_EQ(t.property(17).numberValue(), 40);
    // A double line goes through RTF.
    t.setProperty(19, Variant(std::int32_t(64)));
    const std::string rtf = t.save(fmtRtf, false);
    EXPECT_NE(rtf.find("\\brdrdb"), std::string::npos);
    Host other;
    forms::Load(other);
    other.Txt.load(rtf, fmtRtf, false);
    other.Txt.selectAll();
    EXPECT_EQ(static_cast<int>(other.Txt.property(19).numberValue()) & 64, 64);
    forms::Unload(other);
}

// The kinds are 1 for text put in, 2 for a deletion and 3 for a format. Member 68 gives the kind
// of the next undo, 69 that of the next redo.
TEST_F(TextControlTest, UndoAndRedoKindsTellWhatTheStepDid)
{
    t.setText("abc def");
    // setText leaves no undo step behind, so the first row starts from an empty history.
    EXPECT_EQ(t.property(68).numberValue(), 0);
    struct Row {
        const char* what;
        std::function<void()> edit;
        int kind;
    } rows[] = {
        {"typing", [&] { t.setSelStart(7); t.typeChar(U'x'); }, 1},
        {"pasting text over a selection", [&] { t.setSelStart(0); t.setSelLength(1); t.setSelText("Z"); }, 1},
        {"deleting the selection", [&] { t.setSelStart(0); t.setSelLength(2); t.clipboard(4); }, 2},
        {"a character format", [&] { t.setSelStart(0); t.setSelLength(2); t.setFontBold(true); }, 3},
        {"a paragraph format", [&] { t.setAlignment(2); }, 3},
    };
    // Redo puts the edit back at the end of each row, so the next row works on the text the
    // earlier ones left.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        r.edit();
        EXPECT_EQ(t.property(68).numberValue(), r.kind);
        t.undo();
        EXPECT_EQ(t.property(69).numberValue(), r.kind);
        t.redo();
        // With the undone step redone nothing is left to redo, so the kind is 0.
        EXPECT_EQ(t.property(69).numberValue(), 0);
    }
}

// Member 148 turns a point in twips into a character index and answers -1 for a point left of the
// client area, below the last line or outside the control.
TEST_F(TextControlTest, TheCharacterIndexAtAPointOfTheClientArea)
{
    t.setText("abc\ndef");
    // The layout is brought up to date before its lines are read, since the expected points are
    // taken from the place and height of the second line.
    t.layout().update();
    const LineInfo second = t.layout().lines().at(1);
    const double tpp = forms::Screen().TwipsPerPixelY();
    const auto call = [&](double x, double y) {
        return static_cast<std::int32_t>(t.invoke(148, {Variant(std::int32_t(std::lround(x))),
                                                        Variant(std::int32_t(std::lround(y)))}).numberValue());
    };
    // At the zoom of 100 the client's twips are the text's twips.
    ASSERT_EQ(t.zoom(), 100);
    EXPECT_EQ(call(0, tpp), 0);
    // Half way down the second line at its left edge: "abc" and its paragraph end take the indices
    // 0 to 3, so "d" is 4.
    EXPECT_EQ(call(0, second.top + second.height / 2), 4);
    EXPECT_EQ(call(-15, 30), -1);
    EXPECT_EQ(call(0, second.top + second.height * 3), -1); // below the text
    EXPECT_EQ(call(0, t.Height() + 100), -1);               // outside the control
}

// Text goes in and out of the control as UTF-8, while this format is UTF-16. U+1F600 lies beyond
// 16 bits and becomes the pair D83D DE00, written low byte first as 3D D8 00 DE.
TEST_F(TextControlTest, UnicodeTextIsLittleEndianBehindItsMarkAndReadsBack)
{
    t.setText("\xC3\x84\nb\xF0\x9F\x98\x80"); // "Ä", a paragraph end, "b" and U+1F600
    const std::string bytes = t.save(fmtUnicodeText, false);
    // The length is given because the data holds zero bytes, at which a plain literal would end.
    // 12 bytes are the mark, three single units and one pair.
    EXPECT_EQ(bytes, std::string("\xFF\xFE\xC4\x00\x0A\x00\x62\x00\x3D\xD8\x00\xDE", 12));
    struct Row {
        const char* what;
        std::string data;
        const char* text;
    } rows[] = {
        {"little-endian with mark", bytes, "\xC3\x84\nb\xF0\x9F\x98\x80"},
        {"big-endian mark", std::string("\xFE\xFF\x00\x41\x00\x0D\x00\x0A\x00\x42", 10), "A\nB"},
        {"no mark", std::string("\x41\x00\x42\x00", 4), "AB"},
        {"only the mark", std::string("\xFF\xFE"), ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        t.load(r.data, fmtUnicodeText, false);
        EXPECT_EQ(t.text(), r.text);
    }
    // Three bytes leave half a unit behind the mark, so the load raises 380. The text is still the
    // empty one of the last row.
    EXPECT_EQ(errorOf([&] { t.load(std::string("\xFF\xFE\x41", 3), fmtUnicodeText, false); }), 380);
    EXPECT_EQ(t.text(), "");
}

TEST_F(TextControlTest, HtmlCarriesFormatsTablesAndEscapesTheText)
{
    t.setText("a<b> & \"c\"\nfett");
    // The first paragraph and its end take 11 characters, so "fett" starts at 11 and has 4.
    t.setSelStart(11);
    t.setSelLength(4);
    t.setFontBold(true);
    // The colour has red in its lowest byte, while HTML puts red first, so 0x0000FF must come out
    // as #ff0000.
    t.setTextColor(0x0000FF); // red
    t.setAlignment(2);
    // The caret goes to the start so that the table is inserted before the text.
    t.setSelStart(0);
    ASSERT_NE(t.insertTable(1, 2, 0, 10), 0);
    t.setCellText(10, 1, 2, "x&y");
    // The rule is given in twips and 20 twips make a point, which is the "border-bottom:1pt solid"
    // looked for below.
    t.setCellAttribute(10, 1, 2, TextControl::cellRule, 20);
    const std::string html = t.save(fmtHtml, false);
    EXPECT_EQ(html.rfind("<!DOCTYPE html>", 0), 0u);
    for (const char* part : {"a&lt;b&gt; &amp; &quot;c&quot;", "<b>fett</b>", "color:#ff0000", "text-align:center",
                             "<table", "<td style=\"width:", "border-bottom:1pt solid", "x&amp;y</span>",
                             "font-family:'Arial';font-size:10pt"}) {
        SCOPED_TRACE(part);
        EXPECT_NE(html.find(part), std::string::npos);
    }
    // The table comes before the text, each cell in its own column.
    EXPECT_LT(html.find("<table"), html.find("a&lt;b"));
    // HTML can be saved but not loaded: the load raises 380.
    EXPECT_EQ(errorOf([&] { t.load(html, fmtHtml, false); }), 380);
}

// Member 155 selects the kind of list, with 1 for a paragraph in none. The attributes in 153 and
// 154 are written while the selector is 1 and show in the paragraph or read back after it is
// switched to 2 or 4.
TEST_F(TextControlTest, ListAttributeSetsApplyThroughTheirSelector)
{
    t.setText("item");
    EXPECT_EQ(t.property(155).numberValue(), 1);
    t.setProperty(155, Variant(std::int32_t(1)));
    t.setProperty(153, Variant(true), 4);
    t.setProperty(153, Variant(std::int16_t(300)), 1);
    t.setProperty(155, Variant(std::int32_t(2)));
    EXPECT_EQ(t.property(155).numberValue(), 2);
    EXPECT_EQ(t.document().paragraph(0).format.list.indent, 300);
    t.setProperty(155, Variant(std::int32_t(1)));
    t.setProperty(154, Variant(true), 4);
    t.setProperty(154, Variant(std::int16_t(7)), 2);
    t.setProperty(155, Variant(std::int32_t(4)));
    EXPECT_EQ(t.property(155).numberValue(), 4);
    EXPECT_EQ(t.property(154, 2).numberValue(), 7);
}

// The argument of member 90 is 1 for cut, 2 for copy and 3 for paste. A copy puts plain text and
// RTF on the clipboard.
TEST_F(TextControlTest, ClipboardCarriesPlainTextAndRtf)
{
    t.setText("plain bold");
    t.setFormatSelection(true);
    t.setSelStart(6);
    t.setSelLength(4);
    t.setFontBold(true);
    t.invoke(90, {Variant(std::int16_t(2))});
    EXPECT_EQ(forms::Clipboard().GetText(forms::vbCFText), "bold");
    EXPECT_TRUE(isRtf(forms::Clipboard().GetText(forms::vbCFRTF)));
    t.setSelStart(0);
    t.invoke(90, {Variant(std::int16_t(3))});
    EXPECT_EQ(t.text(), "boldplain bold");
    // The pasted word is still bold, so paste takes the RTF when both forms are there. Plain text
    // is used when it is all the clipboard holds, as in the next paste.
    EXPECT_TRUE(t.document().charFormatAt(1).bold);
    forms::Clipboard().Clear();
    forms::Clipboard().SetText("x\r\ny");
    t.invoke(90, {Variant(std::int16_t(3))});
    EXPECT_EQ(t.text(), "boldx\nyplain bold");
    t.selectAll();
    t.invoke(90, {Variant(std::int16_t(1))});
    EXPECT_EQ(t.text(), "");
}

// The fields of the document as (id, start, end, data) for comparisons.
std::vector<std::tuple<std::int16_t, std::size_t, std::size_t, std::string>> fieldMarks(const TextControl& t)
{
    // The values are copied into tuples, so a list taken earlier stays as it was while the
    // document is edited, and two lists compare with ==.
    std::vector<std::tuple<std::int16_t, std::size_t, std::size_t, std::string>> out;
    for (const Field& f : t.document().fields())
        out.emplace_back(f.id, f.start, f.end, f.data);
    return out;
}

// Copies a stretch with two fields, pastes it at the end and goes through undo and redo. The redo
// has to bring back the text and the marks too, with the ids, ranges and data they had right after
// the paste.
TEST_F(TextControlTest, RedoOfAPasteWithFieldsLosesTheFieldMarks)
{
    t.setText("Am  bei .");
    const std::int16_t date = fieldAt(t, 3, "{DATE}");
    t.setProperty(126, Variant(std::string("2|-3|{DATE}|24.02.2004|0|-1")), date);
    // 14 counts in the text that already holds "{DATE}": "Am {DATE} bei " is 14 characters long.
    const std::int16_t place = fieldAt(t, 14, "{ORT}");
    t.setProperty(126, Variant(std::string("1|7|{ORT}|Linz|0|-1")), place);
    ASSERT_EQ(t.text(), "Am {DATE} bei {ORT}.");
    forms::Clipboard().Clear();
    t.setSelStart(0);
    // 19 of the 20 characters are copied, all but the final full stop, and the paste goes in at 20
    // behind it.
    t.setSelLength(19);
    t.clipboard(2);
    t.setSelStart(20);
    t.setSelLength(0);
    t.clipboard(3);
    ASSERT_EQ(t.text(), "Am {DATE} bei {ORT}.Am {DATE} bei {ORT}");
    const auto pasted = fieldMarks(t);
    // The two fields of the original and the two the paste brought. The exact count keeps the
    // later comparison from passing on two empty lists.
    ASSERT_EQ(pasted.size(), 4u);
    t.undo();
    EXPECT_EQ(t.text(), "Am {DATE} bei {ORT}.");
    EXPECT_EQ(fieldMarks(t).size(), 2u);
    t.redo();
    EXPECT_EQ(t.text(), "Am {DATE} bei {ORT}.Am {DATE} bei {ORT}");
    // The same fields with the same ids, places and data as after the paste.
    EXPECT_EQ(fieldMarks(t), pasted);
    // And once more round: the steps keep them.
    t.undo();
    t.redo();
    EXPECT_EQ(fieldMarks(t), pasted);
}

// A deletion step has to remember the marks it removed as well as the characters. The marks are
// compared whole after each undo, so a field that came back under a new id would fail.
TEST_F(TextControlTest, UndoOfADeletionBringsItsFieldsBackWithTheirIds)
{
    t.setText("Am  bei .");
    const std::int16_t date = fieldAt(t, 3, "{DATE}");
    t.setProperty(126, Variant(std::string("2|-3|{DATE}|24.02.2004|0|-1")), date);
    const std::int16_t place = fieldAt(t, 14, "{ORT}");
    const auto before = fieldMarks(t);
    // A deletion of exactly the first field's text, one of both, one of the
    // text between them: the fields the deletion took come back on undo,
    // and go again on redo.
    const struct {
        // In "Am {DATE} bei {ORT}." the range 3+6 is "{DATE}", 0+20 the whole text and 9+5 the "
        // bei " between the fields, which removes no field but moves the second one.
        std::int32_t start, length;
        std::size_t fieldsLeft;
    } rows[] = {{3, 6, 1}, {0, 20, 0}, {9, 5, 2}};
    for (const auto& r : rows) {
        SCOPED_TRACE(::testing::Message() << r.start << "+" << r.length);
        t.setSelStart(r.start);
        t.setSelLength(r.length);
        t.clipboard(4);
        EXPECT_EQ(t.document().fields().size(), r.fieldsLeft);
        t.undo();
        EXPECT_EQ(t.text(), "Am {DATE} bei {ORT}.");
        EXPECT_EQ(fieldMarks(t), before);
        t.redo();
        EXPECT_EQ(t.document().fields().size(), r.fieldsLeft);
        // A second undo puts the text and its fields back, so the next row starts from the same
        // state as this one.
        t.undo();
        EXPECT_EQ(fieldMarks(t), before);
    }
    EXPECT_NE(date, place);
}

// Member 151 says whether copying is possible and depends on the selection alone. Member 152 says
// the same for pasting and needs text or RTF on the clipboard and a control that is not read-only.
TEST_F(TextControlTest, CutCopyAndPasteAnswerBySelectionClipboardAndReadOnly)
{
    // (selection length, clipboard content, read-only): 151, 152.
    const struct {
        std::int32_t selected;
        const char* clip; // nullptr: empty, "{\\rtf": RTF only
        bool readOnly;
        bool canCopy, canPaste;
    } rows[] = {
        {0, nullptr, false, false, false},
        {1, nullptr, false, true, false},
        {0, "text", false, false, true},
        {0, "{\\rtf1 r}", false, false, true},
        {3, "text", true, true, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(::testing::Message() << r.selected << " " << (r.clip ? r.clip : "-") << " " << r.readOnly);
        // Read-only is switched off for the setup of the row and set to the row's value after the
        // text, the selection and the clipboard are in place.
        t.setReadOnly(false);
        t.setText("Baustelle");
        t.setSelStart(2);
        t.setSelLength(r.selected);
        forms::Clipboard().Clear();
        // The first character decides the format: content that begins with a brace goes onto the
        // clipboard as RTF without plain text beside it.
        if (r.clip && r.clip[0] == '{')
            forms::Clipboard().SetText(r.clip, forms::vbCFRTF);
        else if (r.clip)
            forms::Clipboard().SetText(r.clip);
        t.setReadOnly(r.readOnly);
        EXPECT_EQ(t.property(151).numberValue() != 0, r.canCopy);
        EXPECT_EQ(t.property(152).numberValue() != 0, r.canPaste);
    }
    t.setReadOnly(false);
    // What the control copies it can paste again.
    forms::Clipboard().Clear();
    t.setSelStart(0);
    t.setSelLength(4);
    t.invoke(90, {Variant(std::int16_t(2))});
    t.setSelLength(0);
    EXPECT_TRUE(t.property(152).numberValue() != 0);
}

// Member 127 loads and 128 saves, with the format behind the data: 5 is RTF and 1 plain text. The
// last argument of the load says whether the text goes into the selection or replaces the whole.
TEST_F(TextControlTest, RtfLoadAndSaveAndTheUnreadableError)
{
    t.invoke(127, {Variant("{\\rtf1 {\\b fett}\\par zwei}"), Variant(std::int32_t(5)), Variant(false)});
    EXPECT_EQ(t.text(), "fett\nzwei");
    t.setSelStart(5);
    t.invoke(127, {Variant("{\\rtf1 {\\i neu }}"), Variant(std::int32_t(5)), Variant(true)});
    EXPECT_EQ(t.text(), "fett\nneu zwei");
    // Written with try and not with errorOf because the message is checked too. It has to name the
    // offset of the fault: in "{\rtf1 \'zz}" the backslash before the wrong hex digits is at 7.
    try {
        t.invoke(127, {Variant("{\\rtf1 \\'zz}"), Variant(std::int32_t(5)), Variant(false)});
        FAIL();
    } catch (const base::RuntimeError& e) {
        EXPECT_EQ(e.number(), errRtfUnreadable);
        EXPECT_NE(std::string(e.what()).find("7"), std::string::npos) << e.what();
    }
    EXPECT_EQ(t.text(), "fett\nneu zwei"); // unchanged
    const std::string rtf = t.invoke(128, {Variant(std::int32_t(5)), Variant(false)}).stringValue();
    Document back;
    RtfError err;
    ASSERT_TRUE(readRtf(rtf, back, err));
    // Reading the saved RTF into a fresh document and comparing the contents covers the formats as
    // well as the characters.
    EXPECT_TRUE(sameContent(back, t.document()));
    EXPECT_EQ(t.invoke(128, {Variant(std::int32_t(1)), Variant(false)}).stringValue(), "fett\nneu zwei");
}

// msgLineStart takes a line number counted from 0 and answers the position of its first character.
// The number of lines itself answers the length of the text.
TEST_F(TextControlTest, LineMessagesGiveLineStartsOnTheLandscapePage)
{
    PageSetup p = t.page();
    // Wider than high, so the line holds more words than on an upright page and the break must
    // follow the page that was set.
    p.width = 16837;
    p.height = 11906;
    t.setPage(p);
    std::string longLine;
    for (int i = 0; i < 60; ++i)
        longLine += "Wort" + std::to_string(i) + " ";
    t.setText(longLine + "\nzweiter Absatz");
    const auto k = static_cast<std::size_t>(forms::SendMessage(t.hWnd(), msgLineStart, 1, 0));
    ASSERT_GT(k, 0u);
    ASSERT_LT(k, longLine.size());
    // The line breaks behind a space, so the character before the start of the second line is that
    // space.
    EXPECT_EQ(longLine[k - 1], ' ');
    const auto lines = forms::SendMessage(t.hWnd(), msgLineCount, 0, 0);
    // The long paragraph takes at least two lines and the second paragraph one more.
    EXPECT_GE(lines, 3);
    EXPECT_EQ(forms::SendMessage(t.hWnd(), msgLineStart, static_cast<forms::WPARAM>(lines), 0),
              static_cast<forms::LRESULT>(t.text().size()));
    t.setText("eine Zeile");
    EXPECT_EQ(forms::SendMessage(t.hWnd(), msgLineStart, 1, 0), 10);
}

// Connects the status bar, ruler and button bar to the control, then checks both ways: the caret's
// place shows in the status bar, and a press on a companion changes the text.
TEST_F(TextControlTest, CompanionsFollowTheCaretAndChangeTheText)
{
    t.setStatusBar(&host.Stat);
    t.setRuler(&host.Rul);
    t.setButtonBar(&host.Bar);
    host.Stat.setProperty(7, Variant("Zeile"));
    t.setText("ab\ncd");
    // Position 4 lies behind the "c" in the second line. Lines and columns count from 1, hence
    // "Zeile 2" and "Spalte 2".
    t.setSelStart(4);
    EXPECT_EQ(host.Stat.fields()[1], "Zeile 2");
    EXPECT_EQ(host.Stat.fields()[2], "Spalte 2");
    std::vector<int> steps;
    host.Stat.ZoomStep = [&](std::int16_t n) { steps.push_back(n); };
    // The two zoom buttons are squares as wide as the bar is high, at its right end. Half a height
    // from the edge hits the outer one, which reports 1, and one and a half heights hit the inner
    // one, which reports 2.
    const int w = host.Stat.clientWidth(), h = host.Stat.clientHeight();
    ui.mouseUp(host.Stat, forms::vbLeftButton, w - h / 2, h / 2);
    ui.mouseUp(host.Stat, forms::vbLeftButton, w - h - h / 2, h / 2);
    EXPECT_EQ(steps, (std::vector<int>{1, 2}));
    // The button bar's bold works on the selection and tells FontChanged.
    int fontNotes = 0;
    t.FontChanged = [&] { ++fontNotes; };
    t.setSelStart(0);
    t.setSelLength(2);
    host.Bar.press(0);
    EXPECT_TRUE(t.document().charFormatAt(1).bold);
    EXPECT_EQ(fontNotes, 1);
    // A press on the ruler's scale sets a tab stop there.
    const int x = t.pixelAtTwips(1417);
    ui.mouseDown(host.Rul, forms::vbLeftButton, x, host.Rul.clientHeight() / 2);
    ui.mouseUp(host.Rul, forms::vbLeftButton, x, host.Rul.clientHeight() / 2);
    // The click lands on a whole pixel, so the stop is compared with a tolerance of 80 twips.
    EXPECT_NEAR(t.document().paragraph(0).format.tabs[0].pos, 1417, 80);
}

// At 200 the caret is twice as high on the screen, give or take 2 pixels of rounding, while the
// number of pages in member 70 stays 1.
TEST_F(TextControlTest, ZoomChangesThePictureNotTheLayout)
{
    t.setText("abc");
    t.setSelStart(3);
    const forms::PixelRect r100 = t.caretRect();
    t.setProperty(39, Variant(std::int16_t(200)));
    const forms::PixelRect r200 = t.caretRect();
    EXPECT_NEAR(r200.bottom - r200.top, 2 * (r100.bottom - r100.top), 2);
    EXPECT_EQ(t.property(70).numberValue(), 1);
}

// Adds a folder of its own to the fixture for the files a test writes, so that tests do not see
// each other's PDFs, pictures and RTF files.
class TextControlPrint : public TextControlTest {
protected:
    base::test::TempFolder temp{"wordproc"};
};

TEST_F(TextControlPrint, SavingFormat12WritesEveryPageIntoAPdf)
{
    std::string text;
    for (int i = 1; i <= 120; ++i)
        text += "Zeile " + std::to_string(i) + "\n";
    t.setText(text);
    ASSERT_GE(t.pageCount(), 2);
    const std::string pdf = temp.path() + "/brief.pdf";
    t.Save(pdf, fmtPdf);
    EXPECT_EQ(print::testing::pdfPages(pdf), t.pageCount());
    EXPECT_NE(print::testing::pdfText(pdf, 1).find("Zeile 1"), std::string::npos);
    EXPECT_NE(print::testing::pdfText(pdf, t.pageCount()).find("Zeile 120"), std::string::npos);
    // No file with the ending ".part" may be left beside the finished PDF.
    EXPECT_FALSE(std::filesystem::exists(pdf + ".part"));
    // A folder that does not exist: an error, no file.
    const std::string nowhere = temp.path() + "/fehlt/brief.pdf";
    // Which error comes is left open; it has to be one, and no file may appear at the target.
    EXPECT_NE(errorOf([&] { t.Save(nowhere, fmtPdf); }), 0);
    EXPECT_FALSE(std::filesystem::exists(nowhere));
}

TEST_F(TextControlPrint, AThreePageTextPrintsThreePagesInOrder)
{
    const std::string pdf = temp.path() + "/text.pdf";
    forms::Printer().setPrinter(*print::findPrinter(print::pdfPrinterName));
    forms::Printer().setOutputFile(pdf);
    // The message takes the printer, driver and port in one string, parted by commas; printerName
    // gives the first part. The temporary string lives until the end of the whole statement, so
    // the pointer is good for as long as SendMessage runs.
    forms::SendMessage(t.hWnd(), msgSetPrinter, 0,
                       reinterpret_cast<forms::LPARAM>((std::string(print::pdfPrinterName) + ",PDF,FILE:").c_str()));
    EXPECT_EQ(t.printerName(), print::pdfPrinterName);
    std::string text;
    int n = 0;
    // Grows the text a line at a time until it reaches the third page, so no count of lines per
    // page is assumed. n is the number of lines before "Ende".
    while (t.pageCount() < 3) {
        text += "Zeile" + std::to_string(++n) + "\n";
        t.setText(text + "Ende");
    }
    ASSERT_EQ(t.pageCount(), 3);
    t.invoke(149, {Variant("Test"), Variant(std::int32_t(1)), Variant(t.pageCount()), Variant(std::int32_t(1))});
    EXPECT_EQ(print::testing::pdfPages(pdf), 3);
    std::istringstream words(print::testing::pdfText(pdf));
    std::vector<std::string> got;
    // Each line is a single word, so splitting at white space gives the lines in the order they
    // were printed.
    for (std::string w; words >> w;)
        got.push_back(w);
    // n lines and "Ende": a line lost or printed twice at a page break changes the count.
    ASSERT_EQ(got.size(), static_cast<std::size_t>(n + 1));
    for (int i = 0; i < n; ++i)
        EXPECT_EQ(got[static_cast<std::size_t>(i)], "Zeile" + std::to_string(i + 1));
    EXPECT_EQ(got.back(), "Ende");
}

// A metafile is kept as its RTF source in the paragraph's raw list and takes no character, so the
// text is "ab". Typing over it has to drop the raw entry, and undo has to bring it back.
TEST_F(TextControlTest, UndoOfTypingOverAPictureGivesItBackOnce)
{
    t.load("{\\rtf1 a{\\pict\\wmetafile8 0102}b}", fmtRtf, false);
    t.selectAll();
    ui.type(t, "x");
    EXPECT_EQ(t.text(), "x");
    EXPECT_TRUE(t.document().paragraph(0).raw.empty());
    t.undo();
    EXPECT_EQ(t.text(), "ab");
    // Exactly one entry: restoring both the paragraph and its pictures separately would leave two.
    ASSERT_EQ(t.document().paragraph(0).raw.size(), 1u);
    EXPECT_NE(t.save(fmtRtf, false).find("{\\pict\\wmetafile8 0102}"), std::string::npos);
    t.redo();
    EXPECT_EQ(t.text(), "x");
    EXPECT_TRUE(t.document().paragraph(0).raw.empty());
}

// Checks the caret's rectangle against the client area after jumps to both ends of a text far
// longer than the view.
TEST_F(TextControlTest, TheViewScrollsToKeepTheCaretInSight)
{
    std::string text;
    for (int i = 0; i < 200; ++i)
        text += "Zeile " + std::to_string(i) + "\n";
    t.setText(text);
    ui.press(t, forms::vbKeyEnd, forms::vbCtrlMask);
    EXPECT_EQ(t.selStart(), static_cast<std::int32_t>(text.size()));
    forms::PixelRect r = t.caretRect();
    EXPECT_GE(r.top, 0);
    EXPECT_LE(r.bottom, t.clientHeight());
    ui.press(t, forms::vbKeyHome, forms::vbCtrlMask);
    r = t.caretRect();
    EXPECT_EQ(t.selStart(), 0);
    EXPECT_GE(r.top, 0);
    EXPECT_LE(r.bottom, t.clientHeight());
    // Shift extends the selection with the arrow keys.
    ui.press(t, forms::vbKeyDown, forms::vbShiftMask);
    // From the start one line down covers the first line with its paragraph end.
    EXPECT_EQ(t.selText(), "Zeile 0\n");
}

// Drags the lower marker from 0 to 567. Member 77, the indent of the first line, counts from the
// left indent and goes to about -567, so the sum of the two stays near 0.
TEST_F(TextControlTest, DraggingTheRulersLeftMarkerMovesTheIndent)
{
    t.setRuler(&host.Rul);
    t.setText("abc");
    const int y = host.Rul.clientHeight() - 2; // the lower marker
    const int from = t.pixelAtTwips(0), to = t.pixelAtTwips(567);
    ui.mouseDown(host.Rul, forms::vbLeftButton, from, y);
    ui.mouseUp(host.Rul, forms::vbLeftButton, to, y);
    EXPECT_NEAR(t.indentLeft(), 567, 5);
    EXPECT_NEAR(t.indentLeft() + t.paragraphValue(77), 0, 5); // the first line stays
}

// A control that loads text after text on a measuring device lays each out
// as a control that loaded only that text: nothing of the earlier text's
// layout stays, while the measured advances are kept.
TEST_F(TextControlTest, EachLoadedTextIsLaidOutAsInAFreshControl)
{
    // Collects what the layout worked out for each line, paragraph, length, position, page, top
    // and width, as tuples that compare directly.
    auto lines = [](TextControl& c) {
        std::vector<std::tuple<std::uint32_t, std::uint32_t, std::size_t, int, int, int>> out;
        for (const LineInfo& l : c.layout().lines())
            out.emplace_back(l.para, l.length, l.position, l.page, l.top, l.width);
        return out;
    };
    auto prepare = [](TextControl& c) {
        c.setPrinter("");
        PageSetup p = c.page();
        // A narrow page makes the longer texts wrap, so the comparison covers line breaks that
        // depend on measured widths.
        p.width = 6000;
        c.setPage(p);
    };
    const std::string texts[] = {
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs28 Vor Beginn der Arbeiten ist der \\b Seitenschutz\\b0  "
        "an allen Deckenr\\'e4ndern anzubringen.\\par Zweiter Absatz\\par Dritter\\par}",
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Kurz\\par}",
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Courier New;}}\\f0\\fs24 Gel\\'e4nder und Fangnetze pr\\'fcfen, "
        "t\\'e4glich und nach jedem Sturm.\\par}",
    };
    prepare(t);
    // t goes on from text to text while other is new in each round. The second text is shorter
    // than the first, so lines left behind by the first would show there.
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        t.load(text, fmtRtf, false);
        Host other;
        forms::Load(other);
        prepare(other.Txt);
        other.Txt.load(text, fmtRtf, false);
        EXPECT_EQ(lines(t), lines(other.Txt));
        EXPECT_GE(lines(t).size(), 1u);
        forms::Unload(other);
    }
}

TEST_F(TextControlTest, TypedAnsiCharactersAreStoredAsTheCharactersTheyAre)
{
    // Typing hands the control the character's byte in the ANSI code page
    // (Windows-1252 here); the text and the RTF carry the character itself.
    struct Case {
        // The character as UTF-8, as it is typed and as the control must store it.
        const char* typed;
        const char* rtf; // the character's part of the RTF body
    } cases[] = {
        {"\u20ac", "\\u8364\\'80"},   // euro sign: byte 0x80
        {"\u201e", "\\u8222\\'84"},   // low double quote: 0x84
        {"\u0160", "\\u352\\'8a"},    // S caron: 0x8a
        {"\u0178", "\\u376\\'9f"},    // Y diaeresis: 0x9f, the last byte of the range
        {"\u00e4", "\\u228\\'e4"},    // a umlaut: the same value in both
        {"~", "~"},                   // 7-bit stays as it is
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        t.setText("");
        ui.type(t, c.typed);
        EXPECT_EQ(t.text(), c.typed);
        const std::string rtf = t.save(fmtRtf, false);
        EXPECT_NE(rtf.find(c.rtf), std::string::npos) << rtf;
        EXPECT_EQ(rtf.find("\\u128?"), std::string::npos) << rtf;
        Document back;
        RtfError e;
        ASSERT_TRUE(readRtf(rtf, back, e)) << e.reason;
        EXPECT_EQ(back.plainText(), c.typed);
    }
}

// Saves over an existing file in a child process that can write only so many bytes, then checks in
// the parent that the old file is unchanged. To pass, a save must not touch the target before the
// new contents are complete.
TEST_F(TextControlPrint, ASaveThatDiesHalfWayLeavesTheOldFileWhole)
{
    // The child process may write at most `limit` bytes into any file; the
    // write past it ends the process (SIGXFSZ) in the middle of the save.
    const std::string target = temp / "Brief.rtf";
    t.setText("Der alte Brief, drei Zeilen lang.\nZweite Zeile.\nDritte Zeile.");
    t.Save(target, fmtRtf);
    const std::string before = base::test::readFile(target);
    // 4000 characters make the new file longer than the old one by far, so that a limit of the old
    // size still stops the save.
    t.setText(std::string(4000, 'n') + "\nDer neue, viel l\u00e4ngere Brief.");
    const std::string after = t.save(fmtRtf, false);
    ASSERT_GT(after.size(), before.size());
    // The limits run from no byte at all to one byte short of the whole, where everything but the
    // last byte could be written.
    const std::size_t limits[] = {0, 1, 64, before.size(), after.size() / 2, after.size() - 1};
    for (std::size_t limit : limits) {
        SCOPED_TRACE(limit);
        // The child has its own copy of t with the new text, so it can save without changing the
        // control in the parent.
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        // The default action is put back for SIGXFSZ because an ignored signal would turn the
        // write past the limit into an ordinary error. The child leaves by _exit, so neither the
        // destructors, among them that of the temporary folder, nor the rest of the test run
        // happen in it.
        if (pid == 0) {
            ::signal(SIGXFSZ, SIG_DFL);
            const rlimit lim{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
            ::setrlimit(RLIMIT_FSIZE, &lim);
            try {
                t.Save(target, fmtRtf);
            } catch (...) {
                ::_exit(3);
            }
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        // Both ends count as the failed save wanted here: death by the signal and an exit with 3
        // after an exception. An exit with 0 would mean that the limit never took hold.
        EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the save was to fail";
        EXPECT_EQ(base::test::readFile(target), before);
        Document back;
        RtfError e;
        RtfWarning w;
        // The old file is read as RTF too: it has to be complete, with cutOff not set, and give
        // the old three lines.
        ASSERT_TRUE(readRtf(base::test::readFile(target), back, e, w));
        EXPECT_FALSE(w.cutOff);
        EXPECT_EQ(back.plainText(), "Der alte Brief, drei Zeilen lang.\nZweite Zeile.\nDritte Zeile.");
    }
    // Without a limit the new text replaces the old one.
    t.Save(target, fmtRtf);
    EXPECT_EQ(base::test::readFile(target), after);
}

// RTF that stops before its last brace still loads, but loadWarning then names the file and the
// byte at which it ended. A complete file gives an empty warning.
TEST_F(TextControlPrint, AFileCutBeforeItsGroupsCloseLoadsWithAWarning)
{
    t.setText("Erste Zeile.\nZweite Zeile.");
    const std::string whole = t.save(fmtRtf, false);
    // The last byte is the closing brace of the whole file, so taking one byte off leaves just
    // that group open.
    ASSERT_EQ(whole.back(), '}');
    struct Case {
        std::string bytes;
        bool warned;
    } cases[] = {
        {whole, false},
        {whole + "\r\n", false},                        // line end after the last brace
        {whole.substr(0, whole.size() - 1), true},      // only the last brace is missing
        {whole.substr(0, whole.size() * 2 / 3), true},  // cut in the text
        {whole.substr(0, whole.find("\\fonttbl") + 3), true}, // cut in the font table
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.size());
        const std::string file = temp / "Teil.rtf";
        base::test::writeFile(file, c.bytes);
        t.Load(file, fmtRtf);
        if (c.warned) {
            EXPECT_NE(t.loadWarning().find(file + ": "), std::string::npos) << t.loadWarning();
            // The place named is the length of the shortened file, since reading ends at its last
            // byte.
            EXPECT_NE(t.loadWarning().find("Byte " + std::to_string(c.bytes.size())), std::string::npos)
                << t.loadWarning();
        } else {
            EXPECT_EQ(t.loadWarning(), "");
            EXPECT_EQ(t.text(), "Erste Zeile.\nZweite Zeile.");
        }
    }
    // A whole text loaded afterwards clears the warning.
    t.load(whole, fmtRtf, false);
    EXPECT_EQ(t.loadWarning(), "");
}

// Pictures through the dispatch ids: inserting a file as a character, the
// current object and its scales, refused files, and the printed page.
namespace {
// Writes bytes to path; path.
std::string writeBytes(const std::string& path, const std::string& bytes)
{
    // Returns the path so that a file can be written inside the argument of an insert call.
    base::test::writeFile(path, bytes);
    return path;
}
// The picture measures 4 x 2 pixels, as the RTF and the list of PDF images checked below show.
std::string redPng(const std::string& path) { return writeBytes(path, wordproc::testing::redPngBytes()); }

// Calls member 97 for a picture file, which the first argument, 0, stands for. pos is the
// character position, and s1 and s2 are the horizontal and vertical scale in percent, read back
// from members 58 and 59.
base::Variant insertAsChar(TextControl& t, const std::string& file, std::int32_t pos, std::int32_t s1, std::int32_t s2)
{
    return t.invoke(97, {Variant(std::int16_t(0)), Variant(file), Variant(pos), Variant(std::int16_t(s1)),
                         Variant(std::int16_t(s2)), Variant(std::int16_t(0)), Variant(std::int16_t(1))});
}
} // namespace

// A picture as a character takes one place in the text, held by U+FFFC. Positions behind it move
// by one, and the insert is a step that undo takes back.
TEST_F(TextControlPrint, APictureFileGoesInAsACharacterAndUndoTakesItOut)
{
    t.setText("abc");
    t.setSelStart(3);
    ASSERT_TRUE(insertAsChar(t, redPng(temp.path() + "/rot.png"), 1, 200, 100).numberValue() != 0);
    EXPECT_EQ(t.document().plainText32(), U"a\uFFFCbc");
    EXPECT_EQ(t.selStart(), 2) << "the caret behind the picture";
    // The current object is the picture the selection covers.
    EXPECT_EQ(t.property(54).numberValue(), 0);
    // Writing member 54 makes the picture with that number current by selecting its character;
    // reading it gives 0 when the selection covers no picture.
    t.setProperty(54, Variant(std::int16_t(1)));
    EXPECT_EQ(t.selStart(), 1);
    EXPECT_EQ(t.selLength(), 1);
    EXPECT_EQ(t.property(58).numberValue(), 200);
    EXPECT_EQ(t.property(59).numberValue(), 100);
    t.setProperty(59, Variant(std::int32_t(50)));
    EXPECT_EQ(t.property(59).numberValue(), 50);
    EXPECT_EQ(t.property(54).numberValue(), 1) << "still selected";
    const std::string rtf = t.save(fmtRtf, false);
    // The size without scale is 4 x 15 = 60 by 2 x 15 = 30 twips, and the scales stand beside it.
    // The picture data follow unscaled, beginning with the signature of a PNG file.
    EXPECT_NE(rtf.find("\\pngblip\\picw4\\pich2\\picwgoal60\\pichgoal30\\picscalex200\\picscaley50\n89504e47"),
              std::string::npos)
        << rtf;
    // Through the own image and back.
    const std::string image = t.save(fmtOwn, false);
    t.setText("");
    t.load(image, fmtOwn, false);
    EXPECT_EQ(t.document().plainText32(), U"a\uFFFCbc");
    t.setProperty(54, Variant(std::int16_t(1)));
    EXPECT_EQ(t.property(59).numberValue(), 50);
    // Two more: the numbers follow the text.
    ASSERT_TRUE(insertAsChar(t, temp.path() + "/rot.png", 0, 100, 100).numberValue() != 0);
    EXPECT_EQ(t.pictureCount(), 2);
    t.setProperty(54, Variant(std::int16_t(2)));
    // The new picture stands at 0 and takes number 1. The older one now has a character before it
    // more, stands at 2 and becomes number 2, with its scale of 200.
    EXPECT_EQ(t.selStart(), 2);
    EXPECT_EQ(t.property(58).numberValue(), 200);
    EXPECT_EQ(errorOf([&] { t.setProperty(54, Variant(std::int16_t(3))); }), 380);
    t.undo();
    EXPECT_EQ(t.pictureCount(), 1);
    EXPECT_EQ(t.document().plainText32(), U"a\uFFFCbc");
}

// The errors are told apart: 53 when the file is missing and 481 when it is there but cannot be
// used as a picture.
TEST_F(TextControlPrint, RefusedPictureFilesLeaveTheTextAlone)
{
    t.setText("abc");
    // The length is given because the four zero bytes would end a plain literal. The file has a
    // PNG signature with nothing usable behind it.
    const std::string damaged = writeBytes(temp.path() + "/kaputt.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\0", 12));
    const std::string gif = writeBytes(temp.path() + "/bild.gif", "GIF89a\x01\x00\x01\x00");
    struct Row {
        std::string file;
        int error;
    } rows[] = {{temp.path() + "/fehlt.png", 53}, {damaged, 481}, {gif, 481}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.file);
        EXPECT_EQ(errorOf([&] { insertAsChar(t, r.file, 1, 100, 100); }), r.error);
        EXPECT_EQ(t.text(), "abc");
        // A refused insert must not leave an empty undo step either.
        EXPECT_FALSE(t.canUndo());
    }
    // Objects are no picture files; no current object has no scales.
    EXPECT_EQ(errorOf([&] {
                  t.invoke(97, {Variant(std::int16_t(1)), Variant("0"), Variant(std::int32_t(-1)),
                                Variant(std::int16_t(100)), Variant(std::int16_t(100)), Variant(std::int16_t(0)),
                                Variant(std::int16_t(0))});
              }),
              5);
    // With no current object the scale reads 0, but writing it raises 380.
    EXPECT_EQ(t.property(58).numberValue(), 0);
    EXPECT_EQ(errorOf([&] { t.setProperty(58, Variant(std::int32_t(120))); }), 380);
    EXPECT_EQ(t.text(), "abc");
}

// Position 4 lies between the two spaces, so the printed line has a word on either side of the
// picture. The image is then looked up in the PDF with pdfimages.
TEST_F(TextControlPrint, APrintedPageCarriesThePictureAtItsSize)
{
    t.setText("Vor  nach");
    ASSERT_TRUE(insertAsChar(t, redPng(temp.path() + "/rot.png"), 4, 100, 100).numberValue() != 0);
    const std::string pdf = temp.path() + "/bild.pdf";
    t.Save(pdf, fmtPdf);
    EXPECT_EQ(print::testing::pdfPages(pdf), 1);
    const std::string text = print::testing::pdfText(pdf);
    EXPECT_NE(text.find("Vor"), std::string::npos);
    EXPECT_NE(text.find("nach"), std::string::npos);
    // "page num type width height ...": one picture of 4 x 2 pixels.
    std::istringstream list(print::testing::run("pdfimages -list " + print::testing::quoted(pdf) + " 2>/dev/null"));
    std::string line;
    std::vector<std::vector<std::string>> images;
    int row = 0;
    while (std::getline(list, line)) {
        if (++row <= 2)
            continue; // the heading and its rule
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string s; words >> s;)
            w.push_back(s);
        if (w.size() >= 5)
            images.push_back(w);
    }
    ASSERT_EQ(images.size(), 1u) << print::testing::run("pdfimages -list " + print::testing::quoted(pdf));
    // Column 3 is the width and column 4 the height in pixels. They are those of the file, so the
    // picture is embedded as it is, not drawn at the printer's resolution.
    EXPECT_EQ(images[0][3], "4");
    EXPECT_EQ(images[0][4], "2");
}

TEST_F(TextControlPrint, ADoubleClickOnAPictureActivatesItAndElsewhereSelectsAWord)
{
    t.setText("ab cd");
    // At 1000 percent the picture is 600 twips wide, which gives the double click a target of a
    // useful size.
    ASSERT_TRUE(insertAsChar(t, redPng(temp.path() + "/rot.png"), 0, 1000, 1000).numberValue() != 0);
    std::vector<std::int16_t> activated;
    t.ImageActivated = [&](std::int16_t n) { activated.push_back(n); };
    // Double-clicks on the character between two positions. The caret's places before and behind
    // it give the x half way between them, and the y lies 2 pixels above the bottom of the line.
    auto dblClickAt = [&](std::int32_t from, std::int32_t to) {
        t.setSelStart(from);
        const forms::PixelRect a = t.caretRect();
        t.setSelStart(to);
        const forms::PixelRect b = t.caretRect();
        forms::SendMessage(t.hWnd(), forms::WM_LBUTTONDBLCLK, forms::MK_LBUTTON,
                           forms::MAKELPARAM((a.left + b.left) / 2, b.bottom - 2));
    };
    dblClickAt(0, 1); // on the picture
    EXPECT_EQ(activated, std::vector<std::int16_t>{1});
    EXPECT_EQ(t.property(54).numberValue(), 1);
    EXPECT_EQ(t.selStart(), 0);
    EXPECT_EQ(t.selLength(), 1);
    // The picture took position 0, so "cd" now starts at 4. The word is selected and no second
    // activation is reported.
    dblClickAt(4, 5); // on "cd"
    EXPECT_EQ(activated.size(), 1u);
    EXPECT_EQ(t.selText(), "cd");
}

// Pictures placed on the page (member 98): the insert, the object record of
// message 1235, selection by a click, numbering beside picture characters,
// round trips, refusals and the printed page.
namespace {
// Calls member 98 with x and y in twips from the anchor's paragraph and the scales in percent. The
// last four arguments are the distances kept free: 57 left, 0 top, 113 right, 0 bottom. flow says
// how text goes round the picture, where 2 lets it flow beside and 4 is refused; kind 1 asks for
// an object and is refused too.
base::Variant insertPlaced(TextControl& t, const std::string& file, std::int32_t x, std::int32_t y, std::int32_t s1,
                           std::int32_t s2, std::int32_t flow = 3, std::int32_t kind = 0)
{
    auto I2 = [](std::int32_t v) { return Variant(static_cast<std::int16_t>(v)); };
    return t.invoke(98, {I2(kind), Variant(file), Variant(x), Variant(y), I2(s1), I2(s2), I2(0), I2(1), I2(3), I2(flow),
                         Variant(std::int32_t(57)), Variant(std::int32_t(0)), Variant(std::int32_t(113)),
                         Variant(std::int32_t(0))});
}

// What message 1235 tells about an object. mode is 1 for a picture that is a character and 2 for a
// placed one, textPos is the position of the character or anchor, and the rest is the box in
// twips. Without an answer the numbers stay 0.
struct ObjectRecord {
    bool answered = false;
    std::int32_t mode = 0, textPos = 0, x = 0, y = 0, width = 0, height = 0;
};

// Message 1235 for object id, the record read by its byte layout.
ObjectRecord objectRecord(TextControl& t, std::int32_t id)
{
    std::array<std::uint8_t, 60> rec{};
    // The fill lets the checks tell bytes the control wrote from bytes it left alone.
    rec.fill(0xEE);
    rec[0] = 702 & 0xFF;
    rec[1] = 702 >> 8;
    ObjectRecord r;
    r.answered = forms::SendMessage(t.hWnd(), msgObjectInfo, static_cast<forms::WPARAM>(id),
                                    reinterpret_cast<forms::LPARAM>(rec.data())) != 0;
    // Puts four bytes together, lowest first. The top byte is made unsigned before the shift,
    // since shifting it into the sign bit of an int is to be avoided.
    auto i32 = [&](int at) {
        return static_cast<std::int32_t>(rec[at] | rec[at + 1] << 8 | rec[at + 2] << 16 |
                                         static_cast<std::uint32_t>(rec[at + 3]) << 24);
    };
    if (!r.answered) {
        EXPECT_EQ(rec[5], 0xEE) << "the record stays untouched";
        return r;
    }
    // A 16-bit mode at byte 2, then five 32-bit values from byte 4 to byte 23. The rest up to byte
    // 59 must have been set to 0 by the control.
    r.mode = rec[2] | rec[3] << 8;
    r.textPos = i32(4), r.x = i32(8), r.y = i32(12), r.width = i32(16), r.height = i32(20);
    for (int i = 24; i < 60; ++i)
        EXPECT_EQ(rec[i], 0) << "byte " << i;
    return r;
}
} // namespace

// A placed picture hangs on a position in the text without taking a character there. The test
// follows one through its record, RTF, the own image, a change of scale and edits round its
// anchor.
TEST_F(TextControlPrint, APlacedPictureStandsBesideItsAnchorAndIsKeptInRtfAndTheOwnImage)
{
    t.setText("Erste Zeile\nzweite Zeile");
    t.setSelStart(2);
    t.setSelText("x"); // an undo step the insert clears
    // "Erxste Zeile" and its paragraph end take 13 characters, so the anchor is the start of the
    // second paragraph.
    t.setSelStart(13);
    const std::string png = redPng(temp.path() + "/rot.png");
    ASSERT_TRUE(insertPlaced(t, png, 1000, 200, 200, 100).numberValue() != 0);
    EXPECT_EQ(t.text(), "Erxste Zeile\nzweite Zeile") << "no place in the text";
    EXPECT_FALSE(t.canUndo());
    EXPECT_EQ(t.property(54).numberValue(), 1) << "the new picture is the current object";
    EXPECT_EQ(t.property(58).numberValue(), 200);
    EXPECT_EQ(t.property(59).numberValue(), 100);
    // The picture's y is given from the top of its paragraph, while the record counts from the top
    // of the text. The paragraph's own top is therefore added to the expected 200.
    const std::int32_t paraTop = t.layout().caret(13).top;
    ASSERT_GT(paraTop, 0);
    ObjectRecord r = objectRecord(t, 1);
    ASSERT_TRUE(r.answered);
    EXPECT_EQ(r.mode, 2);
    EXPECT_EQ(r.textPos, 13);
    EXPECT_EQ(r.x, 1000);
    EXPECT_EQ(r.y, paraTop + 200);
    EXPECT_EQ(r.width, 120); // 4 pixels, 60 twips at 100 %, twice as wide
    EXPECT_EQ(r.height, 30);
    // The current object through id 0; none once the caret moves.
    EXPECT_EQ(objectRecord(t, 0).textPos, 13);
    t.setSelStart(0);
    EXPECT_EQ(t.property(54).numberValue(), 0);
    EXPECT_FALSE(objectRecord(t, 0).answered);
    EXPECT_FALSE(objectRecord(t, 2).answered);

    const std::string rtf = t.save(fmtRtf, false);
    // RTF keeps the offsets from the paragraph: right is 1000 + 120 and bottom 200 + 30. The 3
    // behind \shpwr is the text flow the picture was inserted with.
    EXPECT_NE(rtf.find("\n\\pard{\\shp{\\*\\shpinst\\shpleft1000\\shptop200\\shpright1120\\shpbottom230\\shpbxmargin"
                       "\\shpbxignore\\shpbypara\\shpbyignore\\shpwr3"),
              std::string::npos)
        << rtf;
    // These distances are in EMU, 635 to a twip: 57 x 635 = 36195 and 113 x 635 = 71755.
    EXPECT_NE(rtf.find("{\\sp{\\sn dxWrapDistLeft}{\\sv 36195}}{\\sp{\\sn dyWrapDistTop}{\\sv 0}}"
                       "{\\sp{\\sn dxWrapDistRight}{\\sv 71755}}"),
              std::string::npos);
    EXPECT_NE(rtf.find("\\picscalex200\\picscaley100\n89504e47"), std::string::npos);
    for (const int format : {fmtRtf, fmtOwn}) {
        SCOPED_TRACE(format);
        const std::string saved = t.save(format, false);
        t.setText("");
        t.load(saved, format, false);
        EXPECT_EQ(t.text(), "Erxste Zeile\nzweite Zeile");
        // Saving again gives the same RTF byte for byte, so nothing is lost or rounded on the way
        // through either format.
        EXPECT_EQ(t.save(fmtRtf, false), rtf);
        const ObjectRecord back = objectRecord(t, 1);
        EXPECT_EQ(back.textPos, 13);
        EXPECT_EQ(back.y, paraTop + 200);
    }
    // A scale changes the box, which keeps its corner.
    t.setProperty(54, Variant(std::int16_t(1)));
    // Making a placed picture current moves the caret to its anchor, since it has no character
    // that could be selected.
    EXPECT_EQ(t.selStart(), 13);
    t.setProperty(59, Variant(std::int32_t(300)));
    r = objectRecord(t, 1);
    EXPECT_EQ(r.x, 1000);
    // The height without scale is 30 twips, so 300 percent gives 90. The width and the corner
    // stay.
    EXPECT_EQ(r.height, 90);
    EXPECT_EQ(t.property(54).numberValue(), 1);
    // Editing before the anchor moves it along; removing the anchor's text removes it.
    t.setSelStart(0);
    t.setSelText("ab");
    EXPECT_EQ(objectRecord(t, 1).textPos, 15);
    // The two characters put in before have moved the anchor to 15. The selection from 12 to 16
    // covers it along with the paragraph end before it.
    t.setSelStart(12);
    t.setSelLength(4);
    t.setSelText("");
    EXPECT_FALSE(objectRecord(t, 1).answered);
    EXPECT_EQ(t.save(fmtRtf, false).find("\\shp"), std::string::npos);
}

TEST_F(TextControlPrint, AClickOnAPlacedPictureSelectsItAndADoubleClickActivatesIt)
{
    t.setText("Ein Absatz mit Text");
    t.setSelStart(4);
    ASSERT_TRUE(insertPlaced(t, redPng(temp.path() + "/rot.png"), 3000, 300, 1000, 1000).numberValue() != 0);
    const ObjectRecord r = objectRecord(t, 1);
    ASSERT_EQ(r.width, 600);
    // Twips of the text area to client pixels at zoom 100 (15 twips a pixel).
    auto at = [&](std::int32_t x, std::int32_t y) {
        return forms::MAKELPARAM((x + TextControl::textLeftPad) / 15, y / 15);
    };
    // The insert left the picture current. Moving the caret away first makes sure that the click
    // is what selects it.
    t.setSelStart(0);
    ASSERT_EQ(t.property(54).numberValue(), 0);
    // The box is 600 x 300 twips, so 300 and 150 from its corner is the middle.
    forms::SendMessage(t.hWnd(), forms::WM_LBUTTONDOWN, forms::MK_LBUTTON, at(r.x + 300, r.y + 150));
    forms::SendMessage(t.hWnd(), forms::WM_LBUTTONUP, 0, at(r.x + 300, r.y + 150));
    EXPECT_EQ(t.property(54).numberValue(), 1);
    EXPECT_EQ(t.selStart(), 4);
    std::vector<std::int16_t> activated;
    t.ImageActivated = [&](std::int16_t n) { activated.push_back(n); };
    forms::SendMessage(t.hWnd(), forms::WM_LBUTTONDBLCLK, forms::MK_LBUTTON, at(r.x + 10, r.y + 10));
    EXPECT_EQ(activated, std::vector<std::int16_t>{1});
    // Beside the picture a click puts the caret into the text.
    forms::SendMessage(t.hWnd(), forms::WM_LBUTTONDOWN, forms::MK_LBUTTON, at(r.x + r.width + 150, r.y + 10));
    forms::SendMessage(t.hWnd(), forms::WM_LBUTTONUP, 0, at(r.x + r.width + 150, r.y + 10));
    EXPECT_EQ(t.property(54).numberValue(), 0);
}

TEST_F(TextControlPrint, TextGoesRoundAPlacedPictureWithTextFlow2OnThePrintedPage)
{
    std::string text;
    for (int i = 0; i < 80; ++i)
        text += "Baustelle ";
    t.setText(text);
    t.setSelStart(0);
    // 4 x 2 pixels at 3000 % and 6000 %: 1800 x 1800 twips at the margin,
    // 57 twips kept free on its left, 113 on its right.
    ASSERT_TRUE(insertPlaced(t, redPng(temp.path() + "/rot.png"), 0, 0, 3000, 6000, 2).numberValue() != 0);
    const ObjectRecord r = objectRecord(t, 1);
    ASSERT_EQ(r.width, 1800);
    ASSERT_EQ(r.height, 1800);
    // The lines beside the box begin right of it and its distance.
    int beside = 0;
    for (const LineInfo& line : t.layout().lines()) {
        // Lines whose top lies above the bottom of the box stand beside it. They have to start
        // behind the picture's 1800 twips and the 113 kept free.
        if (line.top < r.y + r.height) {
            EXPECT_GE(line.left, r.x + r.width + 113) << "line at " << line.top;
            ++beside;
        }
    }
    // Guards the check in the loop, which would pass without looking at anything if no line stood
    // beside the picture.
    EXPECT_GE(beside, 3);
    // Printed onto a canvas of 96 dots per inch (15 twips a dot): the
    // picture's rectangle holds red only; text stands beside it and, below
    // it, from the margin on.
    gfx::Image sheet(794, 1123);
    auto canvas = gfx::createImageCanvas(sheet, 96);
    gfx::CanvasHandle handle(*canvas);
    t.setProperty(26, Variant(handle.hDC()));
    t.invoke(83, {Variant(std::int32_t(1))});
    const PageSetup pg = t.document().page();
    // Margins and box in dots: at 15 twips a dot the side of 1800 twips is 120.
    const int left = pg.marginLeft / 15, top = pg.marginTop / 15, side = 1800 / 15;
    // Counts dark pixels in a rectangle with the far edges left out. A colour has red in its
    // lowest byte, so the test of red and green skips the red of the picture as well as white
    // paper.
    auto dark = [&](int x0, int x1, int y0, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const gfx::Color c = sheet.pixel(x, y);
                n += (c & 0xFF) < 96 && ((c >> 8) & 0xFF) < 96 ? 1 : 0; // neither white nor red
            }
        return n;
    };
    int red = 0;
    // Two dots are left out at each edge, where colours may blend. Nine tenths of the remaining
    // 116 x 116 dots have to be pure red.
    for (int y = top + 2; y < top + side - 2; ++y)
        for (int x = left + 2; x < left + side - 2; ++x)
            red += sheet.pixel(x, y) == 0x0000FF ? 1 : 0;
    EXPECT_GT(red, (side - 4) * (side - 4) * 9 / 10) << "the picture fills its box";
    EXPECT_EQ(dark(left, left + side, top, top + side), 0) << "no text in the picture's box";
    // The distance of 113 twips is about 7 dots, so the search for text starts behind it.
    EXPECT_GT(dark(left + side + 7, 794, top, top + side), 0) << "text beside it";
    EXPECT_GT(dark(left, left + side, top + side + 2, top + 2 * side), 0) << "text below it from the margin on";
    std::filesystem::create_directories(std::string(CUSTRA_BINARY_DIR) + "/screens");
    sheet.save(std::string(CUSTRA_BINARY_DIR) + "/screens/wordproc_text_flow_2.png");
}

// Both kinds of pictures share one numbering by position in the text, whatever the order of
// inserting. The placed one goes in first and ends up as number 2.
TEST_F(TextControlPrint, PlacedPicturesAndPictureCharactersAreNumberedInTextOrder)
{
    t.setText("ab\ncd");
    const std::string png = redPng(temp.path() + "/rot.png");
    // The anchor at 4 moves to 5 when the first picture character goes in at 1. The second goes in
    // at 6, the end of the text by then.
    t.setSelStart(4);
    ASSERT_TRUE(insertPlaced(t, png, 0, 0, 100, 100).numberValue() != 0);
    ASSERT_TRUE(insertAsChar(t, png, 1, 100, 100).numberValue() != 0);
    ASSERT_TRUE(insertAsChar(t, png, 6, 100, 100).numberValue() != 0);
    EXPECT_EQ(t.document().plainText32(), U"a\uFFFCb\ncd\uFFFC");
    const struct {
        std::int32_t id, mode, textPos;
    } rows[] = {{1, 1, 1}, {2, 2, 5}, {3, 1, 6}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.id);
        const ObjectRecord rec = objectRecord(t, r.id);
        ASSERT_TRUE(rec.answered);
        EXPECT_EQ(rec.mode, r.mode);
        EXPECT_EQ(rec.textPos, r.textPos);
        EXPECT_EQ(rec.width, 60);
        t.setProperty(54, Variant(static_cast<std::int16_t>(r.id)));
        EXPECT_EQ(t.property(54).numberValue(), r.id);
    }
    EXPECT_EQ(t.pictureCount(), 3);
    EXPECT_EQ(errorOf([&] { t.setProperty(54, Variant(std::int16_t(4))); }), 380);
}

// The saved RTF is compared and not just the text, because a placed picture takes no character and
// would not show in t.text().
TEST_F(TextControlPrint, RefusedPlacedPicturesChangeNothing)
{
    t.setText("abc");
    const std::string damaged = writeBytes(temp.path() + "/kaputt.png", std::string("\x89PNG\r\n\x1a\n", 8) + "xx");
    const std::string png = redPng(temp.path() + "/rot.png");
    const struct {
        const char* what;
        std::function<base::Variant()> insert;
        int error;
    } rows[] = {
        {"missing file", [&] { return insertPlaced(t, temp.path() + "/fehlt.png", 0, 0, 100, 100); }, 53},
        {"damaged picture", [&] { return insertPlaced(t, damaged, 0, 0, 100, 100); }, 481},
        {"an embedded object", [&] { return insertPlaced(t, "0", 0, 0, 100, 100, 3, 1); }, 5},
        {"an unknown text flow", [&] { return insertPlaced(t, png, 0, 0, 100, 100, 4); }, 380},
    };
    const std::string before = t.save(fmtRtf, false);
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(errorOf([&] { r.insert(); }), r.error);
        EXPECT_EQ(t.save(fmtRtf, false), before);
    }
    t.setReadOnly(true);
    // In a read-only control the insert answers false and raises nothing, unlike the refusals
    // above.
    EXPECT_FALSE(insertPlaced(t, png, 0, 0, 100, 100).numberValue() != 0);
    EXPECT_EQ(t.save(fmtRtf, false), before);
}

TEST_F(TextControlPrint, APrintedPageCarriesThePlacedPictureOnItsAnchorsPage)
{
    std::string text;
    for (int i = 1; i <= 80; ++i)
        text += "Zeile " + std::to_string(i) + "\n";
    t.setText(text);
    ASSERT_GE(t.pageCount(), 2);
    // The anchor: the last line, on the last page.
    t.setSelStart(static_cast<std::int32_t>(text.size()) - 1);
    ASSERT_TRUE(insertPlaced(t, redPng(temp.path() + "/rot.png"), 500, 100, 200, 200).numberValue() != 0);
    const std::string pdf = temp.path() + "/platziert.pdf";
    t.Save(pdf, fmtPdf);
    ASSERT_EQ(print::testing::pdfPages(pdf), t.pageCount());
    // "page num type width height color comp bpc enc interp object ID x-ppi y-ppi ..."
    std::istringstream list(print::testing::run("pdfimages -list " + print::testing::quoted(pdf) + " 2>/dev/null"));
    std::string line;
    std::vector<std::vector<std::string>> images;
    for (int row = 0; std::getline(list, line);) {
        if (++row <= 2)
            continue;
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string s; words >> s;)
            w.push_back(s);
        // The columns up to 13 are read below, so shorter rows are left out.
        if (w.size() >= 14)
            images.push_back(w);
    }
    ASSERT_EQ(images.size(), 1u) << print::testing::run("pdfimages -list " + print::testing::quoted(pdf));
    // The first column is the page. The one image in the file has to stand on the last page, where
    // the anchor's line is.
    EXPECT_EQ(images[0][0], std::to_string(t.pageCount()));
    EXPECT_EQ(images[0][3], "4");
    // 4 pixels over 120 twips (a twelfth of an inch): 48 per inch.
    EXPECT_EQ(images[0][12], "48");
    EXPECT_EQ(images[0][13], "48");
}

namespace {

TEST_F(TextControlTest, TableGridLinesAreShownUntilTheyAreSwitchedOff)
{
    EXPECT_TRUE(base::CBool(t.property(115)));
    t.setProperty(115, Variant(false));
    EXPECT_FALSE(base::CBool(t.property(115)));
    t.setProperty(115, Variant(true));
    EXPECT_TRUE(base::CBool(t.property(115)));
}

} // namespace

// An RTF file saved from the control keeps the header and footer and the
// page it was opened with; an RTF text put into the selection brings its
// text only, its header and footer stay out of the text.
TEST_F(TextControlTest, AnRtfFileKeepsItsHeaderFooterAndPage)
{
    base::test::TempFolder temp{"wordproc-rtffile"};
    const std::string in = temp.path() + "/Brief.rtf", out = temp.path() + "/Gespeichert.rtf";
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // when the control loads it.
    std::ofstream(in, std::ios::binary)
        << "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\paperw11906\\paperh16838\\margl1701\\margr567\\margt1134\\margb850"
           "\\sectd\\headery709\\footery567{\\header \\pard Kopf Baustelle\\par}{\\footer \\pard Fu\\'df\\par}"
           "\\pard Text\\par\\pard\\pagebb Zweite Seite\\par}";
    t.setPage(PageSetup{11906, 16838, 1134, 851, 1134, 1418}); // the editor's defaults, set before it loads
    t.Load(in, fmtRtf);
    // The members stand in the order width, height, left, right, top and bottom margin. The values
    // of the file have replaced the ones set before the load.
    EXPECT_EQ(t.page(), (PageSetup{11906, 16838, 1701, 567, 1134, 850}));
    EXPECT_EQ(t.pageCount(), 2);
    // The header and the footer came with the file as parts 1 and 4; the test has not switched any
    // parts on.
    ASSERT_TRUE(t.partDocument(1) && t.partDocument(4));
    EXPECT_EQ(t.partDocument(1)->plainText(), "Kopf Baustelle");
    t.setSelStart(4);
    t.setSelText(" mehr");
    t.Save(out, fmtRtf);

    // Text, parts and page are cleared, so what is found after the second load comes from the
    // saved file.
    t.setText("");
    t.setHeaderFooterParts(0);
    t.setPage(PageSetup{});
    t.Load(out, fmtRtf);
    // A paragraph that starts a new page carries the break as a form feed at its start.
    EXPECT_EQ(t.text(), "Text mehr\n\fZweite Seite");
    EXPECT_EQ(t.page(), (PageSetup{11906, 16838, 1701, 567, 1134, 850}));
    ASSERT_TRUE(t.partDocument(1) && t.partDocument(4));
    EXPECT_EQ(t.partDocument(1)->plainText(), "Kopf Baustelle");
    EXPECT_EQ(t.partDocument(4)->plainText(), "Fuß");
    // The distances are those of \headery and \footery in the first file, so saving wrote them out
    // again.
    EXPECT_EQ(t.partDistance(1), 709);
    EXPECT_EQ(t.partDistance(4), 567);

    // Into the selection: the text, not the header.
    t.setText("[]");
    t.setSelStart(1);
    t.load("{\\rtf1{\\header \\pard Fremder Kopf\\par}\\pard neu}", fmtRtf, true);
    EXPECT_EQ(t.text(), "[neu]");
    EXPECT_EQ(t.save(fmtRtf, false).find("Fremder Kopf"), std::string::npos);
    // The part loaded earlier is untouched as well: a load into the selection neither adds the
    // foreign header nor puts it in place of the own one.
    EXPECT_EQ(t.partDocument(1)->plainText(), "Kopf Baustelle");
}

#include "PaintedText.h"

// A received footer's page-number and page-count fields (kept as their
// RTF) show the page printed and the number of pages.
TEST_F(TextControlTest, AReceivedFootersPageFieldsShowThePageAndTheCount)
{
    t.load("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\footer \\pard Seite {\\field{\\*\\fldinst  PAGE }{\\fldrslt 9}} "
           "von {\\field{\\*\\fldinst  NUMPAGES }{\\fldrslt 9}}\\par}\\pard eins\\par\\pard\\pagebb zwei\\par}",
           fmtRtf, false);
    ASSERT_EQ(t.pageCount(), 2);
    // Paints page 2 onto a canvas that records the texts with their places. Both fields have the
    // stored result 9, so a 2 in the footer shows that the value is worked out while painting.
    const auto texts = wordproc::testing::paintedTexts([&](gfx::Canvas& c) { t.paintPage(c, 2); });
    // Puts together the pieces from the lower half of the page. "zwei" stands at the top of page
    // 2, so these belong to the footer.
    std::string footer;
    for (const auto& p : texts)
        if (p.y > t.page().height / 2)
            footer += p.text;
    EXPECT_EQ(footer, "Seite 2 von 2");
    // Written back, the fields stay fields.
    EXPECT_NE(t.save(fmtRtf, false).find("{\\field{\\*\\fldinst  PAGE }{\\fldrslt 9}}"), std::string::npos);
}
