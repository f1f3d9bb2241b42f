// The module file of the help library ("hhctrl.ocx"): callers load it by name and bind HtmlHelpW
// by its number, which the table below gives; the function itself is the layer's.
#include "plat/htmlhelp.h"

extern "C" __attribute__((visibility("default")))
const TrvOrdinalExport TrvOrdinalExports[] = {{HTMLHELP_ORDINAL, "HtmlHelpW"}, {0, nullptr}};

// The reference keeps the dependency on the layer in the module whatever the linker's defaults.
extern "C" __attribute__((visibility("default"))) const void* TrvForwardedEntry() {
    return reinterpret_cast<const void*>(&HtmlHelpW);
}
