#include "export/avi_export.h"

#include "export/bmp_export.h"
#include "export/replacement.h"
#include "model/errors.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

int AviRateForCipsIndex(int index) {
  static constexpr std::array<int, 7> rates = {10, 12, 15, 20, 24, 25, 30};
  return index >= 0 && index < int(rates.size()) ? rates[size_t(index)] : 0;
}

int ReleaseAviResources(TAviResources& r, IAviServices& services) {
  int first = 0;
  const auto keep = [&first](int rc) {
    if (first == 0) first = rc;
  };
  if (r.options) services.SaveOptionsFree(r.options);
  r.options = nullptr;
  r.header = {};
  r.pixels = {};
  r.streamInfo.reset();
  if (r.rawStream) keep(services.StreamRelease(std::exchange(r.rawStream, nullptr)));
  if (r.compressedStream) keep(services.StreamRelease(std::exchange(r.compressedStream, nullptr)));
  if (r.file) keep(services.FileRelease(std::exchange(r.file, nullptr)));
  services.FileExit();
  return first;
}

QString AviFailureText(const TAviExportResult& result, const QString& outputName) {
  return QStringLiteral("%1\n\n%2 : %3").arg(result.message, outputName, result.reason);
}

namespace {

// Writes the film's frames on a thread of its own: the caller hands over frame n, turned
// into the stream's rows as it is copied out of the viewport (the 24-bit conversion costs
// what a plain copy does), and composes the next ones while frame n is encoded and
// written. Two frames can wait, so the writer finds the next one ready when it is done;
// they go out in the order they were handed over.
class TFrameWriter {
public:
  TFrameWriter(IAviServices& services, TAviStream* stream, uint32_t imageSize)
      : services(services), stream(stream), imageSize(imageSize), thread([this] { Work(); }) {}
  ~TFrameWriter() {
    {
      const std::lock_guard lock(mutex);
      ending = true;
    }
    changed.notify_all();
    thread.join();
  }
  TFrameWriter(const TFrameWriter&) = delete;
  TFrameWriter& operator=(const TFrameWriter&) = delete;

  // Hands over frame n once a slot is free; false (and nothing handed over) when a write
  // has failed. header receives the frame format.
  bool Hand(int n, const QImage& frame, uint8_t* header) {
    std::unique_lock lock(mutex);
    changed.wait(lock, [this] { return waiting < kSlots || Stopped(); });
    if (Stopped()) return false;
    TSlot& slot = held[(first + waiting) % kSlots];
    // The writer reads only the slots handed over: this one is the caller's until then.
    lock.unlock();
    slot.rows.resize(imageSize);
    FillDib24(frame, header, slot.rows.data());
    slot.frame = n;
    lock.lock();
    ++waiting;
    lock.unlock();
    changed.notify_all();
    return true;
  }
  // Waits for the frames handed over; the frame whose write failed, or -1. What the
  // thread threw goes on up from here.
  int Finish() {
    std::unique_lock lock(mutex);
    changed.wait(lock, [this] { return (waiting == 0 && !writing) || Stopped(); });
    changed.wait(lock, [this] { return !writing; });
    if (error) std::rethrow_exception(std::exchange(error, nullptr));
    return failed;
  }

private:
  static constexpr int kSlots = 2;
  struct TSlot {
    std::vector<uint8_t> rows;
    int frame = -1;
  };

  bool Stopped() const { return failed >= 0 || error != nullptr; }

  void Work() {
    std::unique_lock lock(mutex);
    for (;;) {
      changed.wait(lock, [this] { return waiting > 0 || ending; });
      if (waiting == 0 || Stopped()) return;
      TSlot& slot = held[first];
      writing = true;
      lock.unlock();
      bool written = false;
      std::exception_ptr thrown;
      try {
        written = services.StreamWrite(stream, slot.frame, 1, slot.rows.data(), int32_t(imageSize),
                                       kAviKeyFrame) == 0;
      } catch (...) {
        thrown = std::current_exception();
      }
      lock.lock();
      writing = false;
      if (thrown)
        error = thrown;
      else if (!written)
        failed = slot.frame;
      first = (first + 1) % kSlots;
      --waiting;
      // After a failure nothing more is written: the frames still waiting are dropped.
      if (Stopped()) waiting = 0;
      changed.notify_all();
    }
  }

  IAviServices& services;
  TAviStream* const stream;
  const uint32_t imageSize;
  std::mutex mutex;
  std::condition_variable changed;
  TSlot held[kSlots];
  int first = 0;    // the slot the writer takes next
  int waiting = 0;  // frames handed over and not yet written, from first on
  bool writing = false;
  int failed = -1;  // the frame whose write failed
  std::exception_ptr error;
  bool ending = false;
  std::thread thread;  // last: starts once the rest is made
};

TAviExportResult Run(const TAviExportJob& job, IAviServices& services, IAviDialogs& dialogs, TAviResources& r) {
  // Shows the failing step's message with the file's name and the reason.
  auto report = [&](const QString& message, const QString& reason) {
    const TAviExportResult result{false, message, reason};
    dialogs.ShowMessage(AviFailureText(result, job.outputName));
    return result;
  };
  auto fail = [&](const QString& message) {
    const TAviExportResult result = report(message, services.LastError());
    ReleaseAviResources(r, services);
    return result;
  };

  // The film goes to a temporary file, renamed over the target once whole: a failure
  // leaves an earlier film as it was.
  TFileReplacement output(job.outputName);
  if (const int error = output.Create()) {
    const TAviExportResult result = report(kAviCreateFailed, QStringLiteral("Création du fichier : ") + SystemErrorText(error));
    ReleaseAviResources(r, services);
    return result;
  }
  if (services.FileOpen(r.file, output.Path()) != 0) return fail(kAviCreateFailed);

  const QImage& frame = job.viewport->Image();
  const TDibSizes sizes = MeasureDib24(frame);
  r.header.assign(sizes.headerSize, 0);
  r.pixels.assign(sizes.imageSize, 0);
  FillDib24(frame, r.header.data(), r.pixels.data());

  r.streamInfo = std::make_unique<TAviStreamInfo>();
  TAviStreamInfo& info = *r.streamInfo;
  info.fccType = kStreamTypeVideo;
  info.dwScale = 1;
  info.dwRate = uint32_t(job.rate);
  info.dwSuggestedBufferSize = sizes.imageSize;
  info.rcFrame = {0, 0, frame.width(), frame.height()};
  // FillDib24 gives the header compression 0 (uncompressed RGB), as the stream expects.
  if (services.FileCreateStream(r.file, r.rawStream, info) != 0) return fail(kAviStreamFailed);

  TCodecOptions options{};
  r.options = &options;
  services.SaveOptions(dialogs, kOfferKeyFrames | kOfferDataRate, r.options);
  if (services.MakeCompressedStream(r.compressedStream, r.rawStream, options) != 0) return fail(kAviCompressFailed);
  if (services.StreamSetFormat(r.compressedStream, 1, r.header.data(), int32_t(sizes.headerSize)) != 0)
    return fail(kAviFormatFailed);

  int failed = -1;
  {
    TFrameWriter writer(services, r.compressedStream, sizes.imageSize);
    int composed = -1;
    for (int n = 0; n <= job.lastFrame; ++n) {
      job.composeFrame(composed = n);
      if (!writer.Hand(n, frame, r.header.data())) break;
    }
    failed = writer.Finish();
    // The next frame may be composed already: the window goes back to the one that failed.
    if (failed >= 0 && composed != failed) job.composeFrame(failed);
  }
  if (failed >= 0) return fail(kAviCreateFailed);
  // The end of the film (the frames the encoder held back, the index) is written here.
  if (ReleaseAviResources(r, services) != 0) return report(kAviCreateFailed, services.LastError());
  if (const int error = output.Commit())
    return report(kAviCreateFailed, QStringLiteral("Mise en place du fichier : ") + SystemErrorText(error));
  return {true, {}, {}};
}

}  // namespace

TAviExportResult ExportAvi(const TAviExportJob& job, IAviServices& services, IAviDialogs& dialogs,
                           TAviResources& resources) {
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
