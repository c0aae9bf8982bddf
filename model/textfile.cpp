#include "model/textfile.h"

#include "model/errors.h"

#include "model/replacement.h"

#include <QFile>
#include <QFileInfo>
#include <array>
#include <cerrno>

namespace {

// 0x80..0x9F of Windows-1252; 0 marks the five unassigned bytes.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

}  // namespace

QString DecodeWindows1252(QByteArrayView bytes) {
  // Windows-1252 is Latin-1 but for 0x80..0x9F.
  QString text = QString::fromLatin1(bytes);
  for (QChar& c : text) {
    const char16_t u = c.unicode();
    if (u >= 0x80 && u < 0xA0 && kHigh[u - 0x80] != 0) c = QChar(kHigh[u - 0x80]);
  }
  return text;
}

QByteArray EncodeWindows1252(const QString& text) {
  QByteArray bytes;
  bytes.reserve(text.size());
  for (QChar c : text) {
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
      bytes.append(static_cast<char>(u));
      continue;
    }
    // The five bytes Windows-1252 leaves unassigned decode to U+0081 etc.: they go back as they came.
    char out = u < 0xA0 ? static_cast<char>(u) : '?';
    for (size_t i = 0; i < kHigh.size(); ++i)
      if (kHigh[i] == u) out = static_cast<char>(0x80 + i);
    bytes.append(out);
  }
  return bytes;
}

QByteArray ReadTextFile(const QString& path) {
  QFile file(path);
  const auto refuse = [&path](const QString& reason) {
    throw EFileError(QStringLiteral("Impossible de lire le fichier %1 : %2").arg(path, reason));
  };
  // Qt opens a folder and then refuses it without a failed system call: errno would be stale.
  if (QFileInfo(path).isDir()) refuse(SystemErrorText(EISDIR));
  errno = 0;
  if (!file.open(QIODevice::ReadOnly)) refuse(SystemErrorText(errno == 0 ? EIO : errno));
  const QByteArray data = file.readAll();
  if (file.error() != QFileDevice::NoError) refuse(SystemErrorText(errno == 0 ? EIO : errno));
  return data;
}

QStringList SplitTextLines(const QByteArray& data) {
  QStringList lines;
  qsizetype start = 0;
  while (start < data.size()) {
    qsizetype end = data.indexOf('\n', start);
    if (end < 0) end = data.size();
    qsizetype stop = end;
    if (stop > start && data[stop - 1] == '\r') --stop;
    lines << DecodeWindows1252(QByteArrayView(data.constData() + start, stop - start));
    start = end + 1;
  }
  return lines;
}

QStringList ReadTextLines(const QString& path) { return SplitTextLines(ReadTextFile(path)); }

void WriteTextLines(const QString& path, const QStringList& lines) {
  QByteArray data;
  for (const QString& line : lines) data += EncodeWindows1252(line) + "\r\n";
  WriteTextFile(path, data);
}

void WriteTextFile(const QString& path, const QByteArray& data) {
  WriteFileReplacing(path, data.constData(), size_t(data.size()));
}
