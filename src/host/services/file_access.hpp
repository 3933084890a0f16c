#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "files/descriptor.hpp"
#include "host/acl.hpp"
#include "result.hpp"

// How the file service reaches files: scopes are matched on where a file
// really lies, links are never followed out of them, and the program's
// database folder and files are out of reach. A call checks the folder it
// works in once and then holds it open, acting only relative to that
// descriptor: another process that renames or swaps folders meanwhile cannot
// send a write or a read anywhere else.
namespace app_lib::host::file_access {

using files::FileDescriptor;

// What a call may touch besides its scope.
struct Limits {
    const acl::BaseFolders& folders;
    const std::set<std::string>& chosen;  // normalised paths the user picked in a dialog
    const std::filesystem::path& database;
};

// The place a call works on: the deepest folder of its path that exists, held
// open, the folders below it that do not exist yet, and the last name, which
// is never followed if it is a link.
struct Place {
    FileDescriptor folder;
    std::vector<std::string> missing;
    std::string name;
    std::string shown;  // the path with every link among its folders resolved, for answers
    std::filesystem::path database;
};

// Refused when the place is outside every scope entry (and not picked in a
// dialog), or is in the database's folder or another name of one of the
// database's files.
Result<Place> admit(std::string_view path, const acl::Scope& scope, const Limits& limits);

// "failed to {what} {file}: " and the system's text for the current errno.
Error os_failure(std::string_view what, const std::string& file);

// The bytes of a regular file that is none of the database's files. A link,
// a folder, a device or a pipe is refused without waiting on it, and the
// database's files are never opened for reading: closing such a descriptor
// would drop the locks the engine holds on them.
Result<std::string> read_regular_file(const Place& place);

// Writes `bytes` to a new file beside the place's and renames it into place,
// so a failure (a full disk) leaves the old file whole. A target that is there
// but is not a regular file (a link, a pipe, a folder) is refused.
Result<void> replace_file(const Place& place, std::string_view bytes);

// Makes the place's folder; with `recursive`, the missing folders above it too
// and an existing one is no failure.
Result<void> make_folder(const Place& place, bool recursive);

}  // namespace app_lib::host::file_access
