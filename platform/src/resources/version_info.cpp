// Version blocks: a tree of nodes (length, value length, type, key, value, children), the root
// "VS_VERSION_INFO" holding the fixed file information, "StringFileInfo" with one table of texts
// per language and code page, and "VarFileInfo" with the "Translation" pairs.
#include <algorithm>
#include <cstring>

#include "byte_reader.hpp"
#include "plat/kernel.h"
#include "plat/resource.h"
#include "text.hpp"

using namespace plat::res;

namespace plat {

namespace {

constexpr int kMaxDepth = 4;
constexpr DWORD kFixedSignature = 0xFEEF04BD;

size_t Align4(size_t v) { return (v + 3) / 4 * 4; }

struct Node {
    size_t start = 0, end = 0;    // of the whole node, inside the block
    WORD valueLength = 0;
    WORD type = 0;                // 1 text, 0 binary
    std::u16string key;
    size_t valueOffset = 0;
    size_t valueBytes = 0;
    size_t childrenOffset = 0;
};

// Reads the node at offset, bounded by limit; false when it does not fit.
bool ReadNode(const BYTE* block, size_t limit, size_t offset, Node* n) {
    ByteReader r(block, limit);
    if (!r.Seek(offset)) return false;
    WORD length = r.U16();
    n->valueLength = r.U16();
    n->type = r.U16();
    if (!r.ok() || length < 6 || length > limit - offset) return false;
    ByteReader in(block, offset + length);
    in.Seek(offset + 6);
    n->start = offset;
    n->end = offset + length;
    n->key = in.String();
    if (!in.ok()) return false;
    // The value starts on the next 4-byte boundary; a value that claims more than the node
    // holds is cut at the node's end (some writers count a text's length in bytes).
    size_t value = std::min(Align4(in.offset()), n->end);
    n->valueOffset = value;
    n->valueBytes = n->type == 1 ? size_t(n->valueLength) * 2 : n->valueLength;
    n->valueBytes = std::min(n->valueBytes, n->end - value);
    n->childrenOffset = std::min(Align4(value + n->valueBytes), n->end);
    return true;
}

// Calls fn for each child of a node; false when a child is damaged.
template <class Fn> bool ForEachChild(const BYTE* block, const Node& parent, Fn fn) {
    size_t offset = parent.childrenOffset;
    while (offset + 6 <= parent.end) {
        Node child;
        if (!ReadNode(block, parent.end, offset, &child)) return false;
        if (!fn(child)) return true;
        offset = (child.end + 3) / 4 * 4;
    }
    return true;
}

size_t BlockLength(const BYTE* block) {
    WORD length;
    std::memcpy(&length, block, 2);
    return length;
}

} // namespace

bool ParseVersionInfo(const void* data, size_t size, VersionInfoData* out) {
    const BYTE* block = static_cast<const BYTE*>(data);
    Node root;
    if (!block || !ReadNode(block, size, 0, &root) || root.key != u"VS_VERSION_INFO") return false;
    VersionInfoData v;
    if (root.valueBytes >= sizeof(VS_FIXEDFILEINFO)) {
        std::memcpy(&v.fixed, block + root.valueOffset, sizeof(VS_FIXEDFILEINFO));
        if (v.fixed.dwSignature != kFixedSignature) return false;
    }
    bool ok = ForEachChild(block, root, [&](const Node& section) {
        if (section.key == u"StringFileInfo") {
            return ForEachChild(block, section, [&](const Node& table) {
                if (!v.stringTableKey.empty()) return false; // first table only
                v.stringTableKey = table.key;
                return ForEachChild(block, table, [&](const Node& s) {
                    std::u16string value(s.valueBytes / 2, u'\0');
                    std::memcpy(value.data(), block + s.valueOffset, value.size() * 2);
                    while (!value.empty() && value.back() == 0) value.pop_back();
                    v.strings.emplace_back(s.key, std::move(value));
                    return true;
                });
            });
        }
        if (section.key == u"VarFileInfo") {
            return ForEachChild(block, section, [&](const Node& var) {
                for (size_t i = 0; i + 4 <= var.valueBytes; i += 4) {
                    WORD lang, cp;
                    std::memcpy(&lang, block + var.valueOffset + i, 2);
                    std::memcpy(&cp, block + var.valueOffset + i + 2, 2);
                    v.translations.push_back(DWORD(lang) | (DWORD(cp) << 16));
                }
                return true;
            });
        }
        return true;
    });
    if (!ok) return false;
    *out = std::move(v);
    return true;
}

} // namespace plat

using namespace plat;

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
    size_t limit = BlockLength(block);
    Node node;
    if (!ReadNode(block, limit, 0, &node)) {
        SetLastError(ERROR_INVALID_DATA);
        return FALSE;
    }
    // Walk the path one key at a time; empty parts (leading, doubled or trailing '\') are skipped.
    std::u16string path(subBlock);
    size_t pos = 0;
    int depth = 0;
    while (pos <= path.size()) {
        size_t next = path.find(u'\\', pos);
        if (next == std::u16string::npos) next = path.size();
        std::u16string key = path.substr(pos, next - pos);
        pos = next + 1;
        if (key.empty()) continue;
        if (++depth > kMaxDepth) {
            SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
            return FALSE;
        }
        bool found = false;
        Node match;
        ForEachChild(block, node, [&](const Node& child) {
            if (EqualsNoCase(child.key, key)) {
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
    if (node.valueBytes == 0) {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return FALSE;
    }
    *buffer = const_cast<BYTE*>(block + node.valueOffset);
    if (length) *length = UINT(node.type == 1 ? node.valueBytes / 2 : node.valueBytes);
    return TRUE;
}
