#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "db/connection.hpp"

namespace app_lib::commands {

// The answer to one command call: on success `text` is the compact JSON value,
// on failure it is the error text itself (not JSON-encoded).
struct CommandAnswer {
    bool ok;
    std::string text;
};

// Routes one call by its exact name. Answers std::nullopt when the name is not
// one of the program's commands; the caller then answers "Command {} not found".
// A body's exception goes on to the caller, which answers it where it crosses
// into its thread or loop; a body that held the lock has set its failed mark.
std::optional<CommandAnswer> dispatch(db::connection::Database& db, std::string_view name,
                                      std::string_view args_json);

// The caller's answer for a name that dispatch declines: "Command {} not found".
std::string command_not_found(std::string_view name);

}  // namespace app_lib::commands
