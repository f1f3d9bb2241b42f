// Windows, classes and messages: the order of creation and destruction messages, posted messages
// and the quit message, sends across threads, broadcasts, class names in any case, window longs
// and subclassing, atoms, and handles that are refused cleanly.
#include <atomic>
#include <functional>
#include <thread>

#include "windows_fixture.hpp"

namespace {

using namespace wintest;

class Messages : public WindowsTest {};

// Creates a recorder parent and a visible child whose third argument comes back from GetDlgCtrlID
// as its id, then checks the order in which the journal saw creation and destruction messages.
TEST_F(Messages, CreationAndDestructionComeInTheOriginalOrder) {
    HWND parent = Recorder();
    HWND child = Recorder(parent, WS_CHILD | WS_VISIBLE, 5);
    ASSERT_TRUE(parent && child);
    // MessagesOf keeps only the listed messages of this window, in the order the journal saw them,
    // so other creation-time messages between these four do not break the comparison.
    EXPECT_EQ(MessagesOf(parent, {WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE}),
              (std::vector<UINT>{WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE}));
    EXPECT_EQ(GetParent(child), parent);
    EXPECT_EQ(GetDlgCtrlID(child), 5);

    // Clearing the journal first means the loop below sees only messages caused by DestroyWindow,
    // not those left over from creation.
    Journal().clear();
    ASSERT_TRUE(DestroyWindow(parent));
    // WM_DESTROY goes from the parent down, WM_NCDESTROY from the children up.
    std::vector<std::pair<HWND, UINT>> order;
    for (const Seen& s : Journal())
        if (s.message == WM_DESTROY || s.message == WM_NCDESTROY) order.emplace_back(s.window, s.message);
    EXPECT_EQ(order, (std::vector<std::pair<HWND, UINT>>{
                         {parent, WM_DESTROY}, {child, WM_DESTROY}, {child, WM_NCDESTROY}, {parent, WM_NCDESTROY}}));
    EXPECT_FALSE(IsWindow(parent));
    EXPECT_FALSE(IsWindow(child));
}

// The quit is requested before anything is posted, yet the test expects WM_QUIT to come last:
// GetMessageW hands out the quit only once the queue has no other message for it.
TEST_F(Messages, PostedMessagesArriveInOrderAndQuitComesAfterThem) {
    HWND w = Recorder();
    PostQuitMessage(7);
    for (UINT m : {WM_APP + 1, WM_APP + 2, WM_APP + 3}) ASSERT_TRUE(PostMessageW(w, m, m, 0));
    MSG msg;
    // PM_NOREMOVE with the WM_APP to WM_APP + 10 filter looks at the first app message without
    // taking it, so the loop below must still receive all three.
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_APP, WM_APP + 10, PM_NOREMOVE));
    EXPECT_EQ(msg.message, UINT(WM_APP + 1)); // looked at, still there
    std::vector<UINT> got;
    // GetMessageW returns zero for WM_QUIT, so the loop ends with msg holding the quit message and
    // the exit code 7 in wParam.
    while (GetMessageW(&msg, nullptr, 0, 0)) {
        if (msg.message >= WM_APP) got.push_back(msg.message);
        DispatchMessageW(&msg);
    }
    EXPECT_EQ(got, (std::vector<UINT>{WM_APP + 1, WM_APP + 2, WM_APP + 3}));
    EXPECT_EQ(msg.message, UINT(WM_QUIT));
    EXPECT_EQ(msg.wParam, 7u);
}

// A window on its own thread that doubles what it is sent and, for WM_APP + 1, first asks a
// window of the sending thread (which must be served while the sender waits).
struct Worker {
    // Atomic because the worker thread writes these while the starting thread spins on window in
    // Start and then reads threadId.
    std::atomic<HWND> window{nullptr};
    std::atomic<DWORD> threadId{0};
    // Set in Start before the thread is created, so the worker sees it without further
    // synchronisation.
    HWND back = nullptr;
    std::thread thread;

    // WM_APP answers with the id of the thread running the procedure. WM_APP + 1 answers 2 *
    // lParam plus back's answer to WM_APP + 2; for lParam 21 and a back answer of 0 that gives 42.
    static LRESULT Proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
        if (m == WM_APP) return LRESULT(GetCurrentThreadId());
        if (m == WM_APP + 1) {
            // The Worker pointer is stored at window creation time below, before the window is
            // published, so any send from the test finds it set.
            auto* self = reinterpret_cast<Worker*>(GetWindowLongPtrW(w, GWLP_USERDATA));
            return 2 * lp + SendMessageW(self->back, WM_APP + 2, 0, 0);
        }
        return DefWindowProcW(w, m, wp, lp);
    }
    void Start(HWND backTo) {
        back = backTo;
        thread = std::thread([this] {
            WNDCLASSEXW wc{sizeof(wc)};
            wc.lpfnWndProc = Proc;
            wc.lpszClassName = u"TrvWorker";
            RegisterClassExW(&wc);
            HWND h = CreateWindowExW(0, u"TrvWorker", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
            SetWindowLongPtrW(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
            // threadId is stored before window, so once Start sees a non-null window, Stop can
            // rely on threadId being valid.
            threadId = GetCurrentThreadId();
            window = h;
            MSG m;
            while (GetMessageW(&m, nullptr, 0, 0) > 0) DispatchMessageW(&m);
            DestroyWindow(h);
        });
        while (!window) std::this_thread::yield();
    }
    void Stop() {
        // A thread message WM_QUIT makes GetMessageW return 0, ending the worker's loop so it
        // destroys its window and the join can return.
        PostThreadMessageW(threadId, WM_QUIT, 0, 0);
        thread.join();
    }
};

// SendMessageW to another thread's window runs the procedure on that thread, and the sender keeps
// serving sends to its own windows while it waits.
TEST_F(Messages, SendsToAnotherThreadAreDeliveredByItsPump) {
    HWND mine = Recorder();
    Worker worker;
    worker.Start(mine);
    // The procedure runs on the worker's thread.
    EXPECT_EQ(DWORD(SendMessageW(worker.window, WM_APP, 0, 0)), DWORD(worker.threadId));
    // While waiting, the sender serves the worker's send back to it (the recorder answers 0).
    EXPECT_EQ(SendMessageW(worker.window, WM_APP + 1, 0, 21), 42);
    // The nested send back to the test's window was delivered exactly once while the outer send
    // was blocked.
    EXPECT_EQ(MessagesOf(mine, {WM_APP + 2}).size(), 1u);
    worker.Stop();
    // A window whose thread has ended is gone.
    EXPECT_FALSE(IsWindow(worker.window));
}

// A broadcast goes to top-level windows only, so both a and b record it and the child of a records
// nothing.
TEST_F(Messages, BroadcastsReachEveryTopLevelWindow) {
    HWND a = Recorder(), b = Recorder(), child = Recorder(a, WS_CHILD);
    const char16_t device[] = u"Card printer";
    // The device string lives until the end of the test, so the lParam pointers kept in the
    // journal can still be read in the loop below.
    SendMessageW(HWND_BROADCAST, WM_DEVMODECHANGE, 0, reinterpret_cast<LPARAM>(device));
    for (HWND w : {a, b}) EXPECT_EQ(MessagesOf(w, {WM_DEVMODECHANGE}).size(), 1u);
    EXPECT_TRUE(MessagesOf(child, {WM_DEVMODECHANGE}).empty());
    for (const Seen& s : Journal())
        if (s.message == WM_DEVMODECHANGE)
            EXPECT_EQ(std::u16string(reinterpret_cast<LPCWSTR>(s.lParam)), device);
}

TEST_F(Messages, ClassNamesAreFoundWhateverTheirCase) {
    WNDCLASSEXW wc{sizeof(wc)};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"TrvMixedCase";
    ATOM atom = RegisterClassExW(&wc);
    ASSERT_NE(atom, 0);
    // Resource scripts store custom class names upper-cased.
    HWND w = CreateWindowExW(0, u"TRVMIXEDCASE", u"", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(w);
    WCHAR name[64];
    GetClassNameW(w, name, 64);
    EXPECT_EQ(std::u16string(name), u"TrvMixedCase");
    // A window can also be created by the class atom that RegisterClassExW returned.
    EXPECT_TRUE(CreateWindowExW(0, MAKEINTATOM(atom), u"", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr, nullptr, nullptr));
    // Built-in classes are found whatever their case as well.
    EXPECT_TRUE(CreateWindowExW(0, u"bUtToN", u"", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr, nullptr, nullptr));

    SetLastError(0);
    // Registering the same class twice fails with ERROR_CLASS_ALREADY_EXISTS rather than replacing
    // it.
    EXPECT_EQ(RegisterClassExW(&wc), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_CLASS_ALREADY_EXISTS));
    SetLastError(0);
    EXPECT_FALSE(CreateWindowExW(0, u"NoSuchClass", u"", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_CANNOT_FIND_WND_CLASS));
}

// Filled from the return value of SetWindowLongPtrW in WindowLongsAndSubclassing; Subclass
// forwards every message except WM_APP + 5 to it.
WNDPROC g_original = nullptr;
std::vector<UINT> g_subclassSaw;
LRESULT Subclass(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    g_subclassSaw.push_back(m);
    if (m == WM_APP + 5) return 99; // answered here, never reaches the original
    return CallWindowProcW(g_original, w, m, wp, lp);
}

TEST_F(Messages, WindowLongsAndSubclassing) {
    HWND w = Recorder(); // 16 extra bytes
    SetWindowLongPtrW(w, GWLP_USERDATA, 1234);
    EXPECT_EQ(GetWindowLongPtrW(w, GWLP_USERDATA), 1234);
    // With 16 extra bytes, offsets 0 and 8 each hold one pointer-sized long; offset 16 would read
    // past the end.
    SetWindowLongPtrW(w, 8, 77);
    EXPECT_EQ(GetWindowLongPtrW(w, 8), 77);
    SetLastError(0);
    EXPECT_EQ(GetWindowLongPtrW(w, 16), 0); // past the extra bytes
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_INDEX));

    g_subclassSaw.clear();
    g_original = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Subclass)));
    EXPECT_EQ(g_original, RecorderProc);
    Journal().clear();
    EXPECT_EQ(SendMessageW(w, WM_APP + 5, 0, 0), 99);
    SendMessageW(w, WM_APP + 6, 0, 0);
    EXPECT_EQ(g_subclassSaw, (std::vector<UINT>{WM_APP + 5, WM_APP + 6}));
    // The journal records only what reached RecorderProc, so WM_APP + 5, answered by Subclass, is
    // absent while WM_APP + 6 passed through.
    EXPECT_EQ(MessagesOf(w, {WM_APP + 5, WM_APP + 6}), (std::vector<UINT>{WM_APP + 6}));
}

// String atoms are numbered from 0xC000 up. Each add of the same name, in any case, raises a
// reference count and each delete lowers it; the atom disappears only when the count reaches zero.
TEST_F(Messages, GlobalAtomsCountTheirReferences) {
    ATOM a = GlobalAddAtomW(u"PrnProp");
    ASSERT_GE(a, 0xC000);
    EXPECT_EQ(GlobalAddAtomW(u"prnprop"), a); // names are case-insensitive
    EXPECT_EQ(GlobalFindAtomW(u"PrnProp"), a);
    // GlobalDeleteAtom returns zero when it succeeds.
    EXPECT_EQ(GlobalDeleteAtom(a), 0);
    EXPECT_EQ(GlobalFindAtomW(u"PrnProp"), a); // one reference is left
    EXPECT_EQ(GlobalDeleteAtom(a), 0);
    SetLastError(0);
    EXPECT_EQ(GlobalFindAtomW(u"PrnProp"), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
    // A name of the form "#n" gives the integer atom n itself rather than a new string atom.
    EXPECT_EQ(GlobalAddAtomW(u"#123"), 123); // integer atoms stand for themselves
    UINT m = RegisterWindowMessageW(u"TrvTestMessage");
    EXPECT_GE(m, 0xC000u);
    EXPECT_EQ(RegisterWindowMessageW(u"TRVTESTMESSAGE"), m);
}

// Every call must fail in its own way and set ERROR_INVALID_WINDOW_HANDLE, both for a destroyed
// window and for a value never returned by window creation.
TEST_F(Messages, BadWindowHandlesAreRefusedCleanly) {
    HWND gone = Recorder();
    DestroyWindow(gone);
    HWND madeUp = reinterpret_cast<HWND>(0x12345678);
    RECT r;
    POINT p{};
    PAINTSTRUCT ps;
    // Each lambda returns true when its call reports failure, whether by zero, FALSE or a null
    // handle. r, p and ps are captured by reference so the out-parameter calls have somewhere to
    // write.
    const std::vector<std::pair<const char*, std::function<bool(HWND)>>> calls = {
        {"SendMessageW", [](HWND h) { return SendMessageW(h, WM_APP, 0, 0) == 0; }},
        {"PostMessageW", [](HWND h) { return !PostMessageW(h, WM_APP, 0, 0); }},
        {"GetWindowLongPtrW", [](HWND h) { return GetWindowLongPtrW(h, GWLP_USERDATA) == 0; }},
        {"SetWindowTextW", [](HWND h) { return !SetWindowTextW(h, u"x"); }},
        {"GetClientRect", [&](HWND h) { return !GetClientRect(h, &r); }},
        {"SetWindowPos", [](HWND h) { return !SetWindowPos(h, nullptr, 0, 0, 1, 1, SWP_NOZORDER); }},
        {"ShowWindow", [](HWND h) { return !ShowWindow(h, SW_SHOW); }},
        {"DestroyWindow", [](HWND h) { return !DestroyWindow(h); }},
        {"SetTimer", [](HWND h) { return SetTimer(h, 1, 100, nullptr) == 0; }},
        {"GetDlgItem", [](HWND h) { return GetDlgItem(h, IDOK) == nullptr; }},
        {"BeginPaint", [&](HWND h) { return BeginPaint(h, &ps) == nullptr; }},
        {"InvalidateRect", [](HWND h) { return !InvalidateRect(h, nullptr, TRUE); }},
        {"MapWindowPoints", [&](HWND h) { return MapWindowPoints(h, nullptr, &p, 1) == 0; }},
        {"TrvSaveWindowPng", [](HWND h) { return !TrvSaveWindowPng(h, "/tmp/never.png"); }},
        {"SetFocus", [](HWND h) { return SetFocus(h) == nullptr; }},
        {"EndDialog", [](HWND h) { return !EndDialog(h, 1); }},
    };
    for (HWND h : {gone, madeUp})
        for (const auto& [name, call] : calls) {
            // Resetting the error first stops a code left over from the previous call from passing
            // the check.
            SetLastError(0);
            EXPECT_TRUE(call(h)) << name;
            EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_WINDOW_HANDLE)) << name;
        }
}

} // namespace

namespace {

using namespace wintest;

class LayeredWindows : public WindowsTest {};

// What the status utility's desktop alert relies on: a layered window takes its opacity, and an
// animation shows or hides the window at once (headless), refusing a window already so.
TEST_F(LayeredWindows, TakeTheirOpacityAndAnimationsShowAndHideAtOnce) {
    HWND plain = Recorder(nullptr, WS_POPUP);
    ASSERT_TRUE(plain);
    // Only a window with WS_EX_LAYERED accepts layered attributes, so the plain popup is refused
    // with ERROR_INVALID_PARAMETER.
    EXPECT_FALSE(SetLayeredWindowAttributes(plain, 0, 255, LWA_ALPHA));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));

    HWND layered = CreateWindowExW(WS_EX_LAYERED | WS_EX_TOPMOST | WS_EX_TOOLWINDOW, u"TrvRecorder", u"Alert",
                                   WS_POPUP, 100, 100, 200, 80, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(layered);
    EXPECT_TRUE(SetLayeredWindowAttributes(layered, 0, 255, LWA_ALPHA));
    // Setting opacity does not show the window; it was created without WS_VISIBLE.
    EXPECT_FALSE(IsWindowVisible(layered));

    // Without AW_HIDE the animation shows the window, and it is visible as soon as the call
    // returns.
    EXPECT_TRUE(AnimateWindow(layered, 100, AW_BLEND));
    EXPECT_TRUE(IsWindowVisible(layered));
    EXPECT_FALSE(AnimateWindow(layered, 100, AW_BLEND)) << "already shown";
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));

    EXPECT_TRUE(AnimateWindow(layered, 100, AW_HIDE | AW_BLEND));
    EXPECT_FALSE(IsWindowVisible(layered));
    EXPECT_FALSE(AnimateWindow(layered, 100, AW_HIDE | AW_BLEND)) << "already hidden";
    EXPECT_TRUE(IsWindow(layered)) << "hiding does not destroy";
    // A null window is refused as well.
    EXPECT_FALSE(AnimateWindow(nullptr, 100, AW_BLEND));
}

} // namespace
