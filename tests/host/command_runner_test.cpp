/*
 * Checks that CommandRunner runs its handler on another thread, one call after another in the
 * order given, and hands the answers back through GLib's default main context. Nothing is answered
 * until that context is iterated, so the tests iterate it themselves. A handler that throws or
 * returns nothing still yields an error answer. Destroying the runner finishes the queued calls
 * but drops their answers.
 */
#include "host/command_runner.hpp"

#include <glib.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace app_lib::host {
namespace {

// Iterates the default loop, as GTK would, until `done` holds.
template <typename Done>
void run_loop_until(Done done) {
    while (!done()) g_main_context_iteration(nullptr, TRUE);
}

TEST(CommandRunner, RunsCallsInOrderOffTheLoopAndAnswersOnIt) {
    const auto loop_thread = std::this_thread::get_id();
    // Both lists are filled on the runner's thread without a lock. Calls do not overlap, and the
    // test reads the lists only after all four answers have arrived.
    std::vector<std::string> ran;
    std::vector<std::thread::id> ran_on;
    CommandRunner runner([&](std::string_view name, std::string_view args) -> std::optional<Answer> {
        ran_on.push_back(std::this_thread::get_id());
        ran.emplace_back(name);
        if (name == "throws") throw std::runtime_error("bad row");
        if (name == "unknown") return std::nullopt;
        // The first call is slow: the later ones must still wait for it.
        if (name == "first") std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return json_answer(std::string(args));
    });

    std::vector<std::pair<std::string, Answer>> answers;
    std::vector<bool> answered_on_loop;
    for (const std::string name : {"first", "second", "throws", "unknown"}) {
        // The name is captured by value because the callback runs later, when the loop variable is
        // gone. The other captures outlive the wait below.
        runner.run(name, "{\"n\":\"" + name + "\"}", [&, name](Answer answer) {
            answered_on_loop.push_back(std::this_thread::get_id() == loop_thread);
            answers.emplace_back(name, std::move(answer));
        });
    }
    run_loop_until([&] { return answers.size() == 4; });

    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second", "throws", "unknown"}));
    for (const auto id : ran_on) EXPECT_NE(id, loop_thread);
    EXPECT_EQ(answered_on_loop, (std::vector<bool>(4, true)));
    ASSERT_EQ(answers.size(), 4u);
    EXPECT_EQ(answers[0].first, "first");
    EXPECT_TRUE(answers[0].second.ok);
    EXPECT_EQ(answers[0].second.text, "{\"n\":\"first\"}");
    EXPECT_EQ(answers[1].second.text, "{\"n\":\"second\"}");
    EXPECT_FALSE(answers[2].second.ok);
    // The text of a standard exception is appended to the message. An empty result, by contrast,
    // is reported as a command that was not found.
    EXPECT_EQ(answers[2].second.text, "Command throws failed: bad row");
    EXPECT_FALSE(answers[3].second.ok);
    EXPECT_EQ(answers[3].second.text, "Command unknown not found");
}

TEST(CommandRunner, AnswersAThrownNonStandardExceptionWithoutItsText) {
    // An int has no what() to quote, so the message ends after "failed".
    CommandRunner runner([](std::string_view, std::string_view) -> std::optional<Answer> { throw 7; });
    std::optional<Answer> answer;
    runner.run("odd", "{}", [&](Answer given) { answer = std::move(given); });
    run_loop_until([&] { return answer.has_value(); });
    EXPECT_FALSE(answer->ok);
    EXPECT_EQ(answer->text, "Command odd failed");
}

TEST(CommandRunner, RunsWhatIsQueuedBeforeItGoesAndDropsTheAnswers) {
    std::mutex mutex;
    std::vector<std::string> ran;
    bool answered = false;
    {
        CommandRunner runner([&](std::string_view name, std::string_view) -> std::optional<Answer> {
            // The delay keeps calls waiting in the queue when the scope ends, so the destructor
            // has to see them through.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            std::lock_guard lock(mutex);
            ran.emplace_back(name);
            return json_answer("null");
        });
        // The repeated name is deliberate: equal calls must each run and not be merged into one.
        for (const std::string name : {"update_score", "update_score", "update_participant"}) {
            runner.run(name, "{}", [&](Answer) { answered = true; });
        }
    }
    // The loop runs only now, after the runner has gone, as after the program's loop ended.
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    EXPECT_EQ(ran, (std::vector<std::string>{"update_score", "update_score", "update_participant"}));
    // The loop was iterated after the runner had gone, so an answer still pending there would have
    // set this flag.
    EXPECT_FALSE(answered);
}

}  // namespace
}  // namespace app_lib::host
