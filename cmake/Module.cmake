# A saver module joins the build with one call:
#
#   quindle_module(<Name> FOLDER <folder> [RENDERER <program>] [SETTINGS_ENTRY <file name>]
#                  [TEST])
#
# <folder> holds the module, and its library (quindle_ and the folder, "/" made "_") offers
# <folder>/<Name>Factory.h with Make<Name>() and MakeRendered<Name>(ticks). The call makes the
# module's programs, named as they name themselves (shell/ProgramInfo.h), from <Name> in lower
# case, here <name>:
#   <name>          the saver with its /s, /p and /c command line, from shell/window/main.cpp
#   <name>-xss      the display module of a screen-saver host, from shell/host/main.cpp
#   <name>-wl       the saver in Wayland sessions, from shell/wayland/main.cpp
#   <name>-render   (or RENDERER) the off-screen renderer, from tools/renderframe/quindle-render.cpp
# Each links a small file made from cmake/ChosenModule.cpp.in or cmake/RenderedModule.cpp.in that
# picks the module; no other file picks one. Beside the programs is the data folder <Name>/ with
# the intro's logo.dat (target <name>-data), which every program finds from its own place.
#
# The module's manual pages, the host's entry and the desktop entries are made from the templates
# in dist/, with the names filled in and the words of dist/module-texts.cmake, or of
# <folder>/Texts.cmake where the module has its own. They and the programs are installed
# relative to the prefix, at fixed places, because the programs find their data folder from
# their own place; so a prefix can be moved as a whole and still runs:
#   bin/<name>, bin/<name>-wl                  the saver and the Wayland saver
#   libexec/xscreensaver/<name>-xss            the display module, where the host looks
#   share/quindle/<Name>/logo.dat              the data folder
#   share/man/man1/<name>.1, share/man/man6/<name>-xss.6, share/man/man6/<name>-wl.6
#   share/xscreensaver/config/<name>-xss.xml   what the host's settings program shows
#   share/applications/<name>-settings.desktop, or SETTINGS_ENTRY: the settings window in the menu
#   share/applications/screensavers/<name>.desktop: the lockers' entry, the one file that names
#                                              the module by its full path, as those lockers want
#
# TEST makes a module of the tests, which is never installed: its programs and data folder go to
# tests/<name>-bin/ of the build tree, the renderer with them, and its pages and entries to
# tests/<name>-share/.
#
# Sets <Name>_BIN_DIR (the programs' folder), <Name>_DATA_DIR and <Name>_SHARE_DIR (the pages'
# and entries' folder) in the caller's scope.

set(QUINDLE_MODULE_TEMPLATES ${CMAKE_CURRENT_LIST_DIR})

# A program of the module: the main file of a front end's folder, linked with the front end, the
# pick and the module.
function(quindle_module_program target folder main front_end pick module_library)
    add_executable(${target} ${CMAKE_SOURCE_DIR}/${main})
    target_link_libraries(${target} PRIVATE ${front_end} ${pick} ${module_library})
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${folder})
endfunction()

function(quindle_module name)
    cmake_parse_arguments(ARG "TEST" "FOLDER;RENDERER;SETTINGS_ENTRY" "" ${ARGN})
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
    set(settings_entry ${program}-settings.desktop)
    if(ARG_SETTINGS_ENTRY)
        set(settings_entry ${ARG_SETTINGS_ENTRY})
    endif()
    if(ARG_TEST)
        set(bin_dir ${CMAKE_BINARY_DIR}/tests/${program}-bin)
        set(renderer_dir ${bin_dir})
        set(share_dir ${CMAKE_BINARY_DIR}/tests/${program}-share)
    else()
        set(bin_dir ${QUINDLE_BIN_DIR})
        set(renderer_dir ${QUINDLE_TOOLS_BIN_DIR})
        set(share_dir ${QUINDLE_SHARE_DIR})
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

    # The names the templates fill in: as they are, and as roff writes them in the pages.
    set(SAVER_PROGRAM ${program})
    set(HOST_PROGRAM ${program}-xss)
    set(WAYLAND_PROGRAM ${program}-wl)
    foreach(role SAVER HOST WAYLAND)
        string(REPLACE "-" "\\-" ${role}_ROFF ${${role}_PROGRAM})
        string(TOUPPER ${${role}_ROFF} ${role}_TITLE)
    endforeach()
    # The words: every module's, then the module's own, with the module's name filled in.
    set(dist ${CMAKE_SOURCE_DIR}/dist)
    include(${dist}/module-texts.cmake)
    if(EXISTS ${CMAKE_SOURCE_DIR}/${ARG_FOLDER}/Texts.cmake)
        include(${CMAKE_SOURCE_DIR}/${ARG_FOLDER}/Texts.cmake)
    endif()
    foreach(text MODULE_SUMMARY MODULE_SAVER_DESCRIPTION MODULE_HOST_DESCRIPTION
            MODULE_WAYLAND_DESCRIPTION MODULE_WAYLAND_OUTPUTS MODULE_WITHOUT_DATA
            MODULE_HOST_ENTRY_DESCRIPTION MODULE_LOCKER_COMMENT)
        string(CONFIGURE "${${text}}" ${text} @ONLY)
    endforeach()

    # The pages carry the project's version, written in when the build is configured.
    set(page_man1 ${share_dir}/man/man1/${program}.1)
    set(page_host ${share_dir}/man/man6/${program}-xss.6)
    set(page_wayland ${share_dir}/man/man6/${program}-wl.6)
    set(host_entry ${share_dir}/xscreensaver/config/${program}-xss.xml)
    set(settings ${share_dir}/applications/${settings_entry})
    configure_file(${dist}/module.1.in ${page_man1} @ONLY)
    configure_file(${dist}/module-xss.6.in ${page_host} @ONLY)
    configure_file(${dist}/module-wl.6.in ${page_wayland} @ONLY)
    configure_file(${dist}/module-xss.xml.in ${host_entry} @ONLY)
    configure_file(${dist}/module-settings.desktop.in ${settings} @ONLY)

    if(ARG_TEST)
        set(HOST_PATH ${bin_dir}/${program}-xss)
        configure_file(${dist}/module-locker.desktop.in
                       ${share_dir}/applications/screensavers/${program}.desktop @ONLY)
    else()
        # The lockers' entry names the module by the path it is installed at, known only at
        # install time: everything else is filled in now, the path then.
        set(HOST_PATH "@HOST_PATH@")
        configure_file(${dist}/module-locker.desktop.in ${made}/${program}.desktop.in @ONLY)
        install(CODE "
            set(HOST_PATH \"\${CMAKE_INSTALL_PREFIX}/libexec/xscreensaver/${program}-xss\")
            configure_file(\"${made}/${program}.desktop.in\" \"${made}/${program}.desktop\" @ONLY)
        ")

        install(TARGETS ${program} ${program}-wl RUNTIME DESTINATION bin)
        install(TARGETS ${program}-xss RUNTIME DESTINATION libexec/xscreensaver)
        install(FILES ${data_dir}/logo.dat DESTINATION share/quindle/${name})
        install(FILES ${settings} DESTINATION share/applications)
        install(FILES ${page_man1} DESTINATION share/man/man1)
        install(FILES ${page_host} ${page_wayland} DESTINATION share/man/man6)
        install(FILES ${host_entry} DESTINATION share/xscreensaver/config)
        install(FILES ${made}/${program}.desktop DESTINATION share/applications/screensavers)
    endif()

    set(${name}_BIN_DIR ${bin_dir} PARENT_SCOPE)
    set(${name}_DATA_DIR ${data_dir} PARENT_SCOPE)
    set(${name}_SHARE_DIR ${share_dir} PARENT_SCOPE)
endfunction()
