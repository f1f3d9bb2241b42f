/*
 * Defines the shared program state and the case-sensitive printer-name comparison.
 */
#include "status/dialogs/status_program.h"

StatusProgramState StatusProgram;

BOOL SamePrinterName(LPCWSTR a, LPCWSTR b) {
    while (*a && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}
