/*
 * Wraps the body in a memory stream without copying its bytes, adds status and headers, and hands
 * the finished response to WebKit.
 */
#include "host/scheme_response.hpp"

#include "host/gobject_ref.hpp"

namespace app_lib::host {

void finish_request(WebKitURISchemeRequest* request, int status, std::string_view reason, const std::string& mime,
                    std::string body, const std::vector<std::pair<std::string, std::string>>& headers) {
    // Measured before the body is moved from below.
    const auto size = static_cast<gint64>(body.size());
    // The bytes object deletes this string with its last reference; the stream holds one, so the
    // body outlives this function for as long as WebKit reads it.
    auto* owned = new std::string(std::move(body));
    g_autoptr(GBytes) bytes = g_bytes_new_with_free_func(owned->data(), owned->size(),
                                               [](gpointer data) { delete static_cast<std::string*>(data); }, owned);
    auto stream = GRef<GInputStream>::adopt(g_memory_input_stream_new_from_bytes(bytes));
    auto response = GRef<WebKitURISchemeResponse>::adopt(webkit_uri_scheme_response_new(stream.get(), size));
    webkit_uri_scheme_response_set_status(response.get(), static_cast<guint>(status), std::string(reason).c_str());
    webkit_uri_scheme_response_set_content_type(response.get(), mime.c_str());
    // Setting the headers on the response passes their ownership to it, so they are not freed
    // here.
    SoupMessageHeaders* all = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_append(all, "Content-Type", mime.c_str());
    for (const auto& [name, value] : headers) soup_message_headers_append(all, name.c_str(), value.c_str());
    webkit_uri_scheme_response_set_http_headers(response.get(), all);
    webkit_uri_scheme_request_finish_with_response(request, response.get());
}

}  // namespace app_lib::host
