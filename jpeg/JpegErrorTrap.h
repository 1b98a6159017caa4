#pragma once

#include <csetjmp>
#include <cstddef>
#include <cstdio>  // jpeglib.h needs FILE and size_t declared first
#include <string>

#include <jpeglib.h>

// libjpeg reports a fatal error by calling error_exit, which must not return. Ours jumps back
// to the setjmp of the function that drives libjpeg. Only libjpeg's C frames lie between the
// two, so no C++ destructor is skipped; the driving function keeps no objects with destructors
// of its own, and the caller's owner object destroys the codec afterwards.
struct JpegErrorTrap {
    jpeg_error_mgr manager;  // first member: libjpeg hands back a pointer to it
    std::jmp_buf jump;

    // Fills the manager with libjpeg's defaults, then replaces the exit and silences warnings,
    // which would otherwise go to stderr for damage that libjpeg recovers from.
    jpeg_error_mgr* Install();
    int messageCode() const { return manager.msg_code; }
    // libjpeg's own words for the last error, such as "Not a JPEG file: starts with 0x89 0x50".
    std::string Message(j_common_ptr codec) const;
};
