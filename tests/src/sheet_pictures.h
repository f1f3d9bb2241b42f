// Pictures of the sheets read back as users see them: a bitmap of the bitmap library in the
// screen's colours, a sheet written as a PNG and loaded, and where a bitmap shows whole in it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "plat/gdi.h"
#include "plat/image.hpp"
#include "plat/kernel.h"
#include "plat/resource.h"
#include "plat/user.h"

namespace sheettest {

// A picture as 0xRRGGBB values, rows top-down.
struct Pixels {
    int width = 0, height = 0;
    std::vector<DWORD> rgb;
    DWORD At(int x, int y) const { return rgb[size_t(y) * size_t(width) + size_t(x)]; }
};

// Bitmap id of the bitmap library (trvbmps.so of the folder) as the screen shows it; empty when
// the library or the bitmap is missing.
inline Pixels LibraryBitmap(const std::filesystem::path& folder, WORD id) {
    Pixels out;
    HMODULE library = LoadLibraryExW((folder / "trvbmps.so").u16string().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    HBITMAP bitmap = library ? LoadBitmapW(library, MAKEINTRESOURCEW(id)) : nullptr;
    BITMAP info = {};
    if (bitmap && GetObjectW(bitmap, sizeof info, &info) && info.bmWidth > 0 && info.bmHeight > 0) {
        BITMAPINFO header = {};
        header.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), info.bmWidth, -info.bmHeight, 1, 32, BI_RGB,
                                            0, 0, 0, 0, 0};
        std::vector<DWORD> bits(size_t(info.bmWidth) * size_t(info.bmHeight));
        HDC screen = GetDC(nullptr);
        if (GetDIBits(screen, bitmap, 0, UINT(info.bmHeight), bits.data(), &header, DIB_RGB_COLORS) == info.bmHeight) {
            out.width = info.bmWidth;
            out.height = info.bmHeight;
            for (DWORD& pixel : bits) pixel &= 0xFFFFFF;
            out.rgb = std::move(bits);
        }
        ReleaseDC(nullptr, screen);
    }
    if (bitmap) DeleteObject(bitmap);
    if (library) FreeLibrary(library);
    return out;
}

// A PNG file's pixels; empty when it cannot be read.
inline Pixels LoadPicture(const std::filesystem::path& file) {
    Pixels out;
    auto image = plat::Image::Load(file.u16string());
    if (!image) return out;
    out.width = int(image->Width());
    out.height = int(image->Height());
    const std::vector<BYTE>& bgra = image->Pixels();
    out.rgb.resize(size_t(out.width) * size_t(out.height));
    for (size_t i = 0; i < out.rgb.size(); ++i)
        out.rgb[i] = DWORD(bgra[4 * i + 2]) << 16 | DWORD(bgra[4 * i + 1]) << 8 | bgra[4 * i];
    return out;
}

// Whether the whole of part shows, pixel for pixel, somewhere in picture.
inline bool ShowsWhole(const Pixels& picture, const Pixels& part) {
    if (part.width == 0 || part.width > picture.width || part.height > picture.height) return false;
    for (int y = 0; y + part.height <= picture.height; ++y)
        for (int x = 0; x + part.width <= picture.width; ++x) {
            bool same = true;
            for (int row = 0; same && row < part.height; ++row)
                for (int column = 0; same && column < part.width; ++column)
                    same = picture.At(x + column, y + row) == part.At(column, row);
            if (same) return true;
        }
    return false;
}

// The part of a picture of window top (written whole, frame included) where its child window lies.
inline Pixels PartOf(const Pixels& picture, HWND top, HWND child) {
    RECT outer = {}, inner = {};
    GetWindowRect(top, &outer);
    GetWindowRect(child, &inner);
    Pixels out;
    const int left = inner.left - outer.left, topEdge = inner.top - outer.top;
    if (left < 0 || topEdge < 0 || left + (inner.right - inner.left) > picture.width ||
        topEdge + (inner.bottom - inner.top) > picture.height)
        return out;
    out.width = inner.right - inner.left;
    out.height = inner.bottom - inner.top;
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) out.rgb.push_back(picture.At(left + x, topEdge + y));
    return out;
}

// The modern look's navigation buttons (22001 on) of the page shown in a picture of the sheet that
// are drawn highlighted: mostly the current page's light grey (233, 233, 233). The picture may come
// from another process that showed the same sheet at the same screen class.
inline std::vector<int> HighlightedNavigationButtons(const Pixels& shot, HWND sheet, HWND page) {
    constexpr int kFirst = 22001, kLast = 22008;
    constexpr DWORD kHighlightGrey = 0xE9E9E9;
    std::vector<int> ids;
    for (int id = kFirst; id <= kLast; ++id) {
        HWND button = GetDlgItem(page, id);
        if (!button) continue;
        const Pixels part = PartOf(shot, sheet, button);
        const auto grey = std::count(part.rgb.begin(), part.rgb.end(), kHighlightGrey);
        if (!part.rgb.empty() && grey * 3 > long(part.rgb.size())) ids.push_back(id);
    }
    return ids;
}

} // namespace sheettest
