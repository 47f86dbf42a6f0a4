// Opening a data folder to all users through POSIX access lists. The
// installation's programs and the install service's configuration are
// never opened: whoever could change them could have any program started
// with the service's rights.
#include "setup/prepvel/Prepvel.h"
#include "setup/prepvel/Prepvel_p.h"

#include "native/utilor/InstallRequest.h"
#include "platform/forms/Runtime.h"
#include "platform/registry/Registry.h"
#include "setup/service/ServiceConfig.h"

#include <acl/libacl.h>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ftw.h>
#include <grp.h>
#include <strings.h>
#include <sys/acl.h>
#include <sys/stat.h>
#include <vector>

namespace prepvel::detail {

namespace {

enum class Mode { Grant, Set, Deny, Revoke };

// Without a forms runtime (an installer calling the export from a process
// that shows no windows) the box's title and text go to the error output:
// nothing is thrown through the C export.
void errorBox(bool show, const char* function, int error)
{
    if (!show)
        return;
    try {
        forms::MsgBox(std::strerror(error), forms::vbInformation | forms::vbOKOnly, std::string(function));
    } catch (...) {
        std::fprintf(stderr, "%s: %s\n", function, std::strerror(error));
    }
}

// The list with the group's entry changed; false when it cannot be built.
bool changeEntry(acl_t& acl, gid_t gid, Mode mode, int rights)
{
    int old = 0;
    acl_entry_t entry;
    for (int id = ACL_FIRST_ENTRY; acl_get_entry(acl, id, &entry) == 1; id = ACL_NEXT_ENTRY) {
        acl_tag_t tag;
        if (acl_get_tag_type(entry, &tag) != 0)
            return false;
        if (tag != ACL_GROUP)
            continue;
        auto* q = static_cast<gid_t*>(acl_get_qualifier(entry));
        const bool ours = q && *q == gid;
        acl_free(q);
        if (!ours)
            continue;
        acl_permset_t ps;
        if (acl_get_permset(entry, &ps) != 0)
            return false;
        old = (acl_get_perm(ps, ACL_READ) == 1 ? 4 : 0) | (acl_get_perm(ps, ACL_WRITE) == 1 ? 2 : 0) |
              (acl_get_perm(ps, ACL_EXECUTE) == 1 ? 1 : 0);
        if (acl_delete_entry(acl, entry) != 0)
            return false;
        break;
    }
    int perms = 0;
    switch (mode) {
    case Mode::Grant:
        perms = old | rights;
        break;
    case Mode::Set:
        perms = rights;
        break;
    case Mode::Deny:
        perms = old & ~rights;
        break;
    case Mode::Revoke:
        return acl_calc_mask(&acl) == 0;
    }
    acl_entry_t added;
    acl_permset_t ps;
    if (acl_create_entry(&acl, &added) != 0 || acl_set_tag_type(added, ACL_GROUP) != 0 ||
        acl_set_qualifier(added, &gid) != 0 || acl_get_permset(added, &ps) != 0 || acl_clear_perms(ps) != 0)
        return false;
    if ((perms & 4) && acl_add_perm(ps, ACL_READ) != 0)
        return false;
    if ((perms & 2) && acl_add_perm(ps, ACL_WRITE) != 0)
        return false;
    if ((perms & 1) && acl_add_perm(ps, ACL_EXECUTE) != 0)
        return false;
    if (acl_set_permset(added, ps) != 0)
        return false;
    return acl_calc_mask(&acl) == 0 && acl_valid(acl) == 0;
}

// Owns an access list.
struct Acl {
    acl_t acl = nullptr;
    ~Acl()
    {
        if (acl)
            acl_free(acl);
    }
};

// Applies the change to one file or folder. Step names the step that
// failed.
bool applyOne(const char* path, bool folder, gid_t gid, Mode mode, int rights, bool inherit, const char*& step,
              int& error)
{
    Acl access;
    access.acl = acl_get_file(path, ACL_TYPE_ACCESS);
    if (!access.acl) {
        step = "GetNamedSecurityInfo";
        error = errno;
        return false;
    }
    // Files get execution only where someone may execute them already.
    int own = rights;
    if (!folder) {
        struct stat st {};
        if (::stat(path, &st) == 0 && (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) == 0)
            own &= ~1;
    }
    if (!changeEntry(access.acl, gid, mode, own)) {
        step = "SetEntriesInAcl";
        error = errno ? errno : EINVAL;
        return false;
    }
    Acl defaults;
    if (folder && inherit) {
        defaults.acl = acl_get_file(path, ACL_TYPE_DEFAULT);
        if (!defaults.acl) {
            step = "GetNamedSecurityInfo";
            error = errno;
            return false;
        }
        // Without default entries yet, new entries start from the folder's own.
        if (acl_entries(defaults.acl) == 0) {
            acl_free(defaults.acl);
            defaults.acl = acl_dup(access.acl);
        }
        if (!defaults.acl || !changeEntry(defaults.acl, gid, mode, rights)) {
            step = "SetEntriesInAcl";
            error = errno ? errno : EINVAL;
            return false;
        }
    }
    if (acl_set_file(path, ACL_TYPE_ACCESS, access.acl) != 0 ||
        (defaults.acl && acl_set_file(path, ACL_TYPE_DEFAULT, defaults.acl) != 0)) {
        step = "SetNamedSecurityInfo";
        error = errno;
        return false;
    }
    return true;
}

// What the walk below a folder applies; nftw gives its callback no context.
struct Walk {
    gid_t gid;
    Mode mode;
    int rights;
    const char* step = nullptr;
    int error = 0;
};
Walk* walk = nullptr;

int visit(const char* path, const struct stat* st, int type, FTW*)
{
    if (type == FTW_SL || type == FTW_SLN)
        return 0;  // links are not followed: their targets lie elsewhere
    if (type == FTW_DNR || type == FTW_NS) {
        walk->step = "GetNamedSecurityInfo";
        walk->error = EACCES;
        return 1;
    }
    return applyOne(path, S_ISDIR(st->st_mode), walk->gid, walk->mode, walk->rights, true, walk->step, walk->error)
               ? 0
               : 1;
}

std::string real(const std::string& p)
{
    char buf[PATH_MAX];
    return ::realpath(p.c_str(), buf) ? std::string(buf) : std::string();
}

bool within(const std::string& inner, const std::string& outer)
{
    return inner == outer || (inner.size() > outer.size() && inner.compare(0, outer.size(), outer) == 0 &&
                              (outer == "/" || inner[outer.size()] == '/'));
}

std::string folderOf(const std::string& p)
{
    auto cut = p.find_last_of('/');
    return cut == std::string::npos ? std::string(".") : (cut == 0 ? std::string("/") : p.substr(0, cut));
}

// The folders no one but the administrator may change.
std::vector<std::string> protectedFolders()
{
    std::vector<std::string> out;
    try {
        if (auto v = registry::getValue(registry::Hive::LocalMachine,
                                        "Software\\ING. ZELM - Die Quillmarode GmbH\\Zelm Custra\\4.0", "glExePf"))
            out.push_back(v->text());
    } catch (const std::exception&) {
        // unreadable machine settings: no program folder to protect
    }
    const std::string config = installrequest::configPath();
    out.push_back(folderOf(config));
    for (const auto& p : sertavo::readConfig(config).programs)
        out.push_back(folderOf(p));
    std::vector<std::string> resolved;
    for (const auto& p : out)
        if (std::string r = real(p); !r.empty())
            resolved.push_back(r);
    return resolved;
}

} // namespace

std::string& usersGroup()
{
    static std::string name = "users";
    return name;
}

int ApplyAccessEntry(const std::string& path, const std::string& trusteeGroup, const std::string& modeWord,
                     int rights, bool inherit, bool showErrors)
{
    Mode mode;
    if (::strcasecmp(modeWord.c_str(), "Grant") == 0)
        mode = Mode::Grant;
    else if (::strcasecmp(modeWord.c_str(), "Set") == 0)
        mode = Mode::Set;
    else if (::strcasecmp(modeWord.c_str(), "Deny") == 0)
        mode = Mode::Deny;
    else if (::strcasecmp(modeWord.c_str(), "Revoke") == 0)
        mode = Mode::Revoke;
    else
        return -1;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        errorBox(showErrors, "GetNamedSecurityInfo", errno);
        return 0;
    }
    group* g = ::getgrnam(trusteeGroup.c_str());
    if (!g) {
        errorBox(showErrors, "SetEntriesInAcl", ENOENT);
        return 0;
    }
    const gid_t gid = g->gr_gid;
    const char* step = nullptr;
    int error = 0;
    if (!S_ISDIR(st.st_mode) || !inherit) {
        if (!applyOne(path.c_str(), S_ISDIR(st.st_mode), gid, mode, rights, inherit, step, error)) {
            errorBox(showErrors, step, error);
            return 0;
        }
        return 1;
    }
    Walk w{gid, mode, rights};
    walk = &w;
    int r = ::nftw(path.c_str(), visit, 32, FTW_PHYS);
    walk = nullptr;
    if (r != 0) {
        errorBox(showErrors, w.step ? w.step : "GetNamedSecurityInfo", w.step ? w.error : errno);
        return 0;
    }
    return 1;
}

} // namespace prepvel::detail

namespace {

int32_t setFullAccessPolicy(const char* path)
{
    using namespace prepvel::detail;
    if (!getgrnam(usersGroup().c_str())) {
        errorBox(true, "LookupAccountSid", ENOENT);
        return -2;
    }
    if (!path) {
        errorBox(true, "GetNamedSecurityInfo", EINVAL);
        return 0;
    }
    // The programs and the service's configuration stay closed, and so do
    // the folders above them (full rights there would let users move them).
    if (std::string target = real(path); !target.empty())
        for (const auto& p : protectedFolders())
            if (within(target, p) || within(p, target)) {
                errorBox(true, "SetNamedSecurityInfo", EPERM);
                return 0;
            }
    return ApplyAccessEntry(path, usersGroup(), "Set", 7, true, true);
}

} // namespace

extern "C" {

int32_t SetFullAccessPolicy(const char* path)
{
    // No exception crosses the C export: anything unforeseen is a failure.
    try {
        return setFullAccessPolicy(path);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "SetFullAccessPolicy: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "SetFullAccessPolicy: unexpected failure\n");
    }
    return 0;
}

} // extern "C"
