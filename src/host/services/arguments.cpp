/*
 * Reads members out of a command's JSON arguments: a required text fails with a message, while
 * optional values fall back to a default.
 */
#include "host/services/services.hpp"

namespace app_lib::host {

Result<std::string> text_arg(std::string_view command, const nlohmann::json& object, std::string_view key) {
    // Anything but an object counts as having no members, so it ends in the same error as a
    // missing key.
    const auto member = object.is_object() ? object.find(key) : object.end();
    if (member == object.end() || !member->is_string()) {
        return fail("invalid args `" + std::string(key) + "` for command `" + std::string(command) + "`: expected a string");
    }
    return member->get<std::string>();
}

std::string optional_text(const nlohmann::json& object, std::string_view key) {
    const auto member = object.is_object() ? object.find(key) : object.end();
    return member != object.end() && member->is_string() ? member->get<std::string>() : std::string();
}

bool optional_flag(const nlohmann::json& object, std::string_view key, bool fallback) {
    // Only a JSON boolean counts: 1 or "true" gives the fallback.
    const auto member = object.is_object() ? object.find(key) : object.end();
    return member != object.end() && member->is_boolean() ? member->get<bool>() : fallback;
}

}  // namespace app_lib::host
