// Damage done to a machine root's store from outside, as a failing disk or a stray program does
// it, for the tests of what every program says of such a store. The store must be at rest (no
// process holds it), so that its file holds its data.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <string>

// The page of the store that holds a table's first rows (its b-tree's root page), overwritten with
// bytes that no page has, as a failing disk or a stray program leaves it.
inline void DamageTablePage(const std::filesystem::path& store, const char* table) {
    sqlite3* db = nullptr;
    const std::string uri = "file:" + store.string() + "?immutable=1";
    ASSERT_EQ(sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr), SQLITE_OK);
    auto number = [&](const std::string& sql) {
        sqlite3_stmt* q = nullptr;
        sqlite3_prepare_v2(db, sql.c_str(), -1, &q, nullptr);
        const sqlite3_int64 n = sqlite3_step(q) == SQLITE_ROW ? sqlite3_column_int64(q, 0) : 0;
        sqlite3_finalize(q);
        return n;
    };
    const sqlite3_int64 page = number(std::string("SELECT rootpage FROM sqlite_schema WHERE name = '") + table + "'");
    const sqlite3_int64 pageSize = number("PRAGMA page_size");
    sqlite3_close(db);
    ASSERT_GT(page, 1);
    ASSERT_GT(pageSize, 0);
    std::fstream file(store, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp((page - 1) * pageSize);
    const std::string garbage(static_cast<size_t>(pageSize), '\xA5');
    file.write(garbage.data(), pageSize);
    ASSERT_TRUE(file.good());
}

