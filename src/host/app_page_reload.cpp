/*
 * Shows a warning box after a page was loaded again. show_page_reloaded picks one set of texts
 * from a table fixed at compile time, builds the box, shows it and returns to its caller at once.
 * From then on the box belongs to GTK: it goes when on_response runs or when its parent window is
 * destroyed.
 */
#include "host/app_page_reload.hpp"

#include <algorithm>
#include <iterator>

#include "host/message_box.hpp"

namespace app_lib::host {
namespace {

struct PageReloadedNotice {
    const char* title;
    const char* what_happened;
    const char* what_it_cost;
};

struct Translation {
    std::string_view language;
    PageReloadedNotice notice;
};

// The first one is the interface's own start language.
constexpr Translation kNotices[] = {
    {"de",
     {"Seite neu geladen", "Der Prozess, der die Seite anzeigt, wurde unerwartet beendet. Die Seite wurde neu geladen.",
      "Was eingegeben, aber noch nicht gespeichert war, ist verloren. Alles Gespeicherte ist noch da."}},
    {"en",
     {"Page reloaded", "The process that shows the page ended unexpectedly. The page has been loaded again.",
      "What was typed and not yet saved is gone. Everything that was saved is still there."}},
};

// The response value is not looked at: closing the box by its frame ends it just as the button
// does.
void on_response(GtkDialog* dialog, gint, gpointer) { gtk_widget_destroy(GTK_WIDGET(dialog)); }

PageReloadedNotice page_reloaded_notice(std::string_view stored_language) {
    // The match is exact, so "en" finds English, while "en-GB" or an empty string finds nothing
    // and gets the first entry, German.
    const auto found = std::find_if(std::begin(kNotices), std::end(kNotices),
                                    [&](const Translation& t) { return t.language == stored_language; });
    return (found == std::end(kNotices) ? kNotices[0] : *found).notice;
}

}  // namespace

void show_page_reloaded(GtkWindow* parent, std::string_view stored_language) {
    const auto notice = page_reloaded_notice(stored_language);
    // The text goes in through "%s" so that a percent sign in a translation is not read as a
    // format.
    GtkWidget* box = gtk_message_dialog_new(parent, GTK_DIALOG_DESTROY_WITH_PARENT, GTK_MESSAGE_WARNING,
                                            GTK_BUTTONS_OK, "%s", notice.what_happened);
    gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(box), "%s", notice.what_it_cost);
    show_message_icon(GTK_MESSAGE_DIALOG(box), "dialog-warning");
    gtk_window_set_title(GTK_WINDOW(box), notice.title);
    g_signal_connect(box, "response", G_CALLBACK(on_response), nullptr);
    gtk_widget_show(box);
}

}  // namespace app_lib::host
