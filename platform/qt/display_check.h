// Whether Qt will find a display to open windows on, asked before the
// QApplication is made: without one, making it ends the process by abort().
#pragma once

// True when QT_QPA_PLATFORM names a platform that needs no display
// (offscreen, minimal, vnc, ...), or DISPLAY or WAYLAND_DISPLAY names one.
bool DisplayToShowOn();
