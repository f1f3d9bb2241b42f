// What the area dialogs share (black resin areas; overcoat areas and holes; the erase area): the
// working copy of their rectangles with the current one, the card preview and its decoration
// pictures, the four spinners of the current rectangle, and keeping the edits, the rectangle and
// the preview in step. The dialog keeps its CardAreaWork in DWLP_USER; the preview draws from it.
#pragma once

#include "common/card_devmode.h"
#include "src/pages/card_preview_geometry.h"
#include "plat/commctrl.h"
#include "plat/user.h"

// Controls of the area dialogs.
#define AREA_TREE_ID 11630
#define AREA_TITLE_LABEL_ID 22030
#define AREA_CLEAR_BUTTON_ID 11784
#define AREA_HEIGHT_EDIT 22050
#define AREA_WIDTH_EDIT 22051
#define AREA_Y_EDIT 22052
#define AREA_X_EDIT 22053
#define AREA_FIRST_SPINNER 22072
#define AREA_PREVIEW_ID 22085
#define AREA_DECORATIONS 5
#define AREA_WORK_RECTANGLES 10

enum CardAreaKind {
    CARD_AREAS_RESIN,    // ten resin areas of the side
    CARD_AREAS_OVERCOAT, // area 1, area 2, hole 1, hole 2 of the side
    CARD_AREAS_ERASE,    // the erase area, in the first rectangle
};

#define CARD_AREA_WORK_SIGNATURE 0x41524541u // "AREA"

struct CardAreaWork {
    DWORD Signature;
    CardAreaKind Kind;
    PrivateSettings* Settings;
    int Side; // 0 front, 1 back
    CardDots Card;
    Rect Areas[AREA_WORK_RECTANGLES];
    Rect* Current;
    BOOL Guard; // raised while the dialog writes the edits itself
    HWND Preview;
    HWND DecorationWindows[AREA_DECORATIONS];
    HBITMAP Decorations[AREA_DECORATIONS];
    HIMAGELIST TreeImages;
};

// A new work for the dialog, kept in its DWLP_USER: the settings' side and card size, every
// rectangle zero. Null when it cannot be made.
CardAreaWork* BeginCardAreaWork(HWND dialog, CardAreaKind kind, PrivateSettings* settings, int side);
// The work of an area dialog, or null.
CardAreaWork* CardAreaWorkOf(HWND dialog);
// Deletes the decoration bitmaps, the tree's images and the work.
void EndCardAreaWork(HWND dialog);

// The card preview and the five decoration pictures beside their anchors for the settings'
// DpiClass; FALSE when a window cannot be made or a bitmap cannot be loaded.
BOOL CreateCardAreaPreview(HWND dialog, CardAreaWork* work);
// The tree's two 16 x 16 images (normal, selected) from the markers bitmap.
void SetAreaTreeImages(HWND dialog, CardAreaWork* work);
// A tree item with the text and the rectangle's index as its data.
HTREEITEM AddAreaTreeItem(HWND dialog, LPCWSTR text, int index);
// The index of the tree's selected item, or -1 (after the "No Items in TreeView" box) when none is
// selected.
int SelectedAreaIndex(HWND dialog);
// The four spinners with their ranges by the card size; each edit takes four characters.
void CreateAreaSpinners(HWND dialog, CardAreaWork* work);
// The current rectangle into the edits and spinners, with the guard raised.
void ShowCurrentArea(HWND dialog, CardAreaWork* work);
// WM_COMMAND of one of the four edits: a change reads the edit's pair into the current rectangle,
// keeping it on the card; a position off the card, or a text that is no number, is refused with
// a message and the rectangle shows again as it was. Only an edit whose value changed is written
// again, so that typing goes on where it is. TRUE when the id is one of the edits.
BOOL OnAreaEditCommand(HWND dialog, CardAreaWork* work, int editId, int code);
// Clear: every working rectangle becomes zero; the preview and the edits follow.
void ClearAreas(HWND dialog, CardAreaWork* work);
void RedrawAreaPreview(const CardAreaWork* work);

// What an area dialog does in its own way; the rest of its messages are answered alike by
// AreaDialogMessage.
struct AreaDialogActions {
    void (*SelectionChanged)(HWND dialog, CardAreaWork* work); // a tree item was chosen
    void (*Store)(const CardAreaWork* work);                   // OK: the working rectangles into the settings
    LPCWSTR (*HelpTopic)(const CardAreaWork* work);
};
// The messages of an area dialog once it is made: the tree's selection, the four edits, Clear,
// OK (store, then close with 1), Cancel (close with 1), Help, and the work freed when the dialog
// is destroyed.
INT_PTR AreaDialogMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, const AreaDialogActions& actions);
