#include "app/qt_dialogs.h"

#include "app/codec_dialog.h"

#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QFontInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdlib>

QString QtFilter(const QString& filter) {
  const QStringList parts = filter.split('|');
  QStringList filters;
  for (int i = 0; i + 1 < parts.size(); i += 2) filters << QStringLiteral("%1 (%2)").arg(parts[i], parts[i + 1]);
  return filters.join(QStringLiteral(";;"));
}

std::optional<QString> TQtDialogs::OpenPicture(const QString& filter, const QString& initialDir) {
  const QString path = QFileDialog::getOpenFileName(parent, QString(), initialDir.isEmpty() ? lastDir : initialDir,
                                                    QtFilter(filter));
  if (path.isEmpty()) return std::nullopt;
  lastDir = QFileInfo(path).absolutePath();
  return path;
}

std::optional<QString> TQtDialogs::SaveFile(const QString& initialDir, const QString& filter, const QString& proposed) {
  // The dialog opens in the folder of the path it is given, with its file name filled in.
  const QString folder = initialDir.isEmpty() ? lastDir : initialDir;
  const QString start = proposed.isEmpty() ? folder : QDir(folder).filePath(proposed);
  // The window asks before replacing, in its own language, naming the file it writes.
  const QString path = QFileDialog::getSaveFileName(parent, QString(), start, QtFilter(filter), nullptr,
                                                    QFileDialog::DontConfirmOverwrite);
  if (path.isEmpty()) return std::nullopt;
  lastDir = QFileInfo(path).absolutePath();
  return path;
}

std::optional<TColor> TQtDialogs::PickColour(TColor initial) {
  const QColor c = QColorDialog::getColor(QColor::fromRgb(ColorToRgb(initial)), parent);
  if (!c.isValid()) return std::nullopt;
  return RgbToColor(c.rgb());
}

std::optional<TFont> TQtDialogs::PickFont(const TFont& initial) {
  QFont start(initial.name);
  // A height of 0 is the toolkit's default size.
  if (initial.height != 0) start.setPixelSize(std::abs(initial.height));
  start.setBold(initial.style & fsBold);
  start.setItalic(initial.style & fsItalic);
  start.setUnderline(initial.style & fsUnderline);
  start.setStrikeOut(initial.style & fsStrikeOut);
  // The dialog lists real families and their styles by name: a substituted family ("MS Sans
  // Serif"), or a style it cannot name, would leave it on the first of its list. It opens on
  // the font that stands in.
  const QFontInfo standIn(start);
  start.setFamily(standIn.family());
  start.setStyleName(standIn.styleName());
  bool ok = false;
  const QFont f = QFontDialog::getFont(&ok, start, parent);
  if (!ok) return std::nullopt;
  TFont result = initial;
  result.name = f.family();
  result.height = f.pixelSize() > 0 ? -f.pixelSize() : -qRound(f.pointSizeF() * 96.0 / 72.0);
  result.style = (f.bold() ? fsBold : 0) | (f.italic() ? fsItalic : 0) | (f.underline() ? fsUnderline : 0) |
                 (f.strikeOut() ? fsStrikeOut : 0);
  // Untouched, the font comes back as it was: under its own name, not the stand-in's.
  TFont offered = initial;
  offered.name = start.family();
  offered.height = -std::abs(initial.height);
  return result == offered ? initial : result;
}

bool TQtDialogs::PickCodec(TCodecOptions& options, int flags, const TWording& words, const TFilmToCome& film) {
  return RunCodecDialog(parent, options, flags, words, film);
}

void TQtDialogs::ShowMessage(const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Vialu"), text, QMessageBox::Ok, parent);
  box.exec();
}

// An answer's button: in French as the window has always said it, in Qt's translation in
// another language.
namespace {
QPushButton* AddAnswer(QMessageBox& box, QMessageBox::StandardButton standard, const QString& french,
                       QMessageBox::ButtonRole role) {
  return QLocale().language() == QLocale::French ? box.addButton(french, role) : box.addButton(standard);
}
}  // namespace

bool TQtDialogs::AskYesNo(const QString& question) {
  QMessageBox box(QMessageBox::Question, QStringLiteral("Confirmation"), question, QMessageBox::NoButton, parent);
  QPushButton* yes = AddAnswer(box, QMessageBox::Yes, QStringLiteral("&Oui"), QMessageBox::YesRole);
  QPushButton* no = AddAnswer(box, QMessageBox::No, QStringLiteral("&Non"), QMessageBox::NoRole);
  box.setDefaultButton(yes);
  box.setEscapeButton(no);
  box.exec();
  return box.clickedButton() == yes;
}

TAnswer TQtDialogs::AskYesNoCancel(const QString& question) {
  QMessageBox box(QMessageBox::Question, QStringLiteral("Confirmation"), question, QMessageBox::NoButton, parent);
  QPushButton* yes = AddAnswer(box, QMessageBox::Yes, QStringLiteral("&Oui"), QMessageBox::YesRole);
  QPushButton* no = AddAnswer(box, QMessageBox::No, QStringLiteral("&Non"), QMessageBox::NoRole);
  QPushButton* cancel = AddAnswer(box, QMessageBox::Cancel, QStringLiteral("&Annuler"), QMessageBox::RejectRole);
  box.setDefaultButton(yes);
  box.setEscapeButton(cancel);
  box.exec();
  if (box.clickedButton() == yes) return TAnswer::yes;
  return box.clickedButton() == no ? TAnswer::no : TAnswer::cancel;
}

void TQtDialogs::ShowError(const QString& text) {
  QMessageBox box(QMessageBox::Critical, QStringLiteral("Vialu"), text, QMessageBox::Ok, parent);
  box.exec();
}

void TQtDialogs::ShowShortcuts(const QString& title, const std::vector<TShortcutLine>& lines) {
  QDialog box(parent);
  box.setWindowTitle(title);
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(16);
  int row = 0;
  for (const TShortcutLine& line : lines) {
    if (line.keys.isEmpty()) {
      // Some air above every heading but the first.
      if (row > 0) grid->addItem(new QSpacerItem(0, 8), row++, 0);
      auto* heading = new QLabel(line.what);
      QFont bold = heading->font();
      bold.setBold(true);
      heading->setFont(bold);
      grid->addWidget(heading, row++, 0, 1, 2);
    } else {
      grid->addWidget(new QLabel(line.keys), row, 0);
      grid->addWidget(new QLabel(line.what), row++, 1);
    }
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
  auto* layout = new QVBoxLayout(&box);
  layout->addLayout(grid);
  layout->addWidget(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  box.exec();
}
