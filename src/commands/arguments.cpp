#include "commands/arguments.hpp"

#include <optional>
#include <utility>

#include "models/json_values.hpp"

namespace app_lib::commands {

using nlohmann::json;
using models::ParticipantFormData;

namespace {

Error invalid_arguments(std::string_view command, const std::string& problem) {
    return fail("invalid args for command `" + std::string(command) + "`: " + problem);
}

// A quote after an odd run of backslashes is part of the string. The run
// cannot reach past the string's opening quote.
bool is_escaped(std::string_view text, size_t quote) {
    size_t backslashes = 0;
    while (text[quote - 1 - backslashes] == '\\') ++backslashes;
    return backslashes % 2 == 1;
}

Error not_json(std::string_view command) { return invalid_arguments(command, "the arguments are not valid JSON"); }

// Parser events of a whole argument text: keeps the value of "tournamentId"
// and hands the value of "participants" to a record reader. A repeated key
// starts over, as the parsed object keeps its last value.
class ImportArgumentsReader {
public:
    bool null() { return value(json(nullptr)); }
    bool boolean(bool v) { return value(json(v)); }
    bool number_integer(json::number_integer_t v) { return value(json(v)); }
    bool number_unsigned(json::number_unsigned_t v) { return value(json(v)); }
    bool number_float(json::number_float_t v, const json::string_t&) { return value(json(v)); }
    bool string(json::string_t& v) { return value(json(std::move(v))); }
    // JSON text holds no binary values; the parser's interface asks for the event all the same.
    bool binary(json::binary_t&) { return true; }
    bool start_object(size_t) { return open(true); }
    bool start_array(size_t) { return open(false); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }
    bool parse_error(size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

    bool key(json::string_t& name) {
        if (depth_ == 1) {
            member_ = name == kTournamentId ? Member::tournament_id
                      : name == kParticipants ? Member::participants
                                              : Member::other;
        } else if (member_ == Member::participants) {
            participants_->key(name);
        }
        return true;
    }

    Result<ImportArguments> take(std::string_view command) && {
        if (!tournament_id_) return missing_argument(command, kTournamentId);
        auto tournament_id = decode_value<std::string>(*tournament_id_);
        if (!tournament_id) return invalid_argument(command, kTournamentId, tournament_id.error());
        if (!participants_) return missing_argument(command, kParticipants);
        auto participants = std::move(*participants_).take();
        if (!participants) return invalid_argument(command, kParticipants, participants.error());
        return ImportArguments{std::move(tournament_id).value(), std::move(participants).value()};
    }

private:
    static constexpr std::string_view kTournamentId = "tournamentId";
    static constexpr std::string_view kParticipants = "participants";
    enum class Member { other, tournament_id, participants };

    // Only a member's value at depth 1 starts a new value; deeper events
    // belong to the value of the member being read.
    bool value(json&& v) {
        if (depth_ == 1 && member_ == Member::tournament_id) {
            tournament_id_ = std::move(v);
        } else if (member_ == Member::participants) {
            if (depth_ == 1) participants_.emplace();
            participants_->scalar(std::move(v));
        }
        return true;
    }

    // A container stands in as an empty one of its kind: the text argument
    // refuses it by kind alone.
    bool open(bool is_object) {
        if (depth_ == 1 && member_ == Member::tournament_id) {
            tournament_id_ = is_object ? json::object() : json::array();
        } else if (depth_ >= 1 && member_ == Member::participants) {
            if (depth_ == 1) participants_.emplace();
            participants_->open(is_object);
        }
        ++depth_;
        return true;
    }

    bool close() {
        --depth_;
        if (depth_ >= 1 && member_ == Member::participants) participants_->close();
        return true;
    }

    size_t depth_ = 0;
    Member member_ = Member::other;
    std::optional<json> tournament_id_;
    std::optional<models::ParticipantListReader> participants_;
};

}  // namespace

Error invalid_argument(std::string_view command, std::string_view key, const std::string& detail) {
    return fail("invalid args `" + std::string(key) + "` for command `" + std::string(command) + "`: " + detail);
}

Error missing_argument(std::string_view command, std::string_view key) {
    return invalid_argument(command, key, "command " + std::string(command) + " missing required key " + std::string(key));
}

Result<void> check_nesting(std::string_view command, std::string_view args_json) {
    size_t depth = 0;
    for (size_t at = 0; at < args_json.size(); ++at) {
        const char c = args_json[at];
        if (c == '"') {
            // Strings are most of an import's text: jump from quote to quote.
            size_t end = args_json.find('"', at + 1);
            while (end != std::string_view::npos && is_escaped(args_json, end)) end = args_json.find('"', end + 1);
            if (end == std::string_view::npos) return {};
            at = end;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxNesting) {
                return invalid_arguments(command, "the arguments are nested deeper than " +
                                                      std::to_string(kMaxNesting) + " levels");
            }
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return {};
}

Result<json> parse_arguments(std::string_view command, std::string_view args_json) {
    if (args_json.empty()) return json::object();
    PASS_ON_FAILURE(check_nesting(command, args_json));
    json args = json::parse(args_json.begin(), args_json.end(), nullptr, false);
    if (args.is_discarded()) return not_json(command);
    return args;
}

Result<ImportArguments> read_import_arguments(std::string_view command, std::string_view args_json) {
    ImportArgumentsReader reader;
    // An empty text is an empty object, as for every other command.
    if (!args_json.empty()) {
        PASS_ON_FAILURE(check_nesting(command, args_json));
        if (!json::sax_parse(args_json.begin(), args_json.end(), &reader)) return not_json(command);
    }
    return std::move(reader).take(command);
}

template <class T>
Result<T> decode_value(const json& value) {
    if constexpr (std::is_same_v<T, std::string>) {
        return models::read_text(value);
    } else if constexpr (std::is_same_v<T, int32_t>) {
        return models::read_int32(value);
    } else if constexpr (std::is_same_v<T, std::vector<ParticipantFormData>>) {
        return models::read_participant_list(value);
    } else {
        return models::read_form<T>(value);
    }
}

template Result<std::string> decode_value(const json&);
template Result<int32_t> decode_value(const json&);
template Result<models::TournamentFormData> decode_value(const json&);
template Result<models::ParticipantFormData> decode_value(const json&);
template Result<models::ScoreValues> decode_value(const json&);
template Result<models::CountryFormData> decode_value(const json&);
template Result<models::AgeClassFormData> decode_value(const json&);
template Result<models::BowClassFormData> decode_value(const json&);
template Result<std::vector<ParticipantFormData>> decode_value(const json&);

}  // namespace app_lib::commands
