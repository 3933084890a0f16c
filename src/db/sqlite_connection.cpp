/*
 * Owns one SQLite handle and the file watch its hooks point to; moves hand on both, leaving a null
 * handle, which closes as a no-op.
 */
#include "db/sqlite_connection.hpp"

#include <utility>

namespace app_lib::db {

Error engine_error(sqlite3* handle) { return fail(sqlite3_errmsg(handle)); }

Connection::Connection(Connection&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), live_(std::move(other.live_)) {}

Connection& Connection::operator=(Connection&& other) noexcept {
    if (this != &other) {
        // Closed before live_ is replaced, since this handle's hooks hold a raw pointer to the old
        // LiveFile.
        sqlite3_close_v2(handle_);
        handle_ = std::exchange(other.handle_, nullptr);
        live_ = std::move(other.live_);
    }
    return *this;
}

Connection::~Connection() { sqlite3_close_v2(handle_); }

void Connection::watch_file(std::filesystem::path path) { live_ = LiveFile::watch(handle_, std::move(path)); }

void Connection::retire() {
    // Nulling handle_ keeps the destructor from closing it again; without a watch the handle stays
    // open.
    if (live_) live_->retire(std::exchange(handle_, nullptr));
}

Result<void> Connection::execute_batch(const char* sql) {
    char* message = nullptr;
    // Stops at the first failing statement; outside a transaction, earlier ones stay committed.
    if (sqlite3_exec(handle_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        Error error = fail(message ? message : sqlite3_errmsg(handle_));
        sqlite3_free(message);
        return error;
    }
    return {};
}

int64_t Connection::changes() const { return sqlite3_changes64(handle_); }

}  // namespace app_lib::db
