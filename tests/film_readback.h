// Films read back with FFmpeg for the tests: the stream's values as the file gives them
// and every frame decoded, as RGB32 (ARGB32 where the film keeps alpha).
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <QFile>
#include <QImage>
#include <QString>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

struct TFormatCloser {
  void operator()(AVFormatContext* c) const { avformat_close_input(&c); }
};
struct TCodecCloser {
  void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
using TInput = std::unique_ptr<AVFormatContext, TFormatCloser>;

inline TInput OpenInput(const QString& path, const AVInputFormat* format = nullptr) {
  AVFormatContext* c = nullptr;
  if (avformat_open_input(&c, QFile::encodeName(path).constData(), format, nullptr) < 0) return nullptr;
  TInput input(c);
  if (avformat_find_stream_info(c, nullptr) < 0 || c->nb_streams != 1) return nullptr;
  return input;
}

// What FFmpeg reads back from a film.
struct TReadBack {
  AVCodecID codec = AV_CODEC_ID_NONE;
  AVPixelFormat pixelFormat = AV_PIX_FMT_NONE;
  int width = 0, height = 0;
  int reorderDelay = 0;  // frames held back for B-frames
  AVRational timeBase{}, frameRate{}, averageRate{};
  std::vector<QImage> frames;
  AVColorPrimaries primaries = AVCOL_PRI_UNSPECIFIED;
  AVColorTransferCharacteristic transfer = AVCOL_TRC_UNSPECIFIED;
  AVColorSpace matrix = AVCOL_SPC_UNSPECIFIED;
  AVColorRange range = AVCOL_RANGE_UNSPECIFIED;
};

// RGB32, or ARGB32 where the film keeps an alpha channel; with the matrix the frame says
// (BT.601 when it says none), as a player would.
inline QImage ToImage(const AVFrame* frame) {
  const AVPixFmtDescriptor* pixels = av_pix_fmt_desc_get(AVPixelFormat(frame->format));
  const bool alpha = pixels && (pixels->flags & AV_PIX_FMT_FLAG_ALPHA);
  QImage image(frame->width, frame->height, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  SwsContext* sws = sws_getContext(frame->width, frame->height, AVPixelFormat(frame->format), frame->width,
                                   frame->height, AV_PIX_FMT_BGRA, SWS_BICUBIC, nullptr, nullptr, nullptr);
  int* inverse = nullptr;
  int* table = nullptr;
  int sourceRange = 0, range = 0, brightness = 0, contrast = 0, saturation = 0;
  if (frame->colorspace != AVCOL_SPC_UNSPECIFIED &&
      sws_getColorspaceDetails(sws, &inverse, &sourceRange, &table, &range, &brightness, &contrast, &saturation) >= 0)
    sws_setColorspaceDetails(sws, sws_getCoefficients(frame->colorspace), sourceRange, table, range, brightness,
                             contrast, saturation);
  uint8_t* data[1] = {image.bits()};
  const int lines[1] = {int(image.bytesPerLine())};
  sws_scale(sws, frame->data, frame->linesize, 0, frame->height, data, lines);
  sws_freeContext(sws);
  return image;
}

// decoder: one by name instead of FFmpeg's first for the codec (libvpx-vp9 decodes VP9's
// alpha, FFmpeg's own VP9 decoder does not); format: a demuxer by name ("image2" for a
// numbered sequence).
inline std::optional<TReadBack> ReadBack(const QString& path, const char* decoderName = nullptr,
                                         const char* formatName = nullptr) {
  av_log_set_level(AV_LOG_ERROR);  // the decoding side's notices are not what is tested
  TInput input = OpenInput(path, formatName ? av_find_input_format(formatName) : nullptr);
  if (!input) return std::nullopt;
  const AVStream* stream = input->streams[0];
  TReadBack film{stream->codecpar->codec_id,
                 AVPixelFormat(stream->codecpar->format),
                 stream->codecpar->width,
                 stream->codecpar->height,
                 stream->codecpar->video_delay,
                 stream->time_base,
                 stream->r_frame_rate,
                 stream->avg_frame_rate,
                 {},
                 stream->codecpar->color_primaries,
                 stream->codecpar->color_trc,
                 stream->codecpar->color_space,
                 stream->codecpar->color_range};
  const AVCodec* codec = decoderName ? avcodec_find_decoder_by_name(decoderName) : avcodec_find_decoder(film.codec);
  if (!codec) return std::nullopt;
  std::unique_ptr<AVCodecContext, TCodecCloser> decoder(avcodec_alloc_context3(codec));
  avcodec_parameters_to_context(decoder.get(), stream->codecpar);
  decoder->thread_count = 1;
  if (avcodec_open2(decoder.get(), codec, nullptr) < 0) return std::nullopt;
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  auto drain = [&] {
    while (avcodec_receive_frame(decoder.get(), frame) >= 0) film.frames.push_back(ToImage(frame));
  };
  while (av_read_frame(input.get(), packet) >= 0) {
    avcodec_send_packet(decoder.get(), packet);
    av_packet_unref(packet);
    drain();
  }
  avcodec_send_packet(decoder.get(), nullptr);
  drain();
  av_frame_free(&frame);
  av_packet_free(&packet);
  return film;
}

// Peak signal-to-noise ratio of b against a, over red, green and blue; infinite when equal.
inline double Psnr(const QImage& a, const QImage& b) {
  double squares = 0;
  for (int y = 0; y < a.height(); ++y) {
    const auto* p = reinterpret_cast<const QRgb*>(a.constScanLine(y));
    const auto* q = reinterpret_cast<const QRgb*>(b.constScanLine(y));
    for (int x = 0; x < a.width(); ++x) {
      const int dr = qRed(p[x]) - qRed(q[x]), dg = qGreen(p[x]) - qGreen(q[x]), db = qBlue(p[x]) - qBlue(q[x]);
      squares += dr * dr + dg * dg + db * db;
    }
  }
  const double mse = squares / (3.0 * a.width() * a.height());
  return mse == 0 ? INFINITY : 10 * std::log10(255.0 * 255.0 / mse);
}
