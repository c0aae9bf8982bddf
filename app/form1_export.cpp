// The exports of the "Fichier" page: one BMP of the viewport, a numbered BMP sequence
// of the film, and an AVI film through the codec and at the size the user picks. While
// the frames of one are made, the window shows how far it is and the stop button ends it.
#include "app/form1.h"

#include "export/bmp_export.h"
#include "export/progress_estimate.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>

namespace {

// The window's dialogs as the AVI export asks for them. The codec was asked before the
// export began, since the film's size comes with it: the export gets that answer. A
// message ends the frames' showing first, so the controls show the frame it speaks of.
class TAviDialogs : public IAviDialogs {
public:
  TAviDialogs(const TCodecOptions& chosen, const TForm1& form, IDialogs& d, QString outputName,
              std::function<void()> endFrames)
      : chosen(chosen), form(form), dialogs(d), outputName(std::move(outputName)), endFrames(std::move(endFrames)) {}
  bool PickCodec(TCodecOptions& options, int) override {
    options = chosen;
    return true;
  }
  void ShowMessage(const QString& text) override {
    endFrames();
    dialogs.ShowMessage(AviFailureInLanguage(text, outputName, form.project.Texts));
  }

private:
  TCodecOptions chosen;
  const TForm1& form;
  IDialogs& dialogs;
  QString outputName;
  std::function<void()> endFrames;
};

// The film at the size the codec dialog chose, for one export: the session's shape comes
// back afterwards, however the export ends, for the window's frames and other exports.
class TFilmSizeForExport {
public:
  TFilmSizeForExport(TFilmSession& s, const TCodecOptions& options) : session(s), before(s.film) {
    if (options.width <= 0 || options.height <= 0) return;
    session.film = FilmShapeFor(options.width, options.height, s.project.MapWidth, s.project.MapHeight);
    session.film.rate = before.rate;
  }
  ~TFilmSizeForExport() { session.film = before; }
  TFilmSizeForExport(const TFilmSizeForExport&) = delete;
  TFilmSizeForExport& operator=(const TFilmSizeForExport&) = delete;

private:
  TFilmSession& session;
  TFilmShape before;
};

// What the export's frame loop carries from the stop button up to the handler; the export
// discards its temporary files on the way.
struct TExportStopped {};

const QString kBmpFilter = QStringLiteral("Bmp|*.bmp");

}  // namespace

// Frames first to last of one export: at each one the controls (a few times a second),
// the progress line, the window's messages, and the stop button's request.
class TForm1::TExportRun {
public:
  TExportRun(TForm1& form, int first, int last)
      : slowControls(form.FrameControls()), form(form), first(first), total(last - first + 1) {
    form.exportStopAsked = false;
    clock.start();
    ShowProgress(0);
  }
  ~TExportRun() { End(); }
  TExportRun(const TExportRun&) = delete;
  TExportRun& operator=(const TExportRun&) = delete;

  // Runs the export with this run's frames; false when the stop button ended it.
  bool Completes(const std::function<void(const TFrameShown&)>& work) {
    try {
      work([this](int n) { Frame(n); });
      return true;
    } catch (const TExportStopped&) {
      return false;
    }
  }

  // The controls paint again at their own pace and the progress clears; the frames after
  // it change nothing but the timeline. The destructor does it too.
  void End() {
    slowControls.End();
    form.avance->clear();
    ended = true;
  }

private:
  static constexpr int kProgressIntervalMs = 250;

  void Frame(int n) {
    form.ShowFilmFrame(n);
    slowControls.Frame();
    if (!ended && clock.elapsed() - shownAt >= kProgressIntervalMs) ShowProgress(n - first + 1);
    form.ProcessMessages();
    if (form.exportStopAsked) throw TExportStopped{};
  }
  void ShowProgress(int done) {
    shownAt = clock.elapsed();
    form.avance->setText(form.ExportProgressText(done, total, double(shownAt) / 1000));
  }

  TSlowRepaints slowControls;
  TForm1& form;
  int first, total;
  bool ended = false;
  QElapsedTimer clock;
  qint64 shownAt = 0;
};

QString TForm1::ExportProgressText(int done, int total, double seconds) const {
  QString frames = QStringLiteral("%1/%2").arg(done).arg(total);
  const QString worded = Txt(72, QStringLiteral("Image")) + ' ' + frames;
  if (avance->fontMetrics().horizontalAdvance(worded) <= avance->width()) frames = worded;
  const std::optional<int> left = SecondsLeft(done, total, seconds);
  if (!left || done >= total) return frames;
  return frames + '\n' + Txt(73, QStringLiteral("Reste")) + ' ' + ClockText(*left);
}

void TForm1::WireExport() {
  On(Button3, &QPushButton::clicked, &TForm1::Button3Click);
  On(Suite, &QPushButton::clicked, &TForm1::SuiteClick);
  On(Button11, &QPushButton::clicked, &TForm1::Button11Click);
}

void TForm1::SetAviServices(std::unique_ptr<IAviServices> services) { aviServices = std::move(services); }

std::optional<QString> TForm1::AskExportPath(const QString& dialog, const QString& filter) {
  const std::optional<QString> path = dialogs.SaveFile(SaveDialogFolder(dialog), filter);
  if (path) RememberSaveDialogFolder(dialog, *path);
  return path;
}

bool TForm1::MayReplace(const QStringList& files) {
  for (const QString& file : files)
    if (QFileInfo::exists(file))
      return dialogs.AskYesNo(WithArguments(Txt(150, QStringLiteral("Le fichier %1 existe déjà. Le remplacer ?")),
                                            {QDir::toNativeSeparators(file)}));
  return true;
}

void TForm1::ShowFilmFrame(int n) {
  // A film of another size is composed apart from the viewport, which shows the frame too.
  if (!session.film.IsViewport()) session.Redraw();
  {
    // The session has drawn the frame: the timeline only shows where the film is.
    const QSignalBlocker quiet(TL);
    TL->setValue(n);
  }
  ShowFrameControls();
}

std::vector<QWidget*> TForm1::FrameControls() { return {TL, Wtl, Ascl, Asch, Icle, creerIC, SupIC}; }

void TForm1::Button3Click() {
  if (!MapLoaded()) return;
  const std::optional<QString> path = AskExportPath(QStringLiteral("bmp"), kBmpFilter);
  if (!path) return;
  const QString name = SingleBmpName(*path);
  if (name.isEmpty() || !MayReplace({name})) return;
  const TLongWork work(*this, false);
  ProcessMessages();
  session.ExportViewportBmp(name);
  ShowText(QStringLiteral("Fichier sauvé"), project.Texts[61]);
}

void TForm1::SuiteClick() {
  if (!MapLoaded()) return;
  const std::optional<QString> path = AskExportPath(QStringLiteral("bmps"), kBmpFilter);
  if (!path) return;
  const QString base = SequenceBaseName(*path);
  if (base.isEmpty()) return;
  QStringList names;
  for (int n = 1; n <= session.FilmLastFrame(); ++n) names << SequenceFrameName(base, n);
  if (!MayReplace(names)) return;
  const TLongWork work(*this, false);
  {
    // Ends before a message shows: the controls show the last frame by then.
    TExportRun run(*this, 1, session.FilmLastFrame());
    const bool whole = run.Completes([&](const TFrameShown& shown) {
      session.ExportPictures(
          1, [&base](int n) { return SequenceFrameName(base, n); }, TPictureFormat::bmp, false, shown);
    });
    if (!whole) return;
  }
  ShowText(QStringLiteral("Suite BMP OK"), project.Texts[54]);
}

void TForm1::Button11Click() {
  if (!MapLoaded()) return;
  const std::optional<QString> path = AskExportPath(QStringLiteral("avi"),
                                                    Txt(151, QStringLiteral("Vidéo")) + QStringLiteral("|*.avi"));
  if (!path || !MayReplace({AviOutputName(*path)})) return;

  const TLongWork work(*this, false);
  TCodecOptions codec;
  // "Annuler" gives up the export: nothing is written.
  if (!dialogs.PickCodec(codec, kOfferKeyFrames | kOfferDataRate,
                         [this](int n, const QString& french) { return Txt(n, french); }))
    return;
  bool saved = false;
  {
    const TFilmSizeForExport size(session, codec);
    TExportRun run(*this, 0, session.FilmLastFrame());
    TAviDialogs aviDialogs(codec, *this, dialogs, AviOutputName(*path), [&run] { run.End(); });
    run.Completes([&](const TFrameShown& shown) {
      saved = session
                  .ExportAvi(AviOutputName(*path), AviRateForCipsIndex(Cips->currentIndex()), *aviServices, aviDialogs,
                             shown)
                  .saved;
    });
  }
  // The viewport shows the frame the timeline stopped at, whatever the film's size.
  if (codec.width > 0) Redraw();
  if (saved) ShowText(QStringLiteral("Fichier sauvé"), project.Texts[61]);
}
