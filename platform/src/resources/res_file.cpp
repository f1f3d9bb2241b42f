/*
 * Reads the entries of a compiled resource file held in memory one by one and matches surface
 * names against stored ones; each step checks sizes against the blob before reading.
 */
#include "res_file.hpp"

#include "byte_reader.hpp"
#include "text.hpp"

namespace plat::res {

bool ReadEntryAt(const BYTE* blob, size_t size, size_t offset, ResEntry* entry, size_t* next) {
    ByteReader top(blob, size);
    if (!top.Seek(offset)) return false;
    DWORD dataSize = top.U32();
    DWORD headerSize = top.U32();
    if (!top.ok()) return false;
    // The smallest header holds two sizes, two ordinals and four more fields: 32 bytes.
    if (headerSize < 32 || headerSize % 2 != 0) return false;
    // Comparing against the remaining space rather than adding the sizes keeps the check from
    // overflowing.
    if (headerSize > size - offset || dataSize > size - offset - headerSize) return false;

    // Type and name are read inside the header only.
    ByteReader head(blob + offset, headerSize);
    head.Skip(8);
    ResEntry e;
    e.offset = offset;
    e.type = head.NameOrOrdinal();
    e.name = head.NameOrOrdinal();
    // The names end on 2-byte units, so the fixed fields after them are realigned to 4 bytes.
    head.Align(4);
    e.dataVersion = head.U32();
    e.memoryFlags = head.U16();
    e.language = head.U16();
    e.version = head.U32();
    e.characteristics = head.U32();
    if (!head.ok()) return false;
    e.data = blob + offset + headerSize;
    e.dataSize = dataSize;

    size_t end = offset + headerSize + dataSize;
    // For example an entry ending at 45 gives next 48; a value past the end of the blob is clamped
    // to size, which ends the walk.
    size_t aligned = (end + kEntryAlignment - 1) / kEntryAlignment * kEntryAlignment;
    *next = aligned <= size ? aligned : size;
    *entry = std::move(e);
    return true;
}

bool ForEachEntry(const BYTE* blob, size_t size, const std::function<bool(const ResEntry&)>& fn) {
    if (!blob) return false;
    size_t offset = 0;
    while (offset < size) {
        ResEntry e;
        size_t next = 0;
        if (!ReadEntryAt(blob, size, offset, &e, &next)) return false;
        bool marker = e.type.isOrdinal && e.type.ordinal == 0 && e.name.isOrdinal &&
                      e.name.ordinal == 0;
        if (!marker && !fn(e)) return true;
        offset = next;
    }
    return true;
}

bool NameMatches(LPCWSTR wanted, const ResName& stored) {
    if (IS_INTRESOURCE(wanted))
        return stored.isOrdinal && stored.ordinal == static_cast<WORD>(reinterpret_cast<ULONG_PTR>(wanted));
    if (wanted[0] == u'#') {
        DWORD v = 0;
        const WCHAR* p = wanted + 1;
        if (!*p) return false;
        for (; *p; ++p) {
            // Checking v before each multiply keeps it bounded; "#65536" still parses and fails
            // the final check, while "#" alone or any non-digit names nothing.
            if (*p < u'0' || *p > u'9' || v > 0xFFFF) return false;
            v = v * 10 + (*p - u'0');
        }
        return v <= 0xFFFF && stored.isOrdinal && stored.ordinal == v;
    }
    // A string never matches a stored ordinal, and "#123" never matches a stored string.
    return !stored.isOrdinal && EqualsNoCase(wanted, stored.text);
}

} // namespace plat::res
