#include "host/web_process_module.hpp"

#include <dlfcn.h>
#include <glib.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "host/gobject_ref.hpp"
#include "web_process/freed_memory.hpp"
#include "web_process/released_memory.hpp"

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

// A folder's name holds the number of the process that made it, so that one left
// behind by a program that was killed can be told from one still in use.
constexpr std::string_view folder_prefix = "velmora-web-process-";

std::optional<pid_t> maker_of(std::string_view name) {
    if (!name.starts_with(folder_prefix)) return std::nullopt;
    name.remove_prefix(folder_prefix.size());
    const auto end = name.find('-');
    if (end == std::string_view::npos) return std::nullopt;
    pid_t pid = 0;
    const auto [last, error] = std::from_chars(name.data(), name.data() + end, pid);
    if (error != std::errc() || last != name.data() + end || pid <= 0) return std::nullopt;
    return pid;
}

// Only a real folder of this user's whose maker is gone: the temporary folder is
// shared, and a name alike of someone else's, or a link, is left as it is.
bool left_behind(const std::filesystem::path& folder, pid_t maker) {
    struct stat status {};
    if (lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != geteuid()) return false;
    return kill(maker, 0) != 0 && errno == ESRCH;
}

// The web processes load the engine's own libraries, as this process does, so
// what the module will find there is known here already.
void say_when_freed_memory_cannot_be_kept() {
    using namespace web_process;
    const auto* delay = static_cast<const std::uint64_t*>(dlsym(RTLD_DEFAULT, freed_memory_delay_name));
    if (delay && is_known_delay(*delay)) return;
    std::cerr << "The web processes give freed memory back as the engine has them: its allocator "
              << (delay ? "holds no delay the program knows under " : "has no ") << freed_memory_delay_name << '\n';
}

void say_when_free_memory_cannot_be_released() {
    using namespace web_process;
    if (dlsym(RTLD_DEFAULT, pressure_handler_name) && dlsym(RTLD_DEFAULT, release_memory_name)) return;
    std::cerr << "The web processes give free memory back at their memory looks alone: the engine exports no "
              << release_memory_name << '\n';
}

}  // namespace

void remove_left_web_process_module_folders(const std::filesystem::path& temporary) {
    std::error_code ignored;
    std::vector<std::filesystem::path> left;
    for (const auto& entry : std::filesystem::directory_iterator(temporary, ignored)) {
        const auto maker = maker_of(entry.path().filename().native());
        if (maker && left_behind(entry.path(), *maker)) left.push_back(entry.path());
    }
    for (const auto& folder : left) std::filesystem::remove_all(folder, ignored);
}

Result<WebProcessModuleFolder> WebProcessModuleFolder::write(std::string_view name, std::span<const unsigned char> bytes) {
    GErrorHolder error;
    // Made with the rights of its user alone, so no one else can put a module of theirs there.
    const std::string pattern = std::string(folder_prefix) + std::to_string(getpid()) + "-XXXXXX";
    g_autofree gchar* made = g_dir_make_tmp(pattern.c_str(), error.out());
    if (!made) return fail(std::string("cannot make a folder for the web process module: ") + error.message());
    WebProcessModuleFolder folder{std::filesystem::path(made)};
    std::ofstream file(folder.path_ / name, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    file.close();
    if (!file) return fail("cannot write the web process module to " + folder.path_.string());
    return folder;
}

std::optional<WebProcessModuleFolder> written_web_process_module() {
    say_when_freed_memory_cannot_be_kept();
    say_when_free_memory_cannot_be_released();
    remove_left_web_process_module_folders(g_get_tmp_dir());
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
