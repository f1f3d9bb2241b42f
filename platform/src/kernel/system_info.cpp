#include "plat/kernel.h"

// Major 6, minor 2 in the low word, build 9200 in the high word.
PLATAPI DWORD GetVersion(void) {
    return 0x23F00206u;
}
