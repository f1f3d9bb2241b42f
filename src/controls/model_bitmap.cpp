// The palette pictures of the bitmap library: which bitmap shows a model's printer or its large
// picture, and how it becomes a palette and a device-dependent bitmap of the screen.
#include <cstring>
#include <initializer_list>

#include "src/controls/bitmap_library.h"
#include "src/controls/driver_windows.h"
#include "plat/kernel.h"
#include "plat/resource.h"

// Anchor for PlacePrinterPictureWindow: with the modern look it is the picture's top-left corner,
// with the classic look its centre.
POINT PrinterPicturePoint = {};

namespace {

#define SAMPLE_PICTURE_ID 12302
// Caps the colour table: FindPicture rejects larger tables, so the fixed palette storage in
// MakePalette always has room.
#define MAX_PALETTE_COLOURS 256

// Printer pictures by model: the classic and the modern look.
struct PrinterPictureRow {
    SHORT Model;
    WORD Classic;
    WORD Modern;
};
// Searched in order by PrinterPictureId, but only for models that the model 0, 23/31 and 34–42
// cases have not already taken.
const PrinterPictureRow kPrinterPictures[] = {
    {1, 23553, 24353},  {7, 23501, 24330},  {8, 23502, 24331},  {9, 23600, 24360},
    {10, 23450, 24317}, {11, 23503, 24332}, {12, 23505, 24334}, {13, 23507, 24338},
    {14, 23602, 24362}, {15, 23603, 24363}, {16, 23508, 24339}, {17, 23453, 24320},
    {18, 23601, 24361}, {19, 23504, 24333}, {20, 23451, 24318}, {21, 23452, 24319},
    {22, 23455, 24374}, {24, 23510, 24341}, {25, 23650, 24370}, {26, 23651, 24371},
    {27, 23509, 24340}, {28, 23653, 24373}, {29, 23652, 24372}, {30, 23454, 24321},
    {32, 23511, 24364}, {33, 23512, 24342}, {43, 23664, 24385}, {44, 23663, 24386},
    {45, 23604, 24365}, {46, 23665, 24387}, {47, 23554, 24322}, {48, 23666, 24366},
    {49, 23667, 24388}, {50, 23668, 24323}, {51, 23669, 24324}, {52, 23670, 24325},
    {53, 23500, 24375}, {54, 23555, 24389},
};
// Models found nowhere get the same pair of ids as model 10's row.
#define OTHER_PRINTER_CLASSIC 23450
#define OTHER_PRINTER_MODERN 24317

bool IsOneOf(SHORT model, std::initializer_list<int> models) {
    for (int m : models)
        if (m == model) return true;
    return false;
}

// Model 0 picks by variant: variants 1–3 give offsets 0–2, and any other variant gives 0. For
// example, variant 2 with the modern look gives 24350 + 1 = 24351.
WORD PrinterPictureId(SHORT model, SHORT variant, BOOL modern, SHORT dpiClass) {
    if (model == 0) {
        const int v = variant >= 1 && variant <= 3 ? variant - 1 : 0;
        return WORD((modern ? 24350 : 23550) + v);
    }
    // With the modern look only, dpiClass matters: 0 selects one id, and any other value the next.
    if (model == 23 || model == 31) return modern ? (dpiClass == 0 ? 23126 : 23127) : 23506;
    // Models 34–42 map onto consecutive ids. For example, model 36 classic gives 23654 + 2 =
    // 23656.
    if (model >= 34 && model <= 42) return WORD((modern ? 24376 : 23654) + (model - 34));
    for (const PrinterPictureRow& row : kPrinterPictures)
        if (row.Model == model) return modern ? row.Modern : row.Classic;
    return modern ? OTHER_PRINTER_MODERN : OTHER_PRINTER_CLASSIC;
}

// The first list containing the model wins; every other model gets 20001.
WORD LargePictureId(SHORT model) {
    if (IsOneOf(model, {11, 18, 19, 20, 28})) return 20002;
    if (IsOneOf(model, {12, 21, 26})) return 20005;
    if (IsOneOf(model, {13, 14, 29})) return 20004;
    if (IsOneOf(model, {15, 16, 17, 27, 30, 43, 54})) return 20006;
    if (IsOneOf(model, {23, 31})) return 20003;
    if (model == 24) return 20007;
    if (IsOneOf(model, {32, 33, 45, 46, 47, 52})) return 20009;
    if (model == 34) return 20010;
    if (IsOneOf(model, {35, 36, 40, 41})) return 20011;
    if (model == 37) return 20012;
    if (model == 38) return 20013;
    if (model == 39) return 20014;
    if (model == 44) return 20025;
    if (IsOneOf(model, {48, 49, 50})) return 20026;
    if (model == 51) return 20027;
    return 20001;
}

// The packed picture of a bitmap resource: header, colour table and bits, with the number of
// colours and the size of the bits; FALSE when the resource is missing or shorter than it says.
struct PackedPicture {
    // Points into the locked resource, which stays valid while the bitmap library module is
    // loaded.
    const BYTE* Data;
    // A copy of the resource header, with biSizeImage filled in when the resource leaves it 0.
    BITMAPINFOHEADER Header;
    // Colour table entries: biClrUsed, or 2^bitcount for formats up to 8 bits. Otherwise it is 0,
    // which means no table.
    DWORD Colours;
};

BOOL FindPicture(WORD id, PackedPicture* picture) {
    HMODULE library = LoadBitmapLibrary();
    // Each step runs only if the one before it succeeded, so a missing library or id ends with
    // data null and returns FALSE.
    HRSRC resource = library ? FindResourceW(library, MAKEINTRESOURCEW(id), RT_BITMAP) : nullptr;
    HGLOBAL loaded = resource ? LoadResource(library, resource) : nullptr;
    const auto* data = loaded ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
    const DWORD size = resource ? SizeofResource(library, resource) : 0;
    if (!data || size < sizeof(BITMAPINFOHEADER)) return FALSE;
    BITMAPINFOHEADER header;
    std::memcpy(&header, data, sizeof(header));
    // A biSize larger than the structure is allowed: the colour table is then found at biSize, not
    // right after the copied fields.
    if (header.biWidth <= 0 || header.biHeight == 0 || header.biSize < sizeof(header)) return FALSE;
    // Only palette formats carry a table of their own size; the others use biClrUsed alone.
    DWORD colours = header.biClrUsed;
    // For example, 8 bits with biClrUsed 0 gives 256 entries. A 24-bit picture with biClrUsed 0
    // keeps 0.
    if (colours == 0 && header.biBitCount <= 8) colours = 1u << header.biBitCount;
    if (colours > MAX_PALETTE_COLOURS) return FALSE;
    // A negative height marks a top-down picture; the row count is its absolute value.
    const DWORD rows = DWORD(header.biHeight < 0 ? -header.biHeight : header.biHeight);
    if (header.biSizeImage == 0)
        header.biSizeImage = ((DWORD(header.biBitCount) * DWORD(header.biWidth) + 31) / 32) * 4 * rows;
    // The sum is computed in 64 bits, so a huge biSizeImage cannot wrap it below the resource
    // size.
    const unsigned long long needed =
        header.biSize + colours * sizeof(RGBQUAD) + static_cast<unsigned long long>(header.biSizeImage);
    if (needed > size) return FALSE;
    *picture = PackedPicture{data, header, colours};
    return TRUE;
}

// The logical palette of the picture's colour table, or the stock default palette without one.
HPALETTE MakePalette(const PackedPicture& p) {
    // The stock palette is returned here, which is why DeletePalette and ReleasePicture must never
    // delete it.
    if (p.Colours == 0) return static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
    const auto* table = reinterpret_cast<const RGBQUAD*>(p.Data + p.Header.biSize);
    BYTE storage[sizeof(LOGPALETTE) + MAX_PALETTE_COLOURS * sizeof(PALETTEENTRY)] = {};
    auto* palette = reinterpret_cast<LOGPALETTE*>(storage);
    // 0x300 is the LOGPALETTE version that CreatePalette expects.
    palette->palVersion = 0x300;
    palette->palNumEntries = WORD(p.Colours);
    for (DWORD i = 0; i < p.Colours; ++i)
        palette->palPalEntry[i] = PALETTEENTRY{table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue, 0};
    return CreatePalette(palette);
}

void DeletePalette(HPALETTE palette) {
    if (palette && palette != GetStockObject(DEFAULT_PALETTE)) DeleteObject(palette);
}

} // namespace

// Example: with the anchor at (100,80) and a 145x137 classic picture, the window goes to (28,12);
// with the modern look it goes to (100,80).
void PlacePrinterPictureWindow(HWND window, SIZE picture, BOOL modern) {
    const int x = modern ? PrinterPicturePoint.x : PrinterPicturePoint.x - picture.cx / 2;
    const int y = modern ? PrinterPicturePoint.y : PrinterPicturePoint.y - picture.cy / 2;
    SetWindowPos(window, nullptr, x, y, picture.cx, picture.cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

// The sample ignores the record. The large picture uses only the model number. The printer picture
// uses the model number, variant, look and dpiClass.
WORD ModelBitmapId(const ModelPicture* picture, int kind, BOOL modern, SHORT dpiClass) {
    if (kind == MODEL_PICTURE_SAMPLE) return SAMPLE_PICTURE_ID;
    if (kind == MODEL_PICTURE_LARGE) return LargePictureId(picture->ModelNumber);
    return PrinterPictureId(picture->ModelNumber, picture->ModelVariant, modern, dpiClass);
}

// Returns 0 on every path; success shows only as picture->Bitmap and Palette being set, and the
// caller then owns both.
int LoadModelBitmap(HDC dc, ModelPicture* picture, int kind, HWND window, BOOL modern,
                    const DriverUiContext* context) {
    // Without a context, dpiClass 0 is used.
    const SHORT dpiClass = context ? context->DpiClass : 0;
    PackedPicture p;
    if (!FindPicture(ModelBitmapId(picture, kind, modern, dpiClass), &p)) return 0;
    if (window)
        PlacePrinterPictureWindow(
            window, SIZE{p.Header.biWidth, p.Header.biHeight < 0 ? -p.Header.biHeight : p.Header.biHeight}, modern);

    // The packed picture with the header as worked out (the image size filled in).
    const SIZE_T tableBytes = p.Colours * sizeof(RGBQUAD);
    // This equals the size FindPicture checked against the resource, so the copy below stays
    // inside it.
    const SIZE_T total = p.Header.biSize + tableBytes + p.Header.biSizeImage;
    // A private copy is needed because the header must be patched, and resource memory is not
    // written to.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, total);
    auto* packed = memory ? static_cast<BYTE*>(GlobalLock(memory)) : nullptr;
    if (!packed) {
        if (memory) GlobalFree(memory);
        return 0;
    }
    std::memcpy(packed, p.Data, total);
    // Must follow the full copy: it replaces the raw header with the one holding the computed
    // biSizeImage.
    std::memcpy(packed, &p.Header, sizeof(p.Header));
    const auto* info = reinterpret_cast<const BITMAPINFO*>(packed);

    HPALETTE palette = MakePalette(p);
    // The palette is selected and realized in the foreground before CreateDIBitmap, so the colours
    // map to that palette.
    HPALETTE previous = palette ? SelectPalette(dc, palette, FALSE) : nullptr;
    if (palette) RealizePalette(dc);
    HBITMAP bitmap = CreateDIBitmap(dc, &info->bmiHeader, CBM_INIT,
                                    packed + p.Header.biSize + tableBytes, info, DIB_RGB_COLORS);
    // Reselects the old palette, so the DC does not keep the new one, which the picture's owner
    // may later delete.
    if (previous) SelectPalette(dc, previous, FALSE);
    GlobalUnlock(memory);
    GlobalFree(memory);
    // On failure the palette is deleted and the picture's fields are left as they were.
    if (!bitmap) {
        DeletePalette(palette);
        return 0;
    }
    picture->Palette = palette;
    picture->Bitmap = bitmap;
    return 0;
}

void DrawPaletteBitmap(HDC dc, HBITMAP bitmap, HPALETTE palette) {
    if (!bitmap) return;
    // Selected as a background palette (TRUE), so painting does not take the foreground palette
    // away from another window.
    HPALETTE previous = palette ? SelectPalette(dc, palette, TRUE) : nullptr;
    if (palette) RealizePalette(dc);
    BITMAP info = {};
    GetBitmapInfo(&info, nullptr, bitmap);
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(source, bitmap);
    BitBlt(dc, 0, 0, info.bmWidth, info.bmHeight, source, 0, 0, SRCCOPY);
    SelectObject(source, old);
    DeleteDC(source);
    if (previous) SelectPalette(dc, previous, TRUE);
}

// Also changes the passed bitmap: its key-coloured pixels become black, so it can be ORed over the
// result of ANDing the returned mask.
HBITMAP MakeMaskBitmap(HBITMAP bitmap, COLORREF keyColour) {
    BITMAP info = {};
    GetBitmapInfo(&info, nullptr, bitmap);
    // A null or invalid bitmap reads as size 0, because GetBitmapInfo zero-fills, so no mask is
    // made.
    if (info.bmWidth <= 0 || info.bmHeight <= 0) return nullptr;
    HBITMAP mask = CreateBitmap(info.bmWidth, info.bmHeight, 1, 1, nullptr);
    if (!mask) return nullptr;
    HDC base = CreateCompatibleDC(nullptr), monochrome = CreateCompatibleDC(nullptr);
    HGDIOBJ oldBase = SelectObject(base, bitmap), oldMask = SelectObject(monochrome, mask);
    // Colour to monochrome: the pixels of the background colour become 1.
    SetBkColor(base, keyColour);
    BitBlt(monochrome, 0, 0, info.bmWidth, info.bmHeight, base, 0, 0, SRCCOPY);
    // Monochrome back onto the base: 1 is the key colour, which XOR turns black; 0 is black,
    // which leaves the pixel as it is.
    SetTextColor(base, RGB(0, 0, 0));
    BitBlt(base, 0, 0, info.bmWidth, info.bmHeight, monochrome, 0, 0, SRCINVERT);
    SelectObject(base, oldBase);
    SelectObject(monochrome, oldMask);
    DeleteDC(base);
    DeleteDC(monochrome);
    return mask;
}

BITMAP* GetBitmapInfo(BITMAP* buffer, HWND /*window*/, HBITMAP bitmap) {
    *buffer = BITMAP{};
    if (bitmap) GetObjectW(bitmap, sizeof(BITMAP), buffer);
    return buffer;
}

// Only shrinks, keeping the aspect ratio. When it returns a new bitmap it has deleted the given
// one, so callers must keep only the returned handle.
HBITMAP FitBitmap(HBITMAP bitmap, SIZE box) {
    BITMAP info = {};
    GetBitmapInfo(&info, nullptr, bitmap);
    if (!bitmap || box.cx <= 0 || box.cy <= 0 || (info.bmWidth <= box.cx && info.bmHeight <= box.cy))
        return bitmap;
    // Example: 480x240 into a 240x200 box gives scales 0.5 and 0.833. The smaller one, 0.5, yields
    // 240x120.
    const double scaleX = double(box.cx) / info.bmWidth, scaleY = double(box.cy) / info.bmHeight;
    const double scale = scaleX < scaleY ? scaleX : scaleY;
    // Each side is at least 1 pixel, even for very thin pictures.
    const int cx = int(info.bmWidth * scale) > 0 ? int(info.bmWidth * scale) : 1;
    const int cy = int(info.bmHeight * scale) > 0 ? int(info.bmHeight * scale) : 1;
    HDC screen = GetDC(nullptr);
    // Made from the screen DC, because a bitmap compatible with a fresh memory DC would be
    // monochrome.
    HBITMAP scaled = CreateCompatibleBitmap(screen, cx, cy);
    ReleaseDC(nullptr, screen);
    // When allocation fails, the original is returned unchanged and is not deleted.
    if (!scaled) return bitmap;
    HDC source = CreateCompatibleDC(nullptr), target = CreateCompatibleDC(nullptr);
    HGDIOBJ oldSource = SelectObject(source, bitmap), oldTarget = SelectObject(target, scaled);
    // COLORONCOLOR drops rows and columns instead of blending them when shrinking.
    SetStretchBltMode(target, COLORONCOLOR);
    StretchBlt(target, 0, 0, cx, cy, source, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
    SelectObject(source, oldSource);
    SelectObject(target, oldTarget);
    DeleteDC(source);
    DeleteDC(target);
    DeleteObject(bitmap);
    return scaled;
}
