// Word and HTML files: LibreOffice, the office kept for the program run,
// turns them into RTF for the reader, and the document's RTF into a Word
// file, each in a private folder.
#include "platform/wordproc/TextControl.h"

#include "platform/base/Error.h"
#include "platform/base/Strings.h"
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

// A job of LibreOffice in the private folder tmp: source into filter, the
// result in tmp's folder into.
files::OfficeJob officeJob(const std::string& source, const std::string& filter, const files::PrivateFolder& tmp,
                           const std::string& into)
{
    files::OfficeJob job;
    job.source = source;
    job.filter = filter;
    job.outDir = tmp.path() + "/" + into;
    job.profile = tmp.path() + "/profil";
    return job;
}

// The text between the end of the first tag <name ...> of xml at or after
// from and its closing tag; nullopt when there is none, "" for <name .../>.
std::optional<std::string> elementText(const std::string& xml, const std::string& name, std::size_t from = 0)
{
    for (std::size_t at = xml.find("<" + name, from); at != std::string::npos; at = xml.find("<" + name, at + 1)) {
        const char after = at + 1 + name.size() < xml.size() ? xml[at + 1 + name.size()] : '\0';
        if (after != ' ' && after != '>' && after != '/')
            continue; // a longer name ("style:header-first" for "style:header")
        const std::size_t close = xml.find('>', at);
        if (close == std::string::npos)
            return std::nullopt;
        if (xml[close - 1] == '/')
            return std::string();
        const std::size_t end = xml.find("</" + name + ">", close);
        if (end == std::string::npos)
            return std::nullopt;
        return xml.substr(close + 1, end - close - 1);
    }
    return std::nullopt;
}

// The master page of the ODF text xml that its body starts on: the first
// one a paragraph style names, else "Standard", else the first.
std::string firstMasterPage(const std::string& xml)
{
    const std::string masters = elementText(xml, "office:master-styles").value_or(std::string());
    const std::string automatic = elementText(xml, "office:automatic-styles").value_or(std::string());
    std::string name = "Standard";
    const std::size_t named = automatic.find("style:master-page-name=\"");
    if (named != std::string::npos) {
        const std::size_t from = named + 24;
        const std::string n = automatic.substr(from, automatic.find('"', from) - from);
        if (!n.empty())
            name = n;
    }
    std::size_t at = masters.find("<style:master-page style:name=\"" + name + "\"");
    if (at == std::string::npos)
        at = masters.find("<style:master-page ");
    if (at == std::string::npos)
        return {};
    const std::size_t end = masters.find("</style:master-page>", at);
    return masters.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

// xml with body as its text and master pages without headers and footers.
std::string odfWithBody(const std::string& xml, const std::string& body)
{
    std::string out = xml;
    const std::size_t mFrom = out.find("<office:master-styles>"), mTo = out.find("</office:master-styles>");
    if (mFrom != std::string::npos && mTo != std::string::npos) {
        std::string masters = out.substr(mFrom, mTo - mFrom);
        std::string plain;
        for (std::size_t at = 0;;) {
            const std::size_t open = masters.find("<style:master-page ", at);
            if (open == std::string::npos) {
                plain += masters.substr(at);
                break;
            }
            const std::size_t tagEnd = masters.find('>', open);
            plain += masters.substr(at, open - at);
            if (masters[tagEnd - 1] == '/') {
                plain += masters.substr(open, tagEnd + 1 - open);
                at = tagEnd + 1;
                continue;
            }
            plain += masters.substr(open, tagEnd - open) + "/>";
            const std::size_t close = masters.find("</style:master-page>", tagEnd);
            at = close == std::string::npos ? masters.size() : close + 20;
        }
        out.replace(mFrom, mTo - mFrom, plain);
    }
    const std::size_t tFrom = out.find("<office:text");
    const std::size_t tOpen = tFrom == std::string::npos ? tFrom : out.find('>', tFrom);
    const std::size_t tTo = out.find("</office:text>");
    if (tOpen != std::string::npos && tTo != std::string::npos)
        out.replace(tOpen + 1, tTo - tOpen - 1, body);
    return out;
}

} // namespace

RtfSectionParts TextControl::officeFirstPageParts(const std::string& file) const
{
    RtfSectionParts out;
    const std::string source = Name() + ".Load";
    const files::OfficeTexts texts{kNotInstalled, "LibreOffice hat die Datei '" + file + "' nicht umgewandelt.",
                                   "LibreOffice hat die Datei '" + file + "' nicht rechtzeitig umgewandelt."};
    try {
        files::PrivateFolder tmp("custra-txconv-");
        const files::OfficeJob job = officeJob(file, "fodt:OpenDocument Text Flat XML", tmp, "odf");
        const std::string xml = readWhole(files::convertInKeptOffice(job, texts, source), source);
        const std::string page = firstMasterPage(xml);
        const std::pair<const char*, std::optional<Document>*> kinds[] = {{"style:header-first", &out.firstHeader},
                                                                          {"style:footer-first", &out.firstFooter}};
        int n = 0;
        for (const auto& [tag, into] : kinds) {
            const std::optional<std::string> body = elementText(page, tag);
            if (!body)
                continue;
            Document d;
            if (!base::Trim(*body).empty()) {
                // The part alone as the body of the same document, in RTF.
                const files::OfficeJob part = officeJob(tmp.path() + "/teil" + std::to_string(++n) + ".fodt",
                                                        "rtf:Rich Text Format", tmp, "rtf");
                {
                    std::ofstream o(part.source, std::ios::binary);
                    o << odfWithBody(xml, *body);
                }
                const std::string rtf = readWhole(files::convertInKeptOffice(part, texts, source), source);
                RtfSectionParts ignored;
                RtfError error;
                RtfWarning warning;
                if (!readRtf(rtf, d, ignored, error, warning))
                    continue;
            }
            *into = std::move(d);
        }
    } catch (const base::RuntimeError&) {
        // The first page's parts come on top of a file read already: without
        // them it shows the usual ones, as before.
        return {};
    }
    out.titlePage = out.firstHeader || out.firstFooter;
    return out;
}

std::string TextControl::officeFileAsRtf(const std::string& file, std::int16_t format) const
{
    const std::string source = Name() + ".Load";
    if (files::officeProgram().empty())
        throw base::RuntimeError(429, kNotInstalled, source);
    files::PrivateFolder tmp("custra-txconv-");
    files::OfficeJob job = officeJob(file, "rtf:Rich Text Format", tmp, "aus");
    // Without it an HTML file opens as a web document, which has no RTF export.
    if (format == fmtHtml)
        job.inFilter = "HTML (StarWriter)";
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
