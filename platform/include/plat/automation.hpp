// Automation of the headless window system, for tests. A test registers what to do when a modal
// dialog, a message box, a property sheet or a file dialog opens (matched by caption, template
// id or name, or kind); the modal loop calls the matching handler once the dialog is shown, on
// the dialog's own thread. The handler sends messages, clicks controls, types or sets text,
// chooses list entries, lets time pass on the layer's clock, takes a PNG, and ends the dialog.
//
// So that nothing blocks in a test, a modal loop whose dialog is still open once it has nothing
// left to do (no message, no paint, no timer due) ends the dialog with the unanswered result
// (IDCANCEL unless set), as long as automation is on: it is turned on by registering any
// handler or by Enable(true). With automation off, modal loops wait for messages as the
// original platform does (another thread may post the answer).
//
// Pop-up menus (TrackPopupMenu) ask the menu handler for the command; without one they close
// without a choice. Tray icons and shell requests are listed here as well.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "commctrl.h"
#include "shell.h"

namespace plat::automation {

enum class DialogKind { Dialog, MessageBox, PropertySheet, FileDialog };

// What opened.
struct DialogEvent {
    HWND window = nullptr;
    DialogKind kind = DialogKind::Dialog;
    std::u16string caption;
    WORD templateId = 0;          // dialogs from a numbered template
    std::u16string templateName;  // dialogs from a named template
    std::u16string text;          // message boxes: the message
    UINT style = 0;               // message boxes: the MB_* flags
    HWND owner = nullptr;
};

// What a handler can do with the dialog it was given. Every control is named by its id.
class PLATCXX Dialog {
public:
    explicit Dialog(HWND window) : window_(window) {}
    HWND Window() const { return window_; }
    HWND Item(int id) const;
    // The current page of a property sheet (nullptr for other dialogs).
    HWND CurrentPage() const;
    // Looks for a control in the dialog, then, for a property sheet, in its current page, then at
    // any depth below the dialog (child dialogs of pages, tab pages), a visible one first.
    HWND Find(int id) const;

    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    LRESULT SendItem(int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    // A click as the user makes it: buttons, check boxes and radio buttons through BM_CLICK,
    // other controls with a press and release of the left button at their centre. False when
    // the control is missing, hidden or disabled.
    bool Click(int id) const;
    // Two quick clicks: the second arrives as WM_LBUTTONDBLCLK when the control's class has
    // CS_DBLCLKS, and as another press and release otherwise.
    bool DoubleClick(int id) const;
    // WM_SETTEXT (edits notify EN_UPDATE and EN_CHANGE).
    bool SetText(int id, std::u16string_view text) const;
    std::u16string Text(int id) const;
    // Keystrokes into a control after focusing it: each character as WM_CHAR, so limits,
    // number-only and read-only edits behave as for a user.
    bool Type(int id, std::u16string_view text) const;
    // Chooses entry index of a combo box, list box, tree view (the items shown, top to bottom) or
    // tab control as the user does, with its notifications.
    bool Select(int id, int index) const;
    // Sets a check box or radio button by clicking it when its state differs.
    bool Check(int id, bool checked) const;
    // Chooses tab index of a property sheet with a click on its tab row (false when the sheet
    // shows no tab row, as when its pages hide it, or the index is outside it).
    bool SelectTab(int index) const;
    // Presses the left button at from, moves the pointer to to with the button held (in steps,
    // each a WM_MOUSEMOVE with MK_LBUTTON) and releases it there; points in the control's client
    // coordinates when the drag starts. The pointer moves on the screen: a window that moves with
    // it hears of each step in its client coordinates of the moment; GetCursorPos follows.
    bool Drag(int id, POINT from, POINT to) const;
    static bool DragWindow(HWND window, POINT from, POINT to);
    // Moves a trackbar (keys: Home, then arrows) or an up-down control (clicks on its arrows) to
    // position as the user does, with every notification on the way; false when the control is
    // of another kind, disabled, or the position cannot be reached.
    bool SetPosition(int id, int position) const;
    bool Focus(int id) const;
    // Lets ms milliseconds pass on the layer's clock (a VirtualClock advances; real time is
    // waited), delivering every message and timer that falls due on the way.
    void RunFor(unsigned ms) const;
    // Delivers what is waiting now (sent and posted messages, paints, due timers; paints not while
    // PaintWhenLookedAt is on).
    void Pump() const;
    bool SavePng(const std::string& hostPath) const;
    // EndDialog for dialogs and message boxes; a property sheet is closed with OK (IDOK) or
    // Cancel (anything else) through its buttons.
    bool End(INT_PTR result) const;

private:
    HWND window_;
};

using Handler = std::function<void(Dialog&, const DialogEvent&)>;

// Which dialogs a handler answers. Empty fields match anything.
struct Match {
    std::optional<std::u16string> caption;
    std::optional<WORD> templateId;
    std::optional<std::u16string> templateName;
    std::optional<DialogKind> kind;

    static Match Any() { return {}; }
    static Match Caption(std::u16string c) { Match m; m.caption = std::move(c); return m; }
    static Match Template(WORD id) { Match m; m.templateId = id; return m; }
    static Match Named(std::u16string n) { Match m; m.templateName = std::move(n); return m; }
    static Match Kind(DialogKind k) { Match m; m.kind = k; return m; }
    bool Matches(const DialogEvent& e) const;
};

// Registers a handler; times is how many dialogs it answers (0: every one). Handlers are tried
// in the order they were registered. Returns an id for Remove.
PLATCXX int OnDialog(Match match, Handler handler, int times = 1);
PLATCXX void Remove(int id);
// Removes every handler, the menu handler, the log, the tray icons, shell and help requests, and
// turns automation off.
PLATCXX void Reset();
PLATCXX void Enable(bool on);
PLATCXX bool Enabled();
// With on, a handler's actions (Pump and what calls it) leave windows that need painting unpainted
// until the test looks at them (SavePng paints what is due first), so that a test that checks where
// controls lie and what they read in many states draws only the states it keeps a picture of, each
// once. Off at first and after Reset; modal loops paint as ever.
PLATCXX void PaintWhenLookedAt(bool on);
// The result of a dialog that its handler (or the absence of one) left open: IDCANCEL at first.
PLATCXX void SetUnansweredResult(INT_PTR result);

// Every modal dialog opened since the last Reset, oldest first, with how it ended.
struct Opened {
    DialogEvent event;
    INT_PTR result = 0;
    bool answered = false; // false: ended by the unanswered rule
};
PLATCXX std::vector<Opened> Log();

// Menus: the handler gets the tracked menu and its owner and returns the chosen command id (0:
// close without a choice).
using MenuHandler = std::function<UINT(HMENU menu, HWND owner)>;
PLATCXX void OnMenu(MenuHandler handler);
// The id of the first item (searching sub-menus) whose text, without "&", equals text; 0 if none.
PLATCXX UINT FindMenuCommand(HMENU menu, std::u16string_view text);

// Tray icons added through Shell_NotifyIconW and not deleted.
struct TrayIcon {
    HWND window = nullptr;
    UINT id = 0;
    UINT callbackMessage = 0;
    HICON icon = nullptr;
    std::u16string tip;
};
PLATCXX std::vector<TrayIcon> TrayIcons();
// Sends the icon's callback message (wParam the id, lParam the mouse message, such as
// WM_RBUTTONUP) to its window as a click on the icon does. False when there is no such icon.
PLATCXX bool ClickTrayIcon(HWND window, UINT id, UINT mouseMessage);

// ShellExecuteW requests, oldest first.
struct ShellRequest {
    HWND owner = nullptr;
    std::u16string verb, file, parameters, directory;
    int show = 0;
};
PLATCXX std::vector<ShellRequest> ShellRequests();

// HtmlHelpW calls, oldest first (plat/htmlhelp.h): the help file as the caller named it, the
// command, the topic of HH_DISPLAY_TOPIC, and whether a help window was shown.
struct HelpRequest {
    HWND caller = nullptr;
    std::u16string file;
    UINT command = 0;
    std::u16string topic;
    bool shown = false;
};
PLATCXX std::vector<HelpRequest> HelpRequests();

// Moves the pointer to a point of the screen: the window under it gets WM_SETCURSOR and
// WM_MOUSEMOVE as when the user moves the mouse there.
PLATCXX void MovePointer(POINT screen);

} // namespace plat::automation
