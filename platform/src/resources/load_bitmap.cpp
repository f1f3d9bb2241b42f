// LoadBitmapW: a bitmap resource made into a device-dependent bitmap of the screen's format.
#include "plat/gdi.h"
#include "plat/kernel.h"
#include "plat/resource.h"

PLATAPI HBITMAP LoadBitmapW(HINSTANCE module, LPCWSTR name) {
    plat::DibView dib;
    if (!plat::LoadDibResource(module, name, &dib)) return nullptr;
    if (dib.headerSize < sizeof(BITMAPINFOHEADER)) {
        SetLastError(ERROR_INVALID_DATA); // the old core header is not made into bitmaps
        return nullptr;
    }
    HDC screen = CreateCompatibleDC(nullptr);
    if (!screen) return nullptr;
    auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(dib.header);
    HBITMAP bitmap = CreateDIBitmap(screen, header, CBM_INIT, dib.bits,
                                    reinterpret_cast<const BITMAPINFO*>(dib.header),
                                    DIB_RGB_COLORS);
    DeleteDC(screen);
    return bitmap;
}
