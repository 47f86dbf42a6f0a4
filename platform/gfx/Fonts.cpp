// The font list through fontconfig. The process's fontconfig configuration
// (the one Qt's font database uses too) is loaded once; the fonts-wine folder
// comes from fontconfig's cache of that folder. The catalogue matches over
// the configuration's fonts and the folder's faces the configuration
// accepts, so that the list and its answers are the same for every caller
// and independent of what Qt has loaded.
#include "platform/gfx/Fonts.h"

#include "platform/gfx/Qt_p.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <cstring>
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
    // What the catalogue lists and matches over: the configuration's fonts
    // and the wine folder's accepted faces.
    FcFontSet* sets[2] = {};
    int nsets = 0;
    std::vector<std::string> families;     // sorted, unique
    std::set<std::string> installed;       // families fontconfig has as such
    std::set<std::string> outline;         // families with at least one outline (scalable) face
    std::map<std::string, std::string> resolved;
    std::map<std::string, std::string> outlineResolved;
    std::mutex mutex;
};

// The process's configuration and the wine folder, read once.
struct SharedFonts {
    FcConfig* config = nullptr;
    // The folder's faces the configuration accepts, as adding the folder to
    // a configuration's application fonts gives them.
    FcFontSet* accepted = nullptr;
    // Every face of the folder, rejected ones included, from fontconfig's
    // cache of the folder (read, or made once when there is none).
    FcFontSet* faces = nullptr;
};

bool endsWithTtf(const char* file)
{
    const size_t n = std::strlen(file);
    return n >= 4 && file[n - 4] == '.' && std::tolower(static_cast<unsigned char>(file[n - 3])) == 't' &&
           std::tolower(static_cast<unsigned char>(file[n - 2])) == 't' &&
           std::tolower(static_cast<unsigned char>(file[n - 1])) == 'f';
}

// The application font set of config, made when it has none.
FcFontSet* applicationSet(FcConfig* config)
{
    if (FcFontSet* set = FcConfigGetFonts(config, FcSetApplication))
        return set;
    // Adding a file that does not exist makes the empty set.
    FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>("/nonexistent/custra"));
    return FcConfigGetFonts(config, FcSetApplication);
}

SharedFonts& sharedFonts()
{
    static SharedFonts* shared = [] {
        auto* s = new SharedFonts; // lives for the process
        // fontconfig's current configuration, loaded here when Qt has not
        // loaded it yet; Qt then takes the same one.
        s->config = FcConfigReference(nullptr);
        if (!s->config)
            return s;
        s->accepted = FcFontSetCreate();
        // Which of the folder's faces the configuration accepts only adding
        // the folder tells. It is added to the application fonts, its faces
        // are kept, and the application fonts are put back as they were, so
        // that Qt lists only what registerExtraFonts gives it.
        FcFontSet* before = FcFontSetCreate();
        if (FcFontSet* app = FcConfigGetFonts(s->config, FcSetApplication))
            for (int i = 0; i < app->nfont; ++i) {
                FcPatternReference(app->fonts[i]);
                FcFontSetAdd(before, app->fonts[i]);
            }
        FcConfigAppFontAddDir(s->config, reinterpret_cast<const FcChar8*>(wineFontFolder));
        if (FcFontSet* app = FcConfigGetFonts(s->config, FcSetApplication))
            for (int i = before->nfont; i < app->nfont; ++i) {
                FcPatternReference(app->fonts[i]);
                FcFontSetAdd(s->accepted, app->fonts[i]);
            }
        FcConfigAppFontClear(s->config);
        if (before->nfont > 0) {
            FcFontSet* app = applicationSet(s->config);
            for (int i = 0; i < before->nfont; ++i) {
                FcPatternReference(before->fonts[i]);
                FcFontSetAdd(app, before->fonts[i]);
            }
        }
        FcFontSetDestroy(before);
        if (FcCache* cache = FcDirCacheRead(reinterpret_cast<const FcChar8*>(wineFontFolder), FcFalse, s->config)) {
            s->faces = FcCacheCopySet(cache);
            FcDirCacheUnload(cache);
        }
        return s;
    }();
    return *shared;
}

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
        const SharedFonts& shared = sharedFonts();
        c->config = shared.config;
        if (!c->config)
            return c;
        if (FcFontSet* system = FcConfigGetFonts(c->config, FcSetSystem))
            c->sets[c->nsets++] = system;
        c->sets[c->nsets++] = shared.accepted;
        FcPattern* pat = FcPatternCreate();
        FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, FC_SCALABLE, nullptr);
        FcFontSet* fs = FcFontSetList(c->config, c->sets, c->nsets, pat, os);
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
        // the same.
        if (const FcFontSet* faces = shared.faces) {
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

std::vector<ExtraFontFile> addExtraFontFaces()
{
    const SharedFonts& shared = sharedFonts();
    std::vector<ExtraFontFile> files;
    if (!shared.config || !shared.faces)
        return files;
    struct Face {
        std::string file;
        int index = 0;
        FcPattern* pattern = nullptr;
    };
    std::vector<Face> faces;
    for (int i = 0; i < shared.faces->nfont; ++i) {
        FcPattern* p = shared.faces->fonts[i];
        FcChar8* file = nullptr;
        int index = 0;
        if (FcPatternGetString(p, FC_FILE, 0, &file) != FcResultMatch || !endsWithTtf(reinterpret_cast<const char*>(file)))
            continue;
        FcPatternGetInteger(p, FC_INDEX, 0, &index);
        faces.push_back({reinterpret_cast<const char*>(file), index, p});
    }
    // The order in which the files were once given to Qt one by one: by
    // name ignoring case, each file's faces by their index.
    std::sort(faces.begin(), faces.end(), [](const Face& a, const Face& b) {
        if (lessIgnoringCase(a.file, b.file) || lessIgnoringCase(b.file, a.file))
            return lessIgnoringCase(a.file, b.file);
        if (a.file != b.file)
            return a.file < b.file;
        return a.index < b.index;
    });
    FcFontSet* app = applicationSet(shared.config);
    if (!app)
        return files;
    for (const Face& f : faces) {
        FcPatternReference(f.pattern);
        FcFontSetAdd(app, f.pattern);
        if (files.empty() || files.back().file != f.file) {
            FcChar8* family = nullptr;
            files.push_back({f.file, FcPatternGetString(f.pattern, FC_FAMILY, 0, &family) == FcResultMatch
                                         ? reinterpret_cast<const char*>(family)
                                         : ""});
        }
    }
    return files;
}

void clearApplicationFonts()
{
    if (FcConfig* config = sharedFonts().config)
        FcConfigAppFontClear(config);
}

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
            FcPattern* match = FcFontSetMatch(c.config, c.sets, c.nsets, pat, &res);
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
    FcPattern* match = FcFontSetMatch(c.config, c.sets, c.nsets, pat, &res);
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
