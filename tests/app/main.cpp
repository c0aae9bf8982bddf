// Window tests: a real QApplication on the offscreen platform.
#include <QApplication>
#include <gtest/gtest.h>

namespace {

QtMessageHandler defaultHandler = nullptr;

// Qt 6.4's offscreen plugin warns about propagateSizeHints() at each show().
void FilterMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.contains(QStringLiteral("propagateSizeHints"))) return;
  defaultHandler(type, context, message);
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  defaultHandler = qInstallMessageHandler(FilterMessages);
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Vialu"));
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
