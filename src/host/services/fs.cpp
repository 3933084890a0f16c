#include <glib.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "host/app.hpp"
#include "host/services/services.hpp"

namespace app_lib::host {
namespace {

// The path as the scope sees it; a file picked in a dialog is admitted too.
Result<std::string> admitted_path(ServiceCall& call) {
    auto path = text_arg(call, call.args, "path");
    if (!path) return path;
    auto normalised = acl::normalise_path(*path);
    if (!normalised) return normalised;
    if (call.app.chosen_paths().count(*normalised) == 0 &&
        !acl::path_admitted(call.scope, *normalised, call.app.folders())) {
        return fail("forbidden path: " + *path);
    }
    return normalised;
}

std::string os_error(const std::string& what, const std::string& path) {
    return "failed to " + what + " " + path + ": " + std::strerror(errno) + " (os error " + std::to_string(errno) + ")";
}

void write_file(ServiceCall& call) {
    auto path = admitted_path(call);
    if (!path) return call.respond(error_answer(path.error()));
    auto data = text_arg(call, call.args, "data");
    if (!data) return call.respond(error_answer(data.error()));
    gsize size = 0;
    g_autofree guchar* bytes = g_base64_decode(data->c_str(), &size);
    std::ofstream out(*path, std::ios::binary | std::ios::trunc);
    if (!out) return call.respond(error_answer(os_error("open", *path)));
    out.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
    out.close();
    call.respond(out ? json_answer("null") : error_answer(os_error("write", *path)));
}

void read_file(ServiceCall& call) {
    auto path = admitted_path(call);
    if (!path) return call.respond(error_answer(path.error()));
    std::ifstream in(*path, std::ios::binary);
    if (!in) return call.respond(error_answer(os_error("open", *path)));
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    g_autofree gchar* encoded = g_base64_encode(reinterpret_cast<const guchar*>(bytes.data()), bytes.size());
    call.respond(json_answer(nlohmann::json(std::string(encoded)).dump()));
}

}  // namespace

const std::vector<ServiceCommand> fs_commands = {
    {"plugin:fs|write_file", write_file},
    {"plugin:fs|read_file", read_file},
};

}  // namespace app_lib::host
