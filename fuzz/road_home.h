/* What the road targets share: the exchange-file roads of the session class run on one home
 * per process, made at start with the generic layer's and the product's method libraries
 * loaded (as the product's server has them), a UNIX work
 * host "ux" whose CAD side writes its exchange files into the map "/x", a vault "/vault",
 * a product work location "/work" and a small data set of parts, a master, models and a
 * relation with their files.
 *
 * Each input is one client's session: a fresh session with the CATIA workbench launched,
 * inside a database frame the run opens before the message and undoes after it, so that
 * the store is as it was; the session then ends as when its client goes (its cached
 * workbench variables with it), the journal (what frames do not undo: windows, recorded
 * texts, the counter of unique names) is copied back from its state at start, and the
 * host's files are put back as they were. Every input thus meets the same process: the
 * same session name, the same store and files, the same unique names, and the clock
 * pinned to one moment, so that an input found here does what it did when it is run
 * alone. Nothing grows from input to input, so the fuzzer's leak check runs only for an
 * input that keeps memory. Programs are not found: PATH names an empty directory of the
 * home, so that no input starts one. */
#ifndef FUZZ_ROAD_HOME_H
#define FUZZ_ROAD_HOME_H

#include <dlfcn.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "fep/msg/fepmethod.h"
#include "platform/msg/pltmess.h"
#include "platform/src/internal.h"
#include "plt/plt.h"
#include "vyd/msg/vydmess.h"

namespace plt {
// The server's end of a session whose client went (platform/src/sm.cpp).
void endSession(const std::string& name);
}  // namespace plt

namespace road {

namespace fs = std::filesystem;

// The message a target sends for one input, with the session's exchange-file input set.
using Stub = PLTstatus (*)(PLTconstString, int, PLTconstString, SetOfStrings, SetOfStrings*, integer*);

inline void require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "road home: %s failed\n", what);
  std::abort();
}

struct Home {
  std::string top, dir, root, user;
  std::map<std::string, std::string> files;  // the host's files at start, by path
  std::set<std::string> dirs;                // and its directories
  std::map<std::string, std::string> ids;    // the data set's OBIDs by label
  sqlite3* journal = nullptr;                // the journal at start, in memory
  std::map<std::string, struct stat> written;  // each host file as its last restore left it
};

// The session of every input: one name, so that no text or key differs between inputs.
constexpr const char* kSession = "fz";

inline Home& home() {
  static Home h;
  return h;
}

inline std::string store(const char* cls, std::initializer_list<std::pair<const char*, const char*>> attrs) {
  ObjectPtr o = nullptr;
  require(objNew(cls, &o) == 0, cls);
  for (const auto& [n, v] : attrs) require(objSetAttribute(o, n, v) == 0, n);
  require(dbStoreObject(o) == 0, cls);
  string obid = nullptr;
  objGetAttribute(o, "OBID", &obid);
  std::string out = obid ? obid : "";
  objDispose(o);
  return out;
}

inline std::string relate(const char* cls, const std::string& left, const std::string& right,
                          std::initializer_list<std::pair<const char*, const char*>> attrs = {}) {
  const std::string obid = store(cls, attrs);
  ObjectPtr o = nullptr;
  require(dbLoadObject(obid.c_str(), &o) == 0, "the relation's load");
  objSetAttribute(o, "Left", left.c_str());
  objSetAttribute(o, "Right", right.c_str());
  require(dbStoreObject(o) == 0, "the relation's store");
  objDispose(o);
  return obid;
}

inline void spit(const std::string& path, const std::string& text) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

inline void loadLibrary(const char* name) {
  void* lib = dlopen((std::string(FUZZ_LIB_DIR "/") + name).c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!lib) std::fprintf(stderr, "road home: %s\n", dlerror());
  require(lib != nullptr, name);
  auto fn = reinterpret_cast<getMethodPtr_t>(dlsym(lib, "getMethodPtr"));
  require(fn && msgRegisterGetMethodPtr(fn) == 0, "the library's lookup");
}

inline void reopen() {
  require(pltHomeOpen(home().dir.c_str(), VYD_TOP "/schema") == 0, "pltHomeOpen");
}

// Copies the whole database `from` into `to`, page by page.
inline void copyDatabase(sqlite3* to, sqlite3* from, const char* what) {
  sqlite3_backup* b = sqlite3_backup_init(to, "main", from, "main");
  require(b != nullptr, what);
  const int rc = sqlite3_backup_step(b, -1);
  require(sqlite3_backup_finish(b) == SQLITE_OK && rc == SQLITE_DONE, what);
}

// The journal as it was at start, and the unique names drawn from its counter again: the
// next input is given the names this one was given.
inline void restoreJournal() {
  plt::Home* p = plt::home();
  require(p && p->journal, "the open journal");
  copyDatabase(p->journal, home().journal, "the journal's restore");
  p->uniqueNext = p->uniqueEnd = 0;
}

// The home, its libraries, the data set and the host's files; what the host holds then is
// what every input starts from.
inline void start() {
  Home& h = home();
  // The store syncs its journal at every recorded text: in memory that costs nothing.
  const char* tmp = std::getenv("ROAD_HOME_DIR");
  if (!tmp || !*tmp) tmp = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : std::getenv("TMPDIR");
  std::string top = std::string(tmp && *tmp ? tmp : "/tmp") + "/vydroad.XXXXXX";
  require(mkdtemp(top.data()) != nullptr, "mkdtemp");
  h.top = top;
  h.dir = top + "/home";
  h.root = h.dir + "/hosts/ux";
  require(pltHomeCreate(h.dir.c_str(), "ux") == 0, "pltHomeCreate");
  // The workbench's launch looks for the CAD side's listener there, and finds none.
  std::ofstream(h.dir + "/plt.cfg", std::ios::app) << "VYD_LISTENER_DIR=/listener\n";
  // A program a road starts anyway is refused (no PATH), and what it leaves behind, even
  // the grandchild of a detached start, is this process's to reap.
  prctl(PR_SET_CHILD_SUBREAPER, 1);
  std::atexit([] {
    pltHomeClose();
    sqlite3_close(home().journal);
    std::error_code ec;
    fs::remove_all(home().top, ec);
  });
  fs::create_directories(top + "/nobin");
  setenv("PATH", (top + "/nobin").c_str(), 1);
  reopen();
  // One moment for every stamp and date an input makes, whichever input it follows.
  require(sysPinClock(2026, 1, 5, 10, 0, 0) == 0, "sysPinClock");
  const passwd* pw = getpwuid(geteuid());
  require(pw != nullptr, "getpwuid");
  h.user = pw->pw_name;
  for (const char* lib : {"libsfep_fuzz.so", "libsvyd_fuzz.so"}) loadLibrary(lib);

  const char* u = h.user.c_str();
  store("VaultDir", {{"OwnerDirName", "vault1"}, {"OwnerName", u}, {"HostName", "ux"}, {"FullPath", "/vault"},
                     {"UsrName", u}});
  store("WorkSDir", {{"OwnerDirName", "wux"}, {"OwnerName", u}, {"HostName", "ux"}, {"FullPath", "/work"},
                     {"UsrName", u}});
  h.ids["r"] = store("Part", {{"PartNumber", "R-1"}});
  h.ids["c"] = store("Part", {{"PartNumber", "C-1"}});
  h.ids["cm"] = store("PartMstr", {{"PartNumber", "C"}});
  h.ids["rev"] = relate("ItmRvPsm", h.ids["c"], h.ids["cm"]);
  h.ids["use"] = relate("AssmStrc", h.ids["r"], h.ids["cm"], {{"g0InstanceName", "c.old"}, {"Quantity", "1"}});
  h.ids["m1"] = store("x0CatPrt", {{"OwnerDirName", "vault1"}, {"RelativePath", "m1.CATPart"},
                                   {"x0ExMapName", "m1"}, {"x0DescInCatia", "m1"}});
  h.ids["m2"] = store("x0CTMod", {{"x0ExMapName", "m2"}, {"x0CatiaProject", "PRJ"}});
  spit(h.root + "/vault/m1.CATPart", "geometry before");
  spit(h.root + "/x/m1.CATPart", "geometry saved by CATIA");
  spit(h.root + "/x/m2.model", "m2");
  for (const char* f : {"/x/a.CATProduct", "/x/b.CATProduct", "/x/r.CATProduct"}) spit(h.root + f, "product");
  spit(h.root + "/x/doc1.CATPart", "part");
  spit(h.root + "/supplier/a.model", "model a");
  spit(h.root + "/supplier/b.CATPart", "part b");
  fs::create_directories(h.root + "/work");
  // The store as it is now is what every input starts from: the objects by the frame of
  // each input, the journal by a copy of it.
  require(sqlite3_open(":memory:", &h.journal) == SQLITE_OK, "the journal's copy");
  require(plt::home() && plt::home()->journal, "the open journal");
  copyDatabase(h.journal, plt::home()->journal, "the journal's copy");
  plt::home()->uniqueNext = plt::home()->uniqueEnd = 0;
  for (const auto& e : fs::recursive_directory_iterator(h.root)) {
    const std::string p = e.path().string();
    if (e.is_directory()) {
      h.dirs.insert(p);
    } else {
      std::ifstream in(p, std::ios::binary);
      h.files[p].assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
  }
  std::fprintf(stderr, "road home: %s; data set", h.dir.c_str());
  for (const auto& [label, obid] : h.ids) std::fprintf(stderr, " %s=%s", label.c_str(), obid.c_str());
  std::fprintf(stderr, "\n");
}

// Whether the file is the one the last restore wrote, untouched since: the same inode,
// size, mode and modification time (a write, a rename onto it or a new file changes one).
inline bool asWritten(const std::string& path) {
  auto w = home().written.find(path);
  struct stat now {};
  if (w == home().written.end() || lstat(path.c_str(), &now) != 0) return false;
  const struct stat& was = w->second;
  return now.st_ino == was.st_ino && now.st_size == was.st_size && now.st_mode == was.st_mode &&
         now.st_mtim.tv_sec == was.st_mtim.tv_sec && now.st_mtim.tv_nsec == was.st_mtim.tv_nsec;
}

// The host's files as they were at start: what a run made goes, what it changed or
// removed comes back.
inline void restoreFiles() {
  Home& h = home();
  std::vector<fs::path> extra;
  std::error_code ec;
  // A directory a run made read-only would keep what it made in it.
  for (const std::string& d : h.dirs) chmod(d.c_str(), 0700);
  for (auto it = fs::recursive_directory_iterator(h.root, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    const std::string p = it->path().string();
    const bool known = it->is_symlink() ? false : it->is_directory() ? h.dirs.count(p) > 0 : h.files.count(p) > 0;
    if (!known) {
      extra.push_back(it->path());
      if (it->is_directory() && !it->is_symlink()) it.disable_recursion_pending();
    }
  }
  for (const fs::path& p : extra) fs::remove_all(p, ec);
  for (const std::string& d : h.dirs) {
    fs::create_directories(d, ec);
    chmod(d.c_str(), 0700);
  }
  for (const auto& [p, text] : h.files) {
    if (asWritten(p)) continue;
    chmod(p.c_str(), 0600);
    std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
    if (lstat(p.c_str(), &h.written[p]) != 0) h.written.erase(p);
  }
}

inline void putVar(const char* group, const char* name, const char* value) {
  integer mfail = -1;
  _g3GlobVarPut("g0GenWB", 0, "g0GenWB", group, name, value, &mfail);
}

// The client's session as the CAD side finds it: the CATIA workbench launched with its
// component information object, no request pending, new product data going to "/work"
// and the supplier's transfer directory "/supplier".
inline void openSession(const std::string& name) {
  require(smSetSession(home().user.c_str(), "ux", name.c_str()) == 0, "smSetSession");
  integer mfail = -1;
  _g3LaunchWbnch("x0WkBnch", 0, "x0WkBnch", &mfail);
  ObjectPtr info = nullptr;
  if (objNew("x0AttrLs", &info) == 0) _g3GlobPtrPut("g0GenWB", 0, "g0GenWB", "x0AttrLs", info, &mfail);
  objDispose(info);
  putVar("g0Comm", "g0CommStatus", "UNDEFINED_STATUS");
  ObjectPtr p = nullptr;
  require(objNew("x0Prefs", &p) == 0, "objNew x0Prefs");
  objSetAttribute(p, "x1PrdDataWorkloc", "wux");
  objSetAttribute(p, "x1sVydTransferMap", "/supplier");
  _SetPrefInSesObj("x0Prefs", 0, "x0Prefs", "OmfSesWin", p, &mfail);
  objDispose(p);
}

// For a look at one input (ROAD_SHOW=1 target FILE): the texts the run recorded and the
// files it made or changed on the host.
inline void show(integer mfail) {
  Home& h = home();
  std::fprintf(stderr, "road: mfail %d\n", static_cast<int>(mfail));
  for (int i = 0, n = uiRecordCount(); i < n; ++i) {
    PLTuiRecord r;
    if (uiGetRecord(i, &r) != 0) break;
    std::fprintf(stderr, "road: text %s: %s\n", r.id ? r.id : "(fatal)", r.text ? r.text : "");
    uiFreeRecord(&r);
  }
  for (const auto& e : fs::recursive_directory_iterator(h.root)) {
    const std::string p = e.path().string();
    if (e.is_directory() || (h.files.count(p) && !e.is_symlink())) continue;
    std::ifstream in(p, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::fprintf(stderr, "road: file %s%s\n%s\n", p.substr(h.root.size()).c_str(), e.is_symlink() ? " (link)" : "",
                 text.substr(0, 2000).c_str());
  }
}

// One input: written as the host's file `file`, handed to the message with `arg` as the
// input set's element, everything it changed undone afterwards.
inline void run(const uint8_t* data, size_t size, const char* file, Stub stub, const char* arg) {
  Home& h = home();
  {
    std::ofstream out(h.root + file, std::ios::binary | std::ios::trunc);
    if (size) out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  const std::string session = kSession;
  int frame = 0;
  require(dbBeginFrame(&frame) == 0, "dbBeginFrame");
  openSession(session);
  SetOfStrings in = low_set_create_str(1);
  low_set_add_str(in, arg);
  SetOfStrings out = nullptr;
  integer mfail = -1;
  stub("PdmSessn", 0, "PdmSessn", in, &out, &mfail);
  low_set_destroy(&in);
  low_set_destroy(&out);
  if (std::getenv("ROAD_SHOW")) show(mfail);
  require(dbOpenFrames() == 1, "the message leaves the frame it runs in alone");
  require(dbClearFrame(frame) == 0, "dbClearFrame");
  plt::endSession(session);
  restoreJournal();
  restoreFiles();
  while (waitpid(-1, nullptr, WNOHANG) > 0) {
  }
}

// The home and, before the first input, one run of an empty file through the message: what
// a road builds once for the process (method tables, route caches) is there before the
// fuzzer counts allocations against inputs.
inline void start(const char* file, Stub stub, const char* arg) {
  start();
  run(nullptr, 0, file, stub, arg);
}

}  // namespace road

#endif
