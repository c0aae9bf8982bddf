// The "Options" pages: every control of the legend, shadow, end-cap and magnifier
// settings writes its setting when the user edits it, and the project's settings show
// in the controls.
#include "session/film_settings.h"
#include "window_fixture.h"

#include <QAbstractSlider>
#include <QGroupBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <functional>
#include <string>

namespace {

// Tests the option controls in both directions between the form and the project. Rows of
// TOptionEdit act on one control through edit, then look only at the project through written, so a
// row passes when the control's handler has carried the value across. The other way, tests fill
// the project, call ShowOverlaySettings and read the controls. The last two tests walk the rows of
// FilmSettings() and find controls and pages by object name. The form, project() and dialogs come
// from WindowTest.
struct TOptionEdit {
  const char* name;
  std::function<void(TForm1&)> edit;
  std::function<bool(const TProject&)> written;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TOptionEdit. Without it a failing row is printed as raw bytes.
void PrintTo(const TOptionEdit& row, std::ostream* os) { *os << row.name; }

struct OptionEdits : WindowTest, ::testing::WithParamInterface<TOptionEdit> {};

// Clicks a check box or radio button on its indicator, as a user does.
void ClickIndicator(QAbstractButton* button) {
  // The indicator sits at the left edge, so x = 6 hits it. The default point, the widget's centre,
  // can lie past a short caption, where Qt does not count the click.
  QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

}  // namespace

TEST_P(OptionEdits, WriteTheirSetting) {
  form->show();
  GetParam().edit(*form);
  // The setting has to be written by the time edit returns, as nothing here waits for a later
  // event.
  EXPECT_TRUE(GetParam().written(project()));
  // A handler could store the right value and still raise an error box, which the check above
  // would miss.
  EXPECT_TRUE(dialogs.errors.isEmpty());
}

// The last lambda turns the row's name into the test's name, so names must be unique and hold no
// spaces or punctuation. Rows that type add to what the field already shows: "120" after the
// initial "0" gives "0120". In the tolerance box "300" stops at 30, because the third digit would
// pass the maximum of 255 and is refused, whereas setValue(5000) on the legend's X is clamped to
// 720.
INSTANTIATE_TEST_SUITE_P(
    Controls, OptionEdits,
    ::testing::Values(TOptionEdit{"LegendActive", [](TForm1& f) { ClickIndicator(f.montre); },
                                  [](const TProject& p) { return p.LegendActive; }},
                      TOptionEdit{"UnitKilometres", [](TForm1& f) { ClickIndicator(f.km); },
                                  [](const TProject& p) { return p.LegendUnit == 1; }},
                      TOptionEdit{"UnitMiles", [](TForm1& f) { ClickIndicator(f.mile); },
                                  [](const TProject& p) { return p.LegendUnit == 2; }},
                      TOptionEdit{"UnitFreeLabel", [](TForm1& f) { ClickIndicator(f.Autre); },
                                  [](const TProject& p) { return p.LegendUnit == 3; }},
                      TOptionEdit{"UnitNoneAgain",
                                  [](TForm1& f) {
                                    // Moves the unit to 1 first, so that the 0 expected afterwards
                                    // must come from the click on sans.
                                    ClickIndicator(f.km);
                                    ClickIndicator(f.sans);
                                  },
                                  [](const TProject& p) { return p.LegendUnit == 0; }},
                      TOptionEdit{"LegendMode", [](TForm1& f) { f.typeaffiche->setCurrentIndex(3); },
                                  [](const TProject& p) { return p.LegendMode == 3; }},
                      TOptionEdit{"FreeLabel", [](TForm1& f) { QTest::keyClicks(f.txtautre, QStringLiteral("Étape")); },
                                  [](const TProject& p) { return p.LegendLabel == QStringLiteral("Étape"); }},
                      TOptionEdit{"Maximum", [](TForm1& f) { QTest::keyClicks(f.Lkm, QStringLiteral("120")); },
                                  [](const TProject& p) { return p.LegendMaximum == "0120"; }},
                      TOptionEdit{"MaximumWithALetterBecomesZero",
                                  [](TForm1& f) {
                                    f.Lkm->setText(QStringLiteral("12"));
                                    // setText leaves the cursor at the end, so the field reads
                                    // "12a" after this key. The whole text is then given up for
                                    // "0"; the digits before the letter are not kept.
                                    QTest::keyClicks(f.Lkm, QStringLiteral("a"));
                                  },
                                  [](const TProject& p) { return p.LegendMaximum == "0"; }},
                      TOptionEdit{"MaximumEmptiedBecomesZero", [](TForm1& f) { f.Lkm->clear(); },
                                  [](const TProject& p) { return p.LegendMaximum == "0"; }},
                      TOptionEdit{"LegendX", [](TForm1& f) { f.Xt->setValue(700); },
                                  [](const TProject& p) { return p.LegendX == 700; }},
                      TOptionEdit{"LegendY", [](TForm1& f) { f.Yt->setValue(500); },
                                  [](const TProject& p) { return p.LegendY == 500; }},
                      TOptionEdit{"LegendXKeptInRange", [](TForm1& f) { f.Xt->setValue(5000); },
                                  [](const TProject& p) { return p.LegendX == 720; }},
                      TOptionEdit{"ShadowActive", [](TForm1& f) { ClickIndicator(f.okombre); },
                                  [](const TProject& p) { return p.ShadowActive; }},
                      TOptionEdit{"ShadowOffsetX", [](TForm1& f) { f.Xombre->setValue(-6); },
                                  [](const TProject& p) { return p.ShadowDX == -6; }},
                      TOptionEdit{"ShadowOffsetY", [](TForm1& f) { f.Yombre->setValue(5); },
                                  [](const TProject& p) { return p.ShadowDY == 5; }},
                      TOptionEdit{"EndCapActive", [](TForm1& f) { ClickIndicator(f.CheckBox1); },
                                  [](const TProject& p) { return p.EndCapActive; }},
                      TOptionEdit{"MagnifierZoom", [](TForm1& f) { f.txloupe->setValue(40); },
                                  [](const TProject& p) { return p.MagnifierZoom == 40; }},
                      TOptionEdit{"Smoothing", [](TForm1& f) { f.estompe->setValue(33); },
                                  [](const TProject& p) { return p.Smoothing == 33; }},
                      TOptionEdit{"ColourTolerance",
                                  [](TForm1& f) { QTest::keyClicks(f.tolerance, QStringLiteral("48")); },
                                  [](const TProject& p) { return p.ColourTolerance == 48; }},
                      TOptionEdit{"ColourToleranceKeptInRange",
                                  [](TForm1& f) { QTest::keyClicks(f.tolerance, QStringLiteral("300")); },
                                  [](const TProject& p) { return p.ColourTolerance == 30; }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowTest, OverlaySettingsShowInTheControls) {
  // A reference, so the checks at the end also see what the handlers wrote during
  // ShowOverlaySettings.
  TProject& p = project();
  p.LegendActive = true;
  p.LegendMode = 2;
  p.LegendUnit = 3;
  p.LegendLabel = QStringLiteral("Jour");
  p.LegendMaximum = QStringLiteral("7");
  p.LegendX = 123;
  p.LegendY = 456;
  p.ShadowActive = true;
  // Three different bytes, so a mix-up of red and blue between setting and control would show. The
  // same holds for the end-cap colour.
  p.ShadowColour = 0x00123456;
  p.ShadowDX = -4;
  p.ShadowDY = 6;
  p.EndCapActive = true;
  p.EndCapColour = 0x00ABCDEF;
  p.EndCapLength = QStringLiteral("45");
  p.MagnifierZoom = 77;
  p.Smoothing = 3;
  p.ColourTolerance = 12;
  // Setting a control fires its change handler, which writes to the project again. A handler that
  // ran while other controls still held old values could overwrite settings not yet shown, hence
  // the second group of checks on p.
  form->ShowOverlaySettings();

  EXPECT_TRUE(form->montre->isChecked());
  EXPECT_EQ(form->typeaffiche->currentIndex(), 2);
  EXPECT_TRUE(form->Autre->isChecked());
  EXPECT_FALSE(form->sans->isChecked());
  EXPECT_EQ(form->txtautre->text(), "Jour");
  EXPECT_EQ(form->Lkm->text(), "7");
  EXPECT_EQ(form->Xt->value(), 123);
  EXPECT_EQ(form->Yt->value(), 456);
  EXPECT_TRUE(form->okombre->isChecked());
  EXPECT_EQ(form->coulombre->Colour(), 0x00123456u);
  EXPECT_EQ(form->Xombre->value(), -4);
  EXPECT_EQ(form->Yombre->value(), 6);
  EXPECT_TRUE(form->CheckBox1->isChecked());
  EXPECT_EQ(form->coulbord->Colour(), 0x00ABCDEFu);
  EXPECT_EQ(form->bordnb->text(), "45");
  // The end-cap length is text in the project but shows twice, as the field's text and as the
  // up-down's position, and the two must agree.
  EXPECT_EQ(form->UpDown1->Position(), 45);
  EXPECT_EQ(form->txloupe->value(), 77);
  EXPECT_EQ(form->estompe->value(), 3);
  EXPECT_EQ(form->tolerance->value(), 12);
  // The controls' handlers wrote back what they were given.
  EXPECT_EQ(p.LegendUnit, 3);
  EXPECT_EQ(p.LegendLabel, "Jour");
  EXPECT_EQ(p.LegendX, 123);
  EXPECT_EQ(p.ShadowDX, -4);
  EXPECT_EQ(p.EndCapLength, "45");
  EXPECT_EQ(p.MagnifierZoom, 77);
  EXPECT_EQ(p.Smoothing, 3);
  EXPECT_TRUE(dialogs.errors.isEmpty());
}

// The controls do the limiting: ShowOverlaySettings hands them the raw value, they clamp it, and
// their handlers store the result. So 9000 becomes 720, -40 becomes -6, and a maximum with a
// letter becomes "0" in both project and field.
TEST_F(WindowTest, OverlaySettingsOutsideTheControlsRangesAreKeptAsTheControlsKeepThem) {
  project().LegendX = 9000;
  project().ShadowDY = -40;
  project().MagnifierZoom = 500;  // no magnifier picture: the zoom ends at 100
  project().LegendMaximum = QStringLiteral("12a");
  form->ShowOverlaySettings();
  EXPECT_EQ(project().LegendX, 720);
  EXPECT_EQ(project().ShadowDY, -6);
  EXPECT_EQ(project().MagnifierZoom, 100);
  EXPECT_EQ(project().LegendMaximum, "0");
  EXPECT_EQ(form->Lkm->text(), "0");
}

// The tolerance's box is named by its label, for a screen reader too.
TEST_F(WindowTest, ToleranceBoxIsNamedByItsLabel) {
  EXPECT_EQ(form->tolerance->minimum(), 0);
  EXPECT_EQ(form->tolerance->maximum(), 255);
  EXPECT_EQ(form->Label19->text(), "Tolérance");
  EXPECT_EQ(form->Label19->buddy(), form->tolerance);
  // Qt keeps the accessible name apart from the buddy link and does not fill one from the other
  // here, so both are checked.
  EXPECT_EQ(form->tolerance->accessibleName(), "Tolérance");
}

// Each setting's control takes the values its row of the settings table gives, no more.
TEST_F(WindowTest, ControlsTakeTheirSettingsRange) {
  // Counts the controls really compared, so the test cannot pass because the loop skipped its
  // rows.
  int ranged = 0;
  for (const TFilmSetting& s : FilmSettings()) {
    if (!s.control || s.kind != TSettingKind::number) continue;
    // The table names controls by their Qt object name; renaming a widget without its row makes
    // this lookup return null.
    QObject* control = form->findChild<QObject*>(QString::fromLatin1(s.control));
    ASSERT_NE(control, nullptr) << s.control;
    int low = 0, high = 0;
    if (const auto* slider = qobject_cast<QAbstractSlider*>(control)) {
      low = slider->minimum();
      high = slider->maximum();
    } else if (const auto* box = qobject_cast<QSpinBox*>(control)) {
      low = box->minimum();
      high = box->maximum();
    } else {
      continue;  // a list, whose entries are the range
    }
    ++ranged;
    EXPECT_EQ(low, s.low) << s.name;
    // The lens's zoom goes as far as its picture is wide.
    if (std::string(s.name) != "lens.zoom") {
      EXPECT_EQ(high, s.high) << s.name;
    }
  }
  EXPECT_GE(ranged, 5);
}

// Each setting's control is where its row says, and a control the table binds writes its
// setting, whatever the user does with it, and shows it back after an undo.
TEST_F(WindowTest, SettingsControlsAreOnTheirPagesAndWriteTheirSetting) {
  int bound = 0;
  for (const TFilmSetting& s : FilmSettings()) {
    if (!s.control) continue;
    QWidget* control = form->findChild<QWidget*>(QString::fromLatin1(s.control));
    ASSERT_NE(control, nullptr) << s.name;
    QWidget* page = form->findChild<QWidget*>(QString::fromLatin1(s.page));
    ASSERT_NE(page, nullptr) << s.name;
    // isAncestorOf accepts a control nested at any depth in the page, such as inside a group box.
    EXPECT_TRUE(page->isAncestorOf(control)) << s.name << " is not on " << s.page;

    // Taken before the edit, as the value that the undo must bring back.
    const TSettingValue before = s.get(project());
    if (auto* box = qobject_cast<QCheckBox*>(control); box && s.kind == TSettingKind::flag) {
      // Without a lens picture the box unchecks itself again, so there would be no change to look
      // for. Its page has been checked by now.
      if (std::string(s.name) == "lens.on") continue;  // needs its picture first
      box->setChecked(!box->isChecked());
      EXPECT_EQ(s.get(project()), TSettingValue(box->isChecked())) << s.name;
    } else if (auto* slider = qobject_cast<QAbstractSlider*>(control)) {
      // Goes to the minimum, or to the maximum when already there, so the value changes whatever
      // it was before, provided the range holds more than one value.
      slider->setValue(slider->value() == slider->minimum() ? slider->maximum() : slider->minimum());
      EXPECT_EQ(s.get(project()), TSettingValue(slider->value())) << s.name;
    } else if (auto* spin = qobject_cast<QSpinBox*>(control)) {
      spin->setValue(spin->value() == spin->minimum() ? spin->maximum() : spin->minimum());
      EXPECT_EQ(s.get(project()), TSettingValue(spin->value())) << s.name;
    } else if (auto* list = qobject_cast<QComboBox*>(control)) {
      // Needs a list of at least two entries; the index itself is the stored value.
      list->setCurrentIndex(list->currentIndex() == 0 ? 1 : 0);
      EXPECT_EQ(s.get(project()), TSettingValue(list->currentIndex())) << s.name;
    } else if (s.kind == TSettingKind::text && s.name != std::string("legend.maximum")) {
      qobject_cast<QLineEdit*>(control)->setText(QStringLiteral("Étape"));
      EXPECT_EQ(s.get(project()), TSettingValue(QStringLiteral("Étape"))) << s.name;
    } else {
      // Controls that fit none of the branches have only their page checked and are not counted as
      // bound.
      continue;
    }
    ++bound;
    // An edit that changed nothing would make the undo check below meaningless.
    ASSERT_NE(s.get(project()), before) << s.name;
    // One Undo must take back the one edit just made. Rows without this flag keep their edited
    // value for the rest of the loop.
    if (s.undone) {
      form->Undo();
      EXPECT_EQ(s.get(project()), before) << s.name << " after undo";
    }
  }
  EXPECT_GE(bound, 10);
}
