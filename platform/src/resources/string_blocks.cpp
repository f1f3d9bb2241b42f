/*
 * Feeds each entry of a resource blob from ForEachEntry through a filter for numbered string
 * blocks, and unpacks each block's sixteen length-prefixed UTF-16 texts into the caller's map by
 * string id.
 */
#include "string_blocks.hpp"

#include <cstring>
#include <set>

#include "byte_reader.hpp"
#include "res_file.hpp"

namespace plat::res {

bool StringsOfBlob(const BYTE* blob, size_t size, std::map<UINT, std::u16string>* out) {
    std::set<WORD> blocksSeen;
    return ForEachEntry(blob, size, [&](const ResEntry& e) {
        if (!e.type.isOrdinal || e.type.ordinal != 6 || !e.name.isOrdinal || e.name.ordinal == 0)
            return true;
        if (!blocksSeen.insert(e.name.ordinal).second) return true;
        ByteReader r(e.data, e.dataSize);
        // Slot i of block 2 is id (2-1)*16+i, so slot 3 gives 19; a text that runs past the block
        // ends that block's loop.
        for (UINT i = 0; i < 16; ++i) {
            WORD n = r.U16();
            const BYTE* p = r.Bytes(size_t{n} * 2);
            if (!r.ok()) break;
            if (n == 0) continue;
            std::u16string s(n, u'\0');
            std::memcpy(s.data(), p, size_t{n} * 2);
            (*out)[(UINT(e.name.ordinal) - 1) * 16 + i] = std::move(s);
        }
        return true;
    });
}

} // namespace plat::res
