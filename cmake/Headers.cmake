# Every library names the headers it offers, and a target can include a header only through a
# library it links. There is no project-wide include path: each library gets an include folder of
# its own in the build tree, holding links to just its headers under their folder's name, so
# `#include "gfx/GLV.h"` resolves for quindle_gfx and whatever links it, and an include from a
# lower layer into a higher one fails to build.
#
#   quindle_headers(<target> <folder> [HEADERS <name>...] [EXCLUDE <name>...])
#
# Offers the headers of <folder> (relative to the source tree): the named ones, or every *.h in
# it but the excluded ones. Sub-folders belong to their own libraries.
function(quindle_headers target folder)
    cmake_parse_arguments(ARG "" "" "HEADERS;EXCLUDE" ${ARGN})
    set(source ${CMAKE_SOURCE_DIR}/${folder})
    if(ARG_HEADERS)
        set(headers ${ARG_HEADERS})
    else()
        file(GLOB headers CONFIGURE_DEPENDS RELATIVE ${source} ${source}/*.h)
        if(ARG_EXCLUDE)
            list(REMOVE_ITEM headers ${ARG_EXCLUDE})
        endif()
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

# For a library made of file pairs named in ARGN: sets <prefix>_SOURCES to each NAME.cpp of the
# calling folder and <prefix>_HEADERS to each NAME.h.
function(quindle_file_pairs prefix)
    set(sources)
    set(headers)
    foreach(name ${ARGN})
        list(APPEND sources ${CMAKE_CURRENT_SOURCE_DIR}/${name}.cpp)
        list(APPEND headers ${name}.h)
    endforeach()
    set(${prefix}_SOURCES ${sources} PARENT_SCOPE)
    set(${prefix}_HEADERS ${headers} PARENT_SCOPE)
endfunction()
