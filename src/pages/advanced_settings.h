// The load and save steps of the advanced settings model (the classic Advanced page and the modern
// Image and Advanced tabs), which the sheet runs when it opens and the Save/Restore page runs
// around a settings file, and the lists those pages offer for a model.
#pragma once

#include "src/ui_context.h"

// Declared with the page procedures: LoadAdvancedSettings(context): the record into the model,
// and the monitor flags "bPollingDisable" and "DisableFWCheck" as the printer holds them (into
// the record's copies too, with "bPausing" when the printer holds it), and MonitorFlagsLocked for
// a user who may not write them.
// The model into the settings record, and each of the two monitor flags that the user changed
// into printer data (not at all while they are locked). ERROR_SUCCESS; or the reason a flag was
// not taken, for the caller to tell the user: the model and the record then show the flag as the
// printer holds it, so that a later save does not try (and tell) it again.
DWORD SaveAdvancedSettings(DriverUiContext* context);
// "Disable status polling" clicked: the flag goes to the printer at once. ERROR_SUCCESS, or the
// reason it was not taken (the model then shows the printer's value, for the box to show too).
DWORD StorePollingDisableNow(DriverUiContext* context, LONG disabled);

// The colour-correction list of the model: text ids in list order; returns the count.
int ColourCorrectionTexts(const PrivateSettings& settings, const WORD** texts);
// The list index of "Colour management (From Control Panel)" for the model.
int ControlPanelColourCorrection(const PrivateSettings& settings);
// The speed list of the model; *resinQuality is set when the list offers resin qualities (its
// label then reads "Resin quality"). Returns the count.
int PrintSpeedTexts(const PrivateSettings& settings, const WORD** texts, BOOL* resinQuality);
