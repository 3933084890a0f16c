// Loaded by every web process of the program as it starts, before any page.
//
// The engine's allocator hands the pages of freed memory back to the system
// once they have lain unused for 300 ms. Each frame that paints allocates its
// tile buffers afresh, so a page that had been still for a moment paid for
// every buffer page again: on the virtual machines measured, a frame after a
// pause took 40 to 50 ms longer than the same frame right after another one,
// twice that on a busy machine, and every click after reading a page is such a
// frame. Freed memory is kept for half a minute here instead; the program's
// memory looks every five minutes still give back all that is free.
#include <dlfcn.h>

#include <cstdint>

namespace {

constexpr std::uint64_t keep_freed_ns = 30'000'000'000;
// Only a delay in nanoseconds of up to a minute is one this module knows how to
// change; an engine that keeps something else under that name is left alone.
constexpr std::uint64_t known_delay_up_to_ns = 60'000'000'000;

}  // namespace

extern "C" __attribute__((visibility("default"))) void webkit_web_extension_initialize(void*) {
    auto* delay = static_cast<std::uint64_t*>(dlsym(RTLD_DEFAULT, "pas_scavenger_max_epoch_delta"));
    if (delay && *delay > 0 && *delay <= known_delay_up_to_ns) *delay = keep_freed_ns;
}
