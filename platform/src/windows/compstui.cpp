// The common property-sheet library's entry point, CommonPropertySheetUIW: it drives a page
// provider (PFNPROPSHEETUI) through its reasons (initialise, where the provider adds its pages
// with CPSFUNC_ADD_PROPSHEETPAGEW; get the information header; set result, when a page reports
// its result with CPSFUNC_SET_RESULT; destroy) around a property sheet of those pages. The module
// file "compstui" that the build places beside the layer makes LoadLibraryW("compstui.dll") find
// this function, as callers bind it by name.
#include "windows/user_objects.hpp"
#include "windows/window.hpp"

namespace plat::win {
namespace {

struct Session {
    PFNPROPSHEETUI provider = nullptr;
    PROPSHEETUI_INFO info{};
    std::vector<HPROPSHEETPAGE> pages;
    HPROPSHEETPAGE start = nullptr;
    bool sheetOwnsPages = false; // handed to the sheet, which releases them
};

HandleTable<Session>& Sessions() {
    static auto* t = new HandleTable<Session>(0x5F000000);
    return *t;
}

LONG_PTR ComPropSheet(HANDLE handle, UINT function, LPARAM lParam1, LPARAM lParam2) {
    auto s = Sessions().Find(handle);
    if (!s) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    switch (function) {
    case CPSFUNC_ADD_PROPSHEETPAGEW: {
        HPROPSHEETPAGE page = CreatePropertySheetPageW(reinterpret_cast<LPCPROPSHEETPAGEW>(lParam1));
        if (!page) return 0;
        s->pages.push_back(page);
        return reinterpret_cast<LONG_PTR>(page);
    }
    case CPSFUNC_ADD_HPROPSHEETPAGE: {
        auto page = reinterpret_cast<HPROPSHEETPAGE>(lParam1);
        if (!page) return 0;
        s->pages.push_back(page);
        return lParam1;
    }
    case CPSFUNC_GET_PAGECOUNT: return LONG_PTR(s->pages.size());
    case CPSFUNC_SET_HSTARTPAGE: s->start = reinterpret_cast<HPROPSHEETPAGE>(lParam1); return 1;
    case CPSFUNC_SET_RESULT: {
        SETRESULT_INFO r{sizeof(SETRESULT_INFO), 0, reinterpret_cast<HANDLE>(lParam1), lParam2};
        s->info.Reason = PROPSHEETUI_REASON_SET_RESULT;
        s->provider(&s->info, reinterpret_cast<LPARAM>(&r));
        return 1;
    }
    case CPSFUNC_DELETE_HCOMPROPSHEET: {
        auto page = reinterpret_cast<HPROPSHEETPAGE>(lParam1);
        auto it = std::find(s->pages.begin(), s->pages.end(), page);
        if (it == s->pages.end() || s->sheetOwnsPages) return 0;
        DestroyPropertySheetPage(page);
        s->pages.erase(it);
        return 1;
    }
    case CPSFUNC_SET_FUSION_CONTEXT:
    case CPSFUNC_IGNORE_CPSUI_PSN_APPLY:
    case CPSFUNC_DO_APPLY_CPSUI: return 1;
    default: SetLastError(ERROR_NOT_SUPPORTED); return 0;
    }
}

} // namespace
} // namespace plat::win

using namespace plat;
using namespace plat::win;

PLATAPI LONG CommonPropertySheetUIW(HWND owner, PFNPROPSHEETUI provider, LPARAM lParam,
                                    LPDWORD result) {
    if (!provider) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return ERR_CPSUI_GETLASTERROR;
    }
    auto s = std::make_shared<Session>();
    s->provider = provider;
    HANDLE handle = reinterpret_cast<HANDLE>(Sessions().Add(s));
    PROPSHEETUI_INFO& info = s->info;
    info = PROPSHEETUI_INFO{sizeof(PROPSHEETUI_INFO), PROPSHEETUI_INFO_VERSION, PSUIINFO_UNICODE,
                            PROPSHEETUI_REASON_INIT, handle, ComPropSheet, lParam, 0, 0};
    auto finish = [&](LONG answer, LPARAM destroyParam) {
        // Pages that never reached a sheet are released first, as a shown sheet releases its
        // pages before it returns: a page's release callback may still read what the provider
        // made. Destroy follows every initialisation, so that the provider frees what it made
        // even when it failed half-way.
        if (!s->sheetOwnsPages)
            for (HPROPSHEETPAGE p : s->pages) DestroyPropertySheetPage(p);
        s->pages.clear();
        info.Reason = PROPSHEETUI_REASON_DESTROY;
        provider(&info, destroyParam);
        if (result) *result = static_cast<DWORD>(info.Result);
        Sessions().Remove(handle);
        return answer;
    };
    if (provider(&info, lParam) <= 0) return finish(ERR_CPSUI_GETLASTERROR, 0);
    if (s->pages.empty()) return finish(ERR_CPSUI_NO_PROPSHEETPAGE, 0);

    PROPSHEETUI_INFO_HEADER header{sizeof(PROPSHEETUI_INFO_HEADER), 0, nullptr, owner, nullptr, {}};
    info.Reason = PROPSHEETUI_REASON_GET_INFO_HEADER;
    provider(&info, reinterpret_cast<LPARAM>(&header));

    PROPSHEETHEADERW psh{};
    psh.dwSize = sizeof(psh);
    psh.dwFlags = PSH_NOCONTEXTHELP;
    if (header.Flags & PSUIHDRF_NOAPPLYNOW) psh.dwFlags |= PSH_NOAPPLYNOW;
    if (header.Flags & PSUIHDRF_PROPTITLE) psh.dwFlags |= PSH_PROPTITLE;
    psh.hwndParent = header.hWndParent ? header.hWndParent : owner;
    psh.hInstance = header.hInst;
    psh.pszCaption = header.pTitle ? header.pTitle : u"";
    psh.nPages = UINT(s->pages.size());
    psh.phpage = s->pages.data();
    auto start = std::find(s->pages.begin(), s->pages.end(), s->start);
    psh.nStartPage = start == s->pages.end() ? 0 : UINT(start - s->pages.begin());
    s->sheetOwnsPages = true;
    INT_PTR shown = PropertySheetW(&psh);
    LONG answer = shown < 0                            ? ERR_CPSUI_GETLASTERROR
                  : shown == 0                         ? CPSUI_CANCEL
                  : (shown & ID_PSREBOOTSYSTEM) == ID_PSREBOOTSYSTEM ? CPSUI_REBOOTSYSTEM
                  : (shown & ID_PSRESTARTWINDOWS)      ? CPSUI_RESTARTWINDOWS
                                                       : CPSUI_OK;
    return finish(answer, shown > 0 ? 1 : 0);
}
