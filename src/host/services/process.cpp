#include "host/app.hpp"
#include "host/services/services.hpp"

namespace app_lib::host {
namespace {

// Answers first, so the page's promise settles before the loop ends.
void exit(ServiceCall& call) {
    const auto code = call.args.is_object() ? call.args.find("code") : call.args.end();
    const int exit_code = code != call.args.end() && code->is_number_integer() ? code->get<int>() : 0;
    call.respond(json_answer("null"));
    call.app.quit(exit_code);
}

}  // namespace

const std::vector<ServiceCommand> process_commands = {
    {"plugin:process|exit", exit},
};

}  // namespace app_lib::host
