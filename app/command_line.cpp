/*
 * Sorts the arguments into one of three requests and builds the texts for the two that open no
 * window. The texts are only returned; printing them is left to the caller.
 */
#include "app/command_line.h"

#include "model/environment_texts.h"

TWindowRequest WindowRequestOf(const QStringList& arguments) {
  // Whole arguments are compared, wherever they stand: `carte.png --version` asks for the version,
  // `--version=1` opens the window.
  if (arguments.contains(QLatin1String("-h")) || arguments.contains(QLatin1String("--help")))
    return TWindowRequest::help;
  if (arguments.contains(QLatin1String("--version"))) return TWindowRequest::version;
  return TWindowRequest::window;
}

// The literals are joined at compile time, so VIALU_VERSION must be a string literal.
QString WindowVersionText() { return QStringLiteral("vialu " VIALU_VERSION "\n"); }

QString WindowHelpText() {
  // The sentence begun in text 452 runs on into 453, so a new wording of one has to be read with
  // the other.
  return HelpText(
      {Text(450, QStringLiteral("vialu : fait d'une route tracée sur une carte un film où elle se dessine.")),
       QString(), Text(451, QStringLiteral("Usage : vialu [CARTE]")), QString(),
       Text(452, QStringLiteral(
                     "Ouvre la fenêtre, et avec CARTE (BMP, PNG, JPEG, TIFF, WebP, GIF, TGA ou Netpbm) la charge")),
       Text(453,
            QStringLiteral("comme « Charger » et propose son fichier paramètres s'il y en a un. Un travail qu'un")),
       Text(454, QStringLiteral("arrêt brutal a interrompu est proposé d'abord.")), QString(),
       Text(455, QStringLiteral("Options :")), Text(456, QStringLiteral("  -h, --help           cette aide")),
       Text(457, QStringLiteral("      --version        la version du programme")),
       Text(458, QStringLiteral("Les options de Qt (-platform, -style...) vont à la boîte à outils.")), QString(),
       Text(459, QStringLiteral("Le film sans fenêtre, depuis un script : vialu-render --help."))});
}
