// The walk beneath a host root's descriptor, and the account's rights judged on what it
// holds: the entry it reaches, the walks of the calls that change an entry and of the files
// a call reads or writes, and the access codes answered from owner, group and mode bits.
// Private to the platform library.
#ifndef PLT_SRC_WALK_H
#define PLT_SRC_WALK_H

#include <sys/stat.h>
#include <sys/types.h>

#include <string>
#include <vector>

#include "hosts.h"
#include "identity.h"

namespace plt {

// An entry below a host's root as a walk beneath a descriptor of the root reaches it: the
// directory that holds it, opened beneath the root, and its name there ("." for the root
// itself). Each part of the path is opened from the directory before it without following
// it; a link is read and its target walked in its place, again beneath the root (an
// absolute target from the root, when it names a place below it as the machine would), at
// most 40 links. A link swapped in anywhere on the way at any moment thus leads nowhere
// out of the root: the walk follows it below the root or refuses. Work on the entry goes
// through the *at calls on dir() and name(), never through the path's name.
class Beneath {
 public:
  Beneath() = default;
  ~Beneath();
  Beneath(const Beneath&) = delete;
  Beneath& operator=(const Beneath&) = delete;
  // False, errno set, when a directory on the way is missing (ENOENT) or none (ENOTDIR),
  // a link leads out of the root (EXDEV), or too many links are on the way (ELOOP). The
  // last part may be missing; a link there is followed only with `followLast`.
  // With `passed`, the status of every directory the walk went through below the root,
  // in its order, is added to it (the last part's own is not).
  // The walk is made under the identity in force, `as`: it is given so that no walk is made
  // for an account whose identity was not taken.
  bool reach(const HostInfo& h, const AsAccount& as, const std::string& local, bool followLast,
             std::vector<struct stat>* passed = nullptr);
  int dir() const { return dir_; }
  // Whether the path named a directory ("a/"): the walk refused anything else there
  // (ENOTDIR), and nothing but a directory may be made in its place.
  bool dirOnly() const { return dirOnly_; }
  // Whether the walk followed a link at the last part to reach the entry.
  bool followedLast() const { return followedLast_; }
  // Whether the walk looked for the entry and found nothing there.
  bool missing() const { return missing_; }
  const char* name() const { return name_.c_str(); }
  // The entry's status as the walk saw it, when it looked at it (null when it did not, or
  // found nothing there): what is there now may differ, as for any status.
  const struct stat* seen() const { return known_ ? &seen_ : nullptr; }
  // The status of the directory held, as the walk opened it, when the walk passed it on the
  // way (null else: the root, the kernel's one step): the directory on the descriptor.
  const struct stat* dirSeen() const { return dirKnown_ ? &dirSeen_ : nullptr; }

 private:
  int dir_ = -1;
  std::string name_;
  struct stat seen_{};
  struct stat dirSeen_{};
  bool known_ = false;
  bool dirKnown_ = false;
  bool dirOnly_ = false;
  bool followedLast_ = false;
  bool missing_ = false;
};

// The file `local` opened with `flags` (O_CLOEXEC and O_NOFOLLOW added), every link on the
// way and at its end followed beneath the root; -1 with errno. A link that appears at the
// last part between the walk and the open is walked again. `at`, when given, holds the
// entry that was opened (so that a write can remove what it made). Opened for reading or
// writing, it is a plain file or refused (EINVAL), and the open never waits for a peer.
int openBeneath(const HostInfo& h, const AsAccount& as, const std::string& local, int flags, mode_t mode = 0,
                Beneath* at = nullptr);
// The file status of `local`, its last link followed or not, reached beneath the root:
// 0, or -1 with errno.
int statBeneath(const HostInfo& h, const AsAccount& as, const std::string& local, struct stat* st, bool follow = true);
// Whether `local` walked again beneath the root still ends in the directory `dir` holds (the
// same device and inode): false once that directory was moved away or another stands
// under its name, so that nothing is put into a directory no longer where it was asked.
// False too when the walk could not be made (errno tells: outOfDescriptors() for want of
// descriptors, when the directory may well be where it was). It walks under the identity in
// force, and is judged for the account `a`: a way through a directory the account may not
// search answers false (errno 0) whatever it reaches, so that nothing in such a directory
// changes the answer.
bool stillLeadsTo(const HostInfo& h, const AsAccount& inForce, const Account& a, const std::string& local, int dir);

// The walk of a call that makes, writes, removes, renames or replaces an entry for an
// account: the directory it acts in is reached once, part by part beneath the root, and the
// account's rights are judged on what that walk holds (the search right of every directory
// it passed below the root, the write right of the directory held, the sticky rule there),
// never by walking the name again: a link on the way flipped meanwhile may make the call act
// in either directory, but only where the account may. The host root's own name is judged
// as the root's parent names it.
class ChangeWalk {
 public:
  // `at` receives the walk (the walk's own when null); it must outlive the object.
  explicit ChangeWalk(Beneath* at = nullptr) : at_(at ? at : &own_) {}
  ChangeWalk(const ChangeWalk&) = delete;
  ChangeWalk& operator=(const ChangeWalk&) = delete;
  // As Beneath::reach, its last part followed with `followLast`, for the account whose
  // identity `as` holds (`h`, `as` must outlive the object): false, errno set, when it could
  // not reach the directory.
  bool reach(const HostInfo& h, const AsAccount& as, const std::string& local, bool followLast = false);
  Beneath& at() { return *at_; }
  // Whether the account may make entries in the directory held: 0 yes; 13 a directory
  // passed on the way denies the search, or the one held the write; 2 the walk reached no
  // directory (missing on the way, a file named as one, a link out of the root or a loop);
  // kOutOfDescriptors.
  int makeCode() const;
  // As makeCode, and for the entry under the name in the directory held (its link not
  // followed), when one is there, whether the account may remove, rename or replace it
  // (13 in a sticky directory: see replaceCode).
  int changeCode() const;
  // Whether the walk was refused on the way (a directory passed denies the account the
  // search, or the system refused the walk): nothing of the entry is to be told then.
  bool refused() const { return denied_ || (!reached_ && (err_ == EACCES || err_ == EPERM)); }

 private:
  int judge(bool entry) const;
  Beneath own_;
  Beneath* at_;
  const HostInfo* h_ = nullptr;
  const AsAccount* as_ = nullptr;
  const Account* a_ = nullptr;
  std::string local_;
  bool reached_ = false;
  bool denied_ = false;  // a directory passed denies the account the search
  int err_ = 0;  // why the walk could not reach the directory
};

// A fresh name beside others that no one can take in advance: `prefix` and twelve hex
// digits drawn from the system's random source (48 bits). False, errno set, when the source
// failed: no name is made up without it.
bool freshName(const char* prefix, std::string* name);
// How often a caller draws again a fresh name it finds taken.
constexpr int kFreshNameTries = 100;
// Tells the tests' seam (seams.h) that `name` was just made in `dir` for an account.
void madeForAccount(int dir, const char* name);

// One file of a file operation walked once beneath the root, as accessCode walks it: the
// search right of every directory on the way, the entry and its status. The read, write and
// self-copy checks and the open are answered from that walk, so that a copy reaches each of
// its files once; the open walks again only for a link put at the entry since.
class WalkedFile {
 public:
  // The first call walks, for the account whose identity `as` holds (`h`, `as` must outlive
  // the object); later ones give its answer:
  // 0 when every directory on the way grants search and the entry is there, else as
  // accessCode (2, 13, 20, kOutOfDescriptors).
  int walk(const HostInfo& h, const AsAccount& as, const std::string& local);
  // The entry's status as the walk saw it, its links followed; null when nothing is there.
  const struct stat* status() const { return there_ ? &st_ : nullptr; }
  // As accessCode and dirWriteCode, from the walk.
  int accessCode(int mode) const;
  int dirWriteCode() const;
  // As openBeneath, from the walk's directory; `entry()` then holds what was opened.
  int open(int flags, mode_t mode = 0);
  // The file opened to be written for the account in the directory the walk holds, never by
  // a walk of the name again: emptied (`append` false) or to be appended to. Where the walk
  // saw no file, one is made new (*made true; none is made for `append`) under the identity
  // in force; a file that stands there now and is not the one the walk judged is
  // judged on its own descriptor before anything of it changes. A file written for another
  // account by a server running as root loses its setuid and setgid bits. -1 with errno
  // (EACCES for a right the account lacks, ELOOP for a link put under the name since).
  int openToWrite(bool append, bool* made);
  Beneath& entry() { return b_; }

 private:
  const HostInfo* h_ = nullptr;
  const AsAccount* as_ = nullptr;
  const Account* a_ = nullptr;
  std::string local_;
  Beneath b_;
  struct stat st_{};
  int code_ = 2;
  bool walked_ = false, reached_ = false, there_ = false, opened_ = false;
};

// An entry as a walk beneath the root looks at it once: what stands under its name (its
// last part followed or not), where that leads with every link followed beneath the root,
// the access code for a mode there (as accessCode), and the directory that holds it (its
// device, inode and the entry's name there; none for a missing entry).
struct LookedEntry {
  enum Kind { kMissing, kFile, kDirectory, kLink };
  Kind kind = kMissing;
  Kind leadsTo = kMissing;  // a link that dangles, leaves the root or loops leads to nothing
  int code = -1;
  dev_t dirDev = 0;
  ino_t dirIno = 0;
  std::string name;
  dev_t dev = 0;  // the entry's own (a link's with `followLast` false)
  ino_t ino = 0;
  bool ownFile = false;  // a plain file that the account's uid owns
};
// 0 when the entry was looked at (missing included); 2 when a directory on the way is
// missing; else why the walk could not look (13 a search denied, 20 a file named as a
// directory, kOutOfDescriptors also for the follow of a link there, or EXDEV, ELOOP: a
// link on the way leads out or loops).
int lookEntry(const HostInfo& h, const AsAccount& as, const std::string& local, int mode, bool followLast,
              LookedEntry* out);

// 0 granted, 2 missing, 13 denied, 20 a file named as a directory ("f.txt/"),
// kOutOfDescriptors for `mode` (PLT_OS_* bits) on the local path, checking
// the search right of every directory below the host's root on the way to the path (those
// a link on the way leads through included).
int accessCode(const HostInfo& h, const AsAccount& as, const std::string& local, int mode);
// Whether the account may create or remove entries of the directory holding `local`, and
// remove, rename or replace the entry `local` itself when it is there (its last link not
// followed): 0 yes, 2 the directory is missing, 13 denied (in a directory with the sticky
// bit also for an entry the account may not replace there: see replaceCode),
// kOutOfDescriptors.
int dirWriteCode(const HostInfo& h, const AsAccount& as, const std::string& local);
// As dirWriteCode, without asking about an entry already under the name: for a call that
// judges that entry itself.
int dirMakeCode(const HostInfo& h, const AsAccount& as, const std::string& local);
// The sticky directory's part of that answer for the entry `name` of the directory `dir`
// (held open), or for an entry of status `entry` there: 0 the account may remove, rename
// or replace it (or nothing is there), 13 not. As the system's rule has it, the account
// may when its user owns the entry or the directory, or is root.
int replaceCode(const Account& a, int dir, const char* name);
int replaceCode(const Account& a, int dir, const struct stat& entry);

}  // namespace plt

#endif
