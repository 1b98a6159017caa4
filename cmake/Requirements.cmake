# A missing library stops the configure step with one line that names the Debian package to
# install, instead of the finder's list of variables. (The leading space keeps CMake from
# wrapping the line.)
macro(quindle_require found package what)
    if(NOT ${found})
        message(FATAL_ERROR " ${what} is missing: install the Debian package ${package}"
                            " (or run ./dev, which installs everything)")
    endif()
endmacro()
