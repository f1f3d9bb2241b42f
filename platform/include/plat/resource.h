// Resources of a module: string tables, dialog templates, bitmaps, menus, icons and version
// blocks, read from the compiled resource data that the build embeds into each resource module.
// The C surface follows the original platform's functions; the C++ part at the end parses
// templates into structures for the window system and the tools.
//
// Every reader is bounds-checked: a module without resources, an id that is not there or damaged
// data gives "not found" (a null or zero result with ERROR_RESOURCE_*_NOT_FOUND or
// ERROR_INVALID_DATA as the last error), never a read outside the data.
#pragma once

#include <string>
#include <vector>

#include "errors.h"
#include "types.h"

#ifndef MAKEINTRESOURCEW
#define MAKEINTRESOURCEW(i) ((LPWSTR)(ULONG_PTR)((WORD)(i)))
#endif
#ifndef MAKEINTRESOURCEA
#define MAKEINTRESOURCEA(i) ((LPSTR)(ULONG_PTR)((WORD)(i)))
#endif
#ifndef IS_INTRESOURCE
#define IS_INTRESOURCE(r) ((((ULONG_PTR)(r)) >> 16) == 0)
#endif

// Resource types (ordinals).
#define RT_CURSOR MAKEINTRESOURCEW(1)
#define RT_BITMAP MAKEINTRESOURCEW(2)
#define RT_ICON MAKEINTRESOURCEW(3)
#define RT_MENU MAKEINTRESOURCEW(4)
#define RT_DIALOG MAKEINTRESOURCEW(5)
#define RT_STRING MAKEINTRESOURCEW(6)
#define RT_FONTDIR MAKEINTRESOURCEW(7)
#define RT_FONT MAKEINTRESOURCEW(8)
#define RT_ACCELERATOR MAKEINTRESOURCEW(9)
#define RT_RCDATA MAKEINTRESOURCEW(10)
#define RT_MESSAGETABLE MAKEINTRESOURCEW(11)
#define RT_GROUP_CURSOR MAKEINTRESOURCEW(12)
#define RT_GROUP_ICON MAKEINTRESOURCEW(14)
#define RT_VERSION MAKEINTRESOURCEW(16)
#define RT_MANIFEST MAKEINTRESOURCEW(24)

#ifndef LANG_NEUTRAL
#define LANG_NEUTRAL 0x00
#endif
#ifndef SUBLANG_NEUTRAL
#define SUBLANG_NEUTRAL 0x00
#endif

#ifndef LR_DEFAULTCOLOR
#define LR_DEFAULTCOLOR 0x0000
#endif
#ifndef LR_MONOCHROME
#define LR_MONOCHROME 0x0001
#endif

// ---- finding and reading resources ----------------------------------------------------------
// Names and types are ordinals (MAKEINTRESOURCE) or case-insensitive strings; "#123" is ordinal
// 123. FindResourceW prefers the neutral language, then any language that the module holds.
PLATAPI HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type);
PLATAPI HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type);
PLATAPI HRSRC FindResourceExW(HMODULE module, LPCWSTR type, LPCWSTR name, WORD language);
// The data of a found resource stays valid while the module is loaded; nothing to free.
PLATAPI HGLOBAL LoadResource(HMODULE module, HRSRC resource);
PLATAPI LPVOID LockResource(HGLOBAL data);
PLATAPI DWORD SizeofResource(HMODULE module, HRSRC resource);
PLATAPI BOOL FreeResource(HGLOBAL data); // obsolete: always FALSE, as on the original

typedef BOOL (*ENUMRESTYPEPROCW)(HMODULE module, LPWSTR type, LONG_PTR param);
typedef BOOL (*ENUMRESNAMEPROCW)(HMODULE module, LPCWSTR type, LPWSTR name, LONG_PTR param);
typedef BOOL (*ENUMRESLANGPROCW)(HMODULE module, LPCWSTR type, LPCWSTR name, WORD language,
                                 LONG_PTR param);
// Each distinct type (or name of a type) once, in the order of the module's data. FALSE with
// ERROR_RESOURCE_TYPE_NOT_FOUND / ERROR_RESOURCE_DATA_NOT_FOUND when there is nothing to list.
PLATAPI BOOL EnumResourceTypesW(HMODULE module, ENUMRESTYPEPROCW proc, LONG_PTR param);
PLATAPI BOOL EnumResourceNamesW(HMODULE module, LPCWSTR type, ENUMRESNAMEPROCW proc,
                                LONG_PTR param);
PLATAPI BOOL EnumResourceLanguagesW(HMODULE module, LPCWSTR type, LPCWSTR name,
                                    ENUMRESLANGPROCW proc, LONG_PTR param);

// ---- strings -----------------------------------------------------------------------------------
// Copies string number id (at most max-1 characters, always terminated) and returns its length;
// 0 when the string is missing or empty. With max 0 the buffer receives a read-only pointer to
// the text inside the module (not terminated) and the result is its length.
PLATAPI int LoadStringW(HINSTANCE module, UINT id, LPWSTR buffer, int max);
// The same, converted into the process's ANSI code page.
PLATAPI int LoadStringA(HINSTANCE module, UINT id, LPSTR buffer, int max);

// ---- bitmaps ----------------------------------------------------------------------------------
// A bitmap resource as a bitmap of the screen's format (delete it with DeleteObject); nullptr
// when it is missing or damaged.
PLATAPI HBITMAP LoadBitmapW(HINSTANCE module, LPCWSTR name);

// ---- icons -------------------------------------------------------------------------------------
// The RT_ICON id of the group-icon entry (a locked RT_GROUP_ICON resource) that fits the wanted
// size best (0, 0: the first entry's size); 0 when the directory is damaged.
PLATAPI int LookupIconIdFromDirectoryEx(PBYTE directory, BOOL icon, int cx, int cy, UINT flags);
PLATAPI int LookupIconIdFromDirectory(PBYTE directory, BOOL icon);

// ---- version blocks ----------------------------------------------------------------------------
struct VS_FIXEDFILEINFO {
    DWORD dwSignature; // 0xFEEF04BD
    DWORD dwStrucVersion;
    DWORD dwFileVersionMS;
    DWORD dwFileVersionLS;
    DWORD dwProductVersionMS;
    DWORD dwProductVersionLS;
    DWORD dwFileFlagsMask;
    DWORD dwFileFlags;
    DWORD dwFileOS;
    DWORD dwFileType;
    DWORD dwFileSubtype;
    DWORD dwFileDateMS;
    DWORD dwFileDateLS;
};
static_assert(sizeof(VS_FIXEDFILEINFO) == 52);

// The size of the module file's version block, 0 when it has none (ERROR_RESOURCE_TYPE_NOT_FOUND)
// or cannot be loaded. *handle is set to 0.
PLATAPI DWORD GetFileVersionInfoSizeW(LPCWSTR file, LPDWORD handle);
PLATAPI BOOL GetFileVersionInfoW(LPCWSTR file, DWORD handle, DWORD size, LPVOID data);
// Paths: "\" (the VS_FIXEDFILEINFO), "\VarFileInfo\Translation" (language and code page pairs),
// "\StringFileInfo\040904B0\FileVersion" (a text; length in characters with the terminator).
PLATAPI BOOL VerQueryValueW(LPCVOID block, LPCWSTR subBlock, LPVOID* buffer, UINT* length);

// ---- C++ part: parsed templates -----------------------------------------------------------
#ifndef PLATCXX
#define PLATCXX __attribute__((visibility("default")))
#endif

namespace plat {

// A name or an ordinal, as templates and resource headers store them.
struct ResName {
    bool isOrdinal = false;
    WORD ordinal = 0;
    std::u16string text;
    bool Empty() const { return !isOrdinal && text.empty(); }
    static ResName Ordinal(WORD id) { return ResName{true, id, {}}; }
    static ResName Text(std::u16string s) { return ResName{false, 0, std::move(s)}; }
};

struct DialogItemTemplate {
    DWORD helpId = 0;
    DWORD exStyle = 0;
    DWORD style = 0;
    SHORT x = 0, y = 0, cx = 0, cy = 0;
    DWORD id = 0;                  // 16 bits in plain templates, 32 bits in extended ones
    ResName windowClass;           // ordinals 0x80..0x85 are the six basic classes
    ResName title;                 // text, or the ordinal of an icon or bitmap resource
    std::vector<BYTE> creationData;
};

struct DialogTemplateData {
    bool extended = false; // DIALOGEX layout
    DWORD helpId = 0;
    DWORD exStyle = 0;
    DWORD style = 0;
    SHORT x = 0, y = 0, cx = 0, cy = 0;
    ResName menu;
    ResName windowClass;
    std::u16string title;
    bool hasFont = false; // DS_SETFONT: the fields below are present
    WORD pointSize = 0;
    WORD weight = 0;
    BYTE italic = 0;
    BYTE charset = 0;
    std::u16string typeface;
    std::vector<DialogItemTemplate> items;

    // The control with this id, or nullptr.
    const DialogItemTemplate* FindItem(DWORD id) const {
        for (const auto& item : items)
            if (item.id == id) return &item;
        return nullptr;
    }
};

// Parses a dialog template (plain or extended). False when the data is damaged or truncated.
PLATCXX bool ParseDialogTemplate(const void* data, size_t size, DialogTemplateData* out);
// Writes a template in the layout it names (extended or plain), as the resource compiler does.
PLATCXX std::vector<BYTE> SerializeDialogTemplate(const DialogTemplateData& dialog);
// Finds and parses the dialog template of a module by number (MAKEINTRESOURCEW) or by name.
// False with the last error set when it is missing or damaged.
PLATCXX bool LoadDialogTemplate(HMODULE module, LPCWSTR name, DialogTemplateData* out);

// Menus (plain and extended templates).
struct MenuItemData {
    DWORD type = 0;  // MF_* flags of a plain template, MFT_* of an extended one
    DWORD state = 0; // MFS_* (extended templates only)
    DWORD id = 0;
    DWORD helpId = 0;
    bool popup = false;
    std::u16string text;
    std::vector<MenuItemData> children;
};
struct MenuTemplateData {
    bool extended = false;
    DWORD helpId = 0;
    std::vector<MenuItemData> items;
};
PLATCXX bool ParseMenuTemplate(const void* data, size_t size, MenuTemplateData* out);
PLATCXX bool LoadMenuTemplate(HMODULE module, LPCWSTR name, MenuTemplateData* out);

// Device-independent bitmaps as a module stores them (header, colour table, bits; no file
// header). The pointers point into the module's data.
struct DibView {
    const BYTE* header = nullptr; // BITMAPINFOHEADER (or a later, larger header)
    DWORD headerSize = 0;
    LONG width = 0;
    LONG height = 0; // negative: top-down rows
    WORD bitCount = 0;
    DWORD compression = 0;
    const BYTE* colourTable = nullptr; // RGBQUAD entries (or three masks for BI_BITFIELDS)
    DWORD colourCount = 0;             // colour table entries
    const BYTE* bits = nullptr;
    DWORD bitsSize = 0;   // bytes available for the bits
    DWORD strideBytes = 0; // bytes per row, rounded up to 4
    size_t packedSize = 0; // header + colour table + bits, as a packed DIB
};
// Checks a packed DIB: header kind, plane count, bit depth, compression, colour table and bits
// inside the data. False when anything does not fit.
PLATCXX bool ParseDib(const void* data, size_t size, DibView* out);
// Finds an RT_BITMAP resource of a module and checks it.
PLATCXX bool LoadDibResource(HMODULE module, LPCWSTR name, DibView* out);

// Icons: the entries of a group-icon directory.
struct IconDirEntry {
    BYTE width = 0; // 0 means 256
    BYTE height = 0;
    BYTE colourCount = 0;
    WORD planes = 0;
    WORD bitCount = 0;
    DWORD bytesInRes = 0;
    WORD id = 0; // RT_ICON (or RT_CURSOR) id
};
PLATCXX bool ParseIconDirectory(const void* data, size_t size, std::vector<IconDirEntry>* out);

// A version block's fixed part and its string values ("FileVersion", "OriginalFilename", ...),
// from the first string table.
struct VersionInfoData {
    VS_FIXEDFILEINFO fixed{};
    std::u16string stringTableKey; // "040904B0"
    std::vector<std::pair<std::u16string, std::u16string>> strings;
    std::vector<DWORD> translations; // language in the low word, code page in the high word
};
PLATCXX bool ParseVersionInfo(const void* data, size_t size, VersionInfoData* out);

// The string table of a module as (id, text) pairs in id order; false when it has no resources.
PLATCXX bool ListStrings(HMODULE module, std::vector<std::pair<UINT, std::u16string>>* out);

} // namespace plat
