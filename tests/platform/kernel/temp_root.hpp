// A fresh machine root in a temporary folder for the length of one test.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "plat/process.h"

class TempRoot {
  public:
    TempRoot() {
        std::string pattern = (std::filesystem::temp_directory_path() / "trvroot-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
        TrvSetRoot(path_.c_str());
    }
    ~TempRoot() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempRoot(const TempRoot&) = delete;
    TempRoot& operator=(const TempRoot&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};
