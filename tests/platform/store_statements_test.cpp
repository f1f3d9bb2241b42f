// The store's statements, which the connection keeps prepared between uses: a statement taken
// again behaves as a freshly prepared one, uses of one text inside each other do not share a
// statement, and a new root's connection never runs the old root's statements. Queries outside a
// transaction give kept rows while the database is unchanged: they answer as the live statement
// does, and every commit (of this process or another) or a transaction's own change is seen.
#include <string>
#include <vector>

#include "store/database.hpp"
#include "store_fixture.hpp"

using plat::store::Session;
using plat::store::Stmt;

namespace {

class StoreStatements : public StoreTest {
protected:
    // A table of the values given, in the current root's store.
    static void MakeTable(const char* values) {
        Session s;
        ASSERT_TRUE(s.Ok());
        ASSERT_TRUE(s.Exec("CREATE TABLE numbers(v)"));
        ASSERT_TRUE(s.Exec((std::string("INSERT INTO numbers VALUES ") + values).c_str()));
    }
    static constexpr const char* kAll = "SELECT v FROM numbers ORDER BY v";
};

TEST_F(StoreStatements, StatementTakenAgainStartsAfreshWithNoParameters) {
    MakeTable("(1), (2), (3)");
    Session s;
    {
        Stmt first(s.Db(), kAll);
        ASSERT_TRUE(first.Step());
        EXPECT_EQ(first.Int(0), 1); // left before its end
    }
    Stmt again(s.Db(), kAll);
    ASSERT_TRUE(again.Step());
    EXPECT_EQ(again.Int(0), 1);

    const char* bound = "SELECT ?1 IS NULL, ?2 IS NULL";
    {
        Stmt q(s.Db(), bound);
        ASSERT_TRUE(q.Bind(1, 7).Bind(2, "x").Step());
        EXPECT_EQ(q.Int(0), 0);
        EXPECT_EQ(q.Int(1), 0);
    }
    Stmt q(s.Db(), bound);
    ASSERT_TRUE(q.Bind(2, "y").Step());
    EXPECT_EQ(q.Int(0), 1); // unbound parameters are null, as in a fresh statement
    EXPECT_EQ(q.Int(1), 0);
}

TEST_F(StoreStatements, NestedUsesOfOneTextGetStatementsOfTheirOwn) {
    MakeTable("(1), (2), (3)");
    Session s;
    for (int round = 0; round < 2; ++round) { // the second round's statements were used before
        Stmt outer(s.Db(), kAll);
        std::vector<int64_t> pairs;
        while (pairs.size() < 10 && outer.Step()) { // bounded: a shared statement would start over
            Stmt inner(s.Db(), kAll);
            while (inner.Step()) pairs.push_back(outer.Int(0) * 10 + inner.Int(0));
        }
        EXPECT_FALSE(outer.Failed());
        EXPECT_EQ(pairs, (std::vector<int64_t>{11, 12, 13, 21, 22, 23, 31, 32, 33})) << "round " << round;
    }
}

TEST_F(StoreStatements, NewRootRunsItsOwnStatements) {
    MakeTable("(1)");
    auto all = [] {
        Session s;
        std::vector<int64_t> values;
        Stmt q(s.Db(), kAll);
        while (q.Step()) values.push_back(q.Int(0));
        return values;
    };
    EXPECT_EQ(all(), (std::vector<int64_t>{1}));
    const std::string first = root_, other = root_ + "/other";
    ASSERT_TRUE(TrvSetRoot(other.c_str()));
    ASSERT_TRUE(TrvCreateMachineRoot());
    MakeTable("(2), (3)");
    EXPECT_EQ(all(), (std::vector<int64_t>{2, 3}));
    ASSERT_TRUE(TrvSetRoot(first.c_str()));
    EXPECT_EQ(all(), (std::vector<int64_t>{1}));
}

// Everything the accessors give for one row, read outside a transaction (the second time from
// the kept rows) and inside one (from SQLite itself).
struct RowAnswers {
    std::vector<int64_t> ints;
    std::vector<std::string> texts;
    std::vector<std::vector<BYTE>> blobs;
    std::vector<bool> nulls;
    bool operator==(const RowAnswers&) const = default;
};

RowAnswers ReadRow(Session& s, const char* sql, int columns) {
    RowAnswers a;
    Stmt q(s.Db(), sql);
    EXPECT_TRUE(q.Step());
    for (int i = 0; i < columns; ++i) { // one column past the last: what a missing column gives
        a.ints.push_back(q.Int(i));
        a.texts.push_back(q.Text(i));
        a.blobs.push_back(q.Blob(i));
        a.nulls.push_back(q.IsNull(i));
    }
    EXPECT_FALSE(q.Step());
    EXPECT_FALSE(q.Failed());
    return a;
}

TEST_F(StoreStatements, KeptRowsAnswerAsTheLiveStatement) {
    Session s;
    ASSERT_TRUE(s.Exec("CREATE TABLE mixed(a, b, c, d, e, f)"));
    ASSERT_TRUE(s.Exec("INSERT INTO mixed VALUES (42, 2.75, '17 apples', x'00ff31', NULL, x'')"));
    const char* sql = "SELECT a, b, c, d, e, f FROM mixed";
    const RowAnswers first = ReadRow(s, sql, 7), kept = ReadRow(s, sql, 7);
    ASSERT_TRUE(s.Exec("BEGIN"));
    const RowAnswers live = ReadRow(s, sql, 7);
    ASSERT_TRUE(s.Exec("ROLLBACK"));
    EXPECT_EQ(live.ints, (std::vector<int64_t>{42, 2, 17, 0, 0, 0, 0}));
    EXPECT_EQ(live.texts[2], "17 apples");
    EXPECT_EQ(live.blobs[3], (std::vector<BYTE>{0x00, 0xFF, 0x31}));
    EXPECT_EQ(live.nulls, (std::vector<bool>{false, false, false, false, true, false, true}));
    EXPECT_TRUE(first == live);
    EXPECT_TRUE(kept == live);
}

TEST_F(StoreStatements, KeptRowsFollowEveryChange) {
    MakeTable("(1)");
    auto values = [] {
        Session s;
        std::vector<int64_t> all;
        Stmt q(s.Db(), "SELECT v FROM numbers");
        while (q.Step()) all.push_back(q.Int(0));
        return all;
    };
    ASSERT_EQ(values(), (std::vector<int64_t>{1}));
    ASSERT_EQ(values(), (std::vector<int64_t>{1}));
    {
        Session s; // this process, no transaction
        ASSERT_TRUE(Stmt(s.Db(), "UPDATE numbers SET v = 2").Run());
    }
    EXPECT_EQ(values(), (std::vector<int64_t>{2}));
    {
        // A transaction's queries see its own change, which is gone after its rollback.
        Session s;
        ASSERT_TRUE(s.Exec("BEGIN"));
        ASSERT_TRUE(Stmt(s.Db(), "INSERT INTO numbers VALUES (3)").Run());
        EXPECT_EQ(values(), (std::vector<int64_t>{2, 3}));
        ASSERT_TRUE(s.Exec("ROLLBACK"));
    }
    EXPECT_EQ(values(), (std::vector<int64_t>{2}));
    // Another process on the same root (forked with the store let go).
    EXPECT_EQ(InChildProcess([] {
                  Session child;
                  return Stmt(child.Db(), "UPDATE numbers SET v = 4").Run() ? 0 : 1;
              }),
              0);
    EXPECT_EQ(values(), (std::vector<int64_t>{4}));
}

TEST_F(StoreStatements, KeptRowsAreThoseOfTheParametersGiven) {
    MakeTable("(1), (2)");
    Session s;
    const char* sql = "SELECT count(*) FROM numbers WHERE v = ?1";
    auto count = [&](auto value) {
        Stmt q(s.Db(), sql);
        return q.Bind(1, value).Step() ? q.Int(0) : -1;
    };
    for (int round = 0; round < 2; ++round) { // the second round from the kept rows
        EXPECT_EQ(count(int64_t(1)), 1);
        EXPECT_EQ(count(int64_t(2)), 1);
        EXPECT_EQ(count(std::string_view("1")), 0) << "text is not the number";
        Stmt none(s.Db(), sql);
        ASSERT_TRUE(none.BindNull(1).Step());
        EXPECT_EQ(none.Int(0), 0);
    }
}

} // namespace
