# cmake --install <build> --prefix <prefix>: the program, its resources, the
# desktop launcher, the MIME type of .hol test files and the icons. The
# launcher starts the program with --data-home, which makes and uses the
# working folder under the user's data folder (first start: a copy of the
# resources below).
if(NOT TARGET holter)
  return()
endif()

install(TARGETS holter RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

file(GLOB holter_layouts CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/resources/*.cfg)
install(FILES ${holter_layouts} ${CMAKE_BINARY_DIR}/run/Ondrima.bmp DESTINATION ${HOLTER_INSTALL_RESOURCEDIR})
install(DIRECTORY ${CMAKE_BINARY_DIR}/run/bitmaps/ DESTINATION ${HOLTER_INSTALL_RESOURCEDIR}/bitmaps
        FILES_MATCHING PATTERN "*.bmp")
# The sanitizer build makes no demo recording.
install(FILES ${CMAKE_BINARY_DIR}/run/DemoECG3.dat DESTINATION ${HOLTER_INSTALL_RESOURCEDIR} OPTIONAL)

install(FILES ${PROJECT_SOURCE_DIR}/resources/holter-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME holter.xml)
install(FILES ${PROJECT_SOURCE_DIR}/resources/holter.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${PROJECT_SOURCE_DIR}/resources/holter.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/mimetypes RENAME application-x-holter-test.svg)
# The recorder unit's device rule: read by udev from lib/udev/rules.d of the
# prefix /usr; for another prefix it is copied to /etc/udev/rules.d (README).
set(HOLTER_UDEV_RULES_DIR lib/udev/rules.d CACHE STRING "Where the install puts the recorder unit's udev rule")
install(FILES ${PROJECT_SOURCE_DIR}/resources/70-holter-recorder.rules DESTINATION ${HOLTER_UDEV_RULES_DIR})

# The launcher names the program by its full path, so it is written when the
# prefix is known: at install time, not at configure time.
install(CODE "
  set(HOLTER_DESKTOP_TEMPLATE \"${PROJECT_SOURCE_DIR}/resources/holter.desktop.in\")
  set(HOLTER_BINDIR \"${CMAKE_INSTALL_BINDIR}\")
  set(HOLTER_DATADIR \"${CMAKE_INSTALL_DATADIR}\")")
install(SCRIPT ${PROJECT_SOURCE_DIR}/cmake/InstallDesktopEntry.cmake)
