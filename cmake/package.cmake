# Copyright (C) 2026 nadrix
# SPDX-License-Identifier: GPL-3.0-or-later

# What a Linux install holds besides the program, and the Debian package made of it
# ("cpack -G DEB" in the build folder; scripts/package).
if(NOT UNIX OR APPLE)
    return()
endif()

install(TARGETS quorvel-services RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/services/data/
    DESTINATION ${CMAKE_INSTALL_DATADIR}/quorvel/services)

# Manual pages go compressed, as Debian's policy has them.
find_program(GZIP_PROGRAM gzip REQUIRED)
set(man_pages)
foreach(page quorvel.1 quorvel-services.1)
    set(packed ${CMAKE_BINARY_DIR}/man/${page}.gz)
    add_custom_command(OUTPUT ${packed}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
        COMMAND ${GZIP_PROGRAM} -9nc ${CMAKE_SOURCE_DIR}/docs/man/${page} > ${packed}
        DEPENDS ${CMAKE_SOURCE_DIR}/docs/man/${page})
    list(APPEND man_pages ${packed})
endforeach()
add_custom_target(quorvel_man ALL DEPENDS ${man_pages})
install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The live gateway as a user service, left for the user to enable. Its paths are those of the
# prefix installed to, known only when installing.
install(CODE "
    set(CMAKE_INSTALL_FULL_BINDIR \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    set(CMAKE_INSTALL_FULL_DATADIR \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}\")
    configure_file(\"${CMAKE_SOURCE_DIR}/cmake/quorvel-services.service.in\"
        \"${CMAKE_BINARY_DIR}/quorvel-services.service\" @ONLY)")
install(FILES ${CMAKE_BINARY_DIR}/quorvel-services.service DESTINATION lib/systemd/user)

set(QUORVEL_PACKAGE_MAINTAINER "nadrix <nadrix@users.noreply.github.com>" CACHE STRING
    "The Debian package's maintainer: name <e-mail>")
configure_file(${CMAKE_SOURCE_DIR}/cmake/debian/changelog.in ${CMAKE_BINARY_DIR}/debian/changelog
    @ONLY)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/debian/changelog.gz
    COMMAND ${GZIP_PROGRAM} -9nkf ${CMAKE_BINARY_DIR}/debian/changelog
    DEPENDS ${CMAKE_BINARY_DIR}/debian/changelog)
add_custom_target(quorvel_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/debian/changelog.gz)
install(FILES ${CMAKE_SOURCE_DIR}/cmake/debian/copyright ${CMAKE_BINARY_DIR}/debian/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quorvel)

set(CPACK_PACKAGE_NAME quorvel)
set(CPACK_PACKAGE_VENDOR nadrix)
set(CPACK_PACKAGE_CONTACT "${QUORVEL_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tray companion for the VKontakte social network")
set(CPACK_PACKAGE_DESCRIPTION
    "Quorvel picks the user ID out of links to VKontakte users' pages, opens the\n"
    "user's pages in the browser, shows name, online state and avatar, and keeps a\n"
    "favourites list with online lights. quorvel-services answers the program's\n"
    "info server and social network on this machine, from demo data or from the\n"
    "network's official API.")
list(JOIN CPACK_PACKAGE_DESCRIPTION "" CPACK_PACKAGE_DESCRIPTION)
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's own texts (message box buttons, file dialogs) in Russian.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-translations-l10n)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
