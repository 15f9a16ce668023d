// Messages per second of a round trip: msgSend routed in this process, msgSend through
// the method server's Unix socket (a forked server on a temporary home), and a plain
// Unix-socket echo of the very request bytes, each with a small argument vector and with
// a set of 10,000 objects travelling both ways. After the rows, the time of a msgSend
// through the server over the echo's time, measured in turns in the same run, as the
// minimum and the median of several runs.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "plt/plt.h"
#include "wire.h"

namespace {

namespace fs = std::filesystem;

constexpr int kLarge = 10000;

// (className, string in, integer in, string* out, integer* out, mfail)
PLTstatus ping(void** a) {
  **static_cast<char***>(a[3]) = nlsStrDup(*static_cast<char**>(a[1]));
  **static_cast<int**>(a[4]) = *static_cast<int*>(a[2]) + 1;
  **static_cast<int**>(a[5]) = 0;
  return 0;
}

// (className, SetOfObjects inout, mfail): the set goes there and back unchanged.
PLTstatus bounce(void** a) {
  **static_cast<int**>(a[2]) = low_set_size(*static_cast<SetOfObjects*>(a[1])) == kLarge ? 0 : 1001;
  return 0;
}

PLTstatus benchLookup(char* key, methodPtr_t* e) {
  if (!std::strcmp(key, "BenchTestPing")) return *e = ping, 0;
  if (!std::strcmp(key, "BenchTestBounce")) return *e = bounce, 0;
  return 20;
}

std::string home, echoSock;
pid_t serverPid = -1, echoPid = -1;

bool waitForSocket(const std::string& path) {
  for (int i = 0; i < 500; ++i) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    bool ok = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    close(fd);
    if (ok) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

int connectTo(const std::string& path) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// The echo peer: every frame goes back as it came.
void echoServer() {
  int lfd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, echoSock.c_str(), sizeof addr.sun_path - 1);
  if (bind(lfd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(lfd, 4) != 0) _exit(1);
  for (;;) {
    int fd = accept(lfd, nullptr, nullptr);
    std::string body;
    while (plt::wire::readFrame(fd, body, -1) == 0 && plt::wire::writeFrame(fd, body) == 0) {
    }
    close(fd);
  }
}

// ---- the vectors

struct Small {
  string cls = const_cast<char*>("BenchTest"), s = const_cast<char*>("a short text of a message"), outS = nullptr;
  integer i = 41, outI = 0, mfail = 0;
  string* outSp = &outS;
  integer *outIp = &outI, *mfailp = &mfail;
  void* args[6] = {&cls, &s, &i, &outSp, &outIp, &mfailp};
  int types[6] = {0x105, 0x105, 0x103, 0x485, 0x483, 0x483};
  static constexpr const char* msg = "Ping";
  void after() {
    nlsStrFree(outS);
    outS = nullptr;
  }
};

struct Large {
  string cls = const_cast<char*>("BenchTest");
  SetOfObjects set = nullptr;
  integer mfail = 0;
  integer* mfailp = &mfail;
  void* args[3] = {&cls, &set, &mfailp};
  int types[3] = {0x105, 0x209, 0x483};
  static constexpr const char* msg = "Bounce";
  Large() {
    for (int k = 0; k < kLarge; ++k) {
      ObjectPtr o = nullptr;
      objNew("BenchItem", &o);
      std::string n = "item-" + std::to_string(k);
      objSetAttribute(o, "Name", n.c_str());
      objSetAttribute(o, "Count", std::to_string(k).c_str());
      ulyAddObjectToSet(&set, o);
    }
  }
  ~Large() { objDisposeAll(set); }
  void after() {}
};

// Routing in this process or through the server.
void useServer(bool yes) {
  if (!yes) {
    clLogout();
    return;
  }
  if (clTestNetwork() || clInitialize2(0)) std::fprintf(stderr, "bench: %s\n", clLastError());
}

template <class V>
void roundTrip(benchmark::State& state, bool server) {
  useServer(server);
  V v;
  PLTstatus mstat = 0;
  for (auto _ : state) {
    PLTstatus st = msgSend(V::msg, "BenchTest", nullptr, nullptr, 0, nullptr, 0, 0, 0, v.args, v.types,
                           static_cast<int>(std::size(v.types)), &mstat);
    if (st || mstat) {
      state.SkipWithError("the message failed");
      break;
    }
    v.after();
  }
  state.SetItemsProcessed(state.iterations());
  useServer(false);
}

template <class V>
void echo(benchmark::State& state) {
  V v;
  plt::wire::Writer w;
  plt::wire::putRequest(w, V::msg, "BenchTest", 0, nullptr, v.args, v.types, static_cast<int>(std::size(v.types)));
  int fd = connectTo(echoSock);
  std::string back;
  for (auto _ : state) {
    if (plt::wire::writeFrame(fd, w.buf) || plt::wire::readFrame(fd, back, -1)) {
      state.SkipWithError("echo failed");
      break;
    }
  }
  close(fd);
  state.SetItemsProcessed(state.iterations());
  state.counters["request_bytes"] = static_cast<double>(w.buf.size());
}

void BM_InProcess_Small(benchmark::State& s) { roundTrip<Small>(s, false); }
void BM_Socket_Small(benchmark::State& s) { roundTrip<Small>(s, true); }
void BM_Echo_Small(benchmark::State& s) { echo<Small>(s); }
void BM_InProcess_Large10k(benchmark::State& s) { roundTrip<Large>(s, false); }
void BM_Socket_Large10k(benchmark::State& s) { roundTrip<Large>(s, true); }
void BM_Echo_Large10k(benchmark::State& s) { echo<Large>(s); }

// The per-message time of n sends through the server and of the echo of the same request
// bytes, in turns, as the ratio of the two; min and median over the runs. The echo, far
// quicker, is timed over `echoes` times as many round trips, so that both spans are long
// enough for a preemption on a loaded machine not to decide the run.
template <class V>
void ratio(const char* what, int n, int echoes) {
  constexpr int kRuns = 7;
  V v;
  plt::wire::Writer w;
  plt::wire::putRequest(w, V::msg, "BenchTest", 0, nullptr, v.args, v.types, static_cast<int>(std::size(v.types)));
  int fd = connectTo(echoSock);
  useServer(true);
  std::string back;
  PLTstatus mstat = 0;
  bool ok = fd >= 0;
  auto perMessage = [&](int times, auto&& once) {
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; ok && i < times; ++i) ok = once();
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count() / times;
  };
  std::vector<double> ratios;
  double e = 0, m = 0;
  for (int run = 0; ok && run < kRuns; ++run) {
    e = perMessage(n * echoes, [&] { return plt::wire::writeFrame(fd, w.buf) == 0 && plt::wire::readFrame(fd, back, -1) == 0; });
    m = perMessage(n, [&] {
      PLTstatus st = msgSend(V::msg, "BenchTest", nullptr, nullptr, 0, nullptr, 0, 0, 0, v.args, v.types,
                             static_cast<int>(std::size(v.types)), &mstat);
      v.after();
      return st == 0 && mstat == 0;
    });
    ratios.push_back(m / e);
  }
  useServer(false);
  if (fd >= 0) close(fd);
  if (!ok) {
    std::printf("%-28s failed\n", what);
    return;
  }
  std::sort(ratios.begin(), ratios.end());
  std::printf("%-28s echo %9.1f us  msgSend %9.1f us  ratio min %5.1fx  median %5.1fx\n", what, e, m, ratios[0],
              ratios[kRuns / 2]);
}

BENCHMARK(BM_InProcess_Small);
BENCHMARK(BM_Socket_Small)->UseRealTime();
BENCHMARK(BM_Echo_Small)->UseRealTime();
BENCHMARK(BM_InProcess_Large10k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Socket_Large10k)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Echo_Large10k)->Unit(benchmark::kMillisecond)->UseRealTime();

void usage() {
  std::printf(
      "usage: pltbench [Google Benchmark's flags]\n"
      "Forks a method server on a home of its own in a temporary directory and a Unix-socket\n"
      "echo, runs the round-trip rows (--benchmark_filter=NONE none), then prints the time of\n"
      "msgSend through the server over the echo's; the server, the echo and the home go at the\n"
      "end. The flags:\n");
  benchmark::PrintDefaultHelp();
}

}  // namespace

int main(int argc, char** argv) {
  // The flags first: --help answers the usage alone and a word the benchmark library does
  // not know is refused, before a home is made or a server forked.
  benchmark::Initialize(&argc, argv, usage);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  // In TMPDIR when it is set, as the system's other tools make theirs.
  const char* tmp = std::getenv("TMPDIR");
  std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/pltbench-XXXXXX";
  if (!mkdtemp(tmpl.data())) return 1;
  home = std::string(tmpl) + "/home";
  echoSock = std::string(tmpl) + "/echo.sock";
  if (pltHomeCreate(home.c_str(), "benchhost")) return 1;
  fs::copy(VYD_SOURCE_DIR "/schema", home + "/schema", fs::copy_options::recursive);
  std::ofstream(home + "/schema/bench.schema") << "class BenchTest PltRoot\nclass BenchItem PltRoot\n"
                                                  "attr BenchItem Name string\nattr BenchItem Count integer\n";
  // The server and the echo peer are forked before this process opens the home or starts
  // any thread.
  if ((serverPid = fork()) == 0) {
    char* sargv[] = {const_cast<char*>("pltbench-server"), const_cast<char*>("--home"), home.data(), nullptr};
    _exit(pltServerMain(3, sargv, benchLookup));
  }
  if ((echoPid = fork()) == 0) echoServer();
  int rc = 1;
  if (waitForSocket(home + "/server.sock") && waitForSocket(echoSock) && pltHomeOpen(home.c_str(), nullptr) == 0) {
    msgRegisterGetMethodPtr(benchLookup);
    std::string h = "--home=" + home;
    char* cargv[] = {argv[0], h.data(), nullptr};
    char** av = cargv;
    clInitMB2(2, &av, nullptr);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("msgSend through the server against a Unix-socket echo of the request bytes:\n");
    ratio<Small>("small vector", 2000, 1);
    ratio<Large>("10,000-object inout set", 20, 10);
    clReleaseServers();
    pltHomeClose();
    rc = 0;
  }
  for (pid_t p : {serverPid, echoPid}) {
    kill(p, SIGTERM);
    waitpid(p, nullptr, 0);
  }
  fs::remove_all(tmpl);
  return rc;
}
