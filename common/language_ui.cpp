// The user-interface library's side of the language loader: units and navigation offset by
// language, and the texts of dialogs.
#include "plat/gdi.h"
#include "plat/kernel.h"
#include "plat/locale.h"
#include "plat/resource.h"
#include "common/language_core.h"
#include "plat/user.h"

SHORT NavigationTextOffset = NAVIGATION_TEXT_OFFSET_DEFAULT;

namespace {

bool Is(const WCHAR* code, const WCHAR* wanted) { return lstrcmpW(code, wanted) == 0; }

// The navigation captions move left for languages with long words. A language without a rule
// of its own takes the default, so that a language chosen after another one in the same process
// does not keep the other's offset.
SHORT OffsetOfLanguage(const WCHAR* code, const PrivateSettings* settings) {
    SHORT family = settings ? settings->PrinterFamily : 0;
    SHORT model = settings ? settings->ModelNumber : 0;
    if (Is(code, u"fra")) return 88;
    if (Is(code, u"spa") || Is(code, u"por")) return 74;
    if (Is(code, u"plk")) return 78;
    if (Is(code, u"rom")) return 72;
    if (Is(code, u"deu")) return family == PRINTER_FAMILY_OLDER ? 68 : 72;
    if (Is(code, u"kor"))
        return family == PRINTER_FAMILY_MAIN && (model == 22 || model == 41) ? 74 : 88;
    return NAVIGATION_TEXT_OFFSET_DEFAULT;
}

void OnLanguageChosen(const WCHAR* code, CardDevmode* record) {
    PrivateSettings* settings = record ? &record->Private : nullptr;
    NavigationTextOffset = OffsetOfLanguage(code, settings);
    // Lengths are shown in hundredths of an inch for the United States only.
    if (settings) settings->ImperialUnits = Is(code, u"usa") ? 1 : 0;
}

} // namespace

BOOL LoadLanguageLibrary(LPCWSTR modulePath, CardDevmode* record) {
    (void)modulePath;
    return LoadLanguageLibraryWith(record, OnLanguageChosen);
}

BOOL ReloadLanguageLibrary(LPCWSTR modulePath, CardDevmode* record) {
    FreeLanguageLibrary(record);
    return LoadLanguageLibrary(modulePath, record);
}

BOOL CALLBACK LocalizeControlProc(HWND child, LPARAM unused) {
    (void)unused;
    if (!CurrentLanguageLibrary) return TRUE;
    int id = GetDlgCtrlID(child);
    // Id 0 is no control of ours; ids outside 1..65535 (-1 for plain labels) name no string.
    if (id <= 0 || id > 0xFFFF) return TRUE;
    WCHAR text[LANGUAGE_CONTROL_TEXT_CHARS];
    if (LoadStringW(CurrentLanguageLibrary, static_cast<UINT>(id), text,
                    LANGUAGE_CONTROL_TEXT_CHARS) > 0)
        SetWindowTextW(child, text);
    return TRUE;
}

BOOL LocalizeDialog(HWND window, UINT titleId) {
    if (titleId != 0)
        if (LPCWSTR title = LoadText(titleId)) SetWindowTextW(window, title);
    EnumChildWindows(window, LocalizeControlProc, 0);
    return TRUE;
}

int MeasureRotateLabel(HWND window) {
    LPCWSTR text = LoadText(LANGUAGE_ROTATE_LABEL_TEXT);
    if (!text) return 0;
    HDC dc = GetDC(window);
    if (!dc) return 0;
    HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessageW(window, WM_GETFONT, 0, 0));
    HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    SIZE size = {0, 0};
    if (!GetTextExtentPoint32W(dc, text, lstrlenW(text), &size)) size.cx = 0;
    if (old) SelectObject(dc, old);
    ReleaseDC(window, dc);
    return size.cx;
}

int GetCountryLanguage(void) {
    WCHAR country[8];
    if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY, country, 8) <= 0) return 0;
    int code = 0;
    for (const WCHAR* p = country; *p >= u'0' && *p <= u'9'; ++p) code = code * 10 + (*p - u'0');
    switch (code) {
    case 33: return 1;
    case 39: return 2;
    case 49: return 3;
    case 34: return 4;
    default: return 0;
    }
}
