# Every library names the headers it offers, and a target can include a header only through a
# library it links. There is no project-wide include path: each library gets an include folder of
# its own in the build tree, holding links to just its headers under their folder's name, so
# `#include "gfx/GLV.h"` resolves for quindle_gfx and whatever links it, and an include from a
# lower layer into a higher one fails to build.
#
#   quindle_headers(<target> <folder> [HEADERS <name>...])
#
# Offers the headers of <folder> (relative to the source tree): the named ones, or every *.h in
# it. Sub-folders belong to their own libraries.
function(quindle_headers target folder)
    cmake_parse_arguments(ARG "" "" "HEADERS" ${ARGN})
    set(source ${CMAKE_SOURCE_DIR}/${folder})
    if(ARG_HEADERS)
        set(headers ${ARG_HEADERS})
    else()
        file(GLOB headers CONFIGURE_DEPENDS RELATIVE ${source} ${source}/*.h)
    endif()
    set(root ${CMAKE_BINARY_DIR}/include/${target})
    file(REMOVE_RECURSE ${root}/${folder})
    file(MAKE_DIRECTORY ${root}/${folder})
    foreach(header ${headers})
        if(NOT EXISTS ${source}/${header})
            message(FATAL_ERROR "quindle_headers(${target}): no header ${folder}/${header}")
        endif()
        file(CREATE_LINK ${source}/${header} ${root}/${folder}/${header} SYMBOLIC)
    endforeach()
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
        target_include_directories(${target} INTERFACE ${root})
    else()
        target_include_directories(${target} PUBLIC ${root})
    endif()
endfunction()
