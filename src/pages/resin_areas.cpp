// "Black resin areas": up to ten rectangles of a card side, drawn on the card preview or typed,
// whose dots print with K resin.
#include "common/language_loader.h"
#include "src/pages/card_page_pictures.h"
#include "src/pages/card_preview_areas.h"
#include "src/pages/card_side_fields.h"
#include "src/pages/card_side_page_model.h"
#include "src/pages/resin_options.h"
#include "src/sheets/modern_chrome.h"
#include "src/sheets/page_frame.h"

#define RESIN_AREAS_TITLE 11781
#define RESIN_AREA_FRONT_TEXT 11782
#define RESIN_AREA_BACK_TEXT 11783
#define AREA_NOTE_TEXT 11700
#define AREA_X_AXIS_LABEL 11690
#define AREA_Y_AXIS_LABEL 11670
#define RESIN_AREAS 10
#define MODERN_FACE u"Verdana"
#define MODERN_FONT_PROPERTY u"TrvModernFace"

namespace {

// "<Front area|Back area> <number>".
void AreaText(int side, int number, WCHAR (&text)[LANGUAGE_CONTROL_TEXT_CHARS]) {
    LPCWSTR word = LoadText(side == 1 ? RESIN_AREA_BACK_TEXT : RESIN_AREA_FRONT_TEXT);
    lstrcpynW(text, word ? word : u"", LANGUAGE_CONTROL_TEXT_CHARS - 8);
    WCHAR* end = text + lstrlenW(text);
    *end++ = u' ';
    if (number >= 10) *end++ = static_cast<WCHAR>(u'0' + number / 10);
    *end++ = static_cast<WCHAR>(u'0' + number % 10);
    *end = 0;
}

void ShowAreaTitle(HWND dialog, int side, int index) {
    WCHAR title[LANGUAGE_CONTROL_TEXT_CHARS];
    AreaText(side, index + 1, title);
    SetDlgItemTextW(dialog, AREA_TITLE_LABEL_ID, title);
}

BOOL CALLBACK GiveFont(HWND child, LPARAM font) {
    SendMessageW(child, WM_SETFONT, static_cast<WPARAM>(font), TRUE);
    return TRUE;
}

// The second family's dialog shows every child in the modern look's face, at the template's own
// size, or smaller where a line of the face is taller than the template's one-line labels (the
// face runs taller than the dialog font), so that the texts keep fitting their controls. The font
// is kept with the dialog.
void GiveChildrenTheModernFace(HWND dialog) {
    LOGFONTW face = {};
    auto font = reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0));
    if (!font || !GetObjectW(font, sizeof face, &face)) return;
    lstrcpynW(face.lfFaceName, MODERN_FACE, LF_FACESIZE);
    const RECT label = ControlRect(dialog, AREA_X_AXIS_LABEL);
    HFONT modern = CreateFontIndirectW(&face);
    while (modern && face.lfHeight < -1 && LineHeight(dialog, modern) > label.bottom - label.top) {
        DeleteObject(modern);
        ++face.lfHeight;
        modern = CreateFontIndirectW(&face);
    }
    if (!modern) return;
    SetPropW(dialog, MODERN_FONT_PROPERTY, modern);
    EnumChildWindows(dialog, GiveFont, reinterpret_cast<LPARAM>(modern));
}

BOOL CreateResinAreas(HWND dialog, PrivateSettings* settings) {
    CardAreaWork* work = BeginCardAreaWork(dialog, CARD_AREAS_RESIN, settings, CurrentCardSide);
    if (!work) return FALSE;
    LocalizeDialog(dialog, RESIN_AREAS_TITLE);
    if (!CreateCardAreaPreview(dialog, work)) return FALSE;
    if (settings->PrinterFamily == PRINTER_FAMILY_SARNET && (settings->ModelNumber == 53 || settings->ModelNumber == 54)) {
        ShowWindow(GetDlgItem(dialog, AREA_NOTE_TEXT), SW_HIDE);
        SetDlgItemTextW(dialog, AREA_Y_AXIS_LABEL, u"663");
        SetDlgItemTextW(dialog, AREA_X_AXIS_LABEL, u"1035");
        GiveChildrenTheModernFace(dialog);
    }
    // The areas count as in use from here on, even when the dialog is cancelled.
    settings->FrontResinAreaCount = RESIN_AREAS;
    settings->BackResinAreaCount = RESIN_AREAS;

    SetAreaTreeImages(dialog, work);
    const CardSideFields side = CardSideFieldsOf(settings, work->Side);
    for (int i = 0; i < RESIN_AREAS; ++i) {
        WCHAR text[LANGUAGE_CONTROL_TEXT_CHARS];
        AreaText(work->Side, i + 1, text);
        AddAreaTreeItem(dialog, text, i);
        work->Areas[i] = side.ResinArea[i];
    }
    ShowAreaTitle(dialog, work->Side, 0);
    work->Current = &work->Areas[0];
    CreateAreaSpinners(dialog, work);
    ShowCurrentArea(dialog, work);
    return TRUE;
}

void OnSelectionChanged(HWND dialog, CardAreaWork* work) {
    const int index = SelectedAreaIndex(dialog);
    if (index < 0 || index >= RESIN_AREAS) return;
    work->Current = &work->Areas[index];
    ShowAreaTitle(dialog, work->Side, index);
    ShowCurrentArea(dialog, work);
    RedrawAreaPreview(work);
}

void StoreResinAreas(const CardAreaWork* work) {
    const CardSideFields side = CardSideFieldsOf(work->Settings, work->Side);
    for (int i = 0; i < RESIN_AREAS; ++i) side.ResinArea[i] = work->Areas[i];
}

LPCWSTR ResinAreasHelp(const CardAreaWork* work) {
    return work->Side ? u"black-resin-areas1.htm" : u"black-resin-areas.htm";
}

constexpr AreaDialogActions kResinAreaActions = {OnSelectionChanged, StoreResinAreas, ResinAreasHelp};

} // namespace

INT_PTR CALLBACK BlackResinAreasDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        if (!CreateResinAreas(dialog, reinterpret_cast<PrivateSettings*>(lParam)))
            EndDialog(dialog, PAGE_PICTURE_FAILED);
        return TRUE;
    }
    if (message == WM_DESTROY)
        if (auto font = static_cast<HFONT>(RemovePropW(dialog, MODERN_FONT_PROPERTY))) DeleteObject(font);
    return AreaDialogMessage(dialog, message, wParam, lParam, kResinAreaActions);
}
