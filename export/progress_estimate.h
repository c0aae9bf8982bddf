// How far work done frame by frame is, and the time it still needs at the pace kept so
// far: the window's progress line during an export and vialu-render's say the same.
#pragma once
#include <QString>
#include <optional>

// The pace is read from this many frames on; the first ones carry the start's costs.
constexpr int kFramesBeforeEstimate = 2;

// Seconds still needed for total frames once done of them took elapsed seconds, rounded
// up; 0 once all are done. None while too few frames are done or no time has passed.
std::optional<int> SecondsLeft(int done, int total, double elapsedSeconds);

// "0:42", "12:05", "1:02:09".
QString ClockText(int seconds);
