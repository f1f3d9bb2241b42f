// Painting a picture record: a colour-adjusted image scaled to fit, a list of overlays at the
// extended card preview's positions (each with its key colour transparent), or the base with its
// key colour transparent (or stretched into the window with a margin).
#include "src/controls/driver_windows.h"
#include "src/controls/picture_record.h"

POINT ExtendedPreviewOverlayPosition[EXTENDED_PREVIEW_OVERLAYS] = {};
BOOL ExtendedPreviewOverlayGrey[EXTENDED_PREVIEW_OVERLAYS] = {};

namespace {

SIZE SizeOf(HBITMAP bitmap) {
    BITMAP info = {};
    GetBitmapInfo(&info, nullptr, bitmap);
    return SIZE{info.bmWidth, info.bmHeight};
}

// Stretches a bitmap into the DC through a memory DC (at its own size it is a copy; in HALFTONE
// mode the DC's colour adjustment applies).
void Blit(HDC dc, int x, int y, int cx, int cy, HBITMAP bitmap, int sx, int sy, int scx, int scy,
          DWORD rop) {
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(source, bitmap);
    StretchBlt(dc, x, y, cx, cy, source, sx, sy, scx, scy, rop);
    SelectObject(source, old);
    DeleteDC(source);
}

void Whiten(HDC dc, const RECT& area) {
    FillRect(dc, &area, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
}

void PaintAdjusted(HDC dc, const RECT& client, const PictureRecord& r) {
    if (!r.AdjustedImage) return;
    const SIZE image = SizeOf(r.AdjustedImage);
    if (image.cx <= 0 || image.cy <= 0) return;
    const float scaleX = float(client.right) / float(image.cx);
    const float scaleY = float(client.bottom) / float(image.cy);
    const float scale = scaleX < scaleY ? scaleX : scaleY;
    const int cx = int(float(image.cx) * scale), cy = int(float(image.cy) * scale);
    SetColorAdjustment(dc, r.ColourAdjustment);
    if (r.ClearFirst) Whiten(dc, client);
    Blit(dc, (client.right - cx) / 2, (client.bottom - cy) / 2, cx, cy, r.AdjustedImage, 0, 0,
         image.cx, image.cy, SRCCOPY);
}

// The overlays are laid out on the first one (the card's ground); a window smaller than it shows
// them all scaled down alike, so that the whole card stays in view.
float OverlayScale(const RECT& client, const PictureRecord& r) {
    const SIZE ground = r.OverlayCount > 0 && r.Overlays[0] ? SizeOf(r.Overlays[0]) : SIZE{0, 0};
    float scale = 1.0f;
    if (ground.cx > client.right && ground.cx > 0) scale = float(client.right) / float(ground.cx);
    if (ground.cy > client.bottom && ground.cy > 0 && float(client.bottom) / float(ground.cy) < scale)
        scale = float(client.bottom) / float(ground.cy);
    return scale;
}

int Scale(int value, float scale) { return int(float(value) * scale + 0.5f); }

void PaintOverlays(HDC dc, const RECT& client, const PictureRecord& r) {
    const float scale = OverlayScale(client, r);
    for (int i = 0; i < r.OverlayCount && i < PICTURE_MAX_OVERLAYS; ++i) {
        if (!r.Overlays[i]) continue;
        const BOOL slot = i < EXTENDED_PREVIEW_OVERLAYS;
        COLORADJUSTMENT adjustment = {};
        GetColorAdjustment(dc, &adjustment);
        adjustment.caColorfulness = slot && ExtendedPreviewOverlayGrey[i] ? -100 : 0;
        SetColorAdjustment(dc, &adjustment);
        const POINT at = slot ? ExtendedPreviewOverlayPosition[i] : POINT{0, 0};
        const SIZE size = SizeOf(r.Overlays[i]);
        const int x = Scale(at.x, scale), y = Scale(at.y, scale), cx = Scale(size.cx, scale), cy = Scale(size.cy, scale);
        // The key colour is transparent: the mask keeps what lies under it, the overlay (black
        // there) is ORed over the rest.
        if (r.OverlayMasks[i]) {
            const int mode = SetStretchBltMode(dc, COLORONCOLOR);
            Blit(dc, x, y, cx, cy, r.OverlayMasks[i], 0, 0, size.cx, size.cy, SRCAND);
            SetStretchBltMode(dc, mode);
        }
        Blit(dc, x, y, cx, cy, r.Overlays[i], 0, 0, size.cx, size.cy, r.OverlayMasks[i] ? SRCPAINT : SRCCOPY);
    }
}

void PaintBase(HDC dc, const RECT& client, const PictureRecord& r) {
    if (!r.Base) return;
    if (r.Fit) {
        const SIZE base = SizeOf(r.Base);
        Whiten(dc, client);
        Blit(dc, PICTURE_FIT_MARGIN, PICTURE_FIT_MARGIN, client.right - 2 * PICTURE_FIT_MARGIN,
             client.bottom - 2 * PICTURE_FIT_MARGIN, r.Base, 0, 0, base.cx, base.cy, SRCAND);
        return;
    }
    const int sx = r.StripOffset * PICTURE_STRIP_STEP;
    if (r.Mask)
        Blit(dc, 0, 0, PICTURE_DRAW_WIDTH, PICTURE_DRAW_HEIGHT, r.Mask, sx, 0, PICTURE_DRAW_WIDTH,
             PICTURE_DRAW_HEIGHT, SRCAND);
    Blit(dc, 0, 0, PICTURE_DRAW_WIDTH, PICTURE_DRAW_HEIGHT, r.Base, sx, 0, PICTURE_DRAW_WIDTH,
         PICTURE_DRAW_HEIGHT, SRCPAINT);
}

} // namespace

void PaintPreview(HWND window, HDC dc, const PictureRecord& record) {
    RECT client = {};
    GetClientRect(window, &client);
    const int previous = GetStretchBltMode(dc);
    if (record.ColourAdjustment) {
        SetStretchBltMode(dc, HALFTONE);
        PaintAdjusted(dc, client, record);
    } else if (record.OverlayCount > 0) {
        SetStretchBltMode(dc, HALFTONE);
        PaintOverlays(dc, client, record);
    } else {
        if (record.Fit) SetStretchBltMode(dc, HALFTONE);
        PaintBase(dc, client, record);
    }
    SetStretchBltMode(dc, previous);
}

void RefreshPictureNow(HWND window) {
    WithPictureRecord(window, [](PictureRecord& r) { r.ClearFirst = 1; });
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
    WithPictureRecord(window, [](PictureRecord& r) { r.ClearFirst = 0; });
}

BOOL AttachPictureRecord(HWND window) {
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(PictureRecord));
    if (!memory) return FALSE;
    SetWindowLongPtrW(window, 0, reinterpret_cast<LONG_PTR>(memory));
    return TRUE;
}

void DetachPictureRecord(HWND window) {
    HGLOBAL memory = reinterpret_cast<HGLOBAL>(GetWindowLongPtrW(window, 0));
    SetWindowLongPtrW(window, 0, 0);
    if (memory) GlobalFree(memory);
}
