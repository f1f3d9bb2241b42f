// The dialog manager's state beside a dialog window, dialogs built from parsed templates, and the
// modal loop that dialogs, message boxes, property sheets and file dialogs share.
#pragma once

#include <functional>

#include "plat/automation.hpp"
#include "plat/resource.h"
#include "windows/window.hpp"

namespace plat::win {

struct DialogData {
    HFONT font = nullptr;
    bool ownFont = false;
    int baseX = 0; // pixels per 4 horizontal dialog units
    int baseY = 0; // pixels per 8 vertical dialog units
    DLGPROC proc = nullptr;
    INT_PTR result = 0;
    bool ended = false;
    bool modal = false;
    WORD defaultId = IDOK;
    HWND savedFocus = nullptr;
    ~DialogData();
};

std::shared_ptr<DialogData> DialogOf(HWND window);

// Builds a dialog window with its controls from a template and sends WM_INITDIALOG. owner is the
// parent of a child dialog or the owner of a pop-up. nullptr when the dialog or a control
// cannot be created.
HWND CreateDialogFromTemplate(HINSTANCE instance, const DialogTemplateData& t, HWND owner,
                              DLGPROC proc, LPARAM param);
// Runs a dialog modally: disables the owner, shows the dialog, runs the automation hook and the
// message loop until EndDialog, destroys it and returns its result.
// mapIdle turns the automation's unanswered result into what the dialog answers when closed
// without a choice (message boxes without a Cancel button).
INT_PTR RunModalDialog(HWND dialog, HWND owner, automation::DialogEvent event,
                       const std::function<INT_PTR(INT_PTR)>& mapIdle = nullptr);

// The modal loop itself, for windows that end by other means (property sheets): pumps until
// ended() holds; when automation is on and nothing is left to do, calls endIdle with the
// unanswered result. Returns true when the automation ended it.
bool ModalLoop(HWND window, automation::DialogEvent event, const std::function<bool()>& ended,
               const std::function<void(INT_PTR)>& endIdle);

// True for the window of a property sheet.
bool IsPropertySheet(HWND window);

// Measures the base units of a font as the dialog manager does.
void FontBaseUnits(HFONT font, int* x, int* y);
// A dialog font for a point size and face (the screen's resolution decides the pixels).
HFONT MakeDialogFont(int points, int weight, bool italic, BYTE charset, const std::u16string& face);

} // namespace plat::win

namespace plat::automation::detail {
// The modal loop's way into the automation: the handler for a dialog that has just opened (run
// on the dialog's thread), and the record of how it ended.
void Opened(HWND window, const DialogEvent& event);
void Closed(HWND window, INT_PTR result, bool answered);
bool IdleEnds(INT_PTR* result);
} // namespace plat::automation::detail
