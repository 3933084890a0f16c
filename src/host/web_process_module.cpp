#include "host/web_process_module.hpp"

#include <glib.h>

#include <fstream>
#include <iostream>
#include <system_error>
#include <utility>

#include "host/gobject_ref.hpp"

// The module's bytes, put into this object by the assembler from the file the
// build made of src/web_process/.
asm(R"(
    .section .rodata
    .balign 16
web_process_module_start:
    .incbin ")" VELMORA_WEB_PROCESS_MODULE R"("
web_process_module_end:
    .previous
)");

extern "C" const unsigned char web_process_module_start[];
extern "C" const unsigned char web_process_module_end[];

namespace app_lib::host {
namespace {

std::span<const unsigned char> web_process_module_bytes() {
    return {web_process_module_start, web_process_module_end};
}

}  // namespace

Result<WebProcessModuleFolder> WebProcessModuleFolder::write(std::string_view name, std::span<const unsigned char> bytes) {
    GErrorHolder error;
    // Made with the rights of its user alone, so no one else can put a module of theirs there.
    gchar* made = g_dir_make_tmp("velmora-web-process-XXXXXX", error.out());
    if (!made) return fail(std::string("cannot make a folder for the web process module: ") + error.message());
    WebProcessModuleFolder folder{std::filesystem::path(made)};
    g_free(made);
    std::ofstream file(folder.path_ / name, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    file.close();
    if (!file) return fail("cannot write the web process module to " + folder.path_.string());
    return folder;
}

std::optional<WebProcessModuleFolder> written_web_process_module() {
    auto folder = WebProcessModuleFolder::write(web_process_module_name, web_process_module_bytes());
    if (!folder) {
        std::cerr << "The web processes run without the program's module: " << folder.error() << '\n';
        return std::nullopt;
    }
    return std::move(folder).value();
}

WebProcessModuleFolder::WebProcessModuleFolder(WebProcessModuleFolder&& other) noexcept
    : path_(std::exchange(other.path_, {})) {}

WebProcessModuleFolder& WebProcessModuleFolder::operator=(WebProcessModuleFolder&& other) noexcept {
    std::swap(path_, other.path_);
    return *this;
}

WebProcessModuleFolder::~WebProcessModuleFolder() {
    if (path_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace app_lib::host
