// The main window's picture stores: the window icon, the tool image list
// cut out of the tool-picture grid (cell k is image k + 1) and registered
// for the tool-bar builder, the product and drag pictures of ImLi and one
// 32 x 32 picture for every quick-menu item id.
#include "app/ToolPictures.h"

#include "OptionenTestSupport.h"
#include "app/QuickMenue.h"
#include "platform/base/Variant.h"
#include "platform/base/testing/ErrorNumber.h"
#include "platform/comctl/ImageList.h"
#include "platform/forms/TestSupport.h"
#include "ui/ToolBarInit.h"

#include <set>

namespace {

using base::Variant;

class MainLike : public forms::Form {
public:
    MainLike() : Form("MainLike") {}
};

class ToolPicturesTest : public forms::FormsTest {
protected:
    void TearDown() override {
        app::ReleaseToolPictures();
        forms::FormsTest::TearDown();
    }
    MainLike main;
};

// Whether two pictures have the same size and pixels.
::testing::AssertionResult samePixels(const gfx::Image& a, const gfx::Image& b) {
    if (a.width() != b.width() || a.height() != b.height())
        return ::testing::AssertionFailure() << "sizes " << a.width() << "x" << a.height() << " and " << b.width()
                                             << "x" << b.height();
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return ::testing::AssertionFailure() << "pixel " << x << "," << y << ": " << a.pixel(x, y)
                                                     << " != " << b.pixel(x, y);
    return ::testing::AssertionSuccess();
}

TEST_F(ToolPicturesTest, ToolImageListHoldsEveryGridCellNumberedFromOne) {
    app::BuildToolPictures(main);
    const comctl::PictureClip& clip = app::TbPicClip();
    ASSERT_EQ(clip.Rows(), app::kTbPicRows);
    ASSERT_EQ(clip.Cols(), app::kTbPicCols);
    const comctl::ImageList& list = app::TbImageList();
    ASSERT_EQ(list.listImages().Count(), clip.cellCount());
    EXPECT_EQ(list.ImageWidth(), 16);
    EXPECT_EQ(list.ImageHeight(), 16);
    EXPECT_EQ(list.MaskColor(), app::kTbMaskColor);
    // Image k + 1 is cell k, read straight from the grid's pixels.
    const gfx::Image& grid = clip.Picture();
    for (int k : {0, 2, 9, 10, 24, 29, 108, clip.cellCount() - 1}) {
        SCOPED_TRACE(k);
        const gfx::Image& img = list.listImages()(Variant(k + 1)).Picture();
        const int left = (k % clip.Cols()) * 16, top = (k / clip.Cols()) * 16;
        gfx::Image fromGrid(16, 16);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) fromGrid.setPixel(x, y, grid.pixel(left + x, top + y));
        EXPECT_TRUE(samePixels(img, fromGrid));
    }
    // A cell on a button of its own shows without the mask colour.
    const gfx::Image search = gfx::Image::load(clip.graphicCellFile(2));
    EXPECT_NE(search.pixel(15, 0), app::kTbMaskColor);
    EXPECT_EQ(search.pixel(5, 5), grid.pixel(2 * 16 + 5, 5));
    // The tool bars built afterwards take this list.
    EXPECT_EQ(ui::ToolImageList(), &list);
}

TEST_F(ToolPicturesTest, PicturesTheToolBarsUseAreDrawnOnTheMask) {
    app::BuildToolPictures(main);
    const comctl::ImageList& list = app::TbImageList();
    // Every picture leaves its corner transparent and shows something.
    std::set<gfx::Color> seen;
    for (int n = 1; n <= list.listImages().Count(); ++n) {
        SCOPED_TRACE(n);
        const gfx::Image& img = list.listImages()(Variant(n)).Picture();
        int drawn = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) drawn += img.pixel(x, y) != app::kTbMaskColor;
        EXPECT_GT(drawn, 8);
        EXPECT_LT(drawn, 256);
    }
    // The delete picture is a red cross: its centre is red.
    const gfx::Image& del = list.listImages()(Variant(25)).Picture();
    EXPECT_EQ(gfx::redOf(del.pixel(7, 7)), 205);
    EXPECT_EQ(gfx::greenOf(del.pixel(7, 7)), 0);
    // Images of different meaning differ.
    for (auto [a, b] : {std::pair{3, 25}, {30, 31}, {9, 12}, {83, 84}, {5, 7}}) {
        SCOPED_TRACE(a);
        EXPECT_FALSE(samePixels(list.listImages()(Variant(a)).Picture(), list.listImages()(Variant(b)).Picture()));
    }
}

TEST_F(ToolPicturesTest, WindowIconIsTheProductPicture) {
    app::BuildToolPictures(main);
    ASSERT_FALSE(main.Icon().empty());
    const gfx::Image icon = gfx::Image::load(main.Icon());
    const gfx::Image& product = app::ImLi().listImages()(Variant("FrmIcoZELM")).Picture();
    ASSERT_EQ(icon.width(), 32);
    ASSERT_EQ(icon.height(), 32);
    int masked = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            if (product.pixel(x, y) == app::kTbMaskColor) {
                ++masked;
                EXPECT_NE(icon.pixel(x, y), app::kTbMaskColor);  // transparent in the file
            } else {
                EXPECT_EQ(icon.pixel(x, y), product.pixel(x, y)) << x << "," << y;
            }
        }
    EXPECT_GT(masked, 0);  // the rounded corners
    // A second build (the main window loaded again) gives the same list.
    app::BuildToolPictures(main);
    EXPECT_EQ(app::TbImageList().listImages().Count(), app::kTbPicRows * app::kTbPicCols);
}

TEST_F(ToolPicturesTest, ImLiHoldsTheDragPicturesThenTheProductPicture) {
    const comctl::ImageList& imLi = app::ImLi();
    ASSERT_EQ(imLi.listImages().Count(), 4);
    EXPECT_EQ(imLi.listImages()(Variant("FrmIcoZELM")).Index(), 4);
    EXPECT_EQ(imLi.ImageWidth(), 32);
    // 3 ("no drop") is the red ring.
    EXPECT_EQ(imLi.listImages()(Variant(3)).Picture().pixel(16, 5), gfx::rgb(205, 0, 0));
    EXPECT_EQ(base::test::errorNumberOf([&] { imLi.listImages()(Variant("QM_Exit")); }), 35601);
}

class QuickMenuPicturesTest : public optionentest::OptionenTest {};

TEST_F(QuickMenuPicturesTest, EveryQuickMenuItemIdHasA32PixelPicture) {
    app::QuickMenüCls qm;
    qm.CreateArrays();
    std::set<std::string> ids;
    for (std::int16_t g = 1; g <= qm.GetQMParentCounter(); ++g) {
        std::string groupKey, caption;
        qm.GetQMParentArray(g, groupKey, caption);
        for (std::int16_t i = 1; i <= qm.GetQMChildCounter(groupKey); ++i) {
            std::string key, itemCaption, id;
            bool shown = false;
            qm.GetQMChildArray(i, groupKey, key, itemCaption, id, shown);
            ids.insert(id);
        }
    }
    ASSERT_EQ(ids.size(), 17u);
    const comctl::ImageList& list = app::ImLi_32_32();
    EXPECT_EQ(list.listImages().Count(), 17);
    EXPECT_EQ(app::QuickMenuPictureIds().size(), 17u);
    for (const auto& id : ids) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(list.listImages().exists(id));
        const gfx::Image& img = list.listImages()(Variant(id)).Picture();
        EXPECT_EQ(img.width(), 32);
        EXPECT_EQ(img.height(), 32);
    }
}

} // namespace
