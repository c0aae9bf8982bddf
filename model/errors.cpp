/*
 * Turns system error numbers into French reasons and fills the numbered places of message texts.
 * SystemErrorText and SystemReasonTexts read the same constant table, so a row added there shows
 * up in both. CannotReadFile and CannotWriteFile keep path and reason as separate arguments, which
 * lets the reason be translated later, apart from the sentence around it.
 */
#include "model/errors.h"

#include <cerrno>

namespace {

struct TSystemReason {
  // The list only refers to its numbers; they live as long as kReasons because that table is
  // brace-initialised in place.
  std::initializer_list<int> errors;
  TReasonText text;
};

// What the system's failures mean to a user, in the program's words: the C library's texts
// are English only, and terse.
const TSystemReason kReasons[] = {
    {{ENOSPC}, {430, "disque plein"}},
    {{EDQUOT}, {431, "quota du disque dépassé"}},
    {{EFBIG}, {432, "fichier trop grand pour ce disque"}},
    {{EROFS}, {433, "système de fichiers en lecture seule"}},
    {{EACCES, EPERM}, {434, "permission refusée"}},
    {{ENOENT}, {435, "fichier ou dossier introuvable"}},
    {{ENOTDIR}, {436, "un élément du chemin n'est pas un dossier"}},
    {{EISDIR}, {437, "un dossier porte ce nom"}},
    {{ENAMETOOLONG}, {438, "nom de fichier trop long"}},
    {{EEXIST}, {439, "le fichier existe déjà"}},
    {{EIO}, {440, "erreur d'entrée-sortie"}},
    {{ENOMEM}, {441, "mémoire insuffisante"}},
    {{EMFILE, ENFILE}, {442, "trop de fichiers ouverts"}},
    {{EBUSY, ETXTBSY}, {443, "fichier occupé"}},
    {{ELOOP}, {444, "trop de liens symboliques"}},
    {{EXDEV}, {445, "pas sur le même disque"}},
    {{EINVAL}, {446, "argument invalide"}},
    {{ENXIO, ENODEV}, {447, "périphérique absent"}},
};
const TReasonText kOtherReason{448, "erreur système n° %1"};

}  // namespace

std::vector<TReasonText> SystemReasonTexts() {
  std::vector<TReasonText> texts;
  for (const TSystemReason& reason : kReasons) texts.push_back(reason.text);
  texts.push_back(kOtherReason);
  return texts;
}

QString SystemErrorText(int errorNumber) {
  for (const TSystemReason& reason : kReasons)
    for (const int error : reason.errors)
      if (error == errorNumber) return QString::fromUtf8(reason.text.french);
  return Said(kOtherReason, {QString::number(errorNumber)});
}

QString WithArguments(const QString& text, const QStringList& args) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    // A single digit is read, so "%12" is argument 1 followed by a 2. At the last character n is
    // -1, and a % there is copied as it is.
    const int n = i + 1 < text.size() ? text[i + 1].digitValue() : -1;
    // A place without an argument stays in the text. "%1 : %2" with {"a%2", "b"} gives "a%2 : b",
    // since what went into out is not read again.
    if (text[i] == '%' && n >= 1 && n <= args.size()) {
      out += args[n - 1];
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

EFileError CannotReadFile(const QString& path, const QString& reason) {
  return EFileError(160, QStringLiteral("Impossible de lire le fichier %1 : %2"), {path, reason});
}

EFileError CannotWriteFile(const QString& path, const QString& reason) {
  return EFileError(161, QStringLiteral("Impossible d'écrire le fichier %1 : %2"), {path, reason});
}
