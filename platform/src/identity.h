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
// while the object lives, when the calling thread is root and the account is another
// (actFor): its uid, its primary group and its groups, set on this thread alone, so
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
  // False, errno set, when the identity could not be taken or the thread may not act for
  // the account (actFor): the call then acts in nothing (the one before is in force again).
  bool ok() const { return ok_; }
  // Whether the identity was refused: the server may not act for the account, or the system
  // refused a part of the switch. The call answers as one whose walk the system refused.
  bool refused() const { return !ok_ && (err_ == EACCES || err_ == EPERM); }
  // The account the object was made for: what a walk under it judges.
  const Account& account() const { return *account_; }
  // Whether the identity in force is another account's, not the server's own: what is made
  // under it never keeps the setuid and setgid bits, and the way to a host root is judged as
  // the account's.
  bool other() const { return other_; }

 private:
  const Account* account_ = nullptr;  // the account asked for; null the server
  const Account* before_ = nullptr;  // the account acted for before; null the server
  bool switched_ = false;
  bool other_ = false;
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
// How the calling thread acts for an account: refused, as the thread is (the server's own
// account, root's, or for a server that is not root its own uid's), or under the account's
// identity (a root thread for another account).
enum class Acting { kRefused, kAsThreadIs, kAsAccount };
// Judges the calling thread as it is now, its real, effective and saved uids read at every
// call for a named account (each thread of the process has its own, and none is kept for
// later); the server's own account is served as the thread is, unasked. Where the three
// are one uid the server is that uid: root acts for accounts unless the system keeps its
// capabilities across a change of uid (the secure bit no-setuid-fixup, read as the library
// loads: errno EPERM), and any other uid for its own alone (errno EACCES). Where they differ,
// the thread took another uid for a moment and acts for no named account while it lasts
// (errno EPERM). A server whose user namespace maps no uid of its own has no account of its
// own: it acts for no named account, the overflow uid's included (errno EPERM). The
// platform's log says why once, each reason in a line of its own, with the remedy.
Acting actFor(const Account& a);
// What the library read of the server's user namespace as it loaded: whether its map holds
// every uid, as the initial namespace's does; where it does not, every uid it does not map
// reads as the overflow uid, and a peer that reads so is no one the server can tell apart.
bool mapsEveryUid();
uid_t overflowUid();
// The mode a file made or written under the identity `as` may keep: one made for another
// account drops the setuid and setgid bits, as the system drops them for a writer without
// that privilege.
mode_t keptMode(const AsAccount& as, mode_t mode);
// Drops those bits from the file `fd` holds, of status `st`, when the account may not keep
// them and the system does not drop them itself (at the write into a file of another's,
// under the account's identity): false, errno set, when that failed.
bool dropPrivilegeBits(const AsAccount& as, int fd, const struct stat& st);

}  // namespace plt

#endif
