// The sample resource modules of the resource tests, loaded once per test program.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "plat/kernel.h"
#include "plat/resource.h"

// trvrestest: texts, dialogs, menus, an icon, a bitmap and a version block (fixtures/resources).
inline HMODULE SampleModule() {
    static HMODULE module = LoadLibraryW(u"trvrestest.dll");
    return module;
}
// trvresnone: a module without resources.
inline HMODULE EmptyModule() {
    static HMODULE module = LoadLibraryW(u"trvresnone.dll");
    return module;
}
// trvresdamaged: the sample data with a header that runs past the end.
inline HMODULE DamagedModule() {
    static HMODULE module = LoadLibraryW(u"trvresdamaged.dll");
    return module;
}

inline std::string Narrow(const std::u16string& s) {
    std::string out;
    for (char16_t c : s) out += c < 0x80 ? char(c) : '?';
    return out;
}

// The raw bytes of a resource, empty when it is missing.
inline std::basic_string<BYTE> ResourceBytes(HMODULE module, LPCWSTR name, LPCWSTR type) {
    HRSRC found = FindResourceW(module, name, type);
    if (!found) return {};
    auto* data = static_cast<const BYTE*>(LockResource(LoadResource(module, found)));
    return data ? std::basic_string<BYTE>(data, SizeofResource(module, found))
                : std::basic_string<BYTE>();
}
