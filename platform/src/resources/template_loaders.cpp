// Finding a template or bitmap in a module and parsing it: the layer's module-level entry to
// the parsers, which themselves work on plain bytes (so that build tools can use them too).
#include "plat/kernel.h"
#include "plat/resource.h"

namespace plat {

bool LoadDialogTemplate(HMODULE module, LPCWSTR name, DialogTemplateData* out) {
    HRSRC found = FindResourceW(module, name, RT_DIALOG);
    if (!found) return false;
    const void* data = LockResource(LoadResource(module, found));
    DWORD size = SizeofResource(module, found);
    if (!data || !ParseDialogTemplate(data, size, out)) {
        SetLastError(ERROR_INVALID_DATA);
        return false;
    }
    return true;
}

bool LoadMenuTemplate(HMODULE module, LPCWSTR name, MenuTemplateData* out) {
    HRSRC found = FindResourceW(module, name, RT_MENU);
    if (!found) return false;
    const void* data = LockResource(LoadResource(module, found));
    if (!data || !ParseMenuTemplate(data, SizeofResource(module, found), out)) {
        SetLastError(ERROR_INVALID_DATA);
        return false;
    }
    return true;
}

bool LoadDibResource(HMODULE module, LPCWSTR name, DibView* out) {
    HRSRC found = FindResourceW(module, name, RT_BITMAP);
    if (!found) return false;
    const void* data = LockResource(LoadResource(module, found));
    if (!data || !ParseDib(data, SizeofResource(module, found), out)) {
        SetLastError(ERROR_INVALID_DATA);
        return false;
    }
    return true;
}

} // namespace plat
