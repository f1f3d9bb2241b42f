// The automation of the headless window system: handlers that answer modal dialogs, the log of
// what opened, the menu handler, and the actions a handler takes on a dialog.
#include "plat/automation.hpp"

#include <mutex>

#include "plat/clock.hpp"
#include "text.hpp"
#include "windows/controls.hpp"
#include "windows/dialog.hpp"
#include "windows/menus.hpp"
#include "windows/queue.hpp"
#include "windows/shell_state.hpp"

namespace plat::automation {
namespace {

// This is one registered dialog handler. A negative remaining is never counted down either, so it
// too is unlimited.
struct Entry {
    int id;
    Match match;
    Handler handler;
    int remaining; // 0: unlimited
};

// All threads share this state behind lock. It holds the handlers in registration order, the log
// of opened dialogs, and settings read by the modal loops and by Pump.
struct State {
    std::mutex lock;
    std::vector<Entry> handlers;
    int nextId = 1;
    bool enabled = false;
    bool paintWhenLookedAt = false;
    INT_PTR unanswered = IDCANCEL;
    std::vector<Opened> log;
    MenuHandler menu;
};
// The state is allocated once and never freed, so it stays usable during static destruction.
State& S() {
    static auto* s = new State;
    return *s;
}

// "Save &As\tCtrl+S" becomes "Save As", "&&" becomes one "&", and a trailing "&" is dropped.
std::u16string StripAmpersands(const std::u16string& text) {
    std::u16string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size()) ++i;
        else if (text[i] == u'&') continue;
        out.push_back(text[i]);
    }
    // A tab separates an accelerator's text.
    size_t tab = out.find(u'\t');
    return tab == std::u16string::npos ? out : out.substr(0, tab);
}

// The class name is compared without case, so a class registered as "BUTTON" also counts.
bool IsButton(HWND h) {
    WCHAR name[32] = {};
    GetClassNameW(h, name, 32);
    return win::EqualsNoCaseAscii(name, u"Button");
}

} // namespace

// Each field that is set must agree, so an empty Match accepts every dialog. Only the template
// name is compared without case.
bool Match::Matches(const DialogEvent& e) const {
    if (caption && *caption != e.caption) return false;
    if (templateId && *templateId != e.templateId) return false;
    if (templateName && !plat::EqualsNoCase(*templateName, e.templateName)) return false;
    if (kind && *kind != e.kind) return false;
    return true;
}

// Registering a handler turns automation on, which makes idle modal loops end with the unanswered
// result. Ids start at 1 and are never reused.
int OnDialog(Match match, Handler handler, int times) {
    State& s = S();
    std::lock_guard<std::mutex> g(s.lock);
    int id = s.nextId++;
    s.handlers.push_back(Entry{id, std::move(match), std::move(handler), times});
    s.enabled = true;
    return id;
}

// An unknown id, or the id of a handler already used up, changes nothing.
void Remove(int id) {
    State& s = S();
    std::lock_guard<std::mutex> g(s.lock);
    std::erase_if(s.handlers, [&](const Entry& e) { return e.id == id; });
}

// Shell records are cleared after the lock is released.
void Reset() {
    {
        State& s = S();
        std::lock_guard<std::mutex> g(s.lock);
        s.handlers.clear();
        s.log.clear();
        s.menu = nullptr;
        s.enabled = false;
        s.paintWhenLookedAt = false;
        s.unanswered = IDCANCEL;
    }
    win::ClearShellRecords();
}

void Enable(bool on) {
    State& s = S();
    std::lock_guard<std::mutex> g(s.lock);
    s.enabled = on;
}

bool Enabled() {
    State& s = S();
    std::lock_guard<std::mutex> g(s.lock);
    return s.enabled;
}

void PaintWhenLookedAt(bool on) {
    State& s = S();
    std::lock_guard<std::mutex> g(s.lock);
    s.paintWhenLookedAt = on;
}

void SetUnansweredResult(INT_PTR result) {
    State& s = S();
    std::lock_guard<std::mutex> g(s.lock);
    s.unanswered = result;
}

// A copy is returned, so the caller can read it while dialogs keep being logged.
std::vector<Opened> Log() {
    State& s = S();
    std::lock_guard<std::mutex> g(s.lock);
    return s.log;
}

void OnMenu(MenuHandler handler) {
    State& s = S();
    std::lock_guard<std::mutex> g(s.lock);
    s.menu = std::move(handler);
}

// The search goes depth first into submenus and returns the first item whose text, stripped of
// ampersands and accelerator text, equals text exactly. Items with submenus are not compared
// themselves, and 0 means no match.
UINT FindMenuCommand(HMENU menu, std::u16string_view text) {
    auto m = win::MenuOf(menu);
    if (!m) return 0;
    for (const auto& item : m->items) {
        if (item.sub) {
            if (UINT id = FindMenuCommand(item.sub, text)) return id;
        } else if (StripAmpersands(item.text) == text) {
            return item.id;
        }
    }
    return 0;
}

std::vector<TrayIcon> TrayIcons() { return win::TrayIconList(); }

// The icon's callback message is sent with the icon id as wParam and the mouse message as lParam.
// The result is false when the icon is unknown or has no callback message.
bool ClickTrayIcon(HWND window, UINT id, UINT mouseMessage) {
    for (const auto& t : win::TrayIconList())
        if (t.window == window && t.id == id) {
            if (!t.callbackMessage) return false;
            return SendNotifyMessageW(window, t.callbackMessage, id, mouseMessage) != FALSE;
        }
    return false;
}

std::vector<ShellRequest> ShellRequests() { return win::ShellRequestList(); }

std::vector<HelpRequest> HelpRequests() { return win::HelpRequestList(); }

// The cursor message comes before the move, in client coordinates of the window under the point.
// The coordinates are packed as signed 16-bit values, so negative ones survive.
void MovePointer(POINT screen) {
    SetCursorPos(screen.x, screen.y);
    HWND h = WindowFromPoint(screen);
    if (!h) return;
    SendMessageW(h, WM_SETCURSOR, reinterpret_cast<WPARAM>(h), MAKELONG(HTCLIENT, WM_MOUSEMOVE));
    POINT client = screen;
    ScreenToClient(h, &client);
    SendMessageW(h, WM_MOUSEMOVE, 0, MAKELONG(WORD(SHORT(client.x)), WORD(SHORT(client.y))));
    // Tooltips show the tip of a tool the pointer now rests on (and hide one it has left).
    std::vector<HWND> tips;
    // Only top-level tooltip windows are found, since EnumWindows does not descend into children.
    EnumWindows(
        [](HWND w, LPARAM l) -> BOOL {
            WCHAR name[32] = {};
            GetClassNameW(w, name, 32);
            if (win::EqualsNoCaseAscii(name, TOOLTIPS_CLASSW))
                reinterpret_cast<std::vector<HWND>*>(l)->push_back(w);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&tips));
    for (HWND t : tips) SendMessageW(t, TTM_POPUP, 0, 0);
}

// ---- what a handler does ------------------------------------------------------------------------

HWND Dialog::Item(int id) const { return GetDlgItem(window_, id); }

// The result is null unless the dialog is a property sheet.
HWND Dialog::CurrentPage() const {
    if (!win::IsPropertySheet(window_)) return nullptr;
    return reinterpret_cast<HWND>(SendMessageW(window_, PSM_GETCURRENTPAGEHWND, 0, 0));
}

namespace {

// The first window of the id below parent, depth first; visible ones win over hidden ones.
HWND FindBelow(HWND parent, int id, bool visibleOnly) {
    // With visibleOnly set, a hidden window's whole subtree is skipped. A control inside a hidden
    // page is therefore found only by the unrestricted pass that Find tries last.
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (GetDlgCtrlID(child) == id && (!visibleOnly || IsWindowVisible(child))) return child;
        if (visibleOnly && !IsWindowVisible(child)) continue;
        if (HWND found = FindBelow(child, id, visibleOnly)) return found;
    }
    return nullptr;
}

bool ClassIs(HWND h, const char16_t* wanted) {
    WCHAR name[64] = {};
    GetClassNameW(h, name, 64);
    return win::EqualsNoCaseAscii(name, wanted);
}

// A point is packed as two signed 16-bit halves, as mouse messages expect.
LPARAM PointParam(POINT p) { return MAKELONG(WORD(SHORT(p.x)), WORD(SHORT(p.y))); }

} // namespace

// The search order is a direct child, then the current property-sheet page, then visible
// descendants, and only then hidden ones. The result is null when no window has the id.
HWND Dialog::Find(int id) const {
    if (HWND h = Item(id)) return h;
    if (HWND page = CurrentPage())
        if (HWND h = GetDlgItem(page, id)) return h;
    if (HWND h = FindBelow(window_, id, true)) return h;
    return FindBelow(window_, id, false);
}

LRESULT Dialog::Send(UINT message, WPARAM wParam, LPARAM lParam) const {
    return SendMessageW(window_, message, wParam, lParam);
}

// The result is 0 when no window has the id, which cannot be told apart from a message that
// returned 0.
LRESULT Dialog::SendItem(int id, UINT message, WPARAM wParam, LPARAM lParam) const {
    HWND h = Find(id);
    return h ? SendMessageW(h, message, wParam, lParam) : 0;
}

// Hidden or disabled controls are not clicked and return false. Buttons get BM_CLICK; other
// controls get a press and release at the client centre, e.g. (50, 10) for a 100×20 client area.
// Pending messages are pumped so the effects have happened on return.
bool Dialog::Click(int id) const {
    HWND h = Find(id);
    if (!h || !IsWindowVisible(h) || !IsWindowEnabled(h)) return false;
    if (IsButton(h)) {
        SendMessageW(h, BM_CLICK, 0, 0);
    } else {
        RECT r;
        GetClientRect(h, &r);
        LPARAM at = MAKELONG(r.right / 2, r.bottom / 2);
        SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageW(h, WM_LBUTTONUP, 0, at);
    }
    Pump();
    return true;
}

bool Dialog::DoubleClick(int id) const {
    HWND h = Find(id);
    if (!h || !IsWindowVisible(h) || !IsWindowEnabled(h)) return false;
    RECT r;
    GetClientRect(h, &r);
    LPARAM at = MAKELONG(r.right / 2, r.bottom / 2);
    // The second press arrives as a double-click only when the class has CS_DBLCLKS, as with the
    // real mouse. Otherwise it is a second plain press.
    bool dbl = (GetClassLongPtrW(h, GCL_STYLE) & CS_DBLCLKS) != 0;
    SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(h, WM_LBUTTONUP, 0, at);
    SendMessageW(h, dbl ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(h, WM_LBUTTONUP, 0, at);
    Pump();
    return true;
}

bool Dialog::SetText(int id, std::u16string_view text) const {
    HWND h = Find(id);
    if (!h) return false;
    std::u16string t(text);
    bool ok = SetWindowTextW(h, t.c_str()) != FALSE;
    Pump();
    return ok;
}

std::u16string Dialog::Text(int id) const {
    HWND h = Find(id);
    if (!h) return {};
    int n = GetWindowTextLengthW(h);
    std::u16string t(size_t(n) + 1, u'\0');
    GetWindowTextW(h, t.data(), n + 1);
    // The string is cut at the first NUL, since GetWindowTextLengthW may report more than is
    // copied.
    t.resize(std::char_traits<char16_t>::length(t.c_str()));
    return t;
}

// Focus is set first, then each UTF-16 unit goes as one WM_CHAR with repeat count 1. Characters
// outside the BMP arrive as two surrogate messages.
bool Dialog::Type(int id, std::u16string_view text) const {
    HWND h = Find(id);
    if (!h || !IsWindowEnabled(h)) return false;
    SetFocus(h);
    for (char16_t ch : text) SendMessageW(h, WM_CHAR, ch, 1);
    Pump();
    return true;
}

bool Dialog::Select(int id, int index) const {
    HWND h = Find(id);
    if (!h || !IsWindowEnabled(h)) return false;
    // The selection goes through win::UserSelect, and pending messages are pumped whatever it
    // returned.
    bool ok = win::UserSelect(h, index);
    Pump();
    return ok;
}

bool Dialog::Check(int id, bool checked) const {
    HWND h = Find(id);
    if (!h) return false;
    // A click happens only when the state differs. An indeterminate box counts as unchecked, so
    // asking for false leaves it indeterminate and returns true.
    bool now = SendMessageW(h, BM_GETCHECK, 0, 0) == BST_CHECKED;
    return now == checked ? true : Click(id);
}

bool Dialog::SelectTab(int index) const {
    // The middle of the tab's rectangle is clicked, and success means the tab control then selects
    // index. No property sheet, a hidden or disabled tab control, or an index without a rectangle
    // gives false.
    HWND tab = win::IsPropertySheet(window_)
                   ? reinterpret_cast<HWND>(SendMessageW(window_, PSM_GETTABCONTROL, 0, 0))
                   : nullptr;
    if (!tab || !IsWindowVisible(tab) || !IsWindowEnabled(tab)) return false;
    RECT item{};
    if (!SendMessageW(tab, TCM_GETITEMRECT, WPARAM(index), reinterpret_cast<LPARAM>(&item)))
        return false;
    POINT at{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
    SendMessageW(tab, WM_LBUTTONDOWN, MK_LBUTTON, PointParam(at));
    SendMessageW(tab, WM_LBUTTONUP, 0, PointParam(at));
    Pump();
    return SendMessageW(tab, TCM_GETCURSEL, 0, 0) == index;
}

bool Dialog::DragWindow(HWND h, POINT from, POINT to) {
    if (!h || !IsWindowVisible(h) || !IsWindowEnabled(h)) return false;
    // The pointer moves on the screen; a window that moves with it (a dragged window) hears of it
    // in its own client coordinates of the moment, as from the real mouse.
    POINT screenFrom = from, screenTo = to;
    ClientToScreen(h, &screenFrom);
    ClientToScreen(h, &screenTo);
    auto moveTo = [&](POINT screen, UINT message, WPARAM keys) {
        SetCursorPos(screen.x, screen.y);
        // If a message destroys h mid-drag, the cursor still moves but no further messages are
        // sent.
        if (!IsWindow(h)) return;
        POINT client = screen;
        ScreenToClient(h, &client);
        SendMessageW(h, message, keys, PointParam(client));
    };
    moveTo(screenFrom, WM_LBUTTONDOWN, MK_LBUTTON);
    // from and to are client points of h at the start. A drag from screen x 100 to 140 moves to
    // 110, 120, 130 and 140, then releases at 140.
    const int steps = 4;
    for (int i = 1; i <= steps; ++i) {
        POINT p{screenFrom.x + (screenTo.x - screenFrom.x) * i / steps,
                screenFrom.y + (screenTo.y - screenFrom.y) * i / steps};
        moveTo(p, WM_MOUSEMOVE, MK_LBUTTON);
    }
    moveTo(screenTo, WM_LBUTTONUP, 0);
    return true;
}

bool Dialog::Drag(int id, POINT from, POINT to) const {
    // Find may return null, in which case DragWindow fails; messages are pumped anyway.
    bool ok = DragWindow(Find(id), from, to);
    Pump();
    return ok;
}

bool Dialog::SetPosition(int id, int position) const {
    HWND h = Find(id);
    if (!h || !IsWindowEnabled(h)) return false;
    // A trackbar is driven by keys: Home, then Right until the position matches. It only walks
    // upward from the start and stops when Right no longer changes the position, so an unreachable
    // value returns false.
    if (ClassIs(h, TRACKBAR_CLASSW)) {
        SetFocus(h);
        SendMessageW(h, WM_KEYDOWN, VK_HOME, 0);
        SendMessageW(h, WM_KEYUP, VK_HOME, 0);
        for (int guard = 0; guard < 100000; ++guard) {
            LRESULT now = SendMessageW(h, TBM_GETPOS, 0, 0);
            if (now == position) break;
            SendMessageW(h, WM_KEYDOWN, VK_RIGHT, 0);
            SendMessageW(h, WM_KEYUP, VK_RIGHT, 0);
            if (SendMessageW(h, TBM_GETPOS, 0, 0) == now) break; // at the end of the range
        }
        Pump();
        return SendMessageW(h, TBM_GETPOS, 0, 0) == position;
    }
    if (ClassIs(h, UPDOWN_CLASSW)) {
        RECT r;
        GetClientRect(h, &r);
        const bool horizontal = (GetWindowLongPtrW(h, GWL_STYLE) & UDS_HORZ) != 0;
        int lower = 0, upper = 0;
        SendMessageW(h, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lower), reinterpret_cast<LPARAM>(&upper));
        for (int guard = 0; guard < 100000; ++guard) {
            BOOL failed = FALSE;
            const int now = int(SendMessageW(h, UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(&failed)));
            if (now == position) break;
            // The arrow towards upper raises the position when upper lies above lower.
            const bool towardsUpper = (position > now) == (upper >= lower);
            // In the reversed case (lower 10, upper 0, now 3, wanted 5), towardsUpper is false, so
            // the arrow towards lower is clicked. Vertical controls use the top quarter for that
            // arrow and horizontal ones the right quarter.
            POINT at = horizontal ? POINT{towardsUpper ? r.right * 3 / 4 : r.right / 4, r.bottom / 2}
                                  : POINT{r.right / 2, towardsUpper ? r.bottom / 4 : r.bottom * 3 / 4};
            SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, PointParam(at));
            SendMessageW(h, WM_LBUTTONUP, 0, PointParam(at));
            // A click that leaves the position unchanged ends the loop. The guards cap both loops
            // at 100000 steps.
            if (int(SendMessageW(h, UDM_GETPOS32, 0, 0)) == now) break; // refused or at the end
        }
        Pump();
        return int(SendMessageW(h, UDM_GETPOS32, 0, 0)) == position;
    }
    return false;
}

bool Dialog::Focus(int id) const {
    HWND h = Find(id);
    if (!h) return false;
    SetFocus(h);
    Pump();
    // The result is true only if the window really holds the focus after pumping.
    return GetFocus() == h;
}

void Dialog::Pump() const {
    bool paints;
    {
        State& s = S();
        std::lock_guard<std::mutex> g(s.lock);
        paints = !s.paintWhenLookedAt;
    }
    // With paintWhenLookedAt set, only input, posted and sent messages are removed, so paint and
    // timer messages stay queued. Otherwise every message is taken.
    const UINT kinds = paints ? 0 : PM_QS_INPUT | PM_QS_POSTMESSAGE | PM_QS_SENDMESSAGE;
    MSG m;
    for (int guard = 0; guard < 100000 && PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE | kinds); ++guard) {
        if (m.message == WM_QUIT) {
            // WM_QUIT is posted again so the loop above sees it too.
            PostQuitMessage(int(m.wParam));
            return;
        }
        // Keyboard navigation goes through IsDialogMessageW while the dialog exists. Once it is
        // gone, messages are dispatched normally.
        if (!IsWindow(window_) || !IsDialogMessageW(window_, &m)) {
            TranslateMessage(&m);
            DispatchMessageW(&m);
        }
    }
}

// The queue runs for ms of clock time. A virtual clock jumps straight to the next timer due or to
// the end: at now 1000, end 1500 and a timer due at 1200, it advances 200 and pumps again. A real
// clock waits for input that long instead.
void Dialog::RunFor(unsigned ms) const {
    auto clock = plat::CurrentClock();
    auto virtualClock = std::dynamic_pointer_cast<plat::VirtualClock>(clock);
    ULONGLONG end = clock->NowMs() + ms;
    auto q = win::CurrentQueue();
    for (;;) {
        Pump();
        ULONGLONG now = clock->NowMs();
        if (now >= end) break;
        ULONGLONG next = win::NextTimerDue(*q);
        ULONGLONG until = next && next > now && next < end ? next : end;
        if (next && next <= now) continue; // due already: the pump takes it
        if (virtualClock) virtualClock->Advance(until - now);
        else win::WaitForInput(*q, static_cast<DWORD>(until - now));
    }
    Pump();
}

bool Dialog::SavePng(const std::string& hostPath) const {
    return TrvSaveWindowPng(window_, hostPath.c_str()) != FALSE;
}

bool Dialog::End(INT_PTR result) const {
    // A property sheet is ended by pressing OK for IDOK and Cancel for any other result, and true
    // is returned without checking.
    if (win::IsPropertySheet(window_)) {
        SendMessageW(window_, PSM_PRESSBUTTON, result == IDOK ? PSBTN_OK : PSBTN_CANCEL, 0);
        return true;
    }
    return EndDialog(window_, result) != FALSE;
}

// ---- the modal loops' side ---------------------------------------------------------------------

namespace detail {

// The event is logged before any handler runs, and only the first matching handler is used; a
// counted one is removed when its count reaches zero. The handler is copied and called after the
// lock is released, because its actions call Pump, which takes the same lock.
void Opened(HWND window, const DialogEvent& event) {
    Handler handler;
    {
        State& s = S();
        std::lock_guard<std::mutex> g(s.lock);
        s.log.push_back(automation::Opened{event, 0, false});
        for (auto it = s.handlers.begin(); it != s.handlers.end(); ++it) {
            if (!it->match.Matches(event)) continue;
            handler = it->handler;
            if (it->remaining > 0 && --it->remaining == 0) s.handlers.erase(it);
            break;
        }
    }
    if (handler) {
        Dialog d(window);
        handler(d, event);
    }
}

void Closed(HWND window, INT_PTR result, bool answered) {
    State& s = S();
    std::lock_guard<std::mutex> g(s.lock);
    // The log is searched from the newest entry, so a window handle reused by a later dialog
    // updates that later entry.
    for (auto it = s.log.rbegin(); it != s.log.rend(); ++it)
        if (it->event.window == window) {
            it->result = result;
            it->answered = answered;
            break;
        }
}

bool IdleEnds(INT_PTR* result) {
    State& s = S();
    std::lock_guard<std::mutex> g(s.lock);
    // An idle modal loop ends only when automation is on, and then with the unanswered result,
    // which is IDCANCEL unless set.
    if (!s.enabled) return false;
    *result = s.unanswered;
    return true;
}

} // namespace detail
} // namespace plat::automation

namespace plat::win {

// The menu handler is copied under the lock and called outside it. The result is 0 when there is
// no handler or it chose nothing.
UINT ChooseMenuCommand(HMENU menu, HWND owner) {
    automation::MenuHandler handler;
    {
        auto& s = automation::S();
        std::lock_guard<std::mutex> g(s.lock);
        handler = s.menu;
    }
    return handler ? handler(menu, owner) : 0;
}

} // namespace plat::win
