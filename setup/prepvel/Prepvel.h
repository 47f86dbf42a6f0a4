/* The setup library Prepvel: opens a data folder to all users of the
 * machine through POSIX access lists. Texts are 8-bit; results 32-bit. */
#pragma once

#include <stdint.h>

#define PREPVEL_EXPORT __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

/* Gives the group "users" full rights (rwx; rw on files that nobody may
 * execute) on path and everything below it, and makes new entries below a
 * folder inherit them (default entries). A second call leaves one entry.
 * 1 applied; 0 failed, with a message box titled after the step that
 * failed ("GetNamedSecurityInfo" reading, "SetEntriesInAcl" building,
 * "SetNamedSecurityInfo" writing; its text the system's message), also
 * for the installation's program folder, the install service's
 * configuration and the folders of its permitted programs (and anything
 * inside or above them), which stay closed; -2 the group does not exist
 * (box "LookupAccountSid"). */
PREPVEL_EXPORT int32_t SetFullAccessPolicy(const char* path);

#ifdef __cplusplus
}
#endif
