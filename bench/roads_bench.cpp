// The roads at assembly size, side by side in one run: the transfer to CATIA V4 of 1,000
// and 10,000 items beside a plain writer of what it wrote; a save from CATIA V5 and a
// structure synchronisation of 1,000 and 10,000 nodes, each beside storing the same
// objects through the store alone.
//
// The save and the synchronisation run as the CAD side meets them: the product's method
// server on a fresh home with the deliverables alone, this process its client, the request
// written into the exchange map and its message sent (x3UpdateFromFile, x3SynchFromFile).
// The save instantiates N stored parts, each with an instance name and a matrix, in turns
// below ten stored sub-assemblies instantiated below a stored root part; the
// synchronisation creates N new parts with their occurrences in turns below ten new
// sub-assemblies placed below a stored root. A run whose answer is not "1" in "ROOT", or whose server left a send
// unanswered, is an error. The server's CPU time is the counter server_cpu_s: the client
// only waits.
//
// The store-alone reference is what the road stored (every object new in the store after
// its message), taken once per size from a run of the road, stored again in one frame into
// a fresh home of the same seed, in this process.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "bench/ratio.h"
#include "bench/transfer_road.h"
#include "e2e/e2e_home.h"
#include "e2e/unanswered.h"
#include "plt/homestore.h"
#include "vyd/msg/vydmess.h"

namespace {

namespace fs = std::filesystem;

const char kMatrix[] = "{1} {0} {0} {0} {0} {1} {0} {0} {0} {0} {1} {0} {5} {6} {7} {1}";

std::string obidOf(ObjectPtr o) {
  string v = nullptr;
  objGetAttribute(o, "OBID", &v);
  return v ? v : "";
}

// Stores a new object of that class and attributes; its OBID.
std::string storeNew(const char* cls, std::initializer_list<std::pair<const char*, std::string>> attrs) {
  ObjectPtr o = nullptr;
  objNew(cls, &o);
  objSetAttribute(o, "CurDbName", "main");
  for (const auto& [a, v] : attrs) objSetAttribute(o, a, v.c_str());
  std::string obid = dbStoreObject(o) == 0 ? obidOf(o) : "";
  objDispose(o);
  return obid;
}

std::string storeRelation(const char* cls, const std::string& left, const char* leftClass, const std::string& right,
                          const char* rightClass) {
  return storeNew(cls, {{"Left", left}, {"Right", right}, {"LeftClass", leftClass}, {"RightClass", rightClass}});
}

// Every stored object, by OBID, with its text in the platform's own form when `encode`.
std::map<std::string, std::string> storedObjects(bool encode) {
  std::map<std::string, std::string> out;
  SetOfObjects all = nullptr;
  dbQueryAttr("PltRoot", "Class", 1, "*", &all);
  for (int i = 0; i < low_set_size(all); ++i) {
    ObjectPtr o = static_cast<ObjectPtr>(low_set_get(all, i));
    string text = nullptr;
    if (encode) objEncode(o, &text);
    out[obidOf(o)] = text ? text : "";
    nlsStrFree(text);
  }
  ulyObjDisposeAll(&all);
  return out;
}

// CPU seconds a process has spent so far.
double cpuOf(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::istringstream rest(stat.substr(stat.rfind(')') + 2));
  std::string field;
  double ticks = 0;
  for (int i = 3; rest >> field && i <= 15; ++i)
    if (i >= 14) ticks += std::stod(field);  // utime, stime
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The two roads the server answers: what is stored before the request, the request, its
// message and whether its answer says it was applied.
struct Road {
  const char* prefix;
  void (*seed)(int nodes, const std::string& dir, std::vector<std::string>* ids);  // the store before the request
  bool (*prepare)();                                        // the session before the request
  e2e::Objects (*request)(int nodes, const std::vector<std::string>& ids, const std::string& exmap);
  integer (*send)(const std::string& file);
  std::string (*answerFile)(const std::string& exmap, const std::string& file);
};

// The save: a root part, ten sub-assembly parts and N parts, each with its master; the
// sub-assemblies are instantiated below the root and the N parts in turns below them
// (one list of 10,000 children would pass the 65,535 characters of an exchange file's
// value, and the reader cuts it).
constexpr int kGroups = 10;

void seedSave(int n, const std::string&, std::vector<std::string>* ids) {
  ids->push_back(storeNew("Part", {{"PartNumber", "PN-A"}}));
  for (int i = 0; i < kGroups + n; ++i) {
    const std::string number = i < kGroups ? "PN-S" + std::to_string(i) : "PN-" + std::to_string(i - kGroups);
    const std::string part = storeNew("Part", {{"PartNumber", number}});
    const std::string master = storeNew("PartMstr", {{"PartNumber", number}});
    storeRelation("ItmRvPsm", part, "Part", master, "PartMstr");
    ids->push_back(part);
  }
}

bool prepareSave() { return e2e::putPrefs({{"x1TargetCATIASystem", "V5"}}); }

e2e::Slots instantiated(const std::string& obid, const std::string& number) {
  return {{"CLASSNAME", "Part"}, {"OBID", obid},           {"PARTNUMBER", number}, {"INSTANTIATE_IN_MP", "1"},
          {"INSTANCENAME", number + ".1"}, {"MATRIX", kMatrix}};
}

e2e::Objects saveRequest(int n, const std::vector<std::string>& ids, const std::string& exmap) {
  e2e::Objects r{{"COMMAND", {{"EXMAP", exmap}}},
                 {"ROOT", {{"OBID", ids[0]}, {"CLASSNAME", "Part"}, {"PARTNUMBER", "PN-A"}}}};
  std::vector<std::string> lists(kGroups);
  for (int i = 0; i < n; ++i) {
    const std::string key = "B" + std::to_string(i);
    std::string& list = lists[i % kGroups];
    list += (list.empty() ? "{" : " {") + key + "}";
    r[key] = instantiated(ids[1 + kGroups + i], "PN-" + std::to_string(i));
  }
  std::string groups;
  for (int j = 0; j < kGroups; ++j) {
    const std::string key = "S" + std::to_string(j);
    groups += (j ? " {" : "{") + key + "}";
    r[key] = instantiated(ids[1 + j], "PN-S" + std::to_string(j));
    r[key]["SUBASSEMBLIES"] = lists[j];
  }
  r["ROOT"]["SUBASSEMBLIES"] = groups;
  return r;
}

integer sendSave(const std::string& file) {
  SetOfStrings in = low_set_create_str(1), out = nullptr;
  low_set_add_str(in, file.c_str());
  integer mfail = -1;
  const PLTstatus st = _x3UpdateFromFile("PdmSessn", 0, "PdmSessn", in, &out, &mfail);
  low_set_destroy(&in);
  low_set_destroy(&out);
  return st ? -1 : mfail;
}

std::string sameFile(const std::string&, const std::string& file) { return file; }

// The synchronisation: a root part, below which ten new sub-assemblies are placed and
// the N new parts in turns below them, each made from the CATProduct CATIA wrote into the
// exchange map, which goes into the user's product work location.
void seedSynch(int, const std::string& dir, std::vector<std::string>* ids) {
  const std::string me = e2e::user(), vault = dir + "/vault";
  fs::create_directories(vault);
  storeNew("VaultDir", {{"OwnerDirName", "vault1"}, {"HostName", "localhost"}, {"OwnerName", me}, {"UsrName", me},
                        {"FullPath", vault}});
  storeNew("WorkSDir", {{"OwnerDirName", "wux"}, {"HostName", "localhost"}, {"OwnerName", me}, {"UsrName", me},
                        {"FullPath", vault}});
  ids->push_back(storeNew("Part", {{"PartNumber", "R-1"}}));
}

bool prepareSynch() {
  integer mfail = -1;
  return _g3LaunchWbnch("x0WkBnch", 0, "x0WkBnch", &mfail) == 0 && mfail == 0 &&
         e2e::putPrefs({{"x1PrdDataWorkloc", "wux"}});
}

// A new part with its occurrence under the relation `rel`, and its product.
void newPart(e2e::Objects* r, const std::string& exmap, const std::string& rel, const std::string& k) {
  const std::string part = "N" + k, product = exmap + "/n" + k + ".CATProduct";
  (*r)[rel] = {{"OPCODE", "CREATE"}, {"INSTANCENAME", "n" + k + ".1"}, {"SUBASSRELATIONS", part}};
  (*r)[part] = {{"OPCODE", "CREATE"}, {"PARTNUMBER", "N-" + k}, {"PRODUCT", "NP" + k}};
  (*r)["NP" + k] = {{"OPCODE", "CREATE"}, {"EXTERNAL_LOCATION", product}};
  plttest::spit(product, "the product of N-" + k);
}

e2e::Objects synchRequest(int n, const std::vector<std::string>& ids, const std::string& exmap) {
  e2e::Objects r{{"COMMAND", {{"EXMAP", exmap}}},
                 {"ROOT", {{"OPCODE", "UPDATE"}, {"OBID", ids[0]}, {"CLASSNAME", "Part"}, {"PARTNUMBER", "R-1"}}}};
  std::vector<std::string> lists(kGroups);
  for (int i = 0; i < n; ++i) {
    const std::string k = std::to_string(i), rel = "r" + k;
    std::string& list = lists[i % kGroups];
    list += (list.empty() ? "{" : " {") + rel + "}";
    newPart(&r, exmap, rel, k);
  }
  std::string groups;
  for (int j = 0; j < kGroups; ++j) {
    const std::string k = "S" + std::to_string(j), rel = "q" + std::to_string(j);
    groups += (j ? " {" : "{") + rel + "}";
    newPart(&r, exmap, rel, k);
    r["N" + k]["SUBASSRELATIONS"] = lists[j];
  }
  r["ROOT"]["SUBASSRELATIONS"] = groups;
  return r;
}

integer sendSynch(const std::string& file) {
  SetOfStrings in = low_set_create_str(1), out = nullptr;
  low_set_add_str(in, file.c_str());
  integer mfail = -1;
  const PLTstatus st = _x3SynchFromFile("PdmSessn", 0, "PdmSessn", in, &out, &mfail);
  low_set_destroy(&in);
  low_set_destroy(&out);
  return st ? -1 : mfail;
}

std::string syncout(const std::string& exmap, const std::string&) { return exmap + "/syncout.vyd"; }

const Road kSave{"/tmp/roadsave-", seedSave, prepareSave, saveRequest, sendSave, sameFile};
const Road kSynch{"/tmp/roadsynch-", seedSynch, prepareSynch, synchRequest, sendSynch, syncout};

// What each road stored, by road and size, in the platform's text form.
std::map<std::pair<const Road*, int>, std::vector<std::string>>& storedBy() {
  static std::map<std::pair<const Road*, int>, std::vector<std::string>> s;
  return s;
}

// One run of the road on a fresh home and server: its message alone is timed, when a
// benchmark's `state` is given (paused on entry). Empty when it ran; else what went wrong.
std::string runRoad(benchmark::State* state, const Road& road, int n, double* serverCpu) {
  const std::string dir = e2e::makeHome(road.prefix);
  if (dir.empty()) return "no home";
  const std::string exmap = dir + "/cat/exmap", file = exmap + "/request.vyd";
  fs::create_directories(exmap);
  pid_t server = -1;
  std::string why;
  std::vector<std::string> ids;
  std::map<std::string, std::string> before;
  if (!e2e::startServerAndClient(dir, &server)) why = "no server";
  if (why.empty() && !road.prepare()) why = "the session could not be prepared";
  if (why.empty()) {
    int frame = 0;
    dbBeginFrame(&frame);
    road.seed(n, dir, &ids);
    if (dbEndFrame(frame) || std::count(ids.begin(), ids.end(), std::string()) > 0) why = "the seed was not stored";
  }
  if (why.empty() && !e2e::writeObjects(file, road.request(n, ids, exmap))) why = "the request was not written";
  if (why.empty()) {
    before = storedObjects(false);
    const double cpu = cpuOf(server);
    if (state) state->ResumeTiming();
    const integer mfail = road.send(file);
    if (state) state->PauseTiming();
    *serverCpu = cpuOf(server) - cpu;
    const e2e::Objects answer = e2e::readObjects(road.answerFile(exmap, file));
    auto root = answer.find("ROOT");
    const std::string ok = root == answer.end() || !root->second.count("ACTION_SUCCESS")
                               ? "<none>"
                               : root->second.at("ACTION_SUCCESS");
    if (mfail != 0 || ok != "1") {
      why = "the road failed: mfail " + std::to_string(mfail) + ", ACTION_SUCCESS " + ok;
      if (root != answer.end() && root->second.count("STATS")) why += ": " + root->second.at("STATS");
    }
  }
  if (why.empty()) {
    std::vector<std::string> made;
    for (const auto& [obid, text] : storedObjects(true))
      if (!before.count(obid)) made.push_back(text);
    // Every node stores at least its occurrence: an answer of "1" alone does not say so.
    if (made.size() < static_cast<size_t>(n)) why = "the road stored " + std::to_string(made.size()) + " objects";
    storedBy()[{&road, n}] = std::move(made);
  }
  e2e::stopServerAndClient(dir + "/listener.rec", &server);
  const std::vector<std::string> unanswered = e2e::unansweredSends(plttest::slurp(dir + "/server.log"));
  if (why.empty() && !unanswered.empty()) why = "unanswered send: " + unanswered.front();
  e2e::forgetHome();
  plttest::removeTree(dir);
  return why;
}

void measureRoad(benchmark::State& state, const Road& road) {
  const int n = static_cast<int>(state.range(0));
  double cpu = 0;
  for (auto _ : state) {
    state.PauseTiming();
    double serverCpu = 0;
    const std::string why = runRoad(&state, road, n, &serverCpu);
    cpu += serverCpu;
    state.ResumeTiming();
    if (!why.empty()) {
      state.SkipWithError(why.c_str());
      break;
    }
  }
  state.counters["nodes"] = n;
  state.counters["stored"] = static_cast<double>(storedBy()[{&road, n}].size());
  state.counters["server_cpu_s"] = cpu / static_cast<double>(std::max<int64_t>(1, state.iterations()));
}

// The reference: the road's stored objects stored again in one frame into a fresh home of
// the same seed, opened in this process.
void measureStoreAlone(benchmark::State& state, const Road& road) {
  const int n = static_cast<int>(state.range(0));
  auto& made = storedBy()[{&road, n}];
  if (made.empty()) {  // the road did not run in this program yet
    double serverCpu = 0;
    const std::string why = runRoad(nullptr, road, n, &serverCpu);
    if (!why.empty()) {
      state.SkipWithError(why.c_str());
      return;
    }
  }
  for (auto _ : state) {
    state.PauseTiming();
    const std::string dir = e2e::makeHome(road.prefix);
    bool ok = !dir.empty() && pltHomeOpen(dir.c_str(), nullptr) == 0;
    std::vector<std::string> ids;
    int frame = 0;
    ok = ok && dbBeginFrame(&frame) == 0;
    if (ok) road.seed(n, dir, &ids);
    ok = ok && dbEndFrame(frame) == 0;
    std::vector<ObjectPtr> objects;
    for (const std::string& text : made) {
      ObjectPtr o = nullptr;
      ok = ok && objDecode(text.c_str(), static_cast<int>(text.size()), &o) == 0;
      objects.push_back(o);
    }
    state.ResumeTiming();
    ok = ok && dbBeginFrame(&frame) == 0;
    for (size_t i = 0; ok && i < objects.size(); ++i) ok = dbStoreObject(objects[i]) == 0;
    ok = ok && dbEndFrame(frame) == 0;
    state.PauseTiming();
    for (ObjectPtr o : objects) objDispose(o);
    pltHomeClose();
    e2e::forgetHome();
    plttest::removeTree(dir);
    state.ResumeTiming();
    if (!ok) {
      state.SkipWithError("the store failed");
      break;
    }
  }
  state.counters["nodes"] = n;
  state.counters["stored"] = static_cast<double>(made.size());
}

void BM_TransferV4(benchmark::State& state) { transferroad::measure(state); }
void BM_PlainWriterV4(benchmark::State& state) { transferroad::plainWriter(state); }
void BM_SaveV5(benchmark::State& state) { measureRoad(state, kSave); }
void BM_SaveV5_storeAlone(benchmark::State& state) { measureStoreAlone(state, kSave); }
void BM_Synch(benchmark::State& state) { measureRoad(state, kSynch); }
void BM_Synch_storeAlone(benchmark::State& state) { measureStoreAlone(state, kSynch); }

// The roads through the server first: the transfer opens homes of its own in this process.
BENCHMARK(BM_SaveV5)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_SaveV5_storeAlone)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_Synch)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_Synch_storeAlone)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_TransferV4)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PlainWriterV4)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  const char* linear = "growth for ten times the nodes: 10 is linear, at most 15 the aim (1.5 a node)";
  const std::string one = "/iterations:1";
  auto ratio = [&](const std::string& m, const std::string& r, const char* meaning, bool inProcess) {
    return bench::Ratio{m, r, meaning, inProcess};
  };
  return bench::run_with_ratios(
      argc, argv,
      {ratio("BM_TransferV4/10000" + one, "BM_TransferV4/1000" + one, linear, true),
       ratio("BM_TransferV4/10000" + one, "BM_PlainWriterV4/10000/iterations:3", "against a plain writer, within 20",
             true),
       ratio("BM_SaveV5/10000" + one, "BM_SaveV5/1000" + one, linear, false),
       ratio("BM_SaveV5/1000" + one, "BM_SaveV5_storeAlone/1000" + one, "against the store alone", false),
       ratio("BM_SaveV5/10000" + one, "BM_SaveV5_storeAlone/10000" + one, "against the store alone", false),
       ratio("BM_Synch/10000" + one, "BM_Synch/1000" + one, linear, false),
       ratio("BM_Synch/1000" + one, "BM_Synch_storeAlone/1000" + one, "against the store alone", false),
       ratio("BM_Synch/10000" + one, "BM_Synch_storeAlone/10000" + one, "against the store alone", false)});
}
