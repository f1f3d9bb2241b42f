#include "store/database.hpp"

#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <system_error>
#include <unordered_map>

#include "process_settings.hpp"
#include "store/schema.hpp"

namespace plat::store {
namespace {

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
    // Connections inherited across fork() are dropped without closing (closing would touch the
    // parent's files and locks); kept here so that they stay reachable.
    std::vector<sqlite3*> inherited;
};

Connection& C() {
    static Connection* c = new Connection; // never destroyed: the store may be used during exit
    return *c;
}

void CloseLocked(Connection& c) {
    const bool own = c.owner == getpid();
    if (own)
        for (auto& [sql, shelf] : c.shelves)
            for (sqlite3_stmt* stmt : shelf) sqlite3_finalize(stmt);
    c.shelves.clear(); // an inherited connection's statements go with it, untouched
    if (c.db && own) sqlite3_close_v2(c.db);
    else if (c.db) c.inherited.push_back(c.db);
    c.db = nullptr;
}

sqlite3* OpenLocked(Connection& c) {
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
    std::filesystem::path root = RootPath();
    std::error_code ec;
    std::filesystem::create_directories(root / "spool", ec);
    if (ec) return nullptr;
    sqlite3* db = nullptr;
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    if (sqlite3_open_v2((root / "system.db").c_str(), &db, flags, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, 5000);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    // FULL: a committed value survives a crash of the machine, not only of the process.
    sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "PRAGMA foreign_keys=ON", nullptr, nullptr, nullptr);
    if (!CreateSchema(db)) {
        sqlite3_close_v2(db);
        return nullptr;
    }
    c.db = db;
    c.owner = getpid();
    c.root = root;
    ++c.opening;
    return db;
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
        if (!shelf_->empty()) {
            stmt_ = shelf_->back();
            shelf_->pop_back();
            return;
        }
    }
    if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr) !=
        SQLITE_OK) {
        failed_ = true;
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
    }
}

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

Stmt& Stmt::Bind(int index, int64_t value) {
    if (!failed_ && sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) failed_ = true;
    return *this;
}

Stmt& Stmt::Bind(int index, std::string_view text) {
    if (!failed_ && sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()),
                                      SQLITE_TRANSIENT) != SQLITE_OK)
        failed_ = true;
    return *this;
}

Stmt& Stmt::BindBlob(int index, const void* data, size_t size) {
    static const BYTE empty = 0;
    if (!failed_ && sqlite3_bind_blob64(stmt_, index, data ? data : &empty, size,
                                        SQLITE_TRANSIENT) != SQLITE_OK)
        failed_ = true;
    return *this;
}

Stmt& Stmt::BindNull(int index) {
    if (!failed_ && sqlite3_bind_null(stmt_, index) != SQLITE_OK) failed_ = true;
    return *this;
}

bool Stmt::Step() {
    if (failed_) return false;
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) failed_ = true;
    return false;
}

bool Stmt::Run() {
    while (Step()) {
    }
    return !failed_;
}

int64_t Stmt::Int(int column) const { return sqlite3_column_int64(stmt_, column); }

std::string Stmt::Text(int column) const {
    auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return text ? std::string(text, sqlite3_column_bytes(stmt_, column)) : std::string();
}

std::vector<BYTE> Stmt::Blob(int column) const {
    auto* data = static_cast<const BYTE*>(sqlite3_column_blob(stmt_, column));
    int size = sqlite3_column_bytes(stmt_, column);
    return data ? std::vector<BYTE>(data, data + size) : std::vector<BYTE>();
}

bool Stmt::IsNull(int column) const {
    return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

// ---- Session and Transaction --------------------------------------------------------------------

Session::Session() : lock_(C().lock), db_(OpenLocked(C())) {}

int64_t Session::LastInsertId() const { return sqlite3_last_insert_rowid(db_); }

int Session::Changes() const { return sqlite3_changes(db_); }

bool Session::Exec(const char* sql) {
    return db_ && sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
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
