/* The yardstick: a bare GTK + WebKitGTK window of the program's size that
 * loads an empty page from a custom scheme, whose script makes one call back
 * to the scheme like the program's boot does. It paints as the program does:
 * it is built with the program's own choice of the painting path, so where the
 * machine's GL is software both paint on the processor without the GL
 * compositor, and elsewhere both through GL. */
#include <cstring>

#include <webkit2/webkit2.h>

#include "host/web_process_painting.hpp"

static const char page[] =
    "<!doctype html><html><body><script>"
    "fetch('/call', {method: 'POST', body: '{}'}).then((r) => r.text());"
    "</script></body></html>";

static void answer(WebKitURISchemeRequest *request, const char *type, const char *body) {
    GInputStream *stream = g_memory_input_stream_new_from_data(body, (gssize)strlen(body), NULL);
    WebKitURISchemeResponse *response = webkit_uri_scheme_response_new(stream, (gint64)strlen(body));
    webkit_uri_scheme_response_set_content_type(response, type);
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
    g_object_unref(stream);
}

static void on_request(WebKitURISchemeRequest *request, gpointer) {
    if (strcmp(webkit_uri_scheme_request_get_path(request), "/call") == 0) {
        answer(request, "application/json", "null");
    } else {
        answer(request, "text/html", page);
    }
}

int main(int argc, char **argv) {
    gtk_init(&argc, &argv);
    app_lib::host::choose_web_process_painting();
    WebKitWebContext *context = webkit_web_context_new();
    webkit_web_context_register_uri_scheme(context, "bare", on_request, NULL, NULL);
    webkit_security_manager_register_uri_scheme_as_secure(webkit_web_context_get_security_manager(context), "bare");
    webkit_security_manager_register_uri_scheme_as_cors_enabled(webkit_web_context_get_security_manager(context),
                                                                "bare");
    WebKitSettings *settings = webkit_settings_new();
    app_lib::host::choose_view_compositing(settings);
    GtkWidget *window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), 1280, 900);
    GtkWidget *view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "settings", settings, NULL));
    g_object_unref(settings);
    gtk_container_add(GTK_CONTAINER(window), view);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), "bare://localhost/");
    gtk_widget_show_all(window);
    gtk_window_maximize(GTK_WINDOW(window));
    gtk_main();
    return 0;
}
