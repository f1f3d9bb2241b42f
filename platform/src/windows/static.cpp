// The "Static" class: text (left, centred, right, simple, without word wrap), icons and bitmaps
// (from the module by the title's number or name, or given with STM_SETIMAGE), filled and framed
// rectangles, etched lines and owner-drawn statics.
#include "windows/controls.hpp"

namespace plat::win {
namespace {

// Per-control state. The font and the image are handed back unchanged by WM_GETFONT and the image
// messages.
struct StaticData : ControlData {
    HFONT font = nullptr;
    HANDLE image = nullptr;
    UINT imageType = IMAGE_BITMAP;
    bool ownImage = false; // loaded by the control from the module
    // Frees only the bitmap the control loaded itself. Shared icons and images given by the
    // program are never freed here.
    ~StaticData() override {
        if (ownImage && image) {
            if (imageType == IMAGE_BITMAP) DeleteObject(image);
            else DestroyIcon(static_cast<HICON>(image));
        }
    }
};

DWORD StyleOf(HWND h) { return static_cast<DWORD>(GetWindowLongPtrW(h, GWL_STYLE)); }
UINT Type(HWND h) { return StyleOf(h) & SS_TYPEMASK; }

// Gives {0,0} when the handle cannot be read. For icons, the size comes from the colour bitmap.
// GetIconInfo hands back bitmap copies, and they are deleted here after use.
SIZE ImageSize(HANDLE image, UINT type) {
    if (type == IMAGE_BITMAP) {
        BITMAP bm{};
        if (GetObjectW(image, sizeof(bm), &bm)) return SIZE{bm.bmWidth, bm.bmHeight};
        return SIZE{0, 0};
    }
    ICONINFO ii{};
    if (!GetIconInfo(static_cast<HICON>(image), &ii)) return SIZE{0, 0};
    BITMAP bm{};
    GetObjectW(ii.hbmColor, sizeof(bm), &bm);
    DeleteObject(ii.hbmColor);
    DeleteObject(ii.hbmMask);
    return SIZE{bm.bmWidth, bm.bmHeight};
}

// Picture statics take the size of their picture unless told to keep their own.
void FitToImage(HWND h, StaticData& d) {
    DWORD style = StyleOf(h);
    // Does nothing when there is no image, or when SS_CENTERIMAGE or SS_REALSIZECONTROL is set. An
    // image with zero width or height does not resize the control either.
    if (!d.image || (style & (SS_CENTERIMAGE | SS_REALSIZECONTROL))) return;
    SIZE s = ImageSize(d.image, d.imageType);
    if (s.cx > 0 && s.cy > 0)
        SetWindowPos(h, nullptr, 0, 0, s.cx, s.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

HANDLE SetImage(HWND h, StaticData& d, HANDLE image, UINT type) {
    HANDLE old = d.image;
    // Once a loaded picture is replaced, the control stops owning it and the destructor will not
    // free it. The old handle is returned, so the caller can dispose of it.
    if (d.ownImage && old && old != image) {
        // The picture the control loaded itself goes to whoever replaces it, as on the original.
        d.ownImage = false;
    }
    d.image = image;
    d.imageType = type;
    FitToImage(h, d);
    InvalidateRect(h, nullptr, TRUE);
    return old;
}

// Maps the static's style to DrawText flags. For example, SS_CENTER with SS_CENTERIMAGE gives
// DT_EXPANDTABS | DT_CENTER | DT_SINGLELINE | DT_VCENTER, because centring the text vertically
// drops word wrap.
UINT TextFormat(DWORD style) {
    UINT f = DT_EXPANDTABS;
    switch (style & SS_TYPEMASK) {
    case SS_CENTER: f |= DT_CENTER | DT_WORDBREAK; break;
    case SS_RIGHT: f |= DT_RIGHT | DT_WORDBREAK; break;
    case SS_SIMPLE: f |= DT_SINGLELINE | DT_LEFT; break;
    case SS_LEFTNOWORDWRAP: f |= DT_LEFT; break;
    default: f |= DT_LEFT | DT_WORDBREAK;
    }
    if (style & SS_NOPREFIX) f |= DT_NOPREFIX;
    if (style & SS_CENTERIMAGE) f = (f & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
    if (style & SS_ELLIPSISMASK) f |= DT_END_ELLIPSIS;
    return f;
}

void Paint(HWND h, HDC dc) {
    auto d = DataOf<StaticData>(h);
    if (!d) return;
    RECT r;
    GetClientRect(h, &r);
    DWORD style = StyleOf(h);
    UINT type = style & SS_TYPEMASK;
    // Rectangles, frames and etched lines draw in system colours and return early. They never ask
    // the parent for colours.
    switch (type) {
    case SS_BLACKRECT: Fill(dc, r, GetSysColor(COLOR_WINDOWFRAME)); return;
    case SS_GRAYRECT: Fill(dc, r, GetSysColor(COLOR_3DSHADOW)); return;
    case SS_WHITERECT: Fill(dc, r, GetSysColor(COLOR_3DHIGHLIGHT)); return;
    case SS_BLACKFRAME: FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME)); return;
    case SS_GRAYFRAME: FrameRect(dc, &r, GetSysColorBrush(COLOR_3DSHADOW)); return;
    case SS_WHITEFRAME: FrameRect(dc, &r, GetSysColorBrush(COLOR_3DHIGHLIGHT)); return;
    case SS_ETCHEDHORZ:
        // Each etched line is a shadow line with a highlight line one pixel after it.
        Line(dc, r.left, r.top, r.right, r.top, GetSysColor(COLOR_3DSHADOW));
        Line(dc, r.left, r.top + 1, r.right, r.top + 1, GetSysColor(COLOR_3DHIGHLIGHT));
        return;
    case SS_ETCHEDVERT:
        Line(dc, r.left, r.top, r.left, r.bottom, GetSysColor(COLOR_3DSHADOW));
        Line(dc, r.left + 1, r.top, r.left + 1, r.bottom, GetSysColor(COLOR_3DHIGHLIGHT));
        return;
    case SS_ETCHEDFRAME: Etched(dc, r); return;
    case SS_OWNERDRAW: {
        DRAWITEMSTRUCT dis{ODT_STATIC, UINT(GetDlgCtrlID(h)), 0, ODA_DRAWENTIRE,
                           IsWindowEnabled(h) ? 0u : UINT(ODS_DISABLED), h, dc, r, 0};
        // The parent does all the drawing for SS_OWNERDRAW. The control only passes it the item
        // data, with the rectangle and the disabled state.
        SendMessageW(GetParent(h), WM_DRAWITEM, WPARAM(dis.CtlID), reinterpret_cast<LPARAM>(&dis));
        return;
    }
    default: break;
    }
    // The parent may choose the brush and text colours. If no brush comes back, the background is
    // left unfilled.
    HBRUSH brush = ParentColors(h, dc, WM_CTLCOLORSTATIC);
    if (type == SS_ICON || type == SS_BITMAP) {
        if (brush) FillRect(dc, &r, brush);
        if (!d->image) return;
        SIZE s = ImageSize(d->image, d->imageType);
        int x = r.left, y = r.top;
        if (style & SS_CENTERIMAGE) {
            // Centres the image in the client area. For example, a width of 100 with a 32-pixel
            // image gives x = 34.
            x = (r.right - s.cx) / 2;
            y = (r.bottom - s.cy) / 2;
        }
        if (d->imageType == IMAGE_BITMAP) {
            // Bitmaps are copied through a memory DC. The previous selection is restored before
            // the DC is deleted, so the bitmap is released from it.
            HDC mem = CreateCompatibleDC(dc);
            HGDIOBJ old = SelectObject(mem, d->image);
            BitBlt(dc, x, y, s.cx, s.cy, mem, 0, 0, SRCCOPY);
            SelectObject(mem, old);
            DeleteDC(mem);
        } else {
            DrawIconEx(dc, x, y, static_cast<HICON>(d->image), 0, 0, 0, nullptr, DI_NORMAL);
        }
        return;
    }
    if (brush) FillRect(dc, &r, brush);
    HGDIOBJ old = SelectObject(dc, ControlFont(d->font));
    std::u16string text = WindowText(h);
    bool enabled = IsWindowEnabled(h) != FALSE;
    // Enabled text is drawn directly. Disabled text goes through DrawLabel with the same format
    // flags.
    if (enabled) {
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, TextFormat(style));
    } else {
        DrawLabel(dc, text, r, TextFormat(style), false);
    }
    SelectObject(dc, old);
}

} // namespace

LRESULT StaticProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    auto d = DataOf<StaticData>(h);
    // A window with no static data answers 0 to every message, including WM_NCCREATE.
    if (!d) return 0;
    switch (message) {
    case WM_NCCREATE: {
        // SS_SUNKEN is turned into WS_EX_STATICEDGE before the default handling, and the frame
        // insets are recomputed so the client area accounts for the edge.
        if (StyleOf(h) & SS_SUNKEN) {
            WindowPtr w = Find(h);
            std::lock_guard<std::recursive_mutex> g(Sys().lock);
            w->exStyle |= WS_EX_STATICEDGE;
            w->insets = FrameInsets(w->style, w->exStyle, false);
        }
        return DefWindowProcW(h, message, wParam, lParam);
    }
    case WM_CREATE: {
        auto* cs = reinterpret_cast<CREATESTRUCTW*>(lParam);
        UINT type = Type(h);
        if ((type == SS_ICON || type == SS_BITMAP) && cs && cs->lpszName && *cs->lpszName) {
            // A title that starts with 0xFFFF carries a resource number in its next character, as
            // in dialog templates. Any other title is used as a resource name.
            LPCWSTR name = cs->lpszName[0] == 0xFFFF ? MAKEINTRESOURCEW(cs->lpszName[1]) : cs->lpszName;
            if (type == SS_ICON) {
                // Icons are loaded shared, so the control does not own them. A cursor resource
                // with the same name is tried if no icon is found.
                HANDLE icon = LoadImageW(cs->hInstance, name, IMAGE_ICON, 0, 0, LR_DEFAULTSIZE | LR_SHARED);
                if (!icon) icon = LoadImageW(cs->hInstance, name, IMAGE_CURSOR, 0, 0, LR_DEFAULTSIZE | LR_SHARED);
                d->image = icon;
                d->imageType = IMAGE_ICON;
            } else {
                // Bitmaps are loaded unshared, so the control owns them and frees them when it is
                // destroyed.
                d->image = LoadBitmapW(cs->hInstance, name);
                d->imageType = IMAGE_BITMAP;
                d->ownImage = d->image != nullptr;
            }
            FitToImage(h, *d);
        }
        return 0;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        if (dc) Paint(h, dc);
        EndPaint(h, &ps);
        return 0;
    }
    case WM_PRINTCLIENT: Paint(h, reinterpret_cast<HDC>(wParam)); return 0;
    // Paint fills the background itself, so erasing is reported as done to avoid drawing it twice.
    case WM_ERASEBKGND: return 1;
    case WM_SETFONT:
        d->font = reinterpret_cast<HFONT>(wParam);
        // Redraws only when lParam asks for it. The font is not owned by the control.
        if (lParam) InvalidateRect(h, nullptr, TRUE);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(d->font);
    case WM_SETTEXT: {
        // The text is stored by the default handling first, then the control is invalidated so the
        // next paint shows the new text.
        LRESULT r = DefWindowProcW(h, message, wParam, lParam);
        InvalidateRect(h, nullptr, TRUE);
        return r;
    }
    case WM_ENABLE:
        if (StyleOf(h) & SS_NOTIFY) NotifyParentCommand(h, wParam ? STN_ENABLE : STN_DISABLE);
        InvalidateRect(h, nullptr, TRUE);
        return 0;
    case WM_NCHITTEST:
        // Without SS_NOTIFY, hit tests pass through the static to whatever lies beneath it. So the
        // click notifications below only come when SS_NOTIFY is set.
        return (StyleOf(h) & SS_NOTIFY) ? HTCLIENT : HTTRANSPARENT;
    case WM_LBUTTONDOWN:
        if (StyleOf(h) & SS_NOTIFY) NotifyParentCommand(h, STN_CLICKED);
        return 0;
    case WM_LBUTTONDBLCLK:
        if (StyleOf(h) & SS_NOTIFY) NotifyParentCommand(h, STN_DBLCLK);
        return 0;
    case WM_GETDLGCODE: return DLGC_STATIC;
    case STM_SETIMAGE:
        // Cursors are stored as icons. Any other image type is refused and 0 is returned.
        if (wParam != IMAGE_BITMAP && wParam != IMAGE_ICON && wParam != IMAGE_CURSOR) return 0;
        return reinterpret_cast<LRESULT>(
            SetImage(h, *d, reinterpret_cast<HANDLE>(lParam), wParam == IMAGE_BITMAP ? IMAGE_BITMAP : IMAGE_ICON));
    case STM_GETIMAGE:
        // Returns the image only when the type asked for matches the stored kind, bitmap or not
        // bitmap. Asking for an icon while a bitmap is held gives 0.
        if ((wParam == IMAGE_BITMAP) != (d->imageType == IMAGE_BITMAP)) return 0;
        return reinterpret_cast<LRESULT>(d->image);
    case STM_SETICON:
        return reinterpret_cast<LRESULT>(SetImage(h, *d, reinterpret_cast<HANDLE>(wParam), IMAGE_ICON));
    case STM_GETICON:
        return d->imageType == IMAGE_ICON ? reinterpret_cast<LRESULT>(d->image) : 0;
    default: return DefWindowProcW(h, message, wParam, lParam);
    }
}

} // namespace plat::win
