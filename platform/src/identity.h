// The file-system identity a server running as root takes for an account (accounts.h looks
// it up), with the mode bits the account may keep. Private to the platform library.
#ifndef PLT_SRC_IDENTITY_H
#define PLT_SRC_IDENTITY_H

#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>

#include "accounts.h"

namespace plt {

// What a call does on a host for the account, done under the account's file-system identity
// while the object lives, when the server runs as root and the account is another
// (actsForOther): its uid, its primary group and its groups, set on this thread alone, so
// that the system judges every act (the way to the host root, the root, every part below
// it) as the account's, and what is made is the account's from its start. For any other
// account (null: the server's own) the server's own identity. They nest: one for the
// identity in force changes nothing; one for another switches to it and, at its end, back
// to the one before, errno kept. The identity is set back on every path; a process that
// cannot set it back ends. Switching leaves the process non-dumpable for good, as the
// system does at any change of the file-system identity.
class AsAccount {
 public:
  explicit AsAccount(const Account& a) : AsAccount(&a) {}
  explicit AsAccount(const Account* a);
  ~AsAccount();
  AsAccount(const AsAccount&) = delete;
  AsAccount& operator=(const AsAccount&) = delete;
  // False, errno set, when the identity could not be taken: the call then acts in nothing
  // (the one before is in force again).
  bool ok() const { return ok_; }
  // Whether the identity was refused: the server may not act for the account, or the system
  // refused a part of the switch. The call answers as one whose walk the system refused.
  bool refused() const { return !ok_ && (err_ == EACCES || err_ == EPERM); }
  // The account the object was made for: what a walk under it judges.
  const Account& account() const { return *account_; }

 private:
  const Account* account_ = nullptr;  // the account asked for; null the server
  const Account* before_ = nullptr;  // the account acted for before; null the server
  bool switched_ = false;
  bool ok_ = true;
  int err_ = 0;  // why the identity could not be taken
};
// The server's own identity while it lives, for the server's own files (its log) in the
// middle of a call for an account.
class AsServer : public AsAccount {
 public:
  AsServer() : AsAccount(nullptr) {}
};
// The account whose identity this thread acts under now: null for the server's own.
const Account* actingFor();
// Whether the server may act for the account at all: a server that is not root cannot take
// another account's identity, and its own judging cannot see all the system would (ACLs,
// security modules, mount options), so it acts for no account whose uid is not its own
// (errno EACCES). A root server whose capabilities the system keeps across a change of uid
// (the secure bit no-setuid-fixup) would reach every file under the account's uid: it acts
// for no account but root (errno EPERM). A server whose user namespace maps no uid of its
// own has no account of its own: it acts for no named account, the overflow uid's included,
// only for the server asked for as such (errno EPERM). The platform's log says why once,
// with the remedy.
bool mayActFor(const Account& a);
// The server's effective uid: read as the library loads, again in a forked child, and where
// the system refuses a root server the groups of a switch (a process that took another uid
// for good is served as that uid from then on).
uid_t serverUid();
// Whether a server running as root acts for the account under the account's identity: not
// for root, nor for a server that is not root.
bool actsForOther(const Account& a);
// The mode a file made or written for the account may keep: a server running as root for
// another account drops the setuid and setgid bits, as the system drops them for a writer
// without that privilege.
mode_t keptMode(const Account& a, mode_t mode);
// Drops those bits from the file `fd` holds, of status `st`, when the account may not keep
// them and the system does not drop them itself (at the write into a file of another's,
// under the account's identity): false, errno set, when that failed.
bool dropPrivilegeBits(const Account& a, int fd, const struct stat& st);

}  // namespace plt

#endif
