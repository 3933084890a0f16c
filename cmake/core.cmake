# The core: data store, file helpers, records, command bodies and the dispatcher. No GTK here;
# the host and the tests link this library.
find_package(SQLite3 REQUIRED)
find_package(nlohmann_json 3.10 REQUIRED)
find_package(GTest REQUIRED)
include(GoogleTest)

file(GLOB velmora_core_sources CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/src/db/*.cpp
  ${CMAKE_SOURCE_DIR}/src/files/*.cpp
  ${CMAKE_SOURCE_DIR}/src/models/*.cpp
  ${CMAKE_SOURCE_DIR}/src/commands/*.cpp)

add_library(velmora_core STATIC ${velmora_core_sources})
target_include_directories(velmora_core PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(velmora_core PUBLIC SQLite::SQLite3 nlohmann_json::nlohmann_json)
target_compile_options(velmora_core PRIVATE -Wall -Wextra)

file(GLOB velmora_core_test_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/core/*.cpp)
add_executable(core_tests ${velmora_core_test_sources})
# Kept out of the build folder's root: some tests look at the data folder next
# to their own executable, and that must not be the program's.
set_target_properties(core_tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/core)
target_include_directories(core_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests/core)
target_link_libraries(core_tests PRIVATE velmora_core GTest::gtest_main)
gtest_discover_tests(core_tests DISCOVERY_TIMEOUT 600)


# Fuzz target over the argument decoding, the record readers and the argument
# readers of the platform services. libFuzzer
# comes with clang, while the rest of the build uses the default compiler, so
# the target is compiled by a command of its own.
find_program(VELMORA_CLANGXX NAMES clang++ clang++-14)
if(VELMORA_FUZZ AND VELMORA_CLANGXX)
  file(GLOB velmora_fuzz_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/models/*.cpp)
  list(APPEND velmora_fuzz_sources
    ${CMAKE_SOURCE_DIR}/src/commands/arguments.cpp
    ${CMAKE_SOURCE_DIR}/src/host/services/arguments.cpp
    ${CMAKE_SOURCE_DIR}/tests/fuzz/decode_fuzz.cpp)
  file(GLOB velmora_fuzz_headers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/models/*.hpp)
  list(APPEND velmora_fuzz_headers
    ${CMAKE_SOURCE_DIR}/src/commands/arguments.hpp
    ${CMAKE_SOURCE_DIR}/src/host/services/services.hpp
    ${CMAKE_SOURCE_DIR}/src/result.hpp)
  set(velmora_fuzz_binary ${CMAKE_BINARY_DIR}/tests/fuzz/decode_fuzz)
  add_custom_command(
    OUTPUT ${velmora_fuzz_binary}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/tests/fuzz/corpus
    COMMAND ${VELMORA_CLANGXX} -std=c++20 -g -O1
            -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
            -I${CMAKE_SOURCE_DIR}/src ${velmora_fuzz_sources} -o ${velmora_fuzz_binary}
    DEPENDS ${velmora_fuzz_sources} ${velmora_fuzz_headers}
    COMMENT "Building the fuzz target with clang"
    VERBATIM)
  add_custom_target(decode_fuzz ALL DEPENDS ${velmora_fuzz_binary})
  # New inputs go to the build folder; the seeds in the tree stay as they are.
  add_test(NAME fuzz.decode
    COMMAND ${velmora_fuzz_binary} -max_total_time=60 -timeout=120 -rss_limit_mb=2048
            ${CMAKE_BINARY_DIR}/tests/fuzz/corpus ${CMAKE_SOURCE_DIR}/tests/fuzz/corpus)
  set_tests_properties(fuzz.decode PROPERTIES TIMEOUT 900 LABELS fuzz)
endif()
