// ID_PrintCard: the canvases printed as one card, an ordinary print job named "ID SDK" on a new
// device context made from a copy of the session device context's settings record, so that the
// card takes the normal road of a card job through the rendering library and the monitor.
#include "SDK/api_session.h"
#include "SDK/canvases.h"
#include "common/driver_escapes.h"

namespace {

// A settings record larger than this is not one of this driver's.
constexpr int kLargestRecord = 64 * 1024;

struct CardSide {
    BYTE Side;
    BYTE Colour;
    BYTE Resin;
};
const CardSide kSides[] = {{0, CANVAS_FRONT_COLOUR, CANVAS_FRONT_RESIN},
                           {1, CANVAS_BACK_COLOUR, CANVAS_BACK_RESIN}};

// The page's orientation from the side's card settings; false when they cannot be read or the
// context does not take the record.
bool SetSideOrientation(CApiSession* session, HDC card, DEVMODEW* record, BYTE side) {
    bool portrait = false;
    if (!SidePrintsPortrait(session, record, side, &portrait)) return false;
    record->dmOrientation = portrait ? DMORIENT_PORTRAIT : DMORIENT_LANDSCAPE;
    return ResetDCW(card, record) != nullptr;
}

// Whether every canvas of the side has the shape of the side's page: a canvas made before its
// side's orientation changed would not reach the card whole. True when the side's settings cannot
// be read (printing the side then fails as it always has).
bool CanvasesFitTheirPages(CApiSession* session, const DEVMODEW* record) {
    for (BYTE slot = 0; slot < CANVAS_SLOTS; ++slot) {
        bool portrait = false;
        if (CanvasOf(slot) && SidePrintsPortrait(session, record, SideOfSlot(slot), &portrait) &&
            CanvasIsPortrait(slot) != portrait)
            return false;
    }
    return true;
}

// The resin canvas ANDed onto the page: black where something was drawn on it, the page
// unchanged where the canvas stayed black.
void CombineResin(HDC page, HDC canvas, int width, int height) {
    HBITMAP mask = CreateBitmap(width, height, 1, 1, nullptr);
    HDC maskDc = CreateCompatibleDC(canvas);
    if (mask && maskDc) {
        HGDIOBJ old = SelectObject(maskDc, mask);
        // Colour to one bit: dots of the background colour (black) become 1, every other dot 0.
        const COLORREF background = SetBkColor(canvas, RGB(0, 0, 0));
        BitBlt(maskDc, 0, 0, width, height, canvas, 0, 0, SRCCOPY);
        SetBkColor(canvas, background);
        // One bit to colour on the page: 0 takes its text colour (black), 1 its background (white).
        const COLORREF text = SetTextColor(page, RGB(0, 0, 0));
        const COLORREF back = SetBkColor(page, RGB(255, 255, 255));
        BitBlt(page, 0, 0, width, height, maskDc, 0, 0, SRCAND);
        SetTextColor(page, text);
        SetBkColor(page, back);
        SelectObject(maskDc, old);
    }
    if (maskDc) DeleteDC(maskDc);
    if (mask) DeleteObject(mask);
}

// One page of the card: the side's orientation, the page, its canvases copied onto it. False,
// with the reason as the last error, when a step fails; the canvases stay either way.
bool PrintSide(CApiSession* session, HDC card, DEVMODEW* record, const CardSide& side) {
    if (!SetSideOrientation(session, card, record, side.Side)) {
        if (GetLastError() == ERROR_SUCCESS) SetLastError(ERROR_INVALID_DATA);
        return false;
    }
    if (StartPage(card) <= 0) return false;
    // The canvases have the page's shape: each is copied whole.
    int width = 0, height = 0;
    CanvasSize(record, record->dmOrientation == DMORIENT_PORTRAIT, &width, &height);
    if (HDC colour = CanvasOf(side.Colour)) BitBlt(card, 0, 0, width, height, colour, 0, 0, SRCCOPY);
    if (HDC resin = CanvasOf(side.Resin)) CombineResin(card, resin, width, height);
    return EndPage(card) > 0;
}

} // namespace

DEVMODEW* CopyOfSettings(HDC dc) {
    const int size = ExtEscape(dc, static_cast<int>(DriverEscape::GetDevmodeSize), 0, nullptr, 0, nullptr);
    if (size < static_cast<int>(sizeof(DEVMODEW)) || size > kLargestRecord) return nullptr;
    auto* record = static_cast<DEVMODEW*>(LocalAlloc(LPTR, static_cast<SIZE_T>(size)));
    if (record && ExtEscape(dc, static_cast<int>(DriverEscape::GetDevmode), 0, nullptr, size,
                            reinterpret_cast<LPSTR>(record)) != DRIVER_ESCAPE_DONE) {
        LocalFree(record);
        return nullptr;
    }
    return record;
}

bool SidePrintsPortrait(CApiSession* session, const DEVMODEW* record, BYTE side, bool* portrait) {
    CardSettings settings = {};
    if (ID_CardSettings(session, SDK_READ, side, &settings) != SDK_OK) return false;
    *portrait = (record->dmFields & DM_ORIENTATION) && settings.Orientation == 0;
    return true;
}

TRVAPI signed char ID_PrintCard(CApiSession* session) {
    if (!IsOpenSession(session)) return SDK_BAD_SESSION;
    bool anyCanvas = false;
    for (BYTE slot = 0; slot < CANVAS_SLOTS; ++slot) anyCanvas = anyCanvas || CanvasOf(slot);
    if (!anyCanvas) return SDK_BAD_ARGUMENT;
    DEVMODEW* record = CopyOfSettings(session->GetPrinterDC());
    if (!record) return SDK_FAILED;
    if (!CanvasesFitTheirPages(session, record)) {
        LocalFree(record);
        return SDK_BAD_ARGUMENT;
    }
    // The context is made for the session's printer by its full name: the record's device name
    // holds only its first 31 characters, which may name another printer.
    HDC card = CreateDCW(u"WINSPOOL", session->PrinterName, nullptr, record);
    const DOCINFOW document = {sizeof(DOCINFOW), u"ID SDK", nullptr, nullptr, 0};
    if (!card || StartDocW(card, &document) <= 0) {
        if (card) DeleteDC(card);
        LocalFree(record);
        return SDK_FAILED;
    }
    // Every step counts: a card whose page or document failed is no card. Its document is aborted
    // (nothing reaches the printer) and the canvases stay, so that the application can print them
    // again; they go once the whole card is in its job.
    bool printed = true;
    for (const CardSide& side : kSides) {
        if (!CanvasOf(side.Colour) && !CanvasOf(side.Resin)) continue;
        if (!PrintSide(session, card, record, side)) {
            printed = false;
            break;
        }
    }
    DWORD reason = ERROR_SUCCESS;
    if (!printed) {
        reason = GetLastError();
        AbortDoc(card);
    } else if (EndDoc(card) <= 0) {
        printed = false;
        reason = GetLastError();
    }
    DeleteDC(card);
    LocalFree(record);
    if (!printed) {
        SetLastError(reason);
        return SDK_FAILED;
    }
    for (const CardSide& side : kSides) {
        DeleteCanvas(side.Colour);
        DeleteCanvas(side.Resin);
    }
    return SDK_OK;
}
