#include "host/command_runner.hpp"

#include <glib.h>

#include <utility>

namespace app_lib::host {
namespace {

// What the loop needs to finish one call. Made on the runner's thread, used and
// freed on the loop's, where the call's request was made and must be released.
struct Finished {
    std::shared_ptr<bool> alive;
    Respond respond;
    Answer answer;
};

gboolean finish_on_loop(gpointer data) {
    auto& finished = *static_cast<Finished*>(data);
    if (*finished.alive) finished.respond(std::move(finished.answer));
    return G_SOURCE_REMOVE;
}

void free_finished(gpointer data) { delete static_cast<Finished*>(data); }

}  // namespace

CommandRunner::CommandRunner(CommandHandler handler)
    : handler_(std::move(handler)), thread_([this] { work(); }) {}

CommandRunner::~CommandRunner() { finish(); }

void CommandRunner::finish() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
    *alive_ = false;
}

void CommandRunner::run(std::string name, std::string body, Respond respond) {
    {
        std::lock_guard lock(mutex_);
        calls_.push_back({std::move(name), std::move(body), std::move(respond)});
    }
    wake_.notify_one();
}

Answer CommandRunner::answer(const Call& call) const {
    // An exception would end the program on this thread. A body that threw
    // under the lock has set its failed mark on the way out.
    try {
        auto answer = handler_(call.name, call.body);
        return answer ? std::move(*answer) : not_found(call.name);
    } catch (...) {
        return failed_call(call.name);
    }
}

void CommandRunner::work() {
    while (true) {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return stopping_ || !calls_.empty(); });
        if (calls_.empty()) return;
        Call call = std::move(calls_.front());
        calls_.pop_front();
        lock.unlock();

        auto* finished = new Finished{alive_, std::move(call.respond), answer(call)};
        g_idle_add_full(G_PRIORITY_DEFAULT, finish_on_loop, finished, free_finished);
    }
}

}  // namespace app_lib::host
