// The up-down control ("msctls_updown32"): a position in a range (either way round), a buddy
// window placed beside it that shows the position as a number, arrow clicks and arrow keys with
// UDN_DELTAPOS and the parent's WM_VSCROLL / WM_HSCROLL.
#include <cstdio>

#include "windows/controls.hpp"

namespace plat::win {
namespace {

// Holds the position, range, buddy and number base of an up-down control and connects them to the
// parent and buddy. Arrow clicks and the buddy's arrow keys both call StepBy, which first reads
// the buddy's number, asks the parent through UDN_DELTAPOS, moves the position within the range
// (wrapping under UDS_WRAP), writes it back to the buddy, then sends SB_THUMBPOSITION and
// SB_ENDSCROLL to the parent. Range and position messages clamp the position between the smaller
// and the larger of lower and upper, so either order works. SetBuddy subclasses the buddy for
// arrow keys; the subclass is removed when the buddy changes, the control is destroyed, or the
// buddy itself is destroyed.
struct UpDownData : ControlData {
    // With lower above upper the range is reversed, so stepping up lowers the value.
    int lower = 100; // the original's default range runs from 100 down to 0
    int upper = 0;
    int pos = 0;
    HWND buddy = nullptr;
    // Only 10 or 16; UDM_SETBASE refuses any other value.
    int base = 10;
    std::vector<UDACCEL> accel;
    bool pressedUp = false, pressedDown = false;
};

DWORD StyleOf(HWND h) { return static_cast<DWORD>(GetWindowLongPtrW(h, GWL_STYLE)); }

// Hex gives "0x" and at least four uppercase digits of the unsigned bit pattern, so -1 gives
// 0xFFFFFFFF. Decimal groups digits in threes from the right: 1234567 gives "1,234,567" and -1234
// gives "-1,234".
std::u16string Format(int value, int base, bool thousands) {
    std::string s;
    if (base == 16) {
        char buf[16];
        std::snprintf(buf, sizeof(buf), "0x%04X", static_cast<unsigned>(value));
        s = buf;
    } else {
        // Negating as long long keeps INT_MIN from overflowing.
        s = std::to_string(value < 0 ? -static_cast<long long>(value) : value);
        if (thousands)
            for (int i = int(s.size()) - 3; i > 0; i -= 3) s.insert(size_t(i), ",");
        if (value < 0) s.insert(0, "-");
    }
    return std::u16string(s.begin(), s.end());
}

// The buddy's number; false when its text is not one.
bool ParseBuddy(HWND buddy, int base, int* value) {
    int n = GetWindowTextLengthW(buddy);
    // One extra char for the terminator, then trimmed at the first terminator.
    std::u16string t(size_t(n) + 1, u'\0');
    GetWindowTextW(buddy, t.data(), n + 1);
    t.resize(std::char_traits<char16_t>::length(t.c_str()));
    std::string digits;
    for (char16_t c : t)
        if (c != u',' && c != u' ') digits.push_back(char(c));
    if (digits.empty()) return false;
    try {
        size_t used = 0;
        // With base 16, stol accepts an optional 0x prefix, so hex text from Format reads back; no
        // digits or a value outside long throws and is caught below.
        long v = std::stol(digits, &used, base == 16 ? 16 : 10);
        // Trailing characters, as in "12a" in base 10, make the text not a number.
        if (used != digits.size()) return false;
        *value = int(v);
        return true;
    } catch (...) {
        return false;
    }
}

int Clamp(const UpDownData& d, int v) {
    // Example: lower 100, upper 0 and v 150 gives 100.
    return std::clamp(v, std::min(d.lower, d.upper), std::max(d.lower, d.upper));
}

void ShowInBuddy(HWND h, UpDownData& d) {
    if (!(StyleOf(h) & UDS_SETBUDDYINT) || !d.buddy || !IsWindow(d.buddy)) return;
    std::u16string text = Format(d.pos, d.base, !(StyleOf(h) & UDS_NOTHOUSANDS));
    SetWindowTextW(d.buddy, text.c_str());
}

// Lets a number typed into the buddy become the position before a step; unreadable text leaves pos
// unchanged.
void ReadBuddy(HWND h, UpDownData& d) {
    int v;
    if ((StyleOf(h) & UDS_SETBUDDYINT) && d.buddy && ParseBuddy(d.buddy, d.base, &v))
        d.pos = Clamp(d, v);
}

void Place(HWND h, UpDownData& d) {
    DWORD style = StyleOf(h);
    // Only the alignment styles move anything.
    if (!d.buddy || !(style & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT))) return;
    HWND parent = GetParent(h);
    RECT b, me;
    GetWindowRect(d.buddy, &b);
    GetWindowRect(h, &me);
    // The buddy's rectangle goes to parent client coordinates; the control's own rectangle gives
    // only its width.
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&b), 2);
    int width = me.right - me.left;
    // A control not yet sized takes the width of a scroll bar.
    if (width <= 0) width = GetSystemMetrics(SM_CXVSCROLL);
    // The buddy gives up room for the control on the side it is aligned to.
    if (style & UDS_ALIGNRIGHT) {
        // Example: a 100-pixel buddy and a 16-pixel control leave the buddy 86 wide with the
        // control at its right edge, overlapping it by 2 pixels.
        SetWindowPos(d.buddy, nullptr, b.left, b.top, b.right - b.left - width + 2, b.bottom - b.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        SetWindowPos(h, nullptr, b.right - width, b.top, width, b.bottom - b.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
        SetWindowPos(d.buddy, nullptr, b.left + width - 2, b.top, b.right - b.left - width + 2,
                     b.bottom - b.top, SWP_NOZORDER | SWP_NOACTIVATE);
        SetWindowPos(h, nullptr, b.left, b.top, width, b.bottom - b.top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// One step towards upper (up) or away from it, as an arrow click or key makes it.
void StepBy(HWND h, UpDownData& d, bool up) {
    ReadBuddy(h, d);
    // +1 when moving toward upper. Example: lower 100, upper 0, stepping up gives -1.
    int delta = (d.upper >= d.lower) == up ? 1 : -1;
    NMUPDOWN nm{};
    nm.hdr.code = UDN_DELTAPOS;
    nm.iPos = d.pos;
    nm.iDelta = delta;
    // The parent may also change iDelta, which is used below.
    if (SendNotify(h, &nm.hdr)) return; // the parent refused the change
    int lo = std::min(d.lower, d.upper), hi = std::max(d.lower, d.upper);
    int next = d.pos + nm.iDelta;
    if (StyleOf(h) & UDS_WRAP) {
        // Example: range 0..10 at 10 stepping +1 wraps to 0; without UDS_WRAP the clamp holds it
        // at 10.
        if (next > hi) next = lo;
        else if (next < lo) next = hi;
    }
    next = std::clamp(next, lo, hi);
    if (next != d.pos) {
        d.pos = next;
        ShowInBuddy(h, d);
    }
    // Sent even when the position did not move; the position is cut to 16 bits in the high word.
    UINT scroll = (StyleOf(h) & UDS_HORZ) ? WM_HSCROLL : WM_VSCROLL;
    SendMessageW(GetParent(h), scroll, MAKELONG(SB_THUMBPOSITION, WORD(SHORT(d.pos))),
                 reinterpret_cast<LPARAM>(h));
    SendMessageW(GetParent(h), scroll, MAKELONG(SB_ENDSCROLL, WORD(SHORT(d.pos))),
                 reinterpret_cast<LPARAM>(h));
}

// The arrow keys of the buddy move the position (UDS_ARROWKEYS).
LRESULT BuddyKeys(HWND buddy, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR ref) {
    // Takes only up and down key presses while the control is enabled; everything else goes on to
    // the buddy.
    if (message == WM_KEYDOWN && (wParam == VK_UP || wParam == VK_DOWN)) {
        auto updown = reinterpret_cast<HWND>(ref);
        if (auto d = DataOf<UpDownData>(updown); d && IsWindowEnabled(updown)) {
            StepBy(updown, *d, wParam == VK_UP);
            return 0;
        }
    }
    // Removes the subclass when the buddy itself is destroyed.
    if (message == WM_NCDESTROY) RemoveWindowSubclass(buddy, BuddyKeys, id);
    return DefSubclassProc(buddy, message, wParam, lParam);
}

HWND SetBuddy(HWND h, UpDownData& d, HWND buddy) {
    HWND old = d.buddy;
    // Uses id 1, the same id the subclass is installed with.
    if (old && IsWindow(old)) RemoveWindowSubclass(old, BuddyKeys, 1);
    // An invalid window clears the buddy; the previous buddy is returned.
    d.buddy = buddy && IsWindow(buddy) ? buddy : nullptr;
    if (d.buddy) {
        // The subclass depends on UDS_ARROWKEYS at the moment the buddy is set.
        if (StyleOf(h) & UDS_ARROWKEYS)
            SetWindowSubclass(d.buddy, BuddyKeys, 1, reinterpret_cast<DWORD_PTR>(h));
        Place(h, d);
    }
    return old;
}

void Paint(HWND h, HDC dc) {
    auto d = DataOf<UpDownData>(h);
    if (!d) return;
    RECT r;
    GetClientRect(h, &r);
    bool horizontal = (StyleOf(h) & UDS_HORZ) != 0;
    // Splits the client area in halves: top and bottom, or left and right for UDS_HORZ.
    RECT a = horizontal ? RECT{r.left, r.top, (r.left + r.right) / 2, r.bottom}
                        : RECT{r.left, r.top, r.right, (r.top + r.bottom) / 2};
    RECT b = horizontal ? RECT{a.right, r.top, r.right, r.bottom}
                        : RECT{r.left, a.bottom, r.right, r.bottom};
    bool enabled = IsWindowEnabled(h) != FALSE;
    COLORREF ink = GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
    Fill(dc, a, GetSysColor(COLOR_3DFACE));
    Fill(dc, b, GetSysColor(COLOR_3DFACE));
    Raised(dc, a, d->pressedUp);
    Raised(dc, b, d->pressedDown);
    DrawArrow(dc, a, horizontal ? Arrow::Left : Arrow::Up, ink);
    DrawArrow(dc, b, horizontal ? Arrow::Right : Arrow::Down, ink);
}

} // namespace

LRESULT UpDownProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    auto d = DataOf<UpDownData>(h);
    if (!d) return 0;
    switch (message) {
    case WM_CREATE:
        // UDS_AUTOBUDDY takes the window just before this one in z-order.
        if (StyleOf(h) & UDS_AUTOBUDDY) SetBuddy(h, *d, GetWindow(h, GW_HWNDPREV));
        return 0;
    case WM_DESTROY:
        if (d->buddy && IsWindow(d->buddy)) RemoveWindowSubclass(d->buddy, BuddyKeys, 1);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        if (dc) Paint(h, dc);
        EndPaint(h, &ps);
        return 0;
    }
    case WM_ERASEBKGND: return 1;
    case WM_ENABLE: InvalidateRect(h, nullptr, TRUE); return 0;
    case WM_LBUTTONDOWN: {
        RECT r;
        GetClientRect(h, &r);
        bool horizontal = (StyleOf(h) & UDS_HORZ) != 0;
        int at = horizontal ? SHORT(LOWORD(lParam)) : SHORT(HIWORD(lParam));
        // Which half was hit, measured along the control's axis.
        bool first = at < (horizontal ? r.right : r.bottom) / 2;
        // Up is the upper half; of a horizontal control the right half.
        bool up = horizontal ? !first : first;
        (up ? d->pressedUp : d->pressedDown) = true;
        // The pressed look stays until WM_LBUTTONUP clears it.
        InvalidateRect(h, nullptr, FALSE);
        StepBy(h, *d, up);
        return 0;
    }
    case WM_LBUTTONUP:
        d->pressedUp = d->pressedDown = false;
        InvalidateRect(h, nullptr, FALSE);
        return 0;
    case UDM_SETRANGE:
        // Upper in the low word, lower in the high word, both signed 16-bit.
        d->upper = SHORT(LOWORD(lParam));
        d->lower = SHORT(HIWORD(lParam));
        d->pos = Clamp(*d, d->pos);
        return 0;
    case UDM_GETRANGE: return MAKELONG(WORD(SHORT(d->upper)), WORD(SHORT(d->lower)));
    // wParam is lower and lParam is upper, at full 32-bit width.
    case UDM_SETRANGE32:
        d->lower = int(wParam);
        d->upper = int(lParam);
        d->pos = Clamp(*d, d->pos);
        return 0;
    case UDM_GETRANGE32:
        if (wParam) *reinterpret_cast<int*>(wParam) = d->lower;
        if (lParam) *reinterpret_cast<int*>(lParam) = d->upper;
        return 0;
    case UDM_SETPOS:
    case UDM_SETPOS32: {
        int old = d->pos;
        // UDM_SETPOS takes a signed 16-bit value; either message returns the previous position.
        int v = message == UDM_SETPOS ? SHORT(LOWORD(lParam)) : int(lParam);
        d->pos = Clamp(*d, v);
        ShowInBuddy(h, *d);
        return message == UDM_SETPOS ? LRESULT(WORD(SHORT(old))) : old;
    }
    case UDM_GETPOS:
    case UDM_GETPOS32: {
        bool error = false;
        // Reads the buddy first: text that is not a number or is out of range reports an error,
        // and an out-of-range number is still clamped into pos.
        if ((StyleOf(h) & UDS_SETBUDDYINT) && d->buddy) {
            int v;
            if (ParseBuddy(d->buddy, d->base, &v)) {
                error = v != Clamp(*d, v);
                d->pos = Clamp(*d, v);
            } else {
                error = true;
            }
        }
        if (message == UDM_GETPOS32) {
            if (lParam) *reinterpret_cast<BOOL*>(lParam) = error;
            return d->pos;
        }
        // A nonzero high word signals the error.
        return MAKELONG(WORD(SHORT(d->pos)), WORD(error ? 1 : 0));
    }
    case UDM_SETBUDDY:
        return reinterpret_cast<LRESULT>(SetBuddy(h, *d, reinterpret_cast<HWND>(wParam)));
    case UDM_GETBUDDY: return reinterpret_cast<LRESULT>(d->buddy);
    case UDM_SETBASE: {
        // Other bases are refused with 0 and the base stays as it was.
        if (wParam != 10 && wParam != 16) return 0;
        int old = d->base;
        d->base = int(wParam);
        ShowInBuddy(h, *d);
        return old;
    }
    case UDM_GETBASE: return d->base;
    case UDM_SETACCEL: {
        auto* a = reinterpret_cast<const UDACCEL*>(lParam);
        if (!a) return FALSE;
        // wParam is the number of entries.
        d->accel.assign(a, a + wParam);
        return TRUE;
    }
    case UDM_GETACCEL: {
        auto* out = reinterpret_cast<UDACCEL*>(lParam);
        size_t n = std::min<size_t>(wParam, d->accel.size());
        if (out) std::copy_n(d->accel.begin(), n, out);
        // Returns the number stored, even when fewer fit in the caller's array.
        return LRESULT(d->accel.size());
    }
    default: return DefWindowProcW(h, message, wParam, lParam);
    }
}

} // namespace plat::win

using namespace plat;
using namespace plat::win;

// Creates the window, then sets buddy, range and position in that order, so the position is
// clamped to the given range; each value passes through 16-bit messages and is cut to 16 bits.
PLATAPI HWND CreateUpDownControl(DWORD style, int x, int y, int cx, int cy, HWND parent, int id,
                                 HINSTANCE instance, HWND buddy, int upper, int lower, int pos) {
    HWND h = CreateWindowExW(0, UPDOWN_CLASSW, nullptr, style, x, y, cx, cy, parent,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
    if (!h) return nullptr;
    SendMessageW(h, UDM_SETBUDDY, reinterpret_cast<WPARAM>(buddy), 0);
    SendMessageW(h, UDM_SETRANGE, 0, MAKELONG(WORD(SHORT(upper)), WORD(SHORT(lower))));
    SendMessageW(h, UDM_SETPOS, 0, MAKELONG(WORD(SHORT(pos)), 0));
    return h;
}
