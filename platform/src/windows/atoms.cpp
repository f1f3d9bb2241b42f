// Atom tables: the user table (class names, registered messages) and the global table with its
// reference counts. Integer atoms ("#123" or MAKEINTATOM(123)) stand for themselves.
#include "windows/atoms.hpp"

#include <map>
#include <mutex>
#include <vector>

#include "text.hpp"
#include "windows/window.hpp"

namespace plat::win {
namespace {

// String atoms are handed out from this value up. Values below it are integer atoms and are never
// stored.
constexpr ATOM kFirstStringAtom = 0xC000;

// Entries are keyed by atom, and each keeps the name as first given plus a reference count. Lookup
// is a linear, case-insensitive scan. The methods do not lock, and every caller below holds lock.
struct Table {
    std::mutex lock;
    struct Entry {
        std::u16string name;
        int references = 0;
    };
    std::map<ATOM, Entry> entries;
    ATOM next = kFirstStringAtom;

    ATOM Lookup(const std::u16string& name) {
        for (auto& [a, e] : entries)
            if (EqualsNoCase(e.name, name)) return a;
        return 0;
    }
    ATOM Add(const std::u16string& name) {
        if (ATOM a = Lookup(name)) {
            ++entries[a].references;
            return a;
        }
        // next is a WORD-sized ATOM, so after 0xFFFF is handed out it wraps to 0 and no further
        // names fit.
        if (next == 0) return 0; // the table is full
        ATOM a = next++;
        entries[a] = Entry{name, 1};
        return a;
    }
};

// Each table is allocated once and never freed, so it stays usable during static destruction.
Table& UserTable() {
    static auto* t = new Table;
    return *t;
}
Table& GlobalTable() {
    static auto* t = new Table;
    return *t;
}

// An integer atom: MAKEINTATOM(n) or the text "#n"; 0 when the name is text of another kind,
// -1 when it is an integer outside 1..0xBFFF.
int IntegerAtom(LPCWSTR name) {
    // "#123" gives 123; "#0" and "#49152" give -1; "#12a" and "x" give 0. A digit run that passes
    // 0xFFFF stops early with -1.
    if (IS_INTRESOURCE(name)) {
        auto v = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name));
        return v >= 1 && v < kFirstStringAtom ? v : -1;
    }
    if (name[0] != u'#' || !name[1]) return 0;
    unsigned long v = 0;
    for (const WCHAR* p = name + 1; *p; ++p) {
        if (*p < u'0' || *p > u'9') return 0;
        v = v * 10 + (*p - u'0');
        if (v > 0xFFFF) return -1;
    }
    return v >= 1 && v < kFirstStringAtom ? static_cast<int>(v) : -1;
}

// Names of 1 to 255 units pass. Integer atoms pass here and are range-checked by IntegerAtom.
bool ValidName(LPCWSTR name) {
    if (!name) return false;
    if (IS_INTRESOURCE(name)) return true;
    size_t n = 0;
    while (name[n]) ++n;
    return n >= 1 && n <= 255;
}

} // namespace

// Unlike GlobalAddAtomW, a name already present returns its atom without raising its reference
// count. Add runs only for a new name.
ATOM UserAtom(const std::u16string& name) {
    Table& t = UserTable();
    std::lock_guard<std::mutex> g(t.lock);
    if (ATOM a = t.Lookup(name)) return a;
    return t.Add(name);
}

} // namespace plat::win

using namespace plat;
using namespace plat::win;

// Registered message numbers are user-table atoms, so the same name always gives the same number,
// with case ignored.
PLATAPI UINT RegisterWindowMessageW(LPCWSTR name) {
    if (!name || IS_INTRESOURCE(name) || !*name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return UserAtom(name);
}

PLATAPI ATOM GlobalAddAtomW(LPCWSTR name) {
    if (!ValidName(name)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    int i = IntegerAtom(name);
    if (i < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Integer atoms are returned without touching the table.
    if (i > 0) return static_cast<ATOM>(i);
    Table& t = GlobalTable();
    std::lock_guard<std::mutex> g(t.lock);
    ATOM a = t.Add(name);
    if (!a) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return a;
}

PLATAPI ATOM GlobalFindAtomW(LPCWSTR name) {
    if (!ValidName(name)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    int i = IntegerAtom(name);
    if (i != 0) {
        if (i < 0) SetLastError(ERROR_INVALID_PARAMETER);
        return i > 0 ? static_cast<ATOM>(i) : 0;
    }
    Table& t = GlobalTable();
    std::lock_guard<std::mutex> g(t.lock);
    ATOM a = t.Lookup(name);
    if (!a) SetLastError(ERROR_FILE_NOT_FOUND);
    return a;
}

// The return is 0 on success and the atom itself on failure. Each GlobalAddAtomW of a name needs
// one delete before the entry goes.
PLATAPI ATOM GlobalDeleteAtom(ATOM atom) {
    if (atom < kFirstStringAtom) return 0; // integer atoms are never stored
    Table& t = GlobalTable();
    std::lock_guard<std::mutex> g(t.lock);
    auto it = t.entries.find(atom);
    if (it == t.entries.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return atom;
    }
    if (--it->second.references <= 0) t.entries.erase(it);
    return 0;
}

// Integer atoms are named as "#n", so atom 5 gives "#5".
PLATAPI UINT GlobalGetAtomNameW(ATOM atom, LPWSTR buffer, int size) {
    if (!buffer || size <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::u16string name;
    if (atom >= 1 && atom < kFirstStringAtom) {
        std::string digits = "#" + std::to_string(atom);
        name.assign(digits.begin(), digits.end());
    } else {
        Table& t = GlobalTable();
        std::lock_guard<std::mutex> g(t.lock);
        auto it = t.entries.find(atom);
        if (it == t.entries.end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return 0;
        }
        name = it->second.name;
    }
    return static_cast<UINT>(CopyOut(name, buffer, size));
}
