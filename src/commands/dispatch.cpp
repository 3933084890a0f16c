/*
 * Turns a command name and its JSON argument text into an answer text. A table built once maps the
 * name to a handler, which parses the text, decodes the keyed arguments into the types of the
 * body's signature, calls the body and encodes its result as JSON. The argument types come from
 * the function pointer at compile time, so a table line gives just the body, the name and the
 * keys. The participant import has a handler of its own that skips the parsed document. Refused
 * arguments and failed bodies alike end as an answer with ok false, whose text the database may
 * then replace.
 */
#include "commands/dispatch.hpp"

#include <algorithm>
#include <array>
#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "commands/arguments.hpp"
#include "commands/classifications.hpp"
#include "commands/import_export.hpp"
#include "commands/participants.hpp"
#include "commands/reports.hpp"
#include "commands/restore.hpp"
#include "commands/settings.hpp"
#include "commands/system.hpp"
#include "commands/tournaments.hpp"
#include "db/backup.hpp"
#include "models/json_text.hpp"
#include "models/records.hpp"

namespace app_lib::commands {

namespace {

using db::connection::Database;
using nlohmann::json;

// Result encoders, one per result kind. Records use their own writers.
void encode(std::string& out, bool value) { out += value ? "true" : "false"; }
// The plain overloads must stand above the optional and vector templates. Those call encode on
// types from other namespaces, so an overload declared further down would not be found.
void encode(std::string& out, int32_t value) { out += std::to_string(value); }
// Pass a std::string, not a literal: a char pointer converts to bool in preference to std::string,
// so a literal would be written as true.
void encode(std::string& out, const std::string& text) { models::write_string(out, text); }
void encode(std::string& out, const models::Tournament& v) { models::serialize_tournament(out, v); }
void encode(std::string& out, const models::Country& v) { models::serialize_country(out, v); }
void encode(std::string& out, const models::ClassRecord& v) { models::serialize_class(out, v); }
void encode(std::string& out, const models::Participant& v) { models::serialize_participant(out, v); }
void encode(std::string& out, const models::ParticipantStats& v) { models::serialize_participant_stats(out, v); }

// The member names are the map's own keys, known only at run time, unlike the records with their
// own writers.
void encode(std::string& out, const settings::SettingsMap& settings) {
    models::JsonObject object(out);
    for (const auto& [key, value] : settings) object.named_member(key, value);
}

template <class T>
void encode(std::string& out, const std::optional<T>& value) {
    // A present value is written just as it would be without the optional, so 5 gives 5 and an
    // empty one gives null.
    if (value) {
        encode(out, *value);
    } else {
        out += "null";
    }
}

template <class T>
void encode(std::string& out, const std::vector<T>& items) {
    // The lambda is needed because encode names a set of overloads, which cannot be passed as a
    // function by itself.
    models::write_list(out, items, [](std::string& o, const T& item) { encode(o, item); });
}

// What a body's signature says: whether it takes the database state, the
// kinds of its keyed arguments, and the kind of its result.
template <class Body>
struct BodyTraits;
// Chosen over the general form below whenever the first parameter is Database&, as the more
// specialized match. For create_country it yields Country as Value and a tuple of std::string and
// CountryFormData as Arguments; the database is left out because it has no key.
template <class R, class... A>
struct BodyTraits<Result<R> (*)(Database&, A...)> {
    static constexpr bool uses_database = true;
    using Value = R;
    using Arguments = std::tuple<std::remove_cvref_t<A>...>;
};
// For bodies without the database parameter. References and const are stripped here too, so a
// const std::string& parameter is decoded into a std::string of its own.
template <class R, class... A>
struct BodyTraits<Result<R> (*)(A...)> {
    static constexpr bool uses_database = false;
    using Value = R;
    using Arguments = std::tuple<std::remove_cvref_t<A>...>;
};

// A body's result as the call's answer.
template <class R>
CommandAnswer answer(Result<R> result) {
    // The error text goes out as it is, without JSON quoting.
    if (!result) return {false, result.error()};
    // The branches are picked at compile time, so a result of type void or JsonText needs no
    // encode overload.
    if constexpr (std::is_void_v<R>) {
        return {true, "null"};
    } else if constexpr (std::is_same_v<R, models::JsonText>) {
        // The body has already written JSON here. Encoding it as a string would quote it a second
        // time.
        return {true, std::move(result.value().text)};
    } else {
        models::KeptText out;
        encode(out.text(), result.value());
        return {true, out.copy()};
    }
}

// Decodes the keyed arguments in order (the first failure is the answer and
// the body does not run), calls the body, encodes its value.
template <auto Body, size_t N, size_t... I>
CommandAnswer run(Database& db, std::string_view name, const json& args,
                  const std::array<std::string_view, N>& keys, std::index_sequence<I...>) {
    using Traits = BodyTraits<decltype(Body)>;
    // An empty slot means not decoded yet. For a parameter that is itself optional the slot holds
    // an optional inside an optional: the outer one is filled once decoding succeeds, even when
    // the inner one is empty because the argument was left out.
    std::tuple<std::optional<std::tuple_element_t<I, typename Traits::Arguments>>...> decoded;
    std::optional<std::string> failure;
    // Run once per key, from left to right, by the comma fold below. A body without keys leaves it
    // uncalled, hence the attribute.
    [[maybe_unused]] auto take = [&](auto& slot, std::string_view key) {
        // Later keys are passed over once one has failed, which keeps the first error as the
        // answer.
        if (failure) return;
        using T = typename std::remove_reference_t<decltype(slot)>::value_type;
        auto value = decode_argument<T>(args, name, key);
        if (value) {
            slot = std::move(value).value();
        } else {
            failure = value.error();
        }
    };
    (take(std::get<I>(decoded), keys[I]), ...);
    // Past this point each slot is filled, which the dereferences below rely on.
    if (failure) return {false, *failure};

    // The lambda is called on the spot, so that either branch can hand its Result to answer. The
    // decoded values are moved into the body, as the slots are not used again.
    return answer([&] {
        if constexpr (Traits::uses_database) {
            return Body(db, std::move(*std::get<I>(decoded))...);
        } else {
            return Body(std::move(*std::get<I>(decoded))...);
        }
    }());
}

struct Command {
    // A view, not a copy: the name must outlive the table, which the string literals in
    // command_table do.
    std::string_view name;
    std::function<CommandAnswer(Database&, std::string_view args_json)> handler;
};

// One table line per command: the body, then its argument keys in reading order.
template <auto Body, class... Keys>
Command command(std::string_view name, Keys... keys) {
    using Traits = BodyTraits<decltype(Body)>;
    // Checks the number of keys but not their order. Swapping "id" and "data" of update_country
    // would compile and then try to decode the data object as the id.
    static_assert(sizeof...(Keys) == std::tuple_size_v<typename Traits::Arguments>, "one key per body argument");
    std::array<std::string_view, sizeof...(Keys)> key_list{std::string_view(keys)...};
    // Name and keys are captured by value because the handler runs long after this function has
    // returned.
    return {name, [name, key_list](Database& db, std::string_view args_json) {
                // Runs for commands without keys as well, so broken JSON is refused even where no
                // argument would be read. Keys that the command does not name are ignored.
                auto args = parse_arguments(name, args_json);
                if (!args) return CommandAnswer{false, args.error()};
                return run<Body>(db, name, *args, key_list, std::make_index_sequence<sizeof...(Keys)>{});
            }};
}

// An import carries thousands of records: they go from the text straight
// into form records, never through a document of the whole call.
Command import_command(std::string_view name) {
    return {name, [name](Database& db, std::string_view args_json) {
                // The two keys are fixed inside the reader, which is why the table line for this
                // command lists none.
                auto args = read_import_arguments(name, args_json);
                if (!args) return CommandAnswer{false, args.error()};
                return answer(import_export::import_participants(db, std::move(args->tournament_id),
                                                                 std::move(args->participants)));
            }};
}

const std::vector<Command>& command_table() {
    // Built on the first call, once even if several threads arrive together, and only read
    // afterwards. Names must be unique, because the lookup stops at the first match.
    static const std::vector<Command> table = {
        command<&system::init_database>("init_database"),
        command<&system::check_database_exists>("check_database_exists"),
        command<&system::get_exe_dir>("get_exe_dir"),
        command<&tournaments::get_tournaments>("get_tournaments"),
        command<&tournaments::get_active_tournament>("get_active_tournament"),
        command<&tournaments::create_tournament>("create_tournament", "data"),
        command<&tournaments::update_tournament>("update_tournament", "id", "data"),
        command<&tournaments::delete_tournament>("delete_tournament", "id"),
        command<&tournaments::set_active_tournament>("set_active_tournament", "id"),
        command<&participants::get_participants>("get_participants", "tournamentId", "after", "limit", "order"),
        command<&participants::get_participant>("get_participant", "id"),
        command<&participants::create_participant>("create_participant", "tournamentId", "data"),
        command<&participants::update_participant>("update_participant", "id", "data", "read"),
        command<&participants::delete_participant>("delete_participant", "id"),
        command<&participants::get_participant_stats>("get_participant_stats", "tournamentId"),
        command<&participants::check_in_participant>("check_in_participant", "id"),
        command<&participants::check_out_participant>("check_out_participant", "id"),
        command<&participants::get_distinct_clubs>("get_distinct_clubs", "tournamentId"),
        command<&classifications::get_countries>("get_countries", "tournamentId"),
        command<&classifications::create_country>("create_country", "tournamentId", "data"),
        command<&classifications::update_country>("update_country", "id", "data"),
        command<&classifications::delete_country>("delete_country", "id"),
        command<&classifications::get_bow_classes>("get_bow_classes", "tournamentId"),
        command<&classifications::create_bow_class>("create_bow_class", "tournamentId", "data"),
        command<&classifications::update_bow_class>("update_bow_class", "id", "data"),
        command<&classifications::delete_bow_class>("delete_bow_class", "id"),
        command<&classifications::get_age_classes>("get_age_classes", "tournamentId"),
        command<&classifications::create_age_class>("create_age_class", "tournamentId", "data"),
        command<&classifications::update_age_class>("update_age_class", "id", "data"),
        command<&classifications::delete_age_class>("delete_age_class", "id"),
        command<&participants::update_score>("update_score", "id", "count20sR1", "count18sR1", "count20sR2",
                                            "count18sR2", "scoreRound1", "scoreRound2", "read"),
        command<&reports::generate_report>("generate_report", "tournamentId", "reportType"),
        command<&settings::get_setting>("get_setting", "key"),
        command<&settings::set_setting>("set_setting", "key", "value"),
        command<&settings::get_all_settings>("get_all_settings"),
        command<&db::backup::create_backup>("create_backup", "path"),
        command<&restore::restore_backup>("restore_backup", "path"),
        import_command("import_participants"),
        command<&import_export::seed_demo_data>("seed_demo_data", "tournamentId"),
    };
    return table;
}

}  // namespace

std::optional<CommandAnswer> dispatch(Database& db, std::string_view name, std::string_view args_json) {
    const auto& table = command_table();
    // The name must match exactly, including case. The scan is linear over a few dozen entries.
    auto entry = std::find_if(table.begin(), table.end(), [&](const Command& c) { return c.name == name; });
    if (entry == table.end()) return std::nullopt;
    CommandAnswer answer = entry->handler(db, args_json);
    // The engine only knows that a commit was refused; why, the database says.
    if (!answer.ok) {
        // Asked after any failure, refused arguments included. When the database has no refusal to
        // report, the handler's own text stays.
        if (auto refusal = db.refusal()) answer.text = std::move(*refusal);
    }
    return answer;
}

std::string command_not_found(std::string_view name) { return "Command " + std::string(name) + " not found"; }

}  // namespace app_lib::commands
