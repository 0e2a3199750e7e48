# The playground (web/): this same tree configured again under build/web with emscripten's
# toolchain, when CTRANS_WEB is on; its build defines the core's layers as this one does and then
# web/ (cmake/emscripten.cmake). Gives CTRANS_PLAYGROUND_HTML (the page), CTRANS_PLAYGROUND_CORE
# (the core alone, for the tests under node) and the target ctrans_web; ctrans then carries the
# page for --playground.
include(ExternalProject)
get_filename_component(emxx_real ${CTRANS_EMXX} REALPATH)
get_filename_component(emscripten_root ${emxx_real} DIRECTORY)
set(CTRANS_EMSCRIPTEN_TOOLCHAIN ${emscripten_root}/cmake/Modules/Platform/Emscripten.cmake
    CACHE FILEPATH "emscripten's CMake toolchain file")
# em++ runs on node, and finds Debian's acorn only through NODE_PATH.
set(emenv ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
set(webdir ${CMAKE_CURRENT_BINARY_DIR}/web)
set(CTRANS_PLAYGROUND_HTML ${webdir}/playground.html)
set(CTRANS_PLAYGROUND_CORE ${webdir}/ctrans_wasm.js)
ExternalProject_Add(ctrans_web
  SOURCE_DIR ${CMAKE_CURRENT_SOURCE_DIR}
  BINARY_DIR ${webdir}
  # A cache left by an earlier layout of this build (configured from web/) is made anew.
  CONFIGURE_COMMAND ${CMAKE_COMMAND} -E rm -f <BINARY_DIR>/CMakeCache.txt
  COMMAND ${emenv} ${CMAKE_COMMAND} -S <SOURCE_DIR> -B <BINARY_DIR> -G ${CMAKE_GENERATOR}
                    -DCMAKE_TOOLCHAIN_FILE=${CTRANS_EMSCRIPTEN_TOOLCHAIN} -DCMAKE_BUILD_TYPE=Release
                    -DCTRANS_WEB=OFF -DCTRANS_ESBUILD=${CTRANS_ESBUILD}
  BUILD_COMMAND ${emenv} ${CMAKE_COMMAND} --build <BINARY_DIR> --target playground
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${CTRANS_PLAYGROUND_HTML} ${CTRANS_PLAYGROUND_CORE}
  USES_TERMINAL_BUILD ON)

# The page inside ctrans, for --playground.
add_custom_command(OUTPUT ${CTRANS_GENERATED_DIR}/playgroundpage.cpp
  COMMAND ${CMAKE_COMMAND} -DOUT=${CTRANS_GENERATED_DIR}/playgroundpage.cpp -DNAME=kPlayground
          -DFILES=${CTRANS_PLAYGROUND_HTML} -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/embed.cmake
  DEPENDS ${CTRANS_PLAYGROUND_HTML} ${CMAKE_CURRENT_SOURCE_DIR}/cmake/embed.cmake VERBATIM)
target_sources(ctrans PRIVATE ${CTRANS_GENERATED_DIR}/playgroundpage.cpp)
target_compile_definitions(ctrans PRIVATE CTRANS_PLAYGROUND)
add_dependencies(ctrans ctrans_web)
