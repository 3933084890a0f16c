# The web interface: `npm run build` in web/ into the binary folder (never
# web/dist, which others may be building into), and its Vitest run as a test.
include(${CMAKE_CURRENT_LIST_DIR}/manifest.cmake)
find_program(VELMORA_NODE node REQUIRED)
find_program(VELMORA_NPM npm REQUIRED)
find_program(VELMORA_NPX npx REQUIRED)
# npm and npx start whichever node comes first on PATH: the one found here
# (scripts/build puts the tree's own first where the system's is too old), also
# when the build or a test runs without the set-up commands' PATH.
get_filename_component(VELMORA_NODE_DIR ${VELMORA_NODE} DIRECTORY)
set(VELMORA_NODE_FIRST PATH=path_list_prepend:${VELMORA_NODE_DIR})

set(VELMORA_WEB_DIR ${CMAKE_SOURCE_DIR}/web)
set(VELMORA_WEB_DIST ${CMAKE_BINARY_DIR}/web-dist)

file(GLOB_RECURSE velmora_web_sources CONFIGURE_DEPENDS
  ${VELMORA_WEB_DIR}/frame/*
  ${VELMORA_WEB_DIR}/pages/*
  ${VELMORA_WEB_DIR}/components/*
  ${VELMORA_WEB_DIR}/shell/*
  ${VELMORA_WEB_DIR}/api/*
  ${VELMORA_WEB_DIR}/public/*
  ${VELMORA_WEB_DIR}/patches/*
  ${CMAKE_SOURCE_DIR}/tests/web/*)
list(APPEND velmora_web_sources
  ${VELMORA_WEB_DIR}/index.html
  ${VELMORA_WEB_DIR}/package.json
  ${VELMORA_WEB_DIR}/package-lock.json
  ${VELMORA_WEB_DIR}/tsconfig.json
  ${VELMORA_WEB_DIR}/vite.config.ts
  ${VELMORA_WEB_DIR}/pdf-font-files.ts
  ${VELMORA_WEB_DIR}/face-subset.ts)

add_custom_command(
  OUTPUT ${VELMORA_WEB_DIST}/index.html
  COMMAND ${CMAKE_COMMAND} -E env --modify ${VELMORA_NODE_FIRST}
    VITE_VELMORA_MAKER_HOST=${VELMORA_MAKER_HOST}
    VITE_VELMORA_MAKER_SITE=${VELMORA_MAKER_SITE}
    VITE_VELMORA_DONATION_PAGE=${VELMORA_DONATION_PAGE}
    VITE_VELMORA_AUTHOR_PAGE=${VELMORA_AUTHOR_PAGE}
    ${VELMORA_NPM} run build --silent -- --outDir ${VELMORA_WEB_DIST} --emptyOutDir --logLevel warn
  WORKING_DIRECTORY ${VELMORA_WEB_DIR}
  DEPENDS ${velmora_web_sources}
  COMMENT "Building the web interface"
  VERBATIM)
add_custom_target(velmora_web DEPENDS ${VELMORA_WEB_DIST}/index.html)

add_test(NAME web_unit COMMAND ${VELMORA_NPX} vitest run WORKING_DIRECTORY ${VELMORA_WEB_DIR})
# Vitest spreads over every core; end-to-end runs time their waits, so the two
# take turns. Its limit is about ten times its half minute on a busy machine.
set_tests_properties(web_unit PROPERTIES RESOURCE_LOCK velmora_e2e TIMEOUT 300 ENVIRONMENT_MODIFICATION ${VELMORA_NODE_FIRST})
