/*
 * Turns single JSON values into C++ values: each reader tests the kind before it calls get, and a
 * mismatch comes back as a failed Result whose text names the value through describe().
 */
#include "models/json_values.hpp"

#include <limits>

#include "models/json_text.hpp"

namespace app_lib::models {

std::string invalid_type(const nlohmann::json& value, std::string_view expected) {
    return "invalid type: " + describe(value) + ", expected " + std::string(expected);
}

Result<std::string> read_text(const nlohmann::json& value) {
    if (!value.is_string()) return fail(invalid_type(value, "a string"));
    return value.get<std::string>();
}

Result<bool> read_bool(const nlohmann::json& value) {
    if (!value.is_boolean()) return fail(invalid_type(value, "a boolean"));
    return value.get<bool>();
}

Result<int32_t> read_int32(const nlohmann::json& value) {
    // True for signed and unsigned integers alike; 5.0 is stored as a float and fails here.
    if (!value.is_number_integer()) return fail(invalid_type(value, kExpectedInt32));
    // Unsigned values are compared unsigned: 18446744073709551615 read as int64_t would be -1 and
    // pass.
    const bool fits = value.is_number_unsigned()
                          ? value.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max())
                          : value.get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
                                value.get<int64_t>() <= std::numeric_limits<int32_t>::max();
    if (!fits) {
        return fail("invalid value: " + describe(value) + ", expected " + kExpectedInt32);
    }
    return static_cast<int32_t>(value.get<int64_t>());
}

Result<double> read_double(const nlohmann::json& value) {
    // Integers pass too, so 5 gives 5.0.
    if (!value.is_number()) return fail(invalid_type(value, kExpectedDouble));
    return value.get<double>();
}

}  // namespace app_lib::models
