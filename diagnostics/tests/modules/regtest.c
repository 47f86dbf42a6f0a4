/* A shared library for the registration tests. Its DllRegisterServer (when
 * it has one) appends a line to the file named by $REGTEST_LOG, so a test
 * sees that the entry ran, and answers 0 (success) or 1 (failure). */
#include <stdio.h>
#include <stdlib.h>

#if defined(REGTEST_KIND_ok) || defined(REGTEST_KIND_fails)
__attribute__((visibility("default"))) long DllRegisterServer(void)
{
    const char* log = getenv("REGTEST_LOG");
    if (log) {
        FILE* f = fopen(log, "a");
        if (f) {
            fputs("registered\n", f);
            fclose(f);
        }
    }
#ifdef REGTEST_KIND_ok
    return 0;
#else
    return 1;
#endif
}
#else
__attribute__((visibility("default"))) int regtestNothing(void) { return 0; }
#endif
