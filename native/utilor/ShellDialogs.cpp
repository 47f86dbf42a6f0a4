// The folder picker, the pointer position of the last message and the
// system font list, through the forms runtime and the font layer.
//
// Font types: a family that fontconfig draws from scalable outlines counts
// as TrueType (4), one with bitmap faces only as raster (1); there are no
// device fonts (2). A Windows name that fontconfig binds to another family
// ("Arial" to "Liberation Sans") has that family's type.
#include "native/utilor/Utilor.h"
#include "native/utilor/ShellFiles_p.h"
#include "native/utilor/BstrText.h"

#include "platform/base/CodePage.h"
#include "platform/forms/Forms.h"
#include "platform/gfx/Fonts.h"

#include <fontconfig/fontconfig.h>

#include <string>
#include <vector>

namespace {

constexpr size_t maxStartFolder = 259;
constexpr int32_t rasterType = 1;
constexpr int32_t trueTypeType = 4;
// Folder of the fonts-wine fonts, which fontconfig does not scan itself.
constexpr const char* wineFontFolder = "/usr/share/wine/fonts";

// A fontconfig configuration with the wine folder, made once (nullptr when
// fontconfig cannot load one).
FcConfig* fontConfig()
{
    static FcConfig* config = [] {
        FcConfig* c = FcInitLoadConfigAndFonts();
        if (c)
            FcConfigAppFontAddDir(c, reinterpret_cast<const FcChar8*>(wineFontFolder));
        return c;
    }();
    return config;
}

int32_t fontType(FcConfig* config, const std::string& family)
{
    const std::string drawn = gfx::resolveFontFamily(family);
    FcPattern* pat = FcPatternCreate();
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(drawn.c_str()));
    FcObjectSet* os = FcObjectSetBuild(FC_SCALABLE, nullptr);
    FcFontSet* fs = FcFontList(config, pat, os);
    int32_t type = rasterType;  // bitmap faces only, or faces the configuration rejects (.fon)
    if (fs) {
        for (int i = 0; i < fs->nfont; ++i) {
            FcBool scalable = FcFalse;
            if (FcPatternGetBool(fs->fonts[i], FC_SCALABLE, 0, &scalable) == FcResultMatch && scalable)
                type = trueTypeType;
        }
        FcFontSetDestroy(fs);
    }
    FcObjectSetDestroy(os);
    FcPatternDestroy(pat);
    return type;
}

// The text of a string handle that holds ANSI bytes; "" for null.
using utilor::ansiOf;

} // namespace

extern "C" {

int32_t ShowBrowseForFolder(int32_t owner, const char* title, BSTR* folder)
{
    if (!folder)
        return 0;
    std::string start = ansiOf(*folder).substr(0, maxStartFolder);
    if (start.size() >= 2 && start.back() == '/')
        start.pop_back();
    forms::Component* window = forms::fromHandle(owner);
    std::optional<std::string> chosen;
    try {
        chosen = forms::BrowseForFolder(window ? &window->form() : nullptr, base::fromAnsi(title ? title : ""),
                                        base::fromAnsi(start));
    } catch (...) {
        // No dialog could be shown (no display): as cancelled.
        return 0;
    }
    if (!chosen || chosen->empty())
        return 0;
    std::string path = *chosen;
    // The root keeps its slash, other folders have none.
    while (path.size() >= 2 && path.back() == '/')
        path.pop_back();
    utilor::shell::replaceString(folder, path);
    return 1;
}

int16_t GetMessagePosition(int32_t window, int32_t* x, int32_t* y)
{
    int px = 0;
    int py = 0;
    if (x && y && forms::GetMessagePos(window, px, py)) {
        *x = px;
        *y = py;
    }
    return 1;
}

int32_t GetSystemFonts(SAFEARRAY** fonts, int32_t mask)
{
    FcConfig* config = fontConfig();
    const std::vector<std::string> all = gfx::screenFonts();
    if (!config || all.empty())
        return 0;
    // The list has each name once already.
    std::vector<std::string> chosen;
    for (const std::string& name : all)
        if (fontType(config, name) & mask & 0xFFFF)
            chosen.push_back(base::toAnsi(name));
    if (!fonts || *fonts)
        return -1;
    SAFEARRAY* neu = SafeArrayCreateVector(VT_BSTR, 0, static_cast<uint32_t>(chosen.size()));
    if (!neu)
        return -2;
    auto* items = static_cast<BSTR*>(neu->data);
    for (size_t i = 0; i < chosen.size(); ++i)
        items[i] = SysAllocStringByteLen(chosen[i].data(), static_cast<uint32_t>(chosen[i].size()));
    *fonts = neu;
    return 1;
}

} // extern "C"
