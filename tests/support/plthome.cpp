// The fresh-home fixture: each test gets its own temporary home, removed at teardown
// together with the lookups and libraries it registered.
#include "support/plthome.h"

#include <dlfcn.h>
#include <sys/wait.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "support/testfiles.h"

namespace plttest {

namespace {
// The home of the running test, for a fresh process that ends before its teardown.
std::string& liveHome() {
  static std::string dir;
  return dir;
}
}  // namespace

// Removed whatever its test closed in it (plttest::removeTree).
void removeLiveHome() {
  if (!liveHome().empty()) removeTree(liveHome());
  liveHome().clear();
}

void PltHomeTest::SetUp() {
  char tmpl[] = "/tmp/plthome-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  dir_ = tmpl;
  liveHome() = dir_;
  opened_ = false;
  ASSERT_EQ(pltHomeCreate(dir_.c_str(), "pltlocal"), 0);
  if (openInSetUp()) openHome();
}

void PltHomeTest::TearDown() {
  for (getMethodPtr_t fn : lookups_) msgUnregisterGetMethodPtr(fn);
  lookups_.clear();
  msgSetTransport(nullptr);
  closeHome();
  // The libraries stay loaded for the rest of the process, as in a server: caches they
  // registered with the platform keep pointing into them.
  libraries_.clear();
  removeLiveHome();
}

// The platform keeps a session's browser tree and its ShowOneInBrowser calls in the
// process, by session name, whatever home is open: a test starts with an empty tree, and
// reads the calls made since it began.
void PltHomeTest::openHome() {
  ASSERT_EQ(pltHomeOpen(dir_.c_str(), schemaDir_.c_str()), 0);
  if (opened_) return;
  opened_ = true;
  ASSERT_EQ(uiBrowserClear(), 0);
  earlierShowCalls_.clear();
  earlierShowCalls_ = showOneInBrowserCalls();
}

void PltHomeTest::closeHome() { pltHomeClose(); }

void PltHomeTest::addConfig(const std::string& lines) {
  // The new lines go before the home's first [host NAME] section, so that their keys
  // before any section of their own stay keys of no host.
  const std::string path = dir_ + "/plt.cfg";
  std::string text = slurp(path);
  size_t at = text.find("\n[host ");
  at = at == std::string::npos ? text.size() : at + 1;
  text.insert(at, lines + (lines.empty() || lines.back() == '\n' ? "" : "\n"));
  std::ofstream(path, std::ios::trunc) << text;
}

std::string PltHomeTest::addOpenHost(const std::string& name) {
  const std::string root = dir_ + "/hosts/" + name;
  std::filesystem::create_directories(root);
  openWayFor(dir_, root);
  addConfig("[host " + name + "]\nPLT_HOST_ROOT=" + root + "\nPLT_HOST_OSTYPE=UNIX\n");
  return root;
}

void PltHomeTest::reopen() {
  closeHome();
  openHome();
}

void PltHomeTest::addSchema(const std::string& text) {
  namespace fs = std::filesystem;
  const fs::path copy = fs::path(dir_) / "testschema";
  if (!fs::exists(copy)) fs::copy(VYD_SOURCE_DIR "/schema", copy, fs::copy_options::recursive);
  std::ofstream(copy / "zz_test.schema", std::ios::app) << text << "\n";
  schemaDir_ = copy.string();
}

int PltHomeTest::loadDataSet(const std::string& lines, std::string* err) {
  const std::string set = dir_ + "/set.txt", errFile = dir_ + "/load.err";
  std::ofstream(set) << lines;
  const std::string cmd = VYD_BIN_DIR "/plt --home " + dir_ + " load " + set + " >/dev/null 2>" + errFile;
  int rc = std::system(cmd.c_str());
  if (err) {
    std::ifstream in(errFile);
    err->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

getMethodPtr_t PltHomeTest::loadMethodLibrary(const std::string& name) {
  std::string path = std::string(VYD_LIB_DIR) + "/" + name;
  void* lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  EXPECT_NE(lib, nullptr) << dlerror();
  if (!lib) return nullptr;
  libraries_.push_back(lib);
  auto fn = reinterpret_cast<getMethodPtr_t>(dlsym(lib, "getMethodPtr"));
  EXPECT_NE(fn, nullptr) << path << " has no getMethodPtr";
  if (fn) registerLookup(fn);
  return fn;
}

void PltHomeTest::registerLookup(getMethodPtr_t fn) {
  ASSERT_EQ(msgRegisterGetMethodPtr(fn), 0);
  lookups_.push_back(fn);
}

std::string PltHomeTest::showOneInBrowserCalls() const {
  string t = nullptr;
  uiShowOneInBrowserCalls(&t);
  std::string all = t ? t : "";
  nlsStrFree(t);
  return all.compare(0, earlierShowCalls_.size(), earlierShowCalls_) == 0 ? all.substr(earlierShowCalls_.size()) : all;
}

std::vector<ShownText> PltHomeTest::shownTexts() const {
  std::vector<ShownText> out;
  auto s = [](const char* p) { return std::string(p ? p : ""); };
  for (int i = 0, n = uiRecordCount(); i < n; ++i) {
    PLTuiRecord r;
    if (uiGetRecord(i, &r) != 0) break;
    out.push_back({s(r.id), s(r.inserts), r.kind, r.mfail, s(r.unit), s(r.function), s(r.text)});
    uiFreeRecord(&r);
  }
  return out;
}

}  // namespace plttest
