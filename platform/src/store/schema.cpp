/*
 * Defines the store's SQLite tables in one script: registry keys and values, and the spooler's
 * monitors, ports, drivers, printers, per-printer data, forms, jobs and document starts. Most
 * tables keep the name as given beside a lower-case folded form used for lookups and uniqueness.
 * Registry keys form a tree through parent ids, with the two fixed roots stored as rows 1 and 2
 * under parent 0, and values hang off key ids. Printer data and jobs refer to printers by id. The
 * script uses IF NOT EXISTS and INSERT OR IGNORE, so running it on an existing store adds only
 * what is missing.
 */
#include "store/schema.hpp"

#include <sqlite3.h>

namespace plat::store {
namespace {

// Names are kept as given ("name") and folded to lower case ("folded") for case-insensitive
// lookups. Ids are AUTOINCREMENT so that an id of a deleted row is never handed out again: an open
// handle to a deleted key or printer must not reach a newer one.
const char* const kSchema = R"sql(
CREATE TABLE IF NOT EXISTS reg_keys(
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    parent INTEGER NOT NULL,
    name TEXT NOT NULL,
    folded TEXT NOT NULL,
    readable INTEGER NOT NULL DEFAULT 1,
    last_write INTEGER NOT NULL DEFAULT 0,
    UNIQUE(parent, folded));
CREATE TABLE IF NOT EXISTS reg_values(
    key_id INTEGER NOT NULL,
    name TEXT NOT NULL,
    folded TEXT NOT NULL,
    type INTEGER NOT NULL,
    data BLOB NOT NULL,
    UNIQUE(key_id, folded));
INSERT OR IGNORE INTO reg_keys(id, parent, name, folded) VALUES
    (1, 0, 'HKEY_LOCAL_MACHINE', 'hkey_local_machine'),
    (2, 0, 'HKEY_USERS', 'hkey_users');

CREATE TABLE IF NOT EXISTS monitors(
    folded TEXT PRIMARY KEY,
    name TEXT NOT NULL,
    environment TEXT NOT NULL,
    module TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS ports(
    folded TEXT PRIMARY KEY,
    name TEXT NOT NULL,
    kind INTEGER NOT NULL,
    address TEXT NOT NULL DEFAULT '',
    port_number INTEGER NOT NULL DEFAULT 0,
    monitor TEXT NOT NULL DEFAULT '',
    description TEXT NOT NULL DEFAULT '',
    status INTEGER NOT NULL DEFAULT 0,
    status_text TEXT NOT NULL DEFAULT '',
    severity INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS drivers(
    folded TEXT PRIMARY KEY,
    name TEXT NOT NULL,
    version INTEGER NOT NULL,
    environment TEXT NOT NULL,
    driver_path TEXT NOT NULL,
    data_file TEXT NOT NULL,
    config_file TEXT NOT NULL,
    help_file TEXT NOT NULL DEFAULT '',
    monitor TEXT NOT NULL DEFAULT '',
    default_datatype TEXT NOT NULL DEFAULT '',
    dependent_files BLOB);
CREATE TABLE IF NOT EXISTS printers(
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    folded TEXT NOT NULL UNIQUE,
    name TEXT NOT NULL,
    driver TEXT NOT NULL,
    port TEXT NOT NULL,
    attributes INTEGER NOT NULL DEFAULT 0,
    share_name TEXT NOT NULL DEFAULT '',
    comment TEXT NOT NULL DEFAULT '',
    location TEXT NOT NULL DEFAULT '',
    sep_file TEXT NOT NULL DEFAULT '',
    print_processor TEXT NOT NULL DEFAULT 'winprint',
    datatype TEXT NOT NULL DEFAULT 'RAW',
    parameters TEXT NOT NULL DEFAULT '',
    devmode BLOB,
    status INTEGER NOT NULL DEFAULT 0,
    priority INTEGER NOT NULL DEFAULT 1,
    default_priority INTEGER NOT NULL DEFAULT 0,
    start_time INTEGER NOT NULL DEFAULT 0,
    until_time INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS printer_data(
    printer_id INTEGER NOT NULL,
    name TEXT NOT NULL,
    folded TEXT NOT NULL,
    type INTEGER NOT NULL,
    data BLOB NOT NULL,
    UNIQUE(printer_id, folded));
CREATE TABLE IF NOT EXISTS forms(
    folded TEXT PRIMARY KEY,
    name TEXT NOT NULL,
    flags INTEGER NOT NULL,
    cx INTEGER NOT NULL, cy INTEGER NOT NULL,
    left_edge INTEGER NOT NULL, top_edge INTEGER NOT NULL,
    right_edge INTEGER NOT NULL, bottom_edge INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS jobs(
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    printer_id INTEGER NOT NULL,
    document TEXT NOT NULL DEFAULT '',
    datatype TEXT NOT NULL DEFAULT 'RAW',
    user_name TEXT NOT NULL DEFAULT '',
    machine TEXT NOT NULL DEFAULT '',
    notify_name TEXT NOT NULL DEFAULT '',
    status INTEGER NOT NULL DEFAULT 0,
    status_text TEXT NOT NULL DEFAULT '',
    priority INTEGER NOT NULL DEFAULT 1,
    total_pages INTEGER NOT NULL DEFAULT 0,
    pages_printed INTEGER NOT NULL DEFAULT 0,
    size INTEGER NOT NULL DEFAULT 0,
    spool_file TEXT NOT NULL DEFAULT '',
    submitted INTEGER NOT NULL DEFAULT 0,
    scheduled INTEGER NOT NULL DEFAULT 0,
    devmode BLOB);
CREATE TABLE IF NOT EXISTS document_starts(
    job_id INTEGER PRIMARY KEY REFERENCES jobs(id) ON DELETE CASCADE,
    path TEXT NOT NULL,
    start INTEGER NOT NULL);
)sql";

} // namespace

// sqlite3_exec runs the script's statements in order and stops at the first error, returning its
// code. No callback or message is requested, so that code is the only report of failure.
// Statements before a failing one have already run, so it is the caller's transaction that keeps a
// half-made schema from being committed. On a second run, the roots' INSERT OR IGNORE leaves rows
// 1 and 2 as they are, matching kMachineRootId and kUsersRootId.
int CreateSchema(sqlite3* db) { return sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr); }

} // namespace plat::store
