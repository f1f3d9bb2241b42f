// The process's settings as the layer's services read them.
#pragma once

#include <filesystem>
#include <cstdint>
#include <functional>
#include <string>

#include "plat/types.h"

namespace plat {

std::filesystem::path RootPath();
// Counts the root's changes: what was made of the root while the count stays is still the root's.
uint64_t RootChanges();
bool IsAdministrator();
std::u16string UserName();
UINT AnsiCodePage();
LANGID UserLanguage();
LCID ThreadLocale();
DWORD CountryGeoId();
// The PEM file that HTTPS connections trust in place of the host's store; empty for the host's.
std::string TrustedCertificatesFile();

// Called (under no lock of ours) whenever the machine root changes, so that services holding
// state of the old root (the store) can drop it.
void OnRootChanged(std::function<void()> listener);

} // namespace plat
