// Directory creation on a declared host for an account: one new directory whose parent is
// there and writable for the account, made in the parent as reached beneath the host's root
// by the walk that judged the account's rights there.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "walk.h"
#include "plt/osdir.h"

namespace {

struct MakeDir {
  int dir;
  const char* name;
  mode_t mode;
};

int makeDir(void* data) {
  const auto* m = static_cast<const MakeDir*>(data);
  return mkdirat(m->dir, m->name, m->mode);
}

}  // namespace

PLTstatus osCreateDir(PLTconstString host, PLTconstString account, PLTconstString path, integer mode) {
  plt::HostInfo h;
  plt::Account a;
  std::string local;
  if (!path || !*path || !plt::resolveHost(host, &h)) return PLT_ERR_ARG;
  // An account that could not be looked up for want of descriptors is no less known.
  if (!plt::resolveAccount(account, &a)) return plt::outOfDescriptors() ? PLT_ERR_IO : PLT_ERR_ARG;
  if (!plt::mapPath(h, path, &local)) return PLT_ERR_ARG;
  while (local.size() > 1 && local.back() == '/') local.pop_back();
  plt::ChangeWalk walk;
  walk.reach(h, a, local);
  const int dirCode = walk.changeCode();
  if (dirCode == 2) return PLT_ERR_NOTFOUND;
  if (dirCode != 0) return PLT_ERR_IO;
  plt::Beneath& at = walk.at();
  // In a sticky directory the directory is the account's from its start: made under its
  // identity, never given to it by name afterwards.
  MakeDir m{at.dir(), at.name(), static_cast<mode_t>(mode & 07777)};
  const int made = plt::givesToAccount(a, at.dir()) ? plt::asAccount(a, makeDir, &m) : makeDir(&m);
  if (made != 0) return PLT_ERR_IO;
  plt::madeForAccount(at.dir(), at.name());
  return 0;
}
