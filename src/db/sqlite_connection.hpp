#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

#include <sqlite3.h>

#include "db/live_file.hpp"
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

    // From now on every commit first checks that the file open is still the
    // one at `path` (see LiveFile); for the program's own database only.
    void watch_file(std::filesystem::path path);
    // The watch of the file, if watch_file was called.
    LiveFile* live_file() const { return live_.get(); }
    // Closes the connection after its file has changed, as LiveFile::retire says.
    void retire();

private:
    sqlite3* handle_ = nullptr;
    std::unique_ptr<LiveFile> live_;
};

}  // namespace app_lib::db
