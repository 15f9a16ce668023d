// An exchange file of 1,000,000 objects read as the synchronisation reads it
// (x7ReadFileToObjMgr: the platform's read of its lines, then the object manager), inside
// one message answered by a method server forked on a home of its own: the peak memory the
// read adds to the server over the file's size, and the server's resident size after the
// message over the one before it. The file has the shape of a synchronisation request: a
// root whose relations each lead to one part to create. The aims: at most 5 for the peak
// over the file, within 1.1 after the message.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "bench/ratio.h"
#include "plt/plt.h"
#include "sysutil/sys_objset.h"
#include "sysutil/sys_objset_form.h"
#include "vyd/vydutil/x7Exmap.h"

namespace {

namespace fs = std::filesystem;

constexpr int kParts = 499'999;  // with their relations, the root and its header: 1,000,000 objects

std::string g_dir, g_file;
long long g_objects = 0;
pid_t g_server = -1;

// A figure of the server's /proc status in KiB (VmRSS, VmHWM).
long long statusKiB(const char* field) {
  std::ifstream in("/proc/" + std::to_string(g_server) + "/status");
  std::string line;
  const std::string key = std::string(field) + ":";
  while (std::getline(in, line))
    if (line.compare(0, key.size(), key) == 0) return std::stoll(line.substr(key.size()));
  return -1;
}

// The server's peak resident size starts again from its present one.
void resetPeak() { std::ofstream("/proc/" + std::to_string(g_server) + "/clear_refs") << "5"; }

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

// The server's message: the file read into an object manager, which is gone when the
// message ends; a read that misses objects fails.
PLTstatus readExchange(void**) {
  sysObjSet* mgr = nullptr;
  integer mfail = 0;
  PLTstatus st = x7ReadFileToObjMgr("ux", nullptr, "/request.txt", &mgr, &mfail);
  const long long read = mgr ? sys_objset_obj_count(mgr) : 0;
  sys_objset_rm(&mgr);
  return st ? st : mfail ? mfail : read == g_objects ? 0 : 1;
}

// Answered after the server has finished with the message before it.
PLTstatus ping(void**) { return 0; }

PLTstatus lookup(char* key, methodPtr_t* entry) {
  const std::string k = key;
  if (k == "PltRootBenchReadExchange") *entry = readExchange;
  else if (k == "PltRootBenchPing") *entry = ping;
  else return PLT_ERR_NOMETHOD;
  return 0;
}

PLTstatus send(const char* msg) {
  PLTstatus mstat = 0;
  const PLTstatus st = msgSend(msg, "PltRoot", nullptr, nullptr, 0, nullptr, 0, 0, 0, nullptr, nullptr, 0, &mstat);
  return st ? st : mstat;
}

void BM_ReadExchangeFile(benchmark::State& state) {
  long long before = 0, peak = 0, after = 0;
  send("BenchPing");  // the session the server keeps for this client is there before
  for (auto _ : state) {
    before = statusKiB("VmRSS");
    resetPeak();
    const PLTstatus st = send("BenchReadExchange");
    const PLTstatus pinged = send("BenchPing");
    peak = statusKiB("VmHWM");
    after = statusKiB("VmRSS");
    if (st || pinged) {
      state.SkipWithError(("the read failed: " + std::to_string(st)).c_str());
      break;
    }
  }
  const double fileKiB = static_cast<double>(fs::file_size(g_file)) / 1024.0;
  state.counters["objects"] = static_cast<double>(g_objects);
  state.counters["file_MiB"] = fileKiB / 1024.0;
  state.counters["peak_added_MiB"] = static_cast<double>(peak - before) / 1024.0;
  state.counters["peak_over_file"] = static_cast<double>(peak - before) / fileKiB;
  state.counters["rss_before_MiB"] = static_cast<double>(before) / 1024.0;
  state.counters["after_over_before"] = static_cast<double>(after) / static_cast<double>(before);
}

BENCHMARK(BM_ReadExchangeFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

bool waitForSocket(const std::string& path) {
  for (int i = 0; i < 1000; ++i) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    close(fd);
    if (ok) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

void usage() {
  std::printf(
      "usage: exchange_bench [Google Benchmark's flags]\n"
      "Writes an exchange file of 1,000,000 objects into a temporary directory, forks a method\n"
      "server on a home of its own there and has it read the file in one message: its peak\n"
      "memory over the file's size and its resident size after the message over the one\n"
      "before; the server and the directory go at the end. The flags:\n");
  benchmark::PrintDefaultHelp();
}

}  // namespace

int main(int argc, char** argv) {
  // The flags first: --help answers the usage alone and a word the benchmark library does
  // not know is refused, before the file is written or a server forked.
  benchmark::Initialize(&argc, argv, usage);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  // In TMPDIR when it is set, as the system's other tools make theirs.
  const char* tmp = std::getenv("TMPDIR");
  std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/exchange_bench-XXXXXX";
  if (!mkdtemp(tmpl.data())) return 1;
  g_dir = tmpl;
  std::string home = g_dir + "/home";
  if (pltHomeCreate(home.c_str(), nullptr)) return 1;
  fs::create_directories(g_dir + "/ux");
  std::ofstream(home + "/plt.cfg", std::ios::app) << "\n[host ux]\nPLT_HOST_ROOT=" << g_dir
                                                  << "/ux\nPLT_HOST_OSTYPE=UNIX\n";
  g_file = g_dir + "/ux/request.txt";
  writeFile();
  malloc_trim(0);  // what writing the file freed is not the server's
  // The server is forked before this process opens the home or starts any thread.
  if ((g_server = fork()) == 0) {
    char* sargv[] = {const_cast<char*>("exchange-server"), const_cast<char*>("--home"), home.data(), nullptr};
    _exit(pltServerMain(3, sargv, lookup));
  }
  int rc = 1;
  if (waitForSocket(home + "/server.sock") && pltHomeOpen(home.c_str(), nullptr) == 0) {
    std::string h = "--home=" + home;
    char* cargv[] = {argv[0], h.data(), nullptr};
    char** av = cargv;
    clInitMB2(2, &av, nullptr);
    if (clTestNetwork() == 0 && clInitialize2(0) == 0) rc = bench::run_with_ratios(argc, argv, {});
    clReleaseServers();
    pltHomeClose();
  }
  kill(g_server, SIGTERM);
  waitpid(g_server, nullptr, 0);
  fs::remove_all(g_dir);
  return rc;
}
