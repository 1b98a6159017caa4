# The layer order of cmake/Layers.txt, read once: the folders in order, each with the folders it
# may use. tools/check-layers reads the same table.
file(STRINGS ${CMAKE_SOURCE_DIR}/cmake/Layers.txt QUINDLE_LAYER_LINES)
set(QUINDLE_LAYERS)
foreach(line IN LISTS QUINDLE_LAYER_LINES)
    string(REGEX REPLACE "#.*" "" line "${line}")
    string(REGEX REPLACE "\\|.*" "" line "${line}")
    string(STRIP "${line}" line)
    if(line STREQUAL "")
        continue()
    endif()
    separate_arguments(words UNIX_COMMAND "${line}")
    list(POP_FRONT words folder)
    list(APPEND QUINDLE_LAYERS ${folder})
    set_property(GLOBAL PROPERTY QUINDLE_LAYER_USES_${folder} ${words})
endforeach()

# The library of a folder: quindle_ and the folder with "/" made "_".
function(quindle_library_of folder variable)
    string(REPLACE "/" "_" name "${folder}")
    set(${variable} quindle_${name} PARENT_SCOPE)
endfunction()

# Makes the library of the calling folder from its *.cpp and *.c files, offering its headers and
# linking the libraries of the folders it may use.
#   quindle_layer([SOURCES <generated>...] [PROGRAM_SOURCES <file>...] [LINK <library>...])
# SOURCES adds generated files; PROGRAM_SOURCES are the folder's programs' own files, left out
# of the library; LINK names what else the library links privately (system libraries).
function(quindle_layer)
    cmake_parse_arguments(ARG "" "" "SOURCES;PROGRAM_SOURCES;LINK" ${ARGN})
    file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    if(NOT folder IN_LIST QUINDLE_LAYERS)
        message(FATAL_ERROR "${folder}/ is not a layer of cmake/Layers.txt")
    endif()
    quindle_library_of(${folder} library)
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp
         ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
    foreach(program_source ${ARG_PROGRAM_SOURCES})
        list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${program_source})
    endforeach()
    list(APPEND sources ${ARG_SOURCES})

    get_property(uses GLOBAL PROPERTY QUINDLE_LAYER_USES_${folder})
    set(used_libraries)
    foreach(used ${uses})
        quindle_library_of(${used} used_library)
        list(APPEND used_libraries ${used_library})
    endforeach()

    if(sources)
        add_library(${library} STATIC ${sources})
        target_link_libraries(${library} PUBLIC ${used_libraries} PRIVATE ${ARG_LINK})
    else()
        add_library(${library} INTERFACE)
        target_link_libraries(${library} INTERFACE ${used_libraries} ${ARG_LINK})
    endif()
    quindle_headers(${library} ${folder})
endfunction()
