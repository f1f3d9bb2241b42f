// Dialogs from templates: the font and its base units, the dialog window in dialog units, its
// controls, WM_SETFONT and WM_INITDIALOG; modeless and modal entry points.
#include <cstring>

#include "text.hpp"
#include "windows/dialog.hpp"

namespace plat::win {
namespace {

// The 52 letters whose width, taken together, gives the horizontal base unit in FontBaseUnits; the
// literal 52 passed there must stay equal to this array's length without its terminator.
constexpr char16_t kAlphabet[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// A text name is used as it stands; the six predefined ordinals become their class names; any
// other ordinal yields an empty string, which callers read as no known class.
std::u16string ClassName(const ResName& name) {
    if (!name.isOrdinal) return name.text;
    switch (name.ordinal) {
    case DLGCLASS_ATOM_BUTTON: return u"Button";
    case DLGCLASS_ATOM_EDIT: return u"Edit";
    case DLGCLASS_ATOM_STATIC: return u"Static";
    case DLGCLASS_ATOM_LISTBOX: return u"ListBox";
    case DLGCLASS_ATOM_SCROLLBAR: return u"ScrollBar";
    case DLGCLASS_ATOM_COMBOBOX: return u"ComboBox";
    default: return {};
    }
}

// baseX pixels cover 4 horizontal units and baseY pixels cover 8 vertical ones; e.g. with baseX 7,
// 100 units give MulDiv(100, 7, 4) = 175 pixels, and MulDiv rounds rather than truncates.
int DlgX(const DialogData& d, int units) { return MulDiv(units, d.baseX, 4); }
int DlgY(const DialogData& d, int units) { return MulDiv(units, d.baseY, 8); }

// Places a pop-up dialog: relative to its owner's client area (or the screen), centred when asked,
// and kept on the screen.
POINT PlacePopup(const DialogTemplateData& t, HWND owner, int x, int y, int width, int height) {
    // DS_CENTER wins over DS_CENTERMOUSE, which wins over owner-relative placement; with
    // DS_ABSALIGN the template's x and y are screen coordinates. The clamps run right and bottom
    // first, then left and top, so a dialog larger than the screen ends at 0 with its far side cut
    // off; e.g. screen width 1024, width 300, x 900 gives x 724.
    Screen s = CurrentScreen();
    POINT p{x, y};
    if (t.style & DS_CENTER) {
        p = POINT{(s.width - width) / 2, (s.height - height) / 2};
    } else if (t.style & DS_CENTERMOUSE) {
        POINT c{};
        GetCursorPos(&c);
        p = POINT{c.x - width / 2, c.y - height / 2};
    } else if (owner && !(t.style & DS_ABSALIGN)) {
        ClientToScreen(owner, &p);
    }
    if (p.x + width > s.width) p.x = s.width - width;
    if (p.y + height > s.height) p.y = s.height - height;
    p.x = std::max<LONG>(p.x, 0);
    p.y = std::max<LONG>(p.y, 0);
    return p;
}

// Controls are created in template order, which becomes the child order and so the tab order; an
// unknown class or a failed creation fails the whole dialog unless DS_NOFAILCREATE, which skips
// that item instead.
bool CreateControls(HWND dialog, HINSTANCE instance, const DialogTemplateData& t,
                    const DialogData& d) {
    for (const auto& item : t.items) {
        std::u16string cls = ClassName(item.windowClass);
        if (cls.empty()) {
            if (!(t.style & DS_NOFAILCREATE)) return false;
            continue;
        }
        // A numbered title (an icon or bitmap of a static) travels as 0xFFFF and the number.
        std::u16string title;
        if (item.title.isOrdinal) {
            title.push_back(char16_t(0xFFFF));
            title.push_back(char16_t(item.title.ordinal));
        } else {
            title = item.title.text;
        }
        // The creation data goes out behind a 16-bit size that counts the size word itself; e.g. 6
        // bytes of data make an 8-byte block whose first word is 8.
        std::vector<BYTE> data;
        if (!item.creationData.empty()) {
            auto size = static_cast<WORD>(item.creationData.size() + 2);
            data.resize(2);
            std::memcpy(data.data(), &size, 2);
            data.insert(data.end(), item.creationData.begin(), item.creationData.end());
        }
        // WS_CHILD is forced whatever the template says, and the control id travels in the menu
        // argument.
        HWND control = CreateWindowExW(
            item.exStyle | WS_EX_NOPARENTNOTIFY, cls.c_str(), title.c_str(),
            item.style | WS_CHILD, DlgX(d, item.x), DlgY(d, item.y), DlgX(d, item.cx),
            DlgY(d, item.cy), dialog, reinterpret_cast<HMENU>(static_cast<ULONG_PTR>(item.id)),
            instance, data.empty() ? nullptr : data.data());
        if (!control) {
            if (t.style & DS_NOFAILCREATE) continue;
            return false;
        }
        // No redraw is asked for because the dialog is still hidden at this point.
        if (d.font) SendMessageW(control, WM_SETFONT, WPARAM(d.font), FALSE);
    }
    return true;
}

} // namespace

// The font is deleted only when this dialog created it; the dialog's shared_ptr owners decide when
// that happens.
DialogData::~DialogData() {
    if (ownFont && font) DeleteObject(font);
}

// Null for an unknown handle or for a window that carries no dialog state; the pointer is read
// under the system lock.
std::shared_ptr<DialogData> DialogOf(HWND window) {
    WindowPtr w = Find(window);
    if (!w) return nullptr;
    std::lock_guard<std::recursive_mutex> g(Sys().lock);
    return w->dialog;
}

// A null font measures the stock system font. x is the letters' average width rounded to nearest:
// (cx / 26 + 1) / 2 is cx / 52 rounded, e.g. cx 364 gives 14, then 7. y is the font's full height.
// Both are floored at 1.
void FontBaseUnits(HFONT font, int* x, int* y) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font ? font : GetStockObject(SYSTEM_FONT));
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    SIZE size{};
    GetTextExtentPoint32W(dc, kAlphabet, 52, &size);
    SelectObject(dc, old);
    DeleteDC(dc);
    *x = std::max<int>(1, (size.cx / 26 + 1) / 2);
    *y = std::max<int>(1, tm.tmHeight);
}

HFONT MakeDialogFont(int points, int weight, bool italic, BYTE charset, const std::u16string& face) {
    LOGFONTW lf{};
    // A negative height asks for the character height; e.g. 8 points at 96 dpi give -MulDiv(8, 96,
    // 72) = -11. A weight of 0 means normal.
    lf.lfHeight = -MulDiv(points, CurrentScreen().dpi, 72);
    lf.lfWeight = weight ? weight : FW_NORMAL;
    lf.lfItalic = italic ? 1 : 0;
    lf.lfCharSet = charset;
    // The face is cut to LF_FACESIZE - 1 characters so the zeroed array keeps its terminator.
    size_t n = std::min<size_t>(face.size(), LF_FACESIZE - 1);
    std::copy_n(face.data(), n, lf.lfFaceName);
    return CreateFontIndirectW(&lf);
}

HWND CreateDialogFromTemplate(HINSTANCE instance, const DialogTemplateData& t, HWND owner,
                              DLGPROC proc, LPARAM param) {
    // The steps run in this order: font, base units, window size, window, dialog state,
    // WM_SETFONT, controls, default button, WM_INITDIALOG, show. Every size below depends on the
    // base units, so they must be known first.
    auto d = std::make_shared<DialogData>();
    d->proc = proc;
    if (t.hasFont) {
        // A point size of 0x7FFF takes the system's message font instead of the template's face.
        if (t.pointSize == 0x7FFF) {
            NONCLIENTMETRICSW m{};
            m.cbSize = sizeof(m);
            SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(m), &m, 0);
            d->font = CreateFontIndirectW(&m.lfMessageFont);
        } else {
            d->font = MakeDialogFont(t.pointSize, t.weight, t.italic != 0, t.charset, t.typeface);
        }
        // When font creation fails, font stays null and the base units fall back to the system
        // font.
        d->ownFont = d->font != nullptr;
    }
    FontBaseUnits(d->font, &d->baseX, &d->baseY);

    DWORD style = t.style;
    DWORD exStyle = t.exStyle;
    // DS_MODALFRAME and DS_CONTROL are carried over as their extended-style equivalents.
    if (style & DS_MODALFRAME) exStyle |= WS_EX_DLGMODALFRAME;
    if (style & DS_CONTROL) exStyle |= WS_EX_CONTROLPARENT;
    HMENU menu = nullptr;
    // Only a top-level dialog loads its template's menu; a child dialog ignores it.
    if (!t.menu.Empty() && !(style & WS_CHILD))
        menu = LoadMenuW(instance, t.menu.isOrdinal ? MAKEINTRESOURCEW(t.menu.ordinal)
                                                    : t.menu.text.c_str());
    // The template's cx and cy size the client area; AdjustWindowRectEx grows that to the outer
    // size, including frame, caption and menu.
    RECT r{0, 0, DlgX(*d, t.cx), DlgY(*d, t.cy)};
    AdjustWindowRectEx(&r, style, menu != nullptr, exStyle);
    int width = r.right - r.left, height = r.bottom - r.top;
    POINT at{DlgX(*d, t.x), DlgY(*d, t.y)};
    // A child dialog keeps its converted position relative to its parent; a pop-up goes through
    // PlacePopup.
    if (!(style & WS_CHILD)) at = PlacePopup(t, owner, at.x, at.y, width, height);

    // A known or text class name is used; no name gives the default atom 32770; an unknown ordinal
    // is passed on as an atom of its own. The window is created hidden so nothing shows before its
    // controls and WM_INITDIALOG.
    std::u16string cls = t.windowClass.Empty() ? std::u16string() : ClassName(t.windowClass);
    LPCWSTR className = cls.empty() ? MAKEINTATOM(32770) : cls.c_str();
    if (t.windowClass.isOrdinal && cls.empty()) className = MAKEINTATOM(t.windowClass.ordinal);
    HWND dialog = CreateWindowExW(exStyle, className, t.title.c_str(), style & ~WS_VISIBLE, at.x,
                                  at.y, width, height, owner, menu, instance,
                                  reinterpret_cast<LPVOID>(param));
    if (!dialog) {
        // Nothing owns the loaded menu yet, so it is destroyed here.
        if (menu) DestroyMenu(menu);
        return nullptr;
    }
    {
        // The state is attached under the lock. The procedure is also copied into the DWLP_DLGPROC
        // slot, but only when the window's extra bytes are large enough to hold it.
        std::lock_guard<std::recursive_mutex> g(Sys().lock);
        WindowPtr w = Find(dialog);
        w->dialog = d;
        if (w->extra.size() >= DWLP_DLGPROC + sizeof(LONG_PTR))
            std::memcpy(w->extra.data() + DWLP_DLGPROC, &proc, sizeof(proc));
    }
    if (d->font) SendMessageW(dialog, WM_SETFONT, WPARAM(d->font), FALSE);
    // One failed control destroys the whole dialog.
    if (!CreateControls(dialog, instance, t, *d)) {
        DestroyWindow(dialog);
        return nullptr;
    }
    // The first button styled BS_DEFPUSHBUTTON gives defaultId; without one it stays IDOK.
    for (const auto& item : t.items)
        if (ClassName(item.windowClass) == u"Button" &&
            (item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
            d->defaultId = static_cast<WORD>(item.id);
            break;
        }
    // The first tab stop goes to WM_INITDIALOG as a focus suggestion. A nonzero answer lets the
    // dialog manager set that focus and select all of an edit's text; zero means the procedure set
    // focus itself. The IsWindow checks cover a procedure that destroys the dialog or the control.
    HWND focus = GetNextDlgTabItem(dialog, nullptr, FALSE);
    if (SendMessageW(dialog, WM_INITDIALOG, WPARAM(focus), param) && IsWindow(dialog) && focus &&
        IsWindow(focus)) {
        SetFocus(focus);
        if (SendMessageW(focus, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
            SendMessageW(focus, EM_SETSEL, 0, -1);
    }
    // A dialog destroyed during WM_INITDIALOG counts as a failure.
    if (!IsWindow(dialog)) return nullptr;
    // The dialog is not shown when EndDialog already ran during WM_INITDIALOG. Modal callers clear
    // WS_VISIBLE and leave the showing to RunModalDialog.
    if ((t.style & WS_VISIBLE) && !d->ended)
        ShowWindow(dialog, (style & WS_CHILD) ? SW_SHOW : SW_SHOWNORMAL);
    return dialog;
}

// Returns -1 for a window with no dialog state. The owner is disabled only when it was enabled,
// and only then re-enabled, so an owner that was already disabled stays disabled.
INT_PTR RunModalDialog(HWND dialog, HWND owner, automation::DialogEvent event,
                       const std::function<INT_PTR(INT_PTR)>& mapIdle) {
    auto d = DialogOf(dialog);
    if (!d) return -1;
    d->modal = true;
    bool reenable = false;
    if (owner && IsWindowEnabled(owner)) {
        EnableWindow(owner, FALSE);
        reenable = true;
    }
    if (!d->ended && !IsWindowVisible(dialog)) ShowWindow(dialog, SW_SHOWNORMAL);
    event.window = dialog;
    event.owner = owner;
    if (event.caption.empty()) event.caption = WindowText(dialog);
    // The loop ends when EndDialog sets ended or when the window is destroyed; an idle end from
    // the automation goes through EndDialog, with mapIdle applied when given.
    bool byIdle = ModalLoop(
        dialog, event, [&] { return d->ended || !IsWindow(dialog); },
        [&](INT_PTR result) { EndDialog(dialog, mapIdle ? mapIdle(result) : result); });
    // Holding d keeps the result readable after DestroyWindow; answered is false only for an idle
    // end.
    INT_PTR result = d->result;
    if (reenable && IsWindow(owner)) EnableWindow(owner, TRUE);
    if (IsWindow(dialog)) DestroyWindow(dialog);
    automation::detail::Closed(dialog, result, !byIdle);
    return result;
}

// Opened is skipped for a dialog that ended during WM_INITDIALOG. PeekMessage is used rather than
// GetMessage, so the automation gets its idle check each time the queue is empty, before
// WaitMessage blocks.
bool ModalLoop(HWND window, automation::DialogEvent event, const std::function<bool()>& ended,
               const std::function<void(INT_PTR)>& endIdle) {
    event.window = window;
    if (!ended()) automation::detail::Opened(window, event);
    while (!ended()) {
        MSG m;
        if (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
            if (m.message == WM_QUIT) {
                PostQuitMessage(int(m.wParam)); // for the loop outside, as the original does
                // A quit message ends the window with IDCANCEL through endIdle, and the loop
                // reports it as not ended by the automation.
                if (!ended()) endIdle(IDCANCEL);
                return false;
            }
            // IsDialogMessageW dispatches the dialog's own messages itself; only messages for
            // other windows are dispatched here.
            if (!IsDialogMessageW(window, &m)) {
                TranslateMessage(&m);
                DispatchMessageW(&m);
            }
            continue;
        }
        INT_PTR result;
        if (automation::detail::IdleEnds(&result)) {
            endIdle(result);
            return true;
        }
        WaitMessage();
    }
    return false;
}

} // namespace plat::win

using namespace plat;
using namespace plat::win;

namespace {

// A null name sets ERROR_INVALID_PARAMETER. When the loader fails without leaving an error code,
// ERROR_RESOURCE_NAME_NOT_FOUND is set so the caller still sees a reason.
bool LoadTemplate(HINSTANCE instance, LPCWSTR name, plat::DialogTemplateData* t) {
    if (!name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    if (!plat::LoadDialogTemplate(instance, name, t)) {
        if (GetLastError() == ERROR_SUCCESS) SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return false;
    }
    return true;
}

bool ParseMemoryTemplate(LPCDLGTEMPLATEW data, plat::DialogTemplateData* t) {
    if (!data) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    // The size of a template in memory is not given; the parser stops at its end, within a
    // generous bound.
    if (!plat::ParseDialogTemplate(data, 1 << 20, t)) {
        SetLastError(ERROR_INVALID_DATA);
        return false;
    }
    return true;
}

// An integer resource name becomes the templateId (its low word) and a text name becomes the
// templateName; the indirect entry points pass null and set neither.
plat::automation::DialogEvent EventFor(LPCWSTR name, const plat::DialogTemplateData& t) {
    plat::automation::DialogEvent e;
    e.kind = plat::automation::DialogKind::Dialog;
    e.caption = t.title;
    if (name && IS_INTRESOURCE(name))
        e.templateId = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name));
    else if (name)
        e.templateName = name;
    return e;
}

// The root ancestor is taken so the whole top-level window is disabled, not just the child that
// was passed in; an invalid parent gives no owner.
HWND ModalOwner(HWND parent) {
    if (!parent || !IsWindow(parent)) return nullptr;
    return GetAncestor(parent, GA_ROOT);
}

} // namespace

// The modeless dialog is visible only when its template has WS_VISIBLE; null on any failure.
PLATAPI HWND CreateDialogParamW(HINSTANCE instance, LPCWSTR templateName, HWND parent,
                                DLGPROC proc, LPARAM param) {
    plat::DialogTemplateData t;
    if (!LoadTemplate(instance, templateName, &t)) return nullptr;
    return CreateDialogFromTemplate(instance, t, parent, proc, param);
}

PLATAPI HWND CreateDialogIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW dialogTemplate,
                                        HWND parent, DLGPROC proc, LPARAM param) {
    plat::DialogTemplateData t;
    if (!ParseMemoryTemplate(dialogTemplate, &t)) return nullptr;
    return CreateDialogFromTemplate(instance, t, parent, proc, param);
}

// Returns -1 when loading, creating or running the dialog fails.
PLATAPI INT_PTR DialogBoxParamW(HINSTANCE instance, LPCWSTR templateName, HWND parent,
                                DLGPROC proc, LPARAM param) {
    plat::DialogTemplateData t;
    if (!LoadTemplate(instance, templateName, &t)) return -1;
    HWND owner = ModalOwner(parent);
    t.style &= ~WS_VISIBLE; // shown by the modal loop once WM_INITDIALOG is done
    HWND dialog = CreateDialogFromTemplate(instance, t, owner, proc, param);
    if (!dialog) return -1;
    return RunModalDialog(dialog, owner, EventFor(templateName, t));
}

PLATAPI INT_PTR DialogBoxIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW dialogTemplate,
                                        HWND parent, DLGPROC proc, LPARAM param) {
    plat::DialogTemplateData t;
    if (!ParseMemoryTemplate(dialogTemplate, &t)) return -1;
    HWND owner = ModalOwner(parent);
    t.style &= ~WS_VISIBLE;
    HWND dialog = CreateDialogFromTemplate(instance, t, owner, proc, param);
    if (!dialog) return -1;
    return RunModalDialog(dialog, owner, EventFor(nullptr, t));
}

// Only the result and the ended flag are recorded here; the window itself survives this call.
PLATAPI BOOL EndDialog(HWND dialog, INT_PTR result) {
    WindowPtr w = Get(dialog);
    if (!w) return FALSE;
    auto d = DialogOf(dialog);
    if (!d) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    d->result = result;
    d->ended = true;
    // A modeless dialog is only hidden; the modal loop destroys a modal one when it returns.
    ShowWindow(dialog, SW_HIDE);
    // The posted message wakes WaitMessage so the modal loop checks ended again.
    PostMessageW(dialog, WM_NULL, 0, 0); // wakes a loop that waits for messages
    return TRUE;
}
