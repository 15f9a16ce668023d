// The listener road of a transfer to CATIA on trees of 1,000 and 10,000 items: a pending
// re-read answered by x3ToCatia, which restores the workbench context once, builds the
// object manager and answers it framed to the CAD-side listener (here a loopback thread
// that reads every byte); and the framed answer alone, x3AnswerToListener of the object
// manager that road built. Ten children an item, level by level; every item stands for a
// stored part, its relation to its parent for an assembly relation; no models, so the
// figures are the road's own.
//
// `BM_WideLevel` walks one part using another N times (one position-and-quantity relation
// of N rows) on both roads that build the object manager row by row: the transfer to CATIA
// (road 0) and the viewer export (road 1). Each row appends one relation object to the
// using item's list; 4 times the rows is 4 times the time when an append costs its own
// length, not the list's.
//
// The home and the site rows are those of the transfer tests: the bench drives their
// fixture outside a test run.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "bench/ratio.h"
#include "support/loopback.h"
#include "sysutil/sys_objset_form.h"
#include "vyd/msg/vydmess.h"
#include "vyd/transfer_fixture.h"
#include "vyd/vydutil/x7toView.h"

namespace {

using namespace transfertest;

constexpr char kPlain[] = "";

// Accepts the answers and reads them to their end, counting the bytes.
class DrainingListener {
 public:
  DrainingListener() {
    sock_ = plttest::listenOnLoopback(8, &port_);
    thread_ = std::thread([this] {
      while (!stop_) {
        pollfd p{sock_, POLLIN, 0};
        if (poll(&p, 1, 50) <= 0) continue;
        int c = accept(sock_, nullptr, nullptr);
        if (c < 0) continue;
        char buf[65536];
        for (ssize_t n; (n = recv(c, buf, sizeof buf, 0)) > 0;) bytes_ += n;
        close(c);
        ++answers_;
      }
    });
  }
  ~DrainingListener() {
    stop_ = true;
    thread_.join();
    close(sock_);
  }
  int port() const { return port_; }
  long bytes() const { return bytes_; }
  int answers() const { return answers_; }

 private:
  int sock_ = -1, port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<long> bytes_{0};
  std::atomic<int> answers_{0};
  std::thread thread_;
};

class Road : public Transfer<kPlain> {
 public:
  void TestBody() override {}
  void open(int port) {
    SetUp();
    integer mfail = 0;
    _g3GlobPtrPut("x0WkBnch", 0, "x0WkBnch", "x0WkBnch", wb_, &mfail);
    _g3GlobPtrPut("g0GenWB", 0, "g0GenWB", "WbRootItem", root_, &mfail);
    setPref("x0Prefs", {{"x1TargetCATIASystem", "V4"}});
    for (const auto& [group, name, value] :
         std::vector<std::tuple<const char*, const char*, std::string>>{{"g0Comm", "g0LstnrHostIpAdr", "127.0.0.1"},
                                                                        {"g0Comm", "g0LstnrPort", std::to_string(port)},
                                                                        {"x0WBInfo", "g0AcceptToCatia", "+"},
                                                                        {"g0ExchMp", "g0Exmap", "/maps/s1"}})
      _g3GlobVarPut("g0GenWB", 0, "g0GenWB", group, name, value.c_str(), &mfail);
  }
  void close() { TearDown(); }
  void build(int items) {
    tenChildrenTree(items);
    storeTree();
  }
  // The whole road for a pending re-read; 0 when it answered.
  int road() {
    integer mfail = 0;
    _g3GlobVarPut("g0GenWB", 0, "g0GenWB", "g0Comm", "g0CommStatus", "ASSEMBLY_REREAD", &mfail);
    mfail = -1;
    const PLTstatus st = _x3ToCatia("x0WkBnch", 0, "x0WkBnch", 0, &mfail);
    return st || mfail ? -1 : 0;
  }
  // The object manager's string set the road answered with (the caller's), taken on its way
  // to the listener.
  SetOfStrings built() {
    site_.replace("x0WkBnchx3AnswerToListener", &keepAnswer);
    const int st = road();
    site_.restore("x0WkBnchx3AnswerToListener");
    SetOfStrings set = kept();
    kept() = nullptr;
    if (st != 0 && set) low_set_destroy(&set);
    return set;
  }

 private:
  static SetOfStrings& kept() {
    static SetOfStrings s = nullptr;
    return s;
  }
  static PLTstatus keepAnswer(void** a) {
    SetOfStrings given = arg<SetOfStrings>(a, 4);
    if (kept()) low_set_destroy(&kept());
    kept() = low_set_create_str(low_set_size(given) + 1);
    for (int i = 0; i < low_set_size(given); ++i) low_set_add_str(kept(), low_set_get_str(given, i));
    char key[] = "x0WkBnchx3AnswerToListener";
    methodPtr_t standard = nullptr;
    if (getMethodPtr(key, &standard) != 0 || !standard) return PLT_ERR_NOMETHOD;
    return standard(a);
  }
};

void BM_ListenerRoad(benchmark::State& state) {
  const int items = static_cast<int>(state.range(0));
  DrainingListener listener;
  long bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Road r;
    r.open(listener.port());
    r.build(items);
    const long before = listener.bytes();
    state.ResumeTiming();
    const int st = r.road();
    state.PauseTiming();
    for (int i = 0; i < 200 && listener.bytes() == before; ++i) usleep(1000);
    bytes = listener.bytes() - before;
    r.close();
    state.ResumeTiming();
    if (st != 0) {
      state.SkipWithError("the road failed");
      break;
    }
  }
  state.counters["items"] = items;
  state.counters["answer_MB"] = static_cast<double>(bytes) / 1e6;
}

void BM_FramedAnswer(benchmark::State& state) {
  const int items = static_cast<int>(state.range(0));
  DrainingListener listener;
  Road r;
  r.open(listener.port());
  r.build(items);
  SetOfStrings set = r.built();
  if (!set) state.SkipWithError("the build failed");
  for (auto _ : state) {
    if (!set) break;
    integer mfail = -1;
    if (_x3AnswerToListener("x0WkBnch", 0, "x0WkBnch", "127.0.0.1", listener.port(), 100, set, &mfail) != 0 ||
        mfail != 0) {
      state.SkipWithError("the answer failed");
      break;
    }
  }
  state.counters["items"] = items;
  state.counters["strings"] = set ? low_set_size(set) : 0;
  if (set) low_set_destroy(&set);
  r.close();
}

// Item A below the root uses B `positions` times through one relation of as many rows.
class Wide : public Transfer<kPlain> {
 public:
  void TestBody() override {}
  void open(int positions) {
    SetUp();
    ObjectPtr a = item("A", "PN-A");
    ObjectPtr b = item("B", "PN-B");
    link(root_, a, "DA");
    std::vector<Row> rows;
    rows.reserve(positions);
    for (int i = 1; i <= positions; ++i)
      rows.push_back({std::to_string(i), "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1", "b." + std::to_string(i)});
    link(a, b, "DB", "RB", "x2AsmPoQ", rows, {{"g0InstanceName", "b"}});
    tree().rows.clear();
    storeTree();
  }
  void close() { TearDown(); }
  // The walk of the road, into a fresh object manager; 0 when it built it.
  int walk(int road) {
    sys_objset_rm(&mgr_);
    mgr_ = sys_objset_create();
    objDisposeAll(items_);
    items_ = low_set_create(8);
    integer mfail = -1;
    PLTstatus st = 0;
    if (road == 0) {
      st = x7ProcessPartsForToCatia(root_, wb_, mgr_, "ROOT", "ROOT", "ASSEMBLY_READ", 0, 0, "-", items_, "V4", 0,
                                    nullptr, &readOk_, &stats_, &mfail);
    } else {
      SetOfStrings states = low_set_create_str(8), copyErrors = nullptr, copied = nullptr;
      st = x7ProcessPartsForToView(root_, wb_, mgr_, "/maps/s1", "ux", osUser().c_str(), "ROOT", "ROOT", 0, items_,
                                   states, "V4", "x1PlmXml", &copyErrors, &copied, &mfail);
      low_set_destroy(&states);
      low_set_destroy(&copyErrors);
      low_set_destroy(&copied);
    }
    return st || mfail ? -1 : 0;
  }
  int relations() {
    const char* list = sys_obj_slotvalue_get(sys_objset_obj_get(mgr_, "A"), "SUBASSRELATIONS");
    return list ? sys_strlist_len(list) : 0;
  }
};

void BM_WideLevel(benchmark::State& state) {
  const int road = static_cast<int>(state.range(0)), positions = static_cast<int>(state.range(1));
  Wide w;
  w.open(positions);
  bool failed = false;
  for (auto _ : state) failed |= w.walk(road) != 0;
  if (failed) state.SkipWithError("the walk failed");
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  state.counters["relations"] = w.relations();
  state.counters["peak_MB"] = static_cast<double>(ru.ru_maxrss) / 1024.0;
  w.close();
}

BENCHMARK(BM_ListenerRoad)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FramedAnswer)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WideLevel)
    ->ArgsProduct({{0, 1}, {100000, 200000, 400000, 1000000}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

// Growth from 1,000 to 10,000 items, of the road and of its answer.
int main(int argc, char** argv) {
  return bench::run_with_ratios(
      argc, argv,
      {{"BM_ListenerRoad/10000/iterations:1", "BM_ListenerRoad/1000/iterations:1", "growth, 10 is linear"},
       {"BM_FramedAnswer/10000/iterations:3", "BM_FramedAnswer/1000/iterations:3", "growth, 10 is linear"},
       {"BM_WideLevel/0/400000/iterations:1", "BM_WideLevel/0/100000/iterations:1", "growth, 4 is linear, aim < 4.5"},
       {"BM_WideLevel/0/1000000/iterations:1", "BM_WideLevel/0/100000/iterations:1", "growth, 10 is linear, aim < 11"},
       {"BM_WideLevel/1/400000/iterations:1", "BM_WideLevel/1/100000/iterations:1", "growth, 4 is linear, aim < 4.5"},
       {"BM_WideLevel/1/1000000/iterations:1", "BM_WideLevel/1/100000/iterations:1", "growth, 10 is linear, aim < 11"}});
}
