# The playground's build, by emscripten (cmake/web.cmake configures this tree with its toolchain):
# {fmt} and nlohmann-json header-only, seen through a folder of their own (the host's include
# folder would put glibc's headers in place of emscripten's), and C++ exceptions switched on
# (emscripten aborts at a throw without them) as WebAssembly's own: emscripten's other kind
# (-fexceptions) leaves the module through JavaScript for every call that may throw, which made
# a run a fifth slower. The core is optimised whole, at link time (-flto: a few hundredths less
# again), at -O3, a Release build's, which ran about a tenth faster than -O2.
# The root stops after web/: no front end of the host, no tests.
set(sysinc ${CMAKE_BINARY_DIR}/sysinc)
file(MAKE_DIRECTORY ${sysinc})
foreach(lib fmt nlohmann dtl)
  if(NOT EXISTS ${sysinc}/${lib})
    file(CREATE_LINK /usr/include/${lib} ${sysinc}/${lib} SYMBOLIC)
  endif()
endforeach()
add_library(fmt::fmt INTERFACE IMPORTED)
target_include_directories(fmt::fmt SYSTEM INTERFACE ${sysinc})
target_compile_definitions(fmt::fmt INTERFACE FMT_HEADER_ONLY)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${sysinc})
add_compile_options(-fwasm-exceptions -flto)
add_link_options(-fwasm-exceptions -flto)
