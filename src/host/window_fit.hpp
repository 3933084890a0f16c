#pragma once

#include "host/manifest.hpp"

namespace app_lib::host {

struct WindowSize {
    int width;
    int height;
};

struct FittedWindow {
    WindowSize size;
    WindowSize minimum;
};

// A window's size and minimum size within the work area of the screen it
// opens on (the screen less its panels). On a screen smaller than the minimum,
// the minimum gives way: a window taller than the work area would put its own
// lower edge, and the buttons of a page's dialogs, out of reach.
FittedWindow fit_into(const manifest::WindowSpec& spec, WindowSize work_area);

}  // namespace app_lib::host
