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
//
// Measured on WebKitGTK 2.50.6 (Debian 12's libwebkit2gtk-4.1-0
// 2.50.6-1~deb12u2). The interface benchmark (bench/ui/ui-bench.mjs; its runs
// of frames on the quiet and on the busy machine in bench/README.md) guards
// it: on the quiet machine the reports page's tabs and report types at 500 and
// 2,500 participants drew with no gap over 50 ms or so, where they had taken
// 55 to 93 ms. Gaps back at those figures show that it works no more, as does
// the line the program writes at its start when the engine has no delay of
// that name that the module knows how to change.
#include <dlfcn.h>

#include <cstdint>

#include "freed_memory.hpp"
#include "released_memory.hpp"

extern "C" __attribute__((visibility("default"))) void webkit_web_extension_initialize(void* extension) {
    using namespace app_lib::web_process;
    auto* delay = static_cast<std::uint64_t*>(dlsym(RTLD_DEFAULT, freed_memory_delay_name));
    if (delay && is_known_delay(*delay)) *delay = keep_freed_ns;
    offer_memory_release(extension);
}
