// Sending, posting, retrieving and dispatching messages.
#include "plat/clock.hpp"
#include "windows/queue.hpp"
#include "windows/window.hpp"

namespace plat::win {
namespace {

// The clock is cut to 32 bits, so message times wrap after 2^32 ms (about 49.7 days).
DWORD Now() { return static_cast<DWORD>(CurrentClock()->NowMs()); }

POINT CursorNow() {
    POINT p{};
    GetCursorPos(&p);
    return p;
}

// Each message is stamped with the time and cursor position at posting. Waiters are woken after
// the lock is released, and a null or dead queue makes the post fail.
bool PostTo(const std::shared_ptr<ThreadQueue>& q, HWND window, UINT message, WPARAM wParam,
            LPARAM lParam) {
    if (!q) return false;
    {
        std::lock_guard<std::mutex> g(q->lock);
        if (!q->alive) return false;
        q->posted.push_back(MSG{window, message, wParam, lParam, Now(), CursorNow()});
    }
    q->cv.notify_all();
    return true;
}

std::vector<HWND> TopLevelWindows() {
    // Returning a copy lets callers go through the list while window procedures create or destroy
    // windows.
    std::lock_guard<std::recursive_mutex> g(Sys().lock);
    return Sys().topLevels;
}

// Broadcast sends reach the caller's own windows at once and others' windows without waiting.
void Broadcast(UINT message, WPARAM wParam, LPARAM lParam, bool post) {
    DWORD self = GetCurrentThreadId();
    for (HWND h : TopLevelWindows()) {
        WindowPtr w = Find(h);
        // Windows destroyed since the snapshot are skipped.
        if (!w) continue;
        if (post) {
            PostTo(w->queue.lock(), h, message, wParam, lParam);
        } else if (w->threadId == self) {
            // Windows on the calling thread are called directly.
            CallProcOf(h, message, wParam, lParam);
        } else if (auto q = w->queue.lock()) {
            SendAcrossNoWait(q, h, message, wParam, lParam);
        }
    }
}

} // namespace

// The procedure is read under the system lock but called after it is released. An unknown window
// or a null procedure gives 0.
LRESULT CallProcOf(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    WNDPROC proc = nullptr;
    {
        std::lock_guard<std::recursive_mutex> g(Sys().lock);
        WindowPtr w = Find(window);
        if (!w) return 0;
        proc = w->proc;
    }
    return proc ? proc(window, message, wParam, lParam) : 0;
}

LRESULT NotifyParentCommand(HWND control, WORD code) {
    HWND parent = GetParent(control);
    if (!parent) return 0;
    int id = GetDlgCtrlID(control);
    // The control id goes in the low word and the notification code in the high word; without a
    // parent, 0 is returned and nothing is sent.
    return SendMessageW(parent, WM_COMMAND, MAKELONG(WORD(id), code),
                        reinterpret_cast<LPARAM>(control));
}

LRESULT SendNotify(HWND control, NMHDR* header) {
    HWND parent = GetParent(control);
    if (!parent) return 0;
    // The source fields are filled from the control before sending; the code field is left as the
    // caller set it.
    header->hwndFrom = control;
    header->idFrom = UINT_PTR(GetDlgCtrlID(control));
    return SendMessageW(parent, WM_NOTIFY, header->idFrom, reinterpret_cast<LPARAM>(header));
}

} // namespace plat::win

using namespace plat;
using namespace plat::win;

PLATAPI LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // A broadcast returns 1 without collecting any results.
    if (window == HWND_BROADCAST) {
        Broadcast(message, wParam, lParam, false);
        return 1;
    }
    WindowPtr w = Get(window);
    if (!w) return 0;
    // Same-thread sends call the procedure directly; other threads' windows are waited on with no
    // time limit.
    if (w->threadId == GetCurrentThreadId()) return CallProcOf(window, message, wParam, lParam);
    auto q = w->queue.lock();
    LRESULT r = 0;
    if (!q || !SendAcross(q, window, message, wParam, lParam, INFINITE, &r)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return r;
}

PLATAPI LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The message is passed through unchanged, with no string conversion.
    return SendMessageW(window, message, wParam, lParam);
}

PLATAPI LRESULT SendMessageTimeoutW(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                    UINT flags, UINT timeout, PDWORD_PTR result) {
    if (window == HWND_BROADCAST) {
        Broadcast(message, wParam, lParam, false);
        if (result) *result = 0;
        return 1;
    }
    WindowPtr w = Get(window);
    if (!w) return 0;
    LRESULT r = 0;
    // The timeout applies only across threads, and the flags are not read. A failure or a timeout
    // returns 0 with ERROR_TIMEOUT.
    if (w->threadId == GetCurrentThreadId()) {
        r = CallProcOf(window, message, wParam, lParam);
    } else {
        auto q = w->queue.lock();
        if (!q || !SendAcross(q, window, message, wParam, lParam, timeout, &r)) {
            SetLastError(ERROR_TIMEOUT);
            return 0;
        }
    }
    if (result) *result = static_cast<DWORD_PTR>(r);
    return 1;
}

PLATAPI BOOL SendNotifyMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (window == HWND_BROADCAST) {
        Broadcast(message, wParam, lParam, false);
        return TRUE;
    }
    WindowPtr w = Get(window);
    if (!w) return FALSE;
    if (w->threadId == GetCurrentThreadId()) {
        CallProcOf(window, message, wParam, lParam);
        return TRUE;
    }
    auto q = w->queue.lock();
    // The target thread is not waited on; true means only that the message was queued.
    return q && SendAcrossNoWait(q, window, message, wParam, lParam);
}

PLATAPI BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (window == HWND_BROADCAST) {
        Broadcast(message, wParam, lParam, true);
        return TRUE;
    }
    // A null window makes this a thread message on the calling thread's queue.
    if (!window) return PostThreadMessageW(GetCurrentThreadId(), message, wParam, lParam);
    WindowPtr w = Get(window);
    if (!w) return FALSE;
    if (!PostTo(w->queue.lock(), window, message, wParam, lParam)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    return TRUE;
}

PLATAPI BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return PostMessageW(window, message, wParam, lParam);
}

PLATAPI BOOL PostThreadMessageW(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam) {
    auto q = threadId == GetCurrentThreadId() ? CurrentQueue() : QueueOf(threadId);
    if (!PostTo(q, nullptr, message, wParam, lParam)) {
        SetLastError(ERROR_INVALID_THREAD_ID);
        return FALSE;
    }
    return TRUE;
}

// The quit request is stored as a flag and code on the queue rather than as a posted entry, and
// waiters are woken.
PLATAPI void PostQuitMessage(int exitCode) {
    auto q = CurrentQueue();
    {
        std::lock_guard<std::mutex> g(q->lock);
        q->quit = true;
        q->quitCode = exitCode;
    }
    q->cv.notify_all();
}

PLATAPI BOOL GetMessageW(LPMSG msg, HWND window, UINT first, UINT last) {
    if (!msg) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    // An unknown window filter returns -1, but a filter of -1 is let through the check.
    if (window && window != reinterpret_cast<HWND>(-1) && !Get(window)) return -1;
    auto q = CurrentQueue();
    for (;;) {
        if (TakeMessage(*q, msg, window, first, last, true)) {
            // The message is kept for GetMessageTime and GetMessagePos. 0 is returned only for
            // WM_QUIT.
            q->last = *msg;
            return msg->message != WM_QUIT;
        }
        WaitForInput(*q, INFINITE);
    }
}

PLATAPI BOOL PeekMessageW(LPMSG msg, HWND window, UINT first, UINT last, UINT remove) {
    if (!msg) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto q = CurrentQueue();
    // The high word of remove is handed to TakeMessage as an extra filter.
    if (!TakeMessage(*q, msg, window, first, last, (remove & PM_REMOVE) != 0, HIWORD(remove))) return FALSE;
    if (remove & PM_REMOVE) q->last = *msg;
    return TRUE;
}

PLATAPI LRESULT DispatchMessageW(const MSG* msg) {
    if (!msg) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // A WM_TIMER carrying a callback in lParam calls it directly with the current time, even when
    // hwnd is null.
    if (msg->message == WM_TIMER && msg->lParam) {
        auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
        proc(msg->hwnd, WM_TIMER, msg->wParam, Now());
        return 0;
    }
    if (!msg->hwnd) return 0;
    WindowPtr w = Get(msg->hwnd);
    if (!w) return 0;
    if (w->threadId != GetCurrentThreadId()) {
        SetLastError(ERROR_WINDOW_OF_OTHER_THREAD);
        return 0;
    }
    // WM_PAINT goes to PaintNow instead of the window procedure.
    if (msg->message == WM_PAINT) {
        PaintNow(msg->hwnd);
        return 0;
    }
    return CallProcOf(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

// Only digits, letters and a few control keys produce WM_CHAR. Letters are lower case unless Shift
// is down; for example, 'A' (0x41) becomes 'a' (0x61), and the Caps Lock state is not read.
PLATAPI BOOL TranslateMessage(const MSG* msg) {
    if (!msg || msg->message != WM_KEYDOWN) return FALSE;
    WPARAM key = msg->wParam;
    WCHAR ch = 0;
    bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    if (key >= '0' && key <= '9') ch = WCHAR(key);
    else if (key >= 'A' && key <= 'Z') ch = WCHAR(shift ? key : key + 32);
    else if (key == VK_SPACE || key == VK_RETURN || key == VK_BACK || key == VK_TAB ||
             key == VK_ESCAPE)
        ch = WCHAR(key);
    if (!ch) return FALSE;
    PostMessageW(msg->hwnd, WM_CHAR, ch, msg->lParam);
    return TRUE;
}

PLATAPI BOOL WaitMessage(void) {
    auto q = CurrentQueue();
    MSG m;
    // Returns at once when any message is waiting; the message is only peeked, not removed.
    if (TakeMessage(*q, &m, nullptr, 0, 0, false)) return TRUE;
    WaitForInput(*q, INFINITE);
    return TRUE;
}

// Handles are polled with a zero timeout, and an available message returns WAIT_OBJECT_0 + count.
// wakeMask is not read.
PLATAPI DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll,
                                        DWORD milliseconds, DWORD wakeMask) {
    auto q = CurrentQueue();
    auto clock = CurrentClock();
    ULONGLONG start = clock->NowMs();
    for (;;) {
        if (count) {
            DWORD r = WaitForMultipleObjects(count, handles, waitAll, 0);
            if (r != WAIT_TIMEOUT) return r;
        }
        MSG m;
        if (TakeMessage(*q, &m, nullptr, 0, 0, false)) return WAIT_OBJECT_0 + count;
        ULONGLONG spent = clock->NowMs() - start;
        if (milliseconds != INFINITE && spent >= milliseconds) return WAIT_TIMEOUT;
        // Objects are looked at again every few milliseconds of the clock.
        DWORD slice = 10;
        if (milliseconds != INFINITE) slice = std::min<DWORD>(slice, DWORD(milliseconds - spent));
        // With handles, each wait lasts at most 10 ms so a signaled object is noticed; for
        // example, a 25 ms timeout waits 10, 10, then 5.
        WaitForInput(*q, count ? slice : (milliseconds == INFINITE ? INFINITE : slice));
    }
}

PLATAPI DWORD GetQueueStatus(UINT flags) {
    auto q = CurrentQueue();
    DWORD status = 0;
    {
        std::lock_guard<std::mutex> g(q->lock);
        if (!q->posted.empty()) status |= QS_POSTMESSAGE;
        if (!q->incoming.empty()) status |= QS_SENDMESSAGE;
        if (q->paintSeq != q->paintSeen) status |= QS_PAINT;
    }
    // A due time of 0 means no timer is pending.
    ULONGLONG due = NextTimerDue(*q);
    if (due && due <= CurrentClock()->NowMs()) status |= QS_TIMER;
    status &= flags;
    // Both words carry the same masked status.
    return MAKELONG(WORD(status), WORD(status));
}

// True while this thread is handling a message sent from another thread.
PLATAPI BOOL InSendMessage(void) { return CurrentQueue()->sendDepth > 0; }

// Answers the sender being served early; a second reply, or one after the send has completed,
// returns FALSE.
PLATAPI BOOL ReplyMessage(LRESULT result) {
    auto q = CurrentQueue();
    auto s = q->replying;
    if (!s || !s->sender) return FALSE;
    {
        std::lock_guard<std::mutex> g(s->sender->lock);
        if (s->done) return FALSE;
        s->result = result;
        s->done = true;
    }
    s->sender->cv.notify_all();
    return TRUE;
}

PLATAPI LONG GetMessageTime(void) { return static_cast<LONG>(CurrentQueue()->last.time); }

PLATAPI DWORD GetMessagePos(void) {
    POINT p = CurrentQueue()->last.pt;
    // The coordinates are packed as signed 16-bit words from the last removed message.
    return MAKELONG(WORD(SHORT(p.x)), WORD(SHORT(p.y)));
}

PLATAPI LRESULT CallWindowProcW(WNDPROC proc, HWND window, UINT message, WPARAM wParam,
                                LPARAM lParam) {
    // A null procedure returns 0 without calling anything.
    if (!proc) return 0;
    return proc(window, message, wParam, lParam);
}
