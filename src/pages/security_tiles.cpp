// The tiles of the patch position and the watermark map, drawn from the bitmap library.
#include "src/pages/security_tiles.h"

#include <algorithm>
#include <cstdio>

#include "src/controls/bitmap_library.h"

int SecurityTileNumber(int id) {
    return id >= SECURITY_FIRST_TILE && id <= SECURITY_LAST_TILE ? id - (SECURITY_FIRST_TILE - 1) : 0;
}

namespace {

// A disabled tile: its picture laid under the dialog's face colour, so that it reads as one that
// takes no click.
void WashOut(HDC dc, const RECT& r) {
    HDC face = CreateCompatibleDC(dc);
    HBITMAP pixel = CreateCompatibleBitmap(dc, 1, 1);
    HGDIOBJ old = SelectObject(face, pixel);
    SetPixel(face, 0, 0, GetSysColor(COLOR_3DFACE));
    const BLENDFUNCTION blend = {AC_SRC_OVER, 0, 170, 0};
    AlphaBlend(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, face, 0, 0, 1, 1, blend);
    SelectObject(face, old);
    DeleteObject(pixel);
    DeleteDC(face);
}

} // namespace

void DrawSecurityTile(const DRAWITEMSTRUCT* item, BOOL on, BOOL numbered, BOOL modern, int dpiClass) {
    const int dpi = std::clamp(dpiClass, 0, 2);
    static constexpr POINT kShift[3] = {{0, -2}, {-3, 0}, {-1, -2}};
    RECT r = item->rcItem;
    OffsetRect(&r, kShift[dpi].x, kShift[dpi].y);
    const WORD bitmapId = static_cast<WORD>(on ? (modern ? 12191 + dpi : 12190) : (modern ? 12181 + dpi : 12180));
    if (HBITMAP bitmap = LoadLibraryBitmap(bitmapId)) {
        HDC source = CreateCompatibleDC(item->hDC);
        HGDIOBJ old = SelectObject(source, bitmap);
        BITMAP info = {};
        GetObjectW(bitmap, sizeof(info), &info);
        // The tile's picture covers its button, an "on" tile a pixel further right and down.
        const int offset = on ? 1 : 0;
        const int oldStretch = SetStretchBltMode(item->hDC, COLORONCOLOR);
        StretchBlt(item->hDC, r.left + offset, r.top + offset, r.right - r.left - 1, r.bottom - r.top - 1, source, 0, 0,
                   info.bmWidth, info.bmHeight, SRCCOPY);
        SetStretchBltMode(item->hDC, oldStretch);
        SelectObject(source, old);
        DeleteDC(source);
        DeleteObject(bitmap);
    }
    const BOOL disabled = (item->itemState & ODS_DISABLED) != 0;
    if (disabled) WashOut(item->hDC, item->rcItem);
    if (!numbered) return;
    const int number = SecurityTileNumber(item->CtlID);
    char digits[8];
    std::snprintf(digits, sizeof(digits), "%d", number);
    WCHAR text[8] = {};
    for (int i = 0; digits[i]; ++i) text[i] = static_cast<WCHAR>(digits[i]);
    const int oldMode = SetBkMode(item->hDC, TRANSPARENT);
    const COLORREF oldColour = disabled ? SetTextColor(item->hDC, GetSysColor(COLOR_GRAYTEXT)) : 0;
    DrawTextW(item->hDC, text, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (disabled) SetTextColor(item->hDC, oldColour);
    SetBkMode(item->hDC, oldMode);
}
