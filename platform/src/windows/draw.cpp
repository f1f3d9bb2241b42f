// Drawing helpers of the classic look shared by frames and controls, and the user functions that
// draw edges, frame controls and focus rectangles.
#include "windows/controls.hpp"

namespace plat::win {

// A null font falls back to the stock DEFAULT_GUI_FONT, which callers select without deleting.
HFONT ControlFont(HFONT given) {
    return given ? given : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

// The parent answers the control's WM_CTLCOLOR* message first. When it gives no brush, or there is
// no parent, the default window procedure of the parent, or else of the control, supplies one, and
// either result goes through ResolveBrush.
HBRUSH ParentColors(HWND control, HDC dc, UINT ctlColorMessage) {
    HWND parent = GetParent(control);
    HBRUSH brush = nullptr;
    if (parent)
        brush = reinterpret_cast<HBRUSH>(SendMessageW(parent, ctlColorMessage, WPARAM(dc),
                                                      reinterpret_cast<LPARAM>(control)));
    if (!brush)
        brush = reinterpret_cast<HBRUSH>(DefWindowProcW(parent ? parent : control, ctlColorMessage,
                                                        WPARAM(dc),
                                                        reinterpret_cast<LPARAM>(control)));
    return ResolveBrush(brush);
}

// A brush is created and deleted on every call, so Ring pays one per strip and DrawArrow one per
// row.
void Fill(HDC dc, const RECT& r, COLORREF color) {
    HBRUSH b = CreateSolidBrush(color);
    FillRect(dc, &r, b);
    DeleteObject(b);
}

void Line(HDC dc, int x0, int y0, int x1, int y1, COLORREF color) {
    HPEN pen = CreatePen(PS_SOLID, 1, color);
    // The previous object is put back before the pen is deleted, so no deleted pen stays selected;
    // as with any LineTo, the end point itself is not drawn.
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
    SelectObject(dc, old);
    DeleteObject(pen);
}

namespace {
// One ring of a 3D frame: top-left colour and bottom-right colour.
void Ring(HDC dc, const RECT& r, COLORREF tl, COLORREF br, UINT sides = BF_RECT) {
    // An empty or inverted rectangle, such as one Shrunk has collapsed, draws nothing. Bottom and
    // right come last, so the shared corners take br: for {0,0,4,4} the pixel (3,0) ends in the
    // bottom-right colour.
    if (r.right - r.left < 1 || r.bottom - r.top < 1) return;
    if (sides & BF_TOP) Fill(dc, RECT{r.left, r.top, r.right, r.top + 1}, tl);
    if (sides & BF_LEFT) Fill(dc, RECT{r.left, r.top, r.left + 1, r.bottom}, tl);
    if (sides & BF_BOTTOM) Fill(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, br);
    if (sides & BF_RIGHT) Fill(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, br);
}
// An n beyond half the width or height gives an inverted rectangle, which Ring then skips.
RECT Shrunk(const RECT& r, int n) { return RECT{r.left + n, r.top + n, r.right - n, r.bottom - n}; }
} // namespace

void Raised(HDC dc, RECT r, bool pushed) {
    // Two one-pixel rings, the second just inside the first. Pushed swaps each colour pair so the
    // dark colours sit top-left and the face looks pressed in.
    if (pushed) {
        Ring(dc, r, GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DHIGHLIGHT));
        Ring(dc, Shrunk(r, 1), GetSysColor(COLOR_3DSHADOW), GetSysColor(COLOR_3DLIGHT));
    } else {
        Ring(dc, r, GetSysColor(COLOR_3DHIGHLIGHT), GetSysColor(COLOR_3DDKSHADOW));
        Ring(dc, Shrunk(r, 1), GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_3DSHADOW));
    }
}

void Sunken(HDC dc, RECT r) {
    Ring(dc, r, GetSysColor(COLOR_3DSHADOW), GetSysColor(COLOR_3DHIGHLIGHT));
    Ring(dc, Shrunk(r, 1), GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DLIGHT));
}

// Unlike Sunken, the inner ring turns back to light top-left, which leaves a one-pixel groove.
void Etched(HDC dc, RECT r) {
    Ring(dc, r, GetSysColor(COLOR_3DSHADOW), GetSysColor(COLOR_3DHIGHLIGHT));
    Ring(dc, Shrunk(r, 1), GetSysColor(COLOR_3DHIGHLIGHT), GetSysColor(COLOR_3DSHADOW));
}

void DrawLabel(HDC dc, const std::u16string& text, RECT r, UINT format, bool enabled) {
    // Enabled text keeps whatever text colour the DC already has; only the background mode
    // changes, and it is restored at the end.
    int oldMode = SetBkMode(dc, TRANSPARENT);
    if (enabled) {
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, format);
    } else {
        // The classic grey text: a white copy one pixel down and right under a grey one.
        COLORREF old = SetTextColor(dc, GetSysColor(COLOR_3DHIGHLIGHT));
        // The white copy goes down first so the grey one covers it except along the lower-right
        // offset.
        RECT shifted{r.left + 1, r.top + 1, r.right + 1, r.bottom + 1};
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &shifted, format);
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, format);
        SetTextColor(dc, old);
    }
    SetBkMode(dc, oldMode);
}

void DrawArrow(HDC dc, const RECT& r, Arrow dir, COLORREF color) {
    int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    // size is a quarter of the shorter side, at least 2, and each of the size rows (columns for
    // Left and Right) loses a pixel at both ends. In a 16×16 rect, cx = cy = 8 and size = 4: a
    // Down arrow's first row is y = 6 over x 5..11, its last y = 9 at x = 8 only.
    int size = std::max(2, std::min(r.right - r.left, r.bottom - r.top) / 4);
    for (int i = 0; i < size; ++i) {
        switch (dir) {
        case Arrow::Down:
            Fill(dc, RECT{cx - size + i + 1, cy - size / 2 + i, cx + size - i, cy - size / 2 + i + 1},
                 color);
            break;
        case Arrow::Up:
            Fill(dc, RECT{cx - size + i + 1, cy + size / 2 - i, cx + size - i, cy + size / 2 - i + 1},
                 color);
            break;
        case Arrow::Right:
            Fill(dc, RECT{cx - size / 2 + i, cy - size + i + 1, cx - size / 2 + i + 1, cy + size - i},
                 color);
            break;
        case Arrow::Left:
            Fill(dc, RECT{cx + size / 2 - i, cy - size + i + 1, cx + size / 2 - i + 1, cy + size - i},
                 color);
            break;
        }
    }
}

void DrawCheck(HDC dc, const RECT& box, COLORREF color) {
    int w = box.right - box.left, h = box.bottom - box.top;
    int x = box.left + w / 5, y = box.top + h / 2 - 1;
    // The down stroke is n columns; the up stroke fills the width left between it and a right
    // margin of w/5. For a 12-pixel box x = left + 2, n = 3, and the up stroke has 12 - 4 - 3 = 5
    // columns.
    int n = std::max(2, w / 4);
    // The down stroke, then the up stroke, three pixels thick.
    for (int i = 0; i < n; ++i) Fill(dc, RECT{x + i, y + i, x + i + 1, y + i + 3}, color);
    for (int i = 0; i < w - w / 5 * 2 - n; ++i)
        Fill(dc, RECT{x + n + i, y + n - 2 - i, x + n + i + 1, y + n + 1 - i}, color);
}

} // namespace plat::win

using namespace plat;
using namespace plat::win;

// A null DC or rectangle fails with ERROR_INVALID_PARAMETER; the caller's rectangle is written
// back only with BF_ADJUST.
PLATAPI BOOL DrawEdge(HDC dc, LPRECT rect, UINT edge, UINT flags) {
    if (!dc || !rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    RECT r = *rect;
    // BF_MONO wins over BF_FLAT, and either gives every ring one colour; otherwise each BDR_* bit
    // has its own pair, the default branch serving BDR_SUNKENINNER.
    auto color = [&](UINT bit, bool topLeft) -> COLORREF {
        if (flags & BF_MONO) return GetSysColor(COLOR_WINDOWFRAME);
        if (flags & BF_FLAT) return GetSysColor(COLOR_3DSHADOW);
        switch (bit) {
        case BDR_RAISEDOUTER: return GetSysColor(topLeft ? COLOR_3DLIGHT : COLOR_3DDKSHADOW);
        case BDR_SUNKENOUTER: return GetSysColor(topLeft ? COLOR_3DSHADOW : COLOR_3DHIGHLIGHT);
        case BDR_RAISEDINNER: return GetSysColor(topLeft ? COLOR_3DHIGHLIGHT : COLOR_3DSHADOW);
        default: return GetSysColor(topLeft ? COLOR_3DDKSHADOW : COLOR_3DLIGHT);
        }
    };
    // If both bits of one ring are set, the raised one is used.
    UINT outer = edge & (BDR_RAISEDOUTER | BDR_SUNKENOUTER);
    UINT inner = edge & (BDR_RAISEDINNER | BDR_SUNKENINNER);
    UINT sides = flags & BF_RECT;
    // Only the drawn sides move inward, so the inner ring and the BF_MIDDLE fill nest inside them:
    // {0,0,10,10} with both rings and BF_RECT becomes {2,2,8,8}.
    auto shrink = [&](RECT& x) {
        if (sides & BF_LEFT) ++x.left;
        if (sides & BF_TOP) ++x.top;
        if (sides & BF_RIGHT) --x.right;
        if (sides & BF_BOTTOM) --x.bottom;
    };
    if (outer) {
        Ring(dc, r, color(outer & BDR_RAISEDOUTER ? BDR_RAISEDOUTER : BDR_SUNKENOUTER, true),
             color(outer & BDR_RAISEDOUTER ? BDR_RAISEDOUTER : BDR_SUNKENOUTER, false), sides);
        shrink(r);
    }
    if (inner) {
        Ring(dc, r, color(inner & BDR_RAISEDINNER ? BDR_RAISEDINNER : BDR_SUNKENINNER, true),
             color(inner & BDR_RAISEDINNER ? BDR_RAISEDINNER : BDR_SUNKENINNER, false), sides);
        shrink(r);
    }
    if (flags & BF_MIDDLE) Fill(dc, r, GetSysColor(COLOR_3DFACE));
    if (flags & BF_ADJUST) *rect = r;
    return TRUE;
}

PLATAPI BOOL DrawFrameControl(HDC dc, LPRECT rect, UINT type, UINT state) {
    // Types other than button, scroll and caption return FALSE; scroll and caption parts get only
    // a face and a raised or pushed edge, without any glyph.
    if (!dc || !rect) return FALSE;
    RECT r = *rect;
    if (type == DFC_BUTTON) {
        // The low byte of state picks the button kind; the DFCS_* bits above it are tested
        // separately.
        UINT kind = state & 0xFF;
        bool pushed = (state & DFCS_PUSHED) != 0;
        bool checked = (state & DFCS_CHECKED) != 0;
        bool inactive = (state & DFCS_INACTIVE) != 0;
        if (kind == DFCS_BUTTONPUSH) {
            Fill(dc, r, GetSysColor(COLOR_3DFACE));
            Raised(dc, r, pushed);
            return TRUE;
        }
        COLORREF inside = GetSysColor(pushed || inactive ? COLOR_3DFACE : COLOR_WINDOW);
        if (kind == DFCS_BUTTONRADIO) {
            HBRUSH brush = CreateSolidBrush(inside);
            HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_3DSHADOW));
            HGDIOBJ ob = SelectObject(dc, brush), op = SelectObject(dc, pen);
            Ellipse(dc, r.left, r.top, r.right, r.bottom);
            SelectObject(dc, ob);
            SelectObject(dc, op);
            DeleteObject(brush);
            DeleteObject(pen);
            if (checked) {
                // The dot is inset a quarter of the width on each side, and the null pen keeps it
                // from getting an outline.
                int w = (r.right - r.left) / 4;
                HBRUSH dot = CreateSolidBrush(GetSysColor(inactive ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT));
                HGDIOBJ od = SelectObject(dc, dot);
                HGDIOBJ np = SelectObject(dc, GetStockObject(NULL_PEN));
                Ellipse(dc, r.left + w + 1, r.top + w + 1, r.right - w, r.bottom - w);
                SelectObject(dc, od);
                SelectObject(dc, np);
                DeleteObject(dot);
            }
            return TRUE;
        }
        Fill(dc, r, inside);
        Sunken(dc, r);
        // Shrinking by two keeps the check inside the two-pixel sunken edge.
        if (checked)
            DrawCheck(dc, Shrunk(r, 2), GetSysColor(inactive ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT));
        return TRUE;
    }
    if (type == DFC_SCROLL || type == DFC_CAPTION) {
        Fill(dc, r, GetSysColor(COLOR_3DFACE));
        Raised(dc, r, (state & DFCS_PUSHED) != 0);
        return TRUE;
    }
    return FALSE;
}

PLATAPI BOOL DrawFocusRect(HDC dc, const RECT* rect) {
    // Inverting instead of painting means a second call with the same rectangle restores the
    // pixels and so removes the frame.
    if (!dc || !rect) return FALSE;
    // Every other pixel of the outline inverted, as the original dotted focus frame.
    for (int x = rect->left; x < rect->right; x += 2) {
        RECT a{x, rect->top, x + 1, rect->top + 1}, b{x, rect->bottom - 1, x + 1, rect->bottom};
        InvertRect(dc, &a);
        // In a rectangle one pixel high the bottom row is the top row, so that row is not inverted
        // twice.
        if (rect->bottom - 1 > rect->top) InvertRect(dc, &b);
    }
    // The sides start at top + 2, keeping the alternation after the corner pixel the top row
    // already inverted, and stop before bottom - 1, which the bottom row covers.
    for (int y = rect->top + 2; y < rect->bottom - 1; y += 2) {
        RECT a{rect->left, y, rect->left + 1, y + 1}, b{rect->right - 1, y, rect->right, y + 1};
        InvertRect(dc, &a);
        if (rect->right - 1 > rect->left) InvertRect(dc, &b);
    }
    return TRUE;
}
