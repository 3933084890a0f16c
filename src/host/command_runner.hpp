#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "host/answer.hpp"

namespace app_lib::host {

// The program's own commands: nullopt when the name is not one of them.
using CommandHandler = std::function<std::optional<Answer>(std::string_view name, std::string_view args_json)>;

// Runs the program's commands one at a time, in the order they were called, on
// a thread of its own: a long command (an import of thousands of rows, a
// restore) then never holds the window's loop, and the page goes on drawing
// while it waits. Each answer is handed back to the GTK loop, which finishes
// the call there.
class CommandRunner {
public:
    explicit CommandRunner(CommandHandler handler);
    CommandRunner(const CommandRunner&) = delete;
    CommandRunner& operator=(const CommandRunner&) = delete;
    // Runs every command still queued before the thread ends: a save sent just
    // before the program quits is still stored, though nobody reads its answer.
    ~CommandRunner();

    void run(std::string name, std::string body, Respond respond);
    // Takes no call any more and returns once every queued one has run, as
    // the destructor does; for a program that must end now. Their answers
    // are not given.
    void finish();

private:
    struct Call {
        std::string name;
        std::string body;
        Respond respond;
    };

    void work();
    Answer answer(const Call& call) const;

    CommandHandler handler_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Call> calls_;
    bool stopping_ = false;
    // Answers that reach the loop after the runner has gone are dropped.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::thread thread_;
};

}  // namespace app_lib::host
