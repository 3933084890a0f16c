/*
 * Writes participants into a tournament in bulk, either from records the caller supplies or from a
 * fixed demo set. Both entry points take the database lock, open one transaction, and commit only
 * after the last row, so a failure on the way returns before the commit. Rows go through the
 * insert that participants provides, prepared once and rebound for each record, which applies the
 * same value rules as a single entry. The demo run stores countries and classes first, because its
 * participants refer to them by id and the tables here know them only by name.
 */
#include "commands/import_export.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <optional>
#include <string_view>
#include <utility>

#include "commands/participants.hpp"
#include "models/ids.hpp"

namespace app_lib::commands::import_export {

namespace {

// The imported total goes into round 1 as well, so that an imported row keeps
// score_total = score_round1 + score_round2.
Result<void> insert_imported(db::Statement& insert, std::string_view tournament_id,
                             const models::ParticipantFormData& record, std::string_view now) {
    // The total is clamped here because the insert clamps score_total by the same rule: 120000 is
    // stored as 99999 in both places and -5 as 0. Passing the raw value as round 1 would break the
    // sum for such rows. No existing participant is looked for, so importing a list twice adds its
    // people twice.
    return participants::insert_participant(insert, models::new_id(), tournament_id, record,
                                            {participants::clamp_score(record.score_total), 0}, now);
}

// ---- demo data ----

struct DemoCountry {
    std::string_view name;
    std::string_view abbreviation;
};

// The names are also the keys by which kDemoParticipants refers to a country, compared byte for
// byte. A name changed on one side only raises no error: its participants are stored without a
// country.
constexpr std::array<DemoCountry, 5> kDemoCountries = {{
    {"\u00d6sterreich", "AT"},
    {"Deutschland", "DE"},
    {"Schweiz", "CH"},
    {"Italien", "IT"},
    {"Ungarn", "HU"},
}};

// Position in the list is the sort order.
constexpr std::array<std::string_view, 5> kDemoBowClasses = {"Blankbogen", "Recurve", "Compound", "Langbogen",
                                                             "Instinktiv"};
// Both class lists have five entries because classes_of in seed takes an array of exactly that
// size; a longer list needs that parameter changed as well.
constexpr std::array<std::string_view, 5> kDemoAgeClasses = {"Allgemein", "Jugend", "Junioren", "Senioren", "Master"};

// Rows are filled by position, so the member order must match the columns of kDemoParticipants.
// Two neighbours of the same type, such as the counts, could be swapped without the compiler
// noticing.
struct DemoParticipant {
    std::string_view first_name;
    std::string_view last_name;
    std::string_view club;
    std::string_view gender;
    // This and the two class members hold names, which are turned into ids only when the row is
    // inserted.
    std::string_view country;
    std::string_view bow_class;
    std::string_view age_class;
    int32_t count_20s_r1;
    int32_t count_18s_r1;
    int32_t count_20s_r2;
    int32_t count_18s_r2;
    // Given by hand and not computed from the counts. It must stay within 0 to 99999, or the
    // clamped total would no longer equal the two rounds made from it.
    int32_t total;
    bool guest;
};

constexpr std::string_view kAustria = "\u00d6sterreich";
constexpr std::string_view kLarch = "Demo BSC L\u00e4rche";

// The size has to follow the number of rows: too many rows fail to compile, but too few leave
// blank participants at the end, which would be inserted like the others.
constexpr std::array<DemoParticipant, 21> kDemoParticipants = {{
    {"Lukas", "Berger", "Demo BSC Eiche", "male", kAustria, "Recurve", "Allgemein", 7, 5, 6, 4, 385, false},
    {"Anna", "Huber", "Demo BSC Eiche", "female", kAustria, "Recurve", "Allgemein", 6, 5, 6, 3, 370, false},
    {"Florian", "Wagner", "Demo BSC Tanne", "male", kAustria, "Recurve", "Allgemein", 7, 4, 7, 5, 390, false},
    {"Julia", "Schmidt", "Demo BSC Tanne", "female", "Deutschland", "Compound", "Allgemein", 8, 6, 7, 5, 420, false},
    {"Markus", "Gruber", "Demo BSC Fichte", "male", kAustria, "Compound", "Allgemein", 9, 5, 8, 6, 435, false},
    {"Sabine", "Fischer", "Demo BSC Ahorn", "female", "Deutschland", "Compound", "Allgemein", 7, 5, 7, 4, 395, false},
    {"Thomas", "Bauer", "Demo BSC Ahorn", "male", kAustria, "Blankbogen", "Allgemein", 5, 3, 4, 3, 260, false},
    {"Claudia", "Meier", kLarch, "female", "Schweiz", "Blankbogen", "Allgemein", 4, 4, 5, 3, 275, false},
    {"Stefan", "Pichler", "Demo BSC Ulme", "male", kAustria, "Langbogen", "Allgemein", 4, 3, 3, 3, 245, false},
    {"Katrin", "Weber", "Demo BSC Fichte", "female", "Deutschland", "Langbogen", "Allgemein", 3, 3, 4, 2, 230, false},
    {"Andreas", "Steiner", "Demo BSC Erle", "male", kAustria, "Instinktiv", "Allgemein", 5, 4, 4, 3, 280, false},
    {"Johann", "Moser", kLarch, "male", kAustria, "Blankbogen", "Senioren", 5, 4, 4, 3, 290, false},
    {"Michael", "Hofer", "Demo BSC Esche", "male", kAustria, "Recurve", "Senioren", 6, 5, 6, 4, 365, false},
    {"Maria", "Leitner", "Demo BSC Buche", "female", kAustria, "Recurve", "Senioren", 5, 4, 5, 3, 330, false},
    {"Laura", "Keller", "Demo BSC Buche", "female", "Schweiz", "Recurve", "Junioren", 6, 5, 5, 4, 340, false},
    {"Jonas", "Becker", "Demo BSC Weide", "male", "Deutschland", "Compound", "Junioren", 6, 4, 6, 5, 350, false},
    {"Lena", "Wolf", "Demo BSC Erle", "female", "Deutschland", "Recurve", "Jugend", 5, 4, 5, 3, 305, false},
    {"Felix", "Eder", "Demo BSC Weide", "male", kAustria, "Blankbogen", "Jugend", 4, 4, 4, 3, 255, false},
    {"Georg", "Mayr", "Demo BSC Ulme", "male", kAustria, "Compound", "Master", 7, 6, 7, 5, 410, false},
    {"Marco", "Rossi", "Demo BSC Zeder", "male", "Italien", "Blankbogen", "Allgemein", 5, 3, 4, 3, 260, true},
    {"Eszter", "Nagy", "Demo BSC Birke", "female", "Ungarn", "Compound", "Allgemein", 8, 5, 7, 5, 400, true},
}};

// A domain reserved for examples, so no demo address can reach anyone.
constexpr std::string_view kDemoMailDomain = "example.com";

// OR IGNORE turns a uniqueness conflict into a skipped row, so the run still succeeds and the
// stored row keeps its values. insert_or_reuse binds ?1 and ?2, its callback the rest; ?5 serves
// both timestamps.
constexpr const char* kDemoCountryInsert =
    "INSERT OR IGNORE INTO countries (id, tournament_id, name, abbreviation, created_at, updated_at)\n"
    "             VALUES (?1, ?2, ?3, ?4, ?5, ?5)";
constexpr const char* kDemoBowClassInsert =
    "INSERT OR IGNORE INTO bow_classes (id, tournament_id, name, sort_order, created_at, updated_at)\n"
    "             VALUES (?1, ?2, ?3, ?4, ?5, ?5)";
constexpr const char* kDemoAgeClassInsert =
    "INSERT OR IGNORE INTO age_classes (id, tournament_id, name, sort_order, created_at, updated_at)\n"
    "             VALUES (?1, ?2, ?3, ?4, ?5, ?5)";
constexpr const char* kCountryIdByName = "SELECT id FROM countries WHERE tournament_id = ?1 AND name = ?2";
constexpr const char* kBowClassIdByName = "SELECT id FROM bow_classes WHERE tournament_id = ?1 AND name = ?2";
constexpr const char* kAgeClassIdByName = "SELECT id FROM age_classes WHERE tournament_id = ?1 AND name = ?2";
using IdsByName = std::map<std::string_view, std::string>;

Result<std::string> lookup_id_by_name(const db::Connection& connection, const char* select,
                                      std::string_view tournament_id, std::string_view name) {
    auto statement = db::Statement::prepare(connection, select);
    PASS_ON_FAILURE(statement);
    statement->bind(1, tournament_id).bind(2, name);
    PASS_ON_FAILURE(statement->first_row());
    auto columns = statement->columns();
    std::string id = columns.text(0);
    // Checked after the read, since the status reports on the column access before it.
    PASS_ON_FAILURE(columns.status());
    return id;
}

// Inserts each named row unless the tournament has one of that name, then
// remembers the id that the name stands for, new or existing.
template <class Bind>
Result<IdsByName> insert_or_reuse(const db::Connection& connection, const char* insert_sql, const char* select_sql,
                                  std::string_view tournament_id, size_t count, Bind&& bind_row) {
    auto insert = db::Statement::prepare(connection, insert_sql);
    PASS_ON_FAILURE(insert);
    IdsByName ids;
    for (size_t i = 0; i < count; ++i) {
        // SQLite refuses new bindings on a statement that has run and not been reset, so this has
        // to come before the binds of every round.
        insert->reset();
        insert->bind(1, models::new_id()).bind(2, tournament_id);
        // The callback binds the places from ?3 on and also returns the row's name, which must be
        // the one it bound, or the lookup below asks for another row.
        std::string_view name = bind_row(*insert, i);
        PASS_ON_FAILURE(insert->run());
        // The id is read back instead of keeping the one bound above: if the insert was skipped,
        // that new id names no row and participants would point at nothing.
        auto id = lookup_id_by_name(connection, select_sql, tournament_id, name);
        PASS_ON_FAILURE(id);
        // The key is a view, not a copy, so the names must outlive the map; those passed here lie
        // in constants.
        ids.emplace(name, std::move(*id));
    }
    return ids;
}

// An unknown name gives an absent id, not a failure. The id is copied because several participants
// share one country or class.
std::optional<std::string> id_for(const IdsByName& ids, std::string_view name) {
    auto found = ids.find(name);
    if (found == ids.end()) return std::nullopt;
    return found->second;
}

std::string demo_email(const DemoParticipant& row) {
    std::string email;
    // The cast matters because tolower is undefined for negative values, which a plain char can
    // hold. Letters are lowered byte by byte, which suits the unaccented names in the list.
    for (char c : row.first_name) email += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    email += '.';
    for (char c : row.last_name) email += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    email += '@';
    email += kDemoMailDomain;
    return email;
}

// A demo participant is entered as the form would enter one, active and, but
// for the guests, licensed and paid, with the total split over the two rounds.
Result<void> insert_demo_participants(const db::Connection& connection, std::string_view tournament_id,
                                      std::string_view now, const IdsByName& countries, const IdsByName& bow_classes,
                                      const IdsByName& age_classes) {
    auto insert = db::Statement::prepare(connection, participants::insert_sql());
    PASS_ON_FAILURE(insert);
    for (const auto& row : kDemoParticipants) {
        const models::ParticipantFormData record{
            .first_name = std::string(row.first_name),
            .last_name = std::string(row.last_name),
            .club = std::string(row.club),
            .country_id = id_for(countries, row.country),
            .bow_class_id = id_for(bow_classes, row.bow_class),
            .age_class_id = id_for(age_classes, row.age_class),
            .group_name = std::nullopt,
            .gender = std::string(row.gender),
            .has_license = !row.guest,
            .is_guest = row.guest,
            .is_active = true,
            .is_paid = !row.guest,
            .paid_date = std::nullopt,
            .paid_amount = 25.0,
            .email = demo_email(row),
            .phone = std::nullopt,
            .notes = std::nullopt,
            .count_20s_r1 = row.count_20s_r1,
            .count_18s_r1 = row.count_18s_r1,
            .count_20s_r2 = row.count_20s_r2,
            .count_18s_r2 = row.count_18s_r2,
            .score_total = row.total,
        };
        // Round 2 takes the remainder, so odd totals lose nothing: 385 gives 192 and 193, where
        // halving twice would add up to 384.
        const int32_t round1 = row.total / 2;
        PASS_ON_FAILURE(participants::insert_participant(*insert, models::new_id(), tournament_id, record,
                                                         {round1, row.total - round1}, now));
    }
    return {};
}

Result<void> seed(const db::Connection& connection, std::string_view tournament_id, std::string_view now) {
    auto countries = insert_or_reuse(connection, kDemoCountryInsert, kCountryIdByName, tournament_id,
                                     kDemoCountries.size(), [&](db::Statement& insert, size_t i) {
                                         insert.bind(3, kDemoCountries[i].name)
                                             .bind(4, kDemoCountries[i].abbreviation)
                                             .bind(5, now);
                                         return kDemoCountries[i].name;
                                     });
    PASS_ON_FAILURE(countries);
    // Makes the row callback for either class list; the index becomes the sort order, 0 to 4.
    auto classes_of = [&](const std::array<std::string_view, 5>& names) {
        return [&names, now](db::Statement& insert, size_t i) {
            insert.bind(3, names[i]).bind(4, static_cast<int32_t>(i)).bind(5, now);
            return names[i];
        };
    };
    auto bow_classes = insert_or_reuse(connection, kDemoBowClassInsert, kBowClassIdByName, tournament_id,
                                       kDemoBowClasses.size(), classes_of(kDemoBowClasses));
    PASS_ON_FAILURE(bow_classes);
    auto age_classes = insert_or_reuse(connection, kDemoAgeClassInsert, kAgeClassIdByName, tournament_id,
                                       kDemoAgeClasses.size(), classes_of(kDemoAgeClasses));
    PASS_ON_FAILURE(age_classes);
    return insert_demo_participants(connection, tournament_id, now, *countries, *bow_classes, *age_classes);
}

}  // namespace

Result<int32_t> import_participants(Database& db, std::string tournament_id,
                                    std::vector<models::ParticipantFormData> participants) {
    // Taken before the transaction begins and therefore released after it ends, on early returns
    // too, as locals are destroyed in reverse order.
    auto guard = db.lock();
    PASS_ON_FAILURE(guard);
    const db::Connection& connection = guard->connection();
    auto transaction = db::Transaction::begin(connection);
    PASS_ON_FAILURE(transaction);
    // One timestamp for the whole import, so all its rows carry the same creation time.
    const std::string now = models::now_timestamp();

    auto insert = db::Statement::prepare(connection, participants::insert_sql());
    PASS_ON_FAILURE(insert);
    int32_t count = 0;
    for (const auto& record : participants) {
        PASS_ON_FAILURE(insert_imported(*insert, tournament_id, record, now));
        ++count;
    }
    // The count is answered only once this succeeds; an empty list commits nothing and answers 0.
    PASS_ON_FAILURE(transaction->commit());
    return count;
}

// A second call on the same tournament reuses the countries and classes but adds the 21
// participants again, since they get new ids and are not matched by name.
Result<void> seed_demo_data(Database& db, std::string tournament_id) {
    auto guard = db.lock();
    PASS_ON_FAILURE(guard);
    const db::Connection& connection = guard->connection();
    auto transaction = db::Transaction::begin(connection);
    PASS_ON_FAILURE(transaction);
    // The timestamp is a temporary that lives until seed returns, which covers every view of it
    // taken inside.
    PASS_ON_FAILURE(seed(connection, tournament_id, models::now_timestamp()));
    return transaction->commit();
}

}  // namespace app_lib::commands::import_export
