// Shell services: the notification-area icons kept in a list (headless: nobody sees them, the
// automation reads and clicks them), and ShellExecute requests recorded without running
// anything: no program, browser or document is ever opened from here.
#include <mutex>

#include "kernel/codepages.hpp"
#include "windows/shell_state.hpp"
#include "windows/window.hpp"

namespace plat::win {
namespace {

// One lock guards all three lists. Readers get copies, so automation can scan them while the
// program keeps adding entries.
std::mutex g_lock;
std::vector<automation::TrayIcon> g_icons;
std::vector<automation::ShellRequest> g_requests;
std::vector<automation::HelpRequest> g_help;

// The record's fields up to its stated size; a size too small for the tip is refused.
bool Fits(const NOTIFYICONDATAW* d, size_t end) { return d->cbSize >= end; }

// Copies up to max characters, stopping early at a null. For example, with max 128, a tip with no
// null in its first 128 characters is cut to exactly 128.
std::u16string Bounded(const WCHAR* text, size_t max) {
    size_t n = 0;
    while (n < max && text[n]) ++n;
    return std::u16string(text, n);
}

} // namespace

// Returns a copy so the caller can walk the list without holding g_lock.
std::vector<automation::TrayIcon> TrayIconList() {
    std::lock_guard<std::mutex> g(g_lock);
    return g_icons;
}

std::vector<automation::ShellRequest> ShellRequestList() {
    std::lock_guard<std::mutex> g(g_lock);
    return g_requests;
}

std::vector<automation::HelpRequest> HelpRequestList() {
    std::lock_guard<std::mutex> g(g_lock);
    return g_help;
}

void RecordHelpRequest(automation::HelpRequest request) {
    std::lock_guard<std::mutex> g(g_lock);
    g_help.push_back(std::move(request));
}

// Empties icons, shell requests and help requests together under the lock.
void ClearShellRecords() {
    std::lock_guard<std::mutex> g(g_lock);
    g_icons.clear();
    g_requests.clear();
    g_help.clear();
}

} // namespace plat::win

using namespace plat;
using namespace plat::win;

PLATAPI BOOL Shell_NotifyIconW(DWORD message, PNOTIFYICONDATAW data) {
    // cbSize must reach at least up to szTip. The window must exist, or the call fails.
    if (!data || !Fits(data, offsetof(NOTIFYICONDATAW, szTip))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!Get(data->hWnd)) return FALSE;
    std::lock_guard<std::mutex> g(g_lock);
    // An icon is identified by the pair of window and uID. The same uID under another window is a
    // separate icon.
    auto it = std::find_if(g_icons.begin(), g_icons.end(), [&](const plat::automation::TrayIcon& t) {
        return t.window == data->hWnd && t.id == data->uID;
    });
    switch (message) {
    case NIM_ADD:
    case NIM_MODIFY: {
        // NIM_ADD fails if the icon already exists, and NIM_MODIFY fails if it does not.
        if ((message == NIM_ADD) != (it == g_icons.end())) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        if (it == g_icons.end()) {
            // A new icon starts with no callback message, no icon and no tip. Only the fields
            // named in uFlags are filled in below.
            g_icons.push_back(plat::automation::TrayIcon{data->hWnd, data->uID, 0, nullptr, {}});
            it = g_icons.end() - 1;
        }
        if (data->uFlags & NIF_MESSAGE) it->callbackMessage = data->uCallbackMessage;
        if (data->uFlags & NIF_ICON) it->icon = data->hIcon;
        // The tip is read only when cbSize covers the whole szTip field, that is, up to where
        // dwState begins.
        if ((data->uFlags & NIF_TIP) && Fits(data, offsetof(NOTIFYICONDATAW, dwState)))
            it->tip = Bounded(data->szTip, 128);
        return TRUE;
    }
    case NIM_DELETE:
        if (it == g_icons.end()) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        g_icons.erase(it);
        return TRUE;
    case NIM_SETFOCUS:
    // These only report whether the icon exists. Nothing is stored.
    case NIM_SETVERSION: return it != g_icons.end();
    default: SetLastError(ERROR_INVALID_PARAMETER); return FALSE;
    }
}

PLATAPI HINSTANCE ShellExecuteW(HWND owner, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters,
                                LPCWSTR directory, INT show) {
    // An empty or missing file name fails with SE_ERR_FNF and nothing is recorded.
    if (!file || !*file) return reinterpret_cast<HINSTANCE>(SE_ERR_FNF);
    plat::automation::ShellRequest r{owner, verb ? verb : u"", file, parameters ? parameters : u"",
                                     directory ? directory : u"", show};
    std::lock_guard<std::mutex> g(g_lock);
    g_requests.push_back(std::move(r));
    // Values above 32 mean success to ShellExecute callers, so 42 reports that the request was
    // taken.
    return reinterpret_cast<HINSTANCE>(42); // above 32: success
}

PLATAPI HINSTANCE ShellExecuteA(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters,
                                LPCSTR directory, INT show) {
    // Converts each string to wide text. Null arguments are passed on as null, so the W function
    // can still tell a missing verb from an empty one.
    auto wide = [](LPCSTR s) { return s ? plat::AnsiToWide(s) : std::u16string(); };
    std::u16string v = wide(verb), f = wide(file), p = wide(parameters), d = wide(directory);
    return ShellExecuteW(owner, verb ? v.c_str() : nullptr, file ? f.c_str() : nullptr,
                         parameters ? p.c_str() : nullptr, directory ? d.c_str() : nullptr, show);
}
