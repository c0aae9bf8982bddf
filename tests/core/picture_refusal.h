// A picture the surfaces refuse: the message names the file and the reason, and the
// surface keeps what it held.
#pragma once
#include "model/errors.h"
#include "render/surface.h"

#include <QString>
#include <gtest/gtest.h>

inline QString RefusalMessage(const QString& path, const QString& reason) {
  return QStringLiteral("Impossible de lire l'image %1 : %2").arg(path, reason);
}

inline void ExpectRefusedKeepingSurface(const QString& path, const QString& reason) {
  TSurface surface(3, 2);
  surface.SetPixel(2, 1, 0x123456);
  try {
    surface.LoadFromFile(path);
    ADD_FAILURE() << "loaded";
  } catch (const EFileError& e) {
    EXPECT_EQ(e.Message().toStdString(), RefusalMessage(path, reason).toStdString());
  }
  EXPECT_EQ(surface.Width(), 3);
  EXPECT_EQ(surface.Height(), 2);
  EXPECT_EQ(surface.Pixel(2, 1), 0x123456u);
}
