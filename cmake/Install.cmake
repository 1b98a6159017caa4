# `cmake --install` lays the saver out as a Linux desktop expects. Each module's registration
# installs its programs, data folder, pages and entries (cmake/Module.cmake); here is what every
# module shares.

# The icon in the desktop's icon theme, drawn at build time.
foreach(size 16 32 48 128)
    install(FILES ${CMAKE_BINARY_DIR}/share/icons/hicolor/${size}x${size}/apps/quindle.png
            DESTINATION share/icons/hicolor/${size}x${size}/apps)
endforeach()

# `cmake --build BUILD --target uninstall` removes what `cmake --install BUILD` put in place,
# by the list of files that the install wrote into the build folder.
add_custom_target(uninstall
    COMMAND ${CMAKE_COMMAND} -DMANIFEST=${CMAKE_BINARY_DIR}/install_manifest.txt
            -P ${CMAKE_CURRENT_LIST_DIR}/Uninstall.cmake
    COMMENT "Removing the installed files")
