// Pictures: pixels, files and their errors.
#include "platform/gfx/Image.h"

#include "platform/base/Error.h"
#include "platform/base/testing/ErrorNumber.h"
#include "platform/base/testing/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace gfx {
namespace {

class ImageTest : public ::testing::Test {
protected:
    // Members are initialised in the order of their declaration, so temp must stay ahead of dir,
    // which takes its path.
    base::test::TempFolder temp{"gfx_image"};
    std::filesystem::path dir{temp.path()};
};

inline constexpr auto errorOf = &base::test::errorNumberOf;

TEST_F(ImageTest, PixelsInsideAndOutside)
{
    Image img(4, 3, 0x112233);
    EXPECT_EQ(img.width(), 4);
    EXPECT_EQ(img.height(), 3);
    EXPECT_EQ(img.pixel(3, 2), 0x112233u);
    // Valid columns are 0 to 3, so x 4 is the first one outside; reading there gives invalidColor
    // rather than an error.
    EXPECT_EQ(img.pixel(4, 0), invalidColor);
    EXPECT_EQ(img.pixel(0, -1), invalidColor);
    img.setPixel(9, 9, 0); // ignored
    img.setPixel(1, 1, 0x0000FF);
    EXPECT_EQ(img.pixel(1, 1), 0x0000FFu);
    // One zero side is enough to make the image null.
    EXPECT_TRUE(Image(0, 5).isNull());
}

TEST_F(ImageTest, CopiesAreIndependent)
{
    Image a(2, 2, 0xFFFFFF);
    Image b = a;
    b.setPixel(0, 0, 0);
    EXPECT_EQ(a.pixel(0, 0), 0xFFFFFFu);
    EXPECT_EQ(b.pixel(0, 0), 0u);
}

TEST_F(ImageTest, SavedPictureLoadsBack)
{
    for (const char* ext : {".png", ".bmp"}) {
        SCOPED_TRACE(ext);
        Image img(3, 2, 0xFFFFFF);
        // The three bytes differ, so a file format that swapped red and blue would read back
        // 0x996633.
        img.setPixel(2, 1, 0x336699);
        const std::string file = (dir / (std::string("bild") + ext)).string();
        img.save(file);
        const Image back = Image::load(file);
        EXPECT_EQ(back.width(), 3);
        EXPECT_EQ(back.pixel(2, 1), 0x336699u);
        EXPECT_EQ(back.pixel(0, 0), 0xFFFFFFu);
    }
}

TEST_F(ImageTest, LoadErrors)
{
    EXPECT_EQ(errorOf([&] { Image::load((dir / "fehlt.png").string()); }), 53);
    const auto junk = dir / "kaputt.png";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // load.
    std::ofstream(junk) << "kein Bild";
    EXPECT_EQ(errorOf([&] { Image::load(junk.string()); }), 481);
    // An image without pixels and a folder that doesn't exist give the same error number when
    // saving.
    EXPECT_EQ(errorOf([&] { Image().save((dir / "leer.png").string()); }), 75);
    EXPECT_EQ(errorOf([&] { Image(2, 2).save((dir / "nicht" / "da.png").string()); }), 75);
}

} // namespace
} // namespace gfx
