#pragma once

#include <string>
#include <string_view>

#include "result.hpp"

namespace app_lib::models {

// Success when the bytes are well-formed UTF-8 (no overlong forms, no
// surrogates, nothing above U+10FFFF).
Result<void> check_utf8(std::string_view bytes);

// The text with every invalid sequence replaced by U+FFFD.
std::string to_utf8_lossy(std::string_view bytes);

// Decodes the code point starting at `position` of well-formed UTF-8 and
// moves `position` past it.
char32_t next_code_point(std::string_view text, size_t& position);

}  // namespace app_lib::models
