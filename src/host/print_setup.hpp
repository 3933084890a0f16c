#pragma once

#include <gtk/gtk.h>

#include "host/gobject_ref.hpp"

namespace app_lib::host {

// The paper a printout is laid out on: A4 portrait with 15 mm margins. WebKit
// lays a printout out inside the page setup's margins and takes no margins
// from the style sheet, so they are set here.
GRef<GtkPageSetup> printout_page_setup();

}  // namespace app_lib::host
