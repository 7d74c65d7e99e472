# Copyright (C) 2026 nadrix
# SPDX-License-Identifier: GPL-3.0-or-later

# The clipboard watch reads the clipboard itself on Wayland desktops whose compositor lets a
# client do so; it needs libwayland-client and wayland-scanner, found on Linux and other Unix
# desktops only. QUORVEL_WAYLAND_FOUND says whether both are there.
set(QUORVEL_WAYLAND_FOUND OFF)
option(QUORVEL_WAYLAND "Read the clipboard through the compositor on Wayland, where libwayland-client is found" ON)
if(QUORVEL_WAYLAND AND UNIX AND NOT APPLE)
    find_package(PkgConfig)
    if(PkgConfig_FOUND)
        pkg_check_modules(WAYLAND_CLIENT IMPORTED_TARGET wayland-client)
    endif()
    find_program(WAYLAND_SCANNER wayland-scanner)
    if(WAYLAND_CLIENT_FOUND AND WAYLAND_SCANNER)
        enable_language(C)
        set(QUORVEL_WAYLAND_FOUND ON)
    endif()
endif()

# quorvel_wayland_protocols(TARGET NAME...): the client header and code of each protocol
# protocols/NAME.xml, made in the build tree (NAME-client.h beside NAME.c) and built into TARGET.
function(quorvel_wayland_protocols target)
    set(out ${CMAKE_BINARY_DIR}/wayland)
    foreach(name IN LISTS ARGN)
        set(xml ${CMAKE_SOURCE_DIR}/protocols/${name}.xml)
        add_custom_command(OUTPUT ${out}/${name}-client.h
            COMMAND ${CMAKE_COMMAND} -E make_directory ${out}
            COMMAND ${WAYLAND_SCANNER} client-header ${xml} ${out}/${name}-client.h
            DEPENDS ${xml} VERBATIM)
        add_custom_command(OUTPUT ${out}/${name}.c
            COMMAND ${CMAKE_COMMAND} -E make_directory ${out}
            COMMAND ${WAYLAND_SCANNER} private-code ${xml} ${out}/${name}.c
            DEPENDS ${xml} VERBATIM)
        target_sources(${target} PRIVATE ${out}/${name}-client.h ${out}/${name}.c)
    endforeach()
    target_include_directories(${target} PRIVATE ${out})
    target_link_libraries(${target} PRIVATE PkgConfig::WAYLAND_CLIENT)
endfunction()
