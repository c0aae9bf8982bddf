// Small BMP fixtures written for a test into its temporary folder.
#pragma once
#include <QDir>
#include <QImage>
#include <QString>

// A picture whose every pixel tells its place: red = x mod 256, green = y mod 256,
// blue = a tag, so a test can check which picture and which region is shown.
inline QImage PlacePicture(int width, int height, int tag = 0) {
  QImage img(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < width; ++x) row[x] = qRgb(x & 0xFF, y & 0xFF, tag);
  }
  return img;
}

inline QString WriteBmp(const QString& dir, const QString& name, const QImage& img) {
  const QString path = QDir(dir).filePath(name);
  img.convertToFormat(QImage::Format_RGB888).save(path, "BMP");
  return path;
}
