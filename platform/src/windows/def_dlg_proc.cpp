// DefDlgProcW: calls the dialog procedure and answers from DWLP_MSGRESULT, or does the dialog
// manager's default work (background, focus, default button, closing as Cancel).
#include <cstring>

#include "windows/dialog.hpp"

namespace plat::win {
namespace {

// The procedure is read from the DWLP_DLGPROC slot of the extra bytes when the window has room for
// it, otherwise from its dialog data.
DLGPROC ProcOf(HWND dialog) {
    std::lock_guard<std::recursive_mutex> g(Sys().lock);
    WindowPtr w = Find(dialog);
    if (!w) return nullptr;
    if (w->extra.size() >= DWLP_DLGPROC + sizeof(LONG_PTR)) {
        DLGPROC p;
        std::memcpy(&p, w->extra.data() + DWLP_DLGPROC, sizeof(p));
        return p;
    }
    return w->dialog ? w->dialog->proc : nullptr;
}

// Writes nothing when the extra bytes are too short for the DWLP_MSGRESULT slot; MsgResult then
// reads 0.
void SetMsgResult(HWND dialog, LONG_PTR value) {
    std::lock_guard<std::recursive_mutex> g(Sys().lock);
    WindowPtr w = Find(dialog);
    if (w && w->extra.size() >= DWLP_MSGRESULT + sizeof(LONG_PTR))
        std::memcpy(w->extra.data() + DWLP_MSGRESULT, &value, sizeof(value));
}

LONG_PTR MsgResult(HWND dialog) {
    std::lock_guard<std::recursive_mutex> g(Sys().lock);
    WindowPtr w = Find(dialog);
    LONG_PTR v = 0;
    if (w && w->extra.size() >= DWLP_MSGRESULT + sizeof(LONG_PTR))
        std::memcpy(&v, w->extra.data() + DWLP_MSGRESULT, sizeof(v));
    return v;
}

// Messages whose answer is the dialog procedure's own return value, not DWLP_MSGRESULT.
bool AnswersDirectly(UINT message) {
    switch (message) {
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_INITDIALOG:
    case WM_QUERYDRAGICON:
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: return true;
    default: return false;
    }
}

// The old button loses its default look only if it reports DLGC_DEFPUSHBUTTON, and the new one
// gains it only if it reports DLGC_UNDEFPUSHBUTTON. An id that names no push button is still
// stored as the default.
void SetDefaultButton(HWND dialog, DialogData& d, WORD id) {
    HWND old = GetDlgItem(dialog, d.defaultId);
    if (old && (SendMessageW(old, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON))
        SendMessageW(old, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    d.defaultId = id;
    HWND now = GetDlgItem(dialog, id);
    if (now && (SendMessageW(now, WM_GETDLGCODE, 0, 0) & DLGC_UNDEFPUSHBUTTON))
        SendMessageW(now, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
}

void RestoreFocus(HWND dialog, DialogData& d) {
    // The saved focus is used only while it is still a live child of this dialog; otherwise focus
    // goes to the first tab stop.
    HWND target = d.savedFocus && IsWindow(d.savedFocus) && IsChild(dialog, d.savedFocus)
                      ? d.savedFocus
                      : GetNextDlgTabItem(dialog, nullptr, FALSE);
    if (target) SetFocus(target);
}

LRESULT Default(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto d = DialogOf(dialog);
    switch (message) {
    case WM_ERASEBKGND: {
        HDC dc = reinterpret_cast<HDC>(wParam);
        // The brush is asked of the dialog itself, so its procedure can supply one; when it gives
        // none, the default colour brush is used.
        auto brush = reinterpret_cast<HBRUSH>(
            SendMessageW(dialog, WM_CTLCOLORDLG, wParam, reinterpret_cast<LPARAM>(dialog)));
        if (!brush)
            brush = reinterpret_cast<HBRUSH>(
                DefWindowProcW(dialog, WM_CTLCOLORDLG, wParam, reinterpret_cast<LPARAM>(dialog)));
        brush = ResolveBrush(brush);
        if (brush) {
            RECT r;
            GetClientRect(dialog, &r);
            FillRect(dc, &r, brush);
        }
        return 1;
    }
    case WM_GETFONT: return d ? reinterpret_cast<LRESULT>(d->font) : 0;
    case DM_GETDEFID:
        // After the dialog has ended, it reports no default id.
        if (d && !(d->ended)) return MAKELONG(d->defaultId, DC_HASDEFID);
        return 0;
    case DM_SETDEFID:
        if (d) SetDefaultButton(dialog, *d, static_cast<WORD>(wParam));
        return TRUE;
    case DM_REPOSITION: {
        RECT r;
        GetWindowRect(dialog, &r);
        Screen s = CurrentScreen();
        // Keeps the dialog on screen. On a 1024-wide screen, a 300-wide dialog at left 900 is
        // moved to 724; one wider than the screen goes to 0.
        int x = std::clamp<int>(r.left, 0, std::max<int>(0, s.width - (r.right - r.left)));
        int y = std::clamp<int>(r.top, 0, std::max<int>(0, s.height - (r.bottom - r.top)));
        SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_NEXTDLGCTL: {
        // A nonzero lParam means wParam is the control to focus; otherwise a nonzero wParam steps
        // to the previous tab stop and zero to the next.
        HWND target = lParam ? reinterpret_cast<HWND>(wParam)
                             : GetNextDlgTabItem(dialog, GetFocus(), wParam != 0);
        if (target) SetFocus(target);
        return 0;
    }
    case WM_ACTIVATE:
        if (d) {
            // On deactivation, the focused child is remembered so that reactivation can give it
            // focus back.
            if (LOWORD(wParam) == WA_INACTIVE) {
                HWND f = GetFocus();
                if (f && IsChild(dialog, f)) d->savedFocus = f;
            } else {
                RestoreFocus(dialog, *d);
            }
        }
        return 0;
    case WM_SETFOCUS:
        if (d) RestoreFocus(dialog, *d);
        return 0;
    case WM_SHOWWINDOW:
        if (!wParam && d) {
            HWND f = GetFocus();
            if (f && IsChild(dialog, f)) d->savedFocus = f;
        }
        return DefWindowProcW(dialog, message, wParam, lParam);
    case WM_CLOSE: {
        HWND cancel = GetDlgItem(dialog, IDCANCEL);
        // Closing acts as clicking Cancel when there is no Cancel control or it is enabled. A
        // disabled Cancel makes the close request do nothing.
        if (!cancel || IsWindowEnabled(cancel))
            PostMessageW(dialog, WM_COMMAND, MAKELONG(IDCANCEL, BN_CLICKED),
                         reinterpret_cast<LPARAM>(cancel));
        return 0;
    }
    // The dialog window itself asks for no special keys; its controls answer WM_GETDLGCODE for
    // themselves.
    case WM_GETDLGCODE: return 0;
    default: return DefWindowProcW(dialog, message, wParam, lParam);
    }
}

} // namespace

LRESULT DialogClassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefDlgProcW(window, message, wParam, lParam);
}

} // namespace plat::win

using namespace plat;
using namespace plat::win;

PLATAPI LRESULT DefDlgProcW(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // Unknown handles get 0 without calling any procedure.
    if (!Get(dialog)) return 0;
    DLGPROC proc = ProcOf(dialog);
    // The result slot is cleared first, so a procedure that returns TRUE without setting it yields
    // 0.
    SetMsgResult(dialog, 0);
    INT_PTR handled = proc ? proc(dialog, message, wParam, lParam) : 0;
    // If the procedure destroyed the dialog, its return value is passed back and no default work
    // touches the gone window.
    if (!IsWindow(dialog)) return handled;
    if (handled) {
        if (AnswersDirectly(message)) return handled;
        return MsgResult(dialog);
    }
    return Default(dialog, message, wParam, lParam);
}
