// A message box for the user at the console, shown without waiting for an answer.
#pragma once

#include "plat/types.h"

// FALSE when no session is attached to the console (nothing is shown).
BOOL ShowConsoleMessage(LPCWSTR title, LPCWSTR text);
