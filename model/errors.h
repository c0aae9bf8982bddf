// Errors the core throws; the window shows them in its standard error box.
#pragma once
#include <QString>
#include <stdexcept>

// Any failure a handler does not deal with itself: its message is what the user reads.
class EVialuError : public std::runtime_error {
public:
  explicit EVialuError(const QString& message)
      : std::runtime_error(message.toStdString()), text(message) {}
  QString Message() const { return text; }

private:
  QString text;
};

// A text that is not a decimal integer.
class EConvertError : public EVialuError {
public:
  using EVialuError::EVialuError;
};

// A file that cannot be read, created or written.
class EFileError : public EVialuError {
public:
  using EVialuError::EVialuError;
};

// What a system error number means, in the program's French: "disque plein",
// "système de fichiers en lecture seule"... The C library's texts are English.
QString SystemErrorText(int errorNumber);
