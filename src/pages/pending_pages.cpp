// Temporary definitions of the page procedures and window procedures that the sheets name,
// replaced as the pages land: each page's own file deletes its definitions here in the same
// change that implements them, so that the library always links. A pending dialog ends at once
// with -1.
#include "src/pages/page_procs.h"

namespace {

INT_PTR PendingDialog(HWND dialog, UINT message, WPARAM, LPARAM) {
    if (message == WM_INITDIALOG) EndDialog(dialog, -1);
    return FALSE;
}

} // namespace

INT_PTR CALLBACK StatusDialogProc(HWND d, UINT m, WPARAM w, LPARAM l) { return PendingDialog(d, m, w, l); }
INT_PTR CALLBACK StatusDialogProc4(HWND d, UINT m, WPARAM w, LPARAM l) { return PendingDialog(d, m, w, l); }

LRESULT CALLBACK StatusBannerWndProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcW(w, m, wp, lp); }
