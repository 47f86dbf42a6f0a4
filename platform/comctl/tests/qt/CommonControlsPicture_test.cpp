// The list view, tab strip and slider on the Qt backend (offscreen): a
// form with the three kinds is realised, painted through QPainter and saved
// as a picture into the build folder.
#include "platform/comctl/ListView.h"
#include "platform/comctl/Slider.h"
#include "platform/comctl/TabStrip.h"

#include "platform/forms/Forms.h"
#include "platform/gfx/Image.h"
#include "platform/qt/QtBackend.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

class OptionsLike : public forms::Form {
public:
    OptionsLike() : Form("OptionsLike") { setClientSize(6735, 5400); }
    comctl::TabStrip Strip{this, "Strip", {0, 0, 6735, 4635}};
    comctl::ListView List{this, "List", {60, 360, 5355, 2400}};
    comctl::Slider Factor{this, "Factor", {1980, 4800, 1635, 255}};
};

TEST(CommonControlsPicture, PaintsTabStripListViewAndSliderOnTheScreen)
{
    qtbackend::Session session;
    OptionsLike f;
    f.Strip.Tabs().Item(1).setCaption("&1 - Verzeichnisse");
    f.Strip.Tabs().Add(-1, {}, "&2 - Benutzer");
    f.Strip.Tabs().Add(-1, {}, "&3 - Anzeige");
    comctl::ListView& lv = f.List;
    lv.setView(comctl::lvwReport);
    lv.setFullRowSelect(true);
    lv.setGridLines(true);
    lv.ColumnHeaders().Add(-1, {}, "Verzeichnis", 2142);
    lv.ColumnHeaders().Add(-1, {}, "Pfad", 2678);
    for (int i = 1; i <= 20; ++i) {
        comctl::ListItem& it = lv.ListItems().Add(-1, {}, "Verzeichnis " + std::to_string(i));
        it.setSubItems(1, "/home/bau/Projekte/" + std::to_string(i) + "/");
        if (i % 5 == 2)
            it.setForeColor(forms::vbGrayText);
    }
    lv.ListItems().Item(3).setSelected(true);
    f.Factor.setMin(10);
    f.Factor.setMax(17);
    f.Factor.setValue(13);
    f.Show();
    qtbackend::processEvents();

    const std::string path = std::string(CUSTRA_BINARY_DIR) + "/comctl_qt_view.png";
    std::filesystem::remove(path);
    ASSERT_TRUE(qtbackend::saveFormImage(f, path));
    gfx::Image img = gfx::Image::load(path);
    ASSERT_FALSE(img.isNull());
    // Twenty rows do not fit: the scroll bar shows.
    EXPECT_TRUE(lv.hasScrollBar());
    // The selected row keeps its mark while the list has no focus (grey
    // selection only with HideSelection off, so here none): the row shows the
    // window colour right of its texts.
    forms::PixelRect row = lv.itemRect(lv.ListItems().Item(3));
    const int lx = static_cast<int>(lv.Left() / 15), ly = static_cast<int>(lv.Top() / 15);
    EXPECT_EQ(img.pixel(lx + 300, ly + row.top + 2), forms::resolveColor(forms::vbWindowBackground));
    // The slider's thumb stands at three sevenths of its track.
    forms::PixelRect t = f.Factor.thumbRect();
    const int sx = static_cast<int>(f.Factor.Left() / 15), sy = static_cast<int>(f.Factor.Top() / 15);
    EXPECT_EQ(img.pixel(sx + (t.left + t.right) / 2, sy + (t.top + t.bottom) / 2), forms::resolveColor(forms::vbButtonFace));
    EXPECT_EQ(f.Factor.valueAt((t.left + t.right) / 2, 5), 13);
    EXPECT_NEAR((t.left + t.right) / 2.0, 8 + (f.Factor.clientWidth() - 17) * 3 / 7.0, 1);
    forms::Unload(f);
}

} // namespace
