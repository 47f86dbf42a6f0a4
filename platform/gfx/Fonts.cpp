// The font list through fontconfig. A private fontconfig configuration is
// loaded once, with the fonts-wine folder added, so that the list is the
// same for every caller and independent of what Qt has loaded.
#include "platform/gfx/Fonts.h"

#include "platform/gfx/Qt_p.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>
#include <set>

namespace gfx {
namespace {

// Windows names that fontconfig's metric aliases can bind to an installed
// font of the same metrics.
constexpr const char* windowsNames[] = {
    "Arial", "Arial Narrow", "Times New Roman", "Courier New", "Helvetica", "Times", "Courier",
    "Calibri", "Cambria", "Georgia", "Verdana", "Symbol", "Tahoma", "Wingdings", "MS Sans Serif",
};

struct FontCatalog {
    FcConfig* config = nullptr;
    std::vector<std::string> families;     // sorted, unique
    std::set<std::string> installed;       // families fontconfig has as such
    std::set<std::string> outline;         // families with at least one outline (scalable) face
    std::map<std::string, std::string> resolved;
    std::map<std::string, std::string> outlineResolved;
    std::mutex mutex;
};

bool lessIgnoringCase(const std::string& a, const std::string& b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
        return std::tolower(x) < std::tolower(y);
    });
}

// The first installed family that fontconfig's configuration binds `name`
// to before its weak (generic fallback) substitutes: the metric aliases;
// empty when there is none.
std::string boundAlias(FcConfig* config, const std::set<std::string>& installed, const std::string& name)
{
    FcPattern* pat = FcPatternCreate();
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    FcConfigSubstitute(config, pat, FcMatchPattern);
    std::string result;
    FcValue value;
    FcValueBinding binding;
    for (int i = 1; FcPatternGetWithBinding(pat, FC_FAMILY, i, &value, &binding) == FcResultMatch; ++i) {
        if (binding == FcValueBindingWeak)
            break;
        if (value.type != FcTypeString)
            continue;
        const std::string family = reinterpret_cast<const char*>(value.u.s);
        if (installed.count(family)) {
            result = family;
            break;
        }
    }
    FcPatternDestroy(pat);
    return result;
}

FontCatalog& catalog()
{
    static FontCatalog* cat = [] {
        auto* c = new FontCatalog; // lives for the process
        c->config = FcInitLoadConfigAndFonts();
        if (!c->config)
            return c;
        FcConfigAppFontAddDir(c->config, reinterpret_cast<const FcChar8*>(wineFontFolder));
        FcPattern* pat = FcPatternCreate();
        FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, FC_SCALABLE, nullptr);
        FcFontSet* fs = FcFontList(c->config, pat, os);
        if (fs) {
            for (int i = 0; i < fs->nfont; ++i) {
                FcChar8* family = nullptr;
                // A font may carry several family names (localised or
                // style-specific); each counts.
                FcBool scalable = FcFalse;
                FcPatternGetBool(fs->fonts[i], FC_SCALABLE, 0, &scalable);
                for (int k = 0; FcPatternGetString(fs->fonts[i], FC_FAMILY, k, &family) == FcResultMatch; ++k) {
                    c->installed.insert(reinterpret_cast<const char*>(family));
                    if (scalable)
                        c->outline.insert(reinterpret_cast<const char*>(family));
                }
            }
            FcFontSetDestroy(fs);
        }
        FcObjectSetDestroy(os);
        FcPatternDestroy(pat);
        // The system configuration rejects bitmap fonts, among them the
        // wine folder's "MS Sans Serif": its faces count as installed all
        // the same. They come from fontconfig's cache of the folder, which
        // holds every face it found there, rejected ones included (read,
        // or made once when there is none), instead of parsing each of the
        // folder's files again at every program start.
        if (FcCache* cache = FcDirCacheRead(reinterpret_cast<const FcChar8*>(wineFontFolder), FcFalse, c->config)) {
            if (FcFontSet* faces = FcCacheCopySet(cache)) {
                for (int i = 0; i < faces->nfont; ++i) {
                    FcChar8* family = nullptr;
                    FcBool scalable = FcFalse;
                    FcPatternGetBool(faces->fonts[i], FC_SCALABLE, 0, &scalable);
                    if (FcPatternGetString(faces->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch) {
                        c->installed.insert(reinterpret_cast<const char*>(family));
                        if (scalable)
                            c->outline.insert(reinterpret_cast<const char*>(family));
                    }
                }
                FcFontSetDestroy(faces);
            }
            FcDirCacheUnload(cache);
        }
        std::set<std::string> all = c->installed;
        for (const char* name : windowsNames)
            if (!c->installed.count(name) && !boundAlias(c->config, c->installed, name).empty())
                all.insert(name);
        c->families.assign(all.begin(), all.end());
        std::stable_sort(c->families.begin(), c->families.end(), lessIgnoringCase);
        return c;
    }();
    return *cat;
}

} // namespace

std::vector<std::string> screenFonts() { return catalog().families; }

std::vector<std::string> printerFonts() { return catalog().families; }

bool isFontInstalled(std::string_view family)
{
    const auto& list = catalog().families;
    return std::find(list.begin(), list.end(), family) != list.end();
}

std::string resolveFontFamily(std::string_view family)
{
    FontCatalog& c = catalog();
    const std::string name(family);
    std::lock_guard lock(c.mutex);
    if (auto it = c.resolved.find(name); it != c.resolved.end())
        return it->second;
    std::string result = name;
    if (!c.installed.count(name) && c.config) {
        result = boundAlias(c.config, c.installed, name);
        if (result.empty()) {
            // Whatever fontconfig falls back to for an unknown name.
            FcPattern* pat = FcPatternCreate();
            FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
            FcConfigSubstitute(c.config, pat, FcMatchPattern);
            FcDefaultSubstitute(pat);
            FcResult res;
            FcPattern* match = FcFontMatch(c.config, pat, &res);
            FcChar8* fam = nullptr;
            if (match && FcPatternGetString(match, FC_FAMILY, 0, &fam) == FcResultMatch)
                result = reinterpret_cast<const char*>(fam);
            else
                result = name;
            if (match)
                FcPatternDestroy(match);
            FcPatternDestroy(pat);
        }
    }
    c.resolved.emplace(name, result);
    return result;
}

std::string outlineFontFamily(std::string_view family)
{
    const std::string resolved = resolveFontFamily(family);
    FontCatalog& c = catalog();
    std::lock_guard lock(c.mutex);
    // Names fontconfig does not list (a fallback it made up) count as outline
    // fonts: only the listed bitmap-only families are replaced.
    if (c.outline.count(resolved) || !c.installed.count(resolved) || !c.config)
        return resolved;
    if (auto it = c.outlineResolved.find(resolved); it != c.outlineResolved.end())
        return it->second;
    std::string result = "Liberation Sans"; // when fontconfig offers no outline font at all
    FcPattern* pat = FcPatternCreate();
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(resolved.c_str()));
    FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
    FcPatternAddBool(pat, FC_OUTLINE, FcTrue);
    FcConfigSubstitute(c.config, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult res;
    FcPattern* match = FcFontMatch(c.config, pat, &res);
    FcChar8* fam = nullptr;
    FcBool scalable = FcFalse;
    if (match && FcPatternGetString(match, FC_FAMILY, 0, &fam) == FcResultMatch &&
        FcPatternGetBool(match, FC_SCALABLE, 0, &scalable) == FcResultMatch && scalable)
        result = reinterpret_cast<const char*>(fam);
    if (match)
        FcPatternDestroy(match);
    FcPatternDestroy(pat);
    c.outlineResolved.emplace(resolved, result);
    return result;
}

} // namespace gfx
