// The AVI export: opens the file and its stream with the codec chosen beforehand, writes
// frames 0 to N as the session composes them, and releases everything on every way out.
#pragma once
#include "export/avi_services.h"
#include "model/errors.h"
#include "model/language_table.h"
#include "model/replacement.h"
#include "render/surface.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The failing steps' messages, from the parts the window translates (texts 170 to 172).
inline const QString kAviCreateFailedHead = QStringLiteral("Erreur création AVI");
inline const QString kAviCreateFailedAdvice = QStringLiteral("Faites une suite d'images");
inline const QString kAviStepFailed = QStringLiteral("Erreur dans '%1'");
inline const QString kAviCreateFailed = kAviCreateFailedHead + '\n' + kAviCreateFailedAdvice;
inline const QString kAviStreamFailed = WithArguments(kAviStepFailed, {QStringLiteral("AVIFileCreateStream")});
inline const QString kAviCompressFailed = WithArguments(kAviStepFailed, {QStringLiteral("AVIMakeCompressedStream")});
inline const QString kAviFormatFailed = WithArguments(kAviStepFailed, {QStringLiteral("AviStreamSetFormat")});

// Frames per second of the film for the frame-rate list's selected index; 0 when none.
int AviRateForCipsIndex(int index);

// What one export holds, each member empty until acquired; released in this order.
struct TAviResources {
  // The options record, once it is about to be filled. Held here, not on the export's
  // stack, so an error that unwinds the export can never leave it released after its end.
  std::optional<TCodecOptions> options;
  std::vector<uint8_t> header;  // the frame format's BITMAPINFOHEADER
  std::vector<uint8_t> pixels;  // one frame's pixel rows
  std::unique_ptr<TAviStreamInfo> streamInfo;
  TAviStream* rawStream = nullptr;
  TAviStream* compressedStream = nullptr;
  TAviFile* file = nullptr;
};

// Releases each member that is held, in order, then ends the AVI services (always).
// 0, or the first release's error: the last releases write the end of the film.
int ReleaseAviResources(TAviResources& resources, IAviServices& services);

struct TAviExportJob {
  QString outputName;                           // as AviOutputName made it
  int rate = 0;                                 // AviRateForCipsIndex
  int lastFrame = 0;                            // frames firstFrame to lastFrame are written, as the film's frames 0 on
  const TSurface* viewport = nullptr;           // read after each composition
  std::function<void(int frame)> composeFrame;  // sets the timeline to frame and draws it into viewport
  TReplace replace = TReplace::always;          // an existing outputName: replaced, or refused
  int firstFrame = 0;
  TCodecOptions codec{};  // the codec and its settings the film is compressed with
};

struct TAviExportResult {
  bool saved = false;
  QString message;  // the failing step's message; empty when saved
  QString reason;   // what failed and why, in French
};

// What a failure shows: the step's message, then a paragraph with the file and the reason.
QString AviFailureText(const TAviExportResult& result, const QString& outputName);
// A text AviFailureText made, in the table's language: the step's message, the reason.
QString AviFailureInLanguage(const QString& text, const QString& outputName, const TTextTable& texts);

// Runs the export into a temporary file beside outputName, renamed over it once the film
// is whole; any failure removes it and leaves an earlier file as it was. The failing
// step's message is shown through dialogs (AviFailureText) before the release; a failure
// met while the end of the film is written in the release is shown after it.
// Frames are composed and turned into rows on the caller's thread; each one is encoded
// and written on a thread of the export's own while the next ones are composed, in order.
// When the write of frame n fails, frame n is composed again if a later one was under
// way: the caller ends at n.
// An exception from composeFrame (or anything else) releases what is held and goes on up.
// resources is the caller's so that it can look at what is held while a message shows.
TAviExportResult ExportAvi(const TAviExportJob& job, IAviServices& services, IAviDialogs& dialogs,
                           TAviResources& resources);
TAviExportResult ExportAvi(const TAviExportJob& job, IAviServices& services, IAviDialogs& dialogs);
