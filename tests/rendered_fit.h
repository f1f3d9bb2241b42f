// Whether the texts of a shown page fit their controls: the rules of the language libraries' fit
// check (a control's text measured with its font against the room the control gives it), applied
// to the live windows of a rendered page, with the texts and fonts the page gave them at run time
// (combo entries, model names, the modern look's fonts) and the window system's own line breaks.
// The owner-drawn navigation labels of the modern look are measured as the look lays them out.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "plat/commctrl.h"
#include "plat/gdi.h"
#include "plat/user.h"
#include "plat/winstyles.h"

namespace renderfit {

constexpr int kPushButtonEdge = 2; // the raised frame, each side
constexpr int kCheckMark = 16;     // check or radio box and the gap before the text, at 96 dpi
constexpr int kTolerance = 1;      // a pixel of rounding
constexpr int kComboButtonGap = 4; // between the shown entry and the drop-down button

// How the modern look draws its navigation labels for a sheet.
struct LabelLayout {
    int dpiClass = 0;
};

inline std::string Narrow(const std::u16string& text) {
    std::string out;
    for (char16_t c : text) out += c < 0x80 ? char(c) : '?';
    return out;
}

inline std::u16string WindowTextOf(HWND window) {
    const int length = GetWindowTextLengthW(window);
    std::u16string text(size_t(length) + 1, u'\0');
    GetWindowTextW(window, text.data(), length + 1);
    text.resize(std::char_traits<char16_t>::length(text.c_str()));
    return text;
}

// The room a text needs in the font: {width, height}, wrapped at width when wrap; with lines (and
// no wrap) broken only where the text breaks its lines.
inline SIZE Measure(HWND control, HFONT font, const std::u16string& text, int width, bool wrap, bool prefix,
                    bool lines = false) {
    HDC dc = GetDC(control);
    HGDIOBJ old = SelectObject(dc, font ? font : GetStockObject(DEFAULT_GUI_FONT));
    RECT r{0, 0, width, 0};
    UINT format = DT_CALCRECT | (wrap ? DT_WORDBREAK : lines ? 0 : DT_SINGLELINE) | (prefix ? 0 : DT_NOPREFIX);
    DrawTextW(dc, text.c_str(), -1, &r, format);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

inline int ScreenDpi(HWND window) {
    HDC dc = GetDC(window);
    const int dpi = GetDeviceCaps(dc, LOGPIXELSX);
    ReleaseDC(window, dc);
    return dpi;
}

inline int AverageWidth(HWND control, HFONT font) {
    HDC dc = GetDC(control);
    HGDIOBJ old = SelectObject(dc, font ? font : GetStockObject(DEFAULT_GUI_FONT));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return metrics.tmAveCharWidth;
}

// A tree view's items: each text whole across its row (after the indent of a root item and its
// picture), and a vertical scroll bar while the rows do not fit the tree's height.
inline std::string TreeOverflow(HWND tree) {
    const LRESULT count = SendMessageW(tree, TVM_GETCOUNT, 0, 0);
    const LRESULT shown = SendMessageW(tree, TVM_GETVISIBLECOUNT, 0, 0);
    const bool bar = (GetWindowLongW(tree, GWL_STYLE) & WS_VSCROLL) != 0;
    if (count > shown && !bar)
        return std::to_string(count) + " items, " + std::to_string(shown) + " shown, no scroll bar";
    RECT client{};
    GetClientRect(tree, &client);
    const DWORD style = DWORD(GetWindowLongPtrW(tree, GWL_STYLE));
    int left = 2 + ((style & TVS_LINESATROOT) ? int(SendMessageW(tree, TVM_GETINDENT, 0, 0)) : 0);
    int cx = 0, cy = 0;
    if (auto images = reinterpret_cast<HIMAGELIST>(SendMessageW(tree, TVM_GETIMAGELIST, TVSIL_NORMAL, 0)))
        if (ImageList_GetIconSize(images, &cx, &cy)) left += cx + 3;
    auto font = reinterpret_cast<HFONT>(SendMessageW(tree, WM_GETFONT, 0, 0));
    auto item = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
    for (; item; item = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXT, LPARAM(item)))) {
        WCHAR text[128] = {};
        TVITEMW data{};
        data.mask = TVIF_TEXT | TVIF_HANDLE;
        data.hItem = item;
        data.pszText = text;
        data.cchTextMax = 128;
        SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&data));
        const SIZE need = Measure(tree, font, text, client.right, false, false);
        if (left + 2 + need.cx > client.right + kTolerance)
            return "item \"" + Narrow(text) + "\" needs " + std::to_string(left + 2 + need.cx) + ", room " +
                   std::to_string(client.right);
    }
    return {};
}

// One control's overflow, or an empty string.
inline std::string ControlOverflow(HWND control) {
    if (!IsWindowVisible(control)) return {};
    WCHAR classText[32] = {};
    GetClassNameW(control, classText, 32);
    const std::u16string cls = classText;
    const DWORD style = DWORD(GetWindowLongPtrW(control, GWL_STYLE));
    auto font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
    RECT client{};
    GetClientRect(control, &client);
    std::u16string text = WindowTextOf(control);
    int insetX = 0, insetY = 0;
    bool wrap = false, prefix = true, lines = false, scrolls = false;

    auto eq = [&](const char16_t* name) {
        return cls.size() == std::char_traits<char16_t>::length(name) &&
               std::equal(cls.begin(), cls.end(), name, [](char16_t a, char16_t b) {
                   return (a | 0x20) == (b | 0x20);
               });
    };
    if (eq(WC_TREEVIEWW)) return TreeOverflow(control);
    if (eq(u"Static")) {
        const DWORD type = style & SS_TYPEMASK;
        if (style & SS_ELLIPSISMASK) return {}; // shortened by design
        if (type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT) wrap = true;
        else if (type != SS_SIMPLE && type != SS_LEFTNOWORDWRAP) return {};
        prefix = !(style & SS_NOPREFIX);
    } else if (eq(u"Button")) {
        switch (style & BS_TYPEMASK) {
        case BS_PUSHBUTTON:
        case BS_DEFPUSHBUTTON: insetX = insetY = 2 * kPushButtonEdge; break;
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX:
        case BS_3STATE:
        case BS_AUTO3STATE:
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON:
            insetX = (style & BS_PUSHLIKE) ? 2 * kPushButtonEdge : MulDiv(kCheckMark, ScreenDpi(control), 96);
            break;
        case BS_GROUPBOX: insetX = 2 * AverageWidth(control, font); break;
        default: return {};
        }
        wrap = (style & BS_MULTILINE) && (style & BS_TYPEMASK) != BS_GROUPBOX;
    } else if (eq(u"ComboBox")) {
        // Whichever entry the user chooses shows in the closed box: each must fit it.
        const int room = client.right - (GetSystemMetrics(SM_CXVSCROLL) + kComboButtonGap);
        const LRESULT count = SendMessageW(control, CB_GETCOUNT, 0, 0);
        std::string problems;
        for (LRESULT index = 0; index < count; ++index) {
            const LRESULT length = SendMessageW(control, CB_GETLBTEXTLEN, WPARAM(index), 0);
            if (length <= 0) continue;
            std::u16string entry(size_t(length) + 1, u'\0');
            SendMessageW(control, CB_GETLBTEXT, WPARAM(index), reinterpret_cast<LPARAM>(entry.data()));
            entry.resize(size_t(length));
            const SIZE need = Measure(control, font, entry, room + kTolerance, false, false);
            if (need.cx > room + kTolerance)
                problems += std::string(problems.empty() ? "" : "; ") + "entry " + std::to_string(index) + " \"" +
                            Narrow(entry) + "\" needs " + std::to_string(need.cx) + ", room " + std::to_string(room);
        }
        return problems;
    } else if (eq(u"Edit")) {
        // A number box shows as many digits as it takes (a limit of a few characters), whatever
        // it holds now. A read-only or greyed box shows what it holds whole, since nobody types
        // into it to move its text. A multi-line box is laid out at its width (or broken only at its lines'
        // ends where it scrolls sideways instead) and shows every line, unless a scroll bar lets
        // the user reach the rest. Other edits scroll their text as it is typed.
        const bool number = (style & ES_NUMBER) != 0,
                   readOnly = (style & ES_READONLY) != 0 || !IsWindowEnabled(control),
                   multiLine = (style & ES_MULTILINE) != 0;
        if (!number && !readOnly && !multiLine) return {};
        if (number) {
            const LRESULT limit = SendMessageW(control, EM_GETLIMITTEXT, 0, 0);
            if (limit > 0 && limit <= 10 && size_t(limit) > text.size()) text.assign(size_t(limit), u'0');
        }
        if (multiLine) {
            wrap = !(style & ES_AUTOHSCROLL);
            lines = !wrap;
            scrolls = IsWindowEnabled(control) && (style & WS_VSCROLL);
            if (style & WS_HSCROLL) return {};
        }
        RECT room{};
        SendMessageW(control, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&room));
        client = RECT{0, 0, room.right - room.left, room.bottom - room.top};
        prefix = false;
    } else {
        return {};
    }
    if (text.empty()) return {};
    const int roomX = client.right - insetX, roomY = client.bottom - insetY;
    // A multi-line control breaks its lines where the window system does, at its own width (a
    // last word a pixel too wide goes to a line of its own, under the control's edge); a single
    // line may reach a pixel of rounding further.
    const SIZE need = Measure(control, font, text, wrap ? roomX : roomX + kTolerance, wrap, prefix, lines);
    const bool wide = need.cx > roomX + kTolerance;
    const bool high = (wrap || lines) && !scrolls && need.cy > roomY + kTolerance;
    if (!wide && !high) return {};
    return "\"" + Narrow(text) + "\" needs " + std::to_string(need.cx) + "x" + std::to_string(need.cy) +
           ", room " + std::to_string(roomX) + "x" + std::to_string(roomY);
}

// Every overflow of the page's controls, as "control ID: what".
inline std::vector<std::string> TextOverflows(HWND page) {
    std::vector<std::string> problems;
    for (HWND child = GetWindow(page, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        const std::string problem = ControlOverflow(child);
        if (!problem.empty())
            problems.push_back("control " + std::to_string(GetDlgCtrlID(child)) + ": " + problem);
    }
    return problems;
}

// The navigation labels (the texts of the language library's navigation ids) that the modern look
// cannot show whole on the page's navigation buttons. The look draws the icon at the left of the
// button, scaled to the button's height, and the label right of it, broken into lines, in the
// bold look font or a smaller one down to 8 pixels; a label that does not fit even then is cut
// short. The room is taken for the widest icon at its furthest offset of the screen class.
inline std::vector<std::string> NavigationLabelOverflows(HWND page, HMODULE language, const LabelLayout& layout) {
    static const UINT kLabels[] = {5060, 5070, 5080, 5090, 5100, 5110, 5120, 5011, 13000};
    static const int kHeights[3] = {-12, -16, -20};
    static const int kIconOffset[3] = {7, 16, 27};       // the furthest icon offset of the backgrounds
    constexpr int kIconWidth = 76, kIconHeight = 52;      // the widest icon, before scaling
    constexpr int kIconMargin = 2, kTextGap = 6, kTextMargin = 4, kSmallest = -8;
    HWND button = GetDlgItem(page, 22001);
    std::vector<std::string> problems;
    if (!button) return problems;
    RECT client{};
    GetClientRect(button, &client);
    const int iconHeight = std::min(kIconHeight, int(client.bottom) - 2 * kIconMargin);
    const int left = kIconOffset[layout.dpiClass] + kIconWidth * iconHeight / kIconHeight + kTextGap;
    const int room = client.right - kTextMargin - left;
    for (UINT id : kLabels) {
        WCHAR text[128] = {};
        if (LoadStringW(language, id, text, 128) <= 0) continue;
        SIZE need{};
        bool fits = false;
        for (int height = kHeights[layout.dpiClass]; height <= kSmallest && !fits; ++height) {
            HFONT font = CreateFontW(height, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_TT_ONLY_PRECIS,
                                     CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_SWISS | VARIABLE_PITCH, u"Verdana");
            need = Measure(button, font, text, room, true, false);
            fits = need.cx <= room && need.cy <= client.bottom;
            DeleteObject(font);
        }
        if (!fits)
            problems.push_back("navigation label " + std::to_string(id) + " \"" + Narrow(text) + "\" needs " +
                               std::to_string(need.cx) + "x" + std::to_string(need.cy) + " even at 8 px, room " +
                               std::to_string(room) + "x" + std::to_string(client.bottom));
    }
    return problems;
}

// ---- where the controls lie ---------------------------------------------------------------------

inline RECT RectIn(HWND parent, HWND child) {
    RECT rect{};
    GetWindowRect(child, &rect);
    MapWindowPoints(nullptr, parent, reinterpret_cast<LPPOINT>(&rect), 2);
    return rect;
}

inline bool Apart(const RECT& a, const RECT& b) {
    return a.right <= b.left || b.right <= a.left || a.bottom <= b.top || b.bottom <= a.top;
}

inline bool Holds(const RECT& outer, const RECT& inner) {
    return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
           outer.bottom >= inner.bottom;
}

inline std::string RectText(const RECT& r) {
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) +
           "," + std::to_string(r.bottom) + ")";
}

// A shown child of a page, as the checks see it.
struct Placed {
    HWND window = nullptr;
    int id = 0;
    std::u16string cls;
    DWORD style = 0;
    RECT rect{};

    bool Is(const char16_t* name) const {
        return cls.size() == std::char_traits<char16_t>::length(name) &&
               std::equal(cls.begin(), cls.end(), name,
                          [](char16_t a, char16_t b) { return (a | 0x20) == (b | 0x20); });
    }
    bool GroupBox() const { return Is(u"Button") && (style & BS_TYPEMASK) == BS_GROUPBOX; }
    // A group box, or a label that draws a frame only (a placeholder that a picture covers).
    bool Frame() const {
        if (GroupBox()) return true;
        const DWORD type = style & SS_TYPEMASK;
        return Is(u"Static") && (type == SS_BLACKFRAME || type == SS_GRAYFRAME || type == SS_WHITEFRAME ||
                                 type == SS_ETCHEDFRAME);
    }
    // The driver's own picture windows (printer, card, header and preview pictures).
    bool Picture() const { return cls.size() > 3 && cls.compare(0, 3, u"TRV") == 0; }
    // What shows a text of its own: labels, buttons with a caption, edits and combo boxes.
    bool ShowsText() const {
        if (Is(u"Edit") || Is(u"ComboBox")) return true;
        if (Is(u"Static")) {
            const DWORD type = style & SS_TYPEMASK;
            return type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT || type == SS_SIMPLE ||
                   type == SS_LEFTNOWORDWRAP;
        }
        return Is(u"Button") && (style & BS_TYPEMASK) != BS_OWNERDRAW && !GroupBox();
    }
    std::string Name() const {
        return (Picture() ? "picture " : "control ") + std::to_string(id) + " " + RectText(rect);
    }
};

inline std::vector<Placed> ShownChildren(HWND parent) {
    std::vector<Placed> shown;
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (!IsWindowVisible(child)) continue;
        Placed p;
        p.window = child;
        p.id = GetDlgCtrlID(child);
        WCHAR cls[64] = {};
        GetClassNameW(child, cls, 64);
        p.cls = cls;
        p.style = DWORD(GetWindowLongPtrW(child, GWL_STYLE));
        p.rect = RectIn(parent, child);
        if (p.rect.right > p.rect.left && p.rect.bottom > p.rect.top) shown.push_back(p);
    }
    return shown;
}

// Two controls that may share a place: a frame and what it holds, an up-down control and the
// edit it is attached to.
inline bool MayOverlap(const Placed& a, const Placed& b) {
    if (a.Frame() && Holds(a.rect, b.rect)) return true;
    if (b.Frame() && Holds(b.rect, a.rect)) return true;
    for (const Placed* updown : {&a, &b}) {
        const Placed* other = updown == &a ? &b : &a;
        if (updown->Is(u"msctls_updown32") &&
            reinterpret_cast<HWND>(SendMessageW(updown->window, UDM_GETBUDDY, 0, 0)) == other->window)
            return true;
    }
    return false;
}

// Every control of the page that leaves it, and every two that overlap where nothing lets them:
// a text under a picture, two pictures on each other, a control across a frame's edge.
inline std::vector<std::string> PlacementProblems(HWND page) {
    std::vector<std::string> problems;
    RECT client{};
    GetClientRect(page, &client);
    const std::vector<Placed> shown = ShownChildren(page);
    for (size_t i = 0; i < shown.size(); ++i) {
        const Placed& a = shown[i];
        if (!Holds(client, a.rect))
            problems.push_back(a.Name() + " leaves the page " + RectText(client));
        for (size_t j = i + 1; j < shown.size(); ++j) {
            const Placed& b = shown[j];
            if (Apart(a.rect, b.rect) || MayOverlap(a, b)) continue;
            const Placed* picture = a.Picture() ? &a : b.Picture() ? &b : nullptr;
            const Placed* text = a.ShowsText() ? &a : b.ShowsText() ? &b : nullptr;
            if (picture && text && picture != text)
                problems.push_back(text->Name() + " lies under " + picture->Name());
            else if (a.GroupBox() || b.GroupBox())
                problems.push_back((a.GroupBox() ? b : a).Name() + " crosses the frame of " +
                                   (a.GroupBox() ? a : b).Name());
            else
                problems.push_back(a.Name() + " overlaps " + b.Name());
        }
    }
    return problems;
}

// The sheet's own buttons (OK, Cancel, Apply, Help and an added About) inside the sheet and
// apart from each other, and the page's controls clear of them.
inline std::vector<std::string> FrameBarProblems(HWND sheet, HWND page) {
    std::vector<std::string> problems;
    RECT client{};
    GetClientRect(sheet, &client);
    std::vector<Placed> buttons;
    for (const Placed& p : ShownChildren(sheet))
        if (p.id == IDOK || p.id == IDCANCEL || p.id == IDHELP || p.id == IDC_PROPSHEET_APPLYNOW ||
            p.id == 5130)
            buttons.push_back(p);
    for (size_t i = 0; i < buttons.size(); ++i) {
        if (!Holds(client, buttons[i].rect))
            problems.push_back("sheet button " + buttons[i].Name() + " leaves the sheet " + RectText(client));
        for (size_t j = i + 1; j < buttons.size(); ++j)
            if (!Apart(buttons[i].rect, buttons[j].rect))
                problems.push_back("sheet button " + buttons[i].Name() + " overlaps " + buttons[j].Name());
    }
    for (const Placed& control : ShownChildren(page)) {
        const RECT onSheet = RectIn(sheet, control.window);
        for (const Placed& button : buttons)
            if (!Apart(onSheet, button.rect))
                problems.push_back(control.Name() + " lies under sheet button " + button.Name());
    }
    return problems;
}

} // namespace renderfit
