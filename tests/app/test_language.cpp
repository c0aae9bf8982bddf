// The language files through the real window: which languages are listed, which
// column is loaded, what langue.ini holds afterwards, and what the controls show.
#include "language_files.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// Both markers are negative because real list positions start at 0, and neither is -1, the value
// QComboBox uses for no selection.
constexpr int kNoChange = -100;  // the row makes no language change
constexpr int kTyped = -2;       // the user types a name that is no item

const QStringList kFrenchRates{"10 images/secondes", "12 images/secondes", "15 images/secondes", "20 images/secondes",
                               "24 images/secondes", "25 images/secondes", "30 images/secondes"};

// A table of two languages whose texts tell their column apart.
const char* const kTwoLanguages =
    "Texte;Français;English;Deutsch\r\n"
    "12;Chargez;Load;Laden\r\n"
    "29;im/s;fr/s;Bi/s\r\n";

// One row is a complete scenario: the files found at start-up, at most one user action, then the
// expected state of the list, the project, langue.ini, the controls and the error boxes. The rows
// are positional aggregates, so adding or moving a field means changing each row in the same
// order.
struct TLanguageCase {
  const char* name;
  // These are raw bytes rather than a QString, so that line ends and accented letters reach the
  // disk exactly as written: the byte E8 in the EmptyLinesAndDuplicates row must come out as the è
  // of "Après". That row also shows that blank lines are skipped and that the last line for a
  // number wins, "Après" replacing "Avant".
  const char* table;  // bytes of langue.csv (Windows-1252); nullptr: none
  // A null pointer means that no file is created, which is a different case from a file with
  // unusable content: in NoIniWithTable start-up writes "2" itself, while in DamagedIniWithTable
  // the word "deux" stays in the file and is reported.
  const char* ini;    // bytes of langue.ini; nullptr: none
  // A picked position p becomes column p + 2, because field 1 of a table line is the text number
  // and field 2 is French. In SecondNamePicked, position 2 gives column 4, whose text 12 is
  // "Laden". Typing a name that is no item counts as position -1 and so gives column 1.
  int pick;           // the language picked afterwards: a list position, kTyped or kNoChange
  // The first entry reads "Français" even where the header's second field is just "F" or where
  // there is no table. The further names come from header field 3 onwards, and an empty field adds
  // no entry.
  QStringList languages;
  // With a table, this is the stored column minus 2 when the list has such a position: "3" selects
  // position 1. In StoredColumnNotNamed, 5 - 2 = 3 is past the last of three entries, so nothing
  // is selected although column 5 is still loaded.
  int selected;  // the list's selected position after start-up, -1 for none
  // The column is kept as stored even when the table has no such field: 9 stays 9 in
  // ColumnOutsideTheTable, and the window keeps its built-in French. It stays 0 when no column was
  // taken from langue.ini, as in the NoTable row, where the file holds 3, and in the row with the
  // damaged file.
  int column;    // LanguageColumn at the end
  // Compared byte for byte, line end included. A start without a language change leaves an
  // existing file untouched, which is why LineEndsWithoutCarriageReturn expects a bare line feed
  // to survive.
  const char* iniAfter;
  // A text missing from a loaded table shows as an empty label, not as the built-in French one;
  // HeaderAlone lists controls of both kinds, those that go empty and those that keep a fixed text
  // such as "Modifier". The built-in labels remain only when no column could be loaded.
  std::vector<std::pair<const char*, QString>> shown;  // control, text it shows at the end
  QString rate25;                                      // Cips entry at position 5 at the end; it is the one selected
  // The boxes expected over the whole run, in order; an empty list asserts that none appeared. A
  // number that cannot be read is quoted in the message, as 'x' or 'deux'.
  QStringList errors;
};

// GoogleTest finds this overload through the argument's type and prints the row's name in failure
// reports; without it the struct would be dumped as raw bytes.
void PrintTo(const TLanguageCase& c, std::ostream* os) { *os << c.name; }

// The window fixture is also used by plain TEST_F tests below, so the parameter is mixed in here
// instead of being part of the fixture. Each row gets a fresh fixture object.
struct LanguageFiles : LanguageWindowTest, ::testing::WithParamInterface<TLanguageCase> {};

// Checks the list straight after start-up, then makes the row's language change, and only then
// checks the column, langue.ini and the texts. The languages and selected fields therefore
// describe the state before the change, and the remaining fields the state after it.
TEST_P(LanguageFiles, ListColumnIniAndTexts) {
  const TLanguageCase& c = GetParam();
  // The files must be in place before Open, since start-up is when they are read.
  if (c.table) WriteBytes(ExeDir() + "langue.csv", c.table);
  if (c.ini) WriteBytes(ExeDir() + "langue.ini", c.ini);
  Open();

  QStringList languages;
  // The names are read back from the widget itself, so order, duplicates and stray empty entries
  // would all show in the comparison.
  for (int i = 0; i < form->langue->count(); ++i) languages << form->langue->itemText(i);
  EXPECT_EQ(languages, c.languages);
  EXPECT_EQ(form->langue->currentIndex(), c.selected);
  if (c.pick == kTyped) {
    // The typing goes to the line edit inside the combo box, which exists only while the box is
    // editable; lineEdit() returns null otherwise.
    QTest::keyClicks(form->langue->lineEdit(), "x");
  } else if (c.pick != kNoChange) {
    // Setting the index from code does not emit activated, which Qt reserves for a choice made by
    // the user. Both steps together reproduce a pick: the list moves first, then the signal
    // reports the position. This also allows SameItemPickedAgain to signal a position that is
    // already current.
    form->langue->setCurrentIndex(c.pick);
    emit form->langue->activated(c.pick);
  }

  EXPECT_EQ(form->project.LanguageColumn, c.column);
  EXPECT_EQ(ReadBytes(ExeDir() + "langue.ini"), QByteArray(c.iniAfter));
  // The controls are looked up by name, so a row lists just those that matter to it, and the name
  // is printed when a text differs.
  for (const auto& [control, text] : c.shown) EXPECT_EQ(ShownText(Control(control)), text) << control;
  // Fatal, because the next checks speak of position 5 and mean nothing in a list of another
  // length.
  ASSERT_EQ(form->Cips->count(), 7);
  EXPECT_EQ(form->Cips->currentIndex(), 5);
  EXPECT_EQ(form->Cips->itemText(5), c.rate25);
  EXPECT_EQ(dialogs.errors, c.errors);
  // Start-up completes whatever the files held.
  EXPECT_EQ(form->project.FramesPerSecond, 25);
  EXPECT_EQ(form->project.Frames.Last, 150);
}

// The last argument turns each row's name into the test's name, so names must be unique and made
// of letters and digits. Two rows are easily confused. In NumbersOutsideTheTable, -1 and 400 are
// decimal numbers without a place in the table and are passed over silently. In
// NumberNotDecimalAtStartUp, "x" is an error that stops the load, and even text 4, read before it,
// does not reach Button1, which keeps "Fermer".
INSTANTIATE_TEST_SUITE_P(Cases, LanguageFiles,
                         ::testing::Values(TLanguageCase{"NoTable",
                                                         nullptr,
                                                         "3\r\n",
                                                         kNoChange,
                                                         {"Français"},
                                                         0,
                                                         0,
                                                         "3\r\n",
                                                         {{"Charger", "Charger"}, {"Tab10", "Fichier"}},
                                                         "25 images/secondes",
                                                         {}},
                                           TLanguageCase{"NoTableChangeStaysFrench",
                                                         nullptr,
                                                         "2\r\n",
                                                         0,
                                                         {"Français"},
                                                         0,
                                                         2,
                                                         "2\r\n",
                                                         {{"Charger", "Charger"}},
                                                         "25 images/secondes",
                                                         {}},
                                           TLanguageCase{"NoIniWithTable",
                                                         kTwoLanguages,
                                                         nullptr,
                                                         kNoChange,
                                                         {"Français", "English", "Deutsch"},
                                                         0,
                                                         2,
                                                         "2\r\n",
                                                         {{"Charger", "Chargez"}, {"Button12", "Chargez"}},
                                                         "25 im/s",
                                                         {}},
                                           TLanguageCase{"SecondNamePicked",
                                                         kTwoLanguages,
                                                         "2\r\n",
                                                         2,
                                                         {"Français", "English", "Deutsch"},
                                                         0,
                                                         4,
                                                         "4\r\n",
                                                         {{"Charger", "Laden"}},
                                                         "25 Bi/s",
                                                         {}},
                                           TLanguageCase{"SameItemPickedAgain",
                                                         kTwoLanguages,
                                                         "3\r\n",
                                                         1,
                                                         {"Français", "English", "Deutsch"},
                                                         1,
                                                         3,
                                                         "3\r\n",
                                                         {{"Charger", "Load"}},
                                                         "25 fr/s",
                                                         {}},
                                           TLanguageCase{"HeaderField3Empty",
                                                         "T;F;;Deutsch\r\n12;Chargez;Load;Laden\r\n",
                                                         "2\r\n",
                                                         1,
                                                         {"Français", "Deutsch"},
                                                         0,
                                                         3,
                                                         "3\r\n",
                                                         {{"Charger", "Load"}},
                                                         "25 ",
                                                         {}},
                                           TLanguageCase{"HeaderOfTwoFields",
                                                         "T;F\r\n12;Chargez\r\n",
                                                         "2\r\n",
                                                         kNoChange,
                                                         {"Français"},
                                                         0,
                                                         2,
                                                         "2\r\n",
                                                         {{"Charger", "Chargez"}},
                                                         "25 ",
                                                         {}},
                                           TLanguageCase{"StoredColumnNotNamed",
                                                         "T;F;English;Deutsch\r\n12;a;b;c;Cinq\r\n",
                                                         "5\r\n",
                                                         kNoChange,
                                                         {"Français", "English", "Deutsch"},
                                                         -1,
                                                         5,
                                                         "5\r\n",
                                                         {{"Charger", "Cinq"}},
                                                         "25 ",
                                                         {}},
                                           TLanguageCase{"EmptyLinesAndDuplicates",
                                                         "T;F\r\n12;Avant\r\n\r\n4;Fin\r\n\n12;Apr\xE8s\r\n",
                                                         "2\r\n",
                                                         kNoChange,
                                                         {"Français"},
                                                         0,
                                                         2,
                                                         "2\r\n",
                                                         {{"Charger", "Après"}, {"Button1", "Fin"}},
                                                         "25 ",
                                                         {}},
                                           TLanguageCase{"LineEndsWithoutCarriageReturn",
                                                         "T;F;English\n12;Chargez;Load\n29;im/s;fr/s\n",
                                                         "3\n",
                                                         kNoChange,
                                                         {"Français", "English"},
                                                         1,
                                                         3,
                                                         "3\n",
                                                         {{"Charger", "Load"}},
                                                         "25 fr/s",
                                                         {}},
                                           TLanguageCase{"LineHoldingOnly12",
                                                         "T;F;English\r\n12\r\n",
                                                         "3\r\n",
                                                         kNoChange,
                                                         {"Français", "English"},
                                                         1,
                                                         3,
                                                         "3\r\n",
                                                         {{"Charger", ""}, {"Button12", ""}, {"Button1", ""}},
                                                         "25 ",
                                                         {}},
                                           TLanguageCase{"HeaderAlone",
                                                         "T;F;English\r\n",
                                                         "2\r\n",
                                                         kNoChange,
                                                         {"Français", "English"},
                                                         0,
                                                         2,
                                                         "2\r\n",
                                                         {{"Charger", ""},
                                                          {"Memo1", ""},
                                                          {"Label10", ""},
                                                          {"SupIC", ""},
                                                          {"Label18", ""},
                                                          {"TabSheet3", ""},
                                                          {"Memo5", "*****"},
                                                          {"creerIC", "Modifier"},
                                                          {"Button16", "Charge"},
                                                          {"km", "kms"},
                                                          {"suivreIC", "Suivre le tracé"}},
                                                         "25 ",
                                                         {}},
                                           TLanguageCase{"NumbersOutsideTheTable",
                                                         "T;F\r\n-1;moins\r\n400;trop\r\n4;Fin\r\n",
                                                         "2\r\n",
                                                         kNoChange,
                                                         {"Français"},
                                                         0,
                                                         2,
                                                         "2\r\n",
                                                         {{"Button1", "Fin"}},
                                                         "25 ",
                                                         {}},
                                           TLanguageCase{"TypedNameSelectsNothing",
                                                         kTwoLanguages,
                                                         "3\r\n",
                                                         kTyped,
                                                         {"Français", "English", "Deutsch"},
                                                         1,
                                                         1,
                                                         "1\r\n",
                                                         {{"Charger", "Load"}},
                                                         "25 fr/s",
                                                         {}},
                                           TLanguageCase{"ColumnOutsideTheTable",
                                                         kTwoLanguages,
                                                         "9\r\n",
                                                         kNoChange,
                                                         {"Français", "English", "Deutsch"},
                                                         -1,
                                                         9,
                                                         "9\r\n",
                                                         {{"Charger", "Charger"}},
                                                         "25 images/secondes",
                                                         {}},
                                           TLanguageCase{"NumberNotDecimalAtStartUp",
                                                         "T;F\r\n4;Fin\r\nx;y\r\n12;Chargez\r\n",
                                                         "2\r\n",
                                                         kNoChange,
                                                         {"Français"},
                                                         0,
                                                         2,
                                                         "2\r\n",
                                                         {{"Charger", "Charger"}, {"Button1", "Fermer"}},
                                                         "25 images/secondes",
                                                         {"'x' n'est pas une valeur entière correcte."}},
                                           TLanguageCase{"DamagedIniWithTable",
                                                         kTwoLanguages,
                                                         "deux\r\n",
                                                         kNoChange,
                                                         {"Français", "English", "Deutsch"},
                                                         -1,
                                                         0,
                                                         "deux\r\n",
                                                         {{"Charger", "Charger"}},
                                                         "25 images/secondes",
                                                         {"'deux' n'est pas une valeur entière correcte."}}),
                         [](const auto& info) { return std::string(info.param.name); });

// A failure at a language change: one error box, langue.ini and LanguageColumn already
// hold the new column, the window keeps its labels; texts read before a bad number stay.
struct TChangeFailure {
  const char* name;
  // Runs once the window is open, so that start-up succeeds in column 2 and the failure falls
  // within the language change alone. The argument is the program folder and ends with a slash, as
  // file names are appended directly.
  std::function<void(const QString& exeDir)> damage;  // done to the files after start-up
  QString error;                                      // the box's text; empty: any one error
  // When langue.ini has been turned into a folder there are no bytes to compare, and the check is
  // skipped.
  const char* iniAfter;                               // nullptr: langue.ini is what failed
  // Shows how far the load got: "Close" means the line for text 4 had been read, "Fin" that the
  // table was not taken in at all.
  QString text4;                                      // text 4 of the table afterwards
};

void PrintTo(const TChangeFailure& c, std::ostream* os) { *os << c.name; }

struct ChangeFailure : LanguageWindowTest, ::testing::WithParamInterface<TChangeFailure> {};

// The three failures share one start: column 2 is loaded, Button1 shows "Fin" and Charger shows
// "Chargez". Asking for English must then leave both labels alone, whichever step fails.
TEST_P(ChangeFailure, ReportedAndNothingRelabelled) {
  WriteBytes(ExeDir() + "langue.csv", "T;F;English\r\n4;Fin;Close\r\n12;Chargez;Load\r\n");
  WriteBytes(ExeDir() + "langue.ini", "2\r\n");
  Open();
  GetParam().damage(ExeDir());
  // Only the signal is sent and the list is not moved, so position 1 travels as the argument and
  // gives column 1 + 2 = 3.
  emit form->langue->activated(1);
  // Fatal because the first element is read next, and indexing an empty list is not allowed.
  ASSERT_EQ(dialogs.errors.size(), 1);
  if (!GetParam().error.isEmpty()) {
    EXPECT_EQ(dialogs.errors[0], GetParam().error);
  }
  EXPECT_EQ(form->project.LanguageColumn, 3);
  if (GetParam().iniAfter) {
    EXPECT_EQ(ReadBytes(ExeDir() + "langue.ini"), QByteArray(GetParam().iniAfter));
  }
  // The project's texts and the labels on the controls are separate copies. After a bad number the
  // text can already be "Close" while the button still says "Fin".
  EXPECT_EQ(form->project.Texts[4], GetParam().text4);
  EXPECT_EQ(form->Button1->text(), "Fin");
  EXPECT_EQ(form->Charger->text(), "Chargez");
}

// A folder bearing the file's name can be neither read nor written as a file, even by root, which
// removing permissions would not achieve. The file must exist beforehand, or the removal fails. A
// failed ASSERT leaves only this helper and not the calling test, though the failure is still
// recorded.
void ReplaceByFolder(const QString& path) {
  // The removal comes first, as mkdir fails while a file holds the name.
  ASSERT_TRUE(QFile::remove(path));
  ASSERT_TRUE(QDir().mkdir(path));
}

// Together the rows pin down the order of a change: langue.ini is written, then the table is read,
// then the controls are relabelled. With langue.ini blocked, text 4 stays "Fin" although the table
// is intact, so the load was not reached. With the table blocked, langue.ini already holds 3.
INSTANTIATE_TEST_SUITE_P(
    AtAChange, ChangeFailure,
    ::testing::Values(
        TChangeFailure{"NumberNotDecimal",
                       [](const QString& exe) {
                         WriteBytes(exe + "langue.csv", "T;F;English\r\n4;Fin;Close\r\nx;y;z\r\n12;Chargez;Load\r\n");
                       },
                       "'x' n'est pas une valeur entière correcte.", "3\r\n", "Close"},
        TChangeFailure{"IniCannotBeWritten", [](const QString& exe) { ReplaceByFolder(exe + "langue.ini"); }, "",
                       nullptr, "Fin"},
        TChangeFailure{"TableCannotBeRead", [](const QString& exe) { ReplaceByFolder(exe + "langue.csv"); }, "",
                       "3\r\n", "Fin"}),
    [](const auto& info) { return std::string(info.param.name); });

// An installed program's folder takes no new files: langue.ini lives in the user's
// configuration folder and langue.csv comes from the data folder, without an error box.
struct TProgramFolderCase {
  const char* name;
  bool readOnly;  // an existing folder without write permission; otherwise a missing one
};

// Opens the window with separate program, data and configuration folders, unlike the tests that
// use the default ones.
struct ProgramFolderThatTakesNoFiles : LanguageWindowTest, ::testing::WithParamInterface<TProgramFolderCase> {};

// Goes through a first start without langue.ini, a language change and a second start, and checks
// that the program folder stays without a langue.ini throughout.
TEST_P(ProgramFolderThatTakesNoFiles, ConfigurationFolderHoldsTheChoice) {
  WriteBytes(DataDir() + "langue.csv", kTwoLanguages);
  // The parent folder is missing as well, so creating a file at this path fails for any user, root
  // included.
  QString program = dir.path() + "/not-there/bin/";
  if (GetParam().readOnly) {
    // Root writes through permissions; CI runs as root, so the missing folder stands in.
    if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    program = ExeDir();
    // The new permissions replace the old set. Read and execute still allow files in the folder to
    // be found, and without write no file can be created in it.
    ASSERT_TRUE(QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner));
  }
  Open({program, DataDir(), ConfigDir()});
  EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
  // No langue.ini existed, so start-up itself stored the default column 2, in the configuration
  // folder.
  EXPECT_EQ(ReadBytes(ConfigDir() + "langue.ini"), "2\r\n");
  EXPECT_EQ(form->Charger->text(), "Chargez");

  // Position 2 stands for column 4, the German field of the table.
  emit form->langue->activated(2);
  EXPECT_EQ(ReadBytes(ConfigDir() + "langue.ini"), "4\r\n");
  EXPECT_EQ(form->Charger->text(), "Laden");
  // The next start reads the choice from the same place.
  Open({program, DataDir(), ConfigDir()});
  // The stored 4 leads back to position 4 - 2 = 2, so the choice survived the restart.
  EXPECT_EQ(form->langue->currentIndex(), 2);
  EXPECT_EQ(form->Charger->text(), "Laden");
  EXPECT_TRUE(dialogs.errors.isEmpty());
  EXPECT_FALSE(QFile::exists(program + "langue.ini"));
  // Gives write permission back, since files cannot be deleted from a folder without it. The
  // checks since the window was opened are EXPECTs, so a failed one does not prevent this line
  // from running.
  QFile::setPermissions(ExeDir(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

INSTANTIATE_TEST_SUITE_P(Folders, ProgramFolderThatTakesNoFiles,
                         ::testing::Values(TProgramFolderCase{"Missing", false}, TProgramFolderCase{"ReadOnly", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A language change relabels the rate list and keeps it on the rate in effect: the AVI
// export takes its rate from the list.
TEST_F(LanguageWindowTest, LanguageChangeKeepsTheRateShown) {
  WriteBytes(ExeDir() + "langue.csv", kTwoLanguages);
  Open();
  form->Cips->setCurrentIndex(6);  // 30 frames per second, picked
  // The signal is sent by hand because moving the index from code does not send it, and the
  // project's rate is expected to follow the user's choice.
  emit form->Cips->activated(6);
  // Fatal, since with the rate still at 25 the checks after the language change would prove
  // nothing.
  ASSERT_EQ(form->project.FramesPerSecond, 30);
  emit form->langue->activated(1);
  EXPECT_EQ(form->project.FramesPerSecond, 30);
  EXPECT_EQ(form->Cips->currentIndex(), 6);
}

// A table that cannot be read at start-up: one error box, French, and start-up completes.
TEST_F(LanguageWindowTest, TableThatCannotBeReadAtStartUp) {
  // A folder in the table's place exists under the right name but cannot be read as a file. That
  // separates this case from a missing table, which the NoTable row expects to pass without an
  // error box.
  ASSERT_TRUE(QDir().mkdir(ExeDir() + "langue.csv"));
  WriteBytes(ExeDir() + "langue.ini", "3\r\n");
  Open();
  EXPECT_EQ(dialogs.errors.size(), 1);
  EXPECT_EQ(form->langue->count(), 1);
  // Nothing is selected here, whereas a missing table leaves "Français" selected at position 0.
  EXPECT_EQ(form->langue->currentIndex(), -1);
  ASSERT_EQ(form->Cips->count(), 7);
  EXPECT_EQ(form->Cips->currentText(), "25 images/secondes");
  EXPECT_EQ(form->project.Frames.Last, 150);
  EXPECT_EQ(form->Charger->text(), "Charger");
}

// Language files that never end (a FIFO, /dev/zero): refused at once, and the window opens
// in French.
struct TEndlessFile {
  const char* name;
  const char* file;
  bool fifo;  // else a link to /dev/zero
};

// Being a class and not a struct, it has to name both bases public; otherwise GoogleTest could not
// reach the parameter interface.
class EndlessLanguageFile : public LanguageWindowTest, public ::testing::WithParamInterface<TEndlessFile> {};

TEST_P(EndlessLanguageFile, IsRefusedAndTheWindowOpens) {
  const QString path = ExeDir() + GetParam().file;
  // Opening a FIFO for reading normally waits until a writer appears, and none does here, so a
  // program that simply opened the file would hang the test instead of failing it. The link to
  // /dev/zero covers the other case, a file that opens at once and yields bytes without end.
  if (GetParam().fifo) ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
  else ASSERT_TRUE(QFile::link("/dev/zero", path));
  // A table is needed for the langue.ini row: in the NoTable row the stored column has no effect,
  // so without langue.csv the FIFO might never be looked at.
  if (QString(GetParam().file) == "langue.ini") WriteBytes(ExeDir() + "langue.csv", ShippedTable());
  Open();
  ASSERT_EQ(dialogs.errors.size(), 1);
  // Only the reason is matched, leaving the rest of the message free to differ between the rows.
  EXPECT_TRUE(dialogs.errors[0].contains("ce n'est pas un fichier ordinaire")) << dialogs.errors[0].toStdString();
  EXPECT_EQ(form->Charger->text(), "Charger");
  EXPECT_EQ(form->project.Frames.Last, 150);
}

INSTANTIATE_TEST_SUITE_P(Files, EndlessLanguageFile,
                         ::testing::Values(TEndlessFile{"FifoAsIni", "langue.ini", true},
                                           TEndlessFile{"FifoAsTable", "langue.csv", true},
                                           TEndlessFile{"ZeroAsTable", "langue.csv", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A table beside the program wins over the installed one.
TEST_F(LanguageWindowTest, TableBesideTheProgramFirst) {
  WriteBytes(DataDir() + "langue.csv", "T;F\r\n12;install\xE9\r\n");
  // A hexadecimal escape takes in every hexadecimal digit that follows it. The characters after
  // these three, a space, a t and a backslash, are not such digits, so each escape stays one byte.
  // Changing the word may require splitting the literal.
  WriteBytes(ExeDir() + "langue.csv", "T;F\r\n12;\xE0 c\xF4t\xE9\r\n");  // Windows-1252
  Open();
  EXPECT_EQ(form->Charger->text(), "à côté");
}

struct TCannotLoadCase {
  const char* name;
  // Text 24 is the translated first line of the message; when it is empty, the French wording
  // takes its place.
  QString text24;
  QString shown;
};

struct CannotLoadMessage : LanguageWindowTest, ::testing::WithParamInterface<TCannotLoadCase> {};

// Checks that the message is made of a first line, a line break and the path unchanged.
TEST_P(CannotLoadMessage, Text24LineBreakAndPath) {
  Open();
  // The text is put straight into the session's project after start-up, so the test needs no
  // langue.csv.
  TSessionTestAccess::Project(form->session).Texts[24] = GetParam().text24;
  // The notice is built from the path alone, so the wording has to come from the window's own
  // texts when the notice is shown.
  form->ShowNotice(CannotLoadNotice("/cartes/fond.bmp"));
  // The whole list is compared, so a second message would fail the test as well as a wrong one.
  EXPECT_EQ(dialogs.messages, QStringList{GetParam().shown});
}

INSTANTIATE_TEST_SUITE_P(Texts, CannotLoadMessage,
                         ::testing::Values(TCannotLoadCase{"Empty", "", "Impossible de charger\n/cartes/fond.bmp"},
                                           TCannotLoadCase{"Translated", "Cannot load",
                                                           "Cannot load\n/cartes/fond.bmp"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
