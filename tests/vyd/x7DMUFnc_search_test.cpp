// The oriented-box search: the cases that decide a neighbour (touching faces, the factor on
// each half edge, the searched body itself, a turned box that only its own axis
// separates), its mfail values, the contained search, each of the 15 separating axes with
// a pair that only it separates, and agreement with FCL's separating-axis test.
#include <fcl/math/bv/OBB.h>
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "vyd/vydutil/x7DMUFnc.h"

namespace {

// A body: its box corners and its position (rotation about z by `deg`, then moved).
objekt3d body(double x0, double y0, double z0, double x1, double y1, double z1, double deg = 0, double tx = 0,
              double ty = 0, double tz = 0, int bb = 1) {
  objekt3d o{};
  const double r = deg * M_PI / 180, c = std::cos(r), s = std::sin(r);
  const double rot[3][3] = {{c, -s, 0}, {s, c, 0}, {0, 0, 1}};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) o.lage[i][j] = rot[i][j];
  o.lage[0][3] = tx;
  o.lage[1][3] = ty;
  o.lage[2][3] = tz;
  o.pkt[0][0] = x0, o.pkt[0][1] = y0, o.pkt[0][2] = z0;
  o.pkt[1][0] = x1, o.pkt[1][1] = y1, o.pkt[1][2] = z1;
  o.BB = bb;
  return o;
}

struct Searched {
  std::vector<int> hits;
  integer mfail = 0;
  int number = -7;
};

Searched search(std::vector<objekt3d> bodies, int A, double factor, bool contains = false) {
  std::vector<objekt3d*> list;
  for (objekt3d& b : bodies) list.push_back(&b);
  Searched run;
  std::vector<int> result(bodies.size() + 1, -1);
  const PLTstatus st = (contains ? x7ComputeContains : x7ComputeNeighbourhood)(
      A, static_cast<int>(bodies.size()), factor, list.data(), result.data(), &run.number, &run.mfail);
  EXPECT_EQ(st, 0);
  if (run.number > 0) run.hits.assign(result.begin(), result.begin() + run.number);
  return run;
}

TEST(BoxSearch, ThePartsCasesDecideAsTheSeparatingAxesSay) {
  const objekt3d unit = body(0, 0, 0, 1, 1, 1);
  struct Case {
    const char* what;
    std::vector<objekt3d> bodies;
    double factor;
    std::vector<int> hits;
  } cases[] = {
      {"touching faces meet", {unit, body(1, 0, 0, 2, 1, 1)}, 0, {1}},
      {"one apart, factor 0.5", {unit, body(2, 0, 0, 3, 1, 1)}, 0.5, {}},
      {"one apart, factor 1", {unit, body(2, 0, 0, 3, 1, 1)}, 1, {1}},
      {"an equal body is a hit, never the searched one", {unit, unit}, 0, {1}},
      {"a negative factor shrinks the searched box", {unit, body(1, 0, 0, 2, 1, 1)}, -0.1, {}},
      {"turned 45 degrees at (1,1,0): its own axis separates",
       {body(-0.5, -0.5, -0.5, 0.5, 0.5, 0.5), body(-0.5, -0.5, -0.5, 0.5, 0.5, 0.5, 45, 1, 1, 0)}, 0, {}},
      {"turned 45 degrees at (0.8,0.8,0) meets",
       {body(-0.5, -0.5, -0.5, 0.5, 0.5, 0.5), body(-0.5, -0.5, -0.5, 0.5, 0.5, 0.5, 45, 0.8, 0.8, 0)}, 0, {1}},
      {"moved by its position", {unit, body(0, 0, 0, 1, 1, 1, 0, 5, 0, 0), body(0, 0, 0, 1, 1, 1, 0, 0.5, 0.5, 0.5)},
       0, {2}},
      {"a box given maximum first is the same box", {unit, body(2, 1, 1, 1, 0, 0)}, 0, {1}},
  };
  for (const Case& c : cases) {
    const Searched r = search(c.bodies, 0, c.factor);
    EXPECT_EQ(r.hits, c.hits) << c.what;
    EXPECT_EQ(r.mfail, 0) << c.what;
  }
  // The row-4 case is separated by no axis of the searched box alone: it is the turned one.
  const objekt3d a = body(-0.5, -0.5, -0.5, 0.5, 0.5, 0.5);
  const objekt3d b = body(-0.5, -0.5, -0.5, 0.5, 0.5, 0.5, 45, 1, 1, 0);
  EXPECT_EQ(search({b, a}, 0, 0).hits, std::vector<int>{}) << "from the turned box's side";
}

TEST(BoxSearch, BodiesWithoutABoxAndBadIndexesGiveTheirMfail) {
  const objekt3d unit = body(0, 0, 0, 1, 1, 1), none = body(0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0);
  Searched r = search({unit, none, body(0.5, 0, 0, 1.5, 1, 1)}, 0, 0);
  EXPECT_EQ(r.mfail, X7_DMU_BODY_WITHOUT_BOX);
  EXPECT_EQ(r.hits, std::vector<int>{2}) << "the others are still searched";
  r = search({none, unit}, 0, 0);
  EXPECT_EQ(r.mfail, X7_DMU_NO_SEARCHED_BOX);
  EXPECT_EQ(r.number, -7) << "untouched";
  for (int A : {2, -1}) {
    r = search({unit, unit}, A, 0);
    EXPECT_EQ(r.mfail, X7_DMU_BAD_INDEX) << A;
    EXPECT_EQ(r.number, -7);
  }
  r = search({}, 0, 0);
  EXPECT_EQ(r.mfail, X7_DMU_BAD_INDEX) << "an empty list";
}

TEST(BoxSearch, TheContainedSearchTakesOnlyBoxesWhollyInside) {
  const objekt3d big = body(0, 0, 0, 10, 10, 10);
  const Searched r = search({body(1, 1, 1, 9, 9, 9), body(0, 1, 1, 5, 5, 5), body(8, 8, 8, 12, 12, 12),
                        body(-1, 4, 4, 1, 6, 6, 45, 5, 0, 0), big},
                       4, 0, true);
  EXPECT_EQ(r.hits, (std::vector<int>{0, 3})) << "a face on the searched face is not inside; overlapping is not";
  EXPECT_EQ(search({body(0, 1, 1, 5, 5, 5), big}, 1, 0.5, true).hits, std::vector<int>{0}) << "grown by the factor";
}

// ---- the separating axes, independent of the table --------------------------------------

using M3 = double[3][3];

// How far axis L separates the boxes: |T.L| over the sum of both radii along L (>1
// separates). L is A's axis i, B's axis j, or their cross product (all in A's axes).
double ratio(const M3& B, const double T[3], const double a[3], const double b[3], const double L[3]) {
  double t = 0, ra = 0, rb = 0;
  for (int k = 0; k < 3; ++k) {
    t += T[k] * L[k];
    ra += a[k] * std::fabs(L[k]);
    double bl = 0;
    for (int r = 0; r < 3; ++r) bl += B[r][k] * L[r];
    rb += b[k] * std::fabs(bl);
  }
  return std::fabs(t) / (ra + rb);
}

void axis(const M3& B, int n, double L[3]) {
  double e[3] = {0, 0, 0}, col[3];
  if (n < 3) {
    L[0] = L[1] = L[2] = 0;
    L[n] = 1;
    return;
  }
  if (n < 6) {
    for (int r = 0; r < 3; ++r) L[r] = B[r][n - 3];
    return;
  }
  const int i = (n - 6) % 3, j = (n - 6) / 3;
  e[i] = 1;
  for (int r = 0; r < 3; ++r) col[r] = B[r][j];
  L[0] = e[1] * col[2] - e[2] * col[1];
  L[1] = e[2] * col[0] - e[0] * col[2];
  L[2] = e[0] * col[1] - e[1] * col[0];
}

struct Pair {
  M3 B;
  double T[3], a[3], b[3];
};

void randomRotation(std::mt19937_64& rng, M3& R) {
  std::normal_distribution<double> n;
  double q[4], len = 0;
  for (double& v : q) {
    v = n(rng);
    len += v * v;
  }
  len = std::sqrt(len);
  for (double& v : q) v /= len;
  const double w = q[0], x = q[1], y = q[2], z = q[3];
  const M3 m = {{1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w)},
                {2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w)},
                {2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y)}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) R[r][c] = m[r][c];
}

Pair randomPair(std::mt19937_64& rng, bool rods) {
  std::uniform_real_distribution<double> edge(0.05, 3), thin(0.01, 0.1), pos(-6, 6);
  Pair p;
  randomRotation(rng, p.B);
  for (int k = 0; k < 3; ++k) {
    p.a[k] = rods && k ? thin(rng) : edge(rng);
    p.b[k] = rods && k ? thin(rng) : edge(rng);
    p.T[k] = pos(rng);
  }
  return p;
}

TEST(BoxSearch, EachOfTheFifteenAxesSeparatesAPairThatOnlyItSeparates) {
  std::mt19937_64 rng(56);
  bool found[15] = {};
  int left = 15;
  for (long tries = 0; left && tries < 20000000; ++tries) {
    Pair p = randomPair(rng, tries % 2);
    int only = -1, separating = 0;
    bool clear = true;
    for (int n = 0; n < 15; ++n) {
      double L[3];
      axis(p.B, n, L);
      const double q = ratio(p.B, p.T, p.a, p.b, L);
      if (q > 1.01) {
        only = n;
        ++separating;
      } else if (q > 0.99) {
        clear = false;
      }
    }
    if (!clear || separating != 1 || found[only]) continue;
    found[only] = true;
    --left;
    EXPECT_EQ(x7obb_overlap(p.B, p.T, p.a, p.b), 0) << "axis " << only << " alone separates";
    // Brought a little closer along the same line, the pair meets.
    double T[3];
    double L[3];
    axis(p.B, only, L);
    const double q = ratio(p.B, p.T, p.a, p.b, L);
    for (int k = 0; k < 3; ++k) T[k] = p.T[k] / q * 0.98;
    bool stillApart = false;
    for (int n = 0; n < 15; ++n) {
      double Ln[3];
      axis(p.B, n, Ln);
      stillApart = stillApart || ratio(p.B, T, p.a, p.b, Ln) > 1;
    }
    if (!stillApart) {
      EXPECT_EQ(x7obb_overlap(p.B, T, p.a, p.b), 1) << "axis " << only;
    }
  }
  EXPECT_EQ(left, 0) << "a pair for every axis";
}

// ---- FCL --------------------------------------------------------------------------------

bool fclMeets(const Pair& p, double grow = 0) {
  fcl::Matrix3d B;
  fcl::Vector3d T, a, b;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) B(r, c) = p.B[r][c];
    T[r] = p.T[r];
    a[r] = p.a[r] + grow;
    b[r] = p.b[r] + grow;
  }
  return !fcl::obbDisjoint(B, T, a, b);
}

bool ours(Pair p, double grow = 0) {
  for (int k = 0; k < 3; ++k) p.a[k] += grow, p.b[k] += grow;
  return x7obb_overlap(p.B, p.T, p.a, p.b) == 1;
}

TEST(BoxSearch, AgreesWithFclExceptWithinTheMarginOfItsConstant) {
  // FCL adds 1e-6 to each absolute rotation entry (fcl/math/bv/OBB-inl.h), the search
  // 1e-10: a term of half edge h differs by less than 1e-6 h, so the two may disagree only
  // within 1e-6 times the summed half edges.
  constexpr double kFclEps = 1e-6;
  std::mt19937_64 rng(5656);
  std::uniform_real_distribution<double> band(-2e-6, 2e-6);
  int disagreements = 0;
  for (int n = 0; n < 100000; ++n) {
    Pair p = randomPair(rng, n % 4 == 0);
    if (n % 2) {
      // Half the pairs are moved onto the boundary of the search, where the constants differ.
      // Centres together always meet, 64 times as far apart never: bisect the scale of T.
      double lo = 0, hi = 64;
      for (int it = 0; it < 80; ++it) {
        const double mid = (lo + hi) / 2;
        Pair q = p;
        for (double& t : q.T) t *= mid;
        (ours(q) ? lo : hi) = mid;
      }
      const double s = lo * (1 + band(rng));
      for (double& t : p.T) t *= s;
    }
    const bool mine = ours(p), theirs = fclMeets(p);
    if (mine == theirs) continue;
    ++disagreements;
    double sum = 0;
    for (int k = 0; k < 3; ++k) sum += p.a[k] + p.b[k];
    const double margin = kFclEps * sum;
    EXPECT_TRUE(theirs) << "FCL's larger constant only ever adds meetings";
    EXPECT_TRUE(ours(p, margin) && fclMeets(p, margin)) << "grown by the margin both meet, pair " << n;
    // FCL's constant is not scaled by the length of a cross axis: near-parallel edges keep
    // it meeting longer, so the pair is moved apart rather than shrunk to separate both.
    Pair apart = p;
    for (double& t : apart.T) t *= 1.001;
    EXPECT_FALSE(ours(apart) || fclMeets(apart)) << "moved apart both separate, pair " << n;
  }
  EXPECT_GT(disagreements, 0) << "the boundary pairs reach the band between the constants";
}

}  // namespace
