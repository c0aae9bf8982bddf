/*
 * Converts file names between the system's bytes and QString without loss, and checks and opens
 * files by those bytes. PathFromNative decodes UTF-8 by hand and maps each invalid byte to a lone
 * low surrogate; NativePath turns these back into bytes. The checks and OpenForReading get their
 * name through SystemName, so a path whose name may not be UTF-8 has to come from PathFromNative.
 */
#include "model/native_path.h"

#include <QStringView>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// 0xE9, "é" in Latin-1, becomes U+DCE9. Valid UTF-8 never decodes to a lone surrogate, so the two
// cannot be confused.
constexpr char16_t kEscapeBase = 0xDC00;  // + the byte; only 0x80..0xFF are ever escaped

bool EscapedByte(const QString& path, qsizetype i) {
  const char16_t u = path[i].unicode();
  // Behind a high surrogate it is the second half of a character beyond U+FFFF.
  return u >= kEscapeBase + 0x80 && u <= kEscapeBase + 0xFF && (i == 0 || !path[i - 1].isHighSurrogate());
}

// The name for the system calls; a NUL inside would cut it short, and name another file.
bool SystemName(const QString& path, QByteArray& name) {
  name = NativePath(path);
  if (!name.contains('\0')) return true;
  errno = ENOENT;
  return false;
}

bool Stat(const QString& path, struct stat& st, bool followLinks) {
  QByteArray name;
  if (!SystemName(path, name)) return false;
  return (followLinks ? ::stat(name.constData(), &st) : ::lstat(name.constData(), &st)) == 0;
}

}  // namespace

QString PathFromNative(QByteArrayView name) {
  const auto* p = reinterpret_cast<const uchar*>(name.data());
  const qsizetype n = name.size();
  QString path;
  path.reserve(n);
  for (qsizetype i = 0; i < n;) {
    const uchar lead = p[i];
    if (lead < 0x80) {
      path.append(QChar(char16_t(lead)));
      ++i;
      continue;
    }
    int length = 0;
    // smallest is the least code point that needs this length: E0 80 AF would give 0x2F, below
    // 0x800, and is refused. A lead outside the three ranges keeps length 0 and is invalid.
    char32_t c = 0, smallest = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
      c = lead & 0x1F;
      smallest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      c = lead & 0x0F;
      smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      c = lead & 0x07;
      smallest = 0x10000;
    }
    // Checked before the loop reads on, so a sequence cut off by the end of the name is not read
    // past it.
    bool valid = length > 0 && i + length <= n;
    for (int k = 1; valid && k < length; ++k) {
      valid = (p[i + k] & 0xC0) == 0x80;
      c = c << 6 | (p[i + k] & 0x3F);
    }
    // Overlong forms, surrogates and code points past U+10FFFF are not UTF-8 either.
    valid = valid && c >= smallest && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
    if (!valid) {
      // The bytes after a bad lead are looked at afresh: each is a lead or escaped in turn.
      path.append(QChar(char16_t(kEscapeBase + lead)));
      ++i;
      continue;
    }
    if (c >= 0x10000) {
      path.append(QChar(QChar::highSurrogate(c)));
      path.append(QChar(QChar::lowSurrogate(c)));
    } else {
      path.append(QChar(char16_t(c)));
    }
    i += length;
  }
  return path;
}

QByteArray NativePath(const QString& path) {
  QByteArray bytes;
  bytes.reserve(path.size());
  qsizetype start = 0;
  for (qsizetype i = 0; i < path.size(); ++i) {
    if (!EscapedByte(path, i)) continue;
    // The text since the last escaped byte is encoded in one run, which keeps surrogate pairs
    // whole; start is the first unit not yet written.
    bytes += QStringView(path).mid(start, i - start).toUtf8();
    bytes += char(path[i].unicode() - kEscapeBase);
    start = i + 1;
  }
  bytes += QStringView(path).mid(start).toUtf8();
  return bytes;
}

// encodeName does not turn a lone surrogate back into its byte, so the two results then differ.
bool HasForeignBytes(const QString& path) { return NativePath(path) != QFile::encodeName(path); }

QString SpellForeignBytes(const QString& text) {
  QString spelt;
  spelt.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (EscapedByte(text, i))
      spelt += QStringLiteral("\\x") + QString::number(text[i].unicode() - kEscapeBase, 16).toUpper();
    else spelt += text[i];
  }
  return spelt;
}

bool PathExists(const QString& path) {
  struct stat st {};
  return Stat(path, st, true);
}

bool PathTaken(const QString& path) {
  struct stat st {};
  return Stat(path, st, false);
}

bool IsRegularFile(const QString& path) {
  struct stat st {};
  return Stat(path, st, true) && S_ISREG(st.st_mode);
}

bool OpenForReading(QFile& file, const QString& path, bool noWait) {
  QByteArray name;
  if (!SystemName(path, name)) return false;
  const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | (noWait ? O_NONBLOCK : 0));
  if (fd < 0) return false;
  // QFile takes over the descriptor only when this open succeeds, so a failure closes it here.
  // errno is set after close, which may change it.
  if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    errno = EIO;
    return false;
  }
  return true;
}
