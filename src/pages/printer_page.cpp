// The Printer page: the first page of the document sheet, in the classic look (PrinterPageProc)
// and in the modern look (PrinterTabProc, which sets up the look's chrome and then runs the same
// page). The frame's steps (creation, show at activation, read-back when left, save at
// destruction) are those of every page; what the page adds are its pictures, its combos and
// up-down controls and the commands below.
#include "src/pages/printer_page.h"

#include "common/language_loader.h"
#include "common/spooler_info.h"
#include "src/controls/bitmap_library.h"
#include "src/help/driver_help.h"
#include "src/model_number.h"
#include "src/pages/card_side_page_model.h"
#include "src/pages/cleaning_dialog.h"
#include "src/pages/extended_card.h"
#include "src/pages/image_position.h"
#include "src/pages/page_procs.h"
#include "src/pages/printer_page_pictures.h"
#include "src/pages/printer_page_settings.h"
#include "src/sheets/modern_chrome.h"
#include "src/sheets/page_frame.h"
#include "plat/commctrl.h"

#define GERMAN_COUNTRY 3
#define DEFAULT_DOCUMENT_SUFFIX u"-Standarddokument"
#define IMAGE_TYPE_WARNING_TEXT 10552
#define IMAGE_TYPE_WARNING_TITLE 10551
// The card type whose choice on the modern tab opens "Custom Card Type".
#define CUSTOM_CARD_TYPE_ENTRY 2

namespace {

HelpTextEntry g_generalHelp[] = {
    {10537, 10261, {}}, {22017, 10261, {}}, {22018, 10341, {}}, {22022, 10691, {}},
    {10561, 10562, {}}, {22051, 10522, {}}, {22050, 10540, {}}, {3, 18023, {}},
    {0, 0, {}},
};
HelpTextEntry g_model0Help[] = {
    {10537, 10261, {}}, {22017, 10261, {}}, {22018, 10341, {}}, {22019, 10534, {}},
    {22020, 10570, {}}, {22022, 10691, {}}, {10561, 10562, {}}, {10539, 10540, {}},
    {22050, 10540, {}}, {10563, 10564, {}}, {10565, 10566, {}}, {3, 18023, {}},
    {20015, 18024, {}}, {0, 0, {}},
};
HelpTextEntry g_extendedHelp[] = {
    {10537, 10261, {}}, {22017, 10261, {}}, {22018, 10341, {}}, {22022, 10691, {}},
    {10721, 10723, {}}, {10722, 10723, {}}, {10561, 10562, {}}, {10614, 10724, {}},
    {10615, 10612, {}}, {10616, 10613, {}}, {22051, 10522, {}}, {10539, 10540, {}},
    {22050, 10540, {}}, {3, 18023, {}}, {20015, 18024, {}}, {0, 0, {}},
};
HandCursorEntry g_extendedHand[] = {
    {10615, HAND_CURSOR_ID, nullptr, {}},
    {10616, HAND_CURSOR_ID, nullptr, {}},
    {10614, HAND_CURSOR_ID, nullptr, {}},
    {0, 0, nullptr, {}},
};

// The hint line's own entry closes the tables that have one; it gets no tooltip.
template <size_t N> int EntriesBeforeHintLine(const HelpTextEntry (&)[N]) {
    // Leaves out the closing zero entry and the hint line's entry just before it. Example:
    // g_model0Help has 14 entries, so tooltips go to the first 12 and {20015, 18024} gets none.
    return static_cast<int>(N) - 2;
}

BOOL IsExtended(const DriverUiContext* context) {
    return IsExtendedCardLine(context->PrinterPage.ModelNumber);
}

// The table that hover help uses: model 0's while a variant is chosen, else the general one.
HelpTextEntry* HoverTable(const DriverUiContext* context) {
    // The extended help table is not used for hover; WM_SETCURSOR passes only its hand-cursor
    // table.
    return context->PrinterPage.ModelVariant != 0 ? g_model0Help : g_generalHelp;
}

// A user in Germany editing the printer's default settings sees them named as such.
void SetGermanDefaultsTitle(HWND page, DriverUiContext* context) {
    // Renames the sheet only when the user default is being edited and the language country is
    // German.
    if (!context->EditsUserDefault || GetCountryLanguage() != GERMAN_COUNTRY) return;
    PRINTER_INFO_2W* info = GetPrinterInfo2(context->Printer);
    if (!info) return;
    WCHAR title[MAX_PATH + 32] = {};
    // The name is cut to MAX_PATH characters including its terminator, so the 17-character suffix
    // always fits in the 32 spare characters.
    lstrcpynW(title, info->pPrinterName ? info->pPrinterName : u"", MAX_PATH);
    lstrcatW(title, DEFAULT_DOCUMENT_SUFFIX);
    // The page's parent is the property sheet, so the sheet's caption changes.
    SetWindowTextW(GetParent(page), title);
    LocalFree(info);
}

void ShowWithoutCountingChanges(HWND page, DriverUiContext* context) {
    // Loaded drops to 0 while the controls are filled. The copies, image size, orientation and
    // card size handlers check it, so filling the controls does not enable Apply.
    context->PrinterPage.Loaded = 0;
    ShowPrinterPage(page, context);
    UpdatePrinterPageControls(page, context);
    context->PrinterPage.Loaded = 1;
}

BOOL CreatePrinterPage(HWND page, DriverUiContext* context) {
    PrinterPageModel& model = context->PrinterPage;
    SetGermanDefaultsTitle(page, context);
    // The model number must be set before the steps below; IsExtended reads it.
    model.ModelNumber = GetModelNumber(context, context->Devmode.Public.dmDeviceName);
    LoadBitmapLibrary();
    if (!CreatePrinterPagePictures(page, context)) {
        // Without its pictures the page is ended at once with PAGE_PICTURE_FAILED.
        EndPage(page, PAGE_PICTURE_FAILED);
        return FALSE;
    }
    LastHintTextId = 0;
    CacheHelpRects(page, g_generalHelp);
    FillPrinterPageCombos(page, context);
    WriteModelName(page, context);
    CreatePrinterPageUpDowns(page, context);
    ShowWithoutCountingChanges(page, context);

    // Posted rather than sent, so the printer picture is set after creation finishes.
    if (HWND printer = PrinterPictureWindow(page, context))
        PostMessageW(printer, PM_SET_PICTURE, 1, reinterpret_cast<LPARAM>(context));
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    // 0xFF sets the eight lowest ICC_ flags, list view through animate.
    INITCOMMONCONTROLSEX classes = {sizeof classes, 0xFF};
    InitCommonControlsEx(&classes);

    if (IsExtended(context)) {
        // The extended line starts on the front side. The posted recache takes the help and hand
        // rectangles once the page has its final layout.
        CurrentCardSide = 0;
        LastCursorId = 0;
        PostMessageW(page, PM_RECACHE_RECTS, 0, 0);
        // The extended and model 0 tables end in the hint line, which is kept out of the tooltips;
        // the general table gets tooltips for every entry.
        AddHelpToolTips(page, g_extendedHelp, EntriesBeforeHintLine(g_extendedHelp));
    } else if (model.ModelVariant != 0) {
        AddHelpToolTips(page, g_model0Help, EntriesBeforeHintLine(g_model0Help));
    } else {
        AddHelpToolTips(page, g_generalHelp, -1);
    }
    ReloadModelLogo(page, context);
    // Only the classic look shows the large picture.
    if (model.LargePicture.Window && !IsModernPage(context))
        SendMessageW(model.LargePicture.Window, PM_SET_PICTURE, 1, reinterpret_cast<LPARAM>(model.LargePicture.Bitmap));
    return TRUE;
}

// Model 1's image type radios.
void OnImageTypeClicked(HWND page, DriverUiContext* context, int radio) {
    PrinterPageModel& model = context->PrinterPage;
    // Every type but double prints the front only.
    SidesPrintedChoice = SIDES_FRONT_ONLY;
    switch (radio) {
    case PP_IMAGE_SINGLE: model.ImageType = IMAGE_TYPE_SINGLE; break;
    case PP_IMAGE_DOUBLE:
        model.ImageType = IMAGE_TYPE_DOUBLE;
        SetLengthRange(page, context);
        LeaveImageLengthEdit(page, context);
        SidesPrintedChoice = SIDES_BOTH;
        break;
    case PP_IMAGE_EXTENDED:
        model.ImageType = IMAGE_TYPE_EXTENDED_MONO;
        SetLengthRange(page, context);
        LeaveImageLengthEdit(page, context);
        break;
    default:
        model.ImageType = IMAGE_TYPE_TAPE;
        ApplyTapeLength(&model, page);
        break;
    }
    UpdatePrinterPageControls(page, context);
    // The warning appears only when the type moves away from single; LastImageTypeRadio remembers
    // the previous radio.
    if (radio != PP_IMAGE_SINGLE && LastImageTypeRadio == PP_IMAGE_SINGLE) {
        LPCWSTR text = LoadText(IMAGE_TYPE_WARNING_TEXT);
        WCHAR message[LANGUAGE_TEXT_BUFFER_CHARS] = {};
        // A missing text leaves the message empty rather than null.
        if (text) lstrcpynW(message, text, LANGUAGE_TEXT_BUFFER_CHARS);
        LPCWSTR title = LoadText(IMAGE_TYPE_WARNING_TITLE);
        MessageBoxW(nullptr, message, title ? title : u"", MB_OK | MB_ICONWARNING);
    }
    LastImageTypeRadio = static_cast<SHORT>(radio);
    EnableApply(page);
}

// The colour-format buttons step their side through YMCK, YMC and K only; a fitted K-only film
// keeps the side K only while the film rules are on.
void OnFormatButtonClicked(HWND page, DriverUiContext* context, int button) {
    // The cycle runs YMCK, then YMC, then K, then back to YMCK; any other stored value restarts at
    // YMCK.
    WORD& format = button == PP_FRONT_FORMAT ? EditedFrontFormat : EditedBackFormat;
    if (format == COLOUR_FORMAT_RADIO_YMCK) format = COLOUR_FORMAT_RADIO_YMC;
    else if (format == COLOUR_FORMAT_RADIO_YMC) format = COLOUR_FORMAT_RADIO_K;
    else format = COLOUR_FORMAT_RADIO_YMCK;
    if (!context->Devmode.Private.DisableDynamicUi && KOnlyFilmFitted) format = COLOUR_FORMAT_RADIO_K;
    // The page sends itself PP_FORMATS_CHANGED, which copies both edited formats into the card
    // page models and reruns the card size step.
    SendMessageW(page, WM_COMMAND, MAKELONG(PP_FORMATS_CHANGED, BN_CLICKED), 0);
    InvalidateRect(GetDlgItem(page, button), nullptr, TRUE);
}

void OnCardSizeChanged(HWND page, DriverUiContext* context) {
    PrinterPageModel& model = context->PrinterPage;
    const LRESULT index = SendDlgItemMessageW(page, PP_CARD_SIZE, CB_GETCURSEL, 0, 0);
    // CB_GETCURSEL gives CB_ERR (-1) when nothing is selected; that value is clamped to entry 0.
    model.CardSize = static_cast<SHORT>(index > 0 ? index : 0);
    CardSizeChoice = model.CardSize;
    if (IsExtended(context)) {
        ApplyExtendedCardType(page, context);
        UpdatePrinterPageControls(page, context);
    } else {
        ReloadCardPicture(page, context);
    }
    if (model.Loaded) EnableApply(page);
}

void OnVariantChanged(HWND page, DriverUiContext* context) {
    PrinterPageModel& model = context->PrinterPage;
    const LRESULT index = SendDlgItemMessageW(page, PP_VARIANT, CB_GETCURSEL, 0, 0);
    // Variants count from 1: entry 0, or no selection, gives variant 1, and entry 2 gives 3.
    model.ModelVariant = static_cast<SHORT>((index > 0 ? index : 0) + 1);
    ReloadModelLogo(page, context);
    ReloadVariantHeader(page, context);
    HWND printer = PrinterPictureWindow(page, context);
    if (printer) SendMessageW(printer, PM_SET_PICTURE, 1, reinterpret_cast<LPARAM>(context));
    // Every variant after the first prints both sides.
    model.SidesPrinted = index > 0 ? SIDES_BOTH : SIDES_FRONT_ONLY;
    SidesPrintedChoice = model.SidesPrinted;
    SendDlgItemMessageW(page, PP_SIDES, CB_SETCURSEL, model.SidesPrinted, 0);
    UpdatePrinterPageControls(page, context);
    if (IsModernPage(context)) {
        // The Printer button's icon follows the variant.
        InvalidateRect(GetDlgItem(page, NAV_BUTTON_FIRST), nullptr, TRUE);
        if (printer) InvalidateRect(printer, nullptr, TRUE);
    }
    EnableApply(page);
}

INT_PTR OnCommand(HWND page, DriverUiContext* context, WORD id, WORD code) {
    PrinterPageModel& model = context->PrinterPage;
    PrivateSettings* settings = &context->Devmode.Private;
    switch (id) {
    case PAGE_HELP_BUTTON_ID: ShowDriverHelp(page, settings, PP_HELP_TOPIC); return TRUE;
    case PP_CLEAN_HELP: ShowDriverHelp(page, settings, PP_CLEANING_HELP_TOPIC); return TRUE;
    case PP_CLEAN: ShowCleaningDialog(page, settings); return TRUE;
    case PP_STATUS:
        ShowPrinterStatusDialog(page, context);
        SetFocus(page);
        return TRUE;
    case PP_IMAGE_SINGLE:
    case PP_IMAGE_DOUBLE:
    case PP_IMAGE_EXTENDED:
    case PP_IMAGE_TAPE:
        if (code == BN_CLICKED) OnImageTypeClicked(page, context, id);
        return TRUE;
    case PP_FRONT_FORMAT:
    case PP_BACK_FORMAT:
        if (code == BN_CLICKED) OnFormatButtonClicked(page, context, id);
        return TRUE;
    case PP_FORMATS_CHANGED:
        // The card size step reloads the card picture, or on the extended line reapplies the card
        // type, so the new formats show.
        context->CardFrontPage.ColourFormatButton = EditedFrontFormat;
        context->CardBackPage.ColourFormatButton = EditedBackFormat;
        OnCardSizeChanged(page, context);
        EnableApply(page);
        return TRUE;
    case PP_FRONT_ROTATE:
        context->CardFrontPage.Rotate180 = IsDlgButtonChecked(page, PP_FRONT_ROTATE) == BST_CHECKED;
        // On extended monochrome cards the back follows the front's rotation; turning the back
        // alone leaves the front as it is.
        if (model.ImageType == IMAGE_TYPE_EXTENDED_MONO) {
            context->CardBackPage.Rotate180 = context->CardFrontPage.Rotate180;
            CheckDlgButton(page, PP_BACK_ROTATE, context->CardBackPage.Rotate180 ? BST_CHECKED : BST_UNCHECKED);
        }
        SelectExtendedPreviewLayout(context);
        EnableApply(page);
        return TRUE;
    case PP_BACK_ROTATE:
        context->CardBackPage.Rotate180 = IsDlgButtonChecked(page, PP_BACK_ROTATE) == BST_CHECKED;
        SelectExtendedPreviewLayout(context);
        EnableApply(page);
        return TRUE;
    case PP_SIDES:
        if (code != CBN_SELCHANGE) return FALSE;
        model.SidesPrinted = static_cast<SHORT>(SendDlgItemMessageW(page, PP_SIDES, CB_GETCURSEL, 0, 0));
        SidesPrintedChoice = model.SidesPrinted;
        // On the modern tab of this family, ISO 7810 is unavailable while both sides print.
        if (IsModernPage(context) && settings->PrinterFamily == PRINTER_FAMILY_SARNET)
            EnableWindow(GetDlgItem(page, PP_ISO7810), model.SidesPrinted != SIDES_BOTH);
        EnableApply(page);
        return TRUE;
    case PP_CARD_SIZE:
        if (code != CBN_SELCHANGE) return TRUE;
        OnCardSizeChanged(page, context);
        // Choosing the custom entry on the modern tab opens its position dialog right after the
        // size change is applied.
        if (IsModernPage(context) && model.CardSize == CUSTOM_CARD_TYPE_ENTRY)
            ShowCustomCardPositionDialog(page, settings);
        return TRUE;
    case PP_VARIANT:
        if (code == CBN_SELCHANGE) OnVariantChanged(page, context);
        return TRUE;
    case PP_EJECT:
        if (code == CBN_SELCHANGE) EnableApply(page);
        return TRUE;
    case PP_ORIENTATION:
        if (code != CBN_SELCHANGE) return FALSE;
        model.Landscape = static_cast<SHORT>(SendDlgItemMessageW(page, PP_ORIENTATION, CB_GETCURSEL, 0, 0));
        if (settings->PrinterFamily == PRINTER_FAMILY_MAIN && IsExtended(context)) SelectExtendedPreviewLayout(context);
        if (model.Loaded) EnableApply(page);
        return TRUE;
    case PP_TAPE:
        if (code != CBN_SELCHANGE) return FALSE;
        model.TapeLength = static_cast<SHORT>(SendDlgItemMessageW(page, PP_TAPE, CB_GETCURSEL, 0, 0));
        EnableApply(page);
        ApplyTapeLength(&model, page);
        return TRUE;
    case PP_COPIES:
        if (code == EN_CHANGE && model.Loaded) {
            BOOL translated = FALSE;
            const UINT copies = GetDlgItemInt(page, PP_COPIES, &translated, FALSE);
            // GetDlgItemInt reads an unsigned number. Text that is not a number leaves Copies
            // unchanged, but Apply is still enabled.
            if (translated) model.Copies = static_cast<SHORT>(copies);
            EnableApply(page);
        }
        return TRUE;
    case PP_IMAGE_SIZE:
        // Edits made while the page is being filled are ignored.
        if (!model.Loaded) return TRUE;
        if (code == EN_KILLFOCUS) LeaveImageLengthEdit(page, context);
        else if (code == EN_CHANGE) EnableApply(page);
        return TRUE;
    case PP_HAND_FEED:
    case PP_CARD_REJECT:
    case PP_ISO7810:
        if (code == BN_CLICKED) EnableApply(page);
        return TRUE;
    default: return FALSE;
    }
}

INT_PTR OnNotify(HWND page, DriverUiContext* context, const NMHDR* header) {
    if (header->code == PSN_SETACTIVE) {
        if (!IsModernPage(context)) LastHintTextId = 0;
        // Each activation redraws the controls from the model. DefaultsRestored is then cleared,
        // because the controls now show the restored values and the read-back at destruction is
        // safe again.
        ShowWithoutCountingChanges(page, context);
        context->DefaultsRestored = 0;
        if (IsModernPage(context)) ModernPageActivated(page);
    } else if (header->code == PSN_KILLACTIVE) {
        // Leaving the page reads the controls back into the model, so the other pages see the
        // current choices.
        ReadPrinterPage(page, context);
    }
    // The frame gets every notification, including the two handled above.
    return FramePageNotify(page, context, header);
}

void OnDestroy(HWND page, DriverUiContext* context) {
    // Controls that still show the values from before a restore of the defaults must not
    // overwrite the restored record: the read-back is skipped once.
    if (context->DefaultsRestored) context->DefaultsRestored = 0;
    else ReadPrinterPage(page, context);
    ReleasePrinterPagePictures(context);
    // The model is written to the record, and the result reported, only when the sheet was
    // applied.
    if (context->Applied) {
        SavePrinterPageSettings(context);
        ReportPageResult(page, context);
    }
}

INT_PTR RunPrinterPage(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    DriverUiContext* context = PageContext(page);
    // Until BeginPage has attached a context, every message goes unhandled.
    if (!context) return FALSE;
    switch (message) {
    case WM_COMMAND: return OnCommand(page, context, LOWORD(wParam), HIWORD(wParam));
    case WM_NOTIFY: return OnNotify(page, context, reinterpret_cast<const NMHDR*>(lParam));
    case WM_HELP: return FramePageHelp(page);
    case WM_VSCROLL:
        // Only the image length up-down is handled, but every vertical scroll is reported as
        // taken.
        if (lParam && reinterpret_cast<HWND>(lParam) == context->PrinterPage.LengthUpDown)
            OnImageLengthScroll(page, context, wParam);
        return TRUE;
    case PM_RECACHE_RECTS:
        OnPageRecacheRects(page, g_generalHelp, IsExtended(context) ? g_extendedHand : nullptr);
        return TRUE;
    case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        // The two colour-format buttons are owner-drawn; any other owner-drawn control falls
        // through.
        if (item && (item->CtlID == PP_FRONT_FORMAT || item->CtlID == PP_BACK_FORMAT)) {
            DrawNavigationButton(page, item);
            return TRUE;
        }
        return FALSE;
    }
    case WM_SETCURSOR:
        // The modern tab has no hover help. Only the extended line's hand cursor is kept, and
        // returning FALSE leaves the rest to the default cursor handling.
        if (IsModernPage(context)) {
            if (IsExtended(context)) UpdateHandCursor(page, g_extendedHand);
            return FALSE;
        }
        return OnPageSetCursor(page, HoverTable(context), IsExtended(context) ? g_extendedHand : nullptr);
    case WM_DESTROY: OnDestroy(page, context); return FALSE;
    default: return FALSE;
    }
}

} // namespace

INT_PTR CALLBACK PrinterPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        DriverUiContext* context = BeginPage(page, lParam, g_generalHelp);
        // Without a context the page is left empty, but WM_INITDIALOG still returns TRUE.
        if (context) CreatePrinterPage(page, context);
        return TRUE;
    }
    return RunPrinterPage(page, message, wParam, lParam);
}

INT_PTR CALLBACK PrinterTabProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        DriverUiContext* context = BeginPage(page, lParam, g_generalHelp);
        if (!context) return TRUE;
        // The modern chrome is set up before the shared page is created on top of it.
        SetUpModernSheet(page, context);
        CreatePrinterPage(page, context);
        return TRUE;
    }
    INT_PTR result = 0;
    // The chrome sees every message first; a message it takes returns its result and never reaches
    // the page.
    if (ModernPageMessage(page, message, wParam, lParam, &result)) return result;
    return RunPrinterPage(page, message, wParam, lParam);
}
