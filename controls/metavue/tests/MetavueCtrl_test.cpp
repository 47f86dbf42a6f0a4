// The metafile control: measuring from the header, the recording pair,
// the dispatch table by DISPID and by name, its picture and registration.
#include "controls/metavue/MetavueCtrl.h"

#include "controls/ControlRegistration.h"
#include "platform/forms/Runtime.h"
#include "platform/forms/TestSupport.h"
#include "platform/gfx/Handles.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/Metafile.h"
#include "platform/registry/Registry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace metavue {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Gives each test a folder and a registry of its own, both removed afterwards, so that no test
// sees files or keys left by another.
class MetavueTest : public forms::FormsTest {
protected:
    MetavueTest()
    {
        // Process id and test name together keep test processes running side by side out of each
        // other's folders.
        dir = fs::temp_directory_path() / ("metavue_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        ::setenv("CUSTRA_REGISTRY_DIR", (dir / "registry").c_str(), 1);
    }
    ~MetavueTest() override { fs::remove_all(dir); }
    std::string file(const std::string& name) const { return (dir / name).string(); }

    // A recorded metafile whose header fields are then set by hand.
    std::string emfWith(const std::string& name, gfx::Rect bounds, gfx::Rect frame)
    {
        // A real recording supplies a well-formed file; only the bounds and the frame in its
        // header are overwritten.
        gfx::RecordingCanvas rec(forms::screenDeviceCaps());
        rec.rectangle(0, 0, 5, 5);
        Bytes b = rec.close().bytes();
        // Writes 32 bits with the lowest byte first: 110 becomes 6E 00 00 00 and -1 becomes four
        // bytes FF. The value is made unsigned before it is shifted.
        auto put = [&](std::size_t at, int v) {
            for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i));
        };
        // In an enhanced metafile header the bounds take bytes 8 to 23 and the frame bytes 24 to
        // 39, each as left, top, right and bottom.
        put(8, bounds.left);
        put(12, bounds.top);
        put(16, bounds.right);
        put(20, bounds.bottom);
        put(24, frame.left);
        put(28, frame.top);
        put(32, frame.right);
        put(36, frame.bottom);
        // The temporary stream is closed at the end of this statement, so the file is complete
        // when its name is returned.
        std::ofstream(file(name), std::ios::binary).write(reinterpret_cast<const char*>(b.data()), b.size());
        return file(name);
    }
    fs::path dir;
    CMetavueCtrl ctrl;
};

TEST_F(MetavueTest, MeasuresFromTheHeader)
{
    // The width is right minus left, 110 - 10 = 100, and the height 70 - 20 = 50. The frame plays
    // no part while the bounds are not empty.
    const std::string a = emfWith("a.emf", {10, 20, 110, 70}, {0, 0, 2000, 1000});
    EXPECT_EQ(ctrl.GetEMFWidth(a), 100);
    EXPECT_EQ(ctrl.GetEMFHeight(a), 50);
    // Empty bounds: the frame in whole millimetres times the screen's pixels per millimetre.
    const std::string e = emfWith("e.emf", {0, 0, -1, -1}, {0, 0, 5000, 3050});
    const gfx::DeviceCaps screen = forms::screenDeviceCaps();
    const gfx::Size mm = gfx::measuredPixelSize(gfx::Metafile::load(e).header(), screen);
    EXPECT_EQ(ctrl.GetEMFWidth(e), mm.cx);
    EXPECT_EQ(ctrl.GetEMFHeight(e), mm.cy);
    // Zero would pass both remainder checks below, so it is ruled out first.
    EXPECT_GT(mm.cx, 0);
    EXPECT_EQ(mm.cx % 50, 0); // 50 mm times whole pixels per millimetre
    // The frame counts hundredths of a millimetre: 3050 is 30.5 mm, cut to 30 whole millimetres
    // before it is multiplied.
    EXPECT_EQ(mm.cy % 30, 0);
}

TEST_F(MetavueTest, UnreadableFilesGiveMinusOne)
{
    std::ofstream(file("t.emf")) << "just text, no metafile";
    EXPECT_EQ(ctrl.GetEMFWidth(""), -1);
    EXPECT_EQ(ctrl.GetEMFHeight(""), -1);
    EXPECT_EQ(ctrl.GetEMFWidth(file("t.emf")), -1);
    EXPECT_EQ(ctrl.GetEMFHeight(file("missing.emf")), -1);
}

TEST_F(MetavueTest, RecordingPair)
{
    EXPECT_EQ(ctrl.SaveMetaFileAs(file("none.emf")), -1); // nothing recorded
    const std::int32_t hdc = ctrl.GetEMFHandle();
    ASSERT_NE(hdc, 0);
    // Callers draw through the number alone, so it must lead back to the canvas of the open
    // recording.
    gfx::Canvas* c = gfx::canvasFromHandle(hdc);
    ASSERT_NE(c, nullptr);
    c->rectangle(10, 20, 110, 70);
    EXPECT_EQ(ctrl.SaveMetaFileAs(""), -1); // no name: the recording stays open
    EXPECT_TRUE(ctrl.isRecording());
    EXPECT_EQ(ctrl.SaveMetaFileAs(file("r.emf")), 1);
    // The successful save has used up the recording, so a second one finds nothing and must not
    // create a file.
    EXPECT_EQ(ctrl.SaveMetaFileAs(file("r2.emf")), -1);
    EXPECT_FALSE(fs::exists(file("r2.emf")));
    EXPECT_EQ(gfx::canvasFromHandle(hdc), nullptr); // the handle is released
    // The bounds come from what was drawn and may differ by a pixel at the edge from the 100 by 50
    // rectangle.
    EXPECT_NEAR(ctrl.GetEMFWidth(file("r.emf")), 100, 1);
    EXPECT_NEAR(ctrl.GetEMFHeight(file("r.emf")), 50, 1);
    // A recording whose file cannot be written is closed all the same.
    ctrl.GetEMFHandle();
    // The folder does not exist, so the write fails after the recording has already been closed.
    EXPECT_EQ(ctrl.SaveMetaFileAs(file("missing/r.emf")), -1);
    EXPECT_FALSE(ctrl.isRecording());
    // A second GetEMFHandle starts a new recording.
    const std::int32_t first = ctrl.GetEMFHandle();
    const std::int32_t second = ctrl.GetEMFHandle();
    EXPECT_NE(first, second);
    // Starting the second recording dropped the first, so its handle leads nowhere any more.
    EXPECT_EQ(gfx::canvasFromHandle(first), nullptr);
}

TEST_F(MetavueTest, DispatchByIdAndName)
{
    const std::string a = emfWith("a.emf", {10, 20, 110, 70}, {0, 0, 2000, 1000});
    struct Case {
        const char* name;
        std::int32_t id;
    } cases[] = {{"GetEMFHandle", 1}, {"SaveMetaFileAs", 2}, {"GetEMFWidth", 3}, {"getemfheight", 4}, {"Nothing", 0}};
    // The lower-case "getemfheight" shows that case does not matter, and "Nothing" that an unknown
    // name gives 0.
    for (const Case& c : cases) EXPECT_EQ(CMetavueCtrl::GetIDOfName(c.name), c.id) << c.name;
    const base::Variant arg[] = {base::Variant(a)};
    EXPECT_EQ(base::CLng(ctrl.Invoke("GetEMFWidth", arg)), 100);
    EXPECT_EQ(base::CLng(ctrl.Invoke(DispGetEMFHeight, arg)), 50);
    // Leaves a recording open in the control, which the SaveMetaFileAs call below needs in order
    // to return 1.
    EXPECT_NE(base::CLng(ctrl.Invoke("GetEMFHandle", {})), 0);
    const base::Variant out[] = {base::Variant(file("d.emf"))};
    EXPECT_EQ(base::CLng(ctrl.Invoke(DispSaveMetaFileAs, out)), 1);
    // An unknown name here and a missing argument in the next line; both arrive as the same
    // exception type.
    EXPECT_THROW(ctrl.Invoke("Paint", arg), base::RuntimeError);
    EXPECT_THROW(ctrl.Invoke(DispGetEMFWidth, {}), base::RuntimeError);
}

TEST_F(MetavueTest, PictureOfTheControl)
{
    // The start colour is none of those expected below, so a pixel that was not painted shows up.
    gfx::Image img(60, 40, 0x123456);
    {
        // The inner block ends the canvas before the pixels of the image are read.
        const auto dc = gfx::createImageCanvas(img);
        ctrl.OnDraw(*dc, {0, 0, 60, 40});
    }
    EXPECT_EQ(img.pixel(0, 20), gfx::resolveColor(gfx::sysColor(gfx::ColorBtnFace)));
    EXPECT_EQ(img.pixel(59, 20), gfx::resolveColor(gfx::sysColor(gfx::Color3dDkShadow)));
    // The checks step inwards from the left edge: frame at 0, white at 1, black at 2, grey from 3
    // on. The last one, at x 4, stays clear of the centred text.
    EXPECT_EQ(img.pixel(1, 20), 0xFFFFFFu);
    EXPECT_EQ(img.pixel(2, 20), 0u);
    EXPECT_EQ(img.pixel(4, 30), 0xC0C0C0u);
}

TEST_F(MetavueTest, RegistrationResolvesTheProgId)
{
    // The registry folder is new for this test, so the ProgID must be unknown until the library is
    // registered.
    EXPECT_EQ(controls::clsidFromProgId(progIdMetavue), "");
    EXPECT_EQ(DllRegisterServer("/usr/lib/custra/libMetavue.so"), 0);
    EXPECT_EQ(controls::clsidFromProgId(progIdMetavue), clsidMetavue);
    EXPECT_EQ(controls::clsidFromProgId(progIdMetavuePropPage), clsidMetavuePropPage);
    const std::string key = std::string("CLSID\\") + clsidMetavue;
    using registry::Hive;
    EXPECT_EQ(registry::getValue(Hive::ClassesRoot, key + "\\InprocServer32", "ThreadingModel")->text(), "Apartment");
    EXPECT_EQ(registry::getValue(Hive::ClassesRoot, key + "\\MiscStatus\\1", "")->text(), "131473");
    EXPECT_EQ(registry::getValue(Hive::ClassesRoot, key + "\\TypeLib", "")->text(), libIdMetavue);
    EXPECT_TRUE(registry::keyExists(Hive::ClassesRoot, std::string("TypeLib\\") + libIdMetavue + "\\1.0"));
    // Unregistering must take away the ProgID, the class key and the type library key, as checked
    // below.
    EXPECT_EQ(DllUnregisterServer(), 0);
    EXPECT_EQ(controls::clsidFromProgId(progIdMetavue), "");
    EXPECT_FALSE(registry::keyExists(Hive::ClassesRoot, key));
    EXPECT_FALSE(registry::keyExists(Hive::ClassesRoot, std::string("TypeLib\\") + libIdMetavue));
}

TEST_F(MetavueTest, RegistrationFailuresAreReported)
{
    // A registry folder that is a file: every write fails.
    std::ofstream(file("blocked")) << "x";
    ::setenv("CUSTRA_REGISTRY_DIR", file("blocked").c_str(), 1);
    // The class keys could not be written either, but the result names the type library.
    EXPECT_EQ(DllRegisterServer("/x"), controls::SELFREG_E_TYPELIB);
}

} // namespace
} // namespace metavue
