# Takes the built ctrans (and ctrans-gui, when built) and gives `cmake --install`: the programs,
# their manual pages, the examples, the licence, bash completion, the playground (when built),
# and the window's desktop entry and icon. Component cli is package ctrans, component gui package ctrans-gui.
include(GNUInstallDirs)
include(${CMAKE_CURRENT_LIST_DIR}/manpages.cmake)

set(CTRANS_DATADIR ${CMAKE_INSTALL_DATAROOTDIR})
set(CTRANS_DOCDIR ${CTRANS_DATADIR}/doc)

install(TARGETS ctrans RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT cli)
if(CTRANS_MANPAGES)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/ctrans.1.gz
          DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT cli)
endif()
file(GLOB CTRANS_EXAMPLES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/examples/*.cpp)
install(FILES ${CTRANS_EXAMPLES} DESTINATION ${CTRANS_DOCDIR}/ctrans/examples COMPONENT cli)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE
        DESTINATION ${CTRANS_DOCDIR}/ctrans RENAME copyright COMPONENT cli)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/share/bash-completion/ctrans
        DESTINATION ${CTRANS_DATADIR}/bash-completion/completions COMPONENT cli)
if(CTRANS_WEB_BUILD)
  install(FILES ${CTRANS_PLAYGROUND_HTML} DESTINATION ${CTRANS_DATADIR}/ctrans COMPONENT cli)
endif()

if(TARGET ctrans-gui)
  include(${CMAKE_CURRENT_LIST_DIR}/icons.cmake)
  install(TARGETS ctrans-gui RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT gui)
  if(CTRANS_MANPAGES)
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/ctrans-gui.1.gz
            DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT gui)
  endif()
  install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE
          DESTINATION ${CTRANS_DOCDIR}/ctrans-gui RENAME copyright COMPONENT gui)
  install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/share/applications/ctrans-gui.desktop
          DESTINATION ${CTRANS_DATADIR}/applications COMPONENT gui)
  install(FILES ${CTRANS_ICON_SVG}
          DESTINATION ${CTRANS_DATADIR}/icons/hicolor/scalable/apps COMPONENT gui)
  foreach(png ${CTRANS_ICON_PNGS})
    get_filename_component(sizedir ${png} DIRECTORY)
    get_filename_component(size ${sizedir} NAME)
    install(FILES ${png} DESTINATION ${CTRANS_DATADIR}/icons/hicolor/${size}/apps COMPONENT gui)
  endforeach()
endif()
