# The desktop host: asset embedder, host library, the executable `velmora` in
# the binary folder, its unit tests and the end-to-end tests of the program.
include(${CMAKE_CURRENT_LIST_DIR}/manifest.cmake)
find_package(PkgConfig REQUIRED)
pkg_check_modules(VELMORA_GTK REQUIRED IMPORTED_TARGET gtk+-3.0 webkit2gtk-4.1 libsoup-3.0 x11)
pkg_check_modules(VELMORA_ZSTD REQUIRED IMPORTED_TARGET libzstd)
pkg_check_modules(VELMORA_EGL REQUIRED IMPORTED_TARGET egl)
find_package(OpenSSL REQUIRED)
find_program(VELMORA_XVFB_RUN xvfb-run REQUIRED)

add_executable(velmora_embed ${CMAKE_SOURCE_DIR}/tools/embed/embed_assets.cpp)
target_include_directories(velmora_embed PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(velmora_embed PRIVATE PkgConfig::VELMORA_ZSTD OpenSSL::Crypto)

set(velmora_generated_assets ${CMAKE_BINARY_DIR}/generated/embedded_assets.cpp)
add_custom_command(
  OUTPUT ${velmora_generated_assets}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND velmora_embed ${VELMORA_WEB_DIST} ${velmora_generated_assets}
  DEPENDS velmora_embed ${VELMORA_WEB_DIST}/index.html
  COMMENT "Embedding the web interface"
  VERBATIM)

# The module each web process of the program loads, carried inside the
# executable; it uses WebKit's interface for web process extensions.
pkg_check_modules(VELMORA_WEB_EXTENSION REQUIRED IMPORTED_TARGET webkit2gtk-web-extension-4.1)
add_library(velmora_web_process MODULE
  ${CMAKE_SOURCE_DIR}/src/web_process/freed_memory.cpp
  ${CMAKE_SOURCE_DIR}/src/web_process/released_memory.cpp)
target_compile_options(velmora_web_process PRIVATE -Wall -Wextra -fvisibility=hidden)
target_link_libraries(velmora_web_process PRIVATE PkgConfig::VELMORA_WEB_EXTENSION)
set_target_properties(velmora_web_process PROPERTIES
  PREFIX ""
  OUTPUT_NAME velmora-web-process
  LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/web-process)
set(velmora_web_process_module ${CMAKE_BINARY_DIR}/web-process/velmora-web-process.so)
set_source_files_properties(${CMAKE_SOURCE_DIR}/src/host/web_process_module.cpp PROPERTIES
  OBJECT_DEPENDS ${velmora_web_process_module}
  COMPILE_DEFINITIONS VELMORA_WEB_PROCESS_MODULE="${velmora_web_process_module}")

file(GLOB velmora_host_sources CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/src/host/*.cpp
  ${CMAKE_SOURCE_DIR}/src/host/services/*.cpp)
add_library(velmora_host STATIC ${velmora_host_sources})
target_include_directories(velmora_host PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(velmora_host PUBLIC velmora_core PkgConfig::VELMORA_GTK PkgConfig::VELMORA_ZSTD PkgConfig::VELMORA_EGL nlohmann_json::nlohmann_json)
target_compile_definitions(velmora_host PUBLIC
  VELMORA_MAKER_HOST="${VELMORA_MAKER_HOST}"
  VELMORA_MAKER_SITE="${VELMORA_MAKER_SITE}"
  VELMORA_DONATION_PAGE="${VELMORA_DONATION_PAGE}"
  VELMORA_AUTHOR_PAGE="${VELMORA_AUTHOR_PAGE}"
  VELMORA_IDENTIFIER="${VELMORA_IDENTIFIER}")
target_compile_options(velmora_host PRIVATE -Wall -Wextra)
add_dependencies(velmora_host velmora_web_process)

add_executable(velmora ${CMAKE_SOURCE_DIR}/src/main.cpp ${CMAKE_SOURCE_DIR}/src/lib.cpp ${velmora_generated_assets})
target_link_libraries(velmora PRIVATE velmora_host velmora_core)
target_compile_options(velmora PRIVATE -Wall -Wextra)
set_target_properties(velmora PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

file(GLOB velmora_host_test_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/host/*.cpp)
add_executable(host_tests ${velmora_host_test_sources})
target_link_libraries(host_tests PRIVATE velmora_host GTest::gtest_main)
# The web process module's test loads it into the test, where it finds what it changes by name.
set_target_properties(host_tests PROPERTIES ENABLE_EXPORTS ON)
gtest_discover_tests(host_tests DISCOVERY_TIMEOUT 600)

# Prints a page saved by an end-to-end test through WebKit's print operation to a PDF.
add_executable(print_page ${CMAKE_SOURCE_DIR}/tests/print/print_page.cpp)
target_link_libraries(print_page PRIVATE velmora_host)

# Each end-to-end file is its own test, under its own virtual display; they
# take turns, since each starts the program with its web processes.
set(VELMORA_SCREENSHOTS ${CMAKE_BINARY_DIR}/screenshots)
file(GLOB velmora_e2e_tests CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/e2e/*.test.mjs)
# How many seconds each file may run, so that a hang fails within minutes under
# the file's own name instead of holding the whole run: about five times what
# the file takes on a machine busy with other builds and tests (a load average
# near 30 on 16 cores), rounded up to the minute and never under two minutes,
# as the program's start alone can take many seconds under load. A file that
# has grown to a fifth of its limit raises its line; a file without one has ten
# minutes.
set(velmora_e2e_time_limits
  frame=120 help=120 host=120 import=300 participant-dialog=180 participants=120
  printout=240 reports-names=120 reports=120 scoring=300 settings=120 startup=120
  tournaments=120 update=120 web-process=120 window-sizes=120)
foreach(test_file ${velmora_e2e_tests})
  get_filename_component(test_name ${test_file} NAME_WE)
  set(time_limit 600)
  foreach(entry ${velmora_e2e_time_limits})
    if(entry MATCHES "^${test_name}=([0-9]+)$")
      set(time_limit ${CMAKE_MATCH_1})
    endif()
  endforeach()
  add_test(NAME e2e_${test_name}
    COMMAND ${VELMORA_XVFB_RUN} -a -s "-screen 0 1920x1080x24" ${VELMORA_NODE} --test ${test_file}
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}/tests/e2e)
  set_tests_properties(e2e_${test_name} PROPERTIES
    ENVIRONMENT "VELMORA_EXE=$<TARGET_FILE:velmora>;VELMORA_PRINT_PAGE=$<TARGET_FILE:print_page>;VELMORA_SCREENSHOTS=${VELMORA_SCREENSHOTS}"
    ENVIRONMENT_MODIFICATION ${VELMORA_NODE_FIRST}
    RESOURCE_LOCK velmora_e2e
    TIMEOUT ${time_limit})
endforeach()
