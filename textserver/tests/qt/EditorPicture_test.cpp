// The editor window on the Qt backend (offscreen): shown with a document
// and saved as a picture into the build folder; a key typed through Qt
// reaches the text and marks the document changed.
#include "platform/base/Variant.h"
#include "platform/base/testing/TempFolder.h"
#include "platform/forms/Forms.h"
#include "platform/gfx/Image.h"
#include "platform/qt/QtBackend.h"
#include "textserver/TextoraBas.h"
#include "textserver/TextoraCls.h"
#include "textserver/TextoraFrm.h"
#include "textserver/TextoraSlots.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

using base::Variant;
using com::Value;
using namespace textserver;

void let(TextoraCls& s, std::string_view name, Variant v)
{
    com::Args a{{Value(std::move(v)), false}};
    s.invoke(slotId(name, SlotKind::Let), com::InvokeKind::PropertyLet, a);
}

int darkPixels(const gfx::Image& img, const qtbackend::WidgetInfo& w)
{
    int dark = 0;
    for (int y = w.y; y < w.y + w.height && y < img.height(); ++y)
        for (int x = w.x; x < w.x + w.width && x < img.width(); ++x) dark += gfx::redOf(img.pixel(x, y)) < 100;
    return dark;
}

TEST(EditorQt, ShowsTheDocumentAndTakesTyping)
{
    base::test::TempFolder tmp{"textora-qt"};
    setenv("CUSTRA_REGISTRY_DIR", (tmp / "registry").c_str(), 1);
    qtbackend::Session session;
    auto server = TextoraCls::create();
    let(*server, "UseDocTemplate", Variant(false));
    com::Args show;
    server->invoke(slotId("Show", SlotKind::Method), com::InvokeKind::Method, show);
    TextoraFrm* f = LoadedEditor();
    ASSERT_NE(f, nullptr);
    qtbackend::processEvents();
    const std::string empty = tmp / "leer.png";
    ASSERT_TRUE(qtbackend::saveFormImage(*f, empty));
    const auto area = qtbackend::widgetInfo(f->TXTextControl);
    ASSERT_TRUE(area.visible);
    const int darkEmpty = darkPixels(gfx::Image::load(empty), area);

    let(*server, "Text", Variant("Sehr geehrte Damen und Herren,\n\nanbei der Sicherheits- und "
                                 "Gesundheitsschutzplan für die Baustelle.\n\nMit freundlichen Grüßen"));
    let(*server, "SelStart", Variant(std::int32_t{0}));
    let(*server, "SelLength", Variant(std::int32_t{30}));
    let(*server, "FontBold", Variant(true));
    qtbackend::processEvents();
    const std::string path = std::string(CUSTRA_BINARY_DIR) + "/textora_editor.png";
    std::filesystem::remove(path);
    ASSERT_TRUE(qtbackend::saveFormImage(*f, path));
    const gfx::Image img = gfx::Image::load(path);
    ASSERT_FALSE(img.isNull());
    EXPECT_GT(darkPixels(img, area), darkEmpty + 200);

    // A key typed through Qt lands in the text and changes the document.
    Module().Modified = false;
    f->TXTextControl.setSelStart(0);
    qtbackend::sendKey(f->TXTextControl, 'X', "X");
    qtbackend::processEvents();
    EXPECT_EQ(f->TXTextControl.text().substr(0, 2), "XS");
    EXPECT_TRUE(Module().Modified);

    Module().ShowSaveChangesMsg = false;
    forms::Unload(*f);
    EXPECT_FALSE(Module().EditorInitialised);
    Module().ServerObject.reset();
    unsetenv("CUSTRA_REGISTRY_DIR");
}

} // namespace
