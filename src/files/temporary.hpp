#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "files/descriptor.hpp"
#include "result.hpp"

// Files written under a fresh name beside the file they are to become, and
// given its name by a rename once whole, so that a reader never meets half a
// file; and the clean-up of those that an interrupted writer left. A
// temporary may be opened by the database engine as a database, which makes
// its own files beside it ("-journal", "-wal", "-shm"): they go with it.
namespace app_lib::files {

namespace fs = std::filesystem;

// The longest name of a file that temporaries can be made for: the names of
// the temporary and of the engine's files of it are longer, and must fit the
// file system's bound of a name too.
size_t longest_target_name();

// A new, empty file with a fresh name beside the file it is to become, open
// for reading and writing. Its writer claims it with an advisory lock for as
// long as this lives: the clean-ups of every copy of the program pass over a
// claimed temporary, so one copy never removes what another is still
// writing. The lock is an open-file-description lock on a byte far beyond
// any the engine locks, so it neither meets the engine's own locks on the
// same file nor goes when some other descriptor of the file is closed; it
// goes with the process, so a killed writer's temporary is cleared later.
class Temporary {
public:
    // In the folder of `target`, opened by its name.
    static Result<Temporary> beside(const fs::path& target, mode_t mode = 0644);
    // In `folder`, a descriptor of the folder of `target` (copied, so the
    // caller keeps its own).
    static Result<Temporary> in_folder(int folder, const fs::path& target, mode_t mode);

    const fs::path& path() const { return path_; }
    int file() const { return file_.get(); }
    // Gives the temporary the name of the file it was made for, in the same folder.
    Result<void> rename_into_place() const;
    // A new, empty file of the engine for the temporary ("-wal", say), made
    // before the engine opens it; removed with the temporary.
    Result<FileDescriptor> engine_file(std::string_view suffix) const;
    // Removes the engine's files of the temporary, then the temporary.
    void remove() const;

private:
    Temporary(FileDescriptor folder, std::string name, std::string target_name, fs::path path, FileDescriptor file)
        : folder_(std::move(folder)),
          name_(std::move(name)),
          target_name_(std::move(target_name)),
          path_(std::move(path)),
          file_(std::move(file)) {}

    FileDescriptor folder_;
    std::string name_;
    std::string target_name_;
    fs::path path_;
    FileDescriptor file_;
};

// A name that Temporary made, or the engine's file of one.
struct TemporaryName {
    std::string_view target;         // the file it was to become
    std::string_view engine_suffix;  // empty for the temporary itself
};

// Which temporaries of a folder a clean-up looks at, by the entry's name.
using TemporaryFilter = std::function<bool(const std::string& entry_name, const TemporaryName& temporary)>;

// Removes the temporaries in `folder` that `keep` accepts, with the engine's
// files of each, where no writer claims one and `removable` agrees, given the
// open file; the claim taken while it looks keeps a writer from taking one
// meanwhile. The engine's files of a temporary that is gone are removed as
// well: the engine makes them only while the temporary is there, and its
// writer removes them before the temporary.
void remove_unclaimed_temporaries(const fs::path& folder, const TemporaryFilter& keep, bool (*removable)(int file));

}  // namespace app_lib::files
