// The drawing document: layers, factory, removal, z-order, range,
// placeholder variables, pictures and the removal of outside objects.
#include "controls/skitzel/DrawDocument.h"

#include "platform/forms/TestSupport.h"
#include "platform/gfx/Bmp.h"
#include "platform/gfx/Image.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace skitzel {
namespace {

namespace fs = std::filesystem;
using forms::FormsTest;

// A directory for one test, removed with all its files on destruction. Process id and test name
// keep parallel runs apart. It can be created only while a test is running, as current_test_info()
// is null otherwise.
struct TempDir {
    fs::path path;
    TempDir()
    {
        path = fs::temp_directory_path() / ("skitzel_doc_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
    std::string file(const std::string& name) const { return (path / name).string(); }
};

// Writes a 24-bit bitmap of one colour and returns its path. The name is used as given, so the
// caller picks the extension. The stream is a temporary that is closed at the end of its
// statement, so the file is complete before the path is returned.
std::string writeBitmap(const TempDir& dir, const std::string& name, int w, int h)
{
    gfx::Image img(w, h, 0x0000FF);
    const auto bytes = gfx::bmpFileBytes(img, 24);
    std::ofstream(dir.file(name), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return dir.file(name);
}

TEST(DrawDocument, LayersDecideVisibilityAndSelection)
{
    CDrawDocument doc;
    EXPECT_EQ(doc.GetWorkingLayers(), 0xFFFFu);
    EXPECT_EQ(doc.GetCurrentLayer(), 1u);
    EXPECT_EQ(doc.GetInvisibleLayers(), 0u);
    CDrawObject* o = doc.CreateObject(KindRectangle, 0, 0, 10, 10);
    EXPECT_EQ(o->GetLayer(), 1u);
    EXPECT_EQ(doc.IsSelectable(o), 1);
    // Both setters return the mask that was in force before, here 0 and further down 0xFFFF.
    EXPECT_EQ(doc.SetInvisibleLayers(1), 0u);
    EXPECT_EQ(doc.IsSelectable(o), 0);
    doc.SetInvisibleLayers(0);
    // The object is on layer 1 and the working mask is now 2. The two share no bit, so it cannot
    // be selected although it is visible.
    EXPECT_EQ(doc.SetWorkingLayers(2), 0xFFFFu);
    EXPECT_EQ(doc.IsSelectable(o), 0);
    doc.SetWorkingLayers(0xFFFF);
    // Bit 16 lies outside the working mask 0xFFFF, so even with all sixteen layers switched on the
    // object is out of reach.
    o->SetLayer(0x10000);
    EXPECT_EQ(doc.IsSelectable(o), 0);
    EXPECT_EQ(doc.IsSelectable(nullptr), 0);
}

TEST(DrawDocument, FactoryAndRemoval)
{
    CDrawDocument doc;
    EXPECT_EQ(doc.CreateObject(0, 0, 0, 1, 1), nullptr);
    EXPECT_EQ(doc.CreateObject(10, 0, 0, 1, 1), nullptr);
    // Kinds run from 1 to 9, and each object reports the kind it was created with; the numbers on
    // either side give null.
    for (int k = 1; k <= 9; ++k) EXPECT_EQ(doc.CreateObject(k, 0, 0, 10, 10)->GetKind(), k);
    EXPECT_EQ(doc.RemoveAt(-1, nullptr, 0), -1);
    // An index equal to the count gives 1 like a real removal, but nothing goes. The count on the
    // next line is what tells them apart.
    EXPECT_EQ(doc.RemoveAt(doc.GetCount(), nullptr, 0), 1);
    EXPECT_EQ(doc.GetCount(), 9);
    DrawRect r;
    std::unique_ptr<CDrawObject> kept;
    doc.GetObject(0)->SetRect(30, 20, 10, 5);
    // The last argument takes over the removed object, which keeps it alive for the checks below.
    // The rectangle comes back with its corners in the order they were set.
    EXPECT_EQ(doc.RemoveAt(0, &r, 1, &kept), 1);
    EXPECT_EQ(r, (DrawRect{30, 20, 10, 5}));
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->GetKind(), KindLine);
    EXPECT_EQ(doc.GetCount(), 8);
    gfx::Rect nr;
    // The object still exists but is no longer in the document, so the search for it gives 0.
    EXPECT_EQ(doc.RemoveObject(kept.get(), &nr, 0), 0);
    EXPECT_EQ(doc.RemoveObject(doc.GetObject(0), &nr, 0), 1);
    EXPECT_EQ(doc.GetObject(-1), nullptr);
    // Nine objects less two leave the indexes 0 to 6.
    EXPECT_EQ(doc.GetObject(7), nullptr);
}

TEST(DrawDocument, ZOrderDecidesTheHit)
{
    CDrawDocument doc;
    CDrawObject* a = doc.CreateObject(KindTextField, 0, 0, 100, 100);
    CDrawObject* b = doc.CreateObject(KindTextField, 50, 50, 150, 150);
    // Both fields cover 75, 75. The later one lies on top, as the highest index is the front.
    EXPECT_EQ(doc.ObjectFromPoint(75, 75), b);
    EXPECT_EQ(doc.MoveToBack(b), 1);
    EXPECT_EQ(doc.ObjectFromPoint(75, 75), a);
    // A move that has nowhere to go still gives 1; 0 is for an object the document does not hold,
    // like the stranger below.
    EXPECT_EQ(doc.MoveBackward(b), 1); // bottom already
    EXPECT_EQ(doc.GetObject(0), b);
    EXPECT_EQ(doc.MoveForward(a), 1); // top already
    EXPECT_EQ(doc.GetObject(1), a);
    EXPECT_EQ(doc.MoveForward(b), 1);
    EXPECT_EQ(doc.GetObject(1), b);
    EXPECT_EQ(doc.MoveToFront(a), 1);
    EXPECT_EQ(doc.GetObject(1), a);
    CDrawShape stranger(0, 0, 1, 1, KindLine);
    EXPECT_EQ(doc.MoveToFront(&stranger), 0);
    // Both fields are on layer 1, so hiding it leaves nothing to hit.
    doc.SetInvisibleLayers(1);
    EXPECT_EQ(doc.ObjectFromPoint(75, 75), nullptr);
}

TEST(DrawDocument, RangeCoversEveryHandle)
{
    CDrawDocument doc;
    std::int32_t x0, y0, x1, y1;
    EXPECT_EQ(doc.GetRange(&x0, &y0, &x1, &y1), 0);
    doc.CreateObject(KindRectangle, -50, -50, -10, -10);
    // One missing output pointer is enough for 0, even with an object present.
    EXPECT_EQ(doc.GetRange(nullptr, &y0, &x1, &y1), 0);
    EXPECT_EQ(doc.GetRange(&x0, &y0, &x1, &y1), 1);
    EXPECT_EQ(x0, -50);
    EXPECT_EQ(y0, -50);
    // The range starts at the origin and grows from there: the rectangle ends at -10, yet the
    // right and lower limits are 0.
    EXPECT_EQ(x1, 0);
    EXPECT_EQ(y1, 0);
    auto* arc = static_cast<CDrawArc*>(doc.CreateObject(KindArc, 0, 0, 100, 100));
    arc->ComputeEnds();
    auto* p = static_cast<CDrawPolygon*>(doc.CreateObject(KindPolygon, 0, 0, 0, 0));
    p->AppendPoint(300, 400, true);
    doc.GetRange(&x0, &y0, &x1, &y1);
    EXPECT_EQ(x1, 300);
    EXPECT_EQ(y1, 400);
}

TEST(DrawDocument, ReplaceVarByCase)
{
    CDrawDocument doc;
    CDrawObject* t = doc.CreateObject(KindTextField, 0, 0, 100, 20);
    t->SetText("Bauherr: <#BAUHERR>, <#BAUHERR>");
    // The name is trimmed and matches the upper-case mark although it is given in lower case; both
    // places in the text are replaced.
    EXPECT_EQ(doc.ReplaceVar("  <#bauherr>  ", "Muster GmbH"), 1);
    EXPECT_EQ(t->GetText(), "Bauherr: Muster GmbH, Muster GmbH");
    t->SetText("<#ort> und <#ORT>");
    // When the text holds both spellings, one call replaces the lower-case one and leaves the
    // other in place.
    EXPECT_EQ(doc.ReplaceVar("<#Ort>", "Wien"), 1);
    EXPECT_EQ(t->GetText(), "Wien und <#ORT>");
    EXPECT_EQ(doc.ReplaceVar("<#FEHLT>", "x"), 0);
    CDrawObject* line = doc.CreateObject(KindLine, 0, 0, 1, 1);
    line->SetText("<#ORT>");
    doc.ReplaceVar("<#ORT>", "Graz");
    EXPECT_EQ(line->GetText(), "<#ORT>"); // only text fields
}

TEST(DrawDocument, LogoPlaceholderBecomesAnImage)
{
    TempDir dir;
    const std::string bmp = writeBitmap(dir, "logo.bmp", 4, 3);
    CDrawDocument doc;
    doc.CreateObject(KindTextField, 10, 20, 110, 70)->SetText("<#LOGO1>");
    doc.CreateObject(KindRectangle, 0, 0, 5, 5);
    // Turning a field into a picture gives 0, the same result as a mark that was not found. The
    // new image goes to the end of the list and the text field disappears, so the rectangle moves
    // to index 0 and the image is at 1.
    EXPECT_EQ(doc.ReplaceVar("<#logo1>", bmp), 0);
    ASSERT_EQ(doc.GetCount(), 2);
    auto* img = dynamic_cast<CDrawImage*>(doc.GetObject(1));
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->GetRect(), (DrawRect{10, 20, 110, 70}));
    EXPECT_FALSE(img->GetOutline());
    EXPECT_EQ(img->GetPictureKind(), CDrawImage::PictureBitmap);
    EXPECT_EQ(img->GetBitmap().width(), 4);

    // Written in lower case the mark is plain text.
    doc.CreateObject(KindTextField, 0, 0, 10, 10)->SetText("<#logo2>");
    // The mark's spelling in the text decides here, not that of the name passed in: the path is
    // put in as text and the result is 1.
    EXPECT_EQ(doc.ReplaceVar("<#LOGO2>", bmp), 1);
    EXPECT_EQ(doc.GetObject(2)->GetText(), bmp);

    // An unknown extension leaves an empty image, the field goes all the same.
    doc.CreateObject(KindTextField, 0, 0, 10, 10)->SetText("<#LOGO3>");
    EXPECT_EQ(doc.ReplaceVar("<#LOGO3>", dir.file("logo.png")), 0);
    auto* empty = dynamic_cast<CDrawImage*>(doc.GetObject(doc.GetCount() - 1));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->GetPictureKind(), CDrawImage::PictureNone);
    // The rectangle, the logo image, the field that now shows the path, and the empty image.
    EXPECT_EQ(doc.GetCount(), 4);
}

TEST(DrawDocument, PictureLoadingResults)
{
    TempDir dir;
    CDrawDocument doc;
    CDrawObject* img = doc.CreateObject(KindImage, 0, 0, 10, 10);
    const std::string bmp = writeBitmap(dir, "a.BMP", 7, 5);
    // The file does not exist either, yet the result is -1 for the extension, so the extension is
    // judged first.
    EXPECT_EQ(doc.LoadImageFile(img, dir.file("a.png"), 0), -1);
    EXPECT_EQ(doc.LoadImageFile(nullptr, bmp, 0), 0);
    EXPECT_EQ(doc.LoadImageFile(doc.CreateObject(KindLine, 0, 0, 1, 1), bmp, 0), 1);
    // The last argument set to 1 fits the rectangle to the picture, from 10 by 10 to the bitmap's
    // 7 by 5.
    EXPECT_EQ(doc.LoadImageFile(img, bmp, 1), 1);
    EXPECT_EQ(img->GetRect(), (DrawRect{0, 0, 7, 5}));
    EXPECT_EQ(static_cast<CDrawImage*>(img)->LoadBitmapFile(dir.file("missing.bmp"), 0), -4);
    std::ofstream(dir.file("text.bmp")) << "no picture";
    EXPECT_EQ(static_cast<CDrawImage*>(img)->LoadBitmapFile(dir.file("text.bmp"), 0), -4);
    // A failed load also drops the picture that was there before: the bitmap loaded above is gone.
    EXPECT_EQ(static_cast<CDrawImage*>(img)->GetPictureKind(), CDrawImage::PictureNone);
    // For metafiles a missing file gives -2 and one with the wrong content -3, whereas
    // LoadBitmapFile gives -4 for both.
    EXPECT_EQ(doc.LoadEmfFile(img, dir.file("missing.emf")), -2);
    EXPECT_EQ(doc.LoadEmfFile(img, dir.file("text.bmp")), -3);
    EXPECT_EQ(doc.LoadWmfFile(img, dir.file("missing.wmf")), -2);
}

TEST(DrawDocument, WmfClaimingMoreWordsThanTheFileHoldsIsRefused)
{
    TempDir dir;
    // A metafile header claiming 0x40000000 words in a 40-byte file.
    std::vector<std::uint8_t> wmf = {1, 0, 9, 0, 0, 3, 0, 0, 0, 0x40, 0, 0, 0, 0, 0, 0, 0, 0};
    // 40 bytes are 20 words. The claimed 0x40000000 words would be 0x80000000 bytes, which no
    // longer fits a signed 32-bit number, so the size has to be compared without that product
    // wrapping.
    wmf.resize(40, 0);
    std::ofstream(dir.file("big.wmf"), std::ios::binary).write(reinterpret_cast<const char*>(wmf.data()), wmf.size());
    CDrawDocument doc;
    CDrawObject* img = doc.CreateObject(KindImage, 0, 0, 10, 10);
    EXPECT_EQ(doc.LoadWmfFile(img, dir.file("big.wmf")), -3);
}

TEST(DrawDocument, RiskObjects)
{
    CDrawDocument doc;
    for (int k : {KindLine, KindRectangle, KindEllipse, KindDimension, KindArc}) doc.CreateObject(k, 0, 0, 9, 9);
    EXPECT_EQ(doc.HasMetafileRiskObjects(), 0);
    // One text field is enough to turn the answer to 1, whatever else the document holds.
    doc.CreateObject(KindTextField, 0, 0, 9, 9);
    EXPECT_EQ(doc.HasMetafileRiskObjects(), 1);
}

// Runs on the forms fixture, unlike the tests above, because RemoveOutside asks through a message
// box that ui has to answer.
TEST_F(FormsTest, RemoveOutsideAsksAndDeletes)
{
    CDrawDocument doc;
    doc.CreateObject(KindRectangle, 10, 10, 20, 20);
    doc.CreateObject(KindRectangle, 200, 200, 300, 300);
    doc.CreateObject(KindPolygon, 0, 0, 0, 0); // no handles: outside too
    // All inside but the two: first declined, then accepted.
    ui.answerMsgBox(forms::vbNo, "ausserhalb des gültigen Bereichs");
    // The result is 1 after a no, after a yes and when there is nothing to ask, so the count is
    // what shows the effect.
    EXPECT_EQ(doc.RemoveOutside({0, 0, 100, 100}), 1);
    EXPECT_EQ(doc.GetCount(), 3);
    ui.answerMsgBox(forms::vbYes, "Sollen diese gelöscht werden?");
    EXPECT_EQ(doc.RemoveOutside({0, 0, 100, 100}), 1);
    EXPECT_EQ(doc.GetCount(), 1);
    // Nothing outside: no message (an unexpected one would fail the test).
    EXPECT_EQ(doc.RemoveOutside({0, 0, 100, 100}), 1);
    EXPECT_EQ(ui.messageBoxes().at(0).style, forms::vbYesNo);
}

} // namespace
} // namespace skitzel
