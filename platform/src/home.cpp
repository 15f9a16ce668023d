// Home life cycle: creating the directory layout of a new home, and opening and closing
// the one home a process works on (configuration, store, schema, catalogue, session).
#include "plt/home.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "cache_internal.h"
#include "identity.h"
#include "internal.h"
#include "plt/cfg.h"
#include "plt/sm.h"

#ifndef PLT_SCHEMA_DIR
#define PLT_SCHEMA_DIR "schema"
#endif

namespace {

std::unique_ptr<plt::Home> current;

std::string thisHost() {
  char name[256] = {};
  if (gethostname(name, sizeof name - 1) != 0 || !name[0]) return "localhost";
  return name;
}

PLTstatus makeHome(const std::filesystem::path& root, const std::string& h) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::create_directories(root / "hosts" / h, ec);
  if (!ec) fs::create_directories(root / "vault", ec);
  if (!ec) fs::permissions(root, fs::perms::owner_all, fs::perm_options::replace, ec);
  if (ec) return PLT_ERR_IO;
  std::ofstream cfg(root / "plt.cfg");
  cfg << "# Platform home configuration: KEY=VALUE, and [host NAME] sections.\n"
      << "PLT_LOCAL_HOST=" << h << "\n\n"
      << "[host " << h << "]\n"
      << "PLT_HOST_ROOT=" << fs::absolute(root / "hosts" / h).string() << "\n"
      << "PLT_HOST_OSTYPE=UNIX\n";
  cfg.close();
  if (!cfg) return PLT_ERR_IO;
  // The store's tables come into being on the first open.
  auto probe = std::make_unique<plt::Home>();
  probe->dir = root.string();
  PLTstatus st = plt::openStore(*probe);
  plt::closeStore(*probe);
  return st;
}

}  // namespace

namespace plt {
Home* home() { return current.get(); }

// The session's user is the server's own account: where the password table does not know
// its uid, its number, which names that account (no other text would).
std::string thisUser() { return ownName(); }

}  // namespace plt

extern "C" {

// A home is its owner's alone: the directory 0700 and what is made in it 0600, the store's
// files included (its WAL files take the mode of their database).
PLTstatus pltHomeCreate(PLTconstString dir, PLTconstString host) {
  namespace fs = std::filesystem;
  if (!dir || !*dir) return PLT_ERR_ARG;
  std::error_code ec;
  fs::path root(dir);
  if (fs::exists(root / "plt.cfg", ec) || fs::exists(root / "home.db", ec)) return PLT_ERR_ARG;
  const std::string h = host ? host : thisHost();
  // The host's root is hosts/HOST: a host name that walks out of it is no host name.
  if (h.empty() || h == "." || h == ".." || h.find('/') != std::string::npos) return PLT_ERR_ARG;
  const mode_t old = umask(0077);
  PLTstatus st = makeHome(root, h);
  umask(old);
  return st;
}


PLTstatus pltHomeOpen(PLTconstString dir, PLTconstString schemaDir) {
  namespace fs = std::filesystem;
  if (!dir) return PLT_ERR_ARG;
  if (current) return PLT_ERR_ARG;
  std::error_code ec;
  if (!fs::exists(fs::path(dir) / "home.db", ec)) return PLT_ERR_NOTFOUND;
  auto h = std::make_unique<plt::Home>();
  h->dir = dir;
  if (schemaDir) h->schemaDir = schemaDir;
  else if (fs::is_directory(fs::path(dir) / "schema", ec)) h->schemaDir = (fs::path(dir) / "schema").string();
  else h->schemaDir = PLT_SCHEMA_DIR;
  std::string error;
  // A configuration that is there but cannot be read would leave the home silently without one.
  const fs::path cfg = fs::path(dir) / "plt.cfg";
  if (fs::exists(cfg, ec) && (!fs::is_regular_file(cfg, ec) || access(cfg.c_str(), R_OK) != 0)) {
    std::fprintf(stderr, "plt.cfg of %s cannot be read\n", dir);
    return PLT_ERR_IO;
  }
  PLTstatus st = plt::readConfig(*h, &error);
  if (st) std::fprintf(stderr, "plt.cfg of %s is malformed: %s\n", dir, error.c_str());
  if (st == 0 && (st = plt::loadSchemaDir(h->schemaDir, &h->meta, &error)))
    std::fprintf(stderr, "schema: %s\n", error.c_str());
  if (st == 0 && (st = plt::readCatalogue(*h)))
    std::fprintf(stderr, "catalogue %s/messages.cat is missing or malformed\n", h->schemaDir.c_str());
  if (st == 0) st = plt::openStore(*h);
  if (st) {
    plt::closeStore(*h);
    plt::disposeSchema(h->meta);
    return st;
  }
  static unsigned long openings = 0;
  h->opening = ++openings;
  current = std::move(h);
  cfgSetHostName(nullptr);
  string local = nullptr;
  smGetHostName(&local);
  const std::string localHost = local ? local : thisHost();
  return smSetSession(plt::thisUser().c_str(), localHost.c_str(), plt::kHomeSession);
}

PLTstatus pltHomeClose(void) {
  if (!current) return 0;
  plt::emptyRegisteredCaches();
  plt::closeStore(*current);
  plt::disposeSchema(current->meta);
  current.reset();
  cfgSetHostName(nullptr);
  return 0;
}

PLTconstString pltHomeDir(void) { return current ? current->dir.c_str() : nullptr; }

}  // extern "C"
