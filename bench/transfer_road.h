// The read of the CATIA workbench tree into CATIA V4 as a bench drives it, and its plain
// writer: the whole transfer through its entry, from the stored tree to the finished object
// manager and the models copied into the exchange map. Ten children an item, filled level
// by level; every item stands for a stored part, its relation to its parent for a stored
// assembly relation, and carries two models with vault files: one of its own and one it
// shares with its neighbour, so that half the models are met twice. Every model has a
// user-defined property, so each is given to the objects that stand for it.
//
// The home and the site rows are those of the transfer tests: the bench drives their
// fixture outside a test run.
//
// A tree for an account (not the server's own) has its vault files owned by the account in
// the store and readable by it, the way from the home down to the host's root open to it and
// the exchange map its own, as a site lays them out for a server running as root: the road
// then acts under the account's file-system identity for every file call.
//
// plainWriter is the reference: what the road wrote (its object manager and the files of
// its exchange map), written again from memory by a plain writer.
//
// measure runs the whole road inside one message, as the server's transfer message does:
// the stored context is restored once into the context cache, which lives for that
// message, and every item's children are read from it. (Called outside a message, each
// message of the road is an outermost one, the cache goes with it, and every item restores
// the whole stored tree again: quadratic.)
#ifndef BENCH_TRANSFER_ROAD_H
#define BENCH_TRANSFER_ROAD_H

#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "plt/msg.h"
#include "vyd/transfer_fixture.h"
#include "vyd/vydutil/x7Funcs.h"

namespace transferroad {

using namespace transfertest;

inline constexpr char kPlain[] = "";

class Tree;

// The product library's own context cache: it binds its references to itself, so the
// bench's copy of the variable is not the one the road reads.
inline ObjectPtr* contextCache() {
  void* lib = dlopen("libsvyd.so", RTLD_NOW | RTLD_NOLOAD);
  return lib ? static_cast<ObjectPtr*>(dlsym(lib, "x0CtxObjCache")) : nullptr;
}

// The road as the server's transfer message runs it: the context restored once into the
// cache, the build, the cache dropped.
inline PLTstatus road(void** args);

class Tree : public Transfer<kPlain> {
 public:
  // `account` empty: the server's own, the account running the bench.
  explicit Tree(std::string account = "") : account_(std::move(account)) {}
  void TestBody() override {}
  // False when the account's way could not be laid out.
  bool open() {
    SetUp();
    site_.replace("g0GenModx3SendUserDefPropsExt", oneProperty);
    return account_.empty() || openTo(account_);
  }
  void close() {
    TearDown();
  }
  void build(int items) {
    const std::vector<ObjectPtr> all = tenChildrenTree(items);
    // Two models an item: its own, and one shared by each pair of neighbours.
    for (size_t i = 0; i < all.size(); ++i) {
      const std::string own = "M" + std::to_string(i), shared = "S" + std::to_string(i / 2);
      ObjectPtr s = sharedModel(shared);
      models(all[i], {vaultFile(own), s});
    }
  }
  // The tree as the workbench stored it, before the road starts.
  void store() { storeTree(); }
  // The stored parts, relations and models of the tree in one frame (one commit, where a
  // commit an object writes and waits for the disk at every store), then the tree as the
  // workbench stored it.
  void layout(int items) {
    int frame = 0;
    if (dbBeginFrame(&frame) != 0) std::abort();
    build(items);
    if (dbEndFrame(frame) != 0) std::abort();
    store();
  }
  int run() {
    site_.replace("x0WkBnchtstTransferRoad", road);
    Tree* self = this;
    void* args[] = {&self};
    int types[] = {0};
    PLTstatus mstat = -1;
    const PLTstatus st = msgSend("tstTransferRoad", "x0WkBnch", nullptr, nullptr, 0, nullptr, 0, 0, 0, args, types, 1,
                                 &mstat);
    return st || mstat || mfail_ ? -1 : sys_objset_obj_count(mgr_);
  }
  PLTstatus inMessage() {
    low_set_destroy(&tModels_);
    low_set_destroy(&tProducts_);
    tModels_ = low_set_create_str(4);
    tProducts_ = low_set_create_str(4);
    ObjectPtr* cache = contextCache();
    if (!cache) return PLT_ERR_NOMETHOD;
    PLTstatus st = x7ReStoreCtx("g0GenWB", cache, &mfail_);
    if (st == 0 && mfail_ == 0)
      st = x7PartToCatia(root_, wb_, mgr_, "ROOT", "ROOT", "/maps/s1", "ux", user().c_str(), "ASSEMBLY_READ",
                         tModels_, tProducts_, 0, 0, "-", 0, "V4", 0, nullptr, infos_, &readOk_, &stats_, &mfail_);
    objDispose(*cache);
    *cache = nullptr;
    return st;
  }
  long copied() { return std::distance(std::filesystem::directory_iterator(ux_ + "/maps/s1"), {}); }
  // Whether every file the road copied is the account's it ran for (any, for the server's own):
  // a road that stopped acting for the account would measure the other road.
  bool copiedAsAccount() {
    if (account_.empty()) return true;
    const passwd* pw = getpwnam(account_.c_str());
    if (!pw) return false;
    for (const auto& f : std::filesystem::directory_iterator(ux_ + "/maps/s1")) {
      struct stat st{};
      if (lstat(f.path().c_str(), &st) != 0 || st.st_uid != pw->pw_uid) return false;
    }
    return true;
  }

  // What the road left: every object of the object manager with its slots, and the files of
  // the exchange map.
  struct Written {
    std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> objects;
    std::vector<std::filesystem::path> files;
    std::filesystem::path map;
  };
  Written written() {
    Written w;
    for (const auto& [key, slots] : exchtest::objects(mgr_))
      w.objects.emplace_back(key, std::vector<std::pair<std::string, std::string>>(slots.begin(), slots.end()));
    for (const auto& f : std::filesystem::directory_iterator(ux_ + "/maps/s1")) w.files.push_back(f.path());
    w.map = ux_ + "/maps/plain";
    return w;
  }

 private:
  ObjectPtr sharedModel(const std::string& id) {
    auto it = shared_.find(id);
    if (it == shared_.end()) it = shared_.emplace(id, vaultFile(id)).first;
    return it->second;
  }
  // A model's vault file, the account's when the tree is for one.
  ObjectPtr vaultFile(const std::string& id) {
    ObjectPtr f = file("x0CatPrt", id.c_str());
    if (!account_.empty()) {
      objSetAttribute(f, "UsrName", account_.c_str());
      chmod((ux_ + "/vault/" + id).c_str(), 0644);
    }
    return f;
  }
  std::string user() const { return account_.empty() ? osUser() : account_; }
  // Each directory from the home down to the host's root may be passed by the account, the
  // vault read, and the exchange map is the account's own.
  bool openTo(const std::string& account) {
    const passwd* pw = getpwnam(account.c_str());
    if (!pw) return false;
    std::filesystem::create_directories(ux_ + "/vault");
    bool ok = true;
    for (const std::string& d : {dir_, dir_ + "/hosts"}) ok = chmod(d.c_str(), 0711) == 0 && ok;
    for (const std::string& d : {ux_, ux_ + "/maps", ux_ + "/vault"}) ok = chmod(d.c_str(), 0755) == 0 && ok;
    return chown((ux_ + "/maps/s1").c_str(), pw->pw_uid, pw->pw_gid) == 0 && ok;
  }
  std::string account_;
  std::map<std::string, ObjectPtr> shared_;
  integer mfail_ = -1;
};

inline PLTstatus road(void** args) { return (*static_cast<Tree**>(args[0]))->inMessage(); }

// `account` empty: the road for the server's own account; else for that account.
inline void measure(benchmark::State& state, const std::string& account = "") {
  const int items = static_cast<int>(state.range(0));
  int objects = 0;
  long files = 0;
  double cpu = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Tree t(account);
    if (!t.open()) {
      t.close();
      state.ResumeTiming();
      state.SkipWithError("the account's way could not be laid out");
      break;
    }
    t.layout(items);
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    state.ResumeTiming();
    objects = t.run();
    state.PauseTiming();
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    cpu += (after.ru_utime.tv_sec - before.ru_utime.tv_sec) + (after.ru_stime.tv_sec - before.ru_stime.tv_sec) +
           1e-6 * ((after.ru_utime.tv_usec - before.ru_utime.tv_usec) + (after.ru_stime.tv_usec - before.ru_stime.tv_usec));
    files = t.copied();
    const bool asAccount = t.copiedAsAccount();
    t.close();
    state.ResumeTiming();
    if (objects < 0) {
      state.SkipWithError("the transfer failed");
      break;
    }
    if (!asAccount) {
      state.SkipWithError("a copied file is not the account's");
      break;
    }
  }
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  state.counters["items"] = items;
  state.counters["objects"] = objects;
  state.counters["files_copied"] = static_cast<double>(files);
  state.counters["cpu_s"] = cpu / static_cast<double>(state.iterations());
  state.counters["peak_rss_MB"] = static_cast<double>(u.ru_maxrss) / 1024.0;
}

// The reference: the same object manager and the same model files written by a plain
// writer from memory: an "@key" line an object and a "{slot} value" line a slot into one
// file, and every model file's bytes read and written whole into a map of its own.
inline void plainWrite(const Tree::Written& w) {
  std::filesystem::create_directories(w.map);
  FILE* out = std::fopen((w.map / "objects.txt").c_str(), "w");
  if (!out) std::abort();
  for (const auto& [key, slots] : w.objects) {
    std::fprintf(out, "@%s\n", key.c_str());
    for (const auto& [name, value] : slots) std::fprintf(out, "{%s} %s\n", name.c_str(), value.c_str());
  }
  std::fclose(out);
  std::vector<char> buf(1 << 16);
  for (const auto& from : w.files) {
    FILE* in = std::fopen(from.c_str(), "rb");
    FILE* to = std::fopen((w.map / from.filename()).c_str(), "wb");
    if (!in || !to) std::abort();
    for (size_t got; (got = std::fread(buf.data(), 1, buf.size(), in)) > 0;) std::fwrite(buf.data(), 1, got, to);
    std::fclose(in);
    std::fclose(to);
  }
}

inline void plainWriter(benchmark::State& state) {
  const int items = static_cast<int>(state.range(0));
  Tree t;
  t.open();
  t.layout(items);
  if (t.run() < 0) {
    state.SkipWithError("the transfer failed");
    t.close();
    return;
  }
  const Tree::Written w = t.written();
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove_all(w.map);
    state.ResumeTiming();
    plainWrite(w);
  }
  state.counters["objects"] = static_cast<double>(w.objects.size());
  state.counters["files_copied"] = static_cast<double>(w.files.size());
  t.close();
}

}  // namespace transferroad

#endif
