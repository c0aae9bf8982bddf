// What a screen reader is told of the window's own kinds of control, where Qt's own
// accessible interfaces fall short.
#pragma once

// Installs the accessible interfaces of the viewport (a picture) and of combo boxes
// (named for what they choose); once per run is enough, again does no harm.
void InstallAccessibleInterfaces();
