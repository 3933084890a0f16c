#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "commands/dispatch.hpp"
#include "db/connection.hpp"
#include "db/schema.hpp"

namespace app_lib::commands {

inline bool operator==(const CommandAnswer& a, const CommandAnswer& b) { return a.ok == b.ok && a.text == b.text; }

inline void PrintTo(const CommandAnswer& answer, std::ostream* out) {
    *out << (answer.ok ? "ok " : "error ") << answer.text;
}

}  // namespace app_lib::commands

namespace velmora::test {

using app_lib::commands::CommandAnswer;

inline CommandAnswer ok(std::string text) { return {true, std::move(text)}; }
inline CommandAnswer error(std::string text) { return {false, std::move(text)}; }

// A temporary folder that is removed with everything in it.
class TempFolder {
public:
    TempFolder() {
        char pattern[] = "/tmp/velmora-test-XXXXXX";
        if (mkdtemp(pattern)) path_ = pattern;
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Every row of a query: columns joined by "|", rows ended by "\n", NULL as
// "NULL"; an error gives its message.
inline std::string rows(const app_lib::db::Connection& connection, const std::string& sql) {
    auto statement = app_lib::db::Statement::prepare(connection, sql);
    if (!statement) return statement.error();
    std::string out;
    for (;;) {
        auto row = statement->step();
        if (!row) return row.error();
        if (!*row) return out;
        for (int i = 0; i < sqlite3_column_count(statement->get()); ++i) {
            if (i) out += '|';
            const unsigned char* text = sqlite3_column_text(statement->get(), i);
            out += text ? reinterpret_cast<const char*>(text) : "NULL";
        }
        out += '\n';
    }
}

// A fresh database file in its own temporary folder, set up as the program
// start sets it up, and a way to call commands the way the host does.
class DatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(folder_.path().empty());
        db_file_ = program_folder() / "data" / "3vavived.db";
        auto connection = app_lib::db::connection::open_connection(db_file_);
        ASSERT_TRUE(connection) << connection.error();
        auto schema = app_lib::db::schema::init_schema(*connection);
        ASSERT_TRUE(schema) << schema.error();
        db_ = std::make_unique<app_lib::db::connection::Database>(std::move(connection).value());
    }

    // The folder the program runs in, whose data/ holds the database.
    virtual std::filesystem::path program_folder() const { return folder_.path(); }

    app_lib::db::connection::Database& db() { return *db_; }
    const std::filesystem::path& db_file() const { return db_file_; }
    const std::filesystem::path& folder() const { return folder_.path(); }

    // Calls a command by name with JSON arguments; an unknown name answers as
    // the host answers it.
    CommandAnswer call(std::string_view name, std::string_view args_json = "{}") {
        auto answer = app_lib::commands::dispatch(*db_, name, args_json);
        if (!answer) return error(app_lib::commands::command_not_found(name));
        return *answer;
    }

    // Parses a successful answer; fails the test on an error answer.
    nlohmann::json call_json(std::string_view name, std::string_view args_json = "{}") {
        auto answer = call(name, args_json);
        EXPECT_TRUE(answer.ok) << name << ": " << answer.text;
        return answer.ok ? nlohmann::json::parse(answer.text) : nlohmann::json();
    }

    // Runs SQL on the shared connection, for arranging rows.
    void exec(const std::string& sql) {
        auto guard = db_->lock();
        ASSERT_TRUE(guard) << guard.error();
        auto done = guard->connection().execute_batch(sql.c_str());
        ASSERT_TRUE(done) << sql << ": " << done.error();
    }

    // The rows of a query on the shared connection (see rows()).
    std::string query(const std::string& sql) {
        auto guard = db_->lock();
        if (!guard) return guard.error();
        return rows(guard->connection(), sql);
    }

    // The first column of the first row as text ("NULL" for null), or
    // "<no row>".
    std::string scalar(const std::string& sql) {
        auto guard = db_->lock();
        if (!guard) return guard.error();
        auto statement = app_lib::db::Statement::prepare(guard->connection(), sql);
        if (!statement) return statement.error();
        auto row = statement->step();
        if (!row) return row.error();
        if (!*row) return "<no row>";
        const unsigned char* text = sqlite3_column_text(statement->get(), 0);
        return text ? reinterpret_cast<const char*>(text) : "NULL";
    }

private:
    TempFolder folder_;
    std::filesystem::path db_file_;
    std::unique_ptr<app_lib::db::connection::Database> db_;
};

}  // namespace velmora::test
