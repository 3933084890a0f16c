#pragma once

#include <string_view>

namespace app_lib::host {

// A blocking error box with one OK button and no owner window. Returns
// without showing anything when no display can be opened.
void show_error_box(std::string_view title, std::string_view text);

}  // namespace app_lib::host
