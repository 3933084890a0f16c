#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "result.hpp"

namespace app_lib::host::acl {

// Allowed and denied patterns of one scope: "path" patterns for the file
// service ("$EXE/**"), "url" patterns for HTTP and link opening.
struct Scope {
    std::vector<std::string> allowed;
    std::vector<std::string> denied;
};

// One granted service command; two commands carry a second, scoped grant.
struct Grant {
    std::string_view command;
    std::optional<int> scope;
};

// The one capability: the windows it covers and its grants. Only local pages
// (served by the asset protocol) hold it.
inline constexpr std::string_view capability_windows[] = {"main", "help"};
const std::vector<Grant>& grants();
const std::map<int, Scope>& command_scopes();

// The caller of a service command, as the host identifies it.
struct Caller {
    std::string_view window_label;
    bool local_page;
};

// The decision for one "plugin:<service>|<command>" call: refused with
// "Command {} not allowed by ACL", or the union of the scopes of its grants.
Result<Scope> decide(std::string_view command, const Caller& caller);

// Base-folder variables of path patterns ("$EXE", "$TEMP", ...) to folders.
using BaseFolders = std::map<std::string, std::string, std::less<>>;

// Makes a path absolute-and-lexically-clean for scope matching; relative
// paths and ".." components are refused rather than resolved.
Result<std::string> normalise_path(std::string_view path);

bool path_admitted(const Scope& scope, std::string_view normalised_path, const BaseFolders& folders);

// https only; the address is compared with its scheme and host in lower case.
bool url_admitted(const Scope& scope, std::string_view url);

// An update's download, which the link opener admits besides its scope: https
// on the maker's host or the code-hosting host of the author's page, or on a
// sub-domain of either, as the update feed may name any of them.
bool download_admitted(std::string_view url);

}  // namespace app_lib::host::acl
