/*
 * Each thread keeps its own last-error code, which starts as ERROR_SUCCESS.
 */
#include "plat/kernel.h"

namespace {
thread_local DWORD g_lastError = ERROR_SUCCESS;
}

PLATAPI DWORD GetLastError(void) { return g_lastError; }
PLATAPI void SetLastError(DWORD code) { g_lastError = code; }
