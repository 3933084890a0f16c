#pragma once

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <sqlite3.h>

#include "files/descriptor.hpp"

// The database file the program works on, as it was when the connection
// opened it. A file copied over it, moved over it or removed while the
// program runs goes unnoticed by the engine, which goes on writing its log
// for a file that is no longer there: the next start plays that log into
// whatever file lies at the path (a malformed database) or finds none (an
// empty one). Every commit of the connection is therefore checked against the
// file at the path first, and once it is no longer the one open, nothing more
// is committed.
namespace app_lib::db {

class LiveFile {
public:
    // What became of the file at the path.
    enum class Change { replaced, removed, overwritten };

    // Watches the file `handle` has open at `path`: refuses every commit once
    // the file has changed, and moves the log into the file itself after the
    // commits that have grown it (the engine's own checkpoints would change
    // the file unseen).
    static std::unique_ptr<LiveFile> watch(sqlite3* handle, std::filesystem::path path);
    LiveFile(const LiveFile&) = delete;
    LiveFile& operator=(const LiveFile&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // The file at the path, or the log beside it, that the change found was met at.
    const std::filesystem::path& changed_file() const { return changed_; }
    // Looks at the files at the path now; the change found first stays.
    std::optional<Change> change();
    // The change found so far, without looking again.
    std::optional<Change> found() const { return change_; }
    // Moves the log into the file as far as no reader of another process
    // holds it back, without waiting for one; a failure (a full disk) leaves
    // the log as it was.
    void checkpoint(int mode);
    // After a change: takes the log from beside the file at the path where it
    // is still the one the connection wrote, since the next start would play
    // it into that file; it is set aside beside it, and the folder synced. The
    // connection still reads it, so what it answered can be copied afterwards.
    void set_log_aside();
    // After a change, once the log is set aside: closes `handle` without a
    // checkpoint, so none of its pages reach the file at the path any more,
    // and removes the log's index where it is still ours.
    void retire(sqlite3* handle);

private:
    // What a legitimate change of the file leaves behind: the file's size
    // and time of change, and the engine's record of its checkpoints, which
    // every writer of the file updates as it writes; and a fingerprint of
    // its bytes, taken again only when its size or time has changed.
    struct State {
        off_t size = 0;
        long long modified_ns = 0;
        std::string checkpoints;
        std::optional<size_t> bytes;
    };

    LiveFile(sqlite3* handle, std::filesystem::path path);
    std::optional<Change> look();
    // None where there is no file, or while a checkpoint of another
    // connection is under way.
    std::optional<State> state_now() const;
    void remember(std::optional<State> now);
    static bool still_ours(const std::filesystem::path& file, const std::optional<files::FileIdentity>& known);

    sqlite3* handle_;
    std::filesystem::path path_;
    std::filesystem::path changed_;
    std::optional<files::FileIdentity> file_;
    std::optional<files::FileIdentity> log_;
    std::optional<files::FileIdentity> index_;
    std::optional<State> state_;
    std::optional<Change> change_;
};

}  // namespace app_lib::db
