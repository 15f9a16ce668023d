// The runs of the CAD side's request-script stand-in (cadside/xt0request.sh) that a test's
// road started into the test's own directory, where their record goes: the platform starts
// the script apart (adopted by init, no child of the test's to wait for), and the script
// writes its record until the server closes. Each run with a record first appends a line
// "PID STARTTIME" to RECORD.pids (the start time as the 22nd field of /proc/PID/stat gives
// it), so that a teardown can wait for every run to have ended before it removes the
// directory: a run still writing there would leave the directory behind.
#ifndef TESTS_SUPPORT_STANDINS_H
#define TESTS_SUPPORT_STANDINS_H

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "plt/plt.h"
#include "support/testfiles.h"

namespace plttest {

// One run that a record's pid file names.
struct StandInRun {
  long pid = 0;
  std::string started;  // its start time, empty where the script could not read it
};

// The runs that RECORD.pids names, oldest first; a line not (yet) whole is left out.
inline std::vector<StandInRun> standInRuns(const std::string& record) {
  std::vector<StandInRun> runs;
  std::istringstream in(slurp(record + ".pids"));
  for (std::string line; std::getline(in, line);) {
    if (in.eof()) break;  // no newline yet: the run is still writing it
    std::istringstream words(line);
    StandInRun r;
    if (words >> r.pid && r.pid > 0) {
      words >> r.started;
      runs.push_back(r);
    }
  }
  return runs;
}

// Whether the run has ended: no process has its pid any more, another one has it (its start
// time differs), or it has exited and waits to be reaped by whoever adopted it. Its stat
// file is readable for any user, root or not.
inline bool standInEnded(const StandInRun& run) {
  const std::string stat = slurp("/proc/" + std::to_string(run.pid) + "/stat");
  const size_t close = stat.rfind(") ");
  if (close == std::string::npos) return true;
  std::istringstream fields(stat.substr(close + 2));
  std::vector<std::string> f;  // from the third field, the state, on
  for (std::string w; fields >> w;) f.push_back(w);
  if (f.empty() || f[0] == "Z" || f[0] == "X") return true;
  return !run.started.empty() && f.size() > 19 && f[19] != run.started;
}

// How many starts of `program` (its file name) without waiting the open home has recorded
// as started: each such run of the request script writes a line of RECORD.pids.
inline size_t asyncStartsOf(const std::string& program) {
  size_t n = 0;
  for (int i = 0, count = osRunCount(); i < count; ++i) {
    PLTosRun r;
    if (osGetRun(i, &r) != 0) break;
    const std::string p = r.program ? r.program : "";
    if (r.sync == 0 && r.result == 0 && (p == program || p.ends_with("/" + program))) ++n;
    osFreeRun(&r);
  }
  return n;
}

// Waits until RECORD.pids names at least `started` runs and every run it names has ended,
// `seconds` at most: "" once they have, else what was still awaited, for a failure of the
// test (a stand-in that never ends must not hold the suite). The caller has closed its end
// of every connection first: the script ends once the server has closed.
inline std::string waitForStandIns(const std::string& record, size_t started, int seconds = 30) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  for (;;) {
    const std::vector<StandInRun> runs = standInRuns(record);
    std::string running;
    for (const StandInRun& r : runs)
      if (!standInEnded(r)) running += " " + std::to_string(r.pid);
    if (runs.size() >= started && running.empty()) return "";
    if (std::chrono::steady_clock::now() >= until) {
      std::string why = "the request script's stand-in";
      if (runs.size() < started)
        why += " has written no pid to " + record + ".pids for " + std::to_string(started - runs.size()) + " of the " +
               std::to_string(started) + " runs started";
      if (!running.empty()) why += std::string(runs.size() < started ? " and" : "") + " still runs as pid" + running;
      return why + " after " + std::to_string(seconds) + " s: the directory of its record may be left behind";
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace plttest

#endif
