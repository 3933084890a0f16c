#pragma once

#include <webkit2/webkit2.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace app_lib::host {

// Finishes a request of our scheme with a body held in memory. The content
// type goes into the response and into its Content-Type header, since
// WebKit reads the header for the fetch API's view of the answer.
void finish_request(WebKitURISchemeRequest* request, int status, std::string_view reason, const std::string& mime,
                    std::string body, const std::vector<std::pair<std::string, std::string>>& headers = {});

}  // namespace app_lib::host
