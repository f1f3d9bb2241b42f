// The process's settings as the layer's services read them.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "plat/types.h"

namespace plat {

std::filesystem::path RootPath();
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
