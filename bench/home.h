/* The platform home a bench runs in: a fresh one in a temporary directory named after the
 * bench and the process, opened on the project's schema with the bench's method lookups,
 * and gone again when the bench ends. */
#ifndef BENCH_HOME_H
#define BENCH_HOME_H

#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "plt/plt.h"

extern "C" PLTstatus getMethodPtr(char* method, methodPtr_t* a_mrp);

namespace bench {

// Registers the method lookup of a shared library; a bench without it would measure
// nothing, so it ends there.
inline void registerLibrary(const char* path) {
  void* lib = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  auto lookup = lib ? reinterpret_cast<getMethodPtr_t>(dlsym(lib, "getMethodPtr")) : nullptr;
  if (!lookup) {
    std::fprintf(stderr, "%s: %s\n", path, dlerror());
    std::abort();
  }
  msgRegisterGetMethodPtr(lookup);
}

// What a bench's home has beyond the plain one.
struct HomeSetup {
  std::string config{};                // KEY=VALUE lines ahead of the home's own: every host sees them
  std::string schema{};                // declarations added, in a file of their own, to a copy of the schema
  std::vector<std::string> hosts{};    // UNIX hosts rooted in the home, each with a "vault"
  std::vector<getMethodPtr_t> lookups{getMethodPtr};  // in the order they are asked
  std::vector<std::string> libraries{};  // shared libraries whose lookups come after those
};

class Home {
 public:
  explicit Home(const std::string& name, const HomeSetup& setup = {})
      : dir(std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()))),
        schema_(setup.schema.empty() ? std::filesystem::path{} : std::filesystem::path{dir.string() + "_schema"}) {
    namespace fs = std::filesystem;
    fs::remove_all(dir);
    if (!schema_.empty()) {
      fs::remove_all(schema_);
      fs::copy(VYD_SOURCE_DIR "/schema", schema_, fs::copy_options::recursive);
      std::ofstream(schema_ / "zz_bench.schema") << setup.schema;
    }
    pltHomeCreate(dir.c_str(), nullptr);
    configure(setup);
    pltHomeOpen(dir.c_str(), schema_.empty() ? VYD_SOURCE_DIR "/schema" : schema_.c_str());
    for (getMethodPtr_t lookup : setup.lookups) msgRegisterGetMethodPtr(lookup);
    for (const std::string& lib : setup.libraries) registerLibrary(lib.c_str());
  }
  ~Home() {
    pltHomeClose();
    std::filesystem::remove_all(dir);
    if (!schema_.empty()) std::filesystem::remove_all(schema_);
  }
  Home(const Home&) = delete;
  Home& operator=(const Home&) = delete;

  const std::filesystem::path dir;

 private:
  void configure(const HomeSetup& setup) const {
    const std::filesystem::path cfg = dir / "plt.cfg";
    if (!setup.config.empty()) {
      std::ifstream in(cfg);
      std::stringstream text;
      text << setup.config << in.rdbuf();
      in.close();
      std::ofstream(cfg, std::ios::trunc) << text.str();
    }
    for (const std::string& host : setup.hosts) {
      std::filesystem::create_directories(dir / host / "vault");
      std::ofstream(cfg, std::ios::app) << "\n[host " << host << "]\nPLT_HOST_ROOT=" << (dir / host).string()
                                        << "\nPLT_HOST_OSTYPE=UNIX\n";
    }
  }

  const std::filesystem::path schema_;  // empty: the project's own schema as it stands
};

// The helpers the benches share on an open home.

using Attributes = std::initializer_list<std::pair<const char*, std::string>>;

// A new object of that class and OBID, not stored; the caller disposes of it.
inline ObjectPtr newObject(const char* cls, const std::string& obid) {
  ObjectPtr o = nullptr;
  if (objNew(cls, &o) != 0) std::abort();
  objSetAttribute(o, "OBID", obid.c_str());
  return o;
}

// Stores an object of that class, OBID and attributes.
inline void store(const char* cls, const std::string& obid, Attributes attrs) {
  ObjectPtr o = nullptr;
  objNew(cls, &o);
  objSetAttribute(o, "OBID", obid.c_str());
  for (const auto& [a, v] : attrs) objSetAttribute(o, a, v.c_str());
  dbStoreObject(o);
  objDispose(o);
}

// Stores a new object of that class and attributes in the main database, the store giving
// its OBID; the caller disposes of it.
inline ObjectPtr stored(const char* cls, Attributes attrs) {
  ObjectPtr o = nullptr;
  objNew(cls, &o);
  objSetAttribute(o, "CurDbName", "main");
  for (const auto& [a, v] : attrs) objSetAttribute(o, a, v.c_str());
  dbStoreObject(o);
  return o;
}

// The process's peak resident size so far and the run's item count, as counters.
inline void peak(benchmark::State& state) {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  state.counters["peak_rss_MB"] = static_cast<double>(u.ru_maxrss) / 1024.0;
  state.counters["items"] = static_cast<double>(state.range(0));
}

}  // namespace bench

#endif
