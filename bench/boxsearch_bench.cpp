// The oriented-box search over 1e3, 1e5 and 1e6 boxes, beside FCL's separating-axis test
// looped over the same box records, each taken into the searched box's axes as the search
// takes it: both derive every box and test it once.
#include <benchmark/benchmark.h>
#include <fcl/math/bv/OBB.h>

#include <cmath>
#include <random>
#include <vector>

#include "vyd/vydutil/x7DMUFnc.h"

namespace {

std::vector<objekt3d>& boxes(size_t n) {
  static std::vector<objekt3d> all;
  if (all.size() == n) return all;
  all.assign(n, objekt3d{});
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> pos(-1000, 1000), edge(0.5, 20), angle(0, 2 * M_PI);
  for (objekt3d& o : all) {
    const double a = angle(rng), c = std::cos(a), s = std::sin(a);
    const double R[3][3] = {{c, -s, 0}, {s, c, 0}, {0, 0, 1}};
    for (int r = 0; r < 3; ++r) {
      for (int k = 0; k < 3; ++k) o.lage[r][k] = R[r][k];
      o.lage[r][3] = pos(rng);
      o.pkt[0][r] = 0;
      o.pkt[1][r] = edge(rng);
    }
    o.BB = 1;
  }
  return all;
}

void Search(benchmark::State& state) {
  std::vector<objekt3d>& b = boxes(static_cast<size_t>(state.range(0)));
  std::vector<objekt3d*> list;
  for (objekt3d& o : b) list.push_back(&o);
  std::vector<int> result(b.size());
  for (auto _ : state) {
    int n = 0;
    integer mfail = 0;
    x7ComputeNeighbourhood(0, static_cast<int>(b.size()), 50, list.data(), result.data(), &n, &mfail);
    benchmark::DoNotOptimize(n);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// FCL over the same records: each box's centre, half edges and axes taken into the
// searched box's axes with Eigen, then obbDisjoint.
void FclLoop(benchmark::State& state) {
  std::vector<objekt3d>& b = boxes(static_cast<size_t>(state.range(0)));
  auto axes = [](const objekt3d& o) {
    fcl::Matrix3d R;
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) R(r, c) = o.lage[r][c];
    return R;
  };
  auto centre = [](const objekt3d& o, const fcl::Matrix3d& R) {
    const fcl::Vector3d mid((o.pkt[0][0] + o.pkt[1][0]) / 2, (o.pkt[0][1] + o.pkt[1][1]) / 2,
                            (o.pkt[0][2] + o.pkt[1][2]) / 2);
    return fcl::Vector3d(R * mid + fcl::Vector3d(o.lage[0][3], o.lage[1][3], o.lage[2][3]));
  };
  auto half = [](const objekt3d& o) {
    return fcl::Vector3d(std::fabs(o.pkt[1][0] - o.pkt[0][0]) / 2, std::fabs(o.pkt[1][1] - o.pkt[0][1]) / 2,
                         std::fabs(o.pkt[1][2] - o.pkt[0][2]) / 2);
  };
  for (auto _ : state) {
    const fcl::Matrix3d RA = axes(b[0]);
    const fcl::Matrix3d RAt = RA.transpose();
    const fcl::Vector3d cA = centre(b[0], RA);
    const fcl::Vector3d a = half(b[0]) + fcl::Vector3d(50, 50, 50);
    int n = 0;
    for (size_t i = 1; i < b.size(); ++i) {
      const fcl::Matrix3d R = axes(b[i]);
      const fcl::Matrix3d B = RAt * R;
      const fcl::Vector3d T = RAt * (centre(b[i], R) - cA);
      n += !fcl::obbDisjoint(B, T, a, half(b[i]));
    }
    benchmark::DoNotOptimize(n);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(Search)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(FclLoop)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
