/*
 * Shows a modal GTK error box that blocks until it is closed, and sets a named icon as the image
 * of a message dialog.
 */
#include "host/message_box.hpp"

#include <gtk/gtk.h>

#include <string>

namespace app_lib::host {

void show_error_box(std::string_view title, std::string_view text) {
    // Unlike gtk_init, this reports a failure instead of ending the process.
    if (!gtk_init_check(nullptr, nullptr)) return;
    const std::string message(text);
    GtkWidget* box = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR, GTK_BUTTONS_OK, "%s",
                                            message.c_str());
    show_message_icon(GTK_MESSAGE_DIALOG(box), "dialog-error");
    gtk_window_set_title(GTK_WINDOW(box), std::string(title).c_str());
    gtk_window_set_position(GTK_WINDOW(box), GTK_WIN_POS_CENTER);
    gtk_dialog_run(GTK_DIALOG(box));
    gtk_widget_destroy(box);
}

void show_message_icon(GtkMessageDialog* box, const char* icon_name) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    GtkWidget* icon = gtk_image_new_from_icon_name(icon_name, GTK_ICON_SIZE_DIALOG);
    gtk_message_dialog_set_image(box, icon);
    // gtk_dialog_run shows the dialog itself, not widgets added to it later, so the icon needs its
    // own call.
    gtk_widget_show(icon);
#pragma GCC diagnostic pop
}

}  // namespace app_lib::host
