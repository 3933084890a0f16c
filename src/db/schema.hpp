#pragma once

#include "db/statement.hpp"
#include "result.hpp"

namespace app_lib::db::schema {

// Creates what is missing, migrates files older than schema version 3 and
// writes the default of every setting that has no row. Safe to run on every
// start: on a current file it changes nothing.
Result<void> init_schema(Connection& connection);

}  // namespace app_lib::db::schema
