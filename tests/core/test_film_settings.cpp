// The table of film settings: each row's place in the parameter file keeps its value (a
// value a section's code page cannot hold through our block), and a value out of its range
// is brought within it on reading, as the window's control would; undo keeps every row.
#include "session/film_settings.h"
#include "session/paramfile.h"
#include "session/project_state.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <utility>

namespace {

// A value of the setting that a fresh project does not hold, within its range.
TSettingValue Distinct(const TFilmSetting& s, const TProject& fresh) {
  switch (s.kind) {
    case TSettingKind::flag: return !std::get<bool>(s.get(fresh));
    case TSettingKind::number:
    case TSettingKind::choice: {
      const int v = std::get<int>(s.get(fresh));
      return v == s.high ? s.low : s.high == INT_MAX ? v + 7 : s.high;
    }
    case TSettingKind::colour: return TColor(0x00123456);
    case TSettingKind::digits:
    case TSettingKind::integerText: return QStringLiteral("17");
    // "ő" is not in Windows-1252: the block keeps the text whole.
    case TSettingKind::text: return QStringLiteral("Bőr é");
  }
  return {};
}

class SettingRow : public ::testing::TestWithParam<TFilmSetting> {};

TEST_P(SettingRow, ReadsBackFromTheFile) {
  const TFilmSetting& s = GetParam();
  auto written = std::make_unique<TProject>();
  const TSettingValue value = Distinct(s, *written);
  s.set(*written, value);
  auto read = std::make_unique<TProject>();
  const TParamReadReport report = ReadParamText(WriteParamFile(*written), *read);
  ASSERT_TRUE(report.error.isEmpty()) << report.error.toStdString();
  EXPECT_EQ(s.get(*read), value);
}

class RangedRow : public ::testing::TestWithParam<TFilmSetting> {};

TEST_P(RangedRow, OutOfRangeInTheFileIsBroughtWithin) {
  const TFilmSetting& s = GetParam();
  const auto fresh = std::make_unique<TProject>();
  QStringList lines = QString::fromLatin1(WriteParamFile(*fresh)).split(QStringLiteral("\r\n"));
  const qsizetype at = lines.indexOf(SectionHeader(s.section)) + s.line;
  for (const auto& [beyond, within] : {std::pair{qint64(s.high) + 1, s.high}, std::pair{qint64(s.low) - 1, s.low}}) {
    lines[at] = QString::number(beyond);
    auto read = std::make_unique<TProject>();
    ReadParamText(lines.join(QStringLiteral("\r\n")).toLatin1(), *read);
    EXPECT_EQ(s.get(*read), TSettingValue(within)) << beyond;
  }
}

// The lens needs its picture, which a file alone cannot give: its rows are the session's.
bool KeptByTheFileAlone(const TFilmSetting& s) {
  return std::string(s.name) != "lens.picture" && std::string(s.name) != "lens.on";
}

template <class Keep>
std::vector<TFilmSetting> Rows(Keep keep) {
  std::vector<TFilmSetting> rows;
  for (const TFilmSetting& s : FilmSettings())
    if (keep(s)) rows.push_back(s);
  return rows;
}

std::string RowName(const ::testing::TestParamInfo<TFilmSetting>& info) {
  return QString::fromLatin1(info.param.name).replace(QRegularExpression("[^A-Za-z0-9]"), "_").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Table, SettingRow, ::testing::ValuesIn(Rows(KeptByTheFileAlone)), RowName);
// The numbers a section holds within a range of their own.
INSTANTIATE_TEST_SUITE_P(Table, RangedRow, ::testing::ValuesIn(Rows([](const TFilmSetting& s) {
                           return s.kind == TSettingKind::number && s.InSection() && s.high != INT_MAX;
                         })),
                         RowName);

TEST(FilmSettings, NamesAndBlockKeysAreOnce) {
  std::set<std::string> names, keys;
  for (const TFilmSetting& s : FilmSettings()) {
    EXPECT_TRUE(names.insert(s.name).second) << s.name;
    if (s.blockKey) {
      EXPECT_TRUE(keys.insert(s.blockKey).second) << s.blockKey;
    }
    EXPECT_TRUE(s.InSection() || s.blockKey) << s.name << " has no place in the file";
  }
}

}  // namespace

// Undo keeps each setting of the table, and a step that leaves the route and the camera as
// they were holds the earlier step's, not a copy of its own.
TEST(ProjectState, StepsShareTheRouteAndCameraTheyLeave) {
  auto p = std::make_unique<TProject>();
  for (int i = 0; i < 3; ++i) p->Route.Append(10 + i, 20, 0x000000FF, 0);
  const TProjectState traced = TProjectState::Of(*p);
  p->LegendX = 5;
  const TProjectState moved = TProjectState::Of(*p, &traced);
  EXPECT_EQ(moved.route.get(), traced.route.get());
  EXPECT_EQ(moved.camera.get(), traced.camera.get());
  EXPECT_FALSE(moved == traced);
  EXPECT_EQ(moved.Setting("legend.x"), TSettingValue(5));
  p->Route.Append(13, 20, 0x000000FF, 0);
  const TProjectState longer = TProjectState::Of(*p, &moved);
  EXPECT_NE(longer.route.get(), moved.route.get());
  EXPECT_EQ(longer.camera.get(), moved.camera.get());

  traced.RestoreInto(*p);
  EXPECT_EQ(p->LegendX, 0);
  EXPECT_EQ(p->Route.Count(), 3);
}
