// The card front and back pages: CardFrontPageProc and CardBackPageProc (classic look),
// CardFrontTabProc and CardBackTabProc (modern look). A page edits one side's colour format,
// overcoat, watermark, patch and rotation and opens the black resin, overcoat and security
// dialogs for that side; the front page of models 22 and 41 edits both sides through its side
// selector.
#include "src/pages/card_page.h"

#include <algorithm>

#include "common/devmode_defaults.h"
#include "common/language_loader.h"
#include "src/help/driver_help.h"
#include "src/pages/card_page_dialogs.h"
#include "src/pages/card_page_pictures.h"
#include "src/pages/card_side_settings.h"
#include "src/pages/overcoat_options.h"
#include "src/pages/page_procs.h"
#include "src/pages/printer_page_pictures.h"
#include "src/pages/resin_options.h"
#include "src/pages/security_options.h"
#include "src/sheets/modern_chrome.h"
#include "src/sheets/page_frame.h"

// Runs the four card page procedures through one dispatcher, RunCardPage, which is given the side
// (0 front, 1 back) and the look. On WM_INITDIALOG the page stores its kind on the window, gets
// the context from BeginPage, creates its pictures, swaps in the brand's watermark and patch texts
// and shows the side model. Commands update the side model, the pictures and the enabling at once,
// and PSN_SETACTIVE and PSN_KILLACTIVE show and read the model around each visit. On WM_DESTROY
// the controls are read back, the pictures released and, once the sheet has been applied, the
// edited side or sides saved. The black and security dialogs see the shared settings record set to
// the page's view only while they run.
#define CARD_TOOLTIPS 10
#define OVERCOAT_WARNING_TEXT 10634
#define OVERCOAT_WARNING_TITLE 10632
// Window property holding the white brush. It is set only on the classic extended-card page and is
// removed and deleted in DestroyCardPage.
#define WHITE_BRUSH_PROPERTY u"TrvCardPageBrush"

namespace {

// Help tables of the four pages; the watermark brand of the model changes two hints.
#define CARD_HELP_TABLE                                                                                  \
    {                                                                                                    \
        {10581, 10583, {}}, {10590, 10591, {}}, {10600, 10601, {}}, {10610, 10611, {}},                  \
            {10630, 10631, {}}, {10640, 10641, {}}, {10655, 10656, {}}, {10660, 10661, {}},              \
            {10680, 10681, {}}, {3, 18023, {}}, {20015, 18024, {}}, {0, 0, {}},                          \
    }
// Each page gets its own copy of the table, because ApplyBrandTexts writes hint ids into the table
// in place.
HelpTextEntry g_frontHelp[] = CARD_HELP_TABLE;
HelpTextEntry g_backHelp[] = CARD_HELP_TABLE;
HelpTextEntry g_frontTabHelp[] = CARD_HELP_TABLE;
HelpTextEntry g_backTabHelp[] = CARD_HELP_TABLE;

// The same table is used at creation, for tooltips, on WM_SETCURSOR and on PM_RECACHE_RECTS, so a
// page always finds the hints its brand set.
HelpTextEntry* HelpTableOf(int side, BOOL modern) {
    if (modern) return side ? g_backTabHelp : g_frontTabHelp;
    return side ? g_backHelp : g_frontHelp;
}

// Label and hint of the watermark box and of the patch box by brand (label 0: the template's).
struct BrandTexts {
    WORD WatermarkLabel, WatermarkHint, PatchLabel, PatchHint;
};

// The default entry gives hints 10656 and 10661, which the table already holds for CARD_WATERMARK
// and CARD_PATCH, so only the three named brands change anything. BRAND_LUMAGRAPH changes only the
// watermark label and hint; its patch hint stays 10661.
BrandTexts BrandTextsOf(SHORT model) {
    switch (WatermarkBrand(model)) {
    case BRAND_LUMAGRAPH: return {10650, 10651, 0, 10661};
    case BRAND_SHIELDCOAT: return {10657, 10658, 10671, 10672};
    case BRAND_CERTIMARK: return {10673, 10674, 10675, 10676};
    default: return {0, 10656, 0, 10661};
    }
}

// A label is set only when its id is nonzero and the text loads. The hint of every table entry for
// that control is replaced, walking up to the entry whose ControlId is 0.
void ApplyBrandTexts(HWND page, SHORT model, HelpTextEntry* help) {
    const BrandTexts brand = BrandTextsOf(model);
    auto apply = [page, help](int control, WORD label, WORD hint) {
        if (label)
            if (LPCWSTR text = LoadText(label)) SetDlgItemTextW(page, control, text);
        for (HelpTextEntry* entry = help; entry->ControlId; ++entry)
            if (entry->ControlId == control) entry->TextId = hint;
    };
    apply(CARD_WATERMARK, brand.WatermarkLabel, brand.WatermarkHint);
    apply(CARD_PATCH, brand.PatchLabel, brand.PatchHint);
}

BOOL Checked(HWND page, int id) { return IsDlgButtonChecked(page, id) == BST_CHECKED; }
void Enable(HWND page, int id, BOOL on) {
    if (HWND child = GetDlgItem(page, id)) EnableWindow(child, on);
}

// Pictures are placed relative to their group boxes: the format picture is 84 by 94, 15 right of
// and 16 below the group's top left corner; the rotation picture is 40 by 40, 56 left of the
// group's right edge. A FALSE return makes RunCardPage end the page with PAGE_PICTURE_FAILED.
BOOL CreateClassicPictures(HWND page, DriverUiContext* context, int side) {
    // The extended-card page has neither colour format nor rotation.
    if (IsExtendedCardLine(context->Devmode.Private.ModelNumber)) return TRUE;
    CardSidePageModel* m = CardSideModel(context, side);
    const RECT format = ControlRect(page, CARD_FORMAT_GROUP);
    const RECT rotation = ControlRect(page, CARD_ROTATION_GROUP);
    m->ColourFormatPicture.Window = CreateCardPicture(page, CARD_PICTURE_ID, format.left + 15, format.top + 16, 84, 94);
    m->RotationPicture.Window =
        CreateCardPicture(page, CARD_PICTURE_ID, rotation.right - 56, rotation.top + 36, 40, 40);
    return m->ColourFormatPicture.Window && m->RotationPicture.Window;
}

// Each picture 95 pixels high, 8 pixels left of its label and 16 (DPI class 2: 32) below its top,
// and below the label where the label is taller than that; the back page makes its security
// picture last.
BOOL CreateModernPictures(HWND page, DriverUiContext* context, int side) {
    const PrivateSettings& s = context->Devmode.Private;
    CardSidePageModel* m = CardSideModel(context, side);
    // Example: for a label with top 100 and bottom 130, DPI class 2 places the picture at max(132,
    // 130) = 132, and any other class at max(116, 130) = 130.
    const int down = s.DpiClass == 2 ? 32 : 16;
    auto at = [page, down](int label, int width) {
        const RECT r = ControlRect(page, label);
        return CreateCardPicture(page, CARD_PICTURE_ID, r.left - 8, std::max<int>(r.top + down, r.bottom), width, 95);
    };
    // PRINTER_FAMILY_SARNET pages hang the security picture under the security group; the others
    // hang it under the overcoat group.
    const int securityLabel = s.PrinterFamily == PRINTER_FAMILY_SARNET ? CARD_SECURITY_GROUP : CARD_OVERCOAT_GROUP;
    if (side == 0) m->SecurityPicture.Window = at(securityLabel, 142);
    // Extended-card models get only the security picture.
    if (!IsExtendedCardLine(s.ModelNumber)) {
        m->ColourFormatPicture.Window = at(CARD_FORMAT_GROUP, 141);
        m->RotationPicture.Window = at(CARD_ROTATION_GROUP, 142);
        if (!m->ColourFormatPicture.Window || !m->RotationPicture.Window) return FALSE;
    }
    if (side == 1) m->SecurityPicture.Window = at(securityLabel, 142);
    if (!m->SecurityPicture.Window) return FALSE;
    // Replaces the YMC and YMCK radio labels; a label whose text fails to load keeps the
    // template's text.
    for (const auto& [control, text] : {std::pair{COLOUR_FORMAT_RADIO_YMC, 10582}, std::pair{COLOUR_FORMAT_RADIO_YMCK, 10592}})
        if (LPCWSTR label = LoadText(text)) SetDlgItemTextW(page, control, label);
    return TRUE;
}

BOOL CreateCardPage(HWND page, LPARAM lParam, int side, BOOL modern) {
    // The kind has to be stored first: ShowCardPage and every later handler read the side and look
    // back from the window.
    SetCardPageKind(page, side, modern);
    HelpTextEntry* help = HelpTableOf(side, modern);
    DriverUiContext* context = BeginPage(page, lParam, help);
    // Without a context the page stays as created, and no failure is reported.
    if (!context) return TRUE;
    if (modern && !ModernPageCreate(page, context)) return FALSE;
    if (!(modern ? CreateModernPictures(page, context, side) : CreateClassicPictures(page, context, side)))
        return FALSE;
    const SHORT model = context->Devmode.Private.ModelNumber;
    ApplyBrandTexts(page, model, help);
    // The front page starts the side selector at the first side each time it is created.
    if (side == 0) {
        context->CardSideSelector = 0;
        if (!modern) ShowWindow(GetDlgItem(page, CARD_PATCH), SW_SHOW);
    } else {
        // Model 1's modern back page shares the front's template: the back has no patch.
        ShowWindow(GetDlgItem(page, CARD_PATCH), SW_HIDE);
    }
    // The classic extended-card page is white like the Printer page of these models.
    if (!modern && IsExtendedCardLine(model))
        SetPropW(page, WHITE_BRUSH_PROPERTY, CreateSolidBrush(RGB(255, 255, 255)));
    // Fills the controls from the side model and runs the enabling rules.
    ShowCardPage(page, context);
    AddHelpToolTips(page, help, CARD_TOOLTIPS);
    CurrentCardSide = static_cast<SHORT>(side);
    return TRUE;
}

// The kind property and the white brush are removed even when no context is found. The controls
// are read before anything is saved, so edits made since the last PSN_KILLACTIVE are kept.
void DestroyCardPage(HWND page) {
    DriverUiContext* context = PageContext(page);
    const CardPageKind kind = CardPageKindOf(page);
    if (context && kind.IsCardPage) {
        ReadCardPageControls(page, context);
        CardSidePageModel* m = CardSideModel(context, kind.Side);
        // Window handles are cleared so the side model keeps none once the page is gone.
        for (PagePicture* picture : {&m->ColourFormatPicture, &m->RotationPicture, &m->SecurityPicture}) {
            ReleaseCardPicture(picture);
            picture->Window = nullptr;
        }
        // Saving happens only after Apply. The front page saves the front, the back page saves the
        // back, and the extended-card front page saves both sides.
        if (context->Applied) {
            // The extended-card page edits both sides.
            const BOOL bothSides = kind.Side == 0 && IsExtendedCardLine(context->Devmode.Private.ModelNumber);
            if (kind.Side == 0 || bothSides) SaveCardFrontSettings(context);
            if (kind.Side == 1 || bothSides) SaveCardBackSettings(context);
            ReportPageResult(page, context);
        }
    }
    if (auto brush = static_cast<HBRUSH>(RemovePropW(page, WHITE_BRUSH_PROPERTY))) DeleteObject(brush);
    ForgetCardPageKind(page);
}

// The black options dialog shows the side as the page has it now: resin black or K only.
void OpenBlackOptions(HWND page, DriverUiContext* context, int side) {
    // The YMCK radio is passed as COLOUR_FORMAT_YMCK and any other radio as COLOUR_FORMAT_K. The
    // kept value is written back afterwards, so whatever the dialog leaves in the format field is
    // overwritten.
    PrivateSettings* s = &context->Devmode.Private;
    SHORT* format = side ? &s->BackColourFormat : &s->FrontColourFormat;
    const SHORT kept = *format;
    *format = CardSideModel(context, side)->ColourFormatButton == COLOUR_FORMAT_RADIO_YMCK ? COLOUR_FORMAT_YMCK
                                                                                          : COLOUR_FORMAT_K;
    ShowBlackResinOptions(page, s);
    *format = kept;
}

// The security dialog sees the page's patch box for the time it runs.
void OpenSecurityOptions(HWND page, DriverUiContext* context, int side) {
    // After the dialog the record's patch is set from the page model's Patch, not from the value
    // it held before.
    PrivateSettings* s = &context->Devmode.Private;
    LONG* patch = side ? &s->BackLumapatch : &s->FrontLumapatch;
    *patch = Checked(page, CARD_PATCH) ? 1 : 0;
    ShowSecurityOptions(page, s);
    *patch = CardSideModel(context, side)->Patch;
}

// The title is copied into a local buffer, and is empty if it fails to load; a missing message
// text is shown as empty.
void ShowOvercoatWarning() {
    WCHAR title[LANGUAGE_TEXT_BUFFER_CHARS] = {};
    if (LPCWSTR text = LoadText(OVERCOAT_WARNING_TITLE)) lstrcpynW(title, text, LANGUAGE_TEXT_BUFFER_CHARS);
    LPCWSTR text = LoadText(OVERCOAT_WARNING_TEXT);
    MessageBoxW(nullptr, text ? text : u"", title, MB_OK | MB_ICONWARNING);
}

// The security button needs the overcoat and either the watermark or the patch of the side model.
// The warning appears every time the overcoat is turned off.
void OnPrintOvercoat(HWND page, DriverUiContext* context, int side) {
    CardSidePageModel* m = CardSideModel(context, side);
    m->Overcoat = Checked(page, CARD_PRINT_OVERCOAT);
    Enable(page, CARD_WATERMARK, m->Overcoat);
    Enable(page, CARD_PATCH, m->Overcoat);
    Enable(page, CARD_OVERCOAT_OPTIONS, m->Overcoat);
    Enable(page, CARD_SECURITY_OPTIONS, m->Overcoat && (m->Watermark || m->Patch));
    if (!m->Overcoat) ShowOvercoatWarning();
    ShowSecurityPicture(page, context);
    EnableApply(page);
}

// Example: unchecking the watermark while the patch box exists and is checked stores Patch as TRUE
// and leaves the security button enabled. Checking either box always enables it.
void OnWatermarkOrPatch(HWND page, DriverUiContext* context, int side, int id) {
    CardSidePageModel* m = CardSideModel(context, side);
    const int other = id == CARD_WATERMARK ? CARD_PATCH : CARD_WATERMARK;
    LONG& flag = id == CARD_WATERMARK ? m->Watermark : m->Patch;
    LONG& otherFlag = id == CARD_WATERMARK ? m->Patch : m->Watermark;
    flag = Checked(page, id);
    if (flag) {
        Enable(page, CARD_SECURITY_OPTIONS, TRUE);
    } else {
        if (GetDlgItem(page, other)) otherFlag = Checked(page, other);
        if (!Checked(page, other)) Enable(page, CARD_SECURITY_OPTIONS, FALSE);
    }
    ShowSecurityPicture(page, context);
    EnableApply(page);
}

// Example: switching from K to YMC while the overcoat is off turns the overcoat on in the model
// and checks its box, before UpdateCardSideControls reruns the enabling.
void OnColourFormat(HWND page, DriverUiContext* context, int side, WORD radio) {
    CardSidePageModel* m = CardSideModel(context, side);
    m->ColourFormatButton = radio;
    // A colour side prints its overcoat again.
    if (radio != COLOUR_FORMAT_RADIO_K && !Checked(page, CARD_PRINT_OVERCOAT)) {
        m->Overcoat = TRUE;
        CheckDlgButton(page, CARD_PRINT_OVERCOAT, BST_CHECKED);
    }
    ShowColourFormatPicture(page, context);
    UpdateCardSideControls(context, &context->Devmode, page);
    EnableApply(page);
}

// Any selection other than 1, including CB_ERR, edits side 0. ShowCardPage then shows the chosen
// side's boxes, and the patch box is shown only for side 0.
void OnSideSelector(HWND page, DriverUiContext* context) {
    const LRESULT selection = SendDlgItemMessageW(page, CARD_SIDE_SELECTOR, CB_GETCURSEL, 0, 0);
    context->CardSideSelector = selection == 1 ? 1 : 0;
    CurrentCardSide = static_cast<SHORT>(context->CardSideSelector);
    ShowCardPage(page, context);
    ShowWindow(GetDlgItem(page, CARD_PATCH), context->CardSideSelector == 0 ? SW_SHOW : SW_HIDE);
    EnableApply(page);
}

// The back page always gets the back topic. The modern front page of an extended-card model gets
// the print-setup topic. Every other front page gets the front topic.
const char16_t* HelpTopic(const DriverUiContext* context, const CardPageKind& kind) {
    if (kind.Side == 1) return u"card-back-tab.htm";
    if (kind.Modern && IsExtendedCardLine(context->Devmode.Private.ModelNumber)) return u"print-setup.htm";
    return u"card-front-tab.htm";
}

// Colour format, rotation and the PRINTER_FAMILY_SARNET watermark use the page's own side.
// Overcoat, watermark, patch and the black and security dialogs use EditedCardSide, which on the
// extended-card front page is the selector's side. Unknown ids return FALSE for default handling.
INT_PTR OnCommand(HWND page, DriverUiContext* context, int id, int code) {
    const CardPageKind kind = CardPageKindOf(page);
    PrivateSettings* s = &context->Devmode.Private;
    const int side = EditedCardSide(context, kind);
    switch (id) {
    case COLOUR_FORMAT_RADIO_YMC:
    case COLOUR_FORMAT_RADIO_YMCK:
    case COLOUR_FORMAT_RADIO_K:
        // Only the radio that became checked is acted on; notifications from a radio left
        // unchecked are ignored.
        if (code == BN_CLICKED && Checked(page, id)) OnColourFormat(page, context, kind.Side, static_cast<WORD>(id));
        return TRUE;
    case CARD_BLACK_OPTIONS: OpenBlackOptions(page, context, side); return TRUE;
    case CARD_PRINT_OVERCOAT: OnPrintOvercoat(page, context, side); return TRUE;
    case CARD_OVERCOAT_OPTIONS: ShowOvercoatOptions(page, s); return TRUE;
    case CARD_WATERMARK:
    case CARD_PATCH: OnWatermarkOrPatch(page, context, side, id); return TRUE;
    case CARD_SARNET_WATERMARK: {
        CardSidePageModel* m = CardSideModel(context, kind.Side);
        m->Watermark = Checked(page, CARD_SARNET_WATERMARK);
        Enable(page, CARD_SECURITY_OPTIONS, m->Watermark);
        ShowSecurityPicture(page, context);
        EnableApply(page);
        return TRUE;
    }
    case CARD_SECURITY_OPTIONS: OpenSecurityOptions(page, context, side); return TRUE;
    case CARD_ROTATE:
        CardSideModel(context, kind.Side)->Rotate180 = Checked(page, CARD_ROTATE);
        ShowRotationPicture(page, context);
        EnableApply(page);
        return TRUE;
    case CARD_SIDE_SELECTOR:
        // Only CBN_SELCHANGE switches sides; other selector notifications are swallowed.
        if (code == CBN_SELCHANGE) OnSideSelector(page, context);
        return TRUE;
    case PAGE_HELP_BUTTON_ID: ShowDriverHelp(page, s, HelpTopic(context, kind)); return TRUE;
    default: return FALSE;
    }
}

// CurrentCardSide is set before ShowCardPage so that it follows the side shown. Every
// notification, these two included, also goes to FramePageNotify, whose result is returned.
INT_PTR OnNotify(HWND page, DriverUiContext* context, const NMHDR* header, BOOL modern) {
    if (header->code == PSN_SETACTIVE) {
        CurrentCardSide = static_cast<SHORT>(EditedCardSide(context, CardPageKindOf(page)));
        ShowCardPage(page, context);
        if (modern) ModernPageActivated(page);
    } else if (header->code == PSN_KILLACTIVE) {
        ReadCardPageControls(page, context);
    }
    return FramePageNotify(page, context, header);
}

// WM_INITDIALOG always returns TRUE; a failed creation ends the page with PAGE_PICTURE_FAILED.
INT_PTR RunCardPage(HWND page, UINT message, WPARAM wParam, LPARAM lParam, int side, BOOL modern) {
    if (message == WM_INITDIALOG) {
        if (!CreateCardPage(page, lParam, side, modern)) EndPage(page, PAGE_PICTURE_FAILED);
        return TRUE;
    }
    if (modern) {
        INT_PTR result = 0;
        // Modern pages offer each message to ModernPageMessage before any handling below,
        // WM_DESTROY included; a message it takes returns its result.
        if (ModernPageMessage(page, message, wParam, lParam, &result)) return result;
    }
    // WM_DESTROY is handled before the context lookup, because DestroyCardPage has to remove the
    // window properties even without a context.
    if (message == WM_DESTROY) {
        DestroyCardPage(page);
        return FALSE;
    }
    DriverUiContext* context = PageContext(page);
    if (!context) return FALSE;
    switch (message) {
    case WM_SETCURSOR:
        // Modern pages leave cursor handling to the default.
        if (modern) return FALSE;
        return OnPageSetCursor(page, HelpTableOf(side, modern), nullptr);
    case PM_RECACHE_RECTS:
        OnPageRecacheRects(page, HelpTableOf(side, modern), nullptr);
        return TRUE;
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
        return WhiteDialogColours(static_cast<HBRUSH>(GetPropW(page, WHITE_BRUSH_PROPERTY)), message, wParam);
    case WM_NOTIFY: return OnNotify(page, context, reinterpret_cast<const NMHDR*>(lParam), modern);
    case WM_HELP: return FramePageHelp(page);
    case WM_COMMAND: return OnCommand(page, context, LOWORD(wParam), HIWORD(wParam));
    default: return FALSE;
    }
}

} // namespace

// Each entry point fixes the side (0 front, 1 back) and the look (FALSE classic, TRUE modern).
INT_PTR CALLBACK CardFrontPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    return RunCardPage(page, message, wParam, lParam, 0, FALSE);
}
INT_PTR CALLBACK CardBackPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    return RunCardPage(page, message, wParam, lParam, 1, FALSE);
}
INT_PTR CALLBACK CardFrontTabProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    return RunCardPage(page, message, wParam, lParam, 0, TRUE);
}
INT_PTR CALLBACK CardBackTabProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    return RunCardPage(page, message, wParam, lParam, 1, TRUE);
}
