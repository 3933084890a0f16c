#pragma once

#include <string>
#include <string_view>

namespace app_lib::host {

// The command name from its percent-encoded form in a call's address, every
// byte kept (a NUL too, so that an answer names exactly what was sent); text
// that is no valid encoding stays as it came.
std::string decode_command_name(std::string_view encoded);

}  // namespace app_lib::host
