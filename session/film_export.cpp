// The session's exports: the frames of the film composed at the job's shape and written
// as pictures, an AVI film or a film to share, each through temporary files.
#include "session/film_session.h"

#include "export/avi_export.h"
#include "export/bmp_export.h"
#include "export/frame_queue.h"
#include "export/png_encoder.h"
#include "model/errors.h"
#include "model/replacement.h"

#include <cstring>
#include <set>

namespace {

// A FrameDone that asks to stop, on its way up through the frame loops, which discard
// their temporary files as it passes.
struct TStopped {};

void Done(IExportProgress& progress, int n) {
  if (!progress.FrameDone(n)) throw TStopped{};
}

// The AVI export's messages, told as the job's failure.
class TAviMessages : public IAviDialogs {
public:
  explicit TAviMessages(IExportProgress& progress) : progress(progress) {}
  void ShowMessage(const QString& text) override { progress.AviFailed(text); }

private:
  IExportProgress& progress;
};

int FilmRate(const TFilmShape& shape, const TProject& project) {
  return shape.rate > 0 ? shape.rate : project.FramesPerSecond;
}

// A composed frame's pixel rows as the queue carries them, and the picture over them again.
void CopyRows(const QImage& image, std::vector<uint8_t>& bytes) {
  bytes.resize(size_t(image.sizeInBytes()));
  std::memcpy(bytes.data(), image.constBits(), bytes.size());
}
QImage ImageOver(const std::vector<uint8_t>& bytes, QSize size, QImage::Format format) {
  return QImage(bytes.data(), size.width(), size.height(), size.width() * 4, format);
}

EFileError CannotEncode(const QString& path) {
  return EFileError(162, QStringLiteral("Impossible d'écrire le fichier %1"), {path});
}

EFileError CannotWrite(const QString& path, int error) { return CannotWriteFile(path, SystemErrorText(error)); }

}  // namespace

void TFilmSession::SetAviServices(std::unique_ptr<IAviServices> services) { aviServices = std::move(services); }

TExportResult TFilmSession::Export(const TExportJob& job, IExportProgress& progress) {
  // The overlay's mattes are made afresh from the project as it is now, and let go after.
  DropOverlay();
  TExportResult result{true, false, {}};
  try {
    switch (job.kind) {
      case TExportKind::viewport:
        CopyViewportToExportBitmap();
        WriteBmp24(exportBitmap, job.output, job.replace);
        break;
      case TExportKind::still: ExportStill(job); break;
      case TExportKind::pictures: ExportPictures(job, progress); break;
      case TExportKind::avi: result = ExportAvi(job, progress); break;
      case TExportKind::film: ExportFilm(job, progress); break;
    }
  } catch (const TStopped&) {
    result = {false, true, {}};
  } catch (...) {
    DropOverlay();
    throw;
  }
  DropOverlay();
  return result;
}

TExportResult TFilmSession::Export(const TExportJob& job) {
  struct : IExportProgress {
    bool FrameDone(int) override { return true; }
  } quiet;
  return Export(job, quiet);
}

void TFilmSession::CopyViewportToExportBitmap() { CopyToExportBitmap(surfaces.fond.Image()); }

void TFilmSession::CopyToExportBitmap(const QImage& view) {
  // One export bitmap serves every frame: it is made once, then overwritten in place.
  if (exportBitmap.size() != view.size() || exportBitmap.format() != view.format())
    exportBitmap = QImage(view.size(), view.format());
  for (int y = 0; y < view.height(); ++y)
    std::memcpy(exportBitmap.scanLine(y), view.constScanLine(y), size_t(view.bytesPerLine()));
}

const TSurface& TFilmSession::FilmSurface(const TFilmShape& shape) {
  if (shape.IsViewport()) return surfaces.fond;
  filmComposer->frame.SetSize(shape.width, shape.height);
  return filmComposer->frame;
}

std::vector<QRgb> TFilmSession::DrawnColours() const {
  std::set<QRgb> colours;
  TColor previous = clNone;
  for (int i = 0; i < project.Route.Count(); ++i) {
    // Runs of one colour: a long route is seldom more than a few.
    const TColor c = project.Route.C[size_t(i)];
    if (i == 0 || c != previous) colours.insert(ColorToRgb(c) & 0xFFFFFF);
    previous = c;
  }
  if (project.EndCapActive) colours.insert(ColorToRgb(project.EndCapColour) & 0xFFFFFF);
  if (project.LegendActive) colours.insert(ColorToRgb(project.LegendFont.colour) & 0xFFFFFF);
  if (project.LegendActive && project.ShadowActive) colours.insert(ColorToRgb(project.ShadowColour) & 0xFFFFFF);
  return {colours.begin(), colours.end()};
}

void TFilmSession::ExportStill(const TExportJob& job) {
  const QImage& frame = ComposeFilmFrame(job.first, job.overlay, job.shape);
  if (job.pictures == TPictureFormat::bmp) return WriteBmp24(frame, job.output, job.replace);
  // Made in memory first, so that the file is written as safely as any export.
  std::vector<uint8_t> png;
  if (!EncodePng(frame, png)) throw CannotEncode(job.output);
  WriteFileReplacing(job.output, png.data(), png.size(), job.replace);
}

void TFilmSession::ExportPictures(const TExportJob& job, IExportProgress& progress) {
  const int first = job.first, last = job.last < 0 ? FilmLastFrame(job.shape.rate) : job.last;
  const bool withOverlay = job.overlay;
  const QImage::Format pixels = withOverlay ? QImage::Format_ARGB32 : QImage::Format_RGB32;
  // Every file waits under a temporary name until the last one is written, so a sequence
  // that fails or is stopped leaves the earlier files of those names as they were.
  std::vector<std::unique_ptr<TFileReplacement>> pending;  // by the queue's thread until it ends
  AllowOpenFiles(last - first + 64);
  const QSize size(job.shape.width, job.shape.height);
  const QImage* composed = nullptr;
  const auto compose = [&](int n) {
    composed = &ComposeFilmFrame(n, withOverlay, job.shape);
    Done(progress, n);
  };
  const auto fill = [&](int, std::vector<uint8_t>& bytes) {
    if (withOverlay) return CopyRows(*composed, bytes);
    CopyToExportBitmap(*composed);
    // A BMP is made here, in one pass over the pixels; a PNG's slow encoding is left to
    // the encoder threads.
    if (job.pictures == TPictureFormat::bmp) FillBmp24File(exportBitmap, bytes);
    else CopyRows(exportBitmap, bytes);
  };
  // Each file on the disk while the next frames are composed: the commits at the end only name.
  const auto writeFile = [&](int n, const uint8_t* bytes, size_t count) {
    const QString name = job.nameOf(n);
    auto file = std::make_unique<TFileReplacement>(name, job.replace);
    if (const int error = file->Create()) throw CannotWrite(name, error);
    file->Write(bytes, count);
    if (const int error = file->Flush()) throw CannotWrite(name, error);
    pending.push_back(std::move(file));
    return true;
  };
  if (job.pictures == TPictureFormat::png) {
    WriteFramesInOrder(
        first, last, compose, fill,
        [&](int, const std::vector<uint8_t>& rows, std::vector<uint8_t>& png) {
          EncodePng(ImageOver(rows, size, pixels), png);  // empty when it failed
        },
        [&](int n, const std::vector<uint8_t>& png) {
          if (png.empty()) throw CannotEncode(job.nameOf(n));
          return writeFile(n, png.data(), png.size());
        });
  } else {
    WriteFramesInOrder(first, last, compose, fill, [&](int n, const std::vector<uint8_t>& bytes) {
      if (!withOverlay) return writeFile(n, bytes.data(), bytes.size());
      std::vector<uint8_t> bmp;
      FillBmp24File(ImageOver(bytes, size, pixels), bmp);
      return writeFile(n, bmp.data(), bmp.size());
    });
  }
  for (const auto& file : pending)
    if (const int error = file->Commit()) throw CannotWrite(file->Name(), error);
}

TExportResult TFilmSession::ExportAvi(const TExportJob& job, IExportProgress& progress) {
  TAviExportJob avi;
  avi.outputName = job.output;
  avi.rate = job.shape.rate > 0 ? job.shape.rate : job.aviRate > 0 ? job.aviRate : project.FramesPerSecond;
  avi.firstFrame = job.first;
  avi.lastFrame = job.last < 0 ? FilmLastFrame(job.shape.rate) : job.last;
  avi.viewport = &FilmSurface(job.shape);
  avi.replace = job.replace;
  avi.codec = job.codec;
  avi.composeFrame = [&](int n) {
    ComposeFilmFrame(n, false, job.shape);
    Done(progress, n);
  };
  if (!aviServices) aviServices = std::make_unique<TFfmpegAviServices>();
  TAviMessages messages(progress);
  const TAviExportResult made = ::ExportAvi(avi, *aviServices, messages);
  return {made.saved, false, made.saved ? QString() : AviFailureText(made, job.output)};
}

void TFilmSession::ExportFilm(const TExportJob& job, IExportProgress& progress) {
  const QString& path = job.output;
  const int first = job.first, last = job.last < 0 ? FilmLastFrame(job.shape.rate) : job.last;
  TFileReplacement file(path, job.replace);
  if (const int error = file.Create()) throw CannotWrite(path, error);
  TFilmSettings shaped = job.film;
  shaped.width = job.shape.width;
  shaped.height = job.shape.height;
  shaped.rate = FilmRate(job.shape, project);
  shaped.alpha = job.overlay;
  try {
    TFilmWriter writer(file.Path(), shaped);
    // GIF's colours come from a first pass over the frames it holds: a colour the route covers
    // by the end (the map's own route) is still in the early frames.
    if (shaped.format == TFilmFormat::gif) {
      writer.SetPalette(DrawnColours());
      for (int n = first; n <= last; ++n) writer.CountColours(ComposeFilmFrame(n, job.overlay, job.shape));
    }
    const QImage* composed = nullptr;
    WriteFramesInOrder(
        first, last,
        [&](int n) {
          composed = &ComposeFilmFrame(n, job.overlay, job.shape);
          Done(progress, n);
        },
        [&](int, std::vector<uint8_t>& bytes) { writer.Convert(*composed, bytes); },
        [&](int, const std::vector<uint8_t>& bytes) {
          writer.WriteConverted(bytes);
          return true;
        });
    writer.Finish();
  } catch (const EFileError& e) {
    // The failure names the output, not its temporary file.
    QStringList args = e.Arguments();
    args.replaceInStrings(file.Path(), path);
    throw EFileError(e.Text(), e.French(), args);
  }
  if (const int error = file.Commit()) throw CannotWrite(path, error);
}
