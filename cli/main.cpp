// vialu-render: the film of a map's route, from the command line, with the window's core.
#include "cli/progress.h"
#include "cli/render_job.h"
#include "cli/stop.h"
#include "cli/texts.h"
#include "model/native_path.h"

extern "C" {
#include <libavutil/log.h>
}

#include <QGuiApplication>
#include <cstdio>
#include <unistd.h>

namespace {

// One line on stderr, all of it: a line break becomes a blank, a NUL (a parameter file may
// hold one in a number it quotes) shows as \0 rather than ending the line there, and a
// file name's bytes that are not UTF-8 as \xE9.
void SayError(const QString& message) {
  const QString oneLine = SpellForeignBytes(message).replace('\n', ' ').replace(QChar(0), QLatin1String("\\0"));
  const QByteArray line = (Text(427, QStringLiteral("vialu-render : %1"), {oneLine}) + '\n').toUtf8();
  std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
}

// The toolkit's notices (no runtime folder for the offscreen platform...) are not the
// renderer's to tell; its failures are.
void KeepSeriousMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtCriticalMsg || type == QtFatalMsg) SayError(message);
}

}  // namespace

int main(int argc, char** argv) {
  const bool terminal = isatty(STDERR_FILENO);
  StopOnSignals(terminal);
  // Text is drawn on pictures only: no display is needed.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qInstallMessageHandler(KeepSeriousMessages);
  // FFmpeg's own log would interleave with the progress line; failures carry its reason.
  av_log_set_level(AV_LOG_QUIET);
  QGuiApplication app(argc, argv);
  QGuiApplication::setApplicationName(QStringLiteral("vialu-render"));
  SayOnStop(Text(427, QStringLiteral("vialu-render : %1"),
                 {Text(428, QStringLiteral("interrompu, la sortie n'est pas écrite"))}));
  // Qt's arguments() turns the bytes of a name that are not UTF-8 into U+FFFD, and then
  // the map is not found: argv (less the toolkit's own options, which Qt took out) is
  // decoded here byte for byte.
  QStringList arguments;
  for (int i = 1; i < argc; ++i) arguments << PathFromNative(argv[i]);
  QStringList warnings;  // told also when the run fails afterwards
  try {
    const TRenderOptions options = ParseRenderArguments(arguments);
    if (options.version) {
      std::fputs(RenderVersionText().toUtf8().constData(), stdout);
      return kExitOk;
    }
    if (options.help) {
      std::fputs(RenderHelpText().toUtf8().constData(), stdout);
      return kExitOk;
    }
    const TProgressLine::TMode mode = options.quiet ? TProgressLine::TMode::quiet
                                      : terminal    ? TProgressLine::TMode::terminal
                                                    : TProgressLine::TMode::lines;
    TProgressLine progress(mode, stderr);
    RunRender(options, progress, warnings);
    for (const QString& w : warnings) SayError(w);
    return kExitOk;
  } catch (const ERenderError& e) {
    for (const QString& w : warnings) SayError(w);
    SayError(e.Message());
    return e.Code();
  } catch (const EVialuError& e) {
    SayError(e.Message());
    return kExitFailure;
  } catch (const std::exception& e) {
    SayError(QString::fromLocal8Bit(e.what()));
    return kExitFailure;
  }
}
