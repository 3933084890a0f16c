#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "models/input_records.hpp"
#include "result.hpp"

namespace app_lib::commands {

// Parses a command's argument text. Text that is not JSON gives a discarded
// value, which, like any value that is not an object, has no keys.
nlohmann::json parse_arguments(std::string_view args_json);

// Decodes one argument kind from a JSON value: std::string, int32_t, the five
// form records, or std::vector<models::ParticipantFormData>.
template <class T>
Result<T> decode_value(const nlohmann::json& value);

// Takes the argument `key` of `command` out of the arguments; a failure is
// "invalid args `{key}` for command `{command}`: {detail}".
template <class T>
Result<T> decode_argument(const nlohmann::json& args, std::string_view command, std::string_view key) {
    auto frame = [&](const std::string& detail) {
        return fail("invalid args `" + std::string(key) + "` for command `" + std::string(command) + "`: " + detail);
    };
    auto member = args.is_object() ? args.find(key) : args.end();
    if (member == args.end()) {
        return frame("command " + std::string(command) + " missing required key " + std::string(key));
    }
    auto value = decode_value<T>(*member);
    if (!value) return frame(value.error());
    return value;
}

}  // namespace app_lib::commands
