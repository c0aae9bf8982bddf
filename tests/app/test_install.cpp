// The installed program: cmake --install into a temporary prefix puts both programs, the
// data, the desktop entry, the icons, the AppStream metadata, the man pages, the bash
// completion and the documentation in their places; the installed window finds its
// language table there, the installed renderer renders the installed sample, and both
// speak from that table on a terminal.
#include "app/language.h"
#include "tests/cli/render_run.h"
#include "tests/film_readback.h"
#include "window_fixture.h"

#include <QFileInfo>
#include <QRegularExpression>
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
    install.start(QStringLiteral(VIALU_CMAKE),
                  {"--install", QStringLiteral(VIALU_BUILD_DIR), "--prefix", prefix->path()});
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
  for (const char* file :
       {"share/vialu/langue.csv", "share/vialu/samples/demo_map.bmp", "share/vialu/samples/demo_map.vrd",
        "share/vialu/samples/loupe.bmp", "share/vialu/samples/README.md"})
    EXPECT_TRUE(QFileInfo::exists(At(file))) << file;
  EXPECT_FALSE(QFileInfo::exists(At("share/vialu/samples/make_samples.cpp")));  // sources stay in the tree

  for (const char* file :
       {"share/metainfo/io.github.vialu.vialu.metainfo.xml", "share/bash-completion/completions/vialu-render",
        "share/doc/vialu/copyright", "share/doc/vialu/changelog.gz"})
    EXPECT_TRUE(QFileInfo::exists(At(file))) << file;

  for (int side : {48, 128, 256}) {
    const QImage icon(At(QStringLiteral("share/icons/hicolor/%1x%1/apps/vialu.png").arg(side)));
    EXPECT_EQ(icon.size(), QSize(side, side));
    EXPECT_TRUE(icon.hasAlphaChannel()) << side;
  }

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
  EXPECT_EQ(QFileInfo(folders.TablePath()).canonicalFilePath(),
            QFileInfo(At("share/vialu/langue.csv")).canonicalFilePath());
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
  render.start(At("bin/vialu-render"),
               {At("share/vialu/samples/demo_map.bmp"), "--duration", "00:10", "--quiet", "-o", film});
  ASSERT_TRUE(render.waitForFinished(300000));
  ASSERT_EQ(render.exitCode(), 0) << render.readAllStandardError().toStdString();
  const auto back = ReadBack(film);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->codec, AV_CODEC_ID_H264);
  EXPECT_EQ(back->frames.size(), 11u);
}

// The pages help2man made from each program's --help: a page of the help, not of an error.
TEST_F(InstallTest, ManPagesTellEachProgramsUsage) {
#ifndef VIALU_MAN_PAGES
  GTEST_SKIP() << "built without help2man";
#endif
  ASSERT_EQ(installExit, 0) << installLog.toStdString();
  const std::pair<const char*, const char*> pages[] = {{"vialu", "vialu [MAP]"},
                                                       {"vialu-render", "vialu-render MAP.bmp [options] -o OUT"}};
  for (const auto& [program, usage] : pages) {
    QProcess gunzip;
    gunzip.start(QStringLiteral("gzip"), {"-dc", At(QStringLiteral("share/man/man1/%1.1.gz").arg(program))});
    ASSERT_TRUE(gunzip.waitForFinished(60000));
    const QString page = QString::fromUtf8(gunzip.readAllStandardOutput());
    EXPECT_EQ(gunzip.exitCode(), 0) << program;
    EXPECT_TRUE(page.contains(QStringLiteral(".TH %1 \"1\"").arg(QString::fromLatin1(program).toUpper()))) << program;
    // The synopsis as man shows it: help2man writes it with roff requests and escapes
    // (".B vialu", "\fI\,MAP\/\fR", "\-o").
    QString synopsis = page.section(QStringLiteral(".SH SYNOPSIS\n"), 1).section(QStringLiteral("\n.SH"), 0, 0);
    synopsis.remove(QRegularExpression(QStringLiteral(R"(\\f[A-Z]|\\[,/]|^\.B )"), QRegularExpression::MultilineOption))
        .replace(QStringLiteral("\\-"), QStringLiteral("-"));
    EXPECT_EQ(synopsis.simplified().toStdString(), usage) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral(".SH \"SEE ALSO\""))) << program;
  }
}

// Nothing beside the installed programs: their texts come from the data folder. The window's
// --help and --version start no toolkit: a platform that does not exist does not stop them.
struct TTerminalAnswer {
  const char* program;
  const char* argument;
  const char* locale;
  const char* platform;
  const char* outputStarts;
};

TEST_F(InstallTest, InstalledProgramsAnswerOnTheTerminalFromTheInstalledTable) {
  ASSERT_EQ(installExit, 0) << installLog.toStdString();
  const TTerminalAnswer answers[] = {
      {"vialu-render", "--help", "de_DE.UTF-8", "offscreen",
       "vialu-render: der Film einer auf einer Karte gezeichneten Route"},
      {"vialu", "--help", "de_DE.UTF-8", "no-such-platform",
       "vialu: macht aus einer auf einer Karte gezeichneten Route einen Film"},
      {"vialu", "-h", "it_IT.UTF-8", "no-such-platform", "vialu: fa di un percorso tracciato su una mappa"},
      {"vialu", "--help", "fr_FR.UTF-8", "no-such-platform", "vialu : fait d'une route tracée sur une carte"},
      {"vialu", "--help", "C", "no-such-platform", "vialu: turns a route drawn on a map into a film"},
      {"vialu", "--version", "C", "no-such-platform", "vialu " VIALU_VERSION "\n"},
  };
  for (const TTerminalAnswer& answer : answers) {
    const std::string row = std::string(answer.program) + ' ' + answer.argument + ' ' + answer.locale;
    QProcessEnvironment environment = InLocale(QString::fromLatin1(answer.locale));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QString::fromLatin1(answer.platform));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(At(QStringLiteral("bin/") + answer.program), {answer.argument});
    ASSERT_TRUE(process.waitForFinished(300000)) << row;
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << row;
    EXPECT_EQ(process.exitCode(), 0) << row << ' ' << process.readAllStandardError().toStdString();
    EXPECT_TRUE(QString::fromUtf8(process.readAllStandardOutput()).startsWith(QString::fromUtf8(answer.outputStarts)))
        << row;
  }
}

}  // namespace
