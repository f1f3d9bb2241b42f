// The load and save steps of the advanced settings model (the classic Advanced page and the modern
// Image and Advanced tabs), which the sheet runs when it opens and the Save/Restore page runs
// around a settings file, and the lists those pages offer for a model.
#pragma once

#include "src/ui_context.h"

// Declared with the page procedures: LoadAdvancedSettings(context) (the record and the printer
// data "DisableFWCheck" into the model; for a user who may not write the monitor flags, the
// printer's "bPollingDisable" too, and MonitorFlagsLocked).
// The model into the settings record, and the two monitor flags "bPollingDisable" and
// "DisableFWCheck" into printer data (each written only when it changed, and not at all while
// they are locked). 0; 1 when a flag could not be written, which the model (and the record) then
// show as the printer holds it, for the caller to tell the user.
int SaveAdvancedSettings(DriverUiContext* context);
// The printer's "bPollingDisable" as the monitor reads it (0 when missing).
LONG StoredPollingDisable(const PrivateSettings& settings);

// The colour-correction list of the model: text ids in list order; returns the count.
int ColourCorrectionTexts(const PrivateSettings& settings, const WORD** texts);
// The list index of "Colour management (From Control Panel)" for the model.
int ControlPanelColourCorrection(const PrivateSettings& settings);
// The speed list of the model; *resinQuality is set when the list offers resin qualities (its
// label then reads "Resin quality"). Returns the count.
int PrintSpeedTexts(const PrivateSettings& settings, const WORD** texts, BOOL* resinQuality);
