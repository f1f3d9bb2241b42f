// The cases of the rendered checks of the sheets and their dialogs: each language library, both
// looks and the three screen classes, one ctest case each (so that ctest -j spreads them).
#pragma once

#include <string>
#include <tuple>

#include "plat/types.h"

namespace sheettest {

struct Language {
    const char* code;
    LANGID id;
};
// One language id of each library.
inline constexpr Language kLanguages[] = {
    {"eng", 0x0809}, {"usa", 0x0409}, {"deu", 0x0407}, {"fra", 0x040C}, {"ita", 0x0410}, {"spa", 0x0C0A},
    {"por", 0x0816}, {"plk", 0x0415}, {"rus", 0x0419}, {"tur", 0x041F}, {"dan", 0x0406}, {"jpn", 0x0411},
    {"kor", 0x0412}, {"chs", 0x0804}, {"cht", 0x0404}, {"rom", 0x0418},
};
inline constexpr int kScreenDpi[] = {96, 120, 144};

using RenderCase = std::tuple<bool, int, int>; // modern, language, screen class

inline std::string RenderCaseName(const RenderCase& c) {
    return std::string(std::get<0>(c) ? "modern" : "classic") + "_" + kLanguages[std::get<1>(c)].code + "_" +
           std::to_string(kScreenDpi[std::get<2>(c)]);
}

} // namespace sheettest
