// HTML Help, headless: a topic of a help file that exists opens a top-level help window (which
// shows nothing of the file: compiled help is not read here), and every call is recorded for the
// automation. The help module file ("hhctrl.ocx", platform/modules) exports the function under
// its number, as callers bind it.
#include <mutex>

#include "kernel/paths.hpp"
#include "plat/htmlhelp.h"
#include "windows/shell_state.hpp"
#include "windows/window.hpp"

namespace plat::win {
namespace {

std::mutex g_windowsLock;
std::vector<HWND> g_windows;

bool HelpFileExists(LPCWSTR file) {
    if (!file || !*file) return false;
    std::error_code ec;
    return std::filesystem::is_regular_file(MapPath(file), ec);
}

HWND OpenHelpWindow(LPCWSTR file, const std::u16string& topic) {
    std::u16string caption = std::u16string(file) + (topic.empty() ? u"" : u"::/" + topic);
    HWND window = CreateWindowExW(0, u"HH Parent", caption.c_str(), WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                  CW_USEDEFAULT, CW_USEDEFAULT, 640, 480, nullptr, nullptr, nullptr,
                                  nullptr);
    if (window) {
        std::lock_guard<std::mutex> g(g_windowsLock);
        g_windows.push_back(window);
    }
    return window;
}

void CloseHelpWindows() {
    std::vector<HWND> windows;
    {
        std::lock_guard<std::mutex> g(g_windowsLock);
        windows.swap(g_windows);
    }
    for (HWND w : windows)
        if (IsWindow(w)) DestroyWindow(w);
}

} // namespace
} // namespace plat::win

using namespace plat::win;

PLATAPI HWND HtmlHelpW(HWND caller, LPCWSTR file, UINT command, DWORD_PTR data) {
    plat::automation::HelpRequest request;
    request.caller = caller;
    request.file = file ? file : u"";
    request.command = command;
    HWND shown = nullptr;
    if (command == HH_DISPLAY_TOPIC) {
        if (data) request.topic = reinterpret_cast<LPCWSTR>(data);
        if (HelpFileExists(file)) shown = OpenHelpWindow(file, request.topic);
        if (!shown) SetLastError(ERROR_FILE_NOT_FOUND);
    } else if (command == HH_CLOSE_ALL) {
        CloseHelpWindows();
    }
    request.shown = shown != nullptr;
    RecordHelpRequest(std::move(request));
    return shown;
}
