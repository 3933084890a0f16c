#include "host/web_process_module.hpp"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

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

// The module the executable carries, loaded as a web process loads it.
TEST(WebProcessModule, KeepsFreedMemoryHalfAMinuteWhereTheDelayIsOneItKnows) {
    auto written = written_web_process_module();
    ASSERT_TRUE(written);
    void* module = dlopen((written->path() / web_process_module_name).c_str(), RTLD_NOW | RTLD_LOCAL);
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

}  // namespace
}  // namespace app_lib::host
