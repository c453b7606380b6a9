# The browser build: emcmake cmake -S . -B build-web && cmake --build build-web
# leaves index.html, fizzwick.js, fizzwick.wasm and fizzwick.data in build-web,
# ready for any static web server. It uses emscripten's own SDL 1.2, SDL_image and
# SDL_mixer (no downloads), and libxmp built from the distribution's source
# package for the music.

set(FIZZWICK_WEB_OPT "-Os" CACHE STRING "Optimisation for the browser build")
# No debug information in what the page downloads.
set(CMAKE_BUILD_TYPE Release)
set(CMAKE_EXECUTABLE_SUFFIX ".js")

# libxmp, built once per build folder; the script prints the version it used.
set(FIZZWICK_XMP_DIR ${CMAKE_BINARY_DIR}/libxmp)
set(FIZZWICK_XMP_LIB ${FIZZWICK_XMP_DIR}/install/lib/libxmp.a)
add_custom_command(OUTPUT ${FIZZWICK_XMP_LIB}
  COMMAND ${CMAKE_SOURCE_DIR}/tools/web/build-libxmp.sh ${FIZZWICK_XMP_DIR}
  COMMENT "libxmp for WebAssembly, from the source package"
  VERBATIM)
add_custom_target(libxmp_web DEPENDS ${FIZZWICK_XMP_LIB})

# The input layer serves the page's keys too; the platform side (SDL's event
# filter, the files' sync) is the web layer's own here (src/desktop is not built).
file(GLOB FIZZWICK_WEB_SOURCES CONFIGURE_DEPENDS
  src/frame/*.cpp src/video/*.cpp src/sound/*.cpp src/game/*.cpp src/options/*.cpp src/highscore/*.cpp
  src/input/*.cpp src/replay/*.cpp src/web/*.cpp)
# fizzwick-replay is a desktop program; the page plays replays in the game itself.
list(REMOVE_ITEM FIZZWICK_WEB_SOURCES ${CMAKE_SOURCE_DIR}/src/replay/main.cpp)
add_executable(fizzwick ${FIZZWICK_WEB_SOURCES})
add_dependencies(fizzwick libxmp_web)
target_include_directories(fizzwick PRIVATE src ${FIZZWICK_XMP_DIR}/install/include)
target_compile_definitions(fizzwick PRIVATE FIZZWICK_VERSION="${PROJECT_VERSION}" LIBXMP_STATIC)
target_compile_options(fizzwick PRIVATE ${FIZZWICK_WEB_OPT})
target_link_libraries(fizzwick PRIVATE ${FIZZWICK_XMP_LIB})

set(FIZZWICK_WEB_EXPORTS
  _main _malloc _free _web_key _web_page_closing _web_music_open _web_music_render _web_music_version
  _web_pointer _web_finger_reach _web_focus_lost _web_pad_button _web_pad_axis
  # The browser test reads the dice the game draws from.
  _web_dice_rand _web_dice_seed
  # The page's replay buttons.
  _web_replay_offered
  # emscripten's IMG_Load calls these through Module, which optimisation would drop.
  _stbi_load _stbi_load_from_memory _stbi_image_free)
string(REPLACE ";" "," FIZZWICK_WEB_EXPORTS "${FIZZWICK_WEB_EXPORTS}")
target_link_options(fizzwick PRIVATE
  ${FIZZWICK_WEB_OPT}
  # Every screen's loop sleeps; only direct calls lead to a sleep, which keeps
  # ASYNCIFY's extra code small.
  "SHELL:-s ASYNCIFY=1"
  "SHELL:-s ASYNCIFY_IGNORE_INDIRECT=1"
  "SHELL:-s STB_IMAGE=1"
  "SHELL:-s ALLOW_MEMORY_GROWTH=1"
  "SHELL:-s ENVIRONMENT=web"
  "SHELL:-s EXPORTED_FUNCTIONS=${FIZZWICK_WEB_EXPORTS}"
  "SHELL:-s EXPORTED_RUNTIME_METHODS=FS,UTF8ToString,stringToUTF8"
  -lidbfs.js
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/src/web/prerun.js"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/data@/fizzwick/data"
  "SHELL:--exclude-file ${CMAKE_SOURCE_DIR}/data/MANIFEST")
# emscripten's optimiser needs Debian's node-acorn, which some node builds do not
# look for by themselves.
set_property(TARGET fizzwick PROPERTY RULE_LAUNCH_LINK
  "${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs")
# The data package is made at link time: a changed asset links again.
file(GLOB_RECURSE FIZZWICK_WEB_DATA CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/*)
set_property(TARGET fizzwick APPEND PROPERTY LINK_DEPENDS
  ${CMAKE_SOURCE_DIR}/src/web/prerun.js ${FIZZWICK_WEB_DATA})

# The page of our own (emscripten's HTML output would need htmlmin), its web
# app manifest and icons (the game's icon in larger squares).
configure_file(${CMAKE_SOURCE_DIR}/src/web/index.html ${CMAKE_BINARY_DIR}/index.html COPYONLY)
configure_file(${CMAKE_SOURCE_DIR}/src/web/manifest.webmanifest ${CMAKE_BINARY_DIR}/manifest.webmanifest COPYONLY)
find_program(FIZZWICK_PYTHON NAMES python3 REQUIRED)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/icon-192.png ${CMAKE_BINARY_DIR}/icon-512.png
  COMMAND ${FIZZWICK_PYTHON} ${CMAKE_SOURCE_DIR}/tools/web/icons.py
          ${CMAKE_SOURCE_DIR}/data/images/icon.png ${CMAKE_BINARY_DIR} 192 512
  DEPENDS ${CMAKE_SOURCE_DIR}/data/images/icon.png ${CMAKE_SOURCE_DIR}/tools/web/icons.py
  COMMENT "Web app icons"
  VERBATIM)
add_custom_target(web_icons ALL DEPENDS ${CMAKE_BINARY_DIR}/icon-192.png ${CMAKE_BINARY_DIR}/icon-512.png)
add_dependencies(fizzwick web_icons)
# The service worker's cache is named for what the page's files hold, so it is
# written on every build, once they are all there (a changed page alone links nothing).
add_custom_target(web_cache ALL
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${CMAKE_SOURCE_DIR}/src/web/sw.js -DOUT=${CMAKE_BINARY_DIR}
          -P ${CMAKE_SOURCE_DIR}/cmake/web-cache.cmake
  VERBATIM)
add_dependencies(web_cache fizzwick web_icons)

# The music on libxmp, under node on the real modules (ctest in the web build).
add_executable(web_music_test tests/web/music_test.cpp src/web/music.cpp)
add_dependencies(web_music_test libxmp_web)
target_include_directories(web_music_test PRIVATE ${FIZZWICK_XMP_DIR}/install/include)
target_compile_definitions(web_music_test PRIVATE LIBXMP_STATIC)
target_link_libraries(web_music_test PRIVATE ${FIZZWICK_XMP_LIB})
target_link_options(web_music_test PRIVATE -O1 "SHELL:-s ENVIRONMENT=node" "SHELL:-s NODERAWFS=1"
  "SHELL:-s EXIT_RUNTIME=1" "SHELL:-s WASM_ASYNC_COMPILATION=0")
set_property(TARGET web_music_test PROPERTY RULE_LAUNCH_LINK
  "${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs")
enable_testing()
add_test(NAME web.music COMMAND node ${CMAKE_BINARY_DIR}/web_music_test.js ${CMAKE_SOURCE_DIR}/data)
set_tests_properties(web.music PROPERTIES LABELS web TIMEOUT 120)
