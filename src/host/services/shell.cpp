/*
 * Passes the `path` argument and the calling window's label to the app's `open_externally`, and
 * answers null or the error that comes back.
 */
#include "host/app.hpp"
#include "host/services/services.hpp"

namespace app_lib::host {
namespace {

void open(ServiceCall& call) {
    auto url = text_arg(call.command, call.args, "path");
    if (!url) return call.respond(error_answer(url.error()));
    auto opened = call.app.open_externally(*url, call.window_label);
    call.respond(opened ? json_answer("null") : error_answer(opened.error()));
}

}  // namespace

const std::vector<ServiceCommand> shell_commands = {
    {"plugin:shell|open", open},
};

}  // namespace app_lib::host
