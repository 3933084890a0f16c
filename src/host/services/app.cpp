/*
 * Answers the page's questions for the program's version and name, each as a quoted JSON string,
 * through a table that pairs command names with handlers.
 */
#include <nlohmann/json.hpp>

#include "host/manifest.hpp"
#include "host/services/services.hpp"

namespace app_lib::host {
namespace {

void version(ServiceCall& call) { call.respond(json_answer(nlohmann::json(manifest::version).dump())); }
void name(ServiceCall& call) { call.respond(json_answer(nlohmann::json(manifest::product_name).dump())); }

}  // namespace

const std::vector<ServiceCommand> app_commands = {
    {"plugin:app|version", version},
    {"plugin:app|name", name},
};

}  // namespace app_lib::host
