// Painting and PNG output: a dialog written as PNG shows its frame, background and controls;
// repainting a parent repaints the children over it; children draw only inside themselves;
// WM_PAINT comes when the queue is idle; the screen setting decides metrics and resolution;
// text on windows is anti-aliased; icons are drawn with their transparency.
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "../../scratch_folder.h"
#include "plat/automation.hpp"
#include "plat/image.hpp"
#include "windows_fixture.hpp"

namespace {

using namespace wintest;

class Paint : public WindowsTest {
protected:
    void SetUp() override {
        WindowsTest::SetUp();
        WNDCLASSEXW wc{sizeof(wc)};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        wc.lpszClassName = u"TrvTestPicture";
        RegisterClassExW(&wc);
    }
    std::string PngPath(const std::string& name) { return scratch_.File(name); }
    // The picture of a window as written to PNG.
    std::unique_ptr<plat::Image> Picture(HWND w, const std::string& name) {
        std::string path = PngPath(name);
        EXPECT_TRUE(TrvSaveWindowPng(w, path.c_str()));
        std::u16string wide(path.begin(), path.end());
        return plat::Image::Load(wide);
    }
    static COLORREF At(const plat::Image& image, LONG x, LONG y) {
        const BYTE* p = &image.Pixels()[(size_t(y) * image.Width() + size_t(x)) * 4];
        return RGB(p[2], p[1], p[0]);
    }
    // A point of a dialog's client area in dialog units, in the coordinates of its picture.
    static POINT InPicture(HWND dialog, LONG x, LONG y) {
        RECT r{x, y, x, y}, w;
        MapDialogRect(dialog, &r);
        POINT p{r.left, r.top};
        ClientToScreen(dialog, &p);
        GetWindowRect(dialog, &w);
        return POINT{p.x - w.left, p.y - w.top};
    }

private:
    ScratchFolder scratch_;
};

TEST_F(Paint, ADialogIsWrittenAsAPngThatShowsItsControls) {
    HWND d = CreateDialogParamW(TestModule(), MAKEINTRESOURCEW(IDD_CONTROLS), nullptr,
                                [](HWND, UINT m, WPARAM, LPARAM) -> INT_PTR { return m == WM_INITDIALOG; }, 0);
    ASSERT_TRUE(d);
    ShowWindow(d, SW_SHOW);
    auto image = Picture(d, "controls.png");
    ASSERT_TRUE(image);
    RECT w;
    GetWindowRect(d, &w);
    EXPECT_EQ(image->Width(), UINT(w.right - w.left));
    EXPECT_EQ(image->Height(), UINT(w.bottom - w.top));
    POINT black = InPicture(d, 134, 89);   // the middle of the black rectangle at 124, 84 (20 x 10)
    POINT face = InPicture(d, 196, 12);    // dialog background, right of every control
    POINT caption{GetSystemMetrics(SM_CXDLGFRAME) + 2, GetSystemMetrics(SM_CYDLGFRAME) + 2};
    EXPECT_EQ(At(*image, black.x, black.y), GetSysColor(COLOR_WINDOWFRAME));
    EXPECT_EQ(At(*image, face.x, face.y), GetSysColor(COLOR_BTNFACE));
    COLORREF bar = At(*image, caption.x, caption.y), active = GetSysColor(COLOR_ACTIVECAPTION);
    for (int shift : {0, 8, 16}) // the caption's gradient starts at the active caption colour
        EXPECT_NEAR(int((bar >> shift) & 0xFF), int((active >> shift) & 0xFF), 2);

    // Repainting the dialog repaints its children over its background.
    InvalidateRect(d, nullptr, TRUE);
    auto again = Picture(d, "controls-again.png");
    ASSERT_TRUE(again);
    EXPECT_EQ(At(*again, black.x, black.y), GetSysColor(COLOR_WINDOWFRAME));
    EXPECT_EQ(image->Pixels(), again->Pixels());

    // A child alone.
    HWND item = GetDlgItem(d, IDC_BLACK);
    RECT r;
    GetWindowRect(item, &r);
    auto part = Picture(item, "black.png");
    ASSERT_TRUE(part);
    EXPECT_EQ(part->Width(), UINT(r.right - r.left));
    EXPECT_EQ(At(*part, 0, 0), GetSysColor(COLOR_WINDOWFRAME));
}

LRESULT Spill(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(w, &ps);
        RECT wide{-50, -50, 500, 500}; // far beyond the window
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        FillRect(dc, &wide, red);
        DeleteObject(red);
        EndPaint(w, &ps);
        return 0;
    }
    return DefWindowProcW(w, m, wp, lp);
}

TEST_F(Paint, ChildrenDrawOnlyInsideThemselves) {
    WNDCLASSEXW wc{sizeof(wc)};
    wc.lpfnWndProc = Spill;
    wc.lpszClassName = u"TrvSpill";
    RegisterClassExW(&wc);
    HWND top = Recorder(nullptr, WS_POPUP | WS_VISIBLE);
    SetWindowPos(top, nullptr, 0, 0, 100, 80, SWP_NOZORDER);
    HWND child = CreateWindowExW(0, u"TrvSpill", u"", WS_CHILD | WS_VISIBLE, 30, 20, 20, 10, top, nullptr, nullptr, nullptr);
    ASSERT_TRUE(child);
    auto image = Picture(top, "spill.png");
    ASSERT_TRUE(image);
    EXPECT_EQ(At(*image, 35, 25), RGB(255, 0, 0));
    for (POINT outside : {POINT{29, 25}, POINT{50, 25}, POINT{35, 19}, POINT{35, 30}, POINT{0, 0}})
        EXPECT_EQ(At(*image, outside.x, outside.y), GetSysColor(COLOR_WINDOW)) << outside.x << "," << outside.y;
}

TEST_F(Paint, PaintComesWhenTheQueueIsIdle) {
    HWND w = Recorder(nullptr, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    PostMessageW(w, WM_APP, 0, 0);
    MSG m;
    ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, UINT(WM_APP)); // posted messages come first
    ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, UINT(WM_PAINT));
    EXPECT_EQ(m.hwnd, w);
    DispatchMessageW(&m);
    EXPECT_FALSE(PeekMessageW(&m, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)); // validated
    RECT part{1, 1, 5, 5};
    InvalidateRect(w, &part, FALSE);
    ASSERT_TRUE(PeekMessageW(&m, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE));
    EXPECT_TRUE(GetUpdateRect(w, &part, FALSE));
    UpdateWindow(w);
    EXPECT_FALSE(GetUpdateRect(w, &part, FALSE));
}

// A pump may leave paints for later (PeekMessage's PM_QS_ kinds), and a test that only looks at
// some states has each painted once, when it looks.
TEST_F(Paint, PaintsCanWaitUntilTheWindowIsLookedAt) {
    HWND w = Recorder(nullptr, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    PostMessageW(w, WM_APP, 0, 0);
    MSG m;
    const UINT noPaints = PM_REMOVE | PM_QS_INPUT | PM_QS_POSTMESSAGE | PM_QS_SENDMESSAGE;
    ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, noPaints));
    EXPECT_EQ(m.message, UINT(WM_APP));
    EXPECT_FALSE(PeekMessageW(&m, nullptr, 0, 0, noPaints));
    ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE | PM_QS_PAINT));
    EXPECT_EQ(m.message, UINT(WM_PAINT));
    DispatchMessageW(&m);

    auto paints = [&] { return int(MessagesOf(w, {WM_PAINT}).size()); };
    namespace au = plat::automation;
    au::Reset();
    au::PaintWhenLookedAt(true);
    au::Dialog d(w);
    const int before = paints();
    for (int i = 0; i < 3; ++i) {
        InvalidateRect(w, nullptr, TRUE);
        d.Pump();
    }
    EXPECT_EQ(paints(), before);
    EXPECT_TRUE(GetUpdateRect(w, nullptr, FALSE));
    ASSERT_TRUE(d.SavePng(PngPath("looked-at.png")));
    EXPECT_EQ(paints(), before + 1);
    EXPECT_FALSE(GetUpdateRect(w, nullptr, FALSE));
    au::Reset(); // paints at each pump again
    InvalidateRect(w, nullptr, TRUE);
    d.Pump();
    EXPECT_EQ(paints(), before + 2);
}

TEST_F(Paint, TheScreenSettingDecidesMetricsAndResolution) {
    HWND at96 = CreateDialogParamW(TestModule(), u"NAMED", nullptr, [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; }, 0);
    ASSERT_TRUE(TrvSetScreen(1280, 1024, 120));
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1280);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1024);
    HDC screen = GetDC(nullptr);
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSX), 120);
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), 120);
    ReleaseDC(nullptr, screen);
    HWND at120 = CreateDialogParamW(TestModule(), u"NAMED", nullptr, [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; }, 0);
    HDC dc = GetDC(at120);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 120);
    ReleaseDC(at120, dc);
    RECT a, b;
    GetClientRect(at96, &a);
    GetClientRect(at120, &b);
    EXPECT_GT(b.right, a.right); // the same dialog units are more pixels
    SetLastError(0);
    EXPECT_FALSE(TrvSetScreen(1280, 1024, 20));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

// Text on a window is drawn anti-aliased (a glyph's edges take shades between the text and the
// ground, so thin strokes keep their shape), unless the font asks for plain glyphs; text on a
// memory bitmap keeps one-bit glyphs, exact for what reads it back pixel by pixel.
TEST_F(Paint, TextOnWindowsIsAntiAliasedAndOnBitmapsIsNot) {
    // The shades between black and white in a picture's rectangle, and whether it has black.
    auto shades = [](auto pixelAt, RECT area, bool* black) {
        int between = 0;
        for (LONG y = area.top; y < area.bottom; ++y)
            for (LONG x = area.left; x < area.right; ++x) {
                const COLORREF c = pixelAt(x, y);
                if (c == RGB(0, 0, 0)) *black = true;
                else if (c != RGB(255, 255, 255)) ++between;
            }
        return between;
    };
    for (BYTE quality : {BYTE(DEFAULT_QUALITY), BYTE(NONANTIALIASED_QUALITY)}) {
        HWND w = CreateWindowExW(0, u"TrvTestPicture", u"", WS_POPUP | WS_VISIBLE, 0, 0, 200, 40, nullptr,
                                 nullptr, nullptr, nullptr);
        ASSERT_TRUE(w);
        UpdateWindow(w);
        HFONT font = CreateFontW(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, quality, 0,
                                 u"Verdana");
        HDC dc = GetDC(w);
        HGDIOBJ old = SelectObject(dc, font);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(0, 0, 0));
        TextOutW(dc, 4, 4, u"Sawtooth", 8);
        SelectObject(dc, old);
        ReleaseDC(w, dc);
        auto image = Picture(w, "text.png");
        ASSERT_TRUE(image);
        bool black = false;
        const int between = shades([&](LONG x, LONG y) { return At(*image, x, y); }, RECT{0, 0, 200, 40}, &black);
        EXPECT_TRUE(black) << int(quality);
        if (quality == NONANTIALIASED_QUALITY) EXPECT_EQ(between, 0);
        else EXPECT_GT(between, 20);
        DestroyWindow(w);
        DeleteObject(font);
    }
    HDC memory = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(200, 40, 1, 32, nullptr);
    SelectObject(memory, bitmap);
    PatBlt(memory, 0, 0, 200, 40, WHITENESS);
    HFONT font = CreateFontW(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0, u"Verdana");
    HGDIOBJ old = SelectObject(memory, font);
    SetBkMode(memory, TRANSPARENT);
    TextOutW(memory, 4, 4, u"Sawtooth", 8);
    SelectObject(memory, old);
    bool black = false;
    EXPECT_EQ(shades([&](LONG x, LONG y) { return GetPixel(memory, x, y); }, RECT{0, 0, 200, 40}, &black), 0);
    EXPECT_TRUE(black);
    DeleteDC(memory);
    DeleteObject(bitmap);
    DeleteObject(font);
}

TEST_F(Paint, IconsAreDrawnWithTheirMask) {
    // A 2 x 2 icon image: a BITMAPINFOHEADER of twice the height, 32-bit colours without alpha
    // (bottom row first), then the AND mask, one bit per pixel in rows of four bytes; the top
    // left pixel is transparent.
    std::vector<BYTE> data(40 + 2 * 2 * 4 + 2 * 4, 0);
    BITMAPINFOHEADER h{40, 2, 4, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    std::memcpy(data.data(), &h, 40);
    const DWORD colours[4] = {0x0000FF00, 0x000000FF, 0x00FF0000, 0x00FF0000}; // green, blue; red, red
    std::memcpy(&data[40], colours, sizeof(colours));
    data[40 + 16 + 0] = 0x00; // bottom row: both opaque
    data[40 + 16 + 4] = 0x80; // top row: the left pixel transparent
    HICON icon = CreateIconFromResourceEx(data.data(), DWORD(data.size()), TRUE, 0x00030000, 0, 0, 0);
    ASSERT_TRUE(icon);
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bm = CreateBitmap(2, 2, 1, 32, nullptr);
    SelectObject(dc, bm);
    PatBlt(dc, 0, 0, 2, 2, WHITENESS);
    ASSERT_TRUE(DrawIconEx(dc, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL));
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(dc, 1, 0), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dc, 0, 1), RGB(0, 255, 0));
    EXPECT_EQ(GetPixel(dc, 1, 1), RGB(0, 0, 255));
    DeleteDC(dc);
    DeleteObject(bm);
    EXPECT_TRUE(DestroyIcon(icon));
    SetLastError(0);
    EXPECT_FALSE(DestroyIcon(icon));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_CURSOR_HANDLE));
    // System pictures are shared and never destroyed.
    HICON warning = LoadIconW(nullptr, IDI_WARNING);
    EXPECT_TRUE(warning);
    EXPECT_EQ(LoadIconW(nullptr, IDI_WARNING), warning);
    EXPECT_TRUE(DestroyIcon(warning));
    EXPECT_EQ(LoadIconW(nullptr, IDI_WARNING), warning);
}

// An icon image of one colour: header, colours (bottom row first) and an all-zero AND mask.
std::vector<BYTE> SolidIconImage(int size, DWORD colour) {
    size_t maskStride = ((size_t(size) + 31) / 32) * 4;
    std::vector<BYTE> data(40 + size_t(size) * size * 4 + maskStride * size, 0);
    BITMAPINFOHEADER h{40, size, 2 * size, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    std::memcpy(data.data(), &h, 40);
    for (int i = 0; i < size * size; ++i) std::memcpy(&data[40 + size_t(i) * 4], &colour, 4);
    return data;
}

TEST_F(Paint, IconFilesGiveTheEntryNearestTheWantedSize) {
    // An icon file: the directory (reserved 0, type 1, two entries of 16 bytes), then the images.
    auto small = SolidIconImage(16, 0x00FF0000), large = SolidIconImage(32, 0x000000FF);
    std::vector<BYTE> file{0, 0, 1, 0, 2, 0};
    auto entry = [&](BYTE size, const std::vector<BYTE>& image, DWORD offset) {
        BYTE e[16] = {size, size, 0, 0, 1, 0, 32, 0};
        DWORD bytes = DWORD(image.size());
        std::memcpy(e + 8, &bytes, 4);
        std::memcpy(e + 12, &offset, 4);
        file.insert(file.end(), e, e + 16);
    };
    entry(16, small, 6 + 32);
    entry(32, large, DWORD(6 + 32 + small.size()));
    file.insert(file.end(), small.begin(), small.end());
    file.insert(file.end(), large.begin(), large.end());
    std::string path = PngPath("two.ico");
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(f);
    std::fwrite(file.data(), 1, file.size(), f);
    std::fclose(f);
    std::u16string wide(path.begin(), path.end());
    for (int size : {16, 32}) {
        auto icon = static_cast<HICON>(LoadImageW(nullptr, wide.c_str(), IMAGE_ICON, size, size, LR_LOADFROMFILE));
        ASSERT_TRUE(icon) << size;
        ICONINFO info{};
        ASSERT_TRUE(GetIconInfo(icon, &info));
        BITMAP bm{};
        GetObjectW(info.hbmColor, sizeof(bm), &bm);
        EXPECT_EQ(bm.bmWidth, size);
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, info.hbmColor);
        EXPECT_EQ(GetPixel(dc, size / 2, size / 2), size == 16 ? RGB(255, 0, 0) : RGB(0, 0, 255));
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
        DestroyIcon(icon);
    }
}

} // namespace
