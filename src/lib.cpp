#include "lib.hpp"

#include <gtk/gtk.h>

#include <iostream>
#include <string>

#include "commands/dispatch.hpp"
#include "db/backup_files.hpp"
#include "db/connection.hpp"
#include "db/schema.hpp"
#include "host/app.hpp"
#include "host/manifest.hpp"
#include "host/message_box.hpp"
#include "host/web_process_heaps.hpp"
#include "host/web_process_painting.hpp"

namespace app_lib {
namespace {

using db::connection::Database;

constexpr const char* database_error_title = "Velmora – Database Error";

// Engine messages and paths are data: written, never used as a format.
void report_database_failure(const std::string& line, const std::string& box_text) {
    std::cerr << line << '\n';
    host::show_error_box(database_error_title, box_text);
}

std::string special_folder(GUserDirectory directory, const char* fallback) {
    const char* folder = g_get_user_special_dir(directory);
    return folder ? folder : std::string(g_get_home_dir()) + "/" + fallback;
}

// What the base-folder variables of the file scopes stand for here.
host::acl::BaseFolders base_folders() {
    host::acl::BaseFolders folders;
    if (auto exe = db::connection::executable_path()) folders["$EXE"] = exe->parent_path().string();
    folders["$APPDATA"] = std::string(g_get_user_data_dir()) + "/" + std::string(host::manifest::identifier);
    folders["$DESKTOP"] = special_folder(G_USER_DIRECTORY_DESKTOP, "Desktop");
    folders["$DOCUMENT"] = special_folder(G_USER_DIRECTORY_DOCUMENTS, "Documents");
    folders["$DOWNLOAD"] = special_folder(G_USER_DIRECTORY_DOWNLOAD, "Downloads");
    folders["$TEMP"] = g_get_tmp_dir();
    return folders;
}

// Every second, a file copied over the database while nothing is written is
// met, before a crash or a power cut could leave the program's log beside it
// for the next start to play into it.
gboolean look_at_database(gpointer database) {
    static_cast<Database*>(database)->look_at_file();
    return G_SOURCE_CONTINUE;
}

// The setup step: the main window opens maximised; without one it does nothing.
void setup_main_window(host::App& app) {
    if (const auto* main = app.window(host::manifest::main_window.label)) gtk_window_maximize(GTK_WINDOW(main->window));
}

}  // namespace

int run() {
    const auto path = db::connection::db_path();
    db::backup_files::remove_stale_temporaries(path);
    auto connection = db::connection::open_connection(path);
    if (!connection) {
        report_database_failure("Failed to open database: " + connection.error(),
                                "Failed to open database:\n" + connection.error() + "\n\nPath: " + path.string());
        return 1;
    }
    Database database(std::move(connection.value()));
    {
        auto guard = database.lock();
        auto schema = guard ? db::schema::init_schema(guard.value().connection()) : Result<void>(fail(guard.error()));
        if (!schema) {
            report_database_failure("Failed to create tables: " + schema.error(),
                                    "Failed to initialize database tables:\n" + schema.error());
            return 1;
        }
    }

    if (!gtk_init_check(nullptr, nullptr)) {
        std::cerr << "Failed to start the window system: cannot open a display\n";
        return 101;
    }
    host::limit_web_process_heaps();
    host::choose_web_process_painting();
    host::App app(
        [&database](std::string_view name, std::string_view args) -> std::optional<host::Answer> {
            auto answer = commands::dispatch(database, name, args);
            if (!answer) return std::nullopt;
            return host::Answer{answer->ok, std::move(answer->text)};
        },
        base_folders());
    if (auto opened = app.open_window(host::manifest::main_window); !opened) {
        std::cerr << "Failed to create the main window: " << opened.error() << '\n';
        return 101;
    }
    setup_main_window(app);
    const guint file_watch = g_timeout_add_seconds(1, look_at_database, &database);
    const int exit_code = app.run();
    g_source_remove(file_watch);
    return exit_code;
}

}  // namespace app_lib
