// The part of the language loader that both libraries share (language choice, library path,
// loading with the fall-back, texts). Internal to the loader.
#pragma once

#include "common/language_loader.h"

// Called once the language's code is known and before its library is loaded: the user-interface
// library sets its units and navigation offset here; the rendering library does nothing.
typedef void (*LanguageChosenProc)(const WCHAR* code, CardDevmode* record);

BOOL LoadLanguageLibraryWith(CardDevmode* record, LanguageChosenProc onChosen);
// The user's language id: "LANGID" from the registry when readable and not 0, else the thread's.
LANGID ChooseLanguageId(void);
