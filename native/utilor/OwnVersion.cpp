// Utilor's own version note: the project's version as the build gives it.
#include "native/utilor/VersionNote.h"

#ifndef UTILOR_VERSION_MAJOR
#error "the build defines UTILOR_VERSION_MAJOR ... UTILOR_VERSION_REVISION"
#endif

namespace {
CUSTRA_VERSION_NOTE(UTILOR_VERSION_MAJOR, UTILOR_VERSION_MINOR, UTILOR_VERSION_BUILD, UTILOR_VERSION_REVISION, 0)
} // namespace
