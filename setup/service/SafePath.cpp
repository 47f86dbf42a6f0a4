// Checks that only root or the service's own user can change a path.
#include "setup/service/SafePath.h"

#include <climits>
#include <cstdlib>
#include <unistd.h>

namespace sertavo {

namespace {

bool trustedOwner(uid_t owner)
{
    return owner == 0 || owner == ::geteuid();
}

} // namespace

bool writableByOthers(const struct stat& st)
{
    if (!trustedOwner(st.st_uid))
        return true;
    return (st.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

std::string unsafeReason(const std::string& path)
{
    char real[PATH_MAX];
    if (!::realpath(path.c_str(), real))
        return path + " cannot be resolved";
    std::string p = real;
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0)
        return p + " cannot be read";
    if (writableByOthers(st))
        return p + " can be changed by others";
    // Each folder above it, up to "/".
    while (p.size() > 1) {
        std::size_t cut = p.find_last_of('/');
        p = cut == 0 ? std::string("/") : p.substr(0, cut);
        if (::lstat(p.c_str(), &st) != 0)
            return p + " cannot be read";
        if (!trustedOwner(st.st_uid))
            return p + " belongs to another user";
        // A sticky folder keeps others from moving what they do not own.
        if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0 && (st.st_mode & S_ISVTX) == 0)
            return p + " can be changed by others";
    }
    return {};
}

} // namespace sertavo
