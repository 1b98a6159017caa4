#pragma once

#include <string>

#include "shell/HostOptions.h"

class SaverModule;

// Runs the module's intro and then its effect in the window the options name, frame after frame,
// until a termination signal arrives, the window is destroyed or (a window of our own) closed.
// Input never ends the run: the host decides when the saver stops. Never changes the display
// mode. Returns the exit status: 0 after a normal end; 1, with one line on standard error, when
// the run cannot start.
int RunHost(SaverModule& module, const HostOptions& options);

// Writes the program's name ("ondrelle-xss" for the module "Ondrelle"), ": " and the message as
// one line on standard error.
void ReportHostError(const std::string& moduleName, const std::string& message);
