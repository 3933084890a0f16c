// Prints a saved page through WebKit's own print operation into a PDF file, on
// the paper and margins the program's print dialog offers, so the end-to-end tests can read
// what a printout holds:
//
//   print_page page.html out.pdf
//
// The program's own print button opens the GTK print dialog, which a test cannot
// answer; the test saves the page as it stands when printing starts and prints
// that here, through the same engine and the same print rules.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <string>

#include "host/gobject_ref.hpp"
#include "host/print_setup.hpp"

using app_lib::host::GRef;
using app_lib::host::printout_page_setup;

namespace {

struct PrintJob {
    std::string output_uri;
    bool failed = false;
    int exit_code = 1;
};

void on_print_finished(WebKitPrintOperation*, gpointer data) {
    auto* job = static_cast<PrintJob*>(data);
    job->exit_code = job->failed ? 1 : 0;
    gtk_main_quit();
}

void on_print_failed(WebKitPrintOperation*, GError* error, gpointer data) {
    std::fprintf(stderr, "print failed: %s\n", error->message);
    static_cast<PrintJob*>(data)->failed = true;
}

void print_view(WebKitWebView* view, PrintJob* job) {
    auto settings = GRef<GtkPrintSettings>::adopt(gtk_print_settings_new());
    gtk_print_settings_set_printer(settings.get(), "Print to File");
    gtk_print_settings_set(settings.get(), GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
    gtk_print_settings_set(settings.get(), GTK_PRINT_SETTINGS_OUTPUT_URI, job->output_uri.c_str());

    // The operation holds itself until it has finished; "failed" comes before "finished".
    WebKitPrintOperation* operation = webkit_print_operation_new(view);
    webkit_print_operation_set_print_settings(operation, settings.get());
    webkit_print_operation_set_page_setup(operation, printout_page_setup().get());
    g_signal_connect(operation, "finished", G_CALLBACK(on_print_finished), job);
    g_signal_connect(operation, "failed", G_CALLBACK(on_print_failed), job);
    webkit_print_operation_print(operation);
    g_object_unref(operation);
}

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
    if (event == WEBKIT_LOAD_FINISHED) print_view(view, static_cast<PrintJob*>(data));
}

gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer) {
    std::fprintf(stderr, "cannot load %s: %s\n", uri, error->message);
    gtk_main_quit();
    return TRUE;
}

std::string file_uri(const char* path) {
    auto file = GRef<GFile>::adopt(g_file_new_for_commandline_arg(path));
    char* uri = g_file_get_uri(file.get());
    std::string result = uri;
    g_free(uri);
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s page.html out.pdf\n", argv[0]);
        return 2;
    }
    gtk_init(&argc, &argv);
    PrintJob job{file_uri(argv[2])};

    GtkWidget* window = gtk_offscreen_window_new();
    // The width of the program's window; a printout is laid out anew on the paper.
    gtk_window_set_default_size(GTK_WINDOW(window), 1280, 800);
    GtkWidget* view = webkit_web_view_new();
    gtk_container_add(GTK_CONTAINER(window), view);
    g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), &job);
    g_signal_connect(view, "load-failed", G_CALLBACK(on_load_failed), nullptr);
    gtk_widget_show_all(window);
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), file_uri(argv[1]).c_str());
    gtk_main();
    gtk_widget_destroy(window);
    return job.exit_code;
}
