/*
 * Answers the page's questions about the program's windows, brings one to the front and opens new
 * ones. The handlers for focus, title and maximised state find their window through `target` and
 * answer with an error when there is none. Creating a window checks label, address and duplicates
 * before the app is asked to open it.
 */
#include <nlohmann/json.hpp>

#include "host/app.hpp"
#include "host/services/services.hpp"

namespace app_lib::host {
namespace {

void get_all_windows(ServiceCall& call) { call.respond(json_answer(nlohmann::json(call.app.labels()).dump())); }

// The window named by `label`, or the calling one.
const HostWindow* target(ServiceCall& call) {
    const auto label = optional_text(call.args, "label");
    return call.app.window(label.empty() ? call.window_label : label);
}

void set_focus(ServiceCall& call) {
    const auto* window = target(call);
    if (!window) return call.respond(error_answer("window not found"));
    gtk_window_present(GTK_WINDOW(window->window));
    call.respond(json_answer("null"));
}

void title(ServiceCall& call) {
    const auto* window = target(call);
    if (!window) return call.respond(error_answer("window not found"));
    // GTK gives null for a window without a title, which is answered as an empty string.
    const char* text = gtk_window_get_title(GTK_WINDOW(window->window));
    call.respond(json_answer(nlohmann::json(text ? text : "").dump()));
}

void is_maximized(ServiceCall& call) {
    const auto* window = target(call);
    if (!window) return call.respond(error_answer("window not found"));
    call.respond(json_answer(gtk_window_is_maximized(GTK_WINDOW(window->window)) ? "true" : "false"));
}

// A web-view window on a local page of our origin; a label already in use is refused.
void create_webview_window(ServiceCall& call) {
    // The options may lie under an `options` member or be the arguments themselves.
    const auto& options = call.args.is_object() && call.args.contains("options") ? call.args["options"] : call.args;
    auto label = text_arg(call.command, options, "label");
    if (!label) return call.respond(error_answer(label.error()));
    auto url = text_arg(call.command, options, "url");
    if (!url) return call.respond(error_answer(url.error()));
    std::string path = *url;
    // The slash is part of the match, so a longer host name that merely begins with the origin is
    // not cut. The origin followed by "/a" leaves "/a".
    if (path.rfind(std::string(manifest::origin) + "/", 0) == 0) path.erase(0, manifest::origin.size());
    // A path starting with "//" would be read as the address of another host, so it is refused
    // along with anything that does not start with a slash.
    if (path.empty() || path.front() != '/' || path.rfind("//", 0) == 0) {
        return call.respond(error_answer("only pages of the program can open in a window: " + *url));
    }
    if (call.app.window(*label)) return call.respond(error_answer("a window with label `" + *label + "` already exists"));
    // A missing or non-numeric member gives the fallback, and a fraction is cut off: 640.9 becomes
    // 640.
    const auto number = [&](const char* key, int fallback) {
        const auto member = options.find(key);
        return member != options.end() && member->is_number() ? member->get<int>() : fallback;
    };
    manifest::WindowSpec spec{*label, path, optional_text(options, "title"), number("width", 800), number("height", 600),
                              0, 0, optional_flag(options, "center", true),
                              optional_flag(options, "resizable", true)};
    auto opened = call.app.open_window(spec);
    call.respond(opened ? json_answer("null") : error_answer(opened.error()));
}

}  // namespace

const std::vector<ServiceCommand> window_commands = {
    {"plugin:window|get_all_windows", get_all_windows},
    {"plugin:window|set_focus", set_focus},
    {"plugin:window|title", title},
    {"plugin:window|is_maximized", is_maximized},
    {"plugin:webview|create_webview_window", create_webview_window},
};

}  // namespace app_lib::host
