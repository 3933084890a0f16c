#pragma once

#include <cstdint>

// What the web process module changes in the engine's allocator, named once
// for the module and for the program, which says at its start when the engine
// has it no more (see freed_memory.cpp).

namespace app_lib::web_process {

// The allocator's delay, in nanoseconds, before it hands freed pages back to
// the system: 300 ms in WebKitGTK 2.50.6, found by name as the engine exports it.
inline constexpr const char* freed_memory_delay_name = "pas_scavenger_max_epoch_delta";

inline constexpr std::uint64_t keep_freed_ns = 30'000'000'000;

// Only a delay of up to a minute is one the module knows how to change; an
// engine that keeps something else under that name is left alone.
constexpr bool is_known_delay(std::uint64_t ns) { return ns > 0 && ns <= 60'000'000'000; }

}  // namespace app_lib::web_process
