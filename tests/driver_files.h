// Built modules placed in the machine root's driver directory, as `trvctl init` installs them: a
// driver record names its files by their full paths there (C:\Windows\System32\spool\drivers\
// x64\3\TRVU.dll), and a full path loads that file or nothing.
//
// The entries are links to the built files, not copies, so that a test that also loads a module by
// its bare name (from the build folder) gets the same loaded module, with the same process-wide
// state, as the engine that loads it through the driver record.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>

#include "plat/process.h"

// Links each built file (e.g. "TRVU.so") into the driver directory of the current machine root;
// the built files are in TRV_OUT_DIR, else beside the running program. True when every one is
// there afterwards.
inline bool InstallDriverFiles(std::initializer_list<const char*> builtFiles) {
    char root[4096] = {};
    DWORD n = TrvGetRoot(root, sizeof root);
    if (n == 0 || n >= sizeof root) return false;
    const std::filesystem::path folder =
        std::filesystem::path(root) / "c/windows/system32/spool/drivers/x64/3";
    std::error_code error;
    const char* env = std::getenv("TRV_OUT_DIR");
    const std::filesystem::path built =
        env && *env ? std::filesystem::path(env)
                    : std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
    std::filesystem::create_directories(folder, error);
    bool all = true;
    for (const char* file : builtFiles) {
        const std::filesystem::path target = folder / file;
        if (!std::filesystem::exists(target, error))
            std::filesystem::create_symlink(built / file, target, error);
        all = all && std::filesystem::exists(target, error);
    }
    return all;
}
