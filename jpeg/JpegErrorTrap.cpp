/*
 * Routes libjpeg's errors and messages into the trap. Install and the caller's setjmp must both
 * come before the codec is created, since creation can already fail.
 */
#include "jpeg/JpegErrorTrap.h"

namespace {

void JumpBack(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegErrorTrap*>(info->err)->jump, 1);
}

// Level -1 is a warning; the others are trace messages, which stay unseen.
void OnMessage(j_common_ptr info, int level) {
    auto* trap = reinterpret_cast<JpegErrorTrap*>(info->err);
    if (level < 0 && trap->refuseWarnings) {
        trap->warned = true;
        std::longjmp(trap->jump, 1);
    }
}

void IgnoreOutput(j_common_ptr) {}

}  // namespace

jpeg_error_mgr* JpegErrorTrap::Install(bool refuse) {
    // Sets every handler, so the replacements must follow it.
    jpeg_std_error(&manager);
    refuseWarnings = refuse;
    warned = false;
    manager.error_exit = JumpBack;
    manager.emit_message = OnMessage;
    manager.output_message = IgnoreOutput;
    return &manager;
}

// Formats the code and parameters last stored in the manager.
std::string JpegErrorTrap::Message(j_common_ptr codec) const {
    char text[JMSG_LENGTH_MAX] = {};
    manager.format_message(codec, text);
    return text;
}
