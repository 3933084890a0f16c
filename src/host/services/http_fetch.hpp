#pragma once

#include <glib.h>

#include <cstddef>
#include <string>

#include <nlohmann/json.hpp>

#include "host/acl.hpp"
#include "host/answer.hpp"

// The HTTP client of the page: one request, its redirects and its body read
// within bounds, answered as the page's fetch wrapper reads it.
namespace app_lib::host::http {

struct FetchLimits {
    size_t max_body_bytes;
    // For the request with its redirects and its whole body; the session's
    // own time-out counts from each byte, which a server can drip forever.
    guint overall_seconds;
};

// The one thing the program fetches is the update feed, a few hundred
// bytes: a longer answer, or a slower one, is none the program can use.
inline constexpr FetchLimits kFeedLimits{64 * 1024, 30};

struct FetchRequest {
    acl::Scope scope;
    std::string method;
    nlohmann::json headers;
    std::string url;
};

// Answers on the GLib main loop with {status, ok, headers, body}, or an
// error text: an address (first or redirected) outside the scope, a failed
// request, a body longer than the limit ("response longer than N bytes")
// and one not read in time ("request took longer than N s").
void fetch(FetchRequest request, FetchLimits limits, Respond respond);

}  // namespace app_lib::host::http
