// The store's statements, which the connection keeps prepared between uses: a statement taken
// again behaves as a freshly prepared one, uses of one text inside each other do not share a
// statement, and a new root's connection never runs the old root's statements.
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
    MakeTable("(2), (3)");
    EXPECT_EQ(all(), (std::vector<int64_t>{2, 3}));
    ASSERT_TRUE(TrvSetRoot(first.c_str()));
    EXPECT_EQ(all(), (std::vector<int64_t>{1}));
}

} // namespace
