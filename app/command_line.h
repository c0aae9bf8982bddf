// What `vialu` answers on a terminal without opening the window: --help and --version, in
// the environment's language (model/environment_texts.h).
#pragma once
#include <QString>
#include <QStringList>

enum class TWindowRequest { window, help, version };

// What the command line asks for: the help or the version when any argument is -h, --help or
// --version (the help first), else the window, which takes a map as its first argument.
TWindowRequest WindowRequestOf(const QStringList& arguments);

QString WindowHelpText();
QString WindowVersionText();
