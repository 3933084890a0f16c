#include "db/schema.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace app_lib::db::schema {

namespace {

// The participants table is created without the five columns of the
// migration, so that those columns stand at the end of the table in new and
// migrated files alike.
constexpr const char* kCreateSchema = R"sql(
CREATE TABLE IF NOT EXISTS tournaments (
    id TEXT PRIMARY KEY,
    name TEXT NOT NULL,
    location TEXT NOT NULL,
    date TEXT NOT NULL,
    description TEXT,
    organizer TEXT NOT NULL,
    tournament_director TEXT NOT NULL,
    referee TEXT NOT NULL,
    logo_path TEXT,
    currency TEXT NOT NULL DEFAULT 'EUR',
    is_active INTEGER NOT NULL DEFAULT 0,
    created_at TEXT NOT NULL DEFAULT (datetime('now')),
    updated_at TEXT NOT NULL DEFAULT (datetime('now'))
);
CREATE TABLE IF NOT EXISTS countries (
    id TEXT PRIMARY KEY,
    tournament_id TEXT NOT NULL REFERENCES tournaments(id) ON DELETE CASCADE,
    name TEXT NOT NULL,
    abbreviation TEXT NOT NULL,
    flag_code TEXT,
    created_at TEXT NOT NULL DEFAULT (datetime('now')),
    updated_at TEXT NOT NULL DEFAULT (datetime('now')),
    UNIQUE (tournament_id, name)
);
CREATE TABLE IF NOT EXISTS bow_classes (
    id TEXT PRIMARY KEY,
    tournament_id TEXT NOT NULL REFERENCES tournaments(id) ON DELETE CASCADE,
    name TEXT NOT NULL,
    sort_order INTEGER NOT NULL DEFAULT 0,
    created_at TEXT NOT NULL DEFAULT (datetime('now')),
    updated_at TEXT NOT NULL DEFAULT (datetime('now')),
    UNIQUE (tournament_id, name)
);
CREATE TABLE IF NOT EXISTS age_classes (
    id TEXT PRIMARY KEY,
    tournament_id TEXT NOT NULL REFERENCES tournaments(id) ON DELETE CASCADE,
    name TEXT NOT NULL,
    sort_order INTEGER NOT NULL DEFAULT 0,
    created_at TEXT NOT NULL DEFAULT (datetime('now')),
    updated_at TEXT NOT NULL DEFAULT (datetime('now')),
    UNIQUE (tournament_id, name)
);
CREATE TABLE IF NOT EXISTS participants (
    id TEXT PRIMARY KEY,
    tournament_id TEXT NOT NULL REFERENCES tournaments(id) ON DELETE CASCADE,
    first_name TEXT NOT NULL,
    last_name TEXT NOT NULL,
    club TEXT NOT NULL,
    country_id TEXT REFERENCES countries(id) ON DELETE SET NULL,
    bow_class_id TEXT REFERENCES bow_classes(id) ON DELETE SET NULL,
    age_class_id TEXT REFERENCES age_classes(id) ON DELETE SET NULL,
    group_name TEXT,
    has_license INTEGER NOT NULL DEFAULT 0,
    is_guest INTEGER NOT NULL DEFAULT 0,
    is_active INTEGER NOT NULL DEFAULT 1,
    is_paid INTEGER NOT NULL DEFAULT 0,
    paid_date TEXT,
    paid_amount REAL DEFAULT 0,
    email TEXT,
    phone TEXT,
    score_round1 INTEGER NOT NULL DEFAULT 0,
    score_round2 INTEGER NOT NULL DEFAULT 0,
    score_total INTEGER NOT NULL DEFAULT 0,
    notes TEXT,
    checked_in INTEGER NOT NULL DEFAULT 0,
    checked_in_at TEXT,
    created_at TEXT NOT NULL DEFAULT (datetime('now')),
    updated_at TEXT NOT NULL DEFAULT (datetime('now'))
);
CREATE TABLE IF NOT EXISTS settings (
    key TEXT PRIMARY KEY,
    value TEXT NOT NULL,
    updated_at TEXT NOT NULL DEFAULT (datetime('now'))
);
CREATE INDEX IF NOT EXISTS idx_participants_tournament ON participants(tournament_id);
CREATE INDEX IF NOT EXISTS idx_participants_active ON participants(tournament_id, is_active);
CREATE INDEX IF NOT EXISTS idx_participants_scores ON participants(tournament_id, score_total DESC, score_round1 DESC, score_round2 DESC);
CREATE INDEX IF NOT EXISTS idx_countries_tournament ON countries(tournament_id);
CREATE INDEX IF NOT EXISTS idx_bow_classes_tournament ON bow_classes(tournament_id);
CREATE INDEX IF NOT EXISTS idx_age_classes_tournament ON age_classes(tournament_id);
CREATE INDEX IF NOT EXISTS idx_tournaments_active ON tournaments(is_active);
)sql";

// The version of the files this program makes, bound into the gate and into
// its own writing; the settings table keeps it as text ("3").
constexpr int32_t kSchemaVersion = 3;

constexpr std::string_view kMigrationGate =
    "SELECT 1 FROM settings WHERE key = 'schema_version' AND CAST(value AS INTEGER) >= ?1";

// Run in this order, each on its own; any of them may fail harmlessly (a
// column that is already there). Only writing the version can fail the
// migration.
constexpr std::string_view kMigrationSteps[] = {
    "ALTER TABLE countries ADD COLUMN flag_code TEXT",
    "ALTER TABLE tournaments ADD COLUMN currency TEXT NOT NULL DEFAULT 'EUR'",
    "ALTER TABLE participants ADD COLUMN gender TEXT",
    "ALTER TABLE participants ADD COLUMN count_20s_r1 INTEGER NOT NULL DEFAULT 0",
    "ALTER TABLE participants ADD COLUMN count_18s_r1 INTEGER NOT NULL DEFAULT 0",
    "ALTER TABLE participants ADD COLUMN count_20s_r2 INTEGER NOT NULL DEFAULT 0",
    "ALTER TABLE participants ADD COLUMN count_18s_r2 INTEGER NOT NULL DEFAULT 0",
    "UPDATE participants SET count_20s_r1 = 0 WHERE count_20s_r1 > 50",
    "UPDATE participants SET count_20s_r2 = 0 WHERE count_20s_r2 > 50",
    "UPDATE participants SET count_18s_r1 = 0 WHERE count_18s_r1 > 50",
    "UPDATE participants SET count_18s_r2 = 0 WHERE count_18s_r2 > 50",
    "UPDATE participants SET gender = 'unknown' WHERE gender IS NULL OR gender = ''",
};

constexpr std::string_view kWriteSchemaVersion =
    "INSERT OR REPLACE INTO settings (key, value, updated_at) VALUES ('schema_version', ?1, datetime('now'))";

struct DefaultSetting {
    std::string_view key;
    std::string_view value;
};

constexpr DefaultSetting kDefaultSettings[] = {
    {"language", "de"}, {"theme", "light"}, {"fullscreen", "false"},
    {"auto_backup", "true"}, {"currency", "EUR"}, {"default_entry_fee", "0"},
};

constexpr std::string_view kInsertDefault = "INSERT OR IGNORE INTO settings (key, value) VALUES (?1, ?2)";
constexpr std::string_view kSettingPresent = "SELECT 1 FROM settings WHERE key = ?1";

Result<void> run_statement(const Connection& connection, std::string_view sql) {
    auto statement = Statement::prepare(connection, sql);
    PASS_ON_FAILURE(statement);
    return statement->run();
}

// True when the file is older than version 3. A gate query that cannot run
// (a busy or damaged file) is an error, never a reason to migrate: migrating
// a current file by mistake would clear its counts and overwrite a newer
// version number.
Result<bool> needs_migration(const Connection& connection) {
    auto gate = Statement::prepare(connection, kMigrationGate);
    PASS_ON_FAILURE(gate);
    gate->bind(1, kSchemaVersion);
    auto row = gate->step();
    PASS_ON_FAILURE(row);
    return !*row;
}

Result<void> migrate(const Connection& connection) {
    for (std::string_view step : kMigrationSteps) {
        (void)run_statement(connection, step);
    }
    auto write_version = Statement::prepare(connection, kWriteSchemaVersion);
    PASS_ON_FAILURE(write_version);
    return write_version->bind(1, std::to_string(kSchemaVersion)).run();
}

// Only a missing setting is written: an insert, even one that is ignored,
// waits for the write lock, and another copy of the program may hold that for
// long (a restore); a start that only reads goes on beside it.
Result<void> write_defaults(const Connection& connection) {
    auto present = Statement::prepare(connection, kSettingPresent);
    PASS_ON_FAILURE(present);
    auto insert = Statement::prepare(connection, kInsertDefault);
    PASS_ON_FAILURE(insert);
    for (const auto& setting : kDefaultSettings) {
        present->bind(1, setting.key);
        auto found = present->step();
        PASS_ON_FAILURE(found);
        // Reset at once, so no read stays open under the insert.
        present->reset();
        if (*found) continue;
        insert->reset();
        insert->bind(1, setting.key).bind(2, setting.value);
        PASS_ON_FAILURE(insert->run());
    }
    return {};
}

}  // namespace

Result<void> init_schema(Connection& connection) {
    PASS_ON_FAILURE(connection.execute_batch(kCreateSchema));
    auto migration = needs_migration(connection);
    PASS_ON_FAILURE(migration);
    if (*migration) {
        PASS_ON_FAILURE(migrate(connection));
    }
    return write_defaults(connection);
}

}  // namespace app_lib::db::schema
