// The print-header library over the compound files of platform/cfb: the
// open library is a tree in memory (a CompoundWriter copied from the file),
// saved whole whenever a write step commits.
#include "printserver/PPDruckKopfCls.h"

#include "core/RegAccess.h"
#include "native/utilor/BstrText.h"
#include "native/utilor/Utilor.h"
#include "platform/base/Error.h"
#include "platform/cfb/CompoundFile.h"
#include "platform/forms/Runtime.h"
#include "platform/registry/Registry.h"
#include "printserver/DruckKopfFormat.h"
#include "printserver/PrevoraCls.h"

#include <cctype>
#include <filesystem>
#include <optional>
#include <system_error>

namespace prevora {
namespace {

// A failure of the storage layer, numbered as the storage component numbers it.
using StorageFailure = DruckKopfFehler;

// Holds one print-header library open in memory and offers it through calls that return a number
// instead of throwing. OpenFile or CreateFile fills Impl::root and path; AddKopf then selects the
// header that the other Add methods write into, while the Get methods take a header name and read
// through the DruckKopfFormat functions. Work on the tree runs inside guarded, which turns a
// storage failure into a log entry, a message box and the method's failure value. Closing, or
// opening another library, goes through releaseRoot.
std::int32_t storageNumberOf(const base::RuntimeError& e)
{
    // Runtime errors 70 and 75 share one storage number, and a number not listed becomes 30253.
    // StorageErrorText has its own text for each result.
    switch (e.number()) {
    case 53: return 30002;
    case 76: return 30003;
    case 67: return 30004;
    case 70:
    case 75: return 30005;
    case 7: return 30008;
    case 57: return 30029;
    case 61: return 30112;
    case 321: return 30251;
    case 5: return 30087;
    default: return 30253;
    }
}

// Names in a compound file compare ignoring the case of ASCII letters.
bool sameAscii(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The bytes are taken as unsigned because tolower is undefined for negative values. Bytes
        // from 0x80 up must match exactly, so "KOPF" equals "kopf" but "Ä" differs from "ä".
        const auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x != y && !(x < 0x80 && y < 0x80 && std::tolower(x) == std::tolower(y)))
            return false;
    }
    return true;
}

std::string builtInKey()
{
    std::string key(511, ' ');
    // The characters lie between 33 and 254, so the key holds no zero byte that would cut it
    // short. The largest product, 511 * 511 * 7, is about 1.8 million and fits an int.
    for (int i = 1; i <= 511; ++i)
        key[i - 1] = static_cast<char>(33 + (i * i * 7 + i * 13 + 5) % 222);
    return key;
}

} // namespace

// A machine-wide registry value takes precedence. The built-in key applies when that value is
// missing, unreadable, empty or begins with a zero byte.
std::string DruckKopfSchluessel()
{
    try {
        if (auto v = registry::getValue(registry::Hive::LocalMachine, core::Common, "PPDruckKopfKey")) {
            std::string key = v->text();
            // The scrambler takes the key up to its first zero byte.
            key = key.substr(0, key.find('\0'));
            if (!key.empty())
                return key;
        }
    } catch (const base::RuntimeError&) {
        // An unreadable setting leaves the built-in key.
    }
    return builtInKey();
}

std::string StorageErrorText(std::int32_t number)
{
    switch (number) {
    case 30002: return "Datei oder Stream nicht gefunden!";
    case 30003: return "Pfad nicht gefunden!";
    case 30004: return "Zu viele Dateien sind offen!";
    case 30005: return "Zugriff verweigert!";
    case 30006: return "Ungüliger Handle!";
    case 30008: return "Zu wenig Speicher!";
    case 30009: return "Ungültiger Pointer!";
    case 30018: return "Medium ist schreibgeschützt!";
    case 30025: return "Fehlerhafte Dateiposition (Grenze überschritten)!";
    case 30029: return "Allgemeiner Schreibfehler!";
    case 30030: return "Allgemeiner Lesefehler!";
    case 30032: return "Zugriffsverletzung. Datei wird bereits verwendet!";
    case 30033: return "Datei ist gesperrt!";
    case 30080: return "Datei existiert bereits!";
    case 30087: return "Ungültiger Parameter!";
    case 30112: return "Medium ist voll!";
    case 30250: return "OLE-Fehler!";
    case 30251: return "Ungültiger Datei-Header! Die Datei ist beschädigt!";
    case 30252: return "Ungültiger Name!";
    case 30253: return "Unbekannter Storage-Tool-Fehler!";
    case 30255: return "Ungültiges Flag!";
    case 30257: return "STG_E_NOTCURRENT";
    case 30258: return "STG_E_REVERTED";
    case 30259: return "Datei kann nicht gespeichert werden!";
    case 30260: return "Altes OLE 1.0 Dateiformat!";
    case 30261: return "Die OLE-Systemdateien sind veraltert!";
    default: return "Unbekannter interner Fehler!";
    }
}

// A library is open exactly while root holds a value, which is why the public methods test it
// first. path is the file that save replaces.
struct PPDruckKopfCls::Impl {
    // Read once when the object is made, so a later change of the registry value does not reach
    // it.
    std::string key = DruckKopfSchluessel();
    std::shared_ptr<PrevoraCls> reporter;
    std::optional<cfb::CompoundWriter> root;
    std::string path;
    // Set when path is a copy made for reading, which releaseRoot then deletes.
    bool temporaryCopy = false;
    // The header the Add members write into.
    std::string currentKopf;

    void reportStorageError(std::int32_t number, const std::string& source, const std::string& file) const
    {
        const std::string text = StorageErrorText(number);
        std::string message = "Der folgende unerwartete Fehler ist aufgetreten: \r\n\r\n" + text + "\r\n\r\n";
        if (!file.empty())
            message += "Datei: " + file + "\r\n";
        if (!source.empty())
            message += "Modul: " + source;
        // The log entry is optional, the message box is not: without a reporter the user still
        // sees the failure.
        if (reporter)
            reporter->AddToErrorLog(number, source, text);
        forms::MsgBox(message, forms::vbCritical, std::string("Fehler"));
    }

    // Runs step; a storage failure is reported and gives failValue.
    template <class F>
    std::int32_t guarded(const char* operation, const std::string& file, std::int32_t failValue, F step)
    {
        const std::string source = std::string("PPDruckKopfCls::") + operation;
        std::int32_t number = 0;
        try {
            // Only the three exception types below are turned into a number. Others pass through
            // to the caller.
            return step();
        } catch (const StorageFailure& f) {
            number = f.number;
        } catch (const base::RuntimeError& e) {
            number = storageNumberOf(e);
        } catch (const std::bad_alloc&) {
            number = 30008;
        }
        reportStorageError(number, source, file);
        return failValue;
    }

    // Needs an open root and a path already set, which is why CreateFile assigns the path before
    // it calls this.
    void save() { cfb::writeFileReplacing(path, root->bytes()); }

    // The path of the header storage Name; 30002 when there is none.
    std::string kopf(const std::string& name) const
    {
        PruefeKopfName(name);
        if (!root->hasStorage(name))
            throw StorageFailure{30002};
        return name;
    }
    // Creates the stream (or storage) at p anew.
    void replaceStream(const std::string& p, const std::vector<std::uint8_t>& data)
    {
        // The entry may not exist yet, as with the first remark of a header, so this relies on
        // removeEntry accepting a missing name.
        root->removeEntry(p);
        root->addStream(p, data);
    }
    void replaceStorage(const std::string& p)
    {
        // Removing the storage first drops its old streams, so entries from an earlier call do not
        // mix with the new ones.
        root->removeEntry(p);
        root->addStorage(p);
    }
    void releaseRoot()
    {
        root.reset();
        currentKopf.clear();
        // The flag and the path are needed here and may only be cleared afterwards. The error_code
        // form of remove does not throw on a file system error, which matters because the
        // destructor comes through here.
        if (temporaryCopy && !path.empty()) {
            std::error_code ec;
            std::filesystem::remove(path, ec);
        }
        temporaryCopy = false;
        path.clear();
    }
};

PPDruckKopfCls::PPDruckKopfCls() : impl_(std::make_unique<Impl>()) {}

PPDruckKopfCls::~PPDruckKopfCls() { impl_->releaseRoot(); }

void PPDruckKopfCls::SetErrorReportObject(std::shared_ptr<PrevoraCls> who) { impl_->reporter = std::move(who); }

// Empty while nothing is open. For a temporary copy it names the copy, not the file passed to
// OpenFile.
const std::string& PPDruckKopfCls::openPath() const { return impl_->path; }

// The library open so far is closed first, even if the new one then cannot be opened. The result
// is 1 on success and 0 on failure.
std::int32_t PPDruckKopfCls::OpenFile(const std::string& FileName, bool bEnCryptFile, bool bReplaceSourceFile)
{
    Impl& im = *impl_;
    im.releaseRoot();
    std::string target = FileName;
    bool temporary = false;
    if (bEnCryptFile) {
        BSTR result = nullptr;
        const std::int32_t r = EnCryptFile(FileName.c_str(), im.key.c_str(), bReplaceSourceFile ? 1 : 0, &result);
        // The path is copied out before the BSTR is freed, since the string belongs to this
        // method.
        std::string resultPath = utilor::utf8Of(result);
        SysFreeString(result);
        if (r != 1) {
            // A copy begun before the failure is not left behind.
            if (!resultPath.empty() && resultPath != FileName) {
                std::error_code ec;
                std::filesystem::remove(resultPath, ec);
            }
            // This failure does not pass through guarded, so no message is shown from here.
            return 0;
        }
        target = resultPath;
        // Only a result file that differs from the source, and was not meant to replace it, is
        // deleted on closing.
        temporary = target != FileName && !bReplaceSourceFile;
    }
    const std::int32_t opened = im.guarded("OpenFile", FileName, 0, [&] {
        cfb::CompoundReader reader(target);
        im.root.emplace(reader, kDruckKopfMaxStream);
        return 1;
    });
    // Both are set even when opening failed, because releaseRoot needs them to delete the
    // temporary copy.
    im.path = target;
    im.temporaryCopy = temporary;
    if (opened != 1)
        im.releaseRoot();
    return opened;
}

std::int32_t PPDruckKopfCls::CreateFile(const std::string& FileName)
{
    Impl& im = *impl_;
    im.releaseRoot();
    return im.guarded("CreateFile", FileName, 0, [&] {
        im.root.emplace();
        im.path = FileName;
        im.save();
        return 1;
    });
}

// A header of the same name is replaced completely, including its variables, entries and remark.
// The new one becomes the target of the other Add methods.
std::int32_t PPDruckKopfCls::AddKopf(const std::string& Name, std::int32_t Hoehe, std::int32_t Breite)
{
    Impl& im = *impl_;
    if (!im.root)
        return 0;
    return im.guarded("AddKopf", {}, 0, [&] {
        // The name is checked before the old header is removed, so a bad name changes nothing.
        PruefeKopfName(Name);
        im.root->removeEntry(Name);
        im.root->addStorage(Name);
        im.currentKopf = Name;
        im.root->addStream(Name + "/Kopfhoehe", LongVariant(Hoehe));
        im.root->addStream(Name + "/Kopfbreite", LongVariant(Breite));
        // The two storages and the empty drawing are created at once, so the readers find them
        // before they are filled. No remark is created, so GetAnmerkung fails until AddAnmerkung
        // has run.
        im.root->addStorage(Name + "/Variablen");
        im.root->addStorage(Name + "/Berechtigungen");
        im.root->addStream(Name + "/Kopfdaten", {});
        im.save();
        return 1;
    });
}

// Anzahl counts strings, not variables: 4 means two name and value pairs. An odd or negative
// count, or no selected header, gives 0 without a message.
std::int32_t PPDruckKopfCls::AddVariablen(const std::vector<std::string>& Vars, std::int32_t Anzahl)
{
    Impl& im = *impl_;
    if (!im.root || im.currentKopf.empty() || Anzahl % 2 != 0 || Anzahl < 0)
        return 0;
    return im.guarded("AddVariablen", {}, 0, [&] {
        // A count beyond the vector is reported as an invalid parameter before the old variables
        // are removed.
        if (static_cast<std::size_t>(Anzahl) > Vars.size())
            throw StorageFailure{30087};
        const std::string storage = im.currentKopf + "/Variablen";
        im.replaceStorage(storage);
        for (std::int32_t i = 0; i + 1 < Anzahl; i += 2) {
            // The variable's name becomes a stream name and must follow the same rules as a header
            // name.
            PruefeKopfName(Vars[i]);
            im.root->addStream(storage + "/" + Vars[i], StringVariant(Vars[i + 1]));
        }
        im.save();
        return 1;
    });
}

std::int32_t PPDruckKopfCls::AddBerechtigungen(const std::vector<std::string>& Entries, std::int32_t Anzahl)
{
    Impl& im = *impl_;
    if (!im.root || im.currentKopf.empty() || Anzahl < 0)
        return 0;
    return im.guarded("AddBerechtigungen", {}, 0, [&] {
        if (static_cast<std::size_t>(Anzahl) > Entries.size())
            throw StorageFailure{30087};
        const std::string storage = im.currentKopf + "/Berechtigungen";
        im.replaceStorage(storage);
        // Streams are named from 1 while the vector starts at 0, so stream "1" holds Entries[0].
        // With a count of 0 the list is simply emptied.
        for (std::int32_t i = 1; i <= Anzahl; ++i)
            im.root->addStream(storage + "/" + std::to_string(i), StringVariant(Entries[i - 1]));
        im.save();
        return 1;
    });
}

// The second argument is ignored: the length comes from the vector itself.
std::int32_t PPDruckKopfCls::AddKopfDaten(const std::vector<std::uint8_t>& Daten, std::int32_t)
{
    Impl& im = *impl_;
    if (!im.root || im.currentKopf.empty())
        return 0;
    return im.guarded("AddKopfDaten", {}, 0, [&] {
        im.replaceStream(im.currentKopf + "/Kopfdaten", Daten);
        im.save();
        return 1;
    });
}

std::int32_t PPDruckKopfCls::AddAnmerkung(const std::string& Text)
{
    Impl& im = *impl_;
    if (!im.root || im.currentKopf.empty())
        return 0;
    return im.guarded("AddAnmerkung", {}, 0, [&] {
        im.replaceStream(im.currentKopf + "/Anmerkung", StringVariant(Text));
        im.save();
        return 1;
    });
}

// The library stays open, but the other Add methods return 0 until AddKopf selects a header again.
void PPDruckKopfCls::CloseKopf() { impl_->currentKopf.clear(); }

// Returns -1 when nothing is open or reading fails. With 0 headers the caller's vector keeps its
// old content, so the result must be checked first.
std::int32_t PPDruckKopfCls::GetAllKoepfe(std::vector<std::string>& Koepfe)
{
    Impl& im = *impl_;
    if (!im.root)
        return -1;
    return im.guarded("GetAllKoepfe", {}, -1, [&] {
        std::vector<std::string> names = KopfNamen(*im.root);
        if (names.empty())
            return 0;
        Koepfe = std::move(names);
        return static_cast<std::int32_t>(Koepfe.size());
    });
}

// The result counts strings, so it is twice the number of variables. On failure Vars is unchanged,
// because it is assigned only after the whole list has been read.
std::int32_t PPDruckKopfCls::GetVariablen(const std::string& Name, std::vector<std::string>& Vars)
{
    Impl& im = *impl_;
    if (!im.root)
        return -1;
    return im.guarded("GetVariablen", {}, -1, [&] {
        Vars = KopfVariablen(*im.root, Name);
        return static_cast<std::int32_t>(Vars.size());
    });
}

std::int32_t PPDruckKopfCls::GetBerechtigungen(const std::string& Name, std::vector<std::string>& Entries)
{
    Impl& im = *impl_;
    if (!im.root)
        return -1;
    return im.guarded("GetBerechtigungen", {}, -1, [&] {
        Entries = KopfBerechtigungen(*im.root, Name);
        return static_cast<std::int32_t>(Entries.size());
    });
}

std::int32_t PPDruckKopfCls::GetKopfDaten(const std::string& Name, std::vector<std::uint8_t>& Daten)
{
    Impl& im = *impl_;
    if (!im.root)
        return -1;
    return im.guarded("GetKopfDaten", {}, -1, [&] {
        std::vector<std::uint8_t> bytes = KopfZeichnung(*im.root, Name);
        const auto n = static_cast<std::int32_t>(bytes.size());
        // An empty drawing returns 0 and leaves Daten as it was.
        if (n > 0)
            Daten = std::move(bytes);
        return n;
    });
}

// Failure is 0 here, not -1 as in the methods that return a count. A header without a remark
// counts as a failure and brings up the message box.
std::int32_t PPDruckKopfCls::GetAnmerkung(const std::string& Name, std::string& Text)
{
    Impl& im = *impl_;
    if (!im.root)
        return 0;
    return im.guarded("GetAnmerkung", {}, 0, [&] {
        Text = KopfAnmerkung(*im.root, Name);
        return 1;
    });
}

// Width comes before height here, while AddKopf takes height first. Both are int32, so the
// compiler does not notice a swap.
std::int32_t PPDruckKopfCls::GetKopfAusmasse(const std::string& Name, std::int32_t& Breite, std::int32_t& Hoehe)
{
    Impl& im = *impl_;
    if (!im.root)
        return 0;
    return im.guarded("GetKopfAusmasse", {}, 0, [&] {
        KopfAusmasse(*im.root, Name, Breite, Hoehe);
        return 1;
    });
}

std::int32_t PPDruckKopfCls::DeleteKopf(const std::string& Name)
{
    Impl& im = *impl_;
    if (!im.root)
        return 0;
    return im.guarded("DeleteKopf", {}, 0, [&] {
        // The lookup throws 30002 for an unknown header, so nothing is removed or saved in that
        // case.
        im.root->removeEntry(im.kopf(Name));
        // Clearing the selection keeps later Add calls from writing into a header that no longer
        // exists.
        if (im.currentKopf == Name)
            im.currentKopf.clear();
        im.save();
        return 1;
    });
}

std::int32_t PPDruckKopfCls::RenameKopf(const std::string& Name, const std::string& NeuerName)
{
    Impl& im = *impl_;
    if (!im.root)
        return 0;
    return im.guarded("RenameKopf", {}, 0, [&] {
        const std::string k = im.kopf(Name);
        PruefeKopfName(NeuerName);
        // Renaming "bau" to "Bau" finds the header itself under the new name. The comparison lets
        // that change of case through and still refuses a name held by another entry.
        if ((im.root->hasStorage(NeuerName) || im.root->hasStream(NeuerName)) && !sameAscii(k, NeuerName))
            throw StorageFailure{30080};
        im.root->renameEntry(k, NeuerName);
        // The selection follows the new name, so Add calls after a rename still reach the same
        // header.
        if (im.currentKopf == Name)
            im.currentKopf = NeuerName;
        im.save();
        return 1;
    });
}

// Works on the named file and not on the open library. The result of CryptFile is returned as it
// is, without a message from here.
std::int32_t PPDruckKopfCls::DoFileCrypt(const std::string& FileName)
{
    return CryptFile(FileName.c_str(), impl_->key.c_str());
}

} // namespace prevora
