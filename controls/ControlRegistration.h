// Self-registration of a control library in the classes hive: the control
// class (CLSID key with its server, threading model, ProgID, type library,
// version and miscellaneous status), its ProgID key and its type library.
// Unregistration removes exactly these keys. Results are the classic
// self-registration codes: 0, SELFREG_E_TYPELIB when the type library could
// not be written or removed, SELFREG_E_CLASS when a class could not.
#pragma once

#include "platform/base/Error.h"
#include "platform/registry/Registry.h"

#include <cstdint>
#include <string>
#include <vector>

namespace controls {

inline constexpr std::int32_t SELFREG_E_TYPELIB = static_cast<std::int32_t>(0x80040200u);
inline constexpr std::int32_t SELFREG_E_CLASS = static_cast<std::int32_t>(0x80040201u);
// OLEMISC_ACTIVATEWHENVISIBLE | SETCLIENTSITEFIRST | INSIDEOUT | CANTLINKINSIDE | RECOMPOSEONRESIZE.
inline constexpr std::uint32_t controlMiscStatus = 0x20191;

struct ClassRegistration {
    std::string clsid;        // "{...}"
    std::string progId;       // "METAVUE.MetavueCtrl.1"
    std::string userTypeName; // "Metavue Control"
    bool isControl = true;    // property pages are classes without the control marks
};

struct LibraryRegistration {
    std::string serverPath;   // the library file
    std::string libId;        // "{...}"
    std::string libName;      // "MetavueLib"
    std::string libVersion;   // "1.0"
    std::vector<ClassRegistration> classes;
};

// The library of a control deliverable: one control and its property page,
// type library "<name>Lib" version 1.0, classes "<name> Control" and
// "<name> Property Page".
inline LibraryRegistration controlLibrary(const std::string& serverPath, const std::string& name,
                                          const std::string& libId, const std::string& clsid,
                                          const std::string& progId, const std::string& pageClsid,
                                          const std::string& pageProgId)
{
    return {serverPath,
            libId,
            name + "Lib",
            "1.0",
            {{clsid, progId, name + " Control", true}, {pageClsid, pageProgId, name + " Property Page", false}}};
}

namespace detail {
inline void registerClass(const LibraryRegistration& lib, const ClassRegistration& c)
{
    using registry::Hive;
    using registry::Value;
    const std::string key = "CLSID\\" + c.clsid;
    registry::setValue(Hive::ClassesRoot, key, "", Value::string(c.userTypeName));
    registry::setValue(Hive::ClassesRoot, key + "\\InprocServer32", "", Value::string(lib.serverPath));
    registry::setValue(Hive::ClassesRoot, key + "\\InprocServer32", "ThreadingModel", Value::string("Apartment"));
    registry::setValue(Hive::ClassesRoot, key + "\\ProgID", "", Value::string(c.progId));
    if (c.isControl) {
        registry::createKey(Hive::ClassesRoot, key + "\\Control");
        registry::setValue(Hive::ClassesRoot, key + "\\TypeLib", "", Value::string(lib.libId));
        registry::setValue(Hive::ClassesRoot, key + "\\Version", "", Value::string(lib.libVersion));
        registry::setValue(Hive::ClassesRoot, key + "\\MiscStatus", "", Value::string("0"));
        registry::setValue(Hive::ClassesRoot, key + "\\MiscStatus\\1", "",
                           Value::string(std::to_string(controlMiscStatus)));
    }
    registry::setValue(Hive::ClassesRoot, c.progId, "", Value::string(c.userTypeName));
    registry::setValue(Hive::ClassesRoot, c.progId + "\\CLSID", "", Value::string(c.clsid));
}
} // namespace detail

// Writes the type library and every class; stops at the first failure.
inline std::int32_t registerLibrary(const LibraryRegistration& lib)
{
    using registry::Hive;
    try {
        const std::string key = "TypeLib\\" + lib.libId + "\\" + lib.libVersion;
        registry::setValue(Hive::ClassesRoot, key, "", registry::Value::string(lib.libName));
        registry::setValue(Hive::ClassesRoot, key + "\\0\\win32", "", registry::Value::string(lib.serverPath));
    } catch (const base::RuntimeError&) {
        // Reported by the self-registration code; the registry names the file.
        return SELFREG_E_TYPELIB;
    }
    try {
        for (const ClassRegistration& c : lib.classes) detail::registerClass(lib, c);
    } catch (const base::RuntimeError&) {
        return SELFREG_E_CLASS;
    }
    return 0;
}

// Removes the type library and the classes' keys.
inline std::int32_t unregisterLibrary(const LibraryRegistration& lib)
{
    using registry::Hive;
    try {
        registry::deleteTree(Hive::ClassesRoot, "TypeLib\\" + lib.libId);
    } catch (const base::RuntimeError&) {
        return SELFREG_E_TYPELIB;
    }
    try {
        for (const ClassRegistration& c : lib.classes) {
            registry::deleteTree(Hive::ClassesRoot, "CLSID\\" + c.clsid);
            registry::deleteTree(Hive::ClassesRoot, c.progId);
        }
    } catch (const base::RuntimeError&) {
        return SELFREG_E_CLASS;
    }
    return 0;
}

// The CLSID a ProgID names in the classes hive; empty when not registered.
inline std::string clsidFromProgId(const std::string& progId)
{
    const auto v = registry::getValue(registry::Hive::ClassesRoot, progId + "\\CLSID", "");
    return v ? v->text() : std::string{};
}

} // namespace controls
