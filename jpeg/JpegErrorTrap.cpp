/*
 * Routes libjpeg's fatal errors back to the driving function's setjmp instead of ending the
 * process, and keeps the error text available.
 */
#include "jpeg/JpegErrorTrap.h"

namespace {

void JumpBack(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegErrorTrap*>(info->err)->jump, 1);
}

void IgnoreMessage(j_common_ptr, int) {}

void IgnoreOutput(j_common_ptr) {}

}  // namespace

jpeg_error_mgr* JpegErrorTrap::Install() {
    // This call fills in all the handlers, so the replacements must follow it.
    jpeg_std_error(&manager);
    manager.error_exit = JumpBack;
    manager.emit_message = IgnoreMessage;
    manager.output_message = IgnoreOutput;
    return &manager;
}

std::string JpegErrorTrap::Message(j_common_ptr codec) const {
    char text[JMSG_LENGTH_MAX] = {};
    manager.format_message(codec, text);
    return text;
}
