# Install step: writes the desktop launcher for the prefix in force and, for
# an install without DESTDIR, refreshes the MIME and launcher caches there so
# that .hol files open with the program.
set(exec "${CMAKE_INSTALL_PREFIX}/${HOLTER_BINDIR}/holter")
if(IS_ABSOLUTE "${HOLTER_BINDIR}")
  set(exec "${HOLTER_BINDIR}/holter")
endif()
# The Exec key quotes the path; these would need escaping there.
if(exec MATCHES "[\"`$\\\\]")
  message(FATAL_ERROR "The install prefix must not hold \", `, $ or \\: ${exec}")
endif()
set(HOLTER_EXEC "${exec}")
set(data "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${HOLTER_DATADIR}")
set(entry "${data}/applications/holter.desktop")
message(STATUS "Installing: ${entry}")
configure_file("${HOLTER_DESKTOP_TEMPLATE}" "${entry}" @ONLY)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${entry}")

if("$ENV{DESTDIR}" STREQUAL "")
  find_program(update_mime update-mime-database)
  find_program(update_desktop update-desktop-database)
  if(update_mime)
    execute_process(COMMAND "${update_mime}" "${data}/mime" RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
  endif()
  if(update_desktop)
    execute_process(COMMAND "${update_desktop}" "${data}/applications" RESULT_VARIABLE rc OUTPUT_QUIET
                    ERROR_QUIET)
  endif()
endif()
