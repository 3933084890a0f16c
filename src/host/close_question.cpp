/*
 * Reads the page's closing question from JSON and puts it to the user in a modal box.
 * close_question_of yields a question only if the four texts are complete; ask_before_closing then
 * builds the box and returns. The callback lives on the heap, tied to the box's signal connection,
 * until the user answers or the box goes.
 */
#include "host/close_question.hpp"

#include <memory>
#include <utility>

#include <nlohmann/json.hpp>

#include "host/message_box.hpp"

namespace app_lib::host {
namespace {

using Answered = std::function<void(bool close)>;

void on_response(GtkDialog* dialog, gint response, gpointer data) {
    // Copied first: destroying the dialog frees the one it holds.
    Answered answered = *static_cast<Answered*>(data);
    // The box goes before the callback runs, so the callback is free to destroy the parent window.
    gtk_widget_destroy(GTK_WIDGET(dialog));
    answered(response == GTK_RESPONSE_ACCEPT);
}

void free_answered(gpointer data, GClosure*) { delete static_cast<Answered*>(data); }

}  // namespace

std::optional<CloseQuestion> close_question_of(std::string_view answer) {
    // With exceptions turned off, text that is no JSON gives a discarded value, which is not an
    // object either.
    const auto json = nlohmann::json::parse(answer, nullptr, false);
    if (!json.is_object()) return std::nullopt;
    CloseQuestion question;
    const std::pair<const char*, std::string*> fields[] = {
        {"title", &question.title},
        {"text", &question.text},
        {"keepOpen", &question.keep_open},
        {"closeAnyway", &question.close_anyway},
    };
    for (const auto& [key, field] : fields) {
        const auto found = json.find(key);
        // The order counts: get_ref throws on a value that is not a string.
        if (found == json.end() || !found->is_string() || found->get_ref<const std::string&>().empty()) {
            return std::nullopt;
        }
        *field = found->get<std::string>();
    }
    return question;
}

void ask_before_closing(GtkWindow* parent, const CloseQuestion& question, Answered answered) {
    GtkWidget* box = gtk_message_dialog_new(parent, static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                                            GTK_MESSAGE_WARNING, GTK_BUTTONS_NONE, "%s", question.title.c_str());
    gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(box), "%s", question.text.c_str());
    show_message_icon(GTK_MESSAGE_DIALOG(box), "dialog-warning");
    gtk_window_set_title(GTK_WINDOW(box), question.title.c_str());
    // Plain labels: a name's underscore is no mnemonic.
    for (const auto& [label, response] : {std::pair{&question.keep_open, GTK_RESPONSE_CANCEL},
                                          std::pair{&question.close_anyway, GTK_RESPONSE_ACCEPT}}) {
        GtkWidget* button = gtk_button_new_with_label(label->c_str());
        // GTK makes a button the default only if this flag is set.
        gtk_widget_set_can_default(button, TRUE);
        gtk_dialog_add_action_widget(GTK_DIALOG(box), button, response);
        gtk_widget_show(button);
    }
    gtk_dialog_set_default_response(GTK_DIALOG(box), GTK_RESPONSE_CANCEL);
    // The connection owns the copy: free_answered also runs when the box is destroyed with its
    // parent and no answer ever came.
    g_signal_connect_data(box, "response", G_CALLBACK(on_response), new Answered(std::move(answered)), free_answered,
                          static_cast<GConnectFlags>(0));
    gtk_widget_show(box);
    // A focused button takes Enter ahead of the default one, so the focus has to be on keeping
    // open too.
    if (GtkWidget* keep = gtk_dialog_get_widget_for_response(GTK_DIALOG(box), GTK_RESPONSE_CANCEL)) {
        gtk_widget_grab_focus(keep);
    }
}

}  // namespace app_lib::host
