# Takes the scdoc sources in docs/man and gives the manual pages ctrans.1 and ctrans-gui.1 in
# the build directory (and their gzip-compressed copies for installing). Without scdoc there
# are no manual pages, and a warning says so.
find_program(SCDOC scdoc)
find_program(GZIP gzip)
set(CTRANS_MANPAGES)
if(NOT SCDOC OR NOT GZIP)
  message(WARNING "scdoc or gzip not found (Debian packages scdoc, gzip): no manual pages")
  return()
endif()

foreach(page ctrans ctrans-gui)
  set(scd ${CMAKE_CURRENT_SOURCE_DIR}/docs/man/${page}.1.scd)
  set(versioned ${CMAKE_CURRENT_BINARY_DIR}/man/${page}.1.scd)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${page}.1)
  configure_file(${scd} ${versioned} @ONLY)
  add_custom_command(OUTPUT ${out} ${out}.gz
    COMMAND ${SCDOC} < ${versioned} > ${out}
    COMMAND ${GZIP} -9 -n -c ${out} > ${out}.gz
    DEPENDS ${versioned}
    COMMENT "Manual page ${page}(1)"
    VERBATIM)
  list(APPEND CTRANS_MANPAGES ${out}.gz)
endforeach()
add_custom_target(manpages ALL DEPENDS ${CTRANS_MANPAGES})
