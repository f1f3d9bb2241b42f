// Property sheets: pages made from templates and created the first time they are shown, a tab
// control (12320) to choose them, and OK, Cancel, Apply (12321) and Help (9) in the user's language
// (desktop_texts.hpp), each as wide as the widest of their texts needs. The pages hear of
// it through WM_NOTIFY: PSN_SETACTIVE and PSN_KILLACTIVE when they are shown and left,
// PSN_APPLY when OK or Apply is pressed, PSN_QUERYCANCEL and PSN_RESET on Cancel. Page handles
// are released (PSPCB_RELEASE) when the sheet window is gone. A page that ends itself while it is
// created (EndDialog in its WM_INITDIALOG) is taken out of the sheet and never shown.
#include <cstring>
#include <map>

#include "windows/controls.hpp"
#include "windows/desktop_texts.hpp"
#include "windows/dialog.hpp"
#include "windows/user_objects.hpp"

namespace plat::win {
namespace {

// Keeps each page's copied PROPSHEETPAGEW and its window in a PageRecord reached through the Pages
// handle table, and each sheet's pages, current index and results in a SheetData found by its
// window in Sheets. PropertySheetW sizes the sheet from the measured pages, tab titles and button
// texts, creates it with SheetDlgProc, adds the tabs and activates the start page. It then either
// returns the window or runs ModalLoop until End sets ended. Activate creates page windows through
// CreatePage the first time they are needed, and Apply, Cancel and tab changes run through the
// PSN_ notifications. WM_NCDESTROY releases every page handle and removes the sheet from the map.
struct PageRecord {
    std::vector<BYTE> raw; // the caller's PROPSHEETPAGEW (its whole size: callers append data)
    // The pointer is into raw, so it is valid only while raw is not resized.
    // CreatePropertySheetPageW resizes raw before taking it.
    PROPSHEETPAGEW* Page() { return reinterpret_cast<PROPSHEETPAGEW*>(raw.data()); }
    HWND window = nullptr;
    bool refused = false;   // PSPCB_CREATE answered 0
    bool endedItself = false; // EndDialog while it was created
};

HandleTable<PageRecord>& Pages() {
    // Allocated once and never freed.
    static auto* t = new HandleTable<PageRecord>(0x5E000000);
    return *t;
}

struct SheetData {
    DWORD flags = 0;
    std::u16string caption;
    std::vector<HPROPSHEETPAGE> pages;
    // -1 while no page is shown.
    int current = -1;
    bool ended = false;
    // Together with restart, this decides the sheet's result: 0 when never applied, otherwise the
    // restart flags or 1.
    bool applied = false;
    INT_PTR restart = 0; // ID_PSRESTARTWINDOWS / ID_PSREBOOTSYSTEM asked for by a page
    // Page windows that sent PSM_CHANGED without a later PSM_UNCHANGED, each listed once. Apply is
    // enabled while this list is not empty.
    std::vector<HWND> changed;
    HWND tab = nullptr;
    PFNPROPSHEETCALLBACK callback = nullptr;
};

std::mutex g_sheetLock;
std::map<HWND, std::shared_ptr<SheetData>>& Sheets() {
    static auto* m = new std::map<HWND, std::shared_ptr<SheetData>>;
    return *m;
}

// Returns a shared_ptr copy, so the data outlives its map entry while a handler is still using it.
std::shared_ptr<SheetData> SheetOf(HWND sheet) {
    std::lock_guard<std::mutex> g(g_sheetLock);
    auto it = Sheets().find(sheet);
    return it == Sheets().end() ? nullptr : it->second;
}

// All of these are in dialog units.
constexpr SHORT kMargin = 7, kButtonW = 50, kButtonH = 14, kGap = 4, kButtonPadding = 8;

std::u16string Resolve(HINSTANCE instance, LPCWSTR text) {
    if (!text) return {};
    // With a buffer size of 0, LoadStringW stores a pointer to the resource text itself and
    // returns its length, which is then copied.
    if (IS_INTRESOURCE(text)) {
        LPCWSTR p = nullptr;
        int n = LoadStringW(instance, UINT(reinterpret_cast<ULONG_PTR>(text)), reinterpret_cast<LPWSTR>(&p), 0);
        return n > 0 && p ? std::u16string(p, size_t(n)) : std::u16string();
    }
    return text;
}

bool LoadPageTemplate(PROPSHEETPAGEW* p, DialogTemplateData* t) {
    // An in-memory template is parsed with a limit of 1 << 20 bytes.
    if (p->dwFlags & PSP_DLGINDIRECT)
        return p->pResource && ParseDialogTemplate(p->pResource, 1 << 20, t);
    return LoadDialogTemplate(p->hInstance, p->pszTemplate, t);
}

std::u16string PageTitle(PROPSHEETPAGEW* p) {
    if (p->dwFlags & PSP_USETITLE) return Resolve(p->hInstance, p->pszTitle);
    DialogTemplateData t;
    return LoadPageTemplate(p, &t) ? t.title : std::u16string();
}

// The pixels a page occupies: its template's size in its own font's dialog units.
SIZE PageSize(PROPSHEETPAGEW* p) {
    // Dialog units become pixels at a quarter of the horizontal base unit and an eighth of the
    // vertical one. For example, cx 212 with bx 6 gives 318, and cy 188 with by 13 gives 306 after
    // MulDiv's rounding. With no font in the template, FontBaseUnits is given nullptr.
    DialogTemplateData t;
    if (!LoadPageTemplate(p, &t)) return SIZE{0, 0};
    HFONT font = t.hasFont ? MakeDialogFont(t.pointSize, t.weight, t.italic != 0, t.charset, t.typeface) : nullptr;
    int bx, by;
    FontBaseUnits(font, &bx, &by);
    if (font) DeleteObject(font);
    return SIZE{MulDiv(t.cx, bx, 4), MulDiv(t.cy, by, 8)};
}

LRESULT NotifyPage(HWND sheet, HWND page, UINT code, LPARAM lParam = 0) {
    // A missing or destroyed page answers 0, which Leave and Cancel read as agreement.
    if (!page || !IsWindow(page)) return 0;
    PSHNOTIFY pn{};
    pn.hdr.hwndFrom = sheet;
    pn.hdr.idFrom = 0;
    pn.hdr.code = code;
    pn.lParam = lParam;
    return SendMessageW(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&pn));
}

HWND PageWindow(const SheetData& s, int index) {
    if (index < 0 || size_t(index) >= s.pages.size()) return nullptr;
    auto rec = Pages().Find(s.pages[size_t(index)]);
    return rec ? rec->window : nullptr;
}

RECT DisplayArea(HWND sheet, const SheetData& s) {
    RECT r;
    // The tab control's screen rectangle is mapped into the sheet's client coordinates, then
    // shrunk to its display area.
    GetWindowRect(s.tab, &r);
    MapWindowPoints(nullptr, sheet, reinterpret_cast<POINT*>(&r), 2);
    SendMessageW(s.tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&r));
    return r;
}

// Creates a page window the first time it is needed.
HWND CreatePage(HWND sheet, SheetData& s, int index) {
    // A live window is reused, and a page refused by its PSPCB_CREATE callback is never tried
    // again. The dialog gets the stored copy of the page as its lParam.
    auto rec = Pages().Find(s.pages[size_t(index)]);
    if (!rec) return nullptr;
    if (rec->window && IsWindow(rec->window)) return rec->window;
    if (rec->refused) return nullptr;
    PROPSHEETPAGEW* p = rec->Page();
    if ((p->dwFlags & PSP_USECALLBACK) && p->pfnCallback && !p->pfnCallback(nullptr, PSPCB_CREATE, p)) {
        rec->refused = true;
        return nullptr;
    }
    DialogTemplateData t;
    if (!LoadPageTemplate(p, &t)) return nullptr;
    // The template becomes a hidden child control at (0,0), so Activate decides when it shows.
    t.style = (t.style & ~(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_MODALFRAME |
                           WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_VISIBLE | WS_DISABLED)) |
              WS_CHILD | WS_TABSTOP | DS_3DLOOK | DS_CONTROL;
    t.exStyle |= WS_EX_CONTROLPARENT;
    t.x = t.y = 0;
    HWND page = CreateDialogFromTemplate(p->hInstance, t, sheet, p->pfnDlgProc, reinterpret_cast<LPARAM>(p));
    if (!page) return nullptr;
    if (auto d = DialogOf(page); d && d->ended) {
        DestroyWindow(page);
        rec->endedItself = true;
        return nullptr;
    }
    rec->window = page;
    RECT area = DisplayArea(sheet, s);
    // The page keeps its template size and is only moved into the display area.
    SetWindowPos(page, HWND_TOP, area.left, area.top, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
    return page;
}

void UpdateHelp(HWND sheet, SheetData& s) {
    // Help is enabled when the sheet asks for it or the current page has PSP_HASHELP.
    auto rec = s.current >= 0 ? Pages().Find(s.pages[size_t(s.current)]) : nullptr;
    bool help = (s.flags & PSH_HASHELP) || (rec && (rec->Page()->dwFlags & PSP_HASHELP));
    EnableWindow(GetDlgItem(sheet, IDHELP), help);
}

// Declared ahead because Activate and RemovePage call each other.
void RemovePage(HWND sheet, SheetData& s, int index);

bool EndedItself(const SheetData& s, int index) {
    auto rec = Pages().Find(s.pages[size_t(index)]);
    return rec && rec->endedItself;
}

// Shows page index after the current one agreed to go (or when there is none). A page that ends
// itself while it is created leaves the sheet, and the page that takes its place is shown.
bool Activate(HWND sheet, SheetData& s, int index) {
    // A page that ended itself is removed, and the page now at the same index, or the last one, is
    // tried next. For example, with pages A, B and C, activating B when it ends itself removes B
    // and tries C.
    if (index < 0 || size_t(index) >= s.pages.size()) return false;
    HWND page = CreatePage(sheet, s, index);
    while (!page && EndedItself(s, index)) {
        RemovePage(sheet, s, index);
        if (s.pages.empty()) return false;
        index = std::min<int>(index, int(s.pages.size()) - 1);
        page = CreatePage(sheet, s, index);
    }
    if (!page) return false;
    // A page that answers -1 to PSN_SETACTIVE stays created but hidden, and the current page stays
    // as it was.
    if (NotifyPage(sheet, page, PSN_SETACTIVE) == -1) return false;
    HWND old = PageWindow(s, s.current);
    // The old page is hidden only after the new one has accepted.
    if (old && old != page) ShowWindow(old, SW_HIDE);
    s.current = index;
    ShowWindow(page, SW_SHOW);
    SendMessageW(s.tab, TCM_SETCURSEL, WPARAM(index), 0);
    UpdateHelp(sheet, s);
    return true;
}

bool Leave(HWND sheet, SheetData& s) {
    // Any non-zero PSN_KILLACTIVE answer keeps the current page. With no current page, leaving
    // always succeeds.
    return NotifyPage(sheet, PageWindow(s, s.current), PSN_KILLACTIVE) == 0;
}

bool Apply(HWND sheet, SheetData& s, bool closing) {
    // Only pages that were created get PSN_APPLY, with lParam TRUE when the sheet is closing. On
    // failure, the pages before the failing one have already applied. PSNRET_INVALID moves to the
    // failing page, while PSNRET_INVALID_NOCHANGEPAGE stays where it is.
    if (!Leave(sheet, s)) return false;
    for (size_t i = 0; i < s.pages.size(); ++i) {
        HWND page = PageWindow(s, int(i));
        if (!page) continue;
        LRESULT r = NotifyPage(sheet, page, PSN_APPLY, closing ? TRUE : FALSE);
        if (r == PSNRET_INVALID || r == PSNRET_INVALID_NOCHANGEPAGE) {
            if (r == PSNRET_INVALID && int(i) != s.current) Activate(sheet, s, int(i));
            return false;
        }
    }
    // Success disables Apply and forgets which pages had changed.
    s.applied = true;
    s.changed.clear();
    EnableWindow(GetDlgItem(sheet, IDC_PROPSHEET_APPLYNOW), FALSE);
    return true;
}

void End(HWND sheet, SheetData& s) {
    s.ended = true;
    if (!IsWindow(sheet)) return;
    PostMessageW(sheet, WM_NULL, 0, 0); // wakes the loop that waits
}

void Cancel(HWND sheet, SheetData& s) {
    // A non-zero PSN_QUERYCANCEL answer keeps the sheet open. applied is left alone, so an earlier
    // Apply still decides the result.
    if (NotifyPage(sheet, PageWindow(s, s.current), PSN_QUERYCANCEL)) return;
    for (size_t i = 0; i < s.pages.size(); ++i)
        if (HWND page = PageWindow(s, int(i))) NotifyPage(sheet, page, PSN_RESET, FALSE);
    End(sheet, s);
}

void SetTitle(HWND sheet, const SheetData& s, DWORD flags, const std::u16string& text) {
    // PSH_PROPTITLE puts the text into the desktop's Properties title format.
    std::u16string title = (flags & PSH_PROPTITLE) ? DesktopFormat(DesktopText::PropertiesTitle, text) : text;
    SetWindowTextW(sheet, title.c_str());
}

int IndexOf(const SheetData& s, HPROPSHEETPAGE page) {
    for (size_t i = 0; i < s.pages.size(); ++i)
        if (s.pages[i] == page) return int(i);
    return -1;
}

int IndexOfWindow(const SheetData& s, HWND window) {
    for (size_t i = 0; i < s.pages.size(); ++i)
        if (PageWindow(s, int(i)) == window && window) return int(i);
    return -1;
}

void AddTab(const SheetData& s, int index, HPROPSHEETPAGE page) {
    auto rec = Pages().Find(page);
    std::u16string title = rec ? PageTitle(rec->Page()) : std::u16string();
    // title outlives the send, so the tab control reads live text. The image index is -1.
    TCITEMW item{TCIF_TEXT, 0, 0, title.data(), 0, -1, 0};
    SendMessageW(s.tab, TCM_INSERTITEMW, WPARAM(index), reinterpret_cast<LPARAM>(&item));
}

void RemovePage(HWND sheet, SheetData& s, int index) {
    if (index < 0 || size_t(index) >= s.pages.size()) return;
    HPROPSHEETPAGE page = s.pages[size_t(index)];
    bool wasCurrent = index == s.current;
    // Pages after the removed one move down by one. For example, with current 2, removing page 1
    // makes current 1. Removing the current page shows the page now at its index, or the last one.
    s.pages.erase(s.pages.begin() + index);
    SendMessageW(s.tab, TCM_DELETEITEM, WPARAM(index), 0);
    if (s.current > index) --s.current;
    else if (wasCurrent) s.current = -1;
    // Destroying the handle also destroys the page window and runs its release callback.
    DestroyPropertySheetPage(page);
    if (wasCurrent && !s.pages.empty()) Activate(sheet, s, std::min<int>(index, int(s.pages.size()) - 1));
}

INT_PTR Answer(HWND sheet, LRESULT value) {
    // The dialog returns its result through DWLP_MSGRESULT, and TRUE tells the dialog manager the
    // message was handled.
    SetWindowLongPtrW(sheet, DWLP_MSGRESULT, value);
    return TRUE;
}

INT_PTR SheetDlgProc(HWND sheet, UINT message, WPARAM wParam, LPARAM lParam) {
    auto s = SheetOf(sheet);
    if (message == WM_INITDIALOG) return FALSE;
    // The sheet is registered only after CreateDialogFromTemplate returns, so messages during
    // creation find no data and go unanswered.
    if (!s) return FALSE;
    switch (message) {
    case WM_COMMAND:
        if (HIWORD(wParam) != BN_CLICKED) return FALSE;
        switch (LOWORD(wParam)) {
        case IDOK:
            if (Apply(sheet, *s, true)) End(sheet, *s);
            return TRUE;
        case IDCANCEL: Cancel(sheet, *s); return TRUE;
        case IDC_PROPSHEET_APPLYNOW: Apply(sheet, *s, false); return TRUE;
        case IDHELP: NotifyPage(sheet, PageWindow(*s, s->current), PSN_HELP); return TRUE;
        default:
            // Commands of buttons added to the sheet go to the current page.
            if (HWND page = PageWindow(*s, s->current))
                SendMessageW(page, WM_COMMAND, wParam, lParam);
            return TRUE;
        }
    case WM_NOTIFY: {
        auto* nm = reinterpret_cast<NMHDR*>(lParam);
        if (!nm || nm->hwndFrom != s->tab) return FALSE;
        // Answering TRUE to TCN_SELCHANGING stops the tab change when the current page refuses to
        // leave.
        if (nm->code == TCN_SELCHANGING) return Answer(sheet, Leave(sheet, *s) ? FALSE : TRUE);
        if (nm->code == TCN_SELCHANGE) {
            int index = int(SendMessageW(s->tab, TCM_GETCURSEL, 0, 0));
            // If the chosen page cannot be shown, the tab selection goes back to the current page.
            if (!Activate(sheet, *s, index)) SendMessageW(s->tab, TCM_SETCURSEL, WPARAM(s->current), 0);
            return TRUE;
        }
        return FALSE;
    }
    case WM_SYSCOMMAND:
        // The low four bits of wParam are masked off before comparing.
        if ((wParam & 0xFFF0) == SC_CLOSE) {
            Cancel(sheet, *s);
            return TRUE;
        }
        return FALSE;
    case PSM_SETCURSEL: {
        // A page handle in lParam takes precedence over the index in wParam.
        int index = lParam ? IndexOf(*s, reinterpret_cast<HPROPSHEETPAGE>(lParam)) : int(wParam);
        if (index < 0 || size_t(index) >= s->pages.size()) return Answer(sheet, FALSE);
        if (index == s->current) return Answer(sheet, TRUE);
        if (s->current >= 0 && !Leave(sheet, *s)) return Answer(sheet, FALSE);
        return Answer(sheet, Activate(sheet, *s, index));
    }
    case PSM_CHANGED: {
        auto page = reinterpret_cast<HWND>(wParam);
        if (std::find(s->changed.begin(), s->changed.end(), page) == s->changed.end())
            s->changed.push_back(page);
        EnableWindow(GetDlgItem(sheet, IDC_PROPSHEET_APPLYNOW), TRUE);
        return Answer(sheet, TRUE);
    }
    case PSM_UNCHANGED:
        // Removes every entry for that page.
        std::erase(s->changed, reinterpret_cast<HWND>(wParam));
        if (s->changed.empty()) EnableWindow(GetDlgItem(sheet, IDC_PROPSHEET_APPLYNOW), FALSE);
        return Answer(sheet, TRUE);
    case PSM_APPLY: return Answer(sheet, Apply(sheet, *s, false));
    case PSM_CANCELTOCLOSE:
        EnableWindow(GetDlgItem(sheet, IDCANCEL), FALSE);
        // After this, OK reads Close and Cancel stays disabled.
        SetDlgItemTextW(sheet, IDOK, DesktopString(DesktopText::Close));
        return Answer(sheet, TRUE);
    case PSM_QUERYSIBLINGS:
        // The first non-zero answer from a created page stops the query and becomes the result.
        for (size_t i = 0; i < s->pages.size(); ++i)
            if (HWND page = PageWindow(*s, int(i)))
                if (LRESULT r = SendMessageW(page, PSM_QUERYSIBLINGS, wParam, lParam)) return Answer(sheet, r);
        return Answer(sheet, 0);
    case PSM_RESTARTWINDOWS:
        s->restart |= ID_PSRESTARTWINDOWS;
        return Answer(sheet, TRUE);
    case PSM_REBOOTSYSTEM:
        s->restart |= ID_PSREBOOTSYSTEM;
        return Answer(sheet, TRUE);
    case PSM_PRESSBUTTON: {
        // An unknown button code does nothing and still answers TRUE. Only an enabled button is
        // clicked, through WM_COMMAND as if by the user.
        int id = wParam == PSBTN_OK ? IDOK : wParam == PSBTN_CANCEL ? IDCANCEL
                 : wParam == PSBTN_APPLYNOW ? IDC_PROPSHEET_APPLYNOW : wParam == PSBTN_HELP ? IDHELP : 0;
        HWND button = id ? GetDlgItem(sheet, id) : nullptr;
        if (button && IsWindowEnabled(button)) SendMessageW(sheet, WM_COMMAND, MAKELONG(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
        return Answer(sheet, TRUE);
    }
    case PSM_GETCURRENTPAGEHWND:
        return Answer(sheet, s->ended ? 0 : reinterpret_cast<LRESULT>(PageWindow(*s, s->current)));
    case PSM_GETTABCONTROL: return Answer(sheet, reinterpret_cast<LRESULT>(s->tab));
    case PSM_ISDIALOGMESSAGE:
        return Answer(sheet, IsDialogMessageW(sheet, reinterpret_cast<LPMSG>(lParam)));
    case PSM_SETTITLEW: SetTitle(sheet, *s, DWORD(wParam), reinterpret_cast<LPCWSTR>(lParam) ? reinterpret_cast<LPCWSTR>(lParam) : u""); return Answer(sheet, 0);
    case PSM_ADDPAGE: {
        auto page = reinterpret_cast<HPROPSHEETPAGE>(lParam);
        if (!Pages().Find(page)) return Answer(sheet, FALSE);
        s->pages.push_back(page);
        AddTab(*s, int(s->pages.size()) - 1, page);
        if (s->current < 0) Activate(sheet, *s, 0);
        return Answer(sheet, TRUE);
    }
    case PSM_REMOVEPAGE: {
        int index = lParam ? IndexOf(*s, reinterpret_cast<HPROPSHEETPAGE>(lParam)) : int(wParam);
        RemovePage(sheet, *s, index);
        return Answer(sheet, 0);
    }
    case PSM_INDEXTOHWND: return Answer(sheet, reinterpret_cast<LRESULT>(PageWindow(*s, int(wParam))));
    case PSM_HWNDTOINDEX: return Answer(sheet, IndexOfWindow(*s, reinterpret_cast<HWND>(wParam)));
    case PSM_INDEXTOPAGE:
        return Answer(sheet, wParam < s->pages.size() ? reinterpret_cast<LRESULT>(s->pages[wParam]) : 0);
    case PSM_PAGETOINDEX: return Answer(sheet, IndexOf(*s, reinterpret_cast<HPROPSHEETPAGE>(lParam)));
    case PSM_GETRESULT:
        // -1 while the sheet is open, then the same value that PropertySheetW returns.
        return Answer(sheet, s->ended ? (s->applied ? (s->restart ? s->restart : 1) : 0) : -1);
    case WM_DESTROY:
        // The pages go in their order, before the sheet's other controls.
        for (size_t i = 0; i < s->pages.size(); ++i)
            if (HWND page = PageWindow(*s, int(i))) DestroyWindow(page);
        return FALSE;
    case WM_NCDESTROY: {
        // The pages' windows are gone: their handles are released now.
        std::vector<HPROPSHEETPAGE> pages = s->pages;
        s->pages.clear();
        for (HPROPSHEETPAGE p : pages) DestroyPropertySheetPage(p);
        std::lock_guard<std::mutex> g(g_sheetLock);
        Sheets().erase(sheet);
        return FALSE;
    }
    default: return FALSE;
    }
}

plat::DialogItemTemplate Button(int id, const char16_t* text, SHORT x, SHORT y, SHORT width, DWORD extra) {
    // Every button is a visible tab stop kButtonH high, of the dialog button class.
    plat::DialogItemTemplate b;
    b.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | extra;
    b.x = x;
    b.y = y;
    b.cx = width;
    b.cy = kButtonH;
    b.id = DWORD(id);
    b.windowClass = plat::ResName::Ordinal(DLGCLASS_ATOM_BUTTON);
    b.title = plat::ResName::Text(text);
    return b;
}

} // namespace

// True only between the sheet's registration after creation and its WM_NCDESTROY.
bool IsPropertySheet(HWND window) { return SheetOf(window) != nullptr; }

} // namespace plat::win

using namespace plat;
using namespace plat::win;

PLATAPI HPROPSHEETPAGE CreatePropertySheetPageW(LPCPROPSHEETPAGEW page) {
    // dwSize must reach at least pszHeaderTitle and at most 0x10000 bytes. All of it is copied, so
    // data appended by callers is kept, and a shorter record is padded with zeros to the full
    // structure.
    if (!page || page->dwSize < offsetof(PROPSHEETPAGEW, pszHeaderTitle) || page->dwSize > 0x10000) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto rec = std::make_shared<PageRecord>();
    rec->raw.assign(reinterpret_cast<const BYTE*>(page), reinterpret_cast<const BYTE*>(page) + page->dwSize);
    if (rec->raw.size() < sizeof(PROPSHEETPAGEW)) rec->raw.resize(sizeof(PROPSHEETPAGEW), 0);
    PROPSHEETPAGEW* p = rec->Page();
    // Text fields are copied, as the caller's strings may not outlive the call.
    auto h = reinterpret_cast<HPROPSHEETPAGE>(Pages().Add(rec));
    // The reference count and the PSPCB_ADDREF callback are each applied once per handle, and both
    // see the stored copy.
    if ((p->dwFlags & PSP_USEREFPARENT) && p->pcRefParent) ++*p->pcRefParent;
    if ((p->dwFlags & PSP_USECALLBACK) && p->pfnCallback) p->pfnCallback(nullptr, PSPCB_ADDREF, p);
    return h;
}

PLATAPI BOOL DestroyPropertySheetPage(HPROPSHEETPAGE page) {
    // An unknown handle fails with ERROR_INVALID_HANDLE. Otherwise the window goes first, then the
    // release callback, then the reference count, then the handle.
    auto rec = Pages().Find(page);
    if (!rec) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (rec->window && IsWindow(rec->window)) DestroyWindow(rec->window);
    PROPSHEETPAGEW* p = rec->Page();
    if ((p->dwFlags & PSP_USECALLBACK) && p->pfnCallback) p->pfnCallback(nullptr, PSPCB_RELEASE, p);
    if ((p->dwFlags & PSP_USEREFPARENT) && p->pcRefParent) --*p->pcRefParent;
    Pages().Remove(page);
    return TRUE;
}

PLATAPI INT_PTR PropertySheetW(LPCPROPSHEETHEADERW header) {
    // The header must at least reach hbmWatermark, and failure returns -1.
    if (!header || header->dwSize < offsetof(PROPSHEETHEADERW, hbmWatermark)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    auto s = std::make_shared<SheetData>();
    s->flags = header->dwFlags;
    s->caption = Resolve(header->hInstance, header->pszCaption);
    if (header->dwFlags & PSH_USECALLBACK) s->callback = header->pfnCallback;
    // Pages: handles the caller made, or records to make them from (each as long as its dwSize).
    if (header->dwFlags & PSH_PROPSHEETPAGE) {
        // Page records lie end to end, and each step moves by the record's own dwSize, even when
        // creating its page failed.
        auto* at = reinterpret_cast<const BYTE*>(header->ppsp);
        for (UINT i = 0; at && i < header->nPages; ++i) {
            auto* p = reinterpret_cast<LPCPROPSHEETPAGEW>(at);
            if (HPROPSHEETPAGE h = CreatePropertySheetPageW(p)) s->pages.push_back(h);
            at += p->dwSize;
        }
    } else {
        // Null handles in the caller's array are skipped.
        for (UINT i = 0; header->phpage && i < header->nPages; ++i)
            if (header->phpage[i]) s->pages.push_back(header->phpage[i]);
    }
    // Used when the sheet window cannot be created. Handles the caller passed in are released too.
    auto releaseAll = [&] {
        for (HPROPSHEETPAGE p : s->pages) DestroyPropertySheetPage(p);
        s->pages.clear();
    };
    if (s->pages.empty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }

    // The sheet's size: the largest page, inside the tab control, above the row of buttons.
    const std::u16string face = u"MS Shell Dlg";
    HFONT font = MakeDialogFont(8, FW_NORMAL, false, DEFAULT_CHARSET, face);
    int bx, by;
    // The base units of the 8-point face turn measured pixels back into dialog units below.
    FontBaseUnits(font, &bx, &by);
    DeleteObject(font);
    int pageW = 0, pageH = 0;
    for (HPROPSHEETPAGE p : s->pages) {
        auto rec = Pages().Find(p);
        SIZE size = rec ? PageSize(rec->Page()) : SIZE{0, 0};
        pageW = std::max<int>(pageW, size.cx);
        pageH = std::max<int>(pageH, size.cy);
    }
    // Used when no page template could be loaded.
    if (pageW == 0) pageW = Scaled(212);
    if (pageH == 0) pageH = Scaled(188);
    // The tab control's own margins around the display area; the sheet is at least as wide as its
    // row of tabs, so that every page's title shows.
    RECT tabRect{0, 0, pageW, pageH};
    // For example, titles 40 and 60 pixels wide with Scaled leaving values unchanged give 2 + 52 +
    // 72 = 126 pixels of tabs.
    int tabRow = 0, tabRowWidth = Scaled(2);
    {
        HDC dc = CreateCompatibleDC(nullptr);
        HFONT f = MakeDialogFont(8, FW_NORMAL, false, DEFAULT_CHARSET, face);
        HGDIOBJ old = SelectObject(dc, f);
        TEXTMETRICW tm{};
        GetTextMetricsW(dc, &tm);
        for (HPROPSHEETPAGE p : s->pages) {
            auto rec = Pages().Find(p);
            std::u16string title = rec ? PageTitle(rec->Page()) : std::u16string();
            SIZE extent{};
            GetTextExtentPoint32W(dc, title.c_str(), int(title.size()), &extent);
            tabRowWidth += extent.cx + Scaled(12);
        }
        SelectObject(dc, old);
        DeleteObject(f);
        DeleteDC(dc);
        tabRow = tm.tmHeight + Scaled(6);
    }
    tabRect.right = std::max<LONG>(tabRect.right, tabRowWidth);
    tabRect.right += 2 * Scaled(2);
    tabRect.bottom += tabRow + 2 * Scaled(2);
    // Both round up. For example, 318 pixels with bx 6 gives (1272 + 5) / 6 = 212 dialog units.
    auto toX = [&](int px) { return SHORT((px * 4 + bx - 1) / bx); };
    auto toY = [&](int px) { return SHORT((px * 8 + by - 1) / by); };
    bool apply = !(header->dwFlags & PSH_NOAPPLYNOW);
    // Help shows when the sheet asks for it or any of its pages has help (it is enabled while such
    // a page is current).
    bool help = (header->dwFlags & PSH_HASHELP) != 0;
    for (HPROPSHEETPAGE p : s->pages)
        if (auto rec = Pages().Find(p); rec && (rec->Page()->dwFlags & PSP_HASHELP)) help = true;
    int buttons = 2 + (apply ? 1 : 0) + (help ? 1 : 0);
    // The buttons in the user's language, all as wide as the widest text needs.
    const char16_t* okText = DesktopString(DesktopText::Ok);
    const char16_t* cancelText = DesktopString(DesktopText::Cancel);
    const char16_t* applyText = DesktopString(DesktopText::Apply);
    const char16_t* helpText = DesktopString(DesktopText::Help);
    SHORT buttonW = kButtonW;
    // Each button is as wide as the widest text plus padding, and never narrower than kButtonW.
    for (const char16_t* text : {okText, cancelText, applyText, helpText})
        buttonW = std::max<SHORT>(buttonW, SHORT(TextDialogUnits(text, 8, face) + kButtonPadding));
    // The sheet is at least as wide as its row of buttons.
    SHORT tabW = std::max<SHORT>(toX(tabRect.right), SHORT(buttons * buttonW + (buttons - 1) * kGap)),
          tabH = toY(tabRect.bottom);
    SHORT width = SHORT(kMargin + tabW + kMargin);
    // For example, tabH 200 puts the buttons at y 214 and makes the sheet 235 high.
    SHORT buttonY = SHORT(kMargin + tabH + kMargin);
    SHORT height = SHORT(buttonY + kButtonH + kMargin);

    plat::DialogTemplateData t;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_3DLOOK | DS_CENTER;
    t.exStyle = WS_EX_CONTROLPARENT | WS_EX_DLGMODALFRAME;
    t.cx = width;
    t.cy = height;
    t.hasFont = true;
    t.pointSize = 8;
    t.typeface = face;
    plat::DialogItemTemplate tab;
    tab.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS;
    tab.x = kMargin;
    tab.y = kMargin;
    tab.cx = tabW;
    tab.cy = tabH;
    tab.id = IDC_PROPSHEET_TABCONTROL;
    tab.windowClass = plat::ResName::Text(WC_TABCONTROLW);
    t.items.push_back(tab);
    // Buttons from the right edge: Help, Apply, Cancel, OK (those not shown keep a place out of view).
    SHORT x = SHORT(width - kMargin - buttonW);
    SHORT helpX = help ? x : SHORT(width + 100);
    if (help) x = SHORT(x - buttonW - kGap);
    SHORT applyX = apply ? x : SHORT(width + 100);
    if (apply) x = SHORT(x - buttonW - kGap);
    SHORT cancelX = x;
    SHORT okX = SHORT(x - buttonW - kGap);
    t.items.push_back(Button(IDOK, okText, okX, buttonY, buttonW, BS_DEFPUSHBUTTON | WS_GROUP));
    t.items.push_back(Button(IDCANCEL, cancelText, cancelX, buttonY, buttonW, 0));
    t.items.push_back(Button(IDC_PROPSHEET_APPLYNOW, applyText, applyX, buttonY, buttonW, WS_DISABLED));
    t.items.push_back(Button(IDHELP, helpText, helpX, buttonY, buttonW, 0));

    // The sheet is owned by the top-level ancestor of hwndParent, if that window exists.
    HWND owner = header->hwndParent && IsWindow(header->hwndParent) ? GetAncestor(header->hwndParent, GA_ROOT) : nullptr;
    if (s->callback) {
        // The callback gets a DLGTEMPLATE with the sheet's styles and size and no items.
        DLGTEMPLATE fake{t.style, t.exStyle, 0, 0, 0, width, height};
        s->callback(nullptr, PSCB_PRECREATE, reinterpret_cast<LPARAM>(&fake));
    }
    HWND sheet = CreateDialogFromTemplate(header->hInstance, t, owner, SheetDlgProc, 0);
    if (!sheet) {
        releaseAll();
        return -1;
    }
    {
        std::lock_guard<std::mutex> g(g_sheetLock);
        Sheets()[sheet] = s;
    }
    // The tab handle must be set before AddTab and Activate, which both use it.
    s->tab = GetDlgItem(sheet, IDC_PROPSHEET_TABCONTROL);
    if (!apply) ShowWindow(GetDlgItem(sheet, IDC_PROPSHEET_APPLYNOW), SW_HIDE);
    if (!help) ShowWindow(GetDlgItem(sheet, IDHELP), SW_HIDE);
    SetTitle(sheet, *s, header->dwFlags, s->caption);
    for (size_t i = 0; i < s->pages.size(); ++i) AddTab(*s, int(i), s->pages[i]);
    int start = 0;
    if (header->dwFlags & PSH_USEPSTARTPAGE) {
        std::u16string wanted = Resolve(header->hInstance, header->pStartPage);
        // The start page is chosen by title, and the last matching page wins. With no match it
        // stays 0.
        for (size_t i = 0; i < s->pages.size(); ++i)
            if (auto rec = Pages().Find(s->pages[i]); rec && PageTitle(rec->Page()) == wanted) start = int(i);
    } else if (header->nStartPage < s->pages.size()) {
        start = int(header->nStartPage);
    }
    if (!Activate(sheet, *s, start)) {
        // If the start page cannot be shown, each page from the first is tried until one becomes
        // current. If none can, current stays -1.
        for (size_t i = 0; i < s->pages.size() && s->current < 0; ++i) Activate(sheet, *s, int(i));
    }
    if (s->callback) s->callback(sheet, PSCB_INITIALIZED, 0);
    // A modeless sheet is returned as its window, and its data is freed at WM_NCDESTROY.
    if (header->dwFlags & PSH_MODELESS) {
        ShowWindow(sheet, SW_SHOW);
        return reinterpret_cast<INT_PTR>(sheet);
    }
    bool reenable = false;
    // The owner is disabled, and re-enabled afterwards, only if it was enabled to begin with.
    if (owner && IsWindowEnabled(owner)) {
        EnableWindow(owner, FALSE);
        reenable = true;
    }
    ShowWindow(sheet, SW_SHOWNORMAL);
    plat::automation::DialogEvent event;
    event.kind = plat::automation::DialogKind::PropertySheet;
    event.caption = WindowText(sheet);
    event.owner = owner;
    // The loop ends once End has run or the sheet is gone. The second callback closes the sheet
    // for a given result: IDOK presses OK, Cancel is tried if the sheet is still open, and End is
    // forced last.
    bool byIdle = ModalLoop(sheet, event, [&] { return s->ended || !IsWindow(sheet); },
                            [&](INT_PTR result) {
                                if (result == IDOK) SendMessageW(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
                                if (!s->ended) Cancel(sheet, *s);
                                if (!s->ended) End(sheet, *s); // a page that keeps refusing is left
                            });
    // The same formula as PSM_GETRESULT: 0 unless applied, otherwise the restart flags or 1.
    INT_PTR result = s->applied ? (s->restart ? s->restart : 1) : 0;
    if (reenable && IsWindow(owner)) EnableWindow(owner, TRUE);
    // Destroying the sheet runs WM_DESTROY and WM_NCDESTROY, which destroy the page windows and
    // release every page handle.
    if (IsWindow(sheet)) DestroyWindow(sheet);
    plat::automation::detail::Closed(sheet, result, !byIdle);
    return result;
}
