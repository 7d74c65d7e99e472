# Copyright (C) 2026 nadrix
# SPDX-License-Identifier: GPL-3.0-or-later

# A service address is "host" or "host:port"; refuse anything else at configure time.
function(quorvel_check_host var)
    if(NOT "${${var}}" MATCHES "^[A-Za-z0-9.-]+(:[0-9]+)?$")
        message(FATAL_ERROR "${var}='${${var}}' is not host or host:port")
    endif()
    if("${${var}}" MATCHES ":([0-9]+)$")
        if(CMAKE_MATCH_1 LESS 1 OR CMAKE_MATCH_1 GREATER 65535)
            message(FATAL_ERROR "${var}: port ${CMAKE_MATCH_1} out of range")
        endif()
    endif()
endfunction()
