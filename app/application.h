// The application object as the program sets it up; the window tests set it up the same way.
#pragma once

class QApplication;

// Names the application "Vialu", gives it the window's style, and lets the toolkit's own
// dialogs speak French. No display name is set: Qt would append " — <display name>" to
// every window's title under a window manager, and the captions are the window's own
// ("Vialume V1.60", "Confirmation", "Vialu").
void SetUpApplication(QApplication& app);
