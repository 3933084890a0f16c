/*
 * Reads and writes the key/value rows of the settings table, with each function holding the
 * database lock until it returns. Writes are limited to a fixed list of keys and replace an
 * existing row in place, while lookups accept any key. A single lookup turns a failed read into an
 * absent value, but the full read passes the failure on, so one unreadable row costs the whole
 * map.
 */
#include "commands/settings.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "models/ids.hpp"

namespace app_lib::commands::settings {

namespace {

constexpr std::array<std::string_view, 6> kWritableKeys = {
    "theme", "language", "currency", "fullscreen", "auto_backup", "default_entry_fee",
};

constexpr std::string_view kSelectValue = "SELECT value FROM settings WHERE key = ?1";
// ?2 and ?3 serve both the insert and the update, so three binds cover either case. SQLite accepts
// ON CONFLICT(key) only while key is unique in the table.
constexpr std::string_view kUpsertValue =
    "INSERT INTO settings (key, value, updated_at) VALUES (?1, ?2, ?3)\n"
    "         ON CONFLICT(key) DO UPDATE SET value = ?2, updated_at = ?3";
constexpr std::string_view kSelectAll = "SELECT key, value FROM settings";

}  // namespace

Result<std::optional<std::string>> get_setting(db::connection::Database& db, const std::string& key) {
    auto guard = db.lock();
    PASS_ON_FAILURE(guard);
    // Any failure reads as "no such setting": callers only ever fall back to
    // a default.
    auto select = db::Statement::prepare(guard->connection(), kSelectValue);
    if (!select) return std::optional<std::string>{};
    select->bind(1, key);
    if (auto row = select->first_row(); !row) return std::optional<std::string>{};
    auto columns = select->columns();
    std::string value = columns.text(0);
    // text() hands back a plain string, so a failed read shows only in status().
    if (!columns.status()) return std::optional<std::string>{};
    return std::optional<std::string>{std::move(value)};
}

Result<void> set_setting(db::connection::Database& db, const std::string& key, const std::string& value) {
    // Tested before the lock is taken, so a refused key never reaches the database. The match is
    // exact: "Theme" is refused.
    if (std::find(kWritableKeys.begin(), kWritableKeys.end(), key) == kWritableKeys.end()) {
        return fail("Unknown setting key: " + key);
    }
    auto guard = db.lock();
    PASS_ON_FAILURE(guard);
    const std::string now = models::now_timestamp();
    auto upsert = db::Statement::prepare(guard->connection(), kUpsertValue);
    PASS_ON_FAILURE(upsert);
    upsert->bind(1, key).bind(2, value).bind(3, now);
    return upsert->run();
}

Result<SettingsMap> get_all_settings(db::connection::Database& db) {
    auto guard = db.lock();
    PASS_ON_FAILURE(guard);
    auto select = db::Statement::prepare(guard->connection(), kSelectAll);
    PASS_ON_FAILURE(select);
    SettingsMap settings;
    for (;;) {
        auto row = select->step();
        PASS_ON_FAILURE(row);
        if (!*row) break;
        auto columns = select->columns();
        std::string key = columns.text(0);
        std::string value = columns.text(1);
        PASS_ON_FAILURE(columns.status());
        settings.insert_or_assign(std::move(key), std::move(value));
    }
    return settings;
}

}  // namespace app_lib::commands::settings
