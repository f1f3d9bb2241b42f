// Real windows for the loader tests: a top-level window with child controls that have ids and
// texts, made by the window system, so that the loader's dialog functions run as on a dialog.
#pragma once

#include <string>
#include <vector>

#include "plat/user.h"

class TestWindow {
public:
    explicit TestWindow(const std::u16string& title = u"") {
        static const bool registered = [] {
            WNDCLASSEXW wc{};
            wc.cbSize = sizeof(wc);
            wc.lpfnWndProc = DefWindowProcW;
            wc.lpszClassName = u"TrvLoaderTestWindow";
            return RegisterClassExW(&wc) != 0;
        }();
        (void)registered;
        window_ = CreateWindowExW(0, u"TrvLoaderTestWindow", title.c_str(), WS_OVERLAPPED, 0, 0, 300,
                                  200, nullptr, nullptr, nullptr, nullptr);
    }
    ~TestWindow() {
        if (window_) DestroyWindow(window_);
    }
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    HWND Handle() const { return window_; }
    // A static control of the id with the text; its index for Text.
    size_t AddChild(int id, const std::u16string& text) {
        children_.push_back(CreateWindowExW(0, u"Static", text.c_str(), WS_CHILD, 0, 0, 100, 20,
                                            window_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                            nullptr, nullptr));
        return children_.size() - 1;
    }
    std::u16string Text() const { return TextOf(window_); }
    std::u16string Text(size_t child) const { return TextOf(children_[child]); }

private:
    static std::u16string TextOf(HWND window) {
        WCHAR text[512] = {};
        GetWindowTextW(window, text, 512);
        return text;
    }
    HWND window_ = nullptr;
    std::vector<HWND> children_;
};
