// Icons and cursors: from a module's group-icon and group-cursor resources (device-independent
// bitmaps with their AND masks, or PNG images), from .ico files, or the system's own pictures
// (IDI_*, IDC_*), drawn with their transparency. The pointer position and the current cursor.
#include <cstring>
#include <map>
#include <tuple>

#include "plat/image.hpp"
#include "windows/user_objects.hpp"
#include "windows/window.hpp"

namespace plat::win {
namespace {

// Each icon and cursor is an IconObject in a single handle table, holding width, height, 32-bit
// pixels premultiplied by alpha, a hot spot and a shared flag. Loaders decode one image, may
// resample it to the asked size, premultiply, and add it through AddIcon. System pictures are
// drawn once per id and kind and cached, and LR_SHARED module loads are cached per module, name,
// type and size. Both kinds are marked shared, so DestroyIcon leaves them in the table. Pointer
// position, current cursor and show count are separate globals behind g_pointerLock.
HandleTable<IconObject>& Icons() {
    static auto* t = new HandleTable<IconObject>(0x58000000);
    return *t;
}

// Guards the pointer position, the current cursor and the show count below.
std::mutex g_pointerLock;
POINT g_pointer{0, 0};
HCURSOR g_cursor = nullptr;
// Changed only by ShowCursor and read by nothing else here; it starts at 0.
int g_cursorCount = 0;

// The table owns the object from here on, and the returned value is its table handle.
HICON AddIcon(std::shared_ptr<IconObject> o) {
    return reinterpret_cast<HICON>(Icons().Add(std::move(o)));
}

// memcpy allows unaligned resource data; the value comes back in host byte order.
uint32_t ReadU32(const BYTE* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
uint16_t ReadU16(const BYTE* p) {
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

// Scales pixels with the nearest source pixel.
std::vector<BYTE> Resample(const std::vector<BYTE>& src, int sw, int sh, int dw, int dh) {
    // Callers pass only positive target sizes. Scaling 32 wide to 16 wide maps target x=5 to
    // source x=5*32/16=10.
    std::vector<BYTE> out(size_t(dw) * dh * 4);
    for (int y = 0; y < dh; ++y)
        for (int x = 0; x < dw; ++x) {
            int sx = x * sw / dw, sy = y * sh / dh;
            std::memcpy(&out[(size_t(y) * dw + x) * 4], &src[(size_t(sy) * sw + sx) * 4], 4);
        }
    return out;
}

// Each colour byte is scaled by alpha/255, rounding down. (200,100,50) at alpha 128 becomes
// (100,50,25); alpha 0 turns the pixel black, and alpha 255 leaves it unchanged.
void Premultiply(std::vector<BYTE>& px) {
    for (size_t i = 0; i + 3 < px.size(); i += 4) {
        BYTE a = px[i + 3];
        for (int c = 0; c < 3; ++c) px[i + c] = BYTE(px[i + c] * a / 255);
    }
}

// An icon image: a DIB of twice the height (colour, then the AND mask) or a PNG.
bool DecodeIconImage(const BYTE* data, size_t size, int* width, int* height,
                     std::vector<BYTE>* pixels) {
    static const BYTE kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // A PNG is found by its 8-byte signature and decoded whole by plat::Image, without the size
    // limits applied to DIBs below.
    if (size >= 8 && std::memcmp(data, kPng, 8) == 0) {
        auto image = plat::Image::FromMemory(data, size);
        if (!image) return false;
        *width = int(image->Width());
        *height = int(image->Height());
        *pixels = image->Pixels();
        return true;
    }
    // A BITMAPINFOHEADER is 40 bytes; offsets 4, 8, 14, 16 and 32 hold width, height, bit count,
    // compression and colours used.
    if (size < 40) return false;
    uint32_t headerSize = ReadU32(data);
    if (headerSize < 40 || headerSize > size) return false;
    int32_t w = int32_t(ReadU32(data + 4)), h2 = int32_t(ReadU32(data + 8));
    uint16_t bpp = ReadU16(data + 14);
    uint32_t compression = ReadU32(data + 16), used = ReadU32(data + 32);
    // The stored height covers the colour rows and the mask rows, so 64 means a 32-row image.
    // Negative top-down heights, sizes above 1024 and any compression are rejected.
    int h = h2 / 2;
    if (w <= 0 || h <= 0 || w > 1024 || h > 1024 || compression != 0) return false;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) return false;
    // Palette images use the colours-used count, or 2^bpp when it is 0. A 4-bpp header with 0
    // gives 16 entries of 4 bytes, 64 bytes in all.
    size_t colours = bpp <= 8 ? (used ? used : (1u << bpp)) : 0;
    if (colours > 256) return false;
    size_t tableOffset = headerSize;
    size_t xorOffset = tableOffset + colours * 4;
    // Rows are padded to 4 bytes. At width 32, a 4-bpp row takes (128+31)/32*4=16 bytes and a mask
    // row takes 4.
    size_t xorStride = ((size_t(w) * bpp + 31) / 32) * 4;
    size_t andStride = ((size_t(w) + 31) / 32) * 4;
    size_t andOffset = xorOffset + xorStride * h;
    // A missing AND mask is tolerated and leaves every pixel opaque, but the colour rows must fit.
    bool hasMask = andOffset + andStride * h <= size;
    if (xorOffset + xorStride * h > size) return false;
    std::vector<BYTE> px(size_t(w) * h * 4);
    bool anyAlpha = false;
    for (int y = 0; y < h; ++y) {
        const BYTE* row = data + xorOffset + xorStride * size_t(h - 1 - y); // bottom-up
        for (int x = 0; x < w; ++x) {
            BYTE* out = &px[(size_t(y) * w + x) * 4];
            if (bpp == 32) {
                std::memcpy(out, row + size_t(x) * 4, 4);
                // Any nonzero alpha in 32-bit data means the image carries its own alpha, and the
                // mask is ignored.
                anyAlpha |= out[3] != 0;
            } else if (bpp == 24) {
                std::memcpy(out, row + size_t(x) * 3, 3);
                out[3] = 0;
            } else {
                // In 4 bpp the high nibble is the left pixel, so x=3 reads the low nibble of
                // row[1]; in 1 bpp the top bit comes first.
                unsigned index = bpp == 8 ? row[x]
                                 : bpp == 4 ? (row[x / 2] >> (x % 2 ? 0 : 4)) & 0xF
                                            : (row[x / 8] >> (7 - x % 8)) & 1;
                // An index past the palette leaves the pixel black, since px starts zeroed.
                if (index < colours) std::memcpy(out, data + tableOffset + index * 4, 3);
                out[3] = 0;
            }
        }
    }
    // For palette and 24-bit images, and for 32-bit images whose alpha is all zero, a set mask bit
    // makes the pixel transparent and a clear bit makes it opaque.
    if (!anyAlpha) {
        for (int y = 0; y < h; ++y) {
            const BYTE* mask = hasMask ? data + andOffset + andStride * size_t(h - 1 - y) : nullptr;
            for (int x = 0; x < w; ++x) {
                bool transparent = mask && ((mask[x / 8] >> (7 - x % 8)) & 1);
                px[(size_t(y) * w + x) * 4 + 3] = transparent ? 0 : 255;
            }
        }
    }
    *width = w;
    *height = h;
    *pixels = std::move(px);
    return true;
}

// The system's pictures, drawn once with GDI on a key colour.
std::shared_ptr<IconObject> DrawSystemIcon(WORD id, bool cursor) {
    // The negative DIB height makes the bits top-down, so row 0 is the top of the picture.
    const int n = 32;
    const COLORREF key = RGB(255, 0, 255);
    BITMAPINFO bi{};
    bi.bmiHeader = BITMAPINFOHEADER{40, n, -n, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bm = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bm);
    HBRUSH keyBrush = CreateSolidBrush(key);
    RECT all{0, 0, n, n};
    FillRect(dc, &all, keyBrush);
    DeleteObject(keyBrush);
    // Each shape is outlined with a pen of half the fill's brightness.
    auto shape = [&](COLORREF fill, auto draw) {
        HBRUSH b = CreateSolidBrush(fill);
        HPEN p = CreatePen(PS_SOLID, 1, RGB(GetRValue(fill) / 2, GetGValue(fill) / 2, GetBValue(fill) / 2));
        HGDIOBJ ob = SelectObject(dc, b), op = SelectObject(dc, p);
        draw();
        SelectObject(dc, ob);
        SelectObject(dc, op);
        DeleteObject(b);
        DeleteObject(p);
    };
    auto glyph = [&](const char16_t* text, COLORREF color) {
        // The -22 height is a character height in pixels. Without antialiasing, edge pixels are
        // either the text colour or untouched, never blends with the key colour that would stay
        // opaque.
        HFONT f = CreateFontW(-22, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, NONANTIALIASED_QUALITY,
                              0, u"Arial");
        HGDIOBJ of = SelectObject(dc, f);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, color);
        RECT r{0, 1, n, n};
        DrawTextW(dc, text, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        SelectObject(dc, of);
        DeleteObject(f);
    };
    // A cursor ignores its id, so every system cursor is the same arrow.
    if (cursor) {
        POINT arrow[] = {{0, 0}, {0, 20}, {5, 15}, {9, 23}, {12, 22}, {8, 14}, {14, 14}};
        shape(RGB(255, 255, 255), [&] { Polygon(dc, arrow, 7); });
    } else {
        switch (id) {
        case 32513: // IDI_HAND
            shape(RGB(220, 40, 40), [&] { Ellipse(dc, 1, 1, n - 1, n - 1); });
            glyph(u"X", RGB(255, 255, 255));
            break;
        case 32514: // IDI_QUESTION
            shape(RGB(40, 90, 200), [&] { Ellipse(dc, 1, 1, n - 1, n - 1); });
            glyph(u"?", RGB(255, 255, 255));
            break;
        case 32515: { // IDI_EXCLAMATION
            POINT tri[] = {{n / 2, 1}, {n - 1, n - 2}, {0, n - 2}};
            shape(RGB(250, 200, 30), [&] { Polygon(dc, tri, 3); });
            glyph(u"!", RGB(0, 0, 0));
            break;
        }
        case 32516: // IDI_ASTERISK
            shape(RGB(40, 90, 200), [&] { Ellipse(dc, 1, 1, n - 1, n - 1); });
            glyph(u"i", RGB(255, 255, 255));
            break;
        case 32518: { // IDI_SHIELD
            POINT s[] = {{n / 2, 1}, {n - 3, 6}, {n - 5, 22}, {n / 2, n - 1}, {4, 22}, {2, 6}};
            shape(RGB(40, 90, 200), [&] { Polygon(dc, s, 6); });
            break;
        }
        default: // IDI_APPLICATION and IDI_WINLOGO: a window
            shape(RGB(255, 255, 255), [&] { Rectangle(dc, 2, 4, n - 2, n - 3); });
            shape(RGB(10, 36, 106), [&] { Rectangle(dc, 2, 4, n - 2, 10); });
            break;
        }
    }
    auto o = std::make_shared<IconObject>();
    o->icon = !cursor;
    o->width = o->height = n;
    o->shared = true;
    o->pixels.assign(static_cast<BYTE*>(bits), static_cast<BYTE*>(bits) + size_t(n) * n * 4);
    // Only the exact key colour becomes transparent, and its colour is zeroed to match
    // premultiplied storage.
    for (size_t i = 0; i < o->pixels.size(); i += 4) {
        BYTE* p = &o->pixels[i];
        bool isKey = p[0] == 255 && p[1] == 0 && p[2] == 255;
        p[3] = isKey ? 0 : 255;
        if (isKey) p[0] = p[1] = p[2] = 0;
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bm);
    return o;
}

// The lock is held while drawing, so each id and kind is drawn once and later calls get the same
// handle; these pictures are always 32 by 32.
HICON SystemIcon(WORD id, bool cursor) {
    static std::mutex lock;
    static std::map<std::pair<WORD, bool>, HICON> cache;
    std::lock_guard<std::mutex> g(lock);
    auto& h = cache[{id, cursor}];
    if (!h) h = AddIcon(DrawSystemIcon(id, cursor));
    return h;
}

// Shared loads return the same handle for the same module, name and kind.
struct SharedKey {
    HINSTANCE instance;
    std::u16string name;
    UINT type;
    int cx, cy;
    // std::map needs this ordering. Size is part of the key, so the same resource loaded at 16 and
    // at 32 gives two handles.
    bool operator<(const SharedKey& o) const {
        return std::tie(instance, name, type, cx, cy) < std::tie(o.instance, o.name, o.type, o.cx, o.cy);
    }
};

// An integer id such as 5 becomes u"#5"; string names are kept as given.
std::u16string NameKey(LPCWSTR name) {
    if (IS_INTRESOURCE(name)) {
        std::string s = "#" + std::to_string(reinterpret_cast<ULONG_PTR>(name));
        return std::u16string(s.begin(), s.end());
    }
    return name;
}

// The group resource is a directory; LookupIconIdFromDirectoryEx picks the entry best fitting cx
// and cy, and that id names the single RT_ICON or RT_CURSOR image that is decoded.
HICON LoadFromModule(HINSTANCE instance, LPCWSTR name, bool icon, int cx, int cy, UINT flags) {
    HRSRC group = FindResourceW(instance, name, icon ? RT_GROUP_ICON : RT_GROUP_CURSOR);
    if (!group) return nullptr;
    auto* dir = static_cast<BYTE*>(LockResource(LoadResource(instance, group)));
    if (!dir) return nullptr;
    int id = LookupIconIdFromDirectoryEx(dir, icon, cx, cy, flags);
    // A directory with no usable entry fails with ERROR_INVALID_DATA.
    if (!id) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    HRSRC image = FindResourceW(instance, MAKEINTRESOURCEW(id), icon ? RT_ICON : RT_CURSOR);
    if (!image) return nullptr;
    auto* bits = static_cast<BYTE*>(LockResource(LoadResource(instance, image)));
    DWORD size = SizeofResource(instance, image);
    if (!bits) return nullptr;
    return CreateIconFromResourceEx(bits, size, icon, 0x00030000, cx, cy, flags);
}

HICON LoadFromFile(LPCWSTR path, bool icon, int cx, int cy, UINT flags) {
    // The whole file is read at once; an empty or unreadable file fails with ERROR_INVALID_DATA.
    HANDLE f = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return nullptr;
    DWORD size = GetFileSize(f, nullptr);
    std::vector<BYTE> data(size == INVALID_FILE_SIZE ? 0 : size);
    DWORD read = 0;
    bool ok = !data.empty() && ReadFile(f, data.data(), size, &read, nullptr) && read == size;
    CloseHandle(f);
    if (!ok || size < 6) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    WORD count = ReadU16(&data[4]);
    // The header's first word must be 0, and the count at byte 4 must be nonzero, with its 16-byte
    // entries fitting after the 6-byte header.
    if (ReadU16(&data[0]) != 0 || size_t(6) + size_t(count) * 16 > size || count == 0) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    // The entry nearest the wanted width (the first for 0).
    int best = 0, bestScore = INT32_MAX;
    for (int i = 0; i < count; ++i) {
        // A width byte of 0 stands for 256.
        int w = data[6 + i * 16] ? data[6 + i * 16] : 256;
        // Ties keep the earlier entry. With widths 16, 32 and 48 and cx=40, the scores are 24, 8
        // and 8, so the 32-wide entry wins.
        int score = cx ? std::abs(w - cx) : i;
        if (score < bestScore) {
            best = i;
            bestScore = score;
        }
    }
    const BYTE* e = &data[6 + best * 16];
    uint32_t bytes = ReadU32(e + 8), offset = ReadU32(e + 12);
    // Written as a subtraction so that offset plus bytes cannot overflow.
    if (offset > size || bytes > size - offset) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    std::vector<BYTE> image;
    if (!icon) { // a cursor file keeps the hot spot in the directory entry
        image.resize(4);
        // Entry bytes 4 to 7 are copied in front of the image, giving the layout
        // CreateIconFromResourceEx reads for cursors.
        std::memcpy(&image[0], e + 4, 4);
    }
    image.insert(image.end(), data.begin() + offset, data.begin() + offset + bytes);
    return CreateIconFromResourceEx(image.data(), DWORD(image.size()), icon, 0x00030000, cx, cy,
                                    flags);
}

} // namespace

// Returns null for unknown or removed handles; the returned pointer keeps the object alive even if
// the handle is removed afterwards.
std::shared_ptr<IconObject> IconOf(HICON icon) { return Icons().Find(icon); }

} // namespace plat::win

using namespace plat;
using namespace plat::win;

PLATAPI HICON CreateIconFromResourceEx(PBYTE bits, DWORD size, BOOL icon, DWORD version, int cx,
                                       int cy, UINT flags) {
    if (!bits || size == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto o = std::make_shared<IconObject>();
    o->icon = icon != FALSE;
    const BYTE* data = bits;
    if (!icon) {
        if (size < 4) {
            SetLastError(ERROR_INVALID_DATA);
            return nullptr;
        }
        // Cursor data starts with the hot spot as two 16-bit values, which are stripped before
        // decoding.
        o->hotspot = POINT{ReadU16(bits), ReadU16(bits + 2)};
        data += 4;
        size -= 4;
    }
    if (!DecodeIconImage(data, size, &o->width, &o->height, &o->pixels)) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    // Without LR_DEFAULTSIZE, a zero size keeps the image at its decoded size.
    if ((flags & LR_DEFAULTSIZE) && !cx) cx = GetSystemMetrics(icon ? SM_CXICON : SM_CXCURSOR);
    if ((flags & LR_DEFAULTSIZE) && !cy) cy = GetSystemMetrics(icon ? SM_CYICON : SM_CYCURSOR);
    // Resampling needs both sizes positive and scales the hot spot too. Going from 32 by 32 to 48
    // by 48 moves (16,8) to (24,12).
    if (cx > 0 && cy > 0 && (cx != o->width || cy != o->height)) {
        o->pixels = Resample(o->pixels, o->width, o->height, cx, cy);
        o->hotspot.x = o->hotspot.x * cx / std::max(1, o->width);
        o->hotspot.y = o->hotspot.y * cy / std::max(1, o->height);
        o->width = cx;
        o->height = cy;
    }
    // Premultiplying after resampling keeps the stored pixels in the form DrawIconEx blends.
    Premultiply(o->pixels);
    return AddIcon(o);
}

PLATAPI HANDLE LoadImageW(HINSTANCE instance, LPCWSTR name, UINT type, int cx, int cy,
                          UINT flags) {
    if (!name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (type == IMAGE_BITMAP) {
        // The file becomes a top-down 32-bit DIB section with the decoded pixels copied unchanged.
        if (flags & LR_LOADFROMFILE) {
            auto image = plat::Image::Load(name);
            if (!image) return nullptr;
            BITMAPINFO bi{};
            bi.bmiHeader = BITMAPINFOHEADER{40, LONG(image->Width()), -LONG(image->Height()), 1,
                                            32, BI_RGB, 0, 0, 0, 0, 0};
            void* bits = nullptr;
            HBITMAP bm = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
            if (bm && bits) std::memcpy(bits, image->Pixels().data(), image->Pixels().size());
            return bm;
        }
        // Resource bitmaps go to LoadBitmapW, and cx and cy are ignored.
        return LoadBitmapW(instance, name);
    }
    if (type != IMAGE_ICON && type != IMAGE_CURSOR) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    bool icon = type == IMAGE_ICON;
    // Default sizes are settled before every branch below, so file loads, module loads and the
    // shared key all use them.
    if (flags & LR_DEFAULTSIZE) {
        if (!cx) cx = GetSystemMetrics(icon ? SM_CXICON : SM_CXCURSOR);
        if (!cy) cy = GetSystemMetrics(icon ? SM_CYICON : SM_CYCURSOR);
    }
    // File loads skip the LR_SHARED cache and return a new handle each call.
    if (flags & LR_LOADFROMFILE) return LoadFromFile(name, icon, cx, cy, flags);
    // A null instance means the system pictures, named only by integer ids; a string name fails
    // with ERROR_RESOURCE_NAME_NOT_FOUND.
    if (!instance) {
        if (!IS_INTRESOURCE(name)) {
            SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
            return nullptr;
        }
        return SystemIcon(static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name)), !icon);
    }
    if (flags & LR_SHARED) {
        static std::mutex lock;
        static std::map<SharedKey, HICON> shared;
        SharedKey key{instance, NameKey(name), type, cx, cy};
        {
            std::lock_guard<std::mutex> g(lock);
            auto it = shared.find(key);
            // A cached handle counts only while it is still in the table.
            if (it != shared.end() && IconOf(it->second)) return it->second;
        }
        HICON h = LoadFromModule(instance, name, icon, cx, cy, flags);
        if (!h) return nullptr;
        // Marked shared so DestroyIcon on it returns TRUE and keeps it.
        IconOf(h)->shared = true;
        std::lock_guard<std::mutex> g(lock);
        shared[key] = h;
        return h;
    }
    return LoadFromModule(instance, name, icon, cx, cy, flags);
}

PLATAPI HICON LoadIconW(HINSTANCE instance, LPCWSTR name) {
    // The shared flag means repeated calls with the same module and name return one handle.
    return static_cast<HICON>(LoadImageW(instance, name, IMAGE_ICON, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
}

PLATAPI HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name) {
    return static_cast<HCURSOR>(
        LoadImageW(instance, name, IMAGE_CURSOR, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
}

PLATAPI HICON CreateIconIndirect(PICONINFO info) {
    if (!info || (!info->hbmColor && !info->hbmMask)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    HBITMAP source = info->hbmColor ? info->hbmColor : info->hbmMask;
    BITMAP bm{};
    if (!GetObjectW(source, sizeof(bm), &bm)) return nullptr;
    // With only a mask, the bitmap holds the AND half over the XOR half, so the icon is half its
    // height.
    int w = bm.bmWidth, h = info->hbmColor ? bm.bmHeight : bm.bmHeight / 2;
    if (w <= 0 || h <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Reads the bitmap as top-down 32-bit rows into out, failing when GetDIBits returns no rows.
    auto read = [&](HBITMAP b, std::vector<BYTE>& out, int rows) {
        BITMAPINFO bi{};
        bi.bmiHeader = BITMAPINFOHEADER{40, w, -rows, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        out.assign(size_t(w) * rows * 4, 0);
        HDC dc = CreateCompatibleDC(nullptr);
        int got = GetDIBits(dc, b, 0, UINT(rows), out.data(), &bi, DIB_RGB_COLORS);
        DeleteDC(dc);
        return got > 0;
    };
    auto o = std::make_shared<IconObject>();
    o->icon = info->fIcon != FALSE;
    o->hotspot = POINT{LONG(info->xHotspot), LONG(info->yHotspot)};
    o->width = w;
    o->height = h;
    std::vector<BYTE> colour, mask;
    if (info->hbmColor && !read(info->hbmColor, colour, h)) return nullptr;
    if (info->hbmMask && !read(info->hbmMask, mask, info->hbmColor ? h : 2 * h)) return nullptr;
    o->pixels.assign(size_t(w) * h * 4, 0);
    bool anyAlpha = false;
    // If the colour bitmap has any nonzero alpha, that alpha is kept and the mask is not
    // consulted.
    for (size_t i = 3; i < colour.size(); i += 4) anyAlpha |= colour[i] != 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            size_t i = (size_t(y) * w + x) * 4;
            BYTE* p = &o->pixels[i];
            if (!colour.empty()) {
                std::memcpy(p, &colour[i], 4);
            } else { // a monochrome picture: the XOR half below the AND half
                // A monochrome picture takes its colour from mask rows h through 2h-1.
                size_t j = (size_t(y + h) * w + x) * 4;
                std::memcpy(p, &mask[j], 3);
            }
            if (!anyAlpha) {
                // A mask pixel whose first byte is nonzero counts as transparent.
                bool transparent = !mask.empty() && mask[i] != 0;
                p[3] = transparent ? 0 : 255;
            }
        }
    Premultiply(o->pixels);
    return AddIcon(o);
}

PLATAPI HICON CopyIcon(HICON icon) {
    auto o = IconOf(icon);
    if (!o) {
        SetLastError(ERROR_INVALID_CURSOR_HANDLE);
        return nullptr;
    }
    // The copy is deep and not shared, so it can be destroyed even when the source is shared.
    auto copy = std::make_shared<IconObject>(*o);
    copy->shared = false;
    return AddIcon(copy);
}

PLATAPI BOOL GetIconInfo(HICON icon, PICONINFO info) {
    auto o = IconOf(icon);
    if (!o || !info) {
        SetLastError(o ? ERROR_INVALID_PARAMETER : ERROR_INVALID_CURSOR_HANDLE);
        return FALSE;
    }
    BITMAPINFO bi{};
    bi.bmiHeader = BITMAPINFOHEADER{40, o->width, -o->height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP colour = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!colour) return FALSE;
    std::memcpy(bits, o->pixels.data(), o->pixels.size());
    // Monochrome bitmap rows are 2-byte aligned, so width 20 takes (20+15)/16*2=4 bytes per row.
    size_t stride = ((size_t(o->width) + 15) / 16) * 2;
    std::vector<BYTE> maskBits(stride * o->height, 0);
    for (int y = 0; y < o->height; ++y)
        for (int x = 0; x < o->width; ++x)
            if (o->pixels[(size_t(y) * o->width + x) * 4 + 3] == 0)
                maskBits[y * stride + x / 8] |= BYTE(0x80 >> (x % 8));
    HBITMAP mask = CreateBitmap(o->width, o->height, 1, 1, maskBits.data());
    *info = ICONINFO{o->icon, DWORD(o->icon ? o->width / 2 : o->hotspot.x),
                     DWORD(o->icon ? o->height / 2 : o->hotspot.y), mask, colour};
    return TRUE;
}

PLATAPI BOOL DestroyIcon(HICON icon) {
    auto o = IconOf(icon);
    if (!o) {
        SetLastError(ERROR_INVALID_CURSOR_HANDLE);
        return FALSE;
    }
    // Shared icons report success and stay in the table.
    if (o->shared) return TRUE;
    return Icons().Remove(icon);
}

PLATAPI BOOL DestroyCursor(HCURSOR cursor) { return DestroyIcon(cursor); }

PLATAPI BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int cx, int cy, UINT step,
                        HBRUSH flickerFree, UINT flags) {
    auto o = IconOf(icon);
    if (!o) {
        SetLastError(ERROR_INVALID_CURSOR_HANDLE);
        return FALSE;
    }
    if (!dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // A zero size means the icon's own size, or the system icon size with DI_DEFAULTSIZE.
    if (!cx) cx = (flags & DI_DEFAULTSIZE) ? GetSystemMetrics(SM_CXICON) : o->width;
    if (!cy) cy = (flags & DI_DEFAULTSIZE) ? GetSystemMetrics(SM_CYICON) : o->height;
    BITMAPINFO bi{};
    bi.bmiHeader = BITMAPINFOHEADER{40, o->width, -o->height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bm = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bm) return FALSE;
    // The pixels are changed in a copy, so the stored icon stays as it is.
    std::vector<BYTE> px = o->pixels;
    // DI_MASK draws opaque black where the icon shows and white where it is transparent.
    if ((flags & DI_NORMAL) == DI_MASK) {
        for (size_t i = 0; i < px.size(); i += 4) {
            BYTE v = px[i + 3] ? 0 : 255;
            px[i] = px[i + 1] = px[i + 2] = v;
            px[i + 3] = 255;
        }
    } else if ((flags & DI_NORMAL) == DI_IMAGE) {
        // DI_IMAGE forces full opacity; premultiplied storage makes the transparent areas black.
        for (size_t i = 0; i < px.size(); i += 4) px[i + 3] = 255;
    }
    std::memcpy(bits, px.data(), px.size());
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, bm);
    BOOL ok;
    if (flickerFree) {
        RECT r{x, y, x + cx, y + cy};
        // The brush fills the target area directly on dc before the icon is drawn.
        FillRect(dc, &r, flickerFree);
    }
    // DI_NORMAL, or no drawing flag at all, blends with per-pixel alpha, which expects the
    // premultiplied pixels stored here.
    if ((flags & DI_NORMAL) == DI_NORMAL || (flags & DI_NORMAL) == 0) {
        BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        ok = AlphaBlend(dc, x, y, cx, cy, mem, 0, 0, o->width, o->height, blend);
    } else {
        ok = StretchBlt(dc, x, y, cx, cy, mem, 0, 0, o->width, o->height, SRCCOPY);
    }
    SelectObject(mem, old);
    DeleteDC(mem);
    DeleteObject(bm);
    return ok;
}

PLATAPI BOOL DrawIcon(HDC dc, int x, int y, HICON icon) {
    return DrawIconEx(dc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL | DI_DEFAULTSIZE);
}

PLATAPI HCURSOR SetCursor(HCURSOR cursor) {
    std::lock_guard<std::mutex> g(g_pointerLock);
    HCURSOR old = g_cursor;
    // The handle is stored without any check that it exists.
    g_cursor = cursor;
    return old;
}

PLATAPI HCURSOR GetCursor(void) {
    std::lock_guard<std::mutex> g(g_pointerLock);
    return g_cursor;
}

PLATAPI int ShowCursor(BOOL show) {
    std::lock_guard<std::mutex> g(g_pointerLock);
    // Returns the new count, so a first ShowCursor(FALSE) returns -1.
    return show ? ++g_cursorCount : --g_cursorCount;
}

PLATAPI BOOL GetCursorPos(LPPOINT point) {
    if (!point) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard<std::mutex> g(g_pointerLock);
    *point = g_pointer;
    return TRUE;
}

PLATAPI BOOL SetCursorPos(int x, int y) {
    Screen s = CurrentScreen();
    std::lock_guard<std::mutex> g(g_pointerLock);
    // The position is clamped onto the screen: on an 800-wide screen x=900 becomes 799 and x=-5
    // becomes 0.
    g_pointer = POINT{std::clamp(x, 0, s.width - 1), std::clamp(y, 0, s.height - 1)};
    return TRUE;
}

PLATAPI HANDLE CopyImage(HANDLE image, UINT type, int cx, int cy, UINT flags) {
    if (type == IMAGE_ICON || type == IMAGE_CURSOR) {
        auto o = IconOf(static_cast<HICON>(image));
        if (!o) {
            SetLastError(ERROR_INVALID_CURSOR_HANDLE);
            return nullptr;
        }
        auto copy = std::make_shared<IconObject>(*o);
        copy->shared = false;
        // As in CreateIconFromResourceEx, both sizes must be positive and differ from the source
        // for the copy to be resampled.
        if (cx > 0 && cy > 0 && (cx != o->width || cy != o->height)) {
            copy->pixels = Resample(o->pixels, o->width, o->height, cx, cy);
            copy->width = cx;
            copy->height = cy;
        }
        HICON h = reinterpret_cast<HICON>(Icons().Add(copy));
        // The original goes through DestroyIcon, so a shared original survives.
        if (flags & LR_COPYDELETEORG) DestroyIcon(static_cast<HICON>(image));
        return h;
    }
    if (type != IMAGE_BITMAP) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    BITMAP bm{};
    if (!GetObjectW(image, sizeof(bm), &bm)) return nullptr;
    // A zero size keeps that dimension of the source.
    int w = cx ? cx : bm.bmWidth, h = cy ? cy : bm.bmHeight;
    HDC src = CreateCompatibleDC(nullptr), dst = CreateCompatibleDC(nullptr);
    HGDIOBJ os = SelectObject(src, image);
    // A 1-bpp source stays monochrome; other bitmaps become compatible with a memory DC, and
    // StretchBlt scales into the copy.
    HBITMAP copy = bm.bmBitsPixel == 1 ? CreateBitmap(w, h, 1, 1, nullptr)
                                       : CreateCompatibleBitmap(src, w, h);
    HGDIOBJ od = SelectObject(dst, copy);
    StretchBlt(dst, 0, 0, w, h, src, 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
    SelectObject(src, os);
    SelectObject(dst, od);
    DeleteDC(src);
    DeleteDC(dst);
    if (flags & LR_COPYDELETEORG) DeleteObject(image);
    return copy;
}
