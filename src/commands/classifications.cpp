#include "commands/classifications.hpp"

#include <utility>

#include "commands/rows.hpp"
#include "models/ids.hpp"

namespace app_lib::commands::classifications {

namespace {

constexpr const char* kCountryListSql =
    "SELECT id, tournament_id, name, abbreviation, flag_code, created_at, updated_at\n"
    "         FROM countries WHERE tournament_id = ?1 ORDER BY name";
constexpr const char* kCountryByIdSql =
    "SELECT id, tournament_id, name, abbreviation, flag_code, created_at, updated_at\n"
    "         FROM countries WHERE id = ?1";
constexpr const char* kCountryInsertSql =
    "INSERT INTO countries (id, tournament_id, name, abbreviation, flag_code, created_at, updated_at)\n"
    "         VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?6)";
constexpr const char* kCountryUpdateSql =
    "UPDATE countries SET name=?1, abbreviation=?2, flag_code=?3, updated_at=?4 WHERE id=?5";
constexpr const char* kCountryDeleteSql = "DELETE FROM countries WHERE id = ?1";

// Bow classes and age classes run the same statements on their own table.
struct ClassTable {
    explicit ClassTable(const std::string& table)
        : list_sql("SELECT id, tournament_id, name, sort_order, created_at, updated_at\n         FROM " + table +
                   " WHERE tournament_id = ?1 ORDER BY sort_order, name"),
          by_id_sql("SELECT id, tournament_id, name, sort_order, created_at, updated_at\n         FROM " + table +
                    " WHERE id = ?1"),
          insert_sql("INSERT INTO " + table +
                     " (id, tournament_id, name, sort_order, created_at, updated_at)\n"
                     "         VALUES (?1, ?2, ?3, ?4, ?5, ?5)"),
          update_sql("UPDATE " + table + " SET name=?1, sort_order=?2, updated_at=?3 WHERE id=?4"),
          delete_sql("DELETE FROM " + table + " WHERE id = ?1") {}

    std::string list_sql;
    std::string by_id_sql;
    std::string insert_sql;
    std::string update_sql;
    std::string delete_sql;
};

const ClassTable kBowClasses("bow_classes");
const ClassTable kAgeClasses("age_classes");

Result<models::Country> country_from_row(db::Columns columns) {
    models::Country country{
        .id = columns.text(0),
        .tournament_id = columns.text(1),
        .name = columns.text(2),
        .abbreviation = columns.text(3),
        .flag_code = columns.optional_text(4),
        .created_at = columns.text(5),
        .updated_at = columns.text(6),
    };
    PASS_ON_FAILURE(columns.status());
    return country;
}

Result<models::ClassRecord> class_from_row(db::Columns columns) {
    models::ClassRecord record{
        .id = columns.text(0),
        .tournament_id = columns.text(1),
        .name = columns.text(2),
        .sort_order = columns.int32(3),
        .created_at = columns.text(4),
        .updated_at = columns.text(5),
    };
    PASS_ON_FAILURE(columns.status());
    return record;
}

template <class T, class FromRow>
Result<std::vector<T>> list_by_tournament(Database& db, const std::string& sql, const std::string& tournament_id,
                                          FromRow&& from_row) {
    auto guard = db.lock();
    PASS_ON_FAILURE(guard);
    auto statement = db::Statement::prepare(guard->connection(), sql);
    PASS_ON_FAILURE(statement);
    statement->bind(1, tournament_id);
    return read_rows<T>(*statement, from_row);
}

// The update's own row count is not read: an id that names no row shows up
// as the re-read finding nothing.
template <class FromRow>
auto reread(db::Connection& connection, const std::string& sql, const std::string& id, FromRow&& from_row)
    -> decltype(from_row(std::declval<db::Columns>())) {
    auto statement = db::Statement::prepare(connection, sql);
    PASS_ON_FAILURE(statement);
    statement->bind(1, id);
    PASS_ON_FAILURE(statement->first_row());
    return from_row(statement->columns());
}

// Deleting an id that names no row is no error.
Result<void> delete_by_id(Database& db, const std::string& sql, const std::string& id) {
    auto guard = db.lock();
    PASS_ON_FAILURE(guard);
    auto statement = db::Statement::prepare(guard->connection(), sql);
    PASS_ON_FAILURE(statement);
    statement->bind(1, id);
    return statement->run();
}

Result<models::ClassRecord> create_class(Database& db, const ClassTable& table, std::string tournament_id,
                                         models::ClassFormData data) {
    auto guard = db.lock();
    PASS_ON_FAILURE(guard);
    models::ClassRecord record{
        .id = models::new_id(),
        .tournament_id = std::move(tournament_id),
        .name = std::move(data.name),
        .sort_order = data.sort_order.value_or(0),
        .created_at = models::now_timestamp(),
        .updated_at = {},
    };
    record.updated_at = record.created_at;
    auto statement = db::Statement::prepare(guard->connection(), table.insert_sql);
    PASS_ON_FAILURE(statement);
    statement->bind(1, record.id)
        .bind(2, record.tournament_id)
        .bind(3, record.name)
        .bind(4, record.sort_order)
        .bind(5, record.created_at);
    PASS_ON_FAILURE(statement->run());
    return record;
}

// A form without a position moves the class to position 0.
Result<models::ClassRecord> update_class(Database& db, const ClassTable& table, std::string id,
                                         models::ClassFormData data) {
    auto guard = db.lock();
    PASS_ON_FAILURE(guard);
    auto statement = db::Statement::prepare(guard->connection(), table.update_sql);
    PASS_ON_FAILURE(statement);
    statement->bind(1, data.name).bind(2, data.sort_order.value_or(0)).bind(3, models::now_timestamp()).bind(4, id);
    PASS_ON_FAILURE(statement->run());
    return reread(guard->connection(), table.by_id_sql, id, class_from_row);
}

}  // namespace

Result<std::vector<models::Country>> get_countries(Database& db, std::string tournament_id) {
    return list_by_tournament<models::Country>(db, kCountryListSql, tournament_id, country_from_row);
}

Result<models::Country> create_country(Database& db, std::string tournament_id, models::CountryFormData data) {
    auto guard = db.lock();
    PASS_ON_FAILURE(guard);
    models::Country country{
        .id = models::new_id(),
        .tournament_id = std::move(tournament_id),
        .name = std::move(data.name),
        .abbreviation = std::move(data.abbreviation),
        .flag_code = std::move(data.flag_code),
        .created_at = models::now_timestamp(),
        .updated_at = {},
    };
    country.updated_at = country.created_at;
    auto statement = db::Statement::prepare(guard->connection(), kCountryInsertSql);
    PASS_ON_FAILURE(statement);
    statement->bind(1, country.id)
        .bind(2, country.tournament_id)
        .bind(3, country.name)
        .bind(4, country.abbreviation)
        .bind(5, country.flag_code)
        .bind(6, country.created_at);
    PASS_ON_FAILURE(statement->run());
    return country;
}

Result<models::Country> update_country(Database& db, std::string id, models::CountryFormData data) {
    auto guard = db.lock();
    PASS_ON_FAILURE(guard);
    auto statement = db::Statement::prepare(guard->connection(), kCountryUpdateSql);
    PASS_ON_FAILURE(statement);
    statement->bind(1, data.name)
        .bind(2, data.abbreviation)
        .bind(3, data.flag_code)
        .bind(4, models::now_timestamp())
        .bind(5, id);
    PASS_ON_FAILURE(statement->run());
    return reread(guard->connection(), kCountryByIdSql, id, country_from_row);
}

Result<void> delete_country(Database& db, std::string id) { return delete_by_id(db, kCountryDeleteSql, id); }

Result<std::vector<models::BowClass>> get_bow_classes(Database& db, std::string tournament_id) {
    return list_by_tournament<models::BowClass>(db, kBowClasses.list_sql, tournament_id, class_from_row);
}

Result<models::BowClass> create_bow_class(Database& db, std::string tournament_id, models::BowClassFormData data) {
    return create_class(db, kBowClasses, std::move(tournament_id), std::move(data));
}

Result<models::BowClass> update_bow_class(Database& db, std::string id, models::BowClassFormData data) {
    return update_class(db, kBowClasses, std::move(id), std::move(data));
}

Result<void> delete_bow_class(Database& db, std::string id) { return delete_by_id(db, kBowClasses.delete_sql, id); }

Result<std::vector<models::AgeClass>> get_age_classes(Database& db, std::string tournament_id) {
    return list_by_tournament<models::AgeClass>(db, kAgeClasses.list_sql, tournament_id, class_from_row);
}

Result<models::AgeClass> create_age_class(Database& db, std::string tournament_id, models::AgeClassFormData data) {
    return create_class(db, kAgeClasses, std::move(tournament_id), std::move(data));
}

Result<models::AgeClass> update_age_class(Database& db, std::string id, models::AgeClassFormData data) {
    return update_class(db, kAgeClasses, std::move(id), std::move(data));
}

Result<void> delete_age_class(Database& db, std::string id) { return delete_by_id(db, kAgeClasses.delete_sql, id); }

}  // namespace app_lib::commands::classifications
