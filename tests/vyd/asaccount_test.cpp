// A server running as root acts for another account under the account's own file-system
// identity, so that the system judges every act as the account's beside the platform's own
// judging of the mode bits: the way to the host root, the root and each part below it, an
// entry found under a walked name, and what an ACL denies that the mode bits grant. What is
// made for the account is the account's own, whatever the order of its groups. One table,
// each row laid in the same frame: the host "s", whose way "nobody" may search.
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "platform/src/seams.h"
#include "plt/ft.h"
#include "plt/os.h"
#include "plt/osdir.h"
#include "plt/plt.h"
#include "plt/set.h"
#include "support/plthome.h"
#include "support/testfiles.h"
#include "vyd/vydutil/x7Funcs.h"

namespace {

namespace fs = std::filesystem;
using plttest::slurp;
using plttest::spit;

constexpr uid_t kThird = 4242;  // neither "nobody" nor the server
const char kSecret[] = "the third's secret";

struct stat lstatOf(const std::string& path) {
  struct stat st{};
  if (lstat(path.c_str(), &st) != 0) st.st_ino = 0;
  return st;
}

bool there(const std::string& path) { return lstatOf(path).st_ino != 0; }

std::vector<std::string> namesIn(const std::string& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string shown(const std::vector<std::string>& v) {
  std::string s = "{";
  for (const std::string& e : v) s += " " + e;
  return s + " }";
}

// The strings of a set, which is destroyed.
std::vector<std::string> taken(SetOfStrings* set) {
  std::vector<std::string> v;
  for (int i = 0, n = low_set_size(*set); i < n; ++i)
    if (const char* s = low_set_get_str(*set, i)) v.emplace_back(s);
  low_set_destroy(set);
  return v;
}

bool holds(const std::vector<std::string>& v, const std::string& part) {
  return std::any_of(v.begin(), v.end(), [&](const std::string& s) { return s.find(part) != std::string::npos; });
}

// The calls of the rows, for "nobody" on host `host`: each answers the transfer status, or
// for the os calls their status, with what they handed over.
ftStatus_t readAs(const char* host, const std::string& path, std::vector<std::string>* lines) {
  SetOfStrings set = nullptr;
  ftStatus_t ft = -1;
  const PLTstatus s = ftReadStringSet(host, "nobody", path.c_str(), &set, &ft);
  *lines = taken(&set);
  return s ? -1 : ft;
}

ftStatus_t writeAs(const char* host, const std::string& path) {
  SetOfStrings set = low_set_create_str(1);
  low_set_add_str(set, "nobody's line");
  ftStatus_t ft = -1;
  const PLTstatus s = ftWriteStringSet(host, "nobody", path.c_str(), set, &ft);
  low_set_destroy(&set);
  return s ? -1 : ft;
}

ftStatus_t copyAs(const std::string& from, const std::string& to) {
  ftStatus_t ft = -1;
  const PLTstatus s = ftTransferAsBinary("s", "nobody", from.c_str(), "s", "nobody", to.c_str(), &ft);
  return s ? -1 : ft;
}

PLTstatus listAs(const char* host, const std::string& dir, std::vector<std::string>* names) {
  SetOfStrings set = nullptr;
  const PLTstatus s = osGetDirContents(host, "nobody", dir.c_str(), &set);
  *names = taken(&set);
  return s;
}

// The POSIX ACL of `mode` with the entry user:`user`:`perm`, as the system keeps it in
// "system.posix_acl_access": a version, then tag, permission and id of each entry (little
// endian), ordered by tag. The mask is the mode's group bits, so that the mode stays as it
// is: only the account's entry says otherwise. False, errno set, when it cannot be set.
bool setUserAcl(const std::string& path, mode_t mode, uid_t user, unsigned perm) {
  std::string acl;
  auto put = [&acl](uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) acl += static_cast<char>((v >> (8 * i)) & 0xff);
  };
  const uint32_t kNoId = 0xffffffff;
  const struct {
    uint16_t tag;
    unsigned perm;
    uint32_t id;
  } entries[] = {
      {0x01, (mode >> 6) & 7u, kNoId},  // the owner
      {0x02, perm, user},               // the account
      {0x04, (mode >> 3) & 7u, kNoId},  // the owning group
      {0x10, (mode >> 3) & 7u, kNoId},  // the mask
      {0x20, mode & 7u, kNoId},         // everyone else
  };
  put(2, 4);
  for (const auto& e : entries) {
    put(e.tag, 2);
    put(e.perm, 2);
    put(e.id, 4);
  }
  return setxattr(path.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) == 0;
}

// An account of the machine's tables, neither root nor nobody, whose primary group is above
// one of its other groups: the system keeps the groups set for it in an order of its own.
struct TableAccount {
  std::string name;
  uid_t uid = 0;
  gid_t gid = 0;
  gid_t lower = 0;  // the other group below the primary one
};

bool accountWithALowerGroup(TableAccount* out) {
  std::vector<TableAccount> accounts;
  setpwent();
  while (const passwd* pw = getpwent())
    if (pw->pw_uid != 0 && std::strcmp(pw->pw_name, "nobody") != 0)
      accounts.push_back({pw->pw_name, pw->pw_uid, pw->pw_gid, 0});
  endpwent();
  for (TableAccount& a : accounts) {
    int n = 64;
    std::vector<gid_t> groups(n);
    if (getgrouplist(a.name.c_str(), a.gid, groups.data(), &n) < 0) {
      groups.resize(n);
      if (getgrouplist(a.name.c_str(), a.gid, groups.data(), &n) < 0) continue;
    }
    groups.resize(n);
    for (gid_t g : groups)
      if (g < a.gid) {
        a.lower = g;
        *out = a;
        return true;
      }
  }
  return false;
}

// The frame every row is laid in: host "s" at hosts/s of the home, the account's way to it
// opened as a site opens it (mode 0711 on the home, hosts/ and the root), the source
// "/src/m.txt" everyone may read, and "/mine", nobody's own. Host "u" is declared at
// hosts/u/proj/root, for the row that lays it.
class AsAccountFrame : public plttest::PltHomeTest {
 public:
  // A directory or a file of the machine, of `owner` and `group`, with the mode `mode`.
  void make(const std::string& local, uid_t owner, gid_t group, mode_t mode) {
    fs::create_directories(local);
    ASSERT_EQ(chown(local.c_str(), owner, group), 0) << local;
    ASSERT_EQ(chmod(local.c_str(), mode), 0) << local;
  }
  void file(const std::string& local, const std::string& text, uid_t owner, gid_t group, mode_t mode) {
    spit(local, text);
    ASSERT_EQ(chown(local.c_str(), owner, group), 0) << local;
    ASSERT_EQ(chmod(local.c_str(), mode), 0) << local;
  }
  std::string root_, hosts_;
  uid_t nobody_ = 0;
  gid_t nobodyGid_ = 0;

 protected:
  bool openInSetUp() const override { return false; }
  void SetUp() override {
    PltHomeTest::SetUp();
    if (geteuid() != 0) GTEST_SKIP() << "an account's identity is taken, and its entries made by chown, only by root";
    const passwd* pw = getpwnam("nobody");
    if (!pw) GTEST_SKIP() << "no account \"nobody\" on this machine";
    nobody_ = pw->pw_uid;
    nobodyGid_ = pw->pw_gid;
    hosts_ = dir_ + "/hosts";
    root_ = hosts_ + "/s";
    spit(root_ + "/src/m.txt", "new model");
    chmod((root_ + "/src").c_str(), 0755);
    make(root_ + "/mine", nobody_, nobodyGid_, 0755);
    for (const std::string& d : {dir_, hosts_, root_}) chmod(d.c_str(), 0711);
    addConfig("[host s]\nPLT_HOST_ROOT=" + root_ + "\nPLT_HOST_OSTYPE=UNIX\n");
    addConfig("[host u]\nPLT_HOST_ROOT=" + hosts_ + "/u/proj/root\nPLT_HOST_OSTYPE=UNIX\n");
    openHome();
    ASSERT_EQ(smSetSession(nullptr, "s", "local"), 0);
  }
  void TearDown() override {
    plt::setWalkHook(nullptr, nullptr);
    plt::setLetGoHook(nullptr, nullptr);
    PltHomeTest::TearDown();
  }
};

// ---- 1. An entry of the third's exchanged under the walked name at the walk seam.

// Exchanges two entries once, at the first walk of `at` that is judged.
struct Exchange {
  std::string at, a, b;
  bool done = false;
};

void exchangeAtWalk(const char* local, void* data) {
  auto* x = static_cast<Exchange*>(data);
  if (x->done || x->at != local) return;
  x->done = renameat2(AT_FDCWD, x->a.c_str(), AT_FDCWD, x->b.c_str(), RENAME_EXCHANGE) == 0;
  if (!x->done) std::perror("renameat2");
}

// In "/mixed", root's and not sticky, that everyone may write: nobody's "a.txt" and its
// directory "ndir" beside the third's "secret.txt" (0600) and "sdir" (0700). Each call for
// nobody walks nobody's entry, finds the third's under its name once the walk was judged,
// and is refused: nothing of the third's handed over, the secret as it was. Unexchanged,
// each call does what it asks. Either judging alone refuses it: the platform judges the
// entry it opened, which is not the walked one, and the system refuses the account the
// third's entry.
void exchangedUnderTheWalkedName(AsAccountFrame& f) {
  const std::string mixed = f.root_ + "/mixed";
  f.make(mixed, 0, 0, 0777);
  f.file(mixed + "/secret.txt", std::string(kSecret) + "\n", kThird, kThird, 0600);
  f.make(mixed + "/sdir", kThird, kThird, 0700);
  f.file(mixed + "/sdir/hidden.txt", kSecret, kThird, kThird, 0600);
  f.file(mixed + "/a.txt", "nobody's line\n", f.nobody_, f.nobodyGid_, 0644);
  f.make(mixed + "/ndir", f.nobody_, f.nobodyGid_, 0755);
  f.file(mixed + "/ndir/mine.txt", "nobody's", f.nobody_, f.nobodyGid_, 0644);
  const struct {
    const char* name;
    const char* walked;  // nobody's entry, exchanged with the third's
    const char* third;
    // Empty when the call did as it asked with what is nobody's; else what was wrong.
    std::string (*call)(const std::string& mine);
  } calls[] = {
      {"ftReadStringSet", "a.txt", "secret.txt",
       [](const std::string&) -> std::string {
         std::vector<std::string> lines;
         const ftStatus_t ft = readAs("s", "/mixed/a.txt", &lines);
         if (holds(lines, kSecret)) return "the third's lines handed over: " + shown(lines);
         if (ft != 0) return "refused (ft " + std::to_string(ft) + ")";
         return lines == std::vector<std::string>{"nobody's line"} ? "" : "read " + shown(lines);
       }},
      {"ftTransferAsBinary", "a.txt", "secret.txt",
       [](const std::string& mine) -> std::string {
         std::error_code ec;
         fs::remove(mine + "/out.txt", ec);
         const ftStatus_t ft = copyAs("/mixed/a.txt", "/mine/out.txt");
         const std::string out = slurp(mine + "/out.txt");
         if (out.find(kSecret) != std::string::npos) return "the third's bytes copied into nobody's target";
         if (ft != 0) return "refused (ft " + std::to_string(ft) + ")";
         return out == "nobody's line\n" ? "" : "copied \"" + out + "\"";
       }},
      {"x7CopyWorklocDir", "a.txt", "secret.txt",
       [](const std::string& mine) -> std::string {
         std::error_code ec;
         fs::remove(mine + "/copy.txt", ec);
         integer mfail = 0;
         const PLTstatus s =
             x7CopyWorklocDir("s", "nobody", "s", "nobody", "/mixed/a.txt", "/mine/copy.txt", nullptr, 0, &mfail);
         const std::string out = slurp(mine + "/copy.txt");
         if (out.find(kSecret) != std::string::npos) return "the third's bytes copied into nobody's target";
         if (s != 0 || mfail != 0)
           return "refused (status " + std::to_string(s) + ", mfail " + std::to_string(mfail) + ")";
         return out == "nobody's line\n" ? "" : "copied \"" + out + "\"";
       }},
      {"osGetDirContents", "ndir", "sdir",
       [](const std::string&) -> std::string {
         std::vector<std::string> names;
         const PLTstatus s = listAs("s", "/mixed/ndir", &names);
         if (holds(names, "hidden.txt")) return "the third's names handed over: " + shown(names);
         if (s != 0) return "refused (status " + std::to_string(s) + ")";
         return names == std::vector<std::string>{"/mixed/ndir/mine.txt"} ? "" : "listed " + shown(names);
       }},
  };
  const struct stat secret = lstatOf(mixed + "/secret.txt");
  for (const auto& c : calls) {
    EXPECT_EQ(c.call(f.root_ + "/mine"), "") << c.name << " unexchanged: nobody's own entry is to be reached";
    Exchange x{mixed + "/" + c.walked, mixed + "/" + c.walked, mixed + "/" + c.third};
    plt::setWalkHook(exchangeAtWalk, &x);
    const std::string answer = c.call(f.root_ + "/mine");
    plt::setWalkHook(nullptr, nullptr);
    EXPECT_TRUE(x.done) << c.name << ": the exchange was never made at the walk of " << c.walked;
    if (x.done) renameat2(AT_FDCWD, x.a.c_str(), AT_FDCWD, x.b.c_str(), RENAME_EXCHANGE);  // each name home again
    EXPECT_EQ(answer.rfind("refused", 0), 0u)
        << c.name << " on " << c.walked << " exchanged with the third's " << c.third << ": " << answer;
    const struct stat now = lstatOf(mixed + "/secret.txt");
    EXPECT_TRUE(now.st_ino == secret.st_ino && now.st_uid == kThird && (now.st_mode & 07777) == 0600 &&
                slurp(mixed + "/secret.txt") == std::string(kSecret) + "\n")
        << c.name << ": the third's secret.txt was changed";
    EXPECT_EQ(namesIn(mixed + "/sdir"), std::vector<std::string>{"hidden.txt"})
        << c.name << ": the third's sdir changed";
  }
}

// ---- 2. A directory the walk let go, and another under its name when the walk comes back.

// "/share/a1/.../a10", root's and searchable by all, with the link "a10/L" nine levels
// back up to "a1/pub": the walk holds only the last 8 directories open, and comes back to
// a1 by the ".." of a2 or, where that is no longer a1, by the names from the root. Beside
// a1 stands "alt", another directory with its own "pub"; both "pub" everyone may write.
// Where the walk lets a2 go, another process (the seam) moves a2 out of a1 and puts alt
// under a1's name: the walk that comes back finds alt under a1's name.
struct Mover {
  std::string share;
  bool armed = false, moved = false;
  void move() {
    rename((share + "/a1/a2").c_str(), (share + "/a2.aside").c_str());
    renameat2(AT_FDCWD, (share + "/a1").c_str(), AT_FDCWD, (share + "/alt").c_str(), RENAME_EXCHANGE);
    moved = true;
  }
  void putBack() {
    if (!moved) return;
    renameat2(AT_FDCWD, (share + "/a1").c_str(), AT_FDCWD, (share + "/alt").c_str(), RENAME_EXCHANGE);
    rename((share + "/a2.aside").c_str(), (share + "/a1/a2").c_str());
    moved = false;
  }
};

// With alt searchable by nobody only the walk's own refusal keeps the file out of alt's
// "pub": the system would let nobody make it there. With alt root's 0700 the system refuses
// nobody the search too. Either way nothing is made in alt, nor in a1's "pub", and the call
// is refused: the walk came back to another directory than the one it passed.
void aDirectoryLetGoIsNotAnotherWhenTheWalkComesBack(AsAccountFrame& f) {
  const std::string share = f.root_ + "/share";
  std::string deep = share, path = "/share";
  for (int i = 1; i <= 10; ++i) {
    deep += "/a" + std::to_string(i);
    path += "/a" + std::to_string(i);
  }
  fs::create_directories(deep);
  for (std::string d = deep; d.size() >= share.size(); d = fs::path(d).parent_path().string()) chmod(d.c_str(), 0755);
  ASSERT_EQ(symlink("../../../../../../../../../pub", (deep + "/L").c_str()), 0);
  f.make(share + "/a1/pub", 0, 0, 0777);
  f.make(share + "/alt/pub", 0, 0, 0777);
  // Each "pub" held by its descriptor, wherever the seam has moved it.
  const int a1Pub = open((share + "/a1/pub").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  const int altPub = open((share + "/alt/pub").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(a1Pub, 0);
  ASSERT_GE(altPub, 0);
  ASSERT_EQ(osCreateFile("s", "nobody", (path + "/L/unmoved").c_str(), 0644), 0) << "unmoved, nothing is made through the link";
  ASSERT_TRUE(there(share + "/a1/pub/unmoved")) << "the link does not lead into a1/pub";
  Mover mover;
  mover.share = share;
  plt::setLetGoHook(
      [](const char* name, void* data) {
        auto* m = static_cast<Mover*>(data);
        if (m->armed && std::strcmp(name, "a2") == 0) {
          m->armed = false;
          m->move();
        }
      },
      &mover);
  for (const char* altMode : {"0755", "0700"}) {
    chmod((share + "/alt").c_str(), static_cast<mode_t>(std::stoul(altMode, nullptr, 8)));
    for (const bool write : {false, true}) {
      const std::string call = write ? "ftWriteStringSet" : "osCreateFile";
      SCOPED_TRACE(call + ", alt of mode " + altMode);
      const std::string name = std::string("x") + altMode + (write ? "w" : "c");
      mover.armed = true;
      const int answer = write ? static_cast<int>(writeAs("s", path + "/L/" + name))
                               : static_cast<int>(osCreateFile("s", "nobody", (path + "/L/" + name).c_str(), 0644));
      const bool moved = mover.moved;
      mover.putBack();
      EXPECT_TRUE(moved) << "the walk never let a2 go";
      struct stat st{};
      EXPECT_NE(fstatat(altPub, name.c_str(), &st, AT_SYMLINK_NOFOLLOW), 0)
          << "made in alt/pub, a directory the walk never passed";
      EXPECT_NE(fstatat(a1Pub, name.c_str(), &st, AT_SYMLINK_NOFOLLOW), 0) << "made in a1/pub, which the walk lost";
      EXPECT_NE(answer, 0) << "a walk that came back to another directory went on";
      EXPECT_NE(answer, write ? 2 : PLT_ERR_NOTFOUND) << "refused as missing";
    }
  }
  plt::setLetGoHook(nullptr, nullptr);
  close(a1Pub);
  close(altPub);
}

// ---- 3. The host root itself root's 0700.

// "/open" below the root everyone may write, holding "r.txt" everyone may read: with the
// root's mode 0711 nobody reads, makes and writes there; with 0700 nothing.
void aRootClosedToTheAccount(AsAccountFrame& f) {
  const std::string openDir = f.root_ + "/open";
  f.make(openDir, 0, 0, 0777);
  f.file(openDir + "/r.txt", "root's line\n", 0, 0, 0644);
  for (const mode_t mode : {0711, 0700}) {
    const bool closed = mode == 0700;
    const std::string what = closed ? "below the root of mode 0700" : "below the root of mode 0711";
    chmod(f.root_.c_str(), mode);
    const std::string made = closed ? "made.txt" : "made0711.txt", written = closed ? "w.txt" : "w0711.txt";
    const PLTstatus created = osCreateFile("s", "nobody", ("/open/" + made).c_str(), 0644);
    std::vector<std::string> lines;
    const ftStatus_t read = readAs("s", "/open/r.txt", &lines);
    const ftStatus_t wrote = writeAs("s", "/open/" + written);
    if (!closed) {
      EXPECT_EQ(created, 0) << "osCreateFile " << what;
      EXPECT_EQ(read, 0) << "ftReadStringSet " << what;
      EXPECT_EQ(wrote, 0) << "ftWriteStringSet " << what;
      continue;
    }
    EXPECT_NE(created, 0) << "osCreateFile " << what << " was let through";
    EXPECT_FALSE(there(openDir + "/" + made)) << "osCreateFile made a file " << what;
    EXPECT_NE(read, 0) << "ftReadStringSet " << what << " was let through: " << shown(lines);
    EXPECT_TRUE(lines.empty()) << "ftReadStringSet handed lines " << what << ": " << shown(lines);
    EXPECT_NE(wrote, 0) << "ftWriteStringSet " << what << " was let through";
    EXPECT_FALSE(there(openDir + "/" + written)) << "ftWriteStringSet made a file " << what;
  }
}

// ---- 4. The account's link on the way to the root.

// Host "u" at hosts/u/proj/root: "u" is nobody's, "proj" nobody's link to "locked", root's,
// which holds the root. With "locked" of mode 0711 nobody reads "/r.txt", lists "/d" and
// writes into "/open"; with 0700 nothing, though the link on the way is its own.
void theAccountsLinkAboveTheRoot(AsAccountFrame& f) {
  const std::string locked = f.hosts_ + "/locked", root = locked + "/root";
  f.make(f.hosts_ + "/u", f.nobody_, f.nobodyGid_, 0755);
  ASSERT_EQ(symlink("../locked", (f.hosts_ + "/u/proj").c_str()), 0);
  ASSERT_EQ(lchown((f.hosts_ + "/u/proj").c_str(), f.nobody_, f.nobodyGid_), 0);
  f.make(root + "/d", 0, 0, 0755);
  f.file(root + "/d/e.txt", "root's", 0, 0, 0644);
  f.make(root + "/open", 0, 0, 0777);
  f.file(root + "/r.txt", "root's line\n", 0, 0, 0644);
  chmod(root.c_str(), 0711);
  for (const mode_t mode : {0711, 0700}) {
    const bool closed = mode == 0700;
    const std::string what = closed ? "through nobody's link to a directory of mode 0700"
                                    : "through nobody's link to a directory of mode 0711";
    chmod(locked.c_str(), mode);
    const std::string written = closed ? "w.txt" : "w0711.txt";
    std::vector<std::string> lines, names;
    const ftStatus_t read = readAs("u", "/r.txt", &lines);
    const PLTstatus listed = listAs("u", "/d", &names);
    const ftStatus_t wrote = writeAs("u", "/open/" + written);
    if (!closed) {
      EXPECT_EQ(read, 0) << "ftReadStringSet " << what;
      EXPECT_EQ(listed, 0) << "osGetDirContents " << what;
      EXPECT_EQ(wrote, 0) << "ftWriteStringSet " << what;
      continue;
    }
    EXPECT_NE(read, 0) << "ftReadStringSet " << what << " was let through";
    EXPECT_TRUE(lines.empty()) << "ftReadStringSet handed lines " << what << ": " << shown(lines);
    EXPECT_NE(listed, 0) << "osGetDirContents " << what << " was let through";
    EXPECT_TRUE(names.empty()) << "osGetDirContents handed names " << what << ": " << shown(names);
    EXPECT_NE(wrote, 0) << "ftWriteStringSet " << what << " was let through";
    EXPECT_FALSE(there(root + "/open/" + written)) << "ftWriteStringSet made a file " << what;
  }
}

// ---- 5. An ACL that denies what the mode bits grant.

// "/acl", root's 1777, with the entry user:nobody:r-x: nobody makes and writes nothing
// there. "/deny", root's 0755, with user:nobody:---: nobody reads nothing of its "r.txt"
// (everyone's to read) and lists nothing. The mode bits grant all of it, and so do the
// calls before the ACLs are set.
void anAclThatDeniesTheAccount(AsAccountFrame& f) {
  const std::string acl = f.root_ + "/acl", deny = f.root_ + "/deny";
  f.make(acl, 0, 0, 01777);
  f.make(deny, 0, 0, 0755);
  f.file(deny + "/r.txt", "root's line\n", 0, 0, 0644);
  for (const bool withAcl : {false, true}) {
    if (withAcl) {
      if (!setUserAcl(acl, 01777, f.nobody_, 5) || !setUserAcl(deny, 0755, f.nobody_, 0)) {
        if (errno == EOPNOTSUPP) GTEST_SKIP() << "the file system of the home keeps no ACLs";
        FAIL() << "the ACL could not be set: " << std::strerror(errno);
      }
      ASSERT_EQ(lstatOf(acl).st_mode & 07777, 01777u) << "the mode bits grant nobody the write";
      ASSERT_EQ(lstatOf(deny).st_mode & 07777, 0755u) << "the mode bits grant nobody the read";
    }
    const std::string what = withAcl ? " where the ACL denies nobody" : " before the ACL is set";
    const std::string made = withAcl ? "made.txt" : "made.before", written = withAcl ? "w.txt" : "w.before";
    const PLTstatus created = osCreateFile("s", "nobody", ("/acl/" + made).c_str(), 0644);
    const ftStatus_t wrote = writeAs("s", "/acl/" + written);
    std::vector<std::string> lines, names;
    const ftStatus_t read = readAs("s", "/deny/r.txt", &lines);
    const PLTstatus listed = listAs("s", "/deny", &names);
    if (!withAcl) {
      EXPECT_EQ(created, 0) << "osCreateFile" << what;
      EXPECT_EQ(wrote, 0) << "ftWriteStringSet" << what;
      EXPECT_EQ(read, 0) << "ftReadStringSet" << what;
      EXPECT_EQ(listed, 0) << "osGetDirContents" << what;
      continue;
    }
    EXPECT_NE(created, 0) << "osCreateFile" << what << " was let through";
    EXPECT_FALSE(there(acl + "/" + made)) << "osCreateFile made a file" << what;
    EXPECT_NE(wrote, 0) << "ftWriteStringSet" << what << " was let through";
    EXPECT_FALSE(there(acl + "/" + written)) << "ftWriteStringSet made a file" << what;
    EXPECT_NE(read, 0) << "ftReadStringSet" << what << " was let through";
    EXPECT_TRUE(lines.empty()) << "ftReadStringSet handed lines" << what << ": " << shown(lines);
    EXPECT_NE(listed, 0) << "osGetDirContents" << what << " was let through";
    EXPECT_TRUE(names.empty()) << "osGetDirContents handed names" << what << ": " << shown(names);
  }
}

// ---- 6. A directory closed to the account tells nothing of the names in it.

// In the third's "/x" (0700) a present and an absent name get the same answer for nobody,
// from the create check and from the remove check alike: the platform's judging of the
// search right on the way and the system's refusal of the look each keep the name hidden.
void aClosedDirectoryHidesItsNames(AsAccountFrame& f) {
  f.make(f.root_ + "/x", kThird, kThird, 0700);
  f.file(f.root_ + "/x/present.txt", "the third's", kThird, kThird, 0644);
  integer createPresent = -1, createAbsent = -1, removePresent = -1, removeAbsent = -1;
  osCheckCreate("s", "nobody", "/x/present.txt", &createPresent);
  osCheckCreate("s", "nobody", "/x/absent.txt", &createAbsent);
  osCheckRemove("s", "nobody", "/x/present.txt", &removePresent);
  osCheckRemove("s", "nobody", "/x/absent.txt", &removeAbsent);
  EXPECT_EQ(createPresent, createAbsent) << "osCheckCreate tells a present name (" << createPresent
                                         << ") from an absent one (" << createAbsent << ") in the third's 0700 /x";
  EXPECT_EQ(removePresent, removeAbsent) << "osCheckRemove tells a present name (" << removePresent
                                         << ") from an absent one (" << removeAbsent << ") in the third's 0700 /x";
  EXPECT_NE(createPresent, 0) << "osCheckCreate lets nobody make a file in the third's 0700 /x";
  EXPECT_NE(removePresent, 0) << "osCheckRemove lets nobody remove a file in the third's 0700 /x";
}

// ---- 7. What is made for the account is the account's.

// In nobody's own "/mine" (0755, no sticky bit): a copy, a directory and a written file,
// each nobody's with nobody's primary group; a second copy onto the first, checked for the
// write as the save checks it, goes through.
void whatIsMadeIsTheAccounts(AsAccountFrame& f) {
  const std::string mine = f.root_ + "/mine";
  spit(f.root_ + "/src/m2.txt", "second model");
  EXPECT_EQ(copyAs("/src/m.txt", "/mine/copy.txt"), 0) << "ftTransferAsBinary into nobody's directory";
  EXPECT_EQ(osCreateDir("s", "nobody", "/mine/d", 0755), 0) << "osCreateDir in nobody's directory";
  EXPECT_EQ(writeAs("s", "/mine/w.txt"), 0) << "ftWriteStringSet into nobody's directory";
  for (const char* name : {"copy.txt", "d", "w.txt"}) {
    const struct stat st = lstatOf(mine + "/" + name);
    EXPECT_NE(st.st_ino, 0u) << name << " was not made";
    EXPECT_EQ(st.st_uid, f.nobody_) << name << " made for nobody is not nobody's";
    EXPECT_EQ(st.st_gid, f.nobodyGid_) << name << " made for nobody is not of nobody's primary group";
  }
  integer code = -1;
  EXPECT_EQ(osAccess("s", "nobody", "/mine/copy.txt", PLT_OS_WRITE, &code), 0)
      << "nobody may not write its own earlier copy (code " << code << ")";
  EXPECT_EQ(code, 0) << "osAccess answers nobody's own earlier copy as not writable";
  EXPECT_EQ(copyAs("/src/m2.txt", "/mine/copy.txt"), 0) << "the second copy onto nobody's earlier one";
  EXPECT_EQ(slurp(mine + "/copy.txt"), "second model") << "the second copy did not land";
}

// ---- 8. An account whose groups the system keeps in its own order.

// An account of the machine's tables whose primary group is above another of its groups
// gets its directory and its link in root's sticky "/sticky", both its own.
void anAccountWithALowerGroup(AsAccountFrame& f) {
  TableAccount a;
  if (!accountWithALowerGroup(&a))
    GTEST_SKIP() << "no account of this machine has a group below its primary one (postgres often has)";
  const std::string what =
      a.name + " (primary group " + std::to_string(a.gid) + ", also " + std::to_string(a.lower) + ")";
  f.make(f.root_ + "/sticky", 0, 0, 01777);
  EXPECT_EQ(osCreateDir("s", a.name.c_str(), "/sticky/d", 0755), 0) << "osCreateDir for " << what;
  EXPECT_EQ(osCreateSymLink("s", a.name.c_str(), "/src/m.txt", "/sticky/l"), 0) << "osCreateSymLink for " << what;
  for (const char* name : {"d", "l"}) {
    const struct stat st = lstatOf(f.root_ + "/sticky/" + name);
    EXPECT_NE(st.st_ino, 0u) << name << " was not made for " << what;
    EXPECT_EQ(st.st_uid, a.uid) << name << " made for " << what << " is not its own";
    EXPECT_EQ(st.st_gid, a.gid) << name << " made for " << what << " is not of its primary group";
  }
}

struct Row {
  const char* name;
  void (*run)(AsAccountFrame& f);
};

void PrintTo(const Row& r, std::ostream* os) { *os << r.name; }

const Row kRows[] = {
    {"AnEntryExchangedUnderTheWalkedName", exchangedUnderTheWalkedName},
    {"ADirectoryLetGoIsNotAnotherWhenTheWalkComesBack", aDirectoryLetGoIsNotAnotherWhenTheWalkComesBack},
    {"ARootClosedToTheAccount", aRootClosedToTheAccount},
    {"TheAccountsLinkAboveTheRoot", theAccountsLinkAboveTheRoot},
    {"AnAclThatDeniesTheAccount", anAclThatDeniesTheAccount},
    {"AClosedDirectoryHidesItsNames", aClosedDirectoryHidesItsNames},
    {"WhatIsMadeIsTheAccounts", whatIsMadeIsTheAccounts},
    {"AnAccountWithALowerGroup", anAccountWithALowerGroup},
};

class AsAccount : public AsAccountFrame, public ::testing::WithParamInterface<Row> {};

TEST_P(AsAccount, TheSystemJudgesTheCallAsTheAccounts) { GetParam().run(*this); }

INSTANTIATE_TEST_SUITE_P(AsAccountRows, AsAccount, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

}  // namespace
