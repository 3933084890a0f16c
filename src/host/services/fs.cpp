#include <glib.h>

#include <nlohmann/json.hpp>

#include "db/connection.hpp"
#include "host/app.hpp"
#include "host/services/file_access.hpp"
#include "host/services/services.hpp"

namespace app_lib::host {
namespace {

// Where the file really lies, if the scope or a dialog admits it; never in
// the database's folder, which the save dialogs' starting folder holds.
Result<file_access::Place> admitted_place(ServiceCall& call) {
    auto path = text_arg(call.command, call.args, "path");
    PASS_ON_FAILURE(path);
    const auto database = db::connection::db_path();
    return file_access::admit(*path, call.scope, {call.app.folders(), call.app.chosen_paths(), database});
}

// g_base64_decode skips what it can't read, so a damaged text would be
// written as a shorter file and reported as written.
bool is_base64(const std::string& text) {
    if (text.size() % 4 != 0) return false;
    const auto padding = text.find_first_of('=');
    if (padding != std::string::npos && (padding + 2 < text.size() || text.find_first_not_of('=', padding) != std::string::npos)) {
        return false;
    }
    const auto body = text.substr(0, padding == std::string::npos ? text.size() : padding);
    return body.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/") == std::string::npos;
}

void write_file(ServiceCall& call) {
    auto place = admitted_place(call);
    if (!place) return call.respond(error_answer(place.error()));
    auto data = text_arg(call.command, call.args, "data");
    if (!data) return call.respond(error_answer(data.error()));
    if (!is_base64(*data)) return call.respond(error_answer("invalid base64 data for " + place->shown));
    gsize size = 0;
    g_autofree guchar* bytes = g_base64_decode(data->c_str(), &size);
    auto written = file_access::replace_file(*place, std::string_view(reinterpret_cast<const char*>(bytes), size));
    call.respond(written ? json_answer("null") : error_answer(written.error()));
}

void read_file(ServiceCall& call) {
    auto place = admitted_place(call);
    if (!place) return call.respond(error_answer(place.error()));
    auto bytes = file_access::read_regular_file(*place);
    if (!bytes) return call.respond(error_answer(bytes.error()));
    g_autofree gchar* encoded = g_base64_encode(reinterpret_cast<const guchar*>(bytes->data()), bytes->size());
    call.respond(json_answer(nlohmann::json(std::string(encoded)).dump()));
}

// The grant of mkdir carries no scope of its own: a folder may be made
// wherever the interface may write a file, so a proposed folder can exist
// before a save dialog opens in it.
void make_directory(ServiceCall& call) {
    auto write_scope = acl::decide("plugin:fs|write_file", {call.window_label, true});
    if (!write_scope) return call.respond(error_answer(write_scope.error()));
    call.scope = std::move(write_scope).value();
    auto place = admitted_place(call);
    if (!place) return call.respond(error_answer(place.error()));
    const bool recursive = optional_flag(call.args.value("options", nlohmann::json::object()), "recursive", false);
    auto made = file_access::make_folder(*place, recursive);
    call.respond(made ? json_answer("null") : error_answer(made.error()));
}

}  // namespace

const std::vector<ServiceCommand> fs_commands = {
    {"plugin:fs|write_file", write_file},
    {"plugin:fs|read_file", read_file},
    {"plugin:fs|mkdir", make_directory},
};

}  // namespace app_lib::host
