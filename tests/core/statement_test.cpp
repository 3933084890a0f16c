/*
 * Checks the thin layer over SQLite: transactions, parameter binding and typed column reads. Each
 * test gets a new database file with one empty table t. Errors come back as results rather than
 * exceptions, and both binding and column reading hold on to a failure until run() or status() is
 * asked for it.
 */
#include "fixture.hpp"

namespace velmora::test {
namespace {

using app_lib::db::Connection;
using app_lib::db::Statement;
using app_lib::db::Transaction;

class StatementTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto opened = app_lib::db::connection::open_connection(folder_.path() / "statement.db");
        ASSERT_TRUE(opened) << opened.error();
        connection_ = std::move(opened).value();
        ASSERT_TRUE(connection_.execute_batch("CREATE TABLE t (k TEXT PRIMARY KEY, n INTEGER, r REAL)"));
    }

    // group_concat over an empty table still yields one row holding NULL, so "NULL\n" means no
    // keys. The inner query fixes the order.
    std::string keys() { return rows(connection_, "SELECT group_concat(k) FROM (SELECT k FROM t ORDER BY k)"); }

    // Declared before the connection so that it is destroyed after it, and the folder outlives the
    // open file.
    TempFolder folder_;
    Connection connection_;
};

TEST_F(StatementTest, TransactionRollsBackUnlessCommitted) {
    {
        // Leaving the block destroys the transaction without a commit, and that is what undoes the
        // insert.
        auto transaction = Transaction::begin(connection_);
        ASSERT_TRUE(transaction);
        ASSERT_TRUE(connection_.execute_batch("INSERT INTO t (k) VALUES ('dropped')"));
    }
    EXPECT_EQ(keys(), "NULL\n");
    {
        auto transaction = Transaction::begin(connection_);
        ASSERT_TRUE(transaction);
        ASSERT_TRUE(connection_.execute_batch("INSERT INTO t (k) VALUES ('kept')"));
        ASSERT_TRUE(transaction->commit());
    }
    EXPECT_EQ(keys(), "kept\n");
}

TEST_F(StatementTest, NestedBeginIsTheEnginesError) {
    auto outer = Transaction::begin(connection_);
    ASSERT_TRUE(outer);
    auto inner = Transaction::begin(connection_);
    ASSERT_FALSE(inner);
    EXPECT_EQ(inner.error(), "cannot start a transaction within a transaction");
}

TEST_F(StatementTest, BindsByPositionAndReportsBindFailuresWhenRun) {
    auto insert = Statement::prepare(connection_, "INSERT INTO t (k, n, r) VALUES (?1, ?2, ?3)");
    ASSERT_TRUE(insert);
    insert->bind(1, "a").bind(2, int32_t{-7}).bind(3, std::optional<double>{});
    ASSERT_TRUE(insert->run());
    // SQLite refuses new bindings on a statement that has been stepped and not reset.
    insert->reset();
    // The statement has three parameters, so position 4 fails. bind still returns normally; run()
    // reports the error, and row b is never inserted.
    insert->bind(1, "b").bind(4, "no such position");
    auto failed = insert->run();
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error(), "column index out of range");
    EXPECT_EQ(rows(connection_, "SELECT k, n, quote(r) FROM t"), "a|-7|NULL\n");
}

TEST_F(StatementTest, ColumnReadsCheckTypesAndKeepTheFirstFailure) {
    // 3000000000 exceeds the int32 maximum of 2147483647 but fits in int64, so one column serves
    // both the good and the failing read.
    ASSERT_TRUE(connection_.execute_batch("INSERT INTO t (k, n, r) VALUES ('big', 3000000000, 2)"));
    auto select = Statement::prepare(connection_, "SELECT k, n, r, NULL AS empty FROM t");
    ASSERT_TRUE(select);
    ASSERT_TRUE(select->first_row());

    auto readable = select->columns();
    EXPECT_EQ(readable.text(0), "big");
    EXPECT_EQ(readable.int64(1), 3000000000);
    EXPECT_EQ(readable.real(2), 2.0);
    EXPECT_EQ(readable.optional_text(3), std::nullopt);
    EXPECT_TRUE(readable.status());

    // Each columns() call starts with a clean status. Here two reads fail and return 0 and an
    // empty string, and the status keeps the first error, the one for index 1.
    auto failing = select->columns();
    EXPECT_EQ(failing.int32(1), 0);
    EXPECT_EQ(failing.text(3), "");
    ASSERT_FALSE(failing.status());
    EXPECT_EQ(failing.status().error(), "Integer 3000000000 out of range at index 1");

    // The NULL read is now the first failure, so its own message shows, with the column name taken
    // from the alias.
    auto wrong_type = select->columns();
    (void)wrong_type.text(3);
    EXPECT_EQ(wrong_type.status().error(), "Invalid column type Null at index: 3, name: empty");
}

TEST_F(StatementTest, FirstRowOfAnEmptyResultIsAnError) {
    auto select = Statement::prepare(connection_, "SELECT k FROM t");
    ASSERT_TRUE(select);
    // An empty result is an error here, not an empty value, so callers that expect no row must
    // handle it.
    auto row = select->first_row();
    ASSERT_FALSE(row);
    EXPECT_EQ(row.error(), "Query returned no rows");
}

}  // namespace
}  // namespace velmora::test
