#pragma once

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

// Finishes one pending call; later calls after the first are ignored, so a
// service may hold on to it while it waits for the user or the network.
using Respond = std::function<void(Answer)>;

}  // namespace app_lib::host
