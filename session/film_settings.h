// The film's settings, each defined once: its name, what values it takes, where the
// parameter file keeps it, the command-line option and the window's control that set it,
// and whether undo keeps it. The parameter file's reader and writer, the renderer's options
// and help, and the window's controls take them from here; a new setting is a new row.
#pragma once
#include "model/project.h"
#include "model/reason_texts.h"
#include "session/paramfile.h"

#include <QString>
#include <climits>
#include <variant>
#include <vector>

using TSettingValue = std::variant<bool, int, TColor, QString>;

// How a setting's text reads, in the file and on the command line.
enum class TSettingKind : uint8_t {
  flag,         // "0" or "1"; any other text in the file leaves it as it was
  number,       // an integer, brought within the setting's range
  choice,       // one of the integers of the range, written as such; any other text leaves it
  colour,       // the colour's signed decimal value
  text,         // a line of text
  digits,       // a text of digits, "0" for anything else
  integerText,  // a text that converts to an integer when it is not empty
};

// What a setting belongs to: the timeline (its length, which the key frames and the frame
// table follow) or the whole film (what is drawn over every frame, how a trace follows).
enum class TSettingScope : uint8_t { film, timeline };

struct TFilmSetting {
  const char* name;  // as messages and the tests name it
  TSettingKind kind;
  int low = INT_MIN, high = INT_MAX;  // the values a number or a choice takes
  TSettingValue (*get)(const TProject&);
  void (*set)(TProject&, const TSettingValue&);
  // Its place in the parameter file: a section and the line within it (1 is the one after
  // the header), and a key of our block ("zoom"), either or both. For a text, the block
  // keeps what the section's code page cannot hold, and applies only while the section
  // still holds what was written there.
  TParamSection section{};
  int line = 0;
  const char* blockKey = nullptr;
  bool writtenOnlyWhenSet = false;  // in the block only when not `unset`; a file without it reads `unset`
  int unset = 0;
  const char* option = nullptr;  // the renderer's option, and the field of its value (1: the first)
  int optionField = 0;
  const char* control = nullptr;  // the window's control, by its object name
  bool undone = true;             // undo and the question about unsaved work keep it
  // How the history names a step that changes it ("position de la légende"); rows that
  // change together share one.
  TReasonText stepName{-1, nullptr};
  const char* page = nullptr;     // the window's page the control is on, by its object name
  bool shownAtOnce = true;        // the window draws the frame again when it changes
  TSettingScope scope = TSettingScope::film;
  // The renderer's help line that gives the range: its text number and French, its %1, %2...
  // the lows, then the highs, of the settings it names (SettingHelp).
  int helpText = -1;
  const char* helpFrench = nullptr;
  // What a change moves besides the value, once it is set (`before` is the value it had).
  void (*moves)(TProject& project, const TSettingValue& before) = nullptr;

  bool InSection() const { return line > 0; }
  // Read and written by the setting table's rows in the file, not by the timeline's own.
  bool InSettingSections() const { return InSection() && scope == TSettingScope::film; }
};

// Every setting; the film's in the order the parameter file writes their sections.
const std::vector<TFilmSetting>& FilmSettings();
// The setting named so; throws std::out_of_range for a name the table lacks.
const TFilmSetting& FilmSetting(const char* name);

// The setting's value as the file writes it in its section (Windows-1252).
QByteArray SettingFileText(const TFilmSetting& setting, const TProject& project);
// A number within the setting's range.
int WithinRange(const TFilmSetting& setting, int value);
