# `cmake --install` lays the saver out as a Linux desktop expects. Every destination is relative
# to the prefix and fixed, because the programs find their data folder from their own place:
#   bin/ondrelle                        the saver with its /s, /p and /c command line
#   bin/ondrelle-wl                     the saver in Wayland sessions, started by an idle daemon
#   libexec/xscreensaver/ondrelle-xss   the display module, where the screen-saver host looks
#   share/quindle/Ondrelle/             the data folder (logo.dat)
# so a prefix can be moved as a whole and still runs. Only the lockers' desktop entry names the
# module by its full path, as those lockers want it.

set(QUINDLE_DIST_DIR ${CMAKE_SOURCE_DIR}/dist)

install(TARGETS ondrelle ondrelle-wl RUNTIME DESTINATION bin)
install(TARGETS ondrelle-xss RUNTIME DESTINATION libexec/xscreensaver)
install(FILES ${Ondrelle_DATA_DIR}/logo.dat DESTINATION share/quindle/Ondrelle)

install(FILES ${QUINDLE_DIST_DIR}/module-settings.desktop.in DESTINATION share/applications
        RENAME quindle-settings.desktop)
# The manual pages carry the project's version, written in when the build is configured.
foreach(page ondrelle.1 ondrelle-xss.6 ondrelle-wl.6)
    string(REGEX REPLACE ".*\\." "man" section ${page})
    string(REPLACE ondrelle module template ${page})
    configure_file(${QUINDLE_DIST_DIR}/${template}.in ${QUINDLE_MAN_DIR}/${section}/${page} @ONLY)
    install(FILES ${QUINDLE_MAN_DIR}/${section}/${page} DESTINATION share/man/${section})
endforeach()
# The host's settings program reads the module's name, command and options from here.
install(FILES ${QUINDLE_DIST_DIR}/module-xss.xml.in DESTINATION share/xscreensaver/config
        RENAME ondrelle-xss.xml)

# The icon in the desktop's icon theme, drawn at build time.
foreach(size 16 32 48 128)
    install(FILES ${CMAKE_BINARY_DIR}/share/icons/hicolor/${size}x${size}/apps/quindle.png
            DESTINATION share/icons/hicolor/${size}x${size}/apps)
endforeach()

# The entry that lockers reading share/applications/screensavers/ list and start (with the window
# in XSCREENSAVER_WINDOW). The module's path is the prefix installed into, known only at install
# time, so the entry is written then.
install(CODE "
    set(QUINDLE_MODULE \"\${CMAKE_INSTALL_PREFIX}/libexec/xscreensaver/ondrelle-xss\")
    configure_file(\"${QUINDLE_DIST_DIR}/module-locker.desktop.in\"
                   \"${CMAKE_BINARY_DIR}/ondrelle-screensaver.desktop\" @ONLY)
")
install(FILES ${CMAKE_BINARY_DIR}/ondrelle-screensaver.desktop
        DESTINATION share/applications/screensavers RENAME ondrelle.desktop)

# `cmake --build BUILD --target uninstall` removes what `cmake --install BUILD` put in place,
# by the list of files that the install wrote into the build folder.
add_custom_target(uninstall
    COMMAND ${CMAKE_COMMAND} -DMANIFEST=${CMAKE_BINARY_DIR}/install_manifest.txt
            -P ${CMAKE_CURRENT_LIST_DIR}/Uninstall.cmake
    COMMENT "Removing the installed files")
