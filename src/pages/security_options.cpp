// "Security options" of a card side: the watermark design and its rotation, use with laminate, the
// custom key, the colour hole and the patch position, with a picture of the design and a preview
// of the watermark. The second family lists the watermark slots installed in the printer.
#include "src/pages/security_options.h"

#include <algorithm>
#include <new>

#include "common/language_loader.h"
#include "src/controls/bitmap_library.h"
#include "src/controls/driver_windows.h"
#include "src/help/driver_help.h"
#include "src/pages/card_page_dialogs.h"
#include "src/pages/card_page_pictures.h"
#include "src/pages/card_side_fields.h"
#include "src/pages/card_side_page_model.h"
#include "src/pages/security_designs.h"
#include "src/pages/security_slot_previews.h"
#include "src/pages/security_tiles.h"
#include "src/sheets/page_frame.h"

#define SECURITY_CLASSIC 21190
#define SECURITY_MODERN 21630
#define MAP_CLASSIC 21200
#define MAP_MODERN 21640
#define DESIGN_LIST 22017
#define ROTATION_LIST 22018
#define WITH_LAMINATE 11880
#define CUSTOM_KEY 11890
#define MAP_BUTTON 12102
#define PATCH_FRAME 22086
#define PATCH_LABEL 12100
#define PATCH_NOTE 12101
#define COLOUR_HOLE 12108
#define AREA_SELECTED 12112
#define ROTATION_LABEL 11900
#define PICTURE_GAP 2
#define LAMINATE_WARNING_TITLE 11951
#define LAMINATE_WARNING_TEXT 11952
#define SLOT_DEFAULT_PICTURE 24424
#define FIRST_SLOT_TEXT 12070
#define SECURITY_RUN_PROPERTY u"TrvSecurityOptions"

namespace {

// Where a picture goes: its top left corner at At, no larger than Box.
struct PicturePlace {
    POINT At;
    SIZE Box;
};

struct SecurityRun {
    PrivateSettings* Settings;
    int Side;
    BOOL Slots; // models 53 and 54: the printer's watermark slots instead of designs
    BOOL Modern;
    int Dpi;
    SecurityDesignList Designs;
    DWORD PatchMask;
    int LastTile;
    PagePicture Design; // its bitmap is the run's own, except the slot previews below
    PagePicture Preview;
    PicturePlace DesignPlace;
    PicturePlace PreviewPlace;
    HBITMAP DefaultSlot;
    HBITMAP SlotPreviews[SLOT_PREVIEW_SLOTS]; // null: the slot shows the default picture
};

SecurityRun* RunOf(HWND dialog) { return static_cast<SecurityRun*>(GetPropW(dialog, SECURITY_RUN_PROPERTY)); }

HelpTextEntry g_help[] = {{ROTATION_LIST, 11901, {}}, {COLOUR_HOLE, 12110, {}}, {0, 0, {}}};

void Show(HWND dialog, int id, BOOL shown) { ShowWindow(GetDlgItem(dialog, id), shown ? SW_SHOW : SW_HIDE); }
BOOL Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }
// Checked and not hidden: a box the dialog hides counts as off.
SHORT ShownAndChecked(HWND dialog, int id) {
    HWND box = GetDlgItem(dialog, id);
    return box && (GetWindowLongW(box, GWL_STYLE) & WS_VISIBLE) && Checked(dialog, id) ? 1 : 0;
}

void ShowPatchControls(HWND dialog, BOOL shown) {
    for (int id : {PATCH_FRAME, PATCH_LABEL, PATCH_NOTE, COLOUR_HOLE, AREA_SELECTED}) Show(dialog, id, shown);
    for (int id = SECURITY_FIRST_TILE; id <= SECURITY_LAST_TILE; ++id) Show(dialog, id, shown);
}

void AddListText(HWND dialog, int list, UINT textId) {
    LPCWSTR text = LoadText(textId);
    SendDlgItemMessageW(dialog, list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text ? text : u""));
}

// Selects the stored index, or entry 0 when the list has no such entry.
void SelectIndex(HWND dialog, int list, SHORT index) {
    const LRESULT count = SendDlgItemMessageW(dialog, list, CB_GETCOUNT, 0, 0);
    SendDlgItemMessageW(dialog, list, CB_SETCURSEL, index >= 0 && index < count ? index : 0, 0);
}

void FillRotationList(HWND dialog, SHORT model) {
    const WORD* rotations = nullptr;
    const int count = SecurityRotationTexts(model, &rotations);
    for (int i = 0; i < count; ++i) AddListText(dialog, ROTATION_LIST, rotations[i]);
}

// The design picture of the index; an index outside the list keeps the picture as it is.
void ShowDesignPicture(SecurityRun* run, SHORT designIndex) {
    if (run->Slots) {
        if (designIndex < 0 || designIndex >= SLOT_PREVIEW_SLOTS || !run->DefaultSlot) return;
        HBITMAP slot = run->SlotPreviews[designIndex] ? run->SlotPreviews[designIndex] : run->DefaultSlot;
        const SIZE size = CardBitmapSize(run->DefaultSlot);
        SetWindowPos(run->Design.Window, nullptr, run->DesignPlace.At.x, run->DesignPlace.At.y, size.cx, size.cy,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        SendMessageW(run->Design.Window, PM_SET_PICTURE, 1, reinterpret_cast<LPARAM>(slot));
        // A slot's own preview is stretched into the window; the default picture is not.
        SendMessageW(run->Design.Window, PM_SET_FIT, 1, slot != run->DefaultSlot ? 1 : 0);
        return;
    }
    if (designIndex < 0 || designIndex >= run->Designs.Count) return;
    const PicturePlace& p = run->DesignPlace;
    SetFittedCardPicture(&run->Design,
                         SecurityDesignPicture(run->Designs.TextIds[designIndex], run->Settings->ModelNumber, run->Modern),
                         p.Box, p.At);
}

// The watermark preview of the rotation; a rotation outside the list keeps it as it is.
void ShowRotationPreview(SecurityRun* run, SHORT rotation) {
    const WORD id = SecurityRotationPreview(run->Settings->ModelNumber, rotation, run->Modern);
    if (!id) return;
    const PicturePlace& p = run->PreviewPlace;
    SetFittedCardPicture(&run->Preview, id, p.Box, p.At);
}

// "Area Selected: Area <n>" and the tile drawn as selected.
void ClickTile(HWND dialog, SecurityRun* run, int tile) {
    run->PatchMask = 1u << (tile - 1);
    WCHAR text[LANGUAGE_CONTROL_TEXT_CHARS] = {};
    LPCWSTR word = LoadText(AREA_SELECTED);
    lstrcpynW(text, word ? word : u"", LANGUAGE_CONTROL_TEXT_CHARS - 8);
    WCHAR* end = text + lstrlenW(text);
    *end++ = u' ';
    if (tile >= 10) *end++ = static_cast<WCHAR>(u'0' + tile / 10);
    *end++ = static_cast<WCHAR>(u'0' + tile % 10);
    *end = 0;
    SetDlgItemTextW(dialog, AREA_SELECTED, text);
    if (run->LastTile && run->LastTile != tile)
        InvalidateRect(GetDlgItem(dialog, SECURITY_FIRST_TILE + run->LastTile - 1), nullptr, TRUE);
    InvalidateRect(GetDlgItem(dialog, SECURITY_FIRST_TILE + tile - 1), nullptr, TRUE);
    run->LastTile = tile;
}

// Models 53 and 54: the slots installed in the printer. FALSE when the default slot picture is
// missing, which stops the set-up.
BOOL FillSlotLists(HWND dialog, SecurityRun* run, const CardSideFields& side) {
    for (int i = 0; i < SLOT_PREVIEW_SLOTS; ++i) AddListText(dialog, DESIGN_LIST, FIRST_SLOT_TEXT + i);
    run->DefaultSlot = LoadLibraryBitmap(SLOT_DEFAULT_PICTURE);
    if (!run->DefaultSlot) return FALSE;
    QueryInstalledWatermarks(run->Settings, run->DefaultSlot, run->SlotPreviews);
    // Shown in the room under the design list; the slots' own previews are stretched to its size.
    run->DefaultSlot = FitBitmap(run->DefaultSlot, run->DesignPlace.Box);
    FillRotationList(dialog, run->Settings->ModelNumber);
    ShowPatchControls(dialog, FALSE);
    for (int id : {CUSTOM_KEY, MAP_BUTTON, WITH_LAMINATE}) Show(dialog, id, FALSE);
    SelectIndex(dialog, DESIGN_LIST, *side.LumasealType);
    SelectIndex(dialog, ROTATION_LIST, *side.LumasealRotation);
    return TRUE;
}

void FillDesignLists(HWND dialog, SecurityRun* run, const CardSideFields& side) {
    const SHORT model = run->Settings->ModelNumber;
    for (int i = 0; i < run->Designs.Count; ++i) AddListText(dialog, DESIGN_LIST, run->Designs.TextIds[i]);
    const SecurityBrandTexts brand = SecurityBrandTextsOf(model);
    if (brand.CustomKeyText)
        if (LPCWSTR text = LoadText(brand.CustomKeyText)) SetDlgItemTextW(dialog, CUSTOM_KEY, text);
    if (brand.MapButtonText)
        if (LPCWSTR text = LoadText(brand.MapButtonText)) SetDlgItemTextW(dialog, MAP_BUTTON, text);
    FillRotationList(dialog, model);
    SelectIndex(dialog, DESIGN_LIST, *side.LumasealType);
    SelectIndex(dialog, ROTATION_LIST, *side.LumasealRotation);
    CheckDlgButton(dialog, WITH_LAMINATE, *side.LumasealWithLaminate ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, CUSTOM_KEY, *side.CustomKeyDisable ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, COLOUR_HOLE, *side.ColourHole ? BST_CHECKED : BST_UNCHECKED);
    run->PatchMask = *side.LumapatchMask;

    const SecurityControls shown = SecurityControlsOf(run->Settings->PrinterFamily, model);
    Show(dialog, CUSTOM_KEY, shown.CustomKey);
    ShowPatchControls(dialog, shown.Patch && run->Side == 0);

    // The tile of the lowest set bit is pressed and released, which selects it.
    for (int tile = 1; tile <= SECURITY_TILES; ++tile) {
        if (!(run->PatchMask & (1u << (tile - 1)))) continue;
        HWND button = GetDlgItem(dialog, SECURITY_FIRST_TILE + tile - 1);
        SendMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, static_cast<LPARAM>(MAKELONG(5, 5)));
        SendMessageW(button, WM_LBUTTONUP, 0, static_cast<LPARAM>(MAKELONG(5, 5)));
        break;
    }
}

// The design picture below the design list and the watermark preview below the rotation list, at
// the left of tile 4 (classic: of tile 5, 4 pixels further right) plus 6 pixels. The template's
// free room under each list is the largest size a picture takes.
void PlaceSecurityPictures(HWND dialog, SecurityRun* run) {
    const RECT tile = ControlRect(dialog, run->Modern ? SECURITY_FIRST_TILE + 3 : SECURITY_FIRST_TILE + 4);
    const RECT designs = ControlRect(dialog, DESIGN_LIST);
    const RECT rotations = ControlRect(dialog, ROTATION_LIST);
    const int x = tile.left + (run->Modern ? 0 : 4) + 6;
    auto place = [x](const RECT& list, int right, int below) {
        const int top = list.bottom + PICTURE_GAP;
        return PicturePlace{POINT{x, top}, SIZE{right - PICTURE_GAP - x, below - PICTURE_GAP - top}};
    };
    // The design picture ends above the rotation row (its list stands higher than its label).
    run->DesignPlace = place(designs, designs.right,
                             std::min(ControlRect(dialog, ROTATION_LABEL).top, rotations.top));
    // The preview ends before the check boxes beside it.
    run->PreviewPlace = place(rotations, ControlRect(dialog, WITH_LAMINATE).left, ControlRect(dialog, PATCH_FRAME).top);
}

BOOL CreateSecurityPictures(HWND dialog, SecurityRun* run) {
    const POINT design = run->DesignPlace.At, preview = run->PreviewPlace.At;
    run->Design.Window = CreateCardPicture(dialog, CARD_PICTURE_ID, design.x, design.y, 20, 20);
    run->Preview.Window = CreateCardPicture(dialog, CARD_PICTURE_ID, preview.x, preview.y, 60, 60);
    return run->Design.Window && run->Preview.Window;
}

void EnablePatchControls(HWND dialog, const CardSideFields& side) {
    const BOOL patch = *side.Lumapatch != 0;
    EnableWindow(GetDlgItem(dialog, COLOUR_HOLE), patch);
    EnableWindow(GetDlgItem(dialog, AREA_SELECTED), patch);
    for (int id = SECURITY_FIRST_TILE; id <= SECURITY_LAST_TILE; ++id) EnableWindow(GetDlgItem(dialog, id), patch);
}

// FALSE when a picture window cannot be made (the dialog then ends with -5).
BOOL CreateSecurityOptions(HWND dialog, PrivateSettings* settings) {
    auto* run = new (std::nothrow) SecurityRun{};
    if (!run) return FALSE;
    run->Settings = settings;
    run->Side = CurrentCardSide == 1 ? 1 : 0;
    run->Slots = settings->ModelNumber == 53 || settings->ModelNumber == 54;
    run->Modern = settings->ModernLook != 0;
    run->Dpi = std::clamp<int>(settings->DpiClass, 0, 2);
    run->Designs = SecurityDesignsOf(settings->ModelNumber);
    SetPropW(dialog, SECURITY_RUN_PROPERTY, run);
    LocalizeDialog(dialog, run->Side ? 11810 : 11800);
    const CardSideFields side = CardSideFieldsOf(settings, run->Side);
    PlaceSecurityPictures(dialog, run);

    if (run->Slots) {
        if (!FillSlotLists(dialog, run, side)) return TRUE;
    } else {
        FillDesignLists(dialog, run, side);
    }
    if (!CreateSecurityPictures(dialog, run)) return FALSE;
    ShowDesignPicture(run, *side.LumasealType);
    ShowRotationPreview(run, *side.LumasealRotation);
    EnablePatchControls(dialog, side);
    CacheHelpRects(dialog, g_help);
    AddHelpToolTips(dialog, g_help, -1);
    BeginDialogLook(dialog, settings);
    return TRUE;
}

// The run's pictures and brush go with the dialog, however it ends.
void ReleaseSecurityOptions(HWND dialog) {
    if (SecurityRun* run = RunOf(dialog)) {
        for (HBITMAP slot : run->SlotPreviews)
            if (slot) DeleteObject(slot);
        if (run->DefaultSlot) DeleteObject(run->DefaultSlot);
        if (!run->Slots) ReleaseCardPicture(&run->Design);
        ReleaseCardPicture(&run->Preview);
        RemovePropW(dialog, SECURITY_RUN_PROPERTY);
        delete run;
    }
    EndDialogLook(dialog);
}

void StoreSecurityOptions(HWND dialog, SecurityRun* run) {
    const CardSideFields side = CardSideFieldsOf(run->Settings, run->Side);
    *side.LumasealWithLaminate = ShownAndChecked(dialog, WITH_LAMINATE);
    *side.LumapatchMask = run->PatchMask;
    *side.CustomKeyDisable = ShownAndChecked(dialog, CUSTOM_KEY);
    const LRESULT design = SendDlgItemMessageW(dialog, DESIGN_LIST, CB_GETCURSEL, 0, 0);
    const LRESULT rotation = SendDlgItemMessageW(dialog, ROTATION_LIST, CB_GETCURSEL, 0, 0);
    *side.LumasealType = static_cast<SHORT>(design < 0 ? 0 : design);
    *side.LumasealRotation = static_cast<SHORT>(rotation < 0 ? 0 : rotation);
    *side.ColourHole = ShownAndChecked(dialog, COLOUR_HOLE);
}

// A list's new choice is shown with the side's value set to it for as long as the picture is
// made; the side's own value comes back, the choice is stored at OK.
void ShowListChoice(HWND dialog, SecurityRun* run, int list) {
    const CardSideFields side = CardSideFieldsOf(run->Settings, run->Side);
    SHORT* value = list == DESIGN_LIST ? side.LumasealType : side.LumasealRotation;
    const SHORT kept = *value;
    *value = static_cast<SHORT>(SendDlgItemMessageW(dialog, list, CB_GETCURSEL, 0, 0));
    if (list == DESIGN_LIST) ShowDesignPicture(run, *value);
    else ShowRotationPreview(run, *value);
    *value = kept;
}

void ShowLaminateWarning() {
    WCHAR title[LANGUAGE_TEXT_BUFFER_CHARS] = {};
    if (LPCWSTR text = LoadText(LAMINATE_WARNING_TITLE)) lstrcpynW(title, text, LANGUAGE_TEXT_BUFFER_CHARS);
    LPCWSTR text = LoadText(LAMINATE_WARNING_TEXT);
    MessageBoxW(nullptr, text ? text : u"", title, MB_OK | MB_ICONWARNING);
}

void OnCommand(HWND dialog, SecurityRun* run, int id, int code) {
    if (const int tile = SecurityTileNumber(id)) {
        if (code == BN_CLICKED) ClickTile(dialog, run, tile);
        return;
    }
    switch (id) {
    case DESIGN_LIST:
    case ROTATION_LIST:
        if (code == CBN_SELCHANGE) ShowListChoice(dialog, run, id);
        return;
    case WITH_LAMINATE:
        if (Checked(dialog, WITH_LAMINATE)) ShowLaminateWarning();
        return;
    case MAP_BUTTON:
        RunOwnedDialog(SheetOfDialog(dialog), run->Modern ? MAP_MODERN : MAP_CLASSIC, WatermarkMapDlgProc,
                       reinterpret_cast<LPARAM>(run->Settings));
        return;
    case IDOK:
        StoreSecurityOptions(dialog, run);
        EndDialog(dialog, 1);
        return;
    case IDCANCEL: EndDialog(dialog, 1); return;
    case PAGE_HELP_BUTTON_ID:
        ShowDriverHelp(dialog, run->Settings, run->Side ? u"security-options1.htm" : u"security-options.htm");
        return;
    default: return;
    }
}

} // namespace

void ShowSecurityOptions(HWND page, PrivateSettings* settings) {
    OpenSettingsDialog(page, PageContext(page), settings->ModernLook ? SECURITY_MODERN : SECURITY_CLASSIC,
                       SecurityOptionsDlgProc, reinterpret_cast<LPARAM>(settings));
}

INT_PTR CALLBACK SecurityOptionsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        if (!CreateSecurityOptions(dialog, reinterpret_cast<PrivateSettings*>(lParam)))
            EndDialog(dialog, PAGE_PICTURE_FAILED);
        return TRUE;
    }
    if (message == WM_DESTROY) {
        ReleaseSecurityOptions(dialog);
        return FALSE;
    }
    if (message == WM_CTLCOLORDLG || message == WM_CTLCOLORSTATIC) return DialogLookColours(dialog, message, wParam);
    SecurityRun* run = RunOf(dialog);
    if (!run) return FALSE;
    switch (message) {
    case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        const int tile = SecurityTileNumber(static_cast<int>(item->CtlID));
        if (!tile) return FALSE;
        DrawSecurityTile(item, (run->PatchMask >> (tile - 1)) & 1, TRUE, run->Modern, run->Dpi);
        return TRUE;
    }
    case WM_COMMAND: OnCommand(dialog, run, LOWORD(wParam), HIWORD(wParam)); return TRUE;
    default: return FALSE;
    }
}
