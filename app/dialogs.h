// Every modal interaction of the window goes through this seam: the program gives
// it the Qt dialogs, tests give a scripted one that answers from a queue.
#pragma once
#include "model/colour.h"
#include "model/project.h"

#include <QString>
#include <optional>

struct TCodecOptions;  // export/codec_options.h

enum class TAnswer { yes, no, cancel };

class IDialogs {
public:
  virtual ~IDialogs() = default;
  // Open-picture dialog with a filter such as "Carte|*.bmp *.png"; empty when cancelled.
  virtual std::optional<QString> OpenPicture(const QString& filter) = 0;
  // The shared save dialog; initialDir and filter as last set on it; empty when cancelled.
  virtual std::optional<QString> SaveFile(const QString& initialDir, const QString& filter) = 0;
  virtual std::optional<TColor> PickColour(TColor initial) = 0;
  virtual std::optional<TFont> PickFont(const TFont& initial) = 0;
  // The codec dialog, its size list labelled sizeCaption; edits options in place. Returns
  // false when cancelled.
  virtual bool PickCodec(TCodecOptions& options, int flags, const QString& sizeCaption) = 0;
  // Plain message box captioned "Vialu".
  virtual void ShowMessage(const QString& text) = 0;
  // "Confirmation" box with "&Oui" and "&Non": true only for "&Oui".
  virtual bool AskYesNo(const QString& question) = 0;
  // "Confirmation" box with "&Oui", "&Non" and "&Annuler"; closing the box cancels.
  virtual TAnswer AskYesNoCancel(const QString& question) = 0;
  // The standard error box: caption "Vialu", error icon, "OK".
  virtual void ShowError(const QString& text) = 0;
};
