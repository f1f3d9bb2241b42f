// The store's tables, made with the root and completed when a store of an earlier version opens.
#pragma once

struct sqlite3;

namespace plat::store {

// Creates whatever tables are missing and the two fixed registry roots, inside the caller's write
// transaction (two processes may open a store at once); SQLite's result code.
int CreateSchema(sqlite3* db);

// Row ids of the fixed registry roots.
constexpr long long kMachineRootId = 1; // HKEY_LOCAL_MACHINE
constexpr long long kUsersRootId = 2;   // HKEY_USERS: one subkey per user's hive

} // namespace plat::store
