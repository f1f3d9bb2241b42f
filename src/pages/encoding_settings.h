// The load and save steps of the magnetic encoding page's model, which the sheet runs when it
// opens and the Save/Restore page runs around a settings file.
#pragma once

#include "src/ui_context.h"

// Declared with the page procedures: LoadEncodingSettings(context). The model into the settings
// record; 0.
int SaveEncodingSettings(DriverUiContext* context);

// Radio buttons of who supplies the encoding settings.
#define ENCODING_BY_APPLICATION 10870
#define ENCODING_AUTO_INSERT 10880
// Highest start position of the second family's stripe.
#define ENCODING_START_POSITION_MAX 85000
