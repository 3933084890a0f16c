#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "models/input_records.hpp"
#include "result.hpp"

namespace app_lib::commands {

// Arrays and objects of a call nested deeper than this are refused unread:
// reading, copying and freeing such a value recurse once per level.
inline constexpr size_t kMaxNesting = 256;

// Refuses, with "invalid args for command `{command}`: ...", an argument
// text whose arrays and objects nest deeper than kMaxNesting. Looks at the
// bytes only, so it can run before anything parses them.
Result<void> check_nesting(std::string_view command, std::string_view args_json);

// Parses a command's argument text, an empty one as no arguments; text nested
// too deep or not valid JSON (broken syntax, invalid UTF-8, a number beyond
// the double range) is refused.
Result<nlohmann::json> parse_arguments(std::string_view command, std::string_view args_json);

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
