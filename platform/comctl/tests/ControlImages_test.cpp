// Pictures of the list and tree views: an item's small icon and a node's
// image drawn from the bound image list before the text, by key or by
// position, with the mask colour left transparent; names the list does not
// hold, and lists taller than a text row.
#include "platform/comctl/ImageList.h"
#include "platform/comctl/ListView.h"
#include "platform/comctl/TreeView.h"

#include "platform/base/Variant.h"
#include "platform/forms/Runtime.h"
#include "platform/forms/TestSupport.h"
#include "platform/gfx/Image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// Checks that list items and tree nodes draw the right picture from a bound image list, by
// painting the controls into memory images and counting pixels of known colours. The fixture fills
// one list with a red, a green and a blue square and shows a form holding both views. Each drawing
// test first paints with no list bound, then binds it and compares the count inside a row's
// rectangle with the exact size of an unmasked picture. Another test clicks on an icon and looks
// at the selection.
constexpr gfx::Color kRed = gfx::rgb(220, 0, 0);
constexpr gfx::Color kGreen = gfx::rgb(0, 160, 0);
constexpr gfx::Color kBlue = gfx::rgb(0, 0, 200);
// The tests set no mask colour on the image list, so the counts hold only while the list's own
// default is this grey.
constexpr gfx::Color kMask = 0xC0C0C0;

// A solid picture whose top-left 4 x 4 pixels are the mask colour.
gfx::Image picture(int size, gfx::Color c)
{
    gfx::Image img(size, size, c);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            img.setPixel(x, y, kMask);
    return img;
}

// The two views lie one below the other, the list from 0 to 2400 and the tree from 2500 to 4900,
// so both fit in the client height of 5000.
class Host : public forms::Form {
public:
    Host() : Form("Host") { setClientSize(7000, 5000); }
    comctl::ListView LV{this, "LV", {0, 0, 5000, 2400}};
    comctl::TreeView TV{this, "TV", {0, 2500, 5000, 2400}};
};

class ControlImagesTest : public forms::FormsTest {
protected:
    ControlImagesTest()
    {
        // The order of these calls fixes the positions used below: ROT is 1, GRUEN 2 and BLAU 3,
        // which makes 4 the first position past the end.
        images.listImages().Add(base::Variant(), base::Variant(std::string("ROT")), picture(16, kRed));
        images.listImages().Add(base::Variant(), base::Variant(std::string("GRUEN")), picture(16, kGreen));
        images.listImages().Add(base::Variant(), base::Variant(std::string("BLAU")), picture(16, kBlue));
        forms::Load(host);
        host.Show();
    }
    // The destructor body runs before the members are destroyed, so the form is unloaded while its
    // controls and the image list still exist.
    ~ControlImagesTest() override { forms::Unload(host); }
    template <class C>
    static gfx::Image painted(const C& control)
    {
        // The image has the size of the client area, so the pixel rectangles that itemRect and
        // nodeRect return can be used on it directly.
        gfx::Image img(control.clientWidth(), control.clientHeight());
        auto canvas = gfx::createImageCanvas(img, 96);
        control.paint(*canvas);
        return img;
    }
    // Pixels of colour c inside the row between x0 and x1.
    static int count(const gfx::Image& img, const forms::PixelRect& row, int x0, int x1, gfx::Color c)
    {
        // Right and bottom are exclusive, and a pixel counts only if it matches c exactly; blended
        // shades are left out.
        int n = 0;
        for (int y = row.top; y < row.bottom; ++y)
            for (int x = x0; x < x1; ++x)
                n += img.pixel(x, y) == c ? 1 : 0;
        return n;
    }
    Host host;
    // These references bind to members of host, so host has to be declared before them.
    comctl::ListView& lv = host.LV;
    comctl::TreeView& tv = host.TV;
    comctl::ImageList images;
};

TEST_F(ControlImagesTest, ListItemsShowTheirSmallIconByKeyOrPosition)
{
    lv.setView(comctl::lvwList);
    const struct {
        const char* text;
        base::Variant icon;
        gfx::Color shown;  // 0: no picture
    } rows[] = {
        {"Schlüssel", base::Variant(std::string("ROT")), kRed},
        {"Position", base::Variant(std::int32_t{2}), kGreen},
        {"Unbekannt", base::Variant(std::string("GELB")), 0},
        {"Ohne", base::Variant(), 0},
        {"Jenseits", base::Variant(std::int32_t{4}), 0},
        {"Leer", base::Variant(std::string()), 0},
    };
    // Items are added in table order, so item i belongs to rows[i - 1] in the loop further down.
    for (const auto& r : rows)
        lv.ListItems().Add(-1, r.text, r.text).setSmallIcon(r.icon);
    // Not bound yet: no picture anywhere, no room kept.
    const int plainHeight = lv.rowHeightPixels();
    gfx::Image img = painted(lv);
    const forms::PixelRect first = lv.itemRect(lv.ListItems().Item(1));
    EXPECT_EQ(count(img, first, first.left, first.left + 20, kRed), 0);

    lv.setSmallIcons(&images);
    // 17 is the picture's 16 pixels plus one; a taller text row keeps its height.
    EXPECT_GE(lv.rowHeightPixels(), std::max(plainHeight, 17));
    img = painted(lv);
    for (std::int32_t i = 1; i <= lv.ListItems().Count(); ++i) {
        const auto& r = rows[i - 1];
        SCOPED_TRACE(r.text);
        const forms::PixelRect row = lv.itemRect(lv.ListItems().Item(i));
        // An empty rectangle would give a count of 0 and let the rows without a picture pass
        // unseen.
        ASSERT_GT(row.height(), 0);
        for (gfx::Color c : {kRed, kGreen, kBlue}) {
            // 16 x 16 less the masked corner of 4 x 4.
            const int expected = c == r.shown ? 16 * 16 - 16 : 0;
            // A shown picture gives 256 - 16 = 240 pixels of its own colour and 0 of the other
            // two. The 20 columns leave some slack around its 16.
            EXPECT_EQ(count(img, row, row.left, row.left + 20, c), expected) << std::hex << c;
        }
        // The masked corner shows the list's background.
        if (r.shown) {
            // The picture is taken to be centred in the row: a height of 20 puts its top 2 pixels
            // down. The point read lies inside the 4 x 4 masked corner.
            const int top = row.top + (row.height() - 16) / 2;
            EXPECT_EQ(img.pixel(row.left + 2, top + 1), forms::resolveColor(forms::vbWindowBackground));
        }
    }
    // The text begins after the picture's room, also on rows without one.
    const forms::PixelRect ohne = lv.itemRect(lv.ListItems().Item(4));
    // Columns are searched from the left for the first pure black pixel. The break ends only the
    // inner loop; the outer one stops because firstInk is no longer negative.
    int firstInk = -1;
    for (int x = ohne.left; x < ohne.right && firstInk < 0; ++x)
        for (int y = ohne.top; y < ohne.bottom; ++y)
            if (img.pixel(x, y) == 0) {
                firstInk = x;
                break;
            }
    EXPECT_GE(firstInk, ohne.left + 18);
    // Unbinding removes the pictures again.
    lv.setSmallIcons(nullptr);
    img = painted(lv);
    EXPECT_EQ(count(img, lv.itemRect(lv.ListItems().Item(1)), first.left, first.left + 20, kRed), 0);
}

TEST_F(ControlImagesTest, ClickOnTheIconSelectsItsItem)
{
    lv.setView(comctl::lvwReport);
    lv.ColumnHeaders().Add(-1, "N", "Name", 3000);
    lv.setSmallIcons(&images);
    lv.ListItems().Add(-1, "a", "a").setSmallIcon(base::Variant(std::string("ROT")));
    lv.ListItems().Add(-1, "b", "b").setSmallIcon(base::Variant(std::string("ROT")));
    // The second item is clicked, so a selection that merely rests on the first one fails. 8
    // pixels in is the middle of a 16 pixel icon.
    const forms::PixelRect row = lv.itemRect(lv.ListItems().Item(2));
    ui.mouseDown(lv, forms::vbLeftButton, row.left + 8, (row.top + row.bottom) / 2);
    ui.mouseUp(lv, forms::vbLeftButton, row.left + 8, (row.top + row.bottom) / 2);
    ASSERT_NE(lv.SelectedItem(), nullptr);
    EXPECT_EQ(lv.SelectedItem()->Key(), "b");
}

TEST_F(ControlImagesTest, NodesShowTheirImageAndTheSelectedNodeItsSelectedImage)
{
    tv.setLineStyle(comctl::tvwRootLines);
    comctl::Node& root = tv.Nodes().Add({}, comctl::tvwLast, "R", "Wurzel");
    comctl::Node& a = tv.Nodes().Add("R", comctl::tvwChild, "A", "Ordner A");
    comctl::Node& b = tv.Nodes().Add("R", comctl::tvwChild, "B", "Ordner B");
    comctl::Node& c = tv.Nodes().Add("R", comctl::tvwChild, "C", "Ohne Bild");
    // The children need visible rows, since nodeRect is asked for each of them below.
    root.setExpanded(true);
    root.setValue("Image", base::Variant(std::string("ROT")));
    a.setValue("Image", base::Variant(std::string("GRUEN")));
    a.setValue("SelectedImage", base::Variant(std::string("BLAU")));
    // Position 3 is BLAU, so this node shows blue without being selected.
    b.setValue("Image", base::Variant(std::int32_t{3}));
    c.setValue("Image", base::Variant(std::string("GELB")));
    // Not bound: no picture.
    {
        const gfx::Image img = painted(tv);
        const forms::PixelRect row = tv.nodeRect(root);
        EXPECT_EQ(count(img, row, row.left, row.right, kRed), 0);
    }
    tv.setImageList(&images);

    const struct {
        const char* what;
        bool selectA;
        comctl::Node* node;
        gfx::Color shown;
    } rows[] = {
        {"root by key", false, &root, kRed},
        {"child by key", false, &a, kGreen},
        {"selected: its selected image", true, &a, kBlue},
        {"by position", false, &b, kBlue},
        {"unknown key", false, &c, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        // Selection is set anew for each row; the null clears what the case before left, so node A
        // is tested both unselected in green and selected in blue.
        tv.setSelectedItem(r.selectA ? &a : nullptr);
        const gfx::Image img = painted(tv);
        const forms::PixelRect row = tv.nodeRect(*r.node);
        ASSERT_GT(row.height(), 0);
        // The whole row width is counted, so a picture drawn twice, or both images of node A side
        // by side, would fail as well.
        for (gfx::Color col : {kRed, kGreen, kBlue})
            EXPECT_EQ(count(img, row, row.left, row.right, col), col == r.shown ? 16 * 16 - 16 : 0) << std::hex << col;
    }
    EXPECT_GE(tv.rowHeightPixels(), 17);
}

} // namespace
