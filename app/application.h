// The application object as the program sets it up (once it exists); the window tests and
// the benchmarks set it up the same way.
#pragma once

// Names the application "Vialu" and gives it the window's style. No display name is set:
// Qt would append " — <display name>" to every window's title under a window manager, and
// the captions are the window's own ("Vialume V1.60", "Confirmation", "Vialu").
void SetUpApplication();
