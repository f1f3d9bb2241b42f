// Platform paths inside the machine root. "C:\Windows\System32\x.dll" lives at
// $ROOT/c/windows/system32/x.dll: each component matches an existing entry case-insensitively
// ("TRVMENG.DLL" is found for "trvmeng.dll"); components that do not exist yet are created in
// lower case. "\" and "/" both separate; "." and ".." are resolved without ever climbing above
// the drive folder, so no platform path reaches outside the root. Host paths (starting with '/')
// pass through unchanged. "\\server\share\..." maps under $ROOT/unc/. The folder of the system
// drive C: is made on first use, as that drive is always there on the platform. A relative path is
// taken from the process's current folder: by the same rules when that folder lies in the root,
// otherwise as a host path with "\" turned into "/".
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "plat/kernel.h"

namespace plat {

PLATCXX std::filesystem::path MapPath(std::u16string_view path);
// The platform path of a host path inside the root ("C:\windows\system32\x.dll", the drive letter
// in upper case); a host path outside the root's drives comes back unchanged, so that MapPath of
// the result always finds the same file.
PLATCXX std::u16string PlatformPathOf(const std::filesystem::path& hostPath);

} // namespace plat
