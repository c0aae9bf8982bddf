// Files dropped on the window from a file manager. Only the first file of a drop counts:
// the window shows one map at a time.
#include "app/form1.h"

#include "render/picture_file.h"

#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>

namespace {

// The first local file a drop carries; empty when it carries none.
QString DroppedFile(const QMimeData* data) {
  if (!data || !data->hasUrls()) return {};
  for (const QUrl& url : data->urls())
    if (url.isLocalFile()) return url.toLocalFile();
  return {};
}

bool IsParamFile(const QString& path) {
  return QFileInfo(path).suffix().compare(QStringLiteral("vrd"), Qt::CaseInsensitive) == 0;
}

// The name up to its first dot: a map and its parameter file share it.
QString Stem(const QString& fileName) { return fileName.section('.', 0, 0); }

// The pictures beside a parameter file that bear its name.
QStringList MapsOf(const QString& paramPath) {
  const QFileInfo param(paramPath);
  const QStringList suffixes = PictureSuffixes();
  QStringList maps;
  for (const QFileInfo& file : param.dir().entryInfoList(QDir::Files, QDir::Name))
    if (Stem(file.fileName()) == Stem(param.fileName()) && suffixes.contains(file.suffix().toLower()))
      maps << file.filePath();
  return maps;
}

// Takes file drops for the window wherever they land: on the window itself, and on the
// fields and memos, which would otherwise take a file's name as text to insert.
class TFileDrops : public QObject {
public:
  TFileDrops(TForm1& form, QPushButton* charger) : QObject(&form), form(form), charger(charger) {}

  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::DragEnter:
      case QEvent::DragMove:
      case QEvent::Drop: break;
      default: return false;
    }
    auto* drop = static_cast<QDropEvent*>(event);
    const QString path = DroppedFile(drop->mimeData());
    if (path.isEmpty()) return false;
    // While a long work runs "Charger" is disabled, and so is a drop.
    if (!charger->isEnabled()) {
      drop->ignore();
      return true;
    }
    drop->acceptProposedAction();
    if (event->type() == QEvent::Drop) form.OpenDroppedFile(path);
    return true;
  }

private:
  TForm1& form;
  QPushButton* charger;
};

}  // namespace

void TForm1::WireDrops() {
  auto* drops = new TFileDrops(*this, Charger);
  setAcceptDrops(true);
  installEventFilter(drops);
  for (QWidget* w : findChildren<QWidget*>())
    if (w->acceptDrops()) w->installEventFilter(drops);
}

void TForm1::OpenDroppedFile(const QString& path) {
  if (!IsParamFile(path)) {
    OpenMapFile(path);
    return;
  }
  // Its map opens, and the map's parameter file is offered as after "Charger".
  const QStringList maps = MapsOf(path);
  if (maps.size() == 1) OpenMapFile(maps.front());
  else if (maps.isEmpty())
    ShowText(QStringLiteral("Aucune image ne porte le nom de ce fichier paramètres"), project.Texts[108]);
  else ShowText(QStringLiteral("Plusieurs images portent le nom de ce fichier paramètres"), project.Texts[109]);
}
