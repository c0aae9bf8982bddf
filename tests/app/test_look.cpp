// How the window reads: its captions as a window manager shows them, memos whose lines
// fit, tabs that look like tabs, readable scroll bars and track bars.
#include "window_fixture.h"

#include "app/qt_dialogs.h"

#include "map_files.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTextBlock>
#include <QTimer>
#include <functional>

namespace {

// Once an application display name is set, Qt shows every window's title followed by
// " — " and that name under a window manager; unset, the display name is the
// application's name, whatever that is.
bool DisplayNameIsSet() {
  const QString name = QCoreApplication::applicationName();
  QCoreApplication::setApplicationName(QStringLiteral("probe of the display name"));
  const bool set = QGuiApplication::applicationDisplayName() != QCoreApplication::applicationName();
  QCoreApplication::setApplicationName(name);
  return set;
}

struct CaptionRow {
  const char* name;
  std::function<void(TQtDialogs&)> open;  // shows a modal box; empty: the window itself
  const char* caption;
};

struct Captions : WindowTest, ::testing::WithParamInterface<CaptionRow> {};

TEST_P(Captions, AreTheWindowsOwnUnderAWindowManager) {
  const CaptionRow& r = GetParam();
  EXPECT_FALSE(DisplayNameIsSet());
  if (!r.open) {
    EXPECT_EQ(form->windowTitle(), r.caption);
    return;
  }
  TQtDialogs boxes;
  boxes.SetParent(form.get());
  form->show();
  QString caption;
  // The box is modal: read its caption from inside its own event loop, then close it.
  QTimer::singleShot(0, [&] {
    QWidget* box = QApplication::activeModalWidget();
    ASSERT_NE(box, nullptr);
    caption = box->windowTitle();
    box->close();
  });
  r.open(boxes);
  EXPECT_EQ(caption, r.caption);
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, Captions,
    ::testing::Values(CaptionRow{"Window", {}, "Vialume V1.60"},
                      CaptionRow{"Message", [](TQtDialogs& d) { d.ShowMessage(QStringLiteral("Terminé")); }, "Vialu"},
                      CaptionRow{"Question", [](TQtDialogs& d) { d.AskYesNo(QStringLiteral("On stoppe le calcul ?")); },
                                 "Confirmation"},
                      CaptionRow{"Error", [](TQtDialogs& d) { d.ShowError(QStringLiteral("Erreur.")); }, "Vialu"}),
    [](const auto& info) { return std::string(info.param.name); });

// The colour most pixels of a picture have: the background behind what is drawn.
QRgb MostCommon(const QImage& image) {
  QHash<QRgb, int> counts;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) ++counts[image.pixel(x, y)];
  QRgb best = 0;
  int most = -1;
  for (auto it = counts.cbegin(); it != counts.cend(); ++it)
    if (it.value() > most) {
      most = it.value();
      best = it.key();
    }
  return best;
}

int Grey(QRgb c) { return qGray(c); }

TEST_F(WindowTest, EveryMemoLineFitsItsMemoAndNoneShowsCut) {
  form->show();
  QCoreApplication::processEvents();
  const QList<QPlainTextEdit*> memos = form->findChildren<QPlainTextEdit*>();
  ASSERT_EQ(memos.size(), 6);
  for (QPlainTextEdit* memo : memos) {
    SCOPED_TRACE(memo->objectName().toStdString());
    QTextDocument* document = memo->document();
    const QImage shown = memo->viewport()->grab().toImage();
    const QRgb paper = memo->palette().color(QPalette::Base).rgb();
    int lastWithText = -1;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
      document->documentLayout()->blockBoundingRect(block);  // lays the line out
      // Each line of the memo's text shows on one line, as the original's font showed it.
      EXPECT_EQ(block.layout()->lineCount(), 1) << block.text().toStdString();
      EXPECT_LE(QFontMetricsF(memo->font()).horizontalAdvance(block.text().trimmed()),
                memo->viewport()->width() - 2 * document->documentMargin())
          << block.text().toStdString();
      const QRect line = memo->cursorRect(QTextCursor(block));
      if (line.bottom() < shown.height()) {
        if (!block.text().isEmpty()) lastWithText = line.bottom();
        continue;
      }
      // A line the memo cannot show whole shows not at all: not one pixel of it is drawn.
      for (int y = std::max(0, line.top()); y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
          ASSERT_EQ(shown.pixel(x, y), paper) << block.text().toStdString() << " cut at " << x << "," << y;
    }
    EXPECT_GE(lastWithText, 0);
    EXPECT_TRUE(document->lastBlock().text().isEmpty() ||
                lastWithText == memo->cursorRect(QTextCursor(document->lastBlock())).bottom())
        << "a line with text is hidden";
  }
}

TEST_F(WindowTest, PageTabsAreFramedAndTheShownOneStandsOut) {
  form->show();
  QCoreApplication::processEvents();
  for (QTabWidget* pages : {form->Onglet2, form->PageControl1}) {
    SCOPED_TRACE(pages->objectName().toStdString());
    QTabBar* bar = pages->tabBar();
    // The whole caption of every tab, "Options" included, within the page control.
    for (int i = 0; i < bar->count(); ++i) {
      EXPECT_LE(bar->mapTo(pages, bar->tabRect(i).topRight()).x(), pages->width() - 1) << i;
      EXPECT_GE(bar->tabRect(i).width(), bar->fontMetrics().horizontalAdvance(bar->tabText(i))) << i;
    }
    const QImage image = bar->grab().toImage();
    const QRect shown = bar->tabRect(bar->currentIndex());
    const QRect other = bar->tabRect(bar->currentIndex() == 0 ? 1 : 0);
    auto inside = [&](const QRect& tab) { return image.pixel(tab.center().x(), tab.top() + 4); };
    EXPECT_NE(inside(shown), inside(other)) << "the tabs' faces are alike";
    // A frame around each tab: its left edge differs from its face.
    for (const QRect& tab : {shown, other})
      EXPECT_GT(std::abs(Grey(image.pixel(tab.left(), tab.center().y())) - Grey(inside(tab))), 30);
  }
}

TEST_F(WindowTest, ScrollBarThumbsStandOutFromTheirTrack) {
  dialogs.openAnswers.push_back(WriteBmp(exeDir.path(), QStringLiteral("carte.bmp"), PlacePicture(1600, 1200)));
  form->Charger->click();
  form->show();
  QCoreApplication::processEvents();
  for (QScrollBar* bar : {form->Ascl, form->Asch}) {
    SCOPED_TRACE(bar->objectName().toStdString());
    bar->setValue(bar->maximum() / 2);
    const QImage image = bar->grab().toImage();
    const int track = Grey(MostCommon(image));
    // Along the bar's middle line, a stretch of at least 10 pixels far from the track's grey.
    int run = 0, longest = 0;
    const bool across = bar->orientation() == Qt::Horizontal;
    const int length = across ? image.width() : image.height();
    for (int i = 0; i < length; ++i) {
      const QRgb c = across ? image.pixel(i, image.height() / 2) : image.pixel(image.width() / 2, i);
      run = std::abs(Grey(c) - track) >= 40 ? run + 1 : 0;
      longest = std::max(longest, run);
    }
    EXPECT_GE(longest, 10);
  }
}

TEST_F(WindowTest, TrackBarTicksReadAsTicks) {
  form->show();
  form->TL->setMaximum(1000);
  QCoreApplication::processEvents();
  for (QSlider* slider : {form->TL, form->Yt, form->Xt, form->txloupe, form->estompe, form->Xombre, form->Yombre}) {
    SCOPED_TRACE(slider->objectName().toStdString());
    const QImage image = slider->grab().toImage();
    const QRgb background = MostCommon(image);
    const bool across = slider->orientation() == Qt::Horizontal;
    // Along every line parallel to the bar, drawn pixels come in short dashes, never in
    // a solid bar; the handle (at the start, or at 3 for the shadow's) is left out.
    const int length = across ? image.width() : image.height();
    const int lines = across ? image.height() : image.width();
    int longest = 0;
    for (int line = 0; line < lines; ++line) {
      int run = 0;
      for (int i = 0; i < length; ++i) {
        const QRgb c = across ? image.pixel(i, line) : image.pixel(line, i);
        run = c != background ? run + 1 : 0;
        if (run > longest && run < length / 3) longest = std::max(longest, run);
      }
    }
    EXPECT_GE(longest, 1);
    // A tick line and its gap: lines in a solid bar would run on.
    int ticks = 0;
    for (int line = 0; line < lines; ++line) {
      int dashes = 0, run = 0;
      for (int i = 0; i < length; ++i) {
        const QRgb c = across ? image.pixel(i, line) : image.pixel(line, i);
        if (c != background) {
          if (run == 0) ++dashes;
          ++run;
        } else {
          run = 0;
        }
      }
      ticks = std::max(ticks, dashes);
    }
    EXPECT_GE(ticks, 3) << "no line of separate ticks";
  }
}

TEST_F(WindowTest, ShadowOffsetsReadAsTwoTrackBars) {
  form->show();
  QCoreApplication::processEvents();
  // The two bars overlap by 4 pixels; between their channels the page shows through.
  const QRect both = form->Xombre->geometry().united(form->Yombre->geometry());
  const QImage image = form->TabSheet1->grab(both).toImage();
  const int seam = form->Yombre->x() - both.x();  // where the second bar begins
  const QRgb page = image.pixel(seam + 2, 0);
  for (int y = 0; y < image.height(); ++y)
    for (int x = seam - 1; x <= seam + 4; ++x) ASSERT_EQ(image.pixel(x, y), page) << x << "," << y;
}

TEST_F(WindowTest, LabelsShowTheirWholeCaptionInTheWindowsFont) {
  auto expectWhole = [this] {
    for (QLabel* label : form->findChildren<QLabel*>()) {
      if (label->text().size() < 2) continue;  // the badges' digits keep their place
      EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()))
          << label->objectName().toStdString();
      EXPECT_EQ(label->font(), form->font()) << label->objectName().toStdString();
    }
  };
  expectWhole();
  // As a language does: longer captions, then the labels sized to them.
  form->Label14->setText(QStringLiteral("The colour will be asked for later on"));
  form->Label9->setText(QStringLiteral("Liste des images clés du film"));
  form->SizeLabelsToText();
  expectWhole();
}

}  // namespace
