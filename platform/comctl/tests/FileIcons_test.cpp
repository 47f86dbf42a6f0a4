// Desktop icons from an icon theme laid out in a temp folder: a file's MIME
// icon, the generic icon of its type when the theme lacks the exact one,
// the theme order, a named folder icon, and names without any icon.
#include "platform/comctl/FileIcons.h"

#include "platform/base/testing/TempFolder.h"
#include "platform/gfx/Image.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;

class FileIconsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* v : {"XDG_DATA_HOME", "XDG_DATA_DIRS"}) {
            const char* old = std::getenv(v);
            saved.emplace_back(v, old ? std::optional<std::string>(old) : std::nullopt);
        }
        setenv("XDG_DATA_HOME", (tmp.path() + "/home").c_str(), 1);
        setenv("XDG_DATA_DIRS", (tmp.path() + "/sys").c_str(), 1);
    }
    void TearDown() override
    {
        for (const auto& [name, value] : saved)
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
    }
    // A one-colour icon; its top-left pixel keeps the mask colour's value.
    void icon(const std::string& root, const std::string& theme, const std::string& context, const std::string& name,
              gfx::Color c, int size = 16)
    {
        const fs::path dir = fs::path(tmp.path()) / root / "icons" / theme /
                             (std::to_string(size) + "x" + std::to_string(size)) / context;
        fs::create_directories(dir);
        gfx::Image img(size, size, c);
        img.save((dir / (name + ".png")).string());
    }
    std::string file(const std::string& name, const std::string& content)
    {
        const std::string p = tmp.path() + "/" + name;
        std::ofstream(p, std::ios::binary) << content;
        return p;
    }
    base::test::TempFolder tmp{"fileicons"};
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

constexpr gfx::Color kMask = 0xC0C0C0;

TEST_F(FileIconsTest, FileTypesFindTheirIconOrTheGenericOne)
{
    // The MIME database comes from the system's data folders; the user's
    // folder, searched first, holds the test's icons.
    const char* sys = nullptr;
    for (const auto& [name, value] : saved)
        if (name == "XDG_DATA_DIRS" && value)
            sys = value->c_str();
    setenv("XDG_DATA_DIRS", sys ? sys : "/usr/local/share:/usr/share", 1);
    icon("home", "Adwaita", "mimetypes", "application-pdf", gfx::rgb(200, 0, 0));
    icon("home", "Adwaita", "mimetypes", "x-office-spreadsheet", gfx::rgb(0, 150, 0));
    const struct {
        const char* name;
        const char* content;
        gfx::Color colour;
    } rows[] = {
        {"Plan.pdf", "%PDF-1.4\n", gfx::rgb(200, 0, 0)},
        // No icon of the exact type in the themes: the type's generic icon.
        {"Kosten.xlsx", "", gfx::rgb(0, 150, 0)},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const gfx::Image img = comctl::desktopFileIcon(file(r.name, r.content), 16, kMask);
        ASSERT_FALSE(img.isNull());
        EXPECT_EQ(img.width(), 16);
        EXPECT_EQ(img.height(), 16);
        EXPECT_EQ(img.pixel(8, 8), r.colour);
    }
}

TEST_F(FileIconsTest, AdwaitaBeforeHicolorAndTheUsersFolderBeforeTheSystems)
{
    const gfx::Color userAdwaita = gfx::rgb(200, 0, 200), userHicolor = gfx::rgb(200, 200, 0),
                     sysAdwaita = gfx::rgb(0, 200, 200), sysHicolor = gfx::rgb(0, 0, 200);
    const struct {
        bool ua, uh, sa, sh;
        gfx::Color shown;
    } rows[] = {
        {false, false, false, true, sysHicolor},
        {false, false, true, true, sysAdwaita},
        {false, true, true, true, sysAdwaita},  // the theme first, then the folder
        {true, true, true, true, userAdwaita},
        {false, true, false, true, userHicolor},
    };
    int i = 0;
    for (const auto& r : rows) {
        SCOPED_TRACE(i);
        // Each arrangement in folders of its own.
        const std::string home = "r" + std::to_string(i) + "h", sys = "r" + std::to_string(i) + "s";
        ++i;
        setenv("XDG_DATA_HOME", (tmp.path() + "/" + home).c_str(), 1);
        setenv("XDG_DATA_DIRS", (tmp.path() + "/nichts:" + tmp.path() + "/" + sys).c_str(), 1);
        if (r.ua) icon(home, "Adwaita", "places", "folder", userAdwaita);
        if (r.uh) icon(home, "hicolor", "places", "folder", userHicolor);
        if (r.sa) icon(sys, "Adwaita", "places", "folder", sysAdwaita);
        if (r.sh) icon(sys, "hicolor", "places", "folder", sysHicolor);
        EXPECT_EQ(comctl::desktopIcon("places", "folder", 16, kMask).pixel(3, 3), r.shown);
        // Another size, a missing name, and a name that would leave the theme.
        EXPECT_TRUE(comctl::desktopIcon("places", "folder", 22, kMask).isNull());
        EXPECT_TRUE(comctl::desktopIcon("places", "folder-open", 16, kMask).isNull());
        EXPECT_TRUE(comctl::desktopIcon("places", "../places/folder", 16, kMask).isNull());
    }
}

TEST_F(FileIconsTest, AnOpaquePixelOfTheMaskColourStaysVisible)
{
    icon("sys", "hicolor", "places", "folder", kMask);
    const gfx::Image img = comctl::desktopIcon("places", "folder", 16, kMask);
    ASSERT_FALSE(img.isNull());
    // Opaque pixels of the mask colour itself are moved off it, so the list
    // does not draw them as holes.
    EXPECT_NE(img.pixel(5, 5), kMask);
}

} // namespace
