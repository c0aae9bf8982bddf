// The legend and the magnifier through the window: which controls redraw, the font and
// colour dialogs, the maximum that cannot be counted with, loading the lens and switching
// it on, and a golden frame of the demo film with both overlays, exported as a BMP.
#include "map_files.h"
#include "window_fixture.h"

#include "render/legend.h"
#include "render/picture_file.h"
#include "session/paramfile.h"

#include "../../samples/demo_route.h"

#include <QFile>
#include <QRadioButton>
#include <QTest>
#include <functional>

namespace {

// Drives the legend and the magnifier through the form's controls and checks the outcome in the
// project, in the dialogs and in the pixels of the fond surface. OverlayTest opens a white map
// with one red line, and its helpers trace that line, load lenses and detect redraws. Dialog
// answers must be queued before the click that opens the dialog; with none queued, the dialog
// counts as cancelled. Two parameterised tables cover redraws and the font dialog, and the
// remaining tests cover the maximum, lens sizes, smoothing and saved settings. The golden frame
// test starts from WindowTest, since it opens the demo map instead.
constexpr TColor kPaper = 0x00FFFFFF, kRed = 0x000000FF, kBlue = 0x00FF0000, kMarker = 0x00123456;
// TColor holds blue, green and red from high byte to low, the reverse of QRgb. So 0x00286000 has
// blue 0x28, green 0x60 and no red: a dark green.
constexpr TColor kMagenta = 0x00FF00FF, kSampleRim = 0x00286000;  // the sample lens's outer rim
// Compared for equality, line break included, so it has to follow the program's default message
// exactly.
const QString kNoLens = QStringLiteral("Il n'y a pas de fichier \"loupe\"\nCliquer sur \"CHARGE\" avant");
const QString kSampleLens = QStringLiteral(VIALU_SAMPLES "/loupe.bmp");

// A lens drawn to the help text's rules: black outside, white glass, a rim of `rim`.
QImage LensPicture(int width, int height, TColor rim) {
  QImage picture(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // u and v run from -1 at the left and top edges to just under 1, each scaled by its own half
      // side, so a picture that is not square gets an ellipse.
      const double u = (x - width / 2) / (width / 2.0), v = (y - height / 2) / (height / 2.0);
      // r is the squared distance, so no root is needed. In a picture 200 wide, along the middle
      // row, the glass reaches 70 pixels from the centre (0.49), the rim runs from 71 (0.504) to
      // 89 (0.792), and 90 (0.81) is black.
      const double r = u * u + v * v;
      picture.setPixel(x, y, r < 0.5 ? qRgb(255, 255, 255) : r < 0.8 ? ColorToRgb(rim) : qRgb(0, 0, 0));
    }
  return picture;
}

struct OverlayTest : WindowTest {
  void SetUp() override {
    // The base has to run first: the lines below use its form, its dialogs and its folder.
    WindowTest::SetUp();
    // White paper with a red line from (100, 300) to (600, 300).
    QImage map(1000, 800, QImage::Format_RGB32);
    map.fill(ColorToRgb(kPaper));
    // Both ends are included, which makes 501 red pixels; the tests that trace the line count on
    // it.
    for (int x = 100; x <= 600; ++x) map.setPixel(x, 300, ColorToRgb(kRed));
    dialogs.openAnswers.push_back(WriteBmp(exeDir.path(), "carte.bmp", map));
    form->Charger->click();
  }
  // "Vialume", a colour, and a click on the viewport at (x, y).
  void Trace(int x, int y) {
    // Queued before the three calls, because the tracing asks for its colour on the way.
    dialogs.colourAnswers.push_back(kBlue);
    form->calculiti->click();
    // The point must lie on the line to be traced, as the colour looked for is taken from the map
    // there.
    form->Chechecouleur({}, x, y);
    form->fondMouseDown(Qt::LeftButton, {}, x, y);
    // Drops what the tracing said, so that a test sees only the messages of its own steps.
    dialogs.messages.clear();
  }
  void LoadLens(const QString& path) {
    dialogs.openAnswers.push_back(path);
    form->Button16->click();
  }
  QString LensFile(const char* name, int width, int height, TColor rim) {
    return WriteBmp(exeDir.path(), QString::fromLatin1(name), LensPicture(width, height, rim));
  }
  // A pixel no frame of this map has: a redraw paints it over.
  void Mark() { form->session.Viewport().SetPixel(0, 0, kMarker); }
  // Looks at one pixel, so it detects a redraw only as long as a redraw repaints the top left
  // corner of the view.
  bool Redrawn() const { return form->session.Surfaces().fond.Pixel(0, 0) != kMarker; }
  // Counts exact matches only. Pixels blended at the edge of a letter or of the lens are left out,
  // so tests compare with zero or with a generous lower bound.
  int Count(TColor colour) const {
    int n = 0;
    for (int y = 0; y < kViewHeight; ++y)
      for (int x = 0; x < kViewWidth; ++x) n += form->session.Surfaces().fond.Pixel(x, y) == colour;
    return n;
  }
};

struct TRedrawCase {
  const char* name;
  // Runs before the marker is set, so redraws caused by the preparation do not count for the row.
  std::function<void(OverlayTest&)> prepare;
  std::function<void(OverlayTest&)> act;
  bool redraws;
};
void PrintTo(const TRedrawCase& row, std::ostream* os) { *os << row.name; }

struct OverlayRedraws : OverlayTest, ::testing::WithParamInterface<TRedrawCase> {};

// Also serves the rows that test a cancelled dialog: nothing is queued, so the dialog gives no
// answer.
void Nothing(OverlayTest&) {}
void WithLens(OverlayTest& t) { t.LoadLens(kSampleLens); }
// The lens has to be loaded before the click, since the box refuses to stay checked without one.
void WithLensOn(OverlayTest& t) {
  t.LoadLens(kSampleLens);
  t.form->Okloupe->click();
}

TEST_P(OverlayRedraws, AsEachControlsRuleSays) {
  form->show();
  GetParam().prepare(*this);
  // The marker goes in between the two steps, so only act can paint it over.
  Mark();
  GetParam().act(*this);
  EXPECT_EQ(Redrawn(), GetParam().redraws);
  EXPECT_TRUE(dialogs.errors.isEmpty()) << qPrintable(dialogs.errors.join('\n'));
}

// The rules differ between similar controls. Cancelling the font dialog still redraws, while
// cancelling the shadow colour or the lens picture does not. Loading a lens redraws even though
// the magnifier is off. The legend's mode, the maximum and the smoothing change their setting but
// leave the picture alone until something else redraws it.
INSTANTIATE_TEST_SUITE_P(
    Controls, OverlayRedraws,
    ::testing::Values(
        TRedrawCase{"LegendActive", Nothing, [](OverlayTest& t) { t.form->montre->click(); }, true},
        TRedrawCase{"UnitKilometres", Nothing, [](OverlayTest& t) { t.form->km->click(); }, true},
        TRedrawCase{"UnitMiles", Nothing, [](OverlayTest& t) { t.form->mile->click(); }, true},
        TRedrawCase{"UnitFreeLabel", Nothing, [](OverlayTest& t) { t.form->Autre->click(); }, true},
        TRedrawCase{"UnitNoneAgain", [](OverlayTest& t) { t.form->km->click(); },
                    [](OverlayTest& t) { t.form->sans->click(); }, true},
        TRedrawCase{"FreeLabel", Nothing, [](OverlayTest& t) { QTest::keyClicks(t.form->txtautre, "J"); }, true},
        TRedrawCase{"LegendX", Nothing, [](OverlayTest& t) { t.form->Xt->setValue(100); }, true},
        TRedrawCase{"LegendY", Nothing, [](OverlayTest& t) { t.form->Yt->setValue(100); }, true},
        TRedrawCase{"Shadow", Nothing, [](OverlayTest& t) { t.form->okombre->click(); }, true},
        TRedrawCase{"ShadowX", Nothing, [](OverlayTest& t) { t.form->Xombre->setValue(-2); }, true},
        TRedrawCase{"ShadowY", Nothing, [](OverlayTest& t) { t.form->Yombre->setValue(6); }, true},
        TRedrawCase{"ShadowColour", [](OverlayTest& t) { t.dialogs.colourAnswers.push_back(kBlue); },
                    [](OverlayTest& t) { t.form->Button15->click(); }, true},
        TRedrawCase{"ShadowColourCancelled", Nothing, [](OverlayTest& t) { t.form->Button15->click(); }, false},
        TRedrawCase{"LegendFont", [](OverlayTest& t) { t.dialogs.fontAnswers.push_back(TFont{}); },
                    [](OverlayTest& t) { t.form->Button2->click(); }, true},
        TRedrawCase{"LegendFontCancelled", Nothing, [](OverlayTest& t) { t.form->Button2->click(); }, true},
        TRedrawCase{"LegendModeWaitsForTheNextRedraw", Nothing,
                    [](OverlayTest& t) { t.form->typeaffiche->setCurrentIndex(2); }, false},
        TRedrawCase{"MaximumWaitsForTheNextRedraw", Nothing, [](OverlayTest& t) { QTest::keyClicks(t.form->Lkm, "5"); },
                    false},
        TRedrawCase{"MagnifierOn", WithLens, [](OverlayTest& t) { t.form->Okloupe->click(); }, true},
        TRedrawCase{"MagnifierOff", WithLensOn, [](OverlayTest& t) { t.form->Okloupe->click(); }, true},
        TRedrawCase{"MagnifierPicture", Nothing, [](OverlayTest& t) { t.LoadLens(kSampleLens); }, true},
        TRedrawCase{"MagnifierPictureCancelled", Nothing, [](OverlayTest& t) { t.form->Button16->click(); }, false},
        TRedrawCase{"Zoom", Nothing, [](OverlayTest& t) { t.form->txloupe->setValue(50); }, true},
        TRedrawCase{"SmoothingWaitsForTheNextRedraw", Nothing, [](OverlayTest& t) { t.form->estompe->setValue(20); },
                    false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OverlayTest, LegendCountsUpWithTheTimeline) {
  // Magenta occurs nowhere on this map, so each magenta pixel belongs to the legend. No colour is
  // queued, so the colour dialog that follows is cancelled and the font keeps its own.
  dialogs.fontAnswers.push_back(TFont{QStringLiteral("DejaVu Sans"), -20, kMagenta, fsBold});
  form->Button2->click();
  form->km->click();
  form->Lkm->setText(QStringLiteral("120"));
  form->Xt->setValue(400);
  form->Yt->setValue(500);
  form->montre->click();
  // Gives the smallest rectangle around the legend's pixels, by uniting one-pixel squares; with no
  // ink the rectangle stays null.
  auto inkBox = [this] {
    QRect box;
    for (int y = 0; y < kViewHeight; ++y)
      for (int x = 0; x < kViewWidth; ++x)
        if (form->session.Surfaces().fond.Pixel(x, y) == kMagenta) box |= QRect(x, y, 1, 1);
    return box;
  };
  form->TL->setValue(75);
  const QRect halfWay = inkBox();
  // QRect::contains is false for a null rectangle, so a legend that was not drawn fails here too.
  EXPECT_TRUE(QRect(400, 500, 200, 40).contains(halfWay)) << "the legend alone is magenta";
  // FP places a frame on the route in thousandths. Half way along, a maximum of 120 counts 60.
  EXPECT_EQ(LegendText(project(), project().Frames.FP[75]), "Kms: 60");
  form->TL->setValue(150);
  EXPECT_GT(inkBox().width(), halfWay.width()) << "Kms: 120 is one digit longer";
  EXPECT_TRUE(dialogs.errors.isEmpty());
}

// The font dialog, then the colour dialog: what each answer makes of the counter font and
// the legend's.
struct TFontCase {
  const char* name;
  bool fontChanged;              // OK on another font; false: OK on the counter font as offered
  std::optional<TColor> colour;  // the colour dialog's answer; none: cancelled
  bool changes;                  // the counter and legend fonts become the choice
};

void PrintTo(const TFontCase& c, std::ostream* os) { *os << c.name; }

// The legend's font differs from the counter's in name, height, colour and style, so a dialog that
// opened on the legend's font, or a legend overwritten by mistake, is noticed.
struct FontDialog : OverlayTest, ::testing::WithParamInterface<TFontCase> {
  const TFont counter{QStringLiteral("Liberation Serif"), -14, 0x00102030, fsItalic};
  const TFont legend{QStringLiteral("Liberation Mono"), -9, kBlue, 0};
  const TFont other{QStringLiteral("DejaVu Sans"), -22, 0x00102030, fsBold};
};

TEST_P(FontDialog, OpensOnTheCounterFontAndThenOffersItsColour) {
  const TFontCase& row = GetParam();
  project().CounterFont = counter;
  project().LegendFont = legend;
  // Both answers are queued before the one click, which runs the font dialog and then the colour
  // dialog.
  dialogs.fontAnswers.push_back(row.fontChanged ? other : counter);
  // An empty optional is queued as it is and stands for a cancelled colour dialog.
  dialogs.colourAnswers.push_back(row.colour);
  form->Button2->click();

  // Stops the test here if no dialog came up, as the next line reads the first entry.
  ASSERT_EQ(dialogs.fontsOffered.size(), 1u);
  EXPECT_EQ(dialogs.fontsOffered[0], counter);
  EXPECT_EQ(dialogs.coloursOffered, std::vector<TColor>{counter.colour}) << "the counter font's colour";
  // Works out the expected font: the one accepted, with its colour replaced only if the second
  // dialog gave one. For AnotherFontThenAColour that is DejaVu Sans, -22, bold, in 0x00336699.
  TFont chosen = row.fontChanged ? other : counter;
  if (row.colour) chosen.colour = *row.colour;
  EXPECT_EQ(project().CounterFont, row.changes ? chosen : counter);
  // When nothing changes, the legend must keep its own font and not take over the counter's.
  EXPECT_EQ(project().LegendFont, row.changes ? chosen : legend);
  if (row.changes) {
    EXPECT_EQ(form->Lkm->font().family(), chosen.name) << "the maximum field shows the counter font";
  }
}

// Covers the four pairs of answers. Only the counter font accepted as offered together with a
// cancelled colour leaves the fonts alone; either choice by itself is enough to change both.
INSTANTIATE_TEST_SUITE_P(Answers, FontDialog,
                         ::testing::Values(TFontCase{"UntouchedChangesNothing", false, std::nullopt, false},
                                           TFontCase{"UntouchedThenAColour", false, 0x00336699, true},
                                           TFontCase{"AnotherFontColourCancelled", true, std::nullopt, true},
                                           TFontCase{"AnotherFontThenAColour", true, 0x00336699, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OverlayTest, FontDialogCancelledChangesNothingAndAsksNoColour) {
  const TFont before = project().LegendFont;
  form->Button2->click();
  EXPECT_EQ(dialogs.fontsOffered.size(), 1u);
  // Cancelling the first dialog must end the sequence, or the user would be asked the colour of a
  // font not chosen.
  EXPECT_TRUE(dialogs.coloursOffered.empty());
  EXPECT_EQ(project().LegendFont, before);
}

// "Sauver" keeps the chosen font and colour: the parameter file brings them back, for the
// counter and for the legend that draws with them.
TEST_F(OverlayTest, FontAndColourChosenAreSaved) {
  const TFont chosen{QStringLiteral("DejaVu Serif"), -23, 0x00445566, fsBold};
  // Carries the counter font's old colour, so the chosen colour can reach the project only through
  // the colour dialog.
  dialogs.fontAnswers.push_back(TFont{chosen.name, chosen.height, project().CounterFont.colour, chosen.style});
  dialogs.colourAnswers.push_back(chosen.colour);
  form->Button2->click();
  form->sauver->click();
  // Wipes both fonts, so the values compared below must have come from the file.
  project().CounterFont = project().LegendFont = TFont{};
  form->ReadParams(form->session.ParamFilePath());
  ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('|').toStdString();
  EXPECT_EQ(project().CounterFont, chosen);
  EXPECT_EQ(project().LegendFont, chosen);
}

TEST_F(OverlayTest, ShadowColourDialog) {
  dialogs.colourAnswers.push_back(kBlue);
  form->Button15->click();
  ASSERT_EQ(dialogs.coloursOffered.size(), 1u);
  // No shadow colour has been chosen yet, and the dialog opens on clWindow.
  EXPECT_EQ(dialogs.coloursOffered[0], clWindow);
  EXPECT_EQ(form->coulombre->Colour(), kBlue);
  EXPECT_EQ(project().ShadowColour, kBlue);

  // A red legend on a map without blue: whatever blue appears later is shadow. The font click also
  // opens a colour dialog, which finds no answer and leaves the red.
  dialogs.fontAnswers.push_back(TFont{QStringLiteral("DejaVu Sans"), -20, kRed, fsBold});
  form->Button2->click();
  form->Lkm->setText(QStringLiteral("88"));
  form->montre->click();
  // The base for the next count: the legend is drawn, but its shadow is still off.
  EXPECT_EQ(Count(kBlue), 0);
  form->okombre->click();
  EXPECT_GT(Count(kBlue), 0) << "the shadow shows in its colour";

  form->Button15->click();  // cancelled
  EXPECT_EQ(project().ShadowColour, kBlue);
}

// Typed maxima the field cannot hold: letters and signs give "0"; a number too large to
// count with is refused once, and the film plays and exports without another box.
TEST_F(OverlayTest, MaximumFieldKeepsACountableNumber) {
  form->show();
  form->montre->click();
  // Each keystroke is checked: the whole text is selected, so the first key replaces it.
  for (const char* typed : {"12a", "-"}) {
    form->Lkm->selectAll();
    QTest::keyClicks(form->Lkm, typed);
    EXPECT_EQ(form->Lkm->text(), "0") << typed;
    EXPECT_EQ(project().LegendMaximum, "0") << typed;
  }
  form->Lkm->selectAll();
  // This is 2^31, one more than a 32-bit int holds. The first nine digits give 214748364, which
  // fits; the tenth key makes the number too large, so the field returns to those nine.
  QTest::keyClicks(form->Lkm, "2147483648");
  EXPECT_EQ(dialogs.errors, QStringList{"'2147483648' n'est pas une valeur entière correcte."});
  EXPECT_EQ(form->Lkm->text(), "214748364") << "the field takes back the last maximum";
  EXPECT_EQ(project().LegendMaximum, "214748364");

  // Draws the legend at each frame of the timeline. Were the refused text still stored, drawing
  // could raise the error again.
  for (int n = 0; n <= form->TL->maximum(); ++n) form->TL->setValue(n);
  for (int i = 0; i < 5; ++i) form->Button5->click();  // a short film: 01:00
  // The frames of the sequence go into a folder of their own, which has to exist before the
  // export.
  QDir().mkpath(exeDir.path() + "/films");
  dialogs.saveAnswers.push_back(exeDir.path() + "/films/suite.bmp");
  form->Suite->click();
  // value() gives an empty string for an index outside the list, so a missing message fails the
  // comparison instead of stopping the program.
  EXPECT_EQ(dialogs.messages.value(dialogs.messages.size() - 1), "Suite BMP OK");
  EXPECT_EQ(dialogs.errors.size(), 1);
}

TEST_F(OverlayTest, MaximumTooLargeInTheProjectIsRefusedOnceWhenShown) {
  project().LegendActive = true;
  project().LegendUnit = 1;
  // This is 2^32, which would wrap to 0 in 32 bits. The stored "0" alone would therefore not prove
  // a refusal; the error box does.
  project().LegendMaximum = QStringLiteral("4294967296");
  form->ShowOverlaySettings();
  EXPECT_EQ(dialogs.errors, QStringList{"'4294967296' n'est pas une valeur entière correcte."});
  EXPECT_EQ(project().LegendMaximum, "0");
  EXPECT_EQ(form->Lkm->text(), "0");
}

// A parameter file whose maximum the counter cannot hold: one error, whatever draws first.
TEST_F(OverlayTest, MaximumTooLargeInAParameterFileIsRefusedOnce) {
  form->montre->click();
  form->km->click();
  form->TL->setValue(150);
  for (int i = 0; i < 5; ++i) form->Button5->click();  // a shorter film: the reading moves the timeline
  // Set in the project directly, since the field would refuse it, and then saved to the file.
  project().LegendMaximum = QStringLiteral("99999999999");
  const QString path = project().MapDir + project().ParamName;
  SaveParamFile(project(), path);
  // A valid value again, so the error expected below can come only from reading the file.
  project().LegendMaximum = QStringLiteral("7");
  form->Button4->click();
  // Asks for frame 40, beyond the 25 frames of the saved film, so the timeline has to move while
  // the file is being read.
  form->TL->setValue(40);
  dialogs.openAnswers.push_back(project().MapDir + project().MapName);
  // The answer to the question asked when the map is opened again; with a yes the parameter file
  // is read.
  dialogs.yesNoAnswers.push_back(true);
  form->Charger->click();
  // Shows that the file was read. Otherwise the checks on the refused maximum would say nothing
  // about it.
  ASSERT_EQ(project().TotalFrames, 25);
  EXPECT_EQ(dialogs.errors, QStringList{"'99999999999' n'est pas une valeur entière correcte."});
  EXPECT_EQ(project().LegendMaximum, "0");
  EXPECT_EQ(form->Lkm->text(), "0");
  // The refused maximum must not keep the file's other settings from being taken.
  EXPECT_TRUE(project().LegendActive);
}

// The free label's field shows while a drawn legend counts with the free label.
TEST_F(OverlayTest, FreeLabelFieldFollowsTheDrawnLegend) {
  form->show();
  // Its page need not be the one on show: isHidden() is the field's own state.
  ASSERT_FALSE(form->txtautre->isHidden());
  form->km->click();
  EXPECT_FALSE(form->txtautre->isHidden()) << "no legend is drawn yet";
  // Switching the legend on is enough to hide the field, because the unit is already kilometres.
  form->montre->click();
  EXPECT_TRUE(form->txtautre->isHidden());
  form->Autre->click();
  EXPECT_FALSE(form->txtautre->isHidden());
  form->mile->click();
  EXPECT_TRUE(form->txtautre->isHidden());
  form->typeaffiche->setCurrentIndex(1);
  // With the mode at 0 this same click brought the field back; now the mode alone keeps it hidden.
  form->Autre->click();
  EXPECT_TRUE(form->txtautre->isHidden()) << "a stopwatch has no label";
}

TEST_F(OverlayTest, LoadingALensSizesItsSurfacesAndTheZoom) {
  form->txloupe->setValue(100);
  form->Button16->click();  // cancelled
  // Entry 0 is the filter used when SetUp opened the map, so the lens dialog is entry 1.
  EXPECT_EQ(dialogs.openFilters.value(1), PictureFilter(QStringLiteral("Loupe")));
  EXPECT_TRUE(project().MagnifierImagePath.isEmpty());
  // 121 is the surface's width before a lens is loaded; a cancelled dialog must leave it.
  EXPECT_EQ(form->session.Surfaces().loupe.Width(), 121);

  LoadLens(kSampleLens);
  EXPECT_EQ(project().MagnifierImagePath, kSampleLens);
  EXPECT_EQ(form->session.Surfaces().loupe.Width(), 300);
  EXPECT_EQ(form->session.Surfaces().tempo.Width(), 300);
  EXPECT_EQ(form->session.Surfaces().tempo.Height(), 300);
  // The picture's width is the upper limit of the zoom, while the current zoom of 100 still fits
  // and is kept.
  EXPECT_EQ(form->txloupe->maximum(), 300);
  EXPECT_EQ(form->txloupe->value(), 100);
  EXPECT_FALSE(form->Okloupe->isChecked()) << "loading does not switch it on";

  // Width and height differ, so exchanging them would show, and the width is below the current
  // zoom of 100.
  LoadLens(LensFile("petite.bmp", 60, 40, kMagenta));
  EXPECT_EQ(form->txloupe->maximum(), 60);
  EXPECT_EQ(form->txloupe->value(), 60) << "a zoom above the new width comes down to it";
  // The lowered slider value has to reach the project too, or the next drawing would use a zoom
  // the control no longer allows.
  EXPECT_EQ(project().MagnifierZoom, 60);
  EXPECT_EQ(form->session.Surfaces().tempo.Width(), 60);
  EXPECT_EQ(form->session.Surfaces().tempo.Height(), 40);
  // Any picture Qt reads is a lens too.
  const QString png = exeDir.filePath(QStringLiteral("ronde.png"));
  ASSERT_TRUE(LensPicture(80, 50, kMagenta).save(png, "PNG"));
  LoadLens(png);
  EXPECT_EQ(form->txloupe->maximum(), 80);
  EXPECT_EQ(form->session.Surfaces().tempo.Height(), 50);
  EXPECT_TRUE(dialogs.errors.isEmpty());
}

TEST_F(OverlayTest, UnreadableLensChangesNothing) {
  LoadLens(kSampleLens);
  // Neither the earlier default limit of 100 nor the picture's width of 300, so a zoom reset by
  // the failed loading would be seen.
  form->txloupe->setValue(120);
  QFile damaged(exeDir.path() + "/abimee.bmp");
  ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
  QFile sample(kSampleLens);
  ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
  // The first 5000 bytes keep the header, so the file still looks like a BMP, but its rows of
  // pixels end early.
  damaged.write(sample.read(5000));  // cut short
  // Flushes the bytes to disk before the form opens the file.
  damaged.close();
  LoadLens(damaged.fileName());
  ASSERT_EQ(dialogs.errors.size(), 1);
  EXPECT_TRUE(dialogs.errors[0].contains("abimee.bmp")) << qPrintable(dialogs.errors[0]);
  // The damaged picture must be refused before path, surfaces or zoom are touched, so the earlier
  // lens stays whole.
  EXPECT_EQ(project().MagnifierImagePath, kSampleLens);
  EXPECT_EQ(form->session.Surfaces().loupe.Width(), 300);
  EXPECT_EQ(form->session.Surfaces().tempo.Width(), 300);
  EXPECT_EQ(form->txloupe->maximum(), 300);
  EXPECT_EQ(form->txloupe->value(), 120);
}

TEST_F(OverlayTest, CheckingActiveWithoutALensSaysSoOnce) {
  form->show();
  Mark();
  form->Okloupe->click();
  EXPECT_FALSE(form->Okloupe->isChecked());
  EXPECT_FALSE(project().MagnifierActive);
  // Exactly one message: the box unchecking itself must not bring up a second one.
  EXPECT_EQ(dialogs.messages, QStringList{kNoLens});
  EXPECT_FALSE(Redrawn());

  // A text in this entry replaces the built-in message and is picked up at the next refusal.
  project().Texts[64] = QStringLiteral("Pas de loupe");
  // setChecked emits toggled but not clicked, so the refusal has to work for a change made by the
  // program as well.
  form->Okloupe->setChecked(true);
  EXPECT_EQ(dialogs.messages, (QStringList{kNoLens, "Pas de loupe"}));
  EXPECT_FALSE(form->Okloupe->isChecked());
}

TEST_F(OverlayTest, SecondLensOfAnotherSizeWhileOn) {
  Trace(100, 300);
  ASSERT_EQ(project().Route.Count(), 501);
  // Half of the timeline's 150 is half of the line: 250 pixels on from x = 100.
  form->TL->setValue(75);  // the head at (350, 300)
  LoadLens(kSampleLens);
  form->txloupe->setValue(100);
  form->Okloupe->click();
  ASSERT_TRUE(project().MagnifierActive);
  EXPECT_GT(Count(kSampleRim), 1000) << "the sample's green rim";
  EXPECT_EQ(form->session.Surfaces().fond.Pixel(350, 300), kBlue) << "the glass's centre shows the head";

  LoadLens(LensFile("autre.bmp", 200, 120, kMagenta));
  EXPECT_EQ(form->session.Surfaces().tempo.Width(), 200);
  EXPECT_EQ(form->session.Surfaces().tempo.Height(), 120);
  EXPECT_EQ(form->txloupe->maximum(), 200);
  // None of the old rim may remain, neither from the former lens picture nor on the viewport.
  EXPECT_EQ(Count(kSampleRim), 0);
  EXPECT_GT(Count(kMagenta), 500) << "redrawn with the new lens";
  // The new lens's box: 200 x 120 centred on the head.
  for (int y = 0; y < kViewHeight; ++y)
    for (int x = 0; x < kViewWidth; ++x)
      if (form->session.Surfaces().fond.Pixel(x, y) == kMagenta) {
        // The box starts at 350 - 100 = 250 and 300 - 60 = 240. Magenta outside it would mean the
        // new lens was drawn with the old size or off the head.
        ASSERT_TRUE(QRect(250, 240, 200, 120).contains(x, y)) << x << "," << y;
      }
  EXPECT_TRUE(dialogs.errors.isEmpty());
}

TEST_F(OverlayTest, SmoothingMovesTheLensAtTheNextRedraw) {
  // A thick stroke: breadth-first order zigzags across it, and smoothing evens the zigzag out.
  QImage map(1000, 800, QImage::Format_RGB32);
  map.fill(ColorToRgb(kPaper));
  for (int y = 290; y < 310; ++y)
    for (int x = 100; x < 500; ++x) map.setPixel(x, y, ColorToRgb(kRed));
  // Opens a second map in place of the one from SetUp; the line must be traced afresh afterwards.
  dialogs.openAnswers.push_back(WriteBmp(exeDir.path(), "epaisse.bmp", map));
  form->Charger->click();
  Trace(100, 300);
  LoadLens(kSampleLens);
  form->Okloupe->click();
  form->TL->setValue(12);
  const QImage smoothed = form->session.Surfaces().fond.Image().copy();
  // The frame's thousandths pick a point of the smoothed path: with 500, index Last / 2.
  // Multiplying before dividing keeps the integer result from falling to 0.
  const int32_t headX = project().Smoothed.SX[project().Route.Last * project().Frames.FP[30] / 1000];

  form->estompe->setValue(1);
  EXPECT_EQ(form->session.Surfaces().fond.Image(), smoothed) << "nothing is redrawn yet";
  // The path itself is recomputed at once; only the drawing waits.
  EXPECT_NE(project().Smoothed.SX[project().Route.Last * project().Frames.FP[30] / 1000], headX);
  form->TL->setValue(31);
  form->TL->setValue(30);
  EXPECT_NE(form->session.Surfaces().fond.Image(), smoothed) << "the lens stands elsewhere on the new path";
}

// The demo film with the legend, its shadow and the sample lens, exported as one BMP and
// compared pixel for pixel with the picture kept in tests/data. VIALU_WRITE_GOLDEN=1
// writes that picture afresh instead.
TEST_F(WindowTest, GoldenDemoFrameWithLegendShadowAndLens) {
  dialogs.openAnswers.push_back(QStringLiteral(VIALU_SAMPLES "/demo_map.bmp"));
  form->Charger->click();
  dialogs.colourAnswers.push_back(TColor(0x00FF8000));
  form->calculiti->click();
  form->Chechecouleur({}, demo::kRouteStartX, demo::kRouteStartY);
  form->fondMouseDown(Qt::LeftButton, {}, demo::kRouteStartX, demo::kRouteStartY);
  // Stops early if the tracing went wrong, since each later pixel difference would only follow
  // from it.
  ASSERT_EQ(project().Route.Count(), demo::kRoutePixelCount);

  form->montre->click();
  form->km->click();
  form->Lkm->setText(QStringLiteral("120"));
  // Yellow in this byte order: full red and green, no blue. The golden picture holds these
  // letters, so the comparison needs the same font drawn in the same way.
  dialogs.fontAnswers.push_back(TFont{QStringLiteral("DejaVu Sans"), -24, 0x0000FFFF, fsBold});
  form->Button2->click();
  // Beside the head, so the glass enlarges part of it.
  form->Xt->setValue(560);
  form->Yt->setValue(440);
  form->okombre->click();
  // Queued only now. The font button also opens a colour dialog, which would have used this answer
  // up had it been waiting earlier.
  dialogs.colourAnswers.push_back(TColor(0x00202020));
  form->Button15->click();
  dialogs.openAnswers.push_back(kSampleLens);
  form->Button16->click();
  form->txloupe->setValue(100);
  form->Okloupe->click();
  form->TL->setValue(12);

  const QString exported = exeDir.path() + "/image.bmp";
  dialogs.saveAnswers.push_back(exported);
  form->Button3->click();
  ASSERT_EQ(dialogs.errors, QStringList());
  // Both pictures are brought to the same format, so that pixel() compares like with like.
  const QImage frame = QImage(exported, "BMP").convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(frame.size(), QSize(kViewWidth, kViewHeight));

  const QString golden = QStringLiteral(VIALU_TESTDATA "/golden/demo_overlays.bmp");
  if (qEnvironmentVariableIsSet("VIALU_WRITE_GOLDEN")) {
    // QFile::copy does not overwrite an existing file, so the old picture has to go first.
    QFile::remove(golden);
    ASSERT_TRUE(QFile::copy(exported, golden));
    // Leaves the test at this point, so a run that writes the picture is reported as skipped and
    // not as a passed comparison.
    GTEST_SKIP() << "wrote " << qPrintable(golden);
  }
  const QImage expected = QImage(golden, "BMP").convertToFormat(QImage::Format_RGB32);
  // A file that cannot be read gives a null image of size 0 x 0, which fails here with its path.
  ASSERT_EQ(expected.size(), frame.size()) << "missing " << qPrintable(golden);
  int differing = 0;
  // Set at the first difference only: the counter is raised just for pixels that differ, and it is
  // 0 before the first. It stays (-1, -1) when the pictures agree.
  QPoint first(-1, -1);
  for (int y = 0; y < kViewHeight; ++y)
    for (int x = 0; x < kViewWidth; ++x)
      if (frame.pixel(x, y) != expected.pixel(x, y) && differing++ == 0) first = QPoint(x, y);
  EXPECT_EQ(differing, 0) << "first at " << first.x() << "," << first.y();
}

}  // namespace
