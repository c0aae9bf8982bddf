// The exports of the "Fichier" page: one BMP of the viewport, a numbered BMP sequence
// of the film, and an AVI film through the codec the user picks.
#include "app/form1.h"

#include "export/bmp_export.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>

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

std::optional<QString> TForm1::AskExportPath() {
  return dialogs.SaveFile(saveDialogDir, saveDialogFilter);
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
  const std::optional<QString> path = AskExportPath();
  if (!path) return;
  const QString name = SingleBmpName(*path);
  if (name.isEmpty()) return;
  const TLongWork work(*this, false);
  ProcessMessages();
  session.ExportViewportBmp(name);
  ShowText(QStringLiteral("Fichier sauvé"), project.Texts[61]);
}

void TForm1::SuiteClick() {
  if (!MapLoaded()) return;
  const std::optional<QString> path = AskExportPath();
  if (!path) return;
  const QString base = SequenceBaseName(*path);
  if (base.isEmpty()) return;
  const TLongWork work(*this, false);
  {
    // Ends before a message shows: the controls show the last frame by then.
    TSlowRepaints slowControls(FrameControls());
    session.ExportPictures(
        1, [&base](int n) { return SequenceFrameName(base, n); }, TPictureFormat::bmp, false,
        [&](int n) {
          ShowFilmFrame(n);
          slowControls.Frame();
          ProcessMessages();
        });
  }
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
  TSlowRepaints slowControls(FrameControls());
  TAviDialogs aviDialogs(dialogs, slowControls);
  const bool saved = session
                         .ExportAvi(AviOutputName(*path), AviRateForCipsIndex(Cips->currentIndex()), *aviServices,
                                    aviDialogs,
                                    [&](int n) {
                                      ShowFilmFrame(n);
                                      slowControls.Frame();
                                    })
                         .saved;
  slowControls.End();
  if (saved) ShowText(QStringLiteral("Fichier sauvé"), project.Texts[61]);
}
