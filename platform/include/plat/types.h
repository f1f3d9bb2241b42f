// Base types of the platform surface. Sizes are fixed: DWORD and LONG are 32-bit, WCHAR is a
// 16-bit UTF-16 unit (char16_t, never wchar_t), handles are pointer-sized.
#pragma once

#include <cstddef>
#include <cstdint>

// Marks a function of the layer's surface: C linkage, exported from libtrvplatform.so.
#define PLATAPI extern "C" __attribute__((visibility("default")))
// Marks an entry point that a deliverable exports for the layer to find by name.
#define DRVEXPORT extern "C" __attribute__((visibility("default")))

#define WINAPI
#define CALLBACK
#define APIENTRY

// BOOL is a full int, not a C++ bool, so a result may be any nonzero value or, where a function
// says so, -1. Test it against FALSE rather than comparing it with TRUE.
typedef int BOOL;
typedef unsigned char BYTE;
typedef unsigned char UCHAR;
typedef uint16_t WORD;
typedef uint16_t USHORT;
typedef int16_t SHORT;
typedef uint32_t DWORD;
typedef uint32_t ULONG;
typedef uint32_t UINT;
typedef int32_t LONG;
typedef int32_t INT;
typedef int64_t LONGLONG;
typedef uint64_t ULONGLONG;
typedef uint64_t DWORD64;
typedef float FLOAT;
typedef char CHAR;
// WCHAR is char16_t, so wide literals are written u"..." (as TRV_DRIVER_ENVIRONMENT is) and never
// L"...", whose wchar_t is a different type and 4 bytes on Linux.
typedef char16_t WCHAR;
// BOOLEAN is one byte while BOOL is four, so the two cannot stand in for each other inside
// records.
typedef BYTE BOOLEAN;

typedef intptr_t INT_PTR;
typedef intptr_t LONG_PTR;
typedef uintptr_t UINT_PTR;
typedef uintptr_t ULONG_PTR;
typedef ULONG_PTR DWORD_PTR;
typedef size_t SIZE_T;
typedef UINT_PTR WPARAM;
typedef LONG_PTR LPARAM;
typedef LONG_PTR LRESULT;
typedef WORD LANGID;
typedef DWORD LCID;
typedef WORD ATOM;
typedef DWORD COLORREF;
typedef LONG HRESULT;

typedef void* PVOID;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef BYTE* PBYTE;
typedef BYTE* LPBYTE;
typedef DWORD* PDWORD;
typedef DWORD* LPDWORD;
typedef LONG* PLONG;
typedef LONG* LPLONG;
typedef WORD* PWORD;
typedef BOOL* LPBOOL;
typedef CHAR* LPSTR;
typedef const CHAR* LPCSTR;
typedef WCHAR* LPWSTR;
typedef WCHAR* PWSTR;
typedef const WCHAR* LPCWSTR;
typedef const WCHAR* PCWSTR;

typedef void* HANDLE;
typedef HANDLE* PHANDLE;
typedef HANDLE* LPHANDLE;

// Distinct handle kinds keep the driver code's declarations honest without changing values.
#define PLAT_DECLARE_HANDLE(name) \
    struct name##__ {             \
        int unused;               \
    };                            \
    typedef struct name##__* name
// Each kind gets its own struct, so passing an HWND where an HKEY is expected fails to compile
// while the pointer value itself is unchanged.
PLAT_DECLARE_HANDLE(HKEY);
PLAT_DECLARE_HANDLE(HINSTANCE);
PLAT_DECLARE_HANDLE(HWND);
PLAT_DECLARE_HANDLE(HDC);
PLAT_DECLARE_HANDLE(HGDIOBJ_);
PLAT_DECLARE_HANDLE(HBITMAP);
PLAT_DECLARE_HANDLE(HBRUSH);
PLAT_DECLARE_HANDLE(HPEN);
PLAT_DECLARE_HANDLE(HFONT);
PLAT_DECLARE_HANDLE(HPALETTE);
PLAT_DECLARE_HANDLE(HRGN);
PLAT_DECLARE_HANDLE(HICON);
PLAT_DECLARE_HANDLE(HMENU);
PLAT_DECLARE_HANDLE(HRSRC);
PLAT_DECLARE_HANDLE(HACCEL);
PLAT_DECLARE_HANDLE(HIMAGELIST_);
typedef HINSTANCE HMODULE;
typedef HANDLE HGLOBAL;
typedef HANDLE HLOCAL;
typedef HICON HCURSOR;
// HGDIOBJ is plain void*, unlike the HGDIOBJ_ kind above, so any pen, brush, font or bitmap handle
// converts to it without a cast.
typedef void* HGDIOBJ;
typedef HKEY* PHKEY;

#define TRUE 1
#define FALSE 0
// The casts apply to -1, giving a handle with every bit set. It differs from a null handle, so a
// failure test must match what each function returns.
#define INVALID_HANDLE_VALUE ((HANDLE)(LONG_PTR) - 1)
#define MAX_PATH 260
#define INFINITE 0xFFFFFFFFu

// For example, LOWORD(0x12345678) is 0x5678 and HIWORD(0x12345678) is 0x1234. HIWORD keeps only
// bits 16..31 even when DWORD_PTR is 64-bit.
#define LOWORD(l) ((WORD)(((DWORD_PTR)(l)) & 0xffff))
#define HIWORD(l) ((WORD)((((DWORD_PTR)(l)) >> 16) & 0xffff))
#define LOBYTE(w) ((BYTE)(((DWORD_PTR)(w)) & 0xff))
#define HIBYTE(w) ((BYTE)((((DWORD_PTR)(w)) >> 8) & 0xff))
// MAKELONG(0x5678, 0x1234) rebuilds 0x12345678. A high word of 0x8000 or more yields a negative
// LONG.
#define MAKELONG(a, b) ((LONG)(((WORD)(((DWORD_PTR)(a)) & 0xffff)) | ((DWORD)((WORD)(((DWORD_PTR)(b)) & 0xffff))) << 16))
#define MAKEWORD(a, b) ((WORD)(((BYTE)(((DWORD_PTR)(a)) & 0xff)) | ((WORD)((BYTE)(((DWORD_PTR)(b)) & 0xff))) << 8))
// The sublanguage sits from bit 10 up. MAKELANGID(9, 1) is 0x409, and PRIMARYLANGID(0x409) masks
// the low ten bits back to 9.
#define MAKELANGID(p, s) ((((WORD)(s)) << 10) | (WORD)(p))
#define PRIMARYLANGID(lgid) ((WORD)(lgid) & 0x3ff)
// Red lands in the low byte: RGB(0x11, 0x22, 0x33) is 0x00332211. GetRValue, GetGValue and
// GetBValue pick bytes 0, 1 and 2 back out.
#define RGB(r, g, b) ((COLORREF)(((BYTE)(r) | ((WORD)((BYTE)(g)) << 8)) | (((DWORD)(BYTE)(b)) << 16)))
#define GetRValue(rgb) (LOBYTE(rgb))
#define GetGValue(rgb) (LOBYTE(((WORD)(rgb)) >> 8))
#define GetBValue(rgb) (LOBYTE((rgb) >> 16))

struct POINT {
    LONG x;
    LONG y;
};
// POINTL, SIZEL and RECTL are the same types as POINT, SIZE and RECT, so a record such as
// FORM_INFO_1W can be filled through either name.
typedef POINT POINTL;
typedef POINT* LPPOINT;
struct POINTS {
    SHORT x;
    SHORT y;
};
struct SIZE {
    LONG cx;
    LONG cy;
};
typedef SIZE SIZEL;
typedef SIZE* LPSIZE;
struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
typedef RECT RECTL;
typedef RECT* LPRECT;
typedef const RECT* LPCRECT;

struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};
struct SYSTEMTIME {
    WORD wYear;
    WORD wMonth;
    WORD wDayOfWeek;
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
};
typedef SYSTEMTIME* LPSYSTEMTIME;

// QuadPart overlays the two halves. On a little-endian host LowPart is its low 32 bits and
// HighPart its signed high 32 bits.
union LARGE_INTEGER {
    struct {
        DWORD LowPart;
        LONG HighPart;
    } u;
    LONGLONG QuadPart;
};

struct SECURITY_ATTRIBUTES {
    DWORD nLength;
    LPVOID lpSecurityDescriptor;
    BOOL bInheritHandle;
};
typedef SECURITY_ATTRIBUTES* LPSECURITY_ATTRIBUTES;

// Records and resources shared with driver code rely on these sizes, so a host where they differ
// stops the build here.
static_assert(sizeof(WCHAR) == 2 && sizeof(DWORD) == 4 && sizeof(LONG) == 4);
static_assert(sizeof(HANDLE) == sizeof(void*));
