#include "src/pages/card_page_dialogs.h"

#include "common/language_loader.h"
#include "src/sheets/modern_chrome.h"
#include "src/sheets/page_frame.h"
#include "plat/resource.h"

#define DIALOG_BRUSH_PROPERTY u"TrvDialogBrush"

void BeginDialogLook(HWND dialog, const PrivateSettings* settings) {
    if (!settings || !settings->ModernLook) return;
    SetPropW(dialog, DIALOG_BRUSH_PROPERTY, CreateSolidBrush(RGB(255, 255, 255)));
    if (HWND sheet = SheetOfDialog(dialog)) GiveSheetButtonsModernFont(sheet);
}

INT_PTR DialogLookColours(HWND dialog, UINT message, WPARAM wParam) {
    return WhiteDialogColours(static_cast<HBRUSH>(GetPropW(dialog, DIALOG_BRUSH_PROPERTY)), message, wParam);
}

void EndDialogLook(HWND dialog) {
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

EditNumberResult ParseEditNumber(LPCWSTR text, BOOL isSigned, LONG* value) {
    *value = 0;
    if (!text) return EDIT_EMPTY;
    while (*text == u' ') ++text;
    if (!*text) return EDIT_EMPTY;
    bool negative = false;
    if (isSigned && (*text == u'-' || *text == u'+')) negative = *text++ == u'-';
    if (*text < u'0' || *text > u'9') return EDIT_NOT_A_NUMBER;
    long long magnitude = 0;
    for (; *text >= u'0' && *text <= u'9'; ++text)
        if (magnitude <= 0x80000000LL) magnitude = magnitude * 10 + (*text - u'0');
    while (*text == u' ') ++text;
    if (*text) return EDIT_NOT_A_NUMBER;
    const long long limit = negative ? 0x80000000LL : 0x7FFFFFFFLL;
    if (magnitude > limit) magnitude = limit;
    *value = static_cast<LONG>(negative ? -magnitude : magnitude);
    return EDIT_NUMBER;
}

EditNumberResult ReadEditNumber(HWND dialog, int id, BOOL isSigned, LONG* value) {
    WCHAR text[64] = {};
    const int length = GetDlgItemTextW(dialog, id, text, 64);
    // A text longer than the buffer is no number of ours: refuse it rather than read its start.
    if (length >= 63) {
        *value = 0;
        return EDIT_NOT_A_NUMBER;
    }
    return ParseEditNumber(text, isSigned, value);
}
