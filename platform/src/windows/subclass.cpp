// Subclassing helpers of the common controls: a chain of procedures in front of a window's own,
// each of which passes messages on with DefSubclassProc.
#include <deque>

#include "windows/window.hpp"

namespace plat::win {
namespace {

// One run of SubclassDispatch on this thread: the window, a copy of its chain taken when the run
// began, the index of the entry to call next, and the procedure the window had before its first
// subclass.
struct Frame {
    HWND window;
    size_t next; // the chain entry DefSubclassProc calls
    std::vector<SubclassEntry> chain;
    WNDPROC below;
};
thread_local std::deque<Frame> t_frames; // references stay valid across nested calls

// Calls the entry at next and advances next before the call, so a DefSubclassProc inside that
// entry reaches the one after it. Example: chain [A, B] over procedure P: dispatch calls A (next
// 1), A's DefSubclassProc calls B (next 2), B's calls P. An entry that never calls DefSubclassProc
// ends the walk there, and with no procedure below the result is 0.
LRESULT CallChain(Frame& f, UINT message, WPARAM wParam, LPARAM lParam) {
    if (f.next < f.chain.size()) {
        const SubclassEntry& e = f.chain[f.next++];
        return e.proc(f.window, message, wParam, lParam, e.id, e.ref);
    }
    return f.below ? f.below(f.window, message, wParam, lParam) : 0;
}

LRESULT SubclassDispatch(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Frame f{window, 0, {}, nullptr};
    {
        std::lock_guard<std::recursive_mutex> g(Sys().lock);
        WindowPtr w = Find(window);
        if (!w) return 0;
        // The chain is copied under the lock, so entries added or removed while a message is being
        // handled do not change the walk already under way.
        f.chain = w->subclasses;
        f.below = w->subclassedProc;
    }
    t_frames.push_back(std::move(f));
    LRESULT r = CallChain(t_frames.back(), message, wParam, lParam);
    t_frames.pop_back();
    return r;
}

} // namespace
} // namespace plat::win

using namespace plat;
using namespace plat::win;

// A matching proc and id only gets new reference data and keeps its place. The first entry saves
// the window's procedure and installs SubclassDispatch; each new entry goes to the front, so the
// one added last runs first.
PLATAPI BOOL SetWindowSubclass(HWND window, SUBCLASSPROC proc, UINT_PTR id, DWORD_PTR refData) {
    WindowPtr w = Get(window);
    if (!w || !proc) return FALSE;
    std::lock_guard<std::recursive_mutex> g(Sys().lock);
    for (auto& e : w->subclasses)
        if (e.proc == proc && e.id == id) {
            e.ref = refData;
            return TRUE;
        }
    if (w->subclasses.empty()) {
        w->subclassedProc = w->proc;
        w->proc = SubclassDispatch;
    }
    w->subclasses.insert(w->subclasses.begin(), SubclassEntry{proc, id, refData});
    return TRUE;
}

PLATAPI BOOL GetWindowSubclass(HWND window, SUBCLASSPROC proc, UINT_PTR id, DWORD_PTR* refData) {
    WindowPtr w = Get(window);
    if (!w) return FALSE;
    std::lock_guard<std::recursive_mutex> g(Sys().lock);
    for (auto& e : w->subclasses)
        if (e.proc == proc && e.id == id) {
            if (refData) *refData = e.ref;
            return TRUE;
        }
    return FALSE;
}

PLATAPI BOOL RemoveWindowSubclass(HWND window, SUBCLASSPROC proc, UINT_PTR id) {
    WindowPtr w = Get(window);
    if (!w) return FALSE;
    std::lock_guard<std::recursive_mutex> g(Sys().lock);
    auto before = w->subclasses.size();
    std::erase_if(w->subclasses, [&](const SubclassEntry& e) { return e.proc == proc && e.id == id; });
    if (before == w->subclasses.size()) return FALSE;
    // The saved procedure is put back only when the last entry goes and SubclassDispatch is still
    // installed.
    if (w->subclasses.empty() && w->proc == SubclassDispatch) {
        w->proc = w->subclassedProc;
        w->subclassedProc = nullptr;
    }
    return TRUE;
}

PLATAPI LRESULT DefSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Searches from the newest frame, so nested messages to the same window continue the innermost
    // walk; with no dispatch under way for the window it falls back to DefWindowProcW.
    for (auto it = t_frames.rbegin(); it != t_frames.rend(); ++it)
        if (it->window == window) return CallChain(*it, message, wParam, lParam);
    return DefWindowProcW(window, message, wParam, lParam);
}
