// Canvases and the drawing exports. Canvases belong to the process, not to the session: closing
// the session leaves them, and the application may draw on one with its own GDI calls through the
// device context ID_CanvasInit gave it. On a resin canvas everything is drawn in white on black,
// so that whatever is drawn prints in pure black.
#include <cstring>
#include <memory>

#include "SDK/api_session.h"
#include "SDK/canvases.h"
#include "common/card_area_geometry.h"
#include "common/card_devmode.h"
#include "plat/image.hpp"

namespace {

struct Canvas {
    HDC Dc;
    HBITMAP Bitmap;
    HGDIOBJ FirstBitmap; // the memory context's own, selected back before it is deleted
    bool Portrait;       // taller than wide: its side prints portrait
    int Width, Height;
};

Canvas Canvases[CANVAS_SLOTS] = {};

constexpr COLORREF kResinInk = RGB(255, 255, 255);
constexpr int kPointsPerInch = 72;
constexpr size_t kLongestFace = LF_FACESIZE - 1;
// Computed image sizes are held to what a device coordinate can carry.
constexpr float kLargestImageSide = 32767.0f;

bool IsResinSlot(BYTE slot) {
    return slot == CANVAS_FRONT_RESIN || slot == CANVAS_BACK_RESIN;
}

// The drawing exports take slots 1, 2 and 3 as given and any other value as slot 0.
BYTE DrawingSlot(BYTE slot) {
    return slot >= 1 && slot <= 3 ? slot : CANVAS_FRONT_COLOUR;
}

COLORREF InkOf(BYTE slot, COLORREF colour) {
    return IsResinSlot(slot) ? kResinInk : colour;
}

int FontFound(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
    *reinterpret_cast<bool*>(found) = true;
    return 0;
}

bool FaceInstalled(HDC dc, const LOGFONTW& font) {
    LOGFONTW asked = font;
    bool found = false;
    EnumFontFamiliesExW(dc, &asked, FontFound, reinterpret_cast<LPARAM>(&found), 0);
    return found;
}

// Length of a face name, or more than kLongestFace when it is longer.
size_t FaceLength(LPCWSTR face) {
    size_t n = 0;
    while (n <= kLongestFace && face[n]) ++n;
    return n;
}

int ToDots(float size) {
    if (size > kLargestImageSide) return static_cast<int>(kLargestImageSide);
    if (size < -kLargestImageSide) return -static_cast<int>(kLargestImageSide);
    return static_cast<int>(size);
}

// The file's size in bytes; false when it cannot be opened.
bool FileSize(LPCWSTR path, ULONGLONG* size) {
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD high = 0;
    const DWORD low = GetFileSize(file, &high);
    CloseHandle(file);
    if (low == INVALID_FILE_SIZE && GetLastError() != ERROR_SUCCESS) return false;
    *size = (ULONGLONG(high) << 32) | low;
    return true;
}

// Wide text of an ANSI text in a LocalAlloc buffer the caller frees.
LPWSTR AnsiToWide(LPCSTR text) {
    const int chars = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (chars <= 0) return nullptr;
    auto* wide = static_cast<LPWSTR>(LocalAlloc(LPTR, static_cast<SIZE_T>(chars) * sizeof(WCHAR)));
    if (wide && MultiByteToWideChar(CP_ACP, 0, text, -1, wide, chars) != chars) {
        LocalFree(wide);
        return nullptr;
    }
    return wide;
}

// An image refused: SDK_BAD_ARGUMENT, with the reason as the last error.
signed char Refused(DWORD reason) {
    SetLastError(reason);
    return SDK_BAD_ARGUMENT;
}

} // namespace

void CanvasSize(const DEVMODEW* record, bool portrait, int* width, int* height) {
    card_area::CardSize card = card_area::kMainCard;
    if (record->dmDriverExtra >= sizeof(PrivateSettings) && PrivatePartOf(record)->Signature == CARD_DM_SIGNATURE)
        card = card_area::CardOf(PrivatePartOf(record)->PrinterFamily, PrivatePartOf(record)->ModelNumber);
    *width = portrait ? card.Height : card.Width;
    *height = portrait ? card.Width : card.Height;
}

void CanvasExtent(BYTE slot, int* width, int* height) {
    const bool exists = slot < CANVAS_SLOTS && Canvases[slot].Dc;
    *width = exists ? Canvases[slot].Width : 0;
    *height = exists ? Canvases[slot].Height : 0;
}

HDC CanvasOf(BYTE slot) {
    return slot < CANVAS_SLOTS ? Canvases[slot].Dc : nullptr;
}

bool CanvasIsPortrait(BYTE slot) {
    return slot < CANVAS_SLOTS && Canvases[slot].Dc && Canvases[slot].Portrait;
}

void DeleteCanvas(BYTE slot) {
    Canvas& canvas = Canvases[slot];
    if (!canvas.Dc) return;
    SelectObject(canvas.Dc, canvas.FirstBitmap);
    DeleteDC(canvas.Dc);
    DeleteObject(canvas.Bitmap);
    canvas = {};
}

TRVAPI signed char ID_CanvasInit(CApiSession* session, HDC* out, BYTE slot) {
    if (!IsOpenSession(session)) return SDK_BAD_SESSION;
    if (!out || slot >= CANVAS_SLOTS) return SDK_BAD_ARGUMENT;
    if (Canvases[slot].Dc) return SDK_ALREADY_OPEN;
    // The canvas has the shape of its side's page, so that it reaches the card whole.
    HDC printer = session->GetPrinterDC();
    DEVMODEW* record = CopyOfSettings(printer);
    bool portrait = false;
    const bool known = record && SidePrintsPortrait(session, record, SideOfSlot(slot), &portrait);
    int width = 0, height = 0;
    if (known) CanvasSize(record, portrait, &width, &height);
    LocalFree(record);
    if (!known) return SDK_FAILED;
    HDC dc = CreateCompatibleDC(printer);
    HBITMAP bitmap = dc ? CreateCompatibleBitmap(printer, width, height) : nullptr;
    if (!bitmap) {
        if (dc) DeleteDC(dc);
        return SDK_FAILED;
    }
    Canvases[slot] = {dc, bitmap, SelectObject(dc, bitmap), portrait, width, height};
    // Colour canvases start white, resin canvases black, every dot of them.
    const RECT whole = {0, 0, width, height};
    FillRect(dc, &whole, static_cast<HBRUSH>(GetStockObject(IsResinSlot(slot) ? BLACK_BRUSH : WHITE_BRUSH)));
    *out = dc;
    return SDK_OK;
}

TRVAPI signed char ID_CanvasDelete(CApiSession* session, BYTE slot) {
    if (!IsOpenSession(session)) return SDK_BAD_SESSION;
    if (slot >= CANVAS_SLOTS) return SDK_BAD_ARGUMENT;
    DeleteCanvas(slot);
    return SDK_OK;
}

TRVAPI signed char ID_DrawTextW(CApiSession* session, BYTE slot, const TextItemW* item) {
    if (!IsOpenSession(session)) return SDK_BAD_SESSION;
    // A longer face would be cut to another font's name.
    if (!item || !item->Text || !item->Face || FaceLength(item->Face) > kLongestFace) return SDK_BAD_ARGUMENT;
    slot = DrawingSlot(slot);
    HDC dc = CanvasOf(slot);
    if (!dc) return SDK_OK;
    LOGFONTW font = {};
    font.lfHeight = -MulDiv(item->Size, GetDeviceCaps(session->GetPrinterDC(), LOGPIXELSY), kPointsPerInch);
    font.lfEscapement = item->Angle;
    font.lfWeight = (item->Style & TEXT_BOLD) ? FW_BOLD : FW_NORMAL;
    font.lfItalic = (item->Style & TEXT_ITALIC) ? 1 : 0;
    font.lfUnderline = (item->Style & TEXT_UNDERLINE) ? 1 : 0;
    font.lfStrikeOut = (item->Style & TEXT_STRIKEOUT) ? 1 : 0;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfQuality = PROOF_QUALITY;
    std::memcpy(font.lfFaceName, item->Face, FaceLength(item->Face) * sizeof(WCHAR));
    if (!FaceInstalled(dc, font)) return SDK_BAD_ARGUMENT;

    const int mode = SetBkMode(dc, TRANSPARENT);
    const COLORREF colour = SetTextColor(dc, InkOf(slot, item->Colour));
    HFONT created = CreateFontIndirectW(&font);
    HGDIOBJ previous = SelectObject(dc, created);
    TextOutW(dc, item->X, item->Y, item->Text, lstrlenW(item->Text));
    SetBkMode(dc, mode);
    SetTextColor(dc, colour);
    SelectObject(dc, previous);
    DeleteObject(created);
    return SDK_OK;
}

TRVAPI signed char ID_DrawTextA(CApiSession* session, BYTE slot, const TextItemA* item) {
    if (!IsOpenSession(session)) return SDK_BAD_SESSION;
    if (!item || !item->Text || !item->Face) return SDK_BAD_ARGUMENT;
    LPWSTR text = AnsiToWide(item->Text);
    LPWSTR face = AnsiToWide(item->Face);
    signed char result = SDK_BAD_ARGUMENT;
    if (text && face) {
        const TextItemW wide = {text, item->X, item->Y, item->Angle, face, item->Size, item->Colour, item->Style};
        result = ID_DrawTextW(session, slot, &wide);
    }
    LocalFree(text);
    LocalFree(face);
    return result;
}

TRVAPI signed char ID_DrawShape(CApiSession* session, BYTE slot, const ShapeItem* item) {
    if (!IsOpenSession(session)) return SDK_BAD_SESSION;
    // The shape is a byte in a 32-bit slot.
    const BYTE shape = item ? static_cast<BYTE>(item->Shape) : 0;
    if (!item || shape > SHAPE_CHORD) return SDK_BAD_ARGUMENT;
    slot = DrawingSlot(slot);
    HDC dc = CanvasOf(slot);
    if (!dc) return SDK_OK;
    HPEN pen = CreatePen(PS_SOLID, item->PenWidth, InkOf(slot, item->PenColour));
    const bool filled = item->FillColour != SHAPE_NO_FILL;
    HGDIOBJ brush = filled ? CreateSolidBrush(item->FillColour) : GetStockObject(HOLLOW_BRUSH);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    const LONG* d = item->Detail;
    switch (shape) {
    case SHAPE_RECTANGLE: Rectangle(dc, item->Left, item->Top, item->Right, item->Bottom); break;
    case SHAPE_ELLIPSE: Ellipse(dc, item->Left, item->Top, item->Right, item->Bottom); break;
    case SHAPE_ROUNDED_RECTANGLE: RoundRect(dc, item->Left, item->Top, item->Right, item->Bottom, d[0], d[1]); break;
    case SHAPE_PIE: Pie(dc, item->Left, item->Top, item->Right, item->Bottom, d[0], d[1], d[2], d[3]); break;
    case SHAPE_CHORD: Chord(dc, item->Left, item->Top, item->Right, item->Bottom, d[0], d[1], d[2], d[3]); break;
    }
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(pen);
    if (filled) DeleteObject(brush);
    return SDK_OK;
}

TRVAPI signed char ID_DrawLine(CApiSession* session, BYTE slot, const LineItem* item) {
    if (!IsOpenSession(session)) return SDK_BAD_SESSION;
    if (!item) return SDK_BAD_ARGUMENT;
    slot = DrawingSlot(slot);
    HDC dc = CanvasOf(slot);
    if (!dc) return SDK_OK;
    // A dotted pen; the system draws pens wider than one dot solid.
    HPEN pen = CreatePen(PS_DOT, item->Width, InkOf(slot, item->Colour));
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, item->X1, item->Y1, nullptr);
    LineTo(dc, item->X2, item->Y2);
    SelectObject(dc, old);
    DeleteObject(pen);
    return SDK_OK;
}

TRVAPI signed char ID_DrawImageW(CApiSession* session, BYTE slot, const ImageItemW* item) {
    if (!IsOpenSession(session)) return SDK_BAD_SESSION;
    if (!item || !item->Path) return Refused(ERROR_INVALID_PARAMETER);
    // Every refusal says why in the last error: the file system's reason for a path that is not
    // there, ERROR_BAD_FORMAT for a folder or an empty file (no picture).
    const DWORD attributes = GetFileAttributesW(item->Path);
    if (attributes == INVALID_FILE_ATTRIBUTES) return Refused(GetLastError() ? GetLastError() : ERROR_FILE_NOT_FOUND);
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return Refused(ERROR_BAD_FORMAT);
    ULONGLONG size = 0;
    if (!FileSize(item->Path, &size)) return Refused(GetLastError() ? GetLastError() : ERROR_READ_FAULT);
    if (size == 0) return Refused(ERROR_BAD_FORMAT);
    slot = DrawingSlot(slot);
    HDC dc = CanvasOf(slot);
    // Compared unsigned: a negative corner lands on the last column or row.
    int columns = 0, rows = 0;
    CanvasExtent(slot, &columns, &rows);
    const int x = static_cast<DWORD>(item->X) > DWORD(columns - 1) ? columns - 1 : item->X;
    const int y = static_cast<DWORD>(item->Y) > DWORD(rows - 1) ? rows - 1 : item->Y;
    // A picture is drawn whole or refused, whatever the slot: a file that is no picture read whole
    // (damaged, cut short, of no size, or of more pixels than the loader holds) gives
    // SDK_BAD_ARGUMENT with the loader's reason as the last error.
    std::unique_ptr<plat::Image> image = plat::Image::Load(item->Path);
    if (!image) return SDK_BAD_ARGUMENT;
    if (!dc) return SDK_OK; // no canvas on the slot: nothing is drawn
    HDC printer = session->GetPrinterDC();
    const float dpiX = static_cast<float>(GetDeviceCaps(printer, LOGPIXELSX));
    const float dpiY = static_cast<float>(GetDeviceCaps(printer, LOGPIXELSY));
    const float imageDpiX = static_cast<float>(image->DpiX());
    const float imageDpiY = static_cast<float>(image->DpiY());
    float width = 0, height = 0;
    if (item->Width == 0 || item->Height == 0) {
        // The natural size at the image's resolution, or a percentage of it.
        const float scale = item->Width == 0 ? 1.0f : static_cast<float>(item->Width) / 100.0f;
        width = static_cast<float>(image->Width()) * dpiX / imageDpiX * scale;
        height = static_cast<float>(image->Height()) * dpiY / imageDpiY * scale;
    } else {
        width = static_cast<float>(item->Width) * dpiX / imageDpiX;
        height = static_cast<float>(item->Height) * dpiY / imageDpiY;
    }
    image->Draw(dc, x, y, ToDots(width), ToDots(height));
    return SDK_OK;
}

TRVAPI signed char ID_DrawImageA(CApiSession* session, BYTE slot, const ImageItemA* item) {
    if (!IsOpenSession(session)) return SDK_BAD_SESSION;
    if (!item || !item->Path) return Refused(ERROR_INVALID_PARAMETER);
    LPWSTR path = AnsiToWide(item->Path);
    if (!path) return Refused(ERROR_INVALID_PARAMETER);
    const ImageItemW wide = {path, item->X, item->Y, item->Width, item->Height};
    const signed char result = ID_DrawImageW(session, slot, &wide);
    LocalFree(path);
    return result;
}
