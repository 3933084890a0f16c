#include "commands/arguments.hpp"

#include "models/json_values.hpp"

namespace app_lib::commands {

using nlohmann::json;
using models::ParticipantFormData;

json parse_arguments(std::string_view args_json) {
    return json::parse(args_json.begin(), args_json.end(), nullptr, false);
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
