// The module: live objects and locks, registration in the classes hive,
// and the 8-bit texts of the workers.
#include "native/comlet/Comlet.h"

#include "native/comlet/Comlet_p.h"

#include "platform/base/CodePage.h"
#include "platform/base/Error.h"
#include "platform/base/Strings.h"
#include "platform/registry/Registry.h"

#include <atomic>
#include <filesystem>

namespace comlet {

namespace {

// Two process-wide counters decide whether the module may unload: objects count themselves in and
// out through objektDazu and objektWeg, LockServer moves the second, and DllCanUnloadNow wants
// both at zero. They are atomic so that calls from different threads lose no step.
std::atomic<int> objekte{0};
std::atomic<int> sperren{0};

struct Klasse {
    const char* clsid;
    const char* progId;          // versioned
    const char* unabhaengig;     // version-independent
    const char* beschreibung;
};
// Registration and unregistration both walk this table, so a row added here is written and removed
// without further code.
constexpr Klasse kKlassen[] = {
    {FileSearchClsid, FileSearchProgId, "Comlet.FileSearch", "FileSearch Class"},
    {PrjVWFileDetailsClsid, PrjVWFileDetailsProgId, "Comlet.PrjVWFileDetails", "PrjVWFileDetails Class"},
};

// Lets a base::RuntimeError pass; the try block around the call in DllRegisterServer decides which
// code it becomes.
void text(const std::string& key, const std::string& name, const std::string& value)
{
    registry::setValue(registry::Hive::ClassesRoot, key, name, registry::Value::string(value));
}

} // namespace

namespace detail {

void objektDazu() { ++objekte; }
void objektWeg() { --objekte; }

// All or nothing: one character without a byte drops the whole text, and the file search then lets
// that search match no file. An empty text gives an empty string, not nullopt.
std::optional<std::string> achtBit(const std::string& utf8)
{
    std::string out;
    for (char32_t c : base::toCodePoints(utf8)) {
        const int b = base::unicodeToAnsi(c, base::ansiCodePage());
        if (b < 0)
            return std::nullopt;  // the code page has no byte for it
        out += static_cast<char>(b);
    }
    return out;
}

std::size_t zeichen(const std::string& utf8)
{
    std::size_t n = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx and are skipped: "ü" is C3 BC, C3 & C0 = C0
    // counts, BC & C0 = 80 does not, so the result is 1.
    for (char c : utf8)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++n;
    return n;
}

} // namespace detail

// Classes come first, then the type library. The first failure returns at once, and keys written
// before it stay.
std::int32_t DllRegisterServer(const std::string& serverPath)
{
    const std::string lib = std::string("TypeLib\\") + LibId + "\\1.0";
    try {
        for (const Klasse& k : kKlassen) {
            text(k.progId, "", k.beschreibung);
            text(std::string(k.progId) + "\\CLSID", "", k.clsid);
            text(k.unabhaengig, "", k.beschreibung);
            text(std::string(k.unabhaengig) + "\\CLSID", "", k.clsid);
            // CurVer leads from the version-independent name to the versioned one, as from
            // Comlet.FileSearch to Comlet.FileSearch.1.
            text(std::string(k.unabhaengig) + "\\CurVer", "", k.progId);
            const std::string c = std::string("CLSID\\") + k.clsid;
            text(c, "", k.beschreibung);
            text(c + "\\ProgID", "", k.progId);
            text(c + "\\VersionIndependentProgID", "", k.unabhaengig);
            registry::createKey(registry::Hive::ClassesRoot, c + "\\Programmable");
            text(c + "\\InprocServer32", "", serverPath);
            // With "Apartment" COM keeps an object's calls on the thread that created it, the one
            // its hidden window belongs to.
            text(c + "\\InprocServer32", "ThreadingModel", "Apartment");
            text(c + "\\TypeLib", "", LibId);
        }
    } catch (const base::RuntimeError&) {
        return SELFREG_E_CLASS;  // the registry names what failed
    }
    try {
        text(lib, "", LibHelp);
        text(lib + "\\0\\win32", "", serverPath);
        text(lib + "\\FLAGS", "", "0");
        text(lib + "\\HELPDIR", "", std::filesystem::path(serverPath).parent_path().string());
    } catch (const base::RuntimeError&) {
        return SELFREG_E_TYPELIB;
    }
    return S_OK;
}

std::int32_t DllUnregisterServer()
{
    try {
        for (const Klasse& k : kKlassen) {
            // Removes the key with its subkeys, so InprocServer32, TypeLib and the others need no
            // call of their own.
            registry::deleteTree(registry::Hive::ClassesRoot, std::string("CLSID\\") + k.clsid);
            registry::deleteTree(registry::Hive::ClassesRoot, k.progId);
            registry::deleteTree(registry::Hive::ClassesRoot, k.unabhaengig);
        }
    } catch (const base::RuntimeError&) {
        return SELFREG_E_CLASS;
    }
    try {
        // Starts at the library's id, one level above the "1.0" key that registration writes, so
        // no empty parent remains.
        registry::deleteTree(registry::Hive::ClassesRoot, std::string("TypeLib\\") + LibId);
    } catch (const base::RuntimeError&) {
        return SELFREG_E_TYPELIB;
    }
    return S_OK;
}

std::int32_t DllCanUnloadNow() { return objekte == 0 && sperren == 0 ? S_OK : S_FALSE; }

// Each lock needs exactly one unlock, since DllCanUnloadNow tests for zero and not for a positive
// count.
void LockServer(bool lock)
{
    if (lock)
        ++sperren;
    else
        --sperren;
}

} // namespace comlet
