// Image lists: images of one size kept as premultiplied colours with their transparency, added
// from bitmaps (with a mask bitmap or a mask colour) or icons, and drawn blended.
#include <cstring>

#include "windows/user_objects.hpp"
#include "windows/window.hpp"

namespace plat::win {
namespace {

// One list's state. Every image is cx by cy and stored as four bytes per pixel in blue, green,
// red, alpha order, with the colour bytes already multiplied by alpha, which is the form
// AlphaBlend with AC_SRC_ALPHA draws from.
struct ImageListObject {
    int cx = 0, cy = 0;
    UINT flags = 0;
    // Starts as CLR_NONE, under which ImageList_Draw fills nothing behind the image;
    // ImageList_SetBkColor changes it.
    COLORREF background = CLR_NONE;
    std::vector<std::vector<BYTE>> images; // cx * cy * 4 bytes each
};

HandleTable<ImageListObject>& Lists() {
    // The table is created on first use and never deleted; the handles it returns are cast to
    // HIMAGELIST.
    static auto* t = new HandleTable<ImageListObject>(0x5B000000);
    return *t;
}

// An unknown handle gives an empty pointer and sets ERROR_INVALID_HANDLE, so each entry point only
// has to test the result.
std::shared_ptr<ImageListObject> Need(HIMAGELIST list) {
    auto l = Lists().Find(list);
    if (!l) SetLastError(ERROR_INVALID_HANDLE);
    return l;
}

// A bitmap's pixels top-down, four bytes each.
bool ReadPixels(HBITMAP bitmap, int* width, int* height, std::vector<BYTE>* out) {
    BITMAP bm{};
    if (!bitmap || !GetObjectW(bitmap, sizeof(bm), &bm)) return false;
    BITMAPINFO bi{};
    // The negative height asks for top-down rows, so row 0 of out is the top of the bitmap; 32
    // bits with BI_RGB gives four bytes per pixel whatever the bitmap's own depth.
    bi.bmiHeader = BITMAPINFOHEADER{40, bm.bmWidth, -bm.bmHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    out->assign(size_t(bm.bmWidth) * bm.bmHeight * 4, 0);
    HDC dc = CreateCompatibleDC(nullptr);
    int rows = GetDIBits(dc, bitmap, 0, UINT(bm.bmHeight), out->data(), &bi, DIB_RGB_COLORS);
    DeleteDC(dc);
    *width = bm.bmWidth;
    *height = bm.bmHeight;
    return rows > 0;
}

// Cuts a strip of images, each cx wide, left to right from the top cy rows of px, and appends them
// premultiplied. Returns the index of the first new image, or -1 when the source is narrower or
// shorter than one image.
int AddPixels(ImageListObject& l, const std::vector<BYTE>& px, int width, int height,
              const std::vector<BYTE>* mask, const COLORREF* key) {
    if (l.cx <= 0 || width < l.cx || height < l.cy) return -1;
    int first = int(l.images.size());
    bool anyAlpha = false;
    // Without a mask or key, a list whose flags pass this ILC_COLOR32 test keeps the source alpha
    // if any pixel has a non-zero alpha byte; otherwise every pixel is made opaque.
    if (!mask && !key && (l.flags & 0xFE) == ILC_COLOR32)
        for (size_t i = 3; i < px.size(); i += 4) anyAlpha |= px[i] != 0;
    // Leftover columns are dropped: a 40-pixel-wide bitmap in a 16-wide list yields two images.
    for (int n = 0; n < width / l.cx; ++n) {
        std::vector<BYTE> image(size_t(l.cx) * l.cy * 4);
        for (int y = 0; y < l.cy; ++y)
            for (int x = 0; x < l.cx; ++x) {
                // Offset of pixel (n*cx+x, y) in the source: for width 48, cx 16, n 2, x 0 and y 1
                // it is (48 + 32) * 4 = 320.
                size_t from = (size_t(y) * width + size_t(n * l.cx + x)) * 4;
                BYTE* to = &image[(size_t(y) * l.cx + x) * 4];
                std::memcpy(to, &px[from], 4);
                bool transparent = false;
                // The mask is read at the same offset, so a mask pixel whose first (blue) byte is
                // non-zero makes the image pixel transparent.
                if (mask) transparent = (*mask)[from] != 0;
                else if (key) transparent = RGB(to[2], to[1], to[0]) == *key;
                BYTE alpha = anyAlpha ? to[3] : (transparent ? 0 : 255);
                // Premultiplies: a channel of 200 under alpha 128 becomes 200 * 128 / 255 = 100;
                // alpha 0 zeroes the pixel and alpha 255 leaves it unchanged.
                for (int c = 0; c < 3; ++c) to[c] = BYTE(to[c] * alpha / 255);
                to[3] = alpha;
            }
        l.images.push_back(std::move(image));
    }
    return first;
}

} // namespace
} // namespace plat::win

using namespace plat;
using namespace plat::win;

PLATAPI HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow) {
    if (cx <= 0 || cy <= 0 || cx > 4096 || cy > 4096) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto l = std::make_shared<ImageListObject>();
    l->cx = cx;
    l->cy = cy;
    l->flags = flags;
    return reinterpret_cast<HIMAGELIST>(Lists().Add(l));
}

PLATAPI BOOL ImageList_Destroy(HIMAGELIST list) {
    if (!Need(list)) return FALSE;
    return Lists().Remove(list);
}

PLATAPI int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask) {
    auto l = Need(list);
    int w, h, mw, mh;
    std::vector<BYTE> px, mpx;
    if (!l || !ReadPixels(image, &w, &h, &px)) return -1;
    // The mask is used only if the list has ILC_MASK and the mask bitmap reads with exactly the
    // image's size; otherwise the images are added as if no mask were passed.
    bool useMask = mask && (l->flags & ILC_MASK) && ReadPixels(mask, &mw, &mh, &mpx) && mw == w && mh == h;
    return AddPixels(*l, px, w, h, useMask ? &mpx : nullptr, nullptr);
}

PLATAPI int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF maskColor) {
    auto l = Need(list);
    int w, h;
    std::vector<BYTE> px;
    if (!l || !ReadPixels(image, &w, &h, &px)) return -1;
    // Pixels whose colour equals maskColor become fully transparent and all others opaque.
    return AddPixels(*l, px, w, h, nullptr, &maskColor);
}

PLATAPI int ImageList_ReplaceIcon(HIMAGELIST list, int index, HICON icon) {
    auto l = Need(list);
    auto o = IconOf(icon);
    if (!l || !o) return -1;
    // Scales the icon to the list's size by nearest-neighbour sampling; the icon's pixels are
    // copied as stored, without the mask or premultiply steps of AddPixels.
    std::vector<BYTE> image(size_t(l->cx) * l->cy * 4);
    for (int y = 0; y < l->cy; ++y)
        for (int x = 0; x < l->cx; ++x) {
            // A 32-pixel-wide icon in a 16-pixel list fills column 5 from icon column 5 * 32 / 16
            // = 10.
            int sx = x * o->width / l->cx, sy = y * o->height / l->cy;
            std::memcpy(&image[(size_t(y) * l->cx + x) * 4], &o->pixels[(size_t(sy) * o->width + sx) * 4], 4);
        }
    // Index -1 appends and returns the new last index; any other index must name an existing
    // image, which is replaced.
    if (index == -1) {
        l->images.push_back(std::move(image));
        return int(l->images.size()) - 1;
    }
    if (index < 0 || size_t(index) >= l->images.size()) return -1;
    l->images[size_t(index)] = std::move(image);
    return index;
}

PLATAPI BOOL ImageList_Remove(HIMAGELIST list, int index) {
    auto l = Need(list);
    if (!l) return FALSE;
    // Index -1 empties the list; removing one image shifts every later image down by one index.
    if (index == -1) {
        l->images.clear();
        return TRUE;
    }
    if (index < 0 || size_t(index) >= l->images.size()) return FALSE;
    l->images.erase(l->images.begin() + index);
    return TRUE;
}

PLATAPI int ImageList_GetImageCount(HIMAGELIST list) {
    auto l = Need(list);
    return l ? int(l->images.size()) : 0;
}

PLATAPI BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy) {
    auto l = Need(list);
    if (!l || !cx || !cy) return FALSE;
    *cx = l->cx;
    *cy = l->cy;
    return TRUE;
}

PLATAPI COLORREF ImageList_SetBkColor(HIMAGELIST list, COLORREF color) {
    auto l = Need(list);
    if (!l) return CLR_NONE;
    COLORREF old = l->background;
    l->background = color;
    return old;
}

PLATAPI BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style) {
    auto l = Need(list);
    if (!l || index < 0 || size_t(index) >= l->images.size()) return FALSE;
    BITMAPINFO bi{};
    // The image is copied into a top-down 32-bit DIB section so that AlphaBlend can read it
    // through a memory DC.
    bi.bmiHeader = BITMAPINFOHEADER{40, l->cx, -l->cy, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bm = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bm) return FALSE;
    std::memcpy(bits, l->images[size_t(index)].data(), l->images[size_t(index)].size());
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, bm);
    // The background is painted first so it shows through transparent pixels; ILD_TRANSPARENT or
    // CLR_NONE leaves the destination as it was.
    if (l->background != CLR_NONE && !(style & ILD_TRANSPARENT)) {
        RECT r{x, y, x + l->cx, y + l->cy};
        HBRUSH b = CreateSolidBrush(l->background);
        FillRect(dc, &r, b);
        DeleteObject(b);
    }
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    BOOL ok = AlphaBlend(dc, x, y, l->cx, l->cy, mem, 0, 0, l->cx, l->cy, blend);
    // The memory DC gets its original bitmap back before it is deleted, and the DIB section is
    // deleted last, once nothing holds it selected.
    SelectObject(mem, old);
    DeleteDC(mem);
    DeleteObject(bm);
    return ok;
}
