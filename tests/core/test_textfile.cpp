// The text files the program reads and writes (the parameter file, langue.csv, langue.ini)
// are regular files of a sensible size: anything else under their name is refused at
// once, with the reason, and neither read for ever nor written in place.
#include "model/errors.h"
#include "model/textfile.h"
#include "session/paramfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

namespace {

constexpr qint64 kLimit = qint64(16) << 20;
const char kNotRegular[] = "ce n'est pas un fichier ordinaire";
const char kTooLarge[] = "fichier trop grand (plus de 16 Mio)";

QString MakeFifo(const QString& path) {
  EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
  return path;
}

// A file of `size` bytes that takes no room: a hole.
QString Sparse(const QString& path, qint64 size) {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  EXPECT_TRUE(file.resize(size));
  return path;
}

struct TTextCase {
  const char* name;
  std::function<QString(const QString& dir)> prepare;  // gives the path to use
  const char* reason;
};
void PrintTo(const TTextCase& row, std::ostream* os) { *os << row.name; }

// Who reads: the parameter file's reader, or the language table's (lines of a text file).
enum class TReader { paramFile, languageTable };
std::string ReaderName(TReader reader) { return reader == TReader::paramFile ? "AsParamFile" : "AsLanguageTable"; }

class RefusedTextFile : public ::testing::TestWithParam<std::tuple<TTextCase, TReader>> {
protected:
  QTemporaryDir dir;
};

TEST_P(RefusedTextFile, SaysWhyAtOnce) {
  const auto& [row, reader] = GetParam();
  const QString path = row.prepare(dir.path());
  auto project = std::make_unique<TProject>();
  const QByteArray before = WriteParamFile(*project);
  try {
    if (reader == TReader::paramFile) ReadParamFile(path, *project);
    else ReadTextLines(path);
    ADD_FAILURE() << "read";
  } catch (const EFileError& e) {
    EXPECT_EQ(e.Message(),
              QStringLiteral("Impossible de lire le fichier %1 : %2").arg(path, QString::fromUtf8(row.reason)));
  }
  EXPECT_EQ(WriteParamFile(*project), before);
}

INSTANTIATE_TEST_SUITE_P(
    Files, RefusedTextFile,
    ::testing::Combine(
        ::testing::Values(
            TTextCase{"EndlessDevice", [](const QString&) { return QStringLiteral("/dev/zero"); }, kNotRegular},
            // No one writes to it: opening it must not wait for a writer.
            TTextCase{"FifoNoOneWrites", [](const QString& dir) { return MakeFifo(dir + "/carte.vrd"); }, kNotRegular},
            TTextCase{"SparseGigabyte", [](const QString& dir) { return Sparse(dir + "/carte.vrd", qint64(1) << 30); },
                      kTooLarge},
            TTextCase{"OneByteOverTheLimit", [](const QString& dir) { return Sparse(dir + "/carte.vrd", kLimit + 1); },
                      kTooLarge},
            TTextCase{"Folder",
                      [](const QString& dir) {
                        QDir(dir).mkdir("carte.vrd");
                        return dir + "/carte.vrd";
                      },
                      "un dossier porte ce nom"},
            TTextCase{"Missing", [](const QString& dir) { return dir + "/carte.vrd"; },
                      "fichier ou dossier introuvable"}),
        ::testing::Values(TReader::paramFile, TReader::languageTable)),
    [](const auto& info) { return std::get<0>(info.param).name + ReaderName(std::get<1>(info.param)); });

TEST(TextFile, OfTheLimitsSizeIsReadWhole) {
  QTemporaryDir dir;
  const QString path = Sparse(dir.filePath("carte.vrd"), kLimit);
  EXPECT_EQ(ReadTextFile(path).size(), kLimit);
}

// Who writes: the parameter file's save, or langue.ini's (lines).
enum class TWriter { paramFile, languageIni };
std::string WriterName(TWriter writer) { return writer == TWriter::paramFile ? "AsParamFile" : "AsLanguageIni"; }

class RefusedTextTarget : public ::testing::TestWithParam<std::tuple<TTextCase, TWriter>> {
protected:
  QTemporaryDir dir;
};

TEST_P(RefusedTextTarget, IsNotWrittenInPlace) {
  const auto& [row, writer] = GetParam();
  const QString path = row.prepare(dir.path());
  struct stat before {};
  ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &before), 0);
  try {
    if (writer == TWriter::paramFile) SaveParamFile(*std::make_unique<TProject>(), path);
    else WriteTextLines(path, {QStringLiteral("3")});
    ADD_FAILURE() << "written";
  } catch (const EFileError& e) {
    EXPECT_EQ(e.Message(),
              QStringLiteral("Impossible d'écrire le fichier %1 : %2").arg(path, QString::fromUtf8(row.reason)));
  }
  struct stat after {};
  ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &after), 0);
  EXPECT_EQ(after.st_mode & S_IFMT, before.st_mode & S_IFMT);  // what was there is still there
}

INSTANTIATE_TEST_SUITE_P(
    Targets, RefusedTextTarget,
    ::testing::Combine(::testing::Values(
                           // No one reads it: the write must not wait for a reader either.
                           TTextCase{"FifoNoOneReads", [](const QString& dir) { return MakeFifo(dir + "/langue.ini"); },
                                     kNotRegular},
                           TTextCase{"LinkToAFifo",
                                     [](const QString& dir) {
                                       MakeFifo(dir + "/tube");
                                       EXPECT_TRUE(QFile::link(dir + "/tube", dir + "/langue.ini"));
                                       return dir + "/langue.ini";
                                     },
                                     kNotRegular},
                           TTextCase{"Device", [](const QString&) { return QStringLiteral("/dev/null"); }, kNotRegular},
                           TTextCase{"Folder",
                                     [](const QString& dir) {
                                       QDir(dir).mkdir("langue.ini");
                                       return dir + "/langue.ini";
                                     },
                                     "un dossier porte ce nom"}),
                       ::testing::Values(TWriter::paramFile, TWriter::languageIni)),
    [](const auto& info) { return std::get<0>(info.param).name + WriterName(std::get<1>(info.param)); });

}  // namespace
