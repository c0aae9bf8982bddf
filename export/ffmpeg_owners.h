// Ownership of FFmpeg's objects: each one held by a std::unique_ptr with its own deleter,
// so that every way out of an export frees exactly what it holds; and error texts.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

#include "model/errors.h"

#include <QString>
#include <memory>

struct TFormatDeleter {
  void operator()(AVFormatContext* c) const {
    avio_closep(&c->pb);
    avformat_free_context(c);
  }
};
struct TCodecDeleter {
  void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct TFrameDeleter {
  void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct TPacketDeleter {
  void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct TScalerDeleter {
  void operator()(SwsContext* s) const { sws_freeContext(s); }
};
// Buffers still lent to an encoder go back to nothing once it lets them go.
struct TPoolDeleter {
  void operator()(AVBufferPool* p) const { av_buffer_pool_uninit(&p); }
};
// Owns a dictionary through the pointer FFmpeg's calls take the address of.
struct TDictionaryDeleter {
  void operator()(AVDictionary** d) const { av_dict_free(d); }
};
using TDictionaryGuard = std::unique_ptr<AVDictionary*, TDictionaryDeleter>;

// FFmpeg's reasons in the program's French: system errors come back as AVERROR(errno).
inline QString AvErrorText(int code) {
  using namespace film_reason;
  if (code < 0 && code > -4096) return SystemErrorText(-code);
  switch (code) {
    case AVERROR_EOF: return Said(kUnexpectedEnd);
    case AVERROR_EXTERNAL: return Said(kExternalLibrary);
    case AVERROR_ENCODER_NOT_FOUND: return Said(kEncoderNotFound);
    case AVERROR_MUXER_NOT_FOUND: return Said(kMuxerNotFound);
    case AVERROR_OPTION_NOT_FOUND: return Said(kOptionNotFound);
    case AVERROR_INVALIDDATA: return Said(kInvalidData);
    case AVERROR_PATCHWELCOME: return Said(kNotSupported);
    case AVERROR_BUG:
    case AVERROR_BUG2: return Said(kFfmpegBug);
    default: return Said(kFfmpegError, {QString::number(code)});
  }
}
