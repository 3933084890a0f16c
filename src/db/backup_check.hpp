#pragma once

#include "db/statement.hpp"
#include "result.hpp"

namespace app_lib::db::backup_check {

// Fails with the first problem the engine names when the pages are damaged.
Result<void> check_pages(const Connection& candidate);

// For a file already brought to the current schema: every foreign key holds
// and every table and column the commands read and write
// is there, so that each of their statements prepares (a foreign or newer
// layout does not).
Result<void> check_contents(const Connection& candidate);

}  // namespace app_lib::db::backup_check
