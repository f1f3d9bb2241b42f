// The Printer page's controls: combo contents by model group, the show step (model into
// controls), the read-back step (controls into model) and the enabling rules.
#include "src/pages/printer_page.h"

#include "common/language_loader.h"
#include "common/rastel_status.h"
#include "common/spooler_info.h"
#include "src/pages/card_side_page_model.h"
#include "src/pages/extended_card.h"
#include "src/pages/printer_page_pictures.h"
#include "src/pages/printer_page_settings.h"
#include "src/pages/status_query.h"
#include "src/sheets/modern_chrome.h"
#include "src/sheets/page_frame.h"
#include "src/sheets/page_text_fit.h"
#include "plat/commctrl.h"

namespace {

// Resets the combo first, so filling it again after a model change never appends to the old
// entries.
void FillCombo(HWND page, int id, std::initializer_list<UINT> texts) {
    SendDlgItemMessageW(page, id, CB_RESETCONTENT, 0, 0);
    for (UINT text : texts) {
        LPCWSTR shown = LoadText(text);
        // A text that fails to load still adds an empty entry, so each entry's index keeps
        // matching its position in the list of text ids.
        SendDlgItemMessageW(page, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(shown ? shown : u""));
    }
}

// A stored index that the combo does not hold selects its first entry.
void SelectIndex(HWND page, int id, int index) {
    const LRESULT count = SendDlgItemMessageW(page, id, CB_GETCOUNT, 0, 0);
    // A stored index outside the list falls back to entry 0. For example, index 5 on a two-entry
    // combo selects entry 0, and so does -1.
    SendDlgItemMessageW(page, id, CB_SETCURSEL, index >= 0 && index < count ? index : 0, 0);
}

// The selection of a combo; 0 when the template lacks it or nothing is selected.
SHORT Selection(HWND page, int id) {
    const LRESULT index = SendDlgItemMessageW(page, id, CB_GETCURSEL, 0, 0);
    // CB_ERR (-1) for no selection becomes 0. A control missing from the template makes the
    // message return 0, so every read-back gets a valid index.
    return index > 0 ? static_cast<SHORT>(index) : 0;
}

void Enable(HWND page, int id, BOOL enable) {
    // Templates differ by model and look, so a control the template lacks is skipped rather than
    // failing.
    if (HWND control = GetDlgItem(page, id)) EnableWindow(control, enable);
}

void Show(HWND page, int id, BOOL show) {
    if (HWND control = GetDlgItem(page, id)) ShowWindow(control, show ? SW_SHOW : SW_HIDE);
}

BOOL Checked(HWND page, int id) {
    return IsDlgButtonChecked(page, id) == BST_CHECKED;
}

BOOL Imperial() {
    return ShowImperialUnits != 0;
}

// The printer can turn the card over: the status bit of the main range or the capability of the
// second family. A printer that did not answer has neither.
BOOL PrinterHasFlipper(DriverUiContext* context) {
    const PrivateSettings& p = context->Devmode.Private;
    // The second family reports duplex in its identity records. If no records are held, it counts
    // as having no flipper.
    if (p.PrinterFamily == PRINTER_FAMILY_SARNET) {
        const SarnetPrinterRecords* records = PrinterRecordsOf(context);
        return records && (records->Identity.CapabilityFlags & SARNET_CAP_DUPLEX) != 0;
    }
    // Other families test the flipper bit in the model field of the last stored status.
    return (ReadLastStatus(&p).Model & RASTEL_MODEL_FLIPPER) != 0;
}

void ShowExtendedCardModel(HWND page, DriverUiContext* context) {
    PrinterPageModel& model = context->PrinterPage;
    SelectIndex(page, PP_CARD_SIZE, model.CardSize);
    // The global card size choice is set before ApplyExtendedCardType, and that step and the
    // enabling rules run before orientation is shown.
    CardSizeChoice = model.CardSize;
    ApplyExtendedCardType(page, context);
    UpdatePrinterPageControls(page, context);
    SelectIndex(page, PP_ORIENTATION, model.Landscape);
    // Reading the orientation back stores what the combo actually shows. A stored value of 3 on
    // the two-entry list is written back as 0.
    model.Landscape = Selection(page, PP_ORIENTATION);
    SelectExtendedPreviewLayout(context);
    // For card size 3 the back side copies the front side's rotation before both check boxes are
    // set.
    if (model.CardSize == 3) context->CardBackPage.Rotate180 = context->CardFrontPage.Rotate180;
    CheckDlgButton(page, PP_FRONT_ROTATE, context->CardFrontPage.Rotate180 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(page, PP_BACK_ROTATE, context->CardBackPage.Rotate180 ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemInt(page, PP_COPIES, static_cast<UINT>(model.Copies), FALSE);
    const LengthLimits limits = ImageLengthLimits(model.ModelNumber, model.ImageType, model.CardSize, Imperial());
    // The stored length is clamped to the limits for this model, image type and card size before
    // it reaches the edit and the up-down.
    model.ImageLength = static_cast<SHORT>(LimitImageLength(model.ImageLength, limits));
    FormatDecimalEdit(page, model.ImageLength, Imperial());
    if (model.LengthUpDown) SendMessageW(model.LengthUpDown, UDM_SETPOS32, 0, model.ImageLength);
    // Loads the side bitmaps and then repaints both colour-format buttons so they show the current
    // formats.
    LoadSideBitmaps(context);
    InvalidateRect(GetDlgItem(page, PP_FRONT_FORMAT), nullptr, TRUE);
    InvalidateRect(GetDlgItem(page, PP_BACK_FORMAT), nullptr, TRUE);
}

void ShowModel1(HWND page, DriverUiContext* context) {
    PrinterPageModel& model = context->PrinterPage;
    SelectIndex(page, PP_ORIENTATION, model.Landscape);
    SelectIndex(page, PP_TAPE, model.TapeLength);
    SetDlgItemInt(page, PP_COPIES, static_cast<UINT>(model.Copies), FALSE);
    if (model.LengthUpDown) SendMessageW(model.LengthUpDown, UDM_SETPOS32, 0, model.ImageLength);
    FormatDecimalEdit(page, model.ImageLength, Imperial());
    // Any image type not matched below keeps the single-image radio.
    int radio = PP_IMAGE_SINGLE;
    if (model.ImageType == IMAGE_TYPE_DOUBLE) radio = PP_IMAGE_DOUBLE;
    else if (model.ImageType == IMAGE_TYPE_EXTENDED_MONO) radio = PP_IMAGE_EXTENDED;
    else if (model.ImageType == IMAGE_TYPE_TAPE) {
        // The tape image type also applies the tape length to the page before its radio is chosen.
        ApplyTapeLength(&model, page);
        radio = PP_IMAGE_TAPE;
    }
    // The range PP_IMAGE_SINGLE..PP_IMAGE_TAPE covers all four image radios, so exactly one is
    // left checked.
    CheckRadioButton(page, PP_IMAGE_SINGLE, PP_IMAGE_TAPE, radio);
    LastImageTypeRadio = static_cast<SHORT>(radio);
}

} // namespace

void FillPrinterPageCombos(HWND page, DriverUiContext* context) {
    const SHORT m = context->PrinterPage.ModelNumber;
    // Every model gets the two orientation entries; the other combos depend on the model group.
    FillCombo(page, PP_ORIENTATION, {10700, 10710});
    if (m == 0) {
        FillCombo(page, PP_SIDES, {10240, 10250});
        FillCombo(page, PP_CARD_SIZE, {10330, 10340});
        FillCombo(page, PP_VARIANT, {10531, 10532, 10533});
        FillCombo(page, PP_EJECT, {10568, 10569});
    } else if (m == 1) {
        FillCombo(page, PP_TAPE, {10547, 10548, 10549, 10550});
    } else if (IsExtendedCardLine(m)) {
        FillCombo(page, PP_CARD_SIZE, {10553, 10554, 10555, 10556, 10557, 10558, 10559});
        FillCombo(page, PP_TAPE, {10547, 10548, 10549, 10550});
        // With imperial units the image-size label is replaced by text 10560, when that text
        // loads.
        if (Imperial())
            if (LPCWSTR inches = LoadText(10560)) SetDlgItemTextW(page, PP_IMAGE_SIZE_LABEL, inches);
    } else {
        FillCombo(page, PP_SIDES, {10240, 10250, 10260});
        SendDlgItemMessageW(page, PP_CARD_SIZE, CB_RESETCONTENT, 0, 0);
        // Models 53 and 54 drop entry 10310. They and the single-sided line also drop 10320, so
        // the stored card size indexes the shortened list: on model 53 only index 0 exists.
        const bool slotModel = m == 53 || m == 54;
        const bool noWhiteBorder = slotModel || IsSingleSidedLine(m);
        for (UINT text : {10300u, 10310u, 10320u}) {
            if ((text == 10310 && slotModel) || (text == 10320 && noWhiteBorder)) continue;
            LPCWSTR shown = LoadText(text);
            SendDlgItemMessageW(page, PP_CARD_SIZE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(shown ? shown : u""));
        }
    }
    // Three characters fit the 999-copy maximum; the image-size edit takes five.
    SendDlgItemMessageW(page, PP_COPIES, EM_LIMITTEXT, 3, 0);
    SendDlgItemMessageW(page, PP_IMAGE_SIZE, EM_LIMITTEXT, 5, 0);
}

void WriteModelName(HWND page, DriverUiContext* context) {
    const PrivateSettings& p = context->Devmode.Private;
    // The buffer is zeroed and sized for either family's field plus a terminator. If the second
    // family has no records, the name stays empty.
    char name[RASTEL_MODEL_NAME_FIELD + SARNET_TEXT_FIELD + 1] = {};
    if (p.PrinterFamily == PRINTER_FAMILY_SARNET) {
        if (const SarnetPrinterRecords* records = PrinterRecordsOf(context))
            RecordFieldText(name, records->Identity.Model, sizeof records->Identity.Model);
        CheckDlgButton(page, PP_ISO7810, context->PrinterPage.Iso7810 ? BST_CHECKED : BST_UNCHECKED);
    } else {
        const RastelStatus status = ReadLastStatus(&p);
        RecordFieldText(name, status.ModelName, sizeof status.ModelName);
    }
    SetDlgItemTextA(page, PP_MODEL_NAME, name);
}

void SetLengthRange(HWND page, DriverUiContext* context) {
    const PrinterPageModel& model = context->PrinterPage;
    // Only model 1 and the extended-card line create a length up-down, so other models skip this.
    if (!model.LengthUpDown) return;
    const LengthLimits limits = ImageLengthLimits(model.ModelNumber, model.ImageType, model.CardSize, Imperial());
    // UDM_SETRANGE32 takes the lower bound in wParam and the upper bound in lParam.
    SendMessageW(model.LengthUpDown, UDM_SETRANGE32, static_cast<WPARAM>(limits.Lower), limits.Upper);
}

void CreatePrinterPageUpDowns(HWND page, DriverUiContext* context) {
    PrinterPageModel& model = context->PrinterPage;
    const DWORD style = WS_CHILD | WS_VISIBLE | WS_BORDER | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_NOTHOUSANDS;
    // Both up-downs are created inside the UI activation context, which is left only after the
    // second one.
    const ULONG_PTR cookie = EnterUiActivationContext();
    // Only the copies up-down writes its number into its buddy. The length edit's decimal text is
    // written by FormatDecimalEdit instead.
    HWND copies = CreateUpDownControl(style | UDS_SETBUDDYINT, 0, 0, 0, 0, page, PP_COPIES_UPDOWN, nullptr,
                                      GetDlgItem(page, PP_COPIES), 0, 0, 0);
    if (copies) {
        SendMessageW(copies, UDM_SETRANGE32, 1, PP_COPIES_MAX);
        SendMessageW(copies, UDM_SETPOS32, 0, model.Copies);
    }
    const SHORT m = model.ModelNumber;
    if (m == 1 || IsExtendedCardLine(m)) {
        model.LengthUpDown = CreateUpDownControl(style, 0, 0, 0, 0, page, PP_LENGTH_UPDOWN, nullptr,
                                                 GetDlgItem(page, PP_IMAGE_SIZE), 0, 0, 0);
        SetLengthRange(page, context);
        if (model.LengthUpDown) SendMessageW(model.LengthUpDown, UDM_SETPOS32, 0, model.ImageLength);
    }
    LeaveUiActivationContext(cookie);
}

void ShowPrinterPage(HWND page, DriverUiContext* context) {
    PrinterPageModel& model = context->PrinterPage;
    const SHORT m = model.ModelNumber;
    // These globals snapshot the card pages' colour formats and sides. ReadPrinterPage copies the
    // edited formats back.
    EditedFrontFormat = context->CardFrontPage.ColourFormatButton;
    EditedBackFormat = context->CardBackPage.ColourFormatButton;
    SidesPrintedChoice = model.SidesPrinted;

    if (IsExtendedCardLine(m)) {
        ShowExtendedCardModel(page, context);
    } else if (m == 1) {
        ShowModel1(page, context);
    } else {
        SelectIndex(page, PP_SIDES, model.SidesPrinted);
        SelectIndex(page, PP_CARD_SIZE, model.CardSize);
        // The variant is stored from 1, and its combo index is one less. ReadPrinterPage adds the
        // one back.
        SelectIndex(page, PP_VARIANT, model.ModelVariant - 1);
        SelectIndex(page, PP_ORIENTATION, model.Landscape);
        SetDlgItemInt(page, PP_COPIES, static_cast<UINT>(model.Copies), FALSE);
        ReloadCardPicture(page, context);
    }
    // Model 0's hand feed, reject and eject controls are shown after whichever branch ran above.
    if (m == 0) {
        CheckDlgButton(page, PP_HAND_FEED, model.HandFeed ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(page, PP_CARD_REJECT, model.CardReject ? BST_CHECKED : BST_UNCHECKED);
        SelectIndex(page, PP_EJECT, model.EjectSide);
    }
    if (context->Devmode.Private.PrinterFamily == PRINTER_FAMILY_SARNET)
        CheckDlgButton(page, PP_ISO7810, model.Iso7810 ? BST_CHECKED : BST_UNCHECKED);
    // The modern tab leaves the read-only rule to the end of its show step.
    if (IsModernPage(context)) ApplyReadOnlyRule(page, context);
}

void ReadPrinterPage(HWND page, DriverUiContext* context) {
    PrinterPageModel& model = context->PrinterPage;
    const SHORT m = model.ModelNumber;
    const BOOL imperial = Imperial();

    // Combos the template lacks read back as 0.
    model.SidesPrinted = Selection(page, PP_SIDES);
    model.CardSize = Selection(page, PP_CARD_SIZE);
    model.Landscape = Selection(page, PP_ORIENTATION);
    model.TapeLength = Selection(page, PP_TAPE);
    BOOL translated = FALSE;
    UINT copies = GetDlgItemInt(page, PP_COPIES, &translated, FALSE);
    // An empty, non-numeric or zero count becomes 1, and anything above 999 is capped. For
    // example, 1500 is stored as 999.
    if (!translated || copies == 0) copies = 1;
    model.Copies = static_cast<SHORT>(copies > PP_COPIES_MAX ? PP_COPIES_MAX : copies);
    model.Iso7810 = Checked(page, PP_ISO7810);
    // Only the older family reads the variant back, adding 1 to the combo index.
    if (context->Devmode.Private.PrinterFamily == PRINTER_FAMILY_OLDER)
        model.ModelVariant = static_cast<SHORT>(Selection(page, PP_VARIANT) + 1);
    if (m == 0) {
        model.HandFeed = Checked(page, PP_HAND_FEED);
        model.CardReject = Checked(page, PP_CARD_REJECT);
        model.EjectSide = Selection(page, PP_EJECT);
    }

    // The default upper bound serves single and double images; the longer types below raise it.
    LONG upper = imperial ? 551 : 1400;
    if (m == 1) {
        if (Checked(page, PP_IMAGE_DOUBLE)) {
            model.ImageType = IMAGE_TYPE_DOUBLE;
            // A double image forces the back side to be rotated 180 degrees and both sides to be
            // printed.
            context->CardBackPage.Rotate180 = 1;
            model.SidesPrinted = SIDES_BOTH;
            SidesPrintedChoice = SIDES_BOTH;
        } else if (Checked(page, PP_IMAGE_EXTENDED)) {
            model.ImageType = IMAGE_TYPE_EXTENDED_MONO;
            upper = imperial ? 1181 : 3000;
        } else if (Checked(page, PP_IMAGE_TAPE)) {
            model.ImageType = IMAGE_TYPE_TAPE;
            upper = imperial ? 1200 : 3048;
        } else {
            model.ImageType = IMAGE_TYPE_SINGLE;
        }
    } else if (IsExtendedCardLine(m)) {
        context->CardFrontPage.Rotate180 = Checked(page, PP_FRONT_ROTATE);
        context->CardBackPage.Rotate180 = Checked(page, PP_BACK_ROTATE);
        context->CardFrontPage.ColourFormatButton = EditedFrontFormat;
        context->CardBackPage.ColourFormatButton = EditedBackFormat;
        // On the extended-card line the image type is the card-type index. Types 1 and 2 print
        // both sides.
        model.ImageType = model.CardSize;
        model.SidesPrinted = SIDES_FRONT_ONLY;
        SidesPrintedChoice = SIDES_FRONT_ONLY;
        if (model.CardSize == 1 || model.CardSize == 2) {
            model.SidesPrinted = SIDES_BOTH;
            SidesPrintedChoice = SIDES_BOTH;
        } else if (model.CardSize >= 3) {
            // Card types 3 and up set both sides to COLOUR_FORMAT_RADIO_K, overriding the edited
            // formats, and take the long upper bound.
            context->CardFrontPage.ColourFormatButton = COLOUR_FORMAT_RADIO_K;
            context->CardBackPage.ColourFormatButton = COLOUR_FORMAT_RADIO_K;
            upper = imperial ? 1181 : 3000;
        }
    }

    const LONG lower = imperial ? 339 : 860;
    LONG length = lower;
    // Without a length edit in the template, the length stays at the lower bound.
    if (GetDlgItem(page, PP_IMAGE_SIZE)) {
        length = ParseDecimalEdit(page);
        // Metric values are divided by ten before clamping. For example, a parse of 9000 becomes
        // 900, inside the 860–1400 single-image range.
        if (!imperial) length /= 10;
    }
    // The clamp uses the bounds chosen above. For example, imperial 600 on a single image is
    // stored as 551.
    model.ImageLength = static_cast<SHORT>(length < lower ? lower : length > upper ? upper : length);
    // The card pages show their sides in the orientation chosen here.
    SetSideOrientations(context);
}

void UpdatePrinterPageControls(HWND page, DriverUiContext* context) {
    // When the read-only rule applies, it has already set the controls, so the rules below are
    // skipped.
    if (ApplyReadOnlyRule(page, context)) return;
    PrinterPageModel& model = context->PrinterPage;
    const PrivateSettings& p = context->Devmode.Private;
    const SHORT m = model.ModelNumber;

    // Variants 1–3 choose which of the sides, reject, hand feed and eject controls are usable.
    // Variant 3 also hides the eject pair; any other value leaves them as they are.
    switch (model.ModelVariant) {
    case 1:
        for (int id : {PP_SIDES_LABEL, PP_SIDES, PP_CARD_REJECT, PP_EJECT_LABEL, PP_EJECT}) Enable(page, id, FALSE);
        Enable(page, PP_HAND_FEED, TRUE);
        Show(page, PP_EJECT_LABEL, TRUE);
        Show(page, PP_EJECT, TRUE);
        break;
    case 2:
        for (int id : {PP_SIDES_LABEL, PP_SIDES, PP_CARD_REJECT, PP_EJECT_LABEL, PP_EJECT}) Enable(page, id, TRUE);
        Enable(page, PP_HAND_FEED, FALSE);
        Show(page, PP_EJECT_LABEL, TRUE);
        Show(page, PP_EJECT, TRUE);
        break;
    case 3:
        for (int id : {PP_SIDES_LABEL, PP_SIDES, PP_CARD_REJECT}) Enable(page, id, TRUE);
        Enable(page, PP_HAND_FEED, FALSE);
        Show(page, PP_EJECT_LABEL, FALSE);
        Show(page, PP_EJECT, FALSE);
        break;
    default: break;
    }

    // A main or second-family printer that answered with no flipper, with the dynamic UI on and
    // not remote, is forced to front-only printing and combo entry 0.
    if ((p.PrinterFamily == PRINTER_FAMILY_MAIN || p.PrinterFamily == PRINTER_FAMILY_SARNET) &&
        !p.DisableDynamicUi && !PrinterHasFlipper(context) && !IsRemotePrinter(p.PrinterHandle)) {
        for (int id : {PP_SIDES_LABEL, PP_SIDES, PP_CARD_REJECT}) Enable(page, id, FALSE);
        model.SidesPrinted = SIDES_FRONT_ONLY;
        SidesPrintedChoice = SIDES_FRONT_ONLY;
        SendDlgItemMessageW(page, PP_SIDES, CB_SETCURSEL, 0, 0);
    }

    // Model 32 hides the cleaning help control.
    if (m == 32) Show(page, PP_CLEAN_HELP, FALSE);

    // The length edit and up-down are enabled first, then shown or hidden by image type.
    if (m == 1 || IsExtendedCardLine(m)) {
        Enable(page, PP_IMAGE_SIZE, TRUE);
        Enable(page, PP_LENGTH_UPDOWN, TRUE);
        const SHORT type = model.ImageType;
        // Types 0 and 1 use no length, so the edit, up-down, tape combo and label are all hidden.
        if (type == 0 || type == 1) {
            for (int id : {PP_IMAGE_SIZE, PP_LENGTH_UPDOWN, PP_TAPE, PP_IMAGE_SIZE_LABEL}) Show(page, id, FALSE);
        } else if (type == IMAGE_TYPE_TAPE && m == 1) {
            Enable(page, PP_IMAGE_SIZE, FALSE);
            Enable(page, PP_LENGTH_UPDOWN, FALSE);
            Show(page, PP_IMAGE_SIZE, FALSE);
            Show(page, PP_LENGTH_UPDOWN, FALSE);
            Show(page, PP_TAPE, TRUE);
            Show(page, PP_IMAGE_SIZE_LABEL, TRUE);
        } else {
            for (int id : {PP_IMAGE_SIZE, PP_LENGTH_UPDOWN, PP_IMAGE_SIZE_LABEL}) Show(page, id, TRUE);
            Show(page, PP_TAPE, FALSE);
        }
        // Extended card types above 3 keep the length visible but not editable.
        if (IsExtendedCardLine(m) && model.CardSize > 3) Enable(page, PP_IMAGE_SIZE, FALSE);
    }

    if (IsModernPage(context) && p.PrinterFamily == PRINTER_FAMILY_SARNET)
        Enable(page, PP_ISO7810, model.SidesPrinted != SIDES_BOTH);
    // A choice may show controls that were hidden when the page was fitted to its texts.
    FitPageTexts(page);
}
