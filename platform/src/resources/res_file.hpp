// The compiled resource file format (".res"): a sequence of entries, each a header (data size,
// header size, type, name, data version, memory flags, language, version, characteristics)
// followed by its data, every entry starting on a 4-byte boundary. The first entry of a file is
// an empty marker. This is what the build embeds into each resource module.
#pragma once

#include <functional>

#include "plat/resource.h"

namespace plat::res {

struct ResEntry {
    size_t offset = 0; // of the header inside the blob
    ResName type;
    ResName name;
    WORD language = 0;
    WORD memoryFlags = 0;
    DWORD dataVersion = 0;
    DWORD version = 0;
    DWORD characteristics = 0;
    const BYTE* data = nullptr;
    DWORD dataSize = 0;
};

// Reads the entry whose header starts at offset; false when the header or its data does not
// fit inside the blob. *next receives the offset of the following entry.
bool ReadEntryAt(const BYTE* blob, size_t size, size_t offset, ResEntry* entry, size_t* next);

// Calls fn for every entry in order, skipping the empty markers (type and name ordinal 0).
// Stops when fn returns false. Returns false when a damaged entry ended the walk early: the
// entries before it are still reported, nothing after it is trusted.
bool ForEachEntry(const BYTE* blob, size_t size, const std::function<bool(const ResEntry&)>& fn);

// True when a name given to the surface (ordinal or string, "#123" meaning ordinal 123) names
// the stored name; strings compare without regard to case.
bool NameMatches(LPCWSTR wanted, const ResName& stored);

// The standard alignment of the entries.
constexpr size_t kEntryAlignment = 4;

} // namespace plat::res
