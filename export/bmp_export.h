// The exports' frame format and BMP files: 24-bit device-independent bitmaps
// (bottom-up BGR rows padded to 4 bytes), and the names of the exported files.
#pragma once
#include "model/replacement.h"
#include "render/surface.h"

#include <QImage>
#include <QString>
#include <cstdint>
#include <vector>

#pragma pack(push, 1)
struct TBitmapInfoHeader {
  uint32_t biSize = sizeof(TBitmapInfoHeader);
  int32_t biWidth = 0;
  int32_t biHeight = 0;  // positive: bottom row first
  uint16_t biPlanes = 1;
  uint16_t biBitCount = 24;
  uint32_t biCompression = 0;  // BI_RGB
  uint32_t biSizeImage = 0;
  int32_t biXPelsPerMeter = 0;
  int32_t biYPelsPerMeter = 0;
  uint32_t biClrUsed = 0;
  uint32_t biClrImportant = 0;
};
#pragma pack(pop)
static_assert(sizeof(TBitmapInfoHeader) == 40);

constexpr uint32_t kBmpFileHeaderSize = 14;

// One row of a 24-bit bitmap, padded to a multiple of 4 bytes.
constexpr uint32_t DibRowSize(int width) { return (uint32_t(width) * 3 + 3) & ~3u; }

struct TDibSizes {
  uint32_t headerSize;  // no colour table at 24 bits
  uint32_t imageSize;
};
// The two buffer sizes FillDib24 needs for image.
TDibSizes MeasureDib24(const QImage& image);
// Writes image's header and pixel rows (bottom row first, BGR) into buffers of the
// sizes MeasureDib24 gives; one pass over the pixels.
void FillDib24(const QImage& image, uint8_t* header, uint8_t* pixels);

// The whole file WriteBmp24 writes, in file (resized to fit).
void FillBmp24File(const QImage& image, std::vector<uint8_t>& file);
// Writes image as an uncompressed 24-bit BMP in one write, replacing the file only once
// the new one is whole. Throws EFileError ("Impossible d'écrire le fichier <path> :
// <raison>") when it cannot, and then leaves the earlier file as it was.
void WriteBmp24(const QImage& image, const QString& path, TReplace mode = TReplace::always);
inline void WriteBmp24(const TSurface& surface, const QString& path) { WriteBmp24(surface.Image(), path); }

// Export names. Paths use "/"; the file-name part is the text after the last "/" or ":".
// One picture: the name up to the first "." of its file-name part, then ".bmp"; empty
// (nothing to write) when the file-name part is empty.
QString SingleBmpName(const QString& path);
// A sequence: the directory part and at most four characters of the file name up to its
// first "."; empty (nothing to write) when that prefix is empty.
QString SequenceBaseName(const QString& path);
// Frame n of a sequence: base, n on four digits (its last four), ".bmp".
QString SequenceFrameName(const QString& base, int n);
// A numbered sequence named as the command line names it: one number field, "%d" or
// "%0Nd" (the number on N digits at least, N from 1 to 9; "%Nd" alike), "%%" for a "%".
struct TSequencePattern {
  QString before, after;  // the name around the field, each "%%" made "%"
  int digits = 0;         // 0: as many as the number has
  // Frame n's file.
  QString FileName(int n) const;
};
// Whether name holds a number field, as a name that asks for a sequence does.
bool HoldsNumberField(const QString& name);
// The pattern of name. Throws EVialuError when it holds no number field, a second one,
// or a "%" that is neither a field nor "%%".
TSequencePattern ParseSequencePattern(const QString& name);
// An AVI: the file-name part in lower case; ".avi" appended unless that is its extension.
QString AviOutputName(const QString& path);
