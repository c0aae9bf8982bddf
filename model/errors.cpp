#include "model/errors.h"

#include <cerrno>

QString SystemErrorText(int errorNumber) {
  switch (errorNumber) {
    case ENOSPC: return QStringLiteral("disque plein");
    case EDQUOT: return QStringLiteral("quota du disque dépassé");
    case EFBIG: return QStringLiteral("fichier trop grand pour ce disque");
    case EROFS: return QStringLiteral("système de fichiers en lecture seule");
    case EACCES:
    case EPERM: return QStringLiteral("permission refusée");
    case ENOENT: return QStringLiteral("fichier ou dossier introuvable");
    case ENOTDIR: return QStringLiteral("un élément du chemin n'est pas un dossier");
    case EISDIR: return QStringLiteral("un dossier porte ce nom");
    case ENAMETOOLONG: return QStringLiteral("nom de fichier trop long");
    case EEXIST: return QStringLiteral("le fichier existe déjà");
    case EIO: return QStringLiteral("erreur d'entrée-sortie");
    case ENOMEM: return QStringLiteral("mémoire insuffisante");
    case EMFILE:
    case ENFILE: return QStringLiteral("trop de fichiers ouverts");
    case EBUSY:
    case ETXTBSY: return QStringLiteral("fichier occupé");
    case ELOOP: return QStringLiteral("trop de liens symboliques");
    case EXDEV: return QStringLiteral("pas sur le même disque");
    case EINVAL: return QStringLiteral("argument invalide");
    case ENXIO:
    case ENODEV: return QStringLiteral("périphérique absent");
    default: return QStringLiteral("erreur système n° %1").arg(errorNumber);
  }
}

QString WithArguments(const QString& text, const QStringList& args) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const int n = i + 1 < text.size() ? text[i + 1].digitValue() : -1;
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
