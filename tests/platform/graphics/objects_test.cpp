// GDI objects and broken inputs: bad handles, zero and huge sizes, null surfaces, stock objects,
// GetObject, MulDiv and PNG output. Every refusal sets the platform's error and nothing crashes.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <fstream>
#include <functional>
#include <vector>

#include "../../scratch_folder.h"
#include "plat/gdi.h"
#include "plat/kernel.h"
#include "plat/user.h"
#include "plat/winddi.h"

namespace {

// A made-up handle value, cast to each handle type below. Every test in this file expects the
// platform to refuse it.
const auto kBad = reinterpret_cast<HGDIOBJ>(uintptr_t(0x00DEAD00));
const auto kBadDc = reinterpret_cast<HDC>(uintptr_t(0x00DEAD00));

TEST(GdiHandles, BadHandlesAreRefusedWithInvalidHandle) {
    HDC dc = CreateCompatibleDC(nullptr);
    // Each case returns true when its call reports failure. A lambda without captures converts to
    // this plain function pointer, so the context reaches each case as the argument instead of a
    // capture.
    struct Case {
        const char* name;
        bool (*call)(HDC);
    } cases[] = {
        {"DeleteObject", [](HDC) { return DeleteObject(kBad) == FALSE; }},
        {"SelectObject bad object", [](HDC d) { return SelectObject(d, kBad) == nullptr; }},
        {"SelectObject bad context", [](HDC) { return SelectObject(kBadDc, GetStockObject(BLACK_PEN)) == nullptr; }},
        {"GetObject", [](HDC) { return GetObjectW(kBad, 0, nullptr) == 0; }},
        {"Rectangle", [](HDC) { return Rectangle(kBadDc, 0, 0, 1, 1) == FALSE; }},
        {"TextOut", [](HDC) { return TextOutW(kBadDc, 0, 0, u"a", 1) == FALSE; }},
        {"BitBlt source", [](HDC d) { return BitBlt(d, 0, 0, 1, 1, kBadDc, 0, 0, SRCCOPY) == FALSE; }},
        {"SelectPalette", [](HDC d) { return SelectPalette(d, reinterpret_cast<HPALETTE>(kBad), FALSE) == nullptr; }},
        {"CombineRgn", [](HDC) {
             auto r = reinterpret_cast<HRGN>(kBad);
             return CombineRgn(r, r, r, RGN_OR) == ERROR;
         }},
        {"GetDeviceCaps", [](HDC) { return GetDeviceCaps(kBadDc, HORZRES) == 0; }},
        {"DeleteDC", [](HDC) { return DeleteDC(kBadDc) == FALSE; }},
        {"EngLockSurface", [](HDC) { return EngLockSurface(reinterpret_cast<HSURF>(kBad)) == nullptr; }},
        // A pen handle where a brush is wanted is as bad as no handle.
        {"wrong type", [](HDC d) {
             RECT r{0, 0, 1, 1};
             // A stock pen cast to a brush handle has the wrong object type, and FillRect reports
             // that with 0 and ERROR_INVALID_HANDLE.
             return FillRect(d, &r, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_PEN))) == 0;
         }},
    };
    for (const Case& c : cases) {
        // The error is cleared before every case, so the check after it sees only what this call
        // set, not something left over from an earlier case.
        SetLastError(0);
        EXPECT_TRUE(c.call(dc)) << c.name;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE)) << c.name;
    }
    DeleteDC(dc);
}

// Each case must return no bitmap and set its own error. Bad shapes give ERROR_INVALID_PARAMETER;
// sizes that cannot be allocated give ERROR_NOT_ENOUGH_MEMORY.
TEST(GdiHandles, ZeroAndHugeSizesAreRefused) {
    HDC dc = CreateCompatibleDC(nullptr);
    BITMAPINFO zero{}, huge{};
    zero.bmiHeader = {sizeof(BITMAPINFOHEADER), 0, 10, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    // 100000 x 100000 pixels at 4 bytes each is 40,000,000,000 bytes, so this header must fail for
    // lack of memory rather than for a bad parameter.
    huge.bmiHeader = {sizeof(BITMAPINFOHEADER), 100000, 100000, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    // A non-null value the calls must overwrite. The check after the loop shows that the failing
    // CreateDIBSection calls leave the out pointer null.
    void* bits = reinterpret_cast<void*>(1);
    struct Case {
        const char* name;
        // Some cases capture the context by reference, which a plain function pointer cannot hold,
        // so std::function is used here.
        std::function<HBITMAP()> make;
        DWORD error;
    } cases[] = {
        {"CreateBitmap 0", [] { return CreateBitmap(0, 5, 1, 32, nullptr); }, ERROR_INVALID_PARAMETER},
        {"CreateBitmap negative", [] { return CreateBitmap(-4, 5, 1, 32, nullptr); }, ERROR_INVALID_PARAMETER},
        {"CreateBitmap planes", [] { return CreateBitmap(4, 5, 2, 32, nullptr); }, ERROR_INVALID_PARAMETER},
        {"CreateBitmap huge", [] { return CreateBitmap(100000, 100000, 1, 32, nullptr); }, ERROR_NOT_ENOUGH_MEMORY},
        {"CreateCompatibleBitmap 0", [&] { return CreateCompatibleBitmap(dc, 5, 0); }, ERROR_INVALID_PARAMETER},
        {"CreateDIBSection 0", [&] { return CreateDIBSection(dc, &zero, DIB_RGB_COLORS, &bits, nullptr, 0); },
         ERROR_INVALID_PARAMETER},
        {"CreateDIBSection huge", [&] { return CreateDIBSection(dc, &huge, DIB_RGB_COLORS, &bits, nullptr, 0); },
         ERROR_NOT_ENOUGH_MEMORY},
        {"CreateDIBSection null", [&] { return CreateDIBSection(dc, nullptr, DIB_RGB_COLORS, &bits, nullptr, 0); },
         ERROR_INVALID_PARAMETER},
        {"EngCreateBitmap 0", [] { return EngCreateBitmap(SIZEL{0, 4}, 0, BMF_24BPP, 0, nullptr); }, ERROR_INVALID_PARAMETER},
        {"EngCreateBitmap format", [] { return EngCreateBitmap(SIZEL{4, 4}, 0, 99, 0, nullptr); }, ERROR_INVALID_PARAMETER},
        {"EngCreateBitmap huge", [] { return EngCreateBitmap(SIZEL{70000, 70000}, 0, BMF_32BPP, 0, nullptr); },
         ERROR_NOT_ENOUGH_MEMORY},
    };
    for (const Case& c : cases) {
        SetLastError(0);
        EXPECT_EQ(c.make(), nullptr) << c.name;
        EXPECT_EQ(GetLastError(), c.error) << c.name;
    }
    EXPECT_EQ(bits, nullptr);
    // A stretch with a huge destination is clipped to the surface, not allocated whole.
    HBITMAP bm = CreateCompatibleBitmap(dc, 1, 1);
    ASSERT_NE(bm, nullptr); // one pixel in the monochrome format of a fresh memory context
    SelectObject(dc, bm);
    SetStretchBltMode(dc, HALFTONE);
    // A 2,000,000,000-pixel-square destination on a one-pixel bitmap must succeed and touch only
    // the one pixel that exists.
    EXPECT_TRUE(StretchBlt(dc, 0, 0, 2000000000, 2000000000, dc, 0, 0, 1, 1, SRCCOPY));
    DeleteDC(dc);
    DeleteObject(bm);
}

TEST(GdiHandles, EngineServicesRefuseNullSurfaces) {
    RECTL r{0, 0, 1, 1};
    POINTL p{0, 0};
    SetLastError(0);
    // With no surfaces at all, the engine call fails with ERROR_INVALID_PARAMETER.
    EXPECT_FALSE(EngBitBlt(nullptr, nullptr, nullptr, nullptr, nullptr, &r, nullptr, nullptr, nullptr, nullptr, 0xF0F0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    // A real 2x2 8-bit surface. The calls below pass it with other required arguments left null,
    // and each must still fail.
    HBITMAP hb = EngCreateBitmap(SIZEL{2, 2}, 0, BMF_8BPP, BMF_TOPDOWN, nullptr);
    SURFOBJ* so = EngLockSurface(hb);
    ASSERT_NE(so, nullptr);
    EXPECT_FALSE(EngBitBlt(so, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0xF0F0));
    EXPECT_FALSE(EngBitBlt(so, nullptr, nullptr, nullptr, nullptr, &r, &p, nullptr, nullptr, nullptr, 0xCCCC));
    EXPECT_FALSE(EngCopyBits(so, nullptr, nullptr, nullptr, &r, &p));
    EXPECT_FALSE(EngStretchBlt(so, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &r, &r, nullptr, HALFTONE));
    EXPECT_FALSE(EngTextOut(so, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0x0D0D));
    EXPECT_FALSE(EngFillPath(so, nullptr, nullptr, nullptr, nullptr, 0x0D0D, FP_ALTERNATEMODE));
    EXPECT_FALSE(EngStrokePath(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0x0D0D));
    EXPECT_FALSE(EngPaint(nullptr, nullptr, nullptr, nullptr, 0x0D0D));
    EXPECT_FALSE(EngLineTo(nullptr, nullptr, nullptr, 0, 0, 1, 1, nullptr, 0x0D0D));
    EXPECT_EQ(FONTOBJ_pifi(nullptr), nullptr);
    EngUnlockSurface(so);
    EXPECT_TRUE(EngDeleteSurface(hb));
    // The first delete frees the surface, so a second delete of the same handle is refused.
    EXPECT_FALSE(EngDeleteSurface(hb));
}

TEST(GdiObjects, StockObjectsSurviveDeletionAndGetObjectDescribes) {
    HGDIOBJ pen = GetStockObject(BLACK_PEN);
    // Deleting a stock object reports success but leaves it alive: its type still reads back as a
    // pen.
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_EQ(GetObjectType(pen), static_cast<DWORD>(OBJ_PEN));
    EXPECT_EQ(GetStockObject(99), nullptr);
    HBITMAP bm = CreateBitmap(13, 3, 1, 24, nullptr);
    BITMAP b{};
    // GetObjectW returns the number of bytes it wrote, here the whole BITMAP structure.
    ASSERT_EQ(GetObjectW(bm, sizeof(b), &b), static_cast<int>(sizeof(BITMAP)));
    EXPECT_EQ(b.bmWidth, 13);
    EXPECT_EQ(b.bmHeight, 3);
    EXPECT_EQ(b.bmBitsPixel, 24);
    // 13 pixels x 24 bits = 312 bits = 39 bytes. Rounding up to a 16-bit boundary gives 40.
    EXPECT_EQ(b.bmWidthBytes, 40); // device bitmap rows padded to 16 bits
    LOGFONTW lf{};
    lf.lfHeight = -12;
    HFONT f = CreateFontIndirectW(&lf);
    LOGFONTW back{};
    EXPECT_EQ(GetObjectW(f, sizeof(back), &back), static_cast<int>(sizeof(LOGFONTW)));
    EXPECT_EQ(back.lfHeight, -12);
    // A bitmap selected into one memory context is refused by another and cannot be deleted.
    HDC a = CreateCompatibleDC(nullptr), c = CreateCompatibleDC(nullptr);
    // Selecting into a succeeds. While the bitmap stays there, c cannot take it and DeleteObject
    // fails. Once DeleteDC(a) releases the bitmap, it can be deleted.
    ASSERT_NE(SelectObject(a, bm), nullptr);
    EXPECT_EQ(SelectObject(c, bm), nullptr);
    EXPECT_FALSE(DeleteObject(bm));
    DeleteDC(a);
    EXPECT_TRUE(DeleteObject(bm));
    DeleteDC(c);
    DeleteObject(f);
}

// The process's live graphics objects: one more for each object made, one less for each deleted;
// another process's count is refused.
TEST(GdiObjects, TheLiveObjectsAreCounted) {
    // The count is read before and after, so objects that other tests or startup left alive do not
    // matter.
    const DWORD before = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    HPEN pen = CreatePen(PS_SOLID, 1, 0);
    HDC dc = CreateCompatibleDC(nullptr);
    // The pen and the memory context each add one to the count.
    EXPECT_EQ(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS), before + 2);
    DeleteObject(pen);
    DeleteDC(dc);
    EXPECT_EQ(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS), before);
    EXPECT_EQ(GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS), 0u);
    SetLastError(0);
    // A value that is not the current process handle: the call returns 0 and sets
    // ERROR_INVALID_PARAMETER.
    EXPECT_EQ(GetGuiResources(reinterpret_cast<HANDLE>(0x1234), GR_GDIOBJECTS), 0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

// MulDiv computes a*b/c with the product held wider than int and rounds halves away from zero. 7/2
// = 3.5 gives 4, and -15/2 = -7.5 gives -8. Division by zero gives -1, and so does INT_MAX*2/1
// because the result overflows. INT_MAX*2/2 fits, so it returns INT_MAX.
TEST(GdiObjects, MulDivRoundsAndReportsOverflow) {
    struct {
        int a, b, c, expected;
    } cases[] = {{10, 3, 2, 15},  {7, 1, 2, 4},   {-5, 3, 2, -8},          {300, 12, 72, 50},
                 {1, 1, 0, -1},   {INT_MAX, 2, 1, -1}, {INT_MAX, 2, 2, INT_MAX}, {-7, -1, 2, 4}};
    for (auto& c : cases) EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << "*" << c.b << "/" << c.c;
}

TEST(GdiObjects, PngOutputOfABitmap) {
    HDC dc = CreateCompatibleDC(nullptr);
    // A 5x3 bitmap, so the PNG header must carry width 5 and height 3.
    HBITMAP bm = CreateBitmap(5, 3, 1, 32, nullptr);
    SelectObject(dc, bm);
    PatBlt(dc, 0, 0, 5, 3, WHITENESS);
    ScratchFolder folder;
    std::string path = folder.File("gdi_png_test.png");
    ASSERT_TRUE(TrvSaveDCPng(dc, path.c_str()));
    std::ifstream f(path, std::ios::binary);
    // The first 24 bytes hold the 8-byte signature, then the IHDR chunk's 4-byte length, 4-byte
    // type, 4-byte width and 4-byte height.
    std::vector<unsigned char> head(24);
    f.read(reinterpret_cast<char*>(head.data()), 24);
    // Signature, then the IHDR chunk with width 5 and height 3 (big-endian).
    EXPECT_EQ(std::vector<unsigned char>(head.begin(), head.begin() + 8),
              (std::vector<unsigned char>{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}));
    // Bytes 8 to 11, the chunk length, are skipped; the comparison starts at the chunk type.
    EXPECT_EQ(std::vector<unsigned char>(head.begin() + 12, head.end()),
              (std::vector<unsigned char>{'I', 'H', 'D', 'R', 0, 0, 0, 5, 0, 0, 0, 3}));
    // An unwritable path and a bad context both make the save functions return false.
    EXPECT_FALSE(TrvSaveBitmapPng(bm, "/nonexistent-folder/x.png"));
    EXPECT_FALSE(TrvSaveDCPng(kBadDc, path.c_str()));
    DeleteDC(dc);
    DeleteObject(bm);
}

} // namespace

namespace {

TEST(GdiObjects, ColourManagementSettingsAreKeptPerContext) {
    HDC dc = CreateCompatibleDC(nullptr);
    // A fresh context starts with colour management off. SetICMMode returns the previous mode, and
    // ICM_QUERY reads the mode without changing it.
    EXPECT_EQ(SetICMMode(dc, ICM_QUERY), ICM_OFF);
    EXPECT_EQ(SetICMMode(dc, ICM_ON), ICM_OFF);
    EXPECT_EQ(SetICMMode(dc, ICM_QUERY), ICM_ON);
    DWORD size = 0;
    // Asking for the profile name with a zero size and no buffer fails with
    // ERROR_INSUFFICIENT_BUFFER.
    EXPECT_FALSE(GetICMProfileW(dc, &size, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    std::u16string profile = u"C:\\Windows\\System32\\spool\\drivers\\color\\card.icc";
    ASSERT_TRUE(SetICMProfileW(dc, profile.data()));
    size = 0;
    GetICMProfileW(dc, &size, nullptr);
    // The size reported includes the terminating null, so it is the profile's length plus one.
    EXPECT_EQ(size, profile.size() + 1);
    std::vector<WCHAR> name(size);
    ASSERT_TRUE(GetICMProfileW(dc, &size, name.data()));
    EXPECT_EQ(std::u16string(name.data()), profile);
    // A bad context returns 0 and sets ERROR_INVALID_HANDLE.
    EXPECT_EQ(SetICMMode(kBadDc, ICM_ON), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    DeleteDC(dc);
}

} // namespace

namespace {

TEST(GdiObjects, CompatibleBitmapsTakeTheFormatTheContextGives) {
    // A fresh memory context holds a monochrome bitmap: bitmaps compatible with it are
    // monochrome; a device-independent bitmap becomes one of the device's (screen) format.
    HDC mem = CreateCompatibleDC(nullptr);
    BITMAP b{};
    HBITMAP compat = CreateCompatibleBitmap(mem, 4, 4);
    GetObjectW(compat, sizeof(b), &b);
    EXPECT_EQ(b.bmBitsPixel, 1);
    struct {
        BITMAPINFOHEADER h;
    } bi{{sizeof(BITMAPINFOHEADER), 1, 1, 1, 24, BI_RGB, 0, 0, 0, 0, 0}};
    // The pixel is stored blue, green, red, so 10, 20, 30 must read back as RGB(30, 20, 10). The
    // fourth byte is the row padding.
    BYTE px[4] = {10, 20, 30, 0};
    HBITMAP dib = CreateDIBitmap(mem, &bi.h, CBM_INIT, px, reinterpret_cast<BITMAPINFO*>(&bi), DIB_RGB_COLORS);
    GetObjectW(dib, sizeof(b), &b);
    // The device-dependent bitmap comes out 32 bits per pixel even though the source data is
    // 24-bit.
    EXPECT_EQ(b.bmBitsPixel, 32);
    SelectObject(mem, dib);
    EXPECT_EQ(GetPixel(mem, 0, 0), RGB(30, 20, 10));
    DeleteDC(mem);
    DeleteObject(compat);
    DeleteObject(dib);
}

} // namespace
