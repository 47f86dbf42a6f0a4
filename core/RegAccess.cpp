// Registry and INI access on the registry and profile stand-ins.
#include "core/RegAccess.h"

#include "core/MainWindowLink.h"
#include "core/Tracing.h"
#include "lang/MessageBoxLink.h"
#include "platform/base/CodePage.h"
#include "platform/base/Error.h"
#include "platform/files/CaseFold.h"
#include "platform/files/Paths.h"
#include "platform/forms/Runtime.h"
#include "platform/base/Numeric.h"
#include "platform/ini/Profile.h"
#include "platform/registry/Registry.h"

#include <cmath>
#include <filesystem>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace core {

namespace {

// Reads and writes the program's settings in the registry and in INI files. Reg_GetValue and
// Reg_SetValue wrap the open, query and set functions, turning failures into a default or into
// silence. Reg_Copy_Key copies a machine key to the user, and Reg_Follow_Machine_Folders keeps the
// copied folders in step with the machine by recording, in a subkey, the machine value each copy
// came from. The three root paths below are shared by all of this, and SetSettingsRoots has to run
// again whenever gProgName changes.
const std::string kFirma = "Software\\ING. ZELM - Die Quillmarode GmbH\\";

// The length of a text as the ANSI registry interface counts it.
std::size_t ansiLength(const std::string& utf8) { return base::toAnsi(utf8).size(); }

// The text of a value as written: Booleans "-1"/"0", Null and Empty "".
std::string valueText(const base::Variant& value)
{
    if (value.isNull() || value.isEmpty())
        return {};
    if (value.isBoolean())
        return base::CBool(value) ? "-1" : "0";
    return base::CStr(value);
}

// A key path without empty components, for comparisons.
std::string canonicalPath(const std::string& path)
{
    // Leading, trailing and doubled backslashes vanish: "\A\\B\" becomes "A\B". The position after
    // the last piece is size + 1, which ends the loop.
    std::string out;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t pos = path.find('\\', start);
        if (pos == std::string::npos)
            pos = path.size();
        if (pos > start) {
            if (!out.empty())
                out += '\\';
            out += path.substr(start, pos - start);
        }
        start = pos + 1;
    }
    return out;
}

bool samePath(const std::string& a, const std::string& b)
{
    // Case is ignored, as registry key names are not case-sensitive.
    return files::equalsNoCase(canonicalPath(a), canonicalPath(b));
}

// A value as the system lists it with fixed buffers: false when its name
// (with terminator) or data does not fit, which ends a listing.
bool fitsBuffers(const std::string& name, const registry::Value& v, std::size_t nameBuf, std::size_t dataBuf)
{
    // Text is counted in ANSI bytes plus a terminator, other types by their raw size. With buffers
    // of 300, a name may have up to 299 bytes and a text 299 plus its terminator.
    std::size_t dataLen = v.data.size();
    if (v.type == registry::REG_SZ || v.type == registry::REG_EXPAND_SZ)
        dataLen = ansiLength(v.data) + 1;
    else if (v.type == registry::REG_MULTI_SZ)
        dataLen = ansiLength(v.data) + 1;
    return ansiLength(name) < nameBuf && dataLen <= dataBuf;
}

// Only shows the message; ending the program is left to the caller.
void fehlendeParameter()
{
    const std::string crlf = "\r\n";
    std::string text = "Das Programm kann aufgrund von fehlenden Registrierungseinträgen nicht gestartet werden." + crlf +
                       crlf + "Um das Problem zu beheben gehen Sie wie folgt vor:" + crlf +
                       "  - Öffnen Sie in der Systemsteuerung den Eintrag 'Software'" + crlf +
                       "  - Markieren Sie in der Produktliste '" + gProgName + " 2005" + "'" + crlf +
                       "  - Klicken Sie auf die Schaltfläche 'Ändern/Entfernen'" + crlf +
                       "  - Führen Sie im darauf folgenden Dialog den Menüpunkt 'Reparieren' aus" + crlf + crlf +
                       "(Hinweis: Wenn Sie als Betriebssystem Windows 2000, XP oder höher verwenden, müssen Sie für "
                       "diese Aktionen über Administrator-Rechte verfügen)";
    lang::showMessageBox(text, lang::vbCritical, "Fehlende Parameter");
}

} // namespace

// These initialisers may use kFirma because it is defined earlier in the same source file.
// gProgName is defined in another one, whose initialisation order is not fixed, so it must not be
// read here; SetSettingsRoots brings it in later.
std::string Common = kFirma + "Common";
std::string Forms = kFirma + "Forms";
std::string Programmschlüssel = kFirma + "Zelm Custra\\4.0";

// Built anew on each call, so it follows gProgName without SetSettingsRoots.
std::string Vorversionsschlüssel() { return kFirma + gProgName + "\\3.0"; }

void SetSettingsRoots()
{
    Common = kFirma + "Common";
    Forms = kFirma + "Forms";
    Programmschlüssel = kFirma + gProgName + "\\4.0";
}

std::int32_t RegOpenKeyRead(std::uint32_t hive, const std::string& path, RegKey& key)
{
    // The key is only a hive and a path, filled in on success and left untouched on failure.
    // Nothing is held open, so a later read can still fail if the key has gone by then.
    auto h = registry::hiveFromHandle(hive);
    if (!h || !registry::keyExists(*h, path))
        return ERROR_FILE_NOT_FOUND;
    key = RegKey{hive, path};
    return ERROR_SUCCESS;
}

std::int32_t RegCreateKeyWrite(std::uint32_t hive, const std::string& path, RegKey& key)
{
    auto h = registry::hiveFromHandle(hive);
    if (!h)
        return ERROR_FILE_NOT_FOUND;
    try {
        registry::createKey(*h, path);
    } catch (const base::RuntimeError&) {
        return ERROR_ACCESS_DENIED;  // the hive file cannot be written
    }
    key = RegKey{hive, path};
    return ERROR_SUCCESS;
}

std::int32_t Reg_QueryValueEx(const RegKey& key, const std::string& name, base::Variant& value)
{
    // Emptied first, so that no failure leaves the caller with an old value.
    value = base::Variant();
    auto h = registry::hiveFromHandle(key.hive);
    if (!h)
        return ERROR_FILE_NOT_FOUND;
    std::optional<registry::Value> v = registry::getValue(*h, key.path, name);
    if (!v)
        return ERROR_FILE_NOT_FOUND;
    switch (v->type) {
    case registry::REG_SZ:
        value = base::Variant(v->data);
        return ERROR_SUCCESS;
    case registry::REG_EXPAND_SZ: {
        // The expansion is taken whole; nothing expanded leaves Empty.
        std::string expanded = registry::expandEnvironmentStrings(v->data);
        if (!expanded.empty())
            value = base::Variant(expanded);
        return ERROR_SUCCESS;
    }
    case registry::REG_DWORD:
        // The unsigned number is returned as signed: 4294967295 becomes -1. Reg_SetValueEx
        // converts the other way, so negative numbers survive the round trip.
        value = base::Variant(static_cast<std::int32_t>(v->number()));
        return ERROR_SUCCESS;
    case registry::REG_MULTI_SZ:
        value = base::Variant(v->data);
        return ERROR_SUCCESS;
    default:
        return -1;
    }
}

std::int32_t Reg_SetValueEx(const RegKey& key, const std::string& name, std::int32_t type, const base::Variant& value)
{
    auto h = registry::hiveFromHandle(key.hive);
    if (!h)
        return ERROR_FILE_NOT_FOUND;
    try {
        // Only these two types are written. For any other type the stored value stays as it was
        // and the result is still ERROR_SUCCESS.
        if (type == REG_SZ)
            registry::setValue(*h, key.path, name, registry::Value::string(valueText(value)));
        else if (type == REG_DWORD)
            registry::setValue(*h, key.path, name,
                               registry::Value::dword(static_cast<std::uint32_t>(base::CLng(value))));
        return ERROR_SUCCESS;
    } catch (const base::RuntimeError&) {
        return ERROR_ACCESS_DENIED;  // the hive file cannot be written
    }
}

base::Variant Reg_GetValue(std::uint32_t hive, const std::string& key, const std::string& name,
                           const std::optional<base::Variant>& deflt)
{
    RegKey k;
    RegOpenKeyRead(hive, key, k);  // a missing key makes the read below fail
    base::Variant value;
    Reg_QueryValueEx(k, name, value);
    // A value that exists but is blank counts as missing and gives the default; a stored "0" is
    // returned as it is.
    if (!valueText(value).empty())
        return value;
    return deflt ? *deflt : base::Variant();
}

void Reg_SetValue(std::uint32_t hive, const std::string& key, const std::string& name, const base::Variant& value)
{
    auto h = registry::hiveFromHandle(hive);
    if (!h)
        return;
    RegKey k;
    if (RegCreateKeyWrite(hive, key, k) != ERROR_SUCCESS)
        return;  // registry failures are not reported to the caller
    std::string text = valueText(value);
    // Blank text, which Null and Empty also become, removes the value instead of storing "", so
    // Reg_GetValue falls back to its default afterwards. The key itself has already been created
    // by then.
    if (text.empty()) {
        try {
            registry::deleteValue(*h, key, name);
        } catch (const base::RuntimeError&) {
            // The hive cannot be written: ignored like every failure here.
        }
        return;
    }
    Reg_SetValueEx(k, name, REG_SZ, base::Variant(text));
}

void Reg_EnumValues(std::uint32_t hive, const std::string& key, base::Variant& names, base::Variant& values,
                    std::int16_t& count)
{
    // All 1001 slots are set to "" before anything can fail, so the caller gets usable arrays and
    // a count of 0 even for a missing key.
    names = base::Variant::array({{0, 1000}});
    values = base::Variant::array({{0, 1000}});
    for (std::int32_t i = 0; i <= 1000; ++i) {
        names.at(i) = base::Variant("");
        values.at(i) = base::Variant("");
    }
    count = 0;
    RegKey k;
    if (RegOpenKeyRead(hive, key, k) != ERROR_SUCCESS)
        return;
    auto list = registry::values(*registry::hiveFromHandle(hive), key);
    for (std::size_t index = 0; index < list.size(); ++index) {
        const auto& [name, v] = list[index];
        if (!fitsBuffers(name, v, 300, 300)) {
            if (index == 0)
                continue;  // the first index may fail once; the walk tries index 1
            break;
        }
        // Skipped values use no slot. Counting up before storing makes the results start at index
        // 1 without gaps, and slot 0 stays "".
        if (v.type != registry::REG_SZ || name.empty())
            continue;
        ++count;
        names.at(count) = base::Variant(name);  // beyond 1000 raises 9
        values.at(count) = base::Variant(v.data);
    }
}

void Reg_Copy_Key(const std::string& key)
{
    if (IsTraceMethods())
        TraceWrite("BIBModul01", "Reg_Copy_Key");
    RegKey machine;
    RegKey user;
    bool machineOpen = RegOpenKeyRead(HKEY_LOCAL_MACHINE, key, machine) == ERROR_SUCCESS;
    RegCreateKeyWrite(HKEY_CURRENT_USER, key, user);
    bool missing = !machineOpen;
    // A machine key that exists is still incomplete without its main folder value: glAdrPf for the
    // common key, glPrjPf for the program key. Other keys need only exist.
    if (!missing && samePath(key, Common))
        missing = valueText(Reg_GetValue(HKEY_LOCAL_MACHINE, key, "glAdrPf")).empty();
    if (!missing && samePath(key, Programmschlüssel))
        missing = valueText(Reg_GetValue(HKEY_LOCAL_MACHINE, key, "glPrjPf")).empty();
    if (missing) {
        fehlendeParameter();
        forms::End();
    }
    // Overwrites the user's values of the same name; values that only he has stay.
    for (const auto& [name, v] : registry::values(registry::Hive::LocalMachine, key)) {
        if (!fitsBuffers(name, v, 255, 255))
            break;  // the walk ends at the first value too long for its buffers
        base::Variant data;
        if (v.type == registry::REG_DWORD)
            data = base::Variant(static_cast<std::int32_t>(v.number()));
        else
            data = base::Variant(v.data);
        Reg_SetValueEx(user, name, static_cast<std::int32_t>(v.type), data);
    }
}

namespace {

// The folder values of the two keys that a user's copy may follow.
const std::vector<std::string>& ordnerWerte(const std::string& key)
{
    static const std::vector<std::string> common{"glUsrHom", "glTmpPf", "glAdrPf"};
    static const std::vector<std::string> programm{"glExePf",    "glPrjPf",     "glStmPf", "glExpPf",
                                                    "glDruDokPf", "glDocVorlPf", "glArchPf"};
    static const std::vector<std::string> keine;
    // Keys other than these two give an empty list, so Reg_Follow_Machine_Folders does nothing for
    // them.
    if (samePath(key, Common))
        return common;
    if (samePath(key, Programmschlüssel))
        return programm;
    return keine;
}

// Returns the text as stored, with environment variables unexpanded, so that copies can be
// compared literally. A missing value and one of a type other than text both give "".
std::string textWert(registry::Hive hive, const std::string& key, const std::string& name)
{
    const auto v = registry::getValue(hive, key, name);
    return v && (v->type == registry::REG_SZ || v->type == registry::REG_EXPAND_SZ) ? v->data : std::string();
}

// Whether this user may make files in the folder (or, when it is missing,
// in the folder that would hold it).
bool beschreibbar(const std::string& ordner)
{
    std::string p = ordner;
    // Trailing slashes must go before the parent is cut off: from "/srv/tmp/" the last slash would
    // lead to "/srv/tmp" again instead of "/srv". The root "/" is kept.
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    struct stat st {};
    // Goes up one level only. If the parent is missing too, access fails and the folder counts as
    // not writable. Making a file needs both write and search permission on the folder.
    if (::stat(p.c_str(), &st) != 0) {
        const std::size_t slash = p.find_last_of('/');
        if (slash == std::string::npos)
            return false;
        p = slash == 0 ? "/" : p.substr(0, slash);
    }
    return ::access(p.c_str(), W_OK | X_OK) == 0;
}

} // namespace

std::string EigenerOrdner(const std::string& name, const std::string& maschinenwert)
{
    // Only glTmpPf is ever redirected; other names, blank values and writable folders come back
    // unchanged. Variables are expanded just for the test, not in the result.
    if (!files::equalsNoCase(name, "glTmpPf") || maschinenwert.empty() ||
        beschreibbar(registry::expandEnvironmentStrings(maschinenwert)))
        return maschinenwert;
    const std::string eigen = files::userCacheFolder() + "/custra/Temp/";
    // Errors are ignored and the path is returned regardless. The mode is set separately because a
    // new folder otherwise gets its rights from the umask.
    std::error_code ec;
    std::filesystem::create_directories(eigen, ec);
    ::chmod(eigen.c_str(), 0700);
    return eigen;
}

std::string Benutzer_TmpPf(const std::string& deflt)
{
    // The user's value wins, then the machine's, then deflt. Whichever is taken still passes
    // through EigenerOrdner, so an unwritable folder ends up as the one in the user's cache.
    std::string wert = valueText(Reg_GetValue(HKEY_CURRENT_USER, Common, "glTmpPf"));
    if (wert.empty())
        wert = valueText(Reg_GetValue(HKEY_LOCAL_MACHINE, Common, "glTmpPf", base::Variant(deflt)));
    return EigenerOrdner("glTmpPf", wert);
}

void Reg_Follow_Machine_Folders(const std::string& key)
{
    const registry::Hive lm = registry::Hive::LocalMachine, cu = registry::Hive::CurrentUser;
    const std::string kopien = key + "\\" + kMaschinenwerte;
    for (const std::string& name : ordnerWerte(key)) {
        const std::string maschine = textWert(lm, key, name);
        // Without a machine value there is nothing to follow, and the user's value and its record
        // stay as they are.
        if (maschine.empty())
            continue;
        const std::string benutzer = textWert(cu, key, name);
        const auto kopie = registry::getValue(cu, kopien, name);
        // Without a record yet, the present machine value serves as the one the copy came from.
        const std::string vorlage = kopie ? kopie->data : maschine;
        // A blank value, the recorded machine value or its redirected form means that the user
        // made no choice. With record "/a/", user "/a/" and machine now "/b/", he gets "/b/"; with
        // user "/x/" he keeps "/x/".
        const bool kopiert =
            benutzer.empty() || benutzer == vorlage || benutzer == EigenerOrdner(name, vorlage);
        const std::string neu = kopiert ? EigenerOrdner(name, maschine) : benutzer;  // else his own choice
        try {
            if (benutzer != neu)
                registry::setValue(cu, key, name, registry::Value::string(neu));
            // The first run creates the record in either case. After that it moves on only while
            // the user follows the machine; once he has chosen a folder, it keeps the last value
            // he followed.
            if (!kopie || (kopiert && kopie->data != maschine))
                registry::setValue(cu, kopien, name, registry::Value::string(maschine));
        } catch (const base::RuntimeError&) {
            return;  // his settings cannot be written: he keeps the copy he has
        }
    }
}

bool Reg_Folder_Chosen(const std::string& key, const std::string& name)
{
    const registry::Hive cu = registry::Hive::CurrentUser;
    const std::string benutzer = textWert(cu, key, name);
    const auto kopie = registry::getValue(cu, key + "\\" + kMaschinenwerte, name);
    // Without a record it cannot be told whether the value was copied, so it does not count as
    // chosen.
    if (benutzer.empty() || !kopie)
        return false;
    // The redirected form is compared as well, since a temporary folder moved to the user's cache
    // is not his own choice. For glTmpPf this call may create that folder.
    return benutzer != kopie->data && benutzer != EigenerOrdner(name, kopie->data);
}

base::Variant Ini_GetValue(const std::string& section, const std::string& key, const std::string& deflt,
                           const std::string& file, const std::string& typ)
{
    std::string wert = ini::GetPrivateProfileString(section, key, deflt, file, 255);
    // Trims blanks and NULs at both ends. The explicit length 2 is needed, since a plain literal
    // would end at the NUL and leave only the blank in the set.
    std::size_t a = wert.find_first_not_of(std::string(" \0", 2));
    std::size_t b = wert.find_last_not_of(std::string(" \0", 2));
    wert = a == std::string::npos ? std::string{} : wert.substr(a, b - a + 1);
    base::Variant text(wert);
    // The default has gone through the same trimming and is converted like a value that was read,
    // so for a numeric type it must be numeric text. An unknown type letter returns the text
    // itself.
    if (typ == "I")
        return base::Variant(base::CInt(text));
    if (typ == "L")
        return base::Variant(base::CLng(text));
    if (typ == "S")
        return base::Variant(base::CSng(text));
    if (typ == "D")
        return base::Variant(base::CDbl(text));
    return text;
}

} // namespace core
