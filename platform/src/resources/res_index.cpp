/*
 * Builds and caches sorted indexes of resource blobs and answers type, name and offset lookups
 * from them. Type and name become keys with folded case, sorted so equal keys sit together in file
 * order. IndexOf hands out one shared index per blob address and size, rebuilding it on request or
 * when the sampled bytes differ, and EntryStillIs confirms a found entry against the bytes.
 */
#include "res_index.hpp"

#include <algorithm>
#include <map>
#include <mutex>
#include <tuple>

#include "text.hpp"

namespace plat::res {

bool IndexKey::operator<(const IndexKey& o) const {
    // String keys sort before ordinal keys since false sorts first; ordinal keys carry empty
    // folded text and string keys ordinal 0, so only the relevant field decides.
    return std::tie(isOrdinal, ordinal, folded) < std::tie(o.isOrdinal, o.ordinal, o.folded);
}
bool IndexKey::operator==(const IndexKey& o) const {
    return isOrdinal == o.isOrdinal && ordinal == o.ordinal && folded == o.folded;
}

IndexKey KeyOfStored(const ResName& stored) {
    IndexKey k;
    k.isOrdinal = stored.isOrdinal;
    k.ordinal = stored.isOrdinal ? stored.ordinal : 0;
    if (!stored.isOrdinal) k.folded = FoldCase(stored.text);
    return k;
}

bool KeyOfName(LPCWSTR name, IndexKey* key) {
    if (IS_INTRESOURCE(name)) {
        key->isOrdinal = true;
        key->ordinal = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name));
        return true;
    }
    if (name[0] == u'#') {
        DWORD v = 0;
        const WCHAR* p = name + 1;
        if (!*p) return false;
        for (; *p; ++p) {
            if (*p < u'0' || *p > u'9') return false;
            v = v * 10 + DWORD(*p - u'0');
            // Checked after every digit, so "#65536" fails on its last digit and a long digit run
            // never overflows v.
            if (v > 0xFFFF) return false;
        }
        key->isOrdinal = true;
        key->ordinal = static_cast<WORD>(v);
        return true;
    }
    key->isOrdinal = false;
    key->folded = FoldCase(name);
    return true;
}

namespace {

// 64 samples of 8 bytes spread evenly over the data (all of it when it is small).
std::vector<BYTE> Fingerprint(const BYTE* blob, size_t size) {
    constexpr size_t kSamples = 64, kSampleBytes = 8;
    std::vector<BYTE> f;
    if (size <= kSamples * kSampleBytes) return std::vector<BYTE>(blob, blob + size);
    // For example 1000 bytes give step 15, so the last sample starts at 945 and ends at 953,
    // inside the data.
    size_t step = (size - kSampleBytes) / (kSamples - 1);
    for (size_t i = 0; i < kSamples; ++i) f.insert(f.end(), blob + i * step, blob + i * step + kSampleBytes);
    return f;
}

} // namespace

bool ResIndex::StillMatches(const BYTE* blob, size_t size) const {
    constexpr size_t kSamples = 64, kSampleBytes = 8;
    if (size <= kSamples * kSampleBytes)
        return fingerprint_.size() == size && std::equal(blob, blob + size, fingerprint_.begin());
    // The samples must be taken at the same offsets as in Fingerprint, so the constants and the
    // step formula have to match it.
    if (fingerprint_.size() != kSamples * kSampleBytes) return false;
    size_t step = (size - kSampleBytes) / (kSamples - 1);
    for (size_t i = 0; i < kSamples; ++i)
        if (!std::equal(blob + i * step, blob + i * step + kSampleBytes,
                        fingerprint_.begin() + long(i * kSampleBytes)))
            return false;
    return true;
}

ResIndex::ResIndex(const BYTE* blob, size_t size) : fingerprint_(Fingerprint(blob, size)) {
    // The walk's result is ignored: after a damaged entry the index holds only the entries before
    // it.
    ForEachEntry(blob, size, [this](const ResEntry& e) {
        sorted_.push_back({KeyOfStored(e.type), KeyOfStored(e.name), e.language, e.offset});
        offsets_.push_back(e.offset);
        return true;
    });
    // stable_sort keeps file order among entries of one type and name, which FindModuleEntry
    // relies on to break ties.
    std::stable_sort(sorted_.begin(), sorted_.end(), [](const IndexedEntry& a, const IndexedEntry& b) {
        return std::tie(a.type, a.name) < std::tie(b.type, b.name);
    });
    std::sort(offsets_.begin(), offsets_.end());
}

std::vector<const IndexedEntry*> ResIndex::Find(const IndexKey& type, const IndexKey& name) const {
    IndexedEntry probe;
    probe.type = type;
    probe.name = name;
    auto range = std::equal_range(sorted_.begin(), sorted_.end(), probe,
                                  [](const IndexedEntry& a, const IndexedEntry& b) {
                                      return std::tie(a.type, a.name) < std::tie(b.type, b.name);
                                  });
    std::vector<const IndexedEntry*> found;
    for (auto it = range.first; it != range.second; ++it) found.push_back(&*it);
    return found;
}

bool ResIndex::HasType(const IndexKey& type) const {
    auto it = std::lower_bound(sorted_.begin(), sorted_.end(), type,
                               [](const IndexedEntry& a, const IndexKey& t) { return a.type < t; });
    return it != sorted_.end() && it->type == type;
}

bool ResIndex::HasEntryAt(size_t offset) const {
    return std::binary_search(offsets_.begin(), offsets_.end(), offset);
}

std::shared_ptr<const ResIndex> IndexOf(const BYTE* blob, size_t size, bool rebuild) {
    static std::mutex lock;
    static auto* indexes = new std::map<std::pair<const BYTE*, size_t>, std::shared_ptr<const ResIndex>>;
    std::lock_guard<std::mutex> g(lock);
    auto& slot = (*indexes)[{blob, size}];
    if (!slot || rebuild || !slot->StillMatches(blob, size))
        slot = std::make_shared<const ResIndex>(blob, size);
    // Callers hold their own shared pointer, so a replaced index stays alive while they still use
    // it.
    return slot;
}

bool EntryStillIs(const BYTE* blob, size_t size, const IndexedEntry& e, ResEntry* out) {
    size_t next = 0;
    ResEntry now;
    // The entry must still read cleanly at the indexed offset and carry the same keys and
    // language; otherwise the caller treats the index as stale.
    if (!ReadEntryAt(blob, size, e.offset, &now, &next)) return false;
    if (!(KeyOfStored(now.type) == e.type) || !(KeyOfStored(now.name) == e.name) ||
        now.language != e.language)
        return false;
    if (out) *out = std::move(now);
    return true;
}

} // namespace plat::res
