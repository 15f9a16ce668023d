// Directory creation on a declared host for an account: one new directory whose parent is
// there and writable for the account, made in the parent as reached beneath the host's root.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "hosts.h"
#include "plt/osdir.h"

namespace {

// The directory just made as `name` of `dir`, given to the account (see giveToAccount). The
// system names no entry it made, so what stands there is given only while it is a
// directory of the server's own: no entry of another put under the name since is given.
bool giveMade(const plt::Account& a, int dir, const char* name) {
  if (!plt::givesToAccount(a, dir)) return true;
  const int fd = openat(dir, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  struct stat st{};
  const bool ours = fd >= 0 && fstat(fd, &st) == 0 && st.st_uid == geteuid();
  const bool given = ours && plt::giveToAccount(a, dir, fd);
  if (fd >= 0) close(fd);
  if (ours && !given) unlinkat(dir, name, AT_REMOVEDIR);  // no account's directory: it goes
  return given;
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
  const int dirCode = plt::dirWriteCode(h, a, local);
  if (dirCode == 2) return PLT_ERR_NOTFOUND;
  if (dirCode != 0) return PLT_ERR_IO;
  plt::Beneath at;
  const bool made = at.reach(h, local, false) && mkdirat(at.dir(), at.name(), static_cast<mode_t>(mode & 07777)) == 0;
  return made && giveMade(a, at.dir(), at.name()) ? 0 : PLT_ERR_IO;
}
