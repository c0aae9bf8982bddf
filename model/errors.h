// Errors the core throws; the window shows them in its standard error box.
#pragma once
#include "model/reason_texts.h"

#include <QString>
#include <QStringList>
#include <stdexcept>
#include <vector>

// `text` with %1, %2... replaced by args in one pass, so an argument holding "%1" stays as it is.
QString WithArguments(const QString& text, const QStringList& args);

// Any failure a handler does not deal with itself: its message is what the user reads.
// A message the window can translate names its entry in the text table and keeps its
// arguments apart; the core itself knows only the French.
class EVialuError : public std::runtime_error {
public:
  explicit EVialuError(const QString& message) : EVialuError(-1, message, {}) {}
  // Text `text` of the table, `french` its French, %1, %2... filled from args.
  EVialuError(int text, const QString& french, const QStringList& args)
      : std::runtime_error(WithArguments(french, args).toStdString()), text(text), french(french), args(args) {}
  // In French.
  QString Message() const { return WithArguments(french, args); }
  // With `translation` (the table's text, or empty for the French) in place of the French.
  QString Message(const QString& translation) const {
    return WithArguments(translation.isEmpty() ? french : translation, args);
  }
  int Text() const { return text; }  // -1: not in the table
  const QString& French() const { return french; }
  const QStringList& Arguments() const { return args; }

private:
  int text;
  QString french;
  QStringList args;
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

// The files' failures every part of the core reports alike.
EFileError CannotReadFile(const QString& path, const QString& reason);
EFileError CannotWriteFile(const QString& path, const QString& reason);

// What a system error number means, in the program's French: "disque plein",
// "système de fichiers en lecture seule"... The C library's texts are English.
QString SystemErrorText(int errorNumber);

// Each of those reasons' French and its entry in the text table.
std::vector<TReasonText> SystemReasonTexts();
