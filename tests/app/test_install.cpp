// The installed program: cmake --install into a temporary prefix puts both programs, the
// data, the desktop entry and the icon in their XDG places; the installed window finds
// its language table there, and the installed renderer renders the installed sample and
// speaks from that table.
#include "app/language.h"
#include "tests/cli/render_run.h"
#include "tests/film_readback.h"
#include "window_fixture.h"

#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct InstallTest : ::testing::Test {
  static inline QTemporaryDir* prefix = nullptr;
  static inline QString installLog;
  static inline int installExit = -1;
  static void SetUpTestSuite() {
    prefix = new QTemporaryDir;
    QProcess install;
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start(QStringLiteral(VIALU_CMAKE), {"--install", QStringLiteral(VIALU_BUILD_DIR), "--prefix", prefix->path()});
    install.waitForFinished(300000);
    installExit = install.exitStatus() == QProcess::NormalExit ? install.exitCode() : -1;
    installLog = QString::fromUtf8(install.readAll());
  }
  static void TearDownTestSuite() {
    delete prefix;
    prefix = nullptr;
  }
  static QString At(const QString& path) { return prefix->filePath(path); }
};

TEST_F(InstallTest, PutsEachFileInItsPlace) {
  ASSERT_EQ(installExit, 0) << installLog.toStdString();
  for (const char* file : {"bin/vialu", "bin/vialu-render"}) EXPECT_TRUE(QFileInfo(At(file)).isExecutable()) << file;
  for (const char* file : {"share/vialu/langue.csv", "share/vialu/samples/demo_map.bmp", "share/vialu/samples/demo_map.vrd",
                           "share/vialu/samples/loupe.bmp", "share/vialu/samples/README.md"})
    EXPECT_TRUE(QFileInfo::exists(At(file))) << file;
  EXPECT_FALSE(QFileInfo::exists(At("share/vialu/samples/make_samples.cpp")));  // sources stay in the tree

  const QImage icon(At("share/icons/hicolor/256x256/apps/vialu.png"));
  EXPECT_EQ(icon.size(), QSize(256, 256));
  EXPECT_TRUE(icon.hasAlphaChannel());

  QSettings desktop(At("share/applications/vialu.desktop"), QSettings::IniFormat);
  desktop.beginGroup("Desktop Entry");
  EXPECT_EQ(desktop.value("Type").toString(), "Application");
  EXPECT_EQ(desktop.value("Name").toString(), "Vialu");
  EXPECT_FALSE(desktop.value("GenericName").toString().isEmpty());
  EXPECT_FALSE(desktop.value("GenericName[fr]").toString().isEmpty());
  EXPECT_EQ(desktop.value("Exec").toString(), "vialu %f");
  EXPECT_EQ(desktop.value("Icon").toString(), "vialu");
  EXPECT_TRUE(desktop.value("MimeType").toString().startsWith("image/bmp"));  // QSettings stops at the ";"
}

TEST_F(InstallTest, InstalledWindowFindsItsLanguageTable) {
  ASSERT_EQ(installExit, 0) << installLog.toStdString();
  const TLanguageFolders folders = TLanguageFolders::OfProgramIn(At("bin") + '/');
  EXPECT_EQ(QFileInfo(folders.TablePath()).canonicalFilePath(), QFileInfo(At("share/vialu/langue.csv")).canonicalFilePath());
  TScriptedDialogs dialogs;
  TForm1 form(dialogs, folders);
  EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
  EXPECT_EQ(form.langue->count(), 5);  // Français and the four languages of the table
}

TEST_F(InstallTest, InstalledRendererRendersTheInstalledSample) {
  ASSERT_EQ(installExit, 0) << installLog.toStdString();
  QTemporaryDir work;
  const QString film = work.filePath("demo.mp4");
  QProcess render;
  render.start(At("bin/vialu-render"), {At("share/vialu/samples/demo_map.bmp"), "--duration", "00:10", "--quiet", "-o", film});
  ASSERT_TRUE(render.waitForFinished(300000));
  ASSERT_EQ(render.exitCode(), 0) << render.readAllStandardError().toStdString();
  const auto back = ReadBack(film);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->codec, AV_CODEC_ID_H264);
  EXPECT_EQ(back->frames.size(), 11u);
}

// Nothing beside the installed renderer: its texts come from the data folder.
TEST_F(InstallTest, InstalledRendererSpeaksFromTheInstalledTable) {
  ASSERT_EQ(installExit, 0) << installLog.toStdString();
  QProcess render;
  render.setProcessEnvironment(InLocale(QStringLiteral("de_DE.UTF-8")));
  render.start(At("bin/vialu-render"), {"--help"});
  ASSERT_TRUE(render.waitForFinished(300000));
  EXPECT_EQ(render.exitCode(), 0);
  EXPECT_TRUE(render.readAllStandardOutput().startsWith("vialu-render: der Film einer auf einer Karte gezeichneten Route"));
}

}  // namespace
