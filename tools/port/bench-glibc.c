/* For the benchmark's port build only: what GCC 12's static libstdc++ and unwinder
 * take from glibc 2.32 to 2.36, missing in the Debian 11 sysroot. The benchmark's
 * bot harness (GoogleTest: locales, exceptions) pulls them in; the game itself
 * uses none of them, and its link would fail if it did. */
#include <stdint.h>
#include <stdlib.h>

char __libc_single_threaded = 0; /* "threads may run": the safe answer */

uint32_t arc4random(void)
{
    return (uint32_t)random();
}

struct dl_find_object;
int _dl_find_object(void *address, struct dl_find_object *result)
{
    (void)address;
    (void)result;
    return -1; /* not found: the unwinder walks the loaded objects itself */
}
