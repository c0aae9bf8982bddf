// The dialog seam for window tests: answers come from queues, and every message,
// question and error shown is recorded.
#pragma once
#include "app/codec_dialog.h"
#include "app/dialogs.h"
#include "export/codec_options.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

struct TScriptedDialogs : IDialogs {
  std::deque<std::optional<QString>> openAnswers, saveAnswers;
  std::deque<std::optional<TColor>> colourAnswers;
  std::deque<std::optional<TFont>> fontAnswers;
  std::deque<bool> yesNoAnswers;                         // empty: "&Non"
  std::function<bool(TCodecOptions&, int)> codecAnswer;  // unset: cancelled
  QStringList sizeCaptions;                              // the size list's label of each codec dialog
  std::vector<QStringList> codecTexts;                   // every text each codec dialog shows (CodecDialogTexts)
  std::vector<TCodecOptions> codecShown;                 // the choice each codec dialog opened on, as it shows it
  QStringList fileSizes;                                 // the file size each codec dialog told ("": none)
  QStringList messages, questions, errors, openFilters;
  QStringList openDirs;             // the folder each open dialog started in ("": the dialog's last)
  std::vector<TFont> fontsOffered;  // the initial font of each font dialog
  std::vector<TColor> coloursOffered;
  QString lastSaveDir, lastSaveFilter, lastSaveName;
  // Runs while a message box would be open (a test can act "during" it).
  std::function<void(const QString&)> onMessage;

  // The codec dialog answers OK with this encoder at this size (0 x 0: the viewport's).
  void AnswerCodec(const QString& encoder, int width = 0, int height = 0) {
    codecAnswer = [=](TCodecOptions& o, int) {
      o.encoder = encoder;
      o.width = width;
      o.height = height;
      return true;
    };
  }

  template <class T>
  static std::optional<T> Take(std::deque<std::optional<T>>& q) {
    std::optional<T> v;
    if (q.empty()) return v;
    // Emplaced from the answer itself: GCC 12 takes a copy of a whole optional for one
    // that may be uninitialised (-Wmaybe-uninitialized).
    if (q.front()) v.emplace(std::move(*q.front()));
    q.pop_front();
    return v;
  }
  std::optional<QString> OpenPicture(const QString& filter, const QString& initialDir) override {
    openFilters << filter;
    openDirs << initialDir;
    return Take(openAnswers);
  }
  std::optional<QString> SaveFile(const QString& dir, const QString& filter, const QString& proposed) override {
    lastSaveDir = dir;
    lastSaveFilter = filter;
    lastSaveName = proposed;
    return Take(saveAnswers);
  }
  std::optional<TColor> PickColour(TColor initial) override {
    coloursOffered.push_back(initial);
    return Take(colourAnswers);
  }
  std::optional<TFont> PickFont(const TFont& initial) override {
    fontsOffered.push_back(initial);
    return Take(fontAnswers);
  }
  bool PickCodec(TCodecOptions& o, int flags, const TWording& words, const TFilmToCome& film) override {
    // The real dialog, in the words the window gave it, read as the user would.
    const TCodecDialog dialog(nullptr, o, flags, words, film);
    codecTexts.push_back(CodecDialogTexts(dialog));
    codecShown.push_back(dialog.Options());
    fileSizes << dialog.fileSize->text();
    const auto* caption = qobject_cast<QLabel*>(dialog.findChild<QFormLayout*>()->labelForField(dialog.sizes));
    sizeCaptions << (caption ? caption->text() : QString());
    return codecAnswer ? codecAnswer(o, flags) : false;
  }
  // Title, labels, check boxes, buttons, then the encoders' names.
  static QStringList CodecDialogTexts(const TCodecDialog& dialog) {
    QStringList texts{dialog.windowTitle()};
    for (const QLabel* l : dialog.findChildren<QLabel*>()) texts << l->text();
    for (const QCheckBox* c : dialog.findChildren<QCheckBox*>()) texts << c->text();
    for (const QPushButton* b : dialog.findChildren<QPushButton*>()) texts << b->text();
    for (int i = 0; i < dialog.encoders->count(); ++i) texts << dialog.encoders->itemText(i);
    return texts;
  }
  void ShowMessage(const QString& text) override {
    messages << text;
    if (onMessage) onMessage(text);
  }
  bool AskYesNo(const QString& q) override {
    questions << q;
    if (yesNoAnswers.empty()) return false;
    const bool a = yesNoAnswers.front();
    yesNoAnswers.pop_front();
    return a;
  }
  std::deque<TAnswer> yesNoCancelAnswers;  // empty: "&Non"
  TAnswer AskYesNoCancel(const QString& q) override {
    questions << q;
    if (yesNoCancelAnswers.empty()) return TAnswer::no;
    const TAnswer a = yesNoCancelAnswers.front();
    yesNoCancelAnswers.pop_front();
    return a;
  }
  void ShowError(const QString& text) override { errors << text; }
  struct TShortcutBox {
    QString title;
    std::vector<TShortcutLine> lines;
  };
  std::vector<TShortcutBox> shortcutBoxes;
  void ShowShortcuts(const QString& title, const std::vector<TShortcutLine>& lines) override {
    shortcutBoxes.push_back({title, lines});
  }
};
