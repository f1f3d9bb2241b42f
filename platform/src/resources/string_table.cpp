// String tables: texts are stored sixteen to a block, block n holding ids (n-1)*16 to n*16-1,
// each text as a length word and that many UTF-16 units (no terminator).
#include <algorithm>
#include <cstring>
#include <map>
#include <string>

#include "byte_reader.hpp"
#include "module_blob.hpp"
#include "plat/kernel.h"
#include "plat/resource.h"
#include "res_file.hpp"
#include "res_index.hpp"
#include "string_blocks.hpp"

using namespace plat::res;

namespace {

// The text of id inside its block, or false when the block is too short.
bool TextInBlock(const BYTE* data, size_t size, UINT index, const BYTE** text, WORD* length) {
    ByteReader r(data, size);
    for (UINT i = 0; i < index; ++i) r.Skip(size_t{r.U16()} * 2);
    WORD n = r.U16();
    const BYTE* p = r.Bytes(size_t{n} * 2);
    if (!r.ok()) return false;
    *text = p;
    *length = n;
    return true;
}

// Finds the text of a string id; false (last error set) when it is missing or empty.
bool FindText(HINSTANCE module, UINT id, const BYTE** text, WORD* length) {
    ResEntry block;
    if (!FindModuleEntry(module, RT_STRING, MAKEINTRESOURCEW((id >> 4) + 1), 0, &block))
        return false;
    if (!TextInBlock(block.data, block.dataSize, id & 15, text, length)) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return false;
    }
    if (*length == 0) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return false;
    }
    return true;
}

} // namespace

PLATAPI int LoadStringW(HINSTANCE module, UINT id, LPWSTR buffer, int max) {
    if (!buffer || max < 0 || id > 0xFFFF) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const BYTE* text = nullptr;
    WORD length = 0;
    if (!FindText(module, id, &text, &length)) {
        if (max > 0) buffer[0] = 0;
        return 0;
    }
    if (max == 0) {
        // The caller asked for a pointer to the text itself.
        const WCHAR* p = reinterpret_cast<const WCHAR*>(text);
        std::memcpy(buffer, &p, sizeof(p));
        return length;
    }
    int n = std::min<int>(length, max - 1);
    std::memcpy(buffer, text, size_t(n) * sizeof(WCHAR));
    buffer[n] = 0;
    return n;
}

PLATAPI int LoadStringA(HINSTANCE module, UINT id, LPSTR buffer, int max) {
    if (!buffer || max <= 0 || id > 0xFFFF) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    buffer[0] = 0;
    const BYTE* text = nullptr;
    WORD length = 0;
    if (!FindText(module, id, &text, &length)) return 0;
    std::u16string wide(length, u'\0');
    std::memcpy(wide.data(), text, size_t(length) * sizeof(WCHAR));
    // Take as many characters as fit into max-1 bytes of the ANSI code page.
    for (int chars = length; chars > 0; --chars) {
        int need = WideCharToMultiByte(CP_ACP, 0, wide.data(), chars, nullptr, 0, nullptr, nullptr);
        if (need <= 0) return 0;
        if (need <= max - 1) {
            int n = WideCharToMultiByte(CP_ACP, 0, wide.data(), chars, buffer, need, nullptr,
                                        nullptr);
            buffer[n > 0 ? n : 0] = 0;
            return n > 0 ? n : 0;
        }
    }
    return 0;
}

namespace plat {

bool ListStrings(HMODULE module, std::vector<std::pair<UINT, std::u16string>>* out) {
    out->clear();
    size_t size = 0;
    const BYTE* blob = ModuleBlob(module, &size);
    if (!blob) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return false;
    }
    std::map<UINT, std::u16string> texts;
    StringsOfBlob(blob, size, &texts);
    out->assign(texts.begin(), texts.end());
    return true;
}

} // namespace plat
