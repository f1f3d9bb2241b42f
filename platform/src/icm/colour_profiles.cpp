// Colour management: profiles installed in the machine root's colour folder and associated with
// printers. A profile is always named by its file name alone, checked so that no name reaches
// outside the colour folder; a profile file is outside input, read with a bound and its header
// checked before it is copied in, and copied whole or not at all (a temporary file renamed).
// A printer's associations are kept as its printer data "ColorProfiles" (REG_MULTI_SZ of names).
#include "icm/colour_profiles.hpp"

#include <cstring>
#include <vector>

#include "plat/icm.h"
#include "plat/kernel.h"
#include "plat/registry.h"
#include "plat/spooler.h"
#include "store/printer_data_fallback.hpp"
#include "text.hpp"

namespace plat::icm {
namespace {

constexpr const char16_t* kAssociationsValue = u"ColorProfiles";
constexpr DWORD kHeaderBytes = 132; // the 128-byte header and the tag count
constexpr DWORD kSignatureOffset = 36;
constexpr size_t kMaxNameChars = 255;
constexpr size_t kMaxAssociations = 64;

bool LocalMachine(LPCWSTR machine) {
    if (machine && *machine) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return false;
    }
    return true;
}

// The file name of a profile argument: its last path part, refused when it is empty, too long,
// "." or "..", or holds a character a file name may not hold.
bool ProfileName(LPCWSTR profile, std::u16string* name) {
    if (!profile) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    std::u16string full(profile);
    const size_t cut = full.find_last_of(u"\\/");
    *name = cut == std::u16string::npos ? full : full.substr(cut + 1);
    bool valid = !name->empty() && name->size() <= kMaxNameChars && *name != u"." && *name != u".." &&
                 name->back() != u'.' && name->back() != u' ';
    for (char16_t c : *name)
        if (c < 0x20 || std::u16string_view(u"<>:\"|?*").find(c) != std::u16string_view::npos) valid = false;
    if (!valid) SetLastError(ERROR_INVALID_NAME);
    return valid;
}

std::u16string InstalledPath(const std::u16string& name) {
    return std::u16string(COLOR_DIRECTORY_PATH) + u"\\" + name;
}

bool IsInstalled(const std::u16string& name) {
    const DWORD attributes = GetFileAttributesW(InstalledPath(name).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

DWORD BigEndian32(const BYTE* p) {
    return (DWORD(p[0]) << 24) | (DWORD(p[1]) << 16) | (DWORD(p[2]) << 8) | DWORD(p[3]);
}

// The profile file's bytes when it is an ICC profile of a size the header states.
bool ReadProfileFile(LPCWSTR path, std::vector<BYTE>* bytes) {
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD high = 0;
    const DWORD size = GetFileSize(file, &high);
    bool ok = size != INVALID_FILE_SIZE && high == 0 && size >= kHeaderBytes &&
              size <= COLOR_PROFILE_MAX_BYTES;
    if (ok) {
        bytes->resize(size);
        DWORD read = 0;
        ok = ReadFile(file, bytes->data(), size, &read, nullptr) && read == size;
    }
    CloseHandle(file);
    ok = ok && BigEndian32(bytes->data()) == bytes->size() &&
         std::memcmp(bytes->data() + kSignatureOffset, "acsp", 4) == 0;
    if (!ok) SetLastError(ERROR_INVALID_DATA);
    return ok;
}

// Writes the bytes as the installed profile: a temporary file in the colour folder renamed over
// the profile's name, so that a failure leaves the folder as it was.
bool WriteInstalled(const std::u16string& name, const std::vector<BYTE>& bytes) {
    CreateDirectoryW(COLOR_DIRECTORY_PATH, nullptr);
    WCHAR temporary[MAX_PATH] = {};
    if (!GetTempFileNameW(COLOR_DIRECTORY_PATH, u"icm", 0, temporary)) return false;
    HANDLE file = CreateFileW(temporary, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    bool ok = file != INVALID_HANDLE_VALUE;
    if (ok) {
        DWORD written = 0;
        ok = WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr) &&
             written == bytes.size() && FlushFileBuffers(file);
        CloseHandle(file);
    }
    ok = ok && MoveFileExW(temporary, InstalledPath(name).c_str(), MOVEFILE_REPLACE_EXISTING);
    if (!ok) {
        const DWORD error = GetLastError();
        DeleteFileW(temporary);
        SetLastError(error);
    }
    return ok;
}

// A printer's associated names, first first.
std::vector<std::u16string> ReadAssociations(HANDLE printer) {
    std::vector<std::u16string> names;
    std::u16string list(4096, u'\0');
    DWORD type = 0, needed = 0;
    bool notStored = false;
    std::u16string printerName;
    if (ReadStoredPrinterData(printer, kAssociationsValue, &type, reinterpret_cast<LPBYTE>(list.data()),
                              DWORD(list.size() * sizeof(WCHAR)), &needed, &notStored,
                              &printerName) != ERROR_SUCCESS ||
        type != REG_MULTI_SZ)
        return names;
    list.resize(needed / sizeof(WCHAR));
    for (size_t at = 0; at < list.size() && names.size() < kMaxAssociations;) {
        size_t end = list.find(u'\0', at);
        if (end == std::u16string::npos) end = list.size();
        if (end > at) names.push_back(list.substr(at, end - at));
        at = end + 1;
    }
    return names;
}

DWORD WriteAssociations(HANDLE printer, const std::vector<std::u16string>& names) {
    std::u16string list;
    for (const auto& name : names) list += name + u'\0';
    list += u'\0';
    return SetPrinterDataW(printer, const_cast<LPWSTR>(kAssociationsValue), REG_MULTI_SZ,
                           reinterpret_cast<LPBYTE>(list.data()), DWORD(list.size() * sizeof(WCHAR)));
}

// Adds (first in the list) or removes a name for the device.
BOOL ChangeAssociation(LPCWSTR machine, LPCWSTR profile, LPCWSTR device, bool associate) {
    std::u16string name;
    if (!LocalMachine(machine) || !ProfileName(profile, &name)) return FALSE;
    if (!device) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (associate && !IsInstalled(name)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    HANDLE printer = nullptr;
    PRINTER_DEFAULTSW access{nullptr, nullptr, PRINTER_ACCESS_ADMINISTER};
    if (!OpenPrinterW(const_cast<LPWSTR>(device), &printer, &access)) return FALSE;
    std::vector<std::u16string> names = ReadAssociations(printer);
    const size_t before = names.size();
    std::erase_if(names, [&](const std::u16string& n) { return EqualsNoCase(n, name); });
    DWORD result = ERROR_SUCCESS;
    if (associate) {
        names.insert(names.begin(), name);
        if (names.size() > kMaxAssociations) names.resize(kMaxAssociations);
    } else if (names.size() == before) {
        result = ERROR_NOT_FOUND;
    }
    if (result == ERROR_SUCCESS) result = WriteAssociations(printer, names);
    ClosePrinter(printer);
    SetLastError(result);
    return result == ERROR_SUCCESS;
}

} // namespace

std::u16string AssociatedColourProfile(HANDLE printer) {
    for (const auto& name : ReadAssociations(printer))
        if (IsInstalled(name)) return InstalledPath(name);
    return {};
}

} // namespace plat::icm

using namespace plat::icm;

PLATAPI BOOL GetColorDirectoryW(LPCWSTR machine, LPWSTR buffer, LPDWORD size) {
    if (!LocalMachine(machine)) return FALSE;
    if (!size) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const DWORD needed = DWORD(sizeof(COLOR_DIRECTORY_PATH));
    const DWORD room = *size;
    *size = needed;
    if (!buffer || room < needed) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::memcpy(buffer, COLOR_DIRECTORY_PATH, needed);
    return TRUE;
}

PLATAPI BOOL InstallColorProfileW(LPCWSTR machine, LPCWSTR profile) {
    std::u16string name;
    if (!LocalMachine(machine) || !ProfileName(profile, &name)) return FALSE;
    std::vector<BYTE> bytes;
    if (!ReadProfileFile(profile, &bytes)) return FALSE;
    return WriteInstalled(name, bytes);
}

PLATAPI BOOL UninstallColorProfileW(LPCWSTR machine, LPCWSTR profile, BOOL deleteFile) {
    std::u16string name;
    if (!LocalMachine(machine) || !ProfileName(profile, &name)) return FALSE;
    if (!IsInstalled(name)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    return deleteFile ? DeleteFileW(InstalledPath(name).c_str()) : TRUE;
}

PLATAPI BOOL AssociateColorProfileWithDeviceW(LPCWSTR machine, LPCWSTR profile, LPCWSTR device) {
    return ChangeAssociation(machine, profile, device, true);
}

PLATAPI BOOL DisassociateColorProfileFromDeviceW(LPCWSTR machine, LPCWSTR profile, LPCWSTR device) {
    return ChangeAssociation(machine, profile, device, false);
}
