// Message routing in process: msgSend to a method that does nothing, against a direct C
// call of the same entry with the same arguments, in the same run. Printed as ratios:
//   small call        msgSend of (class name, mfail) at the class of the method
//   10,000-object set the same with a set of 10,000 objects as the argument
//   two routes in turns  the small call to two classes in turns: each found in the cache's
//                     table, not as the last route
//   six classes up    a stub's send to a class six classes below the method's
//   with a site       the same with a site's lookup registered (100 rows of other keys)
//   uncached          the same when every send walks the chain anew (what the cache saves)
// Each figure is the minimum and the median of several runs of the per-call time ratio.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/msg/pltmess.h"
#include "plt/plt.h"

namespace {

namespace fs = std::filesystem;

// The method: it reads its arguments as an entry does and does nothing with them.
volatile int sink = 0;
PLTstatus nothing(void** args) {
  sink = sink + (args[0] != nullptr);
  integer* mfail = *static_cast<integer**>(args[1]);
  if (mfail) *mfail = 0;
  return 0;
}

// The same for the stub's shape (class name, transaction, mfail).
PLTstatus nothingOfStub(void** args) {
  sink = sink + (args[0] != nullptr);
  integer* mfail = *static_cast<integer**>(args[2]);
  if (mfail) *mfail = 0;
  return 0;
}

PLTstatus lookup(char* key, methodPtr_t* entry) {
  if (std::strcmp(key, "rb0Nothing") == 0) *entry = nothing;
  if (std::strcmp(key, "rb0ClearDbFrame") == 0) *entry = nothingOfStub;
  return std::strcmp(key, "rb0Nothing") == 0 || std::strcmp(key, "rb0ClearDbFrame") == 0 ? 0 : PLT_ERR_NOMETHOD;
}

std::vector<std::string> siteKeys;
PLTstatus siteLookup(char* key, methodPtr_t* entry) {
  for (const std::string& k : siteKeys)
    if (k == key) {
      *entry = nothing;
      return 0;
    }
  return PLT_ERR_NOMETHOD;
}

double perCall(const std::function<void()>& body, long n) {
  auto t0 = std::chrono::steady_clock::now();
  for (long i = 0; i < n; ++i) body();
  auto t1 = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::nano>(t1 - t0).count() / static_cast<double>(n);
}

// The calls of each run: two million, or what --calls=N asks (a quick run of every row).
long g_calls = 2000000;

void report(const char* what, const std::function<void()>& direct, const std::function<void()>& routed) {
  constexpr int kRuns = 7;
  std::vector<double> ratios;
  double d = 0, r = 0;
  for (int run = 0; run < kRuns; ++run) {
    d = perCall(direct, g_calls);
    r = perCall(routed, g_calls);
    ratios.push_back(r / d);
  }
  std::sort(ratios.begin(), ratios.end());
  std::fflush(stdout);
  std::printf("%-46s direct %6.2f ns  msgSend %7.2f ns (%5.1f M/s)  ratio min %6.1fx  median %6.1fx\n", what, d,
              r, 1e3 / r, ratios[0], ratios[kRuns / 2]);
}

void usage(FILE* to) {
  std::fputs(
      "usage: routing_bench [--calls=N]\n"
      "Makes a home of its own in a temporary directory and prints, for each way of sending,\n"
      "the time of msgSend over a direct call of the same method (N calls a run, default\n"
      "2000000); the home goes at the end.\n",
      to);
}

}  // namespace

int main(int argc, char** argv) {
  // The arguments first: --help answers the usage alone and an argument it does not know is
  // refused, before a home is made.
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      usage(stdout);
      return 0;
    }
    if (a.rfind("--calls=", 0) != 0 || (g_calls = std::atol(a.c_str() + 8)) <= 0) {
      std::fprintf(stderr, "routing_bench: bad argument \"%s\"\n", a.c_str());
      usage(stderr);
      return 2;
    }
  }
  char tmpl[] = "/tmp/routing-bench-XXXXXX";
  if (!mkdtemp(tmpl)) return 1;
  const std::string home = tmpl;
  if (pltHomeCreate(home.c_str(), "benchhost")) return 1;
  fs::copy(VYD_SOURCE_DIR "/schema", home + "/schema", fs::copy_options::recursive);
  {
    std::ofstream s(home + "/schema/zz_bench.schema");
    s << "class rb0 PltRoot dynamic\n";
    for (int i = 1; i <= 6; ++i) s << "class rb" << i << " rb" << i - 1 << "\n";
  }
  if (pltHomeOpen(home.c_str(), (home + "/schema").c_str()) != 0) return 1;
  msgRegisterGetMethodPtr(lookup);

  const char* cls = "rb0";
  integer mfail = 0;
  integer* mfailp = &mfail;
  SetOfObjects set = low_set_create(10000);
  for (int i = 0; i < 10000; ++i) {
    ObjectPtr o = nullptr;
    objNew("rb0", &o);
    low_set_add(set, o);
  }
  PLTstatus (*volatile direct)(void**) = nothing;
  void* small[] = {&cls, &mfailp};
  int smallTypes[] = {0x105, 0x483};
  void* withSet[] = {&set, &mfailp};
  int setTypes[] = {0x10B, 0x483};
  PLTstatus mstat = 0;

  std::printf("routing_bench: per call, in process (%s)\n", home.c_str());
  report("small call", [&] { direct(small); },
         [&] { msgSend("Nothing", "rb0", nullptr, nullptr, 0, nullptr, 0, 0, 0, small, smallTypes, 2, &mstat); });
  report("10,000-object set", [&] { direct(withSet); },
         [&] { msgSend("Nothing", "rb0", nullptr, nullptr, 0, nullptr, 0, 0, 0, withSet, setTypes, 2, &mstat); });
  bool turn = false;
  report("two routes in turns", [&] { direct(small); }, [&] {
    turn = !turn;
    msgSend("Nothing", turn ? "rb0" : "rb1", nullptr, nullptr, 0, nullptr, 0, 0, 0, small, smallTypes, 2, &mstat);
  });
  // A stub of the platform's messages, bound here on rb0 and sent to rb6.
  integer transaction = 0;
  void* stubArgs[] = {&cls, &transaction, &mfailp};
  PLTstatus (*volatile directStub)(void**) = nothingOfStub;
  report("stub, six classes up", [&] { directStub(stubArgs); }, [&] { _ClearDbFrame("rb6", 0, "rb6", 0, &mfail); });
  for (int i = 0; i < 100; ++i) siteKeys.push_back("rb" + std::to_string(i % 7) + "Other" + std::to_string(i));
  msgRegisterSiteGetMethodPtr(siteLookup);
  report("stub, six classes up, with a site", [&] { directStub(stubArgs); },
         [&] { _ClearDbFrame("rb6", 0, "rb6", 0, &mfail); });
  report("stub, six classes up, with a site, uncached", [&] { directStub(stubArgs); }, [&] {
    msgLookupsChanged();
    _ClearDbFrame("rb6", 0, "rb6", 0, &mfail);
  });
  msgUnregisterSiteGetMethodPtr(siteLookup);
  msgUnregisterGetMethodPtr(lookup);
  objDisposeAll(set);
  pltHomeClose();
  fs::remove_all(home);
  return 0;
}
