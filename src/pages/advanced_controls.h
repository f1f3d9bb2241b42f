// Small helpers for the controls of the settings pages (advanced, image, encoding, laminating and
// save): lists filled from the language library's texts, list indexes and check boxes that read
// as 0 when the page's template lacks the control, and pictures created beside a control.
#pragma once

#include "src/controls/page_picture.h"
#include "src/ui_context.h"
#include "plat/user.h"

// Empties combo box id and adds the texts of the ids in order; a missing text adds "".
void FillComboWithTexts(HWND page, int id, const WORD* textIds, int count);
// Selects index in combo box id, or its first entry when the list does not hold the index.
void SelectComboIndex(HWND page, int id, int index);
// The selected index of combo box id; 0 when the control is missing or nothing is selected.
SHORT ReadComboIndex(HWND page, int id);
// 1 when check box id exists and is ticked, else 0.
LONG ReadCheckBox(HWND page, int id);
void ShowControl(HWND page, int id, BOOL show);
void EnableControl(HWND page, int id, BOOL enable);

// A window rectangle of a control in the page's client coordinates; false when it is missing.
BOOL ControlRectInPage(HWND page, int id, RECT* rect);
// A picture window of class TRVSTATIC with the given id, position and size, showing bitmap
// bitmapId of the bitmap library; the picture keeps window and bitmap. FALSE when either cannot
// be made (nothing is kept then).
BOOL CreateBitmapPicture(HWND page, int id, int x, int y, int width, int height, WORD bitmapId,
                         PagePicture* picture);
// Destroys the picture's bitmap (the window goes with the page).
void DeletePictureBitmap(PagePicture* picture);

// Whether the page is the sheet's current page. The pages read their controls back at
// PSN_KILLACTIVE; at WM_DESTROY only the current page still shows values not read back, while the
// others may show values from before a settings file or the defaults were restored.
BOOL IsCurrentSheetPage(HWND page);

// The classic pages of models 22 and 41 paint their background and static texts with the page
// brush of the modern look. TRUE when the message was one of those, with the answer in *result.
BOOL ClassicPageColours(HWND page, const DriverUiContext* context, UINT message, WPARAM wParam,
                        LPARAM lParam, INT_PTR* result);
