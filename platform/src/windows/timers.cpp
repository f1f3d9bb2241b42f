// Timers: kept by the queue of the thread that owns the window (or of the caller for a timer
// without a window) and fired by that thread's pump once their interval has passed on the
// layer's clock.
#include "plat/clock.hpp"
#include "windows/queue.hpp"
#include "windows/window.hpp"

namespace plat::win {

void KillWindowTimers(HWND window) {
    WindowPtr w = Find(window);
    if (!w) return;
    if (auto q = w->queue.lock()) {
        std::lock_guard<std::mutex> g(q->lock);
        std::erase_if(q->timers, [&](const Timer& t) { return t.window == window; });
    }
}

} // namespace plat::win

using namespace plat;
using namespace plat::win;

PLATAPI UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC proc) {
    std::shared_ptr<ThreadQueue> q;
    if (window) {
        WindowPtr w = Get(window);
        if (!w) return 0;
        if (w->threadId != GetCurrentThreadId()) {
            SetLastError(ERROR_ACCESS_DENIED);
            return 0;
        }
        q = w->queue.lock();
    } else {
        q = CurrentQueue();
    }
    if (!q) return 0;
    elapse = std::clamp<UINT>(elapse, USER_TIMER_MINIMUM, 0x7FFFFFFF);
    ULONGLONG due = plat::CurrentClock()->NowMs() + elapse;
    {
        std::lock_guard<std::mutex> g(q->lock);
        if (!window) {
            // Timers without a window get ids of their own unless the caller names one it has.
            bool known = false;
            for (const Timer& t : q->timers) known |= !t.window && t.id == id && id;
            if (!known) {
                static UINT_PTR next = 0x7F00;
                id = ++next;
            }
        }
        for (Timer& t : q->timers)
            if (t.window == window && t.id == id) {
                t.interval = elapse;
                t.due = due;
                t.proc = proc;
                q->cv.notify_all();
                return window ? (id ? id : 1) : id;
            }
        q->timers.push_back(Timer{window, id, elapse, due, proc});
    }
    q->cv.notify_all();
    return window ? (id ? id : 1) : id;
}

PLATAPI BOOL KillTimer(HWND window, UINT_PTR id) {
    std::shared_ptr<ThreadQueue> q;
    if (window) {
        WindowPtr w = Get(window);
        if (!w) return FALSE;
        q = w->queue.lock();
    } else {
        q = CurrentQueue();
    }
    if (!q) return FALSE;
    std::lock_guard<std::mutex> g(q->lock);
    size_t removed = std::erase_if(
        q->timers, [&](const Timer& t) { return t.window == window && t.id == id; });
    if (!removed) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}
