/*
 * Runs the status utility once. RunStatusProgram clears the shared StatusProgram state, creates
 * the named single-instance mutex and hands it, with its creation error, to CStatusApp.
 * InitInstance stops when another instance holds the mutex; otherwise it loads the language
 * library, makes a hidden owner window and runs the main dialog modally until it ends. The state
 * is cleared again at the end.
 */
#include "status/app/status_app.h"

#include <cstring>
#include <string>

#include "plat/commctrl.h"
#include "plat/kernel.h"
#include "status/alert/desktop_alert.h"
#include "status/dialogs/status_dialog.h"
#include "status/dialogs/status_program.h"
#include "status/model/message_localiser.h"

namespace {

LRESULT CALLBACK OwnerWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CLOSE) {
        // Ends the main dialog and with it the program.
        if (StatusProgram.MainWindow) EndDialog(StatusProgram.MainWindow, IDOK);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

CStatusApp::CStatusApp(HANDLE instanceMutex, DWORD mutexCreateError, LPCWSTR printerArgument)
    : InstanceMutex(instanceMutex), MutexCreateError(mutexCreateError), PrinterArgument(printerArgument) {
    std::memset(Printer, 0, sizeof(Printer));
}

CStatusApp::~CStatusApp() {
    if (OwnerWindow && IsWindow(OwnerWindow)) DestroyWindow(OwnerWindow);
    if (InstanceMutex) CloseHandle(InstanceMutex);
}

BOOL CStatusApp::CreateOwnerWindow() {
    if (OwnerWindow && IsWindow(OwnerWindow)) return TRUE;
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW existing = {};
    existing.cbSize = sizeof(existing);
    if (!GetClassInfoExW(instance, OWNER_WINDOW_CLASS, &existing)) {
        WNDCLASSEXW wc = {};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = OwnerWindowProc;
        wc.hInstance = instance;
        wc.lpszClassName = OWNER_WINDOW_CLASS;
        if (!RegisterClassExW(&wc)) return FALSE;
    }
    OwnerWindow = CreateWindowExW(0, OWNER_WINDOW_CLASS, u"", WS_POPUP | WS_MINIMIZE, CW_USEDEFAULT, CW_USEDEFAULT,
                                  CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance, nullptr);
    if (!OwnerWindow) return FALSE;
    // Never shown: parked at -1,-1 with a 1 by 1 size, it serves only as the owner handed to the
    // main dialog and StatusProgram.
    SetWindowPos(OwnerWindow, nullptr, -1, -1, 1, 1, SWP_NOREDRAW | SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}

BOOL CStatusApp::InitInstance() {
    // One utility per machine: a second start ends before it shows anything.
    if (MutexCreateError == ERROR_ALREADY_EXISTS) return FALSE;

    INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);

    CMessageLocaliser::GetInstance()->LoadLanguageLibrary(LANGUAGE_LIBRARY_PREFIX);

    // Names of 512 characters or more are cut to 511; the copy always ends with a terminator.
    lstrcpynW(Printer, PrinterArgument ? PrinterArgument : u"", STATUS_PRINTER_CHARS);

    if (!CreateOwnerWindow()) return FALSE;
    StatusProgram.PrinterName = Printer;
    StatusProgram.OwnerWindow = OwnerWindow;

    {
        CStatusDlg dialog(OwnerWindow);
        dialog.DoModal(GetModuleHandleW(nullptr));
        // An alert that outlived its owner goes with the program.
        if (StatusProgram.Alert && StatusProgram.Alert->Window()) DestroyWindow(StatusProgram.Alert->Window());
        StatusProgram.Alert = nullptr;
    }
    return FALSE;
}

int RunStatusProgramWithArguments(int argc, char** argv) {
    std::u16string printer;
    if (argc > 1 && argv[1][0]) {
        // The first call counts the terminator because of -1: "P1" gives n = 3. The second call
        // fills the string, and the terminator is then dropped, leaving 2 characters. A name that
        // fails to convert leaves the printer empty.
        int n = MultiByteToWideChar(CP_UTF8, 0, argv[1], -1, nullptr, 0);
        if (n > 0) {
            printer.resize(size_t(n));
            MultiByteToWideChar(CP_UTF8, 0, argv[1], -1, printer.data(), n);
            printer.resize(size_t(n - 1));
        }
    }
    return RunStatusProgram(printer.c_str());
}

int RunStatusProgram(LPCWSTR printerArgument) {
    std::memset(&StatusProgram, 0, sizeof(StatusProgram));
    HANDLE mutex = CreateMutexW(nullptr, FALSE, STATUS_UTILITY_MUTEX);
    // Read at once: CreateMutexW also returns a handle when the mutex already exists, and reports
    // ERROR_ALREADY_EXISTS only through this error.
    DWORD mutexError = GetLastError();
    {
        // The scope destroys the application, and with it the owner window and mutex, before the
        // localiser is released.
        CStatusApp app(mutex, mutexError, printerArgument);
        app.InitInstance();
    }
    // The exit routine of the localiser.
    CMessageLocaliser::DeleteInstance();
    std::memset(&StatusProgram, 0, sizeof(StatusProgram));
    return 0;
}
