/*
 * Reads per-language layout text files into LayoutChange records and applies them to dialog
 * templates held in memory. ReadLayoutFile splits each non-comment line into words with Tokenize,
 * takes the kind and target from the first two or three words through DialogName and
 * ParseControlRef, and fills the rest with ParseGeometry, stopping at the first bad line.
 * ApplyLayout then walks the records in file order, finds each dialog with SameName and edits its
 * items, or copies and inserts one for add. Because changes apply in order, a later line can name
 * a control that an earlier add line created.
 */
#include "layout_overrides.hpp"

#include <climits>
#include <fstream>
#include <sstream>

#include "text.hpp"

namespace compose {

namespace {

// Ordinal and text names never match each other; text names compare without case, so "about" and
// "ABOUT" name one dialog.
bool SameName(const plat::ResName& a, const plat::ResName& b) {
    if (a.isOrdinal != b.isOrdinal) return false;
    return a.isOrdinal ? a.ordinal == b.ordinal : plat::EqualsNoCase(a.text, b.text);
}

bool ParseNumber(const std::string& s, long* out) {
    if (s.empty()) return false;
    char* end = nullptr;
    // Base 0 lets strtol read hex and octal too: "0x10" gives 16, and "022017" gives 9231, not
    // 22017.
    long v = std::strtol(s.c_str(), &end, 0);
    // Any leftover character, as in "12px", fails the parse, as does a value outside int; out is
    // left untouched on failure.
    if (*end || v < INT_MIN || v > INT_MAX) return false;
    *out = v;
    return true;
}

bool ParseShort(const std::string& s, SHORT* out) {
    long v;
    // Dialog units are 16-bit, so "40000" or "-40000" is refused rather than wrapped.
    if (!ParseNumber(s, &v) || v < SHRT_MIN || v > SHRT_MAX) return false;
    *out = static_cast<SHORT>(v);
    return true;
}

plat::ResName DialogName(const std::string& token) {
    long v;
    // Only 1 to 0xFFFF become ordinals: "21010" is ordinal 21010, while "0", "70000" and "about"
    // become the text names "0", "70000" and "ABOUT".
    if (ParseNumber(token, &v) && v > 0 && v <= 0xFFFF)
        return plat::ResName::Ordinal(static_cast<WORD>(v));
    std::u16string upper = plat::Utf8ToUtf16(token);
    // Only ASCII a to z are upcased; other characters are kept as written.
    for (auto& c : upper)
        if (c >= u'a' && c <= u'z') c = c - u'a' + u'A';
    return plat::ResName::Text(upper);
}

// "10810" or "-1#3" (the third control with id -1).
bool ParseControlRef(const std::string& token, long* id, int* occurrence) {
    std::string idPart = token;
    *occurrence = 1;
    // Without '#', occurrence stays 1; "#2" alone leaves an empty id part, which ParseNumber
    // refuses.
    if (auto hash = token.find('#'); hash != std::string::npos) {
        idPart = token.substr(0, hash);
        long n;
        if (!ParseNumber(token.substr(hash + 1), &n) || n < 1 || n > 1000) return false;
        *occurrence = static_cast<int>(n);
    }
    return ParseNumber(idPart, id);
}

// Splits a line into words; a double-quoted word keeps its blanks ("" inside is one quote).
bool Tokenize(const std::string& line, std::vector<std::string>* words, std::string* error) {
    size_t i = 0;
    while (i < line.size()) {
        // Blanks are space, tab and carriage return, so the CR at the end of a line from a CRLF
        // file never becomes a word.
        if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
            ++i;
            continue;
        }
        if (line[i] == '"') {
            std::string w;
            ++i;
            for (;;) {
                if (i >= line.size()) {
                    *error = "unterminated text";
                    return false;
                }
                if (line[i] == '"') {
                    // A doubled quote inside quotes is one literal quote: "Say ""hi""" yields Say
                    // "hi".
                    if (i + 1 < line.size() && line[i + 1] == '"') {
                        w.push_back('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                w.push_back(line[i++]);
            }
            // The leading quote marks the word as quoted text; ParseGeometry accepts text and
            // caption values only in this form and strips the mark. An empty quoted text ""
            // becomes a word holding just the mark.
            words->push_back("\"" + w);
            continue;
        }
        // A bare word runs to the next blank; a quote inside it is an ordinary character.
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
        words->push_back(line.substr(start, i - start));
    }
    return true;
}

// Reads key groups from word i on, in any order: pos x y, size cx cy, text or caption with a
// quoted value, and for add also like and after. pos and size may repeat, with the last one
// winning; text may appear only once.
bool ParseGeometry(const std::vector<std::string>& w, size_t i, LayoutChange* c,
                   std::string* error) {
    while (i < w.size()) {
        const std::string& key = w[i];
        // A key without enough words after it falls through to the else branch, so the error names
        // that key.
        if (key == "pos" && i + 2 < w.size()) {
            if (!ParseShort(w[i + 1], &c->x) || !ParseShort(w[i + 2], &c->y)) break;
            c->hasPos = true;
            i += 3;
        } else if (key == "size" && i + 2 < w.size()) {
            if (!ParseShort(w[i + 1], &c->cx) || !ParseShort(w[i + 2], &c->cy)) break;
            // Negative sizes are refused, although negative positions are allowed.
            if (c->cx < 0 || c->cy < 0) break;
            c->hasSize = true;
            i += 3;
        } else if (c->kind == LayoutChange::AddControl && key == "like" && i + 1 < w.size()) {
            // "like 0" stores 0, which the add check below treats as missing.
            if (!ParseNumber(w[i + 1], &c->like)) break;
            i += 2;
        } else if (c->kind == LayoutChange::AddControl && key == "after" && i + 1 < w.size()) {
            if (!ParseNumber(w[i + 1], &c->after)) break;
            c->hasAfter = true;
            i += 2;
        } else if ((key == (c->kind == LayoutChange::DialogGeometry ? "caption" : "text")) &&
                   !c->hasText && i + 1 < w.size() && !w[i + 1].empty() && w[i + 1][0] == '"') {
            c->text = plat::Utf8ToUtf16(w[i + 1].substr(1));
            c->hasText = true;
            i += 2;
        } else {
            break;
        }
    }
    // Every break leaves i on the offending key: "size 10 x" fails on "x" and reports 'size'.
    if (i != w.size()) {
        *error = "cannot read '" + w[i] + "'";
        return false;
    }
    if (!c->hasPos && !c->hasSize && !c->hasText) {
        *error = "nothing to change (pos, size, text or caption missing)";
        return false;
    }
    // An add line must name like, pos and size; text and after stay optional.
    if (c->kind == LayoutChange::AddControl && (!c->like || !c->hasPos || !c->hasSize)) {
        *error = "add needs like, pos and size";
        return false;
    }
    return true;
}

} // namespace

// Stops at the first error; changes already pushed to out stay there.
bool ReadLayoutFile(const std::string& path, std::vector<LayoutChange>* out, std::string* error) {
    std::ifstream in(path);
    if (!in) {
        *error = "cannot open " + path;
        return false;
    }
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // where() prefixes messages with path:line:, where the line number counts from 1 and
        // includes blank and comment lines.
        auto where = [&] { return path + ":" + std::to_string(number) + ": "; };
        size_t first = line.find_first_not_of(" \t\r");
        // Only lines whose first non-blank character is '#' are comments; a '#' later in the line
        // belongs to a word, as in "-1#3".
        if (first == std::string::npos || line[first] == '#') continue;
        std::vector<std::string> w;
        std::string message;
        if (!Tokenize(line, &w, &message)) {
            *error = where() + message;
            return false;
        }
        LayoutChange c;
        c.line = number;
        size_t next = 0;
        // The line's first non-blank character is not a blank, so Tokenize yields at least one
        // word and w[0] exists. dialog needs two words; control and add need three, so "control
        // 21010" alone fails with the keyword message.
        if (w[0] == "dialog" && w.size() >= 2) {
            c.kind = LayoutChange::DialogGeometry;
            c.dialog = DialogName(w[1]);
            next = 2;
        } else if ((w[0] == "control" || w[0] == "add") && w.size() >= 3) {
            c.kind = w[0] == "add" ? LayoutChange::AddControl : LayoutChange::ControlGeometry;
            c.dialog = DialogName(w[1]);
            if (!ParseControlRef(w[2], &c.control, &c.occurrence)) {
                *error = where() + "bad control id '" + w[2] + "'";
                return false;
            }
            next = 3;
        } else {
            *error = where() + "expected 'dialog', 'control' or 'add'";
            return false;
        }
        if (!ParseGeometry(w, next, &c, &message)) {
            *error = where() + message;
            return false;
        }
        out->push_back(std::move(c));
    }
    return true;
}

// Applies the changes in order and stops at the first one that fails; the changes before it stay
// applied to dialogs.
bool ApplyLayout(const std::vector<LayoutChange>& changes,
                 std::vector<std::pair<plat::ResName, plat::DialogTemplateData>>* dialogs,
                 const std::map<UINT, std::u16string>& texts, std::string* error) {
    for (const auto& c : changes) {
        auto where = "line " + std::to_string(c.line) + ": ";
        plat::DialogTemplateData* dialog = nullptr;
        // The scan does not stop at a match, so when two dialogs share a name, the last one is
        // changed.
        for (auto& [name, d] : *dialogs)
            if (SameName(name, c.dialog)) dialog = &d;
        if (!dialog) {
            *error = where + "no such dialog";
            return false;
        }
        // Counts items whose id, read as signed 32-bit, equals id; -1 also matches the 16-bit
        // 0xFFFF. It returns the index of the occurrence-th match, or -1 when there are fewer;
        // occurrence 3 skips the first two matches.
        auto findControl = [&](long id, int occurrence) -> int {
            int seen = 0;
            for (size_t i = 0; i < dialog->items.size(); ++i)
                if (static_cast<long>(static_cast<int32_t>(dialog->items[i].id)) == id ||
                    (id == -1 && dialog->items[i].id == 0xFFFF))
                    if (++seen == occurrence) return static_cast<int>(i);
            return -1;
        };
        if (c.kind == LayoutChange::DialogGeometry) {
            // Only the parts the line set change: "size 200 100" alone leaves x, y and the title
            // as they were.
            if (c.hasPos) dialog->x = c.x, dialog->y = c.y;
            if (c.hasSize) dialog->cx = c.cx, dialog->cy = c.cy;
            if (c.hasText) dialog->title = c.text;
            continue;
        }
        if (c.kind == LayoutChange::ControlGeometry) {
            int i = findControl(c.control, c.occurrence);
            if (i < 0) {
                *error = where + "no control " + std::to_string(c.control) + " in the dialog";
                return false;
            }
            auto& item = dialog->items[i];
            if (c.hasPos) item.x = c.x, item.y = c.y;
            if (c.hasSize) item.cx = c.cx, item.cy = c.cy;
            // Control text is always stored as a text name and replaces an ordinal title if the
            // item had one.
            if (c.hasText) item.title = plat::ResName::Text(c.text);
            continue;
        }
        // AddControl
        if (findControl(c.control, 1) >= 0 && c.control != -1) {
            *error = where + "control " + std::to_string(c.control) + " is already there";
            return false;
        }
        int model = findControl(c.like, 1);
        if (model < 0) {
            *error = where + "no control " + std::to_string(c.like) + " to copy";
            return false;
        }
        // The copy keeps the model's class, styles and title; the id, geometry and creation data
        // are then replaced.
        plat::DialogItemTemplate item = dialog->items[model];
        item.id = static_cast<DWORD>(c.control);
        item.x = c.x, item.y = c.y, item.cx = c.cx, item.cy = c.cy;
        item.creationData.clear();
        // Text comes from the line first, else from the language's string with the same id, else
        // the model's title stays.
        if (c.hasText) {
            item.title = plat::ResName::Text(c.text);
        } else if (auto t = texts.find(static_cast<UINT>(c.control)); t != texts.end()) {
            item.title = plat::ResName::Text(t->second);
        }
        // Without after, the item goes to the end; with "after 10810", it goes right behind the
        // first control 10810.
        size_t at = dialog->items.size();
        if (c.hasAfter) {
            int after = findControl(c.after, 1);
            if (after < 0) {
                *error = where + "no control " + std::to_string(c.after) + " to insert after";
                return false;
            }
            at = static_cast<size_t>(after) + 1;
        }
        dialog->items.insert(dialog->items.begin() + static_cast<long>(at), std::move(item));
    }
    return true;
}

} // namespace compose
