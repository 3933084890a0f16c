/*
 * Caps a window's wanted size and its minimum by the work area, width and height apart: 1200x900
 * within 1024x1000 gives 1024x900.
 */
#include "host/window_fit.hpp"

#include <algorithm>

namespace app_lib::host {

FittedWindow fit_into(const manifest::WindowSpec& spec, WindowSize work_area) {
    const auto within = [&](int width, int height) {
        return WindowSize{std::min(width, work_area.width), std::min(height, work_area.height)};
    };
    return {within(spec.width, spec.height), within(spec.min_width, spec.min_height)};
}

}  // namespace app_lib::host
