// The film's length and frame rate: the total frame count kept within what the frame
// table holds and "ss:ii" can show, the frame rate an entry of the frame-rate list
// names, and the playback timer's pace.
#pragma once
#include "model/project.h"

#include <QString>
#include <array>

constexpr int kMinTotalFrames = 1;  // a film has at least frames 0 and 1

// The longest film at a frame rate: within the frame table (kMaxTotalFrames) and short
// of 100 seconds, since "ss:ii" keeps two digits of seconds (1000 frames at 10 per
// second would read "00:00"). Every path that sets the total frame count goes through
// ClampTotal, so the duration shown always reads back as the total.
int MaxTotalFrames(int framesPerSecond);
// A total frame count brought within kMinTotalFrames and MaxTotalFrames(framesPerSecond).
int ClampTotal(qint64 total, int framesPerSecond);

// Total frame count step longer (one second: step = frames per second; one frame:
// step = 1), at most MaxTotalFrames(framesPerSecond).
int LengthenTotal(int total, int step, int framesPerSecond);
// Total frame count step shorter; a count that would not stay above 0 becomes 1.
int ShortenTotal(int total, int step, int framesPerSecond);

// A frame rate written as a decimal number. Throws EConvertError when it is not an
// integer, EVialuError when not one of kFrameRates.
int FrameRateOfText(const QString& text);
// The frame rate in the first two characters of a frame-rate entry ("25 images/secondes").
// Throws EConvertError when they are not an integer, EVialuError when not one of kFrameRates.
int FrameRateOfEntry(const QString& entry);

// Milliseconds between two frames of playback: 1000 div frames per second.
// Throws EVialuError when the rate is not one of kFrameRates.
int TimerInterval(int framesPerSecond);

// A new frame rate: the duration text keeps its value, so the total frame count follows
// it (within its bounds), and the key frames are reset to frame 0 and the new total.
void ChangeFrameRate(TProject& project, int framesPerSecond, const QString& duration);
