/*
 * Checks which plugin commands a window may call and which paths and addresses it may name in
 * them. decide() answers a command and its caller with either a refusal text or the scope of the
 * grant. The path and URL tests fetch that scope first and hand it to path_admitted() or
 * url_admitted(), so they exercise the program's real grants and not made-up ones. Download
 * addresses are checked by download_admitted(), which takes no scope.
 */
#include "host/acl.hpp"

#include <gtest/gtest.h>

#include "host/manifest.hpp"

namespace app_lib::host::acl {
namespace {

// Ends without a slash on purpose: appending a slash gives a page of the maker, while appending
// ".elsewhere" or "@elsewhere" changes which host the address names.
const std::string maker = "https://" + std::string(manifest::maker_host);

// A grant depends on the command, the window label and whether the page is local. The refusal
// names only the command, so a foreign page, an unknown window and a command that is not granted
// all read alike.
TEST(AclDecision, GrantsGoToLocalPagesOfTheTwoWindowsOnly) {
    const struct {
        std::string_view command;
        Caller caller;
        std::string expected_error;  // empty: granted
    } cases[] = {
        {"plugin:app|version", {"main", true}, ""},
        {"plugin:window|set_focus", {"help", true}, ""},
        {"plugin:dialog|save", {"main", true}, ""},
        {"plugin:app|version", {"main", false}, "Command plugin:app|version not allowed by ACL"},
        {"plugin:app|version", {"other", true}, "Command plugin:app|version not allowed by ACL"},
        {"plugin:window|close", {"main", true}, "Command plugin:window|close not allowed by ACL"},
        {"plugin:fs|remove", {"main", true}, "Command plugin:fs|remove not allowed by ACL"},
        {"plugin:shell|execute", {"main", true}, "Command plugin:shell|execute not allowed by ACL"},
        {"plugin:process|restart", {"main", true}, "Command plugin:process|restart not allowed by ACL"},
        {"plugin:log|log", {"help", true}, "Command plugin:log|log not allowed by ACL"},
    };
    for (const auto& c : cases) {
        auto decision = decide(c.command, c.caller);
        if (c.expected_error.empty()) {
            EXPECT_TRUE(decision) << c.command << " from " << c.caller.window_label;
        } else {
            // Stops the test here, because error() may be read only from a refusal.
            ASSERT_FALSE(decision) << c.command;
            EXPECT_EQ(decision.error(), c.expected_error);
        }
    }
}

// The counts are the sizes of the combined lists, so they change whenever a scope entry is added
// to or removed from these grants. A command without a scope is still granted, with an empty list:
// empty does not mean refused.
TEST(AclDecision, ScopedCommandsReceiveTheUnionOfTheirGrants) {
    auto read = decide("plugin:fs|read_file", {"main", true});
    ASSERT_TRUE(read);
    EXPECT_EQ(read->allowed.size(), 6u);
    auto open = decide("plugin:shell|open", {"help", true});
    ASSERT_TRUE(open);
    EXPECT_EQ(open->allowed.size(), 4u);
    auto unscoped = decide("plugin:app|version", {"main", true});
    ASSERT_TRUE(unscoped);
    EXPECT_TRUE(unscoped->allowed.empty());
}

// Doubled slashes, "." steps and a closing slash are dropped, but a ".." step is refused outright
// and not resolved. The passwd case is therefore no path at all, instead of becoming /etc/passwd.
TEST(NormalisePath, RefusesRelativeAndParentPathsAndCleansTheRest) {
    const struct {
        std::string_view path;
        std::string expected;  // empty: refused
    } cases[] = {
        {"/home/user/list.pdf", "/home/user/list.pdf"},
        {"/home//user/./list.pdf", "/home/user/list.pdf"},
        {"/home/user/", "/home/user"},
        {"list.pdf", ""},
        {"./list.pdf", ""},
        {"/home/user/../../etc/passwd", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        auto normalised = normalise_path(c.path);
        if (c.expected.empty()) {
            EXPECT_FALSE(normalised) << c.path;
        } else {
            ASSERT_TRUE(normalised) << c.path;
            EXPECT_EQ(*normalised, c.expected);
        }
    }
}

TEST(PathScope, AdmitsFilesBelowTheBaseFoldersOnly) {
    auto scope = decide("plugin:fs|write_file", {"main", true});
    ASSERT_TRUE(scope);
    // The test supplies its own folders, so the result does not depend on the machine. One has a
    // closing slash and one has none, and both must match alike. The base folder itself is not
    // admitted, nor is /opt/velmora-other, which shares its leading characters but does not lie
    // below it.
    const BaseFolders folders = {{"$EXE", "/opt/velmora"}, {"$TEMP", "/tmp/"}};
    const struct {
        std::string_view path;
        bool admitted;
    } cases[] = {
        {"/opt/velmora/results.pdf", true},
        {"/opt/velmora/exports/2024/list.xlsx", true},
        {"/tmp/template.xlsx", true},
        {"/opt/velmora", false},
        {"/opt/velmora-other/results.pdf", false},
        {"/etc/passwd", false},
        {"/home/user/Desktop/list.pdf", false},  // no desktop folder known here
    };
    for (const auto& c : cases) EXPECT_EQ(path_admitted(*scope, c.path, folders), c.admitted) << c.path;
}

// The scheme is matched without regard to case, and a missing path counts as the root. With "@",
// the maker's host becomes mere user information and the real host follows it. With ".elsewhere"
// appended, it becomes the front part of a foreign host name. Comparing only the beginning of the
// text would admit both.
TEST(UrlScope, HttpReachesTheMakersHostOverHttpsOnly) {
    auto scope = decide("plugin:http|fetch", {"main", true});
    ASSERT_TRUE(scope);
    const struct {
        std::string url;
        bool admitted;
    } cases[] = {
        {maker + "/releases/velmora/latest.json", true},
        {maker + "/", true},
        {maker, true},
        {"HTTPS://" + std::string(manifest::maker_host) + "/x", true},
        {"http://" + std::string(manifest::maker_host) + "/releases/velmora/latest.json", false},
        {"https://elsewhere.example.org/releases/velmora/latest.json", false},
        {maker + ".elsewhere.example.org/", false},
        {maker + "@elsewhere.example.org/", false},
        {"file:///etc/passwd", false},
    };
    for (const auto& c : cases) EXPECT_EQ(url_admitted(*scope, c.url), c.admitted) << c.url;
}

// Links have a scope of their own, wider than that of HTTP calls: it takes in the donation and
// author pages as well as the maker's site. Other schemes stay out, mailto and plain http
// included.
TEST(UrlScope, LinksOpenWithinTheMakersPagesOnly) {
    auto scope = decide("plugin:shell|open", {"main", true});
    ASSERT_TRUE(scope);
    const struct {
        std::string url;
        bool admitted;
    } cases[] = {
        {std::string(manifest::donation_page), true},
        {std::string(manifest::maker_site) + "/", true},
        {std::string(manifest::author_page) + "/releases", true},
        {maker + "/downloads/velmora-1.0.8.zip", true},
        {"https://elsewhere.example.org/", false},
        {"mailto:someone@example.org", false},
        {"http://" + std::string(manifest::maker_host) + "/", false},
    };
    for (const auto& c : cases) EXPECT_EQ(url_admitted(*scope, c.url), c.admitted) << c.url;
}

TEST(UrlScope, UpdateDownloadsOpenOnTheAllowedHostsAndTheirSubDomainsOverHttpsOnly) {
    const std::string page(manifest::author_page);
    const std::string author_host = page.substr(8, page.find('/', 8) - 8);
    const struct {
        std::string url;
        bool admitted;
    } cases[] = {
        {maker + "/downloads/velmora-1.0.8.zip", true},
        {"https://downloads." + std::string(manifest::maker_host) + "/velmora-1.0.8.zip", true},
        {"https://" + author_host + "/someone/velmora/releases/velmora-1.0.8.zip", true},
        {"https://objects." + author_host + "/velmora-1.0.8.zip", true},
        {"https://not" + std::string(manifest::maker_host) + "/velmora-1.0.8.zip", false},
        {maker + ".elsewhere.example.org/velmora-1.0.8.zip", false},
        {maker + "@elsewhere.example.org/velmora-1.0.8.zip", false},
        {"http://" + std::string(manifest::maker_host) + "/velmora-1.0.8.zip", false},
        {"https://elsewhere.example.org/velmora-1.0.8.zip", false},
    };
    // A sub-domain counts only when a dot separates it from the allowed host. "downloads." in
    // front is admitted, while "not" in front gives a different host that merely ends in the same
    // letters.
    for (const auto& c : cases) EXPECT_EQ(download_admitted(c.url), c.admitted) << c.url;
}

}  // namespace
}  // namespace app_lib::host::acl
