// "Overcoat - define areas & holes": the two overcoat areas and the two user-defined holes of a
// card side, drawn on the card preview or typed. In its erase-area mode the same dialog edits the
// rewritable cards' erase area.
#include "common/language_loader.h"
#include "src/pages/card_preview_areas.h"
#include "src/pages/card_side_fields.h"
#include "src/pages/card_side_page_model.h"
#include "src/pages/overcoat_options.h"
#include "src/sheets/page_frame.h"

BOOL EraseAreaMode = FALSE;

#define DEFINE_AREAS_TITLE 11600
#define ERASE_AREA_TITLE 11250
#define DEFINE_RECTANGLES 4

namespace {

// Item texts of area 1, area 2, hole 1 and hole 2 by side.
constexpr UINT kItemTexts[2][DEFINE_RECTANGLES] = {{11730, 11740, 11710, 11720}, {11770, 11780, 11750, 11760}};

void ShowItemText(HWND dialog, int side, int index) {
    LPCWSTR text = LoadText(kItemTexts[side][index]);
    SetDlgItemTextW(dialog, AREA_TITLE_LABEL_ID, text ? text : u"");
}

// The side's listed rectangles into the tree and the work: the areas while the areas flag is set,
// the holes while a hole preset is chosen. The index of the first listed one (area 1 when none).
int ListSideRectangles(HWND dialog, CardAreaWork* work) {
    SetAreaTreeImages(dialog, work);
    const CardSideFields side = CardSideFieldsOf(work->Settings, work->Side);
    int first = -1;
    if (*side.OvercoatAreasOn) {
        for (int i = 0; i < 2; ++i) {
            AddAreaTreeItem(dialog, LoadText(kItemTexts[work->Side][i]), i);
            work->Areas[i] = side.OvercoatArea[i];
        }
        first = 0;
    }
    if (*side.HolePreset != 0) {
        for (int i = 0; i < 2; ++i) {
            AddAreaTreeItem(dialog, LoadText(kItemTexts[work->Side][2 + i]), 2 + i);
            work->Areas[2 + i] = side.Hole[i];
        }
        if (first < 0) first = 2;
    }
    return first < 0 ? 0 : first;
}

BOOL CreateDefineAreas(HWND dialog, PrivateSettings* settings) {
    CardAreaWork* work =
        BeginCardAreaWork(dialog, EraseAreaMode ? CARD_AREAS_ERASE : CARD_AREAS_OVERCOAT, settings, CurrentCardSide);
    if (!work) return FALSE;
    LocalizeDialog(dialog, EraseAreaMode ? ERASE_AREA_TITLE : DEFINE_AREAS_TITLE);
    if (!CreateCardAreaPreview(dialog, work)) return FALSE;
    if (work->Kind == CARD_AREAS_ERASE) {
        work->Areas[0] = settings->EraseArea;
        work->Current = &work->Areas[0];
    } else {
        const int first = ListSideRectangles(dialog, work);
        work->Current = &work->Areas[first];
        ShowItemText(dialog, work->Side, first);
    }
    CreateAreaSpinners(dialog, work);
    ShowCurrentArea(dialog, work);
    return TRUE;
}

void OnSelectionChanged(HWND dialog, CardAreaWork* work) {
    const int index = SelectedAreaIndex(dialog);
    if (index < 0 || index >= DEFINE_RECTANGLES) return;
    work->Current = &work->Areas[index];
    ShowItemText(dialog, work->Side, index);
    ShowCurrentArea(dialog, work);
}

// Every working rectangle is written, so rectangles that were not listed are written as zero.
void StoreAreas(const CardAreaWork* work) {
    if (work->Kind == CARD_AREAS_ERASE) {
        work->Settings->EraseArea = work->Areas[0];
        return;
    }
    const CardSideFields side = CardSideFieldsOf(work->Settings, work->Side);
    side.OvercoatArea[0] = work->Areas[0];
    side.OvercoatArea[1] = work->Areas[1];
    side.Hole[0] = work->Areas[2];
    side.Hole[1] = work->Areas[3];
}

LPCWSTR DefineAreasHelp(const CardAreaWork* work) {
    return work->Kind == CARD_AREAS_ERASE ? u"define-erase-area.htm" : u"define-areas--holes.htm";
}

constexpr AreaDialogActions kDefineAreaActions = {OnSelectionChanged, StoreAreas, DefineAreasHelp};

} // namespace

INT_PTR CALLBACK DefineAreasDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        if (!CreateDefineAreas(dialog, reinterpret_cast<PrivateSettings*>(lParam)))
            EndDialog(dialog, PAGE_PICTURE_FAILED);
        return TRUE;
    }
    return AreaDialogMessage(dialog, message, wParam, lParam, kDefineAreaActions);
}
