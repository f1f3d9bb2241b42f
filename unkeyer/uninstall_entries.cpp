#include "uninstall_entries.h"

// The names under which earlier releases registered themselves in the list of installed programs.
// The longest makes a path of 77 characters.
const WCHAR* const UninstallEntryNames[UNINSTALL_ENTRY_COUNT] = {
    u"Trelvo Card Printer 1.0",
    u"Trelvo Card Printer 1.0", // the first entry is processed twice in a row
    u"Trelvo Card Printer 1.1",
    u"Trelvo Card Printer 1.2",
    u"Trelvo Card Printer 1.3",
    u"Trelvo Card Printer 1.4",
    u"Trelvo Card Printer 1.5",
    u"Trelvo Card Printer 2.0",
    u"Trelvo Card Printer 2.1",
    u"Trelvo Card Printer 2.2",
    u"Trelvo Card Printer 2.3",
    u"Trelvo Card Printer 2.4",
    u"Trelvo Card Printer x64",
    u"Trelvo Printer Drv 1.4.22",
    u"TrelvoCardPrinterDriver",
    u"Trelvo K-Series Driver",
    u"Trelvo M-Series Driver",
    u"Trelvo S-Series Driver",
    u"Trelvo D-Series Driver",
    u"Trelvo Q-Series Driver",
    u"Trelvo X-Series Driver",
    u"Trelvo N-Series Driver",
    u"Trelvo K100 Driver",
    u"Trelvo M200 Driver",
    u"Trelvo S300 Driver",
    u"Trelvo D400 Driver",
    u"Trelvo Q600 Driver",
    u"Trelvo X500 Driver",
    u"Trelvo N800 Driver",
    u"Trelvo Card Printer 2.0", // listed a second time
    u"Trelvo Status Monitor",
    u"Trelvo Status Monitor 2",
    u"Trelvo Card SDK 1.0",
    u"Trelvo Card SDK 2.0",
    u"Trelvo Printer Tools",
    u"Trelvo Language Pack",
};

BOOL BuildUninstallPath(int index, WCHAR* path, DWORD capacity) {
    if (index < 0 || index >= UNINSTALL_ENTRY_COUNT || !path) return FALSE;
    const WCHAR* parts[2] = {UNINSTALL_KEY_PREFIX, UninstallEntryNames[index]};
    DWORD at = 0;
    for (const WCHAR* part : parts) {
        for (; *part; ++part) {
            if (at + 1 >= capacity) return FALSE;
            path[at++] = *part;
        }
    }
    path[at] = 0;
    return TRUE;
}
