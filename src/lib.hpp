#pragma once

// A fixed name: the shared state is known everywhere as app_lib::db::connection::Database.
namespace app_lib {

// The program: prepares the database before any window, then runs the host
// until its last window closes. Returns the process's exit code: 0 when the
// loop ended, 1 after a database failure, 101 when the host cannot start.
int run();

}  // namespace app_lib
