#include "model/textfile.h"

#include "model/descriptor.h"
#include "model/errors.h"
#include "model/native_path.h"

#include "model/replacement.h"

#include <QFile>
#include <algorithm>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// 0x80..0x9F of Windows-1252; 0 marks the five unassigned bytes.
constexpr std::array<char16_t, 32> kHigh = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                            0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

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

namespace {

// A parameter file with a route of 36001 points is about 2 MB; anything much larger is
// not one of ours unless its head says so, and is refused from its size before a byte of
// it is read.
const QString kNotRegular = QStringLiteral("ce n'est pas un fichier ordinaire");
const QString kTooLarge = QStringLiteral("fichier trop grand (plus de %1 Mio)");

// Reads bytes from `at` into data until it is full or the file ends; the bytes read.
qsizetype ReadInto(int fd, QByteArray& data, qsizetype at, const QString& path) {
  while (at < data.size()) {
    const ssize_t got = ::read(fd, data.data() + at, size_t(data.size() - at));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw CannotReadFile(path, SystemErrorText(errno));
    if (got == 0) break;
    at += got;
  }
  return at;
}

[[noreturn]] void RefuseRead(const QString& path, const QString& reason) { throw CannotReadFile(path, reason); }

[[noreturn]] void RefuseWrite(const QString& path, const QString& reason) { throw CannotWriteFile(path, reason); }

// What stands under a name that is not a regular file, as a reason.
QString NotRegularReason(mode_t mode) { return S_ISDIR(mode) ? SystemErrorText(EISDIR) : kNotRegular; }

}  // namespace

QByteArray ReadTextFile(const QString& path, qint64 (*limitOfHead)(QByteArrayView head)) {
  // Without O_NONBLOCK a FIFO no one writes to would hold the open for ever; only a
  // regular file is read (/dev/zero would never end).
  const TDescriptor file(::open(NativePath(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (file.fd < 0) RefuseRead(path, SystemErrorText(errno));
  struct stat info {};
  if (::fstat(file.fd, &info) != 0) RefuseRead(path, SystemErrorText(errno));
  if (!S_ISREG(info.st_mode)) RefuseRead(path, NotRegularReason(info.st_mode));
  qint64 limit = kMaxTextFile;
  QByteArray data;
  qsizetype length = 0;
  if (info.st_size > limit && limitOfHead) {
    data.resize(qsizetype(kMaxTextFile));
    length = ReadInto(file.fd, data, 0, path);
    limit = std::clamp(limitOfHead(QByteArrayView(data.constData(), length)), kMaxTextFile, kMaxLongTextFile);
  }
  const QString tooLarge = kTooLarge.arg(limit >> 20);
  if (info.st_size > limit) RefuseRead(path, tooLarge);
  // Room for one byte more than the size said: a file that grew meanwhile is read to its
  // end, as far as the limit.
  data.resize(std::max(length, qsizetype(info.st_size) + 1));
  for (;;) {
    if (length == data.size()) {
      if (length > limit) RefuseRead(path, tooLarge);
      data.resize(std::min<qsizetype>(length + (qsizetype(1) << 16), limit + 1));
    }
    const qsizetype before = length;
    length = ReadInto(file.fd, data, length, path);
    if (length < data.size() || length == before) break;
  }
  data.truncate(length);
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
  // A FIFO or a device under the name would be written in place: refused instead.
  struct stat info {};
  if (::stat(NativePath(path).constData(), &info) == 0 && !S_ISREG(info.st_mode))
    RefuseWrite(path, NotRegularReason(info.st_mode));
  WriteFileReplacing(path, data.constData(), size_t(data.size()));
}
