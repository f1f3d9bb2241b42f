#include "store/database.hpp"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <unordered_map>

#include "process_settings.hpp"
#include "store/schema.hpp"

namespace plat::store {

// One column of a kept row as SQLite gave it: its type, its value as an integer and its bytes
// (text or blob), so that every accessor answers as it does on the live statement.
struct KeptValue {
    int type = SQLITE_NULL;
    int64_t integer = 0;
    std::string bytes;
};
struct KeptRows {
    std::vector<std::vector<KeptValue>> rows;
    bool failed = false; // the read ended in an error after these rows
    size_t bytes = 0;
};

namespace {

// The database's change stamp: the header of its write-ahead log index, which every commit of
// any connection (this process or another) rewrites before the commit's lock is let go. SQLite
// keeps its own page cache across transactions while this header is unchanged; the kept reads
// follow the same rule.
struct WalStamp {
    uint32_t words[12] = {};
    bool operator==(const WalStamp& o) const { return std::memcmp(words, o.words, sizeof words) == 0; }
};

// Kept reads stay within these bounds; past them the kept reads start again from none.
constexpr size_t kKeptReadsMax = 1024, kKeptBytesMax = size_t(4) << 20;

// Heterogeneous look-up of the statement shelves by the SQL text as the caller has it.
struct SqlHash {
    using is_transparent = void;
    size_t operator()(std::string_view sql) const { return std::hash<std::string_view>()(sql); }
};

struct Connection {
    std::recursive_mutex lock;
    sqlite3* db = nullptr;
    pid_t owner = 0; // the process that opened it: a forked child must open its own
    uint64_t opening = 0; // counts the opens: a statement of an earlier open is not shelved
    std::filesystem::path root;
    bool listening = false;
    std::atomic<uint64_t> generation{1};
    // The open connection's prepared statements not in use, by their SQL text: preparing costs
    // more than most of the store's reads. A statement in use is off its shelf, so nested uses
    // of one text get statements of their own.
    std::unordered_map<std::string, std::vector<sqlite3_stmt*>, SqlHash, std::equal_to<>> shelves;
    // Rows of queries read outside a transaction, by text and parameters, all read while the
    // database's stamp was `keptStamp`. Only when the database is in WAL mode: `walFile` is then
    // its main file, whose shared-memory index holds the stamp.
    sqlite3_file* walFile = nullptr;
    WalStamp keptStamp;
    std::unordered_map<std::string, std::shared_ptr<const KeptRows>> kept;
    size_t keptBytes = 0;
    // Counts the statements that failed, with the last-error value of the latest (see
    // Session::Failed): a session compares the count with the one it began with.
    uint64_t failures = 0;
    DWORD failure = ERROR_SUCCESS;
    bool closesAtExit = false;
};

Connection& C() {
    static Connection* c = new Connection; // never destroyed: the store may be used during exit
    return *c;
}

void ForgetKeptReads(Connection& c) {
    c.kept.clear();
    c.keptBytes = 0;
}

void CloseLocked(Connection& c) {
    ForgetKeptReads(c);
    c.walFile = nullptr;
    for (auto& [sql, shelf] : c.shelves)
        for (sqlite3_stmt* stmt : shelf) sqlite3_finalize(stmt);
    c.shelves.clear();
    // A connection inherited across fork() is closed too, without copying its log into the store
    // (the parent's work): SQLite keeps one record of a file's locks for all the connections of a
    // process, and while the inherited one stays open the child's own connection would count on
    // the parent's locks, which a child does not hold; the parent, ending, would then take its
    // store for unused and remove the log that the child writes. Closing in the child releases
    // only the child's locks (none) and leaves the files as they are.
    if (c.db && c.owner != getpid()) sqlite3_db_config(c.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    if (c.db) sqlite3_close_v2(c.db);
    c.db = nullptr;
}

// The last-error value of a failure of SQLite (its result code, and the system's errno behind it).
DWORD ErrorOfStore(int rc, int systemErrno, bool writing) {
    switch (rc & 0xFF) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: return TRV_ERROR_STORE_DAMAGED;
    case SQLITE_PERM:
    case SQLITE_READONLY:
    case SQLITE_AUTH: return TRV_ERROR_STORE_ACCESS_DENIED;
    case SQLITE_CANTOPEN:
        return systemErrno == EACCES || systemErrno == EPERM ? TRV_ERROR_STORE_ACCESS_DENIED : ERROR_CANTOPEN;
    case SQLITE_FULL: return ERROR_DISK_FULL; // the user is told the disk is full, not "cannot write"
    default:
        if ((rc & 0xFF) == SQLITE_IOERR && (systemErrno == ENOSPC || systemErrno == EDQUOT)) return ERROR_DISK_FULL;
        return writing ? ERROR_CANTWRITE : ERROR_CANTREAD;
    }
}

// Counts a failed statement of the open connection (see Session::Failed).
void NoteFailure(sqlite3* db, int rc, bool writing) {
    Connection& c = C();
    std::lock_guard<std::recursive_mutex> g(c.lock);
    if (!db || db != c.db) return;
    c.failure = ErrorOfStore(rc, sqlite3_system_errno(db), writing);
    ++c.failures;
}

// Why the store of a root cannot be opened, from what the file system says of the root and its
// store file: ERROR_SUCCESS when it may be.
DWORD CheckStoreFile(const std::filesystem::path& root, const std::filesystem::path& store) {
    struct stat st {};
    if (::stat(root.c_str(), &st) != 0)
        return errno == EACCES ? TRV_ERROR_STORE_ACCESS_DENIED : TRV_ERROR_NO_MACHINE_ROOT;
    if (!S_ISDIR(st.st_mode)) return TRV_ERROR_NO_MACHINE_ROOT;
    // Opening a store writes beside it (its log and index): never in another user's root.
    if (st.st_uid != ::geteuid()) return TRV_ERROR_ROOT_OF_ANOTHER_USER;
    if (::stat(store.c_str(), &st) != 0)
        return errno == EACCES ? TRV_ERROR_STORE_ACCESS_DENIED : TRV_ERROR_NO_MACHINE_ROOT;
    if (!S_ISREG(st.st_mode)) return TRV_ERROR_STORE_DAMAGED;
    if (::faccessat(AT_FDCWD, store.c_str(), R_OK | W_OK, AT_EACCESS) != 0)
        return errno == EACCES || errno == EPERM || errno == EROFS ? TRV_ERROR_STORE_ACCESS_DENIED
                                                                   : ERROR_CANTOPEN;
    return ERROR_SUCCESS;
}

// Whether the 32-byte header of a write-ahead log is one that SQLite wrote: its magic number and
// version, a page size it uses, and the checksum of its first 24 bytes (big-endian words when the
// magic number's low bit is set, little-endian ones otherwise).
bool LogHeaderHolds(const BYTE* h) {
    auto big = [&](int at) {
        return uint32_t(h[at]) << 24 | uint32_t(h[at + 1]) << 16 | uint32_t(h[at + 2]) << 8 | h[at + 3];
    };
    auto little = [&](int at) {
        return uint32_t(h[at + 3]) << 24 | uint32_t(h[at + 2]) << 16 | uint32_t(h[at + 1]) << 8 | h[at];
    };
    const uint32_t magic = big(0), pageSize = big(8);
    if ((magic & ~1u) != 0x377f0682u || big(4) != 3007000u) return false;
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1))) return false;
    uint32_t s1 = 0, s2 = 0;
    for (int at = 0; at < 24; at += 8) {
        s1 += ((magic & 1) ? big(at) : little(at)) + s2;
        s2 += ((magic & 1) ? big(at + 4) : little(at + 4)) + s1;
    }
    return s1 == big(24) && s2 == big(28);
}

// Whether the store's log, while the caller holds the write lock (so that no writer starts it
// again meanwhile), is empty or begins with a header SQLite wrote. SQLite passes over a log whose
// header it does not know as an empty one, and the committed transactions it held would be lost
// without a word.
bool LogHolds(sqlite3* db) {
    sqlite3_file* log = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_JOURNAL_POINTER, &log) != SQLITE_OK || !log ||
        !log->pMethods)
        return true; // no log open: not in WAL mode
    sqlite3_int64 size = 0;
    if (log->pMethods->xFileSize(log, &size) != SQLITE_OK) return false;
    if (size == 0) return true;
    BYTE header[32] = {};
    return size >= 32 && log->pMethods->xRead(log, header, sizeof header, 0) == SQLITE_OK && LogHeaderHolds(header);
}

// Closes the store when the process ends, so that the log is copied into the store (and, by the
// store's last user, removed): the store file holds the data at rest. A thread that
// still holds the store keeps it open; what it wrote waits in the log for the next opener.
void CloseAtExit() {
    Connection& c = C();
    std::unique_lock<std::recursive_mutex> g(c.lock, std::try_to_lock);
    if (!g.owns_lock() || !c.db) return;
    // Copied here already, whoever else is there: two processes that end at once each see the
    // other, and neither would copy the log on closing. A log that is left is then empty.
    if (c.owner == getpid()) sqlite3_wal_checkpoint_v2(c.db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    CloseLocked(c);
}

// Opens the store of the current root. `making`: the root is being made (trvctl init), and its
// store file may still be empty; otherwise the store must hold the tables that init made. Null with
// *error set when it cannot be used.
sqlite3* OpenLocked(Connection& c, DWORD* error, bool making = false) {
    if (c.db && c.owner != getpid()) CloseLocked(c);
    if (c.db) return c.db;
    if (!c.listening) {
        c.listening = true;
        OnRootChanged([] {
            Connection& cc = C();
            std::lock_guard<std::recursive_mutex> g(cc.lock);
            if (RootPath() == cc.root) return; // set again to the same root: nothing changes
            CloseLocked(cc);
            ++cc.generation;
        });
    }
    std::filesystem::path root = RootPath(), store = root / "system.db";
    if ((*error = CheckStoreFile(root, store)) != ERROR_SUCCESS) return nullptr;
    sqlite3* db = nullptr;
    // A store that does not open is left as it was: closing copies no log into it and removes
    // none (SQLite would take a log it cannot read for an empty one).
    auto fail = [&](int rc, bool writing) {
        *error = ErrorOfStore(rc, sqlite3_system_errno(db), writing);
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_close_v2(db);
        return nullptr;
    };
    int rc = sqlite3_open_v2(store.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (rc != SQLITE_OK) return fail(rc, false);
    sqlite3_busy_timeout(db, 5000);
    if (!making) {
        // A store that init made holds its tables; an empty file (or another database) is none,
        // and is left as it is.
        sqlite3_stmt* q = nullptr;
        rc = sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = 'reg_keys'",
                                -1, &q, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_step(q);
        sqlite3_finalize(q);
        if (rc == SQLITE_DONE) rc = SQLITE_NOTADB;
        if (rc != SQLITE_ROW) return fail(rc, false);
    }
    bool wal = false;
    rc = sqlite3_exec(
        db, "PRAGMA journal_mode=WAL",
        [](void* on, int, char** values, char**) {
            *static_cast<bool*>(on) = values[0] && sqlite3_stricmp(values[0], "wal") == 0;
            return 0;
        },
        &wal, nullptr);
    if (rc != SQLITE_OK) return fail(rc, false);
    // FULL: a committed value survives a crash of the machine, not only of the process.
    sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "PRAGMA foreign_keys=ON", nullptr, nullptr, nullptr);
    // Under the write lock: the log is looked at before anything is written, and tables that a
    // store made by an earlier version lacks are added.
    rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc, true);
    if (wal && !LogHolds(db)) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return fail(SQLITE_CORRUPT, false);
    }
    rc = CreateSchema(db);
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return fail(rc, true);
    }
    sqlite3_file* file = nullptr;
    if (wal && sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) == SQLITE_OK && file &&
        file->pMethods && file->pMethods->iVersion >= 2 && file->pMethods->xShmMap)
        c.walFile = file;
    c.db = db;
    c.owner = getpid();
    c.root = root;
    ++c.opening;
    if (!c.closesAtExit) {
        c.closesAtExit = true;
        std::atexit(CloseAtExit);
        std::at_quick_exit(CloseAtExit); // a forked process that ends without its destructors
    }
    return db;
}

// The open connection's change stamp, read without a lock as SQLite reads it: the header's two
// copies (the second written first by a commit) must agree. False when it cannot be read, or is
// being rewritten: the read then goes to the database.
bool ReadWalStamp(const Connection& c, WalStamp* stamp) {
    sqlite3_file* file = c.walFile;
    volatile void* region = nullptr;
    if (!file || file->pMethods->xShmMap(file, 0, 32 * 1024, 0, &region) != SQLITE_OK || !region)
        return false;
    const volatile uint32_t* header = static_cast<const volatile uint32_t*>(region);
    WalStamp second;
    for (int i = 0; i < 12; ++i) stamp->words[i] = header[i];
    std::atomic_thread_fence(std::memory_order_acquire);
    for (int i = 0; i < 12; ++i) second.words[i] = header[12 + i];
    const bool initialised = reinterpret_cast<const BYTE*>(stamp->words)[12] != 0;
    return initialised && *stamp == second;
}

// A copy of the statement's current row.
std::vector<KeptValue> CopyRow(sqlite3_stmt* stmt, size_t* bytes) {
    std::vector<KeptValue> row(sqlite3_column_count(stmt));
    for (int i = 0; i < int(row.size()); ++i) {
        KeptValue& v = row[i];
        v.type = sqlite3_column_type(stmt, i);
        const void* data = v.type == SQLITE_BLOB ? sqlite3_column_blob(stmt, i)
                           : v.type == SQLITE_NULL ? nullptr
                                                   : static_cast<const void*>(sqlite3_column_text(stmt, i));
        if (data) v.bytes.assign(static_cast<const char*>(data), sqlite3_column_bytes(stmt, i));
        v.integer = sqlite3_column_int64(stmt, i);
        *bytes += sizeof v + v.bytes.size();
    }
    return row;
}

} // namespace

// ---- Stmt ---------------------------------------------------------------------------------------

// A statement of the open connection is taken from its text's shelf when one waits there, and
// prepared otherwise; it goes back reset, with its parameters cleared, as a fresh one would be.
Stmt::Stmt(sqlite3* db, std::string_view sql) : db_(db) {
    if (!db) {
        failed_ = true;
        return;
    }
    Connection& c = C();
    std::lock_guard<std::recursive_mutex> g(c.lock);
    if (db == c.db) { // the connection a Session opened (for this process)
        opening_ = c.opening;
        auto it = c.shelves.find(sql);
        if (it == c.shelves.end()) it = c.shelves.try_emplace(std::string(sql)).first;
        shelf_ = &it->second;
        if (sql.starts_with("SELECT")) { // a query: its key begins with its text's shelf
            query_ = true;
            key_.assign(reinterpret_cast<const char*>(&shelf_), sizeof shelf_);
        }
        if (!shelf_->empty()) {
            stmt_ = shelf_->back();
            shelf_->pop_back();
            return;
        }
    }
    if (int rc = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr);
        rc != SQLITE_OK) {
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        NoteFailed(rc, !sql.starts_with("SELECT"));
    }
}

void Stmt::NoteFailed(int rc, bool writing) {
    failed_ = true;
    NoteFailure(db_, rc, writing);
}

bool Stmt::Writing() const { return stmt_ ? !sqlite3_stmt_readonly(stmt_) : !query_; }

Stmt::~Stmt() {
    if (!stmt_) return;
    Connection& c = C();
    std::lock_guard<std::recursive_mutex> g(c.lock);
    // The shelf is the open connection's only while that open lasts.
    if (shelf_ && db_ == c.db && opening_ == c.opening) {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
        shelf_->push_back(stmt_);
        return;
    }
    sqlite3_finalize(stmt_);
}

// A query's parameter goes into its key, and to SQLite when the query reads from there.
void Stmt::Keep(char kind, int index, int64_t integer, const void* data, size_t size) {
    key_ += kind;
    key_.append(reinterpret_cast<const char*>(&index), sizeof index);
    key_.append(reinterpret_cast<const char*>(&integer), sizeof integer);
    key_.append(reinterpret_cast<const char*>(&size), sizeof size);
    const size_t at = key_.size();
    if (size) key_.append(static_cast<const char*>(data), size);
    parameters_.push_back({kind, index, integer, at, size});
}

bool Stmt::BindKept() {
    static const BYTE empty = 0;
    for (const Parameter& p : parameters_) {
        const BYTE* bytes = reinterpret_cast<const BYTE*>(key_.data()) + p.at;
        int rc = p.kind == 'i'   ? sqlite3_bind_int64(stmt_, p.index, p.integer)
                 : p.kind == 't' ? sqlite3_bind_text(stmt_, p.index, reinterpret_cast<const char*>(bytes),
                                                     static_cast<int>(p.size), SQLITE_TRANSIENT)
                 : p.kind == 'b' ? sqlite3_bind_blob64(stmt_, p.index, p.size ? bytes : &empty, p.size,
                                                       SQLITE_TRANSIENT)
                                 : sqlite3_bind_null(stmt_, p.index);
        if (rc != SQLITE_OK) NoteFailed(rc, Writing());
    }
    parameters_.clear();
    return !failed_;
}

Stmt& Stmt::Bind(int index, int64_t value) {
    if (query_) Keep('i', index, value, nullptr, 0);
    else if (int rc = failed_ ? SQLITE_OK : sqlite3_bind_int64(stmt_, index, value); rc != SQLITE_OK)
        NoteFailed(rc, Writing());
    return *this;
}

Stmt& Stmt::Bind(int index, std::string_view text) {
    if (query_) Keep(text.data() ? 't' : 'n', index, 0, text.data(), text.size()); // SQLite's null text
    else if (int rc = failed_ ? SQLITE_OK
                              : sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()),
                                                  SQLITE_TRANSIENT);
             rc != SQLITE_OK)
        NoteFailed(rc, Writing());
    return *this;
}

Stmt& Stmt::BindBlob(int index, const void* data, size_t size) {
    static const BYTE empty = 0;
    if (query_) Keep('b', index, 0, data, size);
    else if (int rc = failed_ ? SQLITE_OK
                              : sqlite3_bind_blob64(stmt_, index, data ? data : &empty, size, SQLITE_TRANSIENT);
             rc != SQLITE_OK)
        NoteFailed(rc, Writing());
    return *this;
}

Stmt& Stmt::BindNull(int index) {
    if (query_) Keep('n', index, 0, nullptr, 0);
    else if (int rc = failed_ ? SQLITE_OK : sqlite3_bind_null(stmt_, index); rc != SQLITE_OK)
        NoteFailed(rc, Writing());
    return *this;
}

// A query's first step outside a transaction takes its rows from the kept reads when they were
// read at the database's present stamp; otherwise it reads them all now and keeps them when the
// stamp did not move while it read (no commit came between, so they are the rows of that stamp).
bool Stmt::TakeKeptRows() {
    Connection& c = C();
    std::lock_guard<std::recursive_mutex> g(c.lock);
    if (db_ != c.db || opening_ != c.opening || !sqlite3_get_autocommit(db_)) return false;
    WalStamp before;
    if (!ReadWalStamp(c, &before)) return false;
    if (!(before == c.keptStamp)) {
        ForgetKeptReads(c);
        c.keptStamp = before;
    }
    if (auto it = c.kept.find(key_); it != c.kept.end()) {
        rows_ = it->second;
        return true;
    }
    if (!BindKept()) return false;
    auto read = std::make_shared<KeptRows>();
    int rc;
    while ((rc = sqlite3_step(stmt_)) == SQLITE_ROW) read->rows.push_back(CopyRow(stmt_, &read->bytes));
    read->failed = rc != SQLITE_DONE;
    if (read->failed) NoteFailure(db_, rc, false);
    sqlite3_reset(stmt_); // ends the read at once
    WalStamp after;
    if (!read->failed && ReadWalStamp(c, &after) && after == before && read->bytes <= kKeptBytesMax) {
        if (c.kept.size() >= kKeptReadsMax || c.keptBytes + read->bytes > kKeptBytesMax)
            ForgetKeptReads(c);
        c.kept.emplace(key_, read);
        c.keptBytes += read->bytes;
    }
    rows_ = std::move(read);
    return true;
}

// Steps through kept rows as SQLite steps through a result: false after the last row (with the
// read's error, if it ended in one), and a step after that starts again from the first row.
bool Stmt::NextKeptRow() {
    if (row_ < rows_->rows.size()) {
        ++row_;
        return true;
    }
    row_ = 0;
    if (rows_->failed) failed_ = true;
    return false;
}

bool Stmt::Step() {
    if (failed_) return false;
    if (rows_ || (query_ && !stepped_ && TakeKeptRows())) return NextKeptRow();
    if (!stepped_ && !BindKept()) return false;
    stepped_ = true;
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) NoteFailed(rc, Writing());
    return false;
}

bool Stmt::Run() {
    while (Step()) {
    }
    return !failed_;
}

namespace {

// The kept row's column, or null for a column it does not have (or when no row is current).
const KeptValue& KeptColumn(const KeptRows& rows, size_t row, int column) {
    static const KeptValue none;
    if (row == 0 || row > rows.rows.size() || column < 0 || size_t(column) >= rows.rows[row - 1].size())
        return none;
    return rows.rows[row - 1][column];
}

} // namespace

int64_t Stmt::Int(int column) const {
    if (rows_) return KeptColumn(*rows_, row_, column).integer;
    return sqlite3_column_int64(stmt_, column);
}

std::string Stmt::Text(int column) const {
    if (rows_) return KeptColumn(*rows_, row_, column).bytes;
    auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return text ? std::string(text, sqlite3_column_bytes(stmt_, column)) : std::string();
}

std::vector<BYTE> Stmt::Blob(int column) const {
    if (rows_) {
        const std::string& bytes = KeptColumn(*rows_, row_, column).bytes;
        return std::vector<BYTE>(bytes.begin(), bytes.end());
    }
    auto* data = static_cast<const BYTE*>(sqlite3_column_blob(stmt_, column));
    int size = sqlite3_column_bytes(stmt_, column);
    return data ? std::vector<BYTE>(data, data + size) : std::vector<BYTE>();
}

bool Stmt::IsNull(int column) const {
    if (rows_) return KeptColumn(*rows_, row_, column).type == SQLITE_NULL;
    return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

// ---- Session and Transaction --------------------------------------------------------------------

Session::Session() : lock_(C().lock), db_(OpenLocked(C(), &openError_)), failuresBefore_(C().failures) {}

int64_t Session::LastInsertId() const { return sqlite3_last_insert_rowid(db_); }

int Session::Changes() const { return sqlite3_changes(db_); }

bool Session::Exec(const char* sql) {
    if (!db_) return false;
    int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) NoteFailure(db_, rc, true);
    return rc == SQLITE_OK;
}

bool Session::Failed() const { return !db_ || C().failures != failuresBefore_; }

DWORD Session::Error(DWORD otherwise) const {
    if (!db_) return openError_;
    return C().failures != failuresBefore_ ? C().failure : otherwise;
}

DWORD CheckStorePages(Session& s) {
    if (!s.Ok()) return s.Error(ERROR_CANTOPEN);
    sqlite3_stmt* q = nullptr;
    int rc = sqlite3_prepare_v2(s.Db(), "PRAGMA quick_check", -1, &q, nullptr);
    bool whole = true;
    if (rc == SQLITE_OK)
        while ((rc = sqlite3_step(q)) == SQLITE_ROW) {
            const unsigned char* line = sqlite3_column_text(q, 0);
            whole = whole && line && std::strcmp(reinterpret_cast<const char*>(line), "ok") == 0;
        }
    sqlite3_finalize(q);
    if (rc != SQLITE_DONE) return ErrorOfStore(rc, sqlite3_system_errno(s.Db()), false);
    return whole ? ERROR_SUCCESS : TRV_ERROR_STORE_DAMAGED;
}

DWORD MakeStore() {
    Connection& c = C();
    std::lock_guard<std::recursive_mutex> g(c.lock);
    if (c.db && c.owner == getpid()) { // a root made again: its tables are completed
        int rc = sqlite3_exec(c.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) rc = CreateSchema(c.db);
        if (rc == SQLITE_OK) rc = sqlite3_exec(c.db, "COMMIT", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) return ERROR_SUCCESS;
        sqlite3_exec(c.db, "ROLLBACK", nullptr, nullptr, nullptr);
        return ErrorOfStore(rc, sqlite3_system_errno(c.db), true);
    }
    DWORD error = ERROR_SUCCESS;
    OpenLocked(c, &error, true);
    return error;
}

Transaction::Transaction(Session& session) : session_(session) {
    began_ = session_.Exec("BEGIN IMMEDIATE");
}

Transaction::~Transaction() {
    if (began_ && !done_) session_.Exec("ROLLBACK");
}

bool Transaction::Commit() {
    if (!began_ || done_) return false;
    done_ = true;
    if (session_.Exec("COMMIT")) return true;
    session_.Exec("ROLLBACK");
    return false;
}

uint64_t RootGeneration() { return C().generation.load(); }

std::filesystem::path SpoolFolder() { return RootPath() / "spool"; }

int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

} // namespace plat::store
