/*
 * Puts error messages and numbers into the user's language and locale.
 */
#include "cli/texts.h"

QString Translated(const EVialuError& error) { return TranslatedMessage(error, EnvironmentTexts()); }

const QLocale& RenderLocale() {
  // Built once, on first call, so the returned reference stays valid.
  static const QLocale locale = QLocale::system();
  return locale;
}

QString Decimal(double value, char format, int precision) { return RenderLocale().toString(value, format, precision); }
