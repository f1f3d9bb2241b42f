// The parts that the area dialogs share: their work, the preview and its decoration, the tree's
// images, the spinners and the rules that keep the current rectangle, its edits and the preview
// in step.
#include "src/pages/card_preview_areas.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "common/language_loader.h"
#include "src/controls/bitmap_library.h"
#include "src/controls/driver_windows.h"
#include "src/dll_main.h"
#include "src/help/driver_help.h"
#include "src/pages/card_page_dialogs.h"
#include "src/pages/card_page_numbers.h"
#include "src/pages/card_page_pictures.h"
#include "src/sheets/page_frame.h"

#define AREA_CARD_LABEL_ID 11660
#define AREA_Y_AXIS_LABEL_ID 11670
#define AREA_X_AXIS_LABEL_ID 11690
#define AREA_HEIGHT_LABEL 11640
#define AREA_WIDTH_LABEL 11645
#define AREA_Y_LABEL 11650
#define AREA_X_LABEL 11655
#define AREA_EDIT_CHARS 4
#define AREA_TREE_MARKERS 11632

namespace {

// Decoration bitmaps: the card symbol, the two rulers and the two position arrows.
constexpr WORD kDecorationBitmaps[AREA_DECORATIONS] = {23084, 23086, 23085, 23087, 23088};

struct PreviewPlace {
    int dx, dy, cx, cy;
};
// The preview beside the height axis label 11670, by DpiClass.
constexpr PreviewPlace kPreviewPlaces[3] = {{4, 0, 200, 142}, {24, 16, 210, 147}, {20, 40, 250, 166}};
// The decorations' sizes (their bitmaps'), and the gap between a ruler and the preview.
constexpr SIZE kCardSymbol = {80, 78};
constexpr SIZE kLeftRuler = {23, 138};
constexpr SIZE kBottomRuler = {235, 19};
constexpr SIZE kArrow = {20, 23};
constexpr int kRulerGap = 2;

SIZE ControlSize(HWND dialog, int id) {
    const RECT r = ControlRect(dialog, id);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

HWND CreateChild(HWND dialog, LPCWSTR className, int id, int x, int y, int cx, int cy, LPVOID param) {
    const ULONG_PTR cookie = EnterUiActivationContext();
    HWND window = CreateWindowExW(0, className, nullptr, WS_CHILD | WS_VISIBLE, x, y, cx, cy, dialog,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), UiModule, param);
    LeaveUiActivationContext(cookie);
    return window;
}

// A typed position off the card, or a text that is no number, is refused: "<label> (0 - <most>)"
// under the dialog's title.
void RefuseAreaValue(HWND dialog, UINT labelId, LONG most) {
    WCHAR title[LANGUAGE_CONTROL_TEXT_CHARS] = {};
    GetWindowTextW(dialog, title, LANGUAGE_CONTROL_TEXT_CHARS);
    WCHAR text[LANGUAGE_CONTROL_TEXT_CHARS] = {};
    LPCWSTR label = LoadText(labelId);
    lstrcpynW(text, label ? label : u"", LANGUAGE_CONTROL_TEXT_CHARS - 32);
    char range[32];
    std::snprintf(range, sizeof range, " (0 - %ld)", static_cast<long>(most));
    WCHAR* end = text + lstrlenW(text);
    for (const char* c = range; *c; ++c) *end++ = static_cast<WCHAR>(*c);
    *end = 0;
    MessageBoxW(dialog, text, title, MB_OK | MB_ICONWARNING);
}

// Reads one edit of a pair: its value, or FALSE after the refusal message when the text is no
// number or the value is above most (positions must lie on the card). An empty edit counts as 0.
BOOL ReadAreaValue(HWND dialog, int editId, UINT labelId, LONG most, BOOL refuseAbove, LONG* value) {
    const EditNumberResult read = ReadEditNumber(dialog, editId, FALSE, value);
    if (read == EDIT_NOT_A_NUMBER || (refuseAbove && *value > most)) {
        RefuseAreaValue(dialog, labelId, most);
        return FALSE;
    }
    return TRUE;
}

} // namespace

CardAreaWork* BeginCardAreaWork(HWND dialog, CardAreaKind kind, PrivateSettings* settings, int side) {
    auto* work = new (std::nothrow) CardAreaWork{};
    if (!work) return nullptr;
    work->Signature = CARD_AREA_WORK_SIGNATURE;
    work->Kind = kind;
    work->Settings = settings;
    work->Side = side == 1 ? 1 : 0;
    work->Card = CardDotsOf(settings->PrinterFamily, settings->ModelNumber);
    work->Current = &work->Areas[0];
    SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(work));
    return work;
}

CardAreaWork* CardAreaWorkOf(HWND dialog) {
    auto* work = reinterpret_cast<CardAreaWork*>(GetWindowLongPtrW(dialog, DWLP_USER));
    return work && work->Signature == CARD_AREA_WORK_SIGNATURE ? work : nullptr;
}

void EndCardAreaWork(HWND dialog) {
    CardAreaWork* work = CardAreaWorkOf(dialog);
    if (!work) return;
    for (HBITMAP bitmap : work->Decorations)
        if (bitmap) DeleteObject(bitmap);
    if (work->TreeImages) ImageList_Destroy(work->TreeImages);
    SetWindowLongPtrW(dialog, DWLP_USER, 0);
    delete work;
}

BOOL CreateCardAreaPreview(HWND dialog, CardAreaWork* work) {
    const PreviewPlace place = kPreviewPlaces[std::clamp<int>(work->Settings->DpiClass, 0, 2)];
    const RECT axis = ControlRect(dialog, AREA_Y_AXIS_LABEL_ID);
    const RECT card = ControlRect(dialog, AREA_CARD_LABEL_ID);
    // Beside the height axis label, and right of the card symbol and the left ruler between them.
    const int left = std::max<int>(axis.right + place.dx, card.left + kCardSymbol.cx + kLeftRuler.cx + 2 * kRulerGap);
    const int top = axis.top + place.dy;
    PrivateSettings* settings = work->Settings;
    work->Preview = CreateChild(dialog, TRV_CLASS_CARD_PREVIEW, AREA_PREVIEW_ID, left, top, place.cx, place.cy,
                                &settings);
    if (!work->Preview) return FALSE;

    // The axis labels at the rulers' ends: the height's above the left ruler, the width's under the
    // right end of the bottom ruler (beside the preview they lay under it or the rulers).
    RECT client = {};
    GetClientRect(dialog, &client);
    const int rulerLeft = left - kRulerGap - kLeftRuler.cx;
    const int bottomRulerLeft = left - kRulerGap;
    const int rulerWidth = std::min<int>({kBottomRuler.cx, place.cx + 2 * kRulerGap, int(client.right) - bottomRulerLeft});
    const int rulerBottom = top + place.cy + kRulerGap + kBottomRuler.cy;
    const SIZE yLabel = ControlSize(dialog, AREA_Y_AXIS_LABEL_ID);
    SetWindowPos(GetDlgItem(dialog, AREA_Y_AXIS_LABEL_ID), nullptr, left - kRulerGap - yLabel.cx,
                 top + kRulerGap - 1 - yLabel.cy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    const SIZE xLabel = ControlSize(dialog, AREA_X_AXIS_LABEL_ID);
    SetWindowPos(GetDlgItem(dialog, AREA_X_AXIS_LABEL_ID), nullptr, left + place.cx - xLabel.cx, rulerBottom + 1, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);

    // The card symbol under its label, the rulers along the preview's left and bottom edges, the
    // position arrows just left of the x and y edits (the templates keep that room free).
    const RECT xEdit = ControlRect(dialog, AREA_X_EDIT);
    const RECT yEdit = ControlRect(dialog, AREA_Y_EDIT);
    const struct {
        int x, y, cx, cy;
    } places[AREA_DECORATIONS] = {
        {card.left, card.bottom + 4, kCardSymbol.cx, kCardSymbol.cy},
        {rulerLeft, top + kRulerGap, kLeftRuler.cx, kLeftRuler.cy},
        {bottomRulerLeft, top + place.cy + kRulerGap, rulerWidth, kBottomRuler.cy},
        {xEdit.left - kArrow.cx - kRulerGap, xEdit.top - 4, kArrow.cx, kArrow.cy},
        {yEdit.left - kArrow.cx - kRulerGap, yEdit.top - 4, kArrow.cx, kArrow.cy},
    };
    for (int i = 0; i < AREA_DECORATIONS; ++i) {
        work->Decorations[i] = LoadLibraryBitmap(kDecorationBitmaps[i]);
        work->DecorationWindows[i] = CreateChild(dialog, TRV_CLASS_STATIC, CARD_PICTURE_ID, places[i].x,
                                                 places[i].y, places[i].cx, places[i].cy, nullptr);
        if (!work->Decorations[i] || !work->DecorationWindows[i]) return FALSE;
        SendMessageW(work->DecorationWindows[i], PM_SET_PICTURE, 1, reinterpret_cast<LPARAM>(work->Decorations[i]));
    }
    return TRUE;
}

void SetAreaTreeImages(HWND dialog, CardAreaWork* work) {
    work->TreeImages = ImageList_Create(16, 16, ILC_COLOR16, 2, 0);
    HBITMAP markers = LoadLibraryBitmap(AREA_TREE_MARKERS);
    if (work->TreeImages && markers) ImageList_Add(work->TreeImages, markers, nullptr);
    if (markers) DeleteObject(markers);
    SendDlgItemMessageW(dialog, AREA_TREE_ID, TVM_SETIMAGELIST, TVSIL_NORMAL,
                        reinterpret_cast<LPARAM>(work->TreeImages));
}

HTREEITEM AddAreaTreeItem(HWND dialog, LPCWSTR text, int index) {
    WCHAR copy[LANGUAGE_CONTROL_TEXT_CHARS] = {};
    if (text) lstrcpynW(copy, text, LANGUAGE_CONTROL_TEXT_CHARS);
    TVINSERTSTRUCTW insert = {};
    insert.hParent = TVI_ROOT;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    insert.item.pszText = copy;
    insert.item.iImage = 0;
    insert.item.iSelectedImage = 1;
    insert.item.lParam = index;
    return reinterpret_cast<HTREEITEM>(
        SendDlgItemMessageW(dialog, AREA_TREE_ID, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
}

int SelectedAreaIndex(HWND dialog) {
    HWND tree = GetDlgItem(dialog, AREA_TREE_ID);
    auto item = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
    if (!item) {
        MessageBoxW(dialog, u"No Items in TreeView", u"Error", MB_OK | MB_ICONINFORMATION);
        return -1;
    }
    TVITEMW data = {};
    data.mask = TVIF_PARAM | TVIF_HANDLE;
    data.hItem = item;
    SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&data));
    return data.lParam >= 0 && data.lParam < AREA_WORK_RECTANGLES ? static_cast<int>(data.lParam) : -1;
}

void CreateAreaSpinners(HWND dialog, CardAreaWork* work) {
    const struct {
        int edit;
        int upper;
    } spinners[4] = {
        {AREA_HEIGHT_EDIT, work->Card.Height},
        {AREA_WIDTH_EDIT, work->Card.Width},
        {AREA_Y_EDIT, work->Card.Height - 1},
        {AREA_X_EDIT, work->Card.Width - 1},
    };
    // A new spinner writes its position into its edit: that is no change of the rectangle.
    const BOOL guard = work->Guard;
    work->Guard = TRUE;
    for (int i = 0; i < 4; ++i) {
        HWND edit = GetDlgItem(dialog, spinners[i].edit);
        SendMessageW(edit, EM_LIMITTEXT, AREA_EDIT_CHARS, 0);
        const ULONG_PTR cookie = EnterUiActivationContext();
        CreateUpDownControl(WS_CHILD | WS_VISIBLE | WS_BORDER | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_SETBUDDYINT |
                                UDS_NOTHOUSANDS,
                            0, 0, 0, 0, dialog, AREA_FIRST_SPINNER + i, UiModule, edit, spinners[i].upper, 0, 0);
        LeaveUiActivationContext(cookie);
    }
    work->Guard = guard;
}

void ShowCurrentArea(HWND dialog, CardAreaWork* work) {
    if (!work->Current) return;
    const Rect r = *work->Current;
    const LONG values[4] = {r.height, r.width, r.y, r.x};
    work->Guard = TRUE;
    for (int i = 0; i < 4; ++i) {
        SendDlgItemMessageW(dialog, AREA_FIRST_SPINNER + i, UDM_SETPOS32, 0, values[i]);
        SetDlgItemInt(dialog, AREA_HEIGHT_EDIT + i, static_cast<UINT>(values[i]), FALSE);
    }
    work->Guard = FALSE;
}

namespace {

// The current rectangle into the edits that do not show it already, and their spinners: a box
// the user is typing into keeps its text and caret unless its value had to change (a size cut
// at the card's edge, a refused position shown again as it was). An empty box counts as 0.
void ShowChangedValues(HWND dialog, CardAreaWork* work) {
    const Rect r = *work->Current;
    const LONG values[4] = {r.height, r.width, r.y, r.x};
    work->Guard = TRUE;
    for (int i = 0; i < 4; ++i) {
        LONG shown = 0;
        if (ReadEditNumber(dialog, AREA_HEIGHT_EDIT + i, FALSE, &shown) != EDIT_NOT_A_NUMBER && shown == values[i])
            continue;
        SendDlgItemMessageW(dialog, AREA_FIRST_SPINNER + i, UDM_SETPOS32, 0, values[i]);
        SetDlgItemInt(dialog, AREA_HEIGHT_EDIT + i, static_cast<UINT>(values[i]), FALSE);
    }
    work->Guard = FALSE;
}

} // namespace

void RedrawAreaPreview(const CardAreaWork* work) {
    if (work->Preview) InvalidateRect(work->Preview, nullptr, TRUE);
}

BOOL OnAreaEditCommand(HWND dialog, CardAreaWork* work, int id, int code) {
    if (id != AREA_HEIGHT_EDIT && id != AREA_WIDTH_EDIT && id != AREA_Y_EDIT && id != AREA_X_EDIT) return FALSE;
    if (code != EN_CHANGE || work->Guard || !work->Current) return TRUE;
    Rect& r = *work->Current;
    LONG size = 0, position = 0;
    BOOL accepted;
    if (id == AREA_HEIGHT_EDIT || id == AREA_Y_EDIT) {
        accepted = ReadAreaValue(dialog, AREA_HEIGHT_EDIT, AREA_HEIGHT_LABEL, work->Card.Height, FALSE, &size) &&
                   ReadAreaValue(dialog, AREA_Y_EDIT, AREA_Y_LABEL, work->Card.Height - 1, TRUE, &position);
        if (accepted) {
            r.height = size;
            r.y = position;
            LimitAreaHeight(&r, work->Card.Height);
        }
    } else {
        accepted = ReadAreaValue(dialog, AREA_WIDTH_EDIT, AREA_WIDTH_LABEL, work->Card.Width, FALSE, &size) &&
                   ReadAreaValue(dialog, AREA_X_EDIT, AREA_X_LABEL, work->Card.Width - 1, TRUE, &position);
        if (accepted) {
            r.width = size;
            r.x = position;
            LimitAreaWidth(&r, work->Card.Width);
        }
    }
    ShowChangedValues(dialog, work);
    RedrawAreaPreview(work);
    return TRUE;
}

void ClearAreas(HWND dialog, CardAreaWork* work) {
    for (Rect& r : work->Areas) r = Rect{};
    RedrawAreaPreview(work);
    ShowCurrentArea(dialog, work);
}

INT_PTR AreaDialogMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, const AreaDialogActions& actions) {
    if (message == WM_DESTROY) {
        EndCardAreaWork(dialog);
        return FALSE;
    }
    CardAreaWork* work = CardAreaWorkOf(dialog);
    if (!work) return FALSE;
    switch (message) {
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header->idFrom == AREA_TREE_ID && header->code == TVN_SELCHANGEDW) actions.SelectionChanged(dialog, work);
        return TRUE;
    }
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        if (OnAreaEditCommand(dialog, work, id, HIWORD(wParam))) return TRUE;
        switch (id) {
        case AREA_CLEAR_BUTTON_ID: ClearAreas(dialog, work); return TRUE;
        case IDOK:
            actions.Store(work);
            EndDialog(dialog, 1);
            return TRUE;
        case IDCANCEL: EndDialog(dialog, 1); return TRUE;
        case PAGE_HELP_BUTTON_ID: ShowDriverHelp(dialog, work->Settings, actions.HelpTopic(work)); return TRUE;
        default: return FALSE;
        }
    }
    default: return FALSE;
    }
}
