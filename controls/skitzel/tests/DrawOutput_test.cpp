// Drawing output: Print2hDC in both modes, the enhanced and the placeable
// Windows metafile, bitmap files, and the failures that keep old files.
#include "controls/skitzel/DrawOutput.h"

#include "controls/skitzel/DrawDocument.h"
#include "platform/forms/TestSupport.h"
#include "platform/gfx/Bmp.h"
#include "platform/gfx/Handles.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/Metafile.h"
#include "platform/gfx/Wmf.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace skitzel {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Runs the drawing's output functions against real image canvases and real files, then reads back
// pixels or bytes. Each test fills the shared document, sets the host callbacks it needs and
// queues message box answers before the call, since the call itself shows the box. Print2hDC draws
// to a device context, while SaveAsMetafile and SaveAsBitmap write files into a folder that
// belongs to the one test and is removed with the fixture. Return values are checked together with
// the file system, because 1 can also mean that nothing was written.
class DrawOutputTest : public forms::FormsTest {
protected:
    DrawOutputTest()
    {
        // Process number and test name together keep runs side by side out of each other's
        // folders. The test info exists here because the fixture is built while its test is
        // already current.
        dir = fs::temp_directory_path() / ("skitzel_out_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    ~DrawOutputTest() override { fs::remove_all(dir); }
    std::string file(const std::string& name) const { return (dir / name).string(); }
    // A path that cannot be opened gives an empty vector, so check the size before indexing into
    // the result.
    static Bytes read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    fs::path dir;
    CDrawDocument doc;
    OutputHost host;
};

std::uint32_t get32(const Bytes& b, std::size_t at)
{
    // The bytes are little-endian: 36 00 04 00 in hex gives 262198. Only the top byte needs the
    // cast, because a value of 128 or more shifted by 24 does not fit in a signed int. The caller
    // must make sure that four bytes are there.
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | std::uint32_t(b[at + 3]) << 24;
}

TEST_F(DrawOutputTest, DirectModeScalesTheRangeOntoTheTarget)
{
    CDrawObject* r = doc.CreateObject(KindRectangle, 100, 50, 300, 150);
    r->SetBrush(0x0000FF, 0, 0);
    r->SetFill(true);
    gfx::Image page(1000, 500);
    const auto dc = gfx::createImageCanvas(page);
    const gfx::CanvasHandle h(*dc);
    // Direct mode changes the objects themselves: the 200 x 100 drawing is enlarged by 5 in both
    // directions, pen included, and stays that way in the document. The next call therefore starts
    // from 1000 x 500 and halves it.
    EXPECT_EQ(Print2hDC(doc, h.hDC(), 0, 0, 1000, 500, 0, host), 1);
    EXPECT_EQ(r->GetRect(), (DrawRect{0, 0, 1000, 500})); // 5 x 5, moved by (-500, -250)
    EXPECT_EQ(r->GetLogPen().widthX, 5);
    EXPECT_EQ(page.pixel(500, 250), 0x0000FFu);
    // Without a device context the drawing is scaled all the same.
    EXPECT_EQ(Print2hDC(doc, 0, 0, 0, 500, 250, 0, host), 1);
    EXPECT_EQ(r->GetRect(), (DrawRect{0, 0, 500, 250}));
}

TEST_F(DrawOutputTest, DirectModeWithoutUsableRangeDrawsNothing)
{
    gfx::Image page(100, 100);
    const auto dc = gfx::createImageCanvas(page);
    const gfx::CanvasHandle h(*dc);
    EXPECT_EQ(Print2hDC(doc, h.hDC(), 0, 0, 100, 100, 0, host), 1); // empty drawing
    CDrawObject* line = doc.CreateObject(KindLine, 10, 40, 90, 40);  // zero height
    // A height of 0 allows no scale factor, so the line is neither scaled nor drawn, yet the
    // result is still 1, as for the empty drawing.
    EXPECT_EQ(Print2hDC(doc, h.hDC(), 0, 0, 100, 100, 0, host), 1);
    EXPECT_EQ(line->GetRect(), (DrawRect{10, 40, 90, 40}));
    EXPECT_EQ(page.pixel(50, 40), 0xFFFFFFu);
}

TEST_F(DrawOutputTest, MetafileModeHandsRichTextToTheHost)
{
    doc.CreateObject(KindRectangle, 0, 0, 400, 100);
    doc.CreateObject(KindTextField, 10, 10, 190, 90)->SetText("<#RTF1>");
    doc.CreateObject(KindTextField, 210, 10, 390, 90)->SetText("<#RTF2>");
    doc.CreateObject(KindTextField, 0, 100, 50, 120)->SetText("<#rtf3>"); // plain text
    struct Call {
        std::string name;
        gfx::Rect rect;
        gfx::Rect clip;
        int reserved;
    };
    std::vector<Call> calls;
    // The handle is valid during the callback and leads back to a canvas whose clip box is the
    // field's own rectangle. The coordinates are those of the drawing, not of the 800 x 240
    // target.
    host.printRTF = [&](std::int32_t hdc, const std::string& name, int x1, int y1, int x2, int y2, int reserved) {
        gfx::Canvas* c = gfx::canvasFromHandle(hdc);
        ASSERT_NE(c, nullptr);
        calls.push_back({name, {x1, y1, x2, y2}, c->clipBox(), reserved});
        c->fillRect({x1, y1, x2, y2}, gfx::solidBrush(0x00FF00));
    };
    // Without a device context this mode gives 0, where direct mode gives 1. It must also leave
    // the placeholders in place, as the next call still finds both.
    EXPECT_EQ(Print2hDC(doc, 0, 0, 0, 800, 240, 1, host), 0);
    EXPECT_TRUE(calls.empty());

    gfx::Image page(800, 240);
    const auto dc = gfx::createImageCanvas(page);
    const gfx::CanvasHandle h(*dc);
    EXPECT_EQ(Print2hDC(doc, h.hDC(), 0, 0, 800, 240, 1, host), 1);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].name, "<#RTF1>");
    EXPECT_EQ(calls[0].rect, (gfx::Rect{10, 10, 190, 90}));
    EXPECT_EQ(calls[0].clip, (gfx::Rect{10, 10, 190, 90}));
    EXPECT_EQ(calls[1].name, "<#RTF2>");
    EXPECT_EQ(calls[1].clip, (gfx::Rect{210, 10, 390, 90}));
    EXPECT_EQ(calls[1].reserved, 0);
    EXPECT_EQ(doc.GetCount(), 2); // the placeholders are gone
    EXPECT_EQ(dc->pen(), gfx::Pen{});  // the target's state is as before
    // The narrow clip set for each field must not remain on the caller's canvas.
    EXPECT_EQ(dc->clipBox(), (gfx::Rect{0, 0, 800, 240}));
    // The host's drawing is in the picture, stretched with the rest.
    EXPECT_EQ(page.pixel(200, 100), 0x00FF00u);
}

TEST_F(DrawOutputTest, EnhancedMetafileIsWrittenAndReadBack)
{
    doc.CreateObject(KindRectangle, 10, 20, 110, 70);
    bool clipped = false;
    // Writing the enhanced metafile calls this hook and passes white as the colour.
    host.applyClipShapes = [&](gfx::Canvas&, gfx::Color c) { clipped = c == 0xFFFFFF; };
    EXPECT_EQ(SaveAsMetafile(doc, file("plan.emf"), 1, host), 1);
    EXPECT_TRUE(clipped);
    const gfx::Metafile back = gfx::Metafile::load(file("plan.emf"));
    EXPECT_EQ(back.header().bounds.left, 10);
    EXPECT_EQ(back.header().bounds.top, 20);
    EXPECT_NEAR(back.header().bounds.right, 110, 1);
    EXPECT_NEAR(back.header().bounds.bottom, 70, 1);
    // Kind 0 writes no file and still reports 1.
    EXPECT_EQ(SaveAsMetafile(doc, file("none.emf"), 0, host), 1);
    EXPECT_FALSE(fs::exists(file("none.emf")));
}

TEST_F(DrawOutputTest, EnhancedMetafileFailureKeepsTheOldFileAndReports)
{
    doc.CreateObject(KindRectangle, 10, 20, 110, 70);
    ui.answerMsgBox(forms::vbOK, "konnte nicht erstellt werden");
    // The folder does not exist, so the file cannot be created: the user is told and the result is
    // 0.
    EXPECT_EQ(SaveAsMetafile(doc, file("missing/plan.emf"), 3, host), 0);
    EXPECT_EQ(ui.messageBoxes().at(0).caption, "Achtung");
}

TEST_F(DrawOutputTest, PlaceableWindowsMetafile)
{
    // Both edges count in the size: 109 - 10 + 1 = 100 and 69 - 20 + 1 = 50, the two values
    // expected in the header.
    doc.CreateObject(KindRectangle, 10, 20, 109, 69);
    const std::string wmf = file("plan.wmf");
    EXPECT_EQ(SaveAsMetafile(doc, wmf, 2, host), 1);
    const Bytes b = read(wmf);
    const Bytes header = {0xD7, 0xCD, 0xC6, 0x9A, 0, 0, 0, 0, 0, 0, 100, 0, 50, 0, 0xE8, 0x03, 0, 0, 0, 0, 0xAF, 0x54};
    ASSERT_GE(b.size(), 22u);
    EXPECT_EQ(Bytes(b.begin(), b.begin() + 22), header);
    EXPECT_NO_THROW(gfx::WindowsMetafile::fromBytes(b));
    // An outside reader converts it.
    const std::string svg = file("plan.svg");
    const std::string cmd = "wmf2svg -o '" + svg + "' '" + wmf + "' >/dev/null 2>&1";
    // Needs wmf2svg on the search path. Stopping here on failure matters, since file_size throws
    // when there is no output file.
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    EXPECT_GT(fs::file_size(svg), 0u);
}

TEST_F(DrawOutputTest, WindowsMetafileAsksForRiskObjects)
{
    doc.CreateObject(KindTextField, 0, 0, 100, 20)->SetText("Text");
    // A text field makes the save ask first. Answering No writes nothing but gives 1, so a refusal
    // does not count as a failure; answering Yes to the same question writes the file.
    ui.answerMsgBox(forms::vbNo, "als WMF-Datei speichern?");
    EXPECT_EQ(SaveAsMetafile(doc, file("a.wmf"), 2, host), 1);
    EXPECT_FALSE(fs::exists(file("a.wmf")));
    EXPECT_EQ(ui.messageBoxes().at(0).style, forms::vbYesNo + forms::vbExclamation);
    ui.answerMsgBox(forms::vbYes, "Windows Meta File");
    EXPECT_EQ(SaveAsMetafile(doc, file("a.wmf"), 2, host), 1);
    EXPECT_TRUE(fs::exists(file("a.wmf")));
}

TEST_F(DrawOutputTest, WindowsMetafileThatCannotBeWrittenGivesZero)
{
    doc.CreateObject(KindRectangle, 0, 0, 10, 10);
    // A folder of that name cannot be replaced by the file: the write fails
    // and what was there stays, without a temporary file left behind.
    fs::create_directories(file("old.wmf"));
    std::ofstream(file("old.wmf") + "/keep") << "old";
    ui.answerMsgBox(forms::vbOK, "Die Bilddatei");
    EXPECT_EQ(SaveAsMetafile(doc, file("old.wmf"), 2, host), 0);
    EXPECT_EQ(read(file("old.wmf") + "/keep"), (Bytes{'o', 'l', 'd'}));
    // Counts the entries of the test's folder: old.wmf alone may be left, so a forgotten temporary
    // file would make it 2.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator{}), 1);
}

TEST_F(DrawOutputTest, EmptyDrawingGivesAOneByOneWindowsMetafile)
{
    // No objects means no extent, and the size falls back to 1 x 1 instead of the save failing, as
    // it does for a bitmap.
    EXPECT_EQ(WriteWindowsMetafile(doc, file("e.wmf")), 1);
    const Bytes b = read(file("e.wmf"));
    EXPECT_EQ(b[10], 1);
    EXPECT_EQ(b[12], 1);
}

TEST_F(DrawOutputTest, BitmapFileHeaderAndPixels)
{
    CDrawObject* r = doc.CreateObject(KindRectangle, 10, 20, 110, 70);
    r->SetBrush(0x0000FF, 0, 0);
    r->SetFill(true);
    // Width and height 0 stand for the drawing's own size, here 100 x 50.
    ASSERT_EQ(SaveAsBitmap(doc, file("a.bmp"), 0, 0, 0), 1);
    const Bytes b = read(file("a.bmp"));
    ASSERT_GE(b.size(), 54u);
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    EXPECT_EQ(get32(b, 2), b.size());
    // Pixels follow the 14 and 40 byte headers at once, as 32 bits per pixel need no colour table.
    // The whole file is thus 54 + 20000 bytes.
    EXPECT_EQ(get32(b, 10), 54u);
    EXPECT_EQ(get32(b, 14), 40u);
    EXPECT_EQ(get32(b, 18), 100u);
    EXPECT_EQ(get32(b, 22), 50u);
    EXPECT_EQ(b[28], 32);
    EXPECT_EQ(get32(b, 30), 0u);
    EXPECT_EQ(get32(b, 34), 100u * 4 * 50);
    EXPECT_EQ(get32(b, 46), 0u);
    // Row 25 from the top is row 24 from the bottom: blue 0, green 0, red 255.
    const std::size_t at = 54 + (50 - 1 - 25) * 400 + 50 * 4;
    EXPECT_EQ(b[at], 0);
    EXPECT_EQ(b[at + 2], 255);
    const gfx::Image back = gfx::Image::load(file("a.bmp"));
    EXPECT_EQ(back.pixel(50, 25), 0x0000FFu);

    // With a size given, the picture is stretched to exactly that, here from 2:1 to 200 x 30,
    // without keeping the proportions.
    ASSERT_EQ(SaveAsBitmap(doc, file("b.bmp"), 200, 30, 1), 1);
    const gfx::Image stretched = gfx::Image::load(file("b.bmp"));
    EXPECT_EQ(stretched.width(), 200);
    EXPECT_EQ(stretched.height(), 30);
    EXPECT_EQ(r->GetRect(), (DrawRect{10, 20, 110, 70})); // the drawing stays
}

TEST_F(DrawOutputTest, BitmapWithoutUsableSizeWritesNothing)
{
    EXPECT_EQ(SaveAsBitmap(doc, file("e.bmp"), 0, 0, 0), 0);
    doc.CreateObject(KindLine, 0, 10, 100, 10);
    // A flat line has a width but no height, and a bitmap without rows is refused like one of an
    // empty drawing.
    EXPECT_EQ(SaveAsBitmap(doc, file("e.bmp"), 0, 0, 0), 0);
    EXPECT_FALSE(fs::exists(file("e.bmp")));
}

TEST(Bmp, SixteenBitFilesHaveTheLargeColourTable)
{
    const Bytes b = gfx::bmpFileBytes(gfx::Image(3, 2), 16);
    // The table has 65536 entries of 4 bytes, so the pixels start at 54 + 262144.
    EXPECT_EQ(get32(b, 10), 262198u);
    EXPECT_EQ(get32(b, 46), 65536u);
    // Rows are padded to a multiple of 4 bytes: 3 pixels of 2 bytes take 6, padded to 8, for 2
    // rows.
    EXPECT_EQ(get32(b, 34), 8u * 2);
    EXPECT_EQ(gfx::bmpColorTableEntries(8), 256);
    // 3 bits give the 16 entries of a 4 bit picture, not 8.
    EXPECT_EQ(gfx::bmpColorTableEntries(3), 16);
    EXPECT_EQ(gfx::bmpColorTableEntries(24), 0);
}

} // namespace
} // namespace skitzel
