// The exports of the "Fichier" page: one BMP of the viewport, a numbered BMP sequence
// of the film, and an AVI film through the codec and at the size the user picks. While
// the frames of one are made, the window shows how far it is and the stop button ends it,
// leaving the files there before as they were.
#include "app/form1.h"

#include "export/avi_export.h"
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

const QString kBmpFilter = QStringLiteral("Bmp|*.bmp");

}  // namespace

// One export as the window runs it: at each frame the controls (a few times a second),
// the progress line, the window's messages, and the stop button's request. An AVI film's
// failure ends the frames' showing first, so the controls show the frame it speaks of.
class TForm1::TExportRun : public IExportProgress {
public:
  TExportRun(TForm1& form, const TExportJob& job)
      : slowControls(form.FrameControls()), form(form), job(job), first(job.first),
        total((job.last < 0 ? form.session.FilmLastFrame(job.shape.rate) : job.last) - job.first + 1) {
    form.exportStopAsked = false;
    clock.start();
    ShowProgress(0);
  }
  ~TExportRun() override { End(); }
  TExportRun(const TExportRun&) = delete;
  TExportRun& operator=(const TExportRun&) = delete;

  // Whether the export made its files whole, or was stopped.
  TExportResult Run() { return form.session.Export(job, *this); }

  // The controls paint again at their own pace and the progress clears; the frames after
  // it change nothing but the timeline. The destructor does it too.
  void End() {
    slowControls.End();
    form.ShowExportProgress(QString());
    ended = true;
  }

private:
  static constexpr int kProgressIntervalMs = 250;

  bool FrameDone(int n) override {
    // A film of another size is composed apart from the viewport, which shows the frame too.
    if (!job.shape.IsViewport()) form.session.Redraw();
    form.ShowFilmFrame(n);
    slowControls.Frame();
    if (!ended && clock.elapsed() - shownAt >= kProgressIntervalMs) ShowProgress(n - first + 1);
    form.ProcessMessages();
    return !form.exportStopAsked;
  }
  void AviFailed(const QString& message) override {
    End();
    form.dialogs.ShowMessage(AviFailureInLanguage(message, job.output, form.project.Texts));
  }
  void ShowProgress(int done) {
    shownAt = clock.elapsed();
    form.ShowExportProgress(form.ExportProgressText(done, total, double(shownAt) / 1000));
  }

  TSlowRepaints slowControls;
  TForm1& form;
  const TExportJob& job;
  int first, total;
  bool ended = false;
  QElapsedTimer clock;
  qint64 shownAt = 0;
};

// A label is heard by its name alone: the progress goes into it, after what it is.
void TForm1::ShowExportProgress(const QString& text) {
  avance->setText(text);
  const QString name = Txt(608, QStringLiteral("Avancement de l'export"));
  avance->setAccessibleName(text.isEmpty() ? name : name + QStringLiteral(", ") + QString(text).replace('\n', ' '));
}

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

void TForm1::SetAviServices(std::unique_ptr<IAviServices> services) { session.SetAviServices(std::move(services)); }

QString TForm1::ExportName(const QString& suffix) const { return QFileInfo(project.MapName).baseName() + suffix; }

std::optional<QString> TForm1::AskExportPath(const QString& dialog, const QString& filter, const QString& proposed) {
  const std::optional<QString> path = dialogs.SaveFile(SaveDialogFolder(dialog), filter, proposed);
  if (path) RememberDialogFolder(dialog, *path);
  return path;
}

bool TForm1::MayReplace(const QStringList& files) {
  const QStringList existing = ExistingFiles(files);
  if (existing.isEmpty()) return true;
  return dialogs.AskYesNo(WithArguments(Txt(150, QStringLiteral("Le fichier %1 existe déjà. Le remplacer ?")),
                                        {QDir::toNativeSeparators(existing.front())}));
}

void TForm1::ShowFilmFrame(int n) {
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
  // Not the map's own name: a still of the frame in view beside the map keeps the map.
  const std::optional<QString> path = AskExportPath(QStringLiteral("bmp"), kBmpFilter,
                                                    ExportName(QStringLiteral("_%1.bmp").arg(project.Position, 4, 10,
                                                                                             QLatin1Char('0'))));
  if (!path) return;
  TExportJob job;
  job.kind = TExportKind::viewport;
  job.output = SingleBmpName(*path);
  if (job.output.isEmpty() || !MayReplace({job.output})) return;
  const TLongWork work(*this, false);
  ProcessMessages();
  session.Export(job);
  ShowText(QStringLiteral("Fichier sauvé"), project.Texts[61]);
}

void TForm1::SuiteClick() {
  if (!MapLoaded()) return;
  // Its first frame's name, which gives the same sequence back.
  const std::optional<QString> path = AskExportPath(QStringLiteral("bmps"), kBmpFilter,
                                                    SequenceFrameName(SequenceBaseName(ExportName({})), 1));
  if (!path) return;
  const QString base = SequenceBaseName(*path);
  if (base.isEmpty()) return;
  TExportJob job;
  job.kind = TExportKind::pictures;
  job.nameOf = [base](int n) { return SequenceFrameName(base, n); };
  job.first = 1;
  job.last = session.FilmLastFrame();
  QStringList names;
  for (int n = job.first; n <= job.last; ++n) names << job.nameOf(n);
  if (!MayReplace(names)) return;
  const QStringList earlier = ExistingFiles(names);
  const TLongWork work(*this, false);
  // Ends before a message shows: the controls show the last frame by then.
  const TExportResult result = TExportRun(*this, job).Run();
  if (result.stopped) return ShowStopped(earlier);
  if (result.saved) ShowText(QStringLiteral("Suite BMP OK"), project.Texts[54]);
}

void TForm1::Button11Click() {
  if (!MapLoaded()) return;
  const std::optional<QString> path = AskExportPath(QStringLiteral("avi"),
                                                    Txt(151, QStringLiteral("Vidéo")) + QStringLiteral("|*.avi"),
                                                    ExportName(QStringLiteral(".avi")));
  if (!path || !MayReplace({AviOutputName(*path)})) return;

  const TLongWork work(*this, false);
  TExportJob job;
  job.kind = TExportKind::avi;
  job.output = AviOutputName(*path);
  job.aviRate = AviRateForCipsIndex(Cips->currentIndex());
  job.codec = CodecChoice();
  const int frames = session.FilmLastFrame() + 1;
  const TFilmToCome film{frames,
                         [this](const QString& encoder, QSize size) { return FilmBytesPerFrame(encoder, size); },
                         // A length of its own is told: the timeline's shows beside the timeline.
                         project.FilmLength > 0 ? double(project.FilmLength) : 0.0};
  const TWording words = [this](int n, const QString& french) { return Txt(n, french); };
  // "Annuler" gives up the export: nothing is written, and the last choice stays.
  if (!dialogs.PickCodec(job.codec, kOfferKeyFrames | kOfferDataRate, words, film)) return;
  RememberCodecChoice(job.codec);
  // The film at the size the codec dialog chose, for this export only.
  if (job.codec.width > 0 && job.codec.height > 0)
    job.shape = FilmShapeFor(job.codec.width, job.codec.height, project.MapWidth, project.MapHeight);
  const QStringList earlier = ExistingFiles({job.output});
  const TExportResult result = TExportRun(*this, job).Run();
  // The viewport shows the frame the timeline stopped at, whatever the film's size.
  if (job.codec.width > 0) Redraw();
  if (result.stopped) return ShowStopped(earlier);
  if (!result.saved) return;
  // What this film took tells the codec dialog what the next of its encoder and size will.
  const qint64 bytes = QFileInfo(job.output).size();
  if (bytes > 0)
    RememberFilmBytesPerFrame(job.codec.encoder, {job.shape.width, job.shape.height}, double(bytes) / frames);
  ShowText(QStringLiteral("Fichier sauvé"), project.Texts[61]);
}

QStringList TForm1::ExistingFiles(const QStringList& files) {
  QStringList existing;
  for (const QString& file : files)
    if (QFileInfo::exists(file)) existing << file;
  return existing;
}

void TForm1::ShowStopped(const QStringList& earlier) {
  if (earlier.isEmpty())
    return dialogs.ShowMessage(Txt(655, QStringLiteral("Exportation arrêtée : aucun fichier n'a été écrit.")));
  if (earlier.size() == 1)
    return dialogs.ShowMessage(
        WithArguments(Txt(656, QStringLiteral("Exportation arrêtée : le fichier %1 est resté tel qu'il était.")),
                      {QDir::toNativeSeparators(earlier.front())}));
  dialogs.ShowMessage(Txt(657, QStringLiteral("Exportation arrêtée : les fichiers d'avant sont restés tels qu'ils "
                                              "étaient.")));
}
