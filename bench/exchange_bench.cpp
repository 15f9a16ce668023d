// An exchange file of 1,000,000 objects read as the synchronisation reads it
// (x7ReadFileToObjMgr: the platform's read of its lines, then the object manager), inside
// one message sent in process: the peak memory the read adds over the file's size, and the
// resident size after the message over the one before it. The file has the shape of a
// synchronisation request: a root whose relations each lead to one part to create. The
// aims: at most 5 for the peak over the file, within 1.1 after the message.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "bench/home.h"
#include "bench/ratio.h"
#include "plt/plt.h"
#include "sysutil/sys_objset.h"
#include "sysutil/sys_objset_form.h"
#include "vyd/vydutil/x7Exmap.h"

namespace {

constexpr int kParts = 499'999;  // with their relations, the root and its header: 1,000,000 objects

std::string g_file;
long long g_objects = 0;

// A figure of /proc/self/status in KiB (VmRSS, VmHWM).
long long statusKiB(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  const std::string key = std::string(field) + ":";
  while (std::getline(in, line))
    if (line.compare(0, key.size(), key) == 0) return std::stoll(line.substr(key.size()));
  return -1;
}

// The peak resident size starts again from the present one.
void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

void writeFile() {
  sysObjSet* t = sys_objset_create();
  sysObj* root = nullptr;
  sys_objset_obj_create(t, "ROOT", &root);
  sys_obj_slot_set(root, "OPCODE", "UPDATE");
  sysObj* header = nullptr;
  sys_objset_obj_create(t, "HEADER", &header);
  sys_obj_slot_set(header, "VERSION", "1");
  std::string rels;
  for (int i = 0; i < kParts; ++i) {
    const std::string part = "P" + std::to_string(i), rel = "r" + std::to_string(i);
    sysObj* o = nullptr;
    sys_objset_obj_create(t, rel.c_str(), &o);
    sys_obj_slot_set(o, "SUBASSRELATIONS", part.c_str());
    sys_objset_obj_create(t, part.c_str(), &o);
    sys_obj_slot_set(o, "OPCODE", "CREATE");
    sys_obj_slot_set(o, "PARTNUMBER", part.c_str());
    rels += (i ? " " : "") + rel;
  }
  sys_obj_slot_set(root, "SUBASSRELATIONS", rels.c_str());
  g_objects = sys_objset_obj_count(t);
  if (sys_objset_file_write1(t, g_file.c_str()) != 1) std::abort();
  sys_objset_rm(&t);
}

long long g_read = 0;  // objects the last read gave

// The message: the file read into an object manager, which is gone when the message ends.
PLTstatus readExchange(void**) {
  sysObjSet* mgr = nullptr;
  integer mfail = 0;
  PLTstatus st = x7ReadFileToObjMgr("ux", nullptr, "/request.txt", &mgr, &mfail);
  g_read = mgr ? sys_objset_obj_count(mgr) : 0;
  sys_objset_rm(&mgr);
  return st ? st : mfail;
}

PLTstatus lookup(char* key, methodPtr_t* entry) {
  if (std::string(key) != "PltRootBenchReadExchange") return PLT_ERR_NOMETHOD;
  *entry = readExchange;
  return 0;
}

void BM_ReadExchangeFile(benchmark::State& state) {
  static bench::Home home("exchange_bench", {.hosts = {"ux"}, .lookups = {lookup}});
  if (g_file.empty()) {
    g_file = (home.dir / "ux" / "request.txt").string();
    writeFile();
    malloc_trim(0);  // what writing the file freed is not the message's
  }
  long long before = 0, peak = 0, after = 0;
  for (auto _ : state) {
    before = statusKiB("VmRSS");
    resetPeak();
    PLTstatus mstat = 0;
    const PLTstatus st =
        msgSend("BenchReadExchange", "PltRoot", nullptr, nullptr, 0, nullptr, 0, 0, 0, nullptr, nullptr, 0, &mstat);
    peak = statusKiB("VmHWM");
    after = statusKiB("VmRSS");
    if (st || mstat || g_read != g_objects) {
      state.SkipWithError(("the read failed: " + std::to_string(st) + " " + std::to_string(mstat) + " " + std::to_string(g_read)).c_str());
      break;
    }
  }
  std::ifstream f(g_file, std::ios::ate | std::ios::binary);
  const double fileKiB = static_cast<double>(f.tellg()) / 1024.0;
  state.counters["objects"] = static_cast<double>(g_objects);
  state.counters["file_MiB"] = fileKiB / 1024.0;
  state.counters["peak_added_MiB"] = static_cast<double>(peak - before) / 1024.0;
  state.counters["peak_over_file"] = static_cast<double>(peak - before) / fileKiB;
  state.counters["rss_before_MiB"] = static_cast<double>(before) / 1024.0;
  state.counters["after_over_before"] = static_cast<double>(after) / static_cast<double>(before);
}

BENCHMARK(BM_ReadExchangeFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) { return bench::run_with_ratios(argc, argv, {}); }
