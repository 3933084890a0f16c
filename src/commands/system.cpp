/*
 * Sets up the schema under the connection's lock and answers two path questions without using the
 * connection.
 */
#include "commands/system.hpp"

#include <sys/stat.h>

#include "db/schema.hpp"
#include "models/utf8.hpp"

namespace app_lib::commands::system {

Result<void> init_database(db::connection::Database& db) {
    auto guard = db.lock();
    PASS_ON_FAILURE(guard);
    return db::schema::init_schema(guard->connection());
}

Result<bool> check_database_exists() {
    struct stat info {};
    // Any failure of stat answers false, a folder that may not be searched included; a directory
    // at the path answers true.
    return ::stat(db::connection::db_path().c_str(), &info) == 0;
}

Result<std::string> get_exe_dir() {
    auto exe = db::connection::executable_path();
    PASS_ON_FAILURE(exe);
    const auto folder = exe->parent_path();
    // A bare file name has an empty parent path.
    if (folder.empty()) return fail("Cannot get exe directory");
    return models::to_utf8_lossy(folder.native());
}

}  // namespace app_lib::commands::system
