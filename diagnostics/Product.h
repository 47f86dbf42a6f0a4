// A product of the diagnostics program's control file ("Diagvel.ini" beside
// the program, or its local variant "Diagvel.yqdini"): the product's
// program and its version, its four folders from the registry, its setup
// identity, the capabilities that enable the repair and configuration
// commands, the previous version's settings key and the component files it
// needs, each with the version it must have.
//
// Control file, section of the product (numbers: leading decimal digits
// after blanks and a sign, 0 when none):
//   EXEName, RegRoot ("HKEY_LOCAL_MACHINE" exactly, else the current user),
//   RegRootDirectory, glExePfDirectory, glPrjPfDirectory, glTmpDirectory,
//   glStammDirectory, RegRootBoth, SetupGUID, SetupType, HasPPErrorLog,
//   SupportsNovalink, SupportsTracing, SupportsProductConfiguration,
//   PrevVersionRegRoot, PrevVersionRegRootDirectory,
//   PrevVersionRegUserEntries, ExcludedCopyPrevUserEntries, NumFiles,
//   File001 ... ("File%03d").
// A component entry is "name|version|TRUE|kind|location|classid"; empty
// fields are skipped; fewer than five fields (six for an OCX) make a faulty
// entry named "Fehlerhafter Eintrag!".
//
// Folders hold the registry values unchanged; file names are appended to
// them directly (the values end with "/"). A product loaded from a report
// file has no version reader bound, so nothing of it reads versions.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace gfx {
class Canvas;
}

namespace diagnostics {

// The kinds of a component entry.
enum ComponentKind : std::int32_t { ckDll = 1, ckOcx = 2, ckOther = 3, ckAssembly = 4 };
// Where a component belongs: the Exe folder, the system's library folder,
// or any other value: the name is a path of its own.
enum ComponentLocation : std::int16_t { clExeFolder = 1, clSystemFolder = 2 };

// Check flags of a component.
inline constexpr std::int32_t cfNotFound = 1;     // not found or not registered
inline constexpr std::int32_t cfWrongVersion = 2; // installed version too old

inline constexpr const char* faultyEntryName = "Fehlerhafter Eintrag!";

struct ComponentEntry {
    std::string name;             // field 1, or faultyEntryName
    std::string foundPath;        // where the file was found or is registered
    std::string requiredVersion;  // field 2
    std::string installedVersion; // "%d.%d.%d.%d" of the found file
    std::string status;           // texts of the check and of registration
    std::string classId;          // field 6 (OCX)
    std::uint32_t versionHigh = 0; // installed file version, major << 16 | minor
    std::uint32_t versionLow = 0;  // build << 16 | revision
    std::int16_t location = 0;
    std::int32_t kind = 0;
    std::int32_t checkFlags = 0;
    bool registrable = false;
    bool faulty = false;

    bool operator==(const ComponentEntry&) const = default;
};

// Parses one control-file component entry (the value of a FileNNN key).
ComponentEntry ParseComponentEntry(std::string_view value);

// The pieces of a "|"-separated control-file list, empty pieces skipped.
std::vector<std::string> SplitBarList(std::string_view value);

// The leading decimal number of a control-file value: blanks skipped, an
// optional sign, digits (wrapping at 32 bits); 0 when there are none.
std::int32_t ControlFileNumber(std::string_view text);

class CProduct {
public:
    // An empty product (all texts empty, numbers 0, no version reader):
    // what a report file's record is read into.
    CProduct();
    // The product of a control-file section: reads its values, its folders
    // from the registry, the version of its program (which makes it
    // installed), the size of the print server's error log and the comment.
    explicit CProduct(const std::string& section);

    // Reads NumFiles and the FileNNN entries and checks every entry with
    // its Ok text. An empty value adds no entry.
    void LoadComponentList();

    bool IsInstalled() const { return m_installed != 0; }
    std::string GetName() const { return m_strName; }
    std::string GetExeName() const { return m_strExeName; }
    std::string GetExeFolder() const { return m_strExeFolder; }
    std::string GetSetupGUID() const { return m_strSetupId; }
    std::int32_t IsNovalinkSupported() const { return m_supportsNovalink; }
    std::int32_t IsTracingSupported() const { return m_supportsTracing; }
    std::int32_t IsProductConfigurationSupported() const { return m_supportsProductConfiguration; }

    // The version of a file from its version note: "%d.%d.%d.%d", with the
    // date " (DD.MM.YYYY hh:mm:ss)" of its last write in UTC when asked
    // for. False (outputs unchanged) without a version reader, for a path
    // over 259 characters and for a file without version.
    bool GetFileVersion(const std::string& path, bool withDate, std::string& version,
                        std::uint32_t* high = nullptr, std::uint32_t* low = nullptr) const;

    // The names of the components (each cut to 259 characters), only the
    // registrable ones when asked, in list order.
    std::vector<std::string> GetComponentNames(bool onlyRegistrable) const;

    // Paints the product's section of the report page with its left edge
    // at x and its top at y (device units of dc) and gives the y where the
    // page goes on; 0, with nothing painted, when a font cannot be made.
    // Table texts are clipped to their cells.
    int DrawSection(gfx::Canvas& dc, int x, int y) const;

    // ---- component check
    // Finds the entry's file (OCX: its registration), reads its version and
    // compares it with the required one; writes status and flags.
    void CheckComponent(ComponentEntry& entry, bool okTexts);
    bool FindComponentFile(ComponentEntry& entry) const;
    bool CheckComponentRegistration(ComponentEntry& entry);
    // Deletes the found files of the entries of kind with a wrong version
    // (only inside the product's own four folders: a path leaving them is
    // not touched). Gives 0.
    int DeleteFilesOfWrongVersion(std::int32_t kind);

    // ---- registration
    // 1 the steps ran, 0 not registrable or not loadable/startable.
    int RegisterComponent(ComponentEntry& entry);
    // Group 1: DLL and assembly entries, group 2: OCX entries; every entry
    // is emptied and checked again without Ok texts.
    void RegisterComponents(int group);
    // True when a registrable entry of that name (any case) registered.
    bool RegisterComponentByName(const char* fileName);

    // ---- setup reset: 1 success, 0 failure.
    int ResetSetup();

    // ---- takeover of the previous version's settings
    bool HasPreviousVersionSettings();
    int CopyPreviousVersionSettings();

    // ---- tracing and product option values (current user)
    std::string GetTraceLogFile() const;
    void SetTraceLogFile(const std::string& path);
    int GetTraceLevel() const;
    void SetTraceLevel(int level);
    bool GetTraceMethods() const;
    void SetTraceMethods(bool on);
    bool GetMdiChildEscUnload() const;
    void SetMdiChildEscUnload(bool on);
    // The temp folder with a closing "/" followed by "TraceLog.log".
    std::string GetDefaultTraceLogFile() const;
    // "Tracing Aktiv (x.x KB)", "EscUnload Aktiv", both joined by "; ", or "".
    std::string BuildComment() const;

    // Members, in the order the product keeps them.
    bool m_versionBound = false; // the version reader is bound (not for a loaded product)
    std::string m_strName;
    std::string m_strExeName;
    std::string m_strVersion;
    std::string m_strExeFolder, m_strExeFolderState;
    std::string m_strDataFolder, m_strDataFolderState;
    std::string m_strMasterFolder, m_strMasterFolderState;
    std::string m_strTempFolder, m_strTempFolderState;
    std::string m_strSetupId;
    std::string m_strPrintErrorLogSize;
    std::string m_strComment;
    std::string m_strSystemFolder;
    std::vector<ComponentEntry> m_components;
    std::int32_t m_hasPrintErrorLog = 0;
    std::int32_t m_supportsNovalink = 0;
    std::int32_t m_supportsTracing = 0;
    std::int32_t m_supportsProductConfiguration = 0;
    std::int32_t m_setupType = 0;
    std::string m_strPrevRoot, m_strPrevPath, m_strPrevUserEntries, m_strExcludedEntries;
    std::string m_strProgramKey;
    std::string m_strSettingsRoot;
    std::int32_t m_installed = 0;

private:
    void ReadPrintErrorLogSize();
};

// The section's column positions P0..P6 on dc, offsets from its left edge:
// 0, 150, 200, 490, 580, 690, 820, times dpi / 72 (whole) when printing.
std::array<int, 7> SectionColumns(const gfx::Canvas& dc);

// The system's library folder, which stands where the Windows system
// folder stood: $CUSTRA_SYSTEM_FOLDER when set, else the multiarch library
// folder of this machine.
std::string SystemFolder();

} // namespace diagnostics
