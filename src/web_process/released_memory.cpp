// A page can ask its web process to give back at once what lies free. The
// import dialog does so when it ends the worker that read a file: the reader's
// memory (nearly two gigabytes for a workbook of 1.5 million cells) was free
// once the worker ended, but the process kept it until its next memory look,
// up to five minutes later (web_process_heaps.cpp), and the engine's allocator
// its pages for half a minute (freed_memory.cpp).
//
// The release is the engine's own, the one its memory looks make under strict
// pressure: it collects the script heaps at once, drops the caches and hands
// the allocator's and the C library's free pages back to the system, and holds
// the page for 80 to 100 ms. It runs from the main loop, after the script that
// asked has returned.
//
// Measured on WebKitGTK 2.50.6 (Debian 12's libwebkit2gtk-4.1-0
// 2.50.6-1~deb12u2): see the import runs in bench/README.md. The end-to-end
// import test (tests/e2e/import.test.mjs), which waits for the page's memory
// to fall after each dialog closes, shows that it works no more, as does the
// line the program writes at its start when the engine exports neither name.
#include "released_memory.hpp"

#include <dlfcn.h>
#include <webkit2/webkit-web-extension.h>

namespace app_lib::web_process {
namespace {

using PressureHandler = void* (*)();
using ReleaseMemory = void (*)(void* handler, bool critical, bool synchronous);

gboolean release(gpointer) {
    const auto handler = reinterpret_cast<PressureHandler>(dlsym(RTLD_DEFAULT, pressure_handler_name));
    const auto release_memory = reinterpret_cast<ReleaseMemory>(dlsym(RTLD_DEFAULT, release_memory_name));
    if (handler && release_memory) release_memory(handler(), true, true);
    return G_SOURCE_REMOVE;
}

void release_soon(gpointer) { g_idle_add(release, nullptr); }

void put_on_window(WebKitScriptWorld* world, WebKitWebPage*, WebKitFrame* frame, gpointer) {
    if (!webkit_frame_is_main_frame(frame)) return;
    g_autoptr(JSCContext) context = webkit_frame_get_js_context_for_script_world(frame, world);
    g_autoptr(JSCValue) function = jsc_value_new_function(context, release_function_name, G_CALLBACK(release_soon),
                                                          nullptr, nullptr, G_TYPE_NONE, 0);
    g_autoptr(JSCValue) window = jsc_context_get_global_object(context);
    jsc_value_object_set_property(window, release_function_name, function);
}

}  // namespace

void offer_memory_release(void* extension) {
    if (!extension) return;
    g_signal_connect(webkit_script_world_get_default(), "window-object-cleared", G_CALLBACK(put_on_window), nullptr);
}

}  // namespace app_lib::web_process
