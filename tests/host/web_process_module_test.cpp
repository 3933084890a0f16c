#include "host/web_process_module.hpp"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "web_process/freed_memory.hpp"
#include "web_process/released_memory.hpp"

// What the engine's allocator calls its delay before freed memory goes back to
// the system, in nanoseconds; the module finds it by name in the process that
// loads it, here the test's own (the test executable exports its names).
extern "C" __attribute__((visibility("default"))) std::uint64_t pas_scavenger_max_epoch_delta = 0;

namespace app_lib::host {
namespace {

namespace fs = std::filesystem;

TEST(WebProcessModule, IsWrittenToAFolderOfItsUserAloneThatGoesWithIt) {
    const std::vector<unsigned char> bytes{0x7f, 'E', 'L', 'F', 0, 1, 2};
    fs::path folder;
    {
        auto written = WebProcessModuleFolder::write("module.so", bytes);
        ASSERT_TRUE(written) << written.error();
        folder = written->path();
        EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
        std::ifstream in(folder / "module.so", std::ios::binary);
        const std::vector<unsigned char> read{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        EXPECT_EQ(read, bytes);
        WebProcessModuleFolder moved = std::move(written).value();
        EXPECT_EQ(moved.path(), folder);
    }
    EXPECT_FALSE(fs::exists(folder));
}

// A process that has ended, so that no folder named after it is in use.
pid_t ended_process() {
    const pid_t child = fork();
    if (child == 0) _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

TEST(WebProcessModule, AFolderLeftByAKilledProgramGoesAtTheNextStart) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    const pid_t child = fork();
    if (child == 0) {
        auto written = WebProcessModuleFolder::write("module.so", std::vector<unsigned char>{1, 2, 3});
        const std::string path = written ? written->path().string() : "";
        const bool sent = write(ends[1], path.data(), path.size()) == static_cast<ssize_t>(path.size());
        // Ended as a killed program ends: nothing of its own removes the folder.
        _exit(sent ? 0 : 1);
    }
    close(ends[1]);
    std::string path;
    char buffer[256];
    for (ssize_t got; (got = read(ends[0], buffer, sizeof buffer)) > 0;) path.append(buffer, static_cast<size_t>(got));
    close(ends[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(fs::exists(path)) << path;

    remove_left_web_process_module_folders(fs::path(path).parent_path());
    EXPECT_FALSE(fs::exists(path));
}

TEST(WebProcessModule, FoldersLeftByEndedProgramsGoAndNoOthers) {
    const fs::path temporary = fs::temp_directory_path() / ("velmora-left-folders-" + std::to_string(getpid()));
    fs::create_directories(temporary);
    const auto ended = std::to_string(ended_process());
    const auto running = std::to_string(getpid());
    fs::create_directory(temporary / "elsewhere");

    struct Case {
        std::string name;
        bool link;
        bool kept;
    };
    const std::vector<Case> cases{
        {"velmora-web-process-" + ended + "-aB3xYz", false, false},   // its program has ended
        {"velmora-web-process-" + running + "-aB3xYz", false, true},  // in use
        {"velmora-web-process-" + ended + "-link", true, true},       // a link, whatever it names
        {"velmora-web-process-aB3xYz", false, true},                  // no program named
        {"velmora-web-process-" + ended + "x-aB3xYz", false, true},   // not a number
        {"other-" + ended + "-aB3xYz", false, true},                  // not a module folder
    };
    for (const auto& [name, link, kept] : cases) {
        if (link) {
            fs::create_directory_symlink(temporary / "elsewhere", temporary / name);
        } else {
            fs::create_directory(temporary / name);
            std::ofstream(temporary / name / "module.so") << "module";
        }
    }
    remove_left_web_process_module_folders(temporary);
    for (const auto& [name, link, kept] : cases) EXPECT_EQ(fs::exists(fs::symlink_status(temporary / name)), kept) << name;
    EXPECT_TRUE(fs::exists(temporary / "elsewhere"));
    fs::remove_all(temporary);
}

// The module the executable carries, loaded as a web process loads it.
TEST(WebProcessModule, KeepsFreedMemoryHalfAMinuteWhereTheDelayIsOneItKnows) {
    auto written = written_web_process_module();
    ASSERT_TRUE(written);
    // Never unloaded: it brings the engine's libraries, whose threads run on after a close.
    void* module = dlopen((written->path() / web_process_module_name).c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    ASSERT_NE(module, nullptr) << dlerror();
    auto* initialize = reinterpret_cast<void (*)(void*)>(dlsym(module, "webkit_web_extension_initialize"));
    ASSERT_NE(initialize, nullptr);

    struct Case {
        std::uint64_t before;
        std::uint64_t after;
    };
    const std::vector<Case> cases{
        {300'000'000, 30'000'000'000},     // the engine's 300 ms
        {60'000'000'000, 30'000'000'000},  // a minute, the longest it knows
        {0, 0},                            // no delay: not one it knows
        {61'000'000'000, 61'000'000'000},  // longer: something else
    };
    for (const auto& [before, after] : cases) {
        pas_scavenger_max_epoch_delta = before;
        initialize(nullptr);
        EXPECT_EQ(pas_scavenger_max_epoch_delta, after) << before;
    }
    dlclose(module);
}

// The test above stands in the delay itself; the engine installed, whose
// allocator the web processes load, must have one of that name that the
// module knows, and the release it calls, or the module does nothing.
TEST(WebProcessModule, TheInstalledEngineHasTheDelayTheModuleChangesAndTheReleaseItCalls) {
    void* engine = dlopen("libjavascriptcoregtk-4.1.so.0", RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(engine, nullptr) << dlerror();
    const auto* delay = static_cast<const std::uint64_t*>(dlsym(engine, web_process::freed_memory_delay_name));
    ASSERT_NE(delay, nullptr) << web_process::freed_memory_delay_name;
    EXPECT_TRUE(web_process::is_known_delay(*delay)) << *delay;
    // The release a page asks for at once is the engine's own, found by name too.
    for (const char* name : {web_process::pressure_handler_name, web_process::release_memory_name}) {
        EXPECT_NE(dlsym(engine, name), nullptr) << name;
    }
    dlclose(engine);
}

}  // namespace
}  // namespace app_lib::host
