// The load and save steps of the laminating page's model (model 0), which the sheet runs when it
// opens and the Save/Restore page runs around a settings file, and the page's two profile-file
// operations.
#pragma once

#include "src/ui_context.h"

// Declared with the page procedures: LoadLaminatingSettings(context). The model into the settings
// record; 0.
int SaveLaminatingSettings(DriverUiContext* context);

// "Save": reads the page back, asks for a file name and writes the 526-byte profile file whole.
// "Load": asks for a file, takes its description and six values into the model (film, sides,
// profile and "Laminate only" stay) and shows the page again. Each returns 1 when the dialog was
// cancelled, else non-zero exactly when all 526 bytes were written or read; a file that cannot
// be written, or read whole with its values in range, is reported to the user and changes nothing.
int SaveLaminatingProfileFile(HWND page, DriverUiContext* context);
int LoadLaminatingProfileFile(HWND page, DriverUiContext* context);
