// Stand-in windows for the loader tests: a dialog with child controls that have ids and texts.
// The test program provides the few window functions that the loader calls.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "plat/types.h"

struct FakeWindow {
    int id = 0;
    std::u16string text;
    std::vector<std::unique_ptr<FakeWindow>> children;

    FakeWindow* AddChild(int childId, std::u16string childText) {
        children.push_back(std::make_unique<FakeWindow>());
        children.back()->id = childId;
        children.back()->text = std::move(childText);
        return children.back().get();
    }
    HWND Handle() { return reinterpret_cast<HWND>(this); }
};
