#include "host/app.hpp"

#include <glib-unix.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include <nlohmann/json.hpp>

#include "host/app_page_reload.hpp"
#include "host/asset_protocol.hpp"
#include "host/bridge.hpp"
#include "host/close_question.hpp"
#include "host/print_setup.hpp"
#include "host/scheme_response.hpp"
#include "host/web_process_heaps.hpp"
#include "host/web_process_painting.hpp"
#include "host/window_fit.hpp"

namespace app_lib::host {
namespace {

bool starts_with(std::string_view text, std::string_view prefix) { return text.rfind(prefix, 0) == 0; }

// WebKitWebDriver starts the program with WebKit's inspector-server variable
// set; only then may a driver take control of the windows.
bool started_by_web_driver() { return std::getenv("WEBKIT_INSPECTOR_SERVER") != nullptr; }

void set_window_icon() {
    const auto table = embedded_assets();
    auto icon = serve(table, "/icon-32.png", "", random_nonce);
    if (!icon || icon->key != "/icon-32.png") return;
    auto loader = GRef<GdkPixbufLoader>::adopt(gdk_pixbuf_loader_new());
    const auto* data = reinterpret_cast<const guchar*>(icon->body.data());
    // Closed whether or not the write went through: GdkPixbuf complains about
    // a loader that is dropped open.
    const bool written = gdk_pixbuf_loader_write(loader.get(), data, icon->body.size(), nullptr);
    if (gdk_pixbuf_loader_close(loader.get(), nullptr) && written) {
        gtk_window_set_default_icon(gdk_pixbuf_loader_get_pixbuf(loader.get()));
    }
}

// Before a window goes, its page may finish what it must still store (the score
// grid saves the rows still waiting for their save and tries the failed ones
// again); the page says when it is done, with a question when something is
// still not stored, and a page that has not answered within a few seconds is
// closed anyway: a page that is gone or hangs never holds the window.
constexpr const char* before_close_script =
    "const finish = window.__VELMORA_BEFORE_CLOSE__;"
    "return typeof finish === 'function' ? JSON.stringify((await finish()) ?? null) : 'null';";
constexpr guint close_wait_ms = 3000;

// Shared by the page's answer and the time limit; whichever comes first
// decides: the window goes, or the user is asked, after which the time limit
// no longer counts.
struct PendingClose {
    enum class Stage { waiting, asking, over };
    GRef<GtkWidget> window;
    // Called when the user keeps the window open: a later close asks the page again.
    std::function<void()> kept;
    Stage stage = Stage::waiting;

    void close() {
        if (std::exchange(stage, Stage::over) != Stage::over) gtk_widget_destroy(window.get());
    }
    void keep() {
        stage = Stage::over;
        kept();
    }
};
using SharedClose = std::shared_ptr<PendingClose>;

std::optional<CloseQuestion> question_in(JSCValue* answer) {
    if (!answer || !jsc_value_is_string(answer)) return std::nullopt;
    g_autofree char* text = jsc_value_to_string(answer);
    return text ? close_question_of(text) : std::nullopt;
}

void on_page_finished(GObject* view, GAsyncResult* result, gpointer data) {
    std::unique_ptr<SharedClose> pending(static_cast<SharedClose*>(data));
    // However the call failed (the page gone, its process ended), the window may go now.
    GErrorHolder error;
    auto answer = GRef<JSCValue>::adopt(
        webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, error.out()));
    const auto question = question_in(answer.get());
    if (!question || (*pending)->stage != PendingClose::Stage::waiting) return (*pending)->close();
    (*pending)->stage = PendingClose::Stage::asking;
    ask_before_closing(GTK_WINDOW((*pending)->window.get()), *question, [shared = *pending](bool close) {
        if (close) shared->close();
        else shared->keep();
    });
}

gboolean on_close_wait_over(gpointer data) {
    std::unique_ptr<SharedClose> pending(static_cast<SharedClose*>(data));
    if ((*pending)->stage == PendingClose::Stage::waiting) (*pending)->close();
    return G_SOURCE_REMOVE;
}

// The print dialog opens on the paper and margins the print rules are made for;
// the user may still choose others there.
gboolean on_print(WebKitWebView* view, WebKitPrintOperation* operation, gpointer) {
    webkit_print_operation_set_page_setup(operation, printout_page_setup().get());
    GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(view));
    webkit_print_operation_run_dialog(operation, GTK_IS_WINDOW(toplevel) ? GTK_WINDOW(toplevel) : nullptr);
    return TRUE;
}

}  // namespace

EndSignals::EndSignals(GSourceFunc handle, gpointer data) {
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) sources_.push_back(g_unix_signal_add(signal, handle, data));
}

EndSignals::~EndSignals() {
    for (guint source : sources_) g_source_remove(source);
}

// A logout, a shutdown or a terminal that goes away ends the program as
// closing its windows would: what is queued is still stored.
App::App(CommandHandler handler, acl::BaseFolders folders)
    : end_signals_(on_end_signal, this),
      commands_(std::move(handler)),
      display_end_([this] { commands_.finish(); }),
      folders_(std::move(folders)),
      web_process_module_(written_web_process_module()),
      context_(new_web_context(web_process_module_)),
      automation_(started_by_web_driver()) {
    const std::string scheme(manifest::scheme);
    webkit_web_context_register_uri_scheme(context_.get(), scheme.c_str(), on_scheme_request, this, nullptr);
    auto* security = webkit_web_context_get_security_manager(context_.get());
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
    if (automation_) {
        webkit_web_context_set_automation_allowed(context_.get(), TRUE);
        g_signal_connect(context_.get(), "automation-started", G_CALLBACK(on_automation_started), this);
    }
    set_window_icon();
}

App::~App() {
    for (auto& window : windows_) g_signal_handlers_disconnect_by_data(window.window, this);
}

namespace {

// The work area of the screen a new window opens on: GTK centres it on the
// screen that holds the pointer. Without any screen (none is known yet) the
// window's own wishes stand.
WindowSize work_area_of_new_windows() {
    constexpr WindowSize unbounded{1 << 15, 1 << 15};
    GdkDisplay* display = gdk_display_get_default();
    if (!display) return unbounded;
    GdkMonitor* monitor = nullptr;
    if (GdkSeat* seat = gdk_display_get_default_seat(display); seat && gdk_seat_get_pointer(seat)) {
        int x = 0;
        int y = 0;
        gdk_device_get_position(gdk_seat_get_pointer(seat), nullptr, &x, &y);
        monitor = gdk_display_get_monitor_at_point(display, x, y);
    }
    if (!monitor) monitor = gdk_display_get_primary_monitor(display);
    if (!monitor && gdk_display_get_n_monitors(display) > 0) monitor = gdk_display_get_monitor(display, 0);
    if (!monitor) return unbounded;
    GdkRectangle area{};
    gdk_monitor_get_workarea(monitor, &area);
    return {area.width, area.height};
}

}  // namespace

Result<void> App::open_window(const manifest::WindowSpec& spec) {
    if (window(spec.label)) return fail("a window with label `" + spec.label + "` already exists");

    // One content manager per view: the bridge goes only into our own pages.
    auto content = GRef<WebKitUserContentManager>::adopt(webkit_user_content_manager_new());
    const std::string local_pages = std::string(manifest::origin) + "/*";
    const char* allow[] = {local_pages.c_str(), nullptr};
    const std::string script(bridge_script());
    g_autoptr(WebKitUserScript) bridge = webkit_user_script_new(script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow, nullptr);
    webkit_user_content_manager_add_script(content.get(), bridge);

    // Script-opened windows reach on_create, which never makes a view but hands
    // remote addresses to the system; WebKit's popup blocker would drop them.
    auto settings = GRef<WebKitSettings>::adopt(webkit_settings_new());
    webkit_settings_set_javascript_can_open_windows_automatically(settings.get(), TRUE);
    choose_view_compositing(settings.get());
    auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_.get(), "user-content-manager",
                                              content.get(), "settings", settings.get(), "is-controlled-by-automation",
                                              automation_, nullptr));
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), spec.title.c_str());
    const auto fitted = fit_into(spec, work_area_of_new_windows());
    gtk_window_set_default_size(GTK_WINDOW(window), fitted.size.width, fitted.size.height);
    gtk_window_set_resizable(GTK_WINDOW(window), spec.resizable);
    if (spec.center) gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);
    if (spec.min_width > 0 && spec.min_height > 0) {
        GdkGeometry geometry{};
        geometry.min_width = fitted.minimum.width;
        geometry.min_height = fitted.minimum.height;
        gtk_window_set_geometry_hints(GTK_WINDOW(window), nullptr, &geometry, GDK_HINT_MIN_SIZE);
    }
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));

    g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), this);
    g_signal_connect(view, "create", G_CALLBACK(on_create), this);
    g_signal_connect(view, "close", G_CALLBACK(on_view_close), this);
    g_signal_connect(view, "web-process-terminated", G_CALLBACK(on_web_process_terminated), this);
    g_signal_connect(view, "print", G_CALLBACK(on_print), nullptr);
    g_signal_connect(window, "delete-event", G_CALLBACK(on_delete_event), this);
    g_signal_connect(window, "destroy", G_CALLBACK(on_destroy), this);
    windows_.push_back({spec.label, window, view});

    const std::string uri = std::string(manifest::origin) + spec.path;
    webkit_web_view_load_uri(view, uri.c_str());
    gtk_widget_show_all(window);
    return {};
}

const HostWindow* App::window(std::string_view label) const {
    const auto found = std::find_if(windows_.begin(), windows_.end(), [&](const auto& w) { return w.label == label; });
    return found == windows_.end() ? nullptr : &*found;
}

const HostWindow* App::window_of(WebKitWebView* view) const {
    const auto found = std::find_if(windows_.begin(), windows_.end(), [&](const auto& w) { return w.view == view; });
    return found == windows_.end() ? nullptr : &*found;
}

std::vector<std::string> App::labels() const {
    std::vector<std::string> all;
    for (const auto& window : windows_) all.push_back(window.label);
    return all;
}

int App::run() {
    if (!windows_.empty()) gtk_main();
    return exit_code_;
}

void App::quit(int exit_code) {
    exit_code_ = exit_code;
    if (!quitting_) {
        quitting_ = true;
        gtk_main_quit();
    }
}

Result<void> App::open_externally(std::string_view url, std::string_view window_label) {
    auto scope = acl::decide("plugin:shell|open", {window_label, true});
    PASS_ON_FAILURE(scope);
    if (!acl::url_admitted(*scope, url) && !acl::download_admitted(url)) {
        return fail("url not allowed on the configured scope: " + std::string(url));
    }
    GErrorHolder error;
    if (!g_app_info_launch_default_for_uri(std::string(url).c_str(), nullptr, error.out())) {
        return fail(error.message());
    }
    return {};
}

void App::on_scheme_request(WebKitURISchemeRequest* request, gpointer self) {
    auto& app = *static_cast<App*>(self);
    const std::string_view path = webkit_uri_scheme_request_get_path(request);
    if (starts_with(path, ipc_path)) {
        handle_call(app, request);
    } else {
        app.serve_asset(request);
    }
}

void App::serve_asset(WebKitURISchemeRequest* request) {
    static const AssetTable table = embedded_assets();
    static const std::string policy = manifest::content_security_policy();
    auto served = serve(table, webkit_uri_scheme_request_get_path(request), policy, random_nonce);
    if (!served) {
        GErrorHolder error;
        g_set_error_literal(error.out(), G_IO_ERROR, G_IO_ERROR_NOT_FOUND, served.error().c_str());
        return webkit_uri_scheme_request_finish_error(request, error.get());
    }
    std::vector<std::pair<std::string, std::string>> headers;
    if (served->content_security_policy) headers.emplace_back("Content-Security-Policy", *served->content_security_policy);
    finish_request(request, 200, "OK", served->mime, std::move(served->body), headers);
}

// Views stay on our origin; a remote http(s) address goes to the system's
// handler when the link scope admits it, and never into a view.
bool App::navigation_allowed(WebKitWebView* view, std::string_view uri) {
    if (manifest::is_program_page(uri)) return true;
    if (starts_with(uri, "http://") || starts_with(uri, "https://")) {
        const auto* caller = window_of(view);
        const char* page = webkit_web_view_get_uri(view);
        if (caller && page && manifest::is_program_page(page)) (void)open_externally(uri, caller->label);
    }
    return false;
}

gboolean App::on_decide_policy(WebKitWebView* view, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                               gpointer self) {
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
    auto* action = webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    const bool allowed = uri && static_cast<App*>(self)->navigation_allowed(view, uri);
    // A new browsing context never becomes a view of ours.
    if (allowed && type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
        webkit_policy_decision_use(decision);
    } else {
        webkit_policy_decision_ignore(decision);
    }
    return TRUE;
}

GtkWidget* App::on_create(WebKitWebView* view, WebKitNavigationAction* action, gpointer self) {
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    if (uri) static_cast<App*>(self)->navigation_allowed(view, uri);
    return nullptr;
}

bool App::close_after_page(GtkWidget* window) {
    const auto found = std::find_if(windows_.begin(), windows_.end(), [&](const auto& w) { return w.window == window; });
    if (found == windows_.end()) return false;
    if (std::exchange(found->closing, true)) return true;
    auto pending = std::make_shared<PendingClose>(PendingClose{GRef<GtkWidget>::share(window), [this, window] {
        for (auto& open : windows_) {
            if (open.window == window) open.closing = false;
        }
    }});
    webkit_web_view_call_async_javascript_function(found->view, before_close_script, -1, nullptr, nullptr, nullptr,
                                                   nullptr, on_page_finished, new SharedClose(pending));
    g_timeout_add(close_wait_ms, on_close_wait_over, new SharedClose(pending));
    return true;
}

// The window manager's close button, and the page's or the driver's close of the view.
gboolean App::on_delete_event(GtkWidget* window, GdkEvent*, gpointer self) {
    return static_cast<App*>(self)->close_after_page(window) ? TRUE : FALSE;
}

void App::on_view_close(WebKitWebView* view, gpointer self) {
    auto& app = *static_cast<App*>(self);
    const auto* window = app.window_of(view);
    if (window) app.close_after_page(window->window);
}

// The page's process ended on its own (the out-of-memory killer, a crash in
// the graphics driver), and the window would keep its last picture and answer
// nothing: the page is loaded again in a new process, and the user is told
// what that cost. The commands the old page had sent run on in the runner;
// their answers reach requests that WebKit has stopped, which drop them. A
// window that is closing goes as it would: its page can no longer answer.
void App::on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer self) {
    auto& app = *static_cast<App*>(self);
    const auto* window = app.window_of(view);
    if (!window || window->closing || reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;
    const char* shown = webkit_web_view_get_uri(view);
    const std::string page = shown && manifest::is_program_page(shown) ? shown : std::string(manifest::origin) + "/";
    webkit_web_view_load_uri(view, page.c_str());
    // Asked behind what is queued, as the new page's own first calls are.
    app.commands_.run("get_setting", R"({"key":"language"})", [&app, label = window->label](Answer answer) {
        const auto* still_open = app.window(label);
        if (!still_open) return;
        const auto value = answer.ok ? nlohmann::json::parse(answer.text, nullptr, false) : nlohmann::json();
        show_page_reloaded(GTK_WINDOW(still_open->window), value.is_string() ? value.get<std::string>() : "");
    });
}

void App::on_destroy(GtkWidget* window, gpointer self) {
    auto& app = *static_cast<App*>(self);
    std::erase_if(app.windows_, [&](const auto& w) { return w.window == window; });
    if (app.windows_.empty()) app.quit(app.exit_code_);
}

// Every window closes as its close button would, so each page may finish what
// it must still store; the loop ends with the last one, and the command
// runner then runs what is queued before the process ends. A later signal
// meets windows already closing and changes nothing.
gboolean App::on_end_signal(gpointer self) {
    auto& app = *static_cast<App*>(self);
    std::vector<GtkWidget*> open;
    for (const auto& window : app.windows_) open.push_back(window.window);
    for (GtkWidget* window : open) app.close_after_page(window);
    if (open.empty()) app.quit(app.exit_code_);
    return G_SOURCE_CONTINUE;
}

void App::on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer self) {
    g_autoptr(WebKitApplicationInfo) info = webkit_application_info_new();
    webkit_application_info_set_name(info, std::string(manifest::product_name).c_str());
    unsigned major = 0, minor = 0, micro = 0;
    std::sscanf(std::string(manifest::version).c_str(), "%u.%u.%u", &major, &minor, &micro);
    webkit_application_info_set_version(info, static_cast<guint64>(major), static_cast<guint64>(minor),
                                        static_cast<guint64>(micro));
    webkit_automation_session_set_application_info(session, info);
    g_signal_connect(session, "create-web-view", G_CALLBACK(on_automation_create_view), self);
}

// The driver's session drives the main window; it never gets a view of its own.
WebKitWebView* App::on_automation_create_view(WebKitAutomationSession*, gpointer self) {
    const auto* main = static_cast<App*>(self)->window(manifest::main_window.label);
    return main ? main->view : nullptr;
}

}  // namespace app_lib::host
