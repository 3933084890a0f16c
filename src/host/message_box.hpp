#pragma once

#include <gtk/gtk.h>

#include <string_view>

namespace app_lib::host {

// A blocking error box with one OK button and no owner window. Returns
// without showing anything when no display can be opened.
void show_error_box(std::string_view title, std::string_view text);

// Puts the named icon into a message dialog: GTK 3 no longer draws the
// dialog type's icon by itself.
void show_message_icon(GtkMessageDialog* box, const char* icon_name);

}  // namespace app_lib::host
