/*
 * Carries calls from a page to the host and the answers back. The injected script posts each call
 * to the custom scheme; handle_call decodes the name, and answer_call checks method, window and
 * origin before it reads the body. Names starting with "plugin:" go to run_service, the others
 * into the command runner's queue, whose thread does the work while the GTK loop goes on. Both
 * paths answer through the same Respond, which holds the request until then.
 */
#include "host/bridge.hpp"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

#include "host/app.hpp"
#include "host/command_name.hpp"
#include "host/scheme_response.hpp"
#include "host/services/services.hpp"

namespace app_lib::host {
namespace {

// The first line makes a second injection harmless: the property cannot be defined anew, and a
// second click listener would open each link twice. The listener runs in the capture phase, ahead
// of handlers on the link itself.
constexpr std::string_view script = R"JS((() => {
  if (window.__VELMORA_IPC__) return;
  const endpoint = "velmora://localhost/__velmora_ipc__/";
  const invoke = async (name, args) => {
    const response = await fetch(endpoint + encodeURIComponent(name), {
      method: "POST",
      headers: { "Content-Type": "application/json" },
      // Arguments written as JSON in a worker go as they are: writing a long
      // list here would hold the page's thread.
      body: ArrayBuffer.isView(args) ? args : JSON.stringify(args === undefined ? {} : args),
    });
    if (response.status !== 200) throw await response.text();
    // Parsed from the body itself: a long list's text is never made a script
    // string, which would stay in memory as garbage until the next collection.
    return response.json();
  };
  Object.defineProperty(window, "__VELMORA_IPC__", {
    value: Object.freeze({ invoke }),
    enumerable: false,
    configurable: false,
    writable: false,
  });
  document.addEventListener("click", (event) => {
    if (event.defaultPrevented || event.button !== 0) return;
    const link = event.target instanceof Element ? event.target.closest("a[href]") : null;
    if (!link || link.target !== "_blank" || !/^(https?:|mailto:|tel:)/i.test(link.href)) return;
    event.preventDefault();
    invoke("plugin:shell|open", { path: link.href }).catch(() => {});
  }, true);
})();
)JS";

std::string read_body(WebKitURISchemeRequest* request) {
    auto stream = GRef<GInputStream>::adopt(webkit_uri_scheme_request_get_http_body(request));
    if (!stream) return {};
    std::string body;
    char buffer[64 * 1024];
    while (true) {
        const auto got = g_input_stream_read(stream.get(), buffer, sizeof buffer, nullptr, nullptr);
        if (got <= 0) break;
        body.append(buffer, static_cast<std::size_t>(got));
    }
    return body;
}

// The script treats any status but 200 as a rejection and throws the body as text, so only a
// successful answer has to be JSON.
void finish(WebKitURISchemeRequest* request, const Answer& answer) {
    finish_request(request, answer.ok ? 200 : 400, answer.ok ? "OK" : "Rejected",
                   answer.ok ? "application/json" : "text/plain; charset=utf-8", answer.text,
                   {{"Cache-Control", "no-store"}});
}

// A request that may be answered later; the first answer wins.
Respond responder(WebKitURISchemeRequest* request) {
    // Copies of a Respond share this one reference, so emptying it through one copy silences the
    // others. No lock guards it: answers must come on the GTK loop's thread, as the runner's do.
    auto pending = std::make_shared<GRef<WebKitURISchemeRequest>>(GRef<WebKitURISchemeRequest>::share(request));
    return [pending](Answer answer) {
        if (!*pending) return;
        finish(pending->get(), answer);
        *pending = GRef<WebKitURISchemeRequest>();
    };
}

// Only a page of our own origin, in one of our windows, may call.
const HostWindow* calling_window(App& app, WebKitURISchemeRequest* request) {
    const auto* window = app.window_of(webkit_uri_scheme_request_get_web_view(request));
    if (!window) return nullptr;
    const char* page = webkit_web_view_get_uri(window->view);
    // The slash after the origin matters: without it, an address whose host merely begins with the
    // same text would pass.
    if (!page || std::string_view(page).rfind(std::string(manifest::origin) + "/", 0) != 0) return nullptr;
    SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
    const char* origin = headers ? soup_message_headers_get_one(headers, "Origin") : nullptr;
    // An Origin header must match exactly if there is one; without it, the page's address alone
    // decides.
    if (origin && std::string_view(origin) != manifest::origin) return nullptr;
    return window;
}

void answer_call(App& app, WebKitURISchemeRequest* request, const std::string& name, Respond respond) {
    const char* method = webkit_uri_scheme_request_get_http_method(request);
    if (!method || std::string_view(method) != "POST") {
        respond(error_answer("calls must be POST requests"));
        return;
    }
    const auto* window = calling_window(app, request);
    if (!window) {
        respond(error_answer("Origin not allowed to call " + name));
        return;
    }
    std::string body = read_body(request);
    if (name.rfind("plugin:", 0) == 0) {
        run_service(app, name, body, window->label, std::move(respond));
        return;
    }
    // Returns as soon as the call is queued; the answer follows later from an idle callback on the
    // loop.
    app.commands().run(name, std::move(body), std::move(respond));
}

}  // namespace

std::string_view bridge_script() { return script; }

void handle_call(App& app, WebKitURISchemeRequest* request) {
    auto respond = responder(request);
    const std::string path = webkit_uri_scheme_request_get_path(request);
    // The path must begin with ipc_path: substr throws on a shorter one, and this line stands
    // outside the try below.
    const std::string name = decode_command_name(std::string_view(path).substr(ipc_path.size()));
    // This runs inside a WebKit callback, which an exception must not cross.
    // The copy of `respond` shares the request, so the first answer still wins.
    try {
        answer_call(app, request, name, respond);
    } catch (...) {
        respond(failed_call(name));
    }
}

}  // namespace app_lib::host
