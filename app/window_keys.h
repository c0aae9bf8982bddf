// The window's keys, each defined once: where it works, what it does, and the words the
// shortcut box says it in. The wiring takes them from here, and so does the box.
#pragma once
#include "model/reason_texts.h"

#include <QKeySequence>
#include <vector>

class TForm1;

// The words of undo and redo, in the shortcut box and the viewport's menu.
namespace key_text {
constexpr TReasonText kUndo{730, "Annuler"};
constexpr TReasonText kRedo{732, "Rétablir"};
}  // namespace key_text

struct TWindowKey {
  enum TPlace : uint8_t {
    window,    // wherever the keyboard is in the window
    viewport,  // while the viewport has the keyboard
  };
  TPlace place;
  QKeySequence keys;
  // The box gives one line to the keys of a use that follow each other in the table.
  TReasonText what;
  void (*run)(TForm1& form);
  // Text fields give way: their own use of the keys (their undo) would hide the window's.
  bool overTextFields = false;
};

// Every key of the window, those anywhere first.
const std::vector<TWindowKey>& WindowKeys();
