// FindResource, LoadResource, LockResource, SizeofResource and the enumerations. A resource
// handle points at the entry's header inside the module's data; every use checks that it is
// the start of an entry of that module before reading it. Lookups go through the index of the
// module's data (res_index.hpp).
#include <cstdint>
#include <string>
#include <vector>

#include "module_blob.hpp"
#include "plat/kernel.h"
#include "plat/resource.h"
#include "res_file.hpp"
#include "res_index.hpp"

using plat::ResName;
using namespace plat::res;

namespace {

// The entry behind a resource handle of this module, or false.
bool EntryOfHandle(HMODULE module, HRSRC resource, ResEntry* out) {
    // Fails for a null handle, a module without resource data, or a pointer that is not the exact
    // start of an entry header; on success *out is the entry read again from the blob.
    size_t size = 0;
    const BYTE* blob = ModuleBlob(module, &size);
    if (!blob || !resource) return false;
    auto p = reinterpret_cast<uintptr_t>(resource);
    auto b = reinterpret_cast<uintptr_t>(blob);
    if (p < b || p >= b + size) return false;
    size_t offset = p - b;
    // Uses the cached index without forcing a rebuild, so a pointer into the middle of an entry or
    // its data is rejected even though it lies inside the blob.
    if (!IndexOf(blob, size, false)->HasEntryAt(offset)) return false;
    size_t next = 0;
    return ReadEntryAt(blob, size, offset, out, &next);
}

// Wide copy of an ANSI name, or the ordinal unchanged.
struct WideName {
    std::u16string text;
    LPCWSTR ptr = nullptr;
    explicit WideName(LPCSTR name) {
        // An ordinal passes through as the same pointer value and text stays empty; only a string
        // is converted.
        if (IS_INTRESOURCE(name)) {
            ptr = reinterpret_cast<LPCWSTR>(name);
            return;
        }
        // With length -1 the count includes the terminator; when conversion fails, text holds a
        // single null, so the name becomes the empty string.
        int n = MultiByteToWideChar(CP_ACP, 0, name, -1, nullptr, 0);
        text.assign(n > 0 ? n : 1, u'\0');
        if (n > 0) MultiByteToWideChar(CP_ACP, 0, name, -1, text.data(), n);
        ptr = text.c_str();
    }
};

// A stored name in the form the enumeration callbacks take: an ordinal or a terminated string.
struct NameArg {
    std::u16string text;
    LPWSTR ptr = nullptr;
    explicit NameArg(const ResName& n) {
        if (n.isOrdinal) {
            ptr = MAKEINTRESOURCEW(n.ordinal);
        } else {
            text = n.text;
            // The copy in text keeps the pointer valid for as long as the NameArg lives, which
            // covers the callback it is made for.
            ptr = text.data();
        }
    }
};

bool SameName(const ResName& a, const ResName& b) {
    if (a.isOrdinal != b.isOrdinal) return false;
    // Strings compare exactly here, with case, so two stored names differing only in case count as
    // distinct.
    return a.isOrdinal ? a.ordinal == b.ordinal : a.text == b.text;
}


} // namespace

namespace plat::res {

bool FindModuleEntry(HMODULE module, LPCWSTR type, LPCWSTR name, WORD language, ResEntry* out) {
    IndexKey typeKey, nameKey;
    // A null type or a malformed "#" name such as "#" or "#12a" fails before the module is
    // touched.
    if (!type || !KeyOfName(type, &typeKey)) {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return false;
    }
    if (!name || !KeyOfName(name, &nameKey)) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return false;
    }
    size_t size = 0;
    const BYTE* blob = ModuleBlob(module, &size);
    if (!blob) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return false;
    }
    // The index in this array is the rank a match gets: 0 neutral, 1 the user's UI language, 2 US
    // English; any other language ranks 3.
    const LANGID preferred[] = {0, GetUserDefaultUILanguage(), 0x0409};
    for (int attempt = 0; attempt < 2; ++attempt) {
        // The first pass may reuse a cached index, the second forces a fresh one; holding index
        // keeps the pointers in candidates valid.
        auto index = IndexOf(blob, size, attempt > 0);
        const IndexedEntry* best = nullptr;
        int bestRank = 99;
        auto candidates = index->Find(typeKey, nameKey);
        for (const IndexedEntry* e : candidates) {
            int rank = 3;
            // With an explicit language only exact matches count, all at rank 0; with language 0
            // every candidate counts, at rank 3 if none of the preferred ones.
            if (language != 0) {
                if (e->language != language) continue;
                rank = 0;
            } else {
                for (int i = 0; i < 3; ++i)
                    if (e->language == preferred[i]) {
                        rank = i;
                        break;
                    }
            }
            // Strict comparison keeps the earlier of equal ranks, and candidates come in file
            // order, so the first entry in the file wins a tie.
            if (rank < bestRank) bestRank = rank, best = e;
        }
        if (!best) {
            // For example, a known type and name whose entries are all in other languages, looked
            // up with an explicit language, gives ERROR_RESOURCE_LANG_NOT_FOUND.
            SetLastError(!index->HasType(typeKey) ? ERROR_RESOURCE_TYPE_NOT_FOUND
                         : candidates.empty()     ? ERROR_RESOURCE_NAME_NOT_FOUND
                                                  : ERROR_RESOURCE_LANG_NOT_FOUND);
            return false;
        }
        // The entry must still be there as indexed; if not, the module changed: index again.
        if (EntryStillIs(blob, size, *best, out)) return true;
    }
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return false;
}

} // namespace plat::res

PLATAPI HRSRC FindResourceExW(HMODULE module, LPCWSTR type, LPCWSTR name, WORD language) {
    // Without a language the neutral one wins, then the user's, then US English, then any.
    ResEntry e;
    if (!FindModuleEntry(module, type, name, language, &e)) return nullptr;
    size_t size = 0;
    const BYTE* blob = ModuleBlob(module, &size);
    // The handle is the address of the entry's header in the blob, the form EntryOfHandle accepts.
    return reinterpret_cast<HRSRC>(const_cast<BYTE*>(blob + e.offset));
}

PLATAPI HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type) {
    // The W and A forms take name before type, while FindResourceExW takes type first.
    return FindResourceExW(module, type, name, 0);
}

PLATAPI HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type) {
    if (!name || !type) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    WideName n(name), t(type);
    return FindResourceExW(module, t.ptr, n.ptr, 0);
}

// The returned handle is the entry's data pointer itself; for an empty resource it still points
// where its data would start, so it is not null.
PLATAPI HGLOBAL LoadResource(HMODULE module, HRSRC resource) {
    ResEntry e;
    if (!EntryOfHandle(module, resource, &e)) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    // An empty resource still needs a non-null handle: point at its (empty) data.
    return const_cast<BYTE*>(e.data);
}

PLATAPI LPVOID LockResource(HGLOBAL data) { return data; }

PLATAPI DWORD SizeofResource(HMODULE module, HRSRC resource) {
    ResEntry e;
    if (!EntryOfHandle(module, resource, &e)) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return 0;
    }
    return e.dataSize;
}

// Nothing is allocated per load, so there is nothing to free.
PLATAPI BOOL FreeResource(HGLOBAL) { return FALSE; }

PLATAPI BOOL EnumResourceTypesW(HMODULE module, ENUMRESTYPEPROCW proc, LONG_PTR param) {
    size_t size = 0;
    const BYTE* blob = ModuleBlob(module, &size);
    if (!blob || !proc) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return FALSE;
    }
    std::vector<ResName> seen;
    // Types are collected first, in first-seen order and without repeats, before any callback
    // runs; after a damaged entry only the types before it are listed.
    ForEachEntry(blob, size, [&](const ResEntry& e) {
        for (const auto& s : seen)
            if (SameName(s, e.type)) return true;
        seen.push_back(e.type);
        return true;
    });
    if (seen.empty()) {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return FALSE;
    }
    for (const auto& t : seen) {
        NameArg arg(t);
        // A callback returning false stops the enumeration, yet the function still returns TRUE.
        if (!proc(module, arg.ptr, param)) break;
    }
    return TRUE;
}

PLATAPI BOOL EnumResourceNamesW(HMODULE module, LPCWSTR type, ENUMRESNAMEPROCW proc,
                                LONG_PTR param) {
    size_t size = 0;
    const BYTE* blob = ModuleBlob(module, &size);
    if (!blob || !proc || !type) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return FALSE;
    }
    std::vector<ResName> seen;
    ForEachEntry(blob, size, [&](const ResEntry& e) {
        // type may be an ordinal, a "#123" string or a name compared without case.
        if (!NameMatches(type, e.type)) return true;
        for (const auto& s : seen)
            if (SameName(s, e.name)) return true;
        seen.push_back(e.name);
        return true;
    });
    if (seen.empty()) {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return FALSE;
    }
    for (const auto& n : seen) {
        NameArg arg(n);
        if (!proc(module, type, arg.ptr, param)) break;
    }
    return TRUE;
}

PLATAPI BOOL EnumResourceLanguagesW(HMODULE module, LPCWSTR type, LPCWSTR name,
                                    ENUMRESLANGPROCW proc, LONG_PTR param) {
    size_t size = 0;
    const BYTE* blob = ModuleBlob(module, &size);
    if (!blob || !proc || !type || !name) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return FALSE;
    }
    std::vector<WORD> languages;
    ForEachEntry(blob, size, [&](const ResEntry& e) {
        // Every matching entry adds its language, so a repeated language is reported each time it
        // occurs.
        if (NameMatches(type, e.type) && NameMatches(name, e.name)) languages.push_back(e.language);
        return true;
    });
    if (languages.empty()) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return FALSE;
    }
    for (WORD l : languages)
        if (!proc(module, type, name, l, param)) break;
    return TRUE;
}
