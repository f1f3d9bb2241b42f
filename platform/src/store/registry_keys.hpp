// Registry keys inside the store: resolving handles and paths to key rows, the caller's rights per
// hive, and the key objects behind the handles that RegOpenKeyExW and RegCreateKeyExW return.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "handles.hpp"
#include "plat/registry.h"
#include "store/database.hpp"

namespace plat::store {

// Whose hive a key lies in: that decides who may write it.
enum class HiveKind {
    Machine,   // HKEY_LOCAL_MACHINE: administrators write, everyone reads
    UsersRoot, // the HKEY_USERS root itself: administrators only
    User,      // one user's hive: that user and administrators write
};

struct KeyRef {
    int64_t id = 0;
    HiveKind hive = HiveKind::Machine;
    std::u16string user;   // the hive's user for HiveKind::User
    std::u16string path;   // full path as created, from the hive's root name
    DWORD access = 0;      // rights granted to this handle
    uint64_t generation = RootGeneration(); // the root the key belongs to
};

class RegistryKeyObject : public KernelObject {
public:
    explicit RegistryKeyObject(KeyRef r) : ref(std::move(r)) {}
    ObjectKind Kind() const override { return ObjectKind::RegistryKey; }
    KeyRef ref;
};

// Access bits that change a key.
constexpr DWORD kKeyWriteBits = KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_CREATE_LINK | DELETE |
                                0x00040000u /*WRITE_DAC*/ | 0x00080000u /*WRITE_OWNER*/;
constexpr DWORD kMaximumAllowed = 0x02000000u;

// True when the caller's identity may change keys of this hive.
bool CanWriteHive(const KeyRef& ref);
// Generic rights mapped to key rights; MAXIMUM_ALLOWED becomes what the hive allows.
DWORD MapKeyAccess(const KeyRef& ref, DWORD requested);

// The key behind a handle (a predefined root or an opened key). ERROR_INVALID_HANDLE for anything
// else, ERROR_KEY_DELETED when the key has been deleted since the handle was opened.
LONG ResolveKeyHandle(Session& s, HKEY key, KeyRef* out);

// Splits a subkey path into its names. A single trailing '\' is allowed and ignored; an empty
// name anywhere else (leading '\', "\\" inside) is ERROR_INVALID_NAME.
LONG SplitKeyPath(std::u16string_view path, std::vector<std::u16string>* names);

// Walks from `from` down the names: ERROR_FILE_NOT_FOUND when one is missing.
LONG WalkKeyPath(Session& s, const KeyRef& from, const std::vector<std::u16string>& names,
                 KeyRef* out);

// The child row of a key, or 0.
int64_t FindChildKey(Session& s, int64_t parent, std::u16string_view name, std::string* storedName);
bool KeyExists(Session& s, int64_t id);
bool KeyIsReadable(Session& s, int64_t id);
void TouchKey(Session& s, int64_t id);

// A new handle in the table for the key; nullptr when the table is full.
HKEY NewKeyHandle(KeyRef ref);

std::string FoldedUtf8(std::u16string_view name);

// Milliseconds since 1970 as a FILETIME.
FILETIME ToFileTime(int64_t ms);

} // namespace plat::store
