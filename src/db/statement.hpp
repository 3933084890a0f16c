#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <sqlite3.h>

#include "db/sqlite_connection.hpp"
#include "result.hpp"

namespace app_lib::db {

// Typed reads of the current row. The first failure is kept and later reads
// give empty values, so a record can be filled field by field and checked once.
class Columns {
public:
    explicit Columns(sqlite3_stmt* statement) : statement_(statement) {}

    std::string text(int column) { return std::string(text_view(column)); }
    std::optional<std::string> optional_text(int column);
    // The text as the engine holds it, valid until the statement steps on.
    std::string_view text_view(int column) { return *read_text(column, false); }
    std::optional<std::string_view> optional_text_view(int column) { return read_text(column, true); }
    int32_t int32(int column);
    int64_t int64(int column);
    double real(int column);

    // Success, or the first failed read.
    Result<void> status() const;

private:
    // The column's value when no read has failed yet and its type is one of
    // `accepted`; otherwise the failure is kept and nullptr answered.
    sqlite3_value* value_of(int column, std::initializer_list<int> accepted);
    void reject_type(int column, int type);
    // Empty text once a read has failed; nullopt only for NULL when `nullable`.
    std::optional<std::string_view> read_text(int column, bool nullable);
    void fail_with(std::string message);

    sqlite3_stmt* statement_;
    std::optional<std::string> failure_;
};

// A prepared statement that finalises itself. Values are bound by position
// (?1 is position 1), so SQL texts stay fixed.
class Statement {
public:
    static Result<Statement> prepare(const Connection& connection, std::string_view sql);

    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement();

    Statement& bind(int position, std::string_view text);
    Statement& bind(int position, const std::string& text) { return bind(position, std::string_view(text)); }
    Statement& bind(int position, const char* text) { return bind(position, std::string_view(text)); }
    Statement& bind(int position, const std::optional<std::string>& text);
    Statement& bind(int position, int64_t value);
    Statement& bind(int position, int32_t value) { return bind(position, int64_t{value}); }
    Statement& bind(int position, bool value) { return bind(position, int64_t{value ? 1 : 0}); }
    Statement& bind(int position, double value);
    Statement& bind(int position, const std::optional<double>& value);
    Statement& bind_null(int position);
    // Text that stays where it is until the statement has run and been reset
    // or finalised, bound without the engine's own copy.
    Statement& bind_borrowed(int position, std::string_view text);
    Statement& bind_borrowed(int position, const std::string& text) {
        return bind_borrowed(position, std::string_view(text));
    }
    Statement& bind_borrowed(int position, const std::optional<std::string>& text);

    // Advances to the next row: true when a row is there, false when done.
    // A failed bind is reported here.
    Result<bool> step();
    // Runs a statement that answers no rows to its end.
    Result<void> run();
    // Steps to the first row; "Query returned no rows" when there is none.
    Result<void> first_row();

    Columns columns() const { return Columns(statement_); }
    sqlite3_stmt* get() const { return statement_; }
    // Makes the statement ready to run again with new values.
    void reset();

private:
    Statement(sqlite3_stmt* statement, sqlite3* handle) : statement_(statement), handle_(handle) {}
    void note_bind(int rc);

    sqlite3_stmt* statement_ = nullptr;
    sqlite3* handle_ = nullptr;
    std::optional<std::string> bind_failure_;
};

// "BEGIN DEFERRED" on creation; "ROLLBACK" on destruction unless committed,
// and only while the connection still has a transaction open (the engine may
// already have rolled back by itself after some failures).
class Transaction {
public:
    static Result<Transaction> begin(const Connection& connection);

    Transaction(Transaction&& other) noexcept;
    Transaction& operator=(Transaction&&) = delete;
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    ~Transaction();

    Result<void> commit();

private:
    explicit Transaction(sqlite3* handle) : handle_(handle) {}

    sqlite3* handle_ = nullptr;
};

}  // namespace app_lib::db
