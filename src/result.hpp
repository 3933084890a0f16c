#pragma once

#include <string>
#include <utility>
#include <variant>

// Leaves the enclosing function with a failed result's error, whatever type of
// Result that function returns: `PASS_ON_FAILURE(statement);` or
// `PASS_ON_FAILURE(transaction->commit());`. The argument is evaluated once.
#define PASS_ON_FAILURE(...)                                                          \
    do {                                                                              \
        if (auto&& pass_on_failure_result = (__VA_ARGS__); !pass_on_failure_result) \
            return std::move(pass_on_failure_result).take_error();                    \
    } while (false)

// As PASS_ON_FAILURE, with `prefix` (evaluated only on failure) put before the
// error's text: `PASS_ON_FAILURE_WITH("failed to open " + shown + ": ", file);`.
#define PASS_ON_FAILURE_WITH(prefix, ...)                                                 \
    do {                                                                                  \
        if (auto&& pass_on_failure_result = (__VA_ARGS__); !pass_on_failure_result)       \
            return ::app_lib::fail(std::string(prefix) + pass_on_failure_result.error()); \
    } while (false)

namespace app_lib {

// An error is a text; there are no error codes.
struct Error {
    std::string message;
};

inline Error fail(std::string message) { return Error{std::move(message)}; }

// A value or an error text: what every command body and every fallible helper returns.
template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & { return std::get<0>(state_); }
    const T& value() const& { return std::get<0>(state_); }
    T&& value() && { return std::get<0>(std::move(state_)); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }

    const std::string& error() const { return std::get<1>(state_).message; }
    Error take_error() && { return std::get<1>(std::move(state_)); }

private:
    std::variant<T, Error> state_;
};

template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : error_(std::move(error)), failed_(true) {}

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    const std::string& error() const { return error_.message; }
    Error take_error() && { return std::move(error_); }

private:
    Error error_;
    bool failed_ = false;
};

}  // namespace app_lib
