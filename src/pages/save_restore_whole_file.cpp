/*
 * Implements the two helpers with plain Win32 file calls. ReadFileStart checks the name's
 * attributes, opens the file for shared reading, optionally compares its size and then reads once.
 * WriteWholeFile finds the target's folder with FolderOf, makes a GetTempFileNameW file there,
 * writes and flushes it, and renames it over the target, deleting the temporary file on any
 * failure. Each function saves its first failure code before cleanup calls and restores it with
 * SetLastError afterwards.
 */
#include "src/pages/save_restore_whole_file.h"

#include "plat/errors.h"

namespace {

// The folder part of a path ("." when it has none), for the temporary file beside the target.
void FolderOf(LPCWSTR fileName, LPWSTR folder, int chars) {
    // Index of the last separator of either kind. For example, "C:\data\a.bin" gives 7, and
    // lstrcpynW then copies the 7 characters "C:\data", because its count includes the terminator.
    int cut = -1;
    for (int i = 0; fileName[i]; ++i)
        if (fileName[i] == u'\\' || fileName[i] == u'/') cut = i;
    if (cut < 0) {
        lstrcpynW(folder, u".", chars);
        return;
    }
    lstrcpynW(folder, fileName, cut + 1 < chars ? cut + 1 : chars);
    if (cut == 0) lstrcpynW(folder, fileName, 2); // the root folder keeps its separator
}

} // namespace

BOOL ReadFileStart(LPCWSTR fileName, void* buffer, DWORD bytes, BOOL* opened, BOOL exactSize) {
    *opened = FALSE;
    const DWORD attributes = GetFileAttributesW(fileName);
    // INVALID_FILE_ATTRIBUTES falls through, so a missing name fails in CreateFileW and its own
    // reason is left in the last error.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & (FILE_ATTRIBUTE_DEVICE | FILE_ATTRIBUTE_DIRECTORY))) {
        *opened = TRUE;
        SetLastError(ERROR_INVALID_DATA);
        return FALSE;
    }
    HANDLE file = CreateFileW(fileName, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return FALSE;
    *opened = TRUE;
    DWORD read = 0;
    DWORD error = ERROR_SUCCESS;
    DWORD sizeHigh = 0;
    // GetFileSize returns only the low 32 bits, so sizeHigh must also be 0. A file of 4 GiB plus
    // 512 bytes would otherwise pass a 512-byte check.
    if (exactSize && (GetFileSize(file, &sizeHigh) != bytes || sizeHigh != 0)) error = ERROR_HANDLE_EOF;
    else if (!ReadFile(file, buffer, bytes, &read, nullptr)) error = GetLastError();
    else if (read != bytes) error = ERROR_HANDLE_EOF;
    CloseHandle(file);
    SetLastError(error);
    return error == ERROR_SUCCESS;
}

BOOL WriteWholeFile(LPCWSTR fileName, const void* bytes, DWORD size) {
    WCHAR folder[MAX_PATH] = {};
    WCHAR temporary[MAX_PATH] = {};
    FolderOf(fileName, folder, MAX_PATH);
    // Uses the target's folder so that MoveFileExW renames within one volume rather than failing
    // across volumes.
    if (!GetTempFileNameW(folder, u"trv", 0, temporary)) return FALSE;
    HANDLE file = CreateFileW(temporary, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        // The name was made (and the file created) by GetTempFileNameW: it goes on every path.
        const DWORD error = GetLastError();
        DeleteFileW(temporary);
        SetLastError(error);
        return FALSE;
    }
    DWORD written = 0;
    BOOL ok = WriteFile(file, bytes, size, &written, nullptr) && written == size;
    if (ok) ok = FlushFileBuffers(file);
    // A short write can leave the last error at 0, so ERROR_WRITE_FAULT is used instead of
    // reporting success.
    DWORD error = ok ? ERROR_SUCCESS : (GetLastError() ? GetLastError() : ERROR_WRITE_FAULT);
    CloseHandle(file);
    if (ok && !MoveFileExW(temporary, fileName, MOVEFILE_REPLACE_EXISTING)) {
        ok = FALSE;
        error = GetLastError();
    }
    if (!ok) {
        DeleteFileW(temporary);
        SetLastError(error);
    }
    return ok;
}
