// AVI services that fail at a chosen step, over the real ones, for the export's tests.
#pragma once
#include "export/avi_services.h"

extern "C" {
#include <libavutil/error.h>
}

#include <cerrno>

// Stands in front of another IAviServices and turns one chosen step into an I/O error, while the
// other calls pass through. FailAt arms the step; the five calls that can fail go through Fails,
// which logs the call and decides, and the remaining ones log themselves and forward. The log, the
// remembered raw stream and the flag for a simulated failure are the state shared between calls.
// LastError reads that flag to choose between its own message and the real one.
enum class TAviStep { none, fileOpen, createStream, makeCompressedStream, setFormat, write };

// Wraps real services: the chosen step fails without reaching them (a write fails at
// one sample), and every call is recorded, so tests see what is released and in what order.
class TFaultyAviServices final : public IAviServices {
public:
  explicit TFaultyAviServices(IAviServices& real) : real(real) {}
  // Stays armed until the next FailAt, so a repeated step fails again. The sample matters for
  // write only, and the call log is not cleared.
  void FailAt(TAviStep step, int sample = 0) {
    failing = step;
    failingSample = sample;
  }
  // "FileInit", "FileOpen", ..., "StreamWrite 3", ..., "StreamRelease raw",
  // "StreamRelease compressed", "FileRelease", "FileExit".
  const QStringList& Calls() const { return calls; }

  void FileInit() override;
  int FileOpen(TAviFile*& file, const QString& name) override;
  int FileCreateStream(TAviFile* file, TAviStream*& raw, const TAviStreamInfo& info) override;
  int SaveOptions(const TCodecOptions& chosen, TCodecOptions* options) override;
  int MakeCompressedStream(TAviStream*& compressed, TAviStream* raw, const TCodecOptions& options) override;
  int StreamSetFormat(TAviStream* stream, int position, const void* format, int32_t formatSize) override;
  int StreamWrite(TAviStream* stream, int start, int samples, const void* buffer, int32_t bufferSize,
                  int flags) override;
  void SaveOptionsFree(TCodecOptions* options) override;
  int StreamRelease(TAviStream* stream) override;
  int FileRelease(TAviFile* file) override;
  void FileExit() override;
  QString LastError() const override;

private:
  bool Fails(TAviStep step, const QString& call);

  // Held by reference, so the wrapped services must outlive this object.
  IAviServices& real;
  TAviStep failing = TAviStep::none;
  int failingSample = 0;
  QStringList calls;
  // Latest stream from FileCreateStream, kept only to tell raw from compressed when streams are
  // released.
  TAviStream* raw = nullptr;
  // Outcome of the latest call that went through Fails; releases and the other calls leave it as
  // it is.
  bool simulated = false;
};

inline bool TFaultyAviServices::Fails(TAviStep step, const QString& call) {
  calls << call;
  // A write is matched on its start: with failingSample 3, "StreamWrite 3" fails, while a write of
  // several samples starting at 2 passes.
  simulated = failing == step &&
              (step != TAviStep::write || call == QStringLiteral("StreamWrite %1").arg(failingSample));
  return simulated;
}

inline void TFaultyAviServices::FileInit() {
  calls << QStringLiteral("FileInit");
  real.FileInit();
}

inline int TFaultyAviServices::FileOpen(TAviFile*& file, const QString& name) {
  // Cleared first, so a simulated failure hands back null rather than a stale pointer.
  file = nullptr;
  if (Fails(TAviStep::fileOpen, QStringLiteral("FileOpen"))) return AVERROR(EIO);
  return real.FileOpen(file, name);
}

inline int TFaultyAviServices::FileCreateStream(TAviFile* file, TAviStream*& rawStream, const TAviStreamInfo& info) {
  rawStream = nullptr;
  if (Fails(TAviStep::createStream, QStringLiteral("FileCreateStream"))) return AVERROR(EIO);
  const int rc = real.FileCreateStream(file, rawStream, info);
  // Noted before the result is returned, whatever rc is; a simulated failure returns earlier and
  // leaves the previous value.
  raw = rawStream;
  return rc;
}

inline int TFaultyAviServices::SaveOptions(const TCodecOptions& chosen, TCodecOptions* options) {
  calls << QStringLiteral("SaveOptions");
  return real.SaveOptions(chosen, options);
}

inline int TFaultyAviServices::MakeCompressedStream(TAviStream*& compressed, TAviStream* rawStream,
                                                    const TCodecOptions& options) {
  compressed = nullptr;
  if (Fails(TAviStep::makeCompressedStream, QStringLiteral("MakeCompressedStream"))) return AVERROR(EIO);
  return real.MakeCompressedStream(compressed, rawStream, options);
}

inline int TFaultyAviServices::StreamSetFormat(TAviStream* stream, int position, const void* format,
                                               int32_t formatSize) {
  // Fails at whichever position is given; the position only shows in the log.
  if (Fails(TAviStep::setFormat, QStringLiteral("StreamSetFormat %1").arg(position))) return AVERROR(EIO);
  return real.StreamSetFormat(stream, position, format, formatSize);
}

inline int TFaultyAviServices::StreamWrite(TAviStream* stream, int start, int samples, const void* buffer,
                                           int32_t bufferSize, int flags) {
  if (Fails(TAviStep::write, QStringLiteral("StreamWrite %1").arg(start))) return AVERROR(EIO);
  return real.StreamWrite(stream, start, samples, buffer, bufferSize, flags);
}

inline void TFaultyAviServices::SaveOptionsFree(TCodecOptions* options) {
  calls << QStringLiteral("SaveOptionsFree");
  real.SaveOptionsFree(options);
}

inline int TFaultyAviServices::StreamRelease(TAviStream* stream) {
  calls << (stream == raw ? QStringLiteral("StreamRelease raw") : QStringLiteral("StreamRelease compressed"));
  // Forgotten once released, so a later stream at the same address is not logged as raw.
  if (stream == raw) raw = nullptr;
  return real.StreamRelease(stream);
}

inline int TFaultyAviServices::FileRelease(TAviFile* file) {
  calls << QStringLiteral("FileRelease");
  return real.FileRelease(file);
}

inline void TFaultyAviServices::FileExit() {
  calls << QStringLiteral("FileExit");
  real.FileExit();
}

inline QString TFaultyAviServices::LastError() const {
  // Names the last logged call, so ask right after the failure: a release in between would be
  // named instead.
  return simulated ? QStringLiteral("Panne simulée à « %1 »").arg(calls.isEmpty() ? QString() : calls.last())
                   : real.LastError();
}
