// GetFileVersionInfoSizeW, GetFileVersionInfoW and VerQueryValueW over the version block of a
// module file.
#include <cstring>

#include "plat/kernel.h"
#include "plat/resource.h"
#include "text.hpp"
#include "version_nodes.hpp"

using plat::res::VersionNode;

namespace {

// Paths have at most three keys ("\StringFileInfo\040904B0\FileVersion").
constexpr int kMaxDepth = 4;

// Reads the block's first word, its total length in the node layout; memcpy makes no assumption
// about the pointer's alignment.
size_t BlockLength(const BYTE* block) {
    WORD length;
    std::memcpy(&length, block, 2);
    return length;
}

} // namespace

// Opens the file as a data-only module only to measure version resource 1; the size returned is
// the buffer GetFileVersionInfoW needs. Zero covers every failure, and here only the
// empty-resource case sets an error itself.
PLATAPI DWORD GetFileVersionInfoSizeW(LPCWSTR file, LPDWORD handle) {
    if (handle) *handle = 0;
    if (!file) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    HMODULE module = LoadLibraryExW(file, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!module) return 0;
    DWORD size = 0;
    if (HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(1), RT_VERSION)) {
        size = SizeofResource(module, found);
        if (size == 0) SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    }
    FreeLibrary(module);
    return size;
}

// The second, unnamed argument is ignored. The resource is copied whole before FreeLibrary, so
// data never refers into the unloaded module.
PLATAPI BOOL GetFileVersionInfoW(LPCWSTR file, DWORD, DWORD size, LPVOID data) {
    if (!file || !data) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    HMODULE module = LoadLibraryExW(file, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!module) return FALSE;
    BOOL ok = FALSE;
    if (HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(1), RT_VERSION)) {
        DWORD length = SizeofResource(module, found);
        const void* block = LockResource(LoadResource(module, found));
        // A cut block would make its own lengths point past the caller's buffer: refuse it.
        if (!block || length < 6) {
            SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        } else if (size < length) {
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
        } else {
            std::memcpy(data, block, length);
            ok = TRUE;
        }
    }
    FreeLibrary(module);
    return ok;
}

PLATAPI BOOL VerQueryValueW(LPCVOID blockPtr, LPCWSTR subBlock, LPVOID* buffer, UINT* length) {
    if (length) *length = 0;
    if (!blockPtr || !subBlock || !buffer) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const BYTE* block = static_cast<const BYTE*>(blockPtr);
    // Every node read below is bounded by this self-declared length, not by any size the caller
    // passes.
    size_t limit = BlockLength(block);
    VersionNode node;
    if (!plat::res::ReadVersionNode(block, limit, 0, &node)) {
        SetLastError(ERROR_INVALID_DATA);
        return FALSE;
    }
    // Walk the path one key at a time; empty parts (leading, doubled or trailing '\') are skipped.
    std::u16string path(subBlock);
    size_t pos = 0;
    int depth = 0;
    // Using <= lets the key after the last '\' be read: "\StringFileInfo\040904B0" yields
    // StringFileInfo then 040904B0, and a path of only "\" walks no key, so the root's own value
    // is returned.
    while (pos <= path.size()) {
        size_t next = path.find(u'\\', pos);
        if (next == std::u16string::npos) next = path.size();
        std::u16string key = path.substr(pos, next - pos);
        pos = next + 1;
        if (key.empty()) continue;
        bool found = false;
        VersionNode match;
        // Past kMaxDepth keys no child is searched, so found stays false and the query fails as
        // not found.
        if (++depth <= kMaxDepth)
            plat::res::ForEachVersionChild(block, node, [&](const VersionNode& child) {
                if (plat::EqualsNoCase(child.key, key)) {
                    match = child;
                    found = true;
                    return false;
                }
                return true;
            });
        if (!found) {
            SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
            return FALSE;
        }
        node = match;
    }
    // A node that exists but holds no value, such as one with only children, is still reported as
    // not found.
    if (node.valueBytes == 0) {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return FALSE;
    }
    *buffer = const_cast<BYTE*>(block + node.valueOffset);
    // Text values report UTF-16 units and binary values bytes: a 12-byte text gives 6.
    if (length) *length = UINT(node.type == 1 ? node.valueBytes / 2 : node.valueBytes);
    return TRUE;
}
