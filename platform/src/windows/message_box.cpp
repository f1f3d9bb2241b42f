// Message boxes: a modal dialog of the layer's own with the icon, the text and the buttons the
// type asks for in the user's language (desktop_texts.hpp), answered by a button (or Escape and
// Close when there is a way to cancel).
#include "kernel/codepages.hpp"
#include "windows/desktop_texts.hpp"
#include "windows/dialog.hpp"

namespace plat::win {
namespace {

// Pairs the result a button returns with the localized text shown on it.
struct ButtonChoice {
    int id;
    DesktopText text;
};

// Buttons are listed left to right. Any type not listed, including MB_OK, gets an OK button alone.
std::vector<ButtonChoice> ButtonsFor(UINT type) {
    using T = DesktopText;
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{IDOK, T::Ok}, {IDCANCEL, T::Cancel}};
    case MB_ABORTRETRYIGNORE: return {{IDABORT, T::Abort}, {IDRETRY, T::Retry}, {IDIGNORE, T::Ignore}};
    case MB_YESNOCANCEL: return {{IDYES, T::Yes}, {IDNO, T::No}, {IDCANCEL, T::Cancel}};
    case MB_YESNO: return {{IDYES, T::Yes}, {IDNO, T::No}};
    case MB_RETRYCANCEL: return {{IDRETRY, T::Retry}, {IDCANCEL, T::Cancel}};
    case MB_CANCELTRYCONTINUE: return {{IDCANCEL, T::Cancel}, {IDTRYAGAIN, T::TryAgain}, {IDCONTINUE, T::Continue}};
    default: return {{IDOK, T::Ok}};
    }
}

// The returned value is used as an icon resource ordinal for a static control; 0 means no icon and
// no icon column.
WORD IconFor(UINT type) {
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND: return 32513;
    case MB_ICONQUESTION: return 32514;
    case MB_ICONEXCLAMATION: return 32515;
    case MB_ICONASTERISK: return 32516;
    default: return 0;
    }
}

// The answer of a box closed without a button: Cancel when it has one, OK for a box with OK
// alone; a box without either cannot be closed that way (0).
int CloseResult(const std::vector<ButtonChoice>& buttons) {
    // Cancel anywhere in the row wins; for example, Yes/No/Cancel closes as IDCANCEL, while Yes/No
    // gives 0.
    for (const auto& b : buttons)
        if (b.id == IDCANCEL) return IDCANCEL;
    if (buttons.size() == 1 && buttons[0].id == IDOK) return IDOK;
    return 0;
}

// Shared between MessageBoxW and BoxProc through DWLP_USER; it lives on MessageBoxW's stack while
// the box runs.
struct BoxState {
    int closeResult;
    HWND owner;
    int defaultId;
};

INT_PTR BoxProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        auto* s = reinterpret_cast<BoxState*>(lParam);
        // Stored first so that every later WM_COMMAND can find the state.
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        // Focus goes to the default button, and FALSE is returned because focus has already been
        // set here.
        if (HWND def = GetDlgItem(dialog, s->defaultId)) SetFocus(def);
        return FALSE;
    }
    case WM_COMMAND: {
        auto* s = reinterpret_cast<BoxState*>(GetWindowLongPtrW(dialog, DWLP_USER));
        int id = LOWORD(wParam);
        // Help does not close the box; it sends WM_HELP with a HELPINFO to the owner, if there is
        // one.
        if (id == IDHELP) {
            HELPINFO hi{sizeof(hi), HELPINFO_WINDOW, IDHELP, dialog, 0, {}};
            if (s && s->owner) SendMessageW(s->owner, WM_HELP, 0, reinterpret_cast<LPARAM>(&hi));
            return TRUE;
        }
        // An IDCANCEL with no Cancel button comes from Escape or Close. It ends the box only when
        // closeResult is nonzero, so a Yes/No box ignores it.
        if (id == IDCANCEL && !GetDlgItem(dialog, IDCANCEL)) {
            if (s && s->closeResult) EndDialog(dialog, s->closeResult);
            return TRUE;
        }
        // Any other id ends the box only if a control with that id exists.
        if (GetDlgItem(dialog, id)) EndDialog(dialog, id);
        return TRUE;
    }
    default: return FALSE;
    }
}

} // namespace
} // namespace plat::win

using namespace plat;
using namespace plat::win;

PLATAPI int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
    // With the owner cleared, the box gets no modal owner and WM_HELP has no target.
    if (owner && !IsWindow(owner)) owner = nullptr; // a gone owner leaves the box without one
    std::u16string body = text ? text : u"";
    // A null caption is replaced with the localized error caption.
    std::u16string title = caption ? caption : DesktopString(DesktopText::ErrorCaption);
    auto buttons = ButtonsFor(type);
    // Help always goes last, after the buttons the type asks for.
    if (type & MB_HELP) buttons.push_back({IDHELP, DesktopText::Help});
    WORD icon = IconFor(type);

    // Measure in pixels with the box's font, then lay out in its dialog units.
    const std::u16string face = u"MS Shell Dlg";
    HFONT font = MakeDialogFont(8, FW_NORMAL, false, DEFAULT_CHARSET, face);
    int bx, by;
    FontBaseUnits(font, &bx, &by);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    // The text wraps within 3/8 of the screen width. DT_CALCRECT only measures, extending m to the
    // text's size.
    RECT m{0, 0, CurrentScreen().width * 3 / 8, 0};
    DrawTextW(dc, body.c_str(), int(body.size()), &m, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
    SelectObject(dc, old);
    DeleteDC(dc);
    // The font is needed only for measuring; the dialog template names its own face and point
    // size.
    DeleteObject(font);
    // Pixels are converted to dialog units, rounding up (x uses base width / 4, y uses base height
    // / 8). Example: bx = 7 turns 100 px into (400 + 6) / 7 = 58 units.
    auto toX = [&](int px) { return SHORT((px * 4 + bx - 1) / bx); };
    auto toY = [&](int px) { return SHORT((px * 8 + by - 1) / by); };

    // The buttons all as wide as the widest text needs.
    SHORT buttonW = 50;
    for (const auto& b : buttons)
        buttonW = std::max<SHORT>(buttonW, SHORT(TextDialogUnits(DesktopString(b.text), 8, face) + 8));
    const SHORT margin = 7, buttonH = 14, gap = 4, iconSize = toX(Scaled(32));
    SHORT textX = SHORT(margin + (icon ? iconSize + 7 : 0));
    SHORT textW = std::max<SHORT>(toX(m.right - m.left) + 1, 20);
    SHORT textH = std::max<SHORT>(toY(m.bottom - m.top), 8);
    SHORT contentH = std::max<SHORT>(textH, icon ? toY(Scaled(32)) : 0);
    // n buttons with n - 1 gaps; for example, 3 buttons at 50 units give 150 + 8 = 158.
    SHORT rowW = SHORT(buttons.size() * buttonW + (buttons.size() - 1) * gap);
    // The box is wide enough for both the icon-and-text line and the centered button row.
    SHORT width = std::max<SHORT>(SHORT(textX + textW + margin), SHORT(rowW + 2 * margin));
    SHORT height = SHORT(margin + contentH + margin + buttonH + margin);

    plat::DialogTemplateData t;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER;
    if (type & (MB_SYSTEMMODAL | MB_TOPMOST)) t.exStyle |= WS_EX_TOPMOST;
    t.cx = width;
    t.cy = height;
    t.title = title;
    t.hasFont = true;
    t.pointSize = 8;
    t.typeface = face;
    if (icon) {
        plat::DialogItemTemplate i;
        i.style = WS_CHILD | WS_VISIBLE | SS_ICON;
        i.x = margin;
        i.y = margin;
        i.cx = iconSize;
        i.cy = toY(Scaled(32));
        i.id = 0xFFFF;
        i.windowClass = plat::ResName::Ordinal(DLGCLASS_ATOM_STATIC);
        i.title = plat::ResName::Ordinal(icon);
        t.items.push_back(i);
    }
    plat::DialogItemTemplate label;
    label.style = WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX;
    label.x = textX;
    // The text is centered vertically against the icon when the icon is taller.
    label.y = SHORT(margin + (contentH - textH) / 2);
    label.cx = textW;
    label.cy = textH;
    label.id = 0xFFFF;
    label.windowClass = plat::ResName::Ordinal(DLGCLASS_ATOM_STATIC);
    label.title = plat::ResName::Text(body);
    t.items.push_back(label);
    // The MB_DEFBUTTON bits shifted right by 8 give a zero-based index (MB_DEFBUTTON2 gives 1). It
    // is clamped to the last button, so MB_DEFBUTTON3 on a two-button box picks the second.
    int defaultIndex = std::min<int>(int((type & MB_DEFMASK) >> 8), int(buttons.size()) - 1);
    SHORT x = SHORT((width - rowW) / 2);
    for (size_t i = 0; i < buttons.size(); ++i) {
        plat::DialogItemTemplate b;
        b.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (int(i) == defaultIndex ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        // WS_GROUP on the first button starts the buttons' group.
        if (i == 0) b.style |= WS_GROUP;
        b.x = x;
        b.y = SHORT(height - margin - buttonH);
        b.cx = buttonW;
        b.cy = buttonH;
        b.id = DWORD(buttons[i].id);
        b.windowClass = plat::ResName::Ordinal(DLGCLASS_ATOM_BUTTON);
        b.title = plat::ResName::Text(DesktopString(buttons[i].text));
        t.items.push_back(b);
        x = SHORT(x + buttonW + gap);
    }

    // The box is owned by the owner's root window, while WM_HELP still goes to the owner as given.
    HWND modalOwner = owner ? GetAncestor(owner, GA_ROOT) : nullptr;
    BoxState state{CloseResult(buttons), owner, buttons[size_t(defaultIndex)].id};
    HWND box = CreateDialogFromTemplate(nullptr, t, modalOwner, BoxProc,
                                        reinterpret_cast<LPARAM>(&state));
    if (!box) return 0;
    automation::DialogEvent event;
    event.kind = automation::DialogKind::MessageBox;
    event.caption = title;
    event.text = body;
    event.style = type;
    if (type & MB_SETFOREGROUND) SetForegroundWindow(box);
    // The rightmost button other than Help; for example, Yes/No with Help gives IDNO.
    int lastButton = buttons.back().id == IDHELP && buttons.size() > 1 ? buttons[buttons.size() - 2].id
                                                                       : buttons.back().id;
    INT_PTR r = RunModalDialog(box, modalOwner, event, [&](INT_PTR unanswered) -> INT_PTR {
        // Any result other than IDCANCEL passes through. IDCANCEL becomes the close result, or the
        // last button when the box cannot be closed that way.
        if (unanswered != IDCANCEL) return unanswered;
        return state.closeResult ? state.closeResult : lastButton;
    });
    return static_cast<int>(r);
}

PLATAPI int MessageBoxExW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type, WORD language) {
    // The language argument is not read.
    return MessageBoxW(owner, text, caption, type);
}

PLATAPI int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    std::u16string t = plat::AnsiToWide(text ? text : "");
    std::u16string c = caption ? plat::AnsiToWide(caption) : std::u16string();
    // A null caption stays null so the default caption applies.
    return MessageBoxW(owner, t.c_str(), caption ? c.c_str() : nullptr, type);
}
