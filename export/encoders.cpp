#include "export/encoders.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/cpu.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

namespace {

enum class TQualityKnob { none, qscale, crf };

enum class TThreads {
  automatic,  // as many as FFmpeg sees fit
  // Uncompressed frames go straight from the caller's buffer into the encoder, which
  // must not hold on to it in another thread.
  single,
  // Frame threads, each with its own copy of the encoder: HelperThreads().
  helpers,
};

int ThreadCount(TThreads threads) {
  switch (threads) {
    case TThreads::single: return 1;
    case TThreads::helpers: return HelperThreads();
    case TThreads::automatic: break;
  }
  return 0;
}

// What we ask of each encoder; only those FFmpeg has and AVI carries are offered.
struct TEncoderRecipe {
  TEncoderInfo info;
  AVPixelFormat pixelFormat;
  TQualityKnob knob = TQualityKnob::none;
  uint32_t fourcc = 0;  // 0: the muxer's usual tag
  TThreads threads = TThreads::automatic;
  std::vector<std::pair<const char*, const char*>> privateOptions;
};

const std::vector<TEncoderRecipe>& Recipes() {
  const TQualityScale kQscale{2, 31, 3, QStringLiteral("2 = la meilleure, 31 = la plus faible"), 121};
  static const std::vector<TEncoderRecipe> recipes = {
      {{QStringLiteral("rawvideo"), QStringLiteral("Images complètes (non compressées)"), true, false, false, {}, 118},
       AV_PIX_FMT_BGR24,
       TQualityKnob::none,
       0,
       TThreads::single,
       {}},
      {{QStringLiteral("mjpeg"), QStringLiteral("Motion JPEG"), false, false, true, kQscale},
       AV_PIX_FMT_YUVJ420P,
       TQualityKnob::qscale,
       0,
       TThreads::helpers,
       {}},
      // Level 3 with slices is what lets FFV1 use more than one thread.
      {{QStringLiteral("ffv1"), QStringLiteral("FFV1 (sans perte)"), true, true, false, {}, 119},
       AV_PIX_FMT_BGR0,
       TQualityKnob::none,
       0,
       TThreads::automatic,
       {{"slices", "16"}}},
      // MPEG-4's own default (200 kbit/s) is far too low for 720 x 576: work to a quality instead.
      {{QStringLiteral("mpeg4"), QStringLiteral("MPEG-4 partie 2 (Xvid)"), false, true, true, kQscale, 120},
       AV_PIX_FMT_YUV420P,
       TQualityKnob::qscale,
       MKTAG('X', 'V', 'I', 'D'),
       TThreads::automatic,
       {}},
      {{QStringLiteral("libx264"), QStringLiteral("H.264 (x264)"), false, true, true,
        TQualityScale{0, 51, 20, QStringLiteral("0 = sans perte, 51 = la plus faible"), 122}},
       AV_PIX_FMT_YUV420P,
       TQualityKnob::crf,
       0,
       TThreads::automatic,
       {{"preset", "medium"}}},
  };
  return recipes;
}

bool Offered(const TEncoderRecipe& recipe) {
  const AVCodec* codec = avcodec_find_encoder_by_name(recipe.info.name.toLatin1().constData());
  if (!codec) return false;
  const AVOutputFormat* avi = av_guess_format("avi", nullptr, nullptr);
  if (!avi || avformat_query_codec(avi, codec->id, FF_COMPLIANCE_NORMAL) != 1) return false;
  if (!codec->pix_fmts) return true;  // takes any pixel format (rawvideo)
  for (const AVPixelFormat* f = codec->pix_fmts; *f != AV_PIX_FMT_NONE; ++f)
    if (*f == recipe.pixelFormat) return true;
  return false;
}

const TEncoderRecipe* FindRecipe(const QString& name) {
  const auto& recipes = Recipes();
  const auto it = std::find_if(recipes.begin(), recipes.end(),
                               [&](const TEncoderRecipe& r) { return r.info.name == name; });
  return it == recipes.end() ? nullptr : &*it;
}

// The highest level of a codec we encode with: the most a frame may hold.
struct TTopLevel {
  const char* encoder;
  const char* codec;
  const char* level;
  bool macroblocks;  // counted in 16 x 16 macroblocks, not in pixels
  int64_t limit;
};

constexpr TTopLevel kTopLevels[] = {
    {"libx264", "H.264", "6.2", true, 139264},
    {"libvpx-vp9", "VP9", "6.2", false, 35651584},
    {"libaom-av1", "AV1", "6.3", false, 35651584},
    {"libsvtav1", "AV1", "6.3", false, 35651584},
};

// Whole frames of that size an encoder may hold at once, in its frame threads and the
// frames it looks ahead: 40 of 4096 x 2160, 20 of 8192 x 4352, as the memory a film may
// take grows with its side rather than its area.
int HeldFrames(int width, int height) {
  const double pixels = std::max(1.0, double(width) * double(height));
  return std::max(4, int(40 * std::sqrt(4096.0 * 2160.0 / pixels)));
}

// A private option set to value where that is less than the encoder's own.
void LowerOption(AVDictionary** options, const char* key, int value, int own) {
  if (value < own) av_dict_set(options, key, std::to_string(value).c_str(), 0);
}

}  // namespace

std::optional<EVialuError> FrameSizeRefusal(const QString& encoder, int width, int height) {
  for (const TTopLevel& top : kTopLevels) {
    if (encoder != QLatin1String(top.encoder)) continue;
    const int64_t size = top.macroblocks ? int64_t((width + 15) / 16) * ((height + 15) / 16) : int64_t(width) * height;
    if (size <= top.limit) return std::nullopt;
    const QStringList args{QString::number(width),   QString::number(height),    QLatin1String(top.codec),
                           QLatin1String(top.level), QString::number(top.limit), QString::number(size)};
    if (top.macroblocks)
      return EVialuError(493,
                         QStringLiteral("%1 x %2 : trop grand pour %3, dont le plus haut niveau (%4) prend au plus "
                                        "%5 macroblocs de 16 x 16 par image, et non %6"),
                         args);
    return EVialuError(494,
                       QStringLiteral("%1 x %2 : trop grand pour %3, dont le plus haut niveau (%4) prend au plus %5 "
                                      "pixels par image, et non %6"),
                       args);
  }
  return std::nullopt;
}

void LimitHeldFrames(AVCodecContext* context, AVDictionary** options) {
  if (!context->codec) return;
  const int held = HeldFrames(context->width, context->height);
  const std::string name = context->codec->name;
  if (name == "libx264") {
    // x264's own choice is one and a half frame threads a core, each holding frames of its
    // own (two, with the frames it waits for), and 40 frames looked ahead (preset medium).
    // At 1080p that choice stands on up to 18 cores.
    const int threads = std::max(1, held / 3);
    if (threads < av_cpu_count() * 3 / 2) context->thread_count = threads;
    LowerOption(options, "rc-lookahead", held / 2, 40);
  } else if (name == "libvpx-vp9" || name == "libaom-av1") {
    // Their threads share each frame; the frames held are those looked ahead (25 for VP9).
    LowerOption(options, "lag-in-frames", held / 2, 25);
  } else if (context->codec->capabilities & AV_CODEC_CAP_FRAME_THREADS && context->thread_type & FF_THREAD_FRAME) {
    // ProRes, PNG, Motion JPEG: each frame thread holds a frame of its own.
    const int wanted = context->thread_count > 0 ? context->thread_count : av_cpu_count();
    if (held / 2 < wanted) context->thread_count = std::max(1, held / 2);
  }
}

int HelperThreads() { return std::max(av_cpu_count() >= 2 ? 2 : 1, av_cpu_count() / 3); }

const std::vector<TEncoderInfo>& OfferedEncoders() {
  static const std::vector<TEncoderInfo> offered = [] {
    std::vector<TEncoderInfo> list;
    for (const TEncoderRecipe& recipe : Recipes())
      if (Offered(recipe)) list.push_back(recipe.info);
    return list;
  }();
  return offered;
}

const TEncoderInfo* FindOfferedEncoder(const QString& name) {
  const auto& offered = OfferedEncoders();
  const auto it = std::find_if(offered.begin(), offered.end(), [&](const TEncoderInfo& e) { return e.name == name; });
  return it == offered.end() ? nullptr : &*it;
}

std::optional<TFilmBytes> ExpectedFilmBytes(const QString& encoder, int width, int height, int frames,
                                            double measuredPerFrame) {
  const TEncoderInfo* info = FindOfferedEncoder(encoder);
  if (!info || frames <= 0) return std::nullopt;
  if (info->lossless) {
    // What an uncompressed frame of the film's colours holds, row after row.
    const double raw = double(av_image_get_buffer_size(AV_PIX_FMT_BGR24, width, height, 1));
    if (raw <= 0) return std::nullopt;
    return TFilmBytes{encoder == QLatin1String("rawvideo") ? TFilmBytesKind::exact : TFilmBytesKind::atMost,
                      raw * frames};
  }
  if (measuredPerFrame <= 0) return std::nullopt;
  return TFilmBytes{TFilmBytesKind::about, measuredPerFrame * frames};
}

void ConfigureEncoder(const TEncoderInfo& encoder, const TCodecOptions& settings, AVCodecContext* context,
                      AVDictionary** options) {
  const TEncoderRecipe* recipe = FindRecipe(encoder.name);
  if (!recipe) return;
  context->pix_fmt = recipe->pixelFormat;
  context->thread_count = ThreadCount(recipe->threads);
  context->codec_tag = recipe->fourcc;
  context->max_b_frames = 0;  // AVI has no room for reordered frames
  if (recipe->pixelFormat == AV_PIX_FMT_YUVJ420P) context->color_range = AVCOL_RANGE_JPEG;
  if (recipe->pixelFormat == AV_PIX_FMT_YUVJ420P || recipe->pixelFormat == AV_PIX_FMT_YUV420P)
    context->colorspace = AVCOL_SPC_BT470BG;  // what swscale converts with for 576-line pictures
  if (recipe->pixelFormat == AV_PIX_FMT_BGR0) context->level = 3;
  if (encoder.keyFrames && settings.keyFrameInterval > 0) context->gop_size = settings.keyFrameInterval;

  if (encoder.dataRate && settings.dataRate > 0) {
    // Held to from the first frames on, with a buffer of one second, not only on average.
    context->bit_rate = int64_t(settings.dataRate) * 1000;
    context->rc_max_rate = context->bit_rate;
    context->rc_buffer_size = int(std::min<int64_t>(context->bit_rate, INT_MAX));
    // Rate control needs one encoder: FFmpeg refuses frame threads for it (one thread
    // for Motion JPEG), slices keep the cores busy.
    if (recipe->threads == TThreads::helpers) context->thread_type = FF_THREAD_SLICE;
  } else if (encoder.quality) {
    const TQualityScale& scale = *encoder.quality;
    const int q = settings.quality < scale.minimum || settings.quality > scale.maximum ? scale.usual : settings.quality;
    if (recipe->knob == TQualityKnob::qscale) {
      context->flags |= AV_CODEC_FLAG_QSCALE;
      context->global_quality = FF_QP2LAMBDA * q;
    } else if (recipe->knob == TQualityKnob::crf) {
      av_dict_set(options, "crf", std::to_string(q).c_str(), 0);
    }
  }
  for (const auto& [key, value] : recipe->privateOptions) av_dict_set(options, key, value, 0);
  LimitHeldFrames(context, options);
}
