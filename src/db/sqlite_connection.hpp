#pragma once

#include <cstdint>

#include <sqlite3.h>

#include "result.hpp"

namespace app_lib::db {

// The engine's message for the last failure on this connection.
Error engine_error(sqlite3* handle);

// One open SQLite connection; closes itself.
class Connection {
public:
    Connection() = default;
    explicit Connection(sqlite3* handle) : handle_(handle) {}
    Connection(Connection&& other) noexcept;
    Connection& operator=(Connection&& other) noexcept;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection();

    sqlite3* get() const { return handle_; }

    // Runs a batch of statements without values; the first failure stops it.
    Result<void> execute_batch(const char* sql);
    // Rows changed by the last INSERT, UPDATE or DELETE.
    int64_t changes() const;

private:
    sqlite3* handle_ = nullptr;
};

}  // namespace app_lib::db
