# The words of a module's manual pages and entries that describe its show, for a module whose
# folder has no Texts.cmake of its own; the templates beside this file hold the rest. Read by the
# module's registration (cmake/Module.cmake), which fills in @MODULE_NAME@. Each is written as it
# stands in its file: roff for the pages, XML text for the host's entry.

# The saver's page: its NAME line, after the program's name, and what it does.
set(MODULE_SUMMARY "full-screen OpenGL screen saver")
set(MODULE_SAVER_DESCRIPTION [=[
It checks the graphics hardware, plays an animated logo of about twelve
seconds and then shows its effect.]=])
# The host module's page: what it does, after its name.
set(MODULE_HOST_DESCRIPTION [=[
plays the animated @MODULE_NAME@ logo once and then shows its effect, frame
after frame, in a window given to it by a screen-saver host such as
.BR xscreensaver (1).]=])
# The Wayland saver's page: what it does, after its name, and what each output shows.
set(MODULE_WAYLAND_DESCRIPTION [=[
plays the animated @MODULE_NAME@ logo and then shows its effect over every
output of a Wayland session.]=])
set(MODULE_WAYLAND_OUTPUTS "Each output plays its own logo and its own effect.")
# Both those pages: what shows without the data file.
set(MODULE_WITHOUT_DATA "Without its data file the logo is skipped and the effect starts at once.")
# The host's settings program: the module's description.
set(MODULE_HOST_ENTRY_DESCRIPTION [=[
An animated logo uncovers itself behind a glowing edge, with smoke and
sparks flying off it; then the @MODULE_NAME@ effect follows.]=])
# The lockers' list: the module's comment.
set(MODULE_LOCKER_COMMENT "A glowing logo, then the @MODULE_NAME@ effect")
