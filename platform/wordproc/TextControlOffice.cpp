// Word and HTML files: LibreOffice, run headless in a private folder with a
// profile of its own, turns them into RTF for the reader, and the
// document's RTF into a Word file.
#include "platform/wordproc/TextControl.h"

#include "platform/base/Error.h"
#include "platform/files/Office.h"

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
    job.filter = "rtf";
    // Without it an HTML file opens as a web document, which has no RTF export.
    if (format == fmtHtml)
        job.inFilter = "HTML (StarWriter)";
    job.outDir = tmp.path() + "/aus";
    job.profile = tmp.path() + "/profil";
    const std::string made =
        files::convertWithOffice(job,
                                 {kNotInstalled, "LibreOffice hat die Datei '" + file + "' nicht in RTF umgewandelt.",
                                  "LibreOffice hat die Datei '" + file + "' nicht rechtzeitig umgewandelt."},
                                 source);
    return readWhole(made, source);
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
        out << save(fmtRtf, false);
        if (!out.flush())
            throw base::RuntimeError(75, "Der RTF-Text kann nicht zwischengespeichert werden.", source);
    }
    job.filter = "doc:MS Word 97";
    job.outDir = tmp.path() + "/aus";
    job.profile = tmp.path() + "/profil";
    const std::string made = files::convertWithOffice(
        job,
        {kNotInstalled, "LibreOffice hat kein Word-Dokument geschrieben.",
         "LibreOffice hat das Word-Dokument nicht rechtzeitig geschrieben."},
        source);
    files::replaceWithFile(made, file, source);
}

} // namespace wordproc
