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
    // The statement failed with SQLite's result code: counted for the session (Session::Failed).
    void NoteFailed(int rc, bool writing);
    bool Writing() const;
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
// The store opens only on a machine root that trvctl init made (TrvCreateMachineRoot); it is never
// made here.
class PLATCXX Session {
public:
    Session();
    bool Ok() const { return db_ != nullptr; }
    sqlite3* Db() const { return db_; }
    int64_t LastInsertId() const;
    int Changes() const;
    // Runs plain SQL without results (schema, pragmas).
    bool Exec(const char* sql);
    // Whether the store failed this session: it did not open, or a statement failed since the
    // session began (a damaged page, a full disk, a lock not had in time). A query that found
    // nothing has then not shown that nothing is there.
    bool Failed() const;
    // The last-error value of that failure (TRV_ERROR_NO_MACHINE_ROOT, TRV_ERROR_STORE_DAMAGED,
    // TRV_ERROR_STORE_ACCESS_DENIED, TRV_ERROR_ROOT_OF_ANOTHER_USER, ERROR_CANTOPEN, ERROR_CANTREAD,
    // ERROR_CANTWRITE, ERROR_DISK_FULL); `otherwise` when nothing failed. Every answer that a read decides ("no such printer", "no more items")
    // goes through it, so that a store that cannot be read is never reported as an empty one.
    DWORD Error(DWORD otherwise) const;

private:
    std::unique_lock<std::recursive_mutex> lock_;
    DWORD openError_ = ERROR_SUCCESS;
    sqlite3* db_;
    uint64_t failuresBefore_;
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

// The folder of spool files of the current root ($ROOT/spool), made with the root.
std::filesystem::path SpoolFolder();

// Reads every page of the open store (SQLite's quick check): ERROR_SUCCESS when each one holds,
// TRV_ERROR_STORE_DAMAGED (or the read's error) otherwise. What a program checks as it starts.
DWORD CheckStorePages(Session& s);

// Opens the store of a root that is being made (machine_root.cpp): its file is there, maybe empty,
// and gets every table. ERROR_SUCCESS, or why it cannot be made.
DWORD MakeStore();

// Counts the changes of the machine root: a handle opened on one root is refused on another.
uint64_t RootGeneration();

// Milliseconds since 1970 (UTC), the store's time stamp.
int64_t NowMs();

} // namespace plat::store
