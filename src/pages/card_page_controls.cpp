// Showing a card page's model, reading it back, its pictures and the enabling rules of the card
// pages.
#include "src/pages/card_page.h"

#include <cstring>

#include "common/language_loader.h"
#include "src/pages/card_page_pictures.h"
#include "src/pages/page_procs.h"
#include "src/pages/printer_page_pictures.h"
#include "src/pages/security_designs.h"
#include "src/pages/status_query.h"
#include "src/sheets/modern_chrome.h"
#include "src/sheets/page_frame.h"

// Keeps each card page's kind as a window property, maps a side to the front or back page model,
// moves the model into and out of the controls, picks the pictures from it and applies the
// enabling rules. ShowCardPage fills the controls and ends in UpdateCardSideControls;
// ReadCardPageControls reads them back on leave and on destroy. UpdateCardSideControls runs, in
// order: the read-only rule, the side rules (card pages only), the side selector and card type
// rules of models 22 and 41, the PRINTER_FAMILY_SARNET film watermark rule, and the K-only and
// no-overcoat film rules. The last rules rewrite both side models as well as the controls. The
// Printer page calls it too, with IsCardPage FALSE.
#define CARD_PAGE_KIND_PROPERTY u"TrvCardPage"
// FillSideSelector adds the texts first, first + 1, so each pair of ids must be consecutive.
#define SIDE_TEXT_FIRST 10663   // "Side 1", "Side 2"
#define SECTION_TEXT_FIRST 10665 // "Section 1", "Section 2"

namespace {

void Enable(HWND page, int id, BOOL on) {
    if (HWND child = GetDlgItem(page, id)) EnableWindow(child, on);
}
void Check(HWND page, int id, BOOL on) {
    if (GetDlgItem(page, id)) CheckDlgButton(page, id, on ? BST_CHECKED : BST_UNCHECKED);
}
BOOL Checked(HWND page, int id) { return IsDlgButtonChecked(page, id) == BST_CHECKED; }

// Children with control id 0 are left as they are. Returning TRUE lets EnumChildWindows visit
// every child.
BOOL CALLBACK EnableChild(HWND child, LPARAM on) {
    if (GetDlgCtrlID(child) != 0) EnableWindow(child, static_cast<BOOL>(on));
    return TRUE;
}

// The second family's watermark needs a dye film with the overcoat panel ("YMCKS"). Records that
// were not read tell nothing about the film: the watermark is then left as it is.
enum class FilmWatermark { Allowed, NotAllowed, Unknown };
// strnlen bounds the scan by the field size. Any occurrence of "YMCKS" allows the watermark:
// "XYMCKS1" is allowed, and a type shorter than 5 characters is not.
FilmWatermark SarnetFilmWatermark(DriverUiContext* context) {
    const SarnetPrinterRecords* records = PrinterRecordsOf(context);
    if (!records || !context->PrinterRecordsValid) return FilmWatermark::Unknown;
    const char* type = records->Media.DyeFilmType;
    const size_t length = strnlen(type, sizeof(records->Media.DyeFilmType));
    for (size_t i = 0; i + 5 <= length; ++i)
        if (std::memcmp(type + i, "YMCKS", 5) == 0) return FilmWatermark::Allowed;
    return FilmWatermark::NotAllowed;
}

// Models 22 and 41: the sides or sections of the Printer page's card type.
void FillSideSelector(HWND page, DriverUiContext* context) {
    HWND selector = GetDlgItem(page, CARD_SIDE_SELECTOR);
    if (!selector) return;
    const SHORT cardSize = context->PrinterPage.CardSize;
    // Example: CardSize 2 gives two entries using the section texts; CardSize 1 gives two using
    // the side texts; CardSize 0 or 3 gives one side text.
    const int count = cardSize == 0 || cardSize == 3 ? 1 : 2;
    const UINT first = cardSize <= 1 || cardSize == 3 ? SIDE_TEXT_FIRST : SECTION_TEXT_FIRST;
    SendMessageW(selector, CB_RESETCONTENT, 0, 0);
    for (int i = 0; i < count; ++i) {
        LPCWSTR text = LoadText(first + i);
        SendMessageW(selector, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text ? text : u""));
    }
    // Example: selector on 1 when the card type changes to size 0. The count is 1, so the page
    // goes back to side 1 and its boxes are checked from the front model.
    if (context->CardSideSelector >= count) {
        // The card type has no second side any more: the page edits the first side again.
        context->CardSideSelector = 0;
        CurrentCardSide = 0;
        const CardSidePageModel& front = context->CardFrontPage;
        Check(page, CARD_PRINT_OVERCOAT, front.Overcoat);
        Check(page, CARD_WATERMARK, front.Watermark);
        Check(page, CARD_PATCH, front.Patch);
        ShowWindow(GetDlgItem(page, CARD_PATCH), SW_SHOW);
    }
    SendMessageW(selector, CB_SETCURSEL, context->CardSideSelector, 0);
}

// Modern pages have one picture per radio; classic pages use one picture for K and another for
// both colour radios.
WORD ColourFormatBitmap(WORD radio, BOOL modern) {
    if (modern)
        return radio == COLOUR_FORMAT_RADIO_YMC ? 24480 : radio == COLOUR_FORMAT_RADIO_YMCK ? 24481 : 24482;
    return radio == COLOUR_FORMAT_RADIO_K ? 23078 : 23077;
}

// Steps 2 to 5 of the rules: the side printed or not, the overcoat's dependants, black options.
// FALSE when the side is not printed and the rules stop.
BOOL ApplySideRules(HWND page, DriverUiContext* context, const CardPageKind& kind) {
    const PrivateSettings& s = context->Devmode.Private;
    const BOOL extended = IsExtendedCardLine(s.ModelNumber);
    BOOL printed = TRUE;
    if (!extended)
        printed = !((kind.Side == 0 && SidesPrintedChoice == SIDES_BACK_ONLY) ||
                    (kind.Side == 1 && SidesPrintedChoice == SIDES_FRONT_ONLY));
    EnumChildWindows(page, EnableChild, printed);
    Enable(page, PAGE_HELP_BUTTON_ID, TRUE);
    if (!printed)
        for (int id = NAV_BUTTON_FIRST; id <= NAV_BUTTON_LAST; ++id) Enable(page, id, TRUE);
    if (IsSingleSidedLine(s.ModelNumber)) Enable(page, NAV_BUTTON_FIRST + 2, FALSE);
    if (!printed) return FALSE;

    const int side = EditedCardSide(context, kind);
    const CardSidePageModel* m = CardSideModel(context, side);
    Enable(page, CARD_WATERMARK, m->Overcoat);
    Enable(page, CARD_OVERCOAT_OPTIONS, m->Overcoat);
    // Only the front has a patch box, so it is left alone while the back is edited.
    if (side == 0) Enable(page, CARD_PATCH, m->Overcoat);
    if (s.PrinterFamily == PRINTER_FAMILY_SARNET)
        Enable(page, CARD_SECURITY_OPTIONS, m->Watermark);
    else
        Enable(page, CARD_SECURITY_OPTIONS,
               m->Overcoat && (Checked(page, CARD_WATERMARK) || Checked(page, CARD_PATCH)));
    // Black options have nothing to offer a composite-black side.
    Enable(page, CARD_BLACK_OPTIONS, !Checked(page, COLOUR_FORMAT_RADIO_YMC));
    return TRUE;
}

} // namespace

// The value is 1 + side, plus 2 for modern, so it is never 0. Example: modern back stores 4;
// CardPageKindOf reads (4 - 1) & 1 = 1 and (4 - 1) & 2 = 2, which gives side 1, modern.
void SetCardPageKind(HWND page, int side, BOOL modern) {
    SetPropW(page, CARD_PAGE_KIND_PROPERTY,
             reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(1 + side + (modern ? 2 : 0))));
}

CardPageKind CardPageKindOf(HWND page) {
    const auto value = reinterpret_cast<ULONG_PTR>(GetPropW(page, CARD_PAGE_KIND_PROPERTY));
    // A window without the property, such as the Printer page, reads as no card page.
    if (!value) return {FALSE, 0, FALSE};
    return {TRUE, static_cast<int>((value - 1) & 1), ((value - 1) & 2) != 0};
}

void ForgetCardPageKind(HWND page) { RemovePropW(page, CARD_PAGE_KIND_PROPERTY); }

// On the extended-card front page, any selector value other than 1 means side 0.
int EditedCardSide(const DriverUiContext* context, const CardPageKind& kind) {
    if (kind.Side == 0 && IsExtendedCardLine(context->Devmode.Private.ModelNumber))
        return context->CardSideSelector == 1 ? 1 : 0;
    return kind.Side;
}

CardSidePageModel* CardSideModel(DriverUiContext* context, int side) {
    // Any side other than 1 gives the front model.
    return side == 1 ? &context->CardBackPage : &context->CardFrontPage;
}

void ShowColourFormatPicture(HWND page, DriverUiContext* context) {
    const CardPageKind kind = CardPageKindOf(page);
    CardSidePageModel* m = CardSideModel(context, kind.Side);
    SetCardPicture(&m->ColourFormatPicture, ColourFormatBitmap(m->ColourFormatButton, kind.Modern));
}

// Example: a classic landscape side with Rotate180 set shows picture 23080 + 1 + 2 = 23083.
void ShowRotationPicture(HWND page, DriverUiContext* context) {
    const CardPageKind kind = CardPageKindOf(page);
    CardSidePageModel* m = CardSideModel(context, kind.Side);
    // The classic picture follows the side's orientation, the modern one the Printer page's choice.
    const BOOL landscape = kind.Modern ? context->PrinterPage.Landscape != 0
                                       : m->OrientationButton == ORIENTATION_RADIO_LANDSCAPE;
    const WORD first = kind.Modern ? 24420 : 23080;
    SetCardPicture(&m->RotationPicture, WORD(first + (landscape ? 1 : 0) + (m->Rotate180 ? 2 : 0)));
}

// The picture is computed from the edited side but stored in the page's own side model, whose
// picture window it owns. Classic pages have no security picture.
void ShowSecurityPicture(HWND page, DriverUiContext* context) {
    const CardPageKind kind = CardPageKindOf(page);
    if (!kind.Modern) return;
    const PrivateSettings& s = context->Devmode.Private;
    const CardSidePageModel* shown = CardSideModel(context, EditedCardSide(context, kind));
    SetCardPicture(&CardSideModel(context, kind.Side)->SecurityPicture,
                   CardSecurityPicture(s.PrinterFamily, s.ModelNumber, shown->Overcoat, shown->Watermark,
                                       shown->Patch));
}

// PRINTER_FAMILY_SARNET pages show their own side's watermark; the others show the edited side's
// boxes. The final UpdateCardSideControls call may still change these checks.
void ShowCardPage(HWND page, DriverUiContext* context) {
    const CardPageKind kind = CardPageKindOf(page);
    const PrivateSettings& s = context->Devmode.Private;
    CardSidePageModel* own = CardSideModel(context, kind.Side);
    if (!IsExtendedCardLine(s.ModelNumber)) {
        ShowColourFormatPicture(page, context);
        ShowRotationPicture(page, context);
        CheckRadioButton(page, COLOUR_FORMAT_RADIO_YMC, COLOUR_FORMAT_RADIO_K, own->ColourFormatButton);
        Check(page, CARD_ROTATE, own->Rotate180);
    }
    if (s.PrinterFamily == PRINTER_FAMILY_SARNET) {
        Check(page, CARD_SARNET_WATERMARK, own->Watermark);
        Enable(page, CARD_SECURITY_OPTIONS, own->Watermark);
    } else {
        const CardSidePageModel* shown = CardSideModel(context, EditedCardSide(context, kind));
        Check(page, CARD_PRINT_OVERCOAT, shown->Overcoat);
        Check(page, CARD_WATERMARK, shown->Watermark);
        Check(page, CARD_PATCH, shown->Patch);
    }
    if (kind.Modern) {
        ShowSecurityPicture(page, context);
        for (int id : {CARD_FORMAT_GROUP, CARD_OVERCOAT_GROUP, CARD_SECURITY_GROUP, CARD_RESIN_LABEL,
                       CARD_SIDE_LABEL, CARD_ROTATION_GROUP})
            GiveLabelFont(page, id);
    }
    UpdateCardSideControls(context, &context->Devmode, page);
}

// The extended-card front page reads only the selected side's overcoat and watermark, plus the
// patch on side 0, and returns before any rotation, orientation or colour format is read.
void ReadCardPageControls(HWND page, DriverUiContext* context) {
    const CardPageKind kind = CardPageKindOf(page);
    const PrivateSettings& s = context->Devmode.Private;
    if (kind.Side == 0 && IsExtendedCardLine(s.ModelNumber)) {
        const LRESULT selection = SendDlgItemMessageW(page, CARD_SIDE_SELECTOR, CB_GETCURSEL, 0, 0);
        context->CardSideSelector = selection == 1 ? 1 : 0;
        CurrentCardSide = static_cast<SHORT>(context->CardSideSelector);
        CardSidePageModel* m = CardSideModel(context, context->CardSideSelector);
        m->Overcoat = Checked(page, CARD_PRINT_OVERCOAT);
        m->Watermark = Checked(page, CARD_WATERMARK);
        if (context->CardSideSelector == 0) m->Patch = Checked(page, CARD_PATCH);
        return;
    }
    CardSidePageModel* m = CardSideModel(context, kind.Side);
    m->Rotate180 = Checked(page, CARD_ROTATE);
    // Orientation is read only when both radios exist; otherwise the model keeps its value.
    if (GetDlgItem(page, ORIENTATION_RADIO_PORTRAIT) && GetDlgItem(page, ORIENTATION_RADIO_LANDSCAPE))
        m->OrientationButton = Checked(page, ORIENTATION_RADIO_PORTRAIT) ? ORIENTATION_RADIO_PORTRAIT
                                                                         : ORIENTATION_RADIO_LANDSCAPE;
    // If no radio is checked, the model keeps its colour format.
    for (WORD radio : {COLOUR_FORMAT_RADIO_YMC, COLOUR_FORMAT_RADIO_YMCK, COLOUR_FORMAT_RADIO_K})
        if (Checked(page, radio)) m->ColourFormatButton = radio;
    if (s.PrinterFamily == PRINTER_FAMILY_SARNET) {
        m->Watermark = Checked(page, CARD_SARNET_WATERMARK);
    } else {
        m->Overcoat = Checked(page, CARD_PRINT_OVERCOAT);
        m->Watermark = Checked(page, CARD_WATERMARK);
        // The back has no patch (its templates have no box, or hide it): stored as off.
        m->Patch = kind.Side == 0 && Checked(page, CARD_PATCH);
    }
}

// When ApplyReadOnlyRule applies, every later rule is skipped. On a card page whose side is not
// printed, ApplySideRules stops the remaining rules.
void UpdateCardSideControls(DriverUiContext* context, CardDevmode* record, HWND page) {
    if (!context || !record) return;
    const PrivateSettings& s = record->Private;
    const CardPageKind kind = CardPageKindOf(page);
    if (ApplyReadOnlyRule(page, context)) return;
    if (kind.IsCardPage && !ApplySideRules(page, context, kind)) return;
    const BOOL dynamicUi = s.DisableDynamicUi == 0;

    if (IsExtendedCardLine(s.ModelNumber)) {
        // The Printer page's live choices: its model is read back whenever it is left.
        Enable(page, CARD_SIDE_SELECTOR, TRUE);
        Enable(page, CARD_SIDE_LABEL, TRUE);
        if (kind.IsCardPage) FillSideSelector(page, context);
        // Image type 3 forces both sides to K and enables the black options.
        if (context->PrinterPage.ImageType == 3) {
            Enable(page, CARD_BLACK_OPTIONS, TRUE);
            context->CardFrontPage.ColourFormatButton = COLOUR_FORMAT_RADIO_K;
            context->CardBackPage.ColourFormatButton = COLOUR_FORMAT_RADIO_K;
        }
        // Image type 0 prints the front only; any other image type prints both sides.
        SidesPrintedChoice = context->PrinterPage.ImageType != 0 ? SIDES_BOTH : SIDES_FRONT_ONLY;
    }

    if (s.PrinterFamily == PRINTER_FAMILY_SARNET) {
        // With dynamic UI off the film is not checked. Unknown is treated like Allowed, so neither
        // side model's watermark is changed.
        const FilmWatermark film = dynamicUi ? SarnetFilmWatermark(context) : FilmWatermark::Allowed;
        if (film == FilmWatermark::NotAllowed) {
            Enable(page, CARD_SARNET_WATERMARK, FALSE);
            Enable(page, CARD_SECURITY_OPTIONS, FALSE);
            context->CardFrontPage.Watermark = FALSE;
            context->CardBackPage.Watermark = FALSE;
            Check(page, CARD_SARNET_WATERMARK, FALSE);
        } else if (kind.IsCardPage) {
            Enable(page, CARD_SARNET_WATERMARK, TRUE);
            Enable(page, CARD_SECURITY_OPTIONS, CardSideModel(context, kind.Side)->Watermark);
        }
    }

    // A K-only film locks both sides to K and checks the K radio where the page has one.
    if (dynamicUi && KOnlyFilmFitted) {
        for (int id : {COLOUR_FORMAT_RADIO_YMC, COLOUR_FORMAT_RADIO_YMCK, COLOUR_FORMAT_RADIO_K}) Enable(page, id, FALSE);
        Enable(page, CARD_BLACK_OPTIONS, TRUE);
        context->CardFrontPage.ColourFormatButton = COLOUR_FORMAT_RADIO_K;
        context->CardBackPage.ColourFormatButton = COLOUR_FORMAT_RADIO_K;
        if (GetDlgItem(page, COLOUR_FORMAT_RADIO_K))
            CheckRadioButton(page, COLOUR_FORMAT_RADIO_YMC, COLOUR_FORMAT_RADIO_K, COLOUR_FORMAT_RADIO_K);
    }

    // Without an overcoat film, overcoat and watermark are cleared on both sides and the patch on
    // the front, the only side with one. A card page then re-checks its boxes from the edited side
    // so that they show off.
    if (dynamicUi && NoOvercoatFilmFitted) {
        for (int id : {CARD_OVERCOAT_GROUP, CARD_OVERCOAT_OPTIONS, CARD_SECURITY_OPTIONS, CARD_PRINT_OVERCOAT,
                       CARD_WATERMARK, CARD_PATCH})
            Enable(page, id, FALSE);
        for (CardSidePageModel* m : {&context->CardFrontPage, &context->CardBackPage}) {
            m->Overcoat = FALSE;
            m->Watermark = FALSE;
        }
        context->CardFrontPage.Patch = FALSE;
        if (kind.IsCardPage) {
            const CardSidePageModel* m = CardSideModel(context, EditedCardSide(context, kind));
            Check(page, CARD_PRINT_OVERCOAT, m->Overcoat);
            Check(page, CARD_WATERMARK, m->Watermark);
            Check(page, CARD_PATCH, m->Patch);
        }
    }
}
