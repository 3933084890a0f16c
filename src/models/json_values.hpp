#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "result.hpp"

namespace app_lib::models {

// The value rules shared by the record readers and the command arguments:
// values are taken strictly by JSON kind, nothing is converted, rounded or
// cut off. Errors are "invalid type: {}, expected {}" and "invalid value: {},
// expected {}".

inline constexpr const char* kExpectedInt32 = "i32";
inline constexpr const char* kExpectedDouble = "f64";

std::string invalid_type(const nlohmann::json& value, std::string_view expected);

Result<std::string> read_text(const nlohmann::json& value);
Result<bool> read_bool(const nlohmann::json& value);
// An integer written without fraction or exponent, within the signed 32-bit range.
Result<int32_t> read_int32(const nlohmann::json& value);
// Any number; integers become the nearest double.
Result<double> read_double(const nlohmann::json& value);

}  // namespace app_lib::models
