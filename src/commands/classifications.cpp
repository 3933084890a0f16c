/*
 * Reads, creates, updates and deletes the countries, bow classes and age classes of a tournament.
 * The SQL texts are built once as file-level constants, and a call takes the database lock,
 * prepares its statement, binds values by placeholder number and runs it. Bow and age classes go
 * through the same helpers and differ only in the ClassTable handed in. A create returns the
 * record it built in memory, while an update reads the row back before it lets go of the lock. A
 * failing step ends the call with that step's error.
 */
#include "commands/classifications.hpp"

#include <utility>

#include "commands/field_statements.hpp"
#include "commands/rows.hpp"
#include "models/ids.hpp"
#include "models/record_tables.hpp"

namespace app_lib::commands::classifications {

namespace {

// This has to stand above the two statements that append to it, because constants in one file are
// initialized from top to bottom. The columns come from the same field list that country_from_row
// reads with, so a change to that list reaches both sides.
const std::string kCountrySelect = "SELECT " + select_list(models::kCountryFields) + " FROM countries";
const std::string kCountryListSql = kCountrySelect + " WHERE tournament_id = ?1 ORDER BY name";
const std::string kCountryByIdSql = kCountrySelect + " WHERE id = ?1";
const std::string kCountryInsertSql = insert_record_sql("countries", models::kCountryFields);
const std::string kCountryUpdateSql = update_form_sql("countries", models::kCountryFormFields);
// Number of the first placeholder after the form's fields. With a list of three fields they would
// take ?1 to ?3, the update time ?4 and the id ?5, so the number follows when the form gains a
// field.
constexpr int kCountryUpdateTime = models::kFieldCount<decltype(models::kCountryFormFields)> + 1;
constexpr const char* kCountryDeleteSql = "DELETE FROM countries WHERE id = ?1";

// Bow classes and age classes run the same statements on their own table.
struct ClassTable {
    // The table name is joined into the text because SQL placeholders can stand for values but not
    // for table names. It must therefore stay a fixed name from the source, as in the two
    // instances below, and never come from a call's arguments.
    explicit ClassTable(const std::string& table)
        : list_sql(select(table) + " WHERE tournament_id = ?1 ORDER BY sort_order, name"),
          by_id_sql(select(table) + " WHERE id = ?1"),
          insert_sql(insert_record_sql(table, models::kClassFields)),
          update_sql("UPDATE " + table + " SET name=?1, sort_order=?2, updated_at=?3 WHERE id=?4"),
          delete_sql("DELETE FROM " + table + " WHERE id = ?1") {}

    // Static, because the constructor calls it from its initializer list, before the members are
    // built.
    static std::string select(const std::string& table) {
        return "SELECT " + select_list(models::kClassFields) + " FROM " + table;
    }

    std::string list_sql;
    std::string by_id_sql;
    std::string insert_sql;
    // Placeholders ?1 to ?4 are bound by hand in update_class, so a changed column here needs the
    // same change there.
    std::string update_sql;
    std::string delete_sql;
};

const ClassTable kBowClasses("bow_classes");
const ClassTable kAgeClasses("age_classes");

Result<models::Country> country_from_row(db::Columns columns) {
    return read_fields<models::Country>(columns, models::kCountryFields);
}

// Expects the columns in kClassFields order, which ClassTable::select produces for both tables. A
// query with a column list of its own would need another reader.
Result<models::ClassRecord> class_from_row(db::Columns columns) {
    return read_fields<models::ClassRecord>(columns, models::kClassFields);
}

template <class T, class FromRow>
Result<std::vector<T>> list_by_tournament(Database& db, const std::string& sql, const std::string& tournament_id,
                                          FromRow&& from_row) {
    // The guard is declared before the statement and so is destroyed after it: the rows are read
    // and the statement is gone by the time the lock is released.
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
    // Takes the connection instead of the Database because the caller still holds the guard. The
    // read thus falls under the same lock as the update before it.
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
    // The lock comes before the id and the timestamp are made, so a create that had to wait is
    // stamped with the time it got its turn, not the time it was asked for.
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
    // Copied instead of asking the clock again, so that a new row has exactly equal times and any
    // difference between them means a later update.
    record.updated_at = record.created_at;
    auto statement = db::Statement::prepare(guard->connection(), table.insert_sql);
    PASS_ON_FAILURE(statement);
    bind_fields(*statement, models::kClassFields, record);
    PASS_ON_FAILURE(statement->run());
    // The record is returned as it was bound, without a re-read. A column value changed by the
    // database itself on insert would not show up here.
    return record;
}

// A form without a position moves the class to position 0.
Result<models::ClassRecord> update_class(Database& db, const ClassTable& table, std::string id,
                                         models::ClassFormData data) {
    auto guard = db.lock();
    PASS_ON_FAILURE(guard);
    auto statement = db::Statement::prepare(guard->connection(), table.update_sql);
    PASS_ON_FAILURE(statement);
    // The id is bound last, as it belongs to the WHERE clause. It is not moved from, since the
    // re-read below needs it again.
    statement->bind(1, data.name).bind(2, data.sort_order.value_or(0)).bind(3, models::now_timestamp()).bind(4, id);
    PASS_ON_FAILURE(statement->run());
    // The form carries neither the tournament id nor the creation time, so the full record has to
    // come from the table.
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
    // Same rule as in create_class: one clock reading serves both times.
    country.updated_at = country.created_at;
    auto statement = db::Statement::prepare(guard->connection(), kCountryInsertSql);
    PASS_ON_FAILURE(statement);
    bind_fields(*statement, models::kCountryFields, country);
    PASS_ON_FAILURE(statement->run());
    return country;
}

Result<models::Country> update_country(Database& db, std::string id, models::CountryFormData data) {
    auto guard = db.lock();
    PASS_ON_FAILURE(guard);
    auto statement = db::Statement::prepare(guard->connection(), kCountryUpdateSql);
    PASS_ON_FAILURE(statement);
    // Fills the placeholders from ?1 in the order of kCountryFormFields, the list the statement
    // was built from. The time and the id follow by number in the next line.
    bind_fields(*statement, models::kCountryFormFields, data);
    statement->bind(kCountryUpdateTime, models::now_timestamp()).bind(kCountryUpdateTime + 1, id);
    PASS_ON_FAILURE(statement->run());
    return reread(guard->connection(), kCountryByIdSql, id, country_from_row);
}

Result<void> delete_country(Database& db, std::string id) { return delete_by_id(db, kCountryDeleteSql, id); }

// From here on the bow class and age class functions are the same pairs of calls. Passing the
// wrong ClassTable would still compile, as both tables share one type.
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
