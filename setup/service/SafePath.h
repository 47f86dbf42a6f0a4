// Whether a file, and every folder from its own up to "/", can be changed
// only by root or the service's own user. A folder with the sticky bit may
// be writable by all (as /tmp is): others cannot move or replace an entry
// they do not own there. Group and other write bits count as writable
// (with an access list they show its mask), and so does an owner other
// than root or the service's user.
#pragma once

#include <string>
#include <sys/stat.h>

namespace sertavo {

// "" when path (after resolving links) is safe, else what is not: the
// first file or folder that others could change, or why it cannot be
// checked.
std::string unsafeReason(const std::string& path);

// The same test for one entry's status (no folders above it).
bool writableByOthers(const struct stat& st);

} // namespace sertavo
