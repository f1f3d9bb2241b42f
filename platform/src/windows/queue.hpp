// The message queue of a thread: posted messages, messages sent from other threads, timers, the
// quit flag and the thread's focus, active and capture windows. Waits go through the layer's
// clock, so that timers fire in virtual time in tests.
#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "plat/user.h"

namespace plat::win {

struct ThreadQueue;

struct SentMessage {
    HWND window = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    LRESULT result = 0;
    bool done = false;
    bool wantsReply = true;
    std::shared_ptr<ThreadQueue> sender; // its lock guards done and result
};

struct Timer {
    HWND window = nullptr;
    UINT_PTR id = 0;
    UINT interval = 0;
    ULONGLONG due = 0;
    TIMERPROC proc = nullptr;
};

struct ThreadQueue {
    DWORD threadId = 0;
    std::mutex lock;
    std::condition_variable cv;
    std::deque<MSG> posted;
    std::deque<std::shared_ptr<SentMessage>> incoming;
    std::vector<Timer> timers;
    bool quit = false;
    int quitCode = 0;
    bool alive = true;
    unsigned long paintSeq = 0;  // bumped when one of the thread's windows becomes invalid
    unsigned long paintSeen = 0; // the sequence value at the last scan that found nothing
    // Used by the owning thread only.
    HWND focus = nullptr;
    HWND active = nullptr;
    HWND capture = nullptr;
    int sendDepth = 0; // > 0 while a message sent by another thread is being handled
    std::shared_ptr<SentMessage> replying;
    MSG last{};

    // Wakes the thread's pump (lock not held by the caller).
    void Wake();
};

// The calling thread's queue (made on first use) and the queue of a thread, if it has one.
std::shared_ptr<ThreadQueue> CurrentQueue();
std::shared_ptr<ThreadQueue> QueueOf(DWORD threadId);
// Tells a thread's pump that one of its windows needs painting.
void NotePaint(DWORD threadId);

// Serves the messages other threads sent to this thread; true when it served any.
bool ServeIncoming(ThreadQueue& q);
// Sends a message to a window of another thread and waits for its result (serving messages
// sent to the caller meanwhile). False when the thread is gone or the wait timed out.
bool SendAcross(const std::shared_ptr<ThreadQueue>& target, HWND window, UINT message,
                WPARAM wParam, LPARAM lParam, DWORD timeoutMs, LRESULT* result);
// Posts without waiting (SendNotifyMessage to another thread, broadcasts).
bool SendAcrossNoWait(const std::shared_ptr<ThreadQueue>& target, HWND window, UINT message,
                      WPARAM wParam, LPARAM lParam);

// Takes the next message for the pump (GetMessage / PeekMessage rules); false when there is none
// now. Sent messages are served on the way. kinds (QS_ flags, PeekMessage's PM_QS_ flags shifted
// down) limits the kinds taken: 0 takes every kind.
bool TakeMessage(ThreadQueue& q, MSG* msg, HWND filter, UINT first, UINT last, bool remove, UINT kinds = 0);
// Waits until something may have arrived, at most until the next timer is due (INFINITE when
// there is no timer and wait is true; 0 when wait is false).
void WaitForInput(ThreadQueue& q, DWORD timeoutMs);
// The earliest timer due time of the thread, or 0 when it has none.
ULONGLONG NextTimerDue(ThreadQueue& q);

} // namespace plat::win
