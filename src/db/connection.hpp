#pragma once

#include <atomic>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

#include "db/sqlite_connection.hpp"
#include "db/statement.hpp"
#include "result.hpp"

namespace app_lib::db::connection {

using db::Columns;
using db::Connection;
using db::Statement;
using db::Transaction;

inline constexpr const char* kPoisonedLock = "poisoned lock: another task failed inside";

// The full path of the running executable, or the system's error as
// "{} (os error {})".
Result<std::filesystem::path> executable_path();

// data/3vavived.db next to the executable; relative to the working folder
// when the executable's folder cannot be found.
std::filesystem::path db_path();

// Opens (creating when missing) without configuring it.
Result<Connection> open_file(const std::filesystem::path& path);
// The connection settings every connection of the program runs with, the
// engine's safeguards for files from elsewhere among them.
Result<void> configure(Connection& connection);
// Creates the folder, opens, configures and watches the file (see LiveFile):
// the start-up's and the tests' way in.
Result<Connection> open_connection(const std::filesystem::path& path);

// The folder beside the database's folder where the copy of what a watched
// connection had stored is kept once its file was taken away under it.
std::filesystem::path kept_copies_folder(const std::filesystem::path& database);

// The one connection behind the one lock. A body that leaves by an exception
// while it holds the lock sets the failed mark; from then on every lock()
// answers kPoisonedLock, because the connection may be mid-way through
// something nobody finished. Once the file of a watched connection is no
// longer the one at its path, the body that met it is answered with the
// refusal, and so is every later lock(): what the connection read until then
// is kept in a copy of its own, the connection is closed, and the program
// must be started again.
class Database {
public:
    class Guard {
    public:
        Guard(Guard&& other) noexcept;
        Guard& operator=(Guard&&) = delete;
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;
        ~Guard();

        Connection& connection() { return database_->connection_; }
        Connection* operator->() { return &database_->connection_; }
        // Puts a new connection in place of the held one (restore); the old
        // one is closed.
        void replace_connection(Connection replacement);
        // For a body that has left the state without a usable connection:
        // every later lock() answers kPoisonedLock.
        void mark_failed() { database_->failed_ = true; }

    private:
        friend class Database;
        explicit Guard(Database& database);

        Database* database_;
        std::unique_lock<std::mutex> lock_;
        int exceptions_at_entry_;
    };

    explicit Database(Connection connection) : connection_(std::move(connection)) {}
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;
    // Looks at the file once more, so a file changed while nothing was written
    // gets none of the log at the connection's close either.
    ~Database();

    // Waits for the lock; fails with kPoisonedLock when the failed mark is
    // set, and with the refusal once the file has changed.
    Result<Guard> lock();
    // Why nothing more is stored, once the file has changed; without
    // waiting for the lock.
    std::optional<std::string> refusal() const;
    // Looks whether the file has changed, when no command holds the lock: a
    // file copied over while nothing is written is then met before a crash
    // or a power cut leaves the log beside it for the next start.
    void look_at_file();

private:
    // What is done once, when a body has met a changed file.
    void retire();

    Connection connection_;
    std::mutex mutex_;
    bool failed_ = false;
    // Written once, under the lock, before `refused_` is set.
    std::string refusal_;
    std::atomic<bool> refused_ = false;
};

}  // namespace app_lib::db::connection
