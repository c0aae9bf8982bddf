/*
 * Loads pictures with known pixels through the window's own buttons, then checks the viewport, the
 * scroll bars and the project. A test picture carries each pixel's position in its colour, so one
 * viewport pixel tells which map point is shown, and a tag tells which picture it came from.
 * Answers to dialogs are queued before the click that asks for them, and the messages and errors
 * are read back from the same fixture. A file that cannot be read must leave the earlier map in
 * place, whereas a readable map below the minimum size leaves the project without one.
 */
#include "map_files.h"
#include "window_fixture.h"

#include "render/picture_file.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QScrollBar>
#include <QToolButton>
#include <QWheelEvent>
#include <algorithm>
#include <functional>

namespace {

struct MapTest : WindowTest {
  // Writes the picture next to the program and returns its path, ready for Load. Give a different
  // tag to pictures that must be told apart, as their pixels are otherwise the same at the same
  // place.
  QString Map(int w, int h, const QString& name = QStringLiteral("carte.bmp"), int tag = 0) {
    return WriteBmp(exeDir.path(), name, PlacePicture(w, h, tag));
  }
  void Load(const QString& path) {
    // Must come before the click: a dialog that finds no answer queued counts as cancelled.
    dialogs.openAnswers.push_back(path);
    form->Charger->click();
  }
  // Takes viewport coordinates, not map ones: after scrolling, (0, 0) is the map point at the
  // scroll position.
  TColor Shown(int x, int y) { return form->session.Surfaces().fond.Pixel(x, y); }
  // The colour expected at a map point. Each coordinate keeps its low 8 bits, so (1019, 775) gives
  // red 251 and green 7, and colours repeat every 256 pixels.
  static TColor Place(int x, int y, int tag = 0) { return RgbToColor(qRgb(x & 0xFF, y & 0xFF, tag)); }
};

}  // namespace

TEST_F(MapTest, ScrollBarsFollowTheMapSize) {
  struct Row {
    int w, h;
    bool hShown;
    int hMax;
    bool vShown;
    int vMax;
  };
  // Each maximum is the map's size less the 720 x 576 viewport: 1600 - 720 = 880 and 1200 - 576 =
  // 624. The middle row is a single pixel too tall, which is enough to bring up the vertical bar
  // with a maximum of 1.
  for (const Row& r :
       {Row{720, 576, false, 0, false, 0}, Row{720, 577, false, 0, true, 1}, Row{1600, 1200, true, 880, true, 624}}) {
    Load(Map(r.w, r.h));
    // isHidden reads the bar's own state, where isVisible would also depend on the window being on
    // screen.
    EXPECT_EQ(!form->Ascl->isHidden(), r.hShown) << r.w << "x" << r.h;
    EXPECT_EQ(form->Ascl->maximum(), r.hMax);
    EXPECT_EQ(!form->Asch->isHidden(), r.vShown);
    EXPECT_EQ(form->Asch->maximum(), r.vMax);
  }
  EXPECT_TRUE(dialogs.messages.isEmpty());
  // Every format that reads, BMP first.
  const QString filter = dialogs.openFilters.value(0);
  EXPECT_EQ(filter, PictureFilter(QStringLiteral("Carte")));
  EXPECT_TRUE(filter.startsWith("Carte|*.bmp *.")) << filter.toStdString();
  for (const char* pattern : {" *.png", " *.jpg", " *.gif"}) EXPECT_TRUE(filter.contains(pattern)) << pattern;
}

TEST_F(MapTest, ViewportShowsTheMapAndPans) {
  Load(Map(1600, 1200));
  EXPECT_EQ(project().MapName, "carte.bmp");
  EXPECT_EQ(project().MapDir, exeDir.path() + '/');
  EXPECT_EQ(project().ParamName, "carte.vrd");
  EXPECT_EQ(Shown(0, 0), Place(0, 0));
  EXPECT_EQ(Shown(719, 575), Place(719, 575));
  form->Ascl->setValue(300);
  form->Asch->setValue(200);
  EXPECT_EQ(project().ScrollX, 300);
  EXPECT_EQ(Shown(0, 0), Place(300, 200));
  // The last viewport pixel, moved by the scroll: 719 + 300 = 1019 and 575 + 200 = 775.
  EXPECT_EQ(Shown(719, 575), Place(1019, 775));
  EXPECT_TRUE(form->Check->isHidden());
  EXPECT_FALSE(form->Check->isChecked());
}

TEST_F(MapTest, ParameterFileNameStopsAtTheFirstDot) {
  // Without a dot the whole name is kept before ".vrd".
  Load(Map(720, 576, "carte"));
  EXPECT_EQ(project().ParamName, "carte.vrd");
  Load(Map(720, 576, "alpes.2004.bmp"));
  EXPECT_EQ(project().ParamName, "alpes.vrd");
}

TEST_F(MapTest, TooSmallMapIsRefused) {
  Load(Map(1600, 1200));
  form->Ascl->setValue(50);
  // One pixel too narrow; the height is ample, so the width alone causes the refusal.
  Load(Map(719, 1000, "petite.bmp"));
  ASSERT_EQ(dialogs.messages.size(), 1);
  EXPECT_EQ(dialogs.messages[0], "Image 720*576 minimum");
  // The earlier map is gone, yet the project holds the dimensions of the refused picture: a width
  // above 0 does not mean that there is a map.
  EXPECT_FALSE(project().HasMap());
  EXPECT_EQ(project().MapWidth, 719);
  EXPECT_EQ(project().MapHeight, 1000);
  EXPECT_EQ(Shown(10, 10), clBlack);
  EXPECT_EQ(form->Ascl->maximum(), 880);  // the bars keep their settings
  dialogs.messages.clear();
  form->Button12->click();
  EXPECT_EQ(dialogs.messages.value(0), "Une image pour le calcul avant");
  // Each of these five needs a map and gives the same message; mid(1) below skips the one from
  // Button12.
  for (QPushButton* b : {form->calculiti, form->Button9, form->Button3, form->Suite, form->Button11}) b->click();
  EXPECT_EQ(dialogs.messages.mid(1), QStringList(5, "Charger d'abord une image"));
  EXPECT_TRUE(dialogs.lastSaveFilter.isEmpty());
}

TEST_F(MapTest, ViewportWidgetShowsTheSurfacePixelForPixel) {
  Load(Map(1600, 1200));
  form->show();
  form->Ascl->setValue(123);
  form->fond->PresentNow();
  // QImage finds images of different formats unequal, so the grab is brought to RGB32 before the
  // comparison.
  const QImage shown = form->fond->grab().toImage().convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(shown.size(), QSize(720, 576));
  EXPECT_EQ(shown, form->session.Surfaces().fond.Image());
}

TEST_F(MapTest, CancellingStillResetsTheEndCapLength) {
  // Any value other than 30 would do, so that the reset can be seen.
  form->UpDown1->SetPosition(7);
  form->Charger->click();  // no answer queued: cancelled
  EXPECT_EQ(form->UpDown1->Position(), 30);
  EXPECT_EQ(form->bordnb->text(), "30");
  EXPECT_FALSE(project().HasMap());
}

TEST_F(MapTest, DamagedFileKeepsTheEarlierMap) {
  Load(Map(1600, 1200));
  form->Ascl->setValue(100);
  const QString damaged = exeDir.path() + "/abimee.bmp";
  {
    // Tag 9 sets its pixels apart from those of the map already loaded, so anything painted from
    // the damaged file would show. The inner scope closes both files, which puts the cut one
    // wholly on disk before it is loaded.
    QFile whole(Map(1600, 1200, "entiere.bmp", 9));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    QFile cut(damaged);
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write(whole.read(whole.size() / 2));
  }
  Load(damaged);
  ASSERT_EQ(dialogs.errors.size(), 1);
  EXPECT_TRUE(dialogs.errors[0].contains(damaged)) << dialogs.errors[0].toStdString();
  EXPECT_EQ(project().MapName, "carte.bmp");
  EXPECT_EQ(project().MapWidth, 1600);
  EXPECT_EQ(project().ScrollX, 100);
  EXPECT_EQ(Shown(0, 0), Place(100, 0));
  form->Asch->setValue(10);
  EXPECT_EQ(Shown(0, 0), Place(100, 10));  // the map surface still holds the map
}

// A PNG map and a JPEG display picture, as a BMP map and display picture are shown.
TEST_F(MapTest, MapAndDisplayPictureInOtherFormats) {
  const QString png = exeDir.filePath(QStringLiteral("carte.png"));
  ASSERT_TRUE(PlacePicture(800, 600).save(png, "PNG"));
  Load(png);
  EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
  EXPECT_EQ(project().MapName, "carte.png");
  EXPECT_EQ(project().ParamName, "carte.vrd");
  EXPECT_EQ(Shown(719, 575), Place(719, 575));
  QImage display(800, 600, QImage::Format_RGB32);
  display.fill(qRgb(0, 128, 255));
  const QString jpeg = exeDir.filePath(QStringLiteral("visu.jpg"));
  ASSERT_TRUE(display.save(jpeg, "JPEG", 95));
  dialogs.openAnswers.push_back(jpeg);
  form->Button12->click();
  EXPECT_TRUE(form->Check->isChecked());
  const QRgb shown = ColorToRgb(Shown(400, 300));
  // JPEG does not keep colours exactly, so the differences of the three channels are added and may
  // reach 6: (2, 127, 253) gives 2 + 1 + 2 = 5 and passes.
  EXPECT_LE(std::abs(qRed(shown) - 0) + std::abs(qGreen(shown) - 128) + std::abs(qBlue(shown) - 255), 6);
}

namespace {

// Files that do not read as a map, each refused with its reason naming it.
struct TRefusedMap {
  const char* name;
  const char* file;
  // A function rather than the bytes themselves, so a picture is encoded when its test runs and
  // not while the suite is being registered.
  std::function<QByteArray()> bytes;
  const char* reason;
};
// GoogleTest finds this by its parameter type and prints the name instead of a dump of the
// structure's bytes.
void PrintTo(const TRefusedMap& row, std::ostream* os) { *os << row.name; }

QByteArray Encoded(const QImage& picture, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, format);
  return bytes;
}

struct RefusedMaps : MapTest, ::testing::WithParamInterface<TRefusedMap> {};

}  // namespace

// The map, its route and the viewport stay as they were.
TEST_P(RefusedMaps, KeepTheEarlierMapAndRoute) {
  Load(Map(1600, 1200));
  // Two points give the route something to lose if a refused file cleared it.
  project().Route.Append(10, 10, 0x00FF0000, 0);
  project().Route.Append(11, 10, 0x00FF0000, 0);
  form->Ascl->setValue(100);
  // A deep copy, so that later painting on the surface cannot change the reference.
  const QImage viewport = form->session.Surfaces().fond.Image().copy();
  const QString path = exeDir.filePath(QString::fromLatin1(GetParam().file));
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(GetParam().bytes());
  }
  Load(path);
  ASSERT_EQ(dialogs.errors.size(), 1);
  EXPECT_TRUE(dialogs.errors[0].contains(
      QStringLiteral("Impossible de lire l'image %1 : %2").arg(path, QString::fromUtf8(GetParam().reason))))
      << dialogs.errors[0].toStdString();
  EXPECT_EQ(project().MapName, "carte.bmp");
  EXPECT_EQ(project().MapWidth, 1600);
  EXPECT_EQ(project().Route.Count(), 2);
  EXPECT_EQ(project().ScrollX, 100);
  EXPECT_EQ(form->session.Surfaces().fond.Image(), viewport);
  form->Asch->setValue(10);
  EXPECT_EQ(Shown(0, 0), Place(100, 10));  // the map surface still holds the map
}

INSTANTIATE_TEST_SUITE_P(Files, RefusedMaps,
                         ::testing::Values(TRefusedMap{"PngCutShort", "coupee.png",
                                                       [] {
                                                         const QByteArray png = Encoded(PlacePicture(800, 600), "PNG");
                                                         // The first half keeps the signature and the header,
                                                         // so the format is recognised and the data then runs
                                                         // out.
                                                         return png.left(png.size() / 2);
                                                       },
                                                       "fichier tronqué"},
                                           TRefusedMap{"JpegCutShort", "coupee.jpg",
                                                       [] {
                                                         const QByteArray jpeg = Encoded(PlacePicture(800, 600),
                                                                                         "JPEG");
                                                         return jpeg.left(jpeg.size() / 2);
                                                       },
                                                       "fichier tronqué"},
                                           // A header that declares 65000 x 65000.
                                           TRefusedMap{"JpegTooLarge", "immense.jpg",
                                                       [] {
                                                         QByteArray jpeg = Encoded(PlacePicture(800, 600), "JPEG");
                                                         // FF C0 opens the baseline frame header: two bytes
                                                         // of marker, two of length and one of precision,
                                                         // then height and width on two bytes each, high byte
                                                         // first. Hence the offset of 5 and the 4 bytes
                                                         // replaced; FD E8 is 253 * 256 + 232 = 65000.
                                                         return jpeg.replace(jpeg.indexOf("\xFF\xC0") + 5, 4,
                                                                             QByteArray("\xFD\xE8\xFD\xE8", 4));
                                                       },
                                                       "image trop grande"},
                                           TRefusedMap{"GarbageNamedPng", "carte2.png",
                                                       [] { return QByteArray(4096, 'x'); },
                                                       "n'est pas une image lisible"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MapTest, DisplayPictureOfTheMapsSizeOnly) {
  Load(Map(800, 600));
  // Same size as the map but tag 7, so the blue channel tells which of the two the viewport shows.
  dialogs.openAnswers.push_back(Map(800, 600, "visu.bmp", 7));
  form->Button12->click();
  EXPECT_FALSE(form->Check->isHidden());
  EXPECT_TRUE(form->Check->isChecked());
  EXPECT_EQ(project().DisplayImagePath, exeDir.path() + "/visu.bmp");
  EXPECT_EQ(Shown(5, 5), Place(5, 5, 7));

  // The box switches between the two pictures without loading either again.
  form->Check->setChecked(false);
  EXPECT_EQ(Shown(5, 5), Place(5, 5));
  form->Check->setChecked(true);
  EXPECT_EQ(Shown(5, 5), Place(5, 5, 7));

  dialogs.openAnswers.push_back(Map(799, 600, "etroite.bmp", 3));
  form->Button12->click();
  EXPECT_EQ(dialogs.messages.value(0), "L'image de visu doit avoir la même \ndimension que l'image de calcul");
  // A refusal does not fall back on the earlier display picture: its path is cleared, the box is
  // hidden and unchecked, and the map is shown.
  EXPECT_TRUE(project().DisplayImagePath.isEmpty());
  EXPECT_TRUE(form->Check->isHidden());
  EXPECT_FALSE(form->Check->isChecked());
  EXPECT_EQ(Shown(5, 5), Place(5, 5));
  EXPECT_EQ(form->session.Surfaces().Image1.Width(), 800);

  // A new map load hides "Visu" again.
  form->Check->show();
  form->Check->setChecked(true);
  Load(Map(800, 600, "carte2.bmp", 1));
  EXPECT_TRUE(form->Check->isHidden());
  EXPECT_EQ(Shown(5, 5), Place(5, 5, 1));
}

TEST_F(MapTest, EndCapSettingsRedraw) {
  Load(Map(720, 576));
  project().Route.Append(10, 10, 0x00FF0000, 0);
  project().Route.Append(11, 10, 0x00FF0000, 0);
  dialogs.colourAnswers.push_back(TColor(0x0000FF00));
  form->Button14->click();
  EXPECT_EQ(form->coulbord->Colour(), 0x0000FF00u);
  form->CheckBox1->setChecked(true);
  // Frame 0: progress 0 draws point 0 alone, in the end-cap colour.
  EXPECT_EQ(Shown(10, 10), 0x0000FF00u);
  // Point 1 is not drawn yet, so the map shows through there.
  EXPECT_EQ(Shown(11, 10), Place(11, 10));
  form->CheckBox1->setChecked(false);
  // Without the end cap the same point takes the colour stored with it in the route.
  EXPECT_EQ(Shown(10, 10), 0x00FF0000u);
  // The first tool button steps up by one, from the 30 that loading a map sets.
  form->UpDown1->findChildren<QToolButton*>().value(0)->click();
  EXPECT_EQ(form->UpDown1->Position(), 31);
  EXPECT_EQ(form->bordnb->text(), "31");
  EXPECT_EQ(project().EndCapLength, "31");
}

namespace {

struct WheelRow {
  const char* name;
  int mapWidth, mapHeight;
  QPoint angleDelta;  // eighths of a degree; 120 is one notch
  Qt::KeyboardModifiers modifiers;
  // The scroll position expected after the turn, from a start of 300 across and 200 down, or less
  // where a bar's maximum is lower.
  int scrollX, scrollY;
};

struct WheelOverTheViewport : MapTest, ::testing::WithParamInterface<WheelRow> {};

}  // namespace

TEST_P(WheelOverTheViewport, PansAsTheScrollBarsDo) {
  const WheelRow& r = GetParam();
  Load(Map(r.mapWidth, r.mapHeight));
  // A map as wide as the viewport has a maximum of 0 here and so starts at 0.
  form->Ascl->setValue(std::min(300, form->Ascl->maximum()));
  form->Asch->setValue(std::min(200, form->Asch->maximum()));
  const QPointF at(360, 288);
  // The pixel delta is left null, so the angle alone says how far to pan.
  QWheelEvent wheel(at, form->fond->mapToGlobal(at), QPoint(), r.angleDelta, Qt::NoButton, r.modifiers,
                    Qt::NoScrollPhase, false);
  // sendEvent returns once the event has been handled, so the bars can be read straight after.
  QApplication::sendEvent(form->fond, &wheel);
  EXPECT_EQ(form->Ascl->value(), r.scrollX);
  EXPECT_EQ(form->Asch->value(), r.scrollY);
  EXPECT_EQ(project().ScrollX, r.scrollX);
  EXPECT_EQ(project().ScrollY, r.scrollY);
  EXPECT_EQ(Shown(0, 0), Place(r.scrollX, r.scrollY));
}

// One notch pans 48 pixels and a positive angle pans back: 200 + 48 = 248 down, 200 - 48 = 152 up,
// 300 + 48 = 348 across with Shift, 300 - 48 = 252 for the tilt. Twenty notches would reach 200 +
// 960 = 1160 and stop at the maximum, 1200 - 576 = 624. In the last row Shift turns the wheel to
// the horizontal bar, which has no range, and the vertical one must not move instead.
INSTANTIATE_TEST_SUITE_P(
    Turns, WheelOverTheViewport,
    ::testing::Values(WheelRow{"DownPansDown", 1600, 1200, {0, -120}, Qt::NoModifier, 300, 248},
                      WheelRow{"UpPansUp", 1600, 1200, {0, 120}, Qt::NoModifier, 300, 152},
                      WheelRow{"TwoNotchesPanTwice", 1600, 1200, {0, -240}, Qt::NoModifier, 300, 296},
                      WheelRow{"ShiftPansAcross", 1600, 1200, {0, -120}, Qt::ShiftModifier, 348, 200},
                      WheelRow{"TiltPansAcross", 1600, 1200, {120, 0}, Qt::NoModifier, 252, 200},
                      WheelRow{"StopsAtTheMapsEdge", 1600, 1200, {0, -120 * 20}, Qt::NoModifier, 300, 624},
                      WheelRow{"MapAsWideAsTheViewportStaysPut", 720, 1200, {0, -120}, Qt::ShiftModifier, 0, 200}),
    [](const auto& info) { return std::string(info.param.name); });
