/*
 * Routes a service call by its full name to the function that runs it. The permission set decides
 * first, so a name without a grant is refused whether or not it exists; then come the lookup, the
 * parsing of the arguments and the handler, which takes over `respond`.
 */
#include "host/services/services.hpp"

#include <map>

#include "commands/arguments.hpp"
#include "host/app.hpp"

namespace app_lib::host {
namespace {

const std::map<std::string_view, void (*)(ServiceCall&)>& implemented() {
    // Built at the first call, since the lists are globals of other source files, whose order of
    // construction is not fixed.
    static const auto table = [] {
        std::map<std::string_view, void (*)(ServiceCall&)> all;
        for (const auto* list : {&app_commands, &window_commands, &dialog_commands, &fs_commands, &shell_commands,
                                 &http_commands, &process_commands}) {
            for (const auto& command : *list) all.emplace(command.name, command.run);
        }
        return all;
    }();
    return table;
}

}  // namespace

void run_service(App& app, const std::string& name, std::string_view body, const std::string& window_label,
                 Respond respond) {
    auto scope = acl::decide(name, {window_label, true});
    if (!scope) {
        respond(error_answer(scope.error()));
        return;
    }
    const auto command = implemented().find(name);
    if (command == implemented().end()) {
        respond(not_found(name));
        return;
    }
    auto args = commands::parse_arguments(name, body);
    if (!args) {
        respond(error_answer(args.error()));
        return;
    }
    ServiceCall call{app, name, std::move(*args), window_label, std::move(scope.value()), std::move(respond)};
    command->second(call);
}

}  // namespace app_lib::host
