/*
 * Gives the secondary dialogs of the card pages their look and runs the dialogs they open. In the
 * modern look, BeginDialogLook stores a white brush as a window property of the dialog.
 * DialogLookColours reads that brush back for painting, and EndDialogLook removes and deletes it,
 * so the three belong in that order over the dialog's life.
 */
#include "src/pages/card_page_dialogs.h"

#include "common/language_loader.h"
#include "src/sheets/modern_chrome.h"
#include "src/sheets/page_frame.h"
#include "src/sheets/page_text_fit.h"
#include "plat/resource.h"

#define DIALOG_BRUSH_PROPERTY u"TrvDialogBrush"

void BeginDialogLook(HWND dialog, const PrivateSettings* settings) {
    FitPageTexts(dialog);
    // With no settings, or the classic look, no property is set, so the later lookups find a null
    // brush.
    if (!settings || !settings->ModernLook) return;
    SetPropW(dialog, DIALOG_BRUSH_PROPERTY, CreateSolidBrush(RGB(255, 255, 255)));
    if (HWND sheet = SheetOfDialog(dialog)) GiveSheetButtonsModernFont(sheet);
}

INT_PTR DialogLookColours(HWND dialog, UINT message, WPARAM wParam) {
    return WhiteDialogColours(static_cast<HBRUSH>(GetPropW(dialog, DIALOG_BRUSH_PROPERTY)), message, wParam);
}

void EndDialogLook(HWND dialog) {
    // RemovePropW hands back the handle as it drops the property, so a dialog that never got a
    // brush deletes nothing.
    if (auto brush = static_cast<HBRUSH>(RemovePropW(dialog, DIALOG_BRUSH_PROPERTY))) DeleteObject(brush);
}

HWND SheetOfDialog(HWND dialog) { return GetWindow(dialog, GW_OWNER); }

HWND SheetOwnerOfDialog(HWND dialog) {
    HWND sheet = SheetOfDialog(dialog);
    return sheet ? GetWindow(sheet, GW_OWNER) : nullptr;
}

INT_PTR RunOwnedDialog(HWND owner, WORD templateId, DLGPROC proc, LPARAM param) {
    const ULONG_PTR cookie = EnterUiActivationContext();
    const INT_PTR result =
        DialogBoxParamW(CurrentLanguageLibrary, MAKEINTRESOURCEW(templateId), owner, proc, param);
    LeaveUiActivationContext(cookie);
    return result;
}

INT_PTR RunNestedDialog(HWND dialog, HWND owner, WORD templateId, DLGPROC proc, LPARAM param) {
    EnableWindow(dialog, FALSE);
    const INT_PTR result = RunOwnedDialog(owner, templateId, proc, param);
    EnableWindow(dialog, TRUE);
    SetFocus(dialog);
    return result;
}
