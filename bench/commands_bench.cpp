// Each command, called through the dispatcher as the interface calls it,
// beside the same work done by bare SQLite on the same file: the same SELECT
// stepped to its end without building records or JSON, the same INSERTs in
// one transaction, the same UPDATE; the whole list read in pieces stands
// beside one call of the whole list. The table printed at the end gives
// command time / the time beside it per size, and how each grows from the
// smallest size (4.0 is linear for 2,500 -> 10,000), from the medians of the
// repetitions. Repetitions run in shuffled order, so a command and its
// SQLite twin meet the same load on a busy machine rather than taking turns
// at it one after the other.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "commands/dispatch.hpp"
#include "commands/participants.hpp"
#include "commands/reports.hpp"
#include "db/connection.hpp"
#include "db/schema.hpp"
#include "models/ids.hpp"

namespace {

namespace fs = std::filesystem;
using app_lib::db::Connection;
using app_lib::db::Statement;
using app_lib::db::connection::Database;

// Listed smallest first: print_ratios takes the first size that has both times as the base for
// growth. Each size also names one shared database, built when a piece of work first asks for it.
constexpr int kSizes[] = {2500, 10000};
// Reading the whole list in pieces is linear or it is not; the larger sizes
// show which.
constexpr int kPieceSizes[] = {2500, 10000, 20000, 50000};
// All the piece sizes are multiples of 500, so the last full piece doesn't end the reading. 2,500
// participants take five full answers and a sixth, empty one that shows the end.
constexpr int kPieceLength = 500;
// The same for both tournament sizes, so the growth shown for imports comes from the rows already
// in the table, not from a longer batch. The label in kWork repeats this number as text.
constexpr int kImportRecords = 2500;
constexpr int kBowClasses = 7;
constexpr int kAgeClasses = 5;
// Indexed with % 3 in build_tournament and import_records, so the list must keep three entries or
// those places must change with it.
constexpr const char* kGenders[] = {"male", "female", "diverse"};

// Ends the process with status 1 instead of returning, which lets callers use a value right after
// the check.
[[noreturn]] void die(const std::string& what) {
    std::fprintf(stderr, "benchmark set-up failed: %s\n", what.c_str());
    std::exit(1);
}

// Unwraps a result by moving the value out, so it also works for types that can't be copied, such
// as connections. A Result<void> goes to the plain overload below, as C++ prefers a non-template
// function when both match equally well.
template <class T>
T must(app_lib::Result<T> result, const char* what) {
    if (!result) die(std::string(what) + ": " + result.error());
    return std::move(result).value();
}

void must(app_lib::Result<void> result, const char* what) {
    if (!result) die(std::string(what) + ": " + result.error());
}

// One database file with one tournament of `size` participants spread over
// 7 bow classes x 5 age classes x 3 genders, opened the way the program opens it.
struct Tournament {
    fs::path folder;
    // Takes over the connection that filled the file. Commands reach it through dispatch and the
    // SQLite twins through lock(), so both sides work on the same open database. It has to be
    // closed before the folder is deleted.
    std::unique_ptr<Database> db;
    std::string id;
    std::string import_target;  // an empty second tournament that imports go into
    // Ids in the order the rows were inserted; the score work walks this list to pick the row to
    // update.
    std::vector<std::string> participants;
    std::vector<std::string> bow_classes;
    std::vector<std::string> age_classes;
};

// Binds each value as text, the first to ?1, the second to ?2 and so on, and prepares the SQL anew
// at each call. That is good enough for the few rows set up here; the participants have their own
// statement that is reused. The SQL doubles as the label in an error message.
void insert(Connection& connection, const char* sql, const std::vector<std::string>& values) {
    auto statement = must(Statement::prepare(connection, sql), sql);
    // SQLite counts parameters from 1 and the vector from 0, hence i + 1.
    for (size_t i = 0; i < values.size(); ++i) statement.bind(static_cast<int>(i + 1), values[i]);
    must(statement.run(), sql);
}

std::unique_ptr<Tournament> build_tournament(int size) {
    auto t = std::make_unique<Tournament>();
    // A writable array, because mkdtemp replaces the X characters in place with the name it chose.
    char pattern[] = "/tmp/velmora-bench-XXXXXX";
    if (!mkdtemp(pattern)) die("temporary folder");
    t->folder = pattern;
    auto connection = must(app_lib::db::connection::open_connection(t->folder / "data" / "3vavived.db"), "open");
    must(app_lib::db::schema::init_schema(connection), "schema");
    // One transaction around the whole set-up. Without it SQLite would commit after every INSERT,
    // and filling the larger sizes would take far longer.
    must(connection.execute_batch("BEGIN"), "begin");

    const char* tournament_sql =
        "INSERT INTO tournaments (id, name, location, date, organizer, tournament_director, referee)"
        " VALUES (?1, ?2, 'Wald', '2025-05-01', 'Verein', 'Leitung', 'Richter')";
    t->id = app_lib::models::new_id();
    t->import_target = app_lib::models::new_id();
    insert(connection, tournament_sql, {t->id, "Benchmark"});
    insert(connection, tournament_sql, {t->import_target, "Import"});
    for (int i = 0; i < kBowClasses; ++i) {
        t->bow_classes.push_back(app_lib::models::new_id());
        insert(connection, "INSERT INTO bow_classes (id, tournament_id, name) VALUES (?1, ?2, ?3)",
               {t->bow_classes.back(), t->id, "Bogen " + std::to_string(i)});
    }
    for (int i = 0; i < kAgeClasses; ++i) {
        t->age_classes.push_back(app_lib::models::new_id());
        insert(connection, "INSERT INTO age_classes (id, tournament_id, name) VALUES (?1, ?2, ?3)",
               {t->age_classes.back(), t->id, "Klasse " + std::to_string(i)});
    }
    // One country shared by all the participants. Its id isn't kept in the Tournament, as nothing
    // outside this function asks for it.
    const std::string country = app_lib::models::new_id();
    insert(connection, "INSERT INTO countries (id, tournament_id, name, abbreviation, flag_code) VALUES (?1, ?2, ?3, ?4, ?5)",
           {country, t->id, "\u00d6sterreich", "AT", "at"});

    // ?17 and ?18 are used twice, so the stored total is the sum of the two rounds without a
    // nineteenth value to bind.
    auto participant = must(
        Statement::prepare(connection,
                           "INSERT INTO participants (id, tournament_id, first_name, last_name, club, country_id,"
                           " bow_class_id, age_class_id, gender, is_guest, is_paid, is_active, count_20s_r1,"
                           " count_18s_r1, count_20s_r2, count_18s_r2, score_round1, score_round2, score_total)"
                           " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18,"
                           " ?17 + ?18)"),
        "participant insert");
    // The last names are scattered so that stored order and name order differ and sorting has real
    // work to do. 7919 shares no factor with 1000, so any 1,000 participants in a row get 1,000
    // different last names, and at 2,500 each name occurs two or three times. The product stays
    // inside an int up to an i of 271,181, well above the largest size.
    for (int i = 0; i < size; ++i) {
        t->participants.push_back(app_lib::models::new_id());
        // SQLite takes new bindings only on a statement that has been reset since its last step.
        participant.reset();
        // The classes and genders turn like the wheels of a counter: bow class fastest, then age
        // class every 7, then gender every 35, so all 105 combinations come up in turn. For i = 40
        // that is bow class 5, age class 0 and "female"; the participant is a paid, active guest
        // named Nachname760 with rounds of 230 and 120, so a total of 350.
        participant.bind(1, t->participants.back())
            .bind(2, t->id)
            .bind(3, "Vorname" + std::to_string(i))
            .bind(4, "Nachname" + std::to_string((i * 7919) % 1000))
            .bind(5, "Verein " + std::to_string(i % 40))
            .bind(6, country)
            .bind(7, t->bow_classes[i % kBowClasses])
            .bind(8, t->age_classes[(i / kBowClasses) % kAgeClasses])
            .bind(9, kGenders[(i / (kBowClasses * kAgeClasses)) % 3])
            .bind(10, i % 20 == 0)
            .bind(11, i % 10 != 1)
            .bind(12, i % 50 != 2)
            .bind(13, int32_t{i % 11})
            .bind(14, int32_t{i % 7})
            .bind(15, int32_t{(i / 3) % 11})
            .bind(16, int32_t{(i / 5) % 7})
            .bind(17, int32_t{100 + (i * 37) % 150})
            .bind(18, int32_t{100 + (i * 53) % 150});
        must(participant.run(), "participant");
    }
    // The checkpoint has to come after the COMMIT, as SQLite can't run one inside an open write
    // transaction. It moves the set-up's pages from the log into the database file and empties the
    // log, so the first timed work doesn't inherit them.
    must(connection.execute_batch("COMMIT; PRAGMA wal_checkpoint(TRUNCATE);"), "commit");
    t->db = std::make_unique<Database>(std::move(connection));
    return t;
}

// Holds the databases already built, by number of participants. It is a function so that main can
// walk the same map at the end and remove the folders.
std::map<int, std::unique_ptr<Tournament>>& tournaments() {
    static std::map<int, std::unique_ptr<Tournament>> built;
    return built;
}

// Called ahead of the timed loops, so building isn't measured, and sizes filtered out on the
// command line are never built. Repetitions share the database: scores written by one run are
// still there in the next.
Tournament& tournament(int size) {
    // operator[] puts an empty pointer in the map for a new size; since slot is a reference, the
    // assignment below fills that very entry.
    auto& slot = tournaments()[size];
    if (!slot) slot = build_tournament(size);
    return *slot;
}

std::string args(const nlohmann::json& value) { return value.dump(); }

// Tells two failures apart: no answer at all for a name the dispatcher doesn't know, and an answer
// that isn't ok and whose text says why. Either one marks the run as failed, and is_representative
// then keeps its time out of the table.
void call(Database& db, const char* name, const std::string& arguments, benchmark::State& state) {
    auto answer = app_lib::commands::dispatch(db, name, arguments);
    if (!answer || !answer->ok) {
        state.SkipWithError(answer ? answer->text.c_str() : "unknown command");
        return;
    }
    benchmark::DoNotOptimize(answer->text.data());
}

// Steps a statement to its end, touching every column as a reader would.
void step_all(Connection& connection, const std::string& sql, const std::string& tournament_id) {
    // Prepared on each call, so the cost of compiling the SQL is part of every timed iteration.
    auto statement = must(Statement::prepare(connection, sql), "select");
    statement.bind(1, tournament_id);
    for (;;) {
        auto row = must(statement.step(), "step");
        if (!row) break;
        sqlite3_stmt* raw = statement.get();
        for (int c = 0; c < sqlite3_column_count(raw); ++c) {
            // The type is asked first because reading a number as text would make SQLite convert
            // it, work that doesn't belong in the comparison. Everything else is read as an
            // integer, which gives 0 for NULL.
            if (sqlite3_column_type(raw, c) == SQLITE_TEXT) {
                benchmark::DoNotOptimize(sqlite3_column_text(raw, c));
            } else {
                benchmark::DoNotOptimize(sqlite3_column_int64(raw, c));
            }
        }
    }
}

// The guard lives in the caller's optional, so the lock is still held after this returns. The
// reference may be used only as long as that guard exists.
Connection& locked_connection(Database& db, std::optional<Database::Guard>& guard) {
    guard.emplace(must(db.lock(), "lock"));
    return guard->connection();
}

// ---- the five pieces of work, each as command and as bare SQLite ----

void report_command(benchmark::State& state, int size) {
    auto& t = tournament(size);
    const std::string arguments = args({{"tournamentId", t.id}, {"reportType", "overall"}});
    for (auto _ : state) call(*t.db, "generate_report", arguments, state);
}

void report_sqlite(benchmark::State& state, int size) {
    auto& t = tournament(size);
    // The SQL comes from the report code itself, so a change to the report's SELECT reaches this
    // side too.
    const std::string sql = *app_lib::commands::reports::report_select("overall");
    std::optional<Database::Guard> guard;
    Connection& connection = locked_connection(*t.db, guard);
    for (auto _ : state) step_all(connection, sql, t.id);
}

void participants_command(benchmark::State& state, int size) {
    auto& t = tournament(size);
    const std::string arguments = args({{"tournamentId", t.id}});
    for (auto _ : state) call(*t.db, "get_participants", arguments, state);
}

void participants_sqlite(benchmark::State& state, int size) {
    auto& t = tournament(size);
    // Only the column list and joins are shared with the program. The filter and order are written
    // out here and have to follow the command's if those change. The rowid settles ties between
    // equal names.
    const std::string sql = app_lib::commands::participants::participant_select() +
                            " WHERE p.tournament_id = ?1 ORDER BY p.last_name, p.first_name, p.rowid";
    std::optional<Database::Guard> guard;
    Connection& connection = locked_connection(*t.db, guard);
    for (auto _ : state) step_all(connection, sql, t.id);
}

// The whole list as the pages' workers read it: piece after piece, each going
// on after the last participant of the one before. The records are counted
// and the last id taken from the answer's text, as parsing it would cost more
// than the command.
void pieces_command(benchmark::State& state, int size) {
    auto& t = tournament(size);
    // Counts records by how each one begins, so it depends on id being the first member and on the
    // writer putting no spaces in. Text inside a record can't match by accident, since JSON
    // escapes its quotes.
    constexpr std::string_view kRecordStart = "{\"id\":\"";
    // Ids are cut out at this fixed length; one of another length would give a wrong place to go
    // on from.
    constexpr size_t kIdLength = 36;
    for (auto _ : state) {
        // Built afresh for every pass, so that the "after" of the previous pass is gone and
        // reading starts at the beginning again.
        nlohmann::json arguments = {{"tournamentId", t.id}, {"limit", kPieceLength}, {"order", "stored"}};
        for (;;) {
            auto answer = app_lib::commands::dispatch(*t.db, "get_participants", arguments.dump());
            if (!answer || !answer->ok) {
                state.SkipWithError(answer ? answer->text.c_str() : "unknown command");
                break;
            }
            const std::string_view text = answer->text;
            int records = 0;
            size_t last = std::string_view::npos;
            for (size_t at = text.find(kRecordStart); at != std::string_view::npos;
                 at = text.find(kRecordStart, at + 1)) {
                ++records;
                last = at;
            }
            // Has to stand before last is used: an empty piece leaves last at npos.
            if (records < kPieceLength) break;
            // Copied into a string because text only views the answer, which is gone when this
            // round of the loop ends.
            arguments["after"] = std::string(text.substr(last + kRecordStart.size(), kIdLength));
        }
    }
}

void stats_command(benchmark::State& state, int size) {
    auto& t = tournament(size);
    const std::string arguments = args({{"tournamentId", t.id}});
    for (auto _ : state) call(*t.db, "get_participant_stats", arguments, state);
}

void stats_sqlite(benchmark::State& state, int size) {
    auto& t = tournament(size);
    // All the counts come from one scan and one result row. A NULL in a flag fails the comparison
    // and counts as 0.
    const std::string sql =
        "SELECT COUNT(*), SUM(CASE WHEN is_active = 1 THEN 1 ELSE 0 END),"
        " SUM(CASE WHEN is_active = 0 THEN 1 ELSE 0 END), SUM(CASE WHEN is_guest = 1 THEN 1 ELSE 0 END),"
        " SUM(CASE WHEN has_license = 1 THEN 1 ELSE 0 END), SUM(CASE WHEN is_paid = 1 THEN 1 ELSE 0 END),"
        " SUM(CASE WHEN is_paid = 0 THEN 1 ELSE 0 END), SUM(CASE WHEN checked_in = 1 THEN 1 ELSE 0 END)"
        " FROM participants WHERE tournament_id = ?1";
    std::optional<Database::Guard> guard;
    Connection& connection = locked_connection(*t.db, guard);
    for (auto _ : state) step_all(connection, sql, t.id);
}

nlohmann::json import_records() {
    nlohmann::json records = nlohmann::json::array();
    for (int i = 0; i < kImportRecords; ++i) {
        records.push_back({{"first_name", "Vorname" + std::to_string(i)},
                           {"last_name", "Nachname" + std::to_string(i)},
                           {"club", "Verein " + std::to_string(i % 40)},
                           {"gender", kGenders[i % 3]},
                           {"has_license", true},
                           {"is_guest", false},
                           {"is_active", true},
                           {"is_paid", i % 2 == 0},
                           {"paid_amount", 25.0},
                           {"email", "person" + std::to_string(i) + "@example.com"},
                           {"count_20s_r1", i % 11},
                           {"count_18s_r1", i % 7},
                           {"score_total", 200 + i % 200}});
    }
    return records;
}

// Imports go into the empty second tournament, emptied again outside the
// timing, so every round inserts into a table of the same size. The log is
// copied into the file there too: otherwise the round whose commit fills the
// log past the engine's mark pays for copying it, and which round that is,
// the command's or SQLite's, comes down to chance.
void clear_imports(Tournament& t, benchmark::State& state) {
    state.PauseTiming();
    auto guard = must(t.db->lock(), "lock");
    auto statement = must(Statement::prepare(guard.connection(), "DELETE FROM participants WHERE tournament_id = ?1"),
                          "delete");
    statement.bind(1, t.import_target);
    must(statement.run(), "delete");
    must(guard.connection().execute_batch("PRAGMA wal_checkpoint(TRUNCATE)"), "checkpoint");
    state.ResumeTiming();
}

void import_command(benchmark::State& state, int size) {
    auto& t = tournament(size);
    // The records are turned into text once, before timing. The command still receives them as
    // text, while the SQLite side reads from a document already in memory.
    const std::string arguments = args({{"tournamentId", t.import_target}, {"participants", import_records()}});
    for (auto _ : state) {
        call(*t.db, "import_participants", arguments, state);
        clear_imports(t, state);
    }
}

void import_sqlite(benchmark::State& state, int size) {
    auto& t = tournament(size);
    const nlohmann::json records = import_records();
    // ?15 fills both the first round and the total, with the second round 0, so the two agree. ?16
    // fills both timestamps.
    const char* sql =
        "INSERT INTO participants (id, tournament_id, first_name, last_name, club, gender, has_license, is_guest,"
        " is_active, is_paid, paid_amount, email, count_20s_r1, count_18s_r1, score_round1, score_round2, score_total,"
        " created_at, updated_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, 0, ?15,"
        " ?16, ?16)";
    for (auto _ : state) {
        {
            // The inner block gives the lock back before clear_imports, which takes it for itself.
            std::optional<Database::Guard> guard;
            Connection& connection = locked_connection(*t.db, guard);
            must(connection.execute_batch("BEGIN DEFERRED"), "begin");
            auto statement = must(Statement::prepare(connection, sql), "insert");
            const std::string now = app_lib::models::now_timestamp();
            for (const auto& r : records) {
                statement.reset();
                statement.bind(1, app_lib::models::new_id())
                    .bind(2, t.import_target)
                    .bind(3, r["first_name"].get_ref<const std::string&>())
                    .bind(4, r["last_name"].get_ref<const std::string&>())
                    .bind(5, r["club"].get_ref<const std::string&>())
                    .bind(6, r["gender"].get_ref<const std::string&>())
                    .bind(7, r["has_license"].get<bool>())
                    .bind(8, r["is_guest"].get<bool>())
                    .bind(9, r["is_active"].get<bool>())
                    .bind(10, r["is_paid"].get<bool>())
                    .bind(11, r["paid_amount"].get<double>())
                    .bind(12, r["email"].get_ref<const std::string&>())
                    .bind(13, r["count_20s_r1"].get<int32_t>())
                    .bind(14, r["count_18s_r1"].get<int32_t>())
                    .bind(15, r["score_total"].get<int32_t>())
                    .bind(16, now);
                must(statement.run(), "insert");
            }
            must(connection.execute_batch("COMMIT"), "commit");
        }
        clear_imports(t, state);
    }
}

void score_command(benchmark::State& state, int size) {
    auto& t = tournament(size);
    size_t next = 0;
    for (auto _ : state) {
        // Read before next moves on in the call below. For next = 299 the counts are 9, 2, 3 and 5
        // and the rounds 299 and 300. Both tournament sizes leave 100 when divided by 300, so a
        // second walk through the list gives the first participant 100 instead of 0 and the update
        // changes the row.
        const int value = static_cast<int>(next % 300);
        call(*t.db, "update_score",
             args({{"id", t.participants[next++ % t.participants.size()]},
                   {"count20sR1", value % 10},
                   {"count18sR1", value % 9},
                   {"count20sR2", value % 8},
                   {"count18sR2", value % 7},
                   {"scoreRound1", value},
                   {"scoreRound2", value + 1}}),
             state);
    }
}

void score_sqlite(benchmark::State& state, int size) {
    auto& t = tournament(size);
    std::optional<Database::Guard> guard;
    Connection& connection = locked_connection(*t.db, guard);
    size_t next = 0;
    for (auto _ : state) {
        const int32_t value = static_cast<int32_t>(next % 300);
        // Prepared inside the loop, and with no BEGIN, so each iteration pays for compiling the
        // statement and for its own commit.
        auto statement = must(Statement::prepare(connection,
                                                 "UPDATE participants SET count_20s_r1=?1, count_18s_r1=?2,"
                                                 " count_20s_r2=?3, count_18s_r2=?4, score_round1=?5,"
                                                 " score_round2=?6, score_total=?7, updated_at=?8 WHERE id=?9"),
                              "update");
        statement.bind(1, int32_t{value % 10})
            .bind(2, int32_t{value % 9})
            .bind(3, int32_t{value % 8})
            .bind(4, int32_t{value % 7})
            .bind(5, value)
            .bind(6, int32_t{value + 1})
            .bind(7, int32_t{2 * value + 1})
            .bind(8, app_lib::models::now_timestamp())
            .bind(9, t.participants[next++ % t.participants.size()]);
        must(statement.run(), "update");
    }
}

// One row of the table. main registers from these entries and print_ratios looks the times up
// through them, so a new entry shows up in both.
struct Work {
    const char* name;
    void (*command)(benchmark::State&, int);
    void (*beside)(benchmark::State&, int);
    std::span<const int> sizes;
};

const Work kWork[] = {
    {"generate_report overall", report_command, report_sqlite, kSizes},
    {"get_participants", participants_command, participants_sqlite, kSizes},
    {"get_participants in pieces", pieces_command, participants_command, kPieceSizes},
    {"get_participant_stats", stats_command, stats_sqlite, kSizes},
    {"import_participants 2500", import_command, import_sqlite, kSizes},
    {"update_score", score_command, score_sqlite, kSizes},
};

// The median of its repetitions stands for a benchmark; a benchmark run
// once has no aggregates and stands for itself.
bool is_representative(const benchmark::BenchmarkReporter::Run& run) {
    using Run = benchmark::BenchmarkReporter::Run;
    // A failed run has no time worth comparing.
    if (run.error_occurred) return false;
    if (run.run_type == Run::RT_Aggregate) return run.aggregate_name == "median";
    // Single runs of a repeated benchmark are left out here, as their median arrives separately.
    return run.repetitions <= 1;
}

// Prints Google Benchmark's own lines and keeps each benchmark's median time
// per iteration for the table of ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs) {
            // Stored under the plain registered name, without the repetition count the library
            // adds when it prints, so that it matches name_of. The time is in the unit set at
            // registration, microseconds.
            if (is_representative(run)) seconds_[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
    }

    void print_ratios() const {
        std::printf("\n%-28s %8s %14s %14s %8s %8s %8s\n", "work", "size", "command", "beside", "ratio", "growth",
                    "beside");
        for (const auto& work : kWork) {
            const double* first = nullptr;
            const double* first_beside = nullptr;
            for (int size : work.sizes) {
                const double* command = find(work.name, "command", size);
                const double* beside = find(work.name, "beside", size);
                // A side that failed or was filtered out on the command line has no time, so the
                // row is dropped.
                if (!command || !beside) continue;
                // The base is the first size with both times, so its own growth is 1.00. If a
                // command takes 2,000 there and 8,400 at the next size, that row shows 4.20.
                if (!first) {
                    first = command;
                    first_beside = beside;
                }
                std::printf("%-28s %8d %14.1f %14.1f %8.2f %8.2f %8.2f\n", work.name, size, *command, *beside,
                            *command / *beside, *command / *first, *beside / *first_beside);
            }
        }
        std::printf(
            "(medians, in microseconds per call; ratio = command / the work beside it: bare SQLite, or one call\n"
            " of the whole list beside the list in pieces; growth = time / time at the smallest size, of the\n"
            " command and of the work beside it)\n");
    }

    // Gives, for example, "get_participants/command/2500". Registration and lookup both go through
    // here; names put together elsewhere wouldn't be found.
    static std::string name_of(const char* work, const char* side, int size) {
        return std::string(work) + "/" + side + "/" + std::to_string(size);
    }

private:
    const double* find(const char* work, const char* side, int size) const {
        auto found = seconds_.find(name_of(work, side, size));
        return found == seconds_.end() ? nullptr : &found->second;
    }

    std::map<std::string, double> seconds_;
};

}  // namespace

int main(int argc, char** argv) {
    // Five shuffled repetitions unless the command line says otherwise: flags
    // given later win.
    std::vector<char*> arguments{argv[0], const_cast<char*>("--benchmark_repetitions=5"),
                                 const_cast<char*>("--benchmark_enable_random_interleaving=true"),
                                 const_cast<char*>("--benchmark_display_aggregates_only=true")};
    arguments.insert(arguments.end(), argv + 1, argv + argc);
    // Counted before the closing null pointer is added, which argv has by convention but argc
    // leaves out.
    int count = static_cast<int>(arguments.size());
    arguments.push_back(nullptr);
    benchmark::Initialize(&count, arguments.data());
    for (const auto& work : kWork) {
        for (int size : work.sizes) {
            benchmark::RegisterBenchmark(RatioReporter::name_of(work.name, "command", size).c_str(), work.command, size)
                ->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark(RatioReporter::name_of(work.name, "beside", size).c_str(), work.beside, size)
                ->Unit(benchmark::kMicrosecond);
        }
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print_ratios();
    benchmark::Shutdown();
    // Holds just the sizes that were really used in this run.
    for (auto& [size, t] : tournaments()) {
        // Closes the database while its files still exist; only then is the folder removed.
        t->db.reset();
        // With an error code remove_all doesn't throw for a file it can't delete, so clean-up
        // can't spoil a finished run.
        std::error_code ignored;
        fs::remove_all(t->folder, ignored);
    }
    return 0;
}
