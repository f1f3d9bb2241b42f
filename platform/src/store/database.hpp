// The machine root's store: one SQLite database ($ROOT/system.db) shared by every process on the
// root. Each process opens it lazily on first use and again after the root changes; all access of
// one process goes through one connection guarded by one lock, and every write is a transaction.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "plat/kernel.h"

struct sqlite3;
struct sqlite3_stmt;

namespace plat::store {

struct KeptRows;

// A prepared statement of the open connection, kept by the connection between uses (see
// database.cpp). A query (SELECT) run outside a transaction gives its rows from the connection's
// kept reads while the database is unchanged since they were read. Errors are kept, not thrown:
// Failed() tells.
class PLATCXX Stmt {
public:
    Stmt(sqlite3* db, std::string_view sql);
    ~Stmt();
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;

    Stmt& Bind(int index, int64_t value);
    Stmt& Bind(int index, std::string_view text);
    Stmt& BindBlob(int index, const void* data, size_t size);
    Stmt& BindNull(int index);

    // Steps once: true while a row is available.
    bool Step();
    // Steps to the end; true when the statement completed without error.
    bool Run();
    bool Failed() const { return failed_; }

    int64_t Int(int column) const;
    std::string Text(int column) const;
    std::vector<BYTE> Blob(int column) const;
    bool IsNull(int column) const;

private:
    struct Parameter {
        char kind; // 'i' integer, 't' text, 'b' blob, 'n' null
        int index;
        int64_t integer;
        size_t at, size; // the text's or blob's bytes in key_
    };
    void Keep(char kind, int index, int64_t integer, const void* data, size_t size);
    bool BindKept();
    bool TakeKeptRows();
    bool NextKeptRow();

    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
    std::vector<sqlite3_stmt*>* shelf_ = nullptr; // where it goes back after use; null: finalized
    uint64_t opening_ = 0;                        // the connection's open it belongs to
    bool failed_ = false;
    bool stepped_ = false; // stepped through SQLite itself: its rows come from there to the end
    // A query that may take kept rows: the text's shelf and the parameters as bound, as the key.
    // Its parameters reach SQLite only when it reads from there.
    bool query_ = false;
    std::string key_;
    std::vector<Parameter> parameters_;
    std::shared_ptr<const KeptRows> rows_; // the rows it gives, when they are kept ones
    size_t row_ = 0;                       // rows given so far
};

// The process's hold on the store: the lock plus the open connection. Holding it serialises the
// process's own threads; other processes are serialised by SQLite's file locks and busy time-out.
class PLATCXX Session {
public:
    Session();
    bool Ok() const { return db_ != nullptr; }
    sqlite3* Db() const { return db_; }
    int64_t LastInsertId() const;
    int Changes() const;
    // Runs plain SQL without results (schema, pragmas).
    bool Exec(const char* sql);

private:
    std::unique_lock<std::recursive_mutex> lock_;
    sqlite3* db_;
};

// A write transaction (BEGIN IMMEDIATE, so that another process's writer makes us wait rather than
// fail half-way); rolled back unless committed.
class Transaction {
public:
    explicit Transaction(Session& session);
    ~Transaction();
    bool Began() const { return began_; }
    bool Commit();

private:
    Session& session_;
    bool began_ = false;
    bool done_ = false;
};

// The folder of spool files of the current root ($ROOT/spool), created when the store opens.
std::filesystem::path SpoolFolder();

// Counts the changes of the machine root: a handle opened on one root is refused on another.
uint64_t RootGeneration();

// Milliseconds since 1970 (UTC), the store's time stamp.
int64_t NowMs();

} // namespace plat::store
