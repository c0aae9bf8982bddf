#include "export/avi_services.h"

#include "export/bmp_export.h"
#include "export/colour_convert.h"
#include "export/encoders.h"
#include "export/ffmpeg_owners.h"
#include "model/errors.h"
#include "model/native_path.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/cpu.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <QFile>
#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <optional>

using namespace film_reason;  // the failing steps this layer names

namespace {

// The muxer, shared by the file and its streams: it lives until the last of them is
// released, whatever their order, and then writes the index and closes the file.
struct TMuxer {
  std::unique_ptr<AVFormatContext, TFormatDeleter> format;
  bool headerWritten = false;
  // The end of the file: the index, the buffered bytes, the close. 0 or the first error:
  // on a full disk each of them can be the one that fails.
  int Finish() {
    int rc = 0;
    if (headerWritten) rc = av_write_trailer(format.get());
    headerWritten = false;
    if (AVIOContext* pb = format->pb) {
      avio_flush(pb);
      if (rc >= 0 && pb->error < 0) rc = pb->error;
      const int closed = avio_closep(&format->pb);
      if (rc >= 0 && closed < 0) rc = closed;
    }
    return rc;
  }
};

// Drops one holder of the muxer; the last one finishes the file. 0 or an FFmpeg error.
// Taken by value: the parameter is the holder dropped, so a count of 1 means no other.
int DropMuxer(std::shared_ptr<TMuxer> muxer) {  // NOLINT(performance-unnecessary-value-param)
  return muxer.use_count() == 1 ? muxer->Finish() : 0;
}

class TFfmpegAviFile final : public TAviFile {
public:
  explicit TFfmpegAviFile(std::shared_ptr<TMuxer> m) : muxer(std::move(m)) {}
  std::shared_ptr<TMuxer> muxer;
};

// What a raw stream and the stream compressing into it both know.
struct TVideoTrack {
  std::shared_ptr<TMuxer> muxer;
  AVStream* stream = nullptr;  // owned by the muxer's format context
  AVRational timeBase{};
  int width = 0, height = 0;
};

class TRawAviStream final : public TAviStream {
public:
  explicit TRawAviStream(TVideoTrack t) : track(std::move(t)) {}
  TVideoTrack track;
};

class TCompressedAviStream final : public TAviStream {
public:
  TVideoTrack track;
  std::unique_ptr<AVCodecContext, TCodecDeleter> encoder;
  bool converted = false;                                // the encoder takes a picture of its own format, not the rows
  std::optional<TYuvRange> ownConversion;                // 4:2:0 has a conversion of our own
  std::unique_ptr<SwsContext, TScalerDeleter> scaler;    // the other formats but BGR24
  std::unique_ptr<AVBufferPool, TPoolDeleter> pictures;  // what the scaler writes into
  std::unique_ptr<AVFrame, TFrameDeleter> source = std::unique_ptr<AVFrame, TFrameDeleter>(av_frame_alloc());
  std::unique_ptr<AVFrame, TFrameDeleter> picture = std::unique_ptr<AVFrame, TFrameDeleter>(av_frame_alloc());
  std::unique_ptr<AVPacket, TPacketDeleter> packet = std::unique_ptr<AVPacket, TPacketDeleter>(av_packet_alloc());
  uint32_t rowSize = 0, imageSize = 0;
  bool formatSet = false;
  int64_t nextSample = 0;
};

constexpr int kPictureAlign = 64;  // rows aligned for every SIMD width FFmpeg uses

// A step of the export and what went wrong in it, as one reason.
QString Step(const QString& step, const QString& detail) { return Said(kStep, {step, detail}); }
QString Step(const TReasonText& step, const QString& detail) { return Step(Said(step), detail); }

// The caller's pixel buffer, lent to FFmpeg for the length of one call: nothing to free.
void KeepBuffer(void*, uint8_t*) {}

}  // namespace

int TFfmpegAviServices::Fail(int code, const QString& what) {
  lastError = Said(kStep, {what, AvErrorText(code)});
  return code;
}

void TFfmpegAviServices::FileInit() {
  savedLogLevel = av_log_get_level();
  av_log_set_level(AV_LOG_QUIET);
  lastError.clear();
}

void TFfmpegAviServices::FileExit() { av_log_set_level(savedLogLevel); }

int TFfmpegAviServices::FileOpen(TAviFile*& file, const QString& name) {
  file = nullptr;
  const QByteArray path = NativePath(name);
  AVFormatContext* format = nullptr;
  int rc = avformat_alloc_output_context2(&format, nullptr, "avi", path.constData());
  if (rc < 0) return Fail(rc, Said(kAviPrepareFile));
  auto muxer = std::make_shared<TMuxer>();
  muxer->format.reset(format);
  rc = avio_open(&format->pb, path.constData(), AVIO_FLAG_WRITE);
  if (rc < 0) return Fail(rc, Said(kAviCreateFile));
  file = new TFfmpegAviFile(std::move(muxer));
  return 0;
}

int TFfmpegAviServices::FileCreateStream(TAviFile* file, TAviStream*& raw, const TAviStreamInfo& info) {
  raw = nullptr;
  auto* avi = dynamic_cast<TFfmpegAviFile*>(file);
  if (!avi) return Fail(AVERROR(EINVAL), Step(kAviCreateStream, Said(kAviUnknownFile)));
  if (info.fccType != kStreamTypeVideo) return Fail(AVERROR(EINVAL), Step(kAviCreateStream, Said(kAviVideoOnly)));
  if (info.dwScale == 0 || info.dwRate == 0 || info.dwScale > INT_MAX || info.dwRate > INT_MAX)
    return Fail(AVERROR(EINVAL),
                Step(kAviCreateStream, Said(kAviRate, {QString::number(info.dwRate), QString::number(info.dwScale)})));
  const int width = info.rcFrame.right - info.rcFrame.left, height = info.rcFrame.bottom - info.rcFrame.top;
  if (width <= 0 || height <= 0)
    return Fail(AVERROR(EINVAL),
                Step(kAviCreateStream, Said(kAviEmptyFrame, {QString::number(width), QString::number(height)})));
  if (avi->muxer->headerWritten || avi->muxer->format->nb_streams > 0)
    return Fail(AVERROR(EINVAL), Step(kAviCreateStream, Said(kAviStreamThere)));
  AVStream* stream = avformat_new_stream(avi->muxer->format.get(), nullptr);
  if (!stream) return Fail(AVERROR(ENOMEM), Said(kAviCreateStream));
  AVRational timeBase;
  av_reduce(&timeBase.num, &timeBase.den, info.dwScale, info.dwRate, INT_MAX);
  stream->time_base = timeBase;
  raw = new TRawAviStream({avi->muxer, stream, timeBase, width, height});
  return 0;
}

int TFfmpegAviServices::SaveOptions(const TCodecOptions& chosen, TCodecOptions* options) {
  if (!options) return 0;
  *options = chosen;
  return 1;
}

int TFfmpegAviServices::MakeCompressedStream(TAviStream*& compressed, TAviStream* raw, const TCodecOptions& options) {
  compressed = nullptr;
  auto* rawStream = dynamic_cast<TRawAviStream*>(raw);
  if (!rawStream) return Fail(AVERROR(EINVAL), Step(kAviCompression, Said(kAviUnknownStream)));
  const TEncoderInfo* info = FindOfferedEncoder(options.encoder);
  if (!info)
    return Fail(AVERROR_ENCODER_NOT_FOUND, Step(kAviCompression, Said(kAviEncoderNotOffered, {options.encoder})));
  const AVCodec* codec = avcodec_find_encoder_by_name(info->name.toLatin1().constData());

  auto stream = std::make_unique<TCompressedAviStream>();
  stream->track = rawStream->track;
  if (!stream->source || !stream->picture || !stream->packet) return Fail(AVERROR(ENOMEM), Said(kAviCompression));
  stream->encoder.reset(avcodec_alloc_context3(codec));
  AVCodecContext* encoder = stream->encoder.get();
  if (!encoder) return Fail(AVERROR(ENOMEM), Said(kAviCompression));
  encoder->width = stream->track.width;
  encoder->height = stream->track.height;
  encoder->time_base = stream->track.timeBase;
  encoder->framerate = av_inv_q(stream->track.timeBase);

  AVDictionary* settings = nullptr;
  TDictionaryGuard settingsGuard(&settings);
  ConfigureEncoder(*info, options, encoder, &settings);
  const int rc = avcodec_open2(encoder, codec, &settings);
  if (rc < 0)
    return Fail(rc, Said(kAviOpenEncoderSized,
                         {info->name, QString::number(encoder->width), QString::number(encoder->height)}));
  if (const AVDictionaryEntry* unknown = av_dict_get(settings, "", nullptr, AV_DICT_IGNORE_SUFFIX))
    return Fail(AVERROR_OPTION_NOT_FOUND,
                Step(Said(kAviOpenEncoder, {info->name}), Said(kAviOptionUnknown, {unknown->key})));
  compressed = stream.release();
  return 0;
}

int TFfmpegAviServices::StreamSetFormat(TAviStream* s, int /*position: one format for the whole video stream*/,
                                        const void* format, int32_t formatSize) {
  auto* stream = dynamic_cast<TCompressedAviStream*>(s);
  if (!stream) return Fail(AVERROR(EINVAL), Step(kAviStreamFormat, Said(kAviUnknownCompressed)));
  if (stream->formatSet) return Fail(AVERROR(EINVAL), Step(kAviStreamFormat, Said(kAviAlreadySet)));
  TBitmapInfoHeader header;
  if (!format || formatSize < int32_t(sizeof header))
    return Fail(AVERROR(EINVAL), Step(kAviStreamFormat, Said(kAviHeaderBytes, {QString::number(formatSize)})));
  std::memcpy(&header, format, sizeof header);
  const TVideoTrack& track = stream->track;
  if (header.biSize < sizeof header || header.biWidth != track.width || header.biHeight != track.height ||
      header.biPlanes != 1 || header.biBitCount != 24 || header.biCompression != 0)
    return Fail(
        AVERROR(EINVAL),
        QStringLiteral(
            "Format du flux : image %1 x %2 de %3 bits, compression %4 ; attendu %5 x %6 de 24 bits, non compressée")
            .arg(header.biWidth)
            .arg(header.biHeight)
            .arg(header.biBitCount)
            .arg(header.biCompression)
            .arg(track.width)
            .arg(track.height));
  stream->rowSize = DibRowSize(track.width);
  stream->imageSize = stream->rowSize * uint32_t(track.height);

  AVCodecContext* encoder = stream->encoder.get();
  stream->converted = encoder->pix_fmt != AV_PIX_FMT_BGR24;
  if (encoder->pix_fmt == AV_PIX_FMT_YUVJ420P) stream->ownConversion = TYuvRange::full;
  if (encoder->pix_fmt == AV_PIX_FMT_YUV420P) stream->ownConversion = TYuvRange::video;
  if (stream->converted && !stream->ownConversion) {
    // Threaded: a single-threaded BGR24 -> YUV conversion costs as much as the encoding.
    SwsContext* scaler = sws_alloc_context();
    stream->scaler.reset(scaler);
    if (!scaler) return Fail(AVERROR(ENOMEM), Step(kAviStreamFormat, Said(kColourConversion)));
    av_opt_set_int(scaler, "srcw", track.width, 0);
    av_opt_set_int(scaler, "srch", track.height, 0);
    av_opt_set_int(scaler, "src_format", AV_PIX_FMT_BGR24, 0);
    av_opt_set_int(scaler, "dstw", track.width, 0);
    av_opt_set_int(scaler, "dsth", track.height, 0);
    av_opt_set_int(scaler, "dst_format", encoder->pix_fmt, 0);
    av_opt_set_int(scaler, "sws_flags", SWS_BICUBIC, 0);
    av_opt_set_int(scaler, "threads", HelperThreads(), 0);
    const int rc = sws_init_context(scaler, nullptr, nullptr);
    if (rc < 0) return Fail(rc, Step(kAviStreamFormat, Said(kColourConversion)));
  }
  if (stream->converted) {
    const int pictureSize = av_image_get_buffer_size(encoder->pix_fmt, track.width, track.height, kPictureAlign);
    if (pictureSize < 0) return Fail(pictureSize, Step(kAviStreamFormat, Said(kWorkPicture)));
    stream->pictures.reset(av_buffer_pool_init(size_t(pictureSize), nullptr));
    if (!stream->pictures) return Fail(AVERROR(ENOMEM), Step(kAviStreamFormat, Said(kWorkPicture)));
  }

  AVStream* avStream = track.stream;
  int rc = avcodec_parameters_from_context(avStream->codecpar, encoder);
  if (rc < 0) return Fail(rc, Step(kAviStreamFormat, Said(kEncoderParameters)));
  avStream->time_base = encoder->time_base;

  AVFormatContext* muxer = track.muxer->format.get();
  AVDictionary* muxerOptions = nullptr;
  TDictionaryGuard muxerOptionsGuard(&muxerOptions);
  // Uncompressed rows arrive bottom row first, as a bottom-up DIB keeps them.
  av_dict_set(&muxerOptions, "flipped_raw_rgb", "1", 0);
  rc = avformat_write_header(muxer, &muxerOptions);
  if (rc < 0) return Fail(rc, Said(kAviWriteHeader));
  track.muxer->headerWritten = true;
  if (av_dict_count(muxerOptions) > 0)
    return Fail(AVERROR_OPTION_NOT_FOUND, Step(kAviWriteHeader, Said(kAviFormatOptionUnknown)));
  stream->formatSet = true;
  return 0;
}

namespace {

// Takes every packet the encoder has ready and writes it; 0 or an FFmpeg error.
int WriteReadyPackets(TCompressedAviStream& stream) {
  AVCodecContext* encoder = stream.encoder.get();
  AVPacket* packet = stream.packet.get();
  for (;;) {
    int rc = avcodec_receive_packet(encoder, packet);
    if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return 0;
    if (rc < 0) return rc;
    av_packet_rescale_ts(packet, encoder->time_base, stream.track.stream->time_base);
    packet->stream_index = stream.track.stream->index;
    rc = av_interleaved_write_frame(stream.track.muxer->format.get(), packet);
    if (rc < 0) return rc;
  }
}

// Lends the caller's rows to the source frame. The encoder of uncompressed frames takes
// them as they are, bottom row first, as the AVI keeps them (flipped_raw_rgb); the scaler
// and our own conversion read them from the top down.
int LendRows(TCompressedAviStream& stream, const void* buffer) {
  AVFrame* source = stream.source.get();
  const TVideoTrack& track = stream.track;
  source->buf[0] = av_buffer_create(static_cast<uint8_t*>(const_cast<void*>(buffer)), stream.imageSize, KeepBuffer,
                                    nullptr, AV_BUFFER_FLAG_READONLY);
  if (!source->buf[0]) return AVERROR(ENOMEM);
  source->format = AV_PIX_FMT_BGR24;
  source->width = track.width;
  source->height = track.height;
  uint8_t* rows = source->buf[0]->data;
  if (stream.converted) {
    source->data[0] = rows + size_t(stream.rowSize) * size_t(track.height - 1);
    source->linesize[0] = -int(stream.rowSize);
  } else {
    source->data[0] = rows;
    source->linesize[0] = int(stream.rowSize);
  }
  return 0;
}

// Converts the source into a picture of the encoder's format. Encoders may keep the last
// pictures (FFV1 its reference, frame threads their queue): each picture is a buffer of
// the pool, back in it once the encoder lets it go.
int Convert(TCompressedAviStream& stream) {
  AVFrame* picture = stream.picture.get();
  const AVPixelFormat format = stream.encoder->pix_fmt;
  av_frame_unref(picture);
  picture->buf[0] = av_buffer_pool_get(stream.pictures.get());
  if (!picture->buf[0]) return AVERROR(ENOMEM);
  const int rc = av_image_fill_arrays(picture->data, picture->linesize, picture->buf[0]->data, format,
                                      stream.track.width, stream.track.height, kPictureAlign);
  if (rc < 0) return rc;
  picture->format = format;
  picture->width = stream.track.width;
  picture->height = stream.track.height;
  // MPEG-video encoders take a fixed quality from each picture, not from the context.
  picture->quality = stream.encoder->global_quality;
  const AVFrame* source = stream.source.get();
  if (stream.ownConversion) {
    Bgr24ToYuv420(*stream.ownConversion, source->data[0], source->linesize[0], picture->width, picture->height,
                  {picture->data[0], picture->linesize[0]}, {picture->data[1], picture->linesize[1]},
                  {picture->data[2], picture->linesize[2]});
    return 0;
  }
  return sws_scale_frame(stream.scaler.get(), picture, source);
}

}  // namespace

int TFfmpegAviServices::StreamWrite(TAviStream* s, int start, int samples, const void* buffer, int32_t bufferSize,
                                    int /*flags: key frames are the encoder's*/) {
  auto* stream = dynamic_cast<TCompressedAviStream*>(s);
  if (!stream || !stream->formatSet)
    return Fail(AVERROR(EINVAL), Step(Said(kAviWriteFrame, {QString::number(start)}), Said(kAviNoFormat)));
  if (samples != 1 || start < stream->nextSample)
    return Fail(AVERROR(EINVAL), Step(Said(kAviWriteFrame, {QString::number(start)}),
                                      Said(kAviOneAtATime, {QString::number(stream->nextSample - 1)})));
  if (!buffer || bufferSize < 0 || uint32_t(bufferSize) < stream->imageSize)
    return Fail(AVERROR(EINVAL),
                Step(Said(kAviWriteFrame, {QString::number(start)}),
                     Said(kAviFrameBytes, {QString::number(bufferSize), QString::number(stream->imageSize)})));

  AVFrame* source = stream->source.get();
  int rc = LendRows(*stream, buffer);
  AVFrame* toEncode = source;
  if (rc >= 0 && stream->converted) {
    rc = Convert(*stream);
    toEncode = stream->picture.get();
  }
  toEncode->pts = start;
  if (rc >= 0) rc = avcodec_send_frame(stream->encoder.get(), toEncode);
  av_frame_unref(source);  // the caller's rows are theirs again
  if (rc < 0) return Fail(rc, Step(Said(kAviWriteFrame, {QString::number(start)}), Said(kAviConvertCompress)));
  rc = WriteReadyPackets(*stream);
  if (rc < 0) return Fail(rc, Said(kAviWriteFrameToFile, {QString::number(start)}));
  stream->nextSample = start + 1;
  return 0;
}

void TFfmpegAviServices::SaveOptionsFree(TCodecOptions*) {
  // Our options record owns what it holds: nothing was attached to it.
}

int TFfmpegAviServices::StreamRelease(TAviStream* s) {
  std::shared_ptr<TMuxer> muxer;
  int rc = 0;
  if (auto* raw = dynamic_cast<TRawAviStream*>(s)) muxer = raw->track.muxer;
  if (auto* stream = dynamic_cast<TCompressedAviStream*>(s)) {
    muxer = stream->track.muxer;
    // Encoders hold frames back: the end of the film is written here.
    if (stream->formatSet) {
      rc = avcodec_send_frame(stream->encoder.get(), nullptr);
      if (rc >= 0) rc = WriteReadyPackets(*stream);
      if (rc < 0) Fail(rc, Said(kAviWriteLastFrames));
    }
  }
  delete s;
  if (!muxer) return rc;
  const int finished = DropMuxer(std::move(muxer));
  if (finished < 0 && rc >= 0) rc = Fail(finished, Said(kAviWriteEnd));
  return rc < 0 ? rc : 0;
}

int TFfmpegAviServices::FileRelease(TAviFile* file) {
  std::shared_ptr<TMuxer> muxer;
  if (auto* avi = dynamic_cast<TFfmpegAviFile*>(file)) muxer = avi->muxer;
  delete file;
  if (!muxer) return 0;
  const int rc = DropMuxer(std::move(muxer));
  return rc < 0 ? Fail(rc, Said(kAviWriteEnd)) : 0;
}
