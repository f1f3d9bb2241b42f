// A machine root for the loader tests whose driver directory holds the language libraries a test
// chooses: copies of the sample modules under the libraries' names, or the built libraries.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "common/card_devmode.h"
#include "plat/platform.h"

class LanguageMachine {
public:
    LanguageMachine() {
        char pattern[] = "/tmp/trv-language-XXXXXX";
        const char* made = mkdtemp(pattern);
        EXPECT_NE(made, nullptr);
        root_ = made ? made : "";
        TrvSetRoot(root_.c_str());
        EXPECT_TRUE(TrvCreateMachineRoot());
        TrvSetIdentity(TRV_IDENTITY_ADMINISTRATOR);
        std::filesystem::create_directories(DriverFolder());
    }
    ~LanguageMachine() {
        TrvSetRoot((root_ + "-closed").c_str());
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    LanguageMachine(const LanguageMachine&) = delete;
    LanguageMachine& operator=(const LanguageMachine&) = delete;

    std::filesystem::path DriverFolder() const {
        return std::filesystem::path(root_) / "c/windows/system32/spool/drivers/x64/3";
    }
    // Installs a built module (e.g. "trvrestest.so") as the library of a code (e.g. "fra").
    void Install(const std::string& builtFile, const std::string& code) {
        std::filesystem::copy_file(std::filesystem::path(TRV_OUT_DIR) / builtFile,
                                   DriverFolder() / ("trvm" + code + ".so"),
                                   std::filesystem::copy_options::overwrite_existing);
    }
    // The user's choice in HKCU "SOFTWARE\Velmor\Lang"; 0 removes nothing but stores 0.
    static void SetLangId(DWORD value) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"SOFTWARE\\Velmor\\Lang", 0, nullptr, 0,
                                  KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueExW(key, u"LANGID", 0, REG_DWORD,
                                 reinterpret_cast<const BYTE*>(&value), sizeof value),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }

private:
    std::string root_;
};

// The library handle a record holds (read by value: the field is not 8-byte aligned).
inline HMODULE StoredLibrary(const CardDevmode& record) {
    HMODULE module;
    std::memcpy(&module, &record.Private.LanguageLibrary, sizeof module);
    return module;
}

// The code of the library that a module handle was loaded from ("fra" for ...\trvmfra.dll).
inline std::u16string CodeOfLibrary(HMODULE module) {
    if (!module) return u"";
    WCHAR path[600];
    DWORD n = GetModuleFileNameW(module, path, 600);
    std::u16string p(path, n);
    size_t slash = p.find_last_of(u'\\');
    std::u16string file = p.substr(slash + 1);
    if (file.size() < 8) return file;
    std::u16string code = file.substr(4, file.size() - 8);
    for (auto& c : code) c = (c >= u'A' && c <= u'Z') ? c - u'A' + u'a' : c;
    return code;
}
