# Takes the install rules and the packages and gives the ctest test `package`: an install into a
# scratch DESTDIR, both Debian packages built and unpacked, and the manual pages checked. It is
# registered only where the tools it needs are found, and not in a sanitizer build (the packages
# are made from a plain build).
if(CTRANS_SANITIZE)
  return()
endif()
find_program(DPKG_DEB dpkg-deb)
find_program(DPKG_SHLIBDEPS dpkg-shlibdeps)
find_program(MAN_COMMAND man)
if(DPKG_DEB AND DPKG_SHLIBDEPS AND MAN_COMMAND AND CTRANS_MANPAGES)
  add_test(NAME package
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tests/package/test_install.sh
            ${CMAKE_CURRENT_BINARY_DIR} ${CMAKE_CPACK_COMMAND} $<TARGET_EXISTS:ctrans-gui>)
  set_tests_properties(package PROPERTIES TIMEOUT 300)
else()
  message(STATUS "dpkg-deb, dpkg-shlibdeps, man or scdoc missing: no package test")
endif()
