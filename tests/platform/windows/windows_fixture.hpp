// What the window-system suites share: a fixture that starts every test with the automation on
// (so that no modal loop can wait for a user) and a 96-dpi screen, the tests' resource module,
// and a window class that records the messages it receives.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture_ids.h"
#include "plat/automation.hpp"
#include "plat/clock.hpp"
#include "plat/commctrl.h"
#include "plat/user.h"

namespace wintest {

struct Seen {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Messages a recording window received, oldest first (the recording windows of one thread).
inline std::vector<Seen>& Journal() {
    static thread_local std::vector<Seen> journal;
    return journal;
}

inline std::vector<UINT> MessagesOf(HWND window, std::initializer_list<UINT> wanted) {
    std::vector<UINT> out;
    for (const Seen& s : Journal())
        if (s.window == window && std::find(wanted.begin(), wanted.end(), s.message) != wanted.end())
            out.push_back(s.message);
    return out;
}

inline LRESULT RecorderProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Journal().push_back(Seen{window, message, wParam, lParam});
    return DefWindowProcW(window, message, wParam, lParam);
}

// A top-level or child window of the recording class.
inline HWND Recorder(HWND parent = nullptr, DWORD style = WS_OVERLAPPEDWINDOW, int id = 0) {
    static bool registered = [] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = RecorderProc;
        wc.cbWndExtra = 16;
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        wc.lpszClassName = u"TrvRecorder";
        return RegisterClassExW(&wc) != 0;
    }();
    EXPECT_TRUE(registered);
    return CreateWindowExW(0, u"TrvRecorder", u"Recorder", style, 10, 10, 200, 120, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
}

inline HMODULE TestModule() {
    static HMODULE module = LoadLibraryW(u"trvwinres.dll");
    return module;
}

// Delivers everything waiting for the calling thread.
inline void Pump() {
    MSG m;
    for (int i = 0; i < 10000 && PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE); ++i) {
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
}

inline std::u16string TextOf(HWND window) {
    WCHAR buffer[512] = {};
    GetWindowTextW(window, buffer, 512);
    return buffer;
}

class WindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::automation::Reset();
        plat::automation::Enable(true);
        TrvSetScreen(1920, 1080, 96);
        Journal().clear();
    }
    void TearDown() override {
        std::vector<HWND> mine;
        EnumThreadWindows(GetCurrentThreadId(), [](HWND w, LPARAM l) -> BOOL {
            reinterpret_cast<std::vector<HWND>*>(l)->push_back(w);
            return TRUE;
        }, reinterpret_cast<LPARAM>(&mine));
        for (HWND w : mine) DestroyWindow(w);
        Pump();
        plat::automation::Reset();
        plat::ResetClock();
    }
};

} // namespace wintest
