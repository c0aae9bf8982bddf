// The exports of the "Fichier" page: one BMP of the viewport, a numbered BMP sequence
// of the film, and an AVI film through the codec the user picks.
#include "app/form1.h"

#include "export/avi_export.h"
#include "export/bmp_export.h"
#include "export/frame_queue.h"
#include "export/replacement.h"
#include "render/composer.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <cstring>
#include <exception>

namespace {

// The window's dialogs as the AVI export asks for them. A message ends the slow repaints
// first, so the controls show the frame it speaks of.
class TAviDialogs : public IAviDialogs {
public:
  TAviDialogs(IDialogs& d, TSlowRepaints& slow) : dialogs(d), slowControls(slow) {}
  bool PickCodec(TCodecOptions& options, int flags) override { return dialogs.PickCodec(options, flags); }
  void ShowMessage(const QString& text) override {
    slowControls.End();
    dialogs.ShowMessage(text);
  }

private:
  IDialogs& dialogs;
  TSlowRepaints& slowControls;
};

}  // namespace

void TForm1::WireExport() {
  On(Button3, &QPushButton::clicked, &TForm1::Button3Click);
  On(Suite, &QPushButton::clicked, &TForm1::SuiteClick);
  On(Button11, &QPushButton::clicked, &TForm1::Button11Click);
}

void TForm1::SetAviServices(std::unique_ptr<IAviServices> services) { aviServices = std::move(services); }

void TForm1::CopyViewportToExportBitmap() {
  const QImage& view = surfaces.fond.Image();
  // One export bitmap serves every frame: it is made once, then overwritten in place.
  if (Image2.size() != view.size() || Image2.format() != view.format()) Image2 = QImage(view.size(), view.format());
  for (int y = 0; y < view.height(); ++y)
    std::memcpy(Image2.scanLine(y), view.constScanLine(y), size_t(view.bytesPerLine()));
}

std::optional<QString> TForm1::AskExportPath() {
  return dialogs.SaveFile(saveDialogDir, saveDialogFilter);
}

void TForm1::ComposeFilmFrame(int n) {
  // A timeline that moves draws the frame (TLChange); then only a scroll that still moves
  // or a timeline already at n leaves it to draw: each frame is composed once.
  const bool timelineMoves = TL->value() != n;
  TL->setValue(n);
  const int p = TL->value();
  if (!SetScroll(project.Frames.FX[p], project.Frames.FY[p]) && !timelineMoves)
    RenderFrame(project, surfaces, project.Frames.FP[p]);
}

std::vector<QWidget*> TForm1::FrameControls() { return {TL, Wtl, Ascl, Asch, Icle, creerIC, SupIC}; }

void TForm1::Button3Click() {
  if (!MapLoaded()) return;
  const std::optional<QString> path = AskExportPath();
  if (!path) return;
  const QString name = SingleBmpName(*path);
  if (name.isEmpty()) return;
  const TLongWork work(*this, false);
  ProcessMessages();
  CopyViewportToExportBitmap();
  WriteBmp24(Image2, name);
  ShowText(QStringLiteral("Fichier sauvé"), project.Texts[61]);
}

void TForm1::SuiteClick() {
  if (!MapLoaded()) return;
  const std::optional<QString> path = AskExportPath();
  if (!path) return;
  const QString base = SequenceBaseName(*path);
  if (base.isEmpty()) return;
  const TLongWork work(*this, false);
  const int last = TL->maximum();
  int failed = -1;
  std::exception_ptr error;
  {
    // Ends before a message shows: the controls show the last frame by then.
    TSlowRepaints slowControls(FrameControls());
    // Each file is written on the queue's thread while the next frames are composed.
    TFrameQueue files([&base](int n, const std::vector<uint8_t>& bytes) {
      WriteFileReplacing(SequenceFrameName(base, n), bytes.data(), bytes.size());
      return true;
    });
    int composed = -1;
    for (int n = 1; n <= last; ++n) {
      ComposeFilmFrame(composed = n);
      slowControls.Frame();
      ProcessMessages();
      CopyViewportToExportBitmap();
      if (!files.Hand(n, [this](std::vector<uint8_t>& bytes) { FillBmp24File(Image2, bytes); })) break;
    }
    failed = files.Finish();
    error = files.Error();
    // A later frame may be composed already: the window goes back to the file that failed.
    if (failed >= 0 && composed != failed) ComposeFilmFrame(failed);
  }
  if (error) std::rethrow_exception(error);
  ShowText(QStringLiteral("Suite BMP OK"), project.Texts[54]);
}

void TForm1::Button11Click() {
  if (!project.HasMap()) {
    dialogs.ShowMessage(QStringLiteral("Charger d'abord une image"));
    return;
  }
  saveDialogDir = project.ExeDir;
  saveDialogFilter = QStringLiteral("Vidéo|*.avi");
  const std::optional<QString> path = AskExportPath();
  if (!path) return;

  const TLongWork work(*this, false);
  TAviExportJob job;
  job.outputName = AviOutputName(*path);
  job.rate = AviRateForCipsIndex(Cips->currentIndex());
  job.lastFrame = TL->maximum();
  job.viewport = &surfaces.fond;
  TSlowRepaints slowControls(FrameControls());
  job.composeFrame = [this, &slowControls](int n) {
    ComposeFilmFrame(n);
    slowControls.Frame();
  };
  TAviDialogs aviDialogs(dialogs, slowControls);
  const bool saved = ExportAvi(job, *aviServices, aviDialogs).saved;
  slowControls.End();
  if (saved) ShowText(QStringLiteral("Fichier sauvé"), project.Texts[61]);
}
