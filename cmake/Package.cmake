# The Debian package: `cpack -G DEB` in the build folder packs what
# `cmake --install` puts in place (cmake/Install.cmake) under /usr, from what
# the build already made. Its dependencies come from the shared libraries the
# program, its engine library and its modules link (dpkg-shlibdeps, of
# dpkg-dev). The desktop's databases (MIME types, desktop entries, icons) are
# refreshed by their own packages' triggers, so the package has no scripts.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorin16)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Quorin")
set(CPACK_PACKAGE_CONTACT "Quorin packaging <packaging@quorin.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Prepares and files US tax returns for tax year 2016")
set(CPACK_PACKAGE_DESCRIPTION
    "Quorin 2016 prepares US returns for tax year 2016 (six return types) through an interview or on the forms.")
# Installed under DESTDIR with the prefix /usr, so the desktop entry names
# /usr/bin/quorin and not the packing folder.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libcurl is loaded with the first exchange and libcrypto with the first
# hash, not linked, so dpkg-shlibdeps cannot see them; 7.85 is the first
# libcurl with the protocol lists the program sets.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcurl4 (>= 7.85.0), libssl3 (>= 3.0.0)")
# The program's own libraries (the engine library, loaded by the program)
# are found beside it.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${QUORIN_MODULE_DIR})
include(CPack)
