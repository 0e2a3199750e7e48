# Takes the install components of cmake/install.cmake and gives `cpack -G DEB` two Debian
# packages: ctrans (the command line, component cli) and ctrans-gui (the window, component gui,
# depending on ctrans). Shared-library dependencies come from the binaries (dpkg-shlibdeps); the
# first line of each component description is its summary.
set(CPACK_PACKAGE_NAME ctrans)
set(CPACK_PACKAGE_VENDOR "The ctrans developers")
set(CPACK_PACKAGE_CONTACT "The ctrans developers")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE)
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_IGNORE_FILES "/\\.git/" "/build[^/]*/" "/out[^/]*/")

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL cli)
if(TARGET ctrans-gui)
  list(APPEND CPACK_COMPONENTS_ALL gui)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)

set(CPACK_DEBIAN_CLI_PACKAGE_NAME ctrans)
set(CPACK_DEBIAN_CLI_PACKAGE_RECOMMENDS binutils)
set(CPACK_COMPONENT_CLI_DESCRIPTION
    "translator for a tiny C-like teaching language
ctrans translates a tiny C-like teaching language into x86 assembly text and
leaves a text file behind for every pass, so that students and teachers of
compiler construction can look inside each one: the leftmost and rightmost
sets and the precedence matrix of its built-in grammar, a simple-precedence
shift-reduce recognizer, a recursive-descent translation into postfix form
with temporaries and triads, and the assembly writer. It can also write a
stage page in HTML and build a native x86-64 program.
.
This package holds the command line ctrans, its manual page and examples.")

set(CPACK_DEBIAN_GUI_PACKAGE_NAME ctrans-gui)
set(CPACK_DEBIAN_GUI_PACKAGE_DEPENDS "ctrans (= ${PROJECT_VERSION})")
set(CPACK_COMPONENT_GUI_DESCRIPTION
    "window of the ctrans translator for a teaching language
ctrans-gui is the Qt window of ctrans: it opens a source, runs the
translation, shows the messages and the assembly text, and opens the stage
page of the last run.")

include(CPack)

if(CTRANS_TESTS)
  include(${CMAKE_CURRENT_LIST_DIR}/package_test.cmake)
endif()
