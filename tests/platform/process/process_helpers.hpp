// Running the process peer (trvprocpeer) and reading what it reported.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "plat/platform.h"

// What the peer wrote to its report file: its arguments and the settings it was started with.
struct PeerReport {
    std::vector<std::string> args;
    std::map<std::string, std::string> settings;
};

inline PeerReport ReadReport(const std::filesystem::path& file) {
    PeerReport r;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        if (key == "arg") r.args.push_back(value);
        else r.settings[key] = value;
    }
    return r;
}

// Waits for a started process and answers its exit code; closes both handles.
inline DWORD FinishProcess(PROCESS_INFORMATION& pi) {
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_EQ(WaitForSingleObject(pi.hThread, 0), static_cast<DWORD>(WAIT_OBJECT_0));
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return code;
}
