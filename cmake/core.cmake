# The core: data store, records, command bodies and the dispatcher. No GTK here;
# the host and the tests link this library.
find_package(SQLite3 REQUIRED)
find_package(nlohmann_json 3.10 REQUIRED)
find_package(GTest REQUIRED)
include(GoogleTest)

file(GLOB velmora_core_sources CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/src/db/*.cpp
  ${CMAKE_SOURCE_DIR}/src/models/*.cpp
  ${CMAKE_SOURCE_DIR}/src/commands/*.cpp)

add_library(velmora_core STATIC ${velmora_core_sources})
target_include_directories(velmora_core PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(velmora_core PUBLIC SQLite::SQLite3 nlohmann_json::nlohmann_json)
target_compile_options(velmora_core PRIVATE -Wall -Wextra)

file(GLOB velmora_core_test_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/core/*.cpp)
add_executable(core_tests ${velmora_core_test_sources})
target_include_directories(core_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests/core)
target_link_libraries(core_tests PRIVATE velmora_core GTest::gtest_main)
gtest_discover_tests(core_tests DISCOVERY_TIMEOUT 60)

