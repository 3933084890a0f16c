#pragma once

#include <chrono>
#include <string>

namespace app_lib::models {

// A fresh record id: a random version-4 UUID, 36 lower-case characters, from
// the system's random source.
std::string new_id();

// "%Y-%m-%d %H:%M:%S" in UTC. A command reads the clock once and stamps every
// column it writes with that one value.
std::string now_timestamp();
std::string format_timestamp(std::chrono::system_clock::time_point time);

}  // namespace app_lib::models
