// The node tree of version blocks (length, value length, type, key, value, children), shared by
// the parser and VerQueryValueW.
#pragma once

#include <cstddef>
#include <string>

#include "plat/types.h"

namespace plat::res {

struct VersionNode {
    size_t start = 0, end = 0; // of the whole node, inside the block
    WORD valueLength = 0;
    WORD type = 0; // 1 text, 0 binary
    std::u16string key;
    size_t valueOffset = 0;
    size_t valueBytes = 0;
    size_t childrenOffset = 0;
};

// Reads the node at offset, bounded by limit; false when it does not fit.
bool ReadVersionNode(const BYTE* block, size_t limit, size_t offset, VersionNode* n);

// Calls fn for each child of a node until fn returns false; false when a child is damaged.
template <class Fn> bool ForEachVersionChild(const BYTE* block, const VersionNode& parent, Fn fn) {
    size_t offset = parent.childrenOffset;
    while (offset + 6 <= parent.end) {
        VersionNode child;
        if (!ReadVersionNode(block, parent.end, offset, &child)) return false;
        if (!fn(child)) return true;
        offset = (child.end + 3) / 4 * 4;
    }
    return true;
}

} // namespace plat::res
