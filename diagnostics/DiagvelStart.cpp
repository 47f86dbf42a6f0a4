#include "diagnostics/DiagvelStart.h"

#include "diagnostics/CMainFrame.h"
#include "diagnostics/DiagvelDoc.h"
#include "platform/files/FileSystem.h"
#include "platform/files/Process.h"
#include "platform/forms/Forms.h"

#include <cstdlib>
#include <filesystem>

namespace diagnostics {

namespace fs = std::filesystem;

namespace {

// Writes text into file unless it holds it already. False when it cannot be
// written; written tells whether it was.
bool writeIfChanged(const fs::path& file, const std::string& text, bool& written)
{
    written = false;
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    if (fs::file_size(file, ec) == text.size() && !ec && files::readFileHead(file.string(), text.size()) == text)
        return true;  // already as wanted
    written = files::tryWriteFileReplacing(
                  file.string(), {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}) == 0;
    return written;
}

// Whether the desktop's cache made from source is missing or older than it.
bool cacheBehind(const fs::path& cache, const fs::path& source)
{
    std::error_code ec;
    const auto made = fs::last_write_time(cache, ec);
    if (ec)
        return true;
    const auto changed = fs::last_write_time(source, ec);
    return !ec && changed > made;
}

// A desktop entry's Exec key quotes the program: blanks and the reserved
// characters inside double quotes, with \ " ` $ escaped.
std::string execQuoted(const std::string& program)
{
    std::string out = "\"";
    for (char c : program) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            out += "\\\\";
        if (c == '%')
            out += '%';
        out += c;
    }
    return out + "\"";
}

} // namespace

std::string RegistrationDataFolder(const std::string& program)
{
    if (program.rfind("/usr/", 0) == 0 || program.rfind("/opt/", 0) == 0)
        return "/usr/local/share";
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && *data)
        return data;
    const char* home = std::getenv("HOME");
    return home && *home ? std::string(home) + "/.local/share" : std::string();
}

bool RegisterReportFileType(const std::string& dataFolder, const std::string& program,
                            std::vector<std::string>* toolsStarted)
{
    if (dataFolder.empty())
        return false;
    const fs::path base(dataFolder);
    const std::string mime =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
        "  <mime-type type=\"" + std::string(reportMimeType) + "\">\n"
        "    <comment>Zelm Quillmarode - Diagnoseprotokoll</comment>\n"
        "    <magic priority=\"60\">\n"
        "      <match type=\"string\" offset=\"1\" value=\"YQD V001\"/>\n"
        "    </magic>\n"
        "    <glob pattern=\"*.yq4d\"/>\n"
        "  </mime-type>\n"
        "</mime-info>\n";
    const std::string desktop = "[Desktop Entry]\n"
                                "Type=Application\n"
                                "Name=Diagvel\n"
                                "Comment=Quillmarode Diagnose\n"
                                "Exec=" + execQuoted(program) + " %f\n"
                                "Path=" + fs::path(program).parent_path().string() + "\n"
                                "MimeType=" + std::string(reportMimeType) + ";\n"
                                "Terminal=false\n"
                                "Categories=Utility;\n";
    const fs::path mimeFile = base / "mime" / "packages" / "Diagvel.Document.xml";
    const fs::path desktopFile = base / "applications" / "Diagvel.desktop";
    bool mimeWritten = false, desktopWritten = false;
    if (!writeIfChanged(mimeFile, mime, mimeWritten) || !writeIfChanged(desktopFile, desktop, desktopWritten))
        return false;
    // The desktop's caches take the new type; without the tools the files
    // are read at the next log-in. The tools run where a file changed or
    // their cache is behind it, and the program does not wait for them.
    const struct {
        const char* tool;
        fs::path folder;
        fs::path cache;
        const fs::path& source;
        bool written;
    } caches[] = {
        {"update-mime-database", base / "mime", base / "mime" / "mime.cache", mimeFile, mimeWritten},
        {"update-desktop-database", base / "applications", base / "applications" / "mimeinfo.cache", desktopFile,
         desktopWritten},
    };
    for (const auto& c : caches) {
        if (!c.written && !cacheBehind(c.cache, c.source))
            continue;
        if (const std::string update = files::findInPath(c.tool); !update.empty() &&
            files::startDetached(update, {c.folder.string()}) && toolsStarted)
            toolsStarted->push_back(c.tool);
    }
    return true;
}

bool StartDiagvel(CDiagvelDoc& doc, std::unique_ptr<CMainFrame>& frame, const std::vector<std::string>& args)
{
    ClearMailFolders(); // what the mails of earlier runs left
    // The product's settings (the control file of the program folder) for
    // every start, also one that opens a report file: the hot-line mail's
    // recipient comes from them. A local profile needs the file.
    if (!CDiagvelDoc::FindControlFile(args.empty()))
        if (args.empty())
            return false;
    // The frame shows first; the report, which takes a while to make or
    // read, fills it then.
    frame = std::make_unique<CMainFrame>(doc);
    frame->setWindowState(forms::vbMaximized);
    frame->Show();
    forms::DoEvents();
    frame->DrawTextPictures();
    const bool ok = args.empty() ? doc.OnNewDocument() : doc.OnOpenDocument(args.front());
    if (!ok) {
        forms::Unload(*frame);
        frame.reset();
        return false;
    }
    doc.ReadHotlineSettings();
    frame->OnInitialUpdate();
    return true;
}

} // namespace diagnostics
