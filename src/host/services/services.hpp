#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <vector>

#include "host/acl.hpp"
#include "host/answer.hpp"

namespace app_lib::host {

class App;

// One call of a platform service, after the permission set has granted it.
struct ServiceCall {
    App& app;
    std::string command;  // the full name, "plugin:dialog|save"
    nlohmann::json args;
    std::string window_label;
    acl::Scope scope;  // the union of the grants' scopes
    Respond respond;
};

struct ServiceCommand {
    std::string_view name;
    void (*run)(ServiceCall& call);
};

// Each service's commands, one list per file of services/.
extern const std::vector<ServiceCommand> app_commands;
extern const std::vector<ServiceCommand> window_commands;
extern const std::vector<ServiceCommand> dialog_commands;
extern const std::vector<ServiceCommand> fs_commands;
extern const std::vector<ServiceCommand> shell_commands;
extern const std::vector<ServiceCommand> http_commands;
extern const std::vector<ServiceCommand> process_commands;

// Decides a "plugin:" call with the permission set and runs it: refused with
// "Command {} not allowed by ACL", "Command {} not found" when granted but
// not implemented here.
void run_service(App& app, const std::string& name, std::string_view body, const std::string& window_label,
                 Respond respond);

// Helpers for the services' arguments: a missing or mistyped member gives
// an error text naming the command and the key.
Result<std::string> text_arg(std::string_view command, const nlohmann::json& object, std::string_view key);
std::string optional_text(const nlohmann::json& object, std::string_view key);
// The member's value when it is a boolean, otherwise `fallback`.
bool optional_flag(const nlohmann::json& object, std::string_view key, bool fallback);

}  // namespace app_lib::host
