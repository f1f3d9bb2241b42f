// The registry, kept in the machine root's store: HKEY_LOCAL_MACHINE and one HKEY_CURRENT_USER per
// user. Results are the platform's error values (not the last error), as on the original.
#pragma once

#include "errors.h"
#include "types.h"

#define HKEY_CLASSES_ROOT ((HKEY)(ULONG_PTR)((LONG)0x80000000))
#define HKEY_CURRENT_USER ((HKEY)(ULONG_PTR)((LONG)0x80000001))
#define HKEY_LOCAL_MACHINE ((HKEY)(ULONG_PTR)((LONG)0x80000002))
#define HKEY_USERS ((HKEY)(ULONG_PTR)((LONG)0x80000003))

#define REG_NONE 0
#define REG_SZ 1
#define REG_EXPAND_SZ 2
#define REG_BINARY 3
#define REG_DWORD 4
#define REG_DWORD_BIG_ENDIAN 5
#define REG_LINK 6
#define REG_MULTI_SZ 7
#define REG_QWORD 11

#define KEY_QUERY_VALUE 0x0001
#define KEY_SET_VALUE 0x0002
#define KEY_CREATE_SUB_KEY 0x0004
#define KEY_ENUMERATE_SUB_KEYS 0x0008
#define KEY_NOTIFY 0x0010
#define KEY_CREATE_LINK 0x0020
#define KEY_WOW64_64KEY 0x0100
#define KEY_WOW64_32KEY 0x0200
#define DELETE 0x00010000u
#define READ_CONTROL 0x00020000u
#define KEY_READ 0x20019u
#define KEY_WRITE 0x20006u
#define KEY_EXECUTE KEY_READ
#define KEY_ALL_ACCESS 0xF003Fu

#define REG_OPTION_NON_VOLATILE 0
#define REG_CREATED_NEW_KEY 1
#define REG_OPENED_EXISTING_KEY 2

// Key paths are case-insensitive and separated by '\'. Opening checks the caller's rights: machine
// keys are readable by everyone and writable by administrators; a key marked unreadable
// (TrvRegSetKeyReadable) refuses every open with ERROR_ACCESS_DENIED.
PLATAPI LONG RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD options, DWORD access, PHKEY result);
PLATAPI LONG RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD options, DWORD access, PHKEY result);
PLATAPI LONG RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD reserved, LPWSTR cls, DWORD options,
                             DWORD access, LPSECURITY_ATTRIBUTES sa, PHKEY result,
                             LPDWORD disposition);
PLATAPI LONG RegCloseKey(HKEY key);
// Two-call pattern: data absent gives the size; a short buffer gives ERROR_MORE_DATA and the size.
PLATAPI LONG RegQueryValueExW(HKEY key, LPCWSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data,
                              LPDWORD size);
PLATAPI LONG RegQueryValueExA(HKEY key, LPCSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data,
                              LPDWORD size);
PLATAPI LONG RegSetValueExW(HKEY key, LPCWSTR name, DWORD reserved, DWORD type, const BYTE* data,
                            DWORD size);
PLATAPI LONG RegSetValueExA(HKEY key, LPCSTR name, DWORD reserved, DWORD type, const BYTE* data,
                            DWORD size);
PLATAPI LONG RegDeleteValueW(HKEY key, LPCWSTR name);
// A key that has subkeys cannot be deleted (ERROR_ACCESS_DENIED, as on the original).
PLATAPI LONG RegDeleteKeyW(HKEY key, LPCWSTR subKey);
PLATAPI LONG RegDeleteKeyA(HKEY key, LPCSTR subKey);
PLATAPI LONG RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameSize,
                           LPDWORD reserved, LPWSTR cls, LPDWORD clsSize, FILETIME* lastWrite);
PLATAPI LONG RegEnumKeyExA(HKEY key, DWORD index, LPSTR name, LPDWORD nameSize, LPDWORD reserved,
                           LPSTR cls, LPDWORD clsSize, FILETIME* lastWrite);
PLATAPI LONG RegEnumValueW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameSize,
                           LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD dataSize);
PLATAPI LONG RegQueryInfoKeyW(HKEY key, LPWSTR cls, LPDWORD clsSize, LPDWORD reserved,
                              LPDWORD subKeys, LPDWORD maxSubKeyLen, LPDWORD maxClassLen,
                              LPDWORD values, LPDWORD maxValueNameLen, LPDWORD maxValueLen,
                              LPDWORD securityDescriptor, FILETIME* lastWrite);

// Layer administration (tests and trvctl): mark a key readable or unreadable for everyone.
PLATAPI LONG TrvRegSetKeyReadable(HKEY root, LPCWSTR subKey, BOOL readable);
