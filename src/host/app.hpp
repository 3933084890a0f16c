#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "host/acl.hpp"
#include "host/answer.hpp"
#include "host/command_runner.hpp"
#include "host/display_end.hpp"
#include "host/gobject_ref.hpp"
#include "host/manifest.hpp"
#include "host/web_process_module.hpp"
#include "result.hpp"

namespace app_lib::host {

struct HostWindow {
    std::string label;
    GtkWidget* window;
    WebKitWebView* view;
    // Set once the page has been asked to finish before the window goes.
    bool closing = false;
};

// SIGTERM, SIGINT and SIGHUP, handed to `handle` on the GTK loop while this
// lives. Once the loop has ended they are taken and left unanswered, so a
// second signal cannot cut short what is still queued.
class EndSignals {
public:
    EndSignals(GSourceFunc handle, gpointer data);
    EndSignals(const EndSignals&) = delete;
    EndSignals& operator=(const EndSignals&) = delete;
    ~EndSignals();

private:
    std::vector<guint> sources_;
};

// Windows on one web context, the custom scheme that serves the embedded
// pages and carries the bridge, and the GTK loop.
class App {
public:
    App(CommandHandler handler, acl::BaseFolders folders);
    App(const App&) = delete;
    App& operator=(const App&) = delete;
    ~App();

    Result<void> open_window(const manifest::WindowSpec& spec);
    const HostWindow* window(std::string_view label) const;
    const HostWindow* window_of(WebKitWebView* view) const;
    std::vector<std::string> labels() const;

    // Runs the GTK loop until the last window has gone or quit() was called.
    int run();
    void quit(int exit_code);

    const acl::BaseFolders& folders() const { return folders_; }
    // Files the user picked in a dialog stay writable and readable for the run.
    std::set<std::string>& chosen_paths() { return chosen_paths_; }

    // Opens an https address with the system's handler if the link scope admits it.
    Result<void> open_externally(std::string_view url, std::string_view window_label);

    CommandRunner& commands() { return commands_; }

private:
    static void on_scheme_request(WebKitURISchemeRequest* request, gpointer self);
    static gboolean on_decide_policy(WebKitWebView* view, WebKitPolicyDecision* decision,
                                     WebKitPolicyDecisionType type, gpointer self);
    static GtkWidget* on_create(WebKitWebView* view, WebKitNavigationAction* action, gpointer self);
    static void on_destroy(GtkWidget* window, gpointer self);
    static gboolean on_delete_event(GtkWidget* window, GdkEvent* event, gpointer self);
    static void on_view_close(WebKitWebView* view, gpointer self);
    static void on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason,
                                          gpointer self);
    static void on_automation_started(WebKitWebContext* context, WebKitAutomationSession* session, gpointer self);
    static WebKitWebView* on_automation_create_view(WebKitAutomationSession* session, gpointer self);
    static gboolean on_end_signal(gpointer self);

    void serve_asset(WebKitURISchemeRequest* request);
    bool navigation_allowed(WebKitWebView* view, std::string_view uri);
    bool close_after_page(GtkWidget* window);

    // Before the runner, so it goes after the runner has run what is queued.
    EndSignals end_signals_;
    CommandRunner commands_;
    DisplayEnd display_end_;
    acl::BaseFolders folders_;
    std::optional<WebProcessModuleFolder> web_process_module_;
    GRef<WebKitWebContext> context_;
    bool automation_;
    std::vector<HostWindow> windows_;
    std::set<std::string> chosen_paths_;
    int exit_code_ = 0;
    bool quitting_ = false;
};

}  // namespace app_lib::host
