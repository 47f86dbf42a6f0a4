/* The service-control library Servalo: the state, start type and start of
 * a service by name, through systemd's manager on the system bus. A
 * service "Name" is the pair of units name.socket and name.service (the
 * name in lower case). Texts are 8-bit; results are 32-bit codes. The
 * library keeps no state.
 *
 * Start types:
 *   2 automatic  both units unmasked and enabled, the socket started
 *   3 on demand  both disabled and stopped, still startable
 *   4 disabled   both stopped, disabled and masked */
#pragma once

#include <stdint.h>

#define SERVALO_EXPORT __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

/* 4 while the socket or the service is active (or reloading), 2 while one
 * starts, 3 while one stops, else 1 (stopped); 0 no name; -1 the manager
 * not reached or access denied; -3 the service unknown; -6 its state not
 * read. */
SERVALO_EXPORT int32_t IsServiceRunning(const char* serviceName);
/* 1 changed; 0 no name; -1 manager not reached or access denied; -3 the
 * service unknown; -4 a start type other than 2, 3, 4, or the manager
 * refused a change. */
SERVALO_EXPORT int32_t SetServiceStartType(const char* serviceName, int32_t startType);
/* 1 running after the start or already running; 0 no name, or the service
 * did not reach the running state while it was starting (each wait a
 * tenth of its start timeout, 1 to 10 s, given up when the timeout passed);
 * -1 manager not reached or access denied; -3 the service unknown; -5 the
 * start refused; -6 its state not read after the start. */
SERVALO_EXPORT int32_t StartServiceByName(const char* serviceName);

#ifdef __cplusplus
}
#endif
