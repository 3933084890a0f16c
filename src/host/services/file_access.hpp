#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <string_view>

#include "host/acl.hpp"
#include "result.hpp"

// How the file service reaches files: scopes are matched on where a file
// really lies, links are never followed out of them, and the program's
// database folder and files are out of reach.
namespace app_lib::host::file_access {

// What a call may touch besides its scope.
struct Limits {
    const acl::BaseFolders& folders;
    const std::set<std::string>& chosen;  // normalised paths the user picked in a dialog
    const std::filesystem::path& database;
};

// The file a call on `path` works on: the path with every link among its
// folders resolved and its last name as given, so that a link there is met
// by the open instead of followed. Refused when that place is outside every
// scope entry (and not picked in a dialog), or is in the database's folder or
// another name of one of the database's files.
Result<std::string> admit(std::string_view path, const acl::Scope& scope, const Limits& limits);

// "failed to {what} {file}: " and the system's text for the current errno.
Error os_failure(std::string_view what, const std::string& file);

// The bytes of a regular file. A link, a folder, a device or a pipe is
// refused without waiting on it.
Result<std::string> read_regular_file(const std::string& file);

// Writes `bytes` to a new file beside `file` and renames it into place, so a
// failure (a full disk) leaves the old file whole. A target that is there but
// is not a regular file (a link, a pipe, a folder) is refused.
Result<void> replace_file(const std::string& file, std::string_view bytes);

}  // namespace app_lib::host::file_access
