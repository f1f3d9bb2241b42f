// The process's settings as the layer's services read them.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "plat/types.h"

namespace plat {

std::filesystem::path RootPath();
// Whether the machine root's folder is there and belongs to another Unix user than the one this
// process runs as, root included (*owner: that user). A process never writes into such a root:
// what it made there would be no file of the owner's, and could shut the owner out of the root.
bool RootIsAnotherUsers(uid_t* owner = nullptr);
// Makes `folder`, a folder inside the machine root, and the folders between it and the root, each
// for the root's owner alone (0700 whatever the umask). The root itself is never made here (only
// trvctl init makes one): false when it is not there, is another user's, or a folder cannot be
// made.
bool MakeRootFolder(const std::filesystem::path& folder);
// Counts the root's changes: what was made of the root while the count stays is still the root's.
uint64_t RootChanges();
// Whether the caller is an administrator: the calling thread's client while it serves one
// (ClientIdentityScope), else the process.
bool IsAdministrator();
// The identity a Unix user has on the machine root at most: root and the user who owns the root
// (who made it) administer it; every other user is a standard user. A root not made yet belongs
// to whoever makes it.
int IdentityOfUser(uid_t uid);
// The lower of two identities: a standard user's rights are below an administrator's.
int LowerIdentity(int a, int b);

// While it lives, the calling thread runs as a client of the spooler service with the identity
// given (0: as the process itself, for the service's own work inside a request). Threads started
// meanwhile run as the process.
class ClientIdentityScope {
public:
    explicit ClientIdentityScope(int identity);
    ~ClientIdentityScope();
    ClientIdentityScope(const ClientIdentityScope&) = delete;
    ClientIdentityScope& operator=(const ClientIdentityScope&) = delete;

private:
    int saved_;
};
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
