// Stand-ins for the page procedures that the page tables name, for tests of the tables alone.
#include "src/pages/page_procs.h"

#define STUB_PAGE(name) \
    INT_PTR CALLBACK name(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
STUB_PAGE(PrinterPageProc)
STUB_PAGE(CardFrontPageProc)
STUB_PAGE(CardBackPageProc)
STUB_PAGE(AdvancedPageProc)
STUB_PAGE(EncodingPageProc)
STUB_PAGE(SaveRestorePageProc)
STUB_PAGE(LaminatingPageProc)
STUB_PAGE(AboutPageProc)
STUB_PAGE(ToolsPageProc)
STUB_PAGE(PrinterTabProc)
STUB_PAGE(CardFrontTabProc)
STUB_PAGE(CardBackTabProc)
STUB_PAGE(EncodingTabProc)
STUB_PAGE(ImageTabProc)
STUB_PAGE(AdvancedTabProc)
STUB_PAGE(SaveTabProc)
STUB_PAGE(LaminatingTabProc)
