// Kernel services of the layer: last error, strings and code pages, handles, heaps and global
// memory, files, modules, clock, synchronisation, threads and the debug output sink.
// Shapes follow the original platform's functions (names, argument order, results, last error).
#pragma once

#include <cstdarg>

#include "errors.h"
#include "types.h"

// Marks a C++ function or class of the layer that tests and the layer's own services reach across
// the library boundary (the build hides every symbol that is not marked).
#ifndef PLATCXX
#define PLATCXX __attribute__((visibility("default")))
#endif

// Last-error values the kernel services report beside those of errors.h.
#ifndef ERROR_INVALID_DRIVE
#define ERROR_INVALID_DRIVE 15L
#endif
#ifndef ERROR_NOT_SAME_DEVICE
#define ERROR_NOT_SAME_DEVICE 17L
#endif
#ifndef ERROR_NO_MORE_FILES
#define ERROR_NO_MORE_FILES 18L
#endif
#ifndef ERROR_HANDLE_DISK_FULL
#define ERROR_HANDLE_DISK_FULL 39L
#endif
#ifndef ERROR_DISK_FULL
#define ERROR_DISK_FULL 112L
#endif
#ifndef ERROR_BUFFER_OVERFLOW
#define ERROR_BUFFER_OVERFLOW 111L
#endif
#ifndef ERROR_NEGATIVE_SEEK
#define ERROR_NEGATIVE_SEEK 131L
#endif
#ifndef ERROR_BAD_PATHNAME
#define ERROR_BAD_PATHNAME 161L
#endif
#ifndef ERROR_DIRECTORY
#define ERROR_DIRECTORY 267L
#endif
#ifndef ERROR_NOT_LOCKED
#define ERROR_NOT_LOCKED 158L
#endif
#ifndef ERROR_TOO_MANY_POSTS
#define ERROR_TOO_MANY_POSTS 298L
#endif
#ifndef ERROR_DLL_INIT_FAILED
#define ERROR_DLL_INIT_FAILED 1114L
#endif

// ---- last error --------------------------------------------------------------------------------
PLATAPI DWORD GetLastError(void);
PLATAPI void SetLastError(DWORD code);

// ---- code pages and wide strings ---------------------------------------------------------------
#define CP_ACP 0
#define CP_OEMCP 1
#define CP_UTF8 65001
#define MB_ERR_INVALID_CHARS 0x08
#define WC_NO_BEST_FIT_CHARS 0x400

// The "ANSI" code page is a setting of the process (default 1252). Supported pages: 1250, 1251,
// 1252, 1254, 932, 936, 949, 950 and UTF-8.
PLATAPI UINT GetACP(void);
PLATAPI int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR src, int srcLen, LPWSTR dst,
                                int dstLen);
PLATAPI int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR src, int srcLen, LPSTR dst,
                                int dstLen, LPCSTR defaultChar, LPBOOL usedDefault);

PLATAPI int lstrlenW(LPCWSTR s);
PLATAPI int lstrlenA(LPCSTR s);
PLATAPI LPWSTR lstrcpyW(LPWSTR dst, LPCWSTR src);
PLATAPI LPWSTR lstrcpynW(LPWSTR dst, LPCWSTR src, int max); // copies at most max-1, terminates
PLATAPI LPWSTR lstrcatW(LPWSTR dst, LPCWSTR src);
PLATAPI int lstrcmpW(LPCWSTR a, LPCWSTR b);
PLATAPI int lstrcmpiW(LPCWSTR a, LPCWSTR b);
PLATAPI int lstrcmpiA(LPCSTR a, LPCSTR b);
PLATAPI LPWSTR CharUpperW(LPWSTR s);
PLATAPI LPWSTR CharLowerW(LPWSTR s);
// printf into a wide buffer: %d %i %u %x %X %c %s (wide) %S (narrow) %ls %hs %%, widths, '0' and
// '-' flags, 'l' and 'h' sizes; at most 1024 characters as on the original platform.
PLATAPI int wsprintfW(LPWSTR dst, LPCWSTR fmt, ...);
PLATAPI int wsprintfA(LPSTR dst, LPCSTR fmt, ...);
PLATAPI int wvsprintfW(LPWSTR dst, LPCWSTR fmt, va_list args);
PLATAPI int wvsprintfA(LPSTR dst, LPCSTR fmt, va_list args);

// ---- handles -----------------------------------------------------------------------------------
// Kernel object handles are small integers below 0x10000.
PLATAPI BOOL CloseHandle(HANDLE h);

// ---- heaps and global memory -------------------------------------------------------------------
#define HEAP_NO_SERIALIZE 0x00000001
#define HEAP_GENERATE_EXCEPTIONS 0x00000004
#define HEAP_ZERO_MEMORY 0x00000008
#define HEAP_REALLOC_IN_PLACE_ONLY 0x00000010
#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_ZEROINIT 0x0040
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define LMEM_FIXED 0x0000
#define LMEM_MOVEABLE 0x0002
#define LMEM_ZEROINIT 0x0040
#define LPTR (LMEM_FIXED | LMEM_ZEROINIT)

PLATAPI HANDLE GetProcessHeap(void);
PLATAPI HANDLE HeapCreate(DWORD options, SIZE_T initialSize, SIZE_T maximumSize);
PLATAPI BOOL HeapDestroy(HANDLE heap); // frees every block still allocated from it
PLATAPI LPVOID HeapAlloc(HANDLE heap, DWORD flags, SIZE_T bytes);
PLATAPI LPVOID HeapReAlloc(HANDLE heap, DWORD flags, LPVOID mem, SIZE_T bytes);
PLATAPI BOOL HeapFree(HANDLE heap, DWORD flags, LPVOID mem);
PLATAPI SIZE_T HeapSize(HANDLE heap, DWORD flags, LPCVOID mem);
PLATAPI HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
PLATAPI HGLOBAL GlobalReAlloc(HGLOBAL mem, SIZE_T bytes, UINT flags);
PLATAPI HGLOBAL GlobalFree(HGLOBAL mem); // nothing on success
PLATAPI LPVOID GlobalLock(HGLOBAL mem);
PLATAPI BOOL GlobalUnlock(HGLOBAL mem);
PLATAPI SIZE_T GlobalSize(HGLOBAL mem);
PLATAPI HLOCAL LocalAlloc(UINT flags, SIZE_T bytes);
PLATAPI HLOCAL LocalFree(HLOCAL mem);

// ---- files -------------------------------------------------------------------------------------
// Paths: platform paths ("C:\Windows\...", "\\?\..." not supported) map into the machine root
// ($TRV_ROOT/c/windows/...) with case-insensitive lookup; host paths starting with '/' pass through.
#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u
#define GENERIC_ALL 0x10000000u
#define FILE_SHARE_READ 0x1
#define FILE_SHARE_WRITE 0x2
#define FILE_SHARE_DELETE 0x4
#define CREATE_NEW 1
#define CREATE_ALWAYS 2
#define OPEN_EXISTING 3
#define OPEN_ALWAYS 4
#define TRUNCATE_EXISTING 5
#define FILE_ATTRIBUTE_READONLY 0x1
#define FILE_ATTRIBUTE_HIDDEN 0x2
#define FILE_ATTRIBUTE_DIRECTORY 0x10
#define FILE_ATTRIBUTE_ARCHIVE 0x20
#define FILE_ATTRIBUTE_DEVICE 0x40 // neither a folder nor a file: a pipe, a socket, a device
#define FILE_ATTRIBUTE_NORMAL 0x80
#define INVALID_FILE_ATTRIBUTES ((DWORD)-1)
#define INVALID_FILE_SIZE ((DWORD)0xFFFFFFFF)
#define INVALID_SET_FILE_POINTER ((DWORD)-1)
#define FILE_BEGIN 0
#define FILE_CURRENT 1
#define FILE_END 2
#define MOVEFILE_REPLACE_EXISTING 0x1
#define MOVEFILE_COPY_ALLOWED 0x2

struct WIN32_FIND_DATAW {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwReserved0;
    DWORD dwReserved1;
    WCHAR cFileName[MAX_PATH];
    WCHAR cAlternateFileName[14];
};

PLATAPI HANDLE CreateFileW(LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES sa,
                           DWORD disposition, DWORD flags, HANDLE templateFile);
PLATAPI HANDLE CreateFileA(LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES sa,
                           DWORD disposition, DWORD flags, HANDLE templateFile);
PLATAPI BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD toRead, LPDWORD read, LPVOID overlapped);
PLATAPI BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD toWrite, LPDWORD written,
                       LPVOID overlapped);
PLATAPI DWORD SetFilePointer(HANDLE file, LONG distance, PLONG distanceHigh, DWORD method);
PLATAPI DWORD GetFileSize(HANDLE file, LPDWORD sizeHigh);
PLATAPI BOOL FlushFileBuffers(HANDLE file);
PLATAPI BOOL SetEndOfFile(HANDLE file);
PLATAPI BOOL DeleteFileW(LPCWSTR name);
PLATAPI BOOL CopyFileW(LPCWSTR from, LPCWSTR to, BOOL failIfExists);
PLATAPI BOOL MoveFileExW(LPCWSTR from, LPCWSTR to, DWORD flags);
PLATAPI BOOL CreateDirectoryW(LPCWSTR name, LPSECURITY_ATTRIBUTES sa);
PLATAPI BOOL RemoveDirectoryW(LPCWSTR name);
PLATAPI DWORD GetFileAttributesW(LPCWSTR name);
PLATAPI HANDLE FindFirstFileW(LPCWSTR pattern, WIN32_FIND_DATAW* data);
PLATAPI BOOL FindNextFileW(HANDLE find, WIN32_FIND_DATAW* data);
PLATAPI BOOL FindClose(HANDLE find);
PLATAPI DWORD GetTempPathW(DWORD size, LPWSTR buffer);
PLATAPI UINT GetTempFileNameW(LPCWSTR path, LPCWSTR prefix, UINT unique, LPWSTR name);
PLATAPI UINT GetSystemDirectoryW(LPWSTR buffer, UINT size);
PLATAPI UINT GetSystemDirectoryA(LPSTR buffer, UINT size);
PLATAPI UINT GetWindowsDirectoryW(LPWSTR buffer, UINT size);

// ---- modules -----------------------------------------------------------------------------------
// "X.dll" and "X.exe" map to the built "X.so" and "X". A name with a folder (a platform or host
// path) loads that folder's file or fails with ERROR_MOD_NOT_FOUND; a bare name is looked for in
// the folder of built modules (TRV_OUT_DIR or the layer's own folder), then in the root's
// C:\Windows\System32.
#define LOAD_LIBRARY_AS_DATAFILE 0x00000002
#define LOAD_WITH_ALTERED_SEARCH_PATH 0x00000008
#define DLL_PROCESS_DETACH 0
#define DLL_PROCESS_ATTACH 1
#define DLL_THREAD_ATTACH 2
#define DLL_THREAD_DETACH 3

typedef INT_PTR (*FARPROC)(void);
typedef BOOL (*DllMainProc)(HINSTANCE module, DWORD reason, LPVOID reserved);

// A module that exports "DllMain" (or "DllEntryPoint") gets process attach on first load and
// process detach on last free, as on the original platform.
PLATAPI HMODULE LoadLibraryW(LPCWSTR name);
PLATAPI HMODULE LoadLibraryA(LPCSTR name);
PLATAPI HMODULE LoadLibraryExW(LPCWSTR name, HANDLE reserved, DWORD flags);
// A name below 0x10000 asks for a function by number: the module lists its numbered functions in
// the table it exports as "TrvOrdinalExports" (ended by a null name).
PLATAPI FARPROC GetProcAddress(HMODULE module, LPCSTR name);
struct TrvOrdinalExport {
    WORD ordinal;
    const char* name;
};
PLATAPI BOOL FreeLibrary(HMODULE module);
// The module's platform path ("C:\Windows\System32\spool\drivers\x64\3\TRVUI.dll" when it was
// loaded from the driver directory); module 0 is the running program.
PLATAPI DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size);
PLATAPI DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size);
PLATAPI HMODULE GetModuleHandleW(LPCWSTR name);
PLATAPI HMODULE GetModuleHandleA(LPCSTR name);
// GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS: name is an address inside the module asked for. That
// finds a library the program was linked with as well, which the loader never saw load (no
// LoadLibrary, no entry-point call): from then on it has a handle, a file name and resources like
// any loaded module. Without UNCHANGED_REFCOUNT the caller holds a reference to free.
#define GET_MODULE_HANDLE_EX_FLAG_PIN 0x00000001
#define GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT 0x00000002
#define GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS 0x00000004
PLATAPI BOOL GetModuleHandleExW(DWORD flags, LPCWSTR name, HMODULE* module);

// ---- clock -------------------------------------------------------------------------------------
// Every wait, sleep and time reading goes through one clock, which tests replace (plat/clock.hpp).
PLATAPI void Sleep(DWORD milliseconds);
PLATAPI DWORD GetTickCount(void);
PLATAPI ULONGLONG GetTickCount64(void);
PLATAPI void GetLocalTime(LPSYSTEMTIME time);
PLATAPI void GetSystemTime(LPSYSTEMTIME time);
PLATAPI void GetSystemTimeAsFileTime(FILETIME* time);
PLATAPI BOOL SystemTimeToFileTime(const SYSTEMTIME* st, FILETIME* ft);
PLATAPI BOOL FileTimeToSystemTime(const FILETIME* ft, LPSYSTEMTIME st);
// The C runtime's 64-bit calendar time on the same clock: seconds since 1970-01-01 (universal
// time), and its text in local time as "Wed Jan 02 02:03:55 1980\n" (a buffer of the calling
// thread, overwritten by its next call; NULL for a negative time).
typedef long long __time64_t;
PLATAPI __time64_t _time64(__time64_t* time);
PLATAPI char* _ctime64(const __time64_t* time);

// ---- messages ----------------------------------------------------------------------------------
// The text of a system error number (FORMAT_MESSAGE_FROM_SYSTEM; inserts are never expanded). It
// ends with CR LF unless FORMAT_MESSAGE_MAX_WIDTH_MASK asks for one line without breaks. With
// FORMAT_MESSAGE_ALLOCATE_BUFFER, buffer points to a pointer that takes a LocalAlloc block.
// Answers the characters stored without the terminator; 0 with ERROR_MR_MID_NOT_FOUND for a
// number without a text, ERROR_INSUFFICIENT_BUFFER, or ERROR_INVALID_PARAMETER for another source.
#define FORMAT_MESSAGE_ALLOCATE_BUFFER 0x00000100
#define FORMAT_MESSAGE_IGNORE_INSERTS 0x00000200
#define FORMAT_MESSAGE_FROM_STRING 0x00000400
#define FORMAT_MESSAGE_FROM_HMODULE 0x00000800
#define FORMAT_MESSAGE_FROM_SYSTEM 0x00001000
#define FORMAT_MESSAGE_MAX_WIDTH_MASK 0x000000FF
PLATAPI DWORD FormatMessageA(DWORD flags, LPCVOID source, DWORD messageId, DWORD languageId,
                             LPSTR buffer, DWORD size, va_list* arguments);
PLATAPI DWORD FormatMessageW(DWORD flags, LPCVOID source, DWORD messageId, DWORD languageId,
                             LPWSTR buffer, DWORD size, va_list* arguments);
// The layer's text of an error as a program puts it inside its own sentence: one line, in lower
// case, without the closing period ("there is not enough space on the disk"), cut to the buffer.
// Characters copied; 0 (an empty buffer) when the layer has no text for the error.
PLATAPI DWORD TrvErrorText(DWORD error, LPSTR buffer, DWORD size);

// ---- synchronisation ---------------------------------------------------------------------------
struct CRITICAL_SECTION {
    void* impl; // owned by the layer between Initialize and Delete
    LONG spare[4];
};
typedef CRITICAL_SECTION* LPCRITICAL_SECTION;

PLATAPI void InitializeCriticalSection(LPCRITICAL_SECTION cs);
PLATAPI BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION cs, DWORD spin);
PLATAPI void EnterCriticalSection(LPCRITICAL_SECTION cs); // recursive for the owning thread
PLATAPI BOOL TryEnterCriticalSection(LPCRITICAL_SECTION cs);
PLATAPI void LeaveCriticalSection(LPCRITICAL_SECTION cs);
PLATAPI void DeleteCriticalSection(LPCRITICAL_SECTION cs);

PLATAPI HANDLE CreateEventW(LPSECURITY_ATTRIBUTES sa, BOOL manualReset, BOOL initialState,
                            LPCWSTR name);
PLATAPI BOOL SetEvent(HANDLE event);
PLATAPI BOOL ResetEvent(HANDLE event);
// Named events and semaphores are shared within the process.
PLATAPI HANDLE OpenEventW(DWORD access, BOOL inherit, LPCWSTR name);
#define EVENT_MODIFY_STATE 0x0002u
#define EVENT_ALL_ACCESS 0x001F0003u
PLATAPI HANDLE CreateSemaphoreW(LPSECURITY_ATTRIBUTES sa, LONG initial, LONG maximum,
                                LPCWSTR name);
PLATAPI BOOL ReleaseSemaphore(HANDLE semaphore, LONG count, LPLONG previous);
// Named mutexes are visible to every process on the machine root ("Global\..." and plain names);
// CreateMutexW of an existing name opens it and sets ERROR_ALREADY_EXISTS.
PLATAPI HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES sa, BOOL initialOwner, LPCWSTR name);
PLATAPI HANDLE OpenMutexW(DWORD access, BOOL inherit, LPCWSTR name);
PLATAPI BOOL ReleaseMutex(HANDLE mutex);
#define SYNCHRONIZE 0x00100000u
#define MUTEX_ALL_ACCESS 0x001F0001u
#define MUTEX_MODIFY_STATE 0x0001u
#define MAXIMUM_WAIT_OBJECTS 64
// Waits on events, semaphores, mutexes, threads and processes; WAIT_OBJECT_0 + i, WAIT_TIMEOUT,
// WAIT_ABANDONED or WAIT_FAILED with the last error.
PLATAPI DWORD WaitForSingleObject(HANDLE h, DWORD milliseconds);
PLATAPI DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll,
                                     DWORD milliseconds);

PLATAPI LONG InterlockedIncrement(LONG volatile* v);
PLATAPI LONG InterlockedDecrement(LONG volatile* v);
PLATAPI LONG InterlockedExchange(LONG volatile* v, LONG value);
PLATAPI LONG InterlockedCompareExchange(LONG volatile* v, LONG exchange, LONG comparand);

// ---- threads and processes ---------------------------------------------------------------------
typedef DWORD (*LPTHREAD_START_ROUTINE)(LPVOID param);
#define CREATE_SUSPENDED 0x00000004
#define STACK_SIZE_PARAM_IS_A_RESERVATION 0x00010000
#define THREAD_PRIORITY_IDLE (-15)
#define THREAD_PRIORITY_LOWEST (-2)
#define THREAD_PRIORITY_BELOW_NORMAL (-1)
#define THREAD_PRIORITY_NORMAL 0
#define THREAD_PRIORITY_ABOVE_NORMAL 1
#define THREAD_PRIORITY_HIGHEST 2
#define THREAD_PRIORITY_TIME_CRITICAL 15
#define THREAD_PRIORITY_ERROR_RETURN 0x7FFFFFFF
#define STILL_ACTIVE 259

PLATAPI HANDLE CreateThread(LPSECURITY_ATTRIBUTES sa, SIZE_T stackSize,
                            LPTHREAD_START_ROUTINE start, LPVOID param, DWORD flags,
                            LPDWORD threadId);
PLATAPI DWORD ResumeThread(HANDLE thread);
PLATAPI BOOL SetThreadPriority(HANDLE thread, int priority);
PLATAPI int GetThreadPriority(HANDLE thread);
PLATAPI BOOL GetExitCodeThread(HANDLE thread, LPDWORD code);
PLATAPI HANDLE GetCurrentThread(void); // pseudo handle
PLATAPI DWORD GetCurrentThreadId(void);
PLATAPI DWORD GetCurrentProcessId(void);
PLATAPI HANDLE GetCurrentProcess(void); // pseudo handle

// ---- debug output ------------------------------------------------------------------------------
// Lines go to a sink that tests read (plat/debug.hpp); TRV_DEBUG set also prints them to stderr.
PLATAPI void OutputDebugStringW(LPCWSTR text);
PLATAPI void OutputDebugStringA(LPCSTR text);

// ---- system information ------------------------------------------------------------------------
// The version of a 64-bit desktop platform as a program without a compatibility manifest sees
// it: major 6, minor 2, build 9200 (0x23F00206).
PLATAPI DWORD GetVersion(void);
PLATAPI LANGID GetUserDefaultLangID(void);
PLATAPI LANGID GetUserDefaultUILanguage(void);
PLATAPI LANGID GetSystemDefaultLangID(void);
PLATAPI LCID GetThreadLocale(void);
PLATAPI LCID GetUserDefaultLCID(void);
