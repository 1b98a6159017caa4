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
    // A warning is damage that libjpeg recovers from, such as a stream cut off inside its scan
    // data (the rest of the picture comes out grey). With `refuseWarnings` it jumps back as an
    // error does, and `warned` tells the two apart.
    bool refuseWarnings = false;
    bool warned = false;

    // Fills the manager with libjpeg's defaults, then replaces the exit and keeps warnings off
    // stderr: they are ignored, or refused as above.
    jpeg_error_mgr* Install(bool refuse = false);
    int messageCode() const { return manager.msg_code; }
    // libjpeg's own words for the last error, such as "Not a JPEG file: starts with 0x89 0x50".
    std::string Message(j_common_ptr codec) const;
};
