// What the window classes take from the rest of the user-interface library, for their tests
// alone: the module's identity, the activation context (nothing to enter here) and the card type.
#include "src/dll_main.h"
#include "src/pages/printer_page_model.h"
#include "src/sheets/page_frame.h"

HINSTANCE UiModule = nullptr;
WCHAR UiModuleFileName[MAX_PATH] = {};
SHORT CardSizeChoice = 0;

ULONG_PTR EnterUiActivationContext(void) { return 0; }
void LeaveUiActivationContext(ULONG_PTR) {}
