#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string_view>

#include "result.hpp"

namespace app_lib::host {

// The name of the module that each web process of the program loads at its
// start (see src/web_process/), carried inside the executable, as the program is one file.
inline constexpr std::string_view web_process_module_name = "velmora-web-process.so";

// A folder of this process's own, readable by its user alone and named after
// this process, holding `bytes` as the module `name`; the folder goes with it.
// The web processes load the module from there, and one started again after a
// crash loads it again.
class WebProcessModuleFolder {
public:
    static Result<WebProcessModuleFolder> write(std::string_view name, std::span<const unsigned char> bytes);

    WebProcessModuleFolder(WebProcessModuleFolder&& other) noexcept;
    WebProcessModuleFolder& operator=(WebProcessModuleFolder&& other) noexcept;
    WebProcessModuleFolder(const WebProcessModuleFolder&) = delete;
    WebProcessModuleFolder& operator=(const WebProcessModuleFolder&) = delete;
    ~WebProcessModuleFolder();

    const std::filesystem::path& path() const { return path_; }

private:
    explicit WebProcessModuleFolder(std::filesystem::path path) : path_(std::move(path)) {}
    std::filesystem::path path_;
};

// Removes from `temporary` the module folders that programs no longer running
// left there (killed or crashed before they could remove their own).
void remove_left_web_process_module_folders(const std::filesystem::path& temporary);

// The program's own module written out for its web processes, once folders left
// by earlier programs are gone; without it (no folder could be made) they run as
// the engine has them, which is said once, as it is when the engine has nothing
// the module knows how to change.
std::optional<WebProcessModuleFolder> written_web_process_module();

}  // namespace app_lib::host
