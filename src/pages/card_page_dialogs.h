// What the secondary dialogs of the card pages (and of the advanced and image pages) share: the
// modern look's white background with transparent texts and the button font on the sheet's
// buttons, the windows they belong to, and the dialogs they open in turn.
#pragma once

#include "common/card_devmode.h"
#include "plat/user.h"

// After the dialog's set-up, in both looks: texts that need more room than their controls give
// them (the languages' texts where a screen class rounds the dialog units against them) take the
// free room beside them. Modern look: a white brush kept with the dialog, and the button font on
// the OK, Cancel and Apply buttons of the sheet that owns the dialog. The classic look keeps the
// system colours.
void BeginDialogLook(HWND dialog, const PrivateSettings* settings);
// WM_CTLCOLORDLG and WM_CTLCOLORSTATIC: the dialog's white brush with transparent texts, or FALSE
// (the default colours) when it has none.
INT_PTR DialogLookColours(HWND dialog, UINT message, WPARAM wParam);
// Deletes the dialog's brush.
void EndDialogLook(HWND dialog);

// The sheet that owns a dialog opened from a page, and the window that owns that sheet.
HWND SheetOfDialog(HWND dialog);
HWND SheetOwnerOfDialog(HWND dialog);

// A modal dialog of the language library owned by owner, made inside the library's activation
// context; its result (-1 when it cannot be made).
INT_PTR RunOwnedDialog(HWND owner, WORD templateId, DLGPROC proc, LPARAM param);
// A dialog run from a dialog: this one is disabled meanwhile and gets the focus back afterwards.
INT_PTR RunNestedDialog(HWND dialog, HWND owner, WORD templateId, DLGPROC proc, LPARAM param);

