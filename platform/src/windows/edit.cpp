// The "Edit" class: single-line and multi-line text with a selection, a character limit for
// typing, number-only and read-only edits, case conversion, password characters, one step of
// undo, and the EN_* notifications. Lines of a multi-line edit are its "\r\n"-separated lines.
#include "windows/controls.hpp"

namespace plat::win {
namespace {

// The limit before any EM_LIMITTEXT, and after an EM_LIMITTEXT of 0.
constexpr UINT kDefaultLimit = 0x7FFFFFFE;

// Per-window state of one edit; text here is the authority, and Mirror copies it into the window's
// own text after each change.
struct EditData : ControlData {
    std::u16string text;
    int selStart = 0, selEnd = 0; // selEnd is the caret
    // Checked when typing and by EM_REPLACESEL; lowering it leaves longer existing text as it is,
    // and WM_SETTEXT ignores it.
    UINT limit = kDefaultLimit;
    bool modified = false;
    // 0 shows the text; any other character masks each character of a single-line edit when
    // painted.
    WCHAR password = 0;
    // The whole text before the last change; EM_UNDO swaps it with text, so a second undo restores
    // what the first undid.
    std::u16string undo;
    bool canUndo = false;
    HFONT font = nullptr;
    WORD leftMargin = 1, rightMargin = 1;
    bool focused = false;
};

DWORD StyleOf(HWND h) { return static_cast<DWORD>(GetWindowLongPtrW(h, GWL_STYLE)); }
bool Multi(HWND h) { return (StyleOf(h) & ES_MULTILINE) != 0; }

// Keeps the window's own text in step, so that other threads read it too.
void Mirror(HWND h, const EditData& d) {
    WindowPtr w = Find(h);
    if (!w) return;
    std::lock_guard<std::recursive_mutex> g(Sys().lock);
    w->text = d.text;
}

// The selection as (start, end) with start ≤ end, whichever way it was made; selEnd alone stays
// the caret.
std::pair<int, int> Ordered(const EditData& d) {
    return {std::min(d.selStart, d.selEnd), std::max(d.selStart, d.selEnd)};
}

// Line starts of the text ("\r\n" ends a line).
std::vector<int> LineStarts(const std::u16string& text) {
    // Always at least one entry, and a lone "\r" or "\n" starts no line: "ab\r\ncd" gives {0, 4},
    // and text ending in "\r\n" gets a last, empty line starting at its size.
    std::vector<int> starts{0};
    for (size_t i = 0; i + 1 < text.size(); ++i)
        if (text[i] == u'\r' && text[i + 1] == u'\n') starts.push_back(int(i + 2));
    return starts;
}

int LineOf(const std::u16string& text, int index) {
    auto starts = LineStarts(text);
    int line = 0;
    for (size_t i = 0; i < starts.size(); ++i)
        if (starts[i] <= index) line = int(i);
    return line;
}

int LineLength(const std::u16string& text, int line) {
    auto starts = LineStarts(text);
    if (line < 0 || size_t(line) >= starts.size()) return 0;
    int end = size_t(line) + 1 < starts.size() ? starts[size_t(line) + 1] - 2 : int(text.size());
    return end - starts[size_t(line)];
}

void Changed(HWND h, EditData& d, bool notify) {
    // Only WM_SETTEXT on a multi-line edit passes notify as false; every other change sends
    // EN_UPDATE and then EN_CHANGE.
    Mirror(h, d);
    InvalidateRect(h, nullptr, TRUE);
    if (notify) {
        NotifyParentCommand(h, EN_UPDATE);
        NotifyParentCommand(h, EN_CHANGE);
    }
}

void Remember(EditData& d) {
    // A full copy, taken before each change so that EM_UNDO can bring it back.
    d.undo = d.text;
    d.canUndo = true;
}

// Replaces the selection with text, keeping within the limit; false when nothing fits.
bool ReplaceSelection(HWND h, EditData& d, std::u16string insert, bool limited) {
    auto [a, b] = Ordered(d);
    // keep is the length left once the selection goes. An insert that would pass the limit is cut
    // to the room left, and with no room a non-empty insert is refused with EN_MAXTEXT. Example:
    // limit 5, "abcd", empty selection, insert "xyz": keep = 4, room = 1, only "x" goes in. An
    // empty insert always proceeds and just deletes the selection.
    size_t keep = d.text.size() - size_t(b - a);
    if (limited && keep + insert.size() > d.limit) {
        size_t room = d.limit > keep ? d.limit - keep : 0;
        if (room == 0 && !insert.empty()) {
            NotifyParentCommand(h, EN_MAXTEXT);
            return false;
        }
        insert.resize(std::min(insert.size(), room));
    }
    Remember(d);
    d.text.replace(size_t(a), size_t(b - a), insert);
    // The selection collapses to a caret after the inserted text; repainting and notifying are
    // left to the caller through Changed.
    d.selStart = d.selEnd = a + int(insert.size());
    d.modified = true;
    return true;
}

void Paint(HWND h, HDC dc) {
    auto d = DataOf<EditData>(h);
    if (!d) return;
    RECT r;
    GetClientRect(h, &r);
    DWORD style = StyleOf(h);
    bool enabled = IsWindowEnabled(h) != FALSE;
    // Read-only or disabled edits ask the parent with WM_CTLCOLORSTATIC, others with
    // WM_CTLCOLOREDIT; without a brush nothing fills the background, since WM_ERASEBKGND does not
    // erase it either.
    HBRUSH brush = ParentColors(h, dc, (style & ES_READONLY) || !enabled ? WM_CTLCOLORSTATIC
                                                                        : WM_CTLCOLOREDIT);
    if (brush) FillRect(dc, &r, brush);
    HGDIOBJ old = SelectObject(dc, ControlFont(d->font));
    std::u16string shown = d->text;
    // Multi-line edits show their text even with a password character set.
    if (d->password && !Multi(h)) shown.assign(d->text.size(), d->password);
    RECT t{r.left + d->leftMargin + 1, r.top + 1, r.right - d->rightMargin - 1, r.bottom};
    UINT align = (style & ES_CENTER) ? DT_CENTER : (style & ES_RIGHT) ? DT_RIGHT : DT_LEFT;
    if (!enabled) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    int mode = SetBkMode(dc, TRANSPARENT);
    if (Multi(h)) {
        UINT f = align | DT_NOPREFIX | DT_EXPANDTABS | (style & ES_AUTOHSCROLL ? 0 : DT_WORDBREAK);
        DrawTextW(dc, shown.c_str(), int(shown.size()), &t, f);
    } else {
        auto [a, b] = Ordered(*d);
        DrawTextW(dc, shown.c_str(), int(shown.size()), &t, align | DT_NOPREFIX | DT_SINGLELINE);
        // Selection and caret are placed by measuring prefixes from t.left, which matches the
        // drawn text only for left alignment, so other alignments show neither.
        if (d->focused && align == DT_LEFT) {
            // The selection in the highlight colours, and the caret.
            SIZE before{}, upTo{};
            // before and upTo are the widths of the first a and b characters; the selected part is
            // redrawn between them over a highlight fill.
            GetTextExtentPoint32W(dc, shown.c_str(), a, &before);
            GetTextExtentPoint32W(dc, shown.c_str(), b, &upTo);
            TEXTMETRICW tm{};
            GetTextMetricsW(dc, &tm);
            if (b > a) {
                RECT sel{t.left + before.cx, t.top, t.left + upTo.cx, t.top + tm.tmHeight};
                Fill(dc, sel, GetSysColor(COLOR_HIGHLIGHT));
                SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
                std::u16string part = shown.substr(size_t(a), size_t(b - a));
                TextOutW(dc, sel.left, sel.top, part.c_str(), int(part.size()));
            }
            SIZE caret{};
            // The caret is one pixel wide at selEnd, so it sits at whichever end the selection was
            // extended to.
            GetTextExtentPoint32W(dc, shown.c_str(), d->selEnd, &caret);
            Fill(dc, RECT{t.left + caret.cx, t.top, t.left + caret.cx + 1, t.top + tm.tmHeight},
                 GetSysColor(COLOR_WINDOWTEXT));
        }
    }
    SetBkMode(dc, mode);
    SelectObject(dc, old);
}

void Type(HWND h, EditData& d, WCHAR ch) {
    DWORD style = StyleOf(h);
    if (style & ES_READONLY) {
        MessageBeep(0);
        return;
    }
    // Backspace removes the selection, or the one character before the caret; at the very start
    // with no selection nothing happens, and the limit does not apply.
    if (ch == VK_BACK) {
        auto [a, b] = Ordered(d);
        if (a == b && a == 0) return;
        Remember(d);
        if (a == b) --a;
        d.text.erase(size_t(a), size_t(b - a));
        d.selStart = d.selEnd = a;
        d.modified = true;
        Changed(h, d, true);
        return;
    }
    std::u16string insert;
    // Enter becomes "\r\n" in a multi-line edit and is dropped in a single-line one, as are other
    // control characters; case conversion and the digit test cover ASCII only.
    if (ch == u'\r') {
        if (!Multi(h)) return;
        insert = u"\r\n";
    } else if (ch < 0x20) {
        return;
    } else {
        if ((style & ES_NUMBER) && (ch < u'0' || ch > u'9')) {
            MessageBeep(0); // a number edit refuses other characters
            return;
        }
        if (style & ES_UPPERCASE) ch = (ch >= u'a' && ch <= u'z') ? WCHAR(ch - 32) : ch;
        if (style & ES_LOWERCASE) ch = (ch >= u'A' && ch <= u'Z') ? WCHAR(ch + 32) : ch;
        insert.assign(1, ch);
    }
    auto [a, b] = Ordered(d);
    // The whole insert is refused before ReplaceSelection runs, so its cutting never applies to
    // typing and Enter is never cut to "\r". Example: limit 10, length 10, two characters
    // selected: 10 - 2 + 1 = 9 fits, and the typed character replaces them.
    if (d.text.size() - size_t(b - a) + insert.size() > d.limit) {
        NotifyParentCommand(h, EN_MAXTEXT);
        return;
    }
    ReplaceSelection(h, d, insert, true);
    Changed(h, d, true);
}

} // namespace

LRESULT EditProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    auto d = DataOf<EditData>(h);
    if (!d) return 0;
    switch (message) {
    case WM_NCCREATE: {
        auto* cs = reinterpret_cast<CREATESTRUCTW*>(lParam);
        if (cs && cs->lpszName) d->text = cs->lpszName;
        WindowPtr w = Find(h);
        {
            // A bordered edit shows the sunken edge of the three-dimensional look.
            std::lock_guard<std::recursive_mutex> g(Sys().lock);
            // The border becomes WS_EX_CLIENTEDGE and the frame insets are recomputed, all under
            // the lock that guards the window record.
            if (w->style & WS_BORDER) {
                w->style &= ~WS_BORDER;
                w->exStyle |= WS_EX_CLIENTEDGE;
                w->insets = FrameInsets(w->style, w->exStyle, false);
            }
        }
        if (StyleOf(h) & ES_PASSWORD) d->password = u'*';
        LRESULT r = DefWindowProcW(h, message, wParam, lParam);
        Mirror(h, *d);
        return r;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        if (dc) Paint(h, dc);
        EndPaint(h, &ps);
        return 0;
    }
    case WM_PRINTCLIENT: Paint(h, reinterpret_cast<HDC>(wParam)); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_SETFONT:
        d->font = reinterpret_cast<HFONT>(wParam);
        // The handle is kept and selected while painting; null means the stock GUI font.
        if (lParam) InvalidateRect(h, nullptr, TRUE);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(d->font);
    case WM_SETTEXT: {
        // A set text resets caret, modified flag and undo, and is not checked against the limit.
        d->text = lParam ? reinterpret_cast<LPCWSTR>(lParam) : u"";
        d->selStart = d->selEnd = 0;
        d->modified = false;
        d->canUndo = false;
        // Single-line edits report a text set by the program; multi-line edits do not.
        Changed(h, *d, !Multi(h));
        return TRUE;
    }
    case WM_GETTEXT: return CopyOut(d->text, reinterpret_cast<LPWSTR>(lParam), int(wParam));
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(d->text.size());
    case WM_CHAR: Type(h, *d, WCHAR(wParam)); return 0;
    case WM_KEYDOWN: {
        int n = int(d->text.size());
        switch (wParam) {
        // Delete removes the selection, or the character after the caret; at the end with no
        // selection nothing changes.
        case VK_DELETE: {
            if (StyleOf(h) & ES_READONLY) return 0;
            auto [a, b] = Ordered(*d);
            if (a == b && b < n) ++b;
            if (a == b) return 0;
            Remember(*d);
            d->text.erase(size_t(a), size_t(b - a));
            d->selStart = d->selEnd = a;
            d->modified = true;
            Changed(h, *d, true);
            return 0;
        }
        // These keys collapse the selection and move the caret one character or to an end; they
        // only repaint and send no notification.
        case VK_LEFT: d->selStart = d->selEnd = std::max(0, d->selEnd - 1); break;
        case VK_RIGHT: d->selStart = d->selEnd = std::min(n, d->selEnd + 1); break;
        case VK_HOME: d->selStart = d->selEnd = 0; break;
        case VK_END: d->selStart = d->selEnd = n; break;
        default: return DefWindowProcW(h, message, wParam, lParam);
        }
        InvalidateRect(h, nullptr, FALSE);
        return 0;
    }
    case WM_LBUTTONDOWN: SetFocus(h); return 0;
    case WM_SETFOCUS:
        d->focused = true;
        InvalidateRect(h, nullptr, FALSE);
        NotifyParentCommand(h, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        d->focused = false;
        InvalidateRect(h, nullptr, FALSE);
        NotifyParentCommand(h, EN_KILLFOCUS);
        return 0;
    case WM_ENABLE: InvalidateRect(h, nullptr, TRUE); return 0;
    case WM_GETDLGCODE: {
        LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
        // A multi-line edit also asks for all keys, so a dialog passes Enter and Tab to it instead
        // of handling them itself.
        if (Multi(h)) code |= DLGC_WANTALLKEYS;
        return code;
    }
    case EM_GETSEL: {
        auto [a, b] = Ordered(*d);
        // The pointers get the exact ordered positions, while the return value packs each into a
        // word capped at 0xFFFF: a selection 70000..70010 returns 0xFFFF in both words.
        if (wParam) *reinterpret_cast<DWORD*>(wParam) = DWORD(a);
        if (lParam) *reinterpret_cast<DWORD*>(lParam) = DWORD(b);
        return MAKELONG(WORD(std::min(a, 0xFFFF)), WORD(std::min(b, 0xFFFF)));
    }
    case EM_SETSEL: {
        int n = int(d->text.size());
        // a == -1 drops the selection and keeps the caret; otherwise b outside 0..n means the end
        // and a is clamped. The pair is not reordered, so b, the caret, may lie before a; (0, -1)
        // selects all.
        int a = int(wParam), b = int(lParam);
        if (a == -1) {
            d->selStart = d->selEnd;
        } else {
            if (b < 0 || b > n) b = n;
            a = std::clamp(a, 0, n);
            d->selStart = a;
            d->selEnd = b;
        }
        InvalidateRect(h, nullptr, FALSE);
        return 0;
    }
    case EM_REPLACESEL: {
        std::u16string insert = lParam ? reinterpret_cast<LPCWSTR>(lParam) : u"";
        if (ReplaceSelection(h, *d, insert, true)) {
            // With wParam 0 the change cannot be undone; a nonzero wParam keeps the snapshot
            // ReplaceSelection took. A refused insert changes and notifies nothing.
            if (!wParam) d->canUndo = false;
            Changed(h, *d, true);
        }
        return 0;
    }
    case EM_LIMITTEXT: d->limit = wParam ? UINT(wParam) : kDefaultLimit; return 0;
    case EM_GETLIMITTEXT: return d->limit;
    case EM_GETMODIFY: return d->modified;
    case EM_SETMODIFY: d->modified = wParam != 0; return 0;
    case EM_SETREADONLY: {
        DWORD style = StyleOf(h);
        SetWindowLongPtrW(h, GWL_STYLE, wParam ? (style | ES_READONLY) : (style & ~ES_READONLY));
        InvalidateRect(h, nullptr, TRUE);
        return TRUE;
    }
    case EM_GETLINECOUNT:
        return Multi(h) ? static_cast<LRESULT>(LineStarts(d->text).size()) : 1;
    case EM_LINEINDEX: {
        auto starts = LineStarts(d->text);
        // -1 means the caret's line; a line out of range gives -1.
        int line = int(wParam) == -1 ? LineOf(d->text, d->selEnd) : int(wParam);
        if (line < 0 || size_t(line) >= starts.size()) return -1;
        return starts[size_t(line)];
    }
    case EM_LINELENGTH: {
        int index = int(wParam);
        if (index == -1) {
            auto [a, b] = Ordered(*d);
            // -1 gives the length of the line holding the selection start minus the selected
            // count: selecting 1..3 in "hello" gives 5 - 2 = 3. An index past the text gives 0.
            return LineLength(d->text, LineOf(d->text, a)) - (b - a);
        }
        if (index > int(d->text.size())) return 0;
        return LineLength(d->text, LineOf(d->text, index));
    }
    case EM_LINEFROMCHAR: {
        int index = int(wParam) == -1 ? Ordered(*d).first : int(wParam);
        return LineOf(d->text, std::clamp(index, 0, int(d->text.size())));
    }
    case EM_GETLINE: {
        auto starts = LineStarts(d->text);
        size_t line = Multi(h) ? wParam : 0;
        auto* buffer = reinterpret_cast<LPWSTR>(lParam);
        if (!buffer || line >= starts.size()) return 0;
        WORD room = *reinterpret_cast<WORD*>(buffer);
        int length = LineLength(d->text, int(line));
        int n = std::min<int>(length, room);
        std::copy_n(d->text.data() + starts[line], n, buffer);
        return n; // not terminated, as on the original platform
    }
    case EM_CANUNDO: return d->canUndo;
    case EM_UNDO: {
        if (!d->canUndo) return FALSE;
        std::swap(d->text, d->undo);
        // canUndo stays set, so the next EM_UNDO swaps back; the caret goes to the end.
        d->selStart = d->selEnd = int(d->text.size());
        Changed(h, *d, true);
        return TRUE;
    }
    case EM_EMPTYUNDOBUFFER: d->canUndo = false; return 0;
    case EM_SETPASSWORDCHAR:
        d->password = WCHAR(wParam);
        InvalidateRect(h, nullptr, TRUE);
        return 0;
    case EM_GETPASSWORDCHAR: return d->password;
    case EM_SETMARGINS:
        if (wParam & 1) d->leftMargin = LOWORD(lParam);
        if (wParam & 2) d->rightMargin = HIWORD(lParam);
        InvalidateRect(h, nullptr, TRUE);
        return 0;
    case EM_GETMARGINS: return MAKELONG(d->leftMargin, d->rightMargin);
    case EM_GETRECT: {
        RECT r;
        GetClientRect(h, &r);
        r.left += d->leftMargin;
        r.right -= d->rightMargin;
        if (lParam) *reinterpret_cast<RECT*>(lParam) = r;
        return 0;
    }
    case EM_SCROLLCARET: return TRUE;
    case EM_GETFIRSTVISIBLELINE: return 0;
    default: return DefWindowProcW(h, message, wParam, lParam);
    }
}

} // namespace plat::win
