/*
 * Builds a fresh page setup for each call and hands its one reference to the caller.
 */
#include "host/print_setup.hpp"

namespace app_lib::host {

GRef<GtkPageSetup> printout_page_setup() {
    constexpr double margin_mm = 15;
    auto setup = GRef<GtkPageSetup>::adopt(gtk_page_setup_new());
    // The setup keeps its own copy of the paper size, so this one can be freed when the function
    // returns.
    g_autoptr(GtkPaperSize) a4 = gtk_paper_size_new(GTK_PAPER_NAME_A4);
    gtk_page_setup_set_paper_size(setup.get(), a4);
    gtk_page_setup_set_orientation(setup.get(), GTK_PAGE_ORIENTATION_PORTRAIT);
    gtk_page_setup_set_top_margin(setup.get(), margin_mm, GTK_UNIT_MM);
    gtk_page_setup_set_bottom_margin(setup.get(), margin_mm, GTK_UNIT_MM);
    gtk_page_setup_set_left_margin(setup.get(), margin_mm, GTK_UNIT_MM);
    gtk_page_setup_set_right_margin(setup.get(), margin_mm, GTK_UNIT_MM);
    return setup;
}

}  // namespace app_lib::host
