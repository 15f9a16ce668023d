/* Prints, after the usual table, each benchmark's wall-clock time per iteration divided by
 * that of its reference measured in the same run: the machine's speed and load cancel out
 * of the ratio, which is what the figures in bench/README.md are about. With
 * --benchmark_repetitions=N the ratio is given for the fastest and for the median run of
 * either side. Where both sides run in this one process, the ratio of their CPU time per
 * iteration is printed too: on a shared machine it moves less than the wall-clock one. */
#ifndef BENCH_RATIO_H
#define BENCH_RATIO_H

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench {

struct Ratio {
  std::string measured;   // a benchmark's name as the table shows it, without "/real_time"
  std::string reference;
  std::string meaning;    // what the ratio is read against
  // Both sides do their work in this process, so that its CPU time is theirs; a side that
  // waits for another process (a server, a child, cp) has only its wall-clock ratio.
  bool singleProcess = true;
};

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  explicit RatioReporter(std::vector<Ratio> ratios) : ratios_(std::move(ratios)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0) continue;
      std::string name = run.benchmark_name();
      const std::string suffix = "/real_time";
      if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
        name.resize(name.size() - suffix.size());
      seconds_[name].push_back(run.real_accumulated_time / static_cast<double>(run.iterations));
      cpuSeconds_[name].push_back(run.cpu_accumulated_time / static_cast<double>(run.iterations));
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\n%-58s %9s %9s %9s %9s  %s\n", "ratio (time per iteration)", "min", "median", "cpu min",
                "cpu med", "aim");
    for (const Ratio& r : ratios_) {
      auto m = seconds_.find(r.measured);
      auto ref = seconds_.find(r.reference);
      if (m == seconds_.end() || ref == seconds_.end()) continue;
      std::string label = r.measured + " / " + r.reference;
      std::printf("%-58s %9.2f %9.2f", label.c_str(), least(m->second) / least(ref->second),
                  median(m->second) / median(ref->second));
      const std::vector<double>& cm = cpuSeconds_[r.measured];
      const std::vector<double>& cref = cpuSeconds_[r.reference];
      if (r.singleProcess && least(cref) > 0)
        std::printf(" %9.2f %9.2f", least(cm) / least(cref), median(cm) / median(cref));
      else
        std::printf(" %9s %9s", "-", "-");
      std::printf("  %s\n", r.meaning.c_str());
    }
    std::fflush(stdout);
  }

 private:
  static double least(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }
  static double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
  }

  std::vector<Ratio> ratios_;
  std::map<std::string, std::vector<double>> seconds_;
  std::map<std::string, std::vector<double>> cpuSeconds_;
};

/* The body of a benchmark program's main with its ratios. */
inline int run_with_ratios(int argc, char** argv, std::vector<Ratio> ratios) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter(std::move(ratios));
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench

#endif
