// The store's tables, created on first open of a root's database.
#pragma once

struct sqlite3;

namespace plat::store {

// Creates whatever tables are missing and the two fixed registry roots; false on failure.
bool CreateSchema(sqlite3* db);

// Row ids of the fixed registry roots.
constexpr long long kMachineRootId = 1; // HKEY_LOCAL_MACHINE
constexpr long long kUsersRootId = 2;   // HKEY_USERS: one subkey per user's hive

} // namespace plat::store
