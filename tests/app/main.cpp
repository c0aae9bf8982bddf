// Window tests: a real QApplication on the offscreen platform.
#include "app/application.h"
#include "tests/scratch_home.h"

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QtMessageHandler defaultHandler = nullptr;

// What the window remembers goes to a folder of each test's own, never to the user's
// configuration: a test's folders and window place do not reach the next one.
class FreshSettings : public ::testing::EmptyTestEventListener {
public:
  void OnTestStart(const ::testing::TestInfo&) override {
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, root.filePath(QString::number(++count)));
  }

private:
  QTemporaryDir root;
  int count = 0;
};

// Qt 6.4's offscreen plugin warns about propagateSizeHints() at each show().
void FilterMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.contains(QStringLiteral("propagateSizeHints"))) return;
  defaultHandler(type, context, message);
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  TScratchHome home;  // recovery copies and settings stay in the run
  defaultHandler = qInstallMessageHandler(FilterMessages);
  QApplication app(argc, argv);
  // As the program has it, so the captions and the toolkit's texts are the ones users see.
  SetUpApplication();
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshSettings);
  return RUN_ALL_TESTS();
}
