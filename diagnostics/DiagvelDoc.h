// The diagnostics report: the machine's system data, the installed
// products of the control file with their components, and the printers.
// A local profile fills it from this machine (OnNewDocument); a report file
// (.yq4d) made on any machine fills it again (Load).
//
// Report file layout (little-endian; texts and numbers as ReportArchive.h):
//
//   #  field                           type    notes
//   1  header                          text    "YQD V001" (prefix byte 8)
//   2  document version v              int32   5 when written
//   3  reserved                        text    written empty, read and ignored
//   4  reserved                        text    "
//   5  m_strVolumeSerial               text
//   6  reserved                        text    "
//   7  m_strOSName                     text
//   8  m_strOSVersion                  text
//   9  m_strProductId                  text
//  10  m_strRegisteredOrganization     text
//  11  m_strRegisteredOwner            text
//  12  m_strSystemDirectory            text
//  13  reserved                        text    "
//  14  m_strUserName                   text
//  15  m_strIEVersion                  text
//  16  m_strRemarks                    text
//  17  m_strDateTime                   text
//  18  product count n                 int32   n <= 0: none
//  19  n product records                       (Product record below)
//  20  printer block                           (Printer block below)
//  21  m_strDisplay                    text    only when v > 3
//  22  m_strShortDateFormat            text    only when v > 3
//  23  m_strLongDateFormat             text    only when v > 3
//  24  m_strTimeFormat                 text    only when v > 3
//  25  m_strNumberFormat               text    only when v > 3
//  26  m_strLanguage                   text    only when v > 3
//  27  m_strDotNetVersions             text    only when v >= 5, else "n.a."
//
// Product record (p = its field 1):
//   1 record version int32 (4 written); 2 data folder; 3 its state; 4 exe
//   name; 5 Exe folder; 6 its state; 7 version; 8 name; 9 master-data
//   folder; 10 its state; 11 temp folder; 12 its state (texts); 13 installed
//   flag32; 14 print-error-log size text; 15 comment text (always written,
//   read only when p > 3); 16 component count m int32; 17 m records.
// Component record:
//   faulty flag32, registrable flag32, version high uint32, version low
//   uint32, kind int32, location int16, then the texts class id, name, found
//   path, installed version, required version, status.
// Printer block: count k int32 (-1 written for an empty list; k <= 0 ends
//   the block), then k records: attribute text, attributes int32, default
//   flag8, driver name text, driver broken flag8, port, printer name,
//   server (texts), status int32, status text, then the driver's name,
//   file, environment, language text and version text.
//
// Counts are checked against the bytes that are left, so a damaged count
// is refused instead of read as millions of records. A failed read leaves
// the document as it was.
#pragma once

#include "diagnostics/PrinterList.h"
#include "diagnostics/Product.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace gfx {
class Canvas;
}

namespace diagnostics {

class ArchiveReader;
class ArchiveWriter;

inline constexpr const char* reportHeader = "YQD V001";
inline constexpr std::int32_t reportVersion = 5;
inline constexpr std::int32_t productRecordVersion = 4;

// The system data of a report (everything but products and printers).
struct SystemData {
    std::string m_strOSName;
    std::string m_strOSVersion;
    std::string m_strProductId;
    std::string m_strRegisteredOrganization;
    std::string m_strRegisteredOwner;
    std::string m_strUserName;
    std::string m_strVolumeSerial;
    std::string m_strSystemDirectory;
    std::string m_strIEVersion;
    std::string m_strRemarks;
    std::string m_strDateTime;
    std::string m_strDisplay;
    std::string m_strShortDateFormat;
    std::string m_strLongDateFormat;
    std::string m_strTimeFormat;
    std::string m_strNumberFormat;
    std::string m_strLanguage;
    std::string m_strDotNetVersions;
    bool operator==(const SystemData&) const = default;
};

// The registry dump of the family's two roots (current user, then the
// machine) as INI text: one section per key with plain string values,
// subkeys before their key; values whose names speak of a password are
// left out, and so are lines an INI file cannot hold.
std::string RegistryDumpText();
// The start protocol of a product: the Exe folder, the EXE name without
// its last extension, ".INT".
std::string StartProtocolPath(const CProduct& product);
// A new owner-only folder for the files of one mail (inside the user's
// cache, "Diagvel/mail-XXXXXX"), made exclusively; "" when none can be made.
std::string MakeMailFolder();
// Removes the mail folders that earlier runs left (called at the start).
void ClearMailFolders();

// One product record of the report file.
void WriteProduct(ArchiveWriter& ar, const CProduct& product);
void ReadProduct(ArchiveReader& ar, CProduct& product);
// The printer block.
void WritePrinters(ArchiveWriter& ar, const CPrinterList& printers);
void ReadPrinters(ArchiveReader& ar, CPrinterList& printers);

class CDiagvelDoc : public SystemData {
public:
    std::vector<std::unique_ptr<CProduct>> m_products;
    CPrinterList m_printers;
    std::string m_title;
    // The hot line's fax number of the program's settings, in the title line.
    std::string m_strHotlineFaxNumber;

    // Paints the report with its top at the first line (screen: y 10, label
    // column 30, values at 230; printer: y 0, labels at 150, values at
    // 150 + 200 x (dpi / 72)) and gives the y below the last line; 0, with
    // nothing painted, when a report font cannot be made.
    int DrawReport(gfx::Canvas& dc) const;

    // The report file's bytes.
    std::string Store() const;
    // Reads a report file's bytes; fileName names it in messages. False for
    // a file whose header is not "YQD V001" (the document unchanged); a
    // damaged file throws base::RuntimeError 57 naming file and offset, and
    // leaves the document unchanged too.
    bool Load(std::string_view bytes, const std::string& fileName);

    // Builds the local profile of this machine from the control file in
    // the current folder: false (after the warning) when there is none.
    bool OnNewDocument();
    // Takes the control file of the current folder (Diagvel.yqdini, else
    // Diagvel.ini) as the one in use; false when there is none, after the
    // warning when warn is set.
    static bool FindControlFile(bool warn);
    // Rebuilds m_products from the control file: the installed products of
    // ProductList, each with its checked component list.
    void LoadProducts();

    // ---- the program's commands (message boxes carry the title "Diagvel")
    // The folder of the program (Servalo lies there; write access to it
    // counts as administrator rights).
    std::string m_strProgramFolder;
    // The rights test of the repair and configuration commands (by default
    // IsAdministrator with the program folder).
    std::function<bool(bool platformCheck)> m_isAdministrator;
    // Repaints the view (the commands that change the products call it).
    std::function<void()> m_updateAllViews;
    // The last open was a registration request or a foreign file.
    bool m_bOpenRefused = false;

    // The product choice of every product command: the installed products
    // in dialog 131 under caption; nullptr when cancelled or none listed.
    CProduct* ChooseProduct(const std::string& caption);
    // Opens a report file or offers a shared library for registration.
    // True only when a report was read; otherwise the report, its title and
    // its path stay as they were.
    bool OnOpenDocument(const std::string& path);
    // Writes the report file (replacing the old one only when complete);
    // the title becomes the file's name. False after the error box.
    bool OnSaveDocument(const std::string& path, bool keepTitle = false);
    // Whether a menu or tool-bar command is enabled now.
    bool IsCommandEnabled(int id) const;

    // Repair commands.
    void RegisterProductFiles(int kind);
    void RegisterChosenFiles();
    void DeleteWrongVersionFiles(int kind);
    void ResetSetupInformation();
    // Asks, then registers the file at path; the caller's open fails.
    void RegisterOpenedFile(const std::string& path);

    // Hot-line mail: the recipient of the program's settings.
    std::string m_strHotlineMailName;
    std::string m_strHotlineMailAddress;
    // Reads the three hot-line settings (section "Hotline" of the control
    // file in use).
    void ReadHotlineSettings();
    void MailReport();
    void MailPrintErrorLog();
    void DeletePrintErrorLog();
    void MailStartProtocol();
    void MailTraceLog();

    // Configuration commands.
    void ConfigureUpdateService();
    void TakeOverPreviousSettings();
    void ConfigureTracing();
    void ConfigureProduct();

private:
    bool isAdministrator(bool platformCheck) const;
    bool mayRegister() const;
    void mailProductLog(const char* caption, std::string (*logOf)(const CProduct&), const char* missing,
                        const char* subject, const char* attachment);
    void updateAllViews() const;
};

} // namespace diagnostics
