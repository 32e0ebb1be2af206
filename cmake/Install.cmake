# What `cmake --install` puts in place: the program folder under
# <libdir>/quorin (the program, its update program, the web engine library,
# the calculation modules with their data and information files, the help
# topics and the menus), a link to the program in <bindir>, and the desktop's
# entry, MIME types and icon under <datadir>. The program finds everything
# beside itself, so the folder may move as a whole.
include(GNUInstallDirs)
set(QUORIN_INSTALL_PROGRAM_DIR ${CMAKE_INSTALL_LIBDIR}/quorin)

install(TARGETS quorin quorin-updater RUNTIME DESTINATION ${QUORIN_INSTALL_PROGRAM_DIR})
install(TARGETS quorin_webengine LIBRARY DESTINATION ${QUORIN_INSTALL_PROGRAM_DIR})
# The modules are as many as the build made: found when installing.
install(CODE "
  file(GLOB quorin_modules LIST_DIRECTORIES false
       \"${QUORIN_MODULE_DIR}/*RULE.so\" \"${QUORIN_MODULE_DIR}/*PAGES.so\"
       \"${QUORIN_MODULE_DIR}/*.DAT\" \"${QUORIN_MODULE_DIR}/*PrepModuleInfo16.ini\")
  if(NOT quorin_modules)
    message(FATAL_ERROR \"No calculation modules in ${QUORIN_MODULE_DIR}: build before installing\")
  endif()
  file(INSTALL \${quorin_modules} DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${QUORIN_INSTALL_PROGRAM_DIR}\")
")
install(DIRECTORY ${QUORIN_MODULE_DIR}/help ${QUORIN_MODULE_DIR}/menus DESTINATION ${QUORIN_INSTALL_PROGRAM_DIR})

# The program on the path, and the desktop entry naming it by the prefix
# given when installing.
install(CODE "
  set(quorin_root \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
  file(MAKE_DIRECTORY \"\${quorin_root}/${CMAKE_INSTALL_BINDIR}\")
  file(RELATIVE_PATH quorin_target \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\"
       \"\${CMAKE_INSTALL_PREFIX}/${QUORIN_INSTALL_PROGRAM_DIR}/quorin\")
  file(CREATE_LINK \"\${quorin_target}\" \"\${quorin_root}/${CMAKE_INSTALL_BINDIR}/quorin\" SYMBOLIC)
  message(STATUS \"Installing: \${quorin_root}/${CMAKE_INSTALL_BINDIR}/quorin\")
  file(READ \"${PROJECT_SOURCE_DIR}/resources/desktop/quorin16.desktop.in\" quorin_entry)
  # Quoted, as the desktop entry rules allow for any program path.
  set(quorin_exec \"\\\"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/quorin\\\"\")
  string(REPLACE \"@QUORIN_EXEC@\" \"\${quorin_exec}\" quorin_entry \"\${quorin_entry}\")
  # Written straight into the prefix: installs into other prefixes may run
  # at the same time.
  file(MAKE_DIRECTORY \"\${quorin_root}/${CMAKE_INSTALL_DATADIR}/applications\")
  file(WRITE \"\${quorin_root}/${CMAKE_INSTALL_DATADIR}/applications/quorin16.desktop\" \"\${quorin_entry}\")
  message(STATUS \"Installing: \${quorin_root}/${CMAKE_INSTALL_DATADIR}/applications/quorin16.desktop\")
")
install(FILES resources/desktop/quorin16.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
install(FILES resources/icons/quorin16.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
