#include "session/paramfile.h"

#include "model/errors.h"
#include "model/native_path.h"
#include "model/notation.h"
#include "model/textfile.h"
#include "session/film_settings.h"
#include "timeline/duration.h"
#include "timeline/keyframes.h"

#include <QtEndian>
#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace {

// The headers in the reader's comparison order: entry n - 1 opens section n.
const std::array<QString, 22> kHeaders = {QStringLiteral("[CHEMIN]"),   QStringLiteral("[PHOTO]"),
                                          QStringLiteral("[IPS]"),      QStringLiteral("[CLE]"),
                                          QStringLiteral("[POLICE]"),   QStringLiteral("[CPTMAX]"),
                                          QStringLiteral("[TAILLE]"),   QStringLiteral("[POSY]"),
                                          QStringLiteral("[COULEUR]"),  QStringLiteral("[MONTRE]"),
                                          QStringLiteral("[KM]"),       QStringLiteral("[POSX]"),
                                          QStringLiteral("[IMGMAX]"),   QStringLiteral("[COULROUTE]"),
                                          QStringLiteral("[COULFOND]"), QStringLiteral("[VISU]"),
                                          QStringLiteral("[BORDOK]"),   QStringLiteral("[BORDCOUL]"),
                                          QStringLiteral("[BORDNB]"),   QStringLiteral("[TXTAUTRE]"),
                                          QStringLiteral("[OMBRE]"),    QStringLiteral("[LOUPE]")};

// Fields 1 to N of a line cut at tabs, as SplitField gives them: a missing field is empty.
template <int N>
std::array<QStringView, N> TabFields(const QString& line) {
  std::array<QStringView, N> fields{};
  int n = 0;
  qsizetype start = 0;
  for (qsizetype i = 0; i <= line.size() && n < N; ++i) {
    if (i < line.size() && line[i] != '\t') continue;
    fields[n++] = QStringView(line).mid(start, i - start);
    start = i + 1;
  }
  return fields;
}

// A picture the file names is there when a file of that name is; a folder is not one, and
// no file name holds a NUL (the file system would not be asked).
bool PictureThere(const QString& path) { return !path.contains(QChar(0)) && IsRegularFile(path); }

// --- Our own block ---------------------------------------------------------------------
// Lines before "[CHEMIN]", which every reader of the sections ignores: what the sections
// cannot hold, as "key = value" in UTF-8. A value that stands for a text a section had to
// damage (a character Windows-1252 lacks, a line break) also keeps that section text
// ("key.section"), and applies only while the section still holds it: a file edited since
// by a program that knows no block keeps the edit.

const QByteArray kBlockTitle = "Vialu bloc 1";
// The block's numbers, in the order it writes them.
constexpr const char* kBlockNumbers[] = {"mode", "style", "zoom", "zoommax", "tolerance", "longueur"};

const TFilmSetting& BlockSetting(const char* key) {
  for (const TFilmSetting& setting : FilmSettings())
    if (setting.blockKey && std::strcmp(setting.blockKey, key) == 0) return setting;
  throw std::out_of_range(key);
}

// No value holds a line break, so no line of the block can be a header or cut in two.
QByteArray Escaped(const QString& text) {
  QByteArray out;
  for (const char c : text.toUtf8()) {
    if (c == '\\') out += "\\\\";
    else if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else out += c;
  }
  return out;
}

QString Unescaped(QByteArrayView bytes) {
  QByteArray out;
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\\' || i + 1 == bytes.size()) {
      out += bytes[i];
      continue;
    }
    const char next = bytes[++i];
    out += next == 'n' ? '\n' : next == 'r' ? '\r' : next;
  }
  return QString::fromUtf8(out);
}

QByteArray SuiteLineKey(qsizetype n);

// The block's values, read from the file's bytes: "key = value" lines after the title,
// up to the first header. The lines of the points beyond "[CHEMIN]" go to `packed`, joined
// in their order, as they are.
using TBlock = std::map<QByteArray, QString>;

TBlock ReadBlock(const QByteArray& data, qsizetype headerLine, QByteArray& packed) {
  TBlock block;
  qsizetype packedLines = 0;
  qsizetype start = 0;
  for (qsizetype n = 0; n < headerLine && start < data.size(); ++n) {
    qsizetype end = data.indexOf('\n', start);
    if (end < 0) end = data.size();
    QByteArrayView line(data.constData() + start, end - start);
    if (line.endsWith('\r')) line.chop(1);
    start = end + 1;
    if (n == 0 && line != kBlockTitle) return {};
    const qsizetype equals = line.indexOf(QByteArrayView(" = "));
    if (n == 0 || equals <= 0) continue;
    const QByteArrayView key = line.first(equals);
    if (key == SuiteLineKey(packedLines + 1)) {
      packed += line.sliced(equals + 3);
      ++packedLines;
    } else {
      block[key.toByteArray()] = Unescaped(line.sliced(equals + 3));
    }
  }
  return block;
}

// The route's points beyond "[CHEMIN]"'s 36001, which older programs would not keep:
// little-endian columns of x, y, colour and segment, deflated, in base64 lines of at most
// 64 kB with their key ("chemin.suite.1 = ..."). They apply only while "[CHEMIN]" still
// holds the 36001 points the block names ("chemin.suite.garde": the last, and a sum of
// all): a route an older program changed is its own, never the start of ours.
const QByteArray kSuite = "chemin.suite";           // points beyond "[CHEMIN]"
const QByteArray kSuiteGuard = "chemin.suite.garde";  // "[CHEMIN]"'s last line as written
const QByteArray kSuiteSize = "chemin.suite.taille";  // base64 characters in all
constexpr qsizetype kSuiteLineChars = 65000;
constexpr int kSuiteColumns = 4;

QByteArray SuiteLineKey(qsizetype n) { return kSuite + '.' + QByteArray::number(n); }

QByteArray RouteLine(const TRouteStore& route, int i) {
  return QByteArray::number(route.X[size_t(i)]) + '\t' + QByteArray::number(route.Y[size_t(i)]) + '\t' +
         QByteArray::number(int32_t(route.C[size_t(i)])) + '\t' + QByteArray::number(route.S[size_t(i)]);
}

// The guard: "[CHEMIN]"'s last line, and an FNV-1a sum of its points' fields.
QByteArray SectionGuard(const TRouteStore& route) {
  uint64_t sum = 14695981039346656037ULL;
  for (size_t i = 0; i < size_t(kRouteCapacity); ++i)
    for (const uint32_t v : {uint32_t(route.X[i]), uint32_t(route.Y[i]), uint32_t(route.C[i]), uint32_t(route.S[i])})
      sum = (sum ^ v) * 1099511628211ULL;
  return RouteLine(route, kRouteCapacity - 1) + '\t' + QByteArray::number(quint64(sum), 16);
}

QByteArray PackedBeyondSection(const TRouteStore& route) {
  const int count = route.Count() - kRouteCapacity;
  QByteArray raw(qsizetype(count) * kSuiteColumns * 4, Qt::Uninitialized);
  auto* out = reinterpret_cast<uchar*>(raw.data());
  const auto column = [&](auto value) {
    for (int i = kRouteCapacity; i < kRouteCapacity + count; ++i, out += 4) qToLittleEndian(uint32_t(value(size_t(i))), out);
  };
  column([&](size_t i) { return route.X[i]; });
  column([&](size_t i) { return route.Y[i]; });
  column([&](size_t i) { return route.C[i]; });
  column([&](size_t i) { return route.S[i]; });
  // The fastest level: the columns' runs compress almost as well, at a fraction of the time.
  return qCompress(raw, 1).toBase64();
}

// The points beyond "[CHEMIN]" appended to `route` when the block's lines hold them whole;
// false leaves the route as it was.
bool UnpackBeyondSection(QByteArrayView packed, qsizetype count, TRouteStore& route) {
  if (count <= 0 || count > route.Limit - route.Count() || packed.size() < 8) return false;
  const QByteArray deflated = QByteArray::fromBase64(packed.toByteArray());
  // qCompress puts the length first: a file that says another is damaged, and is not
  // unpacked on its word.
  const qsizetype expected = count * kSuiteColumns * 4;
  if (deflated.size() < 4 || qFromBigEndian<quint32>(deflated.constData()) != quint64(expected)) return false;
  const QByteArray raw = qUncompress(deflated);
  if (raw.size() != expected) return false;
  const auto* in = reinterpret_cast<const uchar*>(raw.constData());
  const auto at = [&](int column, qsizetype i) { return qFromLittleEndian<uint32_t>(in + (column * count + i) * 4); };
  for (qsizetype i = 0; i < count; ++i)
    route.Append(int32_t(at(0, i)), int32_t(at(1, i)), TColor(at(2, i)), int32_t(at(3, i)));
  return true;
}

// --- Writing -------------------------------------------------------------------------

// The values of the file's lines.
QByteArray Number(int value) { return QByteArray::number(value); }
QByteArray Colour(TColor c) { return Number(int32_t(c)); }
QByteArray Text(const QString& text) {
  // A line break inside a text would cut the file's lines: it is written as a blank.
  QString oneLine = text;
  oneLine.replace('\r', ' ').replace('\n', ' ');
  return EncodeWindows1252(oneLine);
}

class TWriter {
public:
  void Line(const QByteArray& bytes) { data.append(bytes).append("\r\n"); }
  void Header(TParamSection s) { Line(EncodeWindows1252(SectionHeader(s))); }
  void Section(TParamSection s, std::initializer_list<QByteArray> lines) {
    Header(s);
    for (const QByteArray& line : lines) Line(line);
  }
  // One line of tab-separated integers.
  void Fields(std::initializer_list<int32_t> values) {
    char line[64];
    char* end = line;
    for (int32_t v : values) {
      if (end != line) *end++ = '\t';
      end = std::to_chars(end, line + sizeof line, v).ptr;
    }
    data.append(line, end - line).append("\r\n");
  }

  QByteArray data;
};

// --- Reading -------------------------------------------------------------------------

// Reads the lines into `next`, a copy of the project, as the file says, up to a line that
// does not convert; then makes what was read a film the timeline can play.
class TReader {
public:
  TReader(const QStringList& lines, TBlock block, QByteArray packed, const QString& fileName, TProject& next)
      : lines(lines), block(std::move(block)), packed(std::move(packed)), fileName(fileName), next(next) {}

  TParamReadReport Run() {
    int section = 0;
    try {
      for (index = 0; index < lines.size(); ++index) {
        QString line = lines[index];
        // A header's next line is handled in the same pass, so a header straight after a
        // header that comes later in this order opens that one too.
        for (int h = 0; h < int(kHeaders.size()) && line.startsWith('['); ++h) {
          if (line != kHeaders[h]) continue;
          section = h + 1;
          Enter(TParamSection(section));
          line = NextLine();
        }
        if (section != 0) Handle(TParamSection(section), line);
      }
    } catch (const EConvertError& e) {
      // Everything read before the fault stays: a route whole in the file is not lost
      // for a damaged section after it.
      report.error = e.Message();
    }
    Finish();
    return report;
  }

private:
  // The line after the current one; past the end of the file, an empty line.
  QString NextLine() {
    ++index;
    return index < lines.size() ? lines[index] : QString();
  }

  QString Where() const {
    const QString line = QStringLiteral("ligne %1").arg(index + 1);
    return fileName.isEmpty() ? line : line + QStringLiteral(" de ") + fileName;
  }

  // Runs a conversion; its error names the line (and the file).
  template <class Convert>
  auto AtLine(Convert convert) {
    try {
      return convert();
    } catch (const EVialuError& e) {
      throw EConvertError(QStringLiteral("%1 (%2)").arg(e.Message(), Where()));
    }
  }
  int Int(QStringView text) {
    return AtLine([&] { return StrToInt(text); });
  }
  TColor Colour(QStringView text) { return TColor(uint32_t(Int(text))); }
  // A camera position: within what the viewport scrolls to over the map once one is open.
  // Without a map it is kept as the file gives it (the frame table is made in 64 bits).
  int Scroll(QStringView text, int limit) {
    const int v = Int(text);
    return next.HasMap() ? std::clamp(v, 0, std::max(0, limit)) : v;
  }

  // The route, the frame table and the key frames are replaced by the file's, from their
  // section's first line on; a file without the section leaves the table as it was.
  void Enter(TParamSection s) {
    report.sections |= 1u << unsigned(s);
    if (s == TParamSection::Chemin && !routeRead) {
      routeRead = true;
      next.Route.Last = -1;
    } else if (s == TParamSection::Photo && !framesRead) {
      framesRead = true;
      next.Frames.Last = -1;
    } else if (s == TParamSection::Cle && !keysRead) {
      keysRead = true;
      next.Keys.Count = 0;
    }
  }

  void Handle(TParamSection s, const QString& line) {
    switch (s) {
      case TParamSection::Chemin: RoutePoint(line); break;
      case TParamSection::Photo: Frame(line); break;
      case TParamSection::Ips: next.FramesPerSecond = AtLine([&] { return FrameRateOfText(line); }); break;
      case TParamSection::Cle: KeyFrame(line); break;
      // Kept within what the timeline plays once the frame rate is known (Finish).
      case TParamSection::Imgmax: next.TotalFrames = Int(line); break;
      default: Settings(s, line); break;
    }
  }

  // The settings a section holds, a line each from the header's next line on.
  void Settings(TParamSection s, const QString& first) {
    bool firstLine = true;
    for (const TFilmSetting& setting : FilmSettings()) {
      if (setting.section != s || !setting.InSettingSections()) continue;
      Setting(setting, firstLine ? first : NextLine());
      firstLine = false;
    }
  }

  void Setting(const TFilmSetting& setting, const QString& line) {
    switch (setting.kind) {
      case TSettingKind::flag:
        if (line == QLatin1String("0") || line == QLatin1String("1")) setting.set(next, line == QLatin1String("1"));
        break;
      case TSettingKind::number: setting.set(next, WithinRange(setting, Int(line))); break;
      case TSettingKind::choice:
        for (int v = setting.low; v <= setting.high; ++v)
          if (line == QString::number(v)) setting.set(next, v);
        break;
      case TSettingKind::colour: setting.set(next, Colour(line)); break;
      case TSettingKind::text: setting.set(next, line); break;
      case TSettingKind::digits: setting.set(next, DigitsOrZero(line)); break;
      case TSettingKind::integerText:
        if (!line.isEmpty()) Int(line);  // the up-down takes it as an integer; empty before any map
        setting.set(next, line);
        break;
    }
  }

  void RoutePoint(const QString& line) {
    const auto [xField, yField, colourField, segmentField] = TabFields<4>(line);
    const int x = Int(xField);
    const int y = Int(yField);
    const bool coloured = !colourField.isEmpty();
    TColor c = 0;
    int segment = 0;
    if (coloured) {
      c = Colour(colourField);
      segment = Int(segmentField);
    }
    TRouteStore& route = next.Route;
    if (route.Full()) {
      report.beyondCapacity = true;
      return;
    }
    route.Append(x, y, c, segment);
    if (!coloured) uncoloured.push_back(route.Last);
  }

  void Frame(const QString& line) {
    const auto [fxField, fyField, fpField] = TabFields<3>(line);
    const int fx = Scroll(fxField, next.ScrollLimitX);
    const int fy = Scroll(fyField, next.ScrollLimitY);
    const int fp = Int(fpField);
    TFrameTable& f = next.Frames;
    if (f.Last + 1 >= kFrameCapacity) {
      report.beyondCapacity = true;
      return;
    }
    ++f.Last;
    f.FX[f.Last] = fx;
    f.FY[f.Last] = fy;
    f.FP[f.Last] = fp;
  }

  void KeyFrame(const QString& line) {
    const auto [xField, yField, labelField] = TabFields<3>(line);
    const int x = Scroll(xField, next.ScrollLimitX);
    const int y = Scroll(yField, next.ScrollLimitY);
    const QString label = labelField.toString();
    const int frame = AtLine([&] { return ParseFrameTime(label, next.FramesPerSecond); });
    TKeyFrameTable& keys = next.Keys;
    if (keys.Count >= kKeyFrameCapacity) {
      report.beyondCapacity = true;
      return;
    }
    keys.T[keys.Count] = frame;
    keys.X[keys.Count] = x;
    keys.Y[keys.Count] = y;
    keys.Label[keys.Count] = label;
    ++keys.Count;
  }

  // After the last line read: points without colour columns take the route colour in
  // segment 0; then the tables are made a film the timeline can play, as the window keeps
  // them: key frames from frame 0 to the total, a frame table for every frame.
  // The block's values over the sections': numbers within their controls' ranges, texts
  // only while their section still holds what this program wrote there.
  void ApplyBlock() {
    for (const TFilmSetting& setting : FilmSettings()) {
      if (!setting.blockKey || setting.kind != TSettingKind::number) continue;
      if (setting.writtenOnlyWhenSet) setting.set(next, setting.unset);
      const auto v = block.find(setting.blockKey);
      bool ok = false;
      const int read = v == block.end() ? 0 : v->second.toInt(&ok);
      if (ok) setting.set(next, WithinRange(setting, read));
    }
    // Over a section of this file only: what a file lacks stays as it was, whatever the
    // block says, and a picture's path is looked for like any the sections give.
    LegendFont();
    for (const TFilmSetting& setting : FilmSettings()) {
      if (!setting.blockKey || setting.kind != TSettingKind::text) continue;
      const auto v = block.find(setting.blockKey), section = block.find(QByteArray(setting.blockKey) + ".section");
      if (report.Has(setting.section) && v != block.end() && section != block.end() &&
          section->second == std::get<QString>(setting.get(next)))
        setting.set(next, v->second);
    }
  }

  // The legend's font, whole or not at all: a file without it leaves the legend's as it was.
  void LegendFont() {
    const auto name = block.find("legendfont");
    if (name == block.end()) return;
    bool heightRead = false, colourRead = false, styleRead = false;
    const auto field = [this](const char* key, bool& ok) {
      const auto v = block.find(key);
      return v == block.end() ? 0 : v->second.toInt(&ok);
    };
    const int height = field("legendheight", heightRead), colour = field("legendcolour", colourRead),
              style = field("legendstyle", styleRead);
    if (!heightRead || !colourRead || !styleRead) return;
    next.LegendFont = {name->second, height, TColor(uint32_t(colour)),
                       uint8_t(std::clamp(style, 0, fsBold | fsItalic | fsUnderline | fsStrikeOut))};
  }

  // The block's points beyond "[CHEMIN]", while the section still holds the 36001 points
  // it was written with, the last as the block names it.
  void RouteBeyondSection() {
    const auto count = block.find(kSuite), guard = block.find(kSuiteGuard);
    TRouteStore& route = next.Route;
    if (!routeRead || count == block.end() || guard == block.end() || route.Count() != kRouteCapacity) return;
    const bool lastUncoloured = !uncoloured.empty() && uncoloured.back() == kRouteCapacity - 1;
    if (lastUncoloured || QString::fromLatin1(SectionGuard(route)) != guard->second) return;
    bool ok = false;
    const qsizetype points = count->second.toLongLong(&ok);
    if (!ok) return;
    try {
      if (!UnpackBeyondSection(packed, points, route)) report.beyondCapacity = points > route.Limit - route.Count();
    } catch (const std::bad_alloc&) {
      route.Last = kRouteCapacity - 1;  // memory refused: the section's points stay
      report.beyondCapacity = true;
    }
  }

  // Display and magnifier pictures the file names that are not there, in file order.
  void LookForPictures() {
    const QString& display = next.DisplayImagePath;
    if (report.Has(TParamSection::Visu) && !display.isEmpty() && !PictureThere(display))
      report.missingPictures << display;
    if (!report.Has(TParamSection::Loupe)) return;
    const QString& lens = next.MagnifierImagePath;
    if (!lens.isEmpty() && PictureThere(lens)) return;
    if (!lens.isEmpty()) report.missingPictures << lens;
    // A lens needs its picture: the box cannot stay checked without one.
    DropMagnifierPicture(next, report);
  }

  void Finish() {
    ApplyBlock();
    // The zoom's range is the track bar's: only our own block widens it.
    next.MagnifierZoom = std::clamp(next.MagnifierZoom, 0, std::max(0, next.MagnifierZoomMaximum));
    LookForPictures();
    TRouteStore& route = next.Route;
    // Only points this file gave: a route the file lacks keeps its colours and segments.
    if (!uncoloured.empty()) {
      TColor* colours = route.Colours();
      int32_t* segments = route.Segments();
      for (int i : uncoloured) {
        colours[i] = next.RouteColour;
        segments[i] = 0;
      }
    }
    RouteBeyondSection();
    // At the file's frame rate: within the frame table, and short of 100 seconds, which
    // "ss:ii" shows as "00" (1000 frames at 10 per second). A longer film ends at the
    // longest one, its end key frame with it, and its frames follow the key frames.
    const int longest = ClampTotal(next.TotalFrames, next.FramesPerSecond);
    const bool shortened = longest < next.TotalFrames;
    next.TotalFrames = longest;

    NormaliseKeyFrames(next, keysRead);
    next.FollowsRoute = false;  // the file keeps the key frames, not how they were made
    // A whole frame table is the film as the file has it; one that is missing while the
    // key frames or the length came from the file, or one shorter than the film, is made
    // again from the key frames.
    const bool cameraRead = keysRead || report.Has(TParamSection::Imgmax);
    if (shortened || next.Frames.Last < next.TotalFrames || (!framesRead && cameraRead)) BuildFrameTable(next);
  }

  const QStringList& lines;
  const TBlock block;
  const QByteArray packed;
  const QString fileName;
  TProject& next;
  TParamReadReport report;
  qsizetype index = 0;
  bool routeRead = false, framesRead = false, keysRead = false;
  std::vector<int> uncoloured;
};

}  // namespace

const QString& SectionHeader(TParamSection s) { return kHeaders[size_t(s) - 1]; }

QByteArray WriteParamFile(const TProject& p) {
  TWriter w;
  w.data.reserve(64 * (std::min(p.Route.Count(), kRouteCapacity) + p.Frames.Last + 2) + 4096);
  w.Line(kBlockTitle);
  const auto value = [&w](QByteArrayView key, const QByteArray& v) { w.Line(key.toByteArray() + " = " + v); };
  for (const char* key : kBlockNumbers) {
    const TFilmSetting& setting = BlockSetting(key);
    const int v = std::get<int>(setting.get(p));
    // A setting read as unset when absent is left out then: such a file stays as versions
    // without the setting wrote it.
    if (!setting.writtenOnlyWhenSet || v != setting.unset) value(key, Number(v));
  }
  // The texts a section cannot hold as they are.
  for (const TFilmSetting& setting : FilmSettings()) {
    if (!setting.blockKey || setting.kind != TSettingKind::text) continue;
    const QString t = std::get<QString>(setting.get(p));
    const QString section = DecodeWindows1252(SettingFileText(setting, p));
    if (section == t) continue;
    value(setting.blockKey, Escaped(t));
    value(QByteArray(setting.blockKey) + ".section", Escaped(section));
  }
  // The sections keep the counter font; the legend's is kept here once chosen, so that the
  // film read back draws its text as the one saved. Files that never chose it stay as
  // they were.
  const TFont& legend = p.LegendFont;
  if (!(legend == TFont())) {
    value("legendfont", Escaped(legend.name));
    value("legendheight", Number(legend.height));
    value("legendcolour", Colour(legend.colour));
    value("legendstyle", Number(legend.style));
  }
  const TRouteStore& route = p.Route;
  if (route.Count() > kRouteCapacity) {
    const QByteArray packed = PackedBeyondSection(route);
    value(kSuiteSize, Number(int(packed.size())));
    value(kSuite, Number(route.Count() - kRouteCapacity));
    value(kSuiteGuard, SectionGuard(route));
    for (qsizetype at = 0, n = 1; at < packed.size(); at += kSuiteLineChars, ++n)
      value(SuiteLineKey(n), packed.mid(at, kSuiteLineChars));
  }
  w.Header(TParamSection::Chemin);
  for (int i = 0; i < std::min(route.Count(), kRouteCapacity); ++i)
    w.Fields({route.X[i], route.Y[i], int32_t(route.C[i]), route.S[i]});
  w.Header(TParamSection::Photo);
  const TFrameTable& f = p.Frames;
  for (int n = 0; n <= std::min(f.Last, kFrameCapacity - 1); ++n) w.Fields({f.FX[n], f.FY[n], f.FP[n]});
  w.Section(TParamSection::Ips, {Number(p.FramesPerSecond)});
  w.Header(TParamSection::Cle);
  const TKeyFrameTable& keys = p.Keys;
  for (int k = 0; k < std::min(keys.Count, kKeyFrameCapacity); ++k)
    w.Line(Number(keys.X[k]) + '\t' + Number(keys.Y[k]) + '\t' + Text(keys.Label[k]));
  w.Section(TParamSection::Imgmax, {Number(p.TotalFrames)});
  // Each section's settings in the table's order, a line each.
  std::optional<TParamSection> open;
  for (const TFilmSetting& setting : FilmSettings()) {
    if (!setting.InSettingSections()) continue;
    if (setting.section != open) w.Header(setting.section);
    open = setting.section;
    w.Line(SettingFileText(setting, p));
  }
  return w.data;
}

void SaveParamFile(const TProject& project, const QString& path) { WriteTextFile(path, WriteParamFile(project)); }

TParamReadReport ReadParamText(const QByteArray& data, TProject& project, const QString& fileName) {
  const QStringList lines = SplitTextLines(data);
  qsizetype firstHeader = 0;
  while (firstHeader < lines.size() &&
         std::find(kHeaders.begin(), kHeaders.end(), lines[firstHeader]) == kHeaders.end())
    ++firstHeader;
  // A copy on the heap: the tables are large, and the project changes only at the end.
  auto next = std::make_unique<TProject>(project);
  QByteArray packed;
  TBlock block = ReadBlock(data, firstHeader, packed);
  TParamReadReport report = TReader(lines, std::move(block), std::move(packed), fileName, *next).Run();
  project = std::move(*next);
  return report;
}

namespace {

// How much of a file the reader takes: 16 MiB, and what the block's route adds.
qint64 ParamFileLimit(QByteArrayView head) {
  // The block's route says how much it adds, on one of the block's first lines.
  const QByteArray key = "\n" + kSuiteSize + " = ";
  const qsizetype at = head.indexOf(key);
  const qsizetype header = head.indexOf(QByteArrayView("\n["));
  if (!head.startsWith(kBlockTitle) || at < 0 || (header >= 0 && header < at)) return kMaxTextFile;
  const qsizetype start = at + key.size();
  qsizetype end = start;
  while (end < head.size() && end - start < 18 && head[end] >= '0' && head[end] <= '9') ++end;
  bool ok = false;
  const qint64 declared = head.sliced(start, end - start).toLongLong(&ok);
  return ok ? kMaxTextFile + std::min(declared, kMaxLongTextFile) : kMaxTextFile;
}

}  // namespace

TParamReadReport ReadParamFile(const QString& path, TProject& project) {
  return ReadParamText(ReadTextFile(path, ParamFileLimit), project, path);
}

void DropMagnifierPicture(TProject& project, TParamReadReport& report) {
  project.MagnifierImagePath.clear();
  if (project.MagnifierActive) report.magnifierWithoutPicture = true;
  project.MagnifierActive = false;
}

QString BeyondCapacityMessage(const QString& path, int routeLimit) {
  return QStringLiteral(
             "Le fichier %1 contient plus que le programme ne garde : %2 points d'itinéraire, "
             "%3 images et %4 images clés au plus. Le reste n'est pas lu.")
      .arg(path)
      .arg(routeLimit)
      .arg(kFrameCapacity)
      .arg(kKeyFrameCapacity);
}
