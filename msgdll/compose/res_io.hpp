// Reading and writing compiled resource files (".res") for the build tools.
#pragma once

#include <string>
#include <vector>

#include "plat/resource.h"

namespace compose {

struct OwnedEntry {
    plat::ResName type;
    plat::ResName name;
    WORD language = 0x0409;
    WORD memoryFlags = 0x1030; // moveable, pure, discardable: what the resource compiler writes
    std::vector<BYTE> data;
};

// All entries of a resource file (without the empty marker); false with a message on damage.
bool ReadResFile(const std::string& path, std::vector<OwnedEntry>* out, std::string* error);
// Writes the marker and the entries.
bool WriteResFile(const std::string& path, const std::vector<OwnedEntry>& entries,
                  std::string* error);

} // namespace compose
