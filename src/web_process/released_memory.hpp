#pragma once

// What the web process module calls in the engine to give free memory back at
// a page's asking, named once for the module and for the program, which says
// at its start when the engine has it no more (see released_memory.cpp).

namespace app_lib::web_process {

// WTF::MemoryPressureHandler::singleton() and its
// releaseMemory(Critical, Synchronous), as WebKitGTK 2.50.6 exports them.
inline constexpr const char* pressure_handler_name = "_ZN3WTF21MemoryPressureHandler9singletonEv";
inline constexpr const char* release_memory_name = "_ZN3WTF21MemoryPressureHandler13releaseMemoryENS_8CriticalENS_11SynchronousE";

// The function the module puts on each page's window object.
inline constexpr const char* release_function_name = "velmoraReleaseFreeMemory";

// Lets the pages of this web process ask for the release (the module's
// extension object, null where the module is loaded by a test).
void offer_memory_release(void* extension);

}  // namespace app_lib::web_process
