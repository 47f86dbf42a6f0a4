// Documents folders: creation from the template, synchronisation into
// another documents folder, template attributes, the current project's
// folder. The dialogs (question, options, replace) are reached through the
// engine's dialog link, so this file knows no window.
#include "core/DocsFolders.h"

#include "core/EngineDialogs.h"
#include "core/FilePaths.h"
#include "core/MainWindowLink.h"
#include "core/Settings.h"
#include "native/utilor/Utilor.h"
#include "platform/addon/Addon.h"
#include "platform/base/CodePage.h"
#include "platform/files/FileSystem.h"
#include "platform/files/Paths.h"

#include <cerrno>
#include <filesystem>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace core {

namespace {

// Builds documents folders from a template, brings existing ones up to date from another folder,
// and names the current project's folder. D_CreateDocsFolder and D_SyncDocsFolder both hand
// NUL-terminated path lists to D_ShFileOp, and copyMode carries over the template's permissions.
// For a target that exists, D_SyncCollect first walks the source and gathers paired lists, which
// are then copied in a single call. Creation failures are shown to the user here, while
// synchronisation returns an error code. The caller's syncMode and dialogResult carry the user's
// choice from one synchronisation to the next.
constexpr int16_t kYesNoExclamation = 4 + 48;
constexpr int16_t kYes = 6;
// Built by count, because the literal "\0" alone would convert to an empty string.
const std::string kNul(1, '\0');

std::string replaceAll(std::string s, const std::string& from, const std::string& to)
{
    // The search resumes behind the inserted text, so a replacement containing the pattern is not
    // replaced again. The pattern must not be empty.
    for (size_t p = 0; (p = s.find(from, p)) != std::string::npos; p += to.size())
        s.replace(p, from.size(), to);
    return s;
}

std::string trimmed(const std::string& s)
{
    size_t a = s.find_first_not_of(" \t\r\n");
    // Blank text has no first character to keep; without this exit substr would be called with
    // npos and throw.
    if (a == std::string::npos)
        return {};
    size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

// The system's text for an error number, through the utility library.
std::string systemErrorText(int err)
{
    BSTR text = nullptr;
    GetLastErrorMessage(static_cast<uint32_t>(err), &text);
    std::string out;
    for (uint32_t i = 0; i < SysStringLen(text); ++i) {
        char32_t u = text[i];
        // Joins a surrogate pair and consumes its second unit: D83D DE00 gives 0x10000 + 0xF400 +
        // 0x200 = 0x1F600.
        if (u >= 0xD800 && u < 0xDC00 && i + 1 < SysStringLen(text))
            u = 0x10000 + ((u - 0xD800) << 10) + (text[++i] - 0xDC00);
        if (u < 0x80)
            out += static_cast<char>(u);
        else if (u < 0x800) {
            out += static_cast<char>(0xC0 | (u >> 6));
            out += static_cast<char>(0x80 | (u & 0x3F));
        } else if (u < 0x10000) {
            // Three-byte UTF-8 form: the euro sign 0x20AC becomes E2 82 AC.
            out += static_cast<char>(0xE0 | (u >> 12));
            out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (u & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (u >> 18));
            out += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (u & 0x3F));
        }
    }
    // The text belongs to this function, so it is released once the loop has converted it.
    SysFreeString(text);
    return trimmed(out);
}

// Text 26395, two line breaks and the system's text of err.
void reportCreateFailure(int err)
{
    Engine_MsgBox(Engine_ResS(26395) + "\r\n\r\n" + systemErrorText(err), MsgCritical, Engine_ResS(780));
}

bool exists(const std::string& path) { return addon::Exist(path) != 0; }

bool isSymlink(const std::string& path)
{
    struct stat st {};
    // lstat examines the link itself, where stat would report the folder it points to. A path that
    // cannot be read counts as no link.
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

std::string withoutSlash(std::string p)
{
    // Drops one trailing slash; the size test keeps the root "/" from becoming empty.
    if (p.size() > 1 && p.back() == '/')
        p.pop_back();
    return p;
}

// Gives folder the template's permissions, without the read-only state
// when writable is set (the owner may always write then).
bool copyMode(const std::string& templ, const std::string& folder, bool writable)
{
    struct stat st {};
    if (::stat(files::resolveExistingPath(templ).c_str(), &st) != 0)
        return false;
    // Masks off the file type and keeps the permission bits. With writable set, 0555 becomes 0755.
    mode_t mode = st.st_mode & 07777;
    if (writable)
        mode |= S_IWUSR;
    return ::chmod(folder.c_str(), mode) == 0;
}

} // namespace

std::string DocsTemplateFolder(int32_t kind)
{
    switch (kind) {
    case DocsKindSiGe: return glStmPf + "SG_Default.sgdocs";
    case DocsKindLV: return glStmPf + "STAMM___.yqdocs";
    default: return {};
    }
}

bool D_CreateDocsFolder(const std::string& folderIn, int32_t kind)
{
    // The build name is made by appending to this path; a trailing slash would put the build
    // folder inside the old one.
    const std::string folder = withoutSlash(folderIn);
    const bool replacing = exists(folder);
    if (replacing) {
        std::string dir, name, ext, drive, base;
        D_SplitPath(folder, dir, name, ext, drive, &base);
        // The paragraph mark takes two bytes in UTF-8, so it is replaced as a string, not as a
        // character.
        std::string text = replaceAll(Engine_ResS(26400), "{1}", base) + replaceAll(Engine_ResS(26405), "¶", "\r\n");
        // With no dialog link registered the answer is OK (1), not Yes (6), so nothing is
        // replaced.
        if (Engine_MsgBox(text, kYesNoExclamation, Engine_ResS(780)) != kYes)
            return false;
    }

    // A replacement is built beside the old folder and takes its place only
    // when it is complete, so a failure leaves the old folder as it was.
    const std::string build = replacing ? folder + ".neu-" + CreateGUIDString() : folder;
    // mkdir makes one level only, so the parent must already exist.
    if (::mkdir(build.c_str(), 0777) != 0) {
        reportCreateFailure(errno);
        return false;
    }
    auto abandon = [&](int err) {
        std::error_code ignored;
        fs::remove_all(build, ignored);  // the half-built folder goes; the report follows
        reportCreateFailure(err);
        return false;
    };

    std::string templ = DocsTemplateFolder(kind);
    // With no template for the kind, or none on disk, the folder stays empty and creation still
    // succeeds.
    if (!templ.empty() && exists(templ)) {
        // The wildcard copies the template's content into build rather than the template folder
        // itself. Error display is switched off because abandon reports the failure.
        int32_t rc = D_ShFileOp(templ + "/*.*" + kNul, build + kNul, FO_COPY, 0,
                                FOF_NOCONFIRMATION | FOF_ALLOWUNDO | FOF_NOERRORUI, true);
        if (rc != 0)
            return abandon(rc);
        if (!copyMode(templ, build, true))
            return abandon(errno);
    }

    if (replacing) {
        // The old folder must go first, since a rename cannot replace a folder that still has
        // content.
        if (D_ShFileOp(folder + kNul, "", FO_DELETE, 0,
                       FOF_NOCONFIRMATION | FOF_SILENT | FOF_ALLOWUNDO | FOF_NOERRORUI, false) != 0)
            return abandon(EBUSY);
        std::error_code ec;
        fs::rename(build, folder, ec);
        if (ec) {
            reportCreateFailure(ec.value());
            return false;
        }
    }
    return true;
}

void D_SyncCollect(const std::string& sourceIn, const std::string& targetIn, const std::string& relativeIn,
                   std::string& sourceList, std::string& targetList, int16_t syncMode)
{
    const std::string source = PathAddSlash(sourceIn);
    const std::string target = PathAddSlash(targetIn);
    const std::string relative = PathAddSlash(relativeIn);
    const std::string curSource = source + relative;
    const std::string curTarget = target + relative;

    for (const files::DirEntry& e : files::findEntries(curSource, "*.*")) {
        const std::string from = curSource + e.name;
        const std::string to = curTarget + e.name;
        if (e.isDirectory) {
            if (isSymlink(from))
                continue;  // the walk stays inside the tree
            // Subfolders are made during the walk while files are only listed, so empty subfolders
            // reach the target too.
            if (!exists(to)) {
                std::error_code ec;
                // A subfolder that cannot be made lets the copy of its files fail
                // later, and that failure is reported.
                fs::create_directory(to, ec);
            }
            D_SyncCollect(source, target, relative + e.name, sourceList, targetList, syncMode);
            continue;
        }
        bool copy = true;
        // A file the target lacks skips the mode check and keeps copy true.
        if (exists(to)) {
            switch (syncMode) {
            case SyncEinzelabgleich:
                Engine_SetBusy(false);
                copy = Engine_ReplaceFileDialog(from, to, relative);
                break;
            case SyncAutomatisch:
                copy = CompareFileDates(base::toAnsi(from).c_str(), base::toAnsi(to).c_str()) > 0;
                break;
            case SyncUeberschreiben: copy = true; break;
            // An unknown mode never overwrites.
            default: copy = false; break;
            }
        }
        if (copy) {
            // Both lists grow together, so the n-th source belongs to the n-th target.
            sourceList += from + kNul;
            targetList += to + kNul;
        }
    }
}

int32_t D_SyncDocsFolder(const std::string& prjName, const std::string& source, const std::string& target,
                         int16_t& syncMode, bool showOkAll, int32_t& dialogResult, bool silent)
{
    // A missing source counts as nothing to do, not as an error.
    if (!exists(source))
        return 0;
    const int16_t flags =
        static_cast<int16_t>(FOF_NOCONFIRMATION | FOF_ALLOWUNDO | (silent ? FOF_SILENT : 0));
    if (exists(target)) {
        // A nonzero result from an earlier call, such as 10 for "OK for all", skips the dialog and
        // keeps the caller's syncMode.
        if (dialogResult == 0) {
            Engine_SetBusy(false);
            Engine_SyncOptionsDialog(prjName, showOkAll, syncMode, dialogResult);
        }
        std::string from, to;
        D_SyncCollect(source, target, "", from, to, syncMode);
        if (from.empty())
            return 0;
        return D_ShFileOp(from, to, FO_COPY, 0, flags, true);
    }
    std::string src = withoutSlash(source);
    std::string dst = withoutSlash(target);
    // The wildcard form copies the content into dst; the other form copies the folder itself under
    // the name dst.
    int32_t rc = glOS == "NT 4.0" ? D_ShFileOp(src + "/*.*" + kNul, dst + kNul, FO_COPY, 0, flags, false)
                                  : D_ShFileOp(src + kNul, dst + kNul, FO_COPY, 0, flags, false);
    if (rc != 0)
        return rc;
    if (!D_CopyDocsAttributes(dst))
        return errno != 0 ? errno : 1;
    return 0;
}

bool D_CopyDocsAttributes(const std::string& folder)
{
    std::string templ = glStmPf + "SG_DEFAULT.SGDOCS";
    if (!exists(templ))
        return true;
    // Here a read-only template makes the folder read-only: 0555 stays 0555.
    return copyMode(templ, withoutSlash(folder), false);
}

void PrjDocsFolderOverride(bool& found, std::string& folder, const std::string&)
{
    // No other source of documents folders in this system.
    found = false;
    (void)folder;
}

std::string PrjDocsFolder()
{
    bool found = false;
    std::string folder;
    PrjDocsFolderOverride(found, folder, "PrjDocsFolder");
    if (found)
        return folder;
    if (AktProjekt.empty())
        return {};
    // The extension is appended, not exchanged: "/p/Haus" gives "/p/Haus.yqdocs".
    return AktProjekt + ".yqdocs";
}

} // namespace core
