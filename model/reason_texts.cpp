/*
 * Turns a reason into its French sentence and gathers the reasons of the system, the picture
 * readers and the film writers into one list. The list is built on the first request and then
 * shared by later callers, in that order of groups. The two later groups are copied from the
 * header's constants by name, so a reason declared there joins the list only once it is named here
 * too.
 */
#include "model/reason_texts.h"

#include "model/errors.h"

#include <initializer_list>

// The constant holds plain UTF-8 bytes, so they are decoded first and the places %1, %2... filled
// afterwards. A reason without places needs no arguments: Said(kTruncated) relies on the empty
// default list.
QString Said(const TReasonText& reason, const QStringList& args) {
  return WithArguments(QString::fromUtf8(reason.french), args);
}

const std::vector<TReasonText>& QuotedReasonTexts() {
  // A local static is initialised once, even when several threads make the first call together.
  // The reference returned stays valid until the program's statics are destroyed, and the list is
  // const, so callers can read it without copying.
  static const std::vector<TReasonText> reasons = [] {
    // The system's reasons open the list; the others are appended behind them.
    std::vector<TReasonText> all = SystemReasonTexts();
    // The picture readers'.
    {
      using namespace picture_reason;
      // The using directive is confined to this block because picture_reason and film_reason both
      // have a kCompression: 468 here, 552 in the next block. With both namespaces opened in one
      // scope the name would be ambiguous and would not compile.
      for (const TReasonText& r :
           {kReadError, kNotPicture, kTruncated,   kTooLarge,       kDamaged,        kFormatNotTaken, kTooManyScans,
            kNotBmp,    kPlanes,     kCompression, kBitDepth,       kDimensions,     kDensity,        kPalette,
            kHeader,    kMasks,      kRleData,     kHeaderNotTaken, kOutsidePalette, kMissing,        kNotAFile})
        all.push_back(r);
    }
    // The film writers'.
    {
      using namespace film_reason;
      // Follows the order of the header's declarations, 530 to 589, which makes a forgotten entry
      // easy to spot. Patterns with places are listed unfilled, as kFfmpegError with its %1.
      for (const TReasonText& r : {kUnexpectedEnd,
                                   kExternalLibrary,
                                   kEncoderNotFound,
                                   kMuxerNotFound,
                                   kOptionNotFound,
                                   kInvalidData,
                                   kNotSupported,
                                   kFfmpegBug,
                                   kFfmpegError,
                                   kPrepareContainer,
                                   kCreateFile,
                                   kMemory,
                                   kOpenEncoder,
                                   kEncoderOptionUnknown,
                                   kCreateStream,
                                   kEncoderParameters,
                                   kWriteHeader,
                                   kContainerOptionUnknown,
                                   kWorkPicture,
                                   kColourConversion,
                                   kNoEncoderForFormat,
                                   kFrameRate,
                                   kCompression,
                                   kWriteToFile,
                                   kPicture,
                                   kPictureSize,
                                   kCompressFrame,
                                   kEndCompression,
                                   kWriteTrailer,
                                   kCloseFile,
                                   kStep,
                                   kAviPrepareFile,
                                   kAviCreateFile,
                                   kAviCreateStream,
                                   kAviUnknownFile,
                                   kAviVideoOnly,
                                   kAviRate,
                                   kAviEmptyFrame,
                                   kAviStreamThere,
                                   kAviCompression,
                                   kAviUnknownStream,
                                   kAviEncoderNotOffered,
                                   kAviOpenEncoderSized,
                                   kAviOpenEncoder,
                                   kAviOptionUnknown,
                                   kAviStreamFormat,
                                   kAviUnknownCompressed,
                                   kAviAlreadySet,
                                   kAviHeaderBytes,
                                   kAviWriteHeader,
                                   kAviFormatOptionUnknown,
                                   kAviWriteFrame,
                                   kAviNoFormat,
                                   kAviOneAtATime,
                                   kAviFrameBytes,
                                   kAviConvertCompress,
                                   kAviWriteFrameToFile,
                                   kAviWriteEnd,
                                   kAviWriteLastFrames,
                                   kAviPlaceFile})
        all.push_back(r);
    }
    return all;
  }();
  return reasons;
}
