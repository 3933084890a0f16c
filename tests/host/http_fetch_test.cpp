/*
 * Runs real HTTPS fetches against a small server in the same process and checks that a short
 * answer arrives whole while one too long or too slow comes back as a refusal text. The server's
 * constructor makes a certificate, trusts it, listens and records the port; the test asks whether
 * that worked before it fetches. Server and client both advance only while the main loop is
 * iterated, so each fetch blocks the test but not the server.
 */
#include "host/services/http_fetch.hpp"

#include <gtest/gtest.h>
#include <libsoup/soup.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "host/gobject_ref.hpp"

namespace app_lib::host {
namespace {

namespace fs = std::filesystem;

constexpr const char* kFeed = R"({"version":"1.0.8","download_url":"https://localhost/velmora-1.0.8.tar.gz"})";

// A stand-in for the maker's host on this machine: HTTPS with a certificate
// made for the test, which the test makes the client trust, answering the
// feed, a long one announced or not, and one that drips a byte at a time.
class FeedServer {
public:
    // Each early return leaves port_ at 0, so ready() reports a setup that stopped at any step,
    // and the destructor copes with whatever was made until then.
    FeedServer() {
        char pattern[] = "/tmp/velmora-feed-XXXXXX";
        if (!mkdtemp(pattern)) return;
        folder_ = pattern;
        // The name in the certificate has to be the host that origin() puts in the URL, or the TLS
        // check refuses the connection.
        const std::string make_certificate =
            "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=localhost -addext subjectAltName=DNS:localhost"
            " -keyout '" + (folder_ / "key.pem").string() + "' -out '" + (folder_ / "cert.pem").string() +
            "' 2>/dev/null";
        if (std::system(make_certificate.c_str()) != 0) return;
        GErrorHolder error;
        auto certificate = GRef<GTlsCertificate>::adopt(g_tls_certificate_new_from_files(
            (folder_ / "cert.pem").c_str(), (folder_ / "key.pem").c_str(), error.out()));
        if (!certificate) return;
        auto trusted = GRef<GTlsDatabase>::adopt(g_tls_file_database_new((folder_ / "cert.pem").c_str(), error.out()));
        if (!trusted) return;
        // This changes the default for the whole process, and must come before the first fetch
        // connects.
        g_tls_backend_set_default_database(g_tls_backend_get_default(), trusted.get());
        server_ = GRef<SoupServer>::adopt(soup_server_new("tls-certificate", certificate.get(), nullptr));
        soup_server_add_handler(server_.get(), nullptr, answer, this, nullptr);
        // Port 0 lets the system choose a free one, so parallel runs don't collide; the choice is
        // read back from the server's URI below.
        if (!soup_server_listen_local(
                server_.get(), 0,
                static_cast<SoupServerListenOptions>(SOUP_SERVER_LISTEN_IPV4_ONLY | SOUP_SERVER_LISTEN_HTTPS),
                error.out())) {
            return;
        }
        GSList* uris = soup_server_get_uris(server_.get());
        if (uris) port_ = g_uri_get_port(static_cast<GUri*>(uris->data));
        g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
    }
    // The handler and the timer hold this object's address, so it must not be copied.
    FeedServer(const FeedServer&) = delete;
    FeedServer& operator=(const FeedServer&) = delete;
    ~FeedServer() {
        // The timer goes first, since its callback uses both this object and the paused message.
        if (drip_) g_source_remove(drip_);
        if (server_) soup_server_disconnect(server_.get());
        std::error_code ignored;
        if (!folder_.empty()) fs::remove_all(folder_, ignored);
    }

    bool ready() const { return port_ > 0; }
    std::string url(const std::string& path) const { return origin() + path; }
    acl::Scope scope() const { return {{origin() + "/*"}, {}}; }

private:
    std::string origin() const { return "https://localhost:" + std::to_string(port_); }

    static void answer(SoupServer*, SoupServerMessage* message, const char* path, GHashTable*, gpointer data) {
        auto* self = static_cast<FeedServer*>(data);
        const std::string_view asked(path);
        soup_server_message_set_status(message, SOUP_STATUS_OK, nullptr);
        SoupMessageHeaders* headers = soup_server_message_get_response_headers(message);
        SoupMessageBody* body = soup_server_message_get_response_body(message);
        if (asked == "/feed") {
            soup_server_message_set_response(message, "application/json", SOUP_MEMORY_STATIC, kFeed, strlen(kFeed));
        } else if (asked == "/announced") {
            const std::string big(1 << 20, ' ');
            // Copied, because the body is sent after this function has returned and big is gone.
            soup_server_message_set_response(message, "application/json", SOUP_MEMORY_COPY, big.data(), big.size());
        } else if (asked == "/unannounced" || asked == "/drip") {
            // Chunked encoding carries no Content-Length, so the client can notice the excess only
            // by counting what arrives.
            soup_message_headers_set_encoding(headers, SOUP_ENCODING_CHUNKED);
            if (asked == "/unannounced") {
                const std::string piece(64 * 1024, ' ');
                for (int i = 0; i < 16; ++i) soup_message_body_append(body, SOUP_MEMORY_COPY, piece.data(), piece.size());
                soup_message_body_complete(body);
            } else {
                self->dripped_ = message;
                // Nothing is sent until drip_one adds a byte and resumes the message; the body is
                // never completed, so the response stays open.
                soup_server_message_pause(message);
                self->drip_ = g_timeout_add(100, drip_one, self);
            }
        }
    }

    static gboolean drip_one(gpointer data) {
        auto* self = static_cast<FeedServer*>(data);
        soup_message_body_append(soup_server_message_get_response_body(self->dripped_), SOUP_MEMORY_STATIC, " ", 1);
        soup_server_message_unpause(self->dripped_);
        return G_SOURCE_CONTINUE;
    }

    fs::path folder_;
    GRef<SoupServer> server_;
    int port_ = 0;
    SoupServerMessage* dripped_ = nullptr;
    guint drip_ = 0;
};

// Runs the main loop until the fetch answers.
Answer fetch_now(const FeedServer& server, const std::string& path, http::FetchLimits limits) {
    std::optional<Answer> answer;
    // The callback writes to a local by reference, which holds because the loop below doesn't
    // leave before it has run.
    http::fetch({server.scope(), "GET", nlohmann::json::object(), server.url(path)}, limits,
                [&](Answer given) { answer = std::move(given); });
    while (!answer) g_main_context_iteration(nullptr, TRUE);
    return *answer;
}

TEST(HttpFetch, AnAnswerPastTheBoundsIsNoAnswer) {
    FeedServer server;
    ASSERT_TRUE(server.ready());
    // In two seconds the drip sends about 20 bytes, far below 65536, so only the time limit can
    // end it.
    const http::FetchLimits limits{64 * 1024, 2};

    const Answer feed = fetch_now(server, "/feed", limits);
    ASSERT_TRUE(feed.ok) << feed.text;
    EXPECT_EQ(nlohmann::json::parse(feed.text).at("body"), kFeed);

    const struct {
        const char* path;
        const char* refused;
    } cases[] = {
        {"/announced", "response longer than 65536 bytes"},
        {"/unannounced", "response longer than 65536 bytes"},
        {"/drip", "request took longer than 2 s"},
    };
    for (const auto& c : cases) EXPECT_EQ(fetch_now(server, c.path, limits).text, c.refused) << c.path;
}

}  // namespace
}  // namespace app_lib::host
