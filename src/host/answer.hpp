#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace app_lib::host {

// What a page's call resolves with (ok: `text` is the JSON value) or rejects
// with (the error text itself).
struct Answer {
    bool ok;
    std::string text;
};

inline Answer json_answer(std::string json) { return {true, std::move(json)}; }
inline Answer error_answer(std::string text) { return {false, std::move(text)}; }

// The answer for a name that nothing implements.
inline Answer not_found(std::string_view name) { return error_answer("Command " + std::string(name) + " not found"); }

// The answer for a call that left by the exception now being handled. Called
// only inside a `catch`, at the two places no exception may cross: the GTK
// callback that takes a page's call and the runner's thread.
inline Answer failed_call(std::string_view name) {
    const std::string failed = "Command " + std::string(name) + " failed";
    try {
        throw;
    } catch (const std::exception& error) {
        return error_answer(failed + ": " + error.what());
    } catch (...) {
        return error_answer(failed);
    }
}

// Finishes one pending call; later calls after the first are ignored, so a
// service may hold on to it while it waits for the user or the network.
using Respond = std::function<void(Answer)>;

}  // namespace app_lib::host
