// L_ToolBarInit: tools from definition tables as the windows fill them,
// with the registered tool image list, and the table's kinds replaced by
// their style codes.
#include "ui/ToolBarInit.h"

#include "platform/base/Variant.h"
#include "platform/base/testing/ErrorNumber.h"
#include "platform/comctl/ImageList.h"
#include "platform/comctl/ToolBar.h"
#include "platform/forms/TestSupport.h"

#include <vector>

namespace {

using base::Variant;
using base::test::errorNumberOf;
using comctl::ToolStyle;

class Host : public forms::Form {
public:
    Host() : Form("Host") { setClientSize(9000, 1500); }
    comctl::ToolBar ToBa{this, "ToBa", {0, 0, 9000, 450}};
};

// One row of a definition table in the order of its columns 1 to 6. The width goes to column 8;
// column 7 is not filled.
struct Row {
    Variant number, key, caption, kind, image, tip, width;
};

// A table with rows 0..n and columns 1..8, as the windows dimension it.
Variant table(const std::vector<Row>& rows, std::int32_t lastColumn = 8) {
    // Row 0 and column 0 exist but stay empty, so row n of the array describes the n-th entry.
    Variant t = Variant::array({{0, static_cast<std::int32_t>(rows.size())}, {0, lastColumn}});
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const auto i = static_cast<std::int32_t>(r + 1);
        t.at(i, 1) = rows[r].number;
        t.at(i, 2) = rows[r].key;
        t.at(i, 3) = rows[r].caption;
        t.at(i, 4) = rows[r].kind;
        t.at(i, 5) = rows[r].image;
        t.at(i, 6) = rows[r].tip;
        // A table that ends at column 6 has no column 8, and writing there would be outside its
        // bounds.
        if (lastColumn >= 8) t.at(i, 8) = rows[r].width;
    }
    return t;
}

// Registers a list of four images before each test. L_ToolBarInit takes the list from this
// registration and not from an argument, so a test that wants no images has to clear it first.
class ToolBarInitTest : public forms::FormsTest {
protected:
    void SetUp() override {
        // Four images cover the numbers 1 to 4 that the rows use; the factor k gives each its own
        // colour.
        for (int k = 0; k < 4; ++k) images.listImages().Add(Variant(), Variant(), gfx::Image(16, 16, 0x100000u * k));
        ui::SetToolImageList(&images);
    }
    void TearDown() override {
        // The registration holds a pointer to the images member, so it is cleared before the
        // fixture is destroyed.
        ui::SetToolImageList(nullptr);
        forms::FormsTest::TearDown();
    }
    // Declared before host, so the window with the toolbar that points to this list is destroyed
    // first.
    comctl::ImageList images;
    Host host;
};

// Covers the kinds 0 to 4 and an empty kind. The table is passed as a variable because the call
// changes it: column 4 holds style codes afterwards.
TEST_F(ToolBarInitTest, BuildsOneToolPerRowWithStyleTipImageAndWidth) {
    // The kinds are held as 16-bit integers, since the type counts: a kind given as the text "1"
    // is refused in FailuresReachTheCaller.
    const std::int16_t i16[] = {0, 1, 2, 3, 4};
    Variant def = table({
        {Variant(std::int16_t{1}), Variant("ID_New"), Variant(), Variant(), Variant(std::int16_t{3}), Variant("Neu"), {}},
        {Variant(std::int16_t{2}), Variant("ID_Check"), Variant(""), Variant(i16[1]), Variant(std::int16_t{1}),
         Variant("Prüfen"), Variant()},
        {Variant(std::int16_t{3}), Variant("ID_Pfeil"), Variant(), Variant(i16[2]), Variant(std::int16_t{4}),
         Variant("Markieren"), {}},
        {Variant(std::int16_t{4}), Variant(), Variant(), Variant(i16[3]), Variant(), Variant(), {}},
        {Variant(std::int16_t{5}), Variant("ID_ADRShow"), Variant(), Variant(i16[4]), Variant(),
         Variant("Adressdatei: /daten/STAMM___.*"), Variant(std::int16_t{1500})},
        {Variant(std::int16_t{6}), Variant("ID_Help"), Variant("Hilfe"), Variant(i16[0]), Variant(std::int16_t{2}),
         Variant("Hilfe <F1>"), Variant(std::int16_t{0})},
    });
    ui::L_ToolBarInit(1, host.ToBa, def, "");

    EXPECT_EQ(host.ToBa.ImageList(), &images);
    auto& tools = host.ToBa.Tools();
    ASSERT_EQ(tools.Count(), 6);
    // An empty kind and kind 0 both give a button with code 100. Kinds 1, 2 and 3 give 101, 102
    // and 103, while kind 4, the placeholder, gives 108.
    struct Expect {
        const char* key;
        ToolStyle style;
        const char* caption;
        const char* tip;
        double image;  // 0: none
        std::int16_t widthMode;
        double width;
        std::int16_t code;  // the table's column 4 afterwards
    } expects[] = {
        {"ID_New", ToolStyle::Button, "", "Neu", 3, comctl::tbrWidthAuto, 0, 100},
        {"ID_Check", ToolStyle::Check, "", "Prüfen", 1, comctl::tbrWidthAuto, 0, 101},
        {"ID_Pfeil", ToolStyle::ButtonGroup, "", "Markieren", 4, comctl::tbrWidthAuto, 0, 102},
        {"", ToolStyle::Separator, "", "", 0, comctl::tbrWidthAuto, 0, 103},
        {"ID_ADRShow", ToolStyle::Placeholder, "", "Adressdatei: /daten/STAMM___.*", 0, comctl::tbrWidthFixed, 1500,
         108},
        {"ID_Help", ToolStyle::Button, "Hilfe", "Hilfe <F1>", 2, comctl::tbrWidthAuto, 0, 100},
    };
    for (int n = 1; n <= 6; ++n) {
        SCOPED_TRACE(n);
        const auto& e = expects[n - 1];
        const comctl::Tool& t = tools(Variant(n));
        EXPECT_EQ(t.Index(), n);
        EXPECT_EQ(t.Key(), e.key);
        EXPECT_EQ(t.Style(), e.style);
        EXPECT_EQ(t.Caption(), e.caption);
        EXPECT_EQ(t.ToolTipText(), e.tip);
        if (e.image > 0)
            EXPECT_EQ(base::CDbl(t.Image()), e.image);
        else
            EXPECT_TRUE(t.Image().isEmpty());
        // Only the row with width 1500 becomes fixed. The last row has width 0 and stays
        // automatic, just like an empty width.
        EXPECT_EQ(t.WidthMode(), e.widthMode);
        EXPECT_FLOAT_EQ(t.Width(), static_cast<float>(e.width));
        EXPECT_TRUE(def.at(n, 4).sameAs(Variant(e.code))) << base::CStr(def.at(n, 4));
    }
    // Addressed by key afterwards as well.
    EXPECT_EQ(tools(Variant("ID_Pfeil")).Index(), 3);
    // The fixed width shows: 1500 twips are 100 pixels.
    EXPECT_EQ(host.ToBa.toolRects()[4].width(), 100);
}

// Rows held as data build the tools a table of the same rows builds.
TEST_F(ToolBarInitTest, RowsGiveTheToolsOfTheSameTable) {
    // The fields are key, kind, image and tip. The rows cover an empty key, an empty tip, kind 0
    // and image 0, the values that stand for nothing given.
    const ui::ToolRow rows[] = {
        {"ID_SUCHE", 1, 3, "Suchen <F2>"}, {"", 3, 0, ""},        {"ID_Pfeil", 2, 4, "Markieren"},
        {"ID_Platz", 4, 0, "Platzhalter"}, {"ID_Help", 0, 2, ""}, {"ID_Ohne", 0, 0, "Ohne Bild"},
    };
    std::vector<Row> zeilen;
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const ui::ToolRow& r = rows[i];
        // Empty texts and zeros become empty Variants, as a table leaves them, and the number is
        // the row's place counted from 1.
        zeilen.push_back({Variant(std::int16_t(i + 1)), r.key.empty() ? Variant() : Variant(r.key), Variant(),
                          r.kind ? Variant(r.kind) : Variant(), r.image ? Variant(r.image) : Variant(),
                          r.tip.empty() ? Variant() : Variant(r.tip), Variant()});
    }
    Variant def = table(zeilen);
    // The second toolbar needs its own window, so that the tools of the two calls do not mix.
    Host other;
    ui::L_ToolBarInit(1, other.ToBa, def, "");
    ui::L_ToolBarInit(host.ToBa, rows);

    EXPECT_EQ(host.ToBa.ImageList(), &images);
    ASSERT_EQ(host.ToBa.Tools().Count(), other.ToBa.Tools().Count());
    for (int n = 1; n <= host.ToBa.Tools().Count(); ++n) {
        SCOPED_TRACE(n);
        const comctl::Tool& t = host.ToBa.Tools()(Variant(n));
        const comctl::Tool& e = other.ToBa.Tools()(Variant(n));
        EXPECT_EQ(t.Index(), e.Index());
        EXPECT_EQ(t.Key(), e.Key());
        EXPECT_EQ(t.Style(), e.Style());
        EXPECT_EQ(t.Caption(), e.Caption());
        EXPECT_EQ(t.ToolTipText(), e.ToolTipText());
        EXPECT_TRUE(t.Image().sameAs(e.Image())) << base::CStr(t.Image());
        EXPECT_EQ(t.WidthMode(), e.WidthMode());
    }
    EXPECT_EQ(host.ToBa.Tools()(Variant("ID_Pfeil")).Style(), ToolStyle::ButtonGroup);
    // The separator has no key and can only be reached by its number.
    EXPECT_EQ(host.ToBa.Tools()(Variant(2)).Style(), ToolStyle::Separator);
    EXPECT_TRUE(host.ToBa.Tools()(Variant(6)).Image().isEmpty());
}

TEST_F(ToolBarInitTest, TableWithoutWidthColumnsAndWithoutImageList) {
    // Takes back the registration made in SetUp; the image number 2 in the row is then accepted
    // without any list.
    ui::SetToolImageList(nullptr);
    Variant def = table({{Variant(std::int16_t{1}), Variant("ID_Del"), Variant(), Variant(), Variant(std::int16_t{2}),
                          Variant("Löschen"), {}}},
                        6);
    ui::L_ToolBarInit(1, host.ToBa, def, "");
    EXPECT_EQ(host.ToBa.ImageList(), nullptr);
    ASSERT_EQ(host.ToBa.Tools().Count(), 1);
    // Without column 8 there is no width to read, and the tool is sized automatically.
    EXPECT_EQ(host.ToBa.Tools()(Variant("ID_Del")).WidthMode(), comctl::tbrWidthAuto);
}

// Errors are not swallowed: 380 is an invalid property value, 35600 an index out of bounds, 35602
// a key that is not unique, and 13 a type mismatch for an argument that is no array.
TEST_F(ToolBarInitTest, FailuresReachTheCaller) {
    struct Case {
        const char* what;
        std::vector<Row> rows;
        int error;
    } cases[] = {
        {"kind 6", {{Variant(std::int16_t{1}), Variant("a"), {}, Variant(std::int16_t{6}), {}, {}, {}}}, 380},
        {"kind as text", {{Variant(std::int16_t{1}), Variant("a"), {}, Variant("1"), {}, {}, {}}}, 380},
        {"number beyond the tools",
         {{Variant(std::int16_t{3}), Variant("a"), {}, {}, {}, {}, {}}},
         35600},
        {"used key",
         {{Variant(std::int16_t{1}), Variant("a"), {}, {}, {}, {}, {}},
          {Variant(std::int16_t{2}), Variant("a"), {}, {}, {}, {}, {}}},
         35602},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The toolbar is shared by all cases. Tools left by an earlier one would change the
        // result, as key "a" would already be used and number 3 could become a valid place.
        host.ToBa.Tools().Clear();
        Variant def = table(c.rows);
        EXPECT_EQ(errorNumberOf([&] { ui::L_ToolBarInit(1, host.ToBa, def, ""); }), c.error);
    }
    Variant notATable("x");
    EXPECT_EQ(errorNumberOf([&] { ui::L_ToolBarInit(1, host.ToBa, notATable, ""); }), 13);
}

// Only mode 1 builds tools. In modes 2 and 3 the table stays as it was too, which the empty column
// 4 shows.
TEST_F(ToolBarInitTest, OtherModesBuildNothing) {
    Variant def = table({{Variant(std::int16_t{1}), Variant("a"), {}, {}, {}, {}, {}}});
    ui::L_ToolBarInit(2, host.ToBa, def, "1");
    ui::L_ToolBarInit(3, host.ToBa, def, "0");
    EXPECT_EQ(host.ToBa.Tools().Count(), 0);
    EXPECT_TRUE(def.at(1, 4).isEmpty());
}

} // namespace
