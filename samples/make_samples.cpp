// Makes the sample files of samples/: a demo map with one red route and a handwritten
// word, a magnifier picture, and demo_route.h with the values the tests rely on.
// Everything is drawn by this code from a fixed seed, so each run gives the same files.
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kMapWidth = 1600;
constexpr int kMapHeight = 1200;
constexpr int kWindowWidth = 720;  // the viewport: what the tracer sees before scrolling
constexpr int kWindowHeight = 576;
constexpr QRgb kRouteRgb = 0xFFFF0000;  // pure red
constexpr int kLoupeSize = 300;

// The tracer follows the route with a single front; these keep the drawing fit for it.
constexpr int kMinStretchGap = 12;    // between parts of the route that are far apart along it
constexpr int kMaxBendIndexGap = 40;  // chain steps within which near pixels count as one stretch
constexpr int kMinWordGap = 30;       // between the word and the route
constexpr int kMinStrokeGap = 3;      // between two strokes of the word
constexpr int kMinEdgeGap = 20;       // between the route and the map's edges
constexpr int kStartMargin = 40;      // between the start and the first window's edges

[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error(what); }

// splitmix64: small, fast and the same on every machine.
class TPrng {
public:
  explicit TPrng(uint64_t seed) : state_(seed) {}
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  double Uniform(double lo, double hi) { return lo + (hi - lo) * double(Next() >> 11) * 0x1.0p-53; }

private:
  uint64_t state_;
};

struct TPoint {
  double x, y;
};
struct TPixel {
  int x, y;
  bool operator==(const TPixel&) const = default;
};

bool Adjacent8(TPixel a, TPixel b) { return std::abs(a.x - b.x) <= 1 && std::abs(a.y - b.y) <= 1; }

// A smooth curve through the points (Catmull-Rom), sampled densely enough for pixel work.
std::vector<TPoint> SmoothCurve(const std::vector<TPoint>& p) {
  std::vector<TPoint> out;
  const int n = int(p.size());
  for (int i = 0; i + 1 < n; ++i) {
    const TPoint& p0 = p[std::max(i - 1, 0)];
    const TPoint& p1 = p[i];
    const TPoint& p2 = p[i + 1];
    const TPoint& p3 = p[std::min(i + 2, n - 1)];
    const int steps = std::max(1, int(std::hypot(p2.x - p1.x, p2.y - p1.y) * 4));
    for (int s = 0; s < steps; ++s) {
      const double t = double(s) / steps, t2 = t * t, t3 = t2 * t;
      auto blend = [&](double a, double b, double c, double d) {
        return 0.5 * (2 * b + (c - a) * t + (2 * a - 5 * b + 4 * c - d) * t2 + (3 * b - a - 3 * c + d) * t3);
      };
      out.push_back({blend(p0.x, p1.x, p2.x, p3.x), blend(p0.y, p1.y, p2.y, p3.y)});
    }
  }
  out.push_back(p.back());
  return out;
}

// The curve as a one-pixel 8-connected chain without corner pixels, so that along a
// thin line each pixel touches only the one before and the one after it.
std::vector<TPixel> PixelChain(const std::vector<TPoint>& curve) {
  std::vector<TPixel> chain;
  auto push = [&chain](TPixel p) {
    while (!chain.empty() && chain.back() != p && chain.size() >= 2 && Adjacent8(chain[chain.size() - 2], p))
      chain.pop_back();
    if (chain.empty() || chain.back() != p) chain.push_back(p);
  };
  for (const TPoint& c : curve) {
    const TPixel p{int(std::lround(c.x)), int(std::lround(c.y))};
    while (!chain.empty() && !Adjacent8(chain.back(), p)) {  // bridge a jump, one step at a time
      const TPixel& b = chain.back();
      push({b.x + (p.x > b.x) - (p.x < b.x), b.y + (p.y > b.y) - (p.y < b.y)});
    }
    push(p);
  }
  return chain;
}

// Which pixels of the map a drawing covers; each holds the chain step that first reached
// it, or -1. The step tells apart pixels that are near along the line from those that
// are only near on the map.
class TMask {
public:
  TMask() : step_(size_t(kMapWidth) * kMapHeight, -1) {}
  int At(int x, int y) const {
    return x < 0 || y < 0 || x >= kMapWidth || y >= kMapHeight ? -1 : step_[size_t(y) * kMapWidth + x];
  }
  // A round brush of the given diameter (1 to 5 pixels) at p.
  void Stamp(TPixel p, int diameter, int step) {
    const double centre = (diameter - 1) / 2.0, reach = diameter * diameter / 4.0 + 0.25;
    for (int j = 0; j < diameter; ++j)
      for (int i = 0; i < diameter; ++i) {
        if ((i - centre) * (i - centre) + (j - centre) * (j - centre) > reach) continue;
        const int x = p.x + i - int(centre), y = p.y + j - int(centre);
        if (x < 0 || y < 0 || x >= kMapWidth || y >= kMapHeight) Fail("dessin hors de la carte");
        int& s = step_[size_t(y) * kMapWidth + x];
        if (s < 0) {
          s = step;
          pixels_.push_back({x, y});
        }
      }
  }
  const std::vector<TPixel>& Pixels() const { return pixels_; }

private:
  std::vector<int> step_;
  std::vector<TPixel> pixels_;
};

// The nearest distance from any pixel of a to a pixel of b for which reject(stepA, stepB)
// holds, if it is below limit; limit otherwise.
template <class Reject>
int NearestWithin(const TMask& a, const TMask& b, int limit, Reject reject) {
  int best = limit;
  for (const TPixel& p : a.Pixels())
    for (int dy = -limit + 1; dy < limit; ++dy)
      for (int dx = -limit + 1; dx < limit; ++dx) {
        const int s = b.At(p.x + dx, p.y + dy);
        if (s < 0 || !reject(a.At(p.x, p.y), s)) continue;
        const int d = int(std::ceil(std::hypot(dx, dy)));
        best = std::min(best, d);
      }
  return best;
}

// ---- the landscape -------------------------------------------------------------------

// Value noise: smoothly interpolated random values on a lattice, summed over octaves.
class TNoise {
public:
  TNoise(TPrng& rng, int cell) : cell_(cell), cols_(kMapWidth / cell + 2), rows_(kMapHeight / cell + 2) {
    for (int i = 0; i < cols_ * rows_; ++i) lattice_.push_back(rng.Uniform(0, 1));
  }
  double At(double x, double y) const {
    const double gx = x / cell_, gy = y / cell_;
    const int ix = int(gx), iy = int(gy);
    auto smooth = [](double t) { return t * t * (3 - 2 * t); };
    const double tx = smooth(gx - ix), ty = smooth(gy - iy);
    auto v = [&](int cx, int cy) { return lattice_[size_t(cy) * cols_ + cx]; };
    const double top = v(ix, iy) + (v(ix + 1, iy) - v(ix, iy)) * tx;
    const double bottom = v(ix, iy + 1) + (v(ix + 1, iy + 1) - v(ix, iy + 1)) * tx;
    return top + (bottom - top) * ty;
  }

private:
  int cell_, cols_, rows_;
  std::vector<double> lattice_;
};

std::vector<double> FractalField(TPrng& rng, int coarsestCell) {
  std::vector<TNoise> octaves;
  for (int cell = coarsestCell; cell >= 25; cell /= 2) octaves.emplace_back(rng, cell);
  std::vector<double> field(size_t(kMapWidth) * kMapHeight);
  double lo = 1e9, hi = -1e9;
  for (int y = 0; y < kMapHeight; ++y)
    for (int x = 0; x < kMapWidth; ++x) {
      double v = 0, weight = 1;
      for (const TNoise& o : octaves) {
        v += weight * o.At(x, y);
        weight *= 0.5;
      }
      field[size_t(y) * kMapWidth + x] = v;
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
  for (double& v : field) v = (v - lo) / (hi - lo);
  return field;
}

struct TRgb {
  double r, g, b;
};

TRgb Mix(TRgb a, TRgb b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

// Land colour by height: meadows low down, dry grass, then brown hills.
TRgb LandColour(double height) {
  struct Stop {
    double at;
    TRgb c;
  };
  static const Stop stops[] = {{0.0, {206, 224, 170}}, {0.25, {178, 208, 142}}, {0.5, {200, 204, 146}},
                               {0.7, {204, 184, 136}}, {0.85, {176, 146, 106}}, {1.0, {156, 128, 98}}};
  for (size_t i = 1; i < std::size(stops); ++i)
    if (height <= stops[i].at)
      return Mix(stops[i - 1].c, stops[i].c, (height - stops[i - 1].at) / (stops[i].at - stops[i - 1].at));
  return stops[std::size(stops) - 1].c;
}

// Meadows, woods, hills with shading and contour lines, and lakes in the hollows.
void DrawLandscape(QImage& map, TPrng& rng) {
  const std::vector<double> height = FractalField(rng, 400);
  const std::vector<double> woods = FractalField(rng, 200);
  std::vector<double> sorted = height;
  std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 12, sorted.end());
  const double shore = sorted[sorted.size() / 12];  // the lowest twelfth is water
  constexpr double kContourStep = 0.045;
  auto h = [&](int x, int y) {
    return height[size_t(std::clamp(y, 0, kMapHeight - 1)) * kMapWidth + std::clamp(x, 0, kMapWidth - 1)];
  };
  auto band = [&](int x, int y) { return int(std::floor((h(x, y) - shore) / kContourStep)); };
  for (int y = 0; y < kMapHeight; ++y) {
    QRgb* row = reinterpret_cast<QRgb*>(map.scanLine(y));
    for (int x = 0; x < kMapWidth; ++x) {
      const double e = h(x, y);
      TRgb c;
      if (e < shore) {
        const bool edge = h(x + 1, y) >= shore || h(x, y + 1) >= shore || h(x - 1, y) >= shore || h(x, y - 1) >= shore;
        c = edge ? TRgb{96, 142, 186} : Mix({172, 206, 232}, {112, 160, 210}, std::min(1.0, (shore - e) * 12));
      } else {
        const double land = (e - shore) / (1 - shore);
        c = LandColour(land);
        const double wood = woods[size_t(y) * kMapWidth + x];
        if (wood > 0.62 && land < 0.75) c = Mix(c, {112, 160, 98}, std::min(1.0, (wood - 0.62) * 8));
        const double slope = (h(x - 2, y - 2) - h(x + 2, y + 2)) * 40;  // light from the north-west
        const double light = std::clamp(1 + slope, 0.82, 1.12);
        c = {c.r * light, c.g * light, c.b * light};
        if (band(x, y) != band(x + 1, y) || band(x, y) != band(x, y + 1)) c = Mix(c, {130, 100, 70}, 0.45);
      }
      const int grain = int((uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u) % 5) - 2;
      auto channel = [grain](double v) { return std::clamp(int(v) + grain, 0, 255); };
      row[x] = qRgb(channel(c.r), channel(c.g), channel(c.b));
    }
  }
}

// A road or river through the given points, drawn as a smooth line with an optional casing.
void DrawWay(QPainter& painter, const std::vector<TPoint>& through, QColor casing, int casingWidth, QColor fill,
             int width, Qt::PenStyle style = Qt::SolidLine) {
  QPainterPath path;
  const std::vector<TPoint> curve = SmoothCurve(through);
  path.moveTo(curve.front().x, curve.front().y);
  for (const TPoint& p : curve) path.lineTo(p.x, p.y);
  if (casingWidth > 0) {
    painter.setPen(QPen(casing, casingWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(path);
  }
  painter.setPen(QPen(fill, width, style, Qt::RoundCap, Qt::RoundJoin));
  painter.drawPath(path);
}

void DrawRoadsAndVillages(QImage& map, TPrng& rng) {
  QPainter painter(&map);
  painter.setRenderHint(QPainter::Antialiasing, false);  // exact colours, no blended pixels
  const QColor grey(112, 112, 112), yellow(250, 208, 64), white(250, 250, 250), river(92, 140, 196);
  const QColor rail(70, 70, 70);
  DrawWay(painter, {{-20, 1030}, {300, 980}, {560, 900}, {760, 960}, {1100, 880}, {1620, 940}}, {}, 0, river, 3);
  DrawWay(painter, {{-20, 640}, {380, 600}, {800, 700}, {1200, 520}, {1620, 560}}, grey, 8, yellow, 4);
  DrawWay(painter, {{690, -20}, {760, 380}, {830, 800}, {760, 1220}}, grey, 8, yellow, 4);
  DrawWay(painter, {{-20, 320}, {280, 330}, {560, 250}, {760, 310}}, grey, 5, white, 3);
  DrawWay(painter, {{1000, 1220}, {1090, 900}, {1300, 800}, {1620, 860}}, grey, 5, white, 3);
  DrawWay(painter, {{180, 1220}, {330, 900}, {220, 640}}, grey, 5, white, 3);
  DrawWay(painter, {{1200, 520}, {1260, 300}, {1420, -20}}, grey, 5, white, 3);
  DrawWay(painter, {{-20, 1110}, {600, 1080}, {1200, 1120}, {1620, 1070}}, {}, 0, rail, 2, Qt::DashLine);
  const TPoint villages[] = {{790, 690}, {1210, 540}, {320, 330}, {1300, 810}, {220, 660}, {760, 960}};
  for (const TPoint& v : villages)
    for (int i = 0; i < 9; ++i) {
      const int x = int(v.x + rng.Uniform(-45, 35)), y = int(v.y + rng.Uniform(-40, 30));
      const QColor roof = i % 3 ? QColor(168, 112, 92) : QColor(140, 140, 150);
      painter.fillRect(x, y, int(rng.Uniform(7, 13)), int(rng.Uniform(6, 11)), roof);
    }
}

// ---- the route and the word ----------------------------------------------------------

// The route's way across the map: it starts near the top-left corner, at one end, and
// never comes back near itself.
const std::vector<TPoint> kRouteWay = {{70, 60},    {200, 110},  {330, 230},   {300, 400},   {420, 520},  {640, 470},
                                       {780, 300},  {880, 140},  {1080, 90},   {1300, 150},  {1500, 90},  {1540, 280},
                                       {1380, 380}, {1180, 330}, {1000, 420},  {980, 600},   {1160, 700}, {1400, 600},
                                       {1540, 760}, {1470, 980}, {1520, 1130}, {1280, 1120}, {1100, 960}, {880, 1060},
                                       {700, 900},  {520, 1000}, {560, 1140},  {320, 1130},  {160, 1000}, {280, 820},
                                       {120, 680},  {70, 560}};

// Line width along the route, as fractions of its length: thin stretches alternate with
// thick ones.
struct TStretch {
  double until;
  int diameter;
};
const TStretch kRouteStretches[] = {{0.10, 1}, {0.22, 3}, {0.32, 1}, {0.46, 5}, {0.56, 1},
                                    {0.70, 4}, {0.80, 1}, {0.92, 3}, {1.00, 1}};

// A hand-drawn look: waypoints moved a little and a wobble between them.
std::vector<TPoint> Wobble(const std::vector<TPoint>& way, TPrng& rng) {
  std::vector<TPoint> out;
  for (size_t i = 0; i < way.size(); ++i) {
    const TPoint p = i == 0 ? way[i] : TPoint{way[i].x + rng.Uniform(-12, 12), way[i].y + rng.Uniform(-12, 12)};
    out.push_back(p);
    if (i + 1 == way.size()) break;
    const TPoint q = way[i + 1];
    const double len = std::hypot(q.x - p.x, q.y - p.y);
    const TPoint normal{-(q.y - p.y) / len, (q.x - p.x) / len};
    for (double t : {1 / 3.0, 2 / 3.0}) {
      const double off = rng.Uniform(-14, 14);
      out.push_back({p.x + (q.x - p.x) * t + normal.x * off, p.y + (q.y - p.y) * t + normal.y * off});
    }
  }
  return out;
}

struct TRoute {
  TMask mask;
  TPixel start;
};

TRoute DrawRoute(TPrng& rng) {
  TRoute route;
  const std::vector<TPixel> chain = PixelChain(SmoothCurve(Wobble(kRouteWay, rng)));
  route.start = chain.front();
  size_t stretch = 0;
  for (size_t i = 0; i < chain.size(); ++i) {
    while (double(i) / chain.size() > kRouteStretches[stretch].until) ++stretch;
    route.mask.Stamp(chain[i], kRouteStretches[stretch].diameter, int(i));
  }
  return route;
}

// "Vialu" in joined-up script, in three strokes: the V, the joined "ialu", the dot of the i.
constexpr TPoint kWordOrigin{440, 40};
const std::vector<std::vector<TPoint>> kWordStrokes = {
    {{0, 30}, {6, 24}, {14, 26}, {20, 45}, {28, 75}, {34, 100}, {40, 80}, {50, 50}, {58, 30}, {64, 24}, {70, 26}},
    {{74, 98},   {84, 70},  {86, 94},   {91, 100}, {97, 90},  {103, 76},  {111, 69}, {118, 72},  {110, 71}, {101, 76},
     {96, 88},   {98, 99},  {106, 100}, {114, 88}, {118, 72}, {118, 88},  {121, 98}, {127, 101}, {136, 90}, {146, 60},
     {150, 32},  {146, 22}, {140, 28},  {138, 55}, {140, 90}, {146, 101}, {154, 98}, {160, 84},  {164, 70}, {163, 88},
     {168, 100}, {176, 98}, {182, 84},  {185, 70}, {184, 90}, {188, 100}, {196, 98}, {204, 90}},
    {{83, 56}, {86, 54}, {88, 53}}};

struct TStroke {
  TMask mask;
  TPixel start;
};

std::vector<TStroke> DrawWord() {
  std::vector<TStroke> strokes(kWordStrokes.size());
  for (size_t s = 0; s < kWordStrokes.size(); ++s) {
    std::vector<TPoint> through;
    for (const TPoint& p : kWordStrokes[s]) through.push_back({kWordOrigin.x + p.x, kWordOrigin.y + p.y});
    const std::vector<TPixel> chain = PixelChain(SmoothCurve(through));
    strokes[s].start = chain.front();
    for (size_t i = 0; i < chain.size(); ++i) strokes[s].mask.Stamp(chain[i], 2, int(i));
  }
  return strokes;
}

// The spacing rules the tracer depends on; a change of the drawing that breaks them fails here.
void CheckLayout(const TRoute& route, const std::vector<TStroke>& word) {
  const size_t count = route.mask.Pixels().size();
  if (count < 12000 || count > 30000) Fail("l'itinéraire a " + std::to_string(count) + " pixels");
  for (const TPixel& p : route.mask.Pixels())
    if (p.x < kMinEdgeGap || p.y < kMinEdgeGap || p.x >= kMapWidth - kMinEdgeGap || p.y >= kMapHeight - kMinEdgeGap)
      Fail("l'itinéraire passe trop près du bord de la carte");
  const TPixel s = route.start;
  if (s.x < kStartMargin || s.y < kStartMargin || s.x >= kWindowWidth - kStartMargin ||
      s.y >= kWindowHeight - kStartMargin)
    Fail("le début de l'itinéraire n'est pas dans la première fenêtre");
  auto farAlong = [](int a, int b) { return std::abs(a - b) > kMaxBendIndexGap; };
  if (NearestWithin(route.mask, route.mask, kMinStretchGap, farAlong) < kMinStretchGap)
    Fail("l'itinéraire revient trop près de lui-même");
  auto any = [](int, int) { return true; };
  for (size_t i = 0; i < word.size(); ++i) {
    for (const TPixel& p : word[i].mask.Pixels())
      if (p.x < kStartMargin || p.y < kStartMargin || p.x >= kWindowWidth - kStartMargin ||
          p.y >= kWindowHeight - kStartMargin)
        Fail("le mot sort de la première fenêtre");
    if (NearestWithin(word[i].mask, route.mask, kMinWordGap, any) < kMinWordGap)
      Fail("le mot est trop près de l'itinéraire");
    for (size_t j = i + 1; j < word.size(); ++j)
      if (NearestWithin(word[i].mask, word[j].mask, kMinStrokeGap, any) < kMinStrokeGap)
        Fail("deux traits du mot se touchent");
  }
}

void Paint(QImage& map, const TMask& mask) {
  for (const TPixel& p : mask.Pixels()) reinterpret_cast<QRgb*>(map.scanLine(p.y))[p.x] = kRouteRgb;
}

// ---- the magnifier -------------------------------------------------------------------

// Black outside the lens, a white glass, a two-tone green rim and a wooden handle;
// every pixel set exactly.
QImage DrawLoupe() {
  QImage loupe(kLoupeSize, kLoupeSize, QImage::Format_RGB32);
  const QRgb black = qRgb(0, 0, 0), glass = qRgb(255, 255, 255), rimOuter = qRgb(0, 96, 40),
             rimInner = qRgb(60, 160, 80), wood = qRgb(140, 86, 40), woodDark = qRgb(96, 56, 24);
  constexpr double c = kLoupeSize / 2, glassR = 100, innerR = 106, outerR = 116;
  for (int y = 0; y < kLoupeSize; ++y)
    for (int x = 0; x < kLoupeSize; ++x) {
      const double dx = x - c, dy = y - c, r = std::hypot(dx, dy);
      // The handle runs down to the right, along the diagonal, from the rim outwards.
      const double along = (dx + dy) / std::sqrt(2.0), across = (dx - dy) / std::sqrt(2.0);
      QRgb v = black;
      if (r <= glassR) v = glass;
      else if (r <= innerR) v = rimInner;
      else if (r <= outerR) v = rimOuter;
      else if (along > 0 && along < 190 && std::abs(across) <= 13) v = std::abs(across) <= 9 ? wood : woodDark;
      loupe.setPixel(x, y, v);
    }
  return loupe;
}

// ---- files ---------------------------------------------------------------------------

// Saves as an uncompressed 24-bit BMP and checks that this is what was written.
void SaveBmp24(const QImage& image, const QString& path) {
  if (!image.convertToFormat(QImage::Format_RGB32).save(path, "BMP"))
    Fail("écriture impossible : " + path.toStdString());
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) Fail("relecture impossible : " + path.toStdString());
  const QByteArray head = file.read(34);
  auto u16 = [&head](int at) { return uint8_t(head[at]) | uint8_t(head[at + 1]) << 8; };
  if (head.size() < 34 || head.left(2) != "BM" || u16(28) != 24 || u16(30) != 0 || u16(32) != 0)
    Fail("le BMP écrit n'est pas en 24 bits non compressé : " + path.toStdString());
}

struct TSampleValues {
  TPixel routeStart;
  size_t routePixels;
  std::vector<TPixel> strokeStarts;
  std::vector<size_t> strokePixels;
};

std::string HeaderText(const TSampleValues& v) {
  std::string strokes;
  size_t wordPixels = 0;
  for (size_t i = 0; i < v.strokeStarts.size(); ++i) {
    strokes += "    {" + std::to_string(v.strokeStarts[i].x) + ", " + std::to_string(v.strokeStarts[i].y) + ", " +
               std::to_string(v.strokePixels[i]) + "},\n";
    wordPixels += v.strokePixels[i];
  }
  return "// The demo map demo_map.bmp: where its route and its word's strokes start, and their pixel\n"
         "// counts. Written by make_samples together with the map; regenerate instead of editing.\n"
         "#pragma once\n"
         "#include <cstdint>\n\n"
         "namespace demo {\n\n"
         "constexpr int kMapWidth = " +
         std::to_string(kMapWidth) +
         ";\n"
         "constexpr int kMapHeight = " +
         std::to_string(kMapHeight) +
         ";\n"
         "constexpr uint32_t kRouteColour = 0x000000FF;  // 0x00BBGGRR: pure red, route and word alike\n\n"
         "// The route: one path, traced from this end.\n"
         "constexpr int kRouteStartX = " +
         std::to_string(v.routeStart.x) +
         ";\n"
         "constexpr int kRouteStartY = " +
         std::to_string(v.routeStart.y) +
         ";\n"
         "constexpr int kRoutePixelCount = " +
         std::to_string(v.routePixels) +
         ";\n\n"
         "// The word \"Vialu\", in the first 720 x 576 window: one trace per stroke (\"Suite\").\n"
         "struct TWordStroke {\n  int startX, startY, pixelCount;\n};\n"
         "constexpr int kWordStrokeCount = " +
         std::to_string(v.strokeStarts.size()) +
         ";\n"
         "constexpr TWordStroke kWordStrokes[kWordStrokeCount] = {\n" +
         strokes +
         "};\n"
         "constexpr int kWordPixelCount = " +
         std::to_string(wordPixels) +
         ";\n\n"
         "}  // namespace demo\n";
}

void WriteText(const QString& path, const std::string& text) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      file.write(text.data(), qint64(text.size())) != qint64(text.size()))
    Fail("écriture impossible : " + path.toStdString());
}

void MakeSamples(const QString& dir) {
  TPrng rng(20240611);
  QImage map(kMapWidth, kMapHeight, QImage::Format_RGB32);
  DrawLandscape(map, rng);
  DrawRoadsAndVillages(map, rng);
  for (int y = 0; y < kMapHeight; ++y) {  // the route's colour belongs to the route and the word only
    QRgb* row = reinterpret_cast<QRgb*>(map.scanLine(y));
    for (int x = 0; x < kMapWidth; ++x)
      if (row[x] == kRouteRgb) row[x] = qRgb(254, 0, 0);
  }
  const TRoute route = DrawRoute(rng);
  const std::vector<TStroke> word = DrawWord();
  CheckLayout(route, word);
  Paint(map, route.mask);
  TSampleValues values{route.start, route.mask.Pixels().size(), {}, {}};
  for (const TStroke& s : word) {
    Paint(map, s.mask);
    values.strokeStarts.push_back(s.start);
    values.strokePixels.push_back(s.mask.Pixels().size());
  }
  SaveBmp24(map, dir + "/demo_map.bmp");
  SaveBmp24(DrawLoupe(), dir + "/loupe.bmp");
  const std::string header = HeaderText(values);
  WriteText(dir + "/demo_route.h", header);
  std::fputs(header.c_str(), stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_samples <samples folder>\n");
    return 2;
  }
  try {
    MakeSamples(QString::fromLocal8Bit(argv[1]));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_samples: %s\n", e.what());
    return 1;
  }
  return 0;
}
