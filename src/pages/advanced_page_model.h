// The model of the advanced settings, shared by the classic Advanced page and the modern Image
// and Advanced tabs.
#pragma once

#include "src/controls/page_picture.h"

#define ADVANCED_CUSTOM_PICTURE_LIST_CHARS 1024

struct AdvancedPageModel {
    SHORT ColourCorrection; // list index
    SHORT PrintSpeed;       // list index
    LONG Huetrue;
    SHORT Sharpness;        // -2 to 2
    LONG DisableStatusPolling;
    LONG DisableFirmwareCheck;
    // The two flags as the printer held them when the model was loaded or a flag was last
    // written: a save writes a flag only when the user changed it from this, so that a sheet
    // closed with OK never undoes what someone else set meanwhile.
    LONG PrinterStatusPolling;
    LONG PrinterFirmwareCheck;
    // The user may not write the printer's monitor flags (administer it): the two boxes show what
    // the printer holds, greyed, and saving leaves the flags alone.
    LONG MonitorFlagsLocked;
    LONG AppOrientation;
    LONG PreviewAdjusted;
    SHORT PreviewImage;     // list index
    LONG CustomPictureCount;
    WCHAR CustomPictureList[ADVANCED_CUSTOM_PICTURE_LIST_CHARS];
    PagePicture PowerPicture;
    PagePicture SamplePreview;
    HBITMAP SampleBitmap;
    HANDLE Page;         // the classic Advanced page or the modern Advanced tab
    HANDLE ImageTabPage; // the modern Image tab
};
