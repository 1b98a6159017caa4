# Ondrelle's own words in its manual pages and entries: what the quad-cloud effect shows. The
# templates in dist/ hold the rest, and dist/module-texts.cmake says what each of these is.

set(MODULE_SUMMARY "full-screen OpenGL screen saver with drifting clouds of colour")
set(MODULE_SAVER_DESCRIPTION [=[
It checks the graphics hardware, plays an animated logo of about twelve
seconds and then draws drifting, slowly fading clouds of coloured quads
on a black screen.]=])
set(MODULE_HOST_DESCRIPTION [=[
plays the animated Ondrelle logo once and then draws drifting, slowly fading
clouds of coloured quads with OpenGL, frame after frame, into a window given
to it by a screen-saver host such as
.BR xscreensaver (1).]=])
set(MODULE_WAYLAND_DESCRIPTION [=[
plays the animated Ondrelle logo and then draws drifting, slowly fading
clouds of coloured quads with OpenGL over every output of a Wayland session.]=])
set(MODULE_WAYLAND_OUTPUTS "Each output plays its own logo and its own clouds.")
set(MODULE_WITHOUT_DATA "Without its data file the logo is skipped and the clouds start at once.")
set(MODULE_HOST_ENTRY_DESCRIPTION [=[
An animated logo uncovers itself behind a glowing edge, with smoke and
sparks flying off it; then drifting clouds of faint, additively blended
coloured quads build up on a black screen and leave slowly fading trails.]=])
set(MODULE_LOCKER_COMMENT
    "A glowing logo, then drifting clouds of coloured quads with fading trails")
