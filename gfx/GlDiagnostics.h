#pragma once

// Diagnostic builds (the CMake option QUINDLE_GL_DIAGNOSTICS) look at the GL error flags from
// the end of every frame, at most once a second so the check costs nothing measurable, and
// print each error as "GL error 0x%x" on standard error. Normal builds never call these.

// Prints and clears every error flag the current context has set; returns how many there were.
int ReportGlErrors();

// ReportGlErrors, when a second or more has passed since it last ran.
void ReportGlErrorsEverySecond();
