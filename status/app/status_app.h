// The application object: the single-instance guard, the printer named on the command line, the
// language library, the hidden owner window and the modal run of the main dialog.
#pragma once

#include "common/status_key_names.h"
#include "plat/types.h"
#include "plat/user.h"

#define STATUS_PRINTER_CHARS 512
#define OWNER_WINDOW_CLASS u"TrvStatusOwner"

class CStatusApp {
public:
    // The mutex made before the application starts and the error its creation reported.
    CStatusApp(HANDLE instanceMutex, DWORD mutexCreateError, LPCWSTR printerArgument);
    ~CStatusApp();
    CStatusApp(const CStatusApp&) = delete;
    CStatusApp& operator=(const CStatusApp&) = delete;

    // Runs the utility to its end; FALSE always (the program never enters a message loop after).
    BOOL InitInstance();
    LPCWSTR PrinterName() const { return Printer; }

    HWND OwnerWindow = nullptr;

private:
    BOOL CreateOwnerWindow();

    HANDLE InstanceMutex;
    DWORD MutexCreateError;
    WCHAR Printer[STATUS_PRINTER_CHARS];
    LPCWSTR PrinterArgument;
};

// The whole program: the mutex, the application and the clean-up at its end. The printer name is
// the command line's one argument (empty when there is none). Returns the exit code.
int RunStatusProgram(LPCWSTR printerArgument);
// The same from a program's arguments: the first one (UTF-8) is the printer's name.
int RunStatusProgramWithArguments(int argc, char** argv);
