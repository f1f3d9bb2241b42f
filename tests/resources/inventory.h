// The built language libraries as the inventory tests see them: their texts by id.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "plat/kernel.h"
#include "plat/resource.h"

inline const std::vector<std::string>& AllLanguageCodes() {
    static const std::vector<std::string> codes = {"eng", "usa", "deu", "fra", "ita", "spa",
                                                   "por", "plk", "rus", "tur", "dan", "jpn",
                                                   "kor", "chs", "cht", "rom"};
    return codes;
}

inline std::u16string Wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// The library trvm<code>.dll as built (loaded for its resources only).
inline HMODULE LanguageLibrary(const std::string& code) {
    static std::map<std::string, HMODULE> loaded;
    auto it = loaded.find(code);
    if (it != loaded.end()) return it->second;
    std::u16string name = Wide("trvm" + code + ".dll");
    HMODULE module = LoadLibraryExW(name.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    loaded[code] = module;
    return module;
}

inline std::map<UINT, std::u16string> TextsOf(const std::string& code) {
    std::vector<std::pair<UINT, std::u16string>> list;
    EXPECT_TRUE(plat::ListStrings(LanguageLibrary(code), &list)) << code;
    return std::map<UINT, std::u16string>(list.begin(), list.end());
}

// True while a language's library is still built from the English texts (its own strings file
// is not written yet); its translation checks are skipped until then.
inline bool WithoutOwnTexts(const std::string& code) {
    std::string list = "," + std::string(TRV_LANGUAGES_WITHOUT_TEXTS) + ",";
    return list.find("," + code + ",") != std::string::npos;
}

inline std::string Utf8(const std::u16string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        char32_t c = s[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < s.size()) c = 0x10000 + ((c - 0xD800) << 10) + (s[++i] - 0xDC00);
        if (c < 0x80) out += char(c);
        else if (c < 0x800) out += char(0xC0 | (c >> 6)), out += char(0x80 | (c & 0x3F));
        else if (c < 0x10000)
            out += char(0xE0 | (c >> 12)), out += char(0x80 | ((c >> 6) & 0x3F)), out += char(0x80 | (c & 0x3F));
        else
            out += char(0xF0 | (c >> 18)), out += char(0x80 | ((c >> 12) & 0x3F)),
                out += char(0x80 | ((c >> 6) & 0x3F)), out += char(0x80 | (c & 0x3F));
    }
    return out;
}

// The names of a library's dialog templates, numbers written out in decimal.
inline std::set<std::u16string> TemplateNames(HMODULE module) {
    std::set<std::u16string> names;
    EnumResourceNamesW(
        module, RT_DIALOG,
        [](HMODULE, LPCWSTR, LPWSTR name, LONG_PTR p) -> BOOL {
            auto* out = reinterpret_cast<std::set<std::u16string>*>(p);
            if (IS_INTRESOURCE(name)) {
                std::string digits = std::to_string(reinterpret_cast<ULONG_PTR>(name));
                out->insert(std::u16string(digits.begin(), digits.end()));
            } else {
                out->insert(name);
            }
            return TRUE;
        },
        reinterpret_cast<LONG_PTR>(&names));
    return names;
}

// The name of a template as the resource functions take it.
inline LPCWSTR NameArg(const std::u16string& name) {
    if (name[0] >= u'0' && name[0] <= u'9') {
        WORD id = 0;
        for (char16_t c : name) id = WORD(id * 10 + (c - u'0'));
        return MAKEINTRESOURCEW(id);
    }
    return name.c_str();
}
