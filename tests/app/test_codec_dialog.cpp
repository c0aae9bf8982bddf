// The codec dialog: what it lists, what it shows for each encoder, the film's size, OK
// and Annuler.
#include "app/codec_dialog.h"
#include "export/avi_services.h"
#include "export/encoders.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Drives the codec dialog both ways it can be used: built directly, so a test can read and set its
// widgets, and run modally, so OK and Annuler can be pressed for real. Direct tests choose an
// encoder by its name, then compare the rows shown and the options given back. Modal runs go
// through one helper that must queue its work before the dialog blocks. Later tests check the file
// size told, from a film's frame count and a callback giving measured bytes a frame. Those tests
// change the process-wide default locale and set it to C when they end.
constexpr int kBothOffers = kOfferKeyFrames | kOfferDataRate;

// Runs the real modal dialog; act works on it while it is open, then presses the button.
bool RunAndPress(TCodecOptions& options, const QString& button, const std::function<void(TCodecDialog&)>& act) {
  // Queued before the modal call below, which blocks: the zero timer fires only once the dialog's
  // own event loop runs. Capturing by reference holds because this function does not return before
  // that loop ends.
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<TCodecDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    act(*dialog);
    // The button is found by its caption, so callers pass the text exactly as the dialog shows it.
    // A caption that matches nothing leaves the dialog open until the safety timer closes it.
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
      if (b->text() == button) b->click();
  });
  QTimer safety;  // a fault must not hang the suite; gone with this call
  safety.setSingleShot(true);
  QObject::connect(&safety, &QTimer::timeout, [] {
    if (QWidget* w = QApplication::activeModalWidget()) w->close();
  });
  safety.start(10000);
  return RunCodecDialog(nullptr, options, kBothOffers);
}

// Looks the encoder up by the name kept as item data, not by the text shown. An encoder this
// FFmpeg lacks gives index -1, which clears the selection, so tests that depend on libx264 check
// for it first. The change signal runs synchronously: the rows are up to date on return.
void Select(TCodecDialog& dialog, const char* encoder) {
  dialog.encoders->setCurrentIndex(dialog.encoders->findData(QString::fromLatin1(encoder)));
}

TEST(CodecDialog, ListsTheOfferedEncodersUncompressedFirst) {
  TCodecDialog dialog(nullptr, TCodecOptions{}, kBothOffers);
  EXPECT_EQ(dialog.windowTitle(), "Compression vidéo");
  QStringList names;
  for (int i = 0; i < dialog.encoders->count(); ++i) names << dialog.encoders->itemData(i).toString();
  for (const char* name : {"rawvideo", "mjpeg", "ffv1", "mpeg4"}) EXPECT_TRUE(names.contains(name)) << name;
  EXPECT_EQ(dialog.encoders->currentData().toString(), "rawvideo");
  EXPECT_EQ(dialog.encoders->itemText(0), "Images complètes (non compressées)");
}

// The flags decide whether the key frame and data rate rows are shown, the encoder whether they
// are usable. With mpeg4 and flags 0 both are hidden yet still enabled; with rawvideo and both
// flags they are shown but disabled. Quality has no flag: it is hidden for an encoder that takes
// none.
TEST(CodecDialog, ShowsTheSettingsEachEncoderTakes) {
  const struct {
    const char* encoder;
    int flags;
    bool quality, keyFramesShown, keyFramesUsable, dataRateShown, dataRateUsable;
  } rows[] = {{"rawvideo", kBothOffers, false, true, false, true, false},
              {"mjpeg", kBothOffers, true, true, false, true, true},
              {"ffv1", kBothOffers, false, true, true, true, false},
              {"mpeg4", kBothOffers, true, true, true, true, true},
              {"mpeg4", 0, true, false, true, false, true},
              {"mpeg4", kOfferDataRate, true, false, true, true, true}};
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << row.encoder << " flags " << row.flags);
    TCodecDialog dialog(nullptr, TCodecOptions{}, row.flags);
    // isVisible() is false for every child of a window that was never shown, so the visibility
    // checks need this.
    dialog.show();
    Select(dialog, row.encoder);
    EXPECT_EQ(dialog.quality->isVisible(), row.quality);
    EXPECT_EQ(dialog.keyFrames->isVisible(), row.keyFramesShown);
    EXPECT_EQ(dialog.keyFrames->isEnabled(), row.keyFramesUsable);
    EXPECT_EQ(dialog.dataRate->isVisible(), row.dataRateShown);
    EXPECT_EQ(dialog.dataRate->isEnabled(), row.dataRateUsable);
  }
}

TEST(CodecDialog, OkWritesTheChoiceIntoTheOptions) {
  TCodecOptions options;
  const bool accepted = RunAndPress(options, "OK", [](TCodecDialog& d) {
    Select(d, "mpeg4");
    d.quality->setValue(5);
    d.keyFrames->setChecked(true);
    d.keyFrameInterval->setValue(12);
    d.dataRate->setChecked(false);
  });
  EXPECT_TRUE(accepted);
  // The fields are encoder, key frame interval, data rate and quality. The unticked data rate is
  // stored as 0, and the size left out stays 0 x 0, the viewport's.
  EXPECT_EQ(options, (TCodecOptions{"mpeg4", 12, 0, 5}));

  // Opened again, the dialog shows that choice; an encoder without quality stores none.
  TCodecDialog again(nullptr, options, kBothOffers);
  EXPECT_EQ(again.encoders->currentData().toString(), "mpeg4");
  EXPECT_EQ(again.quality->value(), 5);
  EXPECT_TRUE(again.keyFrames->isChecked());
  Select(again, "ffv1");
  // Quality falls from 5 to -1 because ffv1 takes none, while the interval of 12 survives the
  // change of encoder.
  EXPECT_EQ(again.Options(), (TCodecOptions{"ffv1", 12, 0, -1}));
}

TEST(CodecDialog, SizeListBelowTheSettingsViewportFirst) {
  // Replaces text 71 alone and returns the French for all others, so the checks below can tell the
  // size label from captions that must stay as they were.
  const TWording sizeInEnglish = [](int n, const QString& french) {
    return n == 71 ? QStringLiteral("Size:") : french;
  };
  TCodecDialog dialog(nullptr, TCodecOptions{}, kBothOffers, sizeInEnglish);
  dialog.show();
  QStringList sizes;
  for (int i = 0; i < dialog.sizes->count(); ++i) sizes << dialog.sizes->itemText(i);
  EXPECT_EQ(sizes, (QStringList{"720 x 576", "720p (1280 x 720)", "1080p (1920 x 1080)", "1440p (2560 x 1440)",
                                "2160p (3840 x 2160)"}));
  EXPECT_EQ(dialog.sizes->currentIndex(), 0);
  const auto* form = qobject_cast<QFormLayout*>(dialog.layout());
  ASSERT_TRUE(form);
  const auto* label = qobject_cast<QLabel*>(form->labelForField(dialog.sizes));
  ASSERT_TRUE(label);
  EXPECT_EQ(label->text(), "Size:");
  // The settings that were there before it keep their rows, and their captions.
  EXPECT_EQ(qobject_cast<QLabel*>(form->labelForField(dialog.encoders))->text(), "Compresseur :");
  EXPECT_EQ(dialog.keyFrames->text(), "Image clé toutes les");
  EXPECT_EQ(dialog.dataRate->text(), "Débit de données");
  // Positions are mapped to the dialog, since a widget's own y() is relative to its parent and the
  // rows may not share one. The layout has placed them because the dialog was shown.
  const int sizeTop = dialog.sizes->mapTo(&dialog, QPoint()).y();
  for (QWidget* above : {static_cast<QWidget*>(dialog.encoders), static_cast<QWidget*>(dialog.keyFrames),
                         static_cast<QWidget*>(dialog.dataRate)})
    EXPECT_LT(above->mapTo(&dialog, QPoint()).y(), sizeTop) << above->metaObject()->className();
  for (QPushButton* b : dialog.findChildren<QPushButton*>()) EXPECT_GT(b->mapTo(&dialog, QPoint()).y(), sizeTop);
  // The viewport's size is the default record's.
  EXPECT_EQ(dialog.Options(), TCodecOptions{});
}

TEST(CodecDialog, OkGivesTheSizeChosen) {
  TCodecOptions options;
  options.width = 2560;
  options.height = 1440;
  const bool accepted = RunAndPress(options, "OK", [](TCodecDialog& d) {
    EXPECT_EQ(d.sizes->currentText(), "1440p (2560 x 1440)");
    d.sizes->setCurrentIndex(d.sizes->findText("1080p (1920 x 1080)"));
  });
  EXPECT_TRUE(accepted);
  EXPECT_EQ(options.width, 1920);
  EXPECT_EQ(options.height, 1080);
  // Starts from the 1920 x 1080 just stored, so the zeros below prove that the first entry
  // overwrites an earlier size.
  EXPECT_TRUE(RunAndPress(options, "OK", [](TCodecDialog& d) { d.sizes->setCurrentIndex(0); }));
  EXPECT_EQ(options.width, 0);
  EXPECT_EQ(options.height, 0);
}

// H.264 above its highest level is refused by the renderer: the window offers no such size
// either, and keeps the size chosen from one encoder to another while both take it.
TEST(CodecDialog, OffersOnlySizesTheEncoderTakes) {
  TCodecOptions options;
  options.encoder = QStringLiteral("libx264");
  options.width = 3840;
  options.height = 2160;
  TCodecDialog dialog(nullptr, options, kBothOffers);
  // Must come before the loop and the Select further down, which would otherwise work on an
  // encoder that is not in the list.
  if (dialog.encoders->findData(options.encoder) < 0) GTEST_SKIP() << "no libx264 in this FFmpeg";
  for (int e = 0; e < dialog.encoders->count(); ++e) {
    dialog.encoders->setCurrentIndex(e);
    const QString encoder = dialog.encoders->currentData().toString();
    SCOPED_TRACE(encoder.toStdString());
    ASSERT_GT(dialog.sizes->count(), 0);
    // No size is set inside the loop: 2160p has to survive each change of encoder, which also
    // shows that each one listed accepts it.
    EXPECT_EQ(dialog.sizes->currentText(), "2160p (3840 x 2160)");
    for (int i = 0; i < dialog.sizes->count(); ++i) {
      const QSize size = dialog.sizes->itemData(i).toSize();
      EXPECT_FALSE(FrameSizeRefusal(encoder, size.width(), size.height())) << size.width() << " x " << size.height();
    }
  }
  Select(dialog, "libx264");
  EXPECT_EQ(dialog.Options().width, 3840);
  // A size beyond H.264's highest level in the options is neither shown nor given back.
  options.width = options.height = 8192;
  const TCodecDialog refused(nullptr, options, kBothOffers);
  EXPECT_EQ(refused.sizes->findData(QSize(8192, 8192)), -1);
  // The refused size falls back to 0, the viewport's, instead of leaving 8192 in the options.
  EXPECT_EQ(refused.Options().width, 0);
}

// The encoder and the data rate are both changed before Annuler is pressed; without those changes
// the final comparison would hold even if the dialog wrote its state back.
TEST(CodecDialog, AnnulerLeavesTheOptionsAsTheyWere) {
  const TCodecOptions before{"mjpeg", 0, 4000, 7};
  TCodecOptions options = before;
  const bool accepted = RunAndPress(options, "Annuler", [](TCodecDialog& d) {
    EXPECT_EQ(d.quality->value(), 7);
    EXPECT_TRUE(d.dataRate->isChecked());
    Select(d, "ffv1");
    d.dataRate->setChecked(false);
  });
  EXPECT_FALSE(accepted);
  EXPECT_EQ(options, before);
}

}  // namespace

namespace {

// In French, as the window's language sets the figures' decimal comma.
struct FrenchFigures : ::testing::Test {
  // The default locale belongs to the whole process, so TearDown has to reset it or later tests
  // would get decimal commas.
  void SetUp() override { QLocale::setDefault(QLocale(QLocale::French)); }
  void TearDown() override { QLocale::setDefault(QLocale::c()); }
};

// A width and height of 0 stand for the viewport's 720 x 576, 0 frames for no film, and a measured
// 0 for no earlier film. An empty `shown` means the row must be hidden as well as blank.
struct TFileSizeRow {
  const char* name;
  const char* encoder;
  int width, height, frames;
  double measured;  // bytes a frame of the last film of that encoder at 1280 x 720
  const char* shown;
};
// GoogleTest finds this by the argument's type, so it must stay in the same namespace as the
// struct. Failures then print the row's name instead of its raw bytes.
void PrintTo(const TFileSizeRow& row, std::ostream* os) { *os << row.name; }

class FileSizeShown : public FrenchFigures, public ::testing::WithParamInterface<TFileSizeRow> {};

TEST_P(FileSizeShown, AsTheEncoderSizeAndFilmSay) {
  const TFileSizeRow& row = GetParam();
  TCodecOptions options;
  options.encoder = QString::fromLatin1(row.encoder);
  options.width = row.width;
  options.height = row.height;
  // Skips before the dialog is built, as an encoder that is not offered could not be its current
  // one.
  if (!FindOfferedEncoder(options.encoder)) GTEST_SKIP() << "no " << row.encoder << " in this FFmpeg";
  const double measured = row.measured;
  // Answers for 1280 x 720 alone and gives 0 elsewhere, so the 1080p H.264 row must show nothing
  // although a film was measured at another size.
  const TFilmToCome film{row.frames,
                         [measured](const QString&, QSize size) { return size == QSize(1280, 720) ? measured : 0.0; }};
  TCodecDialog dialog(nullptr, options, kBothOffers, {}, film);
  dialog.show();
  ASSERT_EQ(dialog.encoders->currentData().toString(), options.encoder);
  // Uncompressed: 720 x 576 x 3 x 4 frames = 4976640 bytes, / 1048576 = 4.75, shown as 4,7 Mo.
  // Measured: 20000 x 151 = 3020000 bytes, "environ 2,9 Mo". For ffv1 the uncompressed figure
  // serves as an upper bound: 1280 x 720 x 3 x 151 gives "au plus 398 Mo".
  EXPECT_EQ(dialog.fileSize->text(), QString::fromUtf8(row.shown));
  EXPECT_EQ(dialog.fileSize->isVisible(), *row.shown != '\0');
  const auto* caption = qobject_cast<QLabel*>(dialog.findChild<QFormLayout*>()->labelForField(dialog.fileSize));
  ASSERT_TRUE(caption);
  EXPECT_EQ(caption->text(), "Taille du fichier :");
}

// 720 x 576 x 3 bytes a frame, 1920 x 1080 x 3 at 1080p; Mo and Go of 1024.
INSTANTIATE_TEST_SUITE_P(
    Rows, FileSizeShown,
    ::testing::Values(TFileSizeRow{"Uncompressed", "rawvideo", 0, 0, 4, 0, "4,7 Mo"},
                      TFileSizeRow{"UncompressedDemoAt1080p", "rawvideo", 1920, 1080, 1001, 0, "5,8 Go"},
                      TFileSizeRow{"UncompressedOneFrame", "rawvideo", 0, 0, 1, 0, "1,2 Mo"},
                      TFileSizeRow{"FfvOneAtMostUncompressed", "ffv1", 1280, 720, 151, 0, "au plus 398 Mo"},
                      TFileSizeRow{"MeasuredH264", "libx264", 1280, 720, 151, 20000, "environ 2,9 Mo"},
                      TFileSizeRow{"MeasuredMpeg4", "mpeg4", 1280, 720, 1001, 500000, "environ 477 Mo"},
                      TFileSizeRow{"H264NoneBefore", "libx264", 1280, 720, 151, 0, ""},
                      TFileSizeRow{"H264MeasuredAtAnotherSize", "libx264", 1920, 1080, 151, 20000, ""},
                      TFileSizeRow{"NoFilm", "rawvideo", 0, 0, 0, 0, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The size told follows the encoder and the film's size as they are chosen.
TEST_F(FrenchFigures, FileSizeFollowsTheChoicesLive) {
  const TFilmToCome film{4, [](const QString& encoder, QSize size) {
                           return encoder == "mjpeg" && size == QSize(720, 576) ? 50000.0 : 0.0;
                         }};
  TCodecDialog dialog(nullptr, TCodecOptions{}, kBothOffers, {}, film);
  dialog.show();
  EXPECT_EQ(dialog.fileSize->text(), "4,7 Mo");
  dialog.sizes->setCurrentIndex(dialog.sizes->findData(QSize(1280, 720)));
  // 1280 x 720 x 3 x 4 = 11059200 bytes, or 10.5 Mo; from ten up no decimal is shown, hence 11.
  EXPECT_EQ(dialog.fileSize->text(), "11 Mo");
  Select(dialog, "ffv1");  // keeps 1280 x 720
  EXPECT_EQ(dialog.fileSize->text(), "au plus 11 Mo");
  Select(dialog, "mjpeg");
  // The size is still 1280 x 720, for which the callback has no mjpeg measure, so the row empties
  // and hides. Back at the viewport's size it returns: 50000 x 4 bytes is 0.19 Mo, told as 0,2.
  EXPECT_EQ(dialog.fileSize->text(), "");
  EXPECT_FALSE(dialog.fileSize->isVisible());
  dialog.sizes->setCurrentIndex(0);
  EXPECT_EQ(dialog.fileSize->text(), "environ 0,2 Mo");
  EXPECT_TRUE(dialog.fileSize->isVisible());
}

// As rows show and hide, the dialog grows and shrinks with them: no gap is left.
TEST(CodecDialog, FitsTheRowsItShows) {
  TCodecDialog dialog(nullptr, TCodecOptions{}, kBothOffers);
  dialog.show();
  const int uncompressed = dialog.height();  // no quality, no file size without a film
  Select(dialog, "mjpeg");
  EXPECT_GT(dialog.height(), uncompressed);
  Select(dialog, "rawvideo");
  // Equal, not merely smaller: the height gained for the quality row must be given back in full.
  EXPECT_EQ(dialog.height(), uncompressed);
}

struct TDiskSizeRow {
  const char* name;
  double bytes;
  const char* french;
  const char* english;
};
void PrintTo(const TDiskSizeRow& row, std::ostream* os) { *os << row.name; }

class DiskSize : public ::testing::TestWithParam<TDiskSizeRow> {};

TEST_P(DiskSize, InTheLanguagesFiguresAndUnits) {
  const TDiskSizeRow& row = GetParam();
  QLocale::setDefault(QLocale(QLocale::French));
  EXPECT_EQ(DiskSizeText(row.bytes), QString::fromUtf8(row.french));
  QLocale::setDefault(QLocale(QLocale::English));
  // Texts 651 and 652 are the patterns for the two units, and %1 takes the figure. The decimal
  // sign comes from the default locale instead, which is why both are switched together.
  const TWording english = [](int n, const QString& french) {
    return n == 651 ? QStringLiteral("%1 MB") : n == 652 ? QStringLiteral("%1 GB") : french;
  };
  EXPECT_EQ(DiskSizeText(row.bytes, english), QString::fromUtf8(row.english));
  // There is no fixture here to reset the locale. The EXPECT checks above do not leave the
  // function when they fail, so this line is still reached.
  QLocale::setDefault(QLocale::c());
}

// The rows sit on the rounding edges. Zero is raised to 0.1; 9.96 would round to 10.0 and so loses
// its decimal; 1023.4 stays in megabytes, while 1023.6 would round to 1024 and becomes 1.0 of the
// next unit.
INSTANTIATE_TEST_SUITE_P(Rows, DiskSize,
                         ::testing::Values(TDiskSizeRow{"Nothing", 0, "0,1 Mo", "0.1 MB"},
                                           TDiskSizeRow{"UnderTen", 9.9 * 1048576, "9,9 Mo", "9.9 MB"},
                                           TDiskSizeRow{"Ten", 9.96 * 1048576, "10 Mo", "10 MB"},
                                           TDiskSizeRow{"LastMegabytes", 1023.4 * 1048576, "1023 Mo", "1023 MB"},
                                           TDiskSizeRow{"FirstGigabyte", 1023.6 * 1048576, "1,0 Go", "1.0 GB"},
                                           TDiskSizeRow{"Gigabytes", 15.2 * 1073741824.0, "15 Go", "15 GB"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Before any choice is kept: H.264 where this FFmpeg has it, for its size on the disk.
TEST(CodecDialog, FirstChoiceIsH264WhereThereIsOne) {
  const TCodecOptions first = FirstCodecChoice();
  const bool h264 = FindOfferedEncoder(QStringLiteral("libx264")) != nullptr;
  EXPECT_EQ(first.encoder, h264 ? "libx264" : "rawvideo");
  // The encoder is set back to the default in a copy, so one comparison covers all the other
  // fields, including any added later if the record's equality takes them in.
  TCodecOptions rest = first;
  rest.encoder = TCodecOptions{}.encoder;
  EXPECT_EQ(rest, TCodecOptions{});  // every other setting the encoder's own
}

}  // namespace
