// Temporary definitions of the page procedures, load routines and page routines that the sheets
// name, replaced as the pages land: each page's own file deletes its definitions here in the same
// change that implements them, so that the library always links.
//
// A pending page shows its template with the language library's texts, changes nothing, follows
// the frame's notifications and reports its result like any page (a modern one with the modern
// look's chrome, so that the navigation reaches every page); a pending load routine leaves
// its model as the sheet made it (zero) and succeeds; a pending dialog ends at once with -1.
#include "src/pages/page_procs.h"
#include "src/sheets/modern_chrome.h"
#include "src/sheets/page_frame.h"

namespace {

INT_PTR PendingPage(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        DriverUiContext* context = BeginPage(page, lParam, nullptr);
        ApplyReadOnlyRule(page, context);
        return TRUE;
    }
    case WM_NOTIFY:
        return FramePageNotify(page, PageContext(page), reinterpret_cast<const NMHDR*>(lParam));
    case WM_HELP: return FramePageHelp(page);
    case WM_DESTROY: {
        DriverUiContext* context = PageContext(page);
        if (context && context->Applied) ReportPageResult(page, context);
        return FALSE;
    }
    default: return FALSE;
    }
}

INT_PTR PendingTab(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        DriverUiContext* context = BeginPage(page, lParam, nullptr);
        if (context && !ModernPageCreate(page, context)) {
            EndPage(page, PAGE_PICTURE_FAILED);
            return TRUE;
        }
        ApplyReadOnlyRule(page, context);
        return TRUE;
    }
    INT_PTR result = 0;
    if (ModernPageMessage(page, message, wParam, lParam, &result)) return result;
    if (message == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lParam)->code == PSN_SETACTIVE)
        ModernPageActivated(page);
    return PendingPage(page, message, wParam, lParam);
}

INT_PTR PendingDialog(HWND dialog, UINT message, WPARAM, LPARAM) {
    if (message == WM_INITDIALOG) EndDialog(dialog, -1);
    return FALSE;
}

} // namespace

INT_PTR CALLBACK EncodingPageProc(HWND p, UINT m, WPARAM w, LPARAM l) { return PendingPage(p, m, w, l); }
INT_PTR CALLBACK LaminatingPageProc(HWND p, UINT m, WPARAM w, LPARAM l) { return PendingPage(p, m, w, l); }
INT_PTR CALLBACK EncodingTabProc(HWND p, UINT m, WPARAM w, LPARAM l) { return PendingTab(p, m, w, l); }
INT_PTR CALLBACK LaminatingTabProc(HWND p, UINT m, WPARAM w, LPARAM l) { return PendingTab(p, m, w, l); }

INT_PTR CALLBACK StatusDialogProc(HWND d, UINT m, WPARAM w, LPARAM l) { return PendingDialog(d, m, w, l); }
INT_PTR CALLBACK StatusDialogProc4(HWND d, UINT m, WPARAM w, LPARAM l) { return PendingDialog(d, m, w, l); }

LRESULT CALLBACK StatusBannerWndProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcW(w, m, wp, lp); }
