// The module file of a platform library whose functions the layer serves: "compstui.dll" (the
// common property-sheet library), "comdlg32.dll" (the common file dialogs), "comctl32.dll"
// (the common controls), "mscms.dll" (colour management) and "htui.dll" (the halftone
// colour-adjustment dialog). Callers load it by name with LoadLibraryW and bind its functions with
// GetProcAddress, which finds them in the layer that this module depends on; without the file,
// loading fails as it does where the library is missing.
#include "plat/commctrl.h"
#include "plat/commdlg.h"

// The reference keeps the dependency on the layer in the module whatever the linker's defaults.
extern "C" __attribute__((visibility("default"))) const void* TrvForwardedEntry() {
    return reinterpret_cast<const void*>(&CommonPropertySheetUIW);
}
