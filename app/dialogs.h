// Every modal interaction of the window goes through this seam: the program gives
// it the Qt dialogs, tests give a scripted one that answers from a queue.
#pragma once
#include "model/colour.h"
#include "model/project.h"

#include <QSize>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

struct TCodecOptions;  // export/codec_options.h

// Text n of the window's table in the language in use, or `french` when the table lacks it.
using TWording = std::function<QString(int n, const QString& french)>;
enum class TAnswer { yes, no, cancel };

// A line of the shortcut box: keys and what they do. A line without keys heads the lines
// below it.
struct TShortcutLine {
  QString keys, what;
  bool operator==(const TShortcutLine&) const = default;
};

// The film a codec dialog's choice is for, so that the dialog can tell the file's size.
struct TFilmToCome {
  int frames = 0;      // 0: no size is told
  // Bytes a frame of the last film of that encoder and size took; 0: none yet.
  std::function<double(const QString& encoder, QSize size)> bytesPerFrame;
  double seconds = 0;  // how long it lasts; 0: not told
};

class IDialogs {
public:
  virtual ~IDialogs() = default;
  // Open-picture dialog with a filter such as "Carte|*.bmp *.png", opening in initialDir
  // (empty: where the last open dialog was); empty when cancelled.
  virtual std::optional<QString> OpenPicture(const QString& filter, const QString& initialDir = QString()) = 0;
  // A save dialog opening in initialDir with the name `proposed` filled in; empty when
  // cancelled. It never asks before replacing a file: the window does.
  virtual std::optional<QString> SaveFile(const QString& initialDir, const QString& filter,
                                          const QString& proposed = QString()) = 0;
  virtual std::optional<TColor> PickColour(TColor initial) = 0;
  virtual std::optional<TFont> PickFont(const TFont& initial) = 0;
  // The codec dialog in the words given, telling the size of the film to come; edits
  // options in place. Returns false when cancelled.
  virtual bool PickCodec(TCodecOptions& options, int flags, const TWording& words, const TFilmToCome& film) = 0;
  // Plain message box captioned "Vialu".
  virtual void ShowMessage(const QString& text) = 0;
  // "Confirmation" box with "&Oui" and "&Non": true only for "&Oui".
  virtual bool AskYesNo(const QString& question) = 0;
  // "Confirmation" box with "&Oui", "&Non" and "&Annuler"; closing the box cancels.
  virtual TAnswer AskYesNoCancel(const QString& question) = 0;
  // The standard error box: caption "Vialu", error icon, "OK".
  virtual void ShowError(const QString& text) = 0;
  // The box of the window's keys, with its title and an "OK" button.
  virtual void ShowShortcuts(const QString& title, const std::vector<TShortcutLine>& lines) = 0;
};
