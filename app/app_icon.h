// The program's icon, drawn by our own code: a folded map with a red route drawing
// itself to a pen point. Used for the window and installed as the desktop icon.
#pragma once
#include <QImage>

QImage DrawAppIcon(int size);
