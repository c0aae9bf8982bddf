/*
 * Turns a run of composed frames into a film through an IAviServices, and words the failures for
 * the user. ExportAvi starts the services and hands over to Run, which opens the file, the raw
 * stream and the compressed stream in that order, sets the format, then writes the frames. What
 * Run acquires goes into the caller's TAviResources, so ReleaseAviResources can free it after a
 * failure, an exception or a finished film. The text AviFailureText builds is taken apart again by
 * AviFailureInLanguage.
 */
#include "export/avi_export.h"

#include "export/bmp_export.h"
#include "export/frame_queue.h"
#include "model/errors.h"
#include "model/reason_texts.h"
#include "model/replacement.h"

#include <array>
#include <utility>
#include <vector>

// Index 5 gives 25; -1 or 7 gives 0, a rate that TFfmpegAviServices::FileCreateStream refuses.
int AviRateForCipsIndex(int index) {
  static constexpr std::array<int, 7> rates = {10, 12, 15, 20, 24, 25, 30};
  return index >= 0 && index < int(rates.size()) ? rates[size_t(index)] : 0;
}

int ReleaseAviResources(TAviResources& r, IAviServices& services) {
  int first = 0;
  // Later releases still run after an error, but only the first code is kept: -5 then -28 returns
  // -5.
  const auto keep = [&first](int rc) {
    if (first == 0) first = rc;
  };
  if (r.options) services.SaveOptionsFree(&*r.options);
  r.options.reset();
  r.header = {};
  r.pixels = {};
  r.streamInfo.reset();
  // Each pointer is nulled before its release, so a second call finds nothing to release twice.
  if (r.rawStream) keep(services.StreamRelease(std::exchange(r.rawStream, nullptr)));
  if (r.compressedStream) keep(services.StreamRelease(std::exchange(r.compressedStream, nullptr)));
  // With the FFmpeg services the file is by now the muxer's last holder, so this release writes
  // the index and closes the file.
  if (r.file) keep(services.FileRelease(std::exchange(r.file, nullptr)));
  services.FileExit();
  return first;
}

QString AviFailureText(const TAviExportResult& result, const QString& outputName) {
  return result.message + QStringLiteral("\n\n") + Said(film_reason::kStep, {outputName, result.reason});
}

// Works by matching prefixes, so the French constants must stay those the text was built from. A
// text that starts with no known step comes back unchanged.
QString AviFailureInLanguage(const QString& text, const QString& outputName, const TTextTable& texts) {
  const auto txt = [&texts](int n, const QString& french) {
    // An empty table entry falls back to the French wording.
    return texts[size_t(n)].isEmpty() ? french : texts[size_t(n)];
  };
  QString head, tail;
  if (text.startsWith(kAviCreateFailed)) {
    head = txt(170, kAviCreateFailedHead) + '\n' + txt(171, kAviCreateFailedAdvice);
    tail = text.mid(kAviCreateFailed.size());
  } else {
    for (const QString& step : {kAviStreamFailed, kAviCompressFailed, kAviFormatFailed})
      if (text.startsWith(step)) {
        // The part between the quotes is the call's name: "Erreur dans 'AVIMakeCompressedStream'"
        // yields AVIMakeCompressedStream, put into the translated sentence.
        head = WithArguments(txt(172, kAviStepFailed), {step.section('\'', 1, 1)});
        tail = text.mid(step.size());
      }
    if (head.isEmpty()) return text;
  }
  // The file's name as it is, the reason in the table's language.
  const QString file = QStringLiteral("\n\n") + Said(film_reason::kStep, {outputName, QString()});
  // Without the expected file paragraph, only the head is translated and the rest is kept as it
  // is.
  if (!tail.startsWith(file)) return head + tail;
  const QStringList reason = TranslatedArguments({tail.mid(file.size())}, texts);
  return head + QStringLiteral("\n\n") +
         WithArguments(txt(film_reason::kStep.text, Said(film_reason::kStep)), {outputName, reason[0]});
}

namespace {

TAviExportResult Run(const TAviExportJob& job, IAviServices& services, IAviDialogs& dialogs, TAviResources& r) {
  // Shows the failing step's message with the file's name and the reason.
  auto report = [&](const QString& message, const QString& reason) {
    TAviExportResult result{false, message, reason};
    dialogs.ShowMessage(AviFailureText(result, job.outputName));
    return result;
  };
  auto failWith = [&](const QString& message, const QString& reason) {
    TAviExportResult result = report(message, reason);
    ReleaseAviResources(r, services);
    return result;
  };
  // LastError is read before failWith releases anything, since a failing release can replace it.
  auto fail = [&](const QString& message) { return failWith(message, services.LastError()); };

  // The film goes to a temporary file, renamed over the target once whole: a failure
  // leaves an earlier film as it was.
  TFileReplacement output(job.outputName, job.replace);
  if (const int error = output.Create())
    return failWith(kAviCreateFailed,
                    Said(film_reason::kStep, {Said(film_reason::kAviCreateFile), SystemErrorText(error)}));
  if (services.FileOpen(r.file, output.Path()) != 0) return fail(kAviCreateFailed);

  const QImage& frame = job.viewport->Image();
  // Measured once for the whole film: the viewport must keep this size, as each later frame is
  // filled into rows of sizes.imageSize bytes.
  const TDibSizes sizes = MeasureDib24(frame);
  r.header.assign(sizes.headerSize, 0);
  r.pixels.assign(sizes.imageSize, 0);
  FillDib24(frame, r.header.data(), r.pixels.data());

  r.streamInfo = std::make_unique<TAviStreamInfo>();
  TAviStreamInfo& info = *r.streamInfo;
  info.fccType = kStreamTypeVideo;
  info.dwScale = 1;
  // Rate over scale is frames per second: 25 over 1 makes a time base of 1/25 s.
  info.dwRate = uint32_t(job.rate);
  info.dwSuggestedBufferSize = sizes.imageSize;
  info.rcFrame = {0, 0, frame.width(), frame.height()};
  // FillDib24 gives the header compression 0 (uncompressed RGB), as the stream expects.
  if (services.FileCreateStream(r.file, r.rawStream, info) != 0) return fail(kAviStreamFailed);

  TCodecOptions& options = r.options.emplace();
  services.SaveOptions(job.codec, &options);
  if (services.MakeCompressedStream(r.compressedStream, r.rawStream, options) != 0) return fail(kAviCompressFailed);
  // Must come before the first StreamWrite, which the FFmpeg services refuse until the format is
  // set; they also write the file's header here.
  if (services.StreamSetFormat(r.compressedStream, 1, r.header.data(), int32_t(sizes.headerSize)) != 0)
    return fail(kAviFormatFailed);

  // Each frame is turned into the stream's rows as it leaves the viewport (the 24-bit
  // conversion costs what a plain copy does), then encoded and written on the queue's
  // thread while the next ones are composed.
  const int failed = WriteFramesInOrder(
      job.firstFrame, job.lastFrame, job.composeFrame,
      [&](int, std::vector<uint8_t>& rows) {
        rows.resize(sizes.imageSize);
        FillDib24(frame, r.header.data(), rows.data());
      },
      [&](int n, const std::vector<uint8_t>& rows) {
        // Samples count from 0 whatever the first frame: frames 10 to 12 become samples 0 to 2.
        return services.StreamWrite(r.compressedStream, n - job.firstFrame, 1, rows.data(), int32_t(sizes.imageSize),
                                    kAviKeyFrame) == 0;
      });
  if (failed >= 0) return fail(kAviCreateFailed);
  // The end of the film (the frames the encoder held back, the index) is written here.
  if (ReleaseAviResources(r, services) != 0) return report(kAviCreateFailed, services.LastError());
  // Only after the release, which writes the film's end: committing sooner would put an incomplete
  // file in place.
  if (const int error = output.Commit())
    return report(kAviCreateFailed,
                  Said(film_reason::kStep, {Said(film_reason::kAviPlaceFile), SystemErrorText(error)}));
  return {true, {}, {}};
}

}  // namespace

TAviExportResult ExportAvi(const TAviExportJob& job, IAviServices& services, IAviDialogs& dialogs,
                           TAviResources& resources) {
  // Paired with the FileExit in ReleaseAviResources, which Run reaches on each of its returns and
  // the catch below on an exception.
  services.FileInit();
  try {
    return Run(job, services, dialogs, resources);
  } catch (...) {
    ReleaseAviResources(resources, services);
    throw;
  }
}

TAviExportResult ExportAvi(const TAviExportJob& job, IAviServices& services, IAviDialogs& dialogs) {
  TAviResources resources;
  return ExportAvi(job, services, dialogs, resources);
}
