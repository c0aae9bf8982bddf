// The application object as the program sets it up (once it exists); the window tests and
// the benchmarks set it up the same way.
#pragma once

// Names the application "Vialu", gives it the window's style and what a screen reader
// needs of its controls. No display name is set: Qt would append " — <display name>" to
// every window's title under a window manager, and the captions are the window's own
// ("Vialume V1.60", "Confirmation", "Vialu").
void SetUpApplication();
