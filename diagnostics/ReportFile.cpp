// Writing and reading the report file (.yq4d); the layout is in DiagvelDoc.h.
#include "diagnostics/DiagvelDoc.h"

#include "diagnostics/ReportArchive.h"
#include "platform/base/Error.h"

namespace diagnostics {

namespace {

// The fewest bytes a record can take: its numbers and an empty prefix byte
// for each text. The reader bounds each count with them.
constexpr std::size_t minComponentRecord = 4 + 4 + 4 + 4 + 4 + 2 + 6;
// Version, eleven texts, the installed flag, the print error log text and the component count: 24
// bytes. The comment text is left out because records up to version 3 lack it, and counting it
// could refuse a valid old file.
constexpr std::size_t minProductRecord = 4 + 11 + 4 + 1 + 4;
// Eleven texts, the attributes, two flag bytes and the status: 21 bytes. A field added to the
// record in a later version must not raise this while older files are still read.
constexpr std::size_t minPrinterRecord = 11 + 4 + 1 + 1 + 4;

} // namespace

// The record has no field names or tags, so the order of these calls is the format. ReadProduct
// must make the matching calls in the same order; one swapped or missing field shifts everything
// after it.
void WriteProduct(ArchiveWriter& ar, const CProduct& p)
{
    // Each product carries its own version, apart from the report's, and ReadProduct decides by it
    // whether a comment follows.
    ar.writeInt32(productRecordVersion);
    ar.writeText(p.m_strDataFolder);
    ar.writeText(p.m_strDataFolderState);
    ar.writeText(p.m_strExeName);
    ar.writeText(p.m_strExeFolder);
    ar.writeText(p.m_strExeFolderState);
    ar.writeText(p.m_strVersion);
    ar.writeText(p.m_strName);
    ar.writeText(p.m_strMasterFolder);
    ar.writeText(p.m_strMasterFolderState);
    ar.writeText(p.m_strTempFolder);
    ar.writeText(p.m_strTempFolderState);
    ar.writeInt32(p.m_installed != 0 ? 1 : 0);
    ar.writeText(p.m_strPrintErrorLogSize);
    ar.writeText(p.m_strComment);
    // Must equal the number of records that follow, because the reader has no other sign of where
    // the list ends.
    ar.writeInt32(static_cast<std::int32_t>(p.m_components.size()));
    for (const ComponentEntry& e : p.m_components) {
        ar.writeInt32(e.faulty ? 1 : 0);
        ar.writeInt32(e.registrable ? 1 : 0);
        ar.writeUInt32(e.versionHigh);
        ar.writeUInt32(e.versionLow);
        ar.writeInt32(e.kind);
        ar.writeInt16(e.location);
        ar.writeText(e.classId);
        ar.writeText(e.name);
        ar.writeText(e.foundPath);
        ar.writeText(e.installedVersion);
        ar.writeText(e.requiredVersion);
        ar.writeText(e.status);
    }
}

// Components are appended without clearing, so p should be a fresh product, as Load passes it. A
// throw midway leaves p partly filled.
void ReadProduct(ArchiveReader& ar, CProduct& p)
{
    const std::int32_t version = ar.readInt32();
    p.m_strDataFolder = ar.readText();
    p.m_strDataFolderState = ar.readText();
    p.m_strExeName = ar.readText();
    p.m_strExeFolder = ar.readText();
    p.m_strExeFolderState = ar.readText();
    p.m_strVersion = ar.readText();
    p.m_strName = ar.readText();
    p.m_strMasterFolder = ar.readText();
    p.m_strMasterFolderState = ar.readText();
    p.m_strTempFolder = ar.readText();
    p.m_strTempFolderState = ar.readText();
    p.m_installed = ar.readInt32() != 0 ? 1 : 0;
    p.m_strPrintErrorLogSize = ar.readText();
    // Records up to version 3 have no comment. Reading one anyway would take the first byte of the
    // component count for a text prefix.
    if (version > 3)
        p.m_strComment = ar.readText();
    // Taken in its own statement: as an argument beside readInt32() it could be evaluated after
    // the count was consumed, and an error would name the wrong offset.
    const std::size_t at = ar.offset();
    // The bound applies to the bytes behind the count. With 60 left and at least 28 per component,
    // 2 pass and 3 throw before any record is read.
    const std::int32_t m = ar.checkedCount(ar.readInt32(), minComponentRecord, at);
    for (std::int32_t i = 0; i < m; ++i) {
        ComponentEntry e;
        e.faulty = ar.readInt32() != 0;
        e.registrable = ar.readInt32() != 0;
        e.versionHigh = ar.readUInt32();
        e.versionLow = ar.readUInt32();
        e.kind = ar.readInt32();
        e.location = ar.readInt16();
        e.classId = ar.readText();
        e.name = ar.readText();
        e.foundPath = ar.readText();
        e.installedVersion = ar.readText();
        e.requiredVersion = ar.readText();
        e.status = ar.readText();
        p.m_components.push_back(std::move(e));
    }
}

void WritePrinters(ArchiveWriter& ar, const CPrinterList& printers)
{
    // GetCount gives 16 bits, but the file holds the count as an int32, which is what ReadPrinters
    // takes.
    const std::int16_t count = printers.GetCount();
    ar.writeInt32(count);
    for (int i = 0; i < count; ++i) {
        const PrinterEntry& p = *printers.GetPrinter(i);
        const PrinterDriverEntry& d = *printers.GetDriver(i);
        ar.writeText(p.attributeText);
        ar.writeUInt32(p.attributes);
        ar.writeByte(p.isDefault ? 1 : 0);
        ar.writeText(p.driverName);
        ar.writeByte(p.driverBroken ? 1 : 0);
        ar.writeText(p.port);
        ar.writeText(p.printerName);
        ar.writeText(p.server);
        ar.writeUInt32(p.status);
        ar.writeText(p.statusText);
        // The driver's fields follow the printer's in the same record, without a count or version
        // of their own. The driver name therefore occurs twice, once from each entry.
        ar.writeText(d.driverName);
        ar.writeText(d.driverFile);
        ar.writeText(d.environment);
        ar.writeText(d.languageText);
        ar.writeText(d.versionText);
    }
}

// Replaces the list's contents. An error midway leaves it partly filled, so Load hands in a local
// list.
void ReadPrinters(ArchiveReader& ar, CPrinterList& printers)
{
    printers.Clear();
    const std::size_t at = ar.offset();
    const std::int32_t k = ar.checkedCount(ar.readInt32(), minPrinterRecord, at);
    for (std::int32_t i = 0; i < k; ++i) {
        PrinterEntry p;
        PrinterDriverEntry d;
        p.attributeText = ar.readText();
        p.attributes = ar.readUInt32();
        // Any nonzero byte counts as set and is kept as 1, so storing the report again writes a
        // plain 0 or 1.
        p.isDefault = ar.readByte() != 0 ? 1 : 0;
        p.driverName = ar.readText();
        p.driverBroken = ar.readByte() != 0 ? 1 : 0;
        p.port = ar.readText();
        p.printerName = ar.readText();
        p.server = ar.readText();
        p.status = ar.readUInt32();
        p.statusText = ar.readText();
        d.driverName = ar.readText();
        d.driverFile = ar.readText();
        d.environment = ar.readText();
        d.languageText = ar.readText();
        d.versionText = ar.readText();
        // Printer and driver are added as a pair, because WritePrinters and the report page fetch
        // both by the same index.
        printers.Add(std::move(p), std::move(d));
    }
}

// Writes the current layout only, while Load also accepts older ones. A change in order or fields
// here needs a new reportVersion and a matching branch in Load.
std::string CDiagvelDoc::Store() const
{
    ArchiveWriter ar;
    ar.writeText(reportHeader);
    ar.writeInt32(reportVersion);
    // Holds a position in the layout: Load reads a text here and drops it. Leaving it out would
    // shift all later fields.
    ar.writeText("");
    ar.writeText("");
    ar.writeText(m_strVolumeSerial);
    ar.writeText("");
    ar.writeText(m_strOSName);
    ar.writeText(m_strOSVersion);
    ar.writeText(m_strProductId);
    ar.writeText(m_strRegisteredOrganization);
    ar.writeText(m_strRegisteredOwner);
    ar.writeText(m_strSystemDirectory);
    ar.writeText("");
    ar.writeText(m_strUserName);
    ar.writeText(m_strIEVersion);
    ar.writeText(m_strRemarks);
    ar.writeText(m_strDateTime);
    ar.writeInt32(static_cast<std::int32_t>(m_products.size()));
    for (const auto& p : m_products)
        WriteProduct(ar, *p);
    WritePrinters(ar, m_printers);
    // These texts stand behind the printers because older versions end earlier: Load expects the
    // first six from version 4 and the .NET text from version 5.
    ar.writeText(m_strDisplay);
    ar.writeText(m_strShortDateFormat);
    ar.writeText(m_strLongDateFormat);
    ar.writeText(m_strTimeFormat);
    ar.writeText(m_strNumberFormat);
    ar.writeText(m_strLanguage);
    ar.writeText(m_strDotNetVersions);
    return ar.bytes();
}

// There are two ways to fail: false means the file is not a report, while damage behind a valid
// header throws base::RuntimeError. In both cases the document keeps its old contents.
bool CDiagvelDoc::Load(std::string_view bytes, const std::string& fileName)
{
    ArchiveReader ar(bytes, fileName);
    // A file too short for its header text is foreign as well.
    std::string header;
    // Only the header read is guarded. Later errors must reach the caller, since they concern a
    // recognised report.
    try {
        header = ar.readText();
    } catch (const base::RuntimeError&) {
        // No complete header text: not a report of ours.
        return false;
    }
    if (header != reportHeader)
        return false;
    // Read into a fresh document, taken over only when the whole file read.
    SystemData s;
    std::vector<std::unique_ptr<CProduct>> products;
    CPrinterList printers;
    const std::int32_t v = ar.readInt32();
    ar.readText();
    ar.readText();
    s.m_strVolumeSerial = ar.readText();
    ar.readText();
    s.m_strOSName = ar.readText();
    s.m_strOSVersion = ar.readText();
    s.m_strProductId = ar.readText();
    s.m_strRegisteredOrganization = ar.readText();
    s.m_strRegisteredOwner = ar.readText();
    s.m_strSystemDirectory = ar.readText();
    ar.readText();
    s.m_strUserName = ar.readText();
    s.m_strIEVersion = ar.readText();
    s.m_strRemarks = ar.readText();
    s.m_strDateTime = ar.readText();
    const std::size_t at = ar.offset();
    const std::int32_t n = ar.checkedCount(ar.readInt32(), minProductRecord, at);
    for (std::int32_t i = 0; i < n; ++i) {
        // ReadProduct may throw; the unfinished product and those before it are then released with
        // the locals.
        auto p = std::make_unique<CProduct>();
        ReadProduct(ar, *p);
        products.push_back(std::move(p));
    }
    ReadPrinters(ar, printers);
    if (v > 3) {
        s.m_strDisplay = ar.readText();
        s.m_strShortDateFormat = ar.readText();
        s.m_strLongDateFormat = ar.readText();
        s.m_strTimeFormat = ar.readText();
        s.m_strNumberFormat = ar.readText();
        s.m_strLanguage = ar.readText();
    }
    // "n.a." marks a report that never recorded this, and DrawReport then omits the line. An empty
    // text from version 5 on is shown as "Nicht vorhanden" instead.
    s.m_strDotNetVersions = v >= 5 ? ar.readText() : std::string("n.a.");
    // Assigns only the SystemData part of the document; products, printers and title follow
    // separately. Nothing is read from the file after this point, so a damaged file cannot leave a
    // mix of old and new data.
    static_cast<SystemData&>(*this) = std::move(s);
    m_products = std::move(products);
    m_printers = std::move(printers);
    m_title = fileName;
    return true;
}

} // namespace diagnostics
