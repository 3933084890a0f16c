/*
 * Checks how init_schema sets up new database files, brings older ones to version 3 and leaves
 * current and newer ones alone, and what an opened connection permits. Each test works on a file
 * in a folder of its own: it opens the file, brings it into some state with plain SQL, runs
 * init_schema where needed and reads the outcome back as text through rows(). The migration tests
 * share the old layout, the three participants and their counts below, so those constants and the
 * expected rows must change together.
 */
#include <fstream>
#include <string>
#include <vector>

#include "fixture.hpp"

namespace velmora::test {
namespace {

using app_lib::db::Connection;
using app_lib::db::connection::open_connection;
using app_lib::db::schema::init_schema;

// The "data" folder is not made here, so opening has to cope with its absence. A second call with
// the same folder gives another connection to the same file.
Connection open_in(const TempFolder& folder) {
    auto connection = open_connection(folder.path() / "data" / "3vavived.db");
    EXPECT_TRUE(connection) << connection.error();
    return std::move(connection).value();
}

// The batch may hold several statements. A failed ASSERT leaves only this function, so the calling
// test records the failure and goes on.
void run(Connection& connection, const std::string& sql) {
    auto done = connection.execute_batch(sql.c_str());
    ASSERT_TRUE(done) << done.error();
}

// Gives the column names in table order, joined by commas and ended by the newline that rows()
// adds, so callers match the end of the list including that newline. The table name is pasted into
// the SQL.
std::string columns_of(const Connection& connection, const std::string& table) {
    return rows(connection, "SELECT group_concat(name, ',') FROM pragma_table_info('" + table + "')");
}

// The layout of a file written before the country flags, the tournament
// currency, the genders and the hit counts existed.
constexpr const char* kOldLayout = R"sql(
CREATE TABLE tournaments (id TEXT PRIMARY KEY, name TEXT NOT NULL, location TEXT NOT NULL, date TEXT NOT NULL,
    description TEXT, organizer TEXT NOT NULL, tournament_director TEXT NOT NULL, referee TEXT NOT NULL,
    logo_path TEXT, is_active INTEGER NOT NULL DEFAULT 0,
    created_at TEXT NOT NULL DEFAULT (datetime('now')), updated_at TEXT NOT NULL DEFAULT (datetime('now')));
CREATE TABLE countries (id TEXT PRIMARY KEY, tournament_id TEXT NOT NULL, name TEXT NOT NULL,
    abbreviation TEXT NOT NULL, created_at TEXT NOT NULL DEFAULT (datetime('now')),
    updated_at TEXT NOT NULL DEFAULT (datetime('now')));
CREATE TABLE participants (id TEXT PRIMARY KEY, tournament_id TEXT NOT NULL, first_name TEXT NOT NULL,
    last_name TEXT NOT NULL, club TEXT NOT NULL, country_id TEXT, bow_class_id TEXT, age_class_id TEXT,
    group_name TEXT, has_license INTEGER NOT NULL DEFAULT 0, is_guest INTEGER NOT NULL DEFAULT 0,
    is_active INTEGER NOT NULL DEFAULT 1, is_paid INTEGER NOT NULL DEFAULT 0, paid_date TEXT,
    paid_amount REAL DEFAULT 0, email TEXT, phone TEXT, score_round1 INTEGER NOT NULL DEFAULT 0,
    score_round2 INTEGER NOT NULL DEFAULT 0, score_total INTEGER NOT NULL DEFAULT 0, notes TEXT,
    checked_in INTEGER NOT NULL DEFAULT 0, checked_in_at TEXT,
    created_at TEXT NOT NULL DEFAULT (datetime('now')), updated_at TEXT NOT NULL DEFAULT (datetime('now')));
CREATE TABLE settings (key TEXT PRIMARY KEY, value TEXT NOT NULL,
    updated_at TEXT NOT NULL DEFAULT (datetime('now')));
)sql";

// Gender and counts are not named, so these rows fit the old layout as well as the current one.
constexpr const char* kThreeParticipants = R"sql(
INSERT INTO tournaments (id, name, location, date, organizer, tournament_director, referee)
    VALUES ('t1', 'Cup', 'Wald', '2024-05-01', 'Club', 'Dir', 'Ref');
INSERT INTO participants (id, tournament_id, first_name, last_name, club) VALUES
    ('p1', 't1', 'A', 'A', ''), ('p2', 't1', 'B', 'B', ''), ('p3', 't1', 'C', 'C', '');
)sql";

// Counts and genders to put into the migrated columns before the gate runs:
// the gate must clear counts above 50 only, and give "unknown" only to
// missing genders.
constexpr const char* kHitCountsAndGenders = R"sql(
UPDATE participants SET count_20s_r1 = 51, count_18s_r1 = 51, count_20s_r2 = 51, count_18s_r2 = 51,
    gender = NULL WHERE id = 'p1';
UPDATE participants SET count_20s_r1 = 50, count_18s_r1 = 50, count_20s_r2 = 50, count_18s_r2 = 50,
    gender = '' WHERE id = 'p2';
UPDATE participants SET count_20s_r1 = 7, count_18s_r1 = 8, count_20s_r2 = 9, count_18s_r2 = 10,
    gender = 'female' WHERE id = 'p3';
)sql";

// quote() keeps NULL, the empty text and a real value apart, which would otherwise be hard to tell
// in the output.
constexpr const char* kParticipantState =
    "SELECT id, count_20s_r1, count_18s_r1, count_20s_r2, count_18s_r2, quote(gender) FROM participants ORDER BY id";

TEST(SchemaTest, FreshFileGetsTablesIndexesSettingsAndWriteAheadLog) {
    // The folder is declared before the connection, so it is destroyed after it, when the file is
    // no longer open.
    TempFolder folder;
    Connection connection = open_in(folder);
    ASSERT_TRUE(init_schema(connection));

    EXPECT_TRUE(std::filesystem::exists(folder.path() / "data" / "3vavived.db"));
    // The catalogue lists tables in the order they were created, so this also pins the order in
    // the schema batch.
    EXPECT_EQ(rows(connection, "SELECT group_concat(name, ',') FROM sqlite_master WHERE type = 'table'"),
              "tournaments,countries,bow_classes,age_classes,participants,settings\n");
    // The name filter leaves out the indexes that SQLite makes by itself for primary keys and
    // unique constraints.
    EXPECT_EQ(rows(connection, "SELECT group_concat(name, ',') FROM sqlite_master WHERE type = 'index' "
                               "AND name LIKE 'idx_%'"),
              "idx_participants_tournament,idx_participants_active,idx_participants_scores,"
              "idx_countries_tournament,idx_bow_classes_tournament,idx_age_classes_tournament,"
              "idx_tournaments_active\n");
    // A new file has the later columns at the end as well, so its column order is the same as that
    // of a migrated file.
    EXPECT_TRUE(columns_of(connection, "participants")
                    .ends_with("updated_at,gender,count_20s_r1,count_18s_r1,count_20s_r2,count_18s_r2\n"));
    EXPECT_EQ(rows(connection, "SELECT key, value FROM settings ORDER BY key"),
              "auto_backup|true\ncurrency|EUR\ndefault_entry_fee|0\nfullscreen|false\nlanguage|de\n"
              "schema_version|3\ntheme|light\n");
    // The write-ahead log is a property of the file, while foreign keys, the busy timeout and the
    // cache size hold only for a connection and must be set on each. The timeout is in
    // milliseconds; a negative cache size counts KiB, so this is 32 MiB.
    EXPECT_EQ(rows(connection, "PRAGMA journal_mode"), "wal\n");
    EXPECT_EQ(rows(connection, "PRAGMA foreign_keys"), "1\n");
    EXPECT_EQ(rows(connection, "PRAGMA busy_timeout"), "5000\n");
    EXPECT_EQ(rows(connection, "PRAGMA cache_size"), "-32768\n");
}

TEST(SchemaTest, RunningAgainOnACurrentFileChangesNothing) {
    TempFolder folder;
    Connection connection = open_in(folder);
    ASSERT_TRUE(init_schema(connection));
    // The row holds just what a migration would change, a count of 51 and an empty gender, so a
    // needless run would show. The old updated_at does the same for the settings: even writing
    // back an equal value would renew it.
    run(connection, "INSERT INTO tournaments (id, name, location, date, organizer, tournament_director, referee) "
                    "VALUES ('t1', 'Cup', 'Wald', '2024-05-01', 'Club', 'Dir', 'Ref');"
                    "INSERT INTO participants (id, tournament_id, first_name, last_name, club, gender, "
                    "count_20s_r1) VALUES ('p1', 't1', 'A', 'A', '', '', 51);"
                    "UPDATE settings SET value = 'dark' WHERE key = 'theme';"
                    "UPDATE settings SET updated_at = '2000-01-01 00:00:00';");
    const std::string settings = rows(connection, "SELECT key, value, updated_at FROM settings ORDER BY key");
    const std::string participants = rows(connection, kParticipantState);

    // Two more runs show that neither the first repeat nor the one after it leaves a trace.
    ASSERT_TRUE(init_schema(connection));
    ASSERT_TRUE(init_schema(connection));

    EXPECT_EQ(rows(connection, "SELECT key, value, updated_at FROM settings ORDER BY key"), settings);
    EXPECT_EQ(rows(connection, kParticipantState), participants);
}

// A second copy of the program starts while the first holds the write lock
// (a long restore, say): on a current file its set-up only reads, so it never
// waits for that lock; here it may not wait at all.
TEST(SchemaTest, ACurrentFileIsSetUpBesideAWriterWithoutItsLock) {
    TempFolder folder;
    Connection first = open_in(folder);
    ASSERT_TRUE(init_schema(first));
    // BEGIN IMMEDIATE takes the write lock at once, and the open transaction holds it until the
    // COMMIT at the end.
    run(first, "BEGIN IMMEDIATE; UPDATE settings SET value = 'dark' WHERE key = 'theme';");
    Connection second = open_in(folder);
    // With a timeout of 0, a statement that needs the taken lock fails at once instead of waiting,
    // so any write in the set-up would become an error here.
    run(second, "PRAGMA busy_timeout=0;");
    auto set_up = init_schema(second);
    EXPECT_TRUE(set_up) << set_up.error();
    run(first, "COMMIT;");
}

TEST(SchemaTest, OlderFilesAreMigratedToVersionThree) {
    struct Case {
        const char* label;
        const char* version_row;
    };
    // A missing version row and one that is not a number both count as an older file. "SELECT 1"
    // only fills the place where the other cases insert a row.
    const std::vector<Case> cases = {
        {"version 2", "INSERT INTO settings (key, value) VALUES ('schema_version', '2')"},
        {"no version row", "SELECT 1"},
        {"version not a number", "INSERT INTO settings (key, value) VALUES ('schema_version', 'three')"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case needs a file of its own, as the set-up changes the version it starts from.
        TempFolder folder;
        Connection connection = open_in(folder);
        run(connection, kOldLayout);
        run(connection, kThreeParticipants);
        run(connection, c.version_row);
        // The migrated columns come first so the old counts can be set before
        // the migration proper: add them the way the first ALTERs do.
        run(connection,
            "ALTER TABLE participants ADD COLUMN gender TEXT;"
            "ALTER TABLE participants ADD COLUMN count_20s_r1 INTEGER NOT NULL DEFAULT 0;"
            "ALTER TABLE participants ADD COLUMN count_18s_r1 INTEGER NOT NULL DEFAULT 0;"
            "ALTER TABLE participants ADD COLUMN count_20s_r2 INTEGER NOT NULL DEFAULT 0;"
            "ALTER TABLE participants ADD COLUMN count_18s_r2 INTEGER NOT NULL DEFAULT 0;");
        run(connection, kHitCountsAndGenders);

        auto migrated = init_schema(connection);
        ASSERT_TRUE(migrated) << migrated.error();

        // 51 is above the limit and becomes 0, while 50 is still allowed and stays. Both NULL and
        // the empty gender become "unknown"; p3 has nothing to mend and keeps its values.
        EXPECT_EQ(rows(connection, kParticipantState),
                  "p1|0|0|0|0|'unknown'\np2|50|50|50|50|'unknown'\np3|7|8|9|10|'female'\n");
        EXPECT_EQ(rows(connection, "SELECT value FROM settings WHERE key = 'schema_version'"), "3\n");
        // The missing defaults are added beside the version row, and a version row that was
        // already there is updated, not doubled.
        EXPECT_EQ(rows(connection, "SELECT count(*) FROM settings"), "7\n");
        // Only participants got its columns by hand above, so these two must come from the
        // migration itself. The existing tournament takes EUR as its currency.
        EXPECT_TRUE(columns_of(connection, "countries").ends_with(",flag_code\n"));
        EXPECT_TRUE(columns_of(connection, "tournaments").ends_with(",currency\n"));
        EXPECT_EQ(rows(connection, "SELECT currency FROM tournaments"), "EUR\n");
    }
}

TEST(SchemaTest, FileWithoutTheNewColumnsGetsThemAtTheEnd) {
    TempFolder folder;
    Connection connection = open_in(folder);
    run(connection, kOldLayout);
    run(connection, kThreeParticipants);

    ASSERT_TRUE(init_schema(connection));

    EXPECT_TRUE(columns_of(connection, "participants")
                    .ends_with("updated_at,gender,count_20s_r1,count_18s_r1,count_20s_r2,count_18s_r2\n"));
    // The counts start at 0 for existing rows, and the gender, which has no value in the new
    // column, is filled with "unknown" in the same run.
    EXPECT_EQ(rows(connection, kParticipantState),
              "p1|0|0|0|0|'unknown'\np2|0|0|0|0|'unknown'\np3|0|0|0|0|'unknown'\n");
}

TEST(SchemaTest, NewerVersionIsLeftAloneButMissingDefaultsAreWritten) {
    TempFolder folder;
    Connection connection = open_in(folder);
    ASSERT_TRUE(init_schema(connection));
    run(connection, kThreeParticipants);
    // A count of 51 and a missing gender are put into a file that claims version 4. A migration
    // run by mistake would clear the one and fill the other.
    run(connection, kHitCountsAndGenders);
    // The three changes cover the three outcomes: the higher version keeps its value and time, the
    // changed language is not reset, and the deleted theme comes back with its default.
    run(connection, "UPDATE settings SET value = '4', updated_at = '2000-01-01 00:00:00' "
                    "WHERE key = 'schema_version';"
                    "UPDATE settings SET value = 'en' WHERE key = 'language';"
                    "DELETE FROM settings WHERE key = 'theme';");
    const std::string participants = rows(connection, kParticipantState);

    ASSERT_TRUE(init_schema(connection));

    EXPECT_EQ(rows(connection, kParticipantState), participants);
    EXPECT_EQ(rows(connection, "SELECT value, updated_at FROM settings WHERE key = 'schema_version'"),
              "4|2000-01-01 00:00:00\n");
    EXPECT_EQ(rows(connection, "SELECT key, value FROM settings WHERE key IN ('theme', 'language') ORDER BY key"),
              "language|en\ntheme|light\n");
}

// A gate query that cannot run says nothing about the file's version; taking
// it as "old file" would clear the hit counts of a current file.
TEST(SchemaTest, FailingVersionQueryFailsAndMigratesNothing) {
    TempFolder folder;
    Connection connection = open_in(folder);
    ASSERT_TRUE(init_schema(connection));
    run(connection, kThreeParticipants);
    // The counts of 51 are what a mistaken migration would clear, so they have to be in place
    // before the settings table is broken.
    run(connection, kHitCountsAndGenders);
    // A settings table of a foreign layout: the gate query cannot be prepared.
    run(connection, "DROP TABLE settings; CREATE TABLE settings (key TEXT PRIMARY KEY);");
    const std::string participants = rows(connection, kParticipantState);

    auto result = init_schema(connection);

    ASSERT_FALSE(result);
    // The engine's message is passed on as it is. The next check shows that the failure came
    // before any participant was changed.
    EXPECT_EQ(result.error(), "no such column: value");
    EXPECT_EQ(rows(connection, kParticipantState), participants);
}

TEST(SchemaTest, SchemaBatchFailureIsReported) {
    TempFolder folder;
    Connection connection = open_in(folder);
    // A table of this name already exists but has only an id, so the set-up does not create it
    // anew, and the first statement that needs tournament_id fails.
    run(connection, "CREATE TABLE participants (id TEXT PRIMARY KEY)");

    auto result = init_schema(connection);

    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), "no such column: tournament_id");
}

TEST(SchemaTest, DeletesCascadeToATournamentsRowsAndClearParticipantReferences) {
    TempFolder folder;
    Connection connection = open_in(folder);
    ASSERT_TRUE(init_schema(connection));
    // Both tournaments have an "Austria", which is allowed because country names must be unique
    // only within a tournament.
    run(connection, "INSERT INTO tournaments (id, name, location, date, organizer, tournament_director, referee) "
                    "VALUES ('t1', 'Cup', 'Wald', '2024-05-01', 'Club', 'Dir', 'Ref'),"
                    "       ('t2', 'Cup 2', 'Wald', '2024-06-01', 'Club', 'Dir', 'Ref');"
                    "INSERT INTO countries (id, tournament_id, name, abbreviation) VALUES "
                    "    ('c1', 't1', 'Austria', 'AUT'), ('c2', 't2', 'Austria', 'AUT');"
                    "INSERT INTO bow_classes (id, tournament_id, name) VALUES ('b1', 't1', 'Compound');"
                    "INSERT INTO age_classes (id, tournament_id, name) VALUES ('a1', 't1', 'U18');"
                    "INSERT INTO participants (id, tournament_id, first_name, last_name, club, country_id, "
                    "    bow_class_id, age_class_id) VALUES ('p1', 't1', 'A', 'A', '', 'c1', 'b1', 'a1');");
    // The abbreviation differs from that of c1, so the name alone causes the clash. For a failed
    // statement rows() returns the engine's message, which is compared here.
    EXPECT_EQ(rows(connection, "INSERT INTO countries (id, tournament_id, name, abbreviation) "
                               "VALUES ('c3', 't1', 'Austria', 'AT')"),
              "UNIQUE constraint failed: countries.tournament_id, countries.name");

    // Deleting a country or a class clears the reference and keeps the participant; the age class
    // was not deleted and stays set.
    run(connection, "DELETE FROM countries WHERE id = 'c1'; DELETE FROM bow_classes WHERE id = 'b1';");
    EXPECT_EQ(rows(connection, "SELECT id, quote(country_id), quote(bow_class_id), age_class_id FROM participants"),
              "p1|NULL|NULL|a1\n");

    // The delete takes the participant and the age class along, while c2 of the other tournament
    // remains.
    run(connection, "DELETE FROM tournaments WHERE id = 't1'");
    EXPECT_EQ(rows(connection, "SELECT (SELECT count(*) FROM participants), (SELECT count(*) FROM age_classes), "
                               "(SELECT group_concat(id) FROM countries)"),
              "0|0|c2\n");
}

TEST(SchemaTest, UnopenablePathIsTheEnginesError) {
    TempFolder folder;
    // An ordinary file stands where a folder is needed, so the path below it can neither be
    // created nor opened. The caller still gets the engine's message and not one about the folder.
    std::filesystem::path blocked = folder.path() / "blocked";
    { std::ofstream(blocked) << "a file where the data folder should be"; }
    auto connection = open_connection(blocked / "data" / "3vavived.db");
    ASSERT_FALSE(connection);
    EXPECT_EQ(connection.error(), "unable to open database file");
}

// Every connection takes the engine's safeguards for files from elsewhere: no
// hand-written schema, no extension, no function of a schema that reaches out.
TEST(SchemaTest, ConnectionsRefuseWhatAFileFromElsewhereCouldAskOf) {
    TempFolder folder;
    Connection connection = open_in(folder);
    // init_schema is not called in this test, so these settings come from opening the connection
    // alone.
    EXPECT_EQ(rows(connection, "PRAGMA trusted_schema"), "0\n");
    // In the first batch it is the UPDATE that fails: the switch before it raises no error but has
    // no effect. In the second, loading is refused as such, before it matters that the path
    // doesn't exist.
    const std::pair<const char*, const char*> refused[] = {
        {"PRAGMA writable_schema=ON; UPDATE sqlite_schema SET sql = 'CREATE TABLE settings (key)' WHERE name = 'settings';",
         "table sqlite_master may not be modified"},
        {"SELECT load_extension('/nonexistent/extension');", "not authorized"},
    };
    for (const auto& [sql, message] : refused) {
        auto done = connection.execute_batch(sql);
        // The batch must have failed before its error can be read, hence the stop here.
        ASSERT_FALSE(done) << sql;
        EXPECT_EQ(done.error(), message);
    }
}

}  // namespace
}  // namespace velmora::test
