// The Qt dialogs and message boxes behind the window's dialog seam.
#pragma once
#include "app/dialogs.h"

#include <QString>

class QWidget;

// No dialog state is kept here beyond the two private fields. SetParent comes before the first
// dialog that should belong to a window.
class TQtDialogs : public IDialogs {
public:
  // The pointer is stored without taking ownership, so the widget has to outlive its use here or
  // be replaced by another call.
  void SetParent(QWidget* w) { parent = w; }
  std::optional<QString> OpenPicture(const QString& filter, const QString& initialDir) override;
  std::optional<QString> SaveFile(const QString& initialDir, const QString& filter, const QString& proposed) override;
  std::optional<TColor> PickColour(TColor initial) override;
  std::optional<TFont> PickFont(const TFont& initial) override;
  // options is a non-const reference: the caller's own object can change during the call, while
  // the other pickers hand back a new value.
  bool PickCodec(TCodecOptions& options, int flags, const TWording& words, const TFilmToCome& film) override;
  void ShowMessage(const QString& text) override;
  bool AskYesNo(const QString& question) override;
  TAnswer AskYesNoCancel(const QString& question) override;
  void ShowError(const QString& text) override;
  void ShowShortcuts(const QString& title, const std::vector<TShortcutLine>& lines) override;

private:
  // Null until SetParent is called; Qt takes a null parent as no owner window.
  QWidget* parent = nullptr;
  QString lastDir;
};

// "Carte|*.bmp *.png" -> "Carte (*.bmp *.png)".
QString QtFilter(const QString& filter);
