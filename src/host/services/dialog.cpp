/*
 * Serves the page's file choosers and message boxes without blocking the loop. A command reads its
 * options, builds a dialog, moves the call's responder into a heap-allocated PendingDialog and
 * returns as soon as the dialog is shown. The dialog's response signal later takes that object
 * back, answers the page and lets the dialog go. A chosen path is also recorded in the App, so
 * that it is known as the user's own choice.
 */
#include <gtk/gtk.h>

#include <memory>
#include <nlohmann/json.hpp>

#include "host/acl.hpp"
#include "host/app.hpp"
#include "host/gobject_ref.hpp"
#include "host/services/services.hpp"

namespace app_lib::host {
namespace {

// Held by a dialog until the user answers it.
struct PendingDialog {
    // Held by reference, so the App must outlive every open dialog.
    App& app;
    Respond respond;
    // True when the page expects true or false, false when it expects null.
    bool confirm_buttons;
};

// Null when no window has the call's label; the dialog then opens without a parent.
GtkWindow* parent_of(ServiceCall& call) {
    const auto* window = call.app.window(call.window_label);
    return window ? GTK_WINDOW(window->window) : nullptr;
}

// Options may sit under "options" or directly among the arguments. The result refers into the call
// or to the static empty object, so it must not outlive the call.
const nlohmann::json& options_of(const ServiceCall& call) {
    static const nlohmann::json none = nlohmann::json::object();
    if (!call.args.is_object()) return none;
    const auto options = call.args.find("options");
    return options != call.args.end() && options->is_object() ? *options : call.args;
}

void add_filters(GtkFileChooser* chooser, const nlohmann::json& options) {
    const auto filters = options.find("filters");
    if (filters == options.end() || !filters->is_array()) return;
    for (const auto& entry : *filters) {
        // A new filter has a floating reference, which the chooser takes over when the filter is
        // added; nothing is released here.
        GtkFileFilter* filter = gtk_file_filter_new();
        gtk_file_filter_set_name(filter, optional_text(entry, "name").c_str());
        const auto extensions = entry.find("extensions");
        if (extensions != entry.end() && extensions->is_array()) {
            for (const auto& extension : *extensions) {
                if (!extension.is_string()) continue;
                // GTK's patterns are case-sensitive; offer both spellings.
                const auto text = extension.get<std::string>();
                // "Csv" gives the patterns *.csv and *.CSV.
                g_autofree gchar* lower = g_ascii_strdown(text.c_str(), -1);
                g_autofree gchar* upper = g_ascii_strup(text.c_str(), -1);
                gtk_file_filter_add_pattern(filter, ("*." + std::string(lower)).c_str());
                gtk_file_filter_add_pattern(filter, ("*." + std::string(upper)).c_str());
            }
        }
        gtk_file_chooser_add_filter(chooser, filter);
    }
}

// A proposed path may join its folder and file name with a backslash.
std::pair<std::string, std::string> split_default_path(const std::string& path) {
    // "lists\day.csv" gives "lists" and "day.csv"; a bare "day.csv" gives no folder.
    const auto slash = path.find_last_of("/\\");
    if (slash == std::string::npos) return {"", path};
    return {path.substr(0, slash), path.substr(slash + 1)};
}

// Linux file names are bytes; one that is not UTF-8 cannot travel as a JSON
// string, and the page could not name it back to the file services.
Answer chosen_file_answer(App& app, const char* chosen) {
    // No choice is a normal answer, not an error.
    if (!chosen) return json_answer("null");
    if (!g_utf8_validate(chosen, -1, nullptr)) return error_answer("the chosen file's name is not UTF-8 text");
    // Recorded before the answer goes out, so the path is already known when the page acts on it.
    // One that cannot be normalised is still answered, but not recorded.
    if (auto normalised = acl::normalise_path(chosen)) app.chosen_paths().insert(*normalised);
    return json_answer(nlohmann::json(std::string(chosen)).dump());
}

void on_file_response(GtkNativeDialog* dialog, gint response, gpointer data) {
    // Takes back the object released in file_dialog, so it is freed on every way out.
    std::unique_ptr<PendingDialog> pending(static_cast<PendingDialog*>(data));
    // The reference file_dialog made it with goes once it has answered.
    const auto made = GRef<GtkNativeDialog>::adopt(dialog);
    // Cancelling or closing the chooser leaves this null. The name has to be read while the
    // dialog's reference is still held.
    g_autofree gchar* chosen =
        response == GTK_RESPONSE_ACCEPT ? gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog)) : nullptr;
    pending->respond(chosen_file_answer(pending->app, chosen));
}

void file_dialog(ServiceCall& call, GtkFileChooserAction action) {
    const auto& options = options_of(call);
    // Overrides the action passed in, so a save with this flag also picks a folder and skips the
    // save settings below.
    if (optional_flag(options, "directory", false)) action = GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER;
    const auto title = optional_text(options, "title");
    GtkFileChooserNative* dialog = gtk_file_chooser_native_new(title.c_str(), parent_of(call), action, nullptr, nullptr);
    auto* chooser = GTK_FILE_CHOOSER(dialog);
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
    add_filters(chooser, options);
    // A proposed folder is where an open dialog starts, instead of GTK's list
    // of recent files; a proposed file, its folder.
    const auto proposed = optional_text(options, "defaultPath");
    // The disk decides: "/data/cup" opens in that folder if it exists, otherwise it splits into
    // the folder "/data" and the proposed name "cup".
    const bool proposes_folder = !proposed.empty() && g_file_test(proposed.c_str(), G_FILE_TEST_IS_DIR);
    const auto [folder, name] = proposes_folder ? std::pair{proposed, std::string()} : split_default_path(proposed);
    if (!folder.empty()) gtk_file_chooser_set_current_folder(chooser, folder.c_str());
    if (action == GTK_FILE_CHOOSER_ACTION_SAVE) {
        gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
        if (!name.empty()) gtk_file_chooser_set_current_name(chooser, name.c_str());
    }
    // From here the response handler owns this object, and the call's own responder has been moved
    // from and must not be used.
    auto* pending = new PendingDialog{call.app, std::move(call.respond), false};
    g_signal_connect(dialog, "response", G_CALLBACK(on_file_response), pending);
    // Returns at once. The reference from creation is deliberately kept, as it keeps the dialog
    // alive until on_file_response adopts it.
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

void open(ServiceCall& call) { file_dialog(call, GTK_FILE_CHOOSER_ACTION_OPEN); }
void save(ServiceCall& call) { file_dialog(call, GTK_FILE_CHOOSER_ACTION_SAVE); }

void on_message_response(GtkDialog* dialog, gint response, gpointer data) {
    std::unique_ptr<PendingDialog> pending(static_cast<PendingDialog*>(data));
    // Covers both button pairs, Yes/No and OK/Cancel; any other response, such as closing the box,
    // counts as no.
    const bool yes = response == GTK_RESPONSE_YES || response == GTK_RESPONSE_OK;
    pending->respond(json_answer(pending->confirm_buttons ? (yes ? "true" : "false") : "null"));
    gtk_widget_destroy(GTK_WIDGET(dialog));
}

GtkMessageType message_type(const std::string& kind) {
    if (kind == "warning") return GTK_MESSAGE_WARNING;
    if (kind == "error") return GTK_MESSAGE_ERROR;
    // A missing or unknown kind is shown as information.
    return GTK_MESSAGE_INFO;
}

void message_dialog(ServiceCall& call, GtkButtonsType buttons) {
    const auto& options = options_of(call);
    // The text is read from the arguments themselves, even when the options are nested. Without it
    // the page gets an error at once and no dialog is made.
    auto text = text_arg(call.command, call.args, "message");
    if (!text) return call.respond(error_answer(text.error()));
    GtkWidget* dialog = gtk_message_dialog_new(parent_of(call), static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                                               message_type(optional_text(options, "kind")), buttons, "%s",
                                               text->c_str());
    const auto title = optional_text(options, "title");
    // The temporary string lasts until the end of this statement, long enough for GTK to copy the
    // title.
    gtk_window_set_title(GTK_WINDOW(dialog), title.empty() ? std::string(manifest::product_name).c_str() : title.c_str());
    // Only the plain OK box answers null; ask and confirm use other button sets and so answer true
    // or false.
    auto* pending = new PendingDialog{call.app, std::move(call.respond), buttons != GTK_BUTTONS_OK};
    g_signal_connect(dialog, "response", G_CALLBACK(on_message_response), pending);
    gtk_widget_show(dialog);
}

void ask(ServiceCall& call) { message_dialog(call, GTK_BUTTONS_YES_NO); }
void confirm(ServiceCall& call) { message_dialog(call, GTK_BUTTONS_OK_CANCEL); }
void message(ServiceCall& call) { message_dialog(call, GTK_BUTTONS_OK); }

}  // namespace

const std::vector<ServiceCommand> dialog_commands = {
    {"plugin:dialog|open", open},   {"plugin:dialog|save", save},       {"plugin:dialog|ask", ask},
    {"plugin:dialog|confirm", confirm}, {"plugin:dialog|message", message},
};

}  // namespace app_lib::host
