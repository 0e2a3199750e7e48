# Takes project(VERSION) and gives platform/version.h in the build tree, so that --version, the
# manual pages and the packages all show the one version. CTRANS_GENERATED_DIR is its include root.
set(CTRANS_GENERATED_DIR ${CMAKE_CURRENT_BINARY_DIR}/generated)
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/platform/version.h.in
               ${CTRANS_GENERATED_DIR}/platform/version.h @ONLY)
