#include "host/display_end.hpp"

#include <gdk/gdk.h>
#ifdef GDK_WINDOWING_X11
#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#endif
#include <unistd.h>

#include <utility>

namespace app_lib::host {
namespace {

// The handler Xlib calls has no argument of our own.
std::function<void()>* finishing = nullptr;

#ifdef GDK_WINDOWING_X11
XIOErrorHandler replaced = nullptr;

// Xlib ends the process if this returns; nothing of GTK may run any more.
int on_display_lost(Display*) {
    if (finishing) (*finishing)();
    _exit(1);
}
#endif

}  // namespace

DisplayEnd::DisplayEnd(std::function<void()> finish) {
    finishing = new std::function<void()>(std::move(finish));
#ifdef GDK_WINDOWING_X11
    if (GDK_IS_X11_DISPLAY(gdk_display_get_default())) replaced = XSetIOErrorHandler(on_display_lost);
#endif
}

DisplayEnd::~DisplayEnd() {
#ifdef GDK_WINDOWING_X11
    if (GDK_IS_X11_DISPLAY(gdk_display_get_default())) XSetIOErrorHandler(replaced);
#endif
    delete std::exchange(finishing, nullptr);
}

}  // namespace app_lib::host
