/*
 * Fetches an address over a shared libsoup session and answers with status, headers and body, or
 * with an error text. `fetch` packs the request into a PendingRequest and hands it to `send`;
 * `on_sent` then either returns to `send` with a redirect's target or starts reading, and
 * `on_read` starts itself again for the next piece until the body ends. The PendingRequest has one
 * owner at a time: a unique_ptr while code runs, the async call's user data while it waits. Every
 * path ends in one `respond`, after which the request is destroyed.
 */
#include <libsoup/soup.h>

#include <memory>
#include <nlohmann/json.hpp>

#include "host/app.hpp"
#include "host/gobject_ref.hpp"
#include "host/services/http_fetch.hpp"
#include "host/services/services.hpp"

namespace app_lib::host {
namespace {

using http::FetchLimits;

// Long enough for a slow line, short enough that an offline start stays quiet.
constexpr guint timeout_seconds = 15;
constexpr int max_redirects = 5;
constexpr gsize read_piece = 16 * 1024;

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

// Cancelling makes the operation in progress finish with an error, so the deadline is answered
// through `on_sent` or `on_read` and not from here.
gboolean cancel_when_due(gpointer cancellable) {
    g_cancellable_cancel(G_CANCELLABLE(cancellable));
    return G_SOURCE_REMOVE;
}

struct PendingRequest {
    // The timer holds its own reference to the cancellable, given back by g_object_unref when the
    // source is destroyed, whether it fired or was removed.
    explicit PendingRequest(FetchLimits limits)
        : limits(limits),
          cancellable(GRef<GCancellable>::adopt(g_cancellable_new())),
          deadline(g_timeout_add_seconds_full(G_PRIORITY_DEFAULT, limits.overall_seconds, cancel_when_due,
                                              g_object_ref(cancellable.get()), g_object_unref)) {}
    // A copy would remove the same timer a second time in its destructor.
    PendingRequest(const PendingRequest&) = delete;
    PendingRequest& operator=(const PendingRequest&) = delete;
    // A deadline that fired has removed itself.
    ~PendingRequest() {
        if (!g_cancellable_is_cancelled(cancellable.get())) g_source_remove(deadline);
    }

    FetchLimits limits;
    acl::Scope scope;
    Respond respond;
    std::string method;
    nlohmann::json headers;
    int redirects_left = max_redirects;
    GRef<SoupMessage> message;
    GRef<GInputStream> body_stream;
    std::string body;
    // One deadline for the request with its redirects and its whole body.
    GRef<GCancellable> cancellable;
    // Must stay declared after `limits` and `cancellable`: members are initialised in declaration
    // order, and the timer's initialiser reads both.
    guint deadline;
};

void send(std::unique_ptr<PendingRequest> pending, const std::string& url);

Answer response_answer(SoupMessage* message, const std::string& body) {
    nlohmann::json headers = nlohmann::json::object();
    SoupMessageHeadersIter iter;
    const char* name = nullptr;
    const char* value = nullptr;
    soup_message_headers_iter_init(&iter, soup_message_get_response_headers(message));
    while (soup_message_headers_iter_next(&iter, &name, &value)) {
        g_autofree gchar* key = g_ascii_strdown(name, -1);
        // Names are lowercased, so a header sent twice, in whatever case, keeps only its last
        // value.
        headers[key] = value;
    }
    const auto status = soup_message_get_status(message);
    nlohmann::json answer = {{"status", status},
                             {"ok", status >= 200 && status < 300},
                             {"headers", headers},
                             {"body", body}};
    // Body bytes that are not valid UTF-8 become replacement characters; with the default handler
    // `dump` would throw.
    return json_answer(answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

// The request's own failure, or the deadline's.
std::string failure_text(const PendingRequest& pending, const GErrorHolder& error) {
    // Only the deadline cancels this object, so a cancelled state tells a time-out from a network
    // failure.
    if (g_cancellable_is_cancelled(pending.cancellable.get())) {
        return "request took longer than " + std::to_string(pending.limits.overall_seconds) + " s";
    }
    return std::string("error sending request: ") + error.message();
}

Answer too_long(const PendingRequest& pending) {
    return error_answer("response longer than " + std::to_string(pending.limits.max_body_bytes) + " bytes");
}

void on_read(GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<PendingRequest> pending(static_cast<PendingRequest*>(data));
    GErrorHolder error;
    g_autoptr(GBytes) piece = g_input_stream_read_bytes_finish(G_INPUT_STREAM(source), result, error.out());
    if (!piece) return pending->respond(error_answer(failure_text(*pending, error)));
    gsize size = 0;
    const auto* bytes = static_cast<const char*>(g_bytes_get_data(piece, &size));
    // An empty piece marks the end of the stream, while a null one, handled above, is a failure.
    if (size == 0) return pending->respond(response_answer(pending->message.get(), pending->body));
    // Tested before appending, so `body` never outgrows the limit. With 65536 bytes allowed, four
    // full pieces of 16384 pass, and one byte more is refused.
    if (pending->body.size() + size > pending->limits.max_body_bytes) return pending->respond(too_long(*pending));
    pending->body.append(bytes, size);
    // Released before the call, because the callback takes the pointer back into a unique_ptr.
    PendingRequest* next = pending.release();
    g_input_stream_read_bytes_async(next->body_stream.get(), read_piece, G_PRIORITY_DEFAULT, next->cancellable.get(),
                                    on_read, next);
}

void on_sent(GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<PendingRequest> pending(static_cast<PendingRequest*>(data));
    GErrorHolder error;
    auto stream = GRef<GInputStream>::adopt(soup_session_send_finish(SOUP_SESSION(source), result, error.out()));
    if (!stream) return pending->respond(error_answer(failure_text(*pending, error)));
    SoupMessage* message = pending->message.get();
    const auto status = soup_message_get_status(message);
    const char* location = soup_message_headers_get_one(soup_message_get_response_headers(message), "Location");
    // The count drops only for a redirect that names a Location. Five are followed; at the sixth
    // the count is 0, so that response is read and answered like any other, with `ok` false.
    if (SOUP_STATUS_IS_REDIRECTION(status) && location && pending->redirects_left-- > 0) {
        // Location may be relative, so it is resolved against the address of the message just
        // answered.
        g_autoptr(GUri) next = g_uri_parse_relative(soup_message_get_uri(message), location, static_cast<GUriFlags>(SOUP_HTTP_URI_FLAGS), nullptr);
        if (!next) return pending->respond(error_answer(std::string("invalid redirect address: ") + location));
        // The text is a copy of its own, so it outlives the old message, which `send` replaces and
        // which owns `location`.
        g_autofree gchar* text = g_uri_to_string(next);
        return send(std::move(pending), text);
    }
    // A length the server announces beyond the bound is refused unread.
    const goffset announced = soup_message_headers_get_content_length(soup_message_get_response_headers(message));
    // Without a Content-Length libsoup gives 0, which passes here; the count in `on_read` then
    // bounds the body.
    if (announced > static_cast<goffset>(pending->limits.max_body_bytes)) return pending->respond(too_long(*pending));
    pending->body_stream = std::move(stream);
    PendingRequest* reading = pending.release();
    g_input_stream_read_bytes_async(reading->body_stream.get(), read_piece, G_PRIORITY_DEFAULT,
                                    reading->cancellable.get(), on_read, reading);
}

// Every address, the first and each redirect target, must pass the scope.
void send(std::unique_ptr<PendingRequest> pending, const std::string& url) {
    if (!acl::url_admitted(pending->scope, url)) {
        return pending->respond(error_answer("url not allowed on the configured scope: " + url));
    }
    pending->message = GRef<SoupMessage>::adopt(soup_message_new(pending->method.c_str(), url.c_str()));
    if (!pending->message) return pending->respond(error_answer("invalid address: " + url));
    SoupMessage* message = pending->message.get();
    // Otherwise libsoup would follow redirects itself, and their targets would reach neither the
    // scope check above nor the count in `on_sent`.
    soup_message_add_flags(message, SOUP_MESSAGE_NO_REDIRECT);
    if (pending->headers.is_object()) {
        for (const auto& [name, value] : pending->headers.items()) {
            // A header whose value is not a string is left out without an error.
            if (value.is_string()) {
                soup_message_headers_replace(soup_message_get_request_headers(message), name.c_str(),
                                             value.get<std::string>().c_str());
            }
        }
    }
    PendingRequest* sending = pending.release();
    soup_session_send_async(session(), message, G_PRIORITY_DEFAULT, sending->cancellable.get(), on_sent, sending);
}

void fetch_service(ServiceCall& call) {
    auto url = text_arg(call.command, call.args, "url");
    if (!url) return call.respond(error_answer(url.error()));
    auto method = optional_text(call.args, "method");
    http::fetch({call.scope, method.empty() ? "GET" : method, call.args.value("headers", nlohmann::json::object()), *url},
                http::kFeedLimits, std::move(call.respond));
}

}  // namespace

// `respond` may run before this returns: a first address that is refused by the scope or cannot be
// parsed is answered at once.
void http::fetch(FetchRequest request, FetchLimits limits, Respond respond) {
    auto pending = std::make_unique<PendingRequest>(limits);
    pending->scope = std::move(request.scope);
    pending->respond = std::move(respond);
    pending->method = std::move(request.method);
    pending->headers = std::move(request.headers);
    send(std::move(pending), request.url);
}

const std::vector<ServiceCommand> http_commands = {
    {"plugin:http|fetch", fetch_service},
};

}  // namespace app_lib::host
