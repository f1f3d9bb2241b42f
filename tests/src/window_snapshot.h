// A window's pixels as it paints itself now, read back through the layer's PNG writer.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "plat/image.hpp"
#include "plat/kernel.h"
#include "plat/user.h"

inline std::unique_ptr<plat::Image> WindowSnapshot(HWND window) {
    const std::filesystem::path file = std::filesystem::path(testing::TempDir()) /
                                       ("picture-" + std::to_string(GetCurrentProcessId()) + ".png");
    EXPECT_TRUE(TrvSaveWindowPng(window, file.string().c_str()));
    auto image = plat::Image::Load(file.u16string());
    std::filesystem::remove(file);
    return image;
}
