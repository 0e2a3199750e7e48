# Takes the window's icon share/icons/ctrans-gui.svg and gives PNG copies of it at the sizes in
# CTRANS_ICON_SIZES, made with rsvg-convert (Debian package librsvg2-bin); without it the
# scalable icon alone is installed.
set(CTRANS_ICON_SVG ${CMAKE_CURRENT_SOURCE_DIR}/share/icons/ctrans-gui.svg)
set(CTRANS_ICON_SIZES 48 256)
find_program(RSVG_CONVERT rsvg-convert)
set(CTRANS_ICON_PNGS)
if(NOT RSVG_CONVERT)
  message(WARNING "rsvg-convert not found (Debian package librsvg2-bin): scalable icon only")
  return()
endif()

foreach(size ${CTRANS_ICON_SIZES})
  set(png ${CMAKE_CURRENT_BINARY_DIR}/icons/${size}x${size}/ctrans-gui.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/icons/${size}x${size}
    COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${CTRANS_ICON_SVG}
    DEPENDS ${CTRANS_ICON_SVG}
    COMMENT "Icon ${size}x${size}"
    VERBATIM)
  list(APPEND CTRANS_ICON_PNGS ${png})
endforeach()
add_custom_target(icons ALL DEPENDS ${CTRANS_ICON_PNGS})
