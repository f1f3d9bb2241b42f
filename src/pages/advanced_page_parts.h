// The parts that the classic Advanced page and the modern Advanced and Image tabs share: their
// lists and the sharpness slider, the older family's layout, the buttons that open the secondary
// dialogs, and the printhead power picture of the modern tabs.
#pragma once

#include "src/ui_context.h"
#include "plat/user.h"

// Control ids of the advanced pages.
enum AdvancedControlId : int {
    ADV_APP_ORIENTATION = 10520,
    ADV_COLOUR_CORRECTION_LABEL = 10730,
    ADV_SPEED_LABEL = 10743,
    ADV_COLOUR_ADJUSTMENT = 10757,
    ADV_POWER_LABEL = 10759,
    ADV_DISABLE_POLLING = 10763,
    ADV_DISABLE_FIRMWARE_CHECK = 10764,
    ADV_POWER = 10767,
    ADV_IMAGE_POSITION = 10769,
    ADV_HUETRUE = 10771,
    ADV_IMAGE_POSITIONS = 10773,
    ADV_IMAGE_POSITIONS_LABEL = 10774,
    ADV_REWRITABLE = 10775,
    ADV_DYE_FILM = 10776,
    ADV_POWER_ADJUSTMENT_LABEL = 10829,
    ADV_SHARPNESS = 10830,
    ADV_SHARPNESS_VALUE = 10831,
    ADV_REWRITABLE_LABEL = 11200,
    ADV_DYE_FILM_LABEL = 11209,
    ADV_COLOUR_CORRECTION = 22017,
    ADV_SPEED = 22018,
    ADV_PICTURE = 22092,
};

// The sample picture and its title given to the colour-adjustment dialog: wavy lines on the
// classic page and the Advanced tab, coloured balls on the Image tab.
#define ADV_SAMPLE_WAVY_LINES 12302
#define ADV_SAMPLE_WAVY_LINES_TITLE 10754
#define ADV_SAMPLE_BALLS 12303
#define ADV_SAMPLE_BALLS_TITLE 10755

// The title of the advanced pages' messages ("Advanced").
#define ADVANCED_PAGE_TITLE_TEXT 23030

void FillColourCorrectionList(HWND page, const PrivateSettings& settings);
// The speed list, and on the models without speeds the label "Resin quality".
void FillSpeedList(HWND page, const PrivateSettings& settings);
// Range -2 to 2, page size 1.
void SetUpSharpnessSlider(HWND page);
// Models 0 and 1 show "Huetrue" and the dye film controls and hide the speed, the rewritable
// controls and "Disable status polling"; the other families hide "Huetrue" and the dye film
// controls.
void ApplyOlderFamilyLayout(HWND page, const PrivateSettings& settings);
// True when the scroll message's control is the sharpness slider.
// Greys "Disable status polling" and "Disable firmware updates" for a user who may not change the
// printer's monitor flags (AdvancedPageModel.MonitorFlagsLocked).
void LockMonitorFlagBoxes(HWND page, const DriverUiContext* context);
BOOL IsSharpnessSlider(LPARAM scrollControl);
// The slider's position into the model's sharpness.
void ReadSharpness(HWND page, DriverUiContext* context);

// The commands that all advanced pages handle alike: the colour-correction list (which also
// connects the printer with a colour profile), the speed list, the check boxes and the buttons of
// the secondary dialogs. TRUE when the command was one of them.
BOOL HandleAdvancedCommand(HWND page, DriverUiContext* context, int id, int code,
                           WORD sampleBitmapId, UINT sampleTitleId);

// The 142 x 95 printhead power picture of the modern tabs at the left of the label, 32 pixels
// above the top of the power button. FALSE when it cannot be made.
BOOL CreatePowerPicture(HWND page, DriverUiContext* context, int labelId);
