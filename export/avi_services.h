// The AVI file services the export calls, one operation per step and in the order it
// takes them (FileInit ... FileExit), each result 0 on success, and our implementation
// over FFmpeg.
#pragma once
#include "export/codec_options.h"

#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>

constexpr uint32_t FourCC(char a, char b, char c, char d) {
  return uint32_t(uint8_t(a)) | uint32_t(uint8_t(b)) << 8 | uint32_t(uint8_t(c)) << 16 | uint32_t(uint8_t(d)) << 24;
}
constexpr uint32_t kStreamTypeVideo = FourCC('v', 'i', 'd', 's');
constexpr int kAviKeyFrame = 0x10;  // sample flag
constexpr int kOfferKeyFrames = 1;  // codec dialog flags
constexpr int kOfferDataRate = 2;

struct TAviRect {
  int32_t left, top, right, bottom;
};

// The stream information a video stream is made with (the 140-byte AVISTREAMINFOA).
struct TAviStreamInfo {
  uint32_t fccType = 0;
  uint32_t fccHandler = 0;
  uint32_t dwFlags = 0;
  uint32_t dwCaps = 0;
  uint16_t wPriority = 0;
  uint16_t wLanguage = 0;
  uint32_t dwScale = 0;
  uint32_t dwRate = 0;  // frames per dwScale seconds
  uint32_t dwStart = 0;
  uint32_t dwLength = 0;
  uint32_t dwInitialFrames = 0;
  uint32_t dwSuggestedBufferSize = 0;
  uint32_t dwQuality = 0;
  uint32_t dwSampleSize = 0;
  TAviRect rcFrame{};
  uint32_t dwEditCount = 0;
  uint32_t dwFormatChangeCount = 0;
  char szName[64] = {};
};
static_assert(sizeof(TAviStreamInfo) == 140);
static_assert(offsetof(TAviStreamInfo, dwScale) == 20 && offsetof(TAviStreamInfo, dwRate) == 24);
static_assert(offsetof(TAviStreamInfo, dwSuggestedBufferSize) == 40 && offsetof(TAviStreamInfo, rcFrame) == 52);

// Handles the services give out; each one is given back through its release operation.
class TAviFile {
public:
  virtual ~TAviFile() = default;
};
class TAviStream {
public:
  virtual ~TAviStream() = default;
};

// Where the export's messages go.
class IAviDialogs {
public:
  virtual ~IAviDialogs() = default;
  virtual void ShowMessage(const QString& text) = 0;
};

class IAviServices {
public:
  virtual ~IAviServices() = default;
  virtual void FileInit() = 0;
  // Creates the file, replacing an existing one.
  virtual int FileOpen(TAviFile*& file, const QString& name) = 0;
  // The video stream, with the rate dwRate / dwScale and the frame rectangle's size.
  virtual int FileCreateStream(TAviFile* file, TAviStream*& raw, const TAviStreamInfo& info) = 0;
  // Fills the options record with the codec chosen before the export began; 1 when filled.
  virtual int SaveOptions(const TCodecOptions& chosen, TCodecOptions* options) = 0;
  virtual int MakeCompressedStream(TAviStream*& compressed, TAviStream* raw, const TCodecOptions& options) = 0;
  // format: a 24-bit BITMAPINFOHEADER (bottom-up, uncompressed) of the stream's size.
  virtual int StreamSetFormat(TAviStream* stream, int position, const void* format, int32_t formatSize) = 0;
  // One sample: the pixel rows of the format, bottom row first. A compressed stream places
  // its key frames as its options say, whatever flags ask, as a codec does.
  virtual int StreamWrite(TAviStream* stream, int start, int samples, const void* buffer, int32_t bufferSize,
                          int flags) = 0;
  virtual void SaveOptionsFree(TCodecOptions* options) = 0;
  // Releasing a compressed stream writes what its encoder still holds. The handle is gone
  // either way; the result (0 on success) tells whether what it still had to write got
  // written.
  virtual int StreamRelease(TAviStream* stream) = 0;
  // The file is complete on disk once it and its streams are released; the last of these
  // releases writes the index and closes the file, and its result says whether that worked.
  virtual int FileRelease(TAviFile* file) = 0;
  virtual void FileExit() = 0;
  // What the last failing operation was doing and why.
  virtual QString LastError() const = 0;
};

// The services over FFmpeg: AVI muxer (OpenDML indexes past 1 GB), the encoders of
// OfferedEncoders(), pts = sample number in a time base of dwScale / dwRate.
// FFmpeg's own log is silenced from FileInit to FileExit: reasons go to LastError().
class TFfmpegAviServices final : public IAviServices {
public:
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
  QString LastError() const override { return lastError; }

private:
  int Fail(int code, const QString& what);

  QString lastError;
  int savedLogLevel = 0;
};
