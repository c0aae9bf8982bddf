#include "cli/texts.h"

QString Translated(const EVialuError& error) {
  return error.Text() < 0 || error.Text() >= kTextCount ? error.Message()
                                                        : error.Message(EnvironmentTexts()[size_t(error.Text())]);
}

const QLocale& RenderLocale() {
  static const QLocale locale = QLocale::system();
  return locale;
}

QString Decimal(double value, char format, int precision) { return RenderLocale().toString(value, format, precision); }
