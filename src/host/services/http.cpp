#include <libsoup/soup.h>

#include <memory>
#include <nlohmann/json.hpp>

#include "host/app.hpp"
#include "host/gobject_ref.hpp"
#include "host/services/services.hpp"

namespace app_lib::host {
namespace {

// Long enough for a slow line, short enough that an offline start stays quiet.
constexpr guint timeout_seconds = 15;
constexpr int max_redirects = 5;

SoupSession* session() {
    static SoupSession* shared = [] {
        SoupSession* created = soup_session_new();
        soup_session_set_timeout(created, timeout_seconds);
        soup_session_set_idle_timeout(created, timeout_seconds);
        soup_session_set_user_agent(created, (std::string(manifest::product_name) + "/" +
                                              std::string(manifest::version)).c_str());
        return created;
    }();
    return shared;
}

struct PendingRequest {
    acl::Scope scope;
    Respond respond;
    std::string method;
    nlohmann::json headers;
    int redirects_left = max_redirects;
    GRef<SoupMessage> message;
};

void send(std::unique_ptr<PendingRequest> pending, const std::string& url);

Answer response_answer(SoupMessage* message, GBytes* body) {
    nlohmann::json headers = nlohmann::json::object();
    SoupMessageHeadersIter iter;
    const char* name = nullptr;
    const char* value = nullptr;
    soup_message_headers_iter_init(&iter, soup_message_get_response_headers(message));
    while (soup_message_headers_iter_next(&iter, &name, &value)) {
        g_autofree gchar* key = g_ascii_strdown(name, -1);
        headers[key] = value;
    }
    gsize size = 0;
    const auto* data = static_cast<const char*>(g_bytes_get_data(body, &size));
    const auto status = soup_message_get_status(message);
    nlohmann::json answer = {{"status", status},
                             {"ok", status >= 200 && status < 300},
                             {"headers", headers},
                             {"body", std::string(data ? data : "", size)}};
    return json_answer(answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void on_sent(GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<PendingRequest> pending(static_cast<PendingRequest*>(data));
    GErrorHolder error;
    g_autoptr(GBytes) body = soup_session_send_and_read_finish(SOUP_SESSION(source), result, error.out());
    if (!body) return pending->respond(error_answer(std::string("error sending request: ") + error.message()));
    SoupMessage* message = pending->message.get();
    const auto status = soup_message_get_status(message);
    const char* location = soup_message_headers_get_one(soup_message_get_response_headers(message), "Location");
    if (SOUP_STATUS_IS_REDIRECTION(status) && location && pending->redirects_left-- > 0) {
        g_autoptr(GUri) next = g_uri_parse_relative(soup_message_get_uri(message), location, static_cast<GUriFlags>(SOUP_HTTP_URI_FLAGS), nullptr);
        if (!next) return pending->respond(error_answer(std::string("invalid redirect address: ") + location));
        g_autofree gchar* text = g_uri_to_string(next);
        return send(std::move(pending), text);
    }
    pending->respond(response_answer(message, body));
}

// Every address, the first and each redirect target, must pass the scope.
void send(std::unique_ptr<PendingRequest> pending, const std::string& url) {
    if (!acl::url_admitted(pending->scope, url)) {
        return pending->respond(error_answer("url not allowed on the configured scope: " + url));
    }
    pending->message = GRef<SoupMessage>::adopt(soup_message_new(pending->method.c_str(), url.c_str()));
    if (!pending->message) return pending->respond(error_answer("invalid address: " + url));
    SoupMessage* message = pending->message.get();
    soup_message_add_flags(message, SOUP_MESSAGE_NO_REDIRECT);
    if (pending->headers.is_object()) {
        for (const auto& [name, value] : pending->headers.items()) {
            if (value.is_string()) {
                soup_message_headers_replace(soup_message_get_request_headers(message), name.c_str(),
                                             value.get<std::string>().c_str());
            }
        }
    }
    soup_session_send_and_read_async(session(), message, G_PRIORITY_DEFAULT, nullptr, on_sent, pending.release());
}

void fetch(ServiceCall& call) {
    auto url = text_arg(call.command, call.args, "url");
    if (!url) return call.respond(error_answer(url.error()));
    auto method = optional_text(call.args, "method");
    auto pending = std::make_unique<PendingRequest>();
    pending->scope = call.scope;
    pending->respond = std::move(call.respond);
    pending->method = method.empty() ? "GET" : method;
    pending->headers = call.args.value("headers", nlohmann::json::object());
    send(std::move(pending), *url);
}

}  // namespace

const std::vector<ServiceCommand> http_commands = {
    {"plugin:http|fetch", fetch},
};

}  // namespace app_lib::host
