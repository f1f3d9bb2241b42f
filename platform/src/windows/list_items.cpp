// The entries shared by list boxes and combo boxes: sorted insertion and searches as the original
// controls do them (case-insensitive; a prefix search, or the whole text for the exact forms).
#include "text.hpp"
#include "windows/controls.hpp"

namespace plat::win {

// Unsorted lists append. Sorted ones insert after every entry whose case-folded text is less than
// or equal, so equal texts keep their order of arrival: adding "banana" to "apple", "Banana" gives
// index 2.
int ListItems::Add(std::u16string text) {
    if (!sorted) {
        items.push_back(Item{std::move(text), 0, false});
        return int(items.size()) - 1;
    }
    std::u16string key = FoldCase(text);
    size_t at = 0;
    while (at < items.size() && FoldCase(items[at].text) <= key) ++at;
    items.insert(items.begin() + ptrdiff_t(at), Item{std::move(text), 0, false});
    return int(at);
}

int ListItems::Insert(int index, std::u16string text) {
    // -1 appends, as does an index equal to the count; anything beyond fails.
    if (index == -1) index = int(items.size());
    if (index < 0 || index > int(items.size())) return -1;
    items.insert(items.begin() + index, Item{std::move(text), 0, false});
    return index;
}

bool ListItems::Delete(int index) {
    if (!Valid(index)) return false;
    items.erase(items.begin() + index);
    return true;
}

int ListItems::FindText(int start, const std::u16string& text, bool exact) const {
    int n = int(items.size());
    if (n == 0) return -1;
    std::u16string key = FoldCase(text);
    // The search begins just after start and wraps: with five entries and start 3 it tries 4, 0,
    // 1, 2, 3. A start of -1, below -1 or past the end begins at 0.
    int first = (start < -1 || start >= n) ? 0 : start + 1;
    for (int k = 0; k < n; ++k) {
        int i = (first + k) % n;
        std::u16string item = FoldCase(items[size_t(i)].text);
        // An empty key is a prefix of every entry, so a prefix search for it returns the first
        // entry tried.
        if (exact ? item == key : item.compare(0, key.size(), key) == 0) return i;
    }
    return -1;
}

// Routes a user's choice to the control's own handler by window class name; any other class
// returns false.
bool UserSelect(HWND control, int index) {
    WCHAR name[32] = {};
    GetClassNameW(control, name, 32);
    if (EqualsNoCaseAscii(name, u"ComboBox")) return ComboUserSelect(control, index);
    if (EqualsNoCaseAscii(name, u"ListBox")) return ListBoxUserSelect(control, index);
    if (EqualsNoCaseAscii(name, WC_TREEVIEWW)) return TreeUserSelect(control, index);
    if (EqualsNoCaseAscii(name, WC_TABCONTROLW)) return TabUserSelect(control, index);
    return false;
}

} // namespace plat::win
