// CreateThread and the calls on threads. Threads are detached POSIX threads; the thread object
// stays alive while the thread runs or a handle refers to it.
#include "threads.hpp"

#include <algorithm>
#include <cerrno>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include "thread_state.hpp"

using namespace plat;

namespace {

// The current-thread and current-process pseudo handles of the platform.
const HANDLE kCurrentThread = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-2));
const HANDLE kCurrentProcess = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));

// The smallest stack a thread gets, whatever the caller asks for.
constexpr size_t kMinimumStack = 64 * 1024;

// Accepted values are LOWEST through HIGHEST, plus IDLE and TIME_CRITICAL.
bool ValidPriority(int p) {
    return (p >= THREAD_PRIORITY_LOWEST && p <= THREAD_PRIORITY_HIGHEST) ||
           p == THREAD_PRIORITY_IDLE || p == THREAD_PRIORITY_TIME_CRITICAL;
}

// Maps a platform priority to a nice value. NORMAL and any other value give 0.
int NiceFor(int priority) {
    switch (priority) {
    case THREAD_PRIORITY_IDLE:
        return 19;
    case THREAD_PRIORITY_LOWEST:
        return 10;
    case THREAD_PRIORITY_BELOW_NORMAL:
        return 5;
    case THREAD_PRIORITY_ABOVE_NORMAL:
        return -5;
    case THREAD_PRIORITY_HIGHEST:
        return -10;
    case THREAD_PRIORITY_TIME_CRITICAL:
        return -20;
    default:
        return 0;
    }
}

// Best effort: a raise needs a privilege the process may lack; the priority is remembered anyway.
void ApplyNice(DWORD threadId, int priority) {
    // errno is kept, so a refused change leaves the caller's errno as it was.
    int saved = errno;
    // On Linux, passing a thread id with PRIO_PROCESS changes that one thread's nice value.
    setpriority(PRIO_PROCESS, static_cast<id_t>(threadId), NiceFor(priority));
    errno = saved;
}

void* RunThread(void* arg) {
    // Takes its own reference from the heap copy CreateThread passed. The object then stays alive
    // while the thread runs, even after every handle is closed.
    std::shared_ptr<ThreadObject> self(*static_cast<std::shared_ptr<ThreadObject>*>(arg));
    delete static_cast<std::shared_ptr<ThreadObject>*>(arg);
    ThreadState& state = CurrentThreadState();
    state.object = self.get();
    // A thread made from inside a monitor call counts as the monitor's for its whole life.
    if (self->monitorThread) state.monitorCalls = 1;
    int priority;
    {
        std::unique_lock<std::mutex> g(self->lock);
        self->id = state.id;
        // CreateThread waits on started to read the id. After that, the thread blocks here while
        // suspended, until ResumeThread brings the count to 0.
        self->started = true;
        self->changed.notify_all();
        self->changed.wait(g, [&] { return self->suspendCount == 0; });
        // Read after the suspension, so a priority set while suspended is the one applied.
        priority = self->priority;
    }
    if (priority != THREAD_PRIORITY_NORMAL) ApplyNice(state.id, priority);
    DWORD code = self->start(self->param);
    state.AbandonMutexes(); // before the thread counts as ended, so its waiters see them free
    state.object = nullptr;
    // ended and exitCode are guarded by SyncLock. Setting ended makes the object signaled for
    // waiters.
    UpdateWaitState([&] {
        self->exitCode = code;
        self->ended = true;
    });
    return nullptr;
}

std::shared_ptr<ThreadObject> ThreadOf(HANDLE h) {
    if (h == kCurrentThread) {
        // Threads not made by CreateThread have no object, so the pseudo handle gives nullptr for
        // them.
        if (ThreadObject* own = CurrentThreadState().object) return own->shared_from_this();
        return nullptr;
    }
    return LookupHandleAs<ThreadObject>(h, ObjectKind::Thread);
}

} // namespace

PLATAPI HANDLE CreateThread(LPSECURITY_ATTRIBUTES sa, SIZE_T stackSize,
                            LPTHREAD_START_ROUTINE start, LPVOID param, DWORD flags,
                            LPDWORD threadId) {
    if (!start) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto thread = std::make_shared<ThreadObject>();
    thread->start = start;
    thread->param = param;
    thread->monitorThread = InsideMonitorCall();
    // With CREATE_SUSPENDED, the thread stops in RunThread before calling start.
    thread->suspendCount = (flags & CREATE_SUSPENDED) ? 1 : 0;
    // The handle is added before the thread exists, so a failed pthread_create has to remove it
    // again.
    HANDLE h = AddHandle(thread);
    if (!h) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    if (stackSize) {
        // The stack is raised to at least kMinimumStack and rounded up to whole pages. For
        // example, 100000 bytes with 4096-byte pages gives 25 pages, 102400 bytes.
        long page = sysconf(_SC_PAGESIZE);
        size_t size = std::max(stackSize, kMinimumStack);
        size = (size + page - 1) / page * page;
        pthread_attr_setstacksize(&attr, size);
    }
    // A heap copy of the shared pointer is handed over to RunThread, which deletes it. If the
    // thread is never made, it is deleted here.
    auto* arg = new std::shared_ptr<ThreadObject>(thread);
    pthread_t tid;
    int err = pthread_create(&tid, &attr, RunThread, arg);
    pthread_attr_destroy(&attr);
    if (err != 0) {
        delete arg;
        RemoveHandle(h);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // The id is the new thread's own; wait the moment it takes to report it.
    std::unique_lock<std::mutex> g(thread->lock);
    // CreateThread returns only after the thread has recorded its id, so threadId and later calls
    // on the handle see it.
    thread->changed.wait(g, [&] { return thread->started; });
    if (threadId) *threadId = thread->id;
    return h;
}

PLATAPI DWORD ResumeThread(HANDLE thread) {
    auto t = ThreadOf(thread);
    if (!t) {
        SetLastError(ERROR_INVALID_HANDLE);
        return static_cast<DWORD>(-1);
    }
    std::lock_guard<std::mutex> g(t->lock);
    // Returns the count from before the call. On a running thread it is 0 and nothing changes.
    DWORD previous = t->suspendCount;
    if (previous > 0 && --t->suspendCount == 0) t->changed.notify_all();
    return previous;
}

PLATAPI BOOL SetThreadPriority(HANDLE thread, int priority) {
    if (!ValidPriority(priority)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // A thread without a thread object keeps its priority in its ThreadState.
    if (thread == kCurrentThread && !CurrentThreadState().object) {
        CurrentThreadState().priority = priority;
        ApplyNice(CurrentThreadState().id, priority);
        return TRUE;
    }
    auto t = ThreadOf(thread);
    if (!t) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    std::lock_guard<std::mutex> g(t->lock);
    t->priority = priority;
    bool running = t->suspendCount == 0;
    bool ended;
    {
        // SyncLock is taken inside the thread's lock, because ended is guarded by SyncLock.
        std::lock_guard<std::mutex> s(SyncLock());
        ended = t->ended;
    }
    if (running && !ended) ApplyNice(t->id, priority); // a suspended thread applies it on resume
    return TRUE;
}

PLATAPI int GetThreadPriority(HANDLE thread) {
    if (thread == kCurrentThread && !CurrentThreadState().object)
        return CurrentThreadState().priority;
    auto t = ThreadOf(thread);
    if (!t) {
        SetLastError(ERROR_INVALID_HANDLE);
        return THREAD_PRIORITY_ERROR_RETURN;
    }
    std::lock_guard<std::mutex> g(t->lock);
    return t->priority;
}

PLATAPI BOOL GetExitCodeThread(HANDLE thread, LPDWORD code) {
    if (!code) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The calling thread is running by definition.
    if (thread == kCurrentThread) {
        *code = STILL_ACTIVE;
        return TRUE;
    }
    auto t = ThreadOf(thread);
    if (!t) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // exitCode stays STILL_ACTIVE until RunThread stores the start routine's result.
    std::lock_guard<std::mutex> g(SyncLock());
    *code = t->exitCode;
    return TRUE;
}

PLATAPI HANDLE GetCurrentThread(void) {
    return kCurrentThread;
}
PLATAPI HANDLE GetCurrentProcess(void) {
    return kCurrentProcess;
}
PLATAPI DWORD GetCurrentThreadId(void) {
    return CurrentThreadId();
}
PLATAPI DWORD GetCurrentProcessId(void) {
    return static_cast<DWORD>(getpid());
}
