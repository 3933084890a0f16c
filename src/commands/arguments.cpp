#include "commands/arguments.hpp"

#include "models/json_values.hpp"

namespace app_lib::commands {

using nlohmann::json;
using models::ParticipantFormData;

namespace {

Error invalid_arguments(std::string_view command, const std::string& problem) {
    return fail("invalid args for command `" + std::string(command) + "`: " + problem);
}

}  // namespace

Result<void> check_nesting(std::string_view command, std::string_view args_json) {
    size_t depth = 0;
    bool in_string = false;
    bool escaped = false;
    for (char c : args_json) {
        if (in_string) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                in_string = false;
            }
        } else if (c == '"') {
            in_string = true;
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
    if (auto nesting = check_nesting(command, args_json); !nesting) return std::move(nesting).take_error();
    json args = json::parse(args_json.begin(), args_json.end(), nullptr, false);
    if (args.is_discarded()) return invalid_arguments(command, "the arguments are not valid JSON");
    return args;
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
template Result<models::CountryFormData> decode_value(const json&);
template Result<models::AgeClassFormData> decode_value(const json&);
template Result<models::BowClassFormData> decode_value(const json&);
template Result<std::vector<ParticipantFormData>> decode_value(const json&);

}  // namespace app_lib::commands
