/*
 * Decides which service commands a page may call and which paths and addresses those calls may
 * touch. A call first goes to `decide`, which gathers the patterns of the command's grants into
 * one `Scope`; the caller then hands that scope to `path_admitted` or `url_admitted` together with
 * the actual argument. Paths must go through `normalise_path` first, while addresses are brought
 * to canonical form here. The grant and scope tables are built once on first use and tied together
 * by scope number. `download_admitted` stands apart from scopes and compares host names alone.
 */
#include "host/acl.hpp"

#include <algorithm>
#include <cctype>

#include "host/manifest.hpp"

namespace app_lib::host::acl {
namespace {

// These numbers are the keys that join a `Grant` to its entry in `command_scopes`, so they must
// stay distinct. The fetch commands take 4 to 8, counted up from `fetch_scope`; a new scope needs
// a number outside that run.
constexpr int link_scope = 1;
constexpr int write_scope = 2;
constexpr int read_scope = 3;

// Each HTTP command has its own scope number, all with the same entry.
constexpr int fetch_scope = 4;

// Fixed names: the pages call these services by exactly these entries.
const std::vector<std::string_view> unscoped_commands = {
    "plugin:app|version", "plugin:app|name", "plugin:app|identifier", "plugin:app|bundle_type",
    "plugin:app|register_listener", "plugin:app|remove_listener", "plugin:app|runtime_version",
    "plugin:event|emit", "plugin:event|emit_to", "plugin:event|listen", "plugin:event|unlisten",
    "plugin:image|new", "plugin:image|from_bytes", "plugin:image|from_path", "plugin:image|rgba", "plugin:image|size",
    "plugin:menu|new", "plugin:menu|create_default", "plugin:menu|append", "plugin:menu|prepend",
    "plugin:menu|insert", "plugin:menu|remove", "plugin:menu|remove_at", "plugin:menu|items", "plugin:menu|get",
    "plugin:menu|popup", "plugin:menu|text", "plugin:menu|set_text", "plugin:menu|is_enabled",
    "plugin:menu|set_enabled", "plugin:menu|is_checked", "plugin:menu|set_checked", "plugin:menu|set_accelerator",
    "plugin:menu|set_icon", "plugin:menu|set_as_app_menu", "plugin:menu|set_as_window_menu",
    "plugin:menu|set_as_windows_menu_for_nsapp", "plugin:menu|set_as_help_menu_for_nsapp",
    "plugin:path|resolve_directory", "plugin:path|resolve", "plugin:path|normalize", "plugin:path|join",
    "plugin:path|dirname", "plugin:path|extname", "plugin:path|basename", "plugin:path|is_absolute",
    "plugin:resources|close",
    "plugin:tray|new", "plugin:tray|get_by_id", "plugin:tray|remove_by_id", "plugin:tray|set_icon",
    "plugin:tray|set_menu", "plugin:tray|set_tooltip", "plugin:tray|set_title", "plugin:tray|set_visible",
    "plugin:tray|set_temp_dir_path", "plugin:tray|set_icon_as_template", "plugin:tray|set_show_menu_on_left_click",
    "plugin:webview|create_webview_window", "plugin:webview|get_all_webviews", "plugin:webview|webview_position",
    "plugin:webview|webview_size", "plugin:webview|internal_toggle_devtools",
    "plugin:window|get_all_windows", "plugin:window|set_focus", "plugin:window|title", "plugin:window|theme",
    "plugin:window|scale_factor", "plugin:window|inner_position", "plugin:window|outer_position",
    "plugin:window|inner_size", "plugin:window|outer_size", "plugin:window|is_fullscreen",
    "plugin:window|is_maximized", "plugin:window|is_minimized", "plugin:window|is_focused",
    "plugin:window|is_decorated", "plugin:window|is_resizable", "plugin:window|is_maximizable",
    "plugin:window|is_minimizable", "plugin:window|is_closable", "plugin:window|is_visible",
    "plugin:window|is_enabled", "plugin:window|is_always_on_top", "plugin:window|current_monitor",
    "plugin:window|primary_monitor", "plugin:window|monitor_from_point", "plugin:window|available_monitors",
    "plugin:window|cursor_position", "plugin:window|internal_toggle_maximize",
    "plugin:dialog|open", "plugin:dialog|save", "plugin:dialog|message", "plugin:dialog|ask",
    "plugin:dialog|confirm",
    "plugin:fs|exists", "plugin:fs|mkdir", "plugin:fs|read_dir", "plugin:fs|read_text_file",
    "plugin:fs|read_text_file_lines", "plugin:fs|read_text_file_lines_next",
    // Two entries of the set that name no command: they grant nothing callable.
    "plugin:fs|scope-app-index", "plugin:fs|scope-app-recursive",
    "plugin:process|exit",
};

// The grants hold views of string literals, which live as long as the program, so nothing here
// needs to own the names. A command may appear more than once, because `decide` merges the
// entries.
std::vector<Grant> build_grants() {
    std::vector<Grant> all;
    for (auto command : unscoped_commands) all.push_back({command, std::nullopt});
    for (auto command : {"plugin:fs|write_file", "plugin:fs|write", "plugin:fs|open"}) all.push_back({command, write_scope});
    // The entry without a scope grants the call but adds no patterns, so the paths that `decide`
    // returns for this command come from `read_scope` alone.
    all.push_back({"plugin:fs|read_file", std::nullopt});
    all.push_back({"plugin:fs|read_file", read_scope});
    int scope = fetch_scope;
    for (auto command : {"plugin:http|fetch", "plugin:http|fetch_cancel", "plugin:http|fetch_send",
                         "plugin:http|fetch_read_body", "plugin:http|fetch_cancel_body"}) {
        // Numbers are handed out in list order: fetch gets 4, fetch_cancel 5, and so on to
        // fetch_cancel_body with 8. The loop in `build_scopes` must cover the same count.
        all.push_back({command, scope++});
    }
    all.push_back({"plugin:shell|open", std::nullopt});
    all.push_back({"plugin:shell|open", link_scope});
    return all;
}

std::map<int, Scope> build_scopes() {
    // The part before the slash, dollar sign included, is the key looked up in `BaseFolders`, so
    // both spellings must agree.
    const std::vector<std::string> folders = {"$EXE/**",      "$APPDATA/**",  "$DESKTOP/**",
                                              "$DOCUMENT/**", "$DOWNLOAD/**", "$TEMP/**"};
    std::map<int, Scope> scopes;
    scopes[link_scope].allowed = {std::string(manifest::maker_site) + "/**",
                                  "https://" + std::string(manifest::maker_host) + "/**",
                                  std::string(manifest::donation_page) + "/**",
                                  std::string(manifest::author_page) + "/**"};
    scopes[write_scope].allowed = folders;
    scopes[read_scope].allowed = folders;
    // The 5 matches the five fetch commands in `build_grants`. A sixth command there would get
    // number 9, and the `at` in `decide` would throw for it unless this bound grows too.
    for (int scope = fetch_scope; scope < fetch_scope + 5; ++scope) {
        scopes[scope].allowed = {"https://" + std::string(manifest::maker_host) + "/*"};
    }
    return scopes;
}

// "*" matches any run of characters; with `star_crosses_slash` false only
// "**" crosses a "/" (path patterns), otherwise both do (address patterns).
bool glob(std::string_view pattern, std::string_view text, bool star_crosses_slash) {
    if (pattern.empty()) return text.empty();
    if (pattern.front() != '*') {
        return !text.empty() && text.front() == pattern.front() && glob(pattern.substr(1), text.substr(1), star_crosses_slash);
    }
    // A pair of stars is taken as one token; otherwise the second star would be read as a separate
    // single one.
    const bool double_star = pattern.size() > 1 && pattern[1] == '*';
    const auto rest = pattern.substr(double_star ? 2 : 1);
    const bool crosses = double_star || star_crosses_slash;
    // Tries the star at each length, starting with nothing, and backtracks when the rest fails.
    // The bound includes `text.size()`, so a star may swallow the whole text; the check below
    // guards the index for that last round.
    for (std::size_t taken = 0; taken <= text.size(); ++taken) {
        if (glob(rest, text.substr(taken), star_crosses_slash)) return true;
        if (taken < text.size() && text[taken] == '/' && !crosses) return false;
    }
    return false;
}

// A pattern "X/**" also admits X itself, so a page address admits the page.
bool admits(std::string_view pattern, std::string_view text, bool star_crosses_slash) {
    if (pattern.size() > 3 && pattern.substr(pattern.size() - 3) == "/**" && text == pattern.substr(0, pattern.size() - 3)) {
        return true;
    }
    return glob(pattern, text, star_crosses_slash);
}

std::optional<std::string> resolve_pattern(const std::string& pattern, const BaseFolders& folders) {
    if (pattern.empty() || pattern.front() != '$') return pattern;
    const auto end = pattern.find('/');
    const auto folder = folders.find(std::string_view(pattern).substr(0, end));
    if (folder == folders.end() || folder->second.empty()) return std::nullopt;
    std::string base = folder->second;
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    // Without a slash the whole pattern was the variable, so the folder alone is the result.
    return base + (end == std::string::npos ? "" : pattern.substr(end));
}

// A denied match outweighs an allowed one, and a scope with no allowed patterns admits nothing.
template <class Matches>
bool scope_admits(const Scope& scope, Matches matches) {
    return std::none_of(scope.denied.begin(), scope.denied.end(), matches) &&
           std::any_of(scope.allowed.begin(), scope.allowed.end(), matches);
}

// "https://Host/path" -> "https://host/path"; nullopt for anything that is
// not a plain https address (other schemes, user info, no host).
std::optional<std::string> canonical_https(std::string_view url) {
    constexpr std::string_view prefix = "https://";
    if (url.size() < prefix.size()) return std::nullopt;
    std::string scheme(url.substr(0, prefix.size()));
    // The cast to unsigned char matters, since `tolower` is undefined for negative values other
    // than EOF.
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    if (scheme != prefix) return std::nullopt;
    const auto rest = url.substr(prefix.size());
    // The authority ends at the first slash, question mark or hash; with none of them, `min` turns
    // `npos` into the full length.
    const auto authority_end = std::min(rest.find_first_of("/?#"), rest.size());
    std::string authority(rest.substr(0, authority_end));
    if (authority.empty() || authority.find('@') != std::string::npos ||
        authority.find_first_of(" \\\t\r\n") != std::string::npos) {
        return std::nullopt;
    }
    std::transform(authority.begin(), authority.end(), authority.begin(), [](unsigned char c) { return std::tolower(c); });
    std::string path(rest.substr(authority_end));
    if (path.empty() || path.front() != '/') path.insert(0, "/");
    return std::string(prefix) + authority + path;
}

// The host of a canonical https address, without a port.
std::string_view host_of(std::string_view canonical) {
    // Relies on the exact form `canonical_https` returns: the lower-case prefix, then the
    // authority, then a slash.
    auto authority = canonical.substr(std::string_view("https://").size());
    authority = authority.substr(0, authority.find('/'));
    return authority.substr(0, authority.find(':'));
}

}  // namespace

// Built on the first call and then shared. `unscoped_commands` is itself filled during start-up,
// so static initialisers in other source files must not call this.
const std::vector<Grant>& grants() {
    static const std::vector<Grant> all = build_grants();
    return all;
}

const std::map<int, Scope>& command_scopes() {
    static const std::map<int, Scope> all = build_scopes();
    return all;
}

// A call needs a matching grant, a local page and a listed window. The walk does not stop at the
// first match, because "plugin:shell|open" gets its patterns from its second entry.
Result<Scope> decide(std::string_view command, const Caller& caller) {
    const auto window_granted = std::find(std::begin(capability_windows), std::end(capability_windows),
                                          caller.window_label) != std::end(capability_windows);
    // Kept apart from the scope, since an empty scope is a valid result: "plugin:app|version" is
    // granted without any patterns.
    bool granted = false;
    Scope scope;
    for (const auto& grant : grants()) {
        if (grant.command != command || !caller.local_page || !window_granted) continue;
        granted = true;
        if (!grant.scope) continue;
        const auto& entries = command_scopes().at(*grant.scope);
        scope.allowed.insert(scope.allowed.end(), entries.allowed.begin(), entries.allowed.end());
        scope.denied.insert(scope.denied.end(), entries.denied.begin(), entries.denied.end());
    }
    if (!granted) return fail("Command " + std::string(command) + " not allowed by ACL");
    return scope;
}

// Works on the text alone: "//a/./b/" becomes "/a/b", and "/" stays "/".
Result<std::string> normalise_path(std::string_view path) {
    if (path.empty() || path.front() != '/') return fail("path must be absolute: " + std::string(path));
    // File functions of the C library stop at the first NUL, so the path opened would be shorter
    // than the one checked.
    if (path.find('\0') != std::string_view::npos) return fail("path contains a NUL character");
    std::vector<std::string_view> parts;
    std::size_t start = 1;
    // `start` may equal the length, as after a trailing slash; that round yields an empty part,
    // which is skipped.
    while (start <= path.size()) {
        auto end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        const auto part = path.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") return fail("path must not contain '..': " + std::string(path));
        parts.push_back(part);
    }
    std::string normalised;
    for (auto part : parts) normalised += "/" + std::string(part);
    return normalised.empty() ? std::string("/") : normalised;
}

bool path_admitted(const Scope& scope, std::string_view normalised_path, const BaseFolders& folders) {
    return scope_admits(scope, [&](const std::string& pattern) {
        const auto resolved = resolve_pattern(pattern, folders);
        return resolved && glob(*resolved, normalised_path, false);
    });
}

bool url_admitted(const Scope& scope, std::string_view url) {
    const auto canonical = canonical_https(url);
    if (!canonical) return false;
    return scope_admits(scope, [&](const std::string& pattern) {
        // Patterns take the same route as the address, so upper case in a pattern's host does no
        // harm, and one that is not https matches nothing.
        const auto canonical_pattern = canonical_https(pattern);
        return canonical_pattern && admits(*canonical_pattern, *canonical, true);
    });
}

bool download_admitted(std::string_view url) {
    const auto canonical = canonical_https(url);
    const auto author_page = canonical_https(manifest::author_page);
    if (!canonical) return false;
    const auto host = host_of(*canonical);
    // Ports are ignored here, unlike in `url_admitted`. `maker_host` is compared as written
    // against a lower-case host, so it must be a bare lower-case name.
    for (const std::string_view allowed : {manifest::maker_host, author_page ? host_of(*author_page) : ""}) {
        // The author's page yields an empty name when it is not an https address. Every host ends
        // with an empty text, so the suffix test below must not see it.
        if (allowed.empty()) continue;
        // The dot check keeps to whole labels. With "example.org" allowed, "dl.example.org" has a
        // dot at index 14 - 11 - 1 = 2 and passes, while "badexample.org" has a "d" there and
        // fails.
        if (host == allowed || (host.size() > allowed.size() && host.ends_with(allowed) &&
                                host[host.size() - allowed.size() - 1] == '.')) {
            return true;
        }
    }
    return false;
}

}  // namespace app_lib::host::acl
