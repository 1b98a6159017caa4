#pragma once

#include <functional>
#include <memory>
#include <string>

#include "shell/wayland/WaylandOptions.h"

class SaverModule;

// Makes one module instance; each output runs its own.
using ModuleFactory = std::function<std::unique_ptr<SaverModule>()>;

// Runs the intro and then the effect on an overlay over every output of the Wayland session,
// each output with its own module instance, view and canvas, following outputs as they come and
// go. Ends on a key or button press, a scroll or sustained pointer motion, a termination signal
// or `--stop`. Never changes the display mode. Returns the exit status: 0 after a normal end;
// 1, with one line on standard error, when the run cannot start or the compositor goes away.
int RunWayland(const ModuleFactory& makeModule, const WaylandOptions& options);

// Ends the saver that runs in this Wayland session, or one that starts within half a second, and
// waits for it to go; returns within 5 s. Returns the exit status: 0 once it has ended; 1, with
// one line, when none runs, it did not end, or its record is not a regular file.
// `moduleName` names the saver (the record is its program's).
int StopWaylandSaver(const std::string& moduleName);

// Writes the program's name ("ondrelle-wl" for the module "Ondrelle"), ": " and the message as
// one line on standard error.
void ReportWaylandError(const std::string& moduleName, const std::string& message);
