#pragma once

#include <gtk/gtk.h>

#include <string_view>

namespace app_lib::host {

// Tells the user beside `parent` that the page's process ended and the page
// was loaded again, and what that cost, in the interface's language (German
// unless English is stored). Does not wait: the page goes on answering while
// the notice is open, and its button closes it.
void show_page_reloaded(GtkWindow* parent, std::string_view stored_language);

}  // namespace app_lib::host
