// Version blocks: the root "VS_VERSION_INFO" holding the fixed file information,
// "StringFileInfo" with one table of texts per language and code page, and "VarFileInfo" with
// the "Translation" pairs.
#include <algorithm>
#include <cstring>

#include "byte_reader.hpp"
#include "plat/resource.h"
#include "version_nodes.hpp"

namespace plat::res {

namespace {
size_t Align4(size_t v) { return (v + 3) / 4 * 4; }
} // namespace

bool ReadVersionNode(const BYTE* block, size_t limit, size_t offset, VersionNode* n) {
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

} // namespace plat::res

namespace plat {

namespace {
constexpr DWORD kFixedSignature = 0xFEEF04BD;
} // namespace

bool ParseVersionInfo(const void* data, size_t size, VersionInfoData* out) {
    using res::VersionNode;
    const BYTE* block = static_cast<const BYTE*>(data);
    VersionNode root;
    if (!block || !res::ReadVersionNode(block, size, 0, &root) || root.key != u"VS_VERSION_INFO")
        return false;
    VersionInfoData v;
    if (root.valueBytes >= sizeof(VS_FIXEDFILEINFO)) {
        std::memcpy(&v.fixed, block + root.valueOffset, sizeof(VS_FIXEDFILEINFO));
        if (v.fixed.dwSignature != kFixedSignature) return false;
    }
    bool ok = res::ForEachVersionChild(block, root, [&](const VersionNode& section) {
        if (section.key == u"StringFileInfo") {
            return res::ForEachVersionChild(block, section, [&](const VersionNode& table) {
                if (!v.stringTableKey.empty()) return false; // first table only
                v.stringTableKey = table.key;
                return res::ForEachVersionChild(block, table, [&](const VersionNode& s) {
                    std::u16string value(s.valueBytes / 2, u'\0');
                    std::memcpy(value.data(), block + s.valueOffset, value.size() * 2);
                    while (!value.empty() && value.back() == 0) value.pop_back();
                    v.strings.emplace_back(s.key, std::move(value));
                    return true;
                });
            });
        }
        if (section.key == u"VarFileInfo") {
            return res::ForEachVersionChild(block, section, [&](const VersionNode& var) {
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
