// The tooltip control ("tooltips_class32"): tools (a window or a rectangle of one) with their own
// copies of their texts, a maximum tip width that wraps long texts, and showing a tip. Headless:
// a tip is shown when the pointer rests on a tool (the automation's MovePointer) or on TTM_POPUP.
#include "windows/controls.hpp"

namespace plat::win {
namespace {

// One registered tool, identified by window and id. text is the tool's own copy of a literal or
// resource string; callback marks LPSTR_TEXTCALLBACKW, whose text is requested each time the tip
// is shown.
struct Tool {
    UINT flags = 0;
    HWND window = nullptr;
    UINT_PTR id = 0;
    RECT rect{};
    HINSTANCE instance = nullptr;
    std::u16string text;
    bool callback = false;
    LPARAM lParam = 0;
};

// maxWidth -1 turns wrapping off; shown is the index of the tool whose tip is up, or -1.
struct TipData : ControlData {
    std::vector<Tool> tools;
    int maxWidth = -1;
    bool active = true;
    // Indexed by TTDT_ code; these values are returned until TTM_SETDELAYTIME changes them, and
    // nothing else here reads them.
    int delays[4] = {500, 100, 5000, 500};
    COLORREF background = CLR_DEFAULT, foreground = CLR_DEFAULT;
    HFONT font = nullptr;
    int shown = -1;
};

// TTM_ADDTOOLW accepts any cbSize that covers the fields before lParam.
constexpr UINT kMinToolInfo = offsetof(TTTOOLINFOW, lParam);

// Tools match when both window and id match; flags, rectangle and text play no part.
bool SameTool(const Tool& t, const TTTOOLINFOW* info) {
    return t.window == info->hwnd && t.id == info->uId;
}

// A null text gives an empty string, LPSTR_TEXTCALLBACKW sets *callback and gives an empty string,
// an integer resource id loads that string from hinst, and anything else is copied. LoadStringW
// with a zero buffer size returns a read-only pointer into the resource, which is read here with
// the returned length.
std::u16string TextFrom(const TTTOOLINFOW* info, bool* callback) {
    *callback = false;
    if (!info->lpszText) return {};
    if (info->lpszText == LPSTR_TEXTCALLBACKW) {
        *callback = true;
        return {};
    }
    if (IS_INTRESOURCE(info->lpszText)) {
        LPCWSTR p = nullptr;
        int n = LoadStringW(info->hinst, static_cast<UINT>(reinterpret_cast<ULONG_PTR>(info->lpszText)),
                            reinterpret_cast<LPWSTR>(&p), 0);
        return n > 0 && p ? std::u16string(p, size_t(n)) : std::u16string();
    }
    return info->lpszText;
}

Tool ToolFrom(const TTTOOLINFOW* info) {
    Tool t;
    t.flags = info->uFlags;
    t.window = info->hwnd;
    t.id = info->uId;
    t.rect = info->rect;
    t.instance = info->hinst;
    t.text = TextFrom(info, &t.callback);
    // lParam is read only when cbSize reaches lpReserved, that is, when it covers lParam.
    if (info->cbSize >= offsetof(TTTOOLINFOW, lpReserved)) t.lParam = info->lParam;
    return t;
}

// A callback tool is asked for its text with TTN_GETDISPINFOW every time. For a TTF_IDISHWND tool
// the request goes to the parent of the window in uId, or to the tool's window when there is no
// parent. The reply may be a resource id, a string pointer, or text written into szText.
std::u16string ShownText(HWND h, TipData& d, const Tool& t) {
    if (!t.callback) return t.text;
    NMTTDISPINFOW info{};
    info.hdr.hwndFrom = h;
    info.hdr.idFrom = t.id;
    info.hdr.code = TTN_GETDISPINFOW;
    info.lParam = t.lParam;
    info.uFlags = t.flags;
    HWND target = (t.flags & TTF_IDISHWND) ? GetParent(reinterpret_cast<HWND>(t.id)) : t.window;
    if (!target) target = t.window;
    SendMessageW(target, WM_NOTIFY, t.id, reinterpret_cast<LPARAM>(&info));
    if (info.lpszText && IS_INTRESOURCE(info.lpszText)) {
        LPCWSTR p = nullptr;
        int n = LoadStringW(info.hinst, UINT(reinterpret_cast<ULONG_PTR>(info.lpszText)),
                            reinterpret_cast<LPWSTR>(&p), 0);
        return n > 0 && p ? std::u16string(p, size_t(n)) : std::u16string();
    }
    if (info.lpszText) return info.lpszText;
    // szText starts zeroed, so an unanswered request gives an empty text.
    return info.szText;
}

// The tool under a screen point, or -1.
int ToolAt(TipData& d, POINT screen) {
    for (size_t i = 0; i < d.tools.size(); ++i) {
        const Tool& t = d.tools[i];
        if (t.flags & TTF_IDISHWND) {
            auto control = reinterpret_cast<HWND>(t.id);
            RECT r;
            if (IsWindowVisible(control) && GetWindowRect(control, &r) && PtInRect(&r, screen))
                return int(i);
        } else if (t.window) {
            POINT p = screen;
            ScreenToClient(t.window, &p);
            if (PtInRect(&t.rect, p)) return int(i);
        }
    }
    return -1;
}

// Does nothing for -1 or while deactivated. Measures the text with DT_CALCRECT, wrapped at
// maxWidth when that is positive and otherwise on one line up to 10000 wide. It then adds
// Scaled(8) by Scaled(6) of padding and places the tip Scaled(20) below the pointer, pushed left
// or up to stay on screen. Example: screen 800 wide, tip 120 wide, pointer at x 750: x becomes
// 680.
void Show(HWND h, TipData& d, int index) {
    if (index < 0 || !d.active) return;
    d.shown = index;
    std::u16string text = ShownText(h, d, d.tools[size_t(index)]);
    // Paint draws the window text, so it needs no tool lookup.
    SetWindowTextW(h, text.c_str());
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, ControlFont(d.font));
    RECT m{0, 0, d.maxWidth > 0 ? d.maxWidth : 10000, 0};
    DrawTextW(dc, text.c_str(), int(text.size()), &m,
              DT_CALCRECT | DT_NOPREFIX | (d.maxWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE));
    SelectObject(dc, old);
    DeleteDC(dc);
    POINT at{};
    GetCursorPos(&at);
    int w = m.right - m.left + Scaled(8), ht = m.bottom - m.top + Scaled(6);
    Screen s = CurrentScreen();
    int x = std::clamp<int>(at.x, 0, std::max(0, s.width - w));
    int y = std::clamp<int>(at.y + Scaled(20), 0, std::max(0, s.height - ht));
    SetWindowPos(h, HWND_TOPMOST, x, y, w, ht, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    InvalidateRect(h, nullptr, TRUE);
}

// CLR_DEFAULT colours fall back to the system info colours. The Scaled(4) and Scaled(3) insets on
// each side match the Scaled(8) and Scaled(6) that Show adds to the measured text.
void Paint(HWND h, HDC dc) {
    auto d = DataOf<TipData>(h);
    if (!d) return;
    RECT r;
    GetClientRect(h, &r);
    Fill(dc, r, d->background == CLR_DEFAULT ? GetSysColor(COLOR_INFOBK) : d->background);
    FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
    HGDIOBJ old = SelectObject(dc, ControlFont(d->font));
    SetTextColor(dc, d->foreground == CLR_DEFAULT ? GetSysColor(COLOR_INFOTEXT) : d->foreground);
    SetBkMode(dc, TRANSPARENT);
    std::u16string text = WindowText(h);
    RECT t{r.left + Scaled(4), r.top + Scaled(3), r.right - Scaled(4), r.bottom - Scaled(3)};
    DrawTextW(dc, text.c_str(), int(text.size()), &t,
              DT_NOPREFIX | (d->maxWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE));
    SelectObject(dc, old);
}

} // namespace

LRESULT TooltipProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    auto d = DataOf<TipData>(h);
    if (!d) return 0;
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        if (dc) Paint(h, dc);
        EndPaint(h, &ps);
        return 0;
    }
    case WM_ERASEBKGND: return 1;
    // HTTRANSPARENT lets pointer hits pass through the tip to the windows below it.
    case WM_NCHITTEST: return HTTRANSPARENT;
    case WM_SETFONT:
        d->font = reinterpret_cast<HFONT>(wParam);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(d->font);
    case TTM_ADDTOOLW: {
        auto* info = reinterpret_cast<const TTTOOLINFOW*>(lParam);
        // An undersized cbSize or a tool that is already registered is refused with FALSE.
        if (!info || info->cbSize < kMinToolInfo) return FALSE;
        for (const Tool& t : d->tools)
            if (SameTool(t, info)) return FALSE;
        d->tools.push_back(ToolFrom(info));
        return TRUE;
    }
    case TTM_DELTOOLW: {
        auto* info = reinterpret_cast<const TTTOOLINFOW*>(lParam);
        if (!info) return 0;
        std::erase_if(d->tools, [&](const Tool& t) { return SameTool(t, info); });
        // Erasing shifts later indices, so shown is reset even when the removed tool was not the
        // one shown.
        d->shown = -1;
        return 0;
    }
    case TTM_GETTOOLCOUNT: return LRESULT(d->tools.size());
    case TTM_ENUMTOOLSW:
    case TTM_GETTOOLINFOW:
    // The three lookups share one copy-out. ENUM takes the tool at index wParam, GETCURRENT takes
    // the shown tool (with a null info it only reports whether one is shown), and GETTOOLINFO
    // takes the last tool that matches info.
    case TTM_GETCURRENTTOOLW: {
        auto* info = reinterpret_cast<TTTOOLINFOW*>(lParam);
        const Tool* t = nullptr;
        if (message == TTM_ENUMTOOLSW) {
            if (wParam < d->tools.size()) t = &d->tools[wParam];
        } else if (message == TTM_GETCURRENTTOOLW) {
            if (d->shown >= 0 && size_t(d->shown) < d->tools.size()) t = &d->tools[size_t(d->shown)];
            if (!info) return t != nullptr;
        } else if (info) {
            for (const Tool& x : d->tools)
                if (SameTool(x, info)) t = &x;
        }
        if (!t || !info) return FALSE;
        info->uFlags = t->flags;
        info->hwnd = t->window;
        info->uId = t->id;
        info->rect = t->rect;
        info->hinst = t->instance;
        if (info->cbSize >= offsetof(TTTOOLINFOW, lpReserved)) info->lParam = t->lParam;
        // The text pointer is left alone: TTM_GETTEXTW copies the text.
        return TRUE;
    }
    case TTM_SETTOOLINFOW: {
        auto* info = reinterpret_cast<const TTTOOLINFOW*>(lParam);
        if (!info) return 0;
        for (Tool& t : d->tools)
            if (SameTool(t, info)) t = ToolFrom(info);
        return 0;
    }
    case TTM_NEWTOOLRECTW: {
        auto* info = reinterpret_cast<const TTTOOLINFOW*>(lParam);
        if (!info) return 0;
        for (Tool& t : d->tools)
            if (SameTool(t, info)) t.rect = info->rect;
        return 0;
    }
    case TTM_GETTEXTW: {
        auto* info = reinterpret_cast<TTTOOLINFOW*>(lParam);
        if (!info || !info->lpszText) return 0;
        for (Tool& t : d->tools)
            if (SameTool(t, info)) {
                // wParam gives the buffer size in characters, with 0 meaning 80; callback tools
                // are asked for their text again.
                int room = wParam ? int(wParam) : 80;
                CopyOut(ShownText(h, *d, t), info->lpszText, room);
            }
        return 0;
    }
    case TTM_UPDATETIPTEXTW: {
        auto* info = reinterpret_cast<const TTTOOLINFOW*>(lParam);
        if (!info) return 0;
        for (size_t i = 0; i < d->tools.size(); ++i)
            if (SameTool(d->tools[i], info)) {
                d->tools[i].text = TextFrom(info, &d->tools[i].callback);
                // A tip that is showing is shown again, so it is measured and resized for the new
                // text.
                if (int(i) == d->shown) Show(h, *d, int(i));
            }
        return 0;
    }
    case TTM_SETMAXTIPWIDTH: {
        int old = d->maxWidth;
        // Values of 0 or below turn wrapping off in both Show and Paint.
        d->maxWidth = int(lParam);
        return old;
    }
    case TTM_GETMAXTIPWIDTH: return d->maxWidth;
    case TTM_ACTIVATE:
        d->active = wParam != 0;
        // Deactivating hides the tip; reactivating shows nothing until the next Show.
        if (!d->active) ShowWindow(h, SW_HIDE);
        return 0;
    case TTM_SETDELAYTIME:
        // Only indices up to TTDT_INITIAL are stored, with the low word read as signed.
        if (wParam <= TTDT_INITIAL) d->delays[wParam] = SHORT(LOWORD(lParam));
        return 0;
    case TTM_GETDELAYTIME: return wParam <= TTDT_INITIAL ? d->delays[wParam] : 0;
    case TTM_SETTIPBKCOLOR: d->background = COLORREF(wParam); return 0;
    case TTM_SETTIPTEXTCOLOR: d->foreground = COLORREF(wParam); return 0;
    case TTM_POP:
        d->shown = -1;
        ShowWindow(h, SW_HIDE);
        return 0;
    case TTM_POPUP: {
        POINT at{};
        GetCursorPos(&at);
        // Shows the tool under the pointer, or hides the tip when there is none.
        int i = ToolAt(*d, at);
        if (i < 0) {
            d->shown = -1;
            ShowWindow(h, SW_HIDE);
        } else {
            Show(h, *d, i);
        }
        return 0;
    }
    // Relayed mouse messages are accepted and dropped.
    case TTM_RELAYEVENT: return 0;
    case TTM_WINDOWFROMPOINT: return reinterpret_cast<LRESULT>(WindowFromPoint(*reinterpret_cast<POINT*>(lParam)));
    case TTM_UPDATE: InvalidateRect(h, nullptr, TRUE); return 0;
    default: return DefWindowProcW(h, message, wParam, lParam);
    }
}

} // namespace plat::win
