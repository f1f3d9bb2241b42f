// Thread message queues: posting, cross-thread sends, the order in which the pump takes messages
// (sent, posted, quit, paint, timer), and waits on the layer's clock.
#include "windows/queue.hpp"

#include <map>

#include "plat/clock.hpp"
#include "windows/window.hpp"

namespace plat::win {
namespace {

// Maps each thread id to its queue: CurrentQueue adds a thread's entry, QueueOf looks one up, and
// Holder's destructor removes it when the thread ends.
struct Registry {
    std::mutex lock;
    std::map<DWORD, std::shared_ptr<ThreadQueue>> queues;
};
Registry& Queues() {
    static auto* r = new Registry; // lives as long as the process: threads end in any order
    return *r;
}

// Fails every send still waiting on a queue whose thread has ended.
void FailIncoming(ThreadQueue& q) {
    // The pending sends are taken and alive is cleared under one lock, so a SendAcross that takes
    // the lock afterwards sees alive false and returns instead of queuing onto a queue nobody
    // serves.
    std::deque<std::shared_ptr<SentMessage>> pending;
    {
        std::lock_guard<std::mutex> g(q.lock);
        pending.swap(q.incoming);
        q.alive = false;
    }
    for (auto& s : pending) {
        // A send queued by SendAcrossNoWait has no sender, so there is nobody to wake.
        if (!s->sender) continue;
        {
            // done and result are guarded by the sender's queue lock, the same lock SendAcross
            // holds when it checks done, so the sender cannot miss this.
            std::lock_guard<std::mutex> g(s->sender->lock);
            s->done = true;
            s->result = 0;
        }
        s->sender->cv.notify_all();
    }
}

// Forgets the windows of a thread that ends without destroying them: its procedures cannot run
// any more, so they go without messages.
void DropThreadWindows(DWORD threadId) {
    System& s = Sys();
    std::lock_guard<std::recursive_mutex> g(s.lock);
    // Handles are gathered first and erased afterwards, because erasing from the map inside the
    // range loop would invalidate the iterator.
    std::vector<HWND> gone;
    for (auto& [h, w] : s.windows)
        if (w->threadId == threadId) gone.push_back(h);
    for (HWND h : gone) {
        auto it = s.windows.find(h);
        if (it == s.windows.end()) continue;
        WindowPtr w = it->second;
        // Unlinking from the parent's children or from topLevels keeps painting and enumeration
        // from reaching a window that is no longer in the table.
        if (w->parent) {
            if (auto p = Find(w->parent)) std::erase(p->children, h);
        } else {
            std::erase(s.topLevels, h);
        }
        DropWindowPaint(*w);
        s.windows.erase(it);
    }
}

// One per thread through CurrentQueue's thread_local. At thread exit it fails waiting senders,
// forgets the thread's windows and only then unregisters the queue, so a sender that found the
// queue through QueueOf meanwhile sees alive false.
struct Holder {
    std::shared_ptr<ThreadQueue> q;
    ~Holder() {
        if (!q) return;
        FailIncoming(*q);
        DropThreadWindows(q->threadId);
        Registry& r = Queues();
        std::lock_guard<std::mutex> g(r.lock);
        r.queues.erase(q->threadId);
    }
};

bool InRange(UINT message, UINT first, UINT last) {
    // Zero for both bounds means no filter; otherwise both ends count, so first 10 and last 12
    // take 10, 11 and 12.
    if (first == 0 && last == 0) return true;
    return message >= first && message <= last;
}

bool WindowMatches(HWND window, HWND filter) {
    // A null filter takes any window; the value -1 takes only thread messages with no window; any
    // other takes that window or one related to it by IsChildOf.
    if (!filter) return true;
    if (filter == reinterpret_cast<HWND>(-1)) return window == nullptr;
    return window == filter || IsChildOf(filter, window);
}

// The first window of the thread that needs painting, in painting order.
HWND FindPaintable(DWORD threadId, HWND filter) {
    std::vector<HWND> roots;
    {
        std::lock_guard<std::recursive_mutex> g(Sys().lock);
        // topLevels is copied so the walk over the roots does not hold the table's lock
        // throughout.
        roots = Sys().topLevels;
    }
    for (HWND root : roots) {
        HWND h = NextToPaint(root, threadId, false);
        if (h && WindowMatches(h, filter)) return h;
    }
    return nullptr;
}

// Used by WaitForInput's predicate so a waiting thread wakes once any timer is due.
bool TimerDue(ThreadQueue& q, ULONGLONG now) {
    for (const Timer& t : q.timers)
        if (t.due <= now) return true;
    return false;
}

} // namespace

void ThreadQueue::Wake() {
    { std::lock_guard<std::mutex> g(lock); }
    cv.notify_all();
}

std::shared_ptr<ThreadQueue> CurrentQueue() {
    thread_local Holder holder;
    if (!holder.q) {
        auto q = std::make_shared<ThreadQueue>();
        q->threadId = GetCurrentThreadId();
        Registry& r = Queues();
        std::lock_guard<std::mutex> g(r.lock);
        // Assignment replaces any entry left under the same id.
        r.queues[q->threadId] = q;
        holder.q = q;
    }
    return holder.q;
}

std::shared_ptr<ThreadQueue> QueueOf(DWORD threadId) {
    Registry& r = Queues();
    std::lock_guard<std::mutex> g(r.lock);
    auto it = r.queues.find(threadId);
    // Null for a thread that never called CurrentQueue or whose queue was unregistered at exit.
    return it == r.queues.end() ? nullptr : it->second;
}

void NotePaint(DWORD threadId) {
    auto q = QueueOf(threadId);
    if (!q) return;
    {
        std::lock_guard<std::mutex> g(q->lock);
        // Bumping paintSeq makes it differ from paintSeen, which wakes WaitForInput and makes
        // TakeMessage search for paint again.
        ++q->paintSeq;
    }
    q->cv.notify_all();
}

// Pops one send at a time under the lock but calls the procedure without it, so the procedure may
// itself send or post to this queue. Returns whether anything was served.
bool ServeIncoming(ThreadQueue& q) {
    bool served = false;
    for (;;) {
        std::shared_ptr<SentMessage> s;
        {
            std::lock_guard<std::mutex> g(q.lock);
            if (q.incoming.empty()) return served;
            s = q.incoming.front();
            q.incoming.pop_front();
        }
        served = true;
        // Saving and restoring replying lets nested sends made inside the procedure leave the
        // outer one in place.
        auto previous = q.replying;
        q.replying = s->wantsReply ? s : nullptr;
        ++q.sendDepth;
        LRESULT r = CallProcOf(s->window, s->message, s->wParam, s->lParam);
        --q.sendDepth;
        q.replying = previous;
        if (s->sender && s->wantsReply) {
            {
                std::lock_guard<std::mutex> g(s->sender->lock);
                // If the sender already gave up and set done, the late result is not stored.
                if (!s->done) s->result = r;
                s->done = true;
            }
            s->sender->cv.notify_all();
        }
    }
}

// While waiting for the reply, the sender keeps serving sends that reach its own queue, so two
// threads sending to each other both make progress. Returns false if the target has ended or the
// timeout passes.
bool SendAcross(const std::shared_ptr<ThreadQueue>& target, HWND window, UINT message,
                WPARAM wParam, LPARAM lParam, DWORD timeoutMs, LRESULT* result) {
    auto self = CurrentQueue();
    auto s = std::make_shared<SentMessage>();
    s->window = window;
    s->message = message;
    s->wParam = wParam;
    s->lParam = lParam;
    s->sender = self;
    {
        std::lock_guard<std::mutex> g(target->lock);
        if (!target->alive) return false;
        target->incoming.push_back(s);
    }
    target->cv.notify_all();
    auto clock = CurrentClock();
    ULONGLONG start = clock->NowMs();
    for (;;) {
        ServeIncoming(*self);
        std::unique_lock<std::mutex> lk(self->lock);
        if (s->done) break;
        DWORD wait = INFINITE;
        if (timeoutMs != INFINITE) {
            // With a timeout of 500 and 120 ms spent, the next wait is 380; at 500 or more it
            // gives up.
            ULONGLONG spent = clock->NowMs() - start;
            if (spent >= timeoutMs) {
                s->done = true; // the receiver's answer, should it come, is dropped
                s->wantsReply = false;
                return false;
            }
            wait = static_cast<DWORD>(timeoutMs - spent);
        }
        // Wakes on the reply or on a new incoming send, which the next pass serves.
        clock->WaitFor(lk, self->cv, wait, [&] { return s->done || !self->incoming.empty(); });
    }
    // A send failed by FailIncoming also ends here, with result 0.
    if (result) *result = s->result;
    return true;
}

// Queues the message without a sender and returns at once; it fails only when the target has
// ended.
bool SendAcrossNoWait(const std::shared_ptr<ThreadQueue>& target, HWND window, UINT message,
                      WPARAM wParam, LPARAM lParam) {
    auto s = std::make_shared<SentMessage>();
    s->window = window;
    s->message = message;
    s->wParam = wParam;
    s->lParam = lParam;
    s->wantsReply = false;
    {
        std::lock_guard<std::mutex> g(target->lock);
        if (!target->alive) return false;
        target->incoming.push_back(s);
    }
    target->cv.notify_all();
    return true;
}

namespace {
// The queue-status kind of a posted message.
UINT PostedKind(UINT message) {
    if (message >= WM_KEYFIRST && message <= WM_KEYLAST) return QS_KEY;
    if (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) return QS_MOUSE;
    return QS_POSTMESSAGE;
}
} // namespace

// Sent messages are served directly, never returned. Then the first matching posted message, the
// quit flag, a window to paint and the earliest due timer are tried in that order. kinds of 0
// takes every kind.
bool TakeMessage(ThreadQueue& q, MSG* msg, HWND filter, UINT first, UINT last, bool remove, UINT kinds) {
    const auto takes = [kinds](UINT kind) { return kinds == 0 || (kinds & kind) != 0; };
    ServeIncoming(q);
    auto clock = CurrentClock();
    {
        std::lock_guard<std::recursive_mutex> sg(Sys().lock); // the table's lock comes first
        std::lock_guard<std::mutex> g(q.lock);
        for (auto it = q.posted.begin(); it != q.posted.end();) {
            // A posted message whose window is gone is dropped whether or not it matches the
            // filter.
            if (it->hwnd && !Find(it->hwnd)) { // its window has gone meanwhile
                it = q.posted.erase(it);
                continue;
            }
            if (WindowMatches(it->hwnd, filter) && InRange(it->message, first, last) &&
                takes(PostedKind(it->message))) {
                *msg = *it;
                if (remove) q.posted.erase(it);
                return true;
            }
            ++it;
        }
        // Quit comes only after every matching posted message, so messages posted before it are
        // still taken.
        if (q.quit && InRange(WM_QUIT, first, last) && takes(QS_POSTMESSAGE)) {
            *msg = MSG{nullptr, WM_QUIT, WPARAM(q.quitCode), 0, DWORD(clock->NowMs()), {}};
            if (remove) q.quit = false;
            return true;
        }
    }
    if (InRange(WM_PAINT, first, last) && takes(QS_PAINT)) {
        // paintSeq is read before the search; if nothing needs painting and no NotePaint happened
        // meanwhile, paintSeen catches up and WaitForInput stops waking for paint.
        unsigned long seq;
        {
            std::lock_guard<std::mutex> g(q.lock);
            seq = q.paintSeq;
        }
        // Nothing here clears the paint need, whatever remove says; the window is returned again
        // until it no longer needs painting.
        if (HWND h = FindPaintable(q.threadId, filter)) {
            *msg = MSG{h, WM_PAINT, 0, 0, DWORD(clock->NowMs()), {}};
            return true;
        }
        std::lock_guard<std::mutex> g(q.lock);
        if (q.paintSeq == seq) q.paintSeen = seq;
    }
    if (InRange(WM_TIMER, first, last) && takes(QS_TIMER)) {
        ULONGLONG now = clock->NowMs();
        std::lock_guard<std::recursive_mutex> sg(Sys().lock);
        std::lock_guard<std::mutex> g(q.lock);
        Timer* best = nullptr;
        for (Timer& t : q.timers)
            if (t.due <= now && WindowMatches(t.window, filter) && (!best || t.due < best->due))
                best = &t;
        if (best) {
            *msg = MSG{best->window, WM_TIMER, best->id, reinterpret_cast<LPARAM>(best->proc),
                       DWORD(now), {}};
            // The next due time counts from now: interval 100, due 1000, taken at 1250 gives 1350,
            // so missed ticks are not replayed.
            if (remove) best->due = now + best->interval;
            return true;
        }
    }
    return false;
}

ULONGLONG NextTimerDue(ThreadQueue& q) {
    std::lock_guard<std::mutex> g(q.lock);
    // 0 stands for no timers, which WaitForInput relies on.
    ULONGLONG next = 0;
    for (const Timer& t : q.timers)
        if (!next || t.due < next) next = t.due;
    return next;
}

void WaitForInput(ThreadQueue& q, DWORD timeoutMs) {
    auto clock = CurrentClock();
    ULONGLONG now = clock->NowMs();
    ULONGLONG due = NextTimerDue(q);
    DWORD wait = timeoutMs;
    if (due) {
        ULONGLONG untilDue = due > now ? due - now : 0;
        // With an infinite timeout and a timer due in 40 ms the wait is 40; an overdue timer gives
        // 0.
        if (wait == INFINITE || untilDue < wait) wait = static_cast<DWORD>(untilDue);
    }
    std::unique_lock<std::mutex> lk(q.lock);
    clock->WaitFor(lk, q.cv, wait, [&] {
        return !q.posted.empty() || !q.incoming.empty() || q.quit || q.paintSeq != q.paintSeen ||
               TimerDue(q, clock->NowMs());
    });
}

} // namespace plat::win
