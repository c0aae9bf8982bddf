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
