// TRVCARPRV, the card preview of the area dialogs: the card picture with the dialog's rectangles
// on it, and a drag with the left button that draws the current rectangle into the dialog's edits.
#include <algorithm>
#include <new>

#include "src/controls/bitmap_library.h"
#include "src/pages/card_preview_areas.h"
#include "src/pages/page_procs.h"

#define CARD_PREVIEW_PICTURE 11146

namespace {

struct PreviewState {
    CardDots Card;
    HBITMAP CardPicture;
    POINT Press;
    POINT Current;
    BOOL Dragging;
};

PreviewState* StateOf(HWND window) { return reinterpret_cast<PreviewState*>(GetWindowLongPtrW(window, 0)); }

// Only a rectangle with both a width and a height is drawn.
void FillCardRect(HDC dc, const Rect& r, CardDots card, const RECT& client, int stockBrush) {
    if (r.width == 0 || r.height == 0) return;
    const PreviewBox box = CardRectToClient(r, card, client.right, client.bottom);
    const RECT fill = {box.Left, box.Top, box.Right, box.Bottom};
    FillRect(dc, &fill, static_cast<HBRUSH>(GetStockObject(stockBrush)));
}

void PaintAreas(HDC dc, const CardAreaWork* work, CardDots card, const RECT& client) {
    switch (work->Kind) {
    case CARD_AREAS_RESIN: {
        const SHORT stored = work->Side ? work->Settings->BackResinAreaCount : work->Settings->FrontResinAreaCount;
        const int count = std::clamp<int>(stored, 0, AREA_WORK_RECTANGLES);
        for (int i = 0; i < count; ++i)
            if (&work->Areas[i] != work->Current) FillCardRect(dc, work->Areas[i], card, client, LTGRAY_BRUSH);
        if (work->Current) FillCardRect(dc, *work->Current, card, client, BLACK_BRUSH);
        return;
    }
    case CARD_AREAS_OVERCOAT:
        FillCardRect(dc, work->Areas[0], card, client, LTGRAY_BRUSH);
        FillCardRect(dc, work->Areas[1], card, client, LTGRAY_BRUSH);
        FillCardRect(dc, work->Areas[2], card, client, BLACK_BRUSH);
        FillCardRect(dc, work->Areas[3], card, client, BLACK_BRUSH);
        return;
    case CARD_AREAS_ERASE: FillCardRect(dc, work->Areas[0], card, client, LTGRAY_BRUSH); return;
    }
}

void Paint(HWND window, const PreviewState* state) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT client;
    GetClientRect(window, &client);
    if (state->CardPicture) {
        HDC source = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(source, state->CardPicture);
        BITMAP info = {};
        GetObjectW(state->CardPicture, sizeof info, &info);
        StretchBlt(dc, 0, 0, client.right, client.bottom, source, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
        SelectObject(source, old);
        DeleteDC(source);
    }
    if (const CardAreaWork* work = CardAreaWorkOf(GetParent(window))) PaintAreas(dc, work, state->Card, client);
    EndPaint(window, &paint);
}

POINT PointOf(LPARAM lParam) { return {static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))}; }

// A move with the left button alone held: a drag starts at the point where the button went down
// on the preview (or, pressed elsewhere, at the first such move); every move writes the rectangle
// from the press point to here into the dialog's edits, whose handling keeps it on the card,
// stores it and redraws.
void Drag(HWND window, PreviewState* state, LPARAM lParam) {
    const POINT at = PointOf(lParam);
    if (!state->Dragging) {
        state->Dragging = TRUE;
        state->Press = at;
    }
    state->Current = at;
    RECT client;
    GetClientRect(window, &client);
    const Rect area = CardRectFromDrag(state->Press, state->Current, client.right, client.bottom, state->Card);
    HWND parent = GetParent(window);
    SetDlgItemInt(parent, AREA_Y_EDIT, static_cast<UINT>(area.y), FALSE);
    SetDlgItemInt(parent, AREA_X_EDIT, static_cast<UINT>(area.x), FALSE);
    SetDlgItemInt(parent, AREA_HEIGHT_EDIT, static_cast<UINT>(area.height), FALSE);
    SetDlgItemInt(parent, AREA_WIDTH_EDIT, static_cast<UINT>(area.width), FALSE);
}

} // namespace

LRESULT CALLBACK CardPreviewWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    PreviewState* state = StateOf(window);
    switch (message) {
    case WM_CREATE: {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        const PrivateSettings* settings =
            create->lpCreateParams ? *static_cast<PrivateSettings* const*>(create->lpCreateParams) : nullptr;
        auto* made = new (std::nothrow) PreviewState{};
        if (!made) return -1;
        made->Card = settings ? CardDotsOf(settings->PrinterFamily, settings->ModelNumber)
                              : CardDots{CARD_DOTS_WIDTH, CARD_DOTS_HEIGHT};
        made->CardPicture = LoadLibraryBitmap(CARD_PREVIEW_PICTURE);
        SetWindowLongPtrW(window, 0, reinterpret_cast<LONG_PTR>(made));
        return 0;
    }
    case WM_DESTROY:
        if (state) {
            if (state->CardPicture) DeleteObject(state->CardPicture);
            SetWindowLongPtrW(window, 0, 0);
            delete state;
        }
        return 0;
    case WM_PAINT:
        if (!state) break;
        Paint(window, state);
        return 0;
    case WM_MOUSEMOVE:
        if (!state) break;
        if (wParam == MK_LBUTTON) Drag(window, state, lParam);
        else state->Dragging = FALSE;
        return 0;
    case WM_LBUTTONDOWN:
        if (!state) break;
        state->Dragging = TRUE;
        state->Press = state->Current = PointOf(lParam);
        return 0;
    case WM_LBUTTONUP:
        // The next press starts a drag of its own, even when no move came between.
        if (state) state->Dragging = FALSE;
        return 0;
    default: break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}
