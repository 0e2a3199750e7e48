# The playground (web/): built by emscripten in a configure of its own under build/web, when
# CTRANS_WEB is on. Gives CTRANS_PLAYGROUND_HTML (the page) and the target ctrans_web; ctrans
# then carries the page for --playground.
include(ExternalProject)
get_filename_component(emxx_real ${CTRANS_EMXX} REALPATH)
get_filename_component(emscripten_root ${emxx_real} DIRECTORY)
set(CTRANS_EMSCRIPTEN_TOOLCHAIN ${emscripten_root}/cmake/Modules/Platform/Emscripten.cmake
    CACHE FILEPATH "emscripten's CMake toolchain file")
# em++ runs on node, and finds Debian's acorn only through NODE_PATH.
set(emenv ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
set(webdir ${CMAKE_CURRENT_BINARY_DIR}/web)
set(CTRANS_PLAYGROUND_HTML ${webdir}/playground.html)
set(CTRANS_PLAYGROUND_CORE ${webdir}/ctrans_core.js)
ExternalProject_Add(ctrans_web
  SOURCE_DIR ${CMAKE_CURRENT_SOURCE_DIR}/web
  BINARY_DIR ${webdir}
  CONFIGURE_COMMAND ${emenv} ${CMAKE_COMMAND} -S <SOURCE_DIR> -B <BINARY_DIR> -G ${CMAKE_GENERATOR}
                    -DCMAKE_TOOLCHAIN_FILE=${CTRANS_EMSCRIPTEN_TOOLCHAIN} -DCMAKE_BUILD_TYPE=Release
                    -DCTRANS_VERSION=${PROJECT_VERSION}
  BUILD_COMMAND ${emenv} ${CMAKE_COMMAND} --build <BINARY_DIR>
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
