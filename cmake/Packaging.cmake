# Installing and packaging, for busrun as a project of its own (an embedding parent installs what
# it chooses). `cmake --install` puts the game under a prefix the way Debian lays it out:
#   bin/busrun, share/busrun/data/*.json (found from the binary), the desktop entry and icon.
# `tools/package` makes the Debian package from the same rules.
include(GNUInstallDirs)

# An install never rebuilds the tree on its own (the test command packages a built tree).
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

install(TARGETS busrun RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/scenes/data/ DESTINATION ${CMAKE_INSTALL_DATADIR}/busrun/data
        FILES_MATCHING PATTERN "*.json")
install(FILES ${PROJECT_SOURCE_DIR}/packaging/busrun.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/busrun.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

set(CPACK_PACKAGE_NAME busrun)
set(CPACK_PACKAGE_VENDOR "busrun developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "3D bus-driving game on an endless highway among traffic")
set(CPACK_PACKAGE_DESCRIPTION "Drive a bus down an endless highway among computer traffic: one-way,\ntwo-way, a one-minute time run or a police chase, in four environments.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "busrun developers <busrun@localhost>")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The interface's font is read from the system at start.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
include(CPack)
