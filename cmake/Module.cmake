# A saver module joins the build with one call:
#
#   quindle_module(<Name> FOLDER <folder> [RENDERER <program>] [TEST])
#
# <folder> holds the module, and its library (quindle_ and the folder, "/" made "_") offers
# <folder>/<Name>Factory.h with Make<Name>() and MakeRendered<Name>(ticks). The call makes the
# module's programs, named as they name themselves (shell/ProgramInfo.h), from <Name> in lower
# case, here <name>:
#   <name>          the saver with its /s, /p and /c command line      (shell/window/main.cpp)
#   <name>-xss      the display module of a screen-saver host           (shell/host/main.cpp)
#   <name>-wl       the saver in Wayland sessions                       (shell/wayland/main.cpp)
#   <name>-render   the off-screen renderer, or RENDERER       (tools/renderframe/quindle-render.cpp)
# Each links a small file made from cmake/ChosenModule.cpp.in or cmake/RenderedModule.cpp.in that
# picks the module; no other file picks one. Beside the programs is the data folder <Name>/ with
# the intro's logo.dat (target <name>-data), which every program finds from its own place.
#
# TEST makes a module of the tests: its programs and data folder go to tests/<name>-bin/ of the
# build tree, the renderer with them.
#
# Sets <Name>_BIN_DIR (the programs' folder) and <Name>_DATA_DIR in the caller's scope.

set(QUINDLE_MODULE_TEMPLATES ${CMAKE_CURRENT_LIST_DIR})

# A program of the module: the main file of a front end's folder, linked with the front end, the
# pick and the module.
function(quindle_module_program target folder main front_end pick module_library)
    add_executable(${target} ${CMAKE_SOURCE_DIR}/${main})
    target_link_libraries(${target} PRIVATE ${front_end} ${pick} ${module_library})
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${folder})
endfunction()

function(quindle_module name)
    cmake_parse_arguments(ARG "TEST" "FOLDER;RENDERER" "" ${ARGN})
    set(call "quindle_module(${name})")
    if(NOT name MATCHES "^[A-Za-z][A-Za-z0-9]*$")
        message(FATAL_ERROR "${call}: a module's name is letters and digits, from a letter on")
    endif()
    if(NOT ARG_FOLDER)
        message(FATAL_ERROR "${call}: FOLDER names the module's folder")
    endif()
    quindle_library_of(${ARG_FOLDER} library)
    if(NOT TARGET ${library})
        message(FATAL_ERROR "${call}: ${ARG_FOLDER}/ makes no library ${library}")
    endif()
    set(factory ${ARG_FOLDER}/${name}Factory.h)
    if(NOT EXISTS ${CMAKE_SOURCE_DIR}/${factory})
        message(FATAL_ERROR "${call}: ${ARG_FOLDER}/ offers no ${name}Factory.h")
    endif()

    string(TOLOWER ${name} program)
    set(renderer ${program}-render)
    if(ARG_RENDERER)
        set(renderer ${ARG_RENDERER})
    endif()
    if(ARG_TEST)
        set(bin_dir ${CMAKE_BINARY_DIR}/tests/${program}-bin)
        set(renderer_dir ${bin_dir})
    else()
        set(bin_dir ${QUINDLE_BIN_DIR})
        set(renderer_dir ${QUINDLE_TOOLS_BIN_DIR})
    endif()
    set(data_dir ${bin_dir}/${name})

    # The files that pick the module. The savers' pick is a library of one file, linked just
    # before the module's library, so the savers link in the order they always have and come out
    # the same bytes.
    set(made ${CMAKE_BINARY_DIR}/modules/${name})
    set(MODULE_NAME ${name})
    set(MODULE_FACTORY ${factory})
    configure_file(${QUINDLE_MODULE_TEMPLATES}/ChosenModule.cpp.in ${made}/Choose${name}.cpp @ONLY)
    configure_file(${QUINDLE_MODULE_TEMPLATES}/RenderedModule.cpp.in ${made}/Render${name}.cpp
                   @ONLY)
    set(pick quindle_${program}_pick)
    add_library(${pick} STATIC ${made}/Choose${name}.cpp)
    target_link_libraries(${pick} PRIVATE quindle_saver ${library})

    # The data folder. The intro's pictures are drawn at build time.
    file(MAKE_DIRECTORY ${data_dir})
    add_custom_command(OUTPUT ${data_dir}/logo.dat
                       COMMAND assetgen logo-dat ${data_dir}/logo.dat
                       DEPENDS assetgen
                       COMMENT "Drawing the intro's pictures into ${name}'s logo.dat"
                       VERBATIM)
    add_custom_target(${program}-data ALL DEPENDS ${data_dir}/logo.dat)

    quindle_module_program(${program} ${bin_dir} shell/window/main.cpp quindle_shell_window
                           ${pick} ${library})
    quindle_module_program(${program}-xss ${bin_dir} shell/host/main.cpp quindle_shell_host
                           ${pick} ${library})
    quindle_module_program(${program}-wl ${bin_dir} shell/wayland/main.cpp quindle_shell_wayland
                           ${pick} ${library})
    add_executable(${renderer} ${CMAKE_SOURCE_DIR}/tools/renderframe/quindle-render.cpp
                   ${made}/Render${name}.cpp)
    target_link_libraries(${renderer} PRIVATE quindle_tools_renderframe ${library})
    set_target_properties(${renderer} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${renderer_dir})
    # A program without its data folder would skip the intro.
    foreach(target ${program} ${program}-xss ${program}-wl ${renderer})
        add_dependencies(${target} ${program}-data)
    endforeach()

    set(${name}_BIN_DIR ${bin_dir} PARENT_SCOPE)
    set(${name}_DATA_DIR ${data_dir} PARENT_SCOPE)
endfunction()
