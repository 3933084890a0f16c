#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <unistd.h>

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

// A fresh database file in its own temporary folder, set up as the program
// start sets it up, and a way to call commands the way the host does.
class DatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/velmora-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        db_file_ = folder_ / "data" / "3vavived.db";
        auto connection = app_lib::db::connection::open_connection(db_file_);
        ASSERT_TRUE(connection) << connection.error();
        auto schema = app_lib::db::schema::init_schema(*connection);
        ASSERT_TRUE(schema) << schema.error();
        db_ = std::make_unique<app_lib::db::connection::Database>(std::move(connection).value());
    }

    void TearDown() override {
        db_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    app_lib::db::connection::Database& db() { return *db_; }
    const std::filesystem::path& db_file() const { return db_file_; }
    const std::filesystem::path& folder() const { return folder_; }

    // Calls a command by name with JSON arguments; an unknown name answers as
    // the host answers it.
    CommandAnswer call(std::string_view name, std::string_view args_json = "{}") {
        auto answer = app_lib::commands::dispatch(*db_, name, args_json);
        if (!answer) return error(app_lib::commands::command_not_found(name));
        return *answer;
    }

    // Runs SQL on the shared connection, for arranging and inspecting rows.
    void exec(const std::string& sql) {
        auto guard = db_->lock();
        ASSERT_TRUE(guard) << guard.error();
        auto done = guard->connection().execute_batch(sql.c_str());
        ASSERT_TRUE(done) << sql << ": " << done.error();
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
    std::filesystem::path folder_;
    std::filesystem::path db_file_;
    std::unique_ptr<app_lib::db::connection::Database> db_;
};

}  // namespace velmora::test
