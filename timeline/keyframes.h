// Camera key frames and the per-frame table interpolated from them.
#pragma once
#include "model/project.h"

#include <QStringList>

// Two key frames: frame 0 and the total frame count, both at scroll (0, 0).
void ResetKeyFrames(TProject& project);

// Moves the last key frame to the total frame count. Intermediate key frames at or
// past the new end are dropped, so the table stays sorted from frame 0 to the total.
void RetimeLastKeyFrameTable(TProject& project);
// Key frames as a film can play them, however they came (a file written by hand, a new
// duration): with retimeLabels, each label read again at the project's rate (one read
// before the file gave its rate); the first at frame 0; in time order, a key frame out of
// order giving way; at least two (one alone holds its place to the end; none: the reset
// pair); the last at the total frame count (RetimeLastKeyFrameTable).
void NormaliseKeyFrames(TProject& project, bool retimeLabels);

// First index k whose frame is not less than `frame` (Count when none).
int FirstKeyFrameAtOrAfter(const TKeyFrameTable& keys, int frame);

// Inserts a key frame at the timeline position with the current scroll; returns its
// index. Throws EVialuError when the table is full.
int InsertKeyFrame(TProject& project);

// Removes the first key frame at or after the timeline position.
void DeleteKeyFrame(TProject& project);

// Interpolates the key frames into the frame table and returns its lines for the
// hidden frame list: "n fx fy  fp".
void BuildFrameTable(TProject& project);
QStringList FrameTableLines(const TFrameTable& frames);

QStringList KeyFrameLabels(const TKeyFrameTable& keys);
