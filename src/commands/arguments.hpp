#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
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
// form records, the score values, or std::vector<models::ParticipantFormData>.
template <class T>
Result<T> decode_value(const nlohmann::json& value);

// "invalid args `{key}` for command `{command}`: {detail}"
Error invalid_argument(std::string_view command, std::string_view key, const std::string& detail);
// The refusal of an argument that is not there.
Error missing_argument(std::string_view command, std::string_view key);

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

// Takes the argument `key` of `command` out of the arguments. An optional
// argument that is left out or null is absent.
template <class T>
Result<T> decode_argument(const nlohmann::json& args, std::string_view command, std::string_view key) {
    auto member = args.is_object() ? args.find(key) : args.end();
    if constexpr (IsOptional<T>::value) {
        if (member == args.end() || member->is_null()) return T{};
        auto value = decode_value<typename T::value_type>(*member);
        if (!value) return invalid_argument(command, key, value.error());
        return T{std::move(value).value()};
    } else {
        if (member == args.end()) return missing_argument(command, key);
        auto value = decode_value<T>(*member);
        if (!value) return invalid_argument(command, key, value.error());
        return value;
    }
}

struct ImportArguments {
    std::string tournament_id;
    std::vector<models::ParticipantFormData> participants;
};

// The answer of parse_arguments followed by decode_argument of "tournamentId"
// and then "participants", read from the parser's events: an import of
// thousands of records is never built as a document and freed again.
Result<ImportArguments> read_import_arguments(std::string_view command, std::string_view args_json);

}  // namespace app_lib::commands
