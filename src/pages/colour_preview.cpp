// The window procedure of the colour preview class TRVCOLPRV: a sample picture drawn through the
// device context's colour adjustment, with contrast, brightness, colourfulness and a gamma step
// per primary set by messages. The class is registered with the driver's other classes; the sheet
// itself creates no window of it.
#include <cstring>
#include <vector>

#include "plat/gdi.h"
#include "plat/user.h"
#include "src/controls/driver_windows.h"
#include "src/pages/colour_preview.h"
#include "src/pages/page_procs.h"

namespace {

// Gamma of a step: 1.0 plus a tenth per step, within the colour adjustment's range.
constexpr int kGammaBase = 10000;
constexpr int kGammaPerStep = 1000;
constexpr int kGammaMin = 2500;
constexpr int kGammaMax = 65000;

// One preview at a time: the sample picture with its palette and the six adjustment values.
struct ColourPreviewState {
    ModelPicture Sample;
    SHORT Contrast;
    SHORT Brightness;
    SHORT Colorfulness;
    SHORT GammaStep[3]; // red, green, blue
};
ColourPreviewState g_state = {};

WORD GammaOfStep(SHORT step) {
    int gamma = kGammaBase + kGammaPerStep * step;
    if (gamma < kGammaMin) gamma = kGammaMin;
    if (gamma > kGammaMax) gamma = kGammaMax;
    return static_cast<WORD>(gamma);
}

void DeletePicture() {
    if (g_state.Sample.Bitmap) DeleteObject(g_state.Sample.Bitmap);
    if (g_state.Sample.Palette && g_state.Sample.Palette != GetStockObject(DEFAULT_PALETTE))
        DeleteObject(g_state.Sample.Palette);
    g_state.Sample = {};
}

void Redraw(HWND window) {
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
}

// The colour sample of the bitmap library (12302) with its palette, realised for the window.
void LoadSample(HWND window) {
    DeletePicture();
    HDC dc = GetDC(window);
    LoadModelBitmap(dc, &g_state.Sample, MODEL_PICTURE_SAMPLE, nullptr, FALSE, nullptr);
    if (g_state.Sample.Palette) {
        HPALETTE old = SelectPalette(dc, g_state.Sample.Palette, FALSE);
        RealizePalette(dc);
        SelectPalette(dc, old, FALSE);
    }
    ReleaseDC(window, dc);
}

// The picture's bits drawn unscaled at the top left through StretchDIBits, so that the context's
// colour adjustment applies.
void PaintSample(HDC dc) {
    const int oldMode = SetStretchBltMode(dc, HALFTONE);
    HPALETTE halftone = CreateHalftonePalette(dc);
    HPALETTE oldPalette = halftone ? SelectPalette(dc, halftone, FALSE) : nullptr;
    if (halftone) RealizePalette(dc);

    COLORADJUSTMENT ca = {};
    ca.caSize = sizeof(ca);
    GetColorAdjustment(dc, &ca);
    ca.caContrast = g_state.Contrast;
    ca.caBrightness = g_state.Brightness;
    ca.caColorfulness = g_state.Colorfulness;
    ca.caRedGamma = GammaOfStep(g_state.GammaStep[0]);
    ca.caGreenGamma = GammaOfStep(g_state.GammaStep[1]);
    ca.caBlueGamma = GammaOfStep(g_state.GammaStep[2]);
    SetColorAdjustment(dc, &ca);

    BITMAP info = {};
    if (g_state.Sample.Bitmap && GetObjectW(g_state.Sample.Bitmap, sizeof(info), &info) && info.bmWidth > 0 &&
        info.bmHeight > 0) {
        BITMAPINFO header = {};
        header.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        header.bmiHeader.biWidth = info.bmWidth;
        header.bmiHeader.biHeight = info.bmHeight;
        header.bmiHeader.biPlanes = 1;
        header.bmiHeader.biBitCount = 24;
        header.bmiHeader.biCompression = BI_RGB;
        const size_t stride = ((static_cast<size_t>(info.bmWidth) * 24 + 31) / 32) * 4;
        std::vector<BYTE> bits(stride * static_cast<size_t>(info.bmHeight));
        if (GetDIBits(dc, g_state.Sample.Bitmap, 0, static_cast<UINT>(info.bmHeight), bits.data(),
                      &header, DIB_RGB_COLORS) > 0)
            StretchDIBits(dc, 0, 0, info.bmWidth, info.bmHeight, 0, 0, info.bmWidth,
                          info.bmHeight, bits.data(), &header, DIB_RGB_COLORS, SRCCOPY);
    }

    SetStretchBltMode(dc, oldMode);
    if (halftone) {
        SelectPalette(dc, oldPalette, FALSE);
        DeleteObject(halftone);
    }
}

} // namespace

LRESULT CALLBACK ColorPreviewWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: {
        const CREATESTRUCTW* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, 0, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        return 0;
    }
    case WM_DESTROY:
        DeletePicture();
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        if (GetWindowLongPtrW(window, 0)) PaintSample(dc);
        EndPaint(window, &ps);
        return 0;
    }
    case PM_SET_PICTURE:
        LoadSample(window);
        if (wParam) Redraw(window);
        return 0;
    case PM_REDRAW:
        if (wParam) Redraw(window);
        return 0;
    case COLOUR_PREVIEW_CONTRAST:
    case COLOUR_PREVIEW_BRIGHTNESS:
    case COLOUR_PREVIEW_COLORFULNESS:
    case COLOUR_PREVIEW_RED_GAMMA:
    case COLOUR_PREVIEW_GREEN_GAMMA:
    case COLOUR_PREVIEW_BLUE_GAMMA: {
        const SHORT value = static_cast<SHORT>(lParam);
        if (message == COLOUR_PREVIEW_CONTRAST) g_state.Contrast = value;
        else if (message == COLOUR_PREVIEW_BRIGHTNESS) g_state.Brightness = value;
        else if (message == COLOUR_PREVIEW_COLORFULNESS) g_state.Colorfulness = value;
        else g_state.GammaStep[message - COLOUR_PREVIEW_RED_GAMMA] = value;
        Redraw(window);
        return 0;
    }
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}
