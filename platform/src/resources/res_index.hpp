// An index of a module's resource data, so that a lookup does not walk every entry. Indexes are
// kept per blob address and size. Because a module may be unloaded and another one loaded at the
// same address, an index is used only while a fingerprint of the bytes (samples spread over the
// whole data) still matches, and a found entry is read again at its offset and must still carry
// the same type, name and language; otherwise the index is made afresh.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "res_file.hpp"

namespace plat::res {

struct IndexKey {
    bool isOrdinal = false;
    WORD ordinal = 0;
    std::u16string folded; // names compare without regard to case
    bool operator<(const IndexKey& o) const;
    bool operator==(const IndexKey& o) const;
};

struct IndexedEntry {
    IndexKey type;
    IndexKey name;
    WORD language = 0;
    size_t offset = 0;
};

class ResIndex {
public:
    ResIndex(const BYTE* blob, size_t size);
    // True when the bytes at the blob's address still look like the ones indexed.
    bool StillMatches(const BYTE* blob, size_t size) const;
    // Entries of a type and name, in file order; empty when there are none.
    std::vector<const IndexedEntry*> Find(const IndexKey& type, const IndexKey& name) const;
    bool HasType(const IndexKey& type) const;
    bool HasEntryAt(size_t offset) const;

private:
    std::vector<IndexedEntry> sorted_; // by type, name, then file order
    std::vector<size_t> offsets_;      // sorted
    std::vector<BYTE> fingerprint_;
};

// The key of a name given to the surface (ordinal, "#123" or a string); false for a malformed
// "#..." name, which names nothing.
bool KeyOfName(LPCWSTR name, IndexKey* key);
IndexKey KeyOfStored(const ResName& stored);

// The index of a blob, made on first use; rebuild forces a fresh one.
std::shared_ptr<const ResIndex> IndexOf(const BYTE* blob, size_t size, bool rebuild);

// Finds an entry of a module by type and name; language 0 prefers the neutral language, then the
// user's, then US English, then any. False with the last error set when there is none.
bool FindModuleEntry(HMODULE module, LPCWSTR type, LPCWSTR name, WORD language, ResEntry* out);

// True when the entry at offset still has this type, name and language.
bool EntryStillIs(const BYTE* blob, size_t size, const IndexedEntry& e, ResEntry* out);

} // namespace plat::res
