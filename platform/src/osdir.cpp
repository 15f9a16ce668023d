// Directory creation on a declared host for an account: one new directory whose parent is
// there and writable for the account, made in the parent as reached beneath the host's root
// by the walk that judged the account's rights there, under the account's identity.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "walk.h"
#include "plt/osdir.h"

PLTstatus osCreateDir(PLTconstString host, PLTconstString account, PLTconstString path, integer mode) {
  plt::HostInfo h;
  plt::Account a;
  std::string local;
  if (!path || !*path || !plt::resolveHost(host, &h)) return PLT_ERR_ARG;
  // An account that could not be looked up for want of descriptors is no less known.
  if (!plt::resolveAccount(account, &a)) return plt::outOfDescriptors() ? PLT_ERR_IO : PLT_ERR_ARG;
  // The path is mapped under the account's identity: its check walks as the account.
  plt::AsAccount as(a);
  if (!as.ok()) return PLT_ERR_IO;
  if (!plt::mapPath(h, as, path, &local)) return PLT_ERR_ARG;
  while (local.size() > 1 && local.back() == '/') local.pop_back();
  plt::ChangeWalk walk;
  walk.reach(h, as, local);
  const int dirCode = walk.changeCode();
  if (dirCode == 2) return PLT_ERR_NOTFOUND;
  if (dirCode != 0) return PLT_ERR_IO;
  plt::Beneath& at = walk.at();
  // Made under the account's identity: the account's from its start, never given to it by
  // name afterwards.
  if (mkdirat(at.dir(), at.name(), static_cast<mode_t>(mode & 07777)) != 0) return PLT_ERR_IO;
  plt::madeForAccount(at.dir(), at.name());
  return 0;
}
