// Settings of the running process that the original platform takes from the machine and the
// logged-on user: the machine root, the caller's identity, the ANSI code page, locale and country.
// Tests set them; programs take them from the environment (TRV_ROOT, TRV_IDENTITY, TRV_USER).
#pragma once

#include "types.h"

// The machine root: $TRV_ROOT, else ~/.local/share/trv. Setting it closes the open store so that
// the next registry or spooler call opens the new root's database.
PLATAPI BOOL TrvSetRoot(LPCSTR hostPath);
PLATAPI DWORD TrvGetRoot(LPSTR buffer, DWORD size); // characters copied, or size needed
// Makes the machine root, as trvctl init does: the root folder and the layer's folders in it for
// its owner alone (0700 whatever the umask), and the store (0600; its log and index take its
// mode) with its tables. On a root that is there it mends those modes and adds missing tables.
// FALSE with the last error set (TRV_ERROR_ROOT_OF_ANOTHER_USER, with nothing changed, when the
// folder is there and another Unix user's). Nothing else makes a root: on a root that is not there
// every call of the layer fails with TRV_ERROR_NO_MACHINE_ROOT and makes nothing.
PLATAPI BOOL TrvCreateMachineRoot(void);
// Whether the machine root's store opens, as every program of the root asks before its work:
// TRUE when it does; otherwise FALSE with the reason as the last error (TRV_ERROR_NO_MACHINE_ROOT,
// TRV_ERROR_ROOT_OF_ANOTHER_USER, TRV_ERROR_STORE_DAMAGED, TRV_ERROR_STORE_ACCESS_DENIED,
// ERROR_CANTOPEN, ...) and, when a buffer is given, the message the programs print, cut to the
// buffer: "no machine root at ROOT (trvctl init makes one)", "the machine root ROOT belongs to
// user NAME (uid N): only its owner may use it (run this as that user)" (a root is its owner's:
// no other Unix user's process, root's included, writes into it), or "the machine root ROOT: "
// and the reason (FormatMessage's text).
PLATAPI BOOL TrvCheckMachineRoot(LPSTR message, DWORD size);
// Whether the folders that printing needs and only init makes are there (the spool folder, the
// driver directory), as a program that prints asks besides: TRUE when they are; otherwise FALSE
// with ERROR_PATH_NOT_FOUND and the message "the machine root ROOT: its folder PATH is missing
// (trvctl init makes it again)", cut to the buffer. (A root of a store alone, as a backup copies
// it, still serves every other command.)
PLATAPI BOOL TrvCheckPrintFolders(LPSTR message, DWORD size);

// Identity of the caller: administrators write machine-wide keys and administer printers. A
// program takes it from TRV_IDENTITY as it starts: "administrator" (also when not set) or "user";
// any other value stops the program with a message on stderr and exit code 2. TrvSetIdentity(0)
// makes the next TrvGetIdentity take it from TRV_IDENTITY again. The setting may lower the
// process's rights, never raise them above its Unix user's: root and the owner of the machine
// root are administrators, every other user a standard user. TrvGetIdentity answers the identity
// the caller runs with (inside the spooler service, the client of the request being served).
#define TRV_IDENTITY_ADMINISTRATOR 1
#define TRV_IDENTITY_STANDARD_USER 2
PLATAPI void TrvSetIdentity(int identity);
PLATAPI int TrvGetIdentity(void);
// The logged-on user's name; it chooses the HKEY_CURRENT_USER hive (default "user").
PLATAPI void TrvSetUserName(LPCWSTR name);
PLATAPI BOOL GetUserNameW(LPWSTR buffer, LPDWORD size);

PLATAPI void TrvSetAnsiCodePage(UINT codePage);
// Locale: the user's language id, the thread locale and the user's country code (GEO id).
PLATAPI void TrvSetLocale(LANGID userLanguage, LCID threadLocale);
PLATAPI void TrvSetCountry(DWORD geoId);

// The certificates that HTTPS connections trust (plat/http.h): a PEM file of trusted certificates
// in place of the host's store, or null for the host's store. A program takes it from TRV_CA_FILE;
// the programs it starts get it the same way.
PLATAPI void TrvSetTrustedCertificates(LPCSTR pemFile);

// ---- processes ---------------------------------------------------------------------------------
// Programs are the built programs of this system: the program of a command line (its first word,
// or lpApplicationName) maps like a module name ("C:\...\status.exe" is the built "status", found
// in that folder of the root, beside the modules or in C:\Windows\System32). The rest of the
// command line is split into arguments as the platform's C runtime splits it (double quotes group,
// backslashes escape only before a quote) and handed over as an argument vector: no shell ever
// runs. The child shares the machine root (TRV_ROOT) and runs as the token's user (TRV_USER,
// TRV_IDENTITY) in the token's session (TRV_SESSION); it inherits no handle of ours. Process and
// thread handles are waitable and signalled when the program ends; the exit code is the
// program's, or 128 plus the signal that ended it.
#define DEBUG_PROCESS 0x00000001
#define CREATE_NEW_CONSOLE 0x00000010
#define NORMAL_PRIORITY_CLASS 0x00000020
#define IDLE_PRIORITY_CLASS 0x00000040
#define HIGH_PRIORITY_CLASS 0x00000080
#define CREATE_UNICODE_ENVIRONMENT 0x00000400
#define CREATE_NO_WINDOW 0x08000000
#define DETACHED_PROCESS 0x00000008

#define STARTF_USESHOWWINDOW 0x00000001
#define STARTF_USESTDHANDLES 0x00000100

struct STARTUPINFOA {
    DWORD cb;
    LPSTR lpReserved;
    LPSTR lpDesktop;
    LPSTR lpTitle;
    DWORD dwX, dwY, dwXSize, dwYSize, dwXCountChars, dwYCountChars, dwFillAttribute;
    DWORD dwFlags;
    WORD wShowWindow;
    WORD cbReserved2;
    LPBYTE lpReserved2;
    HANDLE hStdInput, hStdOutput, hStdError;
};
typedef STARTUPINFOA* LPSTARTUPINFOA;

struct STARTUPINFOW {
    DWORD cb;
    LPWSTR lpReserved;
    LPWSTR lpDesktop;
    LPWSTR lpTitle;
    DWORD dwX, dwY, dwXSize, dwYSize, dwXCountChars, dwYCountChars, dwFillAttribute;
    DWORD dwFlags;
    WORD wShowWindow;
    WORD cbReserved2;
    LPBYTE lpReserved2;
    HANDLE hStdInput, hStdOutput, hStdError;
};
typedef STARTUPINFOW* LPSTARTUPINFOW;

struct PROCESS_INFORMATION {
    HANDLE hProcess;
    HANDLE hThread;
    DWORD dwProcessId;
    DWORD dwThreadId;
};
typedef PROCESS_INFORMATION* LPPROCESS_INFORMATION;

// ERROR_FILE_NOT_FOUND when no built program answers to the name, ERROR_ACCESS_DENIED for a file
// outside the root, the build's output folder and the layer's folder (the host's own programs are
// never started), ERROR_INVALID_PARAMETER for an empty command line or an unsupported flag
// (CREATE_SUSPENDED, DEBUG_PROCESS).
PLATAPI BOOL CreateProcessW(LPCWSTR lpApplicationName, LPWSTR lpCommandLine,
                            LPSECURITY_ATTRIBUTES lpProcessAttributes,
                            LPSECURITY_ATTRIBUTES lpThreadAttributes, BOOL bInheritHandles,
                            DWORD dwCreationFlags, LPVOID lpEnvironment,
                            LPCWSTR lpCurrentDirectory, LPSTARTUPINFOW lpStartupInfo,
                            LPPROCESS_INFORMATION lpProcessInformation);
PLATAPI BOOL CreateProcessA(LPCSTR lpApplicationName, LPSTR lpCommandLine,
                            LPSECURITY_ATTRIBUTES lpProcessAttributes,
                            LPSECURITY_ATTRIBUTES lpThreadAttributes, BOOL bInheritHandles,
                            DWORD dwCreationFlags, LPVOID lpEnvironment, LPCSTR lpCurrentDirectory,
                            LPSTARTUPINFOA lpStartupInfo,
                            LPPROCESS_INFORMATION lpProcessInformation);
// As CreateProcessA, as the token's user. The token must be a primary token with
// TOKEN_ASSIGN_PRIMARY access (ERROR_BAD_TOKEN_TYPE, ERROR_ACCESS_DENIED); a token of another user
// or session needs an administrator as the caller (ERROR_PRIVILEGE_NOT_HELD).
PLATAPI BOOL CreateProcessAsUserA(HANDLE hToken, LPCSTR lpApplicationName, LPSTR lpCommandLine,
                                  LPSECURITY_ATTRIBUTES lpProcessAttributes,
                                  LPSECURITY_ATTRIBUTES lpThreadAttributes, BOOL bInheritHandles,
                                  DWORD dwCreationFlags, LPVOID lpEnvironment,
                                  LPCSTR lpCurrentDirectory, LPSTARTUPINFOA lpStartupInfo,
                                  LPPROCESS_INFORMATION lpProcessInformation);
PLATAPI BOOL CreateProcessAsUserW(HANDLE hToken, LPCWSTR lpApplicationName, LPWSTR lpCommandLine,
                                  LPSECURITY_ATTRIBUTES lpProcessAttributes,
                                  LPSECURITY_ATTRIBUTES lpThreadAttributes, BOOL bInheritHandles,
                                  DWORD dwCreationFlags, LPVOID lpEnvironment,
                                  LPCWSTR lpCurrentDirectory, LPSTARTUPINFOW lpStartupInfo,
                                  LPPROCESS_INFORMATION lpProcessInformation);
// STILL_ACTIVE while the program runs.
PLATAPI BOOL GetExitCodeProcess(HANDLE hProcess, LPDWORD lpExitCode);
PLATAPI BOOL TerminateProcess(HANDLE hProcess, UINT uExitCode);
PLATAPI DWORD GetProcessId(HANDLE hProcess);

// ---- tokens and privileges ---------------------------------------------------------------------
// A token carries a user, the identity that user has (administrator or standard user), a session
// and the privileges of that identity: administrators hold SeTcbPrivilege,
// SeAssignPrimaryTokenPrivilege and SeIncreaseQuotaPrivilege (not enabled until adjusted),
// standard users hold none of them.
#define TOKEN_ASSIGN_PRIMARY 0x0001u
#define TOKEN_DUPLICATE 0x0002u
#define TOKEN_IMPERSONATE 0x0004u
#define TOKEN_QUERY 0x0008u
#define TOKEN_QUERY_SOURCE 0x0010u
#define TOKEN_ADJUST_PRIVILEGES 0x0020u
#define TOKEN_ADJUST_GROUPS 0x0040u
#define TOKEN_ADJUST_DEFAULT 0x0080u
#define TOKEN_ADJUST_SESSIONID 0x0100u
#define TOKEN_ALL_ACCESS 0x000F01FFu
#define MAXIMUM_ALLOWED 0x02000000u

enum SECURITY_IMPERSONATION_LEVEL {
    SecurityAnonymous,
    SecurityIdentification,
    SecurityImpersonation,
    SecurityDelegation
};
enum TOKEN_TYPE { TokenPrimary = 1, TokenImpersonation };

struct LUID {
    DWORD LowPart;
    LONG HighPart;
};
typedef LUID* PLUID;
struct LUID_AND_ATTRIBUTES {
    LUID Luid;
    DWORD Attributes;
};
struct TOKEN_PRIVILEGES {
    DWORD PrivilegeCount;
    LUID_AND_ATTRIBUTES Privileges[1];
};
typedef TOKEN_PRIVILEGES* PTOKEN_PRIVILEGES;
#define SE_PRIVILEGE_ENABLED 0x00000002u
#define SE_TCB_NAME "SeTcbPrivilege"
#define SE_ASSIGNPRIMARYTOKEN_NAME "SeAssignPrimaryTokenPrivilege"
#define SE_INCREASE_QUOTA_NAME "SeIncreaseQuotaPrivilege"

#ifndef ERROR_NOT_ALL_ASSIGNED
#define ERROR_NOT_ALL_ASSIGNED 1300L
#endif
#ifndef ERROR_NO_SUCH_PRIVILEGE
#define ERROR_NO_SUCH_PRIVILEGE 1313L
#endif
#ifndef ERROR_PRIVILEGE_NOT_HELD
#define ERROR_PRIVILEGE_NOT_HELD 1314L
#endif
#ifndef ERROR_BAD_IMPERSONATION_LEVEL
#define ERROR_BAD_IMPERSONATION_LEVEL 1346L
#endif
#ifndef ERROR_BAD_TOKEN_TYPE
#define ERROR_BAD_TOKEN_TYPE 1349L
#endif

// The calling process's own token (GetCurrentProcess() only).
PLATAPI BOOL OpenProcessToken(HANDLE ProcessHandle, DWORD DesiredAccess, PHANDLE TokenHandle);
// A copy of a token opened with TOKEN_DUPLICATE, of the type and level asked.
PLATAPI BOOL DuplicateTokenEx(HANDLE hExistingToken, DWORD dwDesiredAccess,
                              LPSECURITY_ATTRIBUTES lpTokenAttributes,
                              SECURITY_IMPERSONATION_LEVEL ImpersonationLevel,
                              TOKEN_TYPE TokenType, PHANDLE phNewToken);
PLATAPI BOOL LookupPrivilegeValueA(LPCSTR lpSystemName, LPCSTR lpName, PLUID lpLuid);
PLATAPI BOOL LookupPrivilegeValueW(LPCWSTR lpSystemName, LPCWSTR lpName, PLUID lpLuid);
// Enables or disables privileges the token holds; TRUE with ERROR_NOT_ALL_ASSIGNED as last error
// when it does not hold one of them.
PLATAPI BOOL AdjustTokenPrivileges(HANDLE TokenHandle, BOOL DisableAllPrivileges,
                                   PTOKEN_PRIVILEGES NewState, DWORD BufferLength,
                                   PTOKEN_PRIVILEGES PreviousState, PDWORD ReturnLength);
