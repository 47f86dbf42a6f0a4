// Word and HTML files: LibreOffice, the office kept for the program run,
// turns them into RTF for the reader, and the document's RTF into a Word
// file, each in a private folder.
#include "platform/wordproc/TextControl.h"

#include "platform/base/Error.h"
#include "platform/files/Office.h"
#include "platform/wordproc/Rtf.h"

#include <fstream>
#include <sstream>

namespace wordproc {

namespace {

const char* const kNotInstalled = "LibreOffice ist nicht installiert: Word- und HTML-Dateien sind nicht verfügbar.";

std::string readWhole(const std::string& path, const std::string& context)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw base::RuntimeError(75, {}, context);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

} // namespace

std::string TextControl::officeFileAsRtf(const std::string& file, std::int16_t format) const
{
    const std::string source = Name() + ".Load";
    if (files::officeProgram().empty())
        throw base::RuntimeError(429, kNotInstalled, source);
    files::PrivateFolder tmp("custra-txconv-");
    files::OfficeJob job;
    job.source = file;
    job.filter = "rtf:Rich Text Format";
    // Without it an HTML file opens as a web document, which has no RTF export.
    if (format == fmtHtml)
        job.inFilter = "HTML (StarWriter)";
    job.outDir = tmp.path() + "/aus";
    job.profile = tmp.path() + "/profil";
    const std::string made =
        files::convertInKeptOffice(job,
                                 {kNotInstalled, "LibreOffice hat die Datei '" + file + "' nicht in RTF umgewandelt.",
                                  "LibreOffice hat die Datei '" + file + "' nicht rechtzeitig umgewandelt."},
                                 source);
    return readWhole(made, source);
}

std::string TextControl::exchangeRtf() const
{
    RtfParts parts;
    static const std::pair<std::int32_t, const char*> kinds[] = {
        {1, "header"}, {2, "headerf"}, {4, "footer"}, {8, "footerf"}};
    // With a first-page part the file has a first page of its own: its
    // other part is the page's usual one, as the control prints it.
    const bool firstPage = (partsPresent_ & (2 | 8)) != 0;
    for (const auto& [part, word] : kinds) {
        std::int32_t from = part;
        if (firstPage && (part == 2 || part == 8) && !(partsPresent_ & part))
            from = part == 2 ? 1 : 4;
        if (const Document* d = partDocument(from); d && (partsPresent_ & from))
            parts.parts.push_back({word, d});
    }
    if (partsPresent_ & 1)
        parts.headerDistance = partDistance(1);
    if (partsPresent_ & 4)
        parts.footerDistance = partDistance(4);
    return writeRtfForExchange(*partDocument(16), parts);
}

void TextControl::saveWordFile(const std::string& file) const
{
    const std::string source = Name() + ".Save";
    if (files::officeProgram().empty())
        throw base::RuntimeError(429, kNotInstalled, source);
    files::PrivateFolder tmp("custra-txconv-");
    files::OfficeJob job;
    job.source = tmp.path() + "/dokument.rtf";
    {
        std::ofstream out(job.source, std::ios::binary);
        // The headers and footers go along as the section's own: the main
        // text's RTF alone would drop them from the Word file.
        out << exchangeRtf();
        if (!out.flush())
            throw base::RuntimeError(75, "Der RTF-Text kann nicht zwischengespeichert werden.", source);
    }
    // A name ending in ".docx" gets a file of Word 2007 and later, any
    // other a Word 97 file.
    std::string tail = file.size() > 5 ? file.substr(file.size() - 5) : std::string();
    for (char& c : tail)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    const bool ooxml = tail == ".docx";
    job.filter = ooxml ? "docx:MS Word 2007 XML" : "doc:MS Word 97";
    job.outDir = tmp.path() + "/aus";
    job.profile = tmp.path() + "/profil";
    const std::string made = files::convertInKeptOffice(
        job,
        {kNotInstalled, "LibreOffice hat kein Word-Dokument geschrieben.",
         "LibreOffice hat das Word-Dokument nicht rechtzeitig geschrieben."},
        source);
    files::replaceWithFile(made, file, source);
}

} // namespace wordproc
